/*
 * Drives the poison look from one component on the stage controller's object. Toggle records
 * whether the look is wanted; the fixed step then compares that with the current level, switches
 * filters and health bar when the answer changes, spawns pooled particles on a timer and eases the
 * hero's tint back. Once toggled off, the component stays enabled until a running flash has ended,
 * then disables itself. OnPoisonPlayer comes in separately and may wake a disabled component for
 * the length of its flash.
 */
#include "stage/effects/PoisonWellManager.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/SimpleBackgroundFilter.hpp"
#include "foundation/links/HeroLink.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/effects/PoisonWellParticle.hpp"
#include "terrain/TileGrid.hpp"

namespace PoisonWellLinks {
Hooks& Get()
{
    // Built on the first call, so whoever fills a hook early does not depend on the initialization
    // order of other files.
    static Hooks hooks;
    return hooks;
}
} // namespace PoisonWellLinks

namespace {
// Burst bubbles start in a disc of this radius, its centre kBurstRise above the hero's position.
constexpr float kBurstRadius = 16.0f;
constexpr float kBurstRise = 4.0f;
constexpr float kSkullRise = 8.0f;
constexpr int kPushBelowMin = 8;
constexpr int kPushBelowMax = 400;   // exclusive
} // namespace

PoisonWellManager& PoisonWellManager::Ensure(StageController& stage)
{
    if (PoisonWellManager* manager = stage.GetObject().GetComponent<PoisonWellManager>()) return *manager;
    PoisonWellManager& manager = stage.GetObject().AddComponent<PoisonWellManager>();
    manager.m_Stage = &stage;
    // Since isEffectActive starts out false, this sends nothing to the filters or the health bar;
    // it only sets the timer and shouldDisable. SetEnabled below then stops the step at once
    // instead of waiting for it to do so.
    manager.Toggle(false);
    manager.SetEnabled(false);
    return manager;
}

PoisonWellManager* PoisonWellManager::Current()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->GetObject().GetComponent<PoisonWellManager>() : nullptr;
}

void PoisonWellManager::InstallLinks()
{
    StageLinks::StageHooks().poisonStage = [](StageController& stage, bool on) { Ensure(stage).Toggle(on); };
}

void PoisonWellManager::OnAwake()
{
    if (!m_Stage) m_Stage = GetObject().GetComponent<StageController>();
}

// A null level counts as not preventing poison, so the look stays on while the stage has no
// current level.
bool PoisonWellManager::LevelPreventsPoison(const Level* level) { return level && level->IsSpecialLevel(); }

// Rounds the width to whole spans, an exact half going down, with a minimum of one. For example
// 800 is one span with 272 left over, more than 264, so 2; 792 leaves exactly 264, so 1; 100 gives
// 0 and is raised to 1.
int PoisonWellManager::SpawnCountForWidth(float width)
{
    int n = static_cast<int>(std::floor(width / kSpanWidth));
    if (width - static_cast<float>(n) * kSpanWidth > kSpanWidth * 0.5f) ++n;
    return std::max(n, 1);
}

// Switching on does not look at the kind of level; the next fixed step does and may turn the
// filters off again. The pre-spawns fill the level at once instead of leaving it empty until the
// timer's first mark. Switching off only raises shouldDisable, because the step is still needed to
// finish a flash.
void PoisonWellManager::Toggle(bool on)
{
    particleTimer = on ? 1 : 0;
    SetFiltersAndHealthBar(on);
    if (on) {
        SetEnabled(true);
        shouldDisable = false;
        Level* current = m_Stage ? m_Stage->m_CurrentLevel : nullptr;
        for (int i = 0; i < kPreSpawns; ++i) SpawnParticles(current);
    } else {
        shouldDisable = true;
    }
}

void PoisonWellManager::SetFiltersAndHealthBar(bool on)
{
    // The fixed step calls this every time, so only a change may get through to the filters and
    // the hook.
    if (on == isEffectActive) return;
    isEffectActive = on;
    if (CameraController* camera = CameraController::Instance()) {
        for (SimpleBackgroundFilter* filter : {camera->m_PoisonWellFilterForeground.Get(), camera->m_PoisonWellFilterBackground.Get()}) {
            if (filter) filter->Toggle(on);
        }
    }
    PoisonWellLinks::Get().healthBarPoison(on);
}

void PoisonWellManager::OnFixedUpdate()
{
    Level* current = m_Stage ? m_Stage->m_CurrentLevel : nullptr;
    const bool special = LevelPreventsPoison(current);
    SetFiltersAndHealthBar(!special && !shouldDisable);
    // In a special level the last ordinary one is kept, so its particles go on spawning while the
    // hero is away.
    if (!special && current) levelForParticles = current;
    nextLevelForParticles = nullptr;
    if (levelForParticles && !levelForParticles->m_NextLevels.empty()) {
        Level* next = levelForParticles->m_NextLevels.front();
        if (next && !LevelPreventsPoison(next)) nextLevelForParticles = next;
    }
    ++particleTimer;
    // At 16 only the hero's level gets a spawn, at 32 both do. The nested test works because the
    // second interval is a multiple of the first.
    if (particleTimer % kSpawnEverySteps == 0) {
        SpawnParticles(levelForParticles);
        if (particleTimer % kNextLevelSpawnEverySteps == 0) SpawnParticles(nextLevelForParticles);
    }
    // The flash starts at tint 0.8 with the timer at 10. The 4th step sees 7 and sets 0.4, the 7th
    // sees 4 and sets 0.2, the 10th sees 1 and clears it. Disabling waits for the step after that,
    // otherwise the hero would stay tinted.
    if (flashTimer > 0) {
        switch (flashTimer) {
        case 7: SetPlayerTint(0.4f); break;
        case 4: SetPlayerTint(0.2f); break;
        case 1: SetPlayerTint(0.0f); break;
        default: break;
        }
        --flashTimer;
    } else if (shouldDisable) {
        SetEnabled(false);
    }
}

void PoisonWellManager::SpawnParticles(Level* level)
{
    if (!level) return;
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    if (!pool) return;
    const auto total = pool->objTotals.find(PoisonWellParticle::kPoolName);
    if (total == pool->objTotals.end()) {
        // The pool names the missing entry once.
        pool->Create(PoisonWellParticle::kPoolName, 0, {});
        return;
    }
    const TileGrid* grid = level->FrontGrid();
    // Without a grid the level's own size is used, each of its units being two cells, or 16 world
    // units.
    const float width = grid ? static_cast<float>(grid->Width()) * kCellUnits : static_cast<float>(level->m_Width) * 2.0f * kCellUnits;
    const float height = grid ? static_cast<float>(grid->Height()) * kCellUnits : static_cast<float>(level->m_Height) * 2.0f * kCellUnits;
    const engine::Vec2 topLeft = level->LevelPosition();
    const CameraController* camera = CameraController::Instance();
    const int count = SpawnCountForWidth(width);
    for (int i = 0; i < count; ++i) {
        const int variant = engine::Random::Range(0, total->second);
        const bool mirrored = engine::Random::Range(0, 2) == 0;
        // The level's position is its top left corner and y grows upwards, so the level reaches
        // down from it by its height.
        engine::Vec2 at{engine::Random::Range(topLeft.x, topLeft.x + width), engine::Random::Range(topLeft.y - height, topLeft.y)};
        if (camera) {
            // Never pop up on screen: start below its bottom edge and rise into view.
            const engine::Vec2 cam = camera->GetObject().Position2D();
            const float bottom = cam.y - camera->HEIGHT;
            // WIDTH and HEIGHT act as half extents around the camera. There is no upper limit, so
            // a point above the screen in the same columns is moved down too. With the bottom edge
            // at -100, a point at y 20 ends up between -108 and -499.
            if (at.x >= cam.x - camera->WIDTH && at.x <= cam.x + camera->WIDTH && at.y > bottom) {
                at.y = bottom - static_cast<float>(engine::Random::Range(kPushBelowMin, kPushBelowMax));
            }
        }
        engine::SceneObject* obj = pool->Create(PoisonWellParticle::kPoolName, variant, {at.x, at.y, 0.0f}, nullptr, mirrored);
        PoisonWellParticle* particle = obj ? obj->GetComponent<PoisonWellParticle>() : nullptr;
        if (particle) particle->Init(*level);
    }
}

// Makes 4 to 6 bubbles and one skull. The count and the disc points are drawn even without a pool,
// and without a hero the burst is centred on the origin.
void PoisonWellManager::OnPoisonPlayer()
{
    FlashPlayer();
    IHeroLink* hero = m_Stage ? m_Stage->Hero(0) : nullptr;
    const engine::Vec2 at = hero ? hero->Position() : engine::Vec2{};
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    const int n = engine::Random::Range(4, 7);
    for (int i = 0; i < n; ++i) {
        const engine::Vec2 u = engine::Random::InsideUnitCircle();
        const engine::Vec2 p = at + u * kBurstRadius + engine::Vec2{0.0f, kBurstRise};
        engine::SceneObject* obj = pool ? pool->Create(PoisonWellParticle::kPoolName, 0, {p.x, p.y, 0.0f}) : nullptr;
        if (PoisonWellParticle* particle = obj ? obj->GetComponent<PoisonWellParticle>() : nullptr) particle->InitFromPlayer(false);
    }
    engine::SceneObject* obj = pool ? pool->Create(PoisonWellParticle::kPoolName, 0, {at.x, at.y + kSkullRise, 0.0f}) : nullptr;
    if (PoisonWellParticle* particle = obj ? obj->GetComponent<PoisonWellParticle>() : nullptr) particle->InitFromPlayer(true);
}

void PoisonWellManager::FlashPlayer()
{
    // A second hit during a flash starts the countdown afresh.
    flashTimer = kFlashSteps;
    SetPlayerTint(kFlashTint);
    // The tint eases back in the step, so a flash never stays on.
    SetEnabled(true);
}

void PoisonWellManager::SetPlayerTint(float a)
{
    // Returns before m_LastTint is written, so LastTint keeps the value from before the freeze. A
    // missing renderer or material, by contrast, still records the new tint.
    if (PoisonWellLinks::Get().heroFrozen()) return;
    m_LastTint = a;
    IHeroLink* hero = m_Stage ? m_Stage->Hero(0) : nullptr;
    engine::SpriteRenderer* renderer = hero ? hero->SpriteRenderer() : nullptr;
    if (!renderer) return;
    const engine::MaterialPtr& material = renderer->GetMaterial();
    // Both properties must exist, so a material is never left with just half of the tint.
    if (!material || !material->HasProperty("_Color") || !material->HasProperty("_Intensity")) return;
    material->SetColor("_Color", a != 0.0f ? kTintColour : engine::Color::White());
    material->SetFloat("_Intensity", a);
}
