/*
 * Lays out a string as child image objects, moving a pen from left to right and then shifting the
 * glyphs for the alignment. BuildTable must run first, as it maps characters to sprite indexes and
 * sizes. Glyph objects and their images are kept in two parallel lists, which the tint, material,
 * scale and visibility setters walk. Those setters touch only the present glyphs, so their effect
 * is lost when a new text replaces them.
 */
#include "foundation/text/TextComponent.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/text/RichText.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/text/PixelGlyphs.hpp"

namespace {
constexpr std::string_view kMinusError = "setStringValue called with invalid character: -";
constexpr std::string_view kSortedSuffix = ".frames have been sorted alphabetically.";

// Vertical offsets of the glyphs that sit above or below the line.
float TextComponentOffset(char32_t c)
{
    switch (c) {
    case U'\'': return 6.0f;
    case U'*': return 2.0f;
    case U',': case U'.': case U'G': case U'P': case U'Q': case U'Y': return -5.0f;
    case U'A': case U'C': case U'D': return -2.0f;
    case U'B': return -3.0f;
    default: return 0.0f;
    }
}
} // namespace

// Lays out the authored text; if the same text was already set before the start, this does
// nothing.
void TextComponent::OnStart() { setStringValue(stringValue); }

void TextComponent::BuildTable()
{
    // The table is built once and kept; DoSortFrames empties it so that the next layout builds it
    // again.
    if (!indexes.empty()) return;
    PixelGlyphs::IndexSheet(kCharacters, numberSprites, "TextComponent on \"" + GetObject().Name() + "\"", m_ReportedShortSheet,
                            [this](int index, char32_t c, const engine::Sprite* sprite) {
                                indexes[c] = InfoChar{index, sprite ? sprite->Size() : engine::Vec2{}};
                            });
}

void TextComponent::MoveGlyphs(size_t first, float dx)
{
    for (size_t i = first; i < digits.size(); ++i) {
        if (engine::SceneObject* g = digits[i].Get()) {
            engine::RectTransform& rect = engine::RectOf(*g);
            rect.SetAnchoredPosition(rect.AnchoredPosition() + engine::Vec2{dx, 0.0f});
        }
    }
}

void TextComponent::setStringValue(std::string_view text)
{
    // The flag lets the very first call through even when its text is empty and so equals the
    // initial stringValue_last.
    if (m_HasLast && text == stringValue_last) return;
    m_HasLast = true;
    stringValue_last = std::string(text);
    // The error does not stop the layout: the minus has no table entry and is skipped, while the
    // other characters are drawn.
    if (text.find('-') != std::string_view::npos) engine::Log::Error(std::string(kMinusError));

    BuildTable();
    ++m_LayoutCount;
    stringValue = std::string(text);
    for (const engine::Handle<engine::SceneObject>& g : digits) {
        if (engine::SceneObject* o = g.Get()) {
            o->SetActive(false);   // gone from the picture now; destroyed at the frame's end
            engine::Destroy(o);
        }
    }
    digits.clear();
    m_Images.clear();
    totalSize = 0.0f;

    const engine::Vec2 ownPivot = engine::RectOf(GetObject()).Pivot();
    float penX = 0.0f;
    float baseY = 0.0f;
    size_t lineStart = 0;
    for (char32_t c : engine::DecodeUtf8(text)) {
        if (c == U' ') {
            penX += spaceGap;
            totalSize += spaceGap;
            continue;
        }
        if (c == U'@') {
            // Each glyph adds a gap after itself, so the last one is taken off before centring.
            // Three glyphs 10 wide with a gap of 2 sum to 36, become 34 and move left by 17.
            totalSize -= regularGap;
            baseY -= kLineDrop;
            MoveGlyphs(lineStart, -totalSize / 2.0f);   // a finished line is centred whatever the alignment
            totalSize = 0.0f;
            penX = 0.0f;
            // The next line's glyphs start at this index, so later centring leaves the finished
            // line alone.
            lineStart = digits.size();
            continue;
        }
        const auto it = indexes.find(c);
        if (it == indexes.end()) continue;
        const InfoChar& info = it->second;
        if (info.index >= static_cast<int>(numberSprites.size()) || !numberSprites[static_cast<size_t>(info.index)]) {
            continue;   // no sprite for it: reported once with the sheet
        }
        engine::SceneObject& glyph = GetObject().CreateChild("glyph " + engine::EncodeUtf8(std::u32string(1, c)));
        glyph.SetLocalRotation(GetObject().LocalRotation());
        glyph.SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
        engine::RectTransform& rect = engine::RectOf(glyph);
        rect.SetAnchors(ownPivot, ownPivot);   // positions count from the component's own pivot
        rect.SetPivot({0.5f, 0.5f});
        auto& image = glyph.AddComponent<engine::UiImage>();
        image.SetSprite(numberSprites[static_cast<size_t>(info.index)]);
        image.SetEnabled(true);
        image.SetColor(color);
        image.SetRaycastTarget(false);
        image.SetNativeSize();
        // The glyph's pivot is its centre, so half its size is added to the pen. At pen 0 on the
        // first line, a 10 by 12 digit lands at (5, 6), and a 'Q' of that size at (5, 1) because
        // of its offset of -5.
        rect.SetAnchoredPosition({penX + info.size.x / 2.0f, baseY + TextComponentOffset(c) + info.size.y / 2.0f});
        digits.emplace_back(&glyph);
        m_Images.emplace_back(&image);
        penX += info.size.x + regularGap;
        totalSize += info.size.x + regularGap;
    }
    totalSize -= regularGap;
    // Only the last line is left to centre, since earlier ones were moved at their '@'. LEFT needs
    // no shift because the pen starts at 0.
    if (align == ALIGN::CENTER) MoveGlyphs(lineStart, -totalSize / 2.0f);
    else if (align == ALIGN::RIGHT) MoveGlyphs(0, -totalSize);
}

// Counts characters, not bytes, including spaces, '@' and characters without a sprite, so it can
// exceed getLengthValue.
int TextComponent::getLength() const { return static_cast<int>(engine::DecodeUtf8(stringValue).size()); }

engine::SceneObject* TextComponent::Glyph(int i) const
{
    // The index counts drawn glyphs only: in "A B", index 1 is the B.
    if (i < 0 || i >= static_cast<int>(digits.size())) return nullptr;
    return digits[static_cast<size_t>(i)].Get();
}

void TextComponent::setVisible(bool visible)
{
    for (const auto& g : digits)
        if (engine::SceneObject* o = g.Get()) o->SetActive(visible);
}

void TextComponent::setTint(float r, float g, float b, float a, int firstIndex)
{
    for (size_t i = firstIndex < 0 ? 0 : static_cast<size_t>(firstIndex); i < m_Images.size(); ++i)
        if (engine::UiImage* image = m_Images[i].Get()) image->SetColor({r, g, b, a});
}

void TextComponent::setTintIntensity(float intensity)
{
    for (const auto& h : m_Images) {
        engine::UiImage* image = h.Get();
        if (!image || !image->GetMaterial()) continue;
        image->GetMaterial()->SetFloat("_Intensity", intensity);
    }
}

void TextComponent::assignMaterial(engine::MaterialPtr material)
{
    for (const auto& h : m_Images)
        if (engine::UiImage* image = h.Get()) image->SetMaterial(material);
}

void TextComponent::setScale(float x, float y)
{
    // Each glyph grows about its own centre and positions stay put, so the spacing does not
    // follow; setScale2 scales the whole component instead.
    for (const auto& g : digits)
        if (engine::SceneObject* o = g.Get()) o->SetLocalScale(engine::Vec3{x, y, o->LocalScale().z});
}

void TextComponent::setScale2(float x, float y)
{
    GetObject().SetLocalScale(engine::Vec3{x, y, GetObject().LocalScale().z});
}

void TextComponent::DoSortFrames()
{
    // Null sprites sort as empty names and so come first; the stable sort keeps sprites of equal
    // name in their order.
    std::stable_sort(numberSprites.begin(), numberSprites.end(), [](const engine::SpritePtr& a, const engine::SpritePtr& b) {
        return (a ? a->name : std::string()) < (b ? b->name : std::string());
    });
    // Sorting changes which sprite each index refers to, so the stored sizes no longer hold.
    indexes.clear();
    engine::Log::Info(GetObject().Name() + std::string(kSortedSuffix));
}
