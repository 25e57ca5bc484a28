/*
 * Flies one cog from the capsule to the hero in fixed steps and then destroys it. A single step
 * counter drives the flight: the cog rises at 2 units a step, slows from step 20, hangs still from
 * step 45, and at step 60 turns toward the hero. The hero's position is read again on each step,
 * so the cog follows a moving hero until it is close enough to collect.
 */
#include "items/capsule/CogOnStringReturn.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/capsule/CapsuleEffect.hpp"
#include "items/money/RunEconomy.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

void CogOnStringReturn::MoveUpSFX()
{
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("player_follow_wood_key_burn", 0.7f);
}

void CogOnStringReturn::MoveDownSFX(float volume)
{
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("player_follow_wood_key_break", volume);
}

void CogOnStringReturn::CollectSFX()
{
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("player_pickup_gear", 0.7f);
}

void CogOnStringReturn::OnAwake() { anim = GetObject().GetComponent<Animated>(); }

void CogOnStringReturn::OnEnable()
{
    curMoveDir = {0.0f, 1.0f, 0.0f};
    m_Intensity = 1.0f;
    SetSpriteFlash(GetObject(), engine::Color::White(), m_Intensity);
}

engine::Vec3 CogOnStringReturn::GetTarget() const
{
    // Without a hero the cog is its own target. The distance is then 0, so it collects on the spot
    // as soon as the approach begins.
    const Player* hero = StageController::CurrentHero();
    return hero ? hero->GetObject().Position() : GetObject().Position();
}

engine::Vec3 CogOnStringReturn::GetDirToTarget() const
{
    const engine::Vec3 t = GetTarget();
    const engine::Vec3 p = GetObject().Position();
    const float dx = t.x - p.x;
    const float dy = t.y - p.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Too short to divide by: a zero direction is returned instead.
    if (len < 0.00001f) return {};
    return {dx / len, dy / len, 0.0f};
}

float CogOnStringReturn::GetSqrDistToTarget() const
{
    const engine::Vec3 t = GetTarget();
    const engine::Vec3 p = GetObject().Position();
    return (t.x - p.x) * (t.x - p.x) + (t.y - p.y) * (t.y - p.y);
}

void CogOnStringReturn::CreateTwinkle(int num, float radius)
{
    const engine::Vec3 p = GetObject().Position();
    for (int i = 0; i < num; ++i) {
        // Drawn before the name check, so the number of random draws does not depend on whether a
        // twinkle is set.
        const engine::Vec2 d = engine::Random::InsideUnitCircle();
        if (m_CogOnStringTwinklePrefab.empty()) continue;
        SpawnCapsuleEffect(m_CogOnStringTwinklePrefab, {p.x + radius * d.x, p.y + radius * d.y, p.z});
    }
}

void CogOnStringReturn::OnFixedUpdate()
{
    if (m_Collected) return;
    ++timer;
    if (timer == 18) {
        m_Intensity = 0.0f;
        SetSpriteFlash(GetObject(), engine::Color::White(), m_Intensity);
    }
    float s = 2.0f;
    int twinklePeriod = 10;
    if (curPhase == PHASE::RISE) {
        if (timer == 1) MoveUpSFX();
        if (timer >= 20) {
            // Eases the speed from 2 to 0 over steps 20 to 45: at step 30, t is 0.4 and the speed
            // 1.2.
            const float t = std::clamp(static_cast<float>(timer - 20) / 25.0f, 0.0f, 1.0f);
            s = 2.0f - 2.0f * t;
        }
        if (timer == 25 && anim) anim->PlayAnimation("twirl into", true);
        if (timer == kRiseSteps) {
            curPhase = PHASE::TO_PLAYER;
            const engine::Vec3 d = GetDirToTarget();
            // 45 degrees off the direct line, to a random side.
            const float angle = 0.7853982f * static_cast<float>(Utilities::RandomSign());
            const float c = std::cos(angle);
            const float sn = std::sin(angle);
            // A plain 2D rotation: straight up (0, 1) turned by +45 degrees becomes about (-0.71,
            // 0.71).
            curMoveDir = {d.x * c - d.y * sn, d.x * sn + d.y * c, 0.0f};
            MoveDownSFX(0.7f);
        }
    }
    // Not an else: the step that ends the rise also takes the first step toward the hero.
    if (curPhase == PHASE::TO_PLAYER) {
        s = 5.0f;
        twinklePeriod = 4;
        const engine::Vec3 d = GetDirToTarget();
        // Through step 75 the direction bends gradually; after that it is the direct line, so the
        // cog cannot keep circling.
        if (timer <= kStraightAfter) {
            const engine::Vec2 turned = Utilities::CircularLerp({curMoveDir.x, curMoveDir.y}, {d.x, d.y}, 0.1f, true);
            curMoveDir = {turned.x, turned.y, 0.0f};
        } else {
            curMoveDir = d;
        }
        // A squared distance, so 64 means within 8 units.
        if (GetSqrDistToTarget() < 64.0f) {
            Collect();
            return;
        }
    }
    m_LastSpeed = s;
    engine::Vec3 p = GetObject().Position();
    p.x += s * curMoveDir.x;
    p.y += s * curMoveDir.y;
    GetObject().SetPosition(p);
    // Nothing twinkles once the rise slows below 2, so the rise twinkles at steps 10 and 20.
    if (s >= 2.0f && timer % twinklePeriod == 0) CreateTwinkle(1, 8.0f);
}

void CogOnStringReturn::Collect()
{
    // Stops later fixed steps from moving the cog or collecting it twice.
    m_Collected = true;
    GetObject().SetPosition(GetTarget());
    CreateTwinkle(engine::Random::Range(5, 7), 32.0f);
    CollectSFX();
    engine::Destroy(&GetObject());
}

