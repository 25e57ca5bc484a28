#pragma once
// Draws a sprite at its object's transform, tinted by a colour.
#include "engine/render/Renderer.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {

enum class SpriteDrawMode { SIMPLE, TILED };

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(RendererKind::SPRITE) {}
    explicit SpriteRenderer(SpritePtr sprite) : Renderer(RendererKind::SPRITE), m_Sprite(std::move(sprite)) {}

    const SpritePtr& GetSprite() const { return m_Sprite; }
    void SetSprite(SpritePtr sprite)
    {
        // An animation swaps frames of one size: only a change of size or pivot moves the bounds.
        if (!SameExtent(m_Sprite.get(), sprite.get())) MarkBoundsChanged();
        m_Sprite = std::move(sprite);
    }
    // Multiplies the texture colour; alpha fades it.
    Color GetColor() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    bool FlipX() const { return m_FlipX; }
    void SetFlipX(bool flip)
    {
        if (flip != m_FlipX) MarkBoundsChanged();
        m_FlipX = flip;
    }
    bool FlipY() const { return m_FlipY; }
    void SetFlipY(bool flip)
    {
        if (flip != m_FlipY) MarkBoundsChanged();
        m_FlipY = flip;
    }

    // TILED repeats the sprite over Size() (world units) from the pivot, as a wall drawn 16 w by 16 h.
    SpriteDrawMode DrawMode() const { return m_DrawMode; }
    void SetDrawMode(SpriteDrawMode mode)
    {
        if (mode != m_DrawMode) MarkBoundsChanged();
        m_DrawMode = mode;
    }
    // The drawn size in world units: the sprite's own size in SIMPLE mode.
    Vec2 Size() const
    {
        if (m_DrawMode == SpriteDrawMode::TILED) return m_TiledSize;
        return m_Sprite ? m_Sprite->Size() : Vec2{};
    }
    void SetSize(Vec2 size)
    {
        if (!(size == m_TiledSize)) MarkBoundsChanged();
        m_TiledSize = size;
    }

    Rect Bounds() const override;

private:
    static bool SameExtent(const Sprite* a, const Sprite* b)
    {
        if (a == b) return true;
        if (!a || !b) return false;
        return a->rect.width == b->rect.width && a->rect.height == b->rect.height && a->pivot == b->pivot &&
               a->pixelsPerUnit == b->pixelsPerUnit;
    }

    SpritePtr m_Sprite;
    Color m_Color = Color::White();
    bool m_FlipX = false;
    bool m_FlipY = false;
    SpriteDrawMode m_DrawMode = SpriteDrawMode::SIMPLE;
    Vec2 m_TiledSize;
};

} // namespace engine
