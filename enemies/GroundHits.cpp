#include "enemies/GroundHits.hpp"

#include "enemies/framework/Destructible.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace GroundHits {

void Install()
{
    GroundObjectLinks::Services().attachHitReceiver = [](engine::SceneObject& object, GroundObjectServices::HitReceiver receiver) {
        Destructible* destructible = object.GetComponent<Destructible>();
        if (!destructible) destructible = &object.AddComponent<Destructible>();
        // They sit in the dirt: a dig into them counts as a hit, like a swing.
        destructible->m_DirtBehaviour = true;
        destructible->m_OnHitEvent.Add([receiver = std::move(receiver)](const Destructible::HitData& data) {
            GroundHit hit;
            hit.byHero = data.player != nullptr;
            hit.bopped = data.bopped;
            hit.downThrust = data.bopped;   // the hittable's bop is its down-thrust hit
            hit.fromDigging = data.fromDigging;
            hit.hitObject = data.hitObject;
            if (data.player) {
                hit.heroPosition = data.player->Position();
                // The two enums share their numbers (none, left, right).
                if (const PlayerInput* input = data.player->Input())
                    hit.heroHeldDirection = static_cast<GroundHit::Direction>(input->GetHorDirection());
            }
            receiver(hit);
        });
    };
}

} // namespace GroundHits
