/*
 * Builds one credits block and lays it out from its two terms. Build makes the labels, anchors and
 * bar pieces; UpdateBlock then translates the terms, sizes the labels by their line count, and
 * places the bar and header to suit the alignment. GetDistanceToTop and GetDistanceToBottom report
 * how far the block reaches from its origin, which is what a stack of blocks is spaced by, so they
 * are up to date only after UpdateBlock has run.
 */
#include "story/credits/CreditsBlock.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "save/SaveContext.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "ui/screens/ScreenWidgets.hpp"

namespace {
using H = engine::HorizontalAlignment;
using V = engine::VerticalAlignment;

constexpr engine::Color kShadowColour{0.1f, 0.05f, 0.15f, 1.0f};
constexpr engine::Vec2 kShadowOffset{1.0f, -1.0f};
constexpr float kBarHeight = 3.0f;
constexpr float kEndWidth = 6.0f;

// A text's height as laid out: its lines at the block's line height.
float LinesHeight(const std::string& text)
{
    // No text takes no height; otherwise one line break makes two lines, or 22 units. Lines that
    // wrap by themselves are not counted.
    if (text.empty()) return 0.0f;
    return static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1) * CreditsBlock::kLineHeight;
}

void FitHeight(engine::TextLabel* label)
{
    if (!label) return;
    engine::RectTransform& r = label->GetRect();
    r.SetSizeDelta({r.SizeDelta().x, LinesHeight(label->GetText())});
}

void SetText(engine::TextLabel* label, const std::string& text)
{
    if (label) label->SetText(text);
}
} // namespace

std::function<float()> CreditsBlock::s_HalfViewWidth = [] {
    const CameraController* cam = CameraController::Instance();
    return cam ? cam->WIDTH : 0.0f;
};

CreditsBlock& CreditsBlock::Build(engine::SceneObject& parent, std::string name)
{
    engine::SceneObject& o = ScreenWidgets::AddBox(parent, std::move(name), {}, {kNameWidth, 1.0f});
    auto& block = o.AddComponent<CreditsBlock>();
    block.rectTransform = &engine::RectOf(o);
    auto image = [&](const char* n) {
        engine::SceneObject& d = ScreenWidgets::AddBox(o, n, {0.0f, -1.0f}, {kEndWidth, kBarHeight});
        auto& img = d.AddComponent<engine::UiImage>();
        img.SetColor({0.55f, 0.35f, 0.2f, 1.0f});
        return &img;
    };
    block.decorationMiddle = image("decoration middle");
    block.decorationEndLeft = image("decoration end left");
    block.decorationEndRight = image("decoration end right");
    engine::SceneObject& headerAnchor = ScreenWidgets::AddBox(o, "header anchor", {}, {kNameWidth, 1.0f});
    engine::SceneObject& nameAnchor = ScreenWidgets::AddBox(o, "name anchor", {}, {kNameWidth, 1.0f});
    block.headerAnchor = &engine::RectOf(headerAnchor);
    block.nameAnchor = &engine::RectOf(nameAnchor);
    auto text = [](engine::SceneObject& p, const char* n, engine::Vec2 at, float size, bool shadow) {
        // The shadow is the same text one unit right and down, created before its twin so that the
        // twin draws over it.
        if (shadow) at = {at.x + kShadowOffset.x, at.y + kShadowOffset.y};
        engine::TextLabel& t = ScreenWidgets::AddText(p, n, at, {kNameWidth, kLineHeight}, size);
        if (shadow) t.SetColor(kShadowColour);
        return &t;
    };
    block.headerTextShadow = text(headerAnchor, "header shadow", {0.0f, kHeaderGap}, kHeaderFontSize, true);
    block.headerText = text(headerAnchor, "header", {0.0f, kHeaderGap}, kHeaderFontSize, false);
    block.nameTextShadow = text(nameAnchor, "names shadow", {0.0f, -kNameGap}, kNameFontSize, true);
    block.nameText = text(nameAnchor, "names", {0.0f, -kNameGap}, kNameFontSize, false);
    // Headers are held by their bottom edge and names by their top edge, so a label that gains
    // lines grows away from the bar and keeps its position.
    for (engine::TextLabel* t : {block.headerText.Get(), block.headerTextShadow.Get()}) t->GetRect().SetPivot({0.5f, 0.0f});
    for (engine::TextLabel* t : {block.nameText.Get(), block.nameTextShadow.Get()}) t->GetRect().SetPivot({0.5f, 1.0f});
    return block;
}

void CreditsBlock::SetHeader(std::string term)
{
    header = std::move(term);
    UpdateBlock();
}

void CreditsBlock::SetNames(std::string term)
{
    names = std::move(term);
    UpdateBlock();
}

float CreditsBlock::NameWidth() const
{
    engine::TextLabel* t = nameText.Get();
    return t ? t->GetRect().SizeDelta().x : kNameWidth;
}

void CreditsBlock::SetAlignment(ALIGNMENT a)
{
    alignment = a;
    engine::RectTransform* r = rectTransform.Get();
    if (!r || a == ALIGNMENT::centered) return;
    const float w = s_HalfViewWidth ? s_HalfViewWidth() : 0.0f;
    const float n = NameWidth();
    // The two edges mirror each other: with half width 160, names 240 wide and padding 16, right
    // gives 160 - 120 - 16 - 16 = 8 and left gives -8. The texts and the bar follow the new
    // alignment at the next UpdateBlock.
    const float x = a == ALIGNMENT::right ? w - n / 2.0f - 16.0f - edgePadding : edgePadding - w + n / 2.0f + 16.0f;
    r->SetAnchoredPosition({x, r->AnchoredPosition().y});
}

CreditsBlock::TextAnchor CreditsBlock::GetHeaderTextAlignmentOption() const
{
    // At a screen edge the header is set against its names: on the left it is flush right, towards
    // the inner end of the bar, while the names are flush left.
    switch (alignment) {
    case ALIGNMENT::left: return {H::RIGHT, V::BOTTOM};
    case ALIGNMENT::right: return {H::LEFT, V::BOTTOM};
    default: return {H::CENTER, V::BOTTOM};
    }
}

CreditsBlock::TextAnchor CreditsBlock::GetNameTextAlignmentOption() const
{
    switch (alignment) {
    case ALIGNMENT::left: return {H::LEFT, V::TOP};
    case ALIGNMENT::right: return {H::RIGHT, V::TOP};
    default: return {H::CENTER, V::TOP};
    }
}

void CreditsBlock::ToggleDecorations()
{
    // The bar of an edge block runs out to the screen's edge, so its outer end piece is hidden.
    if (engine::UiImage* l = decorationEndLeft.Get()) l->GetObject().SetActive(alignment != ALIGNMENT::left);
    if (engine::UiImage* r = decorationEndRight.Get()) r->GetObject().SetActive(alignment != ALIGNMENT::right);
}

float CreditsBlock::GetMiddleDecorationOffset(float w) const
{
    const float n = NameWidth();
    switch (alignment) {
    // Puts the bar's outer end 16 + edgePadding beyond the names, the same distance SetAlignment
    // keeps from the screen's edge. With names 240 wide, padding 16 and the block at -8, the bar
    // starts at -8 - 152 = -160, which is the edge for half width 160.
    case ALIGNMENT::left: return w / 2.0f - n / 2.0f - 16.0f - edgePadding;
    case ALIGNMENT::right: return edgePadding + n / 2.0f - w / 2.0f + 16.0f;
    default: return 0.0f;
    }
}

void CreditsBlock::UpdateBlock()
{
    // Labels with their own text keep it; the steps after this still run for them.
    if (!notLocalized) {
        const std::string h = header.empty() ? std::string() : SaveContext::Translate(header);
        const std::string n = names.empty() ? std::string() : SaveContext::Translate(names);
        SetText(headerText.Get(), h);
        SetText(headerTextShadow.Get(), h);
        SetText(nameText.Get(), n);
        SetText(nameTextShadow.Get(), n);
    }
    // A colour tag left in the shadow would override its dark colour.
    if (removeTagsForShadow) {
        if (engine::TextLabel* s = nameTextShadow.Get()) s->SetText(DialogueBox::RemoveColorTags(s->GetText()));
    }
    const auto [hh, hv] = GetHeaderTextAlignmentOption();
    const auto [nh, nv] = GetNameTextAlignmentOption();
    for (engine::TextLabel* t : {headerText.Get(), headerTextShadow.Get()})
        if (t) t->SetAlignment(hh, hv);
    for (engine::TextLabel* t : {nameText.Get(), nameTextShadow.Get()})
        if (t) t->SetAlignment(nh, nv);
    for (engine::TextLabel* t : {headerText.Get(), headerTextShadow.Get(), nameText.Get(), nameTextShadow.Get()}) FitHeight(t);
    ToggleDecorations();

    const engine::TextLabel* h = headerText.Get();
    // The bar's width is estimated from the header's length, not measured: five plain letters give
    // 5 * 8 + 10 = 50, or 114 at a screen edge with padding 16.
    float w = static_cast<float>(h ? h->GetText().size() : 0) * 8.0f + 10.0f;
    if (alignment != ALIGNMENT::centered) w += edgePadding + 48.0f;
    decorationWidth = w;
    const float d = GetMiddleDecorationOffset(w);
    if (engine::UiImage* m = decorationMiddle.Get()) {
        engine::RectTransform& r = m->GetRect();
        r.SetSizeDelta({w, r.SizeDelta().y});
        r.SetAnchoredPosition({d, r.AnchoredPosition().y});
    }
    if (engine::UiImage* l = decorationEndLeft.Get())
        l->GetRect().SetAnchoredPosition({d - w / 2.0f, l->GetRect().AnchoredPosition().y});
    if (engine::UiImage* r = decorationEndRight.Get())
        r->GetRect().SetAnchoredPosition({d + w / 2.0f, r->GetRect().AnchoredPosition().y});
    if (engine::RectTransform* a = headerAnchor.Get()) {
        const float n = NameWidth();
        float x = 0.0f;
        // Lines the header box's inner edge up with the bar's inner end. For w = 114 on the left,
        // d is 57 - 120 - 32 = -95 and x is -95 - 120 + 57 = -158; the box then ends at -158 + 120
        // = -38, as does the bar at -95 + 57.
        if (alignment == ALIGNMENT::left) x = d - n / 2.0f + w / 2.0f;
        if (alignment == ALIGNMENT::right) x = d + n / 2.0f - w / 2.0f;
        a->SetAnchoredPosition({x, 0.0f});
    }
}

float CreditsBlock::GetDistanceToTop() const
{
    engine::TextLabel* t = headerText.Get();
    if (!t) return 0.0f;
    engine::RectTransform& r = t->GetRect();
    // One header line gives 11 + 2 = 13. The size is the one FitHeight set, so a changed text
    // counts only after UpdateBlock.
    return r.SizeDelta().y + std::fabs(r.AnchoredPosition().y);
}

float CreditsBlock::GetDistanceToBottom() const
{
    engine::TextLabel* t = nameText.Get();
    if (!t) return 0.0f;
    engine::RectTransform& r = t->GetRect();
    return r.SizeDelta().y + std::fabs(r.AnchoredPosition().y);
}
