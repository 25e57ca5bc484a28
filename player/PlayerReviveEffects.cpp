/*
 * Plays a revive as a timeline counted in fixed updates. StartSequence zeroes m_SequenceTimer, and
 * OnFixedUpdate advances it, running the genie's or the phoenix's step before the shared ones:
 * stand up at 24, filter fade at 48, ResetPlayer and Reset at kSequenceFrames. The phoenix also
 * runs a second timer that widens an oval and sets off four explosions, which kill enemies through
 * the stage. ResetPlayer gives control back to the hero, while Reset puts the timer at -1, which
 * means idle.
 */
#include "player/PlayerReviveEffects.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/DeathCanvasLink.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr int kFigureStep = 3;
constexpr int kStandUpStep = 24;
constexpr int kFilterFadeStep = 48;
constexpr int kGenieSoundStep = 100;
constexpr float kFilterStrength = 200.0f;
constexpr float kGenieLeft = 8.0f, kGenieAbove = 80.0f;
constexpr float kRingWiden = 8.0f, kRingHeighten = 10.0f;
constexpr int kExplosions = 4;
constexpr float kOvalAccuracy = 0.9f, kFirstBlastAccuracy = 0.6f;
constexpr int kMaxSectors = 7;
// A blast reaches 0.6 of the ring's half width plus half height; enemies just off screen die too.
constexpr float kBlastReach = 0.6f * 0.5f;
constexpr float kBlastScreenMargin = 64.0f;
constexpr float kPi = 3.14159265358979f;

void PlaySound(Player* hero, std::string_view sound, float volume)
{
    if (hero && hero->m_Effects.playSound) hero->m_Effects.playSound(sound, volume);
}

void Shake(Player* hero, float x, float y)
{
    if (hero && hero->m_Effects.shake) hero->m_Effects.shake(x, y);
}

HealthBar* PlayerBar()
{
    IHealthBarLink* link = HealthBarLink::Current();
    return link ? link->PlayerHealthBar() : nullptr;
}
} // namespace

engine::Vec3 PlayerReviveEffects::Above() const { return GetObject().Position() + engine::Vec3{0.0f, kAboveHero, 0.0f}; }

void PlayerReviveEffects::StartSequence(Player::REVIVE_EFFECT_TYPE reviveEffectType)
{
    m_HasResetPlayer = false;
    m_PhoenixExplosionCount = 0;
    m_PhoenixInstance.Reset();
    m_ReviveEffectType = reviveEffectType;
    m_PhoenixExplosionWidth = 160.0f;
    m_PhoenixExplosionHeight = 75.0f;
    m_SequenceTimer = 0;
    m_PhoenixExplosionTimer = 0;
    // Reset leaves this list alone, so the steps of the last explosions stay readable until the
    // next start.
    m_ExplosionSteps.clear();
    if (CameraController* camera = CameraController::Instance()) camera->FadeReviveFilter(0.0f, kFilterStrength, 0.2f);
    PlaySound(Hero(), "player_buff_revival", 0.7f);
}

void PlayerReviveEffects::Reset()
{
    m_ReviveEffectType = Player::REVIVE_EFFECT_TYPE::NONE;
    m_HasResetPlayer = false;
    m_PhoenixExplosionCount = 0;
    m_SequenceTimer = -1;
    m_PhoenixExplosionTimer = 0;
    m_PhoenixExplosionWidth = 160.0f;
    m_PhoenixExplosionHeight = 75.0f;
    m_PhoenixInstance.Reset();
}

void PlayerReviveEffects::OnFixedUpdate()
{
    if (m_SequenceTimer < 0) return;
    ++m_SequenceTimer;
    // The type's own step runs first: at kSequenceFrames, Reset clears the type and the timer, and
    // the genie's closing sound would be missed if it came after.
    if (m_ReviveEffectType == Player::REVIVE_EFFECT_TYPE::GENIE) GenieStep();
    if (m_ReviveEffectType == Player::REVIVE_EFFECT_TYPE::PHOENIX) PhoenixStep();
    if (m_SequenceTimer == kSequenceFrames) {
        ResetPlayer();
        Reset();
    } else if (m_SequenceTimer == kFilterFadeStep) {
        if (CameraController* camera = CameraController::Instance()) camera->FadeReviveFilter(kFilterStrength, 0.0f, 0.5f);
    } else if (m_SequenceTimer == kStandUpStep) {
        StandUp();
    }
}

void PlayerReviveEffects::StandUp()
{
    Player* hero = Hero();
    PlaySound(hero, "player_land_jingle", 1.0f);
    if (HealthBar* bar = PlayerBar()) {
        bar->UpdatePipSprites(-1);
        bar->TryMakePipsInvisible();
    }
    // Skipped once ResetPlayer has run, because that is where the sorting layer is restored, and
    // it does not run twice in a sequence.
    if (!m_HasResetPlayer && hero && hero->Sorting()) hero->Sorting()->SetSortingLayer("Effects", 30002, true);
}

void PlayerReviveEffects::ResetPlayer()
{
    if (m_HasResetPlayer) return;
    // Set before the hero test, so a missing hero also uses up the single run; the canvas is still
    // told to update its items.
    m_HasResetPlayer = true;
    DeathCanvasLink::Current().UpdateItemState();
    Player* hero = Hero();
    if (!hero) return;
    if (hero->Body()) hero->Body()->SetKinematic(false);
    if (hero->Sorting()) hero->Sorting()->ResetSortingLayer(true);
    if (hero->Input()) hero->Input()->EnableInput(Player::kDeathLock);
    hero->EndOfInvincibility();
    // Order matters: the old invincibility ends first and then the fresh one begins, or
    // EndOfInvincibility would cut the new one short.
    hero->SetInvincible(Player::kHurtInvincibleFrames, true);
    if (hero->Ground()) hero->Ground()->m_WaterSpeed = hero->m_DefaultWaterSpeed;
}

void PlayerReviveEffects::GenieStep()
{
    Player* hero = Hero();
    if (m_SequenceTimer == kFigureStep) {
        engine::SceneObject* genie = engine::Templates::Has(kGenieTemplate) ? engine::Templates::TryInstantiate(kGenieTemplate) : nullptr;
        m_GenieReviveInstance = genie;
        if (genie) {
            if (Animated* anim = genie->GetComponent<Animated>()) {
                // The figure may be gone before its animation ends, so the callback goes through a
                // handle.
                const engine::Handle<engine::SceneObject> handle(genie);
                anim->SetEndOfAnimDelegate("genie_revival_disappear", [handle] {
                    if (engine::SceneObject* g = handle.Get()) engine::Destroy(g);
                });
                // The name carries the revives left: 2 gives "genie_revival_t2", and no hero gives
                // "genie_revival_t0".
                anim->PlayAnimation("genie_revival_t" + std::to_string(hero ? hero->m_GenieRevivesLeft : 0), true);
            }
            genie->SetPosition(Above() + engine::Vec3{-kGenieLeft, kGenieAbove, 0.0f});
        }
    } else if (m_SequenceTimer == kGenieSoundStep) {
        PlaySound(hero, "bugspitter_peek", 0.7f);
    } else if (m_SequenceTimer == kSequenceFrames) {
        PlaySound(hero, "explode", 0.7f);
    }
}

void PlayerReviveEffects::PhoenixStep()
{
    if (m_SequenceTimer == kFigureStep) {
        m_PhoenixInstance = engine::Templates::Has(kPhoenixTemplate) ? engine::Templates::TryInstantiate(kPhoenixTemplate, Above()) : nullptr;
    } else if (m_SequenceTimer == kStandUpStep) {
        SpawnParticlesInOval(engine::Random::Range(8, 10), 160.0f, 75.0f, "phoenix rainbow particle");
        // The block below runs in this same step, so step 24 ends with the timer at 2 and the oval
        // at 168 by 85. The later blasts fall where the timer reaches 10, 20 and 30, which is at
        // steps 32, 42 and 52.
        m_PhoenixExplosionTimer = 1;
        Explosion();
    } else if (m_SequenceTimer == 30 || m_SequenceTimer == 36 || m_SequenceTimer == 48) {
        SpawnParticlesInOval(engine::Random::Range(4, 7), 160.0f, 75.0f, "phoenix rainbow particle");
    }
    // The figure follows the hero until ResetPlayer has run.
    if (engine::SceneObject* phoenix = m_PhoenixInstance.Get(); phoenix && !m_HasResetPlayer) phoenix->SetPosition(Above());
    if (m_PhoenixExplosionTimer >= 1) {
        ++m_PhoenixExplosionTimer;
        m_PhoenixExplosionWidth += kRingWiden;
        m_PhoenixExplosionHeight += kRingHeighten;
        if (m_PhoenixExplosionTimer % 10 == 0) Explosion();
        if (m_PhoenixExplosionCount >= kExplosions) m_PhoenixExplosionTimer = 0;
    }
}

void PlayerReviveEffects::Explosion()
{
    ++m_PhoenixExplosionCount;
    m_ExplosionSteps.push_back(m_SequenceTimer);
    // The last blast creates no explosion objects; it shakes, sounds and clears the screen.
    if (m_PhoenixExplosionCount != kExplosions) {
        const int n = engine::Random::Range(9, 14);
        // Lower accuracy spreads the first blast inward: with width 160 its horizontal radii run
        // from 96 to 160, where 0.9 would give 144 to 160.
        const float accuracy = m_PhoenixExplosionCount == 1 ? kFirstBlastAccuracy : kOvalAccuracy;
        ObjectPool* pool = ObjectPool::Instance();
        for (const engine::Vec3& p : GetOvalPositions(n, m_PhoenixExplosionWidth, m_PhoenixExplosionHeight, accuracy)) {
            if (pool && pool->objNames.count("phoenix explosion")) pool->Create("phoenix explosion", 0, p);
        }
    }
    Player* hero = Hero();
    Shake(hero, 24.0f, 24.0f);
    if (m_PhoenixExplosionCount >= 2) PlaySound(hero, "explode", 0.7f);
    // The first blasts kill within their rings; the last clears the whole screen.
    if (StageController* stage = StageController::Instance()) {
        const bool ringed = m_PhoenixExplosionCount < kExplosions;
        // The reach is 0.3 of width plus height: (160 + 75) * 0.3 = 70.5 for the first blast, (232
        // + 165) * 0.3 = 119.1 for the second and 173.1 for the third.
        const float radius = ringed ? (m_PhoenixExplosionWidth + m_PhoenixExplosionHeight) * kBlastReach : 0.0f;
        stage->KillOnscreenEnemies(kBlastScreenMargin, 0, ringed, ringed ? Above() : engine::Vec3{}, radius, true, true);
    }
}

void PlayerReviveEffects::SpawnParticlesInOval(int number, float width, float height, std::string_view particle)
{
    ObjectPool* pool = ObjectPool::Instance();
    for (const engine::Vec3& p : GetOvalPositions(number, width, height, kOvalAccuracy)) {
        if (pool && pool->objNames.count(std::string(particle))) pool->Create(particle, 0, p);
    }
}

std::vector<engine::Vec3> PlayerReviveEffects::GetOvalPositions(int number, float width, float height, float accuracy) const
{
    std::vector<engine::Vec3> out;
    // Also keeps perSector and sectorAngle below from dividing by zero.
    if (number <= 0) return out;
    // Points are spread over up to 7 equal sectors, so they cannot all fall on one side. With 9
    // points perSector is about 1.29 and the indices land in sectors 0, 0, 1, 2, 3, 3, 4, 5 and 6;
    // with 4 points there are four quarter turns of one point each.
    const int sectors = std::min(number, kMaxSectors);
    const float perSector = static_cast<float>(number) / static_cast<float>(sectors);
    const float sectorAngle = 2.0f * kPi / static_cast<float>(sectors);
    const engine::Vec3 centre = Above();
    for (int i = 0; i < number; ++i) {
        const int sector = static_cast<int>(std::floor(static_cast<float>(i) / perSector));
        const float angle = engine::Random::Range(sector * sectorAngle, (sector + 1) * sectorAngle);
        // accuracy sets the inner edge as a share of the radius; at 1 the points would lie on the
        // oval itself.
        const float hr = engine::Random::Range(width * accuracy, width);
        const float vr = engine::Random::Range(height * accuracy, height);
        out.push_back(engine::Vec3{centre.x + hr * std::cos(angle), centre.y + vr * std::sin(angle), centre.z});
    }
    return out;
}
