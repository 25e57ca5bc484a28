// LevelGenerator: a run stage from the well parameters: its sections and special sections, the
// start room, the main loop that extends one level per step, and the closing.
#include "levelgen/generator/StageGeneration.hpp"

#include <algorithm>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/FillingQuads.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/IStageBuilder.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/SpecialRoomLists.hpp"
#include "levelgen/siderooms/IWarpDoor.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"

namespace {

using Geometry = RoomExit::GEOMETRY;
using Special = SpecialRoomType;
using DF = DifficultySettings::ID;

constexpr int kLastStage = 3;
constexpr int kTutorialSections = 5;
constexpr int kSideDrillSections = 5;
constexpr int kLavaWellSections = 4;
constexpr int kQueenBeeSections = 6;
constexpr int kOneRoomWellSections = 2;
constexpr int kFewestSections = 5;
// In percent, compared with a draw between 0 and 100.
constexpr int kBottomConnectionChance = 50;
// These three are values of the saved setting that EditorRoomType reads, not of SpecialRoomType.
constexpr int kEditorRoomTypeHorizontal = 1;
constexpr int kEditorRoomTypeBoss = 2;
constexpr int kEditorRoomTypeGenieAlt = 3;
constexpr std::string_view kMagicBagFolder = "magic_bag_rooms";
// The riddle's fruddle waits on the start room's roof, on whichever side the room was mirrored to.
constexpr std::string_view kFruddleTemplate = "fruddle";
constexpr std::string_view kRiddleQuest = "RIDDLE_ON_THE_ROOF";
constexpr int kRiddleFruddleStage = 10;
constexpr engine::Vec3 kFruddleLocal{220.0f, -323.0f, 0.0f};
constexpr engine::Vec3 kFruddleLocalFlipped{306.0f, -323.0f, 0.0f};

bool IsMazeRoom(const Level& level)
{
    return level.m_SpecialType == Special::MAZE_START || level.m_SpecialType == Special::MAZE_NORMAL;
}

int EditorRoomType() { return SaveManager::GetInt("editor room type"); }

bool DrawHalf() { return engine::Random::Range(0, 2) == 0; }

// Draws two numbers from 1 to 4 and answers their mean, rounded down.
int DrawStageLengthChange()
{
    // Of the 16 possible pairs 3 give 1, 7 give 2, 5 give 3 and 1 gives 4, so middling changes are
    // the common ones.
    const int a = engine::Random::Range(1, 5);
    const int b = engine::Random::Range(1, 5);
    return (a + b) / 2;
}

bool ForcesAThreat(const WellParameters& well) { return well.forceContinuousThreat1 || well.forceContinuousThreat2; }

// Gives the file names without their extension. A folder that does not exist gives an empty list,
// which GenerateStage takes as nothing to test.
std::vector<std::string> TestFolderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return names;
    for (const std::filesystem::path& path : engine::Files::List(folder, ".xml")) names.push_back(path.stem().string());
    return names;
}

} // namespace

namespace StageGeneration {

// CountSections picks a row by the theme's numeric value, so the rows must stay in ThemeId's
// order. A zero in a stage's own column means that the stage has no figure of its own and uses the
// normal one.
std::array<SectionsParam, 7> SectionsTable()
{
    return {{
        {5, 5, 0, 0, 0},   // MUSHROOM
        {7, 6, 0, 0, 0},   // SMELT_WORKS
        {7, 6, 0, 0, 0},   // WATER
        {8, 7, 7, 0, 0},   // HIVE
        {8, 7, 7, 0, 0},   // MAGIC_LANDFILL
        {8, 7, 0, 0, 0},   // DK_CASTLE
        {6, 0, 0, 0, 0},   // CHRYSTAL_CORE
    }};
}

// Later assignments win, so their order is the order of precedence: a relic or bonus well beats
// the queen bee section, which beats the lava well. Those fixed totals also discard the difficulty
// changes made before them, while the side drill total is set early and is still lengthened or
// shortened.
int CountSections(LevelGenerator& generator, const StageRun& run)
{
    const WellParameters& well = *generator.m_WellParameters;
    int total = ThemeElements::kDefaultTotalSections;
    if (run.showTutorial) {
        total = kTutorialSections;
    } else {
        const SectionsParam row = SectionsTable()[static_cast<size_t>(StageLink::Theme())];
        // A stage outside 1 to 3 gets 0 here and falls through to the row's normal figure.
        const int byStage = run.stage == 1 ? row.stage1 : run.stage == 2 ? row.stage2 : run.stage == 3 ? row.stage3 : 0;
        total = run.downthrust_section ? row.downthrust : byStage > 0 ? byStage : row.normal;
    }
    if (run.side_drills_section) total = kSideDrillSections;
    if (!run.showTutorial) {
        // With both longer-stage settings on, the change is still drawn and added once.
        if (DifficultySettings::IsOn(DF::LONGER_STAGES) || DifficultySettings::IsOn(DF::LONGER_STAGES_2)) {
            total += DrawStageLengthChange();
        }
        if (DifficultySettings::IsOn(DF::SHORTER_LEVELS)) {
            total -= DrawStageLengthChange();
            // The shortened total is held at 5 or more: 7 less 4 would be 3 and becomes 5, while 7
            // less 2 is 5 and stays.
            if (total <= kFewestSections - 1) total = kFewestSections;
        }
    }
    if (generator.m_IsLavaWell) total = kLavaWellSections;
    if (run.queen_bee_section) total = kQueenBeeSections;
    if (well.wellType == WellType::RELICS || well.wellType == WellType::BONUS) total = kOneRoomWellSections;
    return total;
}

// The tests run from the most special case to the plainest. A relic well keeps its own start room
// in the crystal core too, and the tutorial is looked at before the stage number because it also
// runs on stage 1.
std::string StartRoomName(const LevelGenerator& generator, const StageRun& run)
{
    if (generator.m_WellParameters->wellType == WellType::RELICS) return "lvl_start_relic_room";
    if (StageLink::Theme() == ThemeId::CHRYSTAL_CORE) return "lvl_start_crystal_core";
    if (run.showTutorial) return "lvl_start_tutorial";
    return run.stage == 1 ? "lvl_start" : "lvl_start_stage";
}

std::vector<SpecialRoomType> EndStageRooms(const LevelGenerator& generator, const StageRun& run)
{
    const bool normal = generator.m_WellParameters->wellType == WellType::NORMAL;
    const ThemeId theme = StageLink::Theme();
    // The crystal core's set holds vertical rooms only and no boss: every stage of it closes with
    // its end room, the tomb and the tower.
    if (normal && run.stage == kLastStage && theme != ThemeId::CHRYSTAL_CORE) {
        if (theme == ThemeId::DK_CASTLE) return {Special::BOSS_CONNECTION, Special::VAULT_ENTRANCE, Special::VAULT};
        return {Special::BOSS_CONNECTION, Special::BOSS, Special::POST_BOSS, Special::DECISION_ROOM};
    }
    if (normal && theme == ThemeId::CHRYSTAL_CORE) {
        // When the boss is being tested, the list goes straight to the tomb without the core's end
        // room.
        const bool bossTest = generator.m_Stage && (generator.m_Stage->IsDebugBoss() ||
                                                    (generator.m_Stage->IsEditorMode() &&
                                                     EditorRoomType() == kEditorRoomTypeBoss));
        if (bossTest) return {Special::TOMB_ROOM, Special::ENDLESS_TOWER};
        return {Special::CRYSTAL_CORE_END, Special::TOMB_ROOM, Special::ENDLESS_TOWER};
    }
    // Reached by normal wells before the last stage and by wells of other types on whatever stage;
    // the crystal core's normal well has already returned above.
    return {Special::DECISION_ROOM};
}

// A wide bottom exit carries the main path on until the step count reaches the total. With 7
// sections, steps 1 to 6 give a vertical section and step 7 the closing room. For the narrow side
// exits and warps the caller's sideRoomStep decides between a side room and a horizontal room.
ExitKind KindOfExit(RoomExit::GEOMETRY geometry, bool sideRoomStep, int totalUniqueSets, int totalSections)
{
    switch (geometry) {
    case Geometry::BOTTOM_WIDE:
        return totalUniqueSets <= totalSections - 1 ? ExitKind::VERTICAL_SECTION : ExitKind::CLOSING_ROOM;
    case Geometry::BOTTOM_NARROW: return ExitKind::TOP_CONNECTION;
    case Geometry::LEFT_NARROW:
    case Geometry::RIGHT_NARROW:
    case Geometry::WARP: return sideRoomStep ? ExitKind::SIDE_ROOM : ExitKind::HORIZONTAL_ROOM;
    // Top exits and exits without a geometry lead to no room; DoGenerateStage ends its loop when
    // it meets one.
    default: return ExitKind::NONE;
    }
}

// Walks from the newest level back and takes the first that can grow. Side rooms are normally
// passed over, but a sacrifice room or maze start qualifies until it has been extended once, and
// so does a maze room with exits while the maze is below its full count. Since such rooms are
// newer than the main room they hang from, the branch is built out before the main path goes on.
Level* FindLevelToExtend(const std::vector<Level*>& levels, bool editorMode, int totalMazeRooms)
{
    int inspected = 0;
    for (auto it = levels.rbegin(); it != levels.rend() && inspected < LevelGenerator::kMaxPrevLevelSearch;
         ++it, ++inspected) {
        Level& candidate = **it;
        const bool mazeNormal = candidate.m_SpecialType == Special::MAZE_NORMAL;
        // A main-path room qualifies even if it was extended before, so the search relies on each
        // step adding a newer room in front of it.
        const bool mainPath = !candidate.m_IsSideRoom && (!mazeNormal || editorMode);
        const bool unextendedStart = (candidate.m_IsSacrificeRoom || candidate.m_SpecialType == Special::MAZE_START) &&
                                     !candidate.m_HasSetNextLevels;
        const bool growingMaze = mazeNormal && !candidate.m_Exits.empty() && !candidate.m_HasSetNextLevels &&
                                 totalMazeRooms < LevelGenerator::kMazeRooms;
        if (mainPath || unextendedStart || growingMaze) return &candidate;
        // After a hundred entries the hundredth is taken, qualified or not.
        if (inspected + 1 == LevelGenerator::kMaxPrevLevelSearch) return &candidate;
    }
    return nullptr;
}

// Enters the new room in the stage list, links it both ways with prev and sets its place in the
// world. It reads prev's position, so prev must have been placed first; the routine ensures this
// by putting the start room at the origin and building outwards.
void LinkAndPlace(LevelGenerator& generator, Level& prev, Level& level, const RoomExit& exit, bool sideRoomStep)
{
    generator.m_Stage->StageLevels().push_back(&level);
    level.m_PreviousLevel = &prev;
    prev.m_NextLevels.push_back(&level);
    level.m_IsSideRoom = sideRoomStep;

    const Geometry entrance = level.m_Entrance ? level.m_Entrance->m_Geometry : Geometry::NONE;
    // A narrow entrance starts a new location, a wide one continues the parent's. The step added
    // is 1 to 9999, so the new id differs from the parent's, and Level::OnFixedUpdate compares
    // this id with the current location.
    if (entrance == Geometry::TOP_NARROW || entrance == Geometry::LEFT_NARROW || entrance == Geometry::RIGHT_NARROW) {
        level.m_LocationId = prev.m_LocationId + engine::Random::Range(1, 10000);
    } else {
        level.m_LocationId = prev.m_LocationId;
    }

    const engine::Vec3 origin = prev.GetObject().Position();
    if (exit.m_Geometry == Geometry::WARP) {
        // The warp room normally goes to the left of prev. When prev's second exit is a side room
        // on the left, that space is taken and the warp room goes to the right.
        const bool toTheRight = prev.m_Exits.size() > 2 && prev.m_Exits[1]->m_ExitType == RoomExit::EXIT_TYPE::SIDE_ROOM &&
                                prev.m_Exits[1]->m_Geometry == Geometry::LEFT_NARROW;
        // To the right it starts at prev's right edge; to the left it is moved by its own width so
        // that the two edges meet. With prev at x 0 and 32 tiles wide, the right place is 512; a
        // room 20 tiles wide goes to -320 on the left.
        const float x = toTheRight ? origin.x + prev.m_Width * 16.0f : origin.x - level.m_Width * 16.0f;
        // Both warp doors at one height; rooms whose doors are not there keep one top edge.
        float y = origin.y;
        if (prev.m_WarpDoor && level.m_WarpDoor) y += prev.m_WarpDoor->LocalPosition().y - level.m_WarpDoor->LocalPosition().y;
        level.GetObject().SetPosition(engine::Vec3{x, y, 0.0f});
        level.m_LocationId = prev.m_LocationId + engine::Random::Range(1, 10000);
    } else {
        engine::Vec2 in{};
        if (level.m_Entrance) {
            in = level.m_Entrance->m_Position;
        } else {
            engine::Log::Error("LEVEL " + level.GetObject().Name() + ": no entrance; placed at the exit's corner");
        }
        // Exit and entrance are given in tiles with y growing downwards, while the world's y grows
        // upwards, hence the swapped order in the second term. With prev at the origin, an exit at
        // (10, 40) and an entrance at (4, 0) put the room at (96, -640), where the two openings
        // meet.
        level.GetObject().SetPosition(engine::Vec3{origin.x + (exit.m_Position.x - in.x) * 16.0f,
                                                   origin.y + (in.y - exit.m_Position.y) * 16.0f, 0.0f});
    }
    level.GetObject().SetActive(false);
}

} // namespace StageGeneration

std::filesystem::path LevelGenerator::LevelsRoot() const
{
    ILevelContext& context = Level::Context();
    return context.LevelsFromLocalFolder() ? context.LocalLevelsFolder() : engine::Paths::DataPath() / "levels";
}

void LevelGenerator::GetLocalTestFolderPath()
{
    m_LocalTestFolderPath = Level::Context().LocalTestFolder();
    m_LocalLevelsFolderPath = Level::Context().LocalLevelsFolder();
}

// Settles what the whole stage depends on (well, threats, element lists, hand-set rooms, random
// events) and then starts DoGenerateStage, which reads it from the members. Unless the builder
// builds all at once, the rooms are made over many frames, so the stage need not be complete when
// this returns.
void LevelGenerator::GenerateStage(int stage)
{
    if (!m_Stage) {
        engine::Log::Error("LevelGenerator: no stage to generate into");
        return;
    }
    m_Stage->SetKeyAndEggQuotas();
    // Without parameters waiting from the hub or an earlier stage, the stage runs on a default
    // set, so the pointer is never null further on.
    m_WellParameters = NextWellParameters ? NextWellParameters : std::make_shared<WellParameters>();
    const bool editor = m_Stage->IsEditorMode();
    const WellParameters& well = *m_WellParameters;
    AllowPersistentChasing = editor ? SaveManager::GetInt("persistent chase") == 1
                                    : well.wellType == WellType::NORMAL && !well.noChaser;
    InitialiseContinuousThreats();
    const ThemeId theme = StageLink::Theme();
    if (stage > 0) GeneratorLinks::StartStageStatistics(theme, stage, well.name);
    m_IsInfiniteMagicWell = false;
    // A one in six chance. The draw is made before the difficulty setting is looked at, so that
    // setting does not alter how many random numbers are used.
    if (theme == ThemeId::MAGIC_LANDFILL && !editor && engine::Random::Range(0, 6) == 0 &&
        !DifficultySettings::IsOn(DF::MAGIC_POINTS)) {
        m_IsInfiniteMagicWell = true;
    }
    // A well with this id is infinite whatever the theme, the draw or the setting said.
    if (well.ID == WellTable::kInfiniteMagicId) m_IsInfiniteMagicWell = true;
    InitListForTheme(theme);
    SetVeravaRoomPaths();
    GetLocalTestFolderPath();
    const SpecialRoomLists lists = SpecialRoomLists::Load(LevelsRoot());
    m_TutorialRooms = lists.tutorialRooms;
    m_ArmourerAmbushRooms = lists.armourerAmbushRooms;
    // Just the first room of the list is used, and an empty list gives an empty name because
    // front() needs an element.
    m_SacrificeRoom = lists.sacrificeRooms.empty() ? std::string() : lists.sacrificeRooms.front();
    m_RelicsChallengeRooms = lists.relicChallengeRooms;

    if (editor && theme == ThemeId::CHRYSTAL_CORE) GetEditorModeTowerOfDuskLevels();
    // An editor run with no test rooms goes to the hub instead. The stage number is set to 0
    // before the hub is built, and the return keeps the stage routine from starting.
    if (editor && TestFolderNames(m_LocalTestFolderPath).empty()) {
        engine::Log::Info("no files in test folder");
        StageLink::StageNumber() = 0;
        m_Stage->LeaveEditorModeForHub();
        CreateOverWorld();
        return;
    }
    // The tutorial needs the first stage of the mushroom theme outside the editor and a save that
    // has not passed it.
    const bool showTutorial = !editor && stage == 1 && theme == ThemeId::MUSHROOM &&
                              SaveManager::GetInt(HAS_PASSED_TUTORIAL) == 0;
    SetRandomEvents(showTutorial);
    StartRoutine(DoGenerateStage(stage, showTutorial));
    if (m_WellParameters->wellType == WellType::NORMAL) {
        if (auto& initPool = GeneratorLinks::GearLink().initFishingRodPoolForStage; initPool) initPool();
    }
}

// Runs in three parts: set-up, which draws the stage's sections and makes the start room without a
// pause; the loop, which extends one level per step and may wait between steps; and the closing,
// which runs once however the loop ended. The order of the random draws in the set-up shapes the
// stage, so moving one changes what a given random sequence builds.
engine::Routine LevelGenerator::DoGenerateStage(int stage, bool showTutorial)
{
    using namespace StageGeneration;
    m_Run = std::make_shared<StageRun>();
    const std::shared_ptr<StageRun> keep = m_Run;   // this routine's state, whatever a new stage does
    StageRun& run = *keep;
    run.stage = stage;
    run.showTutorial = showTutorial;
    IStageBuilder& builder = *m_Stage;
    std::vector<Level*>& levels = builder.StageLevels();
    const bool editor = builder.IsEditorMode();
    const ThemeId theme = StageLink::Theme();
    const WellParameters& well = *m_WellParameters;
    const bool normalWell = well.wellType == WellType::NORMAL;
    using TestType = DeveloperTestChunk::TYPE;
    const std::optional<DeveloperTestChunk> testChunk = builder.TestChunk();
    const bool testsBlackZirove = testChunk && testChunk->type == TestType::BLACK_ZIROVE;

    // Set-up.
    if (editor) {
        testLevelsFromFolder = TestFolderNames(m_LocalTestFolderPath);
        for (const std::string& name : testLevelsFromFolder) {
            // One test file with "tuto" in its name turns the tutorial on for the whole run.
            if (name.find("tuto") != std::string::npos) run.showTutorial = true;
        }
        if (SaveManager::GetInt("editor shuffle") == 1) {
            // Swaps each entry with one drawn from itself to the end, which gives every order the
            // same chance. It comes before the cut to kMaxTestLevels, so with too many files a
            // different selection can get in each time.
            for (size_t i = 0; i < testLevelsFromFolder.size(); ++i) {
                const int j = engine::Random::Range(static_cast<int>(i), static_cast<int>(testLevelsFromFolder.size()));
                std::swap(testLevelsFromFolder[i], testLevelsFromFolder[static_cast<size_t>(j)]);
            }
        }
        if (testLevelsFromFolder.size() > kMaxTestLevels) testLevelsFromFolder.resize(kMaxTestLevels);
        // One more than the number of files, because the last step makes the closing room, and
        // never fewer than 4: 2 files give 4, 9 files give 10.
        TOTAL_SECTIONS = std::max(static_cast<int>(testLevelsFromFolder.size()) + 1, 4);
        if (EditorRoomType() == kEditorRoomTypeBoss) TOTAL_SECTIONS = 1;
    }
    run.banned_elements_for_theme_chunk.clear();
    if (!editor) {
        const std::vector<std::string>* mustHave = GetThemeMustHave(stage);
        const std::vector<std::string> must = mustHave ? *mustHave : std::vector<std::string>{};
        // Three elements are filtered in when the theme demands none. With demanded ones it is
        // two, except on the castle's last stage, where it stays three.
        int number = must.empty() ? 3 : (theme == ThemeId::DK_CASTLE && stage == kLastStage ? 3 : 2);
        if (static_cast<int>(m_GenericElements.size()) < number) {
            engine::Log::Warning("LevelGenerator: Cannot generate filter with normal number of elements. Not enough "
                                 "elements have been setup for the theme");
            number = static_cast<int>(m_GenericElements.size());
        }
        ThemeFilter = GenerateFilter(m_GenericElements, number, must);
        // The ban list starts as the full set of content names and loses those picked for the
        // filter, so what remains is what this stage's theme chunks may not use.
        run.banned_elements_for_theme_chunk = m_AllContentNames;
        for (const std::string& picked : ThemeFilter) {
            auto& banned = run.banned_elements_for_theme_chunk;
            if (auto it = std::find(banned.begin(), banned.end(), picked); it != banned.end()) banned.erase(it);
        }
    }
    const bool forced = !well.forcedElement.empty();
    // Downthrust, side drills, lance, queen bee and lava well sections.
    if (stage == 2 && theme != ThemeId::CHRYSTAL_CORE) run.downthrust_section = theme != ThemeId::MUSHROOM || DrawHalf();
    if (well.forceBoppingWell) run.downthrust_section = true;
    if (forced && (theme == ThemeId::MUSHROOM || well.forcedElementExclusive)) run.downthrust_section = false;

    if (editor) {
        run.side_drills_section = SaveManager::GetInt("side drill") == 1;
    } else if (theme == ThemeId::MUSHROOM && stage == kLastStage && normalWell) {
        run.side_drills_section = DrawHalf();
    }
    // A well with an id decides for itself: without its own side drills it has none, whatever was
    // drawn or set in the editor above.
    if (well.sideDrills) {
        run.side_drills_section = true;
    } else if (!well.ID.empty()) {
        run.side_drills_section = false;
    }
    if (well.bannedParameterId == "sidedrills") run.side_drills_section = false;

    if (editor) {
        run.lance_section = SaveManager::GetInt("lance well") == 1;
    } else {
        // The draw comes last in the chain, so no random number is used unless this is the
        // castle's last stage in a normal well that does not ask for the lance itself.
        run.lance_section = well.lanceWell || (theme == ThemeId::DK_CASTLE && stage == kLastStage && normalWell && DrawHalf());
    }
    if (forced || well.bannedParameterId == "lancedrills") run.lance_section = false;

    if (editor) {
        run.queen_bee_section = SaveManager::GetInt("queen bee test") == 1;
    } else {
        run.queen_bee_section = well.queenBee || (theme == ThemeId::HIVE && stage == kLastStage && normalWell && DrawHalf());
    }
    if (forced || well.bannedParameterId == "queenbee") run.queen_bee_section = false;

    m_IsLavaWell = false;
    // A well that asks for lava gets it; otherwise a plain smelt works stage 2 has a chance of one
    // in five. A lava well excludes the other special sections, so all four flags are cleared with
    // it.
    if (well.lavaWell || (normalWell && !well.forceBoppingWell && !well.moreContinuousThreat && !well.fasterChaser &&
                          theme == ThemeId::SMELT_WORKS && stage == 2 && engine::Random::Range(0, 5) == 0)) {
        m_IsLavaWell = true;
        run.downthrust_section = run.side_drills_section = run.lance_section = run.queen_bee_section = false;
    }
    if (editor && SaveManager::GetInt("lava well") == 1) m_IsLavaWell = true;
    if (forced || well.bannedParameterId == "lavawell") m_IsLavaWell = false;

    if (!editor) {
        // Has to follow the choices above, because CountSections reads the section flags and the
        // lava well. The figure reported leaves out the closing step.
        TOTAL_SECTIONS = CountSections(*this, run);
        GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::TOTAL_SECTIONS, TOTAL_SECTIONS - 1);
    }
    // With a total of 1 the first wide bottom exit already leads to the closing room, which brings
    // the boss up at once. With 2, one section comes before it.
    if (builder.IsDebugBoss()) {
        TOTAL_SECTIONS = 1;
    } else if (testChunk) {
        TOTAL_SECTIONS = 2;
    }

    // Special sections against the continuous threats.
    if (!editor) {
        // A section and a continuous threat that clash are settled by the well: if it forces a
        // threat, the section is dropped; otherwise the section stays and the threat is switched
        // off.
        if (run.downthrust_section && theme == ThemeId::SMELT_WORKS) {
            if (ForcesAThreat(well)) {
                run.downthrust_section = false;
            } else {
                m_ContinuousThreatInStage_1 = m_ContinuousThreatInStage_2 = false;
            }
        } else if (run.downthrust_section && theme == ThemeId::WATER) {
            // In water only the first threat clashes with the section, and the second is switched
            // on in its place.
            if (well.forceContinuousThreat1) {
                run.downthrust_section = false;
            } else {
                m_ContinuousThreatInStage_1 = false;
                m_ContinuousThreatInStage_2 = true;
            }
        }
        // Side drills clash with the second threat alone, so the first keeps whatever was drawn
        // for it.
        if (run.side_drills_section && theme == ThemeId::MUSHROOM) {
            if (ForcesAThreat(well)) {
                run.side_drills_section = false;
            } else {
                m_ContinuousThreatInStage_2 = false;
            }
        }
        // These sections and well effects rule out both threats. When the well forces one, the
        // three sections give way.
        if (run.queen_bee_section || run.lance_section || m_IsLavaWell || well.bombs || well.flameLanding || well.poison) {
            if (ForcesAThreat(well)) {
                run.lance_section = run.queen_bee_section = false;
                m_IsLavaWell = false;
            } else {
                m_ContinuousThreatInStage_1 = m_ContinuousThreatInStage_2 = false;
            }
        }
    }

    // A bottom connection turns the middle section's main exit sideways.
    m_BottomConnectionIndexes.clear();
    if (!run.downthrust_section && !run.side_drills_section && !m_IsLavaWell && !run.showTutorial &&
        !run.queen_bee_section && !run.lance_section && !editor && !testChunk && theme != ThemeId::CHRYSTAL_CORE &&
        !builder.IsDebugBoss() && normalWell) {
        const float r = engine::Random::Range(0.0f, 100.0f);
        // A stage that is too short gets a chance of 0, which no draw can fall below. Mushroom
        // qualifies from 5 sections and is then raised to 6, giving index (6 - 1) / 2 = 2; a stage
        // of 8 gives index 3.
        const bool longEnough = theme == ThemeId::MUSHROOM ? TOTAL_SECTIONS >= 5 : TOTAL_SECTIONS >= 6;
        if (r < (longEnough ? kBottomConnectionChance : 0)) {
            if (TOTAL_SECTIONS <= 5) TOTAL_SECTIONS = 6;
            m_BottomConnectionIndexes = {(TOTAL_SECTIONS - 1) / 2};
        }
    }

    m_MainElementIndexes.clear();
    if (m_TotalForcedMainElements >= 1) {
        // Indexes run from 1 to the total less 1, so no more than that many can be placed. A stage
        // with a total of 1 gets none.
        m_TotalForcedMainElements = std::min(m_TotalForcedMainElements, TOTAL_SECTIONS - 1);
        std::vector<int> candidates;
        for (int i = 1; i <= TOTAL_SECTIONS - 1; ++i) candidates.push_back(i);
        // Each pick is removed from the candidates, so no section is chosen twice and the loop
        // ends even when the candidates run out.
        while (static_cast<int>(m_MainElementIndexes.size()) < m_TotalForcedMainElements && !candidates.empty()) {
            const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
            m_MainElementIndexes.push_back(candidates[static_cast<size_t>(pick)]);
            candidates.erase(candidates.begin() + pick);
        }
    }
    SetSecretRooms(stage, run.downthrust_section, run.showTutorial);

    // The start room.
    CreateLevelInit start;
    start.levelName = StartRoomName(*this, run);
    const int roomType = editor ? EditorRoomType() : 0;
    if (editor && (roomType == kEditorRoomTypeHorizontal || roomType == kEditorRoomTypeGenieAlt)) {
        const std::vector<std::string> names = TestFolderNames(m_LocalTestFolderPath);
        const bool hasTest = std::find(names.begin(), names.end(), "test") != names.end();
        // A file called "test" is preferred, then the first one in the folder.
        start.levelName = hasTest || names.empty() ? "test" : names.front();
        start.fromSpecificFolder = true;
    } else if (testChunk && (testChunk->type == TestType::HORIZONTAL || testChunk->type == TestType::SIDE_ROOM ||
                             testsBlackZirove)) {
        // The chunk under test is the start room itself.
        auto asset = std::make_shared<LevelTextAsset>();
        asset->name = std::string(StageGeneration::kTestChunkName);
        asset->text = testChunk->text;
        start.textAsset = std::move(asset);
        start.levelName = std::string(StageGeneration::kTestChunkName);
        start.flippedX = DrawHalf();
        start.isSideRoom = testChunk->type == TestType::SIDE_ROOM;
        if (testsBlackZirove) start.specialRoomType = Special::BOSS;
    } else {
        start.flippedX = DrawHalf();
    }
    Level* first = builder.CreateLevel(start);
    // The fruddle is made under the start room with a local position, so it keeps its place on the
    // roof when the room is moved below.
    if (first && theme == ThemeId::MUSHROOM && stage == 1 &&
        SideRoomLinks::QuestIsAtStage(kRiddleQuest, kRiddleFruddleStage)) {
        if (engine::SceneObject* fruddle = engine::Templates::TryInstantiate(kFruddleTemplate, {}, &first->GetObject())) {
            fruddle->SetLocalPosition(start.flippedX ? kFruddleLocalFlipped : kFruddleLocal);
        }
    }
    if (first) {
        first->GetObject().SetActive(false);
        levels.push_back(first);
        first->GetObject().SetPosition(engine::Vec3{});
        // A start room without exits skips the main loop, and the stage closes with that room
        // alone.
        run.firstRoomHasAnyExit = !first->m_Exits.empty();
    } else {
        engine::Log::Error("LevelGenerator: start room '" + start.levelName + "' could not be made; the stage is empty");
    }
    run.totalUniqueSets = 0;
    run.incr = 0;
    run.endStageRooms = EndStageRooms(*this, run);
    run.totalMazeRooms = 0;
    // The maze's right ways out are the arrows the tunnel showed on the way here.
    ArrowsToSpawn = SideRoomLinks::ArrowsToSpawn();
    // The editor has no tunnel to show arrows, so left is the right way in each maze room.
    if (editor) ArrowsToSpawn.assign(kMazeRooms, MazeArrow::LEFT_ARROW);

    // Main loop: one level step per pass.
    while (run.firstRoomHasAnyExit && !testsBlackZirove) {
        if (!builder.BuildsAllAtOnce()) {
            // Passes 1 and 2 just wait for the next frame; the third builds.
            ++run.incr;
            if (run.incr < 3) {
                co_await engine::NextFrame();
                continue;
            }
            run.incr = 0;
        }
        // The step is counted first and taken back below when it extends a sacrifice or maze room,
        // so those branches do not use up the main path's sections.
        ++run.totalUniqueSets;

        Level* chosen = FindLevelToExtend(levels, editor, run.totalMazeRooms);
        if (!chosen) {
            engine::Log::Error("LevelGenerator: no level left to extend; the stage closes with " +
                               std::to_string(levels.size()) + " levels");
            break;
        }
        prevLevel = chosen;
        Level& prev = *chosen;
        // Marked before its rooms are made, so that FindLevelToExtend does not pick the same
        // sacrifice or maze room again on the next pass.
        prev.m_HasSetNextLevels = true;
        if (prev.m_IsSacrificeRoom) --run.totalUniqueSets;
        if (prev.m_SpecialType == Special::MAZE_START) --run.totalUniqueSets;
        if (prev.m_SpecialType == Special::MAZE_NORMAL) {
            ++run.totalMazeRooms;
            --run.totalUniqueSets;
        }
        // The stage ends when it is marked finished and the count has passed its last section. A
        // sacrifice or maze room is let through, so a branch still open at that point is built.
        if (run.finished && run.totalUniqueSets > TOTAL_SECTIONS - 1 && !prev.m_IsSacrificeRoom && !IsMazeRoom(prev)) break;
        if (prev.m_Exits.empty()) {
            engine::Log::Error("LEVEL " + prev.GetObject().Name() + ": MISSING EXIT !!!!!");
            run.shouldExit = true;
        }
        if (editor && (roomType == kEditorRoomTypeHorizontal || roomType == kEditorRoomTypeGenieAlt)) TOTAL_SECTIONS = 2;

        const std::vector<std::shared_ptr<RoomExit>> exits = prev.m_Exits;   // new rooms may add warp exits
        for (size_t i = 0; i < exits.size(); ++i) {
            // The copied list shares ownership of the exits, so this reference holds even if
            // prev's own list changes while a room is made.
            const RoomExit& exit = *exits[i];
            // The first exit carries the main path and later ones open side rooms. A sacrifice
            // room's exits all count as side rooms, and a maze room's never do.
            const bool sideRoomStep = !IsMazeRoom(prev) && (i >= 1 || prev.m_IsSacrificeRoom);
            bool wrongPath = false;
            if (prev.m_SpecialType == Special::MAZE_NORMAL) {
                // The maze count was raised earlier in this pass, so the first maze room reads
                // arrow 0. Past the end of the list the arrow is NORMAL, which matches none of the
                // three directions and makes each of those exits a wrong path.
                const size_t arrowIndex = static_cast<size_t>(std::max(run.totalMazeRooms - 1, 0));
                const MazeArrow arrow = arrowIndex < ArrowsToSpawn.size() ? ArrowsToSpawn[arrowIndex] : MazeArrow::NORMAL;
                wrongPath = (exit.m_Geometry == Geometry::RIGHT_NARROW && arrow != MazeArrow::RIGHT_ARROW) ||
                            (exit.m_Geometry == Geometry::LEFT_NARROW && arrow != MazeArrow::LEFT_ARROW) ||
                            (exit.m_Geometry == Geometry::BOTTOM_NARROW && arrow != MazeArrow::DOWN_ARROW);
            }
            const ExitKind kind = KindOfExit(exit.m_Geometry, sideRoomStep, run.totalUniqueSets, TOTAL_SECTIONS);
            if (kind == ExitKind::NONE) {
                run.shouldExit = true;
                break;
            }
            // A side room that could not be made is simply left out and the next exit is tried. A
            // closing step that yields nothing once the stage is finished is also accepted.
            Level* made = CreateLevelForExit(*this, run, kind, exit, sideRoomStep, wrongPath);
            if (made) {
                LinkAndPlace(*this, prev, *made, exit, sideRoomStep);
                run.level = made;
            } else if (!sideRoomStep && !(kind == ExitKind::CLOSING_ROOM && run.finished)) {
                // The main path cannot go on without its room: close the stage with what exists.
                run.shouldExit = true;
            }
        }
        if (run.shouldExit) break;
        // The step's own frame is not one of the two paused ones: steps come every third frame.
        if (!builder.BuildsAllAtOnce()) co_await engine::NextFrame();
    }

    // Closing.
    for (Level* level : levels) {
        // Done only after the loop, which needs a level's exits to build the rooms behind it and
        // stops at a level that has none.
        if (level->m_IsBossLevel) level->m_Exits.clear();
    }
    // The closing looks at the last level but one, hence the demand for two levels.
    if (theme == ThemeId::MAGIC_LANDFILL && stage == kLastStage && levels.size() >= 2) {
        Level* bag = nullptr;
        const std::vector<std::string> names = editor ? TestFolderNames(m_LocalTestFolderPath) : std::vector<std::string>{};
        if (editor && std::find(names.begin(), names.end(), "bag") != names.end()) {
            bag = builder.CreateMagicBagLevelForEditorMode("bag", TOTAL_SECTIONS + 1);
        } else {
            std::vector<LevelTextAssetPtr> chunks;
            const std::filesystem::path folder = LevelsRoot() / kMagicBagFolder;
            std::error_code ec;
            if (std::filesystem::is_directory(folder, ec)) {
                for (const std::filesystem::path& path : engine::Files::List(folder, ".xml")) {
                    // A file that cannot be read is passed over, so the pick below is made among
                    // the rooms whose text was loaded.
                    if (std::optional<std::string> text = engine::Files::ReadText(path)) {
                        auto asset = std::make_shared<LevelTextAsset>();
                        asset->name = path.stem().string();
                        asset->path = path.string();
                        asset->text = std::move(*text);
                        chunks.push_back(std::move(asset));
                    }
                }
            }
            if (chunks.empty()) {
                engine::Log::Error("LevelGenerator: no magic bag rooms in " + folder.string() + "; the stage has none");
            } else {
                const int pick = engine::Random::Range(0, static_cast<int>(chunks.size()));
                bag = builder.CreateMagicBagLevel(chunks[static_cast<size_t>(pick)], TOTAL_SECTIONS + 1);
            }
        }
        if (bag) {
            // Counted before the bag room joins the list. It is placed to the left of that level
            // at the same height, and this routine gives it no previous or next level.
            const engine::Vec3 beside = levels[levels.size() - 2]->GetObject().Position();
            bag->GetObject().SetPosition(engine::Vec3{beside.x - kMagicBagRoomOffset, beside.y, 0.0f});
            bag->GetObject().SetActive(false);
            levels.push_back(bag);
        }
    }
    // Needs the final position of every room, so it follows the loop and the adding of the bag
    // room.
    FillingQuads::RemoveOverlapingFillingSquares(levels);
    // The start room was the first one added, so it becomes the current level; an empty stage
    // passes null.
    builder.SetStageCurrentLevel(levels.empty() ? nullptr : levels.front());
    builder.OnStageGenerated(false);
}
