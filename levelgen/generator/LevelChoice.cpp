// LevelGenerator: the level behind one exit of the level being extended: an ordinary vertical
// section, a closing room, a top connection, a side room, or a horizontal or maze room.
#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/IStageBuilder.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/StageGeneration.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "save/SaveManager.hpp"

namespace {

using Geometry = RoomExit::GEOMETRY;
using Special = SpecialRoomType;
using Element = KeyElement;
using StageGeneration::ExitKind;
using Strings = std::vector<std::string>;
using StringLists = std::vector<std::vector<std::string>>;

constexpr int kLastStage = 3;
constexpr int kEditorRoomTypeBoss = 2;
// Progression value given to a boss or vault room under the editor's boss test, in place of the
// section number.
constexpr int kEditorBossProgression = 100;
// Zero-based, so the list of tutorial rooms must hold at least five names for this entry to exist.
constexpr int kTutorialSideRoomEntry = 4;
constexpr int kLastTutorialSection = 5;
constexpr std::string_view kMazeSet = "maze_levels";

// Uses up one random number per call. Its place in a && or || expression therefore decides whether
// the random sequence advances.
bool DrawHalf() { return engine::Random::Range(0, 2) == 0; }

bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Builds a new asset on each call from the developer's text. All of them carry the same fixed
// name, so the name does not tell two test chunks apart.
LevelTextAssetPtr TestChunkAsset(const DeveloperTestChunk& test)
{
    auto asset = std::make_shared<LevelTextAsset>();
    asset->name = std::string(StageGeneration::kTestChunkName);
    asset->text = test.text;
    return asset;
}

// Test chunks of other types do not touch the vertical section's pick.
bool ReplacesMainPathChunk(DeveloperTestChunk::TYPE type)
{
    using TYPE = DeveloperTestChunk::TYPE;
    return type == TYPE::VERTICAL || type == TYPE::TOP_CONNECTOR || type == TYPE::BOTTOM_CONNECTOR;
}

// Covers the first maze room as well as the later ones. HorizontalRoom tests for MAZE_NORMAL
// alone, so a maze start is not treated as a maze there.
bool IsMazeRoom(const Level& level)
{
    return level.m_SpecialType == Special::MAZE_START || level.m_SpecialType == Special::MAZE_NORMAL;
}

std::string_view ThemeName() { return ThemeIdName(StageLink::Theme()); }

// Gives nullptr when no content catalogue exists. EntryOf and RandomEntryOf treat that as a
// missing category and log it.
const ChunkSelection::LevelDataList* ThemeCategory(std::string_view category)
{
    const auto& data = LevelContentData::Instance;
    return data ? data->GetLevelList(StageLink::Theme(), category) : nullptr;
}

// Maze rooms come from one set of their own, whatever the theme of the stage.
const ChunkSelection::LevelDataList* MazeCategory(std::string_view category)
{
    const auto& data = LevelContentData::Instance;
    return data ? data->GetLevelList(kMazeSet, category) : nullptr;
}

// Entry `index` of the category; nullptr (logged) when it has no such entry.
LevelTextAssetPtr EntryOf(const ChunkSelection::LevelDataList* list, size_t index, std::string_view category)
{
    if (!list || index >= list->size()) {
        engine::Log::Error("LevelGenerator: category " + std::string(category) + " of " + std::string(ThemeName()) +
                           " has no entry " + std::to_string(index));
        return nullptr;
    }
    return (*list)[index].level;
}

// A uniform draw over the whole category, no filter and no history.
LevelTextAssetPtr RandomEntryOf(const ChunkSelection::LevelDataList* list, std::string_view category)
{
    if (!list || list->empty()) {
        engine::Log::Error("LevelGenerator: category " + std::string(category) + " of " + std::string(ThemeName()) +
                           " is empty");
        return nullptr;
    }
    return (*list)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list->size())))].level;
}

// The list does not know its own name, so the category is passed beside it for the log line.
LevelTextAssetPtr Pick(std::string_view category, const ChunkSelection::LevelDataList* list, bool isSideRoom,
                       const ChunkSelection::Filter& filter)
{
    return LevelGenerator::GetRandomFromXMLList(list, isSideRoom, filter, {category, ThemeName()});
}

// Both arguments are plain bools: earlier runs come first, this run second. The content lists stay
// unset for the caller to fill in.
ChunkSelection::Filter Avoiding(bool earlierRuns, bool thisRun)
{
    ChunkSelection::Filter filter;
    filter.checkChunksUsedInPreviousRuns = earlierRuns;
    filter.checkChunksUsedInThisRun = thisRun;
    return filter;
}

// Every limitation whose name the chunk text holds counts one more use.
void CountLimitations(LevelGenerator& generator, const LevelTextAsset& chunk, bool skipWellOnly)
{
    for (auto& limitation : generator.m_StageElementLimitations) {
        if (skipWellOnly && limitation.wellOnly) continue;
        // One chunk adds at most 1 however often it holds the name. The search is for a plain
        // substring, so a longer name that contains the limitation's name counts too.
        if (chunk.Text().find(limitation.name) != std::string::npos) ++limitation.total;
    }
}

void AddReachedLimitations(const LevelGenerator& generator, Strings& list, bool skipWellOnly)
{
    for (const auto& limitation : generator.m_StageElementLimitations) {
        if (skipWellOnly && limitation.wellOnly) continue;
        // With max 2, the second chunk holding the element brings total to 2 and the name is
        // banned from then on. A max of 0 bans it from the start.
        if (limitation.total >= limitation.max) list.push_back(limitation.name);
    }
}

// Callers use this to ban the theme's main elements from sections that are not meant to show them.
// Without a list for the stage nothing is added.
void AddMustHaveTo(const LevelGenerator& generator, int stage, Strings& list)
{
    if (const Strings* mustHave = generator.GetThemeMustHave(stage)) list.insert(list.end(), mustHave->begin(), mustHave->end());
}

Level* Create(LevelGenerator& generator, CreateLevelInit init)
{
    return generator.m_Stage->CreateLevel(init);
}

// A null chunk leaves the level name unset, which ClosingRoom checks before it creates a level.
CreateLevelInit FromChunk(const LevelTextAssetPtr& chunk)
{
    CreateLevelInit init;
    init.textAsset = chunk;
    if (chunk) init.levelName = chunk->name;
    return init;
}

// Carries a name but no text asset. The flag marks names that belong to the editor's test folder.
CreateLevelInit ByName(std::string name, bool fromTestFolder = false)
{
    CreateLevelInit init;
    init.levelName = std::move(name);
    init.fromSpecificFolder = fromTestFolder;
    return init;
}

// Used when no main element sections were planned. Several branches draw a random number, so a
// second call for the same section could answer differently.
bool IsMainElementSectionByStage(int stage)
{
    const ThemeId theme = StageLink::Theme();
    switch (stage) {
    case 3:
        if (theme == ThemeId::SMELT_WORKS || theme == ThemeId::MAGIC_LANDFILL) return true;
        // A draw between 0 and 100 that has to reach 80, which is about one section in five.
        if (theme == ThemeId::WATER) return engine::Random::Range(0.0f, 100.0f) >= 80.0f;
        return DrawHalf();
    case 2:
        // One value out of 0, 1 and 2 counts, so about one section in three.
        if (theme == ThemeId::MUSHROOM) return engine::Random::Range(0, 3) == 0;
        if (theme == ThemeId::SMELT_WORKS) return false;
        return DrawHalf();
    // The theme is tested first, so MUSHROOM gets false here without using up a draw.
    case 1: return theme != ThemeId::MUSHROOM && DrawHalf();
    default: return false;
    }
}

// Rule 1: the next section of the main path.
Level* VerticalSection(LevelGenerator& generator, StageRun& run)
{
    const int m = run.totalUniqueSets;
    const ThemeId theme = StageLink::Theme();
    const WellParameters& well = *generator.m_WellParameters;
    const bool bottomConnection = Contains(generator.m_BottomConnectionIndexes, m);
    // Decided once and reused for the bans, the must-have filter and the mark on the level, so
    // that all three agree even when the answer was drawn.
    const bool mainElement = !generator.m_MainElementIndexes.empty() ? Contains(generator.m_MainElementIndexes, m)
                                                                       : IsMainElementSectionByStage(run.stage);
    Strings addedBanned;
    SideRoomInfo info;
    bool tutorialChunk = false;
    bool forceSimpleCrack = false;
    bool forceTiny = false;
    const Strings* mustHaveNames = generator.GetThemeMustHave(StageLink::StageNumber());
    // Gives the reference below something to refer to when the theme has no list. The filter later
    // keeps a pointer to it, so it has to live as long as the pick.
    const Strings noNames;
    const Strings& mustHave = mustHaveNames ? *mustHaveNames : noNames;
    // Uses find, not the index operator, so asking about a section without a plan does not add an
    // empty one to the map.
    auto planOf = [&](int section) {
        auto it = generator.m_SideRoomInfos.find(section);
        return it != generator.m_SideRoomInfos.end() ? it->second : SideRoomInfo{};
    };

    CreateLevelInit init;
    Special special = Special::NONE;
    if (generator.m_Stage->IsEditorMode()) {
        if (generator.testLevelsFromFolder.empty()) return nullptr;
        // Section numbers start at 1 and the list at 0, and the last file repeats once the list
        // runs out. With 3 files, section 2 takes entry 1 and section 5 takes min(2, 4) = entry 2.
        // Section 0 takes entry 0.
        const size_t entry = static_cast<size_t>(
            std::min(static_cast<int>(generator.testLevelsFromFolder.size()) - 1, std::max(m - 1, 0)));
        init = ByName(generator.testLevelsFromFolder[entry], true);
        info = planOf(m);
        // The draw stands first, so it is made in the tutorial as well, although the result there
        // is true either way.
        init.flippedX = DrawHalf() || run.showTutorial;
        special = theme == ThemeId::CHRYSTAL_CORE ? Special::CRYSTAL_CORE : Special::NONE;
        tutorialChunk = run.showTutorial;
    } else if (well.wellType == WellType::RELICS) {
        const std::optional<std::string> room =
            generator.GetChallengeRoomForRelic(GeneratorLinks::ItemId(well.m_RelicRoomItem));
        // Without a room for the relic there is no fallback, and nullptr leaves this exit without
        // a level.
        if (!room) {
            engine::Log::Error("LevelGenerator: no relic challenge room for the well's relic; the stage closes");
            return nullptr;
        }
        init = ByName(*room);
        init.flippedX = DrawHalf();
        special = Special::RELIC_ROOM;
    } else {
        LevelTextAssetPtr chunk;
        std::string tutorialRoom;
        if (bottomConnection) {
            AddReachedLimitations(generator, addedBanned, false);
            // Keeps the main elements out of sections that were not chosen for them, unless the
            // generator allows them to appear unforced.
            if (!mainElement && !generator.m_MainElementAllowedIfNotForced) AddMustHaveTo(generator, StageLink::StageNumber(), addedBanned);
            ChunkSelection::Filter filter = Avoiding(false, true);
            filter.mustHave = mainElement ? &mustHave : nullptr;
            // This stage has a category of its own. It also avoids chunks from earlier runs and is
            // searched without the two ban lists.
            if (theme == ThemeId::HIVE && run.stage == 1) {
                filter.checkChunksUsedInPreviousRuns = true;
                chunk = Pick("stage_1_bottom_connection", ThemeCategory("stage_1_bottom_connection"), false, filter);
            } else {
                filter.bannedElements = &run.banned_elements_for_theme_chunk;
                filter.addedBannedList = &addedBanned;
                chunk = Pick(LevelContentData::BOTTOM_CONNECTION, ThemeCategory(LevelContentData::BOTTOM_CONNECTION),
                             false, filter);
            }
            if (chunk) CountLimitations(generator, *chunk, false);
            // The reset comes after the count, so what the bottom connection itself holds is not
            // charged to the sections that follow. Limits that are not wellOnly keep their totals.
            for (auto& limitation : generator.m_StageElementLimitations) {
                if (limitation.wellOnly) limitation.total = 0;
            }
        } else if (run.showTutorial && m <= kLastTutorialSection) {
            // Sections 1 to 5 use entries 0 to 4. A section number outside the list leaves
            // tutorialRoom empty, and the ordinary pick below takes over.
            if (m - 1 >= 0 && m - 1 < static_cast<int>(generator.m_TutorialRooms.size())) {
                tutorialRoom = generator.m_TutorialRooms[static_cast<size_t>(m - 1)];
                info = planOf(m);
                tutorialChunk = true;
            } else {
                engine::Log::Error("LevelGenerator: no tutorial room for section " + std::to_string(m) +
                                   "; an ordinary section instead");
            }
        }
        // A bottom connection whose pick gave nothing does not come through here. It ends in the
        // nullptr return further down, unless a test chunk takes its place.
        if (!bottomConnection && tutorialRoom.empty()) {
            // The filter below keeps pointers into this result, so it must stay alive until the
            // pick is done.
            LevelGenerator::FILTER_FOR_SIDEROOM side = generator.GetFilterForSideRoom(m, generator.m_SideRoomInfos, run.downthrust_section,
                                                                      generator.m_StageElementLimitations);
            info = side.sideRoomInfo;
            forceSimpleCrack = side.forceSimpleCrack;
            forceTiny = side.forceTinyExitForRegularShrunkLevel;
            // Replaces the list, so names added earlier would be lost. The main elements are
            // therefore appended after this line.
            addedBanned = side.addedBannedList;
            // The first match wins: a bonus well comes before the special sections, those before a
            // lava well, and a lava well before the HIVE category.
            std::string_view category = LevelContentData::VERTICAL;
            if (well.wellType == WellType::BONUS) {
                category = LevelContentData::BONUS_STAGE;
            } else if (run.downthrust_section) {
                category = LevelContentData::DOWNTHRUST;
            } else if (run.side_drills_section) {
                category = "side_drills";
            } else if (run.queen_bee_section) {
                category = "queen_bee_well";
            } else if (run.lance_section) {
                category = "lance_well";
            } else if (generator.m_IsLavaWell) {
                category = "lava_well";
            } else if (theme == ThemeId::HIVE && run.stage == 1) {
                category = "stage_1_vertical";
            }
            if (!mainElement && !generator.m_MainElementAllowedIfNotForced) AddMustHaveTo(generator, run.stage, addedBanned);
            const bool special_sections = run.downthrust_section || run.side_drills_section || run.queen_bee_section ||
                                          run.lance_section || generator.m_IsLavaWell;
            const Strings* stageMustHave = generator.GetThemeMustHave(run.stage);
            ChunkSelection::Filter filter =
                Avoiding(!(run.lance_section || run.queen_bee_section || generator.m_IsLavaWell), true);
            // Special sections set no must-have names even when this is a main element section. A
            // bonus well is not counted among them and keeps the demand.
            filter.mustHave = mainElement && !special_sections ? stageMustHave : nullptr;
            filter.bannedElements = &run.banned_elements_for_theme_chunk;
            filter.addedRequiredLists = &side.addedRequiredLists;
            filter.addedBannedList = &addedBanned;
            chunk = Pick(category, ThemeCategory(category), false, filter);
            if (chunk) CountLimitations(generator, *chunk, false);
        }
        // A developer test chunk of a main-path kind stands in for the chunk chosen.
        if (const std::optional<DeveloperTestChunk> test = generator.m_Stage->TestChunk(); test && ReplacesMainPathChunk(test->type)) {
            chunk = TestChunkAsset(*test);
            // A tutorial room's name takes precedence over a chunk just below, so it has to be
            // cleared for the test chunk to be used.
            tutorialRoom.clear();
        }
        if (!tutorialRoom.empty()) {
            init = ByName(tutorialRoom);
        } else if (chunk) {
            init = FromChunk(chunk);
        } else {
            return nullptr;
        }
        // The theme is tested before the well, so a bonus well in CHRYSTAL_CORE is marked
        // CRYSTAL_CORE.
        special = theme == ThemeId::CHRYSTAL_CORE       ? Special::CRYSTAL_CORE
                  : well.wellType == WellType::BONUS ? Special::BONUS_CHUNK
                                                     : Special::NONE;
        init.flippedX = DrawHalf() || tutorialChunk;
        init.reducedGems = generator.ShouldLevelHaveReducedGems();
    }
    init.levelProgressionValue = m;
    init.sideRoomInfo = info;
    init.specialRoomType = special;
    init.isTutorialChunk = tutorialChunk;
    init.forceSimpleCrack = forceSimpleCrack;
    init.forceTinyExitForRegualarShrunkLevel = forceTiny;
    Level* level = Create(generator, init);
    if (!level) return nullptr;
    // From here on the level is given the conditions it was chosen under. They are set after
    // creation because they belong to the level and not to its init data.
    level->m_ThemeFilter = LevelGenerator::ThemeFilter;
    level->m_BannedFilter = run.banned_elements_for_theme_chunk;
    level->m_HasSideRidurGameplay = run.side_drills_section;
    level->m_HasLanceGameplay = run.lance_section;
    level->m_HasQueenBeeGameplay = run.queen_bee_section;
    level->m_ForceMainElement = mainElement;
    level->m_AddedBannedList = addedBanned;
    return level;
}

// Rule 2: the rooms that close the stage.
Level* ClosingRoom(LevelGenerator& generator, StageRun& run)
{
    const int m = run.totalUniqueSets;
    // Also protects the clamp below, whose upper limit would be -1 for an empty list, which
    // std::clamp does not allow.
    if (run.endStageRooms.empty()) return nullptr;
    // The rooms follow the ordinary sections in order. With 3 rooms, m equal to TOTAL_SECTIONS
    // gives room 0 and two sections later room 2. Larger values stay on room 2, smaller ones on
    // room 0.
    const size_t index = static_cast<size_t>(
        std::clamp(m - LevelGenerator::TOTAL_SECTIONS, 0, static_cast<int>(run.endStageRooms.size()) - 1));
    const Special type = run.endStageRooms[index];
    const bool editorBossTest = generator.m_Stage->IsEditorMode() && SaveManager::GetInt("editor room type") == kEditorRoomTypeBoss;
    CreateLevelInit init;
    switch (type) {
    case Special::DECISION_ROOM: {
        init = ByName(generator.GetEndOfStageLevelForWellParameters());
        const bool questLock = run.stage == kLastStage &&
                               (GeneratorLinks::IsEnchantressSubquestActive(GeneratorLinks::kSubquestBreakCogMachine) ||
                                GeneratorLinks::IsEnchantressSubquestActive(GeneratorLinks::kSubquestProtectSkeletonKey));
        // While either quest is active on the last stage the room keeps its normal orientation,
        // and no random number is drawn.
        init.flippedX = !questLock && DrawHalf();
        // Ends the run. Of the other kinds only VAULT and ENDLESS_TOWER do so, and the rest leave
        // the stage open for the next closing room.
        run.finished = true;
        break;
    }
    case Special::BOSS_CONNECTION:
        // A fixed entry and not a draw, so entry 0 of this category has to be the wanted
        // connection.
        init = FromChunk(EntryOf(ThemeCategory(LevelContentData::BOSS_CONNECTION), 0, LevelContentData::BOSS_CONNECTION));
        break;
    case Special::BOSS:
        // The editor's boss test comes first, then a developer test chunk while the debug boss is
        // on, and the ordinary pick last.
        if (editorBossTest) {
            init = ByName("test", true);
        } else if (const std::optional<DeveloperTestChunk> test = generator.m_Stage->TestChunk();
                   test && generator.m_Stage->IsDebugBoss()) {
            init = FromChunk(TestChunkAsset(*test));
        } else {
            init = FromChunk(Pick(LevelContentData::BOSS, ThemeCategory(LevelContentData::BOSS), false, Avoiding(true, true)));
        }
        break;
    case Special::POST_BOSS:
        init = FromChunk(EntryOf(ThemeCategory(LevelContentData::BOSS_COOLDOWN), 0, LevelContentData::BOSS_COOLDOWN));
        break;
    case Special::VAULT_ENTRANCE: init = ByName("lvl_vault_entrance"); break;
    case Special::VAULT:
        run.finished = true;
        if (editorBossTest) {
            init = ByName("test", true);
        } else {
            // Draws from the same category as the boss. Avoiding this run keeps it away from a
            // boss chunk already used, while chunks from earlier runs are allowed.
            init = FromChunk(Pick(LevelContentData::BOSS, ThemeCategory(LevelContentData::BOSS), false, Avoiding(false, true)));
        }
        break;
    case Special::CRYSTAL_CORE_END: init = ByName("lvl_crystal_core_end"); break;
    case Special::TOMB_ROOM: init = ByName("lvl_tomb_room"); break;
    // Finishes the stage without making a room, so this nullptr is a normal result.
    case Special::ENDLESS_TOWER: run.finished = true; return nullptr;
    default: return nullptr;
    }
    if (init.levelName.empty()) return nullptr;   // logged by the pick
    init.levelProgressionValue = editorBossTest && (type == Special::BOSS || type == Special::VAULT) ? kEditorBossProgression : m;
    init.specialRoomType = type;
    Level* level = Create(generator, init);
    if (!level) return nullptr;
    if (type == Special::DECISION_ROOM) level->m_LockCameraToCenter = true;
    if (type == Special::BOSS_CONNECTION) level->m_IsBossConnectionLevel = true;
    return level;
}

// Rule 3: a level entered from above through a narrow opening.
Level* TopConnection(LevelGenerator& generator, StageRun& run, const Level& prev, bool wrongPath)
{
    const int m = run.totalUniqueSets;
    const ThemeId theme = StageLink::Theme();
    const int stage = StageLink::StageNumber();
    // MAGIC_LANDFILL counts each top connection as a main element section. Other themes go by the
    // planned indexes, with no draw when there are none.
    const bool mainElement = theme == ThemeId::MAGIC_LANDFILL || Contains(generator.m_MainElementIndexes, m);
    LevelGenerator::FILTER_FOR_SIDEROOM side = generator.GetFilterForSideRoom(m, generator.m_SideRoomInfos, run.downthrust_section,
                                                              generator.m_StageElementLimitations);
    if (!mainElement && !generator.m_MainElementAllowedIfNotForced) AddMustHaveTo(generator, stage, side.addedBannedList);
    const Strings* mustHave = mainElement ? generator.GetThemeMustHave(stage) : nullptr;
    LevelTextAssetPtr chunk;
    // Decides three things: the set the chunk comes from, whether the side room plan is kept, and
    // the mark given to the new level.
    const bool afterMaze = IsMazeRoom(prev);
    if (!afterMaze) {
        ChunkSelection::Filter filter = Avoiding(false, true);
        filter.mustHave = mustHave;
        if (theme == ThemeId::HIVE && stage == 1) {
            filter.checkChunksUsedInPreviousRuns = true;
            chunk = Pick("stage_1_top_connection", ThemeCategory("stage_1_top_connection"), false, filter);
        } else {
            filter.bannedElements = &run.banned_elements_for_theme_chunk;
            // MUSHROOM is the one theme here that makes the chunk meet the plan's required lists.
            // The plan's bans apply to the other themes as well.
            if (theme == ThemeId::MUSHROOM) filter.addedRequiredLists = &side.addedRequiredLists;
            filter.addedBannedList = &side.addedBannedList;
            chunk = Pick(LevelContentData::TOP_CONNECTION, ThemeCategory(LevelContentData::TOP_CONNECTION), false, filter);
        }
    } else {
        if (wrongPath) {
            // The wrong path has a fixed room and no draw, so it does not depend on the run's
            // history.
            chunk = EntryOf(MazeCategory("wrong_path_top_entrance"), 0, "wrong_path_top_entrance");
        } else {
            // Once the count of maze rooms equals kMazeRooms the closing category is used, and
            // until then the normal one.
            const std::string_view category =
                run.totalMazeRooms == LevelGenerator::kMazeRooms ? "end_top_entrance" : "normal_top_entrance";
            chunk = Pick(category, MazeCategory(category), false, Avoiding(true, true));
        }
        // A maze room takes over no side room plan from the section it was reached in.
        side.sideRoomInfo = {};
    }
    if (!chunk) return nullptr;
    CountLimitations(generator, *chunk, false);
    CreateLevelInit init = FromChunk(chunk);
    // The mirror follows the side of the exit above and is not drawn, so the entrance depends on
    // the level already placed.
    init.flippedX = prev.bottomExitIsOnTheRight;
    init.levelProgressionValue = m;
    init.sideRoomInfo = side.sideRoomInfo;
    init.forceSimpleCrack = side.forceSimpleCrack;
    init.forceTinyExitForRegualarShrunkLevel = side.forceTinyExitForRegularShrunkLevel;
    // Marking the room as a maze again is what sends its own exits back to the maze categories.
    init.specialRoomType = afterMaze ? Special::MAZE_NORMAL : Special::NONE;
    init.reducedGems = generator.ShouldLevelHaveReducedGems();
    Level* level = Create(generator, init);
    if (!level) return nullptr;
    level->m_ThemeFilter = LevelGenerator::ThemeFilter;
    level->m_AddedBannedList = side.addedBannedList;
    level->m_ForceMainElement = mainElement;
    level->m_BannedFilter = run.banned_elements_for_theme_chunk;
    return level;
}

// What a side or horizontal room behind prevLevel's exit holds, from prevLevel's plan.
struct SideRoomKind {
    // The element as written in the plan, before the change for sacrifice rooms. It tells whether
    // the exit leads to a sacrifice.
    Element element = Element::NONE;
    std::string questID;
    SideExitType exitType = SideExitType::NONE;
    // The element the room is really built for. Chunk choice and the new level's plan go by this
    // one.
    Element kind = Element::NONE;
};

SideRoomKind KindBehind(const Level& prev, const RoomExit& exit)
{
    const SideRoomInfo& info = prev.m_SideRoomInfo;
    // A level's plan can describe two rooms, one behind the side exit and one behind the warp
    // door, each with its own element and quest. The exit's geometry tells which is meant.
    const bool warp = exit.m_Geometry == Geometry::WARP;
    SideRoomKind k;
    k.element = warp ? info.warpDoorRoomElement : info.element;
    k.questID = warp ? info.warpDoorRoomQuestID : info.questID;
    k.exitType = warp ? SideExitType::WARP_DOOR : info.exitType;
    // Comes after the general choice because it overrides it: a sacrifice room's exit is open even
    // when reached by a warp door.
    if (k.element == Element::SACRIFICE && !prev.m_IsSacrificeRoom) k.exitType = SideExitType::OPEN;
    // Behind a sacrifice room the planned element gives way. With CHEST in the plan, element stays
    // CHEST while kind becomes HIGH_REWARD.
    k.kind = prev.m_IsSacrificeRoom ? Element::HIGH_REWARD : k.element;
    return k;
}

// The required lists and banned list a side room's chunk search passes for its kind.
void SideRoomLists(Element kind, bool shopCanBeAmbush, bool warp, StringLists& required, Strings& banned)
{
    // Starting value for kinds that do not replace it. A CHEST room behind a side exit ends up
    // requiring {Chest} and {entrance} and banning both of these names.
    banned = {"Didarod", "Spike_invisible"};
    switch (kind) {
    case Element::CHEST:
    case Element::CLOCHE: required.push_back({"Chest"}); break;
    case Element::GEM: required.push_back({"Gem_val200"}); break;
    case Element::DIDAROD:
    case Element::FOOD_SHOP:
    case Element::SENSEI_SHOP:
    case Element::TOMBOLA:
    case Element::NEST:
    case Element::HEALTH_UPGRADE:
    case Element::MAGIC_UPGRADE:
        required.push_back({"Didarod"});
        // When the shop may turn into an ambush, the chunk may hold the ambush marker beside the
        // required one, so nothing is banned.
        banned = shopCanBeAmbush ? Strings{} : Strings{"Spike_invisible"};
        break;
    case Element::AMBUSH:
        required.push_back({"Spike_invisible"});
        banned = {"Didarod"};
        break;
    case Element::NPC:
    case Element::SPECIAL: banned.clear(); break;
    // A room with no planned content also bans chests, so that it does not offer a reward that was
    // not planned.
    case Element::NONE: banned = {"Didarod", "Spike_invisible", "Chest"}; break;
    default: break;
    }
    // Added as a list of its own, so it is demanded on top of the content. For a warp door, this
    // name also makes ChunkSelection use its warp door fallback.
    required.push_back({warp ? "WarpDoor" : "entrance"});
}

void CoupleWarpDoorsAndSacrifice(const SideRoomKind& k, const Level& prev, Level& level, bool warp)
{
    if (warp) level.CoupleWarpDoorWith(prev);
    // The mark is what KindBehind reads later to turn the next room into HIGH_REWARD. It is not
    // set when the sacrifice is reached from another side room.
    if (k.kind == Element::SACRIFICE && !prev.m_IsSideRoom) level.m_IsSacrificeRoom = true;
}

// Rule 4: a side room behind a narrow side exit or a warp door.
Level* SideRoom(LevelGenerator& generator, StageRun& run, const Level& prev, const RoomExit& exit)
{
    const int m = run.totalUniqueSets;
    const SideRoomKind k = KindBehind(prev, exit);
    const bool warp = exit.m_Geometry == Geometry::WARP;
    StringLists required;
    Strings banned;
    SideRoomLists(k.kind, prev.m_SideRoomInfo.shopCanBeAmbush, warp, required, banned);
    SideExitType exitType = k.exitType;
    bool tutorialChunk = false;
    LevelTextAssetPtr chunk;
    std::string byName;
    auto owlRoom = [&](size_t entry) { return EntryOf(ThemeCategory("owl_rooms"), entry, "owl_rooms"); };
    // Takes the run's bans and the lists above by reference, so it must not be used after SideRoom
    // returns. It passes true for side rooms, which selects their own fallback passes.
    auto lockedPick = [&](std::string_view category, bool withBannedElements, bool withLists) {
        ChunkSelection::Filter filter = Avoiding(true, true);
        if (withBannedElements) filter.bannedElements = &run.banned_elements_for_theme_chunk;
        if (withLists) {
            filter.addedRequiredLists = &required;
            filter.addedBannedList = &banned;
        }
        return Pick(category, ThemeCategory(category), true, filter);
    };
    // The quest is tested ahead of the kind, so it decides the room whatever element was planned.
    // In the rest of the chain the first match wins too.
    if (k.questID == "BLOW_UP_WALL") {
        chunk = owlRoom(2);
    } else if (k.kind == Element::SCREWDRIVER_RELIC) {
        chunk = owlRoom(3);
    } else if (k.kind == Element::PIPE_ROOM_NO_OWL) {
        // Draws entry 0 or 1. Entries 2 and 3 of the same category belong to the two cases above.
        chunk = owlRoom(static_cast<size_t>(engine::Random::Range(0, 2)));
    } else if (k.kind == Element::MAZE_START) {
        // Entry 0 once the super skeleton has been unleashed on the path of the dead.
        const bool unleashed = SideRoomLinks::QuestHasFact("PATH_OF_THE_DEAD", "UNLEASHED_SUPER_SKELETON");
        chunk = EntryOf(MazeCategory("start"), unleashed ? 0 : 1, "start");
    } else if (k.kind == Element::DOVOVI) {
        chunk = RandomEntryOf(ThemeCategory(LevelContentData::DOVOVI), LevelContentData::DOVOVI);
    } else if (k.kind == Element::GENIE) {
        // The lamp's last rooms on the middle worlds while the new radidi has not started.
        const int tier = LevelGenerator::GetTierForTheme(StageLink::Theme());
        // The quest is asked about only in tiers 2 and 3, because the tier test comes first.
        const bool lampFinal = (tier == 2 || tier == 3) && SideRoomLinks::QuestIsAtStage("A_NEW_RADIDI", 0);
        const char* category = lampFinal ? "genie_lamp_final" : "genie";
        chunk = RandomEntryOf(ThemeCategory(category), category);
    } else if (k.kind == Element::GENIE_GIANT_GEM) {
        chunk = RandomEntryOf(ThemeCategory(LevelContentData::GIANT_GEM), LevelContentData::GIANT_GEM);
    } else if (k.kind == Element::SUPER_SKELETON) {
        chunk = RandomEntryOf(ThemeCategory(LevelContentData::SUPER_SKELETON), LevelContentData::SUPER_SKELETON);
    } else if (k.kind == Element::AMBUSH && engine::Random::Range(0, 5) == 0 &&
               GeneratorLinks::IsQuestComplete("SUPER_SKELETON")) {
        chunk = RandomEntryOf(ThemeCategory(LevelContentData::SUPER_SKELETON), LevelContentData::SUPER_SKELETON);
    } else if (k.kind == Element::BLUEPRINT_MUSHROOM) {
        // No repeats are avoided, so the same blueprint room can return within a run.
        chunk = Pick("blueprint", ThemeCategory("blueprint"), false, Avoiding(false, false));
    } else if (k.kind == Element::ARMOURER_AMBUSH) {
        if (!generator.m_ArmourerAmbushRooms.empty()) byName = generator.m_ArmourerAmbushRooms.front();
    } else if (run.showTutorial && m < 6) {
        if (generator.m_TutorialRooms.size() > kTutorialSideRoomEntry) byName = generator.m_TutorialRooms[kTutorialSideRoomEntry];
        tutorialChunk = true;
    } else if (k.element == Element::SACRIFICE && !prev.m_IsSacrificeRoom && !prev.m_IsSideRoom) {
        byName = generator.m_SacrificeRoom;
        exitType = SideExitType::OPEN;
    } else if (k.kind == Element::HEALTH_UPGRADE || k.kind == Element::MAGIC_UPGRADE || k.kind == Element::HIGH_REWARD) {
        // A high reward room is searched without the required and banned lists, so any chunk of
        // the category will do, subject to the repeat checks.
        chunk = lockedPick(LevelContentData::LOCKED_SECRETS, false, k.kind != Element::HIGH_REWARD);
    } else if (k.kind == Element::NPC) {
        chunk = lockedPick(LevelContentData::SECRETS_NPC, false, true);
        GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::TOTAL_NPC_ROOMS, 1);
    } else if (k.kind == Element::SPECIAL) {
        chunk = lockedPick(LevelContentData::SECRETS_SPECIAL, false, true);
    } else {
        // The ordinary case, and the only one in this chain that also applies the run's theme
        // bans.
        chunk = lockedPick(LevelContentData::SECRETS, true, true);
    }
    // A branch fills either chunk or byName. If neither was filled, the name is empty and no room
    // is made.
    CreateLevelInit init = chunk ? FromChunk(chunk) : ByName(byName);
    if (init.levelName.empty()) {
        engine::Log::Error("LevelGenerator: no side room chunk behind " + prev.GetObject().Name() + "; none made");
        return nullptr;
    }
    // Behind a warp door the orientation is free and is drawn. Otherwise a RIGHT_NARROW exit keeps
    // the chunk as it is and other exits mirror it.
    init.flippedX = warp ? DrawHalf() : exit.m_Geometry != Geometry::RIGHT_NARROW;
    init.levelProgressionValue = m;
    init.isSideRoom = true;
    // Filled by position, so the order has to follow the fields of SideRoomInfo. It stores kind
    // and not element, so a room behind a sacrifice room is recorded as HIGH_REWARD.
    init.sideRoomInfo = SideRoomInfo{k.kind, exitType, k.questID, false, Element::NONE, {}, prev.m_SideRoomInfo.shopCanBeAmbush};
    init.specialRoomType = k.kind == Element::MAZE_START && !prev.m_IsSideRoom ? Special::MAZE_START : Special::NONE;
    init.isTutorialChunk = tutorialChunk;
    init.reducedGems = generator.ShouldLevelHaveReducedGems();
    Level* level = Create(generator, init);
    if (!level) return nullptr;
    level->m_ThemeFilter = LevelGenerator::ThemeFilter;
    level->m_BannedFilter = run.banned_elements_for_theme_chunk;
    // Done last because the coupling and the sacrifice mark both need the finished level.
    CoupleWarpDoorsAndSacrifice(k, prev, *level, warp);
    return level;
}

// Rule 5: the main path continuing sideways, or the next maze room.
Level* HorizontalRoom(LevelGenerator& generator, StageRun& run, const Level& prev, const RoomExit& exit, bool wrongPath)
{
    const int m = run.totalUniqueSets;
    const ThemeId theme = StageLink::Theme();
    const int stage = StageLink::StageNumber();
    const WellParameters& well = *generator.m_WellParameters;
    // Not const, because a maze room discards the plan further down.
    SideRoomKind k = KindBehind(prev, exit);
    const bool warp = exit.m_Geometry == Geometry::WARP;
    Strings addedBanned;
    // Leaves out limits marked wellOnly, matching the count after the pick, which does not raise
    // them either.
    AddReachedLimitations(generator, addedBanned, true);
    LevelTextAssetPtr chunk;
    const bool afterMaze = prev.m_SpecialType == Special::MAZE_NORMAL;
    if (afterMaze) {
        if (wrongPath) {
            chunk = EntryOf(MazeCategory("wrong_path_side_entrance"), 0, "wrong_path_side_entrance");
        } else {
            const std::string_view category =
                run.totalMazeRooms == LevelGenerator::kMazeRooms ? "end_side_entrance" : "normal_side_entrance";
            chunk = Pick(category, MazeCategory(category), false, Avoiding(true, true));
        }
        // Resets the kind, quest and exit type, so the maze room does not repeat the plan of the
        // room before it.
        k = SideRoomKind{};
    } else {
        ChunkSelection::Filter filter = Avoiding(true, true);
        std::string_view category = LevelContentData::HORIZONTAL;
        filter.bannedElements = &run.banned_elements_for_theme_chunk;
        // The first match wins, so an exclusive forced element replaces the special handling of
        // WATER and HIVE. Themes that match no case are searched with the run's bans alone.
        if (well.forcedElementExclusive || theme == ThemeId::MAGIC_LANDFILL) {
            filter.mustHave = generator.GetThemeMustHave(stage);
        } else if (theme == ThemeId::SMELT_WORKS && stage == kLastStage) {
            filter.mustHave = generator.GetThemeMustHave(kLastStage);
        } else if (theme == ThemeId::WATER) {
            // The reached limitations are applied in WATER and in the first stage of HIVE.
            // Elsewhere the list is built but not passed on.
            filter.addedBannedList = &addedBanned;
        } else if (theme == ThemeId::HIVE && stage == 1) {
            category = "stage_1_horizontal";
            filter.bannedElements = nullptr;
            filter.addedBannedList = &addedBanned;
        }
        chunk = Pick(category, ThemeCategory(category), false, filter);
    }
    if (!chunk) return nullptr;
    CountLimitations(generator, *chunk, true);
    CreateLevelInit init = FromChunk(chunk);
    init.flippedX = warp ? DrawHalf() : exit.m_Geometry != Geometry::RIGHT_NARROW;
    init.levelProgressionValue = m;
    // Reached sideways the room belongs to the main path. Only a warp door makes it a side room.
    init.isSideRoom = warp;
    init.sideRoomInfo = SideRoomInfo{k.kind, k.exitType, k.questID, false, Element::NONE, {}, prev.m_SideRoomInfo.shopCanBeAmbush};
    // Continuing a maze comes first. A new maze starts only from a level that is not itself a side
    // room.
    init.specialRoomType = afterMaze ? Special::MAZE_NORMAL
                           : k.kind == Element::MAZE_START && !prev.m_IsSideRoom ? Special::MAZE_START
                                                                                 : Special::NONE;
    init.reducedGems = generator.ShouldLevelHaveReducedGems();
    Level* level = Create(generator, init);
    if (!level) return nullptr;
    level->m_ThemeFilter = LevelGenerator::ThemeFilter;
    level->m_BannedFilter = run.banned_elements_for_theme_chunk;
    CoupleWarpDoorsAndSacrifice(k, prev, *level, warp);
    return level;
}

} // namespace

namespace StageGeneration {

Level* CreateLevelForExit(LevelGenerator& generator, StageRun& run, ExitKind kind, const RoomExit& exit,
                          bool sideRoomStep, bool wrongPath)
{
    // Dereferenced before the kind is looked at, so prevLevel must be set even for vertical
    // sections and closing rooms, which do not use it.
    const Level& prev = *generator.prevLevel;
    // A nullptr from any of these means that no level was made for the exit, so the caller has to
    // be ready for it.
    switch (kind) {
    case ExitKind::VERTICAL_SECTION: return VerticalSection(generator, run);
    case ExitKind::CLOSING_ROOM: return ClosingRoom(generator, run);
    case ExitKind::TOP_CONNECTION: return TopConnection(generator, run, prev, wrongPath);
    case ExitKind::SIDE_ROOM: return SideRoom(generator, run, prev, exit);
    case ExitKind::HORIZONTAL_ROOM: return HorizontalRoom(generator, run, prev, exit, wrongPath);
    case ExitKind::NONE: break;
    }
    (void)sideRoomStep;
    return nullptr;
}

} // namespace StageGeneration
