/*
 * On enable, gives every live renderer its authored mask interaction if the stage's theme matches,
 * else NONE. The theme is read only then, so a later change waits for the next enable.
 */
#include "foundation/effects/sprites/ConditionalSpriteMasking.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "foundation/links/StageLink.hpp"

void ConditionalSpriteMasking::OnEnable()
{
    const bool masking = useThemeConditionForMasking && themeForMasking == StageLink::Theme();
    for (const MaskSetting& s : maskSettings) {
        if (engine::SpriteRenderer* sr = s.renderer.Get())
            sr->SetMaskInteraction(masking ? s.maskInteraction : engine::MaskInteraction::NONE);
    }
}
