// The states that carry the genie between rooms and places, the lamp start room's greeting, a
// finished room's hiding, and the stand-ins of the fight states still to come.
#include <algorithm>
#include <cmath>

#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossStates.hpp"
#include "engine/core/Log.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace Enemies::Genie_Boss {

namespace {

// Added to the room's centre, so a room centred at (400, 300) puts the greeting genie's centre at
// (480, 236).
constexpr engine::Vec3 kLampStartOffset{80.0f, -64.0f, 0.0f};
// Compared with timerFrames, so the dialogue does not hold it back. The four frames below are
// compared with LampStart's own timer, which stands still until the dialogue has ended.
constexpr int kReplayLaughFrame = 60;
constexpr int kLampStormOutFrame = 75;
constexpr int kLampVanishFrame = 82;
// One step after the vanish clip starts, so the test for a finished clip asks about that clip and
// not the one before it.
constexpr int kLampHiddenCheckFrame = 83;
constexpr int kLampFlashFrame = 93;
constexpr float kVanishSoundVolume = 0.7f;

bool CameraPanning()
{
    const CameraController* camera = CameraController::Instance();
    return camera && camera->Panning();
}

std::string CurrentAnim(GenieBoss& genie)
{
    Animated* anim = genie.Anim();
    return anim ? anim->GetCurrentAnimation() : std::string();
}

// A genie without an Animated counts as finished, so LampStart can still mark itself hidden at its
// first check.
bool CurrentAnimFinished(GenieBoss& genie)
{
    Animated* anim = genie.Anim();
    return !anim || anim->HasFinished();
}

void VanishSound() { SoundManager::Play(GenieBoss::kVanishSound, kVanishSoundVolume); }

} // namespace

// --- ChangeLevel

void GenieBoss::ChangeLevel::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    StageController* stage = StageController::Instance();
    Level* current = stage ? stage->m_CurrentLevel : nullptr;
    // Without a stage or a current level nothing has been touched yet: the genie keeps its old
    // room data and stays in this state.
    if (!current) return;
    GenieBossLevelData* next = genie->DataForLevel(current);
    GenieBossLevelData* previous = genie->curLevelData;
    // Entering a room with the same data leaves its environment and the sky running as they are;
    // only a real change switches the old room off and then the new one on.
    if (next != previous) {
        if (previous) previous->SetEnvironmentActive(false);
        if (next) next->SetEnvironmentActive(true);
        // The sky follows the room: stormy in a room whose storm has been called.
        if (GenieBossLampManager* sky = GenieBossLampManager::Instance()) {
            if (next && next->isStormActivated) {
                sky->TurnStormy(false);
            } else {
                sky->TurnNormal(false);
            }
        }
    }
    // Stored before any ChangeState below, because the states entered from here read curLevelData
    // as they start, such as Appear for its offset and LampStart to mark the room finished.
    genie->curLevelData = next;
    genie->timeInCurrentLevelFrames = 0;
    if (genie->enemy) genie->enemy->m_Level = current;
    genie->GetObject().SetPosition(current->GetObject().Position());
    if (!next) {
        // A room the arena did not build: hidden, until the hero goes on to a room of the fight.
        engine::Log::Error("genie: no data for " + current->m_LevelName + "; the genie stays hidden");
        ChangeState<LevelCleared>();
        return;
    }
    // Tested before appearInRoom, so a finished room keeps the genie hidden whatever its other
    // settings say. LampStart sets this mark as it begins, so coming back to that room ends here.
    if (next->FinishedAction()) {
        ChangeState<LevelCleared>();
    } else if (next->appearInRoom) {
        if (next->roomType == ROOM_TYPE::cage_unlocked) {
            ChangeState<AppearInCageRoom>();
        } else {
            ChangeState<Appear>();
        }
    } else {
        genie->genieStateMachine->ChangeState(next->genieStartStateName);
    }
}

// --- Appear

bool GenieBoss::Appear::IsPlayerTooClose(engine::Vec3 hero, engine::Vec3 c)
{
    // The edges count as inside, and the reach below the centre is set apart from the reach above
    // it.
    return hero.x >= c.x - playerTooCloseThresholdX && hero.x <= c.x + playerTooCloseThresholdX &&
           hero.y >= c.y - playerTooCloseThresholdBottomY && hero.y <= c.y + playerTooCloseThresholdTopY;
}

void GenieBoss::Appear::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    genie->SetBodyShape(BODY_SHAPE_PASS_THROUGH);
    genie->PlayAnim(ANIM_IDLE);
    const engine::Vec3 offset = genie->curLevelData ? genie->curLevelData->appearOffset : engine::Vec3{};
    PositionCentredAtPos(GetLevelCentre() + offset);
    FacePlayer();
    framesSinceCameraPanning = 0;
    genie->AppearFlash(true);
}

void GenieBoss::Appear::DoOnFixedUpdate(float)
{
    GenieBossLevelData* room = genie->curLevelData;
    if (!room) return;
    // A panning camera pauses this count but does not reset it. Without a camera controller it
    // counts every step.
    if (!CameraPanning()) ++framesSinceCameraPanning;
    const bool tooClose = GetPlayer() && IsPlayerTooClose(GetPlayerPos(), GetCentre());
    // The count is raised before the test, so a duration of 90 ends the wait on the 90th step
    // without panning. A hero who is too close ends it at once, even during a pan.
    if (framesSinceCameraPanning != room->appearDurationFrames && !tooClose) return;
    if (!room->IsPhase2Room()) room->ShowHealthBar();
    if (!room->disappearAfterAppear) {
        genie->genieStateMachine->ChangeState(room->genieStartStateName);
        return;
    }
    // Disappear goes on to whatever key it holds, so the room's start state has to be stored there
    // before the change.
    if (Disappear* d = GetState<Disappear>()) d->SetNextState(room->genieStartStateName);
    ChangeState<Disappear>();
}

// --- Disappear

void GenieBoss::Disappear::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    genie->EvadedBop();
    genie->SetBodyShape(BODY_SHAPE_PASS_THROUGH);
    const std::string anim = CurrentAnim(*genie);
    // An already hidden genie skips clip and sound, and one already vanishing does not sound a
    // second time.
    if (anim != ANIM_HIDDEN) {
        if (anim != ANIM_DISAPPEAR) VanishSound();
        genie->PlayAnim(ANIM_DISAPPEAR);
    }
    for (GenieBossPart* part : genie->separateParts) {
        if (part) part->Hide(true);
    }
}

void GenieBoss::Disappear::DoOnFixedUpdate(float)
{
    const std::string anim = CurrentAnim(*genie);
    if (timerFrames == kFlashStepFrames && anim == ANIM_DISAPPEAR) genie->DisappearFlash();
    // The separate parts were told to hide on entry; while one of them is still visible the state
    // waits, even if the body's own clip is done.
    for (GenieBossPart* part : genie->separateParts) {
        if (part && part->IsVisible()) return;
    }
    const bool hidden = anim == ANIM_HIDDEN || (anim == ANIM_DISAPPEAR && CurrentAnimFinished(*genie));
    if (!hidden) return;
    genie->ResetBobbing();
    genie->genieStateMachine->ChangeState(nextStateKey);
}

// --- Teleport

void GenieBoss::Teleport::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    genie->PlayAnim(ANIM_HIDDEN);
    genie->SetBodyShape(BODY_SHAPE_PASS_THROUGH);
    // An empty list means the genie itself travels. A caller moving other objects must fill
    // moveTransforms before the change, and for each teleport anew, since the exit clears it.
    m_MovingGenieItself = moveTransforms.empty();
    if (m_MovingGenieItself) m_GenieCentreAt = GetCentre();
}

void GenieBoss::Teleport::OnStateExit()
{
    GenieBossState::OnStateExit();
    // Both checks go back to true on leaving, so switching them off holds for one teleport only.
    checkForLevelDefeated = true;
    checkForLevelChange = true;
    moveTransforms.clear();
    m_MovingGenieItself = false;
}

void GenieBoss::Teleport::DoOnFixedUpdate(float dt)
{
    const float maxStep = TELEPORT_SPEED * dt;
    const CameraController* camera = GetCamera();
    auto moveTowards = [&](engine::Vec3 from) {
        const engine::Vec3 d = targetPos - from;
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Within one step of the target it lands exactly there, which prevents overshooting and a
        // division by zero. Otherwise the gap is scaled down: a gap of 20 with a largest step of 5
        // moves a quarter of the way.
        if (len <= maxStep || len <= 0.0f) return targetPos;
        return from + d * (maxStep / len);
    };
    auto smokeAt = [&](engine::Vec3 p) {
        // Only the smoke is held inside the view; the travelling position itself may lie beyond
        // the screen.
        if (camera) {
            p.x = std::clamp(p.x, camera->GetScreenLeft() + kSmokeViewInset, camera->GetScreenRight() - kSmokeViewInset);
            p.y = std::clamp(p.y, camera->GetScreenBottom() + kSmokeViewInset, camera->GetScreenTop() - kSmokeViewInset);
        }
        TeleportSmoke(timerFrames, p);
    };
    auto far = [&](engine::Vec3 p) {
        const engine::Vec3 d = targetPos - p;
        return d.x * d.x + d.y * d.y + d.z * d.z > kArrivedDistance * kArrivedDistance;
    };
    bool allArrived = true;
    if (m_MovingGenieItself) {
        m_GenieCentreAt = moveTowards(m_GenieCentreAt);
        PositionCentredAtPos(m_GenieCentreAt);
        // Measured after the move, so the step that arrives leaves no smoke.
        if (far(m_GenieCentreAt)) {
            allArrived = false;
            smokeAt(m_GenieCentreAt);
        }
    } else {
        // All listed objects head for the same target, and the teleport lasts until the farthest
        // has arrived. Null entries are skipped and hold nothing up.
        for (engine::SceneObject* o : moveTransforms) {
            if (!o) continue;
            o->SetPosition(moveTowards(o->Position()));
            if (far(o->Position())) {
                allArrived = false;
                smokeAt(o->Position());
            }
        }
    }
    // A short trip still waits for kMinimumFrames before the next state begins.
    if (!allArrived || timerFrames < kMinimumFrames) return;
    // Also needed when other objects did the travelling, as the genie has not moved until now.
    PositionCentredAtPos(targetPos);
    genie->genieStateMachine->ChangeState(nextState);
}

// --- TeleportToPerimeter

float GenieBoss::TeleportToPerimeter::HeightOffsetAtCorner(float cornerY, float bottomY, float topY)
{
    const float span = topY - bottomY;
    // Corners at equal heights would divide by zero, so they count as the bottom.
    const float t = span != 0.0f ? std::clamp((cornerY - bottomY) / span, 0.0f, 1.0f) : 0.0f;
    // The offset runs from -56 at the bottom corner to -84 at the top one. With bottom 0 and top
    // 200, a corner at 100 gives t = 0.5 and an offset of -70.
    return -56.0f - 28.0f * t;
}

void GenieBoss::TeleportToPerimeter::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    genie->PlayAnim(ANIM_HIDDEN);
    genie->SetBodyShape(BODY_SHAPE_PASS_THROUGH);
    GenieBossLevelData* room = genie->curLevelData;
    Teleport* teleport = GetState<Teleport>();
    if (!room || !teleport) return;
    const GenieBossLevelData::ScoredCorner best =
        room->GetCornerWithBestScore(genieRefPos, kIdealDistanceFromGenie, GetPlayerPos(), kIdealDistanceFromPlayer);
    const float bottomY = room->perimeterCorners[GenieBossLevelData::PERIMETER_INDEX_BR].position.y;
    const float topY = room->perimeterCorners[GenieBossLevelData::PERIMETER_INDEX_TR].position.y;
    const float offset = HeightOffsetAtCorner(best.corner.position.y, bottomY, topY);
    const engine::Vec2 centreOffset = genie->enemy ? genie->enemy->m_CenterOffset : engine::Vec2{};
    // The target is a place for the genie's centre, since Teleport finishes with
    // PositionCentredAtPos.
    teleport->SetTargetPos(engine::Vec3{best.corner.position.x + centreOffset.x,
                                        best.corner.position.y + offset + centreOffset.y, 0.0f});
    // This state's own follow-up is handed on, because Teleport and not this state makes the final
    // change.
    teleport->SetNextState(nextState);
    ChangeState<Teleport>();
}

// --- LevelCleared

void GenieBoss::LevelCleared::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    genie->EvadedBop();
    genie->SetBodyShape(BODY_SHAPE_NO_BODY);
    genie->PlayAnim(ANIM_HIDDEN);
}

// --- LampStart

void GenieBoss::LampStart::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    if (Player* hero = GetPlayer()) {
        if (PlayerInput* input = hero->Input()) input->EnableInput(kTransitionLock);
    }
    GenieBoss::SnapFollowersToHero();
    genie->SetBodyShape(BODY_SHAPE_DEFAULT);
    genie->PlayAnim(ANIM_LAUGH);
    PositionCentredAtPos(GetLevelCentre() + kLampStartOffset);
    FacePlayer();
    // Marked at the start of the greeting, not its end, so a hero who leaves midway does not meet
    // it again.
    if (genie->curLevelData) genie->curLevelData->SetFinishedAction(true);
    isHidden = false;
}

void GenieBoss::LampStart::DoOnFixedUpdate(float)
{
    if (timerFrames == kReplayLaughFrame && GenieBoss::IsReplay()) LaughSFX();
    const BossRoomEvents* room = genie->bossRoomEvents;
    // A room without events has no dialogue to wait for, so the timer starts straight away.
    if (room && !room->DialogueHasEnded) return;
    ++timer;
    if (timer == kLampStormOutFrame) genie->PlayAnim(ANIM_TURN_ON_STORM_OUT);
    if (timer == kLampVanishFrame) {
        genie->SetBodyShape(BODY_SHAPE_PASS_THROUGH);
        genie->PlayAnim(ANIM_DISAPPEAR);
        VanishSound();
    }
    // Eleven steps after the vanish clip starts, whether or not that clip has already finished.
    if (timer == kLampFlashFrame) genie->DisappearFlash();
    // The clip may end at any later step, so this is asked again each step; isHidden makes the
    // change happen once.
    if (timer >= kLampHiddenCheckFrame && !isHidden && CurrentAnimFinished(*genie)) {
        isHidden = true;
        genie->PlayAnim(ANIM_HIDDEN);
    }
}

} // namespace Enemies::Genie_Boss
