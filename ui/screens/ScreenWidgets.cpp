/*
 * Creates sized and positioned child objects, with a centred label on those made for text, and
 * pads small numbers for display.
 */
#include "ui/screens/ScreenWidgets.hpp"

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"

namespace ScreenWidgets {

engine::TextLabel& AddText(engine::SceneObject& parent, std::string name, engine::Vec2 pos, engine::Vec2 size,
                           float fontSize)
{
    engine::SceneObject& o = AddBox(parent, std::move(name), pos, size);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(fontSize);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    // Keeps the label from taking pointer hits meant for what it is drawn over.
    label.SetRaycastTarget(false);
    return label;
}

engine::SceneObject& AddBox(engine::SceneObject& parent, std::string name, engine::Vec2 pos, engine::Vec2 size)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(pos);
    return o;
}

std::string TwoDigits(int value)
{
    std::string s = std::to_string(value);
    // Negative values are left out because the zero goes in front of the sign: -5 would read
    // "0-5".
    if (value >= 0 && value <= 9) s.insert(s.begin(), '0');
    return s;
}

} // namespace ScreenWidgets
