/*
 * Looks up the stage's theme once at start; without a matching entry or a renderer, the sprite
 * stays as it was.
 */
#include "foundation/effects/sprites/SwapSpritesPerTheme.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "foundation/links/StageLink.hpp"

void SwapSpritesPerTheme::OnStart()
{
    engine::SpriteRenderer* sr = m_Renderer.Get();
    if (!sr) return;
    for (const SpriteSwap& swap : m_ThemeSpriteSwaps) {
        if (swap.m_Theme != StageLink::Theme()) continue;
        sr->SetSprite(swap.m_Sprite);
        return;
    }
}
