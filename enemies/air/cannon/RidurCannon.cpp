/*
 * Fires drills from a cannon on a fixed schedule and steers each drill until it goes back to the
 * pool. The cannon shakes as a warning, plays its shot, and SpawnRidur then takes a drill from the
 * pool and digs out the muzzle. A drill's curDirection drives its speed, dig box and bop rules.
 * Its remaining state lies in the clip being played and in which of its two damage objects is
 * active. A hero's attack turns it and Verava throws it back, each in two halves: the hit stops
 * the drill and starts a clip, and the matching end method sets it flying again.
 */
#include "enemies/air/cannon/RidurCannon.hpp"

#include <cmath>

#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/cannon/DigConstantly.hpp"
#include "enemies/air/cannon/RidurSecret.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/ground/guards/BrassGuard.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"

namespace BlockChallengeLinks {
Hooks& Get()
{
    // Created on the first call and shared by all callers, so hooks filled anywhere are seen by
    // every cannon.
    static Hooks hooks;
    return hooks;
}
}  // namespace BlockChallengeLinks

namespace {
constexpr float kShakeSpeed = 1.3f;
constexpr float kShakeDecrease = 0.87f;
constexpr float kCameraFrequency = 1.3f;
constexpr float kCameraDecrease = 0.82f;
constexpr float kVolume = 0.7f;
constexpr int kShootSoundGap = 50;
constexpr int kMuzzleDustPuffs = 3;

void ShakeCamera(float x, float y)
{
    if (CameraController* camera = CameraController::Instance()) {
        camera->ScreenShake(x, y, kCameraFrequency, kCameraDecrease, 1.0f, false, true);
    }
}

void Sound(std::string_view name, float volume, int gap = 8, bool stopSame = false)
{
    SoundManager::Play(name, volume, false, gap, stopSame);
}
}  // namespace

// ---- the cannon ----

void RidurCannon::Init(Level* placedIn)
{
    level = placedIn;
    // The type depends on the placed object's horizontal scale, so Init must follow the scaling
    // and precede the first AimFor(type).
    type = RidurCannonRules::TypeFor(type, GetObject().LocalScale().x);
}

bool RidurCannon::DovoviMinigameIsInactive() const
{
    BlockChallengeLinks::Hooks& links = BlockChallengeLinks::Get();
    // Without a level there are no blocks to ask about, and the level hook is not called.
    const bool hasBlocks = level && links.levelHasBlocks(*level);
    return RidurCannonRules::IsHeld(hasBlocks, links.isActive(), links.countdownIsOn());
}

void RidurCannon::OnFixedUpdate()
{
    if (isPaused) return;
    const StageController* stage = StageController::Instance();
    const int timer = stage ? stage->Timer() : 0;
    // Read before Step, which may change it; the comparison afterwards finds the step on which the
    // warning begins.
    const bool wasTelegraphing = schedule.IsTelegraphing();
    // The hold is asked only when a shot could start.
    const bool held = !wasTelegraphing && timer % RidurCannonRules::kShotEverySteps == 0 && DovoviMinigameIsInactive();
    const bool shoot = schedule.Step(timer, held);
    // The test for shoot also covers a shot that comes without an earlier telegraph step. Its
    // shake is then stopped at once by ShootRidur.
    if (!wasTelegraphing && (schedule.IsTelegraphing() || shoot)) Telegraph();
    if (shoot) ShootRidur();
}

void RidurCannon::Telegraph()
{
    const RidurCannonRules::Aim aim = RidurCannonRules::AimFor(type);
    if (shake) shake->StartShake(aim.telegraphShake.x, aim.telegraphShake.y, true, kShakeSpeed, kShakeDecrease);
}

// Starts only the clips and the sound; the drill itself appears in SpawnRidur. The shake is
// stopped before the offscreen return, so a cannon that skips its shot does not keep shaking.
void RidurCannon::ShootRidur()
{
    if (shake) shake->StopShake();
    const StageController* stage = StageController::Instance();
    if (stage && stage->IsObjectOffscreen(GetObject(), kOffscreenMargin)) return;
    if (animated) animated->PlayAnimation(kShootAnim, true);
    if (smoke) smoke->PlayAnimation(kShootAnim, true);
    Sound(kShootSound, kVolume, kShootSoundGap, true);
}

// Leaves just the trigger at index frame active. An index outside the list, such as -1, switches
// them all off.
void RidurCannon::ToggleShootDamageTrigger(int frame)
{
    for (int i = 0; i < static_cast<int>(shootDamageTriggers.size()); ++i) {
        if (DoDamage* d = shootDamageTriggers[static_cast<size_t>(i)]) d->GetObject().SetActive(i == frame);
    }
}

engine::Vec3 RidurCannon::GetProjectileDirection() const
{
    const engine::Vec2 d = RidurCannonRules::AimFor(type).direction;
    return {d.x, d.y, 0.0f};
}

float RidurCannon::GetProjectileRotation() const { return RidurCannonRules::AimFor(type).rotationDegrees; }

// Each part stands alone: if the pool yields no drill, the camera shake, smoke and muzzle dig
// still happen.
void RidurCannon::SpawnRidur()
{
    ToggleShootDamageTrigger(-1);
    ShakeCamera(3.0f, 3.0f);
    const engine::Vec3 from = ridurStart ? ridurStart->Position() : GetObject().Position();
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    engine::SceneObject* drill = pool ? pool->Create(RidurProjectile::kPoolName, 0, from) : nullptr;
    RidurProjectile* ridur = drill ? drill->GetComponent<RidurProjectile>() : nullptr;
    if (ridur) ridur->Shoot(GetProjectileDirection(), GetProjectileRotation());
    if (smoke) smoke->GetObject().SetActive(true);
    const engine::Vec3 at = GetObject().Position() + GetProjectileDirection() * kDigAhead;
    const engine::Vec2 box = MuzzleDigTestBox(ridur);
    // The visibility test uses the drill's dig box, while the dig below uses kMuzzleDig.
    if (CameraController::IsOnScreen(engine::Vec2{at.x, at.y}, box.x, box.y) == CameraController::OnScreenState::OffScreen) {
        return;
    }
    Vazovi* shovel = level ? Vazovi::Instance() : nullptr;
    if (shovel) shovel->Dig(at, &level->TerrainLink(), kMuzzleDig, false, 0, kMuzzleDustPuffs);
}

engine::Vec2 RidurCannon::MuzzleDigTestBox(const RidurProjectile* drill) const
{
    // The drill's own dig size, lying along its flight.
    const engine::Vec2 size = drill ? drill->DigSizeStore : ridurDigSize;
    // Stored sizes are for vertical flight, so sideways flight swaps them: a 10 by 20 box is
    // tested as 20 by 10.
    return GetProjectileDirection().x != 0.0f ? engine::Vec2{size.y, size.x} : size;
}

void RidurCannon::OnReset()
{
    schedule.Reset();
    if (shake) shake->StopShake();
}

// ---- the drill ----

void RidurProjectile::OnAwake()
{
    // Keeps the upright dig size before Shoot first changes it. Shoot always starts from this
    // copy, so a reused drill does not swap an already swapped box.
    if (digConstantly) DigSizeStore = digConstantly->digSize;
}

// Runs again each time the pool hands the drill out. The old expiry is cleared, and any earlier
// listener is removed first so that the drill never answers the guards twice.
void RidurProjectile::OnEnable()
{
    expireTimer = -1;
    UnhookFromGuards();
    engine::Handle<RidurProjectile> self(this);
    m_GuardToken = BrassGuard::GetRidurDataEvent.AddListener([self] {
        if (RidurProjectile* r = self.Get()) r->GetRidurData();
    });
}

void RidurProjectile::UnhookFromGuards()
{
    // Token 0 means not hooked, which makes repeated calls harmless.
    if (m_GuardToken == 0) return;
    BrassGuard::GetRidurDataEvent.RemoveListener(m_GuardToken);
    m_GuardToken = 0;
}

void RidurProjectile::GetRidurData()
{
    // Guards are told only about drills the hero has turned; the answer is appended to the list
    // they share.
    if (!GetObject().ActiveInHierarchy() || !IsTurnedByHero()) return;
    BrassGuard::curRidurData.push_back({GetObject().Position(), curDirection});
}

// Puts back what a flight may have changed, so that the next user of this pooled object gets a
// drill that hurts the hero, is not turned, and has no flips, glow or pause.
void RidurProjectile::OnDisable()
{
    UnhookFromGuards();
    isPaused = false;
    if (body) body->SetVelocity({});
    if (spriteRenderer) {
        spriteRenderer->SetFlipX(false);
        spriteRenderer->SetFlipY(false);
        if (auto material = spriteRenderer->GetMaterial()) material->SetFloat("_Intensity", 0.0f);
    }
    if (spriteShake) spriteShake->StopShake();
    if (secondShake) secondShake->StopShake();
    if (detectRidurSecret) detectRidurSecret->SetActive(false);
    if (doDamageQZ) doDamageQZ->GetObject().SetActive(false);
    if (doDamage) doDamage->GetObject().SetActive(true);
    if (animated) animated->PlayAnimation(kIdleAnim, true);
}

bool RidurProjectile::Playing(std::string_view anim) const
{
    return animated && animated->GetCurrentAnimation() == anim;
}

// The active flag of this damage object is itself the record of being turned; there is no separate
// variable, so switching the object changes speed, guard data and hit rules.
bool RidurProjectile::IsTurnedByHero() const { return doDamageQZ && doDamageQZ->GetObject().ActiveSelf(); }
bool RidurProjectile::HurtsHero() const { return doDamage && doDamage->GetObject().ActiveSelf(); }

void RidurProjectile::SetRotation(float degrees) { GetObject().SetRotation(degrees); }

void RidurProjectile::Move(engine::Vec3 by) { GetObject().SetPosition(GetObject().Position() + by); }

void RidurProjectile::Shoot(engine::Vec3 direction, float rotationDegrees)
{
    SetRotation(rotationDegrees);
    const float length = std::hypot(direction.x, direction.y);
    // The direction is normalised, so (0, -4) becomes (0, -1). A near-zero direction becomes zero,
    // and the drill then stands still instead of dividing by zero.
    curDirection = length <= 0.00001f ? engine::Vec3{} : engine::Vec3{direction.x / length, direction.y / length, 0.0f};
    if (digConstantly) {
        digConstantly->digSize = curDirection.x != 0.0f ? engine::Vec2{DigSizeStore.y, DigSizeStore.x} : DigSizeStore;
    }
    if (animated) animated->PlayAnimation(kIdleAnim, true);
    const int order = RidurCannonRules::TakeSortingOrder(sortingOrder_last);
    if (spriteRenderer) {
        spriteRenderer->SetSortingOrder(order);
        spriteRenderer->SetFlipY(curDirection.x < 0.0f);
    }
    // The starting height is the reference from which OnFixedUpdate measures how far a vertical
    // drill has flown.
    startY = GetObject().Position().y;
    SetBoppable();
    UpdateVelocity();
}

// Speed depends on the clip being played, so callers must change the clip first and call this
// afterwards.
void RidurProjectile::UpdateVelocity()
{
    if (!body) return;
    const bool stopped = Playing(kTurnAnim) || Playing(kDeflectAnim);
    const float speed = RidurCannonRules::Speed(stopped, IsTurnedByHero());
    body->SetVelocity(engine::Vec2{curDirection.x, curDirection.y} * speed);
}

// A rising drill cannot be bopped; any other can. For sideways flight the width is checked as
// well, and the centre moves half a unit towards the drill's nose.
void RidurProjectile::SetBoppable()
{
    if (!boppableCollider) return;
    const bool up = curDirection.y > 0.5f;
    boppableCollider->m_Boppable = !up;
    boppableCollider->m_CanBreakWithBop = !up;
    boppableCollider->m_SuperDownThrustBoppable = !up;
    const bool sideways = std::fabs(curDirection.x) > 0.5f;
    boppableCollider->m_CheckWidthForBopping = sideways;
    if (sideways) boppableCollider->m_CenterOffset = engine::Vec3{curDirection.x < 0.0f ? -0.5f : 0.5f, 0.0f, 0.0f};
}

void RidurProjectile::OnFixedUpdate()
{
    if (isPaused) return;
    // Only vertical flight runs out by distance. The check for a negative timer keeps a countdown
    // that has begun from being restarted on each later step.
    if (std::fabs(curDirection.y) > 0.5f && std::fabs(GetObject().Position().y - startY) > kExpireDistance && expireTimer < 0) {
        expireTimer = kExpireFrames;
    }
    SetBoppable();
    UpdateVelocity();
    if (!spriteShake) return;
    if (digConstantly && digConstantly->IsDigging()) {
        // Started only when not already shaking, since restarting on each step would keep the
        // shake at its beginning.
        if (!spriteShake->IsShaking()) spriteShake->StartShake(0.0f, 1.0f, true, 1.3f, 0.87f);
    } else {
        spriteShake->StopShake();
    }
}

void RidurProjectile::ExpiryFrame()
{
    if (isPaused || expireTimer < 0) return;
    if (spriteRenderer) {
        if (auto material = spriteRenderer->GetMaterial()) {
            material->SetColor("_Color", engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
            // Integer division makes the glow change every three frames: timers 11 to 9 give 3,
            // which is odd and lit, and 8 to 6 give 2, which is dark.
            material->SetFloat("_Intensity", (expireTimer / 3) % 2 == 1 ? 1.0f : 0.0f);
        }
    }
    --expireTimer;
    // Only the frame on which the countdown reaches zero creates the effect and gives the drill
    // back.
    if (expireTimer != 0) return;
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) {
        pool->Create(kExpireEffect, 0, GetObject().Position() + curDirection * kExpireAhead, nullptr,
                     Utilities::GetRandomPercent(50));
    }
    ReturnToPool();
}

void RidurProjectile::ReturnToPool()
{
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) {
        pool->Remove(GetObject());
    } else {
        GetObject().SetActive(false);
    }
}

void RidurProjectile::OnHit(const Destructible::HitData& hit)
{
    // Hits without a player are ignored. A bop only shakes the drill and leaves its course alone;
    // turning it takes an attack.
    if (!hit.player) return;
    if (hit.bopped) {
        Sound("enemy_bopped", kVolume);
        if (secondShake) secondShake->StartShake(0.0f, 4.0f, false, 1.3f, 0.87f);
        return;
    }
    if (hit.player->IsPlayingAttack()) TurnFromPlayerHit(*hit.player);
}

void RidurProjectile::TurnFromPlayerHit(const Player& hero)
{
    // The turned flag is set only in OnTurnEnd, so the clip test covers the time between the hit
    // and that moment. Without it a second hit could turn the drill twice.
    if (IsTurnedByHero() || Playing(kTurnAnim)) return;
    if (doDamage) doDamage->GetObject().SetActive(false);
    ShakeCamera(4.0f, 4.0f);
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create(kSmackEffect, 0, GetObject().Position());
    directionBeforeTurn = curDirection;
    // The old velocity is taken before UpdateVelocity stops the drill, because both the new
    // direction and the flips depend on it.
    const engine::Vec2 v = body ? body->Velocity() : engine::Vec2{};
    const engine::Vec2 turned = RidurCannonRules::TurnDirection(v, hero.m_GoingRight);
    curDirection = {turned.x, turned.y, 0.0f};
    if (spriteRenderer) {
        if (turned.y < 0.0f) {
            spriteRenderer->SetFlipY(v.x < 0.0f);
        } else {
            // The turn clip is mirrored according to the old and new courses together: a rising
            // drill sent left is flipped, and one sent right is not. For a falling drill it is the
            // other way round.
            spriteRenderer->SetFlipY((v.y > 0.0f && turned.x < 0.0f) || (v.y <= 0.0f && turned.x > 0.0f));
        }
    }
    if (animated) animated->PlayAnimation(kTurnAnim, true);
    // The turn clip is already playing, so this counts the drill as stopped until OnTurnEnd.
    UpdateVelocity();
    Sound("ridur projectile turn", 0.8f);
}

void RidurProjectile::OnTurnEnd()
{
    // Read before the flips are reset below, because it decides to which side a drill turned
    // downwards is nudged.
    const bool flippedY = spriteRenderer && spriteRenderer->FlipY();
    if (curDirection.y < -0.5f) {
        SetRotation(180.0f);
        Move({flippedY ? kTurnNudge : -kTurnNudge, 0.0f, 0.0f});
    } else {
        SetRotation(curDirection.x < 0.0f ? 90.0f : -90.0f);
        Move({0.0f, kTurnNudge, 0.0f});
    }
    Move(curDirection * kTurnNudge);
    bool flip = false;
    const bool left = curDirection.x < -0.5f;
    const bool right = curDirection.x > 0.5f;
    if (left && directionBeforeTurn.y > 0.5f) {
        // The drill was already moved up by one nudge, so moving down by two leaves it one nudge
        // below where it was. A drill that had been falling keeps the upward nudge.
        Move({0.0f, -2.0f * kTurnNudge, 0.0f});
        flip = true;
    } else if (left && directionBeforeTurn.y < -0.5f) {
        flip = true;
    } else if (right && directionBeforeTurn.y > 0.5f) {
        Move({0.0f, -2.0f * kTurnNudge, 0.0f});
    }
    if (spriteRenderer) {
        spriteRenderer->SetFlipX(false);
        spriteRenderer->SetFlipY(flip);
    }
    if (detectRidurSecret) detectRidurSecret->SetActive(true);
    // From here on IsTurnedByHero is true, while the ordinary damage object stays off since the
    // hit.
    if (doDamageQZ) doDamageQZ->GetObject().SetActive(true);
    if (animated) animated->PlayAnimation(kIdleAnim, true);
    // Follows the change to the idle clip; called before it, the drill would still count as
    // stopped.
    UpdateVelocity();
}

void RidurProjectile::DeflectFromVerava()
{
    // Only a drill whose hero damage is off, one that has been turned, can be thrown back, and the
    // clip test keeps this from happening twice during one rebound.
    if (HurtsHero() || Playing(kDeflectAnim)) return;
    // Both damage objects are off while the deflect clip plays; OnDeflectEnd switches the hero's
    // back on.
    if (doDamageQZ) doDamageQZ->GetObject().SetActive(false);
    ShakeCamera(4.0f, 4.0f);
    curDirection = curDirection * -1.0f;
    if (animated) animated->PlayAnimation(kDeflectAnim, true);
    UpdateVelocity();
    Sound("ridur projectile rebound", kVolume);
}

void RidurProjectile::OnHitRidurSecret(engine::SceneObject& secret)
{
    auto* panel = secret.GetComponentInParent<RidurProjectileSecretPanel>(true);
    Animated* enter = panel ? panel->GetAnimated() : nullptr;
    // While the panel's enter clip is still running, a further drill is neither used up nor
    // allowed to restart it.
    if (enter && enter->GetCurrentAnimation() == RidurProjectileSecretPanel::kEnterAnim && !enter->HasFinished()) return;
    if (enter) enter->PlayAnimation(RidurProjectileSecretPanel::kEnterAnim, true);
    Sound("ridur grind", kVolume);
    ReturnToPool();
}

// Completes the rebound. The drill may now fly in any of four directions, so up gets 0 degrees,
// down 180, left 90 and right -90. With hero damage on and the turned state off, it can be hit and
// turned again.
void RidurProjectile::OnDeflectEnd()
{
    if (curDirection.y < -0.5f) {
        SetRotation(180.0f);
    } else if (curDirection.y > 0.5f) {
        SetRotation(0.0f);
    } else {
        SetRotation(curDirection.x < 0.0f ? 90.0f : -90.0f);
    }
    Move(curDirection * kDeflectNudge);
    if (spriteRenderer) {
        spriteRenderer->SetFlipX(false);
        spriteRenderer->SetFlipY(curDirection.x < 0.0f);
    }
    if (doDamage) doDamage->GetObject().SetActive(true);
    if (animated) animated->PlayAnimation(kIdleAnim, true);
    UpdateVelocity();
}

void RidurProjectile::OnReset()
{
    // A drill already lying inactive and without a parent is skipped, so it is not handed to the
    // pool a second time.
    if (GetObject().ActiveInHierarchy() || GetObject().Parent()) ReturnToPool();
}

void RidurProjectile::OnDeactivate()
{
    // Only the motion is stopped. curDirection is kept, and OnReactivate works the velocity out
    // again from it and the current clip, so no old velocity has to be stored.
    isPaused = true;
    if (body) body->SetVelocity({});
}

void RidurProjectile::OnReactivate()
{
    isPaused = false;
    UpdateVelocity();
}
