#pragma once
// Authored data only: an event list and the label it belongs to; nothing fires it yet.
#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}

class TextOnChange : public engine::Component {
public:
    engine::EventList m_OnChangeText;
    engine::Handle<engine::TextLabel> m_Text;
};
