/*
 * Runs the sponge as a state machine whose state is largely the name of the animation playing.
 * PhysicsUpdate reads that name each step to decide on growing, shrinking and landing, while the
 * end-of-animation callbacks hung up in SetUp lead from idle through the prepare animation to the
 * jump. CheckWater runs before those decisions and sets the m_AbsorbingWater flag they test;
 * TrySetBig then swaps stats, ground points and colliders together. OnPrepareJumpFinished raises
 * m_Jumping, which keeps the sideways speed up until a landing clears it. SetUp must come first
 * and runs once, from OnEnable or SpawnFromBubble.
 */
#include "enemies/ground/water/SpongeGlubb.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/ground/water/AMKPirrouetteSparks.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterSource.hpp"

namespace {
constexpr float kVolume = 0.7f;
constexpr engine::Vec2 kVisibleBox{80.0f, 80.0f};
constexpr float kVisibleLift = 20.0f;
// A jump must have run for more than this many steps before ground contact counts as a landing;
// otherwise the floor it is just leaving would end it at once.
constexpr int kLandingSteps = 3;
constexpr float kWaterSourceLift = 8.0f;
constexpr float kDigLift = 16.0f;
constexpr int kDigDustPuffs = 3;
// Range of the hero for the next jump.
constexpr float kRangeY = 150.0f;
constexpr float kRangeX = 220.0f;
constexpr float kNearX = 64.0f;
constexpr float kFarX = 128.0f;
constexpr float kNearJumpY = 0.9f;
constexpr float kNearJumpX = 0.7f;
constexpr float kFarJumpX = 1.8f;
// Landing splash.
constexpr float kSparkSide = 16.0f;
constexpr float kSparkLift = 8.0f;
constexpr float kSparkSpeed = 95.0f;
constexpr float kSparkUp = 220.0f;
constexpr int kSparkColliderOff = 22;
constexpr float kSplashLift = 3.0f;
constexpr engine::Vec2 kCentreBig{0.0f, 12.0f};
constexpr engine::Vec2 kCentreSmall{0.0f, 6.0f};

bool Shows(Animated* anim, std::string_view name) { return anim && anim->GetCurrentAnimation() == name; }
} // namespace

// Enabling can happen again later, when the glubb may be big. The guard keeps SetUp from then
// taking the big stats for the small ones.
void SpongeGlubb::OnEnable()
{
    if (!m_SetUp) SetUp();
}

void SpongeGlubb::OnDestroy()
{
    // The source was moved out beside it: it goes with the glubb.
    if (WaterSource* source = m_WaterSource.Get(); source && !source->GetObject().IsChildOf(&GetObject())) {
        engine::Destroy(&source->GetObject());
    }
}

void SpongeGlubb::SetUp()
{
    m_SetUp = true;
    // The small stats come from the enemy as built and replace the header's defaults.
    if (m_Enemy) {
        _healthSmall = m_Enemy->m_Health;
        _valueSmall = m_Enemy->m_GemValue;
        _damageSmall = m_Enemy->m_Damage;
    }
    if (m_Animated) {
        engine::Handle<SpongeGlubb> self(this);
        auto call = [self](void (SpongeGlubb::*fn)()) {
            return [self, fn] {
                if (SpongeGlubb* g = self.Get()) (g->*fn)();
            };
        };
        m_Animated->SetEndOfAnimDelegate("small prepare jump", call(&SpongeGlubb::OnPrepareJumpFinished));
        m_Animated->SetEndOfAnimDelegate("big prepare jump", call(&SpongeGlubb::OnPrepareJumpFinished));
        m_Animated->SetEndOfAnimDelegate("grow", call(&SpongeGlubb::PrepareToJump));
        // Shrinking goes straight to the prepare animation and skips PrepareToJump, so the next
        // jump keeps the direction chosen last.
        m_Animated->SetEndOfAnimDelegate("shrink", [self] {
            if (SpongeGlubb* g = self.Get(); g && g->m_Animated) g->m_Animated->PlayAnimation("small prepare jump", true);
        });
        m_Animated->SetEndOfAnimDelegate("small idle", call(&SpongeGlubb::OnIdleFinished));
        m_Animated->SetEndOfAnimDelegate("big idle", call(&SpongeGlubb::OnIdleFinished));
    }
    // m_Big is still false here, so no stats change; the call just selects the small ground points
    // and collider.
    TrySetBig(false);
    // The small collider's authored material is kept as the one for jumping, so it must be read
    // before both colliders are cleared. PhysicsUpdate later puts it on either size.
    if (m_ColliderSmall) m_Frictionless = m_ColliderSmall->SharedMaterial();
    if (m_ColliderSmall) m_ColliderSmall->SetSharedMaterial(nullptr);
    if (m_ColliderBig) m_ColliderBig->SetSharedMaterial(nullptr);
    // The first growth starts at full big health; later ones resume from what TrySetBig saved at
    // the last shrink.
    m_HealthBigSave = static_cast<float>(_healthBig);
    m_HealthSmallSave = _healthSmall;
}

// The offset leads to the box's centre, while the rect starts at its low corner. With the defaults
// and the glubb at (0, 0) that is corner (-14, 0), size 28 by 24.
engine::Rect SpongeGlubb::SafeZone() const
{
    const engine::Vec3 p = GetObject().Position();
    return {p.x + m_SafeZoneOffset.x - m_SafeZoneSize.x * 0.5f, p.y + m_SafeZoneOffset.y - m_SafeZoneSize.y * 0.5f,
            m_SafeZoneSize.x, m_SafeZoneSize.y};
}

TileGrid* SpongeGlubb::Grid() const
{
    return m_Enemy && m_Enemy->m_Level ? m_Enemy->m_Level->FrontGrid() : nullptr;
}

// Without a detector it counts as standing on ground.
bool SpongeGlubb::Grounded()
{
    if (!m_GroundDetection) return true;
    return m_GroundDetection->UpdateGrounded();
}

// Stats change only when the size really changes; the ground points and colliders are set on every
// call. Big health carries over between growths: 4 health cut to 2, then a shrink, saves 2 and
// leaves min(2, 1) = 1 for a small one that had 1. Growing again gives 2, not 4.
void SpongeGlubb::TrySetBig(bool big)
{
    if (m_Enemy) {
        if (big && !m_Big) {
            bool dirt = false;
            if (engine::World* world = engine::World::Current()) {
                const engine::Rect b = SafeZone();
                dirt = engine::Physics::Of(*world).OverlapBox({b.x + b.width * 0.5f, b.y + b.height * 0.5f},
                                                             {b.width, b.height}, 0.0f,
                                                             engine::QueryFilter{_diggable, true}) != nullptr;
            }
            // Dirt is cleared before the big collider is switched on below, so the larger body
            // does not appear inside it.
            if (dirt) DigOutArea(kDigLift);
            m_HealthSmallSave = m_Enemy->m_Health;
            m_Enemy->m_GemValue = _valueBig;
            m_Enemy->m_Health = m_HealthBigSave;
            m_Enemy->m_Damage = _damageBig;
            m_Enemy->m_CenterOffset = kCentreBig;
        } else if (!big && m_Big) {
            m_HealthBigSave = m_Enemy->m_Health;
            m_Enemy->m_Health = std::min(m_Enemy->m_Health, m_HealthSmallSave);
            m_Enemy->m_GemValue = _valueSmall;
            m_Enemy->m_CenterOffset = kCentreSmall;
            m_Enemy->m_Damage = _damageSmall;
        }
    }
    m_Big = big;
    // Ground points must match the enabled collider, or the grounded test would probe the wrong
    // outline.
    if (m_GroundDetection) m_GroundDetection->m_GroundPoints = big ? m_BigGroundCol : m_SmolGroundCol;
    if (m_ColliderBig) m_ColliderBig->SetEnabled(big);
    if (m_ColliderSmall) m_ColliderSmall->SetEnabled(!big);
}

// Small, it looks at three cells in its own row. Big, it looks at five columns in two rows, but
// removes water only from the middle three; the outer columns just count as contact. Without a
// grid it counts as dry.
void SpongeGlubb::CheckWater()
{
    TileGrid* grid = Grid();
    bool found = false;
    if (grid) {
        const engine::Vec3 p = GetObject().Position();
        const engine::Vec3 g = grid->GetObject().Position();
        const Int2 cell = TileGrid::GridPositionFromPosition({p.x - g.x, p.y - g.y});
        const int reach = m_Big ? 2 : 1;
        // Nothing is removed while the grow animation still plays, though the contact is already
        // counted.
        const bool removing = m_Big && !Shows(m_Animated, "grow");
        for (int y = m_Big ? cell.y - 1 : cell.y; y <= cell.y; ++y) {
            for (int x = cell.x - reach; x <= cell.x + reach; ++x) {
                if (x < 0 || y < 0 || x >= grid->Width() || y >= grid->Height()) continue;
                if (!grid->GetWaterTileWithinLevel(x, y)) continue;
                if (removing && std::abs(x - cell.x) <= 1) grid->RemoveWaterTile(x, y);
                found = true;
            }
        }
    }
    if (found) {
        m_AbsorbingWater = true;
        m_TimeSinceHitWater = 0;
        return;
    }
    // The flag survives 30 dry steps and drops on the 31st. Any contact sets the count back to 0.
    if (++m_TimeSinceHitWater > kDryStepsToShrink) m_AbsorbingWater = false;
}

void SpongeGlubb::PhysicsUpdate()
{
    if (!m_Animated || !m_Enemy) return;
    // The name is read once, so an animation started further down is not acted on until the next
    // step.
    const std::string a = m_Animated->GetCurrentAnimation();
    if (WaterSource* source = m_WaterSource.Get()) {
        engine::SceneObject& water = source->GetObject();
        // The source runs in the glubb's level, beside it rather than on it.
        if (water.Parent() != GetObject().Parent() && GetObject().Parent()) water.SetParent(GetObject().Parent(), true);
        // Water pours only while the shrink animation plays.
        const bool squeezing = a == "shrink";
        if (water.ActiveSelf() != squeezing) water.SetActive(squeezing);
        const engine::Vec3 p = GetObject().Position();
        water.SetPosition(engine::Vec3{p.x, p.y + kWaterSourceLift, p.z});
    }
    // Done before the stun check, so a stunned glubb still soaks up water and its dry count goes
    // on.
    CheckWater();
    if (a == "small electrocute" || a == "big electrocute") return;

    engine::Rigidbody* body = m_Enemy->m_Body;
    if (body) {
        if (m_Jumping) {
            const float sign = m_NextJumpDirection == PlayerInput::HOR_DIRECTION::RIGHT ? 1.0f : -1.0f;
            // Sideways speed is written anew each step, so friction or a bump cannot use it up,
            // while the vertical speed is left to gravity. Any direction but RIGHT, NONE included,
            // goes left.
            body->SetVelocity({m_CurrentXJumpVel * sign, body->Velocity().y});
            // The trigger is on only while the glubb is falling in a jump.
            if (m_KillEnemyTrigger) m_KillEnemyTrigger->SetActive(body->Velocity().y < 0.0f);
            if (m_Big) DigOutArea(kDigLift);
        } else {
            body->SetVelocity({0.0f, body->Velocity().y});
            if (m_KillEnemyTrigger) m_KillEnemyTrigger->SetActive(false);
        }
    }
    // Without friction in the air it does not hang on walls; on the ground the default material
    // returns.
    if (m_ColliderSmall) m_ColliderSmall->SetSharedMaterial(m_Jumping ? m_Frictionless : nullptr);
    if (m_ColliderBig) m_ColliderBig->SetSharedMaterial(m_Jumping ? m_Frictionless : nullptr);

    const int timer = m_Animated->AnimationTimerWithResetOnStart();
    if (a == "small idle" && m_AbsorbingWater && Grounded()) {
        // Growth starts only from the small idle on the ground, never in mid-jump.
        TrySetBig(true);
        m_Animated->PlayAnimation("grow", true);
        PlaySound(kGrowSound);
    } else if (a == "big idle" && m_Animated->GetCurrentFrame() == 1 && !m_AbsorbingWater && Grounded()) {
        // The shrink waits for frame 1 of the big idle, so it cannot start at another point in the
        // loop.
        TrySetBig(false);
        m_Animated->PlayAnimation("shrink", true);
        PlaySound(kShrinkSound);
    } else if (a == "small jump" && timer > kLandingSteps && Grounded()) {
        m_Animated->PlayAnimation("small idle", true);
        m_Jumping = false;
    } else if (a == "big jump" && timer > kLandingSteps && Grounded()) {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(2.0f, 2.0f, 1.3f, 0.82f, 1.0f, false, true);
        // Starts the wait over, so a full set of idle loops follows each big landing.
        m_BigIdleLoopCount = 0;
        m_Animated->PlayAnimation("big idle", true);
        m_Jumping = false;
        PlaySound(kLandSplashSound);
        DoSplash();
        // With no lift the dig is centred on the safe zone, 12 above its position by default. The
        // growing and jumping digs use kDigLift and are centred at 28.
        if (m_Big) DigOutArea(0.0f);
    }
}

// A small one may jump after every idle loop. The big one's count is not cleared when no hero is
// near, so from the third loop on each further loop tests the range again.
void SpongeGlubb::OnIdleFinished()
{
    if (Shows(m_Animated, "big idle")) {
        ++m_BigIdleLoopCount;
        if (m_BigIdleLoopCount < kBigIdleLoops) return;
    }
    if (IsAnyPlayerWithinRange()) PrepareToJump();
}

// Both limits are strict: a hero 219 across and 149 up is in range, one at exactly 220 across is
// not.
bool SpongeGlubb::IsAnyPlayerWithinRange()
{
    Player* hero = m_Enemy ? m_Enemy->NearestPlayer() : nullptr;
    if (!hero) return false;
    const engine::Vec3 h = hero->GetObject().Position();
    const engine::Vec3 p = GetObject().Position();
    return std::abs(h.y - p.y) < kRangeY && std::abs(h.x - p.x) < kRangeX;
}

// The direction is fixed before the prepare animation, so a hero who crosses over during it is not
// followed. With equal x it picks RIGHT; with no hero it keeps the old direction. The repellent,
// read from the stage's current hero, then turns the choice round.
void SpongeGlubb::PrepareToJump()
{
    if (!m_Animated || !m_Enemy) return;
    using Dir = PlayerInput::HOR_DIRECTION;
    if (Player* hero = m_Enemy->NearestPlayer()) {
        const bool rightOfHero = GetObject().Position().x > hero->GetObject().Position().x;
        m_NextJumpDirection = rightOfHero ? Dir::LEFT : Dir::RIGHT;
    }
    const Player* stageHero = StageController::CurrentHero();
    if (stageHero && stageHero->BUFF_GLUBB_REPELLENT) {
        m_NextJumpDirection = m_NextJumpDirection == Dir::LEFT ? Dir::RIGHT : Dir::LEFT;
    }
    m_Animated->PlayAnimation(m_Big ? "big prepare jump" : "small prepare jump", true);
}

void SpongeGlubb::OnPrepareJumpFinished()
{
    if (!m_Enemy || !m_Enemy->m_Body || !m_Animated) return;
    engine::Rigidbody& body = *m_Enemy->m_Body;
    // A body made kinematic, as OnDeactivate does, is not launched.
    if (body.Type() == engine::BodyType::KINEMATIC) return;
    engine::Vec2 force = _jumpForceSmall;
    if (m_Big) {
        force = _jumpForceBig;
        if (Player* hero = m_Enemy->NearestPlayer()) {
            const float dx = std::abs(hero->GetObject().Position().x - GetObject().Position().x);
            // With the default big force (45, 160), a hero 50 away gives (31.5, 144), one 100 away
            // leaves it as it is, and one 200 away gives (81, 160).
            if (dx < kNearX) {
                force.y *= kNearJumpY;
                force.x *= kNearJumpX;
            } else if (dx > kFarX) {
                force.x *= kFarJumpX;
            }
        }
        m_Animated->PlayAnimation("big jump", true);
        PlaySound(kBigJumpSound);
    } else {
        m_Animated->PlayAnimation("small jump", true);
    }
    // Stored without a sign; PhysicsUpdate applies the direction again each step.
    m_CurrentXJumpVel = force.x;
    m_CurrentYJumpVel = force.y;
    const float sign = m_NextJumpDirection == PlayerInput::HOR_DIRECTION::RIGHT ? 1.0f : -1.0f;
    body.SetVelocity({force.x * sign, force.y});
    m_Jumping = true;
}

// Can come before OnEnable, hence the SetUp check. It skips the prepare animation and jumps at
// once, to the left if no direction has been chosen yet.
void SpongeGlubb::SpawnFromBubble()
{
    if (!m_SetUp) SetUp();
    m_SpawnedFromBubble = true;
    OnPrepareJumpFinished();
}

bool SpongeGlubb::IsVisible() const
{
    const engine::Vec3 p = GetObject().Position();
    return CameraController::IsOnScreen(engine::Vec2{p.x, p.y + kVisibleLift}, kVisibleBox.x, kVisibleBox.y) !=
           CameraController::OnScreenState::OffScreen;
}

// Sounds are dropped when the glubb is off screen.
void SpongeGlubb::PlaySound(std::string_view key) const
{
    if (!IsVisible()) return;
    SoundManager::Play(key, kVolume);
}

// Digs a box the size of the safe zone, moved up by yOffset. Without a level or a Vazovi instance
// it does nothing.
void SpongeGlubb::DigOutArea(float yOffset)
{
    if (!m_Enemy || !m_Enemy->m_Level) return;
    Vazovi* shovel = Vazovi::Instance();
    if (!shovel) return;
    const engine::Rect b = SafeZone();
    const engine::Vec3 at{b.x + b.width * 0.5f, b.y + b.height * 0.5f + yOffset, 0.0f};
    shovel->Dig(at, m_Enemy->m_Level, engine::Vec2{b.width, b.height}, false, 0, kDigDustPuffs);
}

void SpongeGlubb::DoSplash()
{
    ObjectPool* pool = ObjectPool::Instance();
    const engine::Vec3 p = GetObject().Position();
    if (pool) {
        for (int i = 0; i < 2; ++i) {
            const bool flipped = engine::Random::Range(0, 2) == 0;
            const float side = i == 0 ? kSparkSide : -kSparkSide;
            engine::SceneObject* spark = pool->Create(kSparkPool, 1, engine::Vec3{p.x + side, p.y + kSparkLift, p.z}, nullptr, flipped);
            if (!spark) continue;
            engine::Vec3 at = spark->Position();
            at.z = 0.0f;
            spark->SetPosition(at);
            if (auto* s = spark->GetComponent<AMKPirrouetteSparks>()) {
                // The spark's own push is replaced by a hop; it then speeds up along the floor.
                s->TargetSpeed = kSparkSpeed;
                // The first spark starts on the right and heads right, the second mirrors it, so
                // both run outward.
                s->SetDirection(i == 0 ? 1 : -1);
                if (s->m_Body) s->m_Body->SetVelocity({0.0f, kSparkUp});
                s->SetInactiveColliderTimer(kSparkColliderOff);
            }
        }
    }
    SpawnBigSplash(p, false);
}

// Takes x and z from the position given, but the height from the glubb itself.
void SpongeGlubb::SpawnBigSplash(engine::Vec3 position, bool up)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    engine::SceneObject* splash = pool->Create(kSplashPool, 0, engine::Vec3{position.x, GetObject().Position().y + kSplashLift, position.z});
    if (!splash) return;
    if (auto* anim = splash->GetComponent<Animated>()) anim->PlayAnimation(up ? "splashup" : "splashdown", true);
    engine::Vec3 scale = splash->LocalScale();
    // Pooled objects are reused and may still be mirrored from last time, so the sign is set from
    // the absolute value, with even odds for each side.
    scale.x = engine::Random::Value() >= 0.5f ? std::abs(scale.x) : -std::abs(scale.x);
    splash->SetLocalScale(scale);
}

// Playing either of these animations is what makes PhysicsUpdate return early. That step no longer
// sets the speed, so it is stopped here.
void SpongeGlubb::OnElectrocute()
{
    if (m_Animated) m_Animated->PlayAnimation(m_Big ? "big electrocute" : "small electrocute", true);
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
}

void SpongeGlubb::OnElectrocuteEnd()
{
    if (!m_Animated) return;
    if (m_Big) {
        m_BigIdleLoopCount = 0;
        m_Animated->PlayAnimation("big idle", true);
    } else {
        m_Animated->PlayAnimation("small idle", true);
    }
}

// A glubb released from a bubble is removed instead of restored. Any other goes back to small, at
// rest, with its animation halted until OnActivate continues it.
void SpongeGlubb::OnReset()
{
    if (Spawned) {
        if (m_Enemy) m_Enemy->RemoveSafely();
        return;
    }
    TrySetBig(false);
    m_Jumping = false;
    if (m_Animated) {
        m_Animated->PlayAnimation("small idle", true);
        m_Animated->StopCurrentAnimation();
    }
    // Clears what OnDeactivate saved, so a following OnActivate does not bring back the old speed
    // or a kinematic body.
    m_VelStore = {};
    m_IsKinematicStore = false;
    if (m_Enemy && m_Enemy->m_Body) {
        m_Enemy->m_Body->SetVelocity({});
        m_Enemy->m_Body->SetType(engine::BodyType::DYNAMIC);
    }
}

// Speed and body type are saved before they are overwritten. Calls must alternate with OnActivate:
// a second one in a row would save the frozen values.
void SpongeGlubb::OnDeactivate()
{
    if (!m_Enemy || !m_Enemy->m_Body) return;
    engine::Rigidbody& body = *m_Enemy->m_Body;
    m_VelStore = body.Velocity();
    m_IsKinematicStore = body.Type() == engine::BodyType::KINEMATIC;
    if (m_Animated) m_Animated->StopCurrentAnimation();
    body.SetVelocity({});
    body.SetType(engine::BodyType::KINEMATIC);
}

void SpongeGlubb::OnActivate()
{
    if (m_Animated) m_Animated->ContinueCurrentAnimation();
    if (!m_Enemy || !m_Enemy->m_Body) return;
    // Puts back the type the body had before the pause, so one that was already kinematic stays
    // so.
    m_Enemy->m_Body->SetType(m_IsKinematicStore ? engine::BodyType::KINEMATIC : engine::BodyType::DYNAMIC);
    m_Enemy->m_Body->SetVelocity(m_VelStore);
}
