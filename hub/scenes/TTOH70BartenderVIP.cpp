/*
 * Poses the guest when it is put at its location, and copies sorting layer and order from the
 * NPC's own sprite, so the separately drawn pixie sits at the same depth.
 */
#include "hub/scenes/TTOH70BartenderVIP.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/IPixieAnimation.hpp"

void TTOH70BartenderVIP::OnSetToNPCLocation(NPCLocation& /*location*/)
{
    IPixieAnimation* anim = GetObject().GetComponentInChildren<IPixieAnimation>(true);
    if (!anim) return;
    anim->PlayAnimation(IPixieAnimation::ANIM_SIT_IDLE_VIP);
    anim->InitRecolour(-1);
    anim->UpdateWingsSorting();
    if (const NPC* npc = GetObject().GetComponent<NPC>(); npc && npc->m_SpriteRenderer) {
        anim->SetSortingLayerName(npc->m_SpriteRenderer->SortingLayerName());
        anim->SetSortingOrder(npc->m_SpriteRenderer->SortingOrder());
    }
}
