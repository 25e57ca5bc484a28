/*
 * On disable, writes the values held in spriteData to each renderer that still exists; nothing is
 * captured from the renderers at run time.
 */
#include "foundation/effects/sprites/ResetSpriteOnDisable.hpp"

#include "engine/render/SpriteRenderer.hpp"

void ResetSpriteOnDisable::OnDisable()
{
    for (const SpriteData& d : spriteData) {
        engine::SpriteRenderer* sr = d.spriteRenderer.Get();
        if (!sr) continue;
        sr->SetSortingLayerName(d.sortingLayerName);
        sr->SetSortingOrder(d.sortingOrder);
        sr->SetFlipX(d.flipX);
    }
}
