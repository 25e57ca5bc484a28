/*
 * Eases the lava sea between two heights and rolls waves that toss balls behind them. The sea
 * moves only while Activated is set, and other code steers it through that flag and Rise. A wave
 * needs its direction from Init before it starts, because its first balls and all its travel use
 * it; a short routine then changes the targets that the fixed update eases toward. Both components
 * listen for the defeat flash only while enabled.
 */
#include "bosses/tinker/TinkerLava.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "bosses/framework/BossDeathControl.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/threats/LavaWaveBall.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/motion/SwayScript.hpp"

namespace {

// A straight move toward target by at most maxDelta, landing on it when that close.
engine::Vec3 MoveToward(engine::Vec3 from, engine::Vec3 target, float maxDelta)
{
    const engine::Vec3 d = target - from;
    const float dist = d.Length();
    // The zero test keeps the division below valid even for a negative maxDelta.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return from + d * (maxDelta / dist);
}

} // namespace

void TinkerLava::OnAwake() { Instance = this; }

void TinkerLava::OnDestroy()
{
    // A newer sea may have taken the slot, and its pointer must survive this one's end.
    if (Instance == this) Instance = nullptr;
}

void TinkerLava::TakeStartPosition()
{
    m_StartPos = GetObject().Position();
    m_Started = true;
}

void TinkerLava::OnStart()
{
    // A position taken earlier is kept, even if the object has moved since.
    if (!m_Started) TakeStartPosition();
    for (DoDamage* damage : m_DoDamages) {
        // Replaces the whole list, so any names set before are lost.
        if (damage) damage->m_EnemyBlackList = {std::string(kBossName)};
    }
}

void TinkerLava::OnEnable()
{
    // A second listener would overwrite the token of the first, which could then no longer be
    // removed.
    if (m_Subscribed) return;
    m_FlashToken = BossDeathControl::OnFlashEvent.AddListener([this] { RemoveLava(); });
    m_Subscribed = true;
}

void TinkerLava::OnDisable()
{
    if (m_Subscribed) BossDeathControl::OnFlashEvent.RemoveListener(m_FlashToken);
    m_Subscribed = false;
}

void TinkerLava::OnFixedUpdate()
{
    if (!Activated) return;
    // The target is worked out afresh each step, so switching Rise midway turns the sea from where
    // it stands; the full 40 units at 0.5 take 80 steps.
    const engine::Vec3 target = m_StartPos + engine::Vec3{0.0f, Rise ? m_RiseHeight : 0.0f, 0.0f};
    GetObject().SetPosition(MoveToward(GetObject().Position(), target, m_RiseSpeed));
}

engine::Vec3 TinkerLava::GetSeaLevel() const { return GetObject().Position() + engine::Vec3{kSeaLevelOffsetX, 0.0f, 0.0f}; }

void TinkerLava::RemoveLava()
{
    // Switched off rather than destroyed, so Instance goes on pointing at it.
    GetObject().SetActive(false);
    if (ObjectPool* pool = ObjectPool::Instance()) pool->ReturnParticlesToPoolByName({std::string(kPlopPool)});
}

void LavaWave::Init(int x)
{
    // One number serves as mirror and direction, so x should be 1 or -1; 2 would double both width
    // and travel speed.
    GetObject().SetLocalScale(engine::Vec3{static_cast<float>(x), 1.0f, 1.0f});
    m_Dir = x;
}

void LavaWave::OnEnable()
{
    if (m_Subscribed) return;
    m_FlashToken = BossDeathControl::OnFlashEvent.AddListener([this] { RemoveWave(); });
    m_Subscribed = true;
}

void LavaWave::OnDisable()
{
    if (m_Subscribed) BossDeathControl::OnFlashEvent.RemoveListener(m_FlashToken);
    m_Subscribed = false;
}

void LavaWave::RemoveWave() { engine::Destroy(&GetObject()); }

void LavaWave::OnStart()
{
    if (_sway) _sway->Scale = engine::Random::Range(0.7f, 1.3f);
    // The bound is drawn anew before every ball: one always, a second half the time.
    for (int i = 0;; ++i) {
        // At i = 2 no draw can pass, so two balls are the limit.
        const int n = engine::Random::Range(1, 3);
        if (i >= n) break;
        ThrowBall();
    }
    StartRoutine(WaveRoutine());
}

void LavaWave::ThrowBall()
{
    const float r = engine::Random::Range(m_BallXSpawnRange.x, m_BallXSpawnRange.y);
    // Balls start behind the wave: with m_Dir 1 and r 16, the spot is 16 units to its left.
    const engine::Vec3 at = GetObject().Position() + engine::Vec3{-static_cast<float>(m_Dir) * r, 0.0f, 0.0f};
    engine::SceneObject* parent = GetObject().Parent();
    const engine::Vec3 local = parent ? parent->InverseTransformPoint(at) : at;
    ObjectPool* pool = ObjectPool::Instance();
    engine::SceneObject* ball = pool ? pool->Create(kBallPool, 0, local, parent, false) : nullptr;
    const float vx = engine::Random::Range(m_BallXVelRange.x, m_BallXVelRange.y);
    const float vy = engine::Random::Range(m_BallYVelRange.x, m_BallYVelRange.y);
    const engine::Vec2 velocity{-static_cast<float>(m_Dir) * vx, vy};
    // Recorded before the pool result is checked, so throws count even without a ball.
    m_Throws.push_back({at, velocity});
    if (!ball) return;   // a spent pool: the wave rolls on without it
    if (LavaWaveBall* lava = ball->GetComponent<LavaWaveBall>(); lava && lava->m_Body) {
        lava->m_Body->SetVelocity(velocity);
    }
}

engine::Routine LavaWave::WaveRoutine()
{
    m_TargetHeight = m_InitHeight;
    if (m_WavePivot) m_WavePivot->SetLocalPosition(engine::Vec3{0.0f, m_InitHeight, 0.0f});
    // The wave creeps in low at half speed, 0.6 for the default 1.2, and gets its full targets a
    // second later.
    m_TargetSpeed = 0.5f * m_Speed;
    co_await engine::WaitSeconds(1.0f);
    m_TargetHeight = m_UpHeight;
    m_TargetSpeed = m_Speed;
}

void LavaWave::OnFixedUpdate()
{
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    if (m_WavePivot) {
        const engine::Vec3 p = m_WavePivot->LocalPosition();
        // Each step closes a dt-sized share of the gap: at dt 0.02, going from -16 toward 12 gains
        // 0.56 first. The clamp stops a long step from overshooting.
        const float f = std::clamp(dt, 0.0f, 1.0f);
        m_WavePivot->SetLocalPosition(engine::Vec3{p.x + (0.0f - p.x) * f, p.y + (m_TargetHeight - p.y) * f, 0.0f});
    }
    m_Vel += (m_TargetSpeed - m_Vel) * std::clamp(5.0f * dt, 0.0f, 1.0f);
    // m_Vel is in units per fixed step, so it isn't multiplied by dt here.
    GetObject().SetPosition(GetObject().Position() + engine::Vec3{m_Vel * static_cast<float>(m_Dir), 0.0f, 0.0f});
}
