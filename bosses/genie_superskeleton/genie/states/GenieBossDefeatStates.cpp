// A defeated room's chain: the flinch and the key, the flight to the middle, the storm and the exit.
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossStates.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace Enemies::Genie_Boss {

namespace {

// The flinch: a hard, even shake that dies away.
constexpr float kDefeatShakeX = 3.0f;
constexpr float kDefeatShakeY = 3.0f;
constexpr float kDefeatShakeSpeed = 1.3f;
constexpr float kDefeatShakeDecrease = 0.87f;
constexpr float kLeaveVanishVolume = 0.7f;
constexpr std::string_view kAttackingArm = "attacking arm";
constexpr std::string_view kVulnerableArm = "vulnerable arm";

// Gives the name of whatever animation is current, not just a defeat one; without an animator the
// name is empty.
std::string DefeatAnim(GenieBoss& genie)
{
    Animated* anim = genie.Anim();
    return anim ? anim->GetCurrentAnimation() : std::string();
}

} // namespace

// --- LevelDefeat

void GenieBoss::LevelDefeat::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    genie->ResetBobbing();
    genie->EvadedBop();
    genie->SetBodyShape(BODY_SHAPE_PASS_THROUGH);
    // A genie already out of sight takes its defeat silently.
    if (DefeatAnim(*genie) != ANIM_HIDDEN) {
        genie->PlayAnim(ANIM_HURT);
        if (genie->shake) genie->shake->StartShake(kDefeatShakeX, kDefeatShakeY, true, kDefeatShakeSpeed, kDefeatShakeDecrease);
        DefeatedInLevelSFX();
    }
    // Parts that stand apart from the genie must be put away too; empty entries are skipped.
    for (GenieBossPart* part : genie->separateParts) {
        if (part) part->Hide(true);
    }
}

// Lets the flinch play out, then settles the key and the health bar and hands over to the teleport
// to the room's middle.
void GenieBoss::LevelDefeat::DoOnFixedUpdate(float)
{
    // Starts the flash early enough to end as the genie goes: with a teleport frame of 60 and a
    // flash of 10 it starts at step 50. A genie that took its defeat hidden gets none.
    if (timerFrames == kTeleportFrame - GetDisappearFlashDuration() && DefeatAnim(*genie) == ANIM_HURT) {
        genie->DisappearFlash();
    }
    if (timerFrames < kTeleportFrame) return;
    GenieBossLevelData* room = genie->curLevelData;
    if (room) {
        // Done before the teleport, while the genie's centre is still where it was beaten. In the
        // other modes this state spawns no key.
        if (room->CageKeySpawnMode == GenieBossLevelData::CAGE_KEY_SPAWN_MODE::FROM_GENIE) room->SpawnCageKey(GetCentre(), true);
        room->CheckForHidePhase1HealthBar();
    }
    Teleport* teleport = GetState<Teleport>();
    if (!teleport) return;
    // All of the teleport's settings have to be in place before ChangeState enters it.
    teleport->SetNextState(std::string(LevelTurnOnStorm::Key));
    teleport->SetTargetPos(GetLevelCentre());
    // The room is already defeated at this point, so the teleport is told not to check for that.
    teleport->SetCheckForLevelDefeated(false);
    std::vector<engine::SceneObject*> arms;
    if (room && room->roomType == ROOM_TYPE::two_arms) {
        // The arms fly to the middle too; the genie is placed there once they arrive.
        for (std::string_view id : {kAttackingArm, kVulnerableArm}) {
            // An arm that can't be found is left out. In other room types the list is handed over
            // empty.
            if (GenieBossPart* arm = genie->GetSeparatePart(std::string(id))) arms.push_back(&arm->GetObject());
        }
    }
    teleport->SetMoveTransforms(std::move(arms));
    ChangeState<Teleport>();
}

// --- LevelTurnOnStorm

void GenieBoss::LevelTurnOnStorm::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    genie->AppearLaughing();
    turnedOnStorm = false;
}

void GenieBoss::LevelTurnOnStorm::DoOnFixedUpdate(float)
{
    // Holds for one step, so the gesture and its sounds start once.
    if (timerFrames == kStormGestureFrame) {
        genie->PlayAnim(ANIM_TURN_ON_STORM);
        StopLaughSFX();
        TriggerStormSFX();
    }
    if (timerFrames > kStormGestureFrame && !turnedOnStorm) {
        Animated* anim = genie->Anim();
        // Waits for the gesture to reach its switching frame, so the environment changes with the
        // movement and not at a fixed time.
        if (anim && anim->GetCurrentFrame() > kStormSwitchAnimFrame) {
            GenieBossLevelData* room = genie->curLevelData;
            if (room) {
                room->UpdateEnvironment();
                const StageController* stage = StageController::Instance();
                if (stage && stage->m_CurrentLevel && stage->m_CurrentLevel == room->GetLevel()) room->TurnOnStormBackground();
            }
            // Set even without a room, which ends the polling of the animation.
            turnedOnStorm = true;
        }
    }
    // Depends on the timer alone, so the genie moves on even if the switching frame was not
    // reached.
    if (timerFrames == kLeaveFrame) ChangeState<LevelLeave>();
}

// --- LevelLeave

void GenieBoss::LevelLeave::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    genie->PlayAnim(ANIM_TURN_ON_STORM_OUT);
    genie->SetBodyShape(BODY_SHAPE_PASS_THROUGH);
}

void GenieBoss::LevelLeave::DoOnFixedUpdate(float)
{
    if (timerFrames == kDisappearFrame) {
        genie->PlayAnim(ANIM_DISAPPEAR);
        SoundManager::Play(kVanishSound, kLeaveVanishVolume);
    }
    if (timerFrames == kFlashFrame) genie->DisappearFlash();
    // The extra step keeps HasFinished from being asked in the same step that started the
    // disappearing.
    if (timerFrames >= kDisappearFrame + 1) {
        Animated* anim = genie->Anim();
        // Without an animator there is nothing to wait for, and the room counts as cleared at
        // once.
        if (!anim || anim->HasFinished()) ChangeState<LevelCleared>();
    }
}

} // namespace Enemies::Genie_Boss
