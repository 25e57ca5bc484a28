/*
 * Puts the NPC on this object into a shaking "shocked" pose when it is set to a location, after
 * taking over its animation and stopping its look at the player.
 */
#include "hub/props/ROTR10Meleeist.hpp"

#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "hub/characters/NPC.hpp"

void ROTR10Meleeist::OnSetToNPCLocation(NPCLocation& /*location*/)
{
    NPC* npc = GetObject().GetComponent<NPC>();
    if (!npc) return;
    npc->m_CustomAnimControl = true;
    npc->m_LookAtPlayerDuringDialogue = false;
    Animated* anim = npc->m_Animated;
    if (!anim || !anim->HasAnimation("shocked")) {
        static std::set<std::string> logged;   // once for each character
        if (logged.insert(GetObject().Name()).second) {
            engine::Log::Warning("riddle on the roof: " + GetObject().Name() + " has no \"shocked\" animation; it does not react");
        }
        return;
    }
    anim->PlayAnimation("shocked", true);
    engine::SceneObject& animator = anim->GetObject();
    // An existing Shake is started again, so a repeated call for the same character does not stack
    // a second one on it.
    Shake* shake = animator.GetComponent<Shake>();
    if (!shake) shake = &animator.AddComponent<Shake>();
    shake->StartShake(1.0f, 0.0f, true, 1.3f, 0.87f);
}
