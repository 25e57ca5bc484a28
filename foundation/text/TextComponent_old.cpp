/*
 * Lays out a single line of text as child objects with sprite renderers, placed by local position
 * rather than on a canvas. Every setStringValue call rebuilds the glyphs, even for an unchanged
 * text. The glyph objects and their renderers are kept in parallel lists, which the setters walk.
 * Each layout ends with setScale, so a scale set earlier does not survive a new text that draws
 * something.
 */
#include "foundation/text/TextComponent_old.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/text/RichText.hpp"
#include "foundation/text/PixelGlyphs.hpp"

void TextComponent_old::BuildTable()
{
    if (!indexes.empty()) return;
    PixelGlyphs::IndexSheet(kCharacters, numberSprites, "TextComponent_old on \"" + GetObject().Name() + "\"", m_ReportedShortSheet,
                            [this](int index, char32_t c, const engine::Sprite* sprite) {
                                InfoChar info;
                                info.index = index;
                                // Only the width is kept, since the pen moves along x alone; a
                                // character without a sprite keeps the default size.
                                if (sprite) info.size = sprite->Size().x;
                                indexes[c] = info;
                            });
}

void TextComponent_old::setStringValue(std::string_view text)
{
    BuildTable();
    ++m_LayoutCount;
    stringValue = std::string(text);
    for (size_t i = 0; i < digits.size(); ++i) {
        // Destruction waits for the frame's end, so the renderer is switched off now; otherwise
        // old and new glyphs would show together.
        if (i < m_Renderers.size())
            if (engine::SpriteRenderer* r = m_Renderers[i].Get()) r->SetEnabled(false);
        if (engine::SceneObject* o = digits[i].Get()) engine::Destroy(o);
    }
    digits.clear();
    m_Renderers.clear();
    totalSize = 0.0f;

    const engine::SpriteRenderer* own = GetObject().GetComponent<engine::SpriteRenderer>();
    float penX = 0.0f;
    for (char32_t c : engine::DecodeUtf8(text)) {
        if (c == U' ') {
            penX += spaceGap;
            totalSize += spaceGap;
            continue;
        }
        // The full stop and comma are lowered by fixed amounts; other characters sit at y 0.
        const float offset = c == U'.' ? -6.0f : c == U',' ? -7.0f : 0.0f;
        const auto it = indexes.find(c);
        // Characters outside the table are dropped without moving the pen, so they leave no gap.
        if (it == indexes.end()) continue;
        const InfoChar& info = it->second;
        if (info.index >= static_cast<int>(numberSprites.size()) || !numberSprites[static_cast<size_t>(info.index)]) continue;
        engine::SceneObject& glyph = GetObject().CreateChild("glyph " + engine::EncodeUtf8(std::u32string(1, c)));
        auto& renderer = glyph.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(numberSprites[static_cast<size_t>(info.index)]);
        renderer.SetEnabled(true);
        renderer.SetColor(color);
        // The pen position is used directly, without adding half the width, so the sprite's own
        // pivot decides where the picture falls around it.
        glyph.SetLocalPosition(engine::Vec3{penX, offset, 0.0f});
        // Copying the layer and order from the component's own renderer makes the glyphs sort as
        // it does; without one they keep the renderer's defaults.
        if (own) {
            renderer.SetSortingLayerName(own->SortingLayerName());
            renderer.SetSortingOrder(own->SortingOrder());
        }
        digits.emplace_back(&glyph);
        m_Renderers.emplace_back(&renderer);
        penX += info.size + regularGap;
        totalSize += info.size + regularGap;
    }
    // Removes the gap after the last glyph. Two glyphs 8 wide with a gap of 1 sum to 18, become
    // 17, and when centred move from 0 and 9 to -8.5 and 0.5.
    totalSize -= regularGap;
    if (align == ALIGN::CENTER) {
        for (const auto& g : digits) {
            if (engine::SceneObject* o = g.Get()) {
                const engine::Vec3 p = o->LocalPosition();
                o->SetLocalPosition(engine::Vec3{p.x - totalSize / 2.0f, p.y, p.z});
            }
        }
    }
    // Also resets the component's own scale, so a caller wanting another scale must apply it after
    // setting the text.
    setScale(1.0f);
}

// Counts decoded characters, including spaces and those that drew nothing.
int TextComponent_old::getLength() const { return static_cast<int>(engine::DecodeUtf8(stringValue).size()); }

engine::SceneObject* TextComponent_old::Glyph(int i) const
{
    // Positions count drawn glyphs, so a space takes no index.
    if (i < 0 || i >= static_cast<int>(digits.size())) return nullptr;
    return digits[static_cast<size_t>(i)].Get();
}

void TextComponent_old::setVisible(bool visible)
{
    for (const auto& g : digits)
        if (engine::SceneObject* o = g.Get()) o->SetActive(visible);
}

void TextComponent_old::setTint(float r, float g, float b, float a)
{
    for (const auto& h : m_Renderers)
        if (engine::SpriteRenderer* renderer = h.Get()) renderer->SetColor({r, g, b, a});
}

void TextComponent_old::assignMaterial(engine::MaterialPtr material)
{
    for (const auto& h : m_Renderers)
        if (engine::SpriteRenderer* renderer = h.Get()) renderer->SetSharedMaterial(material);
}

void TextComponent_old::setScale(float s)
{
    for (const auto& g : digits) {
        engine::SceneObject* o = g.Get();
        if (!o) continue;
        // Done inside the loop, so a component without live glyphs keeps its own scale.
        GetObject().SetLocalScale(engine::Vec3{s, s, GetObject().LocalScale().z});
        o->SetLocalScale(engine::Vec3{s, s, o->LocalScale().z});
    }
}

void TextComponent_old::setScale2(float f)
{
    // Scales only the component's object and leaves the glyphs' local scales alone; z is kept.
    GetObject().SetLocalScale(engine::Vec3{f, f, GetObject().LocalScale().z});
}
