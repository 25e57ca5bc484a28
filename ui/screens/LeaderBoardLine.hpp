#pragma once
// One line of the local high-score table: a name and a score.
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}

class LeaderBoardLine : public engine::Component {
public:
    engine::Color m_TextColour = engine::Color::White();
    engine::Handle<engine::TextLabel> m_TxtName;
    engine::Handle<engine::TextLabel> m_TxtScore;

    void SetText(int index, const std::string& playerName, int playerScore);
};
