/*
 * Moves an ambient sprite along a slow looping path round a home point and fades it in and out,
 * both driven by one step counter. The home is drawn inside a level and kept in that level's local
 * frame. While the stage's spore generator is active the home itself drifts, and a spore that
 * leaves the level gets a new home. The level is held as a raw pointer paired with a handle, and
 * the handle must be checked before the pointer is used in a step.
 */
#include "enemies/air/spores/Spore.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/spores/SporeEnemyGenerator.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kTile = 16.0f;
constexpr float kHomeDepth = 10.0f;
constexpr float kViewSlack = 20.0f;      // spores beyond this past the view stand still
constexpr float kDrift = 0.5f;
constexpr float kOutsideSlack = 5.0f;
constexpr float kCircleX = 54.0f;
constexpr float kCircleY = 60.0f;
constexpr float kCircleXPeriod = 120.0f;
constexpr float kCircleYPeriod = 160.0f;
constexpr float kFadePeriod = 40.0f;
} // namespace

void Spore::GeneratePosition(Level* level)
{
    m_Level = level;
    m_LevelAlive = engine::Handle<Level>(level);
    if (!level) return;
    const float x = engine::Random::Range(0.0f, kTile * static_cast<float>(level->m_Width));
    // Levels extend downwards from their origin, so local y runs from 0 to minus the height: 20
    // tiles give 0 to -320.
    const float y = engine::Random::Range(0.0f, -kTile * static_cast<float>(level->m_Height));
    m_HomePosition = {x, y, kHomeDepth};
}

void Spore::RemoveReferences()
{
    m_Level = nullptr;
    m_SporeEnemyGenerator = nullptr;
}

void Spore::OnEnable()
{
    // A random starting phase keeps spores enabled together from circling and fading in unison.
    timer = engine::Random::Range(0.0f, 1000.0f);
    opacity = 1.0f;
    StageController* stage = StageController::Instance();
    m_SporeEnemyGenerator = stage ? stage->GetObject().GetComponent<SporeEnemyGenerator>() : nullptr;
}

void Spore::OnFixedUpdate()
{
    // Placement waits for the first step. A level already given through GeneratePosition is kept;
    // otherwise the parent's Level is used, and without one the home stays where it was.
    if (!m_HasRun) {
        m_HasRun = true;
        if (!m_Sr) m_Sr = GetObject().GetComponent<engine::SpriteRenderer>();
        // Pooled under its room, it finds its own place there.
        if (!m_Level) GeneratePosition(GetObject().Parent() ? GetObject().Parent()->GetComponent<Level>() : nullptr);
    }
    // The handle turns null when the level is destroyed. Dropping the raw pointer here, ahead of
    // the bounds test, keeps that test from reading a dead level.
    if (m_Level && !m_LevelAlive.Get()) m_Level = nullptr;
    StageController* stage = StageController::Instance();
    if (stage && stage->m_Camera) {
        const float dy = GetObject().Position().y - stage->m_Camera->GetObject().Position().y;
        // Returning before the counter advances freezes path, drift and fade together, so the
        // spore later resumes exactly where it stopped.
        if (std::fabs(dy) > stage->m_Camera->HEIGHT + kViewSlack) return;
    }
    timer += 1.0f;
    if (m_SporeEnemyGenerator && m_SporeEnemyGenerator->IsActiveAndEnabled()) {
        m_HomePosition += engine::Vec3{m_SporeEnemyGenerator->Left() ? kDrift : -kDrift, kDrift, 0.0f};
        // This is still the position set in the previous step, circling offset included, so the
        // bounds test follows the visible spore and not its home.
        const engine::Vec3 local = GetObject().LocalPosition();
        if (m_Level && (local.x < -kOutsideSlack || local.x > kTile * m_Level->m_Width + kOutsideSlack ||
                        local.y > kOutsideSlack || local.y < -kTile * m_Level->m_Height - kOutsideSlack)) {
            GeneratePosition(m_Level);
            timer = 0.0f;
        }
    }
    GetObject().SetLocalPosition(engine::Vec3{m_HomePosition.x + kCircleX * std::cos(timer / kCircleXPeriod),
                                              m_HomePosition.y + kCircleY * std::sin(timer / kCircleYPeriod),
                                              m_HomePosition.z});
    // The added 0.5 and the clamp hold the spore fully opaque while the sine is above 0.5 and
    // invisible while it is below -0.5, about a third of each 251-step cycle apiece.
    opacity = std::clamp(std::sin(timer / kFadePeriod) + 0.5f, 0.0f, 1.0f);
    if (m_Sr) m_Sr->SetColor({1.0f, 1.0f, 1.0f, opacity});
}
