// StageController: the stage start, level creation and camera limits, the generator's report, the
// level build of the whole stage, and the worlds completed and reached in the save store.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Renderer.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/LevelImporter.hpp"
#include "save/Accessibility.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/links/IContinuousThreat.hpp"
#include "stage/links/ILevelThreat.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageItemsHooks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/DirtGenerator.hpp"

namespace {

using Geometry = RoomExit::GEOMETRY;
using THEME_ID = StageController::THEME_ID;

// World units per tile: level sizes are kept in tiles and multiplied by this before they are
// compared with the camera's view.
constexpr float kTile = 16.0f;
constexpr float kBossDecalDown = 4.0f;
constexpr float kHubDecalUp = -100.0f;
// The last theme the two progress scans below look at. Each theme's enum value is also its bit
// number in the save store.
constexpr int kLastSavedTheme = static_cast<int>(THEME_ID::DK_CASTLE);
constexpr std::string_view kEditorModeKey = "editor mode";
constexpr std::string_view kGenieTestRoomTypeKey = "editor room type";
constexpr int kGenieTestRoomType = 3;   // the genie arena
constexpr std::string_view kDefaultFreeze = "default";

// An empty part is found in any text, so callers pass a real fragment of a level name.
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A level with no entrance counts as not entered from the top, so the null test has to come before
// the geometry is read.
bool IsVerticalNeighbourEntrance(const Level& level)
{
    return level.m_Entrance &&
           (level.m_Entrance->m_Geometry == Geometry::TOP_WIDE || level.m_Entrance->m_Geometry == Geometry::TOP_NARROW);
}

// What every positional form of CreateLevel passes on; the chunk and its name are set by each form.
CreateLevelInit LevelInit(bool flippedX, int levelProgressionValue, bool isSideRoom, const SideRoomInfo& sideRoomInfo,
                          SpecialRoomType specialRoomType, bool isTutorialChunk)
{
    // Fields not set here, such as forceSimpleCrack and reducedGems, keep the defaults of
    // CreateLevelInit, so a caller who needs them must fill in the init itself and call the init
    // form of CreateLevel.
    CreateLevelInit init;
    init.flippedX = flippedX;
    init.levelProgressionValue = levelProgressionValue;
    init.isSideRoom = isSideRoom;
    init.sideRoomInfo = sideRoomInfo;
    init.specialRoomType = specialRoomType;
    init.isTutorialChunk = isTutorialChunk;
    return init;
}

} // namespace

// The order of m_NextLevels decides: the first next level with a top entrance wins and later ones
// are ignored. Returns null when there is none. The entries themselves are dereferenced without a
// test, so the list must hold no null.
Level* StageController::VerticalNeighbourBelow(const Level& level)
{
    for (Level* candidate : level.m_NextLevels) {
        if (IsVerticalNeighbourEntrance(*candidate)) return candidate;
    }
    return nullptr;
}

// Stages 1, 2 and 3 of a theme get offsets 0, 10 and 20, and the next theme starts 30 further on.
// With run seed 1000, theme value 2 and stage 3 the result is 1000 + 60 + 30 - 10 = 1080.
int StageController::StageSeed(int runSeed, THEME_ID theme, int stage)
{
    return runSeed + static_cast<int>(theme) * 30 + stage * 10 - 10;
}

// Derives a frame number from elapsed real time instead of counting drawn frames, so a slow frame
// makes it skip values: 2.51 seconds gives 150.6, floored to 150.
int32_t StageController::SixtyFPSCounter()
{
    return static_cast<int32_t>(std::floor(engine::Time::RealtimeSinceStartup() * 60.0));
}

// Rebuilds both threat lists from the components on the stage's own object. The lists hold plain
// pointers that the components own, so they must be collected again if a threat component is added
// or removed.
void StageController::CollectThreats()
{
    m_ContinuousThreats.clear();
    m_LevelThreats.clear();
    for (const auto& component : GetObject().Components()) {
        // The two casts are independent: a component that implements both interfaces lands in both
        // lists and is started through each.
        if (auto* threat = dynamic_cast<IContinuousThreat*>(component.get())) m_ContinuousThreats.push_back(threat);
        if (auto* threat = dynamic_cast<ILevelThreat*>(component.get())) m_LevelThreats.push_back(threat);
    }
    // A stable sort keeps threats of equal order in component order, so their start order does not
    // vary between runs.
    std::stable_sort(m_LevelThreats.begin(), m_LevelThreats.end(),
                     [](const ILevelThreat* a, const ILevelThreat* b) { return a->LevelThreatOrder() < b->LevelThreatOrder(); });
}

void StageController::InitLevelThreats(Level& level)
{
    for (ILevelThreat* threat : m_LevelThreats) threat->InitLevelThreat(level);
}

// Continuous threats start first, then the level threats in their sorted order. Relies on
// CollectThreats having filled both lists.
void StageController::InitAllThreatsForLevel(Level& level)
{
    for (IContinuousThreat* threat : m_ContinuousThreats) threat->InitThreatInLevel(level);
    InitLevelThreats(level);
}

void StageController::KeepLevelThreatObjectsWithStage()
{
    for (ILevelThreat* threat : m_LevelThreats) threat->KeepObjectsWithStage(GetObject());
}

// Returns true only when a flyby leg was really built. On false nothing after the generator call
// has run, so RunStageCreation can go on to build a normal stage or the hub.
bool StageController::BuildFlybyLeg()
{
    using Session = GameSessionController;
    // When both flyby flags are set the ridur one wins: it is what the generator is told, and the
    // credits-only parallax test is then skipped.
    const bool ridur = Session::RIDUR_FLYBY_QUICK_LOAD();
    if ((!ridur && !Session::CREDITS_FLYBY_QUICK_LOAD) || Session::FLYBY_LEVEL_INDEX < 1) return false;
    // The drill's smelt-works leg meets the ambush on the hardest nightmares.
    const bool ambush = ridur && Theme == THEME_ID::SMELT_WORKS &&
                        Session::GameMode() == Session::GAME_MODE::ZIROVEMARE && DifficultySettings::DifficultyLevel() > 9;
    // The session and hero changes below wait for this success; made earlier, they would leave a
    // normal stage without its tunnel and its hero after a refused leg.
    if (!m_LevelGenerator->CreateFlybyLeg(ridur, Session::FLYBY_LEVEL_INDEX, ambush)) return false;
    // A flyby leg opens on its view at once: no tunnel brings the hero in.
    if (Session::NextStageInfo) Session::NextStageInfo->startsWithTunnelTransition = false;
    // A flyby shows the world without the hero.
    if (engine::SceneObject* hero = Session::player1.Get()) hero->SetActive(false);
    // Some credits legs are framed against the bare rock: no parallax for the stage or its level.
    if (!ridur && SessionServices::Story().FlybyHidesParallax(Session::FLYBY_LEVEL_INDEX)) {
        engine::Log::Info("credits leg " + std::to_string(Session::FLYBY_LEVEL_INDEX) + ": no parallax elements");
    } else {
        CreateBackgroundElementGenerator();
    }
    return true;
}

// Runs one stage start from top to bottom: threats and time, the hook before generation, the
// random seed, the build of a flyby leg, a stage or the hub, then history, music, health and the
// hooks after generation. Each step reads what earlier ones left, so the order matters.
void StageController::RunStageCreation()
{
    StageLinks::Session& session = StageLinks::SessionRecord();
    StageLinks::Hooks& hooks = StageLinks::StageHooks();
    // Comes before any generation because OnStageGenerated and the sideways-entrance step below
    // walk these lists and would otherwise find whatever the last collection left.
    CollectThreats();
    engine::Time::SetTimeScale(StageLink::GameSpeed());
    m_PauseDisabled = false;
    TimeScaleBypass::UnfreezeGame(kDefaultFreeze);
    // The camera's offsets, the leaderboard and the hero's secrets flag.
    if (hooks.beforeGeneration) hooks.beforeGeneration(*this);
    // A scheduled leaderboard run is being played from its first run stage on.
    using LEADERBOARD_STATE = GameSessionController::LEADERBOARD_STATE;
    // The state moves on to PLAYING_RUN here, so later stages of the same run no longer match this
    // test. The hub, stage 0, leaves the run scheduled.
    if (Stage > 0 && GameSessionController::LeaderboardState() == LEADERBOARD_STATE::RUN_SCHEDULED) {
        GameSessionController::SetLeaderboardState(LEADERBOARD_STATE::PLAYING_RUN);
        if (LevelGenerator::Current() == m_LevelGenerator) LevelGenerator::m_SpecialWellsDeck.clear();
    }

    engine::Random::InitState(StageSeed(session.runSeed, Theme, Stage));
    // The deck is static and so shared by all generators; it is emptied only when this stage's
    // generator is the current one, to leave another generator's deck alone.
    if (LevelGenerator::Current() == m_LevelGenerator) LevelGenerator::m_SpecialWellsDeck.clear();

    // Must be set before BuildFlybyLeg, which reads Theme for its ambush, and before the choice
    // between a stage and the hub.
    Theme = session.theme;
    Stage = session.stage;
    if (Stage > 0 && (Theme == ThemeId::SMELT_WORKS || Theme == ThemeId::WATER)) {
        if (auto& reached = StageFlowLinks::LevelHooks().tier2StageReached; reached) reached();
    }
    // A flyby leg is its one level; the credits flyby's first leg stands where the hub's left part
    // would, without the hub.
    if (BuildFlybyLeg()) {
    } else if (Stage > 0) {
        CreateBackgroundElementGenerator();
        m_LevelGenerator->GenerateStage(Stage);
    } else {
        // The hub always starts with a single player, whatever the stage before it had.
        TwoPlayersActive = false;
        m_LevelGenerator->CreateOverWorld();
        if (auto& hook = StageLinks::StageHooks().hubBuilt) hook(*this);
    }

    RunHistory* history = RunHistory::Current();
    // Only the first stage of a run marks the history, so later stages do not reset the relic key
    // count.
    if (history && session.stageCountInRun == 1) {
        history->AddFlag(RunHistory::FLAG::RUN_HAS_STARTED, true);
        // The inventory's relic keys (none until it exists); the smuggler's sack adds its flag later.
        history->SetInt(RunHistory::INT::ID::RELIC_KEYS_AT_START, 0);
    }
    // Using the smuggler keeps a world from being recorded as reached in that run. Without a
    // history there is nothing to rule it out, so the world is recorded.
    if (!history || !history->HasFlag(RunHistory::FLAG::USED_SMUGGLER)) ReachWorldForSmuggler(Theme);
    // With no levels built the current level stays as it was instead of reading the front of an
    // empty list.
    if (!levels.empty()) m_CurrentLevel = levels.front();
    if (const auto& refresh = StageFlowLinks::LevelHooks().refreshDebugReadouts) refresh();
    // The first level's music, at once on the hub.
    UpdateMusic(Stage == 0);
    if (health < 0) engine::Log::Error("Health is negative: " + std::to_string(health));
    // A new run's bar shows the health it starts with, then the assist's extra pips (filled).
    if (session.gameReset) {
        ISessionHero& hero = SessionServices::Hero();
        // Health counts two points to a pip and the division drops a remainder: 8 gives 4 pips,
        // and 7 would give 3. The permanent pips are set before the extra ones are added on top.
        hero.SetPermPips(health / 2);
        if (!GameSessionController::EditorMode) hero.AddFilledPermPips(Accessibility::GetExtraPips());
    }
    // Feats, the tunnel, the canvas, the inventory and the armour roulette.
    if (hooks.afterGeneration) hooks.afterGeneration(*this);
    StageItemsHooks::StageStart(*this);
    // A stage entered sideways has every threat running in its first level from the start (the
    // chasing drill joins once it exists).
    if (!levels.empty() && levels.front()->m_Entrance) {
        // Only left and right entrances qualify. A first level entered from the top gets nothing
        // from this step.
        const Geometry entrance = levels.front()->m_Entrance->m_Geometry;
        if (entrance == Geometry::LEFT_WIDE || entrance == Geometry::LEFT_NARROW || entrance == Geometry::RIGHT_WIDE ||
            entrance == Geometry::RIGHT_NARROW) {
            for (IContinuousThreat* threat : m_ContinuousThreats) threat->InitThreatInLevel(*levels.front());
            for (ILevelThreat* threat : m_LevelThreats) {
                // Of the level threats only those whose order is CHASER are started here; the
                // continuous ones above all are.
                if (threat->LevelThreatOrder() == ILevelThreat::CHASER) threat->InitLevelThreat(*levels.front());
            }
        }
    }
    // Cleared last, so that the hero's pips and the hooks above can still tell a fresh run from a
    // later stage.
    session.gameReset = false;
}

// Rebuilds the links from nothing in two passes. The first clears every grid, so that a link from
// an earlier layout cannot survive; doing both in one pass would wipe links just made to a level
// later in the list.
void StageController::LinkVerticalGrids()
{
    for (Level* level : levels) {
        for (TileGrid* grid : {level->FrontGrid(), level->BackGrid()}) {
            if (grid) grid->m_PreviousVerticalGrid = grid->m_NextVerticalGrid = nullptr;
        }
    }
    for (Level* level : levels) {
        // A level without a bottom exit has no neighbour below, even if one of its next levels is
        // entered from the top.
        if (!level->HasBottomExit()) continue;
        Level* next = VerticalNeighbourBelow(*level);
        // The neighbour must name this level as its previous one; otherwise two levels could claim
        // the same grid from above and the second would overwrite the first one's link.
        if (!next || next->m_PreviousLevel != level) continue;
        // Front is joined only to front and back only to back. Either grid may be missing, and
        // then just that pair is skipped.
        const std::pair<TileGrid*, TileGrid*> pairs[] = {{level->FrontGrid(), next->FrontGrid()},
                                                         {level->BackGrid(), next->BackGrid()}};
        for (const auto& [above, below] : pairs) {
            if (!above || !below) continue;
            above->m_NextVerticalGrid = below;
            below->m_PreviousVerticalGrid = above;
        }
    }
}

// Finishes a generated stage in a fixed order: vertical links, wall dressing, threats, blueprint,
// items, the ready events, the background, then the level build and the hooks. A credits or flyby
// stage skips the threats, the blueprint, the statistics question and the thief.
void StageController::OnStageGenerated(bool forCreditsOrFlyby)
{
    // A level's vertical neighbour below is its first next level entered from the top; the link
    // runs both ways, so a side room hanging beside its parent never points up into it (a grid
    // cannot tell its neighbours it is gone unless they point back).
    LinkVerticalGrids();
    // The dressing depends on the theme alone, so flyby legs get it too.
    for (Level* level : levels) {
        if (Theme == THEME_ID::HIVE) level->AddGloopOnTexture();
        if (Theme == THEME_ID::DK_CASTLE) level->AddWindowsOnWalls();
    }
    // A flyby leg is a view of its world: no threat starts, no blueprint waits and no thief comes.
    if (Stage > 0 && m_CurrentLevel && !forCreditsOrFlyby) {
        for (IContinuousThreat* threat : m_ContinuousThreats) {
            // Continuous threats can decline to begin in the start level, while the level threats
            // below are all told of it and get their own call for this moment.
            if (threat->ActivateOnStartChunk()) threat->InitThreatInLevel(*m_CurrentLevel);
        }
        for (ILevelThreat* threat : m_LevelThreats) threat->InitLevelThreatOnStageGenerated(*m_CurrentLevel);
    }
    OnStageGeneratedGround();
    if (!forCreditsOrFlyby) PlaceBlueprint();
    // The money bags are placed before the scene is told it is ready, and the background is laid
    // after: their draws come in that order.
    StageItemsHooks::StageGenerated(*this);
    OnReadyForNextSceneAction.Invoke();
    DirtGenerator::OnReadyForNextSceneAction.Invoke();
    PopulateWorldBackground();
    // A true answer means the statistics hook has taken over the stage, and the levels are then
    // not built. On a flyby the hook is not even asked.
    const bool simulated = !forCreditsOrFlyby && StageFlowLinks::LevelHooks().statisticsStageGenerated();
    // The build is a routine that can suspend between levels, so the hooks below must not count on
    // every level being built already.
    if (!simulated) StartRoutine(BuildLevels());
    // The lava tide and the opened side rooms; the cutscenes, characters and mole thief of their
    // own folders.
    StageLinks::Hooks& hooks = StageLinks::StageHooks();
    // These hooks are called without a test for an empty one, unlike hubBuilt or flameJump, so
    // they have to be installed before a stage is generated.
    hooks.stageGenerated(*this);
    hooks.stageCutscenes(*this);
    hooks.levelCharacters(*this);
    if (!forCreditsOrFlyby) hooks.moleThief(*this);
    if (!forCreditsOrFlyby && IsEditorMode() && SaveManager::GetInt(kGenieTestRoomTypeKey) == kGenieTestRoomType) {
        hooks.editorGenieArena(*this);
    }
    StageStartTimer = static_cast<float>(engine::Time::RealtimeSinceStartup());
    // Tells that generation has finished, not that BuildLevels has run to its end.
    m_StageGenerated = true;
}

// Picks one discarded object at random for the blueprint. The draw is made only when the blueprint
// is in the game and there is something to choose from, so in other stages the random sequence
// does not move.
void StageController::PlaceBlueprint()
{
    const bool landfill = Theme == THEME_ID::MAGIC_LANDFILL && GeneratorLinks::IsBlueprintInGame(kFindBlueprintLandfill);
    const bool hive = Theme == THEME_ID::HIVE && GeneratorLinks::IsBlueprintInGame(kFindBlueprintHive);
    if ((!landfill && !hive) || m_DiscardedObjects.empty()) return;
    m_SelectedDiscardedObject =
        m_DiscardedObjects[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_DiscardedObjects.size())))];
    // The landfill's blueprint waits in the chosen wall object; the hive's floats above it.
    Level* level = m_SelectedDiscardedObject.level;
    engine::SceneObject* chosen = m_SelectedDiscardedObject.gameObject.Get();
    // The landfill stops here: the stored choice is all it needs. The hive also stops if the
    // chosen object or its level is gone.
    if (!hive || !level || !chosen) return;
    const engine::Vec3 at = chosen->Position();
    engine::SceneObject* blueprint =
        engine::Templates::TryInstantiate(m_Blueprint_prefab, {at.x, at.y + kBlueprintRise, kBlueprintDepth}, &level->GetObject());
    if (!blueprint) return;
    const engine::Vec3 origin = level->GetObject().Position();
    // Turns the chosen object's world position into a tile of its level, with x growing rightwards
    // and y downwards from the origin. With the origin at (100, 50) and the object at (150, 10), x
    // is floor(50 / 16) = 3 and y is floor(40 / 16) = 2. The height added to the blueprint is left
    // out, so the tile is that of the wall object.
    const int editorX = static_cast<int>(std::floor((at.x - origin.x) / 16.0f));
    const int editorY = static_cast<int>(std::floor((origin.y - at.y) / 16.0f));
    StageItemsHooks::Current().SetUpBlueprint(*blueprint, *level, editorX, editorY);
    if (engine::Renderer* renderer = blueprint->GetComponent<engine::Renderer>()) {
        renderer->SetSortingLayerName(kBlueprintSortingLayer);
        renderer->SetSortingOrder(kBlueprintSortingOrder);
    }
}

// Builds the levels one after another in list order, and then gives the theme's materials their
// starting values.
engine::Routine StageController::BuildLevels()
{
    // The index and size are read afresh on each turn, so the loop stays valid if the list grows
    // while the routine is suspended; an iterator might not.
    for (size_t i = 0; i < levels.size(); ++i) {
        Level* level = levels[i];
        co_await BuildLevel(*level, static_cast<int>(i), BuildAllAtOnce);
    }
    // Waits for all levels to be built before the columns are made from their back grids.
    if (Theme == THEME_ID::WATER) {
        for (Level* level : levels) {
            if (level && level->BackGrid()) level->BackGrid()->CreateBackgroundColumns();
        }
    }
    if (Theme == THEME_ID::CHRYSTAL_CORE) {
        // The colour-swap cycle starts from these pairs (material: origin, target).
        constexpr std::array<std::array<int, 3>, 3> kStartPairs = {{{2, 2, 3}, {3, 1, 2}, {0, 1, 2}}};
        for (const auto& [index, origin, target] : kStartPairs) {
            if (engine::Material* material = ExtraMaterial(static_cast<size_t>(index))) {
                material->SetInt("_ColorSwapOrigin", origin);
                material->SetInt("_ColorSwapTarget", target);
                // Zero intensity holds the swap back at first. The last pair, for instance,
                // prepares material 0 to go from 1 to 2.
                material->SetFloat("_Intensity", 0.0f);
            }
        }
    }
    if (Theme == THEME_ID::HIVE) {
        // The gloop texture is the tile art's; its materials start unblended.
        for (size_t index : {size_t{0}, size_t{1}}) {
            if (engine::Material* material = ExtraMaterial(index)) material->SetFloat("_Intensity", 0.0f);
        }
    }
}

// Builds a level fully within one call. The loop ends only when BuildNextStep reports true, so
// that method has to finish eventually, and the tiles are activated after the last step so that
// all of them exist.
void StageController::ActivateLevelAtOnce(Level& level)
{
    level.GetObject().SetActive(true);
    level.m_Activated = true;
    while (!level.BuildNextStep(true)) {
    }
    for (TileGrid* grid : {level.FrontGrid(), level.BackGrid()}) {
        if (grid) grid->ActivateTiles(true);
    }
}

// The form the others lead to. It makes or reuses the object, copies the settings, imports the
// chunk, sets the camera limits and merges tiles. The settings go in before the import, so the
// importer already finds them on the level.
Level* StageController::CreateLevel(const CREATE_LEVEL_INIT& init)
{
    engine::SceneObject* object = nullptr;
    if (init.levelToRebuild) {
        // A rebuild keeps the object and its Level component, so pointers to them held elsewhere
        // stay good; only the children and the level's contents are cleared.
        object = &init.levelToRebuild->GetObject();
        for (const auto& child : object->Children()) engine::Destroy(child.get());
        init.levelToRebuild->ClearForRebuild();
    } else {
        // A template that fails to build leaves a bare object in its place.
        object = engine::Templates::Has(kLevelTemplate) ? engine::Templates::TryInstantiate(kLevelTemplate) : nullptr;
        if (!object) object = &GetObject().GetScene()->CreateObject("level");
    }
    Level* level = object->GetComponent<Level>();
    // The bare object has no Level yet, and a template may lack one, so it is added on demand.
    if (!level) level = &object->AddComponent<Level>();
    // A rebuilt room keeps its place in the stage's list.
    const int index = init.levelToRebuild ? init.levelToRebuild->m_LevelIndex : static_cast<int>(levels.size());
    // CalculateLevelLimits searches the object's name for parts such as "overworld_left", so the
    // level name must be in it before the limits are worked out.
    object->SetName("Level " + init.levelName + "(" + std::to_string(index) + ")");
    level->m_LevelName = init.levelName;
    level->m_LevelIndex = index;
    level->m_IsTutorialChunk = init.isTutorialChunk;
    level->m_FlippedX = init.flippedX;
    level->m_ProgressionValue = init.levelProgressionValue;
    object->SetPosition(engine::Vec3{});
    level->m_SideRoomInfo = init.sideRoomInfo;
    level->m_IsSideRoom = init.isSideRoom;
    level->m_SpecialType = init.specialRoomType;
    level->m_ForcedSimpleCrack = init.forceSimpleCrack;
    level->m_ForceTinyExitForRegularShrunkLevel = init.forceTinyExitForRegualarShrunkLevel;
    level->m_ReducedGems = init.reducedGems;
    if (init.specialRoomType == SpecialRoomType::MAZE_NORMAL) level->m_GroupID = 1;

    // One importer is added to the stage's object on first use and shared by all later levels.
    LevelImporter* importer = GetObject().GetComponent<LevelImporter>();
    if (!importer) importer = &GetObject().AddComponent<LevelImporter>();
    // A text asset takes precedence over the name, and fromSpecificFolder matters only when the
    // level is read by name.
    if (init.textAsset) {
        level->m_TextAsset = init.textAsset->Text();
        importer->ReadLevelXml(init.textAsset->Text(), *level, init.flippedX, init.textAsset->name);
    } else {
        importer->ReadLevelByName(init.levelName, *level, init.flippedX, init.fromSpecificFolder);
    }
    // Has to follow the import, which supplies the size, entrance and exits that the limits are
    // worked out from.
    CalculateLevelLimits(*level, false);
    // Only new levels from a text asset are recorded as used; a rebuild would enter the same chunk
    // twice.
    if (init.textAsset && !init.levelToRebuild) {
        if (AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && !catalogue->RecentlyUsedChunks.empty()) {
            const std::string recorded = LevelGenerator::GetRecordedName(init.textAsset->name);
            auto& used = catalogue->RecentlyUsedChunks.front();
            // The list and the hash set hold the same names and must be updated together.
            used.chunks.push_back(recorded);
            used.chunksHash.insert(recorded);
        }
    }
    // Chunks whose file already holds merged tiles skip this; the others are merged now, and the
    // warning names them.
    if (!level->m_MergedTilesInXml) {
        for (TileGrid* grid : {level->FrontGrid(), level->BackGrid()}) {
            if (grid) grid->MergeTiles();
        }
        engine::Log::Warning("!!!!!!! MERGED TILES: " + object->Name());
    }
    return level;
}

// Returns the level's scene object instead of the Level, and is the only positional form that can
// rebuild an existing level.
engine::SceneObject* StageController::CreateLevel(LevelTextAssetPtr textAsset, std::string_view levelName,
                                                  bool fromSpecificFolder, bool flippedX, int levelProgressionValue,
                                                  bool isSideRoom, const SideRoomInfo& sideRoomInfo,
                                                  SpecialRoomType specialRoomType, bool isTutorialChunk,
                                                  Level* levelToRebuild)
{
    CREATE_LEVEL_INIT init =
        LevelInit(flippedX, levelProgressionValue, isSideRoom, sideRoomInfo, specialRoomType, isTutorialChunk);
    init.textAsset = std::move(textAsset);
    init.levelName = std::string(levelName);
    init.fromSpecificFolder = fromSpecificFolder;
    init.levelToRebuild = levelToRebuild;
    Level* level = CreateLevel(init);
    return level ? &level->GetObject() : nullptr;
}

Level* StageController::CreateLevel(LevelTextAssetPtr textAsset, bool flippedX, int levelProgressionValue,
                                    bool isSideRoom, const SideRoomInfo& sideRoomInfo, SpecialRoomType specialRoomType,
                                    bool isTutorialChunk)
{
    CREATE_LEVEL_INIT init =
        LevelInit(flippedX, levelProgressionValue, isSideRoom, sideRoomInfo, specialRoomType, isTutorialChunk);
    // The name is copied before the asset is moved away on the next line; in the other order it
    // would be read from an empty pointer. A null asset gives an empty name.
    init.levelName = textAsset ? textAsset->name : std::string();
    init.textAsset = std::move(textAsset);
    return CreateLevel(init);
}

// Leaves the text asset unset, so the chunk is read by name, from the test folder if asked.
Level* StageController::CreateLevel(std::string_view levelName, bool fromLocalEditorModeTestFolder, bool flippedX,
                                    int levelProgressionValue, bool isSideRoom, const SideRoomInfo& sideRoomInfo,
                                    SpecialRoomType specialRoomType, bool isTutorialChunk)
{
    CREATE_LEVEL_INIT init =
        LevelInit(flippedX, levelProgressionValue, isSideRoom, sideRoomInfo, specialRoomType, isTutorialChunk);
    init.levelName = std::string(levelName);
    init.fromSpecificFolder = fromLocalEditorModeTestFolder;
    return CreateLevel(init);
}

Level* StageController::CreateMagicBagLevel(const LevelTextAssetPtr& textAsset, int levelProgressionValue)
{
    return CreateLevel(textAsset, false, levelProgressionValue, false, {}, SpecialRoomType::MAGIC_BAG, false);
}

Level* StageController::CreateMagicBagLevelForEditorMode(std::string_view levelName, int levelProgressionValue)
{
    // The first true selects the test folder; apart from that the room is set up like the one made
    // from a text asset.
    return CreateLevel(levelName, true, false, levelProgressionValue, false, {}, SpecialRoomType::MAGIC_BAG, false);
}

// A taller view gives a smaller offset: a camera height of 174 gives 130, and 90 gives 84 / 3 +
// 130 = 158.
float StageController::CalculateVeravaRoomDecalDown(const StageLinks::CameraView& camera)
{
    return (174.0f - camera.height) / 3.0f + 130.0f;
}

// Works out on which sides the camera stops and how far each limit is shifted. The camera's width
// and height are half sizes, hence the doubling throughout. Later assignments override earlier
// ones, so the special rooms must stay below the general rules.
void StageController::CalculateLevelLimits(Level& level, bool forceHorizontal)
{
    const StageLinks::CameraView camera = StageLinks::View();
    const Geometry entrance = level.m_Entrance ? level.m_Entrance->m_Geometry : Geometry::NONE;
    const bool hasEntrance = level.m_Entrance != nullptr;
    const bool topEntrance = entrance == Geometry::TOP_WIDE || entrance == Geometry::TOP_NARROW;
    auto anyExit = [&](Geometry g) {
        return std::any_of(level.m_Exits.begin(), level.m_Exits.end(), [&](const auto& e) { return e->m_Geometry == g; });
    };
    // Exits decide first: a wide exit on the side lets the camera run on, and narrow ones alone
    // stop it. Only without an exit there does the entrance decide, in the same way. A side with
    // no opening always stops the camera.
    auto stopsAt = [&](Geometry wideExit, Geometry narrowExit, Geometry wideEntrance, Geometry narrowEntrance) {
        if (anyExit(wideExit) || anyExit(narrowExit)) return !anyExit(wideExit);
        if (hasEntrance && (entrance == wideEntrance || entrance == narrowEntrance)) return entrance != wideEntrance;
        return true;
    };
    level.m_CameraStopsRight = stopsAt(Geometry::RIGHT_WIDE, Geometry::RIGHT_NARROW, Geometry::RIGHT_WIDE, Geometry::RIGHT_NARROW);
    level.m_CameraStopsLeft = stopsAt(Geometry::LEFT_WIDE, Geometry::LEFT_NARROW, Geometry::LEFT_WIDE, Geometry::LEFT_NARROW);
    // Up and down look at one opening each: only a wide bottom exit frees the camera below, and
    // only a wide top entrance frees it above.
    level.m_CameraStopsDown = !anyExit(Geometry::BOTTOM_WIDE);
    level.m_CameraStopsUp = entrance != Geometry::TOP_WIDE;

    const float minWidth = static_cast<float>(camera.minLevelWidth) * kTile;
    const float minHeight = static_cast<float>(camera.minLevelHeight) * kTile;
    const float ownWidth = static_cast<float>(level.m_Width) * kTile;
    const std::string& name = level.GetObject().Name();
    // The hub's guild is a wide hall the shop's shaft drops into at its left end: a shaft room's
    // centred view would hold the hero far right of where he lands.
    const bool hubGuild = Stage == 0 && Contains(name, "overworld_guild");
    // False only for a room entered from the top that is neither forced horizontal nor the hub's
    // guild; such a room is centred on its own width instead of the minimum width.
    const bool byMinimum = !topEntrance || forceHorizontal || hubGuild;
    if (level.m_CameraStopsLeft) {
        // Half the difference between the room's width and the view's. A minimum of 30 tiles is
        // 480 units; with a camera width of 200 the view is 400 and the shift 40. A 20-tile shaft
        // is 320 units wide and gives -40, which moves the limit the other way.
        level.DECAL_LEFT = ((byMinimum ? minWidth : ownWidth) - camera.width * 2.0f) * 0.5f;
        // Kept on the controller, so it holds the value of the last such room calculated, not one
        // for each level.
        if (!byMinimum && !level.m_IsBossLevel) m_VerticalDecalLeft_save = level.DECAL_LEFT;
    }
    if (level.m_CameraStopsRight) level.DECAL_RIGHT = ((byMinimum ? minWidth : ownWidth) - camera.width * 2.0f) * 0.5f;
    // A view as tall as the minimum or taller needs no shift, so DECAL_UP is left alone.
    if (level.m_CameraStopsUp && camera.height * 2.0f < minHeight) level.DECAL_UP = (minHeight - camera.height * 2.0f) * 0.5f;

    bool exemptFromHub = false;
    if (Stage == 0 && Contains(name, "overworld_left")) {
        level.DECAL_LEFT = 0.0f;
        exemptFromHub = true;
    }
    const bool tomb = level.m_SpecialType == SpecialRoomType::TOMB_ROOM;
    bool lowerMargin = level.m_CameraStopsDown;
    // Boss and tomb rooms stop the camera below even with a wide bottom exit. A tomb keeps this
    // small shift, while a boss room can still have it replaced in the next block.
    if ((level.m_IsBossLevel || tomb) && !forceHorizontal) {
        level.m_CameraStopsDown = true;
        level.DECAL_DOWN = kBossDecalDown;
        lowerMargin = true;
    }
    // The last match wins: the minimum height first, then the end-of-stage room, then the black
    // zirove boss, which is centred on its own height. There 20 tiles and a camera height of 90
    // give (320 - 180) / 2 = 70.
    if (lowerMargin && !tomb) {
        if (camera.height * 2.0f < minHeight) level.DECAL_DOWN = (minHeight - camera.height * 2.0f) * 0.5f;
        if (Contains(name, "end_of_stage")) level.DECAL_DOWN = CalculateVeravaRoomDecalDown(camera);
        if (level.m_IsBossLevel && level.m_IsBlackZiroveBossLevel) {
            level.DECAL_DOWN = (static_cast<float>(level.m_Height) * kTile - camera.height * 2.0f) * 0.5f;
        }
    }
    // Replaces any upper shift set above for the hub's rooms, except its left part and the guild.
    if (Stage == 0 && !exemptFromHub && !Contains(name, "overworld_guild")) level.DECAL_UP = kHubDecalUp;
}

// Works out every level again with the present view, without forcing any of them horizontal.
void StageController::CalculateLevelLimits()
{
    for (Level* level : levels) CalculateLevelLimits(*level, false);
}

void StageController::LockCameraForBoss(Level& level)
{
    const StageLinks::CameraView camera = StageLinks::View();
    level.m_CameraStopsUp = true;
    // Chosen so that the upper and lower shifts add up to the room's height less the view's. A
    // room of 20 tiles, a camera height of 90 and a lower shift of 4 give 320 - 180 - 4 = 136.
    // DECAL_DOWN must therefore be final first, and CalculateLevelLimits may overwrite the result
    // if it runs afterwards.
    level.DECAL_UP = static_cast<float>(level.m_Height) * kTile - camera.height * 2.0f - level.DECAL_DOWN;
}

ILevelLink* StageController::CurrentLevel() const { return m_CurrentLevel; }
// A null pointer fails the cast as well, so this cannot be used to clear the current level.
void StageController::SetCurrentLevel(ILevelLink* level)
{
    // Only a level of this stage's kind: anything else leaves the current level as it was.
    if (auto* stageLevel = dynamic_cast<Level*>(level)) m_CurrentLevel = stageLevel;
}
ILevelLink* StageController::FirstLevel() const { return levels.empty() ? nullptr : levels.front(); }

void StageController::SetKeyAndEggQuotas()
{
    // Every carried non-relic key asks for a lock in this stage, every egg for a nest.
    const IStageItems& items = StageItemsHooks::Current();
    // The count at the start and the number left to force begin equal; they are separate fields so
    // that one can count down while the other keeps the starting figure.
    NumberOfLocksLeftToForce = PlayerNumberOfKeysOnStageStart = items.HeroNonRelicKeys();
    NumberOfNestsLeftToForce = PlayerNumberOfEggsOnStageStart = items.HeroEggs();
}

void StageController::LeaveEditorModeForHub() { SaveManager::SetInt(kEditorModeKey, 0); }

// Calls the hook even when the value does not change, unlike the two setters below, so the hook
// must cope with repeats.
void StageController::SetIsFlameJumpActive(bool active)
{
    m_IsFlameJumpActive = active;
    if (auto& hook = StageLinks::StageHooks().flameJump) hook(*this, active);
}

void StageController::SetIsBombVortexActive(bool active)
{
    // Repeating the same value is ignored, so the hook runs only on a real change, after the field
    // has been updated.
    if (m_IsBombVortexActive == active) return;
    m_IsBombVortexActive = active;
    if (auto& hook = StageLinks::StageHooks().bombVortex) hook(*this, active);
}

void StageController::SetIsPoisonStage(bool poison)
{
    if (m_IsPoisonStage == poison) return;
    m_IsPoisonStage = poison;
    if (auto& hook = StageLinks::StageHooks().poisonStage) hook(*this, poison);
}

// The bit number is the theme's enum value, so reordering the themes would change what existing
// saves mean. Saved at once, so that the completion outlasts the session.
void StageController::CompleteWorld(THEME_ID theme)
{
    SaveManager::SetBitValue(kWorldsCompletedKey, static_cast<int>(theme), true);
    SaveManager::Save();
    // The feat COMPLETE_MUSHROOM unlocks here once feats exist.
    engine::Log::Info("LEVEL MARKED AS COMPLATED " + std::string(ThemeIdName(theme)));
}

bool StageController::IsWorldComplete(THEME_ID theme)
{
    return SaveManager::GetBitValue(kWorldsCompletedKey, static_cast<int>(theme));
}

void StageController::ReachWorldForSmuggler(THEME_ID theme)
{
    // Every stage start can come here, so a world already marked returns early and spares a write
    // of the save.
    if (SaveManager::GetBitValue(kWorldsReachedKey, static_cast<int>(theme))) return;
    SaveManager::SetBitValue(kWorldsReachedKey, static_cast<int>(theme), true);
    SaveManager::Save();
}

bool StageController::HasWorldBeenreachedForSmuggler(THEME_ID theme) const
{
    return SaveManager::GetBitValue(kWorldsReachedKey, static_cast<int>(theme));
}

// Gives the tier of the theme after the furthest completed one; gaps do not matter. With themes 0
// and 2 complete the result is the tier of theme 3, and with none it is 1. The last saved theme
// asks for the value after it, which GetTierForTheme must accept.
int StageController::HighestTierReached() const
{
    int tier = 1;
    for (int t = 0; t <= kLastSavedTheme; ++t) {
        if (IsWorldComplete(static_cast<THEME_ID>(t))) tier = GetTierForTheme(static_cast<THEME_ID>(t + 1));
    }
    return tier;
}

// One more than the value of the furthest completed theme, or 0 when there is none: themes 0 and 2
// complete give 3, even though theme 1 is not. Each call logs a line for every theme it checks.
int StageController::HighestLevelReached() const
{
    int highest = 0;
    for (int t = 0; t <= kLastSavedTheme; ++t) {
        const bool complete = IsWorldComplete(static_cast<THEME_ID>(t));
        engine::Log::Info("CHECK LEVEL COMPLATED " + std::to_string(t) + " " +
                          std::string(ThemeIdName(static_cast<THEME_ID>(t))) + " " + (complete ? "True" : "False"));
        if (complete) highest = t + 1;
    }
    return highest;
}
