/*
 * Moves the pieces of the boss's room in fixed steps and turns their water crossings into waves.
 * Fish pass a splash to the boss through BossWaves, while AquaMoleSea::Splash takes its numbers
 * from AquaMoleRules::SplashWaves and writes them into the boss's m_SeaParts. StepWave then swings
 * and settles each part on a clock shared by the row. A spike ball glides in by routine, and its
 * fixed step counts how long it has stood still. Leaping fish and splash projectiles return to the
 * object pool, so their setup must reset whatever the last use left.
 */
#include "bosses/aquamole/AquaMoleParts.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/aquamole/AquaMoleRules.hpp"
#include "bosses/aquamole/AquaMoleZirove.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

std::vector<AquaMoleSea*> AquaMoleSea::Sea;

namespace {

float AmStep() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// Without a pool the object is only switched off, not destroyed, so pointers to it stay valid
// either way only as long as its owner keeps it.
void ReturnToPool(engine::SceneObject& object)
{
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Remove(object);
    else object.SetActive(false);
}

// "amk splash" playing a clip, mirrored at random.
void PooledSplash(engine::Vec3 at, std::string_view clip)
{
    const bool right = engine::Random::Value() >= 0.5f;
    engine::SceneObject* splash = ObjectPool::CreateIfPooled("amk splash", 0, at);
    if (!splash) return;
    splash->SetLocalScale(engine::Vec3{right ? 1.0f : -1.0f, 1.0f, 0.0f});
    if (Animated* anim = splash->GetComponent<Animated>()) anim->PlayAnimation(clip, true);
}

void BossWaves(bool up, float force, int reach, float x)
{
    if (AquaMoleZirove* boss = AquaMoleZirove::Instance) boss->DoWaves(up, force, reach, x);
}

} // namespace

// ---- sea ----

void AquaMoleSea::OnAwake()
{
    // Splash finds its neighbours in m_SeaParts, so a part that wakes before the boss instance
    // exists joins only the static list and its Splash sends no wave.
    if (AquaMoleZirove* boss = AquaMoleZirove::Instance) boss->m_SeaParts.push_back(this);
    std::erase_if(Sea, [](AquaMoleSea* s) { return s == nullptr || s->IsDestroyed(); });
    Sea.push_back(this);
}

void AquaMoleSea::OnDestroy()
{
    Sea.clear();
    if (AquaMoleZirove* boss = AquaMoleZirove::Instance) std::erase(boss->m_SeaParts, this);
}

void AquaMoleSea::RemoveSea()
{
    // Dead entries go first because the loop below dereferences each one. The parts are switched
    // off, not destroyed.
    std::erase_if(Sea, [](AquaMoleSea* s) { return s == nullptr || s->IsDestroyed(); });
    for (AquaMoleSea* part : Sea) part->GetObject().SetActive(false);
    Sea.clear();
}

void AquaMoleSea::OnFixedUpdate() { StepWave(); }

void AquaMoleSea::StepWave()
{
    // Cuts a splash with a force above 1 back to m_MaxHeight, and a negative one to a flat sea.
    m_Height = std::clamp(m_Height, 0.0f, m_MaxHeight);
    const float w = std::sin((m_SeaTimer + m_Offset) * m_WaveFrequency);
    if (m_SpritePivot) {
        const engine::Vec3 p = m_SpritePivot->LocalPosition();
        const engine::Vec3 target{0.0f, m_Height * w, 0.0f};
        // The sprite covers a tenth of the remaining way per step, so a new splash swells up
        // instead of jumping.
        m_SpritePivot->SetLocalPosition(engine::Vec3{p.x + (target.x - p.x) * 0.1f, p.y + (target.y - p.y) * 0.1f,
                                                     p.z + (target.z - p.z) * 0.1f});
    }
    // The height shrinks by a fixed share, so the wave fades out smoothly: with the default 0.03,
    // a height of 6 becomes 5.82, then about 5.65.
    m_Height -= m_Height * std::clamp(m_SettleSpeed, 0.0f, 1.0f);
    // One clock for the whole row: the first part to step in a stage step advances it.
    const int step = StageController::Instance() ? StageController::Instance()->Timer() : 0;
    // Both values are static. Without this check a row of ten parts would run the clock ten times
    // too fast.
    if (m_LastFrameUpdatedTimer != step) {
        m_LastFrameUpdatedTimer = step;
        m_SeaTimer += AmStep();
    }
}

void AquaMoleSea::Splash(bool up, float force, int reach)
{
    // The clock is static, so this restarts the swing of every part, not just the splashed one.
    m_SeaTimer = up ? 0.0f : m_WaveFrequency * 0.5f;
    AquaMoleZirove* boss = AquaMoleZirove::Instance;
    if (!boss) return;
    const auto& parts = boss->m_SeaParts;
    // Distance along the row is counted in positions within this list, not in x, so the order of
    // m_SeaParts decides how the wave spreads.
    const auto self = std::find(parts.begin(), parts.end(), this);
    if (self == parts.end()) return;
    const auto waves = AquaMoleRules::SplashWaves(static_cast<int>(parts.size()), static_cast<int>(self - parts.begin()),
                                                  reach, m_MaxHeight, force, m_WaveLength);
    // SplashWaves returns one entry per part in the same order. Every part is overwritten, so a
    // new splash replaces the wave still running, and parts out of reach get height 0.
    for (size_t i = 0; i < parts.size(); ++i) {
        parts[i]->m_Offset = waves[i].offset;
        parts[i]->m_Height = waves[i].height;
    }
}

// ---- fish that follows ----

void AMKFish::Init(Level* level, engine::Vec3 pos, engine::SceneObject* target, int offset, float splashY)
{
    GetObject().SetPosition(pos);
    m_Target = target;
    m_Offset = offset;
    m_SplashY = splashY;
    // Starts the crossing test in PhysicsUpdate from the spawn point. A leftover position on the
    // other side of m_SplashY would cause a splash on the first move.
    m_PrevPos = pos;
    // A chain fish takes only its level and the doubled-health curse: no other health rule, no
    // place on the stage's enemy list and no strong roll.
    if (!m_Enemy) return;
    m_Enemy->m_Level = level;
    const IEnemyDifficulty& rules = EnemyLinks::Difficulty();
    if (rules.IsOn(DifficultySettings::ID::ENEMIES_DOUBLE_HP)) {
        m_Enemy->ApplyHPMultiplierCurse(rules.GetValue(DifficultySettings::ID::ENEMIES_DOUBLE_HP));
    }
}

// Follows the target by replaying its recorded positions from a queue, one per call. The fish
// waits at its spawn point until m_Offset positions are stored, then drops the oldest and moves to
// the new front. With an offset of 15 it first moves on the 15th call, to the position recorded on
// the 2nd. m_Offset must be at least 2, or the pop leaves no front to read.
void AMKFish::PhysicsUpdate()
{
    engine::SceneObject* target = m_Target.Get();
    if (!target) {
        engine::Destroy(&GetObject());
        return;
    }
    // Recording stops here and the rest of the queue is played out, so the fish still swims to the
    // last recorded position before it goes. An empty queue ends it at once.
    if (DestroyOnReachLocation) {
        if (!m_PosHistory.empty()) m_PosHistory.pop_front();
        if (m_PosHistory.empty()) {
            engine::Destroy(&GetObject());
            return;
        }
    } else {
        m_PosHistory.push_back(target->Position());
        if (static_cast<int>(m_PosHistory.size()) < m_Offset) return;
        m_PosHistory.pop_front();
    }
    const engine::Vec3 front = m_PosHistory.front();
    engine::Vec3 p = GetObject().Position();
    // The flip and the tilt compare the old position with the new one, so both must come before
    // SetPosition.
    if (m_Enemy) m_Enemy->Flip(p.x < front.x);
    // Tilts by five per unit climbed or dropped, with the sign following the swimming direction: 2
    // up while moving right gives 10, 2 up while moving left gives -10.
    GetObject().SetLocalRotation((p.y - front.y) * 5.0f * (p.x - front.x >= 0.0f ? 1.0f : -1.0f));
    GetObject().SetPosition(front);
    p = front;
    // Needs the last position below the line and the new one above it, so a fish that stays on one
    // side makes no splash.
    if (p.y > m_SplashY && m_PrevPos.y < m_SplashY) {
        PooledSplash({p.x, m_SplashY - 8.0f, 0.0f}, "splashsmall");
        BossWaves(true, 0.5f, 5, p.x);
    } else if (p.y < m_SplashY && m_PrevPos.y > m_SplashY) {
        PooledSplash({p.x, m_SplashY - 16.0f, 0.0f}, "splashsmall");
        BossWaves(false, 0.5f, 5, p.x);
    }
    m_PrevPos = p;
}

void AMKFish::OnTakeHit(Enemy::TakeHitData* data)
{
    if (!data || !m_Enemy || !m_Shake) return;
    // Shakes only on the killing hit: health 3 with damage 3 shakes, with damage 2 it doesn't. The
    // damage must not have been taken off m_Health yet.
    if (m_Enemy->m_Health - data->damage <= 0.0f) m_Shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
}

bool AMKFish::IsOnScreen() const
{
    // Without a camera the fish counts as on screen.
    return !CameraController::Instance() || CameraController::IsOnScreen(GetObject().Position2D());
}

// ---- leaping fish ----

void AMKFishAnimation::Init(float jumpX, float jumpY, bool waterless)
{
    m_Body = GetObject().GetComponent<engine::Rigidbody>();
    if (m_Body) m_Body->SetVelocity({jumpX, jumpY});
    // The start height is both the splash line and the landing line, so it and m_Waterless must be
    // set before the first splash below.
    m_StartPos = GetObject().Position();
    m_Waterless = waterless;
    m_Splashes = 0;
    SpawnSmallSplash(true, 0.0f);
}

void AMKFishAnimation::SpawnSmallSplash(bool up, float yOffset)
{
    if (m_Waterless) return;
    ++m_Splashes;
    const engine::Vec3 p = GetObject().Position();
    PooledSplash({p.x, m_StartPos.y + yOffset, 0.0f}, "splashsmall");
    BossWaves(up, 0.5f, 5, p.x);
    SoundManager::Play("amk_small_splash", 0.2f, false, 8);
}

void AMKFishAnimation::OnUpdate()
{
    const StageController* stage = StageController::Instance();
    if ((stage && stage->IsPaused()) || engine::Time::TimeScale() == 0.0f || !m_Body) return;
    const engine::Vec2 v = m_Body->Velocity();
    const bool right = v.x > 0.0f;
    GetObject().SetLocalScale(engine::Vec3{right ? 1.0f : -1.0f, 1.0f, 1.0f});
    // At a standstill there is no direction to nose along: the turn is kept.
    if (v.x == 0.0f && v.y == 0.0f) return;
    // Its nose along the arc: the right axis along the velocity, or against it when mirrored.
    const float angle = std::atan2(v.y, v.x) * 57.29578f;
    // The mirrored sprite already points left, so half a turn comes off: a velocity of (-1, 1) has
    // angle 135 and turns the fish by -45.
    GetObject().SetRotation(right ? angle : angle - 180.0f);
}

void AMKFishAnimation::OnFixedUpdate()
{
    // Strictly below, so the fish isn't taken back while still at its starting height. The splash
    // comes first because it reads the fish's position.
    if (GetObject().Position().y < m_StartPos.y) {
        SpawnSmallSplash(false, -8.0f);
        ReturnToPool(GetObject());
    }
}

// ---- spike ball ----

void SpikeBall::OnStart()
{
    if (!m_Body) m_Body = GetObject().GetComponent<engine::Rigidbody>();
    if (!m_GroundCollision) m_GroundCollision = GetObject().GetComponent<GroundDetection>();
    m_PrevPos = GetObject().Position();
}

// Looks up the same components as OnStart, so the glide doesn't depend on OnStart having run. The
// body is kinematic until SpawnGlide ends, which keeps gravity from pulling it off its path.
void SpikeBall::AquaMoleSpawn(engine::Vec3 spawnPos)
{
    if (!m_Body) m_Body = GetObject().GetComponent<engine::Rigidbody>();
    if (!m_GroundCollision) m_GroundCollision = GetObject().GetComponent<GroundDetection>();
    if (m_Body) m_Body->SetKinematic(true);
    m_Gliding = true;
    StartRoutine(SpawnGlide(spawnPos));
}

engine::Routine SpikeBall::SpawnGlide(engine::Vec3 spawnPos)
{
    for (;;) {
        const engine::Vec3 p = GetObject().Position();
        const engine::Vec3 d = spawnPos - p;
        const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (dist * dist < 1e-10f) break;
        // Moves 0.5 per fixed step, so 10 units take 20 steps. The last step lands exactly on
        // spawnPos, which lets the check above end the loop instead of overshooting back and
        // forth.
        GetObject().SetPosition(dist <= 0.5f ? spawnPos : p + d * (0.5f / dist));
        co_await engine::NextFixedStep{};
    }
    m_Gliding = false;
    if (m_Body) m_Body->SetKinematic(false);
}

bool SpikeBall::InWater() const { return m_GroundCollision && m_GroundCollision->IsInWater(); }

bool SpikeBall::TouchesWall() const
{
    engine::Physics& physics = engine::Physics::Get();
    const engine::QueryFilter filter = engine::QueryFilter::Solid(m_WallLayer);
    for (const engine::SceneObject* probe : m_WallChecks) {
        if (!probe) continue;
        engine::Collider* hits[2] = {};
        const int n = physics.OverlapPoint(probe->Position2D(), filter, hits);
        for (int i = 0; i < n; ++i) {
            // The ball's own collider and those of its children don't count as a wall.
            if (hits[i] && &hits[i]->GetObject() != &GetObject() && !hits[i]->GetObject().IsChildOf(&GetObject())) return true;
        }
    }
    return false;
}

void SpikeBall::OnFixedUpdate()
{
    const engine::Vec3 p = GetObject().Position();
    if (const CameraController* camera = CameraController::Instance()) {
        // Comes before the m_Destroyed check, so a ball that rises past the view is removed at
        // once even while its disappear clip plays.
        if (p.y > camera->GetFloatPosition().y + camera->HEIGHT + 16.0f) {
            engine::Destroy(&GetObject());
            return;
        }
    }
    if (m_Destroyed) return;
    if (InWater() && TouchesWall()) {
        DestroyBall();
        return;
    }
    const engine::Vec3 d = p - m_PrevPos;
    // Squared distance, so moves shorter than 0.00001 count as standing still. With the defaults
    // the warning clip starts at the 100th still step and the ball goes at the 150th; one real
    // move restarts the count.
    if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) {
        ++m_MovingTimer;
        // Comparing the clip name keeps the warning from restarting on every step after the
        // threshold.
        if (m_Anim && m_MovingTimer >= m_FramesBeforeAnticipateAnim && m_Anim->GetCurrentAnimation() != "anticipate") {
            m_Anim->PlayAnimation("anticipate");
        }
        if (m_MovingTimer >= m_MaxFramesStandingStill) {
            DestroyBall();
            return;
        }
    } else {
        m_MovingTimer = 0;
    }
    m_PrevPos = p;
}

void SpikeBall::OnCollisionEnter(const engine::Collision& c)
{
    if (m_Destroyed || !c.collider) return;
    engine::SceneObject& other = c.collider->GetObject();
    // The other ball's collider may sit on a direct child, so the parent is checked too.
    if (other.GetComponent<SpikeBall>() || (other.Parent() && other.Parent()->GetComponent<SpikeBall>())) DestroyBall();
}

void SpikeBall::DestroyBall()
{
    // Water, standstill and collisions can each end the ball. The flag lets only the first start
    // the clip and the delayed DestroyMe, and it also stops the checks in OnFixedUpdate.
    if (m_Destroyed) return;
    m_Destroyed = true;
    if (m_Anim) m_Anim->PlayAnimation("disappear", true);
    Invoke("DestroyMe", 0.2f, [this] { DestroyMe(); });
}

void SpikeBall::DestroyMe()
{
    ObjectPool::CreateIfPooled("dust puff small", 0, GetObject().Position());
    engine::Destroy(&GetObject());
}

void SpikeBall::StartShake()
{
    Destructible* part = GetObject().GetComponentInChildren<Destructible>(true);
    // Without a Destructible that knows its player there is neither shake nor knockback.
    if (!part || !part->m_Player) return;
    if (m_Shake) m_Shake->StartShake(8.0f, 0.0f, false, 1.3f, 0.88f);
    part->m_Player->InstantKnockBack(12.0f);
}

void SpikeBall::OnReset()
{
    if (DestroyOnReset) engine::Destroy(&GetObject());
}

// ---- splash projectile ----

void AquaMoleSplashProjectile::OnEnable()
{
    // Runs on each reuse from the pool, so the count restarts and the collider is off again until
    // the tenth step.
    m_Timer = 0;
    if (!m_Col) m_Col = GetObject().GetComponentInChildren<engine::Collider>(true);
    if (m_Col) m_Col->SetEnabled(false);
}

void AquaMoleSplashProjectile::OnFixedUpdate()
{
    ++m_Timer;
    if (m_Timer == 10 && m_Col) m_Col->SetEnabled(true);
    // The margin of 16 lets the splash leave the view fully before it is pooled. Without a camera
    // it is never returned here.
    if (CameraController::Instance() &&
        CameraController::IsOnScreen(GetObject().Position2D(), 16.0f, 16.0f) == CameraController::OnScreenState::OffScreen) {
        ReturnToPool(GetObject());
    }
}
