/*
 * Drives a rolling ball with an optional beetle behind it: rolling, turning at walls, bouncing,
 * colliding with other balls, passing through holes, dying and being rebuilt on reset.
 * OnFixedUpdate is the hub: it advances a running death, stops there if the ball is frozen, dead
 * or not yet activated, and otherwise sets velocity, rolls the sprites, tests walls and steps the
 * bounce. Hits and triggers arrive between those steps and act through PushInDirection, DoBounce,
 * Freeze and DestroyMe. Whether m_Beetle is null separates a driven ball from a lone one, and
 * several methods call ForgetGoneBeetle first so that the pointer is not stale.
 */
#include "enemies/ground/walkers/DungBeetle.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/SwarmMarker.hpp"
#include "enemies/ground/diggers/OutHoleScript.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/BoulderWithGravity.hpp"

namespace {
constexpr float kHoleDepth = 4.0f;
// Distance from the hole, on its open side, that a ball must have reached when it leaves the
// trigger in order to survive.
constexpr float kHoleClearance = 24.0f;
constexpr int kLandingAirSteps = 10;
constexpr float kLandingBounce = 4.0f;
constexpr int kFallenAirSteps = 5;
constexpr int kMaxQuickTurns = 2;
// Share of the gap to the target speed closed per grounded step. A driven ball starting from rest
// reaches 90% of its speed in about 22 steps.
constexpr float kBeetleBlend = 0.1f;
// A lone ball has a target speed of 0 and loses 1.8% of its speed per grounded step, so it takes
// about 38 steps to halve.
constexpr float kLoneBlend = 0.018f;
constexpr float kLoneBallPushFactor = 1.5f;
// Local pivot height below which a bouncing ball counts as low enough to throw up dirt again.
constexpr float kParticlePivotLimit = -12.0f;
constexpr float kScreenBand = 16.0f;
constexpr int kParticleEvery = 6;
constexpr int kParticleVariants = 5;
constexpr int kMaxParticleLife = 25;
constexpr int kExplosionPieces = 5;
constexpr float kHitBounce = 3.0f;
constexpr float kFreezeFlash = 0.1f;
constexpr float kFreezeTail = 0.03f;
constexpr int kPoppedSortingOrder = 6;

void Play(std::string_view key, float volume)
{
    SoundManager::Play(key, volume);
}

int StageStep()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_Timer : 0;
}

float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }
} // namespace

// Prepares the ball for play and records what a later reset or death needs: the starting scale,
// the importer data and the sorting orders. A ball released from a hole starts at the hole's depth
// and is active at once, so it skips the camera distance check.
void DungBeetle::Init(const ObjectImporter::INIT_DATA& data, bool spawnedFromHole)
{
    m_StartScale = GetObject().LocalScale();
    ForgetGoneBeetle();
    if (m_Beetle) m_Beetle->Init(data.level, false);
    m_ImporterData = data;
    m_SpawnedFromHole = spawnedFromHole;
    if (spawnedFromHole) m_WaitForGrounded = true;
    m_Body = GetObject().GetComponent<engine::Rigidbody>();
    m_GroundDetection = GetObject().GetComponent<GroundDetection>();
    if (m_Body) m_Body->SetKinematic(true);
    if (m_Beetle) m_HitColorEffect = m_Beetle->m_HitColorEffect;
    const engine::SpriteRenderer* layers[3] = {m_BallBackSprite, m_BallMiddleSprite, m_BallFrontSprite};
    // These stay the base values for SetSortingOrderShift, which adds its shift to them and not to
    // the current order.
    for (size_t i = 0; i < 3; ++i) m_StartSortingOrders[i] = layers[i] ? layers[i]->SortingOrder() : 0;
    if (spawnedFromHole) {
        m_HasEnteredInHole = false;
        m_HasExitedOutHole = false;
        engine::Vec3 p = GetObject().Position();
        p.z = kHoleDepth;
        GetObject().SetPosition(p);
        m_Activated = true;
    }
    // Remembered separately because StuckTest clears the beetle's own m_Invincible, while
    // OnBeetleHit and ResetTemplateName still need to know that the pair was armoured.
    m_IsArmoured = m_Beetle && m_Beetle->m_Invincible;
}

int DungBeetle::LevelStep() const { return m_ImporterData.level ? m_ImporterData.level->LevelTimer() : StageStep(); }

float DungBeetle::PivotLocalY() const { return m_Pivot ? m_Pivot->LocalPosition().y : kPivotRest; }

engine::Vec3 DungBeetle::PivotPosition() const { return m_Pivot ? m_Pivot->Position() : GetObject().Position(); }

float DungBeetle::HorizontalSpeed() const { return m_Body ? std::abs(m_Body->Velocity().x) : 0.0f; }

void DungBeetle::SetVelocityX(float x)
{
    if (m_Body) m_Body->SetVelocity({x, m_Body->Velocity().y});
}

// True while the ball must stand still: during the freeze routine, during death, while its beetle
// is frozen, or before its first activation. With the screen bottom at 300 and a distance of 50, a
// ball that has not been activated waits while its y is below 250. OnFixedUpdate sets m_Activated
// on its first full pass, so scrolling away afterwards does not stop the ball.
bool DungBeetle::IsFreezedDeadOrDeactivated() const
{
    if (m_FreezeCor && IsRunning(m_FreezeCor)) return true;
    if (m_DeathTimer > 0) return true;
    if (!m_Activated) {
        const CameraController* camera = CameraController::Instance();
        if (camera && GetObject().Position().y < camera->GetScreenBottom() - m_DistanceFromCamToActivate) return true;
    }
    return m_Beetle && m_Beetle->Frozen();
}

// Ground state for the current stage step. The result is stored with the step number, so repeated
// calls within a step reuse it and do not repeat the line cast.
bool DungBeetle::IsGrounded()
{
    const int step = StageStep();
    if (step == m_LastFrameCheckedGround) return m_GroundedStore;
    m_LastFrameCheckedGround = step;
    const bool detected = m_GroundDetection && m_GroundDetection->m_Grounded;
    if (m_WaitForGrounded) {
        // A released ball drives out of its hole before it has touched ground.
        m_GroundedStore = detected;
        if (detected) m_WaitForGrounded = false;
        return true;
    }
    m_GroundedStore = detected;
    // With no ground detected, a hit on the spike layer between the two check points also counts
    // as ground, so the ball can roll across spikes.
    if (!m_GroundedStore && m_SpikeCheckLeft && m_SpikeCheckRight) {
        if (engine::World* world = engine::World::Current()) {
            m_GroundedStore = engine::Physics::Of(*world)
                                  .LineCast(m_SpikeCheckLeft->Position2D(), m_SpikeCheckRight->Position2D(),
                                            engine::QueryFilter{m_SpikeLayer, true})
                                  .has_value();
        }
    }
    return m_GroundedStore;
}

// Decides whether the kill collider is on: the ball must be grounded and either driven or in a
// bounce. A lone ball that is only rolling out harms nothing.
bool DungBeetle::ShouldMove() { return IsGrounded() && (m_Beetle || m_CanBounce); }

void DungBeetle::OnFixedUpdate()
{
    ForgetGoneBeetle();
    // Death runs ahead of the freeze test, which is true for a dying ball and would otherwise stop
    // the countdown. The last death step destroys this object, hence the IsDestroyed check that
    // follows.
    if (m_DeathTimer > 0) StepDeath();
    if (m_ResetDeactivated || GetObject().IsDestroyed()) return;
    if (IsFreezedDeadOrDeactivated()) {
        if (m_Body) {
            m_Body->SetVelocity({});
            m_Body->SetKinematic(true);
        }
        if (m_KillCollider) m_KillCollider->SetActive(false);
        return;
    }
    const bool grounded = IsGrounded();
    // A body that is still non-kinematic was airborne on the previous step, so this is the moment
    // of landing. It must run before the kinematic flag and the air timer are updated below, since
    // both still describe the fall. A drop of 10 steps or fewer gives no bounce.
    if (m_Activated && grounded && m_Body && !m_Body->IsKinematic() && m_NotGroundedTimer > kLandingAirSteps) {
        m_KeepGoing = true;
        DoBounce(kLandingBounce);
    }
    // Physics moves the body freely only in the air. On the ground it is kinematic and follows the
    // velocity set by UpdateVelocity.
    if (m_Body) m_Body->SetKinematic(grounded);
    UpdateVelocity();
    RollVisuals();
    // Testing on every third step means a turn can come up to two steps after contact.
    if (StageStep() % 3 == 0) WallTest();
    if (m_CanBounce) StepBounce();
    m_NotGroundedTimer = grounded ? 0 : m_NotGroundedTimer + 1;
    ++m_TimeSinceLastPush;
    // When the window runs out without another turn, the count of quick turns starts again from
    // zero.
    if (m_NumFlipsInQuickSuccessionTimer > 0 && --m_NumFlipsInQuickSuccessionTimer == 0) m_NumFlipsInQuickSuccession = 0;
    m_Activated = true;
    StuckTest();
}

// Eases the horizontal speed towards its target on the ground and stops it in the air, so the ball
// drops straight down. The kill collider's state and tag are refreshed here too, because they
// depend on the same ground and beetle state.
void DungBeetle::UpdateVelocity()
{
    if (!m_Body) return;
    engine::Vec2 v = m_Body->Velocity();
    if (IsGrounded()) {
        // During a bounce the beetle pushes only if m_KeepGoing is set. After a wall bounce it is
        // not, so the ball slows towards 0 until the bounce ends.
        const bool drives = m_Beetle && !(m_CanBounce && !m_KeepGoing);
        const float target = drives ? (FacingRight() ? m_Speed : -m_Speed) : 0.0f;
        v.x += (target - v.x) * (m_Beetle ? kBeetleBlend : kLoneBlend);
        v.y = 0.0f;
        m_Body->SetVelocity(v);
        if ((!m_CanBounce || PivotLocalY() < kParticlePivotLimit) && std::abs(v.x) > m_Speed / 3.0f) RollingParticles();
    } else {
        v.x = 0.0f;
        m_Body->SetVelocity(v);
    }
    if (m_KillCollider) {
        const bool show = ShouldMove();
        m_KillCollider->SetActive(show);
        m_KillCollider->SetTag(std::string(m_Beetle ? StageController::KILL_ALL : StageController::KILL_ENEMIES));
    }
}

// Turns distance rolled into sprite frames. The angle uses the unsigned speed, so it does not run
// backwards when the ball changes direction.
void DungBeetle::RollVisuals()
{
    m_RollAngle -= m_RotSpeed * HorizontalSpeed();
    if (m_BallMiddleSprite) m_BallMiddleSprite->GetObject().SetLocalRotation(m_RollAngle);
    float angle = std::fmod(m_RollAngle, 360.0f);
    // fmod keeps the sign of its input, so -30 becomes 330 here. With a scale of 0.1 and 8 frames,
    // that gives floor(33) % 8, which is frame 1.
    if (angle < 0.0f) angle += 360.0f;
    auto frameOf = [angle](float scale, size_t count) {
        const int n = static_cast<int>(count);
        int f = static_cast<int>(std::floor(angle * scale)) % n;
        return f < 0 ? f + n : f;
    };
    if (m_BallFrontSprite && !m_BallFrontSprites.empty()) {
        m_BallFrontSprite->SetSprite(m_BallFrontSprites[static_cast<size_t>(frameOf(m_BallAnimSpeedScale, m_BallFrontSprites.size()))]);
    }
    if (m_Beetle && m_Beetle->m_Anim && m_Beetle->m_SpriteRenderer && !m_BeetleSprites.empty()) {
        Animated& anim = *m_Beetle->m_Anim;
        // The walk animation is halted so that the beetle's legs follow the roll angle. Other
        // animations, such as the bounce, are left to play, and Deactivate lets the walk continue.
        if (anim.GetCurrentAnimation() == WALK) {
            anim.StopCurrentAnimation();
            m_Beetle->m_SpriteRenderer->SetSprite(
                m_BeetleSprites[static_cast<size_t>(frameOf(m_BeetleAnimSpeedScale, m_BeetleSprites.size()))]);
        }
    }
}

// Balls, including this one and their child objects, and swarm enemies do not count as walls.
bool DungBeetle::IsBlocker(const engine::Collider& collider)
{
    const engine::SceneObject& o = collider.GetObject();
    if (o.GetComponentInParent<DungBeetle>(true)) return false;
    return o.GetComponent<ISwarmEnemy>() == nullptr;
}

// Fills the shared hits buffer and returns the number found, or 0 without a world. The next query
// overwrites the buffer, so a caller must finish reading one result before asking for another.
int DungBeetle::QueryBox(engine::Vec2 centre, engine::Vec2 size)
{
    hits.fill(nullptr);
    engine::World* world = engine::World::Current();
    if (!world) return 0;
    return engine::Physics::Of(*world).OverlapBox(centre, size, 0.0f, engine::QueryFilter::Solid(m_LayerMask),
                                                  std::span<engine::Collider*>(hits));
}

void DungBeetle::WallTest()
{
    if (!m_WallCheck) return;
    const int n = QueryBox(m_WallCheck->Position2D(), {1.0f, m_Size * 30.0f});
    bool blocker = false;
    bool hole = false;
    for (int i = 0; i < n; ++i) {
        const engine::Collider& c = *hits[static_cast<size_t>(i)];
        hole = hole || c.GetObject().GetComponent<OutHoleScript>() != nullptr;
        blocker = blocker || IsBlocker(c);
    }
    // No turn happens at a hole's collider, in the air, after entering a hole, or while a ball
    // from a hole has not yet come out. Turning in those cases would keep it from passing through
    // the opening.
    if (!blocker || hole || !IsGrounded() || m_HasEnteredInHole || (m_SpawnedFromHole && !m_HasExitedOutHole)) return;
    if (m_BackWallCheck) {
        const int back = QueryBox(m_BackWallCheck->Position2D(), {1.0f, 30.0f});
        for (int i = 0; i < back; ++i) {
            // With a wall on both sides a turn would lead straight into the other wall, so the
            // ball keeps its facing and no turn is counted.
            if (IsBlocker(*hits[static_cast<size_t>(i)])) return;   // wedged
        }
    }
    if (m_Body && m_Beetle && HorizontalSpeed() >= m_Speed) PushInDirection(2.0f * m_Speed, m_Body->Velocity().x < 0.0f, false);
    const float vx = m_Body ? m_Body->Velocity().x : 0.0f;
    if (std::abs(vx) >= m_Speed * 0.5f) {
        PushInDirection(std::abs(vx), vx < 0.0f, false);
    } else {
        SetVelocityX(0.0f);
    }
    const engine::Vec3 s = GetObject().LocalScale();
    GetObject().SetLocalScale(engine::Vec3{-s.x, 1.0f, 1.0f});
    // Each turn restarts the window, so turns add up as long as the gaps between them stay shorter
    // than it. StuckTest reads the count.
    m_NumFlipsInQuickSuccessionTimer = kTurnWindow;
    ++m_NumFlipsInQuickSuccession;
}

// Starts a bounce and sets the horizontal speed, leaving vertical speed alone. The force is capped
// at 2 * m_Speed before the lone ball's factor of 1.5, so a lone ball can reach 3 * m_Speed.
void DungBeetle::PushInDirection(float force, bool right, bool keepGoing)
{
    DoBounce(m_BounceOnHitWall);
    m_KeepGoing = keepGoing;
    float speed = std::min(force, 2.0f * m_Speed);
    // Soon after an earlier push, the new one may give at most half the current speed, so rapid
    // pushes die down and do not build up.
    if (m_TimeSinceLastPush < kPushClampSteps) speed = std::clamp(speed, 0.0f, HorizontalSpeed() * 0.5f);
    if (m_Body) {
        const float factor = m_Beetle ? 1.0f : kLoneBallPushFactor;
        m_Body->SetVelocity({(right ? speed : -speed) * factor, m_Body->Velocity().y});
    }
    m_TimeSinceLastPush = 0;
}

void DungBeetle::DustPuff(engine::Vec3 at)
{
    const float motion = m_Body && m_Body->Velocity().x != 0.0f ? Sign(m_Body->Velocity().x) : (FacingRight() ? 1.0f : -1.0f);
    const float dx = m_Size * static_cast<float>(engine::Random::Range(-6, 6)) + 2.0f * motion;
    const bool flipped = Utilities::RandomSign() < 0;
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(DUST_PUFF_SMALL, 0, at + engine::Vec3{dx, 4.0f, 0.0f}, nullptr, flipped);
}

// Raises dust on each call but starts a bounce only if none is running. A second call in the same
// bounce, as after PushInDirection in OnBallHit, therefore does not change its height.
void DungBeetle::DoBounce(float force)
{
    DustPuff(PivotPosition());
    if (m_CanBounce) return;
    m_BounceVel = force;
    m_CanBounce = true;
    if (m_Beetle && m_Beetle->m_Anim) m_Beetle->m_Anim->PlayAnimation(BOUNCE, true);
}

// Moves only the pivot, so the bounce is visual and the body stays on the ground. The bounce ends
// with the pivot exactly at kPivotRest, which is where the next one starts.
void DungBeetle::StepBounce()
{
    m_BounceVel -= m_BounceAnimGrav;
    if (!m_Pivot) {
        m_CanBounce = false;
        m_BounceVel = 0.0f;
        return;
    }
    engine::Vec3 local = m_Pivot->LocalPosition();
    if (local.y <= kPivotRest) {
        local.y = kPivotRest;
        m_Pivot->SetLocalPosition(local);
        // Each contact halves the speed until it falls to m_MinVelToBounce or the ground is gone.
        // The first step also begins at rest height and so is halved: a force of 4 with a gravity
        // of 0.2 leaves 1.9, if that is above the minimum.
        if (std::abs(m_BounceVel) > m_MinVelToBounce && IsGrounded()) {
            m_BounceVel = std::abs(m_BounceVel) * 0.5f;
        } else {
            m_BounceVel = 0.0f;
            m_CanBounce = false;
            return;
        }
    }
    local.y = std::max(kPivotRest, local.y + m_BounceVel);
    m_Pivot->SetLocalPosition(local);
}

// Throws dirt every sixth step and, for a lone ball, extra dust, but only within a band around the
// visible screen height. Without a camera nothing is spawned.
void DungBeetle::RollingParticles()
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    const float bottom = camera->GetScreenBottom() - kScreenBand;
    const float top = camera->GetScreenTop() + kScreenBand;
    const engine::Vec3 pivot = PivotPosition();
    const int step = LevelStep();
    const float motion = m_Body && m_Body->Velocity().x != 0.0f ? Sign(m_Body->Velocity().x) : (FacingRight() ? 1.0f : -1.0f);
    if (step % kParticleEvery == 0 && pivot.y >= bottom && pivot.y <= top) {
        const int variant = engine::Random::Range(0, kParticleVariants);
        const float dx = -4.0f * motion + static_cast<float>(engine::Random::Range(-8, 8));
        const bool flipped = Utilities::RandomSign() < 0;
        const bool effects = engine::Random::Value() > 0.6f;
        ObjectPool* pool = ObjectPool::Instance();
        engine::SceneObject* piece = pool ? pool->Create(DIRT_PARTICLE_COLLIDE, variant, pivot + engine::Vec3{dx, 0.0f, 0.0f}, nullptr, flipped) : nullptr;
        if (piece) {
            if (Debris* debris = piece->GetComponent<Debris>()) {
                debris->m_OptimiseShrinkCollisions = true;
                // Bigger balls leave longer lasting dirt up to the limit: size 1 gives 10, size 2
                // gives 20 and size 3 gives 25.
                debris->m_LifeTime = std::min(static_cast<int>(m_Size) * 10, kMaxParticleLife);
            }
            if (auto* sprite = piece->GetComponentInChildren<engine::SpriteRenderer>(true)) {
                sprite->SetSortingLayerName(effects ? "Effects" : "Debris foreground");
            }
        }
    }
    // Larger lone balls puff more often: size 2 every 4 steps, and size 5 or more on every step.
    const int every = std::max(1, 6 - static_cast<int>(m_Size));
    if (!m_Beetle && step % every == 0 && pivot.y + 4.0f >= bottom && pivot.y + 4.0f <= top) DustPuff(pivot);
}

// Destroys a ball that is trapped between walls, seen as a third turn within the quick-turn
// window. It applies only after the ball has been airborne for more than 5 steps, and that mark
// stays set once made.
void DungBeetle::StuckTest()
{
    if (m_DeathTimer > 0) return;
    if (m_NotGroundedTimer > kFallenAirSteps) m_HasFallenOnce = true;
    if (!m_HasFallenOnce || m_NumFlipsInQuickSuccession <= kMaxQuickTurns) return;
    if (m_Beetle && m_IsArmoured) {
        // The destruction's hit must get through the armour.
        m_Beetle->m_Invincible = false;
        m_Beetle->m_TakeHitEvent.Clear();
        // The handler holds a handle instead of a bare pointer, so a hit that arrives after the
        // ball is gone does nothing.
        engine::Handle<DungBeetle> self(this);
        m_Beetle->m_TakeHitEvent.Add([self](Enemy::TakeHitData* d) {
            if (DungBeetle* b = self.Get()) b->OnBeetleHit(d);
        });
    }
    DestroyMe(false);
}

// The sign of the x scale holds the facing, so only the sign changes and the size is kept.
void DungBeetle::Face(bool right)
{
    const engine::Vec3 s = GetObject().LocalScale();
    GetObject().SetLocalScale(engine::Vec3{right ? std::abs(s.x) : -std::abs(s.x), s.y, s.z});
}

// Reacts to a hit on the beetle before its health is reduced. A hit that leaves health, such as 2
// damage against 3 health, changes nothing here. A lethal one throws the beetle off and turns the
// ball into a lone one that rolls on.
void DungBeetle::OnBeetleHit(Enemy::TakeHitData* data)
{
    if (!data || !m_Beetle) return;
    if (m_IsArmoured && data->doDamage && data->doDamage->m_IsSpike) {
        data->CancelHit();
        return;
    }
    if (m_Beetle->m_Health - data->damage > 0.0f || m_Beetle->m_Invincible) return;
    Enemy& beetle = *m_Beetle;
    beetle.m_CanBePushedByWind = true;
    if (Shake* shake = beetle.GetObject().GetComponentInChildren<Shake>(true)) shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
    const float vx = static_cast<float>(engine::Random::Range(-20, 20));
    engine::Rigidbody* body = beetle.m_Body;
    if (!body) {
        body = &beetle.GetObject().AddComponent<engine::Rigidbody>();
        body->SetFreezeRotation(true);
        body->SetGravityScale(m_Body ? m_Body->GravityScale() : 60.0f);
        beetle.m_Body = body;
    }
    body->SetKinematic(false);
    body->SetVelocity({vx, 100.0f});
    // Moved under the level so that the falling beetle is no longer a child of the ball and does
    // not vanish with it.
    if (Level* level = beetle.m_Level ? beetle.m_Level : m_ImporterData.level) beetle.GetObject().SetParent(&level->GetObject(), true);
    if (beetle.m_MainColliderObject) {
        for (engine::Collider* c : beetle.m_MainColliderObject->GetComponents<engine::Collider>()) c->SetEnabled(false);
    }
    if (beetle.m_SpriteRenderer) {
        beetle.m_SpriteRenderer->SetSortingLayerName("Default");
        beetle.m_SpriteRenderer->SetSortingOrder(kPoppedSortingOrder);
    }
    // Cleared before the push so that PushInDirection treats the ball as lone: 1.5 * m_Speed times
    // the factor 1.5 gives 2.25 * m_Speed, unless a recent push limits it.
    m_Beetle = nullptr;
    const float motion = m_Body ? m_Body->Velocity().x : 0.0f;
    const bool right = motion != 0.0f ? motion > 0.0f : FacingRight();
    PushInDirection(kLoneBallPushFactor * m_Speed, right, true);
    Face(right);
}

void DungBeetle::OnBeetleDie(Enemy::DeathData* data)
{
    if (data && m_IsArmoured && data->doDamageCausingDeath && data->doDamageCausingDeath->m_IsSpike) {
        data->DontDie();
        return;
    }
    // Killed outright (not through a hit): it no longer drives this ball.
    m_Beetle = nullptr;
}

// Drops the beetle pointer once its object is gone. The handle is checked first because m_Beetle
// may not be dereferenced until the handle confirms that it still exists.
void DungBeetle::ForgetGoneBeetle()
{
    if (m_Beetle && (!m_BeetleHandle.Get() || m_BeetleHandle.Get() != m_Beetle || m_Beetle->GetObject().IsDestroyed())) m_Beetle = nullptr;
}

// Handles hits on the ball itself. Certain heavy objects destroy it outright. A player's hit
// bounces it, and moves it along only if no beetle is attached.
void DungBeetle::OnBallHit(const Destructible::HitData& data)
{
    ForgetGoneBeetle();
    if (engine::SceneObject* by = data.hitObject) {
        if (by->Name() == kMechanicalRidur || by->GetComponentInParent<BoulderWithGravity>(true)) DestroyMe(false);
    }
    if (!data.player) return;
    // Thawing comes before the check below, which would otherwise return because of the frozen
    // beetle and ignore the hit.
    if (m_Beetle && m_Beetle->Frozen()) m_Beetle->Unfreeze();
    if (IsFreezedDeadOrDeactivated()) return;
    const Player& hero = *data.player;
    if (!data.bopped) {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(3.0f, 0.0f, 1.3f, 0.82f, 1.0f, false, true);
        Play(kBopSound, 0.9f);
        if (ObjectPool* pool = ObjectPool::Instance()) {
            engine::Vec3 at = GetObject().Position();
            at.z = 0.0f;
            pool->Create(kSmackEffect, 0, at);
        }
        if (!m_Beetle) {
            PushInDirection(2.0f * m_Speed, hero.m_GoingRight, true);
            Face(hero.m_GoingRight);
        }
        DoBounce(kHitBounce);
        return;
    }
    if (!m_Beetle) {
        // A bop sends a lone ball away from the hero: with the ball at x 120 and the hero at 100,
        // it rolls right.
        const bool right = GetObject().Position().x >= hero.GetObject().Position().x;
        Face(right);
        PushInDirection(kLoneBallPushFactor * m_Speed, right, true);
    }
    m_KeepGoing = true;
    DoBounce(kHitBounce);
    Play(kBopSound, 0.9f);
}

void DungBeetle::ProcessOnTriggerEnter2D(engine::Collider& other)
{
    ForgetGoneBeetle();
    engine::SceneObject& o = other.GetObject();
    if (o.Name() == OTHER_BEETLE_COL) {
        DungBeetle* b = o.Parent() ? o.Parent()->GetComponent<DungBeetle>() : nullptr;
        // Both balls hear the meeting; once it has destroyed one, the second hearing changes nothing.
        if (!b || b == this || m_DeathTimer > 0 || b->m_DeathTimer > 0) return;
        b->ForgetGoneBeetle();
        DungBeetle& a = *this;
        // Equal sizes: if this ball has a beetle, both are destroyed. If only the other has one,
        // nothing happens in this call, and the other ball's own call destroys both.
        if (a.m_Size == b->m_Size) {
            if (a.m_Beetle) {
                a.DestroyMe(true);
                b->DestroyMe(false);
            } else if (!b->m_Beetle) {
                // Between two lone balls, the only one bouncing wins; otherwise the faster one
                // does, and on equal speed this ball loses. At speeds 2 and 3 with neither
                // bouncing, this one breaks and the other freezes briefly.
                if ((!a.IsBouncing() || b->IsBouncing()) && !(a.HorizontalSpeed() > b->HorizontalSpeed())) {
                    a.DestroyMe(true);
                    b->Freeze();
                } else {
                    b->DestroyMe(true);
                    a.Freeze();
                }
            }
        } else if (a.m_Size > b->m_Size) {
            b->DestroyMe(false);
            a.Freeze();
        } else {
            a.DestroyMe(false);
            b->Freeze();
        }
        return;
    }
    if (const OutHoleScript* hole = o.GetComponent<OutHoleScript>()) {
        engine::Vec3 p = GetObject().Position();
        p.z = kHoleDepth;
        GetObject().SetPosition(p);
        if (hole->m_IsInHole) m_HasEnteredInHole = true;
    }
}

// Decides on leaving a hole's trigger whether the ball went in or came out. A positive x scale
// means the hole opens to the right.
void DungBeetle::ProcessOnTriggerExit2D(engine::Collider& other)
{
    const engine::SceneObject& o = other.GetObject();
    const OutHoleScript* hole = o.GetComponent<OutHoleScript>();
    if (!hole || GetObject().IsDestroyed()) return;
    const bool holeRight = o.LocalScale().x > 0.0f;
    const float x = GetObject().Position().x;
    if (hole->m_IsInHole && m_HasEnteredInHole) {
        const float triggerX = other.GetObject().Position().x;
        if ((holeRight && x < triggerX) || (!holeRight && x > triggerX)) {
            RemoveBall();
            return;
        }
        m_HasEnteredInHole = false;
    }
    if (!hole->m_IsInHole) m_HasExitedOutHole = true;
    const float holeX = o.Position().x;
    // For a hole at x 200 that opens right, a ball leaving at 215 is still short of 224 and is
    // removed, while one at 230 survives and returns to depth 0.
    if ((holeRight && x < holeX + kHoleClearance) || (!holeRight && x > holeX - kHoleClearance)) {
        RemoveBall();
        return;
    }
    engine::Vec3 p = GetObject().Position();
    p.z = 0.0f;
    GetObject().SetPosition(p);
}

// Removes ball and beetle together without the death effects. A beetle that was thrown off earlier
// is already forgotten here, so it is not removed with the ball.
void DungBeetle::RemoveBall()
{
    ForgetGoneBeetle();
    if (m_Beetle && m_Beetle->m_Health > 0.0f) m_Beetle->RemoveSafely();
    m_Beetle = nullptr;
    engine::Destroy(&GetObject());
}

void DungBeetle::DestroyMe(bool extraShift)
{
    ForgetGoneBeetle();
    if (m_DeathTimer > 0) return;
    // Set before the beetle is hit, because that hit can call back into this object. A non-zero
    // timer also makes any further DestroyMe call return at once.
    m_DeathTimer = 1;
    if (m_Shake) m_Shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
    if (m_Beetle) {
        // Held as a reference because the hit below can set m_Beetle to null through OnBeetleHit
        // or OnBeetleDie.
        Enemy& beetle = *m_Beetle;
        beetle.TakeHit(true, std::max(beetle.StartingHealth, beetle.m_Health), nullptr, nullptr, false, false, false, nullptr, nullptr);
    }
    SetSortingOrderShift(extraShift ? -20 : -10);
    EditSprites(1.0f, engine::Color::White());
}

// Counts the steps since DestroyMe, changing the sprites at 6, 8 and 10. At kDeathSteps it spawns
// the explosion and dirt, then removes the ball. The position is read before RemoveBall, which
// must come last.
void DungBeetle::StepDeath()
{
    ++m_DeathTimer;
    if (m_DeathTimer == 6) EditSprites(0.5f, m_HitColorEffect);
    if (m_DeathTimer == 8) EditSprites(0.0f, m_HitColorEffect);
    if (m_DeathTimer == 10) EditSprites(0.5f, m_HitColorEffect);
    if (m_DeathTimer != kDeathSteps) return;
    const engine::Vec3 at = GetObject().Position();
    ObjectPool* pool = ObjectPool::Instance();
    if (pool) pool->Create(kExplosion, 0, at);
    for (int i = 0; i < kExplosionPieces; ++i) {
        const int variant = engine::Random::Range(0, kParticleVariants);
        const float dx = static_cast<float>(engine::Random::Range(-16, 16));
        const float dy = static_cast<float>(engine::Random::Range(-16, 16));
        const bool flipped = Utilities::RandomSign() < 0;
        const engine::Vec2 impulse{static_cast<float>(engine::Random::Range(-100, 100)), static_cast<float>(engine::Random::Range(170, 200))};
        engine::SceneObject* piece = pool ? pool->Create(kDirtParticle, variant, at + engine::Vec3{dx, dy, 0.0f}, nullptr, flipped) : nullptr;
        if (piece) {
            if (auto* body = piece->GetComponent<engine::Rigidbody>()) body->AddForce(impulse, engine::ForceMode::IMPULSE);
        }
    }
    Play(kExplodeSound, 0.9f);
    RemoveBall();
}

void DungBeetle::EditSprites(float intensity, engine::Color colour)
{
    for (engine::SpriteRenderer* r : {m_BallBackSprite, m_BallMiddleSprite, m_BallFrontSprite}) {
        if (!r) continue;
        if (const engine::MaterialPtr& m = r->GetMaterial()) {
            m->SetFloat("_Intensity", intensity);
            m->SetColor("_Color", colour);
        }
    }
}

void DungBeetle::SetSortingOrderShift(int shift)
{
    engine::SpriteRenderer* layers[3] = {m_BallBackSprite, m_BallMiddleSprite, m_BallFrontSprite};
    for (size_t i = 0; i < 3; ++i) {
        if (layers[i]) layers[i]->SetSortingOrder(m_StartSortingOrders[i] + shift);
    }
}

void DungBeetle::Freeze()
{
    // A second freeze is ignored while one runs. Otherwise it would record the forced kinematic
    // state as the one to restore.
    if (m_FreezeCor && IsRunning(m_FreezeCor)) return;
    if (m_Shake) m_Shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
    const bool wasKinematic = m_Body && m_Body->IsKinematic();
    if (m_Body) {
        m_Body->SetVelocity({});
        m_Body->SetKinematic(true);
    }
    EditSprites(1.0f, engine::Color::White());
    m_FreezeWasKinematic = wasKinematic;
    m_FreezeCor = StartRoutine(FreezeCor());
}

// Shows the flash for 0.1 seconds and holds for three more waits of 0.03, about 0.19 in total. The
// kinematic state is put back but the speed is not, so the ball starts again from rest.
engine::Routine DungBeetle::FreezeCor()
{
    co_await engine::WaitSeconds(kFreezeFlash);
    EditSprites(0.0f, engine::Color::White());
    for (int i = 0; i < 3; ++i) co_await engine::WaitSeconds(kFreezeTail);
    if (m_Shake) m_Shake->StopShake();
    if (m_Body) m_Body->SetKinematic(m_FreezeWasKinematic);
}

// Holds the ball still, since OnFixedUpdate returns early while m_ResetDeactivated is set. The
// walk animation that RollVisuals halted is resumed, because the roll no longer picks the beetle's
// frames.
void DungBeetle::Deactivate()
{
    ForgetGoneBeetle();
    if (m_Body) {
        m_Body->SetKinematic(true);
        m_Body->SetVelocity({});
    }
    m_ResetDeactivated = true;
    if (m_Beetle && m_Beetle->m_Anim && m_Beetle->m_Anim->GetCurrentAnimation() == WALK) m_Beetle->m_Anim->ContinueCurrentAnimation();
}

std::string DungBeetle::ResetTemplateName() const
{
    std::string lower = GetObject().Name();
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string name(lower.find("big") != std::string::npos      ? kBigTemplate
                     : lower.find("medium") != std::string::npos ? kMediumTemplate
                                                                 : kTemplate);
    if (m_IsArmoured) name += kArmouredSuffix;
    return name;
}

// Replaces the ball with a new copy from its template instead of restoring its fields one by one.
// A ball that came from a hole is only destroyed.
void DungBeetle::OnReset()
{
    ForgetGoneBeetle();
    if (m_SpawnedFromHole) {
        engine::Destroy(&GetObject());
        return;
    }
    // Gone at once, so its kill trigger meets nothing of the copy before the deferred destroy.
    GetObject().SetActive(false);
    const std::string name = ResetTemplateName();
    const Reset* reset = GetObject().GetComponent<Reset>();
    const engine::Vec3 at = reset ? reset->StartPosition() : GetObject().Position();
    engine::SceneObject* copy = engine::Templates::TryInstantiate(name, at, GetObject().Parent());
    if (!copy) {
        engine::Log::Error(GetObject().Name() + ": no \"" + name + "\" template to bring the ball back; it is gone");
        engine::Destroy(&GetObject());
        return;
    }
    copy->SetPosition(at);
    // Must come before Init, which records the current scale as the starting scale for the next
    // reset. m_StartScale is used because turning may have mirrored the present one.
    copy->SetLocalScale(m_StartScale);
    if (DungBeetle* fresh = copy->GetComponent<DungBeetle>()) {
        fresh->Init(m_ImporterData, false);
        fresh->Deactivate();
        // A ball that had lost its beetle comes back without one, so the copy's beetle is taken
        // away.
        if (!m_Beetle && fresh->m_Beetle) {
            fresh->m_Beetle->RemoveSafely();
            fresh->m_Beetle = nullptr;
        }
    }
    engine::Destroy(&GetObject());
}
