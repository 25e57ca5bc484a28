/*
 * Builds one row of the list out of child objects and keeps handles to the parts its owner works
 * with. Build lays out the picture, caption, toggle and select button from left to right, and
 * leaves the caption and the toggle's listener to the caller. SetCaption then fits a text into the
 * fixed width, and the marker methods show or hide the small square on the select button.
 */
#include "devtools/panel/DropdownListItem.hpp"

#include <algorithm>
#include <string_view>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiImage.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
constexpr float kItemRowHeight = 20.0f;
constexpr std::string_view kCutMark = "..";
constexpr engine::Color kRowBoxColor{0.3f, 0.3f, 0.35f, 1.0f};
constexpr engine::Color kRowCheckColor{1.0f, 0.85f, 0.3f, 1.0f};
} // namespace

DropdownListItem& DropdownListItem::Build(engine::SceneObject& parent, float imageSize)
{
    engine::SceneObject& row = parent.CreateChild("Row");
    engine::RectOf(row).SetSizeDelta({118.0f, kItemRowHeight});
    DropdownListItem& item = row.AddComponent<DropdownListItem>();

    engine::SceneObject& picture = row.CreateChild("Image");
    engine::RectOf(picture).SetSizeDelta({imageSize, imageSize});
    engine::RectOf(picture).SetAnchoredPosition({-50.0f, 0.0f});
    item.m_Image = &picture.AddComponent<engine::UiImage>();

    engine::SceneObject& caption = row.CreateChild("Text");
    // Offsets and widths go together: with centred pivots the caption spans -35 to 35, the toggle
    // 35 to 45 and the select button 49 to 59, the right edge of the 118 wide row. A wider caption
    // would run under the toggle.
    engine::RectOf(caption).SetSizeDelta({kCaptionWidth, kItemRowHeight});
    engine::RectOf(caption).SetAnchoredPosition({0.0f, 0.0f});
    auto& text = caption.AddComponent<engine::TextLabel>();
    text.SetFontSize(kCaptionTextSize);
    text.SetRaycastTarget(false);
    // The caption stays on one line, which is what SetCaption's fitting by width relies on.
    text.SetWordWrap(false);
    item.m_Text = &text;

    engine::SceneObject& box = row.CreateChild("Toggle");
    engine::RectOf(box).SetSizeDelta({10.0f, 10.0f});
    engine::RectOf(box).SetAnchoredPosition({40.0f, 0.0f});
    box.AddComponent<engine::UiImage>().SetColor(kRowBoxColor);
    engine::SceneObject& check = box.CreateChild("Check");
    engine::RectOf(check).SetSizeDelta({6.0f, 6.0f});
    auto& checkImage = check.AddComponent<engine::UiImage>();
    checkImage.SetColor(kRowCheckColor);
    // The check mark lies on top of the box, so it must not catch the pointer meant for the
    // toggle.
    checkImage.SetRaycastTarget(false);
    item.m_Toggle = &box.AddComponent<engine::Toggle>();
    item.m_Toggle->SetCheckGraphic(&checkImage);

    engine::SceneObject& select = row.CreateChild("Select");
    engine::RectOf(select).SetSizeDelta({10.0f, 10.0f});
    engine::RectOf(select).SetAnchoredPosition({54.0f, 0.0f});
    select.AddComponent<engine::UiImage>().SetColor(kRowBoxColor);
    item.m_SelectButton = &select.AddComponent<SimpleButton>();
    item.m_SelectButton->hasSound = false;
    engine::SceneObject& marker = select.CreateChild("Selected");
    engine::RectOf(marker).SetSizeDelta({6.0f, 6.0f});
    marker.AddComponent<engine::UiImage>().SetColor(kRowCheckColor);
    // The marker starts hidden, so a new row counts as not in use until its owner says otherwise.
    marker.SetActive(false);
    item.m_SelectGraph = &marker;
    return item;
}

void DropdownListItem::SetCaption(const std::string& caption)
{
    engine::TextLabel* text = m_Text.Get();
    if (!text) return;
    // An earlier caption may have left a smaller size behind, so the width is measured at full
    // size again.
    text->SetFontSize(kCaptionTextSize);
    text->SetText(caption);
    const float wide = text->PreferredWidth();
    // A caption 100 wide is scaled to 5 x 70 / 100 = 3.5. One 200 wide would need 1.75, so it is
    // held at the minimum of 2.5 and goes on to the cut below.
    if (wide <= kCaptionWidth) return;
    // The width grows with the size, so one scale lands close; the loop takes off what rounding leaves.
    float size = std::max(kCaptionMinTextSize, kCaptionTextSize * kCaptionWidth / wide);
    text->SetFontSize(size);
    while (text->PreferredWidth() > kCaptionWidth && size > kCaptionMinTextSize) {
        size = std::max(kCaptionMinTextSize, size - 0.1f);
        text->SetFontSize(size);
    }
    std::string cut = caption;
    // Reached with text still too wide only at the smallest size. Each pass drops one more
    // character from the end and measures again with the mark attached, "ABCDE.." and then
    // "ABCD..", so the mark's own width is counted. The loop ends at the latest when nothing but
    // the mark is left.
    while (text->PreferredWidth() > kCaptionWidth && !cut.empty()) {
        cut.pop_back();
        text->SetText(cut + std::string(kCutMark));
    }
}

// A row without a marker object counts as not shown.
bool DropdownListItem::IsMarkerShown() const { return m_SelectGraph && m_SelectGraph->ActiveSelf(); }

void DropdownListItem::SetMarkerShown(bool shown)
{
    if (m_SelectGraph) m_SelectGraph->SetActive(shown);
}
