/*
 * Translates between the hero's side and the objects in the ground. An object hands over a
 * receiver, Install's hook gives it a Destructible, and each hit on that is rewritten as a
 * GroundHit and delivered to the receiver. The remaining hooks let the terrain read the held
 * direction, push the hero back, stop his fall and start the dirt spikes' warning.
 */
#include "enemies/GroundHits.hpp"

#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/threats/PersistentRidur.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/tools/PhasingDelvar.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace {

// These must match the animation names of the swings letter for letter, as they are compared as
// plain text.
constexpr std::string_view kChargedSideDig = "dig side charge";
constexpr std::string_view kChargedAirSideAttack = "air attack side charge";
constexpr std::string_view kClawBody = "claw body";
constexpr int kStopFallOnBrokenWallFrames = 4;

// The charged side swing, on the ground or in the air, breaks what an ordinary swing wears down.
bool IsStrongDig(const Player& hero)
{
    const engine::SceneObject* attack = hero.GetCurrentAttack();
    if (!attack) return false;
    // The attack object and the animation have to agree. The ground side attack counts only with
    // "dig side charge" and the air one only with "air attack side charge"; a crossed pair is an
    // ordinary swing.
    const std::string& swing = hero.m_CurrentAttack.animName;
    return (attack->Name() == Player::kSideAttack && swing == kChargedSideDig) ||
           (attack->Name() == Player::kAirSideAttack && swing == kChargedAirSideAttack);
}

} // namespace

namespace GroundHits {

void Install()
{
    GroundObjectLinks::Services().attachHitReceiver = [](engine::SceneObject& object, GroundObjectServices::HitReceiver receiver) {
        // A Destructible already on the object is reused, so the receiver joins the listeners it
        // has instead of going to a second component.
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
            hit.phasingForm = data.hitObject && data.hitObject->GetComponent<PhasingDelvar>();
            hit.byBlitzsharpener = data.hitObject && EnemyGearHooks::Get().isBlitzsharpner(*data.hitObject);
            // A hit has one source and the first match wins, so an object with an Explosion counts
            // as an explosion even if it is named "claw body". If nothing matches, the source
            // keeps GroundHit's default. The explosion's id is filled in this branch alone.
            if (const Explosion* blast = data.hitObject ? data.hitObject->GetComponent<Explosion>() : nullptr) {
                hit.source = GroundHit::Source::EXPLOSION;
                hit.explosionId = blast->m_ID;
            } else if (data.hitObject && data.hitObject->Name() == kClawBody) {
                hit.source = GroundHit::Source::CLAW;
            } else if (data.hitObject && data.hitObject->GetComponentInParent<PersistentRidur>(true)) {
                // The search also climbs to the parents, so a part hanging below the drill is
                // recognised as the drill.
                hit.source = GroundHit::Source::PERSISTENT_DRILL;
            } else if (data.hitObject && EnemyGearHooks::Get().isMobileGear(*data.hitObject)) {
                hit.source = GroundHit::Source::MOBILE_GEAR;
            }
            // A hit without the hero, such as one from a blast, leaves these fields at their
            // defaults; receivers should look at byHero before relying on them.
            if (data.player) {
                hit.heroPosition = data.player->Position();
                hit.strongDig = IsStrongDig(*data.player);
                hit.heroBreaksHardDirt = data.player->BUFF_BREAK_HARD_DIRT;
                // The two enums share their numbers (none, left, right).
                if (const PlayerInput* input = data.player->Input())
                    hit.heroHeldDirection = static_cast<GroundHit::Direction>(input->GetHorDirection());
            }
            // Delivered last, when every field is filled, because the receiver gets the finished
            // hit and no later update.
            receiver(hit);
        });
    };
    GroundObjectLinks::Services().knockBackHero = [](float strength) {
        if (Player* hero = StageController::CurrentHero()) hero->InstantKnockBack(strength);
    };
    TerrainHeroServices& terrainHero = TerrainHeroLink::Services();
    terrainHero.heldDirection = [] {
        const Player* hero = StageController::CurrentHero();
        const PlayerInput* input = hero ? hero->Input() : nullptr;
        // The two enums share their numbers (none, left, right).
        return input ? static_cast<TerrainHeroServices::Held>(input->GetHorDirection()) : TerrainHeroServices::Held::NONE;
    };
    terrainHero.stopFallOnBrokenWall = [] {
        Player* hero = StageController::CurrentHero();
        engine::Rigidbody* body = hero ? hero->Body() : nullptr;
        // Acts only on a falling hero whose timer has run out. A velocity of (3, -5) becomes (3,
        // 0) and the timer is set to 4; (3, 2) is left alone because he is rising. While the timer
        // is not 0, breaking another wall does not stop him again.
        if (!body || hero->StopFallingWhenHittingSecretTimer != 0 || body->Velocity().y >= 0.0f) return;
        body->SetVelocity({body->Velocity().x, 0.0f});
        hero->StopFallingWhenHittingSecretTimer = kStopFallOnBrokenWallFrames;
    };
    terrainHero.warnDirtSpikes = [] {
        // Without a stage only the spikes are skipped; the event below is raised either way.
        if (StageController* stage = StageController::Instance()) stage->AllDirtSpikesStartWarning();
        Vazovi::OnDirtSpikesWarning.Invoke();
    };
    // The hazards' damage hooks are HazardHeroLinksInstall's: it tags the hazard for the hero's contacts.
}

} // namespace GroundHits
