/*
 * Computes the world bounds of a drawn sprite from its size, pivot and flips.
 */
#include "engine/render/SpriteRenderer.hpp"

#include "engine/render/WorldBounds.hpp"

namespace engine {

Rect SpriteRenderer::Bounds() const
{
    if (!m_Sprite || !GetObjectPtr()) return {};
    Vec2 size = Size();
    Rect local{-m_Sprite->pivot.x * size.x, -m_Sprite->pivot.y * size.y, size.x, size.y};
    // Flips mirror about the pivot.
    if (m_FlipX) local.x = -local.x - local.width;
    // With pivot.y 0.25 and height 8 the span -2..6 becomes -6..2: y = 2 - 8.
    if (m_FlipY) local.y = -local.y - local.height;
    return TransformedBounds(GetObject(), local);
}

} // namespace engine
