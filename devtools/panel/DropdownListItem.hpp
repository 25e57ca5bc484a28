#pragma once
// One row of the developer item list: the item's picture and caption, the toggle that owns it (or
// unlocks the armour's blueprint), the button that uses it now and the marker of the one in use.
#include <string>

#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
class Toggle;
class UiImage;
} // namespace engine
class SimpleButton;

class DropdownListItem : public engine::Component {
public:
    static constexpr float kCaptionWidth = 70.0f;
    static constexpr float kCaptionTextSize = 5.0f;
    static constexpr float kCaptionMinTextSize = 2.5f;

    engine::Handle<engine::UiImage> m_Image;
    engine::Handle<engine::TextLabel> m_Text;
    engine::Handle<engine::Toggle> m_Toggle;
    engine::Handle<SimpleButton> m_SelectButton;
    engine::Handle<engine::SceneObject> m_SelectGraph;

    // A row under the parent: picture, caption, toggle, select button and marker.
    static DropdownListItem& Build(engine::SceneObject& parent, float imageSize);
    // Shows the caption within the caption's width: shrunk down to the smallest size, then cut
    // with ".." (long armour names with their blueprint state would run over the toggles).
    void SetCaption(const std::string& caption);
    bool IsMarkerShown() const;
    void SetMarkerShown(bool shown);
};
