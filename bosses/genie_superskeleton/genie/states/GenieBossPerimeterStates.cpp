// The genie's fights on the perimeter: the elec_pair rooms and the spout room.
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossPerimeterMovement.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossStates.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace Enemies::Genie_Boss {

namespace {

constexpr float kHurtShake = 1.0f;
constexpr float kHurtShakeSpeed = 1.3f;
constexpr float kHurtShakeDecrease = 0.87f;
constexpr float kVanishVolume = 0.7f;

// The start states send the genie to a corner first, then into the fight.
template <class Next>
void TeleportToPerimeterThen(GenieBoss::GenieBossState& from)
{
    // Without a TeleportToPerimeter state nothing is changed, and the genie stays in the start
    // state.
    auto* toPerimeter = from.GetState<GenieBoss::TeleportToPerimeter>();
    if (!toPerimeter) return;
    // The reference position and the follow-up state are stored on the destination before the
    // change, so they are in place when it is entered.
    toPerimeter->SetGenieRefPos(from.GetCentre());
    toPerimeter->SetNextState(std::string(Next::Key));
    from.ChangeState<GenieBoss::TeleportToPerimeter>();
}

} // namespace

// --- ElectricPairsStart, SpoutStart

void GenieBoss::ElectricPairsStart::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    TeleportToPerimeterThen<ElectricPairs>(*this);
}

void GenieBoss::SpoutStart::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    TeleportToPerimeterThen<Spout>(*this);
}

// --- PerimeterFight

GenieBoss::PerimeterFight::~PerimeterFight() = default;

// Builds a new PerimeterMovement on each entry. OnStateExit destroys it, so nothing carries over
// from one fight to the next.
void GenieBoss::PerimeterFight::AppearOnPerimeter(bool electricPairs)
{
    genie->SetBodyShape(BODY_SHAPE_DEFAULT);
    genie->PlayAnim(ANIM_APPEAR);
    perimeterMovement = std::make_unique<PerimeterMovement>(*this, GetGeniePos(), electricPairs, 1, -1);
    genie->AppearPuff();
    genie->AppearFlash(true);
}

// Close runs while the movement object still exists. After the reset the pointer is null, which is
// why the update, hit and shoot handlers test it first.
void GenieBoss::PerimeterFight::OnStateExit()
{
    GenieBossState::OnStateExit();
    if (perimeterMovement) perimeterMovement->Close();
    perimeterMovement.reset();
}

void GenieBoss::PerimeterFight::OnShootFrame(int frame)
{
    if (perimeterMovement) perimeterMovement->OnShootFrame(frame);
}

// --- ElectricPairs

void GenieBoss::ElectricPairs::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    AppearOnPerimeter(true);
    // Must follow AppearOnPerimeter, which creates the object written to here.
    perimeterMovement->stopMovingTimerFrames = kHoldStillFrames;
}

void GenieBoss::ElectricPairs::DoOnFixedUpdate(float dt)
{
    if (!perimeterMovement) return;
    // Shots only once the genie has been in the hero's room a while.
    if (genie->TimeInCurrentLevelFrames() >= delayShootingTimeFrames) perimeterMovement->UpdateShootProjectiles();
    // Movement runs on every update with a movement object, even while the shots are still held
    // back.
    perimeterMovement->UpdateMovement(dt);
}

// A hit only speeds the genie up here and leaves the state to the base handler, whereas
// Spout::OnHit requests HurtOnPerimeter itself.
void GenieBoss::ElectricPairs::OnHit(Enemy::TakeHitData* data)
{
    GenieBossState::OnHit(data);
    if (perimeterMovement) perimeterMovement->SetSpeedUpTime(kSpeedUpOnHitFrames);
}

// --- Spout

void GenieBoss::Spout::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    AppearOnPerimeter(false);
}

void GenieBoss::Spout::DoOnFixedUpdate(float dt)
{
    if (!perimeterMovement) return;
    perimeterMovement->UpdateShootProjectiles();
    perimeterMovement->UpdateMovement(dt);
}

void GenieBoss::Spout::OnHit(Enemy::TakeHitData* data)
{
    GenieBossState::OnHit(data);
    // Whatever the hit rules made of it, the genie flinches and comes back elsewhere.
    HurtOnPerimeter* hurt = GetState<HurtOnPerimeter>();
    if (!hurt) return;
    // Read the position before ChangeState, because leaving Spout destroys perimeterMovement. The
    // genie's own position stands in if there is none.
    hurt->SetGenieRefPos(perimeterMovement ? perimeterMovement->virtualPosLast : GetGeniePos());
    hurt->SetNextState(std::string(Spout::Key));
    ChangeState<HurtOnPerimeter>();
}

// --- HurtOnPerimeter

void GenieBoss::HurtOnPerimeter::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    genie->PlayAnim(ANIM_HURT);
    if (genie->shake) genie->shake->StartShake(kHurtShake, kHurtShake, true, kHurtShakeSpeed, kHurtShakeDecrease);
}

// A timeline on timerFrames: flinch, vanish, hide, teleport. Steps fire on equality, so each
// happens as the timer passes its exact value. With an attack window of 20 frames and a flash of
// 10, the vanish starts at 20 and the hidden animation at 30.
void GenieBoss::HurtOnPerimeter::DoOnFixedUpdate(float)
{
    const int flash = GetDisappearFlashDuration();
    if (timerFrames == playerAttackOpportunityTimeFrames) {
        if (genie->shake) genie->shake->StopShake();
        genie->DisappearFlash();
        SoundManager::Play(kVanishSound, kVanishVolume);
        // The body turns pass-through as the flash begins, not when the genie is finally hidden.
        genie->SetBodyShape(BODY_SHAPE_PASS_THROUGH);
    }
    if (timerFrames == playerAttackOpportunityTimeFrames + flash) genie->PlayAnim(ANIM_HIDDEN);
    if (timerFrames == kTeleportAfterFrames + flash) {
        TeleportToPerimeter* toPerimeter = GetState<TeleportToPerimeter>();
        if (!toPerimeter) return;
        // Hands on what Spout::OnHit stored here, so the chain runs Spout, HurtOnPerimeter,
        // TeleportToPerimeter and back to Spout.
        toPerimeter->SetGenieRefPos(genieRefPos);
        toPerimeter->SetNextState(nextState);
        ChangeState<TeleportToPerimeter>();
    }
}

} // namespace Enemies::Genie_Boss
