/*
 * Drives a walking bomb through three states that only move forward: wandering, chasing,
 * exploding. PhysicsUpdate walks it and makes the choices, while clip callbacks set up in OnStart
 * carry it from the burst into the chase and from the wind-up into ExplosionWarning, which
 * schedules Explode by name. OnTakeHit can start the chase early or, on a lethal hit, cancel the
 * scheduled blast. Two kinds of explosion exist, the droid's own and the one some droids make when
 * killed, and m_DiedFromExplosion keeps them from both happening.
 */
#include "enemies/ground/droids/SploDroid.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Catalyst.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/ground/droids/SploDroidExplosion.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
// Subtracted from the droid's height in the sight test, so the sight box is centred 20 units below
// its position.
constexpr float kSightLift = 20.0f;
constexpr float kSideRoomXRange = 112.0f;
constexpr float kSideRoomYRange = 320.0f;
constexpr float kCameraLimitMargin = 12.0f;
constexpr float kCloseToHero = 50.0f;
constexpr int kPauseMin = 25;
constexpr int kPauseMaxExclusive = 70;
// From the 18th walking step after a pause, each step has a 1 in 50 chance of a stop on a whim.
constexpr int kWalkBeforeWhim = 17;
constexpr int kWhimOdds = 50;
constexpr float kAirDrag = 0.85f;
constexpr float kShellThrowX = 60.0f;
constexpr float kShellThrowMinY = 150.0f;
constexpr float kShellThrowMaxY = 200.0f;
constexpr float kExplodeDelaySeconds = 0.4f;
constexpr float kBlastDrop = 8.0f;
constexpr float kDeathBlastRadius = 40.0f;
constexpr int kDeathBlastDamage = 2;
constexpr float kFireSpreadDrop = 32.0f;
constexpr int kBurstInvincibleOffFrame = 2;
constexpr int kDeadSoundFrame = 20;
constexpr int kDeadExplodeFrame = 21;
constexpr float kTilesUnits = 16.0f;

void Play(SoundManager* sound, std::string_view key, float volume = 0.7f)
{
    if (sound) sound->PlaySound(key, volume);
}
} // namespace

// Rolls the droid's random traits and hooks its clips. The m_Started guard keeps a second call
// from rolling them again or registering the callbacks twice. The callbacks capture a handle,
// since a clip event may come after the droid is gone.
void SploDroid::OnStart()
{
    if (m_Started) return;
    m_Started = true;
    Face(engine::Random::Range(0, 2) == 0);
    engine::Handle<SploDroid> self(this);
    if (m_Enemy && m_Enemy->m_Anim) {
        Animated& anim = *m_Enemy->m_Anim;
        // From this frame on a hit can be lethal, because OnTakeHit ignores the health check while
        // m_Invincible is set.
        anim.SetAnimFrameDelegate("burst shell", kBurstInvincibleOffFrame, [self] {
            if (SploDroid* d = self.Get(); d && d->m_Enemy) d->m_Enemy->m_Invincible = false;
        });
        // Ends the hold in PhysicsUpdate, which neither moves the droid nor runs its countdown
        // while "burst shell" is the current clip.
        anim.SetEndOfAnimDelegate("burst shell", [self] {
            if (SploDroid* d = self.Get()) d->PlayOnLayers("walk", false);
        });
        // The wind-up has no timer: the length of this clip decides how long the droid stands
        // before the warning shows.
        anim.SetEndOfAnimDelegate("explode anticipation", [self] {
            if (SploDroid* d = self.Get()) d->ExplosionWarning();
        });
        anim.SetAnimFrameDelegate("dead", kDeadSoundFrame, [] { Play(SoundManager::Instance(), kDeactivatedSound, 1.0f); });
    }
    // Range excludes its upper bound, so the roll is 0 to 3 and one droid in four gets 0. This
    // replaces the default of true in the class.
    m_ExplodeOnDeath = engine::Random::Range(0, 4) == 0;
    if (m_ExplodeOnDeath && m_Enemy) {
        m_Enemy->m_DeadAnimName = "dead explode";
        if (m_Enemy->m_Anim) {
            m_Enemy->m_Anim->SetAnimFrameDelegate("dead explode", kDeadExplodeFrame, [self] {
                SploDroid* d = self.Get();
                // A droid that blew itself up may still play this death clip, and must not add a
                // telegraph and a fire spread to its own blast.
                if (!d || d->m_DiedFromExplosion) return;
                const engine::Vec3 p = d->GetObject().Position();
                if (ObjectPool* pool = ObjectPool::GetSharedInstance()) {
                    if (engine::SceneObject* telegraph = pool->Create("explosion telegraph small", 0, p)) {
                        if (Animated* a = telegraph->GetComponent<Animated>()) a->SetEnabled(true);
                    }
                }
                if (Level* level = d->m_Enemy ? d->m_Enemy->m_Level : nullptr) {
                    Catalyst::s_LaunchFireSpread(*level, p - engine::Vec3{0.0f, kFireSpreadDrop, 0.0f}, 1, false);
                }
            });
        }
    }
    if (m_IsBlue && m_HelmetAnim) m_HelmetAnim->GetObject().SetActive(false);
    Level* level = m_Enemy ? m_Enemy->m_Level : nullptr;
    // Such rooms get a narrower but much taller sight box, 112 to each side and 320 up and down.
    // This overwrites whatever ranges the droid was set up with.
    if (level && (level->m_IsSideRoom || !level->HasTopEntrance())) {
        m_X_range = kSideRoomXRange;
        m_Y_range = kSideRoomYRange;
    }
    // Droids of one level overlap in a fixed order: three sorting orders each.
    if (StageController* stage = StageController::Instance(); stage && level && m_Enemy) {
        const std::vector<IStageEnemy*> enemies = stage->GetEnemiesInLevel(level, false);
        const auto it = std::find_if(enemies.begin(), enemies.end(), [this](IStageEnemy* e) { return e && &e->EnemyComponent() == m_Enemy; });
        // The place in the level's enemy list gives the base order, or 0 when the droid is not
        // listed. At index 2 the body gets 6, the sight layer 7 and the helmet 8, all above the
        // layers of index 1, which end at 5.
        const int k = it == enemies.end() ? 0 : static_cast<int>(it - enemies.begin());
        if (m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingOrder(3 * k);
        if (m_SigntAnim) {
            if (auto* r = m_SigntAnim->GetObject().GetComponent<engine::SpriteRenderer>()) r->SetSortingOrder(3 * k + 1);
        }
        if (m_HelmetAnim) {
            if (auto* r = m_HelmetAnim->GetObject().GetComponent<engine::SpriteRenderer>()) r->SetSortingOrder(3 * k + 2);
        }
    }
}

// Changes the flag and the sprite together. The wall, edge and camera limit tests pick their side
// by m_FacingRight, so setting the flag alone would make the droid look one way and probe the
// other.
void SploDroid::Face(bool right)
{
    m_FacingRight = right;
    if (m_Enemy) m_Enemy->Flip(right);
}

// Keeps the vertical speed, so steering does not cancel a fall.
void SploDroid::SetHorizontalVelocity(float vx)
{
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({vx, m_Enemy->m_Body->Velocity().y});
}

// Keeps the body and the sight layer on the same clip. The helmet joins in only when asked for and
// still worn, so the calls made after the shell has burst pass false.
void SploDroid::PlayOnLayers(std::string_view clip, bool helmet)
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation(clip);
    if (m_SigntAnim) m_SigntAnim->PlayAnimation(clip);
    if (helmet && !m_IsBlue && m_HelmetAnim && m_HelmetAnim->GetObject().ActiveSelf()) m_HelmetAnim->PlayAnimation(clip);
}

bool SploDroid::IsPlayerWithinRange() const
{
    StageController* stage = StageController::Instance();
    const engine::Vec3 p = GetObject().Position();
    const Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
    if (!hero) return false;
    const engine::Vec3 h = hero->GetObject().Position();
    // With the droid at height 100 and a range of 66, the centre is 80 and the hero is seen from
    // 14 to 146. Both limits are included.
    return std::fabs(h.y - (p.y - kSightLift)) <= m_Y_range && std::fabs(h.x - p.x) <= m_X_range;
}

namespace {
// Looks for a collider within 1 unit of a point. Without a world it returns nullptr, which the
// edge tests read as a drop and the wall test as a clear way.
engine::Collider* ProbeAt(engine::Vec2 at, engine::LayerMask layers)
{
    engine::World* world = engine::World::Current();
    return world ? engine::Physics::Of(*world).OverlapCircle(at, 1.0f, engine::QueryFilter{layers, false}) : nullptr;
}
} // namespace

// True means that no ground was found at the probe point, so the droid would walk off. By default
// the point lies 8 units to the left and 4 below.
bool SploDroid::DetectLeftEdge() const
{
    const engine::LayerMask ground = m_GroundDetection ? m_GroundDetection->m_GroundLayer : engine::Layers::GetMask({"Default"});
    return !ProbeAt(GetObject().Position2D() + m_LeftEdgeDetect, ground);
}

bool SploDroid::DetectRightEdge() const
{
    const engine::LayerMask ground = m_GroundDetection ? m_GroundDetection->m_GroundLayer : engine::Layers::GetMask({"Default"});
    return !ProbeAt(GetObject().Position2D() + m_RightEdgeDetect, ground);
}

// One hit among the points on the facing side is enough. A droid without ground detection falls
// back to the "Default" layer.
bool SploDroid::IsWallAhead() const
{
    const engine::LayerMask ground = m_GroundDetection ? m_GroundDetection->m_GroundLayer : engine::Layers::GetMask({"Default"});
    for (const engine::Vec2 point : m_FacingRight ? m_RightWallPoints : m_LeftWallPoints) {
        if (ProbeAt(GetObject().Position2D() + point, ground)) return true;
    }
    return false;
}

// Tests only the side the droid faces, so once turned round it can walk back out of the margin. A
// level 20 tiles wide that starts at x 0 ends at 320, which puts the right limit at 308 less
// DECAL_RIGHT.
bool SploDroid::IsPastCameraLimit() const
{
    const Level* level = m_Enemy ? m_Enemy->m_Level : nullptr;
    if (!level) return false;
    const float x = GetObject().Position().x;
    const float left = level->GetObject().Position().x;
    if (m_FacingRight) return x > left + static_cast<float>(level->m_Width) * kTilesUnits - level->DECAL_RIGHT - kCameraLimitMargin;
    return x < left + level->DECAL_LEFT + kCameraLimitMargin;
}

// Turns at once and then waits 25 to 69 steps, so the droid stands facing the way it will walk
// next.
void SploDroid::Pause(bool faceRight)
{
    m_IdleCountDown = engine::Random::Range(kPauseMin, kPauseMaxExclusive);
    Face(faceRight);
}

void SploDroid::PhysicsUpdate()
{
    if (!m_Enemy) return;
    // Dormant until the hero first comes into the reacting zone. The flag is never cleared here,
    // and the step that sets it still returns, so the droid first moves on the following step.
    if (!m_InitialActivation) {
        m_InitialActivation = m_Enemy->m_WithinReactingZone;
        return;
    }
    // A droid without ground detection counts as standing on the ground.
    bool grounded = true;
    if (m_GroundDetection) {
        m_GroundDetection->UpdateGrounded();
        grounded = m_GroundDetection->m_Grounded;
    }
    if (grounded) {
        if (m_State == STATE::TARGET_PLAYER) {
            Animated* anim = m_Enemy->m_Anim;
            if (!anim || anim->GetCurrentAnimation() != "burst shell") {
                const engine::Vec3 p = GetObject().Position();
                StageController* stage = StageController::Instance();
                Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
                // With no hero the droid's own x stands in, which makes it face right. The
                // distance would then be 0, so the close range test below also asks for a hero.
                const float hx = hero ? hero->GetObject().Position().x : p.x;
                Face(!(p.x > hx));
                // At a ledge the droid waits instead of following the hero down, but its countdown
                // goes on.
                if (m_FacingRight ? DetectRightEdge() : DetectLeftEdge()) {
                    PlayOnLayers("idle", false);
                    SetHorizontalVelocity(0.0f);
                } else {
                    PlayOnLayers("walk", false);
                    SetHorizontalVelocity(m_FacingRight ? Velocity : -Velocity);
                }
                --m_ExplodeCountDown;
                // Winds up after 35 counted steps or as soon as the hero is less than 50 units
                // away sideways; height plays no part. Steps in the air or during the burst are
                // not counted.
                if (m_ExplodeCountDown <= 0 || (hero && std::fabs(p.x - hx) < kCloseToHero)) {
                    m_State = STATE::EXPLODE;
                    PlayOnLayers("explode anticipation", false);
                }
            }
        } else if (m_State == STATE::WANDERING) {
            if (m_IdleCountDown > 0) {
                // When the count reaches 0 the walking branch below runs in this same step and
                // replaces the standstill, so no step is lost between pause and walk.
                if (--m_IdleCountDown == 0) m_WalkTimer = 0;
                SetHorizontalVelocity(0.0f);
                PlayOnLayers("idle", true);
            }
            if (m_IdleCountDown == 0) {
                SetHorizontalVelocity(m_FacingRight ? Velocity : -Velocity);
                PlayOnLayers("walk", true);
                ++m_WalkTimer;
                // An obstacle is handled before the whim and turns the droid round, while a whim
                // picks either direction at random.
                const bool blocked = IsWallAhead() || IsPastCameraLimit() || (m_FacingRight ? DetectRightEdge() : DetectLeftEdge());
                if (blocked) {
                    Pause(!m_FacingRight);
                } else if (m_WalkTimer > kWalkBeforeWhim && engine::Random::Range(0, kWhimOdds) == 0) {
                    m_IdleCountDown = engine::Random::Range(kPauseMin, kPauseMaxExclusive);
                    Face(engine::Random::Range(0, 2) == 0);
                }
            }
            // Checked last, and during pauses too, because the switch to the chase has to override
            // the walking speed and clip set just above.
            if (IsPlayerWithinRange()) SetPlayerTargettingState();
        }
    } else if (m_Enemy->m_Body) {
        const engine::Vec2 v = m_Enemy->m_Body->Velocity();
        // In the air there is no steering, and sideways speed fades by 15 percent a step: 80
        // becomes 68, then 57.8.
        m_Enemy->m_Body->SetVelocity({v.x * kAirDrag, v.y});
    }
    // Runs outside the ground check, so a droid that is winding up is held still even in the air.
    // It also wipes out the chase speed set earlier in the step that changed the state.
    if (m_State == STATE::EXPLODE && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
}

// Starts the chase, either from the sight test or from a hit that did not kill. Nothing here leads
// back to wandering, so the shell is thrown once and the speed stays at its higher value.
void SploDroid::SetPlayerTargettingState()
{
    m_State = STATE::TARGET_PLAYER;
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("burst shell", true);
    if (m_SigntAnim) {
        m_SigntAnim->PlayAnimation("burst shell", true);
        m_SigntAnim->StopCurrentAnimation();
    }
    if (!m_IsBlue) {
        Level* level = m_Enemy ? m_Enemy->m_Level : nullptr;
        const float xs[2] = {-kShellThrowX, kShellThrowX};
        engine::SceneObject* halves[2] = {m_ShellParticleLeft.Get(), m_ShellParticleRight.Get()};
        for (int i = 0; i < 2; ++i) {
            // Drawn before the null check, so a missing shell half does not change how many random
            // numbers are used.
            const float vy = engine::Random::Range(kShellThrowMinY, kShellThrowMaxY);
            engine::SceneObject* half = halves[i];
            if (!half) continue;
            half->SetActive(true);
            // The halves move from the droid to the level, so they fly on their own and do not
            // follow the droid as it runs.
            half->SetParent(level ? &level->GetObject() : nullptr, true);
            if (auto* body = half->GetComponent<engine::Rigidbody>()) body->SetVelocity({xs[i], vy});
        }
        Play(SoundManager::Instance(), kBreakShellSound);
        // Hiding the helmet also makes PlayOnLayers skip it from now on.
        if (m_HelmetAnim) m_HelmetAnim->GetObject().SetActive(false);
    }
    SetHorizontalVelocity(0.0f);
    // Set here, but it starts to run down only when the burst clip has ended.
    m_ExplodeCountDown = kExplodeCountDown;
    Velocity = kChaseVelocity;
}

void SploDroid::ExplosionWarning()
{
    const bool line = m_BombType == BOMB_TYPE::HORIZONTAL || m_BombType == BOMB_TYPE::VERTICAL;
    // Two templates cover four shapes: the line is turned 90 degrees for VERTICAL, and the plus 45
    // degrees for X.
    const std::string& shape = line ? m_ExplosionWarning_hor_prefab : m_ExplosionWarning_plus_prefab;
    // A missing template costs only the warning; the blast is still scheduled below.
    if (engine::SceneObject* warning = engine::Templates::Has(shape) ? engine::Templates::TryInstantiate(shape, GetObject().Position()) : nullptr) {
        if (m_BombType == BOMB_TYPE::VERTICAL) warning->SetRotation(90.0f);
        if (m_BombType == BOMB_TYPE::X) warning->SetRotation(45.0f);
    }
    engine::Handle<SploDroid> self(this);
    // Scheduled under a name so that OnTakeHit can call it off if the droid is killed during the
    // delay.
    Invoke(std::string(kExplodeCall), kExplodeDelaySeconds, [self] {
        if (SploDroid* d = self.Get()) d->Explode();
    });
    m_ExplodeScheduled = true;
    Play(SoundManager::Instance(), kWarningSound);
}

void SploDroid::Explode()
{
    m_ExplodeScheduled = false;
    if (!m_Enemy || m_DiedFromExplosion) return;
    // Must be set before Enemy::Die is called, since Die and the "dead explode" callback read it
    // to hold back the explosion meant for a droid that was killed.
    m_DiedFromExplosion = true;
    // Cleared ahead of the death, so a droid that blows itself up carries no gem value into it.
    m_Enemy->m_GemValue = 0;
    const engine::Vec3 p = GetObject().Position();
    Level* level = m_Enemy->m_Level;
    m_Enemy->Die(false, nullptr, nullptr, false);
    engine::SceneObject* obj = engine::Templates::Has(m_ExplosionLine_prefab)
                                   ? engine::Templates::TryInstantiate(m_ExplosionLine_prefab, p - engine::Vec3{0.0f, kBlastDrop, 0.0f})
                                   : nullptr;
    if (SploDroidExplosion* blast = obj ? obj->GetComponent<SploDroidExplosion>() : nullptr) {
        blast->Create(level, m_BombType, m_IsBlue ? kBlueReach : 0);
    } else {
        engine::Log::Error("splodroid: template \"" + m_ExplosionLine_prefab + "\" makes no blast; the droid goes without one");
        // An object without the blast component would never be given its shape, so it is removed
        // instead of being left in the level.
        if (obj) engine::Destroy(obj);
    }
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create("smack effect", 0, p);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 6.0f, 1.3f, 0.82f, 1.0f, false, true);
    Play(SoundManager::Instance(), kExplodeSound);
}

void SploDroid::OnTakeHit(Enemy::TakeHitData* hit)
{
    if (!hit || !m_Enemy) return;
    // Works out whether this hit will kill. Health 3 against damage 3 counts as lethal, and an
    // invincible droid always takes the other path.
    if (!m_Enemy->m_Invincible && m_Enemy->m_Health <= hit->damage) {
        if (m_BoxCollider) m_BoxCollider->SetEnabled(false);
        if (m_Enemy->m_Body) {
            m_Enemy->m_Body->SetVelocity({});
            // Stops the body and takes it out of the physics forces. OnFixedUpdate undoes this and
            // the disabled collider if the dead droid is being pushed.
            m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
        }
        if (m_SigntAnim) m_SigntAnim->GetObject().SetActive(false);
        // Without this a droid killed after its warning would still blow up when the delay ran
        // out, as m_DiedFromExplosion is not set by an ordinary kill.
        CancelInvoke(kExplodeCall);
        m_ExplodeScheduled = false;
        return;
    }
    // A hit that does not kill matters only while wandering. Later it must not restart the burst
    // or refill the countdown.
    if (m_State == STATE::WANDERING) {
        SetPlayerTargettingState();
        if (!m_IsBlue) Play(SoundManager::Instance(), kBreakShellSound);
        Play(SoundManager::Instance(), kReactSound);
    }
}

// The blast of a droid that was killed, for those that rolled it in OnStart. It goes off at once,
// while the telegraph and the fire spread wait for frame 21 of the death clip.
void SploDroid::Die(Enemy::DeathData*)
{
    if (m_DiedFromExplosion || !m_ExplodeOnDeath) return;
    const engine::Vec3 p = GetObject().Position();
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(24.0f, 24.0f, 1.3f, 0.82f, 1.0f, false, true);
    if (StageController* stage = StageController::Instance()) stage->SpawnParticles("explosion standard", p, 3, 20.0f, 0.04f);
    Play(SoundManager::Instance(), kExplodeSound);
    Explosion::Spawn("splodroid", p, kDeathBlastRadius, kDeathBlastDamage, Explosion::TARGET_ELEMENT::ALL, true);
}

void SploDroid::OnFixedUpdate()
{
    // The death push: a droid knocked back dead slides on, still, without gravity.
    if (!m_Enemy || !m_Enemy->m_Anim) return;
    if (m_Enemy->m_Anim->IsState(Enemy::PUSHED) && m_Enemy->m_Health <= 0.0f) {
        // Repeated each step while the push lasts, so the sliding body collides again but can no
        // longer be hit.
        m_Enemy->m_Hittable = false;
        if (m_BoxCollider) m_BoxCollider->SetEnabled(true);
        if (m_Enemy->m_Body) {
            m_Enemy->m_Body->SetType(engine::BodyType::DYNAMIC);
            m_Enemy->m_Body->SetGravityScale(0.0f);
        }
    }
}

void SploDroid::OnDeactivate()
{
    // A dead droid is left alone, since its body may be in the middle of the death push.
    if (!m_Enemy || m_Enemy->m_Health <= 0.0f || !m_Enemy->m_Body) return;
    m_Enemy->m_Body->SetVelocity({});
    m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
}

void SploDroid::OnReactivate()
{
    // The health check keeps a corpse from becoming DYNAMIC again after a lethal hit made it
    // KINEMATIC. Speed is not restored; the next step on the ground sets it.
    if (m_Enemy && m_Enemy->m_Health > 0.0f && m_Enemy->m_Body) m_Enemy->m_Body->SetType(engine::BodyType::DYNAMIC);
}
