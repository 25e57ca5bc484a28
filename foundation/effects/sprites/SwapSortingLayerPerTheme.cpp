/*
 * Applies, for each listed renderer, the first row whose theme equals the stage's, and ignores
 * later duplicates.
 */
#include "foundation/effects/sprites/SwapSortingLayerPerTheme.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "foundation/links/StageLink.hpp"

void SwapSortingLayerPerTheme::UpdateLayer()
{
    for (const SwapLayerData& d : swapLayerData) SwapLayer(d);
}

void SwapSortingLayerPerTheme::SwapLayer(const SwapLayerData& data)
{
    engine::SpriteRenderer* sr = data.spriteRenderer.Get();
    // Skips only this entry; UpdateLayer still goes on to the remaining renderers.
    if (!sr) return;
    for (const ThemeLayerData& t : data.themeDatas) {
        if (t.theme != StageLink::Theme()) continue;
        sr->SetSortingLayerName(t.sortingLayerName);
        sr->SetSortingOrder(t.sortingOrder);
        return;
    }
}
