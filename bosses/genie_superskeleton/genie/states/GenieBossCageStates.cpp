// The genie in the cage room: hidden while the cage is shut, its entrance once a zudozeda has got
// out, and the second phase's perimeter fight whose visits end in a corner change or a spin.
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossPerimeterMovement.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossStates.hpp"
#include "engine/core/Log.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Utilities.hpp"
#include "stage/StageController.hpp"

namespace Enemies::Genie_Boss {

namespace {

// A genie without an animator matches no name.
bool CurrentAnimationIs(const GenieBoss& genie, std::string_view name)
{
    Animated* anim = genie.Anim();
    return anim && anim->GetCurrentAnimation() == name;
}

// A plain function, so that its address can be handed to DecideTeleport as the coin toss.
bool Percent50() { return Utilities::GetRandomPercent(50); }

} // namespace

// --- CageLockedStart, CageLocked

void GenieBoss::CageLockedStart::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    ChangeState<CageLocked>();
}

// The genie stays unseen and lets things pass through until the room's type changes.
void GenieBoss::CageLocked::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    genie->PlayAnim(ANIM_HIDDEN);
    genie->SetBodyShape(BODY_SHAPE_PASS_THROUGH);
}

void GenieBoss::CageLocked::DoOnFixedUpdate(float)
{
    // The opened cage turned the room into the unlocked one: the room entry picks the entrance now.
    if (genie->curLevelData && genie->curLevelData->roomType == ROOM_TYPE::cage_unlocked) ChangeState<ChangeLevel>();
}

// --- AppearInCageRoom

void GenieBoss::AppearInCageRoom::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    // These three drive the phases below, so each entry has to start them afresh.
    hasAppeared = false;
    turnedOnStorm = false;
    visibleTimer = 0;
    // Unseen until a zudozeda has got out.
    genie->PlayAnim(ANIM_HIDDEN);
    genie->SetBodyShape(BODY_SHAPE_PASS_THROUGH);
}

// Runs in phases: wait for the escape, appear laughing, make the storm gesture, switch the storm
// on, leave. All the timing counts from the appearance, since visibleTimer stands still during the
// wait.
void GenieBoss::AppearInCageRoom::DoOnFixedUpdate(float)
{
    GenieBossLevelData* room = genie->curLevelData;
    if (!hasAppeared) {
        if (!genie->cageZudozedasHaveEscaped) return;
        // The position must be set before the entrance starts. Without a room the offset is zero.
        PositionCentredAtPos(GetLevelCentre() + (room ? room->appearOffset : engine::Vec3{}));
        genie->AppearLaughing();
        hasAppeared = true;
        return;
    }
    ++visibleTimer;
    // The timer rises by one per step, so this equality holds once and the gesture isn't
    // restarted.
    if (visibleTimer == kStormGestureFrame) {
        genie->PlayAnim(ANIM_TURN_ON_STORM);
        StopLaughSFX();
        TriggerStormSFX();
    }
    if (visibleTimer > kStormGestureFrame && !turnedOnStorm) {
        Animated* anim = genie->Anim();
        // The switch follows the gesture's animation frame, not the timer, so the storm starts
        // with the movement that calls it. The flag then keeps it to a single time.
        if (anim && anim->GetCurrentFrame() > kStormSwitchAnimFrame) {
            if (room) {
                room->isStormActivated = true;
                room->UpdateEnvironment();
                const StageController* stage = StageController::Instance();
                // The background changes just when the stage's current level is this room; the
                // room's own state is updated either way.
                if (stage && stage->m_CurrentLevel && stage->m_CurrentLevel == room->GetLevel()) room->TurnOnStormBackground();
                room->SetPlatformsInCageRoomForPhaseTwo();
            }
            GenieBoss::OnCageRoomDoorsAppear.Invoke();
            turnedOnStorm = true;
        }
    }
    if (visibleTimer >= kLeaveFrame) {
        // The follow-up state has to be stored before the change, so that Disappear knows where to
        // go when it is done.
        if (Disappear* d = GetState<Disappear>()) d->SetNextState(std::string(CageUnlockedStart::Key));
        ChangeState<Disappear>();
    }
}

// --- CageUnlockedStart

void GenieBoss::CageUnlockedStart::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    // The second phase begins here, before the genie reaches the perimeter.
    genie->phase = 2;
    if (genie->curLevelData) genie->curLevelData->ShowHealthBar();
    TeleportToPerimeter* toPerimeter = GetState<TeleportToPerimeter>();
    if (!toPerimeter) return;
    // The teleport is given its reference point and its follow-up before it is entered; from there
    // the chain leads to CageUnlocked.
    toPerimeter->SetGenieRefPos(GetCentre());
    toPerimeter->SetNextState(std::string(CageUnlocked::Key));
    ChangeState<TeleportToPerimeter>();
}

// --- CageUnlocked

GenieBoss::CageUnlocked::~CageUnlocked() = default;

// Counts the visits since the last teleport in times and decides whether this one ends in another.
// The first visit after a teleport says no, later ones toss a coin, and a count above the limit
// makes it certain. Were the limit 2, counts 0, 1 and 2 could all say no, and count 3 would say
// yes whatever the toss.
bool GenieBoss::CageUnlocked::DecideTeleport(int& times, bool (*percent50)())
{
    if (times < 1) {
        ++times;
        return false;
    }
    if (percent50()) {
        times = 0;
        return true;
    }
    if (times > kAlwaysTeleportAbove) {
        times = 0;
        return true;
    }
    ++times;
    return false;
}

void GenieBoss::CageUnlocked::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    genie->SetBodyShape(BODY_SHAPE_DEFAULT);
    // Each visit gets a fresh movement object, built from where the genie is now. The first visit
    // passes a different first shot, which is why firstTimeInState is cleared at the end of this
    // method.
    perimeterMovement = std::make_unique<PerimeterMovement>(*this, GetGeniePos(), false, kShots,
                                                            firstTimeInState ? -1 : kLaterVisitFirstShot);
    perimeterMovement->StopMoving(0);
    // A genie arriving hidden needs an entrance; one already in view goes straight to idle.
    if (CurrentAnimationIs(*genie, ANIM_HIDDEN)) {
        genie->PlayAnim(ANIM_APPEAR);
        genie->AppearPuff();
        genie->AppearFlash(true);
    } else {
        genie->PlayAnim(ANIM_IDLE);
    }
    hasStormStruckSinceEnter = false;
    secondsSinceStormNotStriking = 0.0f;
    secondsSinceIdling = 0.0f;
    // Decided once on entry, so a visit is bound for either a teleport or a spin from its start.
    willTeleport = DecideTeleport(timesWithoutTeleport, &Percent50);
    firstTimeInState = false;
}

void GenieBoss::CageUnlocked::DoOnFixedUpdate(float dt)
{
    const GenieBossLevelData* room = genie->curLevelData;
    if (room && room->IsStormStriking) {
        hasStormStruckSinceEnter = true;
        // Restarted throughout a strike, so it measures the calm since the last one ended. It also
        // runs before any strike, which is why the spin asks for hasStormStruckSinceEnter as well.
        secondsSinceStormNotStriking = 0.0f;
    } else {
        secondsSinceStormNotStriking += dt;
    }
    // Any other animation sets this back to zero, so the idle time has to be unbroken.
    secondsSinceIdling = CurrentAnimationIs(*genie, ANIM_IDLE) ? secondsSinceIdling + dt : 0.0f;

    if (willTeleport) {
        if (secondsSinceIdling >= kTeleportIdleSeconds && timerSeconds >= kTeleportAfterSeconds) {
            Disappear* d = GetState<Disappear>();
            TeleportToPerimeter* toPerimeter = GetState<TeleportToPerimeter>();
            // Both states are needed for the chain Disappear, TeleportToPerimeter, CageUnlocked.
            // If one is missing, the visit simply goes on.
            if (d && toPerimeter) {
                d->SetNextState(std::string(TeleportToPerimeter::Key));
                toPerimeter->SetGenieRefPos(perimeterMovement ? perimeterMovement->virtualPosLast : GetGeniePos());
                toPerimeter->SetNextState(std::string(CageUnlocked::Key));
                ChangeState<Disappear>();
                // Returning here keeps the movement and shooting below from running after the
                // state has changed.
                return;
            }
        }
    } else if (hasStormStruckSinceEnter && secondsSinceStormNotStriking >= kSpinAfterStormSeconds &&
               secondsSinceIdling >= kSpinIdleSeconds && timerSeconds >= kSpinAfterSeconds) {
        ChangeState<SpinTel>();
        return;
    }
    if (!perimeterMovement) return;
    perimeterMovement->UpdateShootProjectiles();
    perimeterMovement->UpdateMovement(dt);
}

void GenieBoss::CageUnlocked::OnShootFrame(int frame)
{
    // Shoot frames arriving while no visit is active are ignored, as the movement object lives
    // just from entry to exit.
    if (perimeterMovement) perimeterMovement->OnShootFrame(frame);
}

void GenieBoss::CageUnlocked::OnStateExit()
{
    GenieBossState::OnStateExit();
    // Closed while the object still exists, then released.
    if (perimeterMovement) perimeterMovement->Close();
    perimeterMovement.reset();
}

} // namespace Enemies::Genie_Boss
