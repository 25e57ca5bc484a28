/*
 * Runs a floating enemy that bobs while idle and, if electric, cycles through warning, discharge
 * and rest. The cycle is a coroutine that PhysicsUpdate advances by hand, so it halts whenever
 * that method is not run or returns early. The coroutine only changes clips and plays the sound;
 * OnFixedUpdate reads the current clip and derives sparks, shaking, the zap box and the
 * electrified water from it. The list of water tiles is shared between steps so that the charge
 * can be taken back on leaving the discharge, on deactivation or on death.
 */
#include "enemies/air/water/Driftlet.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/MoveAcrossLevels.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kBobHeight = 3.0f;
constexpr float kBobRate = 2.0f;
constexpr engine::Vec2 kViewTestBox{32.0f, 10.0f};
constexpr float kOffScreenRetrySeconds = 0.5f;
constexpr float kAnticipateSeconds = 1.0f;
constexpr float kVolume = 0.7f;
constexpr int kElectrifySparkEvery = 10;
constexpr int kAnticipateSparkEvery = 30;
constexpr float kSparkLift = 16.0f;
constexpr int kSparkVariants = 6;
constexpr float kShakeSpeed = 1.3f;
constexpr float kShakeDecrease = 0.87f;
} // namespace

void Driftlet::OnStart()
{
    m_Started = true;
    if (!m_Enemy) m_Enemy = GetObject().GetComponent<Enemy>();
    // The resting place is stored once, before any bobbing, because each later offset is added to
    // it and not to the current position.
    if (m_FloatyPivot) m_StartPos = m_FloatyPivot->LocalPosition();
    m_RandomOffset = static_cast<float>(engine::Random::Range(0, 100));
    if (m_Electric) m_ElectrifyEnumerator = ElectrifyCycle();
}

bool Driftlet::Shows(std::string_view anim) const
{
    return m_Enemy && m_Enemy->m_Anim && m_Enemy->m_Anim->GetCurrentAnimation() == anim;
}

void Driftlet::Play(std::string_view anim)
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation(anim, true);
}

TileGrid* Driftlet::EnemyGrid() const { return m_Enemy && m_Enemy->m_Level ? m_Enemy->m_Level->FrontGrid() : nullptr; }

// Prefers the level tracked by MoveAcrossLevels, which can differ from the one stored in the
// enemy, and returns 0 when neither exists.
int Driftlet::LevelSteps() const
{
    const Level* level = m_MoveAcrossLevels && m_MoveAcrossLevels->m_CurrentLevel ? m_MoveAcrossLevels->m_CurrentLevel
                                                                                   : (m_Enemy ? m_Enemy->m_Level : nullptr);
    return level ? level->m_Timer : 0;
}

engine::Routine Driftlet::ElectrifyCycle()
{
    auto wholly = [this] {
        const engine::Vec3 p = GetObject().Position();
        return CameraController::IsOnScreen(engine::Vec2{p.x, p.y}, kViewTestBox.x, kViewTestBox.y) ==
               CameraController::OnScreenState::OnScreen;
    };
    for (;;) {
        // Visibility is tested only at the start of a round. A Driftlet that leaves the view later
        // still finishes its warning and discharge.
        while (!wholly()) {
            co_await Utilities::WaitForSecondsCor(kOffScreenRetrySeconds);
        }
        // The warning is part of the delay: a delay of 3 seconds means 2 seconds of idling and 1
        // of warning. Delays below 1 second would make this wait negative.
        co_await Utilities::WaitForSecondsCor(m_ElectrifiyDelay - kAnticipateSeconds);
        Play(ANIM_ANTICIPATE);
        co_await Utilities::WaitForSecondsCor(kAnticipateSeconds);
        Play(ANIM_ELECTRIFY);
        SoundManager::Play(kElectrifySound, kVolume);
        co_await Utilities::WaitForSecondsCor(m_ElectifyTime);
        Play(ANIM_IDLE);
    }
}

void Driftlet::PhysicsUpdate()
{
    if (m_Deactivated) return;
    if (m_Electric && m_ElectrifyEnumerator.IsValid()) Utilities::MoveNextCoroutine(m_ElectrifyEnumerator);
    // In other clips the pivot stays at its last height. On return to idle the sine is read from
    // the running clock, so the bob does not continue from where it paused.
    if (Shows(ANIM_IDLE) && m_FloatyPivot) {
        const float t = static_cast<float>(engine::Time::GameTime());
        m_FloatyPivot->SetLocalPosition(m_StartPos + engine::Vec3{0.0f, kBobHeight * std::sin((t + m_RandomOffset) * kBobRate), 0.0f});
    }
}

void Driftlet::OnFixedUpdate()
{
    if (!m_Enemy) return;
    // It stays put except while a hit pushes it.
    if (m_Enemy->m_Body && m_Enemy->m_Anim) {
        // The type is changed only when it differs, so the body is not set again on each step.
        // Being dynamic during the push lets physics carry it.
        const engine::BodyType want = m_Enemy->m_Anim->IsState(Enemy::PUSHED) ? engine::BodyType::DYNAMIC : engine::BodyType::KINEMATIC;
        if (m_Enemy->m_Body->Type() != want) m_Enemy->m_Body->SetType(want);
    }
    const bool electrify = Shows(ANIM_ELECTRIFY);
    if (!m_Deactivated) {
        if (m_Electric && (electrify || Shows(ANIM_ANTICIPATE))) {
            const int n = LevelSteps() + static_cast<int>(m_RandomOffset);
            // The random offset shifts the rhythm between individuals. With offset 37, level step
            // 13 gives 50, a spark while discharging but not while warning; step 23 gives 60, a
            // spark in both.
            if (n % (electrify ? kElectrifySparkEvery : kAnticipateSparkEvery) == 0) SpawnEffect();
        }
        if (m_Shake && Shows(ANIM_ANTICIPATE)) m_Shake->StartShake(1.0f, 1.0f, false, kShakeSpeed, kShakeDecrease);
        if (m_Shake && electrify) m_Shake->StartShake(2.0f, 1.0f, false, kShakeSpeed, kShakeDecrease);
    }
    // The zap box follows the clip alone, so it goes off in the first step after the discharge
    // clip ends.
    if (m_ZapBox && m_ZapBox->ActiveSelf() != electrify) m_ZapBox->SetActive(electrify);
    // Ends the grace period begun by OnUnfreeze. It stands before the electric check so that the
    // flag is cleared for plain Driftlets too.
    m_UnfrozeThisFrame = false;

    if (!m_Electric) return;
    const StageController* stage = StageController::Instance();
    const engine::Vec3 p = GetObject().Position();
    const bool inView = stage && !stage->IsPointOffscreen(p, kViewMargin);
    const bool active = !m_Deactivated && electrify && inView;
    TileGrid* grid = EnemyGrid();
    if (active && !grid) return;   // no water to carry it
    // With nothing charged there is nothing to release. If tiles remain, the call below goes out
    // with active false to take the charge back.
    if (!active && m_WaterTilesElectrocuting.empty()) return;
    engine::Handle<Driftlet> self(this);
    TileGrid::RegisterElectricityData(
        active, p, grid, m_WaterTilesElectrocuting,
        [self](const WaterTileList& tiles) {
            // The grid reports the tiles through this callback, and they are kept for the next
            // call. The handle covers a report that arrives after the Driftlet is gone.
            if (Driftlet* d = self.Get()) d->m_WaterTilesElectrocuting = tiles;
        },
        kElectricBoxTiles, this);
}

void Driftlet::SpawnEffect()
{
    const float dx = engine::Random::Range(-m_EffectSize.x, m_EffectSize.x);
    const float dy = engine::Random::Range(-m_EffectSize.y, m_EffectSize.y);
    const bool flip = engine::Random::Range(0, 2) == 0;
    const int variant = engine::Random::Range(0, kSparkVariants);
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    const engine::Vec3 local = GetObject().LocalPosition();
    // Position and parent are both given in the parent's frame, so the spark lines up with the
    // Driftlet even in a room away from the world origin.
    pool->Create(kSparkPool, variant, local + engine::Vec3{dx, dy + kSparkLift, 0.0f}, GetObject().Parent(), flip);
}

// Striking it during the discharge hurts the hero instead. The hit is blocked only if the hero
// really took damage; otherwise it goes through.
void Driftlet::OnTakeHit(Enemy::TakeHitData* hit)
{
    if (!hit || !hit->player || !Shows(ANIM_ELECTRIFY) || m_UnfrozeThisFrame) return;
    if (hit->player->GetHurt(&GetObject(), kStrikeDamage, true, nullptr)) hit->BlockHit();
}

void Driftlet::OnDie()
{
    // Releases the water at once, since no later step may come to do it. No callback is passed
    // because the tile list is not needed after death.
    TileGrid::RegisterElectricityData(false, GetObject().Position(), EnemyGrid(), m_WaterTilesElectrocuting, nullptr,
                                      kElectricBoxTiles, this);
}

void Driftlet::OnUnfreeze()
{
    m_Deactivated = false;
    // Hits that land before the next fixed step do not shock the hero, even if the discharge clip
    // was showing when it was frozen.
    m_UnfrozeThisFrame = true;
}

void Driftlet::OnDeactivate()
{
    // The flag makes PhysicsUpdate return early, so the cycle keeps its place and goes on from
    // there after OnUnfreeze. OnFixedUpdate still runs and withdraws the charge from the water.
    m_Deactivated = true;
    if (m_Shake) m_Shake->StopShake();
}
