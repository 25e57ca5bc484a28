#pragma once
// The high-score name entry: three slots, each stepped through the table's alphabet with the stick,
// the arrow keys or the action buttons. A push of the stick acts once until it comes back to rest.
#include <array>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}

class NameEntry : public engine::Component {
public:
    static constexpr float kStickThreshold = 0.5f;

    // One rendered frame's input, read in OnUpdate (tests pass their own).
    struct FrameInput {
        bool upKeyDown = false;
        bool downKeyDown = false;
        bool rightKeyDown = false;
        bool leftKeyDown = false;
        float vertical = 0.0f;
        float horizontal = 0.0f;
        bool attackReleased = false;
        bool jumpPressed = false;
        bool controllerPluggedIn = false;
    };

    engine::Handle<engine::TextLabel> m_CharHighlighter;
    engine::Handle<engine::TextLabel> m_NameChar1;
    engine::Handle<engine::TextLabel> m_NameChar2;
    engine::Handle<engine::TextLabel> m_NameChar3;
    std::vector<engine::Handle<engine::TextLabel>> m_NameChars;
    std::array<int, 3> m_CharIndexes{0, 0, 0};
    int m_SelectorIndex = 0;
    bool m_InputHoriAvail = true;
    bool m_InputVertAvail = true;

    void Next();
    void Prev();
    void CharUp();
    void CharDown();
    void StepFrame(const FrameInput& input);
    // The three characters as they stand.
    std::string CurrentName() const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void ShowChar(int slot);
    void MoveHighlighter();
    static void Pop(engine::SceneObject* object);
};
