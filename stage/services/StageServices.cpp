// StageController: the small services other objects lean on: the spiky-dirt cycle, the water
// steps, the P-dirt state, delayed drops and effects, the well's landing effect, the destroy-element
// event, discarded objects, the water-tile pool and the background elements of an area.
#include <array>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/background/BackgroundElement.hpp"
#include "levelgen/background/BackgroundElementGenerator.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/FlameJump.hpp"
#include "terrain/objects/AddWaterOverlay.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/water/DelayedElectricityUpdater.hpp"
#include "terrain/water/WaterStageLink.hpp"
#include "terrain/water/WaterTile.hpp"
#include "terrain/water/WaterTileSet.hpp"

namespace {

// Dirt material pulses, in hundredths: the slow warning from step 20, the fast one from 100.
constexpr std::array<int, 10> kSlowPulse = {15, 24, 33, 42, 50, 50, 42, 33, 24, 15};
// Each entry lasts one step here, while StepDirtSpikes holds every slow entry for two, so the fast
// pulse repeats every 10 steps and the slow one every 20.
constexpr std::array<int, 10> kFastPulse = {15, 30, 45, 60, 75, 75, 60, 45, 30, 15};
constexpr int kSlowPulseStart = 20;
constexpr float kSpikesOutIntensity = 0.8f;
constexpr float kPDirtLastSeconds = 3.0f;
constexpr float kPTickFast = 0.25f;
constexpr float kPTickSlow = 0.5f;
constexpr float kParkedX = 900.0f;
constexpr float kParkX = 1000.0f;

void Play(std::string_view name, float volume, int gap, int priority = 128)
{
    SoundManager::Play(name, volume, false, gap, false, 1.0f, priority);
}

// Tests the pointer, then the engine object behind it, before GetObject is used, so callers can
// pass null entries from the level list directly.
bool LevelIsActive(const Level* level) { return level && level->GetObjectPtr() && level->GetObject().ActiveInHierarchy(); }

// The water's view of the current stage; neutral answers outside a stage scene.
class StageWaterLink final : public IWaterStage {
public:
    int StageStep() const override { return Stage() ? Stage()->m_Timer : 0; }
    int LevelStep() const override { return Stage() && Stage()->m_CurrentLevel ? Stage()->m_CurrentLevel->m_Timer : 0; }
    int TotalWaterTiles() const override { return Stage() ? Stage()->m_TotalWaterTiles : 0; }
    const WaterTileSet* TileSet() const override { return &WaterTileSet::ForTheme(ThemeId::WATER); }
    ITerrainLevel* CurrentLevel() const override { return Stage() ? Stage()->m_CurrentLevel : nullptr; }
    std::optional<WaterCameraView> Camera() const override
    {
        const CameraController* camera = Stage() ? Stage()->m_Camera : nullptr;
        if (!camera || !camera->GetObjectPtr()) return std::nullopt;
        // HEIGHT is handed over as the view's half height, so the visible span runs from y -
        // HEIGHT to y + HEIGHT.
        return WaterCameraView{camera->GetObject().Position().y, camera->HEIGHT};
    }
    int& WaterElectrifyLastFrame() override
    {
        // The method returns a reference, so it needs an object that outlives the call even
        // without a stage. This fallback is shared: a value written to it outside a stage is what
        // the next such call reads.
        static int s_None = -1;
        return Stage() ? Stage()->WaterElectrifyLastFrame : s_None;
    }

private:
    static StageController* Stage() { return StageController::Instance(); }
};

// Lives for the whole program because StepWater hands out its address. It holds no stage pointer
// of its own and looks the current stage up on each call.
StageWaterLink s_WaterLink;

} // namespace

// Starts the cycle by setting the timer to 1; StepDirtSpikes does the rest. A call during a
// running cycle changes nothing, so the warning is not restarted. The skip flag is cleared on
// inactive levels too, but only active ones show the warning.
void StageController::AllDirtSpikesStartWarning()
{
    if (m_DirtSpikeTimer > 0) return;
    m_DirtSpikeTimer = 1;
    for (Level* level : levels) {
        if (!level) continue;
        level->m_DontTriggerNextSpikeDirt = false;
        if (LevelIsActive(level)) level->AllDirtSpikesWarning(false);
    }
}

// Cancels a running cycle. Spikes that are already out have to be retracted, while a cycle still
// in its warning only needs its dirt reset, so the timer is compared before it is cleared.
void StageController::ResetAllDirtSpikes()
{
    if (m_DirtSpikeTimer <= 0) return;
    const bool out = m_DirtSpikeTimer >= kDirtSpikesOutStep;
    for (Level* level : levels) {
        if (!LevelIsActive(level)) continue;
        if (out) {
            level->RetractAllDirtSpikes();
        } else {
            level->ResetAllDirtSpikes();
        }
    }
    m_DirtSpikeTimer = 0;
    SetDirtMaterialIntensity(0.0f);
}

// Keeps the value in the stage and pushes it to the materials and to the optional hook, so all of
// them change together. A missing material is skipped.
void StageController::SetDirtMaterialIntensity(float value)
{
    m_DirtMaterialIntensity = value;
    // The spiked dirt's tint lives on the theme's first two extra materials.
    for (size_t index : {size_t{0}, size_t{1}}) {
        if (engine::Material* material = ExtraMaterial(index)) material->SetFloat("_Intensity", value);
    }
    if (s_ApplyDirtMaterialIntensity) s_ApplyDirtMaterialIntensity(value);
}

// Advances the cycle by one step: slow warning, fast warning, spikes out, then back in. A timer of
// 0 means idle. The timer is raised before it is read, so a cycle started at 1 is first handled
// here as step 2.
void StageController::StepDirtSpikes()
{
    if (m_DirtSpikeTimer <= 0) return;
    const int t = ++m_DirtSpikeTimer;
    auto setIntensity = [this](float value) { SetDirtMaterialIntensity(value); };
    auto forActive = [this](auto&& fn) {
        for (Level* level : levels) {
            if (LevelIsActive(level)) fn(*level);
        }
    };
    if (t < kDirtSpikeFastWarningStep) {
        // Halving t holds each entry for two steps: t = 20 and 21 give index 0 (0.15), t = 28
        // gives index 4 (0.50), and t = 40 is back at index 0. The start bound of 20 also keeps
        // the index from going negative.
        if (t >= kSlowPulseStart) setIntensity(static_cast<float>(kSlowPulse[static_cast<size_t>((t / 2 - 10) % 10)]) / 100.0f);
        // The two dirt states alternate in a nine-step rhythm: state 0 at steps 9, 18 and 27,
        // state 1 at steps 4, 13 and 22.
        if (t % 9 == 0) forActive([](Level& l) { l.DirtSpikeState(0); });
        if (t % 9 == 4) forActive([](Level& l) { l.DirtSpikeState(1); });
    } else if (t < kDirtSpikesOutStep) {
        // The timer moves by exactly one per call, so this equality holds once per cycle and the
        // sound is requested once.
        if (t == kDirtSpikeFastWarningStep) {
            forActive([](Level& l) { l.AllDirtSpikesWarning(true); });
            Play("spike_dirt_warning", 1.0f, 8);
        }
        // One entry per step: t = 100 gives 0.15, t = 104 gives 0.75 and t = 110 starts over. The
        // subtraction relies on this phase not beginning before step 100.
        setIntensity(static_cast<float>(kFastPulse[static_cast<size_t>((t - 100) % 10)]) / 100.0f);
        if (t % 6 == 3) forActive([](Level& l) { l.DirtSpikeState(1); });
        if (t % 6 == 0) forActive([](Level& l) { l.DirtSpikeState(0); });
    } else if (t == kDirtSpikesOutStep) {
        // Between this step and kDirtSpikesInStep no branch applies: the timer only counts while
        // the spikes stay out at this fixed intensity.
        setIntensity(kSpikesOutIntensity);
        forActive([](Level& l) { l.TriggerAllDirtSpikes(); });
        GroundObjectLinks::Services().shake(0.0f, 6.0f, 1.3f, 0.8f);
        Play("spike_dirt_out", 1.0f, 8);
    } else if (t >= kDirtSpikesInStep) {
        setIntensity(0.0f);
        forActive([](Level& l) { l.RetractAllDirtSpikes(); });
        // Back to idle, which lets AllDirtSpikesStartWarning begin a new cycle.
        m_DirtSpikeTimer = 0;
    }
}

// The callbacks capture nothing and ask for Instance() when called, so they keep working after
// this stage is replaced and answer false or null while there is none.
void StageController::InstallFlameJumpStage()
{
    FlameJumpStage& flames = FlameJump::Stage();
    flames.isFlameJumpActive = [] { return Instance() && Instance()->IsFlameJumpActive(); };
    flames.currentLevel = []() -> ITerrainLevel* { return Instance() ? Instance()->m_CurrentLevel : nullptr; };
    flames.levelAt = [](engine::Vec2 point) -> ITerrainLevel* {
        // A level that does not implement ITerrainLevel, or no level at this point, comes out as
        // null.
        return dynamic_cast<ITerrainLevel*>(StageLink::LevelAtPosition(point));
    };
}

std::vector<Level*> StageController::WaterLevels() const
{
    // A single room played on its own is the current level of a stage without a level list.
    if (levels.empty() && m_CurrentLevel) return {m_CurrentLevel};
    return levels;
}

void StageController::StepWater()
{
    // Reopens the once-per-frame gate of StepWaterOverlays. It is cleared before the theme check,
    // so it does not stay set when the theme is not water.
    m_HasUpdatedWaterOverlayInThisFrame = false;
    if (Theme != THEME_ID::WATER) return;
    WaterStageLink::Install(&s_WaterLink);
    if (!GetObject().GetComponent<DelayedElectricityUpdater>()) GetObject().AddComponent<DelayedElectricityUpdater>();
    // The water moves on even steps only; on odd steps m_TotalWaterTiles keeps its last value.
    if (m_Timer % 2 != 0) return;
    std::vector<TileGrid*> grids;
    for (Level* level : WaterLevels()) {
        if (LevelIsActive(level) && level->FrontTileGrid()) grids.push_back(level->FrontTileGrid());
    }
    // All active grids go into one call, so the total covers every one of them together.
    m_TotalWaterTiles = TileGrid::RunWaterStep(grids);
}

void StageController::StepWaterOverlays()
{
    if (Theme != THEME_ID::WATER || m_HasUpdatedWaterOverlayInThisFrame) return;
    // Set before the work so that further calls in the same step return at once, until StepWater
    // clears it.
    m_HasUpdatedWaterOverlayInThisFrame = true;
    const std::optional<WaterCameraView> camera = s_WaterLink.Camera();
    const int location = m_CurrentLevel ? m_CurrentLevel->m_LocationId : 0;
    for (Level* level : WaterLevels()) {
        if (!LevelIsActive(level) || level->m_LocationId != location || !level->FrontTileGrid()) continue;
        const float top = level->GetObject().Position().y;
        // Levels extend downwards at 16 units per tile: a top of 0 and a height of 10 give a
        // bottom of -160.
        const float bottom = top - static_cast<float>(level->m_Height) * 16.0f;
        // Skips levels wholly above or below the view. With the camera at y = -80 and a half
        // height of 100, the view spans 20 to -180, so a level from 320 down to 160 is skipped.
        // Without a camera nothing is skipped.
        if (camera && (top <= camera->y - camera->halfHeight || bottom >= camera->y + camera->halfHeight)) continue;
        if (m_Timer % AddWaterOverlay::UPDATE_FREQUENCY == 0) level->FrontTileGrid()->StepWaterOverlays();
        level->FrontTileGrid()->StepWaterEffects();
    }
}

// A trigger during a running P-dirt period replaces the routine, so the time starts again in full.
// The dirt is not created a second time, and the tick clock runs on.
void StageController::TriggerPDirt(float pTime, engine::Vec3 origin)
{
    (void)origin;
    Play("p_appear", 0.9f, 8, 0);
    if (m_PDirtRunning && m_PCoroutine) {
        StopRoutine(m_PCoroutine);
    } else {
        for (Level* level : levels) {
            if (level) level->CreatePDirt();
        }
        m_PSoundTimer = 0.0f;
        m_NextPSoundTime = 0.0f;
        m_PSoundStep = kPTickSlow;
    }
    m_PDirtRunning = true;
    // The running flag is set before the routine starts and before UpdateMusic is called, because
    // the routine clears that flag itself when it ends.
    m_PCoroutine = StartRoutine(PDirtCor(pTime));
    UpdateMusic(false);
}

// Counts the time in fixed steps, ticking as it goes, then removes the dirt from the levels. With
// a time of zero or less the loop is skipped and the removal comes at once.
engine::Routine StageController::PDirtCor(float pTime)
{
    float elapsed = 0.0f;
    const float step = static_cast<float>(engine::Time::FixedDeltaTime());
    while (elapsed < pTime) {
        co_await engine::NextFixedStep{};
        elapsed += step;
        m_PSoundTimer += step;
        // With a pTime of 10, ticks are half a second apart up to 7 seconds and a quarter second
        // after that. A pTime below 3 uses the fast tick throughout.
        m_PSoundStep = elapsed > pTime - kPDirtLastSeconds ? kPTickFast : kPTickSlow;
        if (m_PSoundTimer >= m_NextPSoundTime) {
            Play("p_timer", 0.8f, 0);
            // Advancing from the planned time, not from the current one, keeps rounding to fixed
            // steps from adding up between ticks.
            m_NextPSoundTime += m_PSoundStep;
        }
    }
    Play("p_end", 0.9f, 8);
    for (Level* level : levels) {
        if (level) level->RemovePDirts();
    }
    m_PCoroutine = {};
    m_PDirtRunning = false;
    UpdateMusic(false);
}

void StageController::DelayGem(float delayInSeconds, int value, engine::Vec3 position, int direction, float minHeight,
                               float maxHeight, int allowCollectTimer, int maxFood, bool potionAvail)
{
    GroundGemSpawn spawn;
    spawn.value = value;
    spawn.position = engine::Vec3{position.x, position.y, 0.0f};
    spawn.direction = static_cast<GroundHit::Direction>(direction);
    spawn.minHeight = minHeight;
    spawn.maxHeight = maxHeight;
    spawn.collectDelay = allowCollectTimer;
    spawn.maxFood = maxFood;
    spawn.potions = potionAvail;
    spawn.horSpeed = 70.0f;
    // Values are passed as parameters, not captured: a coroutine copies its parameters into its
    // own frame, whereas captures would be gone with the temporary lambda once this method
    // returns.
    StartRoutine([](float delay, GroundGemSpawn s) -> engine::Routine {
        co_await engine::WaitSeconds(delay);
        GroundObjectLinks::SpawnGems(s);
    }(delayInSeconds, spawn));
}

void StageController::DelayRelic(float delayInSeconds, float x, float y, engine::SceneObject* parent)
{
    // The parent may be destroyed during the delay, so it is held by handle and looked up only
    // after the wait.
    engine::Handle<engine::SceneObject> parentHandle(parent);
    StartRoutine([](float delay, float px, float py, engine::Handle<engine::SceneObject> p) -> engine::Routine {
        co_await engine::WaitSeconds(delay);
        engine::SceneObject* under = p.Get();
        engine::SceneObject* relic = engine::Templates::TryInstantiate("RelicPickup_Body", {}, under);
        if (relic) relic->SetLocalPosition(engine::Vec3{px, py, 0.0f});
    }(delayInSeconds, x, y, parentHandle));
}

void StageController::DelayExplosion(engine::Vec3 position, float time)
{
    StartRoutine([](engine::Vec3 at, float delay) -> engine::Routine {
        co_await engine::WaitSeconds(delay);
        if (ObjectPool* pool = ObjectPool::Instance()) pool->Create("explosion standard", 0, at);
    }(position, time));
}

// Spawns the effects one after another with the delay between them: 3 effects at 0.2 seconds
// appear 0, 0.2 and 0.4 seconds into the routine. Each lands at a random point within randomRange
// of the position.
void StageController::SpawnParticles(std::string name, engine::Vec3 position, int total, float randomRange,
                                     float delayTime)
{
    if (total <= 0) return;
    StartRoutine([](std::string effect, engine::Vec3 at, int count, float range, float delay) -> engine::Routine {
        for (int i = 0; i < count; ++i) {
            // Drawn before the pool is checked, so the random sequence advances equally with or
            // without a pool.
            const engine::Vec2 r = engine::Random::InsideUnitCircle();
            if (ObjectPool* pool = ObjectPool::Instance()) {
                pool->Create(effect, 0, engine::Vec3{at.x + r.x * range, at.y + r.y * range, at.z});
            }
            co_await engine::WaitSeconds(delay);
        }
    }(std::move(name), position, total, randomRange, delayTime));
}

// Only the first matching effect starts, in the order bombs, poison, flames. The nightmare filter
// is set up for any well that has parameters, even when none of the three applies.
void StageController::OnPlayerLandOnLandingPlatform()
{
    if (!m_LevelGenerator || !m_LevelGenerator->m_WellParameters) return;
    const WellParameters& well = *m_LevelGenerator->m_WellParameters;
    if (well.bombs) {
        SetIsBombVortexActive(true);
    } else if (well.poison) {
        SetIsPoisonStage(true);
    } else if (well.flameLanding) {
        SetIsFlameJumpActive(true);
    }
    StageFlowLinks::LevelHooks().initialiseNightmareFilter();
}

void StageController::CallDestroyElementEvent(DestroyMeEvents::DESTROY_EVENT_TYPE type) { OnDestroyElementEvent.Invoke(type); }

engine::Routine StageController::CallDestroyElementEventWithDelayCor(float delay, DestroyMeEvents::DESTROY_EVENT_TYPE type)
{
    co_await engine::WaitSeconds(delay);
    CallDestroyElementEvent(type);
}

void StageController::AddDiscardedObject(const DISCARDED_OBJECT& record, THEME_ID theme)
{
    // Records made for another theme are dropped.
    if (theme == Theme) m_DiscardedObjects.push_back(record);
}

// Hands out a parked tile from the pool. A tile is free when its x is above 900, so there is no
// separate in-use flag. Only the first kWaterTilePoolSearch entries are looked at, and the result
// is null when none of them is free. No position is set here; the caller has to place the tile.
engine::SceneObject* StageController::CreateWaterTile(engine::SceneObject* parent)
{
    const size_t n = std::min(m_WaterTilePool.size(), static_cast<size_t>(kWaterTilePoolSearch));
    for (size_t i = 0; i < n; ++i) {
        engine::SceneObject* tile = m_WaterTilePool[i].Get();
        if (!tile || tile->Position().x <= kParkedX) continue;
        tile->SetParent(parent, true);
        return tile;
    }
    return nullptr;
}

void StageController::RemoveWaterTile(engine::SceneObject& tile)
{
    tile.SetParent(nullptr, true);
    // This position is what frees the tile: x = 1000 lies above the 900 that CreateWaterTile tests
    // for.
    tile.SetPosition(engine::Vec3{kParkX, 0.0f, 0.0f});
    if (WaterTile* water = tile.GetComponent<WaterTile>(); water && water->m_Electrified) {
        // Flag and material are put back together, so the next user of the tile does not receive
        // an electrified one.
        water->m_Electrified = false;
        water->SetMaterial(WaterTileSet::ForTheme(ThemeId::WATER).m_Normal, false);
    }
}

void StageController::DeactivateTowerOfDuskBackground(int locationId)
{
    BackgroundElementGenerator* generator = m_BackgroundElementGenerator.Get();
    if (!generator) return;
    auto it = generator->m_AreaList.find(locationId);
    if (it == generator->m_AreaList.end()) return;
    for (engine::Handle<engine::SceneObject>& element : it->second) {
        engine::SceneObject* o = element.Get();
        const BackgroundElement* part = o ? o->GetComponent<BackgroundElement>() : nullptr;
        // Only elements on parallax layer 0 are switched off; the area's other layers stay
        // visible.
        if (part && part->m_ParalaxLayerIndex == 0) o->SetActive(false);
    }
}

// Works on the stage's own area list, not the generator's. Stage 0 and unknown areas are left
// alone, and elements already destroyed are skipped.
void StageController::ActivateBackgroundElementsInArea(bool active, int locationId)
{
    if (Stage == 0) return;
    auto it = m_BackgroundAreaList.find(locationId);
    if (it == m_BackgroundAreaList.end()) return;
    for (engine::Handle<engine::SceneObject>& element : it->second) {
        if (engine::SceneObject* o = element.Get()) o->SetActive(active);
    }
}
