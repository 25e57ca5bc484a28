/*
 * Runs the life of a stage: registers the templates, installs the links other systems use to find
 * the stage, creates the stage on awake, and steps its timed effects. OnAwake prepares the links
 * and the level generator first and then, if the controller is flagged for it, calls CreateStage,
 * which fills the session record, builds the levels and places the hero. From then on OnUpdate
 * handles input and the time scale, while OnFixedUpdate advances the effects that count steps or
 * draw random numbers. The rest answers theme tier questions and passes resets to the registered
 * continuous objects.
 */
#include "stage/StageController.hpp"
#include "stage/StageMaterials.hpp"
#include "stage/effects/PoisonHealthBarParticle.hpp"
#include "stage/effects/PoisonWellParticle.hpp"

#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/background/Background.hpp"
#include "levelgen/background/BackgroundElementGenerator.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/Reset.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"
#include "engine/core/Files.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/background/Background.hpp"
#include "foundation/links/HeroLink.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "terrain/hazards/ScrewPlatform.hpp"
#include "terrain/moving/PDirt.hpp"
#include "terrain/TileGrid.hpp"

using THEME_ID = StageController::THEME_ID;

// Worlds in the order a run visits them. GetTier answers the index here from 0, while
// GetThemesForTier and GetTierForTheme count from 1; the switch in GetTierForTheme repeats this
// table and has to change with it.
const std::array<StageController::TIER, 5> StageController::Tiers = {{
    {{THEME_ID::MUSHROOM}},
    {{THEME_ID::SMELT_WORKS, THEME_ID::WATER}},
    {{THEME_ID::HIVE, THEME_ID::MAGIC_LANDFILL}},
    {{THEME_ID::DK_CASTLE}},
    {{THEME_ID::CHRYSTAL_CORE}},
}};

namespace {
// The crystal core's lightning: quiet for 450 steps, then one in 60 per step, and surely at 900.
constexpr int kLightningQuietSteps = 450;
constexpr int kLightningOdds = 60;
constexpr int kLightningForcedStep = 900;
constexpr float kLightningDepth = 5.0f;
constexpr std::string_view kBigLightning = "big lightning";
// The floating genie orb: a chance every 750 steps, certain past 3750.
constexpr int kGenieOrbEvery = 750;
constexpr int kGenieOrbForcedAfter = 3750;
// The theme materials' shader parameters.
constexpr std::string_view kCamXPos = "_CamXPos";
constexpr std::string_view kCamYPos = "_CamYPos";
constexpr float kCamParameterScale = 200.0f;
constexpr std::string_view kColorSwapOrigin = "_ColorSwapOrigin";
constexpr std::string_view kColorSwapTarget = "_ColorSwapTarget";
constexpr std::string_view kIntensity = "_Intensity";
constexpr int kSwapColours = 3;
constexpr int kSwapFadeSteps = 15;

// A function-local static is built at its first use, so an adder can be registered during static
// initialisation whatever the order of the source files.
std::vector<std::pair<std::string, StageController::ThreatManagerAdder>>& ThreatManagerAdders()
{
    static std::vector<std::pair<std::string, StageController::ThreatManagerAdder>> adders;
    return adders;
}
} // namespace

const engine::MaterialPtr& StageMaterials::Grayscale()
{
    // Made once at the first call and shared by all callers, so a parameter changed through it
    // changes for each of them.
    static engine::MaterialPtr material = [] {
        engine::MaterialPtr m = engine::Material::Create(engine::Shaders::kGreyscale, "Stage grayscale");
        if (m) m->SetFloat("_Intensity", 1.0f);
        return m;
    }();
    return material;
}

void StageController::RegisterThreatManager(std::string name, ThreatManagerAdder add)
{
    auto& adders = ThreatManagerAdders();
    // A name registered again replaces its adder in place and keeps its position, so the order in
    // which managers are added does not move and none is added twice.
    auto it = std::find_if(adders.begin(), adders.end(), [&](const auto& entry) { return entry.first == name; });
    if (it != adders.end()) {
        it->second = std::move(add);
    } else {
        adders.emplace_back(std::move(name), std::move(add));
    }
}

void StageController::AddThreatManagers(engine::SceneObject& controllerObject)
{
    for (const auto& [name, add] : ThreatManagerAdders()) {
        if (add) add(controllerObject);
    }
}

void StageController::RegisterTemplate()
{
    // A P-dirt trigger that goes off runs the stage's appear and fade of every level's P-dirt.
    PDirtTrigger::s_TriggerPDirt = [](float visibleSeconds, engine::Vec3 origin) {
        // The stage is looked up when the trigger goes off, so one registration serves later
        // stages too, and nothing happens while there is none.
        if (StageController* stage = Instance()) stage->TriggerPDirt(visibleSeconds, origin);
    };
    Background::RegisterTemplates();
    BackgroundElementGenerator::RegisterTemplates();
    PoisonWellParticle::RegisterTemplate();
    PoisonHealthBarParticle::RegisterTemplate();
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        // The managers come first: the controller collects them while it creates the stage.
        for (const auto& [name, add] : ThreatManagerAdders()) {
            if (add) add(root);
        }
        // OnAwake reads this flag; a controller without it installs its links and generator but
        // builds no stage.
        root.AddComponent<StageController>().m_CreatesStage = true;
    });
    // The room object every level is built on; its authored values can come from data/templates.
    engine::Templates::Register(std::string(kLevelTemplate), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<Level>();
    });
}

void StageController::OnAwake()
{
    s_instance = this;
    StageLink::Install(this);
    TerrainStageLink::Install(this);
    // A context a tool or test installed first stays; otherwise the stage is its levels' context.
    if (!Level::HasContext()) Level::SetContext(&m_LevelContext);
    m_LevelGenerator = GetObject().GetComponent<LevelGenerator>();
    // A generator already on the object is kept; otherwise one is added. CreateStage at the end of
    // this method comes after the links, the context and the generator are in place.
    if (!m_LevelGenerator) m_LevelGenerator = &GetObject().AddComponent<LevelGenerator>();
    m_LevelGenerator->m_Stage = this;
    InstallLocators();
    if (m_CreatesStage) CreateStage();
}

void StageController::OnStart() { StartScene(); }

// Takes back just what still belongs to this stage: the instance pointer and the level context are
// cleared only if they are its own, so a newer stage or a tool's context is left alone.
void StageController::OnDestroy()
{
    if (s_instance == this) s_instance = nullptr;
    StageLink::Uninstall(this);
    TerrainStageLink::Uninstall(this);
    if (&Level::Context() == &m_LevelContext) Level::SetContext(nullptr);
    // The stored pointer is compared with the current generator before it is written through, so a
    // generator that is no longer current is not touched.
    if (m_LevelGenerator && LevelGenerator::Current() == m_LevelGenerator) m_LevelGenerator->m_Stage = nullptr;
    m_TrackedMeshes.clear();
}

void StageController::OnUpdate()
{
    StepForcedMusicFade();
    if (!GameSessionController::DataCollectSettings.runningSimulation) StepWaterOverlays();
    // An open message popup stops input and the time scale rule for the frame; the music fade and
    // the water overlays above go on.
    if (const auto& popup = StageFlowLinks::LevelHooks().messagePopupOpen; popup && popup()) return;
    InputKeysAndButtons();
    // Left out while paused, since the rule would lift a time scale of 0 back to game speed.
    if (!m_IsPaused) ApplyTimeScaleRule();
}

void StageController::OnFixedUpdate()
{
    // The order is part of the stage's draws: shake, lightning, then the genie orb.
    if (Theme == THEME_ID::DK_CASTLE && engine::Random::Range(0, 6) == 0 && OnDKCastleShakeEvent.Count() > 0) {
        // The one-in-six draw above happens on each castle step, listeners or not; testing for
        // listeners first would change the sequence of random numbers. The strength is drawn only
        // when someone listens.
        OnDKCastleShakeEvent.Invoke(engine::Random::Range(4.0f, 8.0f));
    }
    // Holds the pause if something has put the scale back to game speed. A scale below game speed
    // is left as it is.
    if (m_IsPaused && engine::Time::TimeScale() >= StageLink::GameSpeed()) engine::Time::SetTimeScale(0.0);
    StepThemeEffects();
    ++m_Timer;
    StepWater();
    StepDirtSpikes();
    StepCursedSpikePulse();
    DecayGems();
    StepGenieOrb();
    // Screw platforms bopped together this step move as a pair.
    ScrewPlatform::ProcessHits();
}

void StageController::StepThemeEffects()
{
    if (Theme == THEME_ID::MAGIC_LANDFILL) {
        if (engine::Material* material = ExtraMaterial(0)) {
            const engine::Vec3 at = m_Camera ? m_Camera->GetObject().Position() : engine::Vec3{};
            // Feeds the camera position to the material at 1/200, so a camera at x 400 gives 2.
            // Without a camera both parameters are 0.
            material->SetFloat(kCamXPos, at.x / kCamParameterScale);
            material->SetFloat(kCamYPos, at.y / kCamParameterScale);
        }
        return;
    }
    if (Theme != THEME_ID::CHRYSTAL_CORE) return;
    StepCrystalCoreLightning();
    StepCrystalCoreColourSwap(m_Timer % kColourSwapPeriod);
}

void StageController::StepCrystalCoreLightning()
{
    // Counts in all rooms of the theme, so the quiet spell can already be over when the hero
    // enters a crystal core room. The draws start at step 451 and happen only in such a room.
    ++m_LightningTimer;
    if (m_LightningTimer <= kLightningQuietSteps || !m_CurrentLevel ||
        m_CurrentLevel->m_SpecialType != SpecialRoomType::CRYSTAL_CORE) {
        return;
    }
    if (engine::Random::Range(0, kLightningOdds) != 0 && m_LightningTimer != kLightningForcedStep) return;
    const engine::Vec3 at = m_Camera ? m_Camera->GetObject().Position() : engine::Vec3{};
    // The mirroring is drawn before the pool draws the variant.
    const bool mirrored = engine::Random::Range(0, 2) == 0;
    if (ObjectPool* pool = ObjectPool::Instance()) pool->CreateRandom(kBigLightning, {at.x, at.y, kLightningDepth}, nullptr, mirrored);
    m_LightningTimer = 0;
}

// c is the step within the colour period. Material 2 fades over steps 0 to 15 and the others over
// 15 to 30: at c = 5 material 2 has intensity 5/15, at c = 20 the others have the same. Past 30
// nothing changes until c returns to 0, so the period must be at least 31 for the second fade to
// reach 1.
void StageController::StepCrystalCoreColourSwap(int c)
{
    // The colours cycle 1, 2, 3: material 2 moves on first, the other three fifteen steps later.
    auto moveOn = [this](std::initializer_list<size_t> indices, size_t readFrom) {
        engine::Material* source = ExtraMaterial(readFrom);
        if (!source) return;
        // Moves one colour on, wrapping after 3: origin 1 becomes origin 2 with target 3, and
        // origin 3 becomes 1 with target 2. When the target was the next colour, it becomes the
        // new origin as the intensity drops to 0. The whole group takes its colours from one
        // source material, so its members cannot drift apart.
        const int origin = source->GetInt(kColorSwapOrigin) % kSwapColours + 1;
        const int target = origin % kSwapColours + 1;
        for (size_t i : indices) {
            if (engine::Material* m = ExtraMaterial(i)) {
                m->SetInt(kColorSwapOrigin, origin);
                m->SetInt(kColorSwapTarget, target);
                m->SetFloat(kIntensity, 0.0f);
            }
        }
    };
    auto setIntensity = [this](std::initializer_list<size_t> indices, float value) {
        for (size_t i : indices) {
            if (engine::Material* m = ExtraMaterial(i)) m->SetFloat(kIntensity, value);
        }
    };
    if (c == 0) {
        moveOn({2}, 2);
    } else if (c < kSwapFadeSteps) {
        setIntensity({2}, static_cast<float>(c) / kSwapFadeSteps);
    } else if (c == kSwapFadeSteps) {
        moveOn({3, 0, 1}, 3);
        setIntensity({2}, 1.0f);
    } else if (c <= 2 * kSwapFadeSteps) {
        setIntensity({3, 0, 1}, static_cast<float>(c - kSwapFadeSteps) / kSwapFadeSteps);
    }
}

// Makes the theme's materials at the first request. The flag, not an empty list, marks them as
// made, so a theme without any is not asked again each step. An index past the end answers
// nullptr, which the callers check.
engine::Material* StageController::ExtraMaterial(size_t index)
{
    if (!m_ExtraMaterialsReady) {
        m_ExtraMaterialsReady = true;
        m_ExtraMaterials = MakeThemeExtraMaterials(Theme);
    }
    return index < m_ExtraMaterials.size() ? m_ExtraMaterials[index].get() : nullptr;
}

// The timer advances only while all conditions hold, such as an ordinary room with a top entrance
// that is not the stage's first; elsewhere it keeps its value, so the wait adds up over several
// rooms.
void StageController::StepGenieOrb()
{
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    if (Stage < 1 || (hooks.genieOrbPresent && hooks.genieOrbPresent()) || levels.empty() || !m_CurrentLevel ||
        m_CurrentLevel == levels.front() || !DifficultySettings::IsOn(DifficultySettings::ID::FLOATING_GENIE_ORB)) {
        return;
    }
    const Level& level = *m_CurrentLevel;
    if (level.m_SpecialType != SpecialRoomType::NONE || level.m_IsSideRoom || !level.HasTopEntrance()) return;
    ++m_GenieOrbTimer;
    if (m_GenieOrbTimer % kGenieOrbEvery != 0) return;
    // One chance in four at 750, 1500, 2250, 3000 and 3750 steps; at 4500 the orb comes whatever
    // is drawn.
    if (engine::Random::Range(0, 4) != 0 && m_GenieOrbTimer <= kGenieOrbForcedAfter) return;
    if (hooks.spawnGenieOrb) hooks.spawnGenieOrb();
    m_GenieOrbTimer = 0;
}

// Called from OnUpdate, because fixed steps could not end a freeze that stops them. With no
// freeze, a scale above 0, such as slow motion, is left alone.
void StageController::ApplyTimeScaleRule()
{
    // A frozen world runs no fixed steps; the last released freeze lets the game speed back in.
    if (!m_FreezeList.empty()) {
        engine::Time::SetTimeScale(0.0);
    } else if (engine::Time::TimeScale() <= 0.0) {
        engine::Time::SetTimeScale(StageLink::GameSpeed());
    }
}

// Counts from 0: WATER gives 1. A theme in no tier also gives 0, the same as MUSHROOM.
int StageController::GetTier(THEME_ID theme)
{
    for (size_t i = 0; i < Tiers.size(); ++i) {
        const auto& themes = Tiers[i].themes;
        if (std::find(themes.begin(), themes.end(), theme) != themes.end()) return static_cast<int>(i);
    }
    return 0;
}

std::optional<DeveloperTestChunk> StageController::TestChunk() const
{
    if (GameSessionController::TestChunk.empty()) return std::nullopt;
    return DeveloperTestChunk{GameSessionController::TestChunk,
                              static_cast<DeveloperTestChunk::TYPE>(GameSessionController::TestChunkType)};
}

// Draws from the tier after the given theme's, so MUSHROOM leads to SMELT_WORKS or WATER. The last
// tier has no successor and stays: for CHRYSTAL_CORE the index min(5, 4) = 4 gives CHRYSTAL_CORE
// again.
THEME_ID StageController::GetRandomNextTheme(THEME_ID theme)
{
    const size_t next = std::min(static_cast<size_t>(GetTier(theme)) + 1, Tiers.size() - 1);
    const auto& themes = Tiers[next].themes;
    return themes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(themes.size())))];
}

// Tiers count from 1 here: 2 gives SMELT_WORKS and WATER, while 0 or 6 gives an empty list.
std::vector<THEME_ID> StageController::GetThemesForTier(int tier)
{
    if (tier < 1 || tier > static_cast<int>(Tiers.size())) return {};
    return Tiers[static_cast<size_t>(tier - 1)].themes;
}

int StageController::GetTierForTheme(THEME_ID theme)
{
    switch (theme) {
    case THEME_ID::MUSHROOM: return 1;
    case THEME_ID::SMELT_WORKS:
    case THEME_ID::WATER: return 2;
    case THEME_ID::HIVE:
    case THEME_ID::MAGIC_LANDFILL: return 3;
    case THEME_ID::DK_CASTLE: return 4;
    case THEME_ID::CHRYSTAL_CORE: return 5;
    }
    return 1;
}

void StageController::AddContinuousResetObject(engine::SceneObject& object)
{
    for (const auto& h : m_ResetContinuousObjects) {
        // An object is listed once; a second entry would run its reset twice per pass.
        if (h.Raw() == &object) return;
    }
    m_ResetContinuousObjects.emplace_back(&object);
}

void StageController::RemoveContinuousResetObject(engine::SceneObject& object)
{
    std::erase_if(m_ResetContinuousObjects, [&](const auto& h) { return h.Raw() == &object; });
}

template <class Fn>
void StageController::ForEachContinuousReset(Fn&& fn)
{
    // Handles of destroyed objects are dropped here, so an object need not remove itself before it
    // goes.
    std::erase_if(m_ResetContinuousObjects, [](const auto& h) { return !h || h->IsDestroyed(); });
    // A copy: a reset may destroy or register objects.
    const auto objects = m_ResetContinuousObjects;
    for (const auto& h : objects) {
        // Asked again for each entry, since an earlier call in this loop may have destroyed the
        // object. One registered during the loop has its turn at the next pass.
        if (engine::SceneObject* obj = h.Get()) {
            if (Reset* r = obj->GetComponent<Reset>()) fn(*r);
        }
    }
}

void StageController::ResetContinuousObjects()
{
    ForEachContinuousReset([](Reset& r) { r.DoReset(); });
}

void StageController::DeactivateContinuousObjects()
{
    ForEachContinuousReset([](Reset& r) { r.OnDeactivate(); });
}

void StageController::ReactivateContinuousObjects(int enemyLogicDelay)
{
    ForEachContinuousReset([enemyLogicDelay](Reset& r) { r.OnReactivate(enemyLogicDelay); });
}

// Unloads the other themes' assets and keeps the current theme's. The overworld's own assets go
// only on a run stage, as stage 0 is the hub that uses them.
void StageController::UnloadBundles()
{
    using ASSET_ID = TemporaryAssetLoader::ASSET_ID;
    if (Stage != 0) {
        TemporaryAssetLoader::UnloadAsset(ASSET_ID::OVERWORLD);
        TemporaryAssetLoader::UnloadAsset(ASSET_ID::OVERWORLD_CREDITS_CUTSCENE);
    }
    for (int t = 0; t < kThemeCount; ++t) {
        if (static_cast<THEME_ID>(t) == Theme) continue;
        TemporaryAssetLoader::UnloadAsset(ThemeCatalogue::GetAssetIDFromThemeID(t));
    }
}

// The locators capture nothing and look the stage up at each call, so they follow a change of
// stage. With no stage or no first hero the hero locator answers nullopt.
void StageController::InstallLocators()
{
    // Both read the current stage, so neither outlives the scene's objects.
    StageLink::SetLevelLocator([](engine::Vec2 position) -> ILevelLink* {
        return TrackCurrentLevel::GetLevelAtPosition(position);
    });
    StageLink::SetHeroLocator([]() -> std::optional<engine::Vec2> {
        const StageController* stage = Instance();
        const IHeroLink* hero = stage ? stage->Hero(0) : nullptr;
        if (!hero) return std::nullopt;
        return hero->Position();
    });
    InstallFlameJumpStage();
    // The generator's random next world comes from the stage's tiers (filled by the first stage).
    if (auto& nextTheme = GeneratorLinks::StageControllerLink().randomNextTheme; !nextTheme)
        nextTheme = [](ThemeId theme) { return GetRandomNextTheme(theme); };
}

// The order matters: the seed is reset before it is copied into the record, the record is filled
// before RunStageCreation, and the hero is placed last because PlaceCarriedHero needs the levels.
void StageController::CreateStage()
{
    GameSessionController::InitStage();
    GameSessionController::ResetSeed();
    // The stage creation reads the session through its hand-over record.
    StageLinks::Session& session = StageLinks::SessionRecord();
    session.runSeed = GameSessionController::Seed;
    session.theme = Theme;
    session.stage = Stage;
    // A pending next-stage record overrides the theme and stage set on the controller; without
    // one, as for a stage started directly, the controller's own values stand.
    if (const auto& record = GameSessionController::NextStageInfo) {
        session.theme = record->theme;
        session.stage = record->stage;
    }
    session.well = LevelGenerator::NextWellParameters;
    session.stageCountInRun = GameSessionController::StageCountInRun;
    session.gameReset = GameSessionController::GameReset;
    // The shared pool makes its stock before the stage seeds the run's generator, so whatever its
    // objects do when first switched on draws nothing of the run.
    if (AssetCatalogue::Instance()) ObjectPool::GetSharedInstance(session.theme);
    RunStageCreation();
    PlaceCarriedHero();
    // Cleared only now; the record took its copy of the flag before the creation ran.
    GameSessionController::GameReset = false;
}
