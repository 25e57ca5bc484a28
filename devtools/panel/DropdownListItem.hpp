#pragma once
// One row of the developer item list: the item's picture and caption, the toggle that owns it (or
// unlocks the armour's blueprint), the button that uses it now and the marker of the one in use.
#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
class Toggle;
class UiImage;
} // namespace engine
class SimpleButton;

class DropdownListItem : public engine::Component {
public:
    engine::Handle<engine::UiImage> m_Image;
    engine::Handle<engine::TextLabel> m_Text;
    engine::Handle<engine::Toggle> m_Toggle;
    engine::Handle<SimpleButton> m_SelectButton;
    engine::Handle<engine::SceneObject> m_SelectGraph;

    // A row under the parent: picture, caption, toggle, select button and marker.
    static DropdownListItem& Build(engine::SceneObject& parent, float imageSize);
    bool IsMarkerShown() const;
    void SetMarkerShown(bool shown);
};
