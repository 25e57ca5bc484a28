/*
 * Eases the camera overlay's alpha toward a value set by the hero's height above the enchantress's
 * head, and rolls for flames in the current level and the one below it. SwitchOn puts the
 * component on the overlay and enables it, and being enabled resets the alpha to zero. From then
 * on each fixed step looks up the boss and hero afresh: while she has health the tint and flames
 * follow the distance, otherwise the tint fades and no flames are rolled. The current alpha is
 * kept only in the sprite's colour.
 */
#include "bosses/enchantress/vines/EnchantressFilter.hpp"
#include "bosses/enchantress/vines/EnchantressFlameLink.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/enchantress/Enchantress.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// Tint
constexpr float kAboveHeadTop = 32.0f;
constexpr float kFullDistance = 320.0f;
constexpr float kAlphaEasing = 0.05f;
constexpr float kFadeOutPerStep = 0.05f;

// Flames
constexpr int kRarestChance = 9;
constexpr int kChanceRange = 5;
constexpr int kCommonestChance = 4;
constexpr int kMostFlamesAtOnce = 2;
constexpr float kFilterTile = 16.0f;
constexpr float kFlameSpeed = 30.0f;
constexpr float kFlameSideMax = 40.0f;
constexpr float kFlameUpMin = 20.0f;
constexpr float kFlameUpMax = 30.0f;

// The level's position is its top left corner, so the area runs right by the width and down by the
// height. A level of 20 by 10 tiles at (0, 0) gets flames at x 0 to 320 and y -160 to 0.
void SpawnIn(const Level& level)
{
    // The flames are cosmetic: their draws leave the run's generator alone.
    engine::SystemRandom& draws = Utilities::SystemRandom();
    // The upper bound is exclusive, hence the + 1: one or two flames.
    const int count = draws.Next(1, kMostFlamesAtOnce + 1);
    const engine::Vec3 origin = level.GetObject().Position();
    const float width = kFilterTile * static_cast<float>(level.m_Width);
    const float height = kFilterTile * static_cast<float>(level.m_Height);
    for (int i = 0; i < count; ++i) {
        const float x = Utilities::srand(origin.x, origin.x + width);
        const float y = Utilities::srand(origin.y - height, origin.y);
        EnchantressFilter::SpawnParticle({x, y, origin.z});
    }
}

} // namespace

EnchantressFilter* EnchantressFilter::SwitchOn(CameraController& camera)
{
    engine::SpriteRenderer* tint = camera.m_EnchantressFilter.Get();
    if (!tint) return nullptr;
    engine::SceneObject& overlay = tint->GetObject();
    EnchantressFilter* made = overlay.GetComponent<EnchantressFilter>();
    if (!made) {
        made = &overlay.AddComponent<EnchantressFilter>();
        // Set before an inactive overlay is switched on below, because OnEnable clears the alpha
        // through this handle.
        made->filter = tint;
    }
    // If the overlay is on and its filter enabled, neither branch runs, so a repeated call does
    // not restart the tint from zero.
    if (!overlay.ActiveSelf()) {
        overlay.SetActive(true);
        engine::Log::Info("enchantress: the screen filter is on");
    } else if (!made->IsEnabled()) {
        made->SetEnabled(true);
    }
    return made;
}

float EnchantressFilter::Alpha() const
{
    const engine::SpriteRenderer* tint = filter.Get();
    return tint ? tint->GetColor().a : 0.0f;
}

void EnchantressFilter::SetAlpha(float alpha)
{
    engine::SpriteRenderer* tint = filter.Get();
    if (!tint) return;
    engine::Color colour = tint->GetColor();
    colour.a = alpha;
    tint->SetColor(colour);
}

void EnchantressFilter::OnEnable() { SetAlpha(0.0f); }

float EnchantressFilter::WantedAlpha(float dist)
{
    // Clamped at both ends: dist 0 gives 0.2, dist 160 gives 0.05 + 0.15 * 0.5 = 0.125, and 320 or
    // more stays at 0.05.
    const float p = 1.0f - std::min(std::max(dist, 0.0f), kFullDistance) / kFullDistance;
    return kMinAlpha + (kMaxAlpha - kMinAlpha) * p;
}

void EnchantressFilter::OnFixedUpdate()
{
    const Enchantress* boss = Enchantress::Instance();
    const Enemy* enemy = boss ? boss->m_Enemy.Get() : nullptr;
    const Player* hero = StageController::CurrentHero();
    if (boss && enemy && enemy->m_Health > 0.0f) {
        // With no hero the distance comes out as 0, which means the strongest tint and the most
        // frequent flames.
        const float heroY = hero ? hero->GetObject().Position().y : boss->HeadTop().y;
        const float dist = std::max(0.0f, heroY - (boss->HeadTop().y + kAboveHeadTop));
        const float p = 1.0f - std::min(dist, kFullDistance) / kFullDistance;
        const float alpha = Alpha();
        // Closes a twentieth of the gap per step, so the tint never jumps: from 0 toward 0.125 the
        // first step reaches 0.00625.
        SetAlpha(alpha + (WantedAlpha(dist) - alpha) * kAlphaEasing);
        SpawnParticlesInLevels(p);
    } else {
        // Also taken when there is no boss or no enemy on it. A full tint of 0.2 is gone in about
        // four steps; the overlay itself stays active.
        SetAlpha(std::max(0.0f, Alpha() - kFadeOutPerStep));
    }
}

int EnchantressFilter::FlameChanceDenominator(float distanceProportion)
{
    const float p = std::clamp(distanceProportion, 0.0f, 1.0f);
    // The cast drops the fraction: p 0.5 gives 9 - 2.5 = 6.5, so a chance of 1 in 6.
    const int n = static_cast<int>(static_cast<float>(kRarestChance) - static_cast<float>(kChanceRange) * p);
    return std::clamp(n, kCommonestChance, kRarestChance);
}

void EnchantressFilter::SpawnParticlesInLevels(float distanceProportion)
{
    const StageController* stage = StageController::Instance();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    if (!current) return;
    const int n = FlameChanceDenominator(distanceProportion);
    const TileGrid* grid = current->FrontGrid();
    const Level* below = grid && grid->m_NextVerticalGrid ? grid->m_NextVerticalGrid->GetLevel() : nullptr;
    // Each level makes its own roll, so both, one or neither may get flames in a step.
    for (const Level* level : {current, below}) {
        if (level && Utilities::SystemRandom().Next(n) == 0) SpawnIn(*level);
    }
}

engine::SceneObject* EnchantressFilter::SpawnParticle(engine::Vec3 pos)
{
    bool pooled = false;
    engine::SceneObject* flame = ObjectPool::CreateIfPooledOrFirst(kFlameParticle, 0, pos, nullptr, pooled);
    if (!flame) return nullptr;
    flame->SetPosition(pos);
    if (engine::Rigidbody* body = flame->GetComponent<engine::Rigidbody>()) {
        // Up, at most about 63 degrees off vertical.
        const float side = Utilities::srand(-kFlameSideMax, kFlameSideMax);
        // Never below 20, so the length divided by is never zero and every flame rises. Side 40
        // with up 20 gives a velocity of about (26.8, 13.4), still 30 in all.
        const float up = Utilities::srand(kFlameUpMin, kFlameUpMax);
        const float length = std::sqrt(side * side + up * up);
        body->SetVelocity({kFlameSpeed * side / length, kFlameSpeed * up / length});
    }
    return flame;
}

engine::SceneObject* SpawnEnchantressFlame(engine::Vec3 at) { return EnchantressFilter::SpawnParticle(at); }
