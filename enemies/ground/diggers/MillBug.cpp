/*
 * Runs the bug as a state machine whose state is the name of the current animation plus two step
 * counters. PhysicsUpdate digs the first hole, waits for the hero, then alternates between loose
 * flight and a spinning chase. Both steer through ChaseTarget, which blends m_Move towards
 * m_Target and turns it into velocity. TakeHit changes the same counters and m_Move, so a hit
 * alters what the next step does. The code plays "spin start" and "spin end" but only watches for
 * "spinning" and "dizzy", so renaming a clip breaks the cycle.
 */
#include "enemies/ground/diggers/MillBug.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/MoveAcrossLevels.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"

namespace {
engine::Vec2 Unit(engine::Vec2 v)
{
    // A vector of almost no length gives zero instead of a division by zero, so a bug right on its
    // target gets no direction.
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.00001f ? engine::Vec2{v.x / length, v.y / length} : engine::Vec2{};
}
} // namespace

// With the default rounding mode 1.3125 becomes 10.5, then 10, then 1.25, while 1.4375 becomes
// 11.5, then 12, then 1.5.
float MillBug::SnapToEighth(float v) { return std::nearbyint(v * 8.0f) / 8.0f; }

void MillBug::OnStart()
{
    if (m_SpriteObject) m_Anim = m_SpriteObject->GetComponent<Animated>();
    if (!m_Anim && m_Enemy) m_Anim = m_Enemy->m_Anim;
    if (!m_Enemy) return;
    m_Enemy->Flip(!m_Enemy->m_GoingRight);
    // Only under a top entrance may it follow the hero into the next room.
    const Level* level = m_Enemy->m_Level;
    if (m_MoveAcrossLevels && !(level && level->OpensAtTop())) {
        // The pointer is cleared along with the component because CurrentLevel reads it; from then
        // on the enemy's own level is the answer.
        engine::Destroy(m_MoveAcrossLevels);
        m_MoveAcrossLevels = nullptr;
    }
}

Level* MillBug::CurrentLevel() const
{
    if (m_MoveAcrossLevels && m_MoveAcrossLevels->m_CurrentLevel) return m_MoveAcrossLevels->m_CurrentLevel;
    return m_Enemy ? m_Enemy->m_Level : nullptr;
}

bool MillBug::Playing(std::string_view name) const { return m_Anim && m_Anim->GetCurrentAnimation() == name; }

void MillBug::SetVelocity(engine::Vec2 v)
{
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity(v);
}

engine::Vec2 MillBug::Velocity() const { return m_Enemy && m_Enemy->m_Body ? m_Enemy->m_Body->Velocity() : engine::Vec2{}; }

Player* MillBug::NearestHero() { return m_Enemy ? m_Enemy->NearestPlayer() : nullptr; }

bool MillBug::DigAround(float radius)
{
    Vazovi* dig = Vazovi::Instance();
    if (!dig) return false;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec3 at{SnapToEighth(p.x), SnapToEighth(p.y), p.z};
    return dig->Dig(at, CurrentLevel(), radius, false, false, 0u).digging;
}

void MillBug::PhysicsUpdate()
{
    if (!m_Enemy || !m_Anim) return;
    // This comes before the room check, so the hole is dug on the first step even if the hero is
    // in another room.
    if (!m_HasDugInitialHole) {
        m_HasDugInitialHole = true;
        DigAround(8.0f);
    }
    if (!m_InitialActivated) {
        const StageController* stage = StageController::Instance();
        if (!stage || stage->m_CurrentLevel != CurrentLevel()) return;
        SetVelocity({});
        // The step that wakes the bug still returns, so it first moves on the next one. Once set,
        // the flag is not tested against the zone again.
        m_InitialActivated = m_Enemy->m_WithinReactingZone;
        return;
    }
    if (Playing("dizzy")) {
        m_BlockHits = false;
        // A push in progress keeps its speed; otherwise the dizzy bug is held still.
        if (!m_Enemy->IsPushed()) SetVelocity({});
        if (m_Anim->AnimationTimer() >= m_DizzyTime) m_Anim->PlayAnimation("flying", true);
        return;
    }
    // The counter runs on outside the chase too. It starts at kNotSpinning, far above m_ChaseTime,
    // so the bug flies first; setting it to 0 gives 120 chase steps by default, wind-up included.
    if (m_ChaseTimer++ < m_ChaseTime) {
        const bool dug = DigAround(5.0f);
        DoSpinChase(dug);
        if (dug) {
            // The pitch is a draw of the run's generator, made whether or not a sound can play.
            const float pitch = 0.9f + engine::Random::Range(0.0f, 0.2f);
            SoundManager::Play(kDigSound, 0.4f, false, 0, false, pitch);
        }
    } else {
        StopSpinning();
    }
    if (Playing("flying")) {
        ChaseTarget(m_FlyingSpeed, kFlyingSmoothing);
        if (++m_FlyingTimer >= m_FlyingTime) {
            m_ChaseTimer = 0;
            m_FlyingTimer = 0;
        }
    }
    UpdateSpriteFlip();
}

void MillBug::DoSpinChase(bool digging)
{
    // The whirr is asked for on every step of the wind-up; the sound gap keeps it from stacking.
    if (!Playing("spinning")) {
        m_Anim->PlayAnimation("spin start");
        SoundManager::Play(kSpinSound, 1.0f);
    }
    m_BlockHits = true;
    // Only a separate sprite object is shaken, since moving the root would move the bug itself.
    // The offset is 2*cos(3t): 2 at step 0, about -1.98 at step 1.
    if (digging && m_SpriteObject && m_SpriteObject != &GetObject()) {
        const engine::Vec3 local = m_SpriteObject->LocalPosition();
        m_SpriteObject->SetLocalPosition(engine::Vec3{2.0f * std::cos(3.0f * static_cast<float>(m_Anim->AnimationTimer())), local.y, local.z});
    }
    if (m_InitialActivated && Playing("spinning")) {
        // The first spinning step aims straight at the target and drops the old drift; later steps
        // only bend m_Move gradually.
        if (m_Anim->AnimationTimer() == 1) {
            SetTarget(true);
            const engine::Vec3 p = GetObject().Position();
            m_Move = Unit({m_Target.x - p.x, m_Target.y - p.y});
        } else {
            ChaseTarget(m_SpinningSpeed, m_SpinningSteeringSlippiness);
        }
        SetVelocity({m_SpinningSpeed * m_Move.x, m_SpinningSpeed * m_Move.y});
    } else {
        SetVelocity({});
    }
}

void MillBug::StopSpinning()
{
    m_BlockHits = false;
    if (m_SpriteObject && m_SpriteObject != &GetObject()) m_SpriteObject->SetLocalPosition(engine::Vec3{});
    if (Playing("spinning")) {
        m_Anim->PlayAnimation("spin end", true);
        SetVelocity({});
    }
}

void MillBug::SetTarget(bool)
{
    const engine::Vec3 p = GetObject().Position();
    engine::Vec2 toward;
    if (Player* hero = NearestHero()) toward = Unit(hero->GetObject().Position2D() - p.XY());
    // The target lies 100 units along the line to the hero, not on him: from (0, 0) with the hero
    // at (30, 40) it is (60, 80), so the bug flies on past. Without a hero it is the bug's own
    // position.
    m_Target = {p.x + kTargetDistance * toward.x, p.y + kTargetDistance * toward.y, p.z};
}

void MillBug::ChaseTarget(float speed, float s)
{
    if (!m_InitialActivated || !m_Anim) return;
    if (m_Anim->AnimationTimer() % kRetargetSteps == 0) SetTarget(true);
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 u = Unit({m_Target.x - p.x, m_Target.y - p.y});
    // Each step takes 1/s of the new direction and keeps the rest. With s = 8, from rest towards
    // (1, 0), x goes 0.125, then about 0.234. An s of 0 leaves m_Move as it is.
    if (s != 0.0f) m_Move = {(u.x + (s - 1.0f) * m_Move.x) / s, (u.y + (s - 1.0f) * m_Move.y) / s};
    SetVelocity({speed * m_Move.x, speed * m_Move.y});
}

void MillBug::UpdateSpriteFlip()
{
    Player* hero = NearestHero();
    if (!hero || !m_Enemy) return;
    const bool right = !(GetObject().Position().x > hero->GetObject().Position().x);
    if (m_Enemy->m_GoingRight != right) m_Enemy->Flip(right);
}

void MillBug::TakeHit(Enemy::TakeHitData* data)
{
    if (!data || !m_Enemy) return;
    if (m_BlockHits) {
        const DoDamage* source = data->doDamage;
        const bool hurts = source && (source->m_RelicId == kWarHorn || source->m_IsExplosion);
        // A hit with no source counts as harmless and is blocked. Blocked hits still run the code
        // below, so they push the spinning bug as well.
        if (!hurts) data->BlockHit();
    }
    m_Enemy->m_KnockbackValue = 0.5f;
    if (Playing("dizzy")) {
        m_Anim->PlayAnimation("flying", true);
        return;
    }
    if (Playing("flying")) m_ChaseTimer = 0;
    if (Playing("spinning")) {
        m_Enemy->m_KnockbackValue = 0.0f;
        // Leaves at least 40 more chase steps by default: a counter at 100 drops to 80, one at 50
        // stays.
        m_ChaseTimer = std::min(m_ChaseTimer, m_ChaseTime - m_ChaseTimeAfterHit);
        if (Player* hero = NearestHero()) {
            const engine::Vec2 away = Unit(GetObject().Position2D() - hero->GetObject().Position2D());
            // The push goes into m_Move because the spin sets the velocity from it on every step;
            // steering then wears it off.
            m_Move = {m_Move.x + m_KnockbackWhileSpinning * away.x, m_Move.y + m_KnockbackWhileSpinning * away.y};
        }
    }
}

void MillBug::Deactivate() { SetVelocity({}); }
