/*
 * Generates whole stages from run seed, theme, stage number and well, then checks the chain of
 * rooms, their places, camera limits, grid links and the order in which things happen. The fixture
 * tests build a StageController in a headless world and read its levels, while the golden tests
 * run the generate command and compare its printed text with stored files. Much of the input
 * travels through static state: session record, current theme and stage, generator statics, save
 * values and link hooks. Tests that build several stages therefore destroy the old controller, run
 * a frame and reset what the next stage would inherit.
 */
#include <gtest/gtest.h>

#include "stage/links/StageItemsHooks.hpp"

#include "levelgen/siderooms/SideRoomLinks.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "RunStateReset.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/StageGeneration.hpp"
#include "levelgen/WallCrack.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/StageGenerate.hpp"
#include "stage/StageMusic.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "terrain/TileGrid.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "TestPaths.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/PoolTestSupport.hpp"

namespace {

using Geometry = RoomExit::GEOMETRY;
using Special = SpecialRoomType;

// The three paths are initialised in the order they are written, which the language guarantees
// within one source file. The two below read kTestDir, so it must stay first.
const std::filesystem::path kTestDir = testpaths::FromProgram(BM_STAGE_TEST_DIR).parent_path();
const std::filesystem::path kGenerationRooms = kTestDir / "levelgen" / "stage_rooms";
const std::filesystem::path kGoldenDir = kTestDir / "levelgen" / "golden" / "stages";


// A stage generated in the test's world from a folder of rooms, without the asset catalogues.
class StageGenerationTest : public engine::test::WorldTest {
protected:
    // The base class world already exists when this body runs, and the destructor body below runs
    // before that world is taken down. Both resets therefore happen with a live world, and no test
    // inherits or leaves behind run state.
    StageGenerationTest() { ResetRunState(); }
    ~StageGenerationTest() override { ResetRunState(); }

    // Builds one stage and returns its controller, which the world owns. The caller destroys it
    // and runs a frame before generating again. With building spread over frames the returned
    // stage may hold just its start room; see OneLevelStepEveryThirdFrameUnlessBuiltAtOnce.
    StageController& Generate(ThemeId theme, int stage, WellParametersPtr well = nullptr, int seed = 7,
                              const std::filesystem::path& rooms = kGenerationRooms)
    {
        // The room data and the dictionary of flagged content are static, so they are rebuilt on
        // each call; otherwise a stage would choose from the rooms folder of the call before.
        LevelContentData::Instance = LevelContentData::ProcessData(rooms);
        LevelGenerator::CreateFlaggedContentDictionary();
        StageLinks::Session& session = StageLinks::SessionRecord();
        session.runSeed = seed;
        session.theme = theme;
        session.stage = stage;
        // Theme and stage are held twice, in the session record and in the controller's statics.
        // Both are written so that whichever one a step of the creation reads, it finds the same
        // stage.
        StageController::Theme = theme;
        StageController::Stage = stage;
        // The well is handed over through a static that must be filled before the creation starts.
        // A null well stands for an ordinary stage and also overwrites a well left from an earlier
        // call.
        LevelGenerator::NextWellParameters = std::move(well);
        StageController& controller = world.CreateObject("Stage Controller").AddComponent<StageController>();
        // The folder has to be set between adding the component and starting the creation, because
        // the levels read their chunks from it while the stage is being made.
        controller.m_LevelContext.m_LevelsFolder = rooms;
        controller.RunStageCreation();
        return controller;
    }

    // A folder of rooms written by the test: the named files copied from the shared rooms.
    std::filesystem::path RoomsWith(const std::vector<std::pair<std::string, std::string>>& files)
    {
        const std::filesystem::path root = env.UserDir() / "rooms";
        for (const auto& [path, text] : files) {
            const std::filesystem::path p = root / path;
            std::filesystem::create_directories(p.parent_path());
            // The stream is a temporary, so it is closed at the end of this statement and the file
            // is complete before anything reads the folder.
            std::ofstream(p) << text;
        }
        return root;
    }
    // Returns the text of a shared room. The path must name an existing file under
    // kGenerationRooms, since the optional is dereferenced directly.
    static std::string Room(const std::string& path) { return *engine::Files::ReadText(kGenerationRooms / path); }
};

} // namespace

// Pins the offset that theme and stage add to the run seed. Mushroom stage 1 adds nothing, stage 0
// takes 10 away (-40 becomes -50), water stage 2 adds 70 and the core's stage 3 adds 200. A
// changed offset would give every existing run seed other stages.
TEST(StageSeedTest, RunSeedPlusThemeAndStageCode)
{
    struct Case {
        int runSeed;
        ThemeId theme;
        int stage;
        int expected;
    };
    const Case cases[] = {
        {0, ThemeId::MUSHROOM, 1, 0},
        {100, ThemeId::WATER, 2, 170},
        {5, ThemeId::CHRYSTAL_CORE, 3, 205},
        {-40, ThemeId::MUSHROOM, 0, -50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StageController::StageSeed(c.runSeed, c.theme, c.stage), c.expected)
            << c.runSeed << " " << ThemeIdName(c.theme) << " " << c.stage;
    }
}

// Compares descriptions rather than levels, because the first controller is destroyed before the
// second is built; the string keeps what the first stage looked like. Seed 11 has to repeat
// exactly and seed 12 has to differ, which rules out a generator that ignores its seed.
TEST_F(StageGenerationTest, SameSeedSameChainAndAnotherSeedAnother)
{
    StageController& first = Generate(ThemeId::MUSHROOM, 3, nullptr, 11);
    const std::string a = DescribeStage(first.levels);
    engine::Destroy(&first.GetObject());
    // The frame lets the destruction take effect before the next controller is created in the same
    // world, and the reset after it clears what the generator keeps between stages.
    RunFrame(0.02);
    LevelGenerator::ResetStatics();
    StageController& second = Generate(ThemeId::MUSHROOM, 3, nullptr, 11);
    EXPECT_EQ(DescribeStage(second.levels), a);
    engine::Destroy(&second.GetObject());
    RunFrame(0.02);
    LevelGenerator::ResetStatics();
    StageController& third = Generate(ThemeId::MUSHROOM, 3, nullptr, 12);
    EXPECT_NE(DescribeStage(third.levels), a);
}

// The maze follows the arrows the tunnel showed: the generator takes the tunnel's list at the start.
TEST_F(StageGenerationTest, TheGeneratorTakesTheTunnelsMazeArrows)
{
    const std::vector<MazeArrow> arrows{MazeArrow::RIGHT_ARROW, MazeArrow::DOWN_ARROW, MazeArrow::LEFT_ARROW};
    // The lambda holds its own copy of the list, so the comparison below is between two separate
    // lists and shows that the generator asked the link for its arrows.
    SideRoomLinks::TunnelLink().arrowsToSpawn = [arrows] { return arrows; };
    StageController& stage = Generate(ThemeId::SMELT_WORKS, 1);
    LevelGenerator* generator = stage.GetObject().GetComponent<LevelGenerator>();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->ArrowsToSpawn, arrows);
    // The link is global and would otherwise go on answering with these arrows in later tests.
    SideRoomLinks::TunnelLink().arrowsToSpawn = nullptr;
}

// Does the set-up of Generate by hand, because the recorder may only surround RunStageCreation: a
// draw made during the set-up would become the front of the list and be compared instead of the
// stage's first draw.
TEST_F(StageGenerationTest, StageStartSeedsTheGeneratorFromTheRunSeed)
{
    // The stage start draws nothing before the generator takes over: its first draw is the one
    // a generator seeded with the stage seed makes first.
    StageLinks::SessionRecord().runSeed = 3;
    StageLinks::SessionRecord().theme = ThemeId::MUSHROOM;
    StageLinks::SessionRecord().stage = 2;
    StageController::Theme = ThemeId::MUSHROOM;
    StageController::Stage = 2;
    // An unrelated state is set on purpose. If the stage start did not seed the generator itself,
    // its first draw would follow 999 and would not match the replay below.
    engine::Random::InitState(999);
    StageController& controller = world.CreateObject("Stage Controller").AddComponent<StageController>();
    LevelContentData::Instance = LevelContentData::ProcessData(kGenerationRooms);
    controller.m_LevelContext.m_LevelsFolder = kGenerationRooms;
    std::vector<engine::DrawRecord> draws;
    {
        // The recorder lives only in this block, and the draws are copied out before it ends, so
        // the replay further down is not recorded with them.
        engine::RandomDrawRecorder recorder;
        controller.RunStageCreation();
        draws = recorder.Draws();
    }
    ASSERT_FALSE(draws.empty());
    // The same first draw from a generator seeded with the stage seed alone.
    engine::Random::InitState(StageController::StageSeed(3, ThemeId::MUSHROOM, 2));
    const engine::DrawRecord& first = draws.front();
    double replayed = 0.0;
    // The same seed gives the same number only if it is asked for in the same way, so the replay
    // repeats the kind of draw and its bounds. For a point in the unit circle the x coordinate
    // alone is compared.
    switch (first.kind) {
    case engine::DrawKind::RANGE_INT:
        replayed = engine::Random::Range(static_cast<int>(first.a), static_cast<int>(first.b));
        break;
    case engine::DrawKind::RANGE_FLOAT:
        replayed = engine::Random::Range(static_cast<float>(first.a), static_cast<float>(first.b));
        break;
    case engine::DrawKind::VALUE: replayed = engine::Random::Value(); break;
    case engine::DrawKind::INSIDE_UNIT_CIRCLE: replayed = engine::Random::InsideUnitCircle().x; break;
    }
    EXPECT_EQ(replayed, first.result);
}

namespace {
// A pooled effect that draws on the run's generator whenever it is switched on.
struct StageGenerationTestDrawsOnEnable : engine::Component {
    // One counter for all instances, since the pool creates them and the test has no pointer to
    // any. It has to be zeroed before each measured part.
    static inline int enabled = 0;
    void OnEnable() override
    {
        ++enabled;
        (void)engine::Random::Range(0, 1000);
    }
};
} // namespace

// A stage made as the game makes it first has the shared pool make its stock, then seeds the run's
// generator: the stock's enabling draws come before the seed and the run's sequence is the seed's own.
TEST_F(StageGenerationTest, TheSharedPoolFillsBeforeTheStageSeedsTheRun)
{
    engine::Templates::Register("t stage draws on enable", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<StageGenerationTestDrawsOnEnable>();
    });
    pooltest::PoolScope pools(
        pooltest::PoolScope::Entries{R"({"name": "stage probe", "total": 3, "expandPool": false, "variants": ["t stage draws on enable"]})"},
        world, env.UserDir());
    ASSERT_NE(pools.pool, nullptr);
    // The pool of the last stage went with its fade.
    engine::Destroy(&pools.pool->GetObject());
    RunFrame(0.02);
    ASSERT_EQ(ObjectPool::Instance(), nullptr);

    // Puts the debug seed back in a destructor, so it is cleared even when one of the ASSERT
    // checks leaves the test early.
    struct SeedBack {
        ~SeedBack() { GameSessionController::DebugSeed = 0; }
    } seedBack;
    // The run seed comes from the debug seed here, not from the session record. The replay below
    // uses the same 3.
    GameSessionController::DebugSeed = 3;
    StageController::Theme = ThemeId::MUSHROOM;
    StageController::Stage = 2;
    LevelContentData::Instance = LevelContentData::ProcessData(kGenerationRooms);
    StageController& controller = world.CreateObject("Stage Controller").AddComponent<StageController>();
    controller.m_LevelContext.m_LevelsFolder = kGenerationRooms;
    // The first pool may already have raised the counter, so counting starts again just before the
    // stage is made.
    StageGenerationTestDrawsOnEnable::enabled = 0;
    std::vector<engine::DrawRecord> draws;
    {
        engine::RandomDrawRecorder recorder;
        controller.CreateStage();
        draws = recorder.Draws();
    }
    ASSERT_NE(ObjectPool::Instance(), nullptr);
    ASSERT_EQ(StageGenerationTestDrawsOnEnable::enabled, 3) << "the stock woke while the stage was made";
    // Guards the indexing below, which reads up to draws[7].
    ASSERT_GT(draws.size(), 8u);
    // After the stock's three draws, the sequence a generator seeded with the stage seed alone makes.
    engine::Random::InitState(StageController::StageSeed(3, ThemeId::MUSHROOM, 2));
    for (size_t i = 3; i < 8; ++i) {
        SCOPED_TRACE(i);
        const engine::DrawRecord& d = draws[i];
        double replayed = 0.0;
        switch (d.kind) {
        case engine::DrawKind::RANGE_INT: replayed = engine::Random::Range(static_cast<int>(d.a), static_cast<int>(d.b)); break;
        case engine::DrawKind::RANGE_FLOAT:
            replayed = engine::Random::Range(static_cast<float>(d.a), static_cast<float>(d.b));
            break;
        case engine::DrawKind::VALUE: replayed = engine::Random::Value(); break;
        case engine::DrawKind::INSIDE_UNIT_CIRCLE: replayed = engine::Random::InsideUnitCircle().x; break;
        }
        EXPECT_EQ(replayed, d.result);
    }
}

// The run's start is stored at once: a run quit in its first stage is still a started run.
TEST_F(StageGenerationTest, TheFirstStageOfARunStoresThatTheRunHasStarted)
{
    using FLAG = RunHistory::FLAG;
    for (const int count : {2, 1}) {
        SCOPED_TRACE(count);
        ResetRunState();
        RunHistory::Load();
        ASSERT_NE(RunHistory::Current(), nullptr);
        // Generate leaves this field alone, so the count set here is the one the stage start sees.
        // It has to come after ResetRunState.
        StageLinks::SessionRecord().stageCountInRun = count;
        StageController& stage = Generate(ThemeId::MUSHROOM, 2);
        const bool stored = (static_cast<uint32_t>(RunHistory::Current()->GetSerializedFlags()) &
                             static_cast<uint32_t>(FLAG::RUN_HAS_STARTED)) != 0;
        EXPECT_EQ(stored, count == 1);
        EXPECT_EQ(RunHistory::Current()->HasFlag(FLAG::RUN_HAS_STARTED), count == 1);
        engine::Destroy(&stage.GetObject());
        RunFrame(0.02);
    }
}

namespace {
// A music output that keeps the names of the last PlayMusic call and ignores everything else. A
// later call replaces the earlier names, and the volume is reported as a constant 1.
class PlayedTracks : public IStageMusicOutput {
public:
    void PlayMusic(const std::vector<std::string>& names, float, bool) override { played = names; }
    void FadeOutMusic(float, float) override {}
    void StopMusic() override {}
    void CrossFade(int) override {}
    void SetSideRoomFilter(bool) override {}
    void SetStopMusicWhenSilent(bool) override {}
    float MusicCurrentVolume() const override { return 1.0f; }
    std::vector<std::string> played;
};
} // namespace

// The stage starts with its first level's music, and a scheduled leaderboard run is being played
// once its first run stage starts (not on the hub).
TEST_F(StageGenerationTest, TheStageStartPlaysItsMusicAndPlaysTheScheduledLeaderboardRun)
{
    using STATE = GameSessionController::LEADERBOARD_STATE;
    PlayedTracks music;
    // The output is held as a plain pointer to a local, so it has to be taken out again at the end
    // of the test, before the local is destroyed.
    StageMusic::SetOutput(&music);
    struct Case {
        int stage;
        STATE expected;
    };
    for (const Case c : {Case{0, STATE::RUN_SCHEDULED}, Case{2, STATE::PLAYING_RUN}}) {
        SCOPED_TRACE(c.stage);
        // The reset comes before the state is scheduled; the other way round it could wipe the
        // scheduled run. The track list is emptied as well, so that names from the previous stage
        // cannot satisfy the check.
        ResetRunState();
        GameSessionController::SetLeaderboardState(STATE::RUN_SCHEDULED);
        music.played.clear();
        StageController& stage = Generate(ThemeId::SMELT_WORKS, c.stage);
        EXPECT_EQ(GameSessionController::LeaderboardState(), c.expected);
        // Only the run stage's track is checked. For stage 0 the case is about the leaderboard
        // state, which has to stay scheduled.
        if (c.stage > 0) { EXPECT_EQ(music.played, std::vector<std::string>{"bgm_smeltworks"}); }
        engine::Destroy(&stage.GetObject());
        RunFrame(0.02);
    }
    GameSessionController::SetLeaderboardState(STATE::NO_RUN_SCHEDULED);
    StageMusic::SetOutput(nullptr);
}

TEST_F(StageGenerationTest, MushroomStagesRunFromStartRoomToTheirClosingRooms)
{
    // Without this value mushroom stage 1 becomes the tutorial, with another start room and fixed
    // rooms; see TutorialStageOnAFreshSave.
    SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    struct Case {
        int stage;
        std::vector<Special> closing;
    };
    const Case cases[] = {
        {1, {Special::DECISION_ROOM}},
        {2, {Special::DECISION_ROOM}},
        {3, {Special::BOSS_CONNECTION, Special::BOSS, Special::POST_BOSS, Special::DECISION_ROOM}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        LevelGenerator::ResetStatics();
        StageController& stage = Generate(ThemeId::MUSHROOM, c.stage);
        ASSERT_FALSE(stage.levels.empty());
        EXPECT_EQ(stage.levels.front()->m_LevelName, c.stage == 1 ? "lvl_start" : "lvl_start_stage");
        EXPECT_EQ(stage.m_CurrentLevel, stage.levels.front());
        EXPECT_TRUE(stage.m_StageGenerated);
        // Every special room is collected in list order, wherever it stands. The comparison
        // therefore also fails when a special room turns up between the ordinary sections, not
        // just when the closing rooms are wrong.
        std::vector<Special> closing;
        int sections = 0;
        for (const Level* level : stage.levels) {
            if (level->m_SpecialType != Special::NONE) closing.push_back(level->m_SpecialType);
            // The start room is left out by its progression value of 0, side rooms by their flag
            // and closing rooms by their type. With TOTAL_SECTIONS at 5 this leaves 4 ordinary
            // sections.
            if (!level->m_IsSideRoom && level->m_SpecialType == Special::NONE && level->m_ProgressionValue > 0) ++sections;
        }
        EXPECT_EQ(closing, c.closing);
        // Sections 1 to TOTAL_SECTIONS - 1 on the main path (a bottom connection adds its sideways room).
        EXPECT_EQ(sections, LevelGenerator::TOTAL_SECTIONS - 1);
        EXPECT_TRUE(LevelGenerator::TOTAL_SECTIONS == 5 || LevelGenerator::TOTAL_SECTIONS == 6);
        engine::Destroy(&stage.GetObject());
        RunFrame(0.02);
    }
}

// Checks the placement for six seeds, so that the chain is tried with different rooms and exits.
// Levels without a previous level have nothing to line up with and are skipped.
TEST_F(StageGenerationTest, EveryLevelIsPlacedWhereItsEntranceMeetsTheExitItCameFrom)
{
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        LevelGenerator::ResetStatics();
        StageController& stage = Generate(ThemeId::MUSHROOM, 3, nullptr, seed);
        for (const Level* level : stage.levels) {
            const Level* prev = level->m_PreviousLevel;
            if (!prev) continue;
            ASSERT_TRUE(level->m_Entrance);
            // The exit of prev that leads here is the one whose position lines up with the entrance.
            const engine::Vec3 p = level->GetObject().Position();
            const engine::Vec3 q = prev->GetObject().Position();
            bool met = false;
            for (const auto& exit : prev->m_Exits) {
                // Exits and entrances are given in tiles of 16 units, with y counted downwards,
                // while world y grows upwards; hence the minus below. A room at y 0 with an exit
                // at tile row 24 has it at world y -384, so the next room, entered at row 0, must
                // stand at -384.
                const float x = q.x + exit->m_Position.x * 16.0f;
                const float y = q.y - exit->m_Position.y * 16.0f;
                // The exact comparison of floats is intended: positions are whole tiles times 16,
                // and a room even slightly off would leave a seam between the two.
                met = met || (x == p.x + level->m_Entrance->m_Position.x * 16.0f &&
                              y == p.y - level->m_Entrance->m_Position.y * 16.0f);
            }
            EXPECT_TRUE(met) << level->GetObject().Name();
            // Of the levels checked here, those with an index above 1 must be switched off at the
            // start.
            EXPECT_FALSE(level->GetObject().ActiveSelf() && level->m_LevelIndex > 1) << level->GetObject().Name();
        }
        engine::Destroy(&stage.GetObject());
        RunFrame(0.02);
    }
}

// A side room hangs on the second exit of its parent. Behind a right exit it keeps its drawing and
// starts where the parent ends; behind a left one it is mirrored and ends where the parent starts.
TEST_F(StageGenerationTest, SideRoomsAreMirroredBehindLeftExitsAndSitBesideTheirParent)
{
    SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    int left = 0, right = 0;
    for (int seed = 1; seed <= 12; ++seed) {
        LevelGenerator::ResetStatics();
        StageController& stage = Generate(ThemeId::MUSHROOM, 1, nullptr, seed);
        for (const Level* level : stage.levels) {
            if (!level->m_IsSideRoom) continue;
            SCOPED_TRACE(level->GetObject().Name());
            const Level& parent = *level->m_PreviousLevel;
            // at(1) is the side exit, the second in the parent's list. A parent of a side room
            // without it makes at() throw, which fails the test instead of reading past the list.
            const Geometry exit = parent.m_Exits.at(1)->m_Geometry;
            EXPECT_EQ(level->m_FlippedX, exit != Geometry::RIGHT_NARROW);
            EXPECT_EQ(exit == Geometry::LEFT_NARROW, parent.m_FlippedX);
            const float px = parent.GetObject().Position().x;
            const float x = level->GetObject().Position().x;
            if (level->m_FlippedX) {
                // To the left the side room's own width counts, to the right the parent's, because
                // a level's position is its left edge. A parent 33 tiles wide at x 0 has its right
                // side room at 528; a left side room of 20 tiles would stand at -320.
                EXPECT_EQ(x, px - level->m_Width * 16.0f);
                ++left;
            } else {
                EXPECT_EQ(x, px + parent.m_Width * 16.0f);
                ++right;
            }
            // Mirroring also turns the entrance round: a mirrored room is entered through its
            // right side, the side that faces the parent.
            EXPECT_EQ(level->m_Entrance->m_Geometry, level->m_FlippedX ? Geometry::RIGHT_NARROW : Geometry::LEFT_NARROW);
        }
        engine::Destroy(&stage.GetObject());
        RunFrame(0.02);
    }
    // Both directions must have come up within the twelve seeds. Otherwise one branch above would
    // never have been checked and the test would still pass.
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

// Looks at the vertical links of both the front and the back grid, in both directions. Only a room
// entered from the top through a bottom exit is linked; a room beside its parent must not be,
// although it too has a previous level.
TEST_F(StageGenerationTest, GridsAreLinkedOnlyToNeighboursEnteredFromTheTop)
{
    SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    int sideRooms = 0;
    for (int seed : {2, 3, 7}) {   // a bottom connection, a stage without side rooms, one with two
        LevelGenerator::ResetStatics();
        StageController& stage = Generate(ThemeId::MUSHROOM, 1, nullptr, seed);
        for (const Level* level : stage.levels) {
            SCOPED_TRACE(level->GetObject().Name());
            const Level* below = StageController::VerticalNeighbourBelow(*level);
            ASSERT_TRUE(level->FrontGrid());
            if (level->HasBottomExit() && below) {
                EXPECT_EQ(level->FrontGrid()->m_NextVerticalGrid, below->FrontGrid());
                EXPECT_EQ(level->BackGrid()->m_NextVerticalGrid, below->BackGrid());
                EXPECT_EQ(below->FrontGrid()->m_PreviousVerticalGrid, level->FrontGrid());
                EXPECT_EQ(below->BackGrid()->m_PreviousVerticalGrid, level->BackGrid());
            } else {
                EXPECT_EQ(level->FrontGrid()->m_NextVerticalGrid, nullptr);
            }
            if (level->m_IsSideRoom || level->HasLeftEntrance() || level->HasRightEntrance()) {
                // Entered from the side: not the grid below its parent, and it does not look up into it.
                ++sideRooms;
                EXPECT_EQ(level->FrontGrid()->m_PreviousVerticalGrid, nullptr);
                EXPECT_NE(level->m_PreviousLevel->FrontGrid()->m_NextVerticalGrid, level->FrontGrid());
            }
        }
        engine::Destroy(&stage.GetObject());
        RunFrame(0.02);
    }
    EXPECT_GE(sideRooms, 3);
}

// Runs each row with four seeds, since a fixed section count must not depend on the draws. The
// lava well stays at 4 and the queen bee at 6 with or without shorter levels, so these wells
// override that setting; ordinary stages may vary but not fall below 5.
TEST_F(StageGenerationTest, SectionCountsOfSpecialWellsAndShorterStages)
{
    SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    struct Case {
        const char* name;
        ThemeId theme;
        int stage;
        const char* wellId;
        bool shorter;
        int expected;   // 0: at least 5
    };
    const Case cases[] = {
        {"shorter levels", ThemeId::MUSHROOM, 1, "", true, 0},
        {"shorter levels, castle", ThemeId::DK_CASTLE, 2, "", true, 0},
        {"lava well", ThemeId::SMELT_WORKS, 2, "lavawell", false, 4},
        {"lava well, shorter", ThemeId::SMELT_WORKS, 2, "lavawell", true, 4},
        {"queen bee", ThemeId::HIVE, 3, "queenbee", false, 6},
        {"queen bee, shorter", ThemeId::HIVE, 3, "queenbee", true, 6},
        {"bonus well", ThemeId::MUSHROOM, 2, "bonus", false, 2},
    };
    for (const Case& c : cases) {
        for (int seed : {1, 2, 3, 4}) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            LevelGenerator::ResetStatics();
            // The feature set for one row would otherwise stay on for the next, so it is cleared
            // before each stage and then set only where the row asks for it, ahead of the
            // generation.
            DifficultySettings::ResetForTests();
            if (c.shorter) DifficultySettings::SetFeature(DifficultySettings::ID::SHORTER_LEVELS, true);
            std::string error;
            // The result has two layers: the optional is empty when the id is not accepted, and
            // the pointer inside is what Generate takes. An empty id is accepted as well, as the
            // first rows need.
            const auto well = WellForId(c.wellId, c.theme, c.stage, error);
            ASSERT_TRUE(well.has_value()) << error;
            StageController& stage = Generate(c.theme, c.stage, *well, seed);
            if (c.expected == 0) {
                EXPECT_GE(LevelGenerator::TOTAL_SECTIONS, 5);
            } else {
                EXPECT_EQ(LevelGenerator::TOTAL_SECTIONS, c.expected);
            }
            engine::Destroy(&stage.GetObject());
            RunFrame(0.02);
        }
    }
}

TEST_F(StageGenerationTest, BonusWellHasOneBonusRoomBetweenStartAndDecisionRoom)
{
    std::string error;
    // The well id, theme and stage are given twice, to the lookup and to Generate, and have to
    // agree. The result is exactly three levels: start room, bonus room, decision room.
    StageController& stage = Generate(ThemeId::MUSHROOM, 2, *WellForId("bonus", ThemeId::MUSHROOM, 2, error));
    ASSERT_EQ(stage.levels.size(), 3u);
    EXPECT_EQ(stage.levels[1]->m_SpecialType, Special::BONUS_CHUNK);
    EXPECT_EQ(stage.levels[2]->m_SpecialType, Special::DECISION_ROOM);
}

TEST_F(StageGenerationTest, RelicsWellBuildsTheChallengeRoomOfItsRelic)
{
    // A stand-alone address serves as the relic, so no real item has to be made. It is static, so
    // the address stays valid even if the link or the well is kept after the test body. The
    // pointer may be compared but never dereferenced.
    static const int relicToken = 0;
    const auto* relic = reinterpret_cast<const UpgradeItem*>(&relicToken);   // never looked into
    GeneratorLinks::ItemsLink().itemId = [relic](const UpgradeItem* item) {
        // Any other item gets an empty id, so the room can only be found through the relic placed
        // in the well.
        return item == relic ? std::string("BLITZSHARPER") : std::string();
    };
    auto well = std::make_shared<WellParameters>();
    well->wellType = WellType::RELICS;
    well->m_RelicRoomItem = relic;
    StageController& stage = Generate(ThemeId::MUSHROOM, 2, well);
    ASSERT_EQ(stage.levels.size(), 3u);
    EXPECT_EQ(stage.levels[0]->m_LevelName, "lvl_start_relic_room");
    // The item's id and the room's name are spelt differently: BLITZSHARPER leads to
    // blitzsharpener. The name can therefore not be had by merely putting the id in lower case,
    // and neither spelling may be adjusted to the other here.
    EXPECT_EQ(stage.levels[1]->m_LevelName, "special/pellow_mushroom_blitzsharpener");
    EXPECT_EQ(stage.levels[2]->m_SpecialType, Special::DECISION_ROOM);
    EXPECT_EQ(stage.levels[1]->m_SpecialType, Special::RELIC_ROOM);
    EXPECT_EQ(LevelGenerator::TOTAL_SECTIONS, 2);
}

// Leaves HAS_PASSED_TUTORIAL unset, which is what selects the tutorial. The main path is then
// fixed, so it can be compared by name for whatever seed is used: four tutorial rooms between the
// start room and the end of stage, and tuto_5 as the side room.
TEST_F(StageGenerationTest, TutorialStageOnAFreshSave)
{
    StageController& stage = Generate(ThemeId::MUSHROOM, 1);
    ASSERT_FALSE(stage.levels.empty());
    EXPECT_EQ(stage.levels.front()->m_LevelName, "lvl_start_tutorial");
    EXPECT_EQ(LevelGenerator::TOTAL_SECTIONS, 5);
    std::vector<std::string> main;
    for (const Level* level : stage.levels) {
        if (level->m_IsSideRoom) {
            EXPECT_EQ(level->m_LevelName, "special/tuto_5");
            continue;
        }
        main.push_back(level->m_LevelName);
        // Progression 1 to 4 are the four tutorial rooms, each mirrored and marked as a tutorial
        // chunk. Start room and closing room lie outside this range and are not held to that.
        if (level->m_ProgressionValue >= 1 && level->m_ProgressionValue <= 4) {
            EXPECT_TRUE(level->m_FlippedX) << level->m_LevelName;
            EXPECT_TRUE(level->m_IsTutorialChunk) << level->m_LevelName;
        }
    }
    EXPECT_EQ(main, (std::vector<std::string>{"lvl_start_tutorial", "special/tuto_1", "special/tuto_2", "special/tuto_3",
                                              "special/tuto_4", "lvl_end_of_stage"}));
}

// A stage of the second tier tells the questline it was reached; the hub and the other tiers do not.
TEST_F(StageGenerationTest, OnlyASecondTierStageTellsTheQuestlineItWasReached)
{
    int told = 0;
    // The hook refers to the local counter, so it is removed at the end of the test. Because the
    // counter is compared with exactly 1, telling the questline twice for one stage fails too.
    StageFlowLinks::LevelHooks().tier2StageReached = [&told] { ++told; };
    const struct {
        ThemeId theme;
        int stage;
        int told;
    } cases[] = {
        {ThemeId::SMELT_WORKS, 1, 1}, {ThemeId::WATER, 3, 1}, {ThemeId::MUSHROOM, 2, 0},
        {ThemeId::MAGIC_LANDFILL, 1, 0}, {ThemeId::DK_CASTLE, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ThemeIdName(c.theme)) + " stage " + std::to_string(c.stage));
        LevelGenerator::ResetStatics();
        told = 0;
        StageController& stage = Generate(c.theme, c.stage);
        EXPECT_EQ(told, c.told);
        engine::Destroy(&stage.GetObject());
        RunFrame(0.02);
    }
    StageFlowLinks::LevelHooks().tier2StageReached = nullptr;
}

// Follows how the end of a stage differs between themes: the castle's third stage ends in a vault,
// the landfill's adds a magic bag room after the decision room, and the core ends with its own
// closing room and a tomb room.
TEST_F(StageGenerationTest, OtherThemesEndInTheirOwnClosingRooms)
{
    struct Case {
        ThemeId theme;
        int stage;
        std::vector<Special> closing;   // special types in creation order after the sections
    };
    const Case cases[] = {
        {ThemeId::DK_CASTLE, 3, {Special::BOSS_CONNECTION, Special::VAULT_ENTRANCE, Special::VAULT}},
        {ThemeId::MAGIC_LANDFILL, 3,
         {Special::BOSS_CONNECTION, Special::BOSS, Special::POST_BOSS, Special::DECISION_ROOM, Special::MAGIC_BAG}},
        {ThemeId::CHRYSTAL_CORE, 1, {Special::CRYSTAL_CORE_END, Special::TOMB_ROOM}},
        // No boss on the crystal core: its last stage closes as the others do.
        {ThemeId::CHRYSTAL_CORE, 3, {Special::CRYSTAL_CORE_END, Special::TOMB_ROOM}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ThemeIdName(c.theme)) + " stage " + std::to_string(c.stage));
        LevelGenerator::ResetStatics();
        StageController& stage = Generate(c.theme, c.stage);
        std::vector<Special> closing;
        for (const Level* level : stage.levels) {
            // On the core the ordinary sections carry a special type of their own. Without leaving
            // it out here they would all land in the list of closing rooms.
            if (level->m_SpecialType != Special::NONE && level->m_SpecialType != Special::CRYSTAL_CORE) {
                closing.push_back(level->m_SpecialType);
            }
            // Sections with a progression from 1 to TOTAL_SECTIONS - 1 must be core rooms, which
            // also proves that the type skipped above belongs to the sections.
            if (c.theme == ThemeId::CHRYSTAL_CORE && level->m_ProgressionValue > 0 &&
                level->m_ProgressionValue < LevelGenerator::TOTAL_SECTIONS) {
                EXPECT_EQ(level->m_SpecialType, Special::CRYSTAL_CORE) << level->GetObject().Name();
            }
        }
        EXPECT_EQ(closing, c.closing);
        if (c.theme == ThemeId::MAGIC_LANDFILL) {
            const auto& levels = stage.levels;
            ASSERT_GE(levels.size(), 3u);
            const Level& bag = *levels.back();
            // The magic bag room is not part of the chain: it has no previous level and stands 528
            // units, 33 tiles of 16, to the left of the level before it in the list.
            EXPECT_EQ(bag.m_PreviousLevel, nullptr);
            EXPECT_EQ(bag.GetObject().Position().x, levels[levels.size() - 2]->GetObject().Position().x - 528.0f);
        }
        engine::Destroy(&stage.GetObject());
        RunFrame(0.02);
    }
}

// Stage 0 is a fixed layout, not a drawn chain, so rooms, places and links can be written out. It
// is read from the shipped levels folder, since the rooms are looked up by name. The two guild
// rooms start switched off.
TEST_F(StageGenerationTest, TheHubIsFiveRoomsAtTheirPlaces)
{
    StageController& stage = Generate(ThemeId::MUSHROOM, 0, nullptr, 7, engine::Paths::DataPath() / "levels");
    ASSERT_EQ(stage.levels.size(), 5u);
    struct Expected {
        const char* name;
        float x, y;
        bool active;
    };
    const Expected expected[] = {
        {"lvl_overworld_pit", 0, 0, true},      {"lvl_shop", 528, 0, true},
        {"lvl_overworld_left", -1040, 0, true}, {"lvl_overworld_guild", 860, -350, false},
        {"lvl_overworld_guild_secret", 1900, -350, false},
    };
    for (size_t i = 0; i < 5; ++i) {
        const Level& level = *stage.levels[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(level.m_LevelName, expected[i].name);
        EXPECT_EQ(level.GetObject().Position().x, expected[i].x);
        EXPECT_EQ(level.GetObject().Position().y, expected[i].y);
        EXPECT_EQ(level.GetObject().ActiveSelf(), expected[i].active);
    }
    const auto& l = stage.levels;
    // The pit leads to the shop and to the left part, the shop to the guild, and the guild to its
    // secret room. The rooms are compared as pointers in list order, so the order matters as well
    // as the set.
    EXPECT_EQ(l[0]->m_NextLevels, (std::vector<Level*>{l[1], l[2]}));
    EXPECT_EQ(l[1]->m_NextLevels, (std::vector<Level*>{l[3]}));
    EXPECT_EQ(l[3]->m_NextLevels, (std::vector<Level*>{l[4]}));
    EXPECT_EQ(l[4]->m_PreviousLevel, l[3]);
    EXPECT_TRUE(l[1]->m_IsVurezuvarLevel);
    EXPECT_EQ(stage.m_CurrentLevel, l[0]);
    EXPECT_EQ(l[2]->DECAL_LEFT, 0.0f);
    // The shop alone gets the raised upper limit; the guild below it must not take it over. The
    // camera test further down expects the same -100 for the shop.
    EXPECT_EQ(l[1]->DECAL_UP, -100.0f);
    EXPECT_NE(l[3]->DECAL_UP, -100.0f);
}

// Generation that cannot go on must still finish: it logs the reason, keeps the levels made so far
// and marks the stage as generated, so that whoever waits for that mark is not left waiting.
TEST_F(StageGenerationTest, MissingExitOrEmptyCategoryClosesTheStageWithWhatExists)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        const char* logged;
        size_t levels;
    };
    // A vertical room without exits: the start room, then that room.
    std::string noExit = Room("mushroom_mines/mushroom_vertical/vertical_1.xml");
    // If the shared room no longer has this exit, find returns npos and replace throws. The test
    // then fails here instead of quietly running with an unchanged room.
    const size_t cut = noExit.find("exit_bottom_24");
    noExit.replace(cut, std::string("exit_bottom_24").size(), "-");
    const Case cases[] = {
        {"missing exit",
         {{"lvl_start.xml", Room("lvl_start.xml")}, {"mushroom_mines/mushroom_vertical/room.xml", noExit}},
         "LEVEL Level room(1): MISSING EXIT !!!!!", 2},
        {"empty category", {{"lvl_start.xml", Room("lvl_start.xml")}}, "category vertical empty for theme MUSHROOM", 1},
        {"no start room", {{"mushroom_mines/mushroom_vertical/room.xml", Room("mushroom_mines/mushroom_vertical/vertical_1.xml")}},
         "level chunk 'lvl_start': no file at", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
        // RoomsWith writes into the same folder each time. Without the removal the last case,
        // which needs the start room to be absent, would still find the one written by the cases
        // before.
        std::filesystem::remove_all(env.UserDir() / "rooms");
        const std::filesystem::path rooms = RoomsWith(c.files);
        LevelGenerator::ResetStatics();
        // The capture has to exist before the stage is generated, since the message is logged
        // during the generation. Even with no start room file one level is in the list.
        engine::LogCapture log;
        StageController& stage = Generate(ThemeId::MUSHROOM, 1, nullptr, 7, rooms);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        EXPECT_EQ(stage.levels.size(), c.levels);
        EXPECT_TRUE(stage.m_StageGenerated);
        engine::Destroy(&stage.GetObject());
        RunFrame(0.02);
    }
}

namespace {

// One stage to print and compare. The file name also provides the test's name, so it has to be
// unique and its stem may contain only letters, digits and underscores.
struct GoldenCase {
    const char* golden;
    int seed;
    ThemeId theme;
    int stage;
    const char* well;
    bool passedTutorial;
    bool fixtureRooms;   // the tests' rooms; false: the game's data/levels
};

// One row per stage; a new theme's rooms in data/levels get rows of their own.
const GoldenCase kGoldenCases[] = {
    {"mushroom_1_tutorial.txt", 7, ThemeId::MUSHROOM, 1, "", false, true},
    {"mushroom_1.txt", 7, ThemeId::MUSHROOM, 1, "", true, true},
    {"mushroom_1_bottom_connection.txt", 2, ThemeId::MUSHROOM, 1, "", true, true},
    {"mushroom_2.txt", 7, ThemeId::MUSHROOM, 2, "", true, true},
    {"mushroom_3.txt", 7, ThemeId::MUSHROOM, 3, "", true, true},
    {"mushroom_2_bonus.txt", 7, ThemeId::MUSHROOM, 2, "bonus", true, true},
    {"smelt_works_1.txt", 7, ThemeId::SMELT_WORKS, 1, "", true, true},
    {"water_2.txt", 7, ThemeId::WATER, 2, "", true, true},
    {"hive_1.txt", 7, ThemeId::HIVE, 1, "", true, true},
    {"magic_landfill_3.txt", 7, ThemeId::MAGIC_LANDFILL, 3, "", true, true},
    {"dk_castle_3.txt", 7, ThemeId::DK_CASTLE, 3, "", true, true},
    {"chrystal_core_1.txt", 7, ThemeId::CHRYSTAL_CORE, 1, "", true, true},
    {"hub.txt", 7, ThemeId::MUSHROOM, 0, "", true, false},
};

class StageGoldenTest : public ::testing::TestWithParam<GoldenCase> {
protected:
    StageGoldenTest() { ResetRunState(); }
    ~StageGoldenTest() override { ResetRunState(); }
    // As a member it is built before the constructor body and destroyed after the destructor body,
    // so both calls of ResetRunState have a world and a user folder to work with.
    engine::test::HeadlessWorld env;   // a user folder of the test's own
};

// Prints one stage through the generate command and returns the text. It resets the run state
// first, so a call does not depend on the one before, and sets the tutorial value after that, as
// the reset would otherwise come too late for it. The row's golden name is not used here.
std::string Generated(const GoldenCase& c)
{
    ResetRunState();
    if (c.passedTutorial) SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    GenerateStageOptions options;
    options.seed = c.seed;
    options.theme = c.theme;
    options.stage = c.stage;
    options.wellId = c.well;
    // Left unset, the option keeps its default, which rows for the shipped rooms rely on.
    if (c.fixtureRooms) options.levelsFolder = kGenerationRooms;
    std::ostringstream out;
    // EXPECT is needed here, as the ASSERT macros cannot be used in a function that returns a
    // value. A failed command is reported and the text so far still goes back to the caller.
    EXPECT_EQ(GenerateStageCommand(options, out), 0);
    return out.str();
}

} // namespace

TEST_P(StageGoldenTest, GeneratedStageMatchesItsGoldenFile)
{
    const GoldenCase& c = GetParam();
    const std::string text = Generated(c);
    // Printing the same row twice in one process shows state that leaks from one generation into
    // the next, which a comparison with the file alone would report as a mere difference.
    EXPECT_EQ(Generated(c), text) << "a second run printed other bytes";
    const std::optional<std::string> golden = engine::Files::ReadText(kGoldenDir / c.golden);
    // Comes before the ASSERT below, which would leave the test when the golden file is absent,
    // just when the text is needed to create it. For hub.txt the output is hub.actual.txt in the
    // working directory.
    if (!golden || *golden != text) {
        // Written beside the build for comparing and for renewing the golden file.
        std::ofstream(std::filesystem::path(c.golden).replace_extension(".actual.txt")) << text;
    }
    ASSERT_TRUE(golden.has_value()) << "no golden file " << c.golden;
    EXPECT_EQ(text, *golden);
}

INSTANTIATE_TEST_SUITE_P(Stages, StageGoldenTest, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             // The stem of the file name becomes the last part of the test's name,
                             // so mushroom_1.txt can be run alone by filtering for mushroom_1.
                             std::string name = std::filesystem::path(info.param.golden).stem().string();
                             return name;
                         });

TEST(StageGoldenSeedTest, AnotherSeedPrintsAnotherStage)
{
    // Counting from 0 this is the row of mushroom_3.txt. The copy is taken by position, so a row
    // inserted above it changes which stage is tried. Only the seed is changed, from 7 to 8.
    GoldenCase c = kGoldenCases[4];
    engine::test::HeadlessWorld env;
    const std::string a = Generated(c);
    c.seed += 1;
    EXPECT_NE(Generated(c), a);
    ResetRunState();
}

TEST(StageGoldenSeedTest, AnEarlySeedShowsAPlannedSideRoomOfTheGamesRooms)
{
    engine::test::HeadlessWorld env;
    WallCrack::RegisterTemplate();   // the side exits of the game's rooms are cracked walls
    // Matches a side exit as the command prints it, direction first and kind after the slash, for
    // instance side=RIGHT_NARROW/SECRET. A kind outside the listed ones does not count as a
    // planned side room.
    const std::regex planned(" side=[A-Z_]+/(OPEN|SECRET|LOCKED|WARP_DOOR|BOMBABLE_WALL)");
    bool shown = false;
    // Side rooms are drawn, so a single seed may have none. The search stops at the first of eight
    // seeds that shows one; the empty name is fine because no golden file is read.
    for (int seed = 1; seed <= 8 && !shown; ++seed) {
        const GoldenCase c{"", seed, ThemeId::MUSHROOM, 2, "", true, false};
        shown = std::regex_search(Generated(c), planned);
    }
    EXPECT_TRUE(shown);
    ResetRunState();
}

// Creates single rooms with CreateLevel, without generating a stage, and checks which sides stop
// the camera and by how much each limit is moved. The expected margins are computed from the
// current view, so the test holds for other view sizes too.
TEST_F(StageGenerationTest, CameraLimitsFollowTheOpeningsAndTheView)
{
    const StageLinks::CameraView view = StageLinks::View();
    // The view holds half sizes in world units, hence the doubling, while the minimum level sizes
    // are in tiles and are multiplied by 16.
    const float w2 = view.width * 2.0f;
    const float minW = view.minLevelWidth * 16.0f;
    // The margin is half of what the minimum height exceeds the view by, and 0 when the view is
    // the taller one. With a minimum of 272 units and a view of 224, it would be 24 at the top and
    // at the bottom.
    const float tallMargin = std::max(0.0f, (view.minLevelHeight * 16.0f - view.height * 2.0f) * 0.5f);
    const float upMargin = view.height * 2.0f < view.minLevelHeight * 16.0f ? tallMargin : 0.0f;
    struct Case {
        const char* name;
        const char* chunk;    // under the tests' rooms
        int stage;
        Special special;
        bool forceHorizontal;
        bool left, right, up, down;
        float decalLeft, decalRight, decalUp, decalDown;
    };
    // Half the difference between a room of 33 tiles, 528 units, and the view: with a view 400
    // wide this would be 64 on each side. byMinimum does the same with the minimum level width in
    // place of the room's own.
    const float own = (33 * 16.0f - w2) * 0.5f;
    const float byMinimum = (minW - w2) * 0.5f;
    // The first two rows use the same chunk. Seen as a vertical room it takes its margins from its
    // own width; forced into the horizontal view it takes them from the minimum width, while the
    // sides that stop the camera stay the same.
    const Case cases[] = {
        {"vertical room", "mushroom_mines/mushroom_vertical/vertical_1", 1, Special::NONE, false,
         true, true, false, false, own, own, 0.0f, 0.0f},
        {"vertical room, horizontal view", "mushroom_mines/mushroom_vertical/vertical_1", 1, Special::NONE, true,
         true, true, false, false, byMinimum, byMinimum, 0.0f, 0.0f},
        {"side room", "mushroom_mines/mushroom_secrets/secrets_1", 1, Special::NONE, false,
         true, true, true, true, byMinimum, byMinimum, upMargin, upMargin},
        {"decision room", "lvl_end_of_stage", 1, Special::DECISION_ROOM, false,
         true, true, false, true, own, own, 0.0f, StageController::CalculateVeravaRoomDecalDown(view)},
        {"tomb room", "lvl_tomb_room", 1, Special::TOMB_ROOM, false,
         true, true, false, true, own, own, 0.0f, 4.0f},
        // The left part opens right into the pit, the shop left onto it.
        {"hub left part", "lvl_overworld_left", 0, Special::NONE, false,
         true, false, true, true, 0.0f, 0.0f, upMargin, upMargin},
        {"hub shop", "lvl_shop", 0, Special::NONE, false,
         false, true, true, true, 0.0f, byMinimum, -100.0f, upMargin},
        // The guild is wide and entered from the shop's shaft at its left end: it keeps the
        // horizontal view, so the hero may walk the whole room; it opens right into the secret room.
        {"hub guild", "lvl_overworld_guild", 0, Special::NONE, false,
         true, false, true, true, byMinimum, 0.0f, upMargin, upMargin},
    };
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Stage = c.stage;
        // The hub's cases read the shipped rooms: their openings are what the hero meets.
        stage.m_LevelContext.m_LevelsFolder = c.stage == 0 ? engine::Paths::DataPath() / "levels" : kGenerationRooms;
        CreateLevelInit init;
        init.levelName = c.chunk;
        init.specialRoomType = c.special;
        Level& level = *stage.CreateLevel(init);
        // CreateLevel has already set the limits, so this second calculation has to replace all of
        // them and not add to them.
        if (c.forceHorizontal) stage.CalculateLevelLimits(level, true);
        EXPECT_EQ(level.m_CameraStopsLeft, c.left);
        EXPECT_EQ(level.m_CameraStopsRight, c.right);
        EXPECT_EQ(level.m_CameraStopsUp, c.up);
        EXPECT_EQ(level.m_CameraStopsDown, c.down);
        EXPECT_FLOAT_EQ(level.DECAL_LEFT, c.decalLeft);
        EXPECT_FLOAT_EQ(level.DECAL_RIGHT, c.decalRight);
        EXPECT_FLOAT_EQ(level.DECAL_UP, c.decalUp);
        EXPECT_FLOAT_EQ(level.DECAL_DOWN, c.decalDown);
    }
    // A vertical room's own left margin is remembered for the horizontal rooms after it.
    EXPECT_FLOAT_EQ(stage.m_VerticalDecalLeft_save, own);
}

// Covers the building spread over frames: first the chain grows one step every third frame, then,
// once the stage counts as generated, the tiles of the levels are built bit by bit. Both loops
// have an upper limit, so a build that stalls fails instead of hanging.
TEST_F(StageGenerationTest, OneLevelStepEveryThirdFrameUnlessBuiltAtOnce)
{
    SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    StageController::BuildAllAtOnce = false;
    StageController& stage = Generate(ThemeId::MUSHROOM, 3);
    EXPECT_EQ(stage.levels.size(), 1u);   // the set-up runs at once: the start room
    std::vector<int> grewAt;
    size_t count = stage.levels.size();
    for (int frame = 1; frame <= 9; ++frame) {
        RunFrame(0.02);
        if (stage.levels.size() != count) grewAt.push_back(frame);
        count = stage.levels.size();
    }
    // Three additions in nine frames cannot complete this stage: it needs a start room, at least 4
    // sections and 4 closing rooms. That is why it must not be marked as generated yet.
    EXPECT_EQ(grewAt, (std::vector<int>{2, 5, 8}));
    EXPECT_FALSE(stage.m_StageGenerated);
    for (int frame = 0; frame < 200 && !stage.m_StageGenerated; ++frame) RunFrame(0.02);
    EXPECT_TRUE(stage.m_StageGenerated);
    EXPECT_EQ(stage.levels.back()->m_SpecialType, Special::DECISION_ROOM);
    // Then the levels' tiles are built a batch per frame, in list order.
    auto built = [](const Level& level) { return static_cast<size_t>(level.buildIndex) == level.m_StoredTiles.size(); };
    Level& second = *stage.levels[1];
    // Makes sure that tiles are still missing when the stage is marked as generated. Otherwise the
    // loop below would end at once and say nothing about the spreading.
    ASSERT_FALSE(built(second));
    int frames = 0;
    while (frames < 400 && !std::all_of(stage.levels.begin(), stage.levels.end(), [&](Level* l) { return built(*l); })) {
        RunFrame(0.02);
        ++frames;
    }
    for (const Level* level : stage.levels) EXPECT_TRUE(built(*level)) << level->GetObject().Name();
    // More frames than levels means that the work of at least one level was itself divided, not
    // just handed out one level per frame.
    EXPECT_GT(frames, static_cast<int>(stage.levels.size()));   // spread over frames, not in one
    EXPECT_TRUE(stage.levels[0]->m_Activated && stage.levels[1]->m_Activated);
    // The first two levels are switched on as the chain switches levels on.
    EXPECT_TRUE(stage.levels[0]->HasBeenActivated && stage.levels[1]->HasBeenActivated);
}

// Both the items hook and the ready action write into one list, so the comparison checks their
// order and also that each came exactly once.
TEST_F(StageGenerationTest, TheMoneyBagsComeBeforeTheReadyCallAndTheBackgroundAfter)
{
    struct OrderedItems : IStageItems {
        std::vector<std::string>* order = nullptr;
        void OnStageGenerated(bool) override { order->push_back("bags"); }
    } items;
    std::vector<std::string> order;
    // The list is declared after the hook object, so its address is filled in here, before the
    // hook is installed.
    items.order = &order;
    StageItemsHooks::Set(&items);
    // The action is static and the lambda refers to a local list, so the token is kept for
    // removing it again before the test ends. The same goes for the items hook.
    auto token = StageController::OnReadyForNextSceneAction.Add([&] { order.push_back("ready"); });
    SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    StageController& stage = Generate(ThemeId::MUSHROOM, 2);
    // Does nothing when the stage was built at once; otherwise it gives the build up to 400 frames
    // to finish.
    for (int frame = 0; frame < 400 && !stage.m_StageGenerated; ++frame) RunFrame(0.02);
    EXPECT_EQ(order, (std::vector<std::string>{"bags", "ready"}));
    StageController::OnReadyForNextSceneAction.Remove(token);
    StageItemsHooks::Set(nullptr);
}

// Asks for mushroom stage 2, but the switch in the save sends the creation to the test rooms, and
// as there are none it falls back to the hub. The fallback also sets the stage to 0 and clears the
// switch, so the next stage is not caught by it again.
TEST_F(StageGenerationTest, EditorModeWithoutTestRoomsBuildsTheHubInstead)
{
    GameSessionController::DeveloperMode = true;   // the editor's switch acts in developer runs only
    SaveManager::SetInt("editor mode", 1);
    engine::LogCapture log;
    // The game's levels: the hub rooms are there, and no developer test folder.
    StageController& stage = Generate(ThemeId::MUSHROOM, 2, nullptr, 7, engine::Paths::DataPath() / "levels");
    EXPECT_TRUE(log.Contains("no files in test folder"));
    EXPECT_EQ(StageController::Stage, 0);
    EXPECT_EQ(SaveManager::GetInt("editor mode"), 0);
    EXPECT_EQ(stage.levels.size(), 5u);
    EXPECT_EQ(stage.levels.front()->m_LevelName, "lvl_overworld_pit");
    GameSessionController::DeveloperMode = false;
}

// The same save in a release run: the key is a developer switch, so the stage is an ordinary one.
TEST_F(StageGenerationTest, EditorModeKeptInTheSaveOfAReleaseRunIsIgnored)
{
    // The outcome rests on developer mode being off, so a value left on by another test ends this
    // one at once instead of giving a misleading failure.
    ASSERT_FALSE(GameSessionController::DeveloperMode);
    SaveManager::SetInt("editor mode", 1);
    engine::LogCapture log;
    StageController& stage = Generate(ThemeId::MUSHROOM, 2, nullptr, 7, engine::Paths::DataPath() / "levels");
    EXPECT_FALSE(stage.IsEditorMode());
    EXPECT_FALSE(log.Contains("no files in test folder"));
    EXPECT_EQ(StageController::Stage, 2);
    EXPECT_EQ(SaveManager::GetInt("editor mode"), 1) << "left as it was for the next developer run";
    // The stage creation has left the switch on, as just checked, so the test clears it itself.
    SaveManager::SetInt("editor mode", 0);
}

// A genie side room on the middle worlds is one of the lamp's last rooms while the new radidi has
// not started; a maze start is the first entry once the super skeleton was unleashed, else the second.
TEST_F(StageGenerationTest, GenieAndMazeStartSideRoomsFollowTheStory)
{
    // One valid room text is enough for all five files, because only the name of the chosen room
    // is checked.
    const std::string text = Room("hive/hive_secrets/secrets_1.xml");
    const std::filesystem::path rooms = RoomsWith({{"hive/hive_genie/lvl_genie_plain.xml", text},
                                                   {"hive/hive_genie_lamp_final/lvl_genie_lamp.xml", text},
                                                   {"mushroom_mines/mushroom_genie/lvl_genie_mushroom.xml", text},
                                                   {"maze_levels/start/lvl_maze_start_a.xml", text},
                                                   {"maze_levels/start/lvl_maze_start_b.xml", text}});
    LevelContentData::Instance = LevelContentData::ProcessData(rooms);
    StageController& controller = world.CreateObject("Stage Controller").AddComponent<StageController>();
    controller.m_LevelContext.m_LevelsFolder = rooms;
    // The generator is there as soon as the controller component has been added; no stage creation
    // is run in this test.
    LevelGenerator& generator = *controller.m_LevelGenerator;
    Level& prev = world.CreateObject("Level prev(0)").AddComponent<Level>();
    generator.prevLevel = &prev;
    RoomExit exit;
    exit.m_Geometry = Geometry::RIGHT_NARROW;
    struct Case {
        const char* what;
        ThemeId theme;
        KeyElement kind;
        std::optional<int> radidiStage;
        bool unleashed;
        const char* expected;
    };
    // A quest at stage 0 and a quest with no stage are different answers: 0 leads to the lamp's
    // room, while an empty answer gives the plain room, just as stage 1 does. On the mushroom
    // theme even stage 0 does not lead to the lamp's room.
    const Case cases[] = {
        {"the lamp's last room", ThemeId::HIVE, KeyElement::GENIE, 0, false, "lvl_genie_lamp"},
        {"the new radidi has moved on", ThemeId::HIVE, KeyElement::GENIE, 1, false, "lvl_genie_plain"},
        {"the new radidi has not started", ThemeId::HIVE, KeyElement::GENIE, std::nullopt, false, "lvl_genie_plain"},
        {"the first world has no last room", ThemeId::MUSHROOM, KeyElement::GENIE, 0, false, "lvl_genie_mushroom"},
        {"the super skeleton unleashed", ThemeId::HIVE, KeyElement::MAZE_START, std::nullopt, true, "lvl_maze_start_a"},
        {"the super skeleton held", ThemeId::HIVE, KeyElement::MAZE_START, std::nullopt, false, "lvl_maze_start_b"},
    };
    for (const Case& c : cases) {
        // Has to come before the links are filled, as it would clear them otherwise.
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        prev.m_SideRoomInfo.element = c.kind;
        // The link answers for this one quest and gives nothing for any other. If the generator
        // asked under another name, the lamp's row would fail.
        SideRoomLinks::StoryLink().questStage = [&c](std::string_view quest) -> std::optional<int> {
            return quest == "A_NEW_RADIDI" ? c.radidiStage : std::nullopt;
        };
        SideRoomLinks::StoryLink().questHasFact = [&c](std::string_view quest, std::string_view fact) {
            return c.unleashed && quest == "PATH_OF_THE_DEAD" && fact == "UNLEASHED_SUPER_SKELETON";
        };
        // A new run record for each case, so a room chosen in one case cannot influence the choice
        // in the next.
        StageRun run;
        Level* room = StageGeneration::CreateLevelForExit(generator, run, StageGeneration::ExitKind::SIDE_ROOM, exit,
                                                          true, false);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->m_LevelName, c.expected);
        EXPECT_TRUE(room->m_IsSideRoom);
    }
    // The link functions refer to the local table of cases and the room data describes a folder of
    // this test, so neither is left in place.
    SideRoomLinks::Reset();
    LevelContentData::Instance.reset();
}

// While the theme's blueprint is in the game one discarded wall object is chosen with one draw; the
// hive's blueprint floats 24 above it in its level, drawn on "Solid" at order -1.
TEST_F(StageGenerationTest, TheBlueprintHidesBehindOneDiscardedObject)
{
    // A template of the test's own: the real one belongs to the blueprints.
    constexpr const char* kTestBlueprint = "test blueprint";
    engine::Templates::Register(kTestBlueprint, [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>();
    });
    struct Case {
        const char* what;
        ThemeId theme;
        const char* inGame;
        int draws;
        bool blueprint;
    };
    const Case cases[] = {
        {"the hive", ThemeId::HIVE, "FIND_HIVE", 1, true},
        {"the landfill", ThemeId::MAGIC_LANDFILL, "FIND_ML", 1, false},
        {"the hive without its blueprint", ThemeId::HIVE, "FIND_ML", 0, false},
        {"another theme", ThemeId::MUSHROOM, "FIND_HIVE", 0, false},
    };
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        // The query is true for just the one name the row gives, so the third row shows that the
        // hive does not react to the landfill's blueprint.
        GeneratorLinks::ItemsLink().isBlueprintInGame = [&c](std::string_view b) { return b == c.inGame; };
        StageController& controller = world.CreateObject("Stage Controller").AddComponent<StageController>();
        controller.m_Blueprint_prefab = kTestBlueprint;
        engine::SceneObject& levelObject = world.CreateObject("Level walls(0)");
        levelObject.SetPosition({100.0f, -200.0f, 0.0f});
        Level& level = levelObject.AddComponent<Level>();
        std::vector<engine::SceneObject*> walls;
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject& wall = world.CreateObject("wall", &levelObject);
            // The walls stand at x 116, 132 and 148, all at y -232. The different x values tell
            // which of them the blueprint was placed at.
            wall.SetPosition({100.0f + 16.0f * static_cast<float>(i + 1), -232.0f, 0.0f});
            walls.push_back(&wall);
            controller.AddDiscardedObject({nullptr, engine::Handle<engine::SceneObject>(&wall), &level}, c.theme);
        }
        engine::RandomDrawRecorder draws;
        controller.PlaceBlueprint();
        // Checked with ASSERT because the code below reads the first record.
        ASSERT_EQ(draws.Count(), c.draws);
        engine::SceneObject* made = world.Find(std::string(kTestBlueprint) + "(Clone)");
        EXPECT_EQ(made != nullptr, c.blueprint);
        if (c.draws == 1) {
            // The range is the number of discarded objects, and the result is used as an index
            // from 0 to 2. With a result of 1 the wall at x 132 is chosen, and the hive's
            // blueprint stands at (132, -208, 4).
            EXPECT_EQ(draws.Draws()[0].a, 0.0);
            EXPECT_EQ(draws.Draws()[0].b, 3.0);
            const engine::SceneObject* chosen = walls[static_cast<size_t>(draws.Draws()[0].result)];
            EXPECT_EQ(controller.m_SelectedDiscardedObject.gameObject.Get(), chosen);
            if (made) {
                EXPECT_EQ(made->Parent(), &levelObject);
                EXPECT_FLOAT_EQ(made->Position().x, chosen->Position().x);
                EXPECT_FLOAT_EQ(made->Position().y, chosen->Position().y + 24.0f);
                EXPECT_FLOAT_EQ(made->Position().z, 4.0f);
                const engine::SpriteRenderer* renderer = made->GetComponent<engine::SpriteRenderer>();
                EXPECT_EQ(renderer->SortingLayerName(), "Solid");
                EXPECT_EQ(renderer->SortingOrder(), -1);
                engine::Destroy(made);
            }
        }
        engine::Destroy(&controller.GetObject());
        engine::Destroy(&levelObject);
        RunFrame(0.02);
    }
    // The function refers to a row of the local table, so it is taken out before the table is
    // gone.
    GeneratorLinks::ItemsLink().isBlueprintInGame = nullptr;
}

// Every room stands on the level template (its authored values can come from data); a template
// that fails to build leaves a bare object, and the room is built all the same.
TEST_F(StageGenerationTest, EveryRoomIsBuiltOnTheLevelTemplate)
{
    StageController::RegisterTemplate();
    SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    StageController& stage = Generate(ThemeId::MUSHROOM, 1);
    ASSERT_GT(stage.levels.size(), 1u);
    for (Level* level : stage.levels) {
        EXPECT_EQ(level->GetObject().TemplateName(), std::string(StageController::kLevelTemplate)) << level->m_LevelName;
    }

    // Replaces the level template under the same name with one that throws. CreateLevel has to
    // catch this: the object then carries no template name, but the room on it is complete enough
    // to know its level name.
    engine::Templates::Register(std::string(StageController::kLevelTemplate), [](engine::SceneObject&, const engine::Value&) {
        throw std::runtime_error("broken level template");
    });
    CreateLevelInit init;
    init.levelName = "mushroom_mines/mushroom_vertical/vertical_1";
    Level* fallback = stage.CreateLevel(init);
    // Stands before the ASSERT, which could leave the test early and would otherwise leave the
    // broken template registered.
    StageController::RegisterTemplate();   // the real one again, for the tests after this one
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetObject().TemplateName(), "");
    EXPECT_EQ(fallback->m_LevelName, init.levelName);
}

namespace {
// Kept outside the test because the registered function is stored by the controller class and
// captures nothing; it reports through these two variables.
int stageGenerationThreatProbeCalls = 0;
std::string stageGenerationThreatProbeOwner;
} // namespace

// A generated stage's controller gets the threat managers the game's stage template gives it, so
// rooms whose cells look for them (the hive's spitter holes) find them in a --generate run too.
TEST(StageGenerateCommandTest, TheControllerGetsTheThreatManagers)
{
    engine::test::HeadlessWorld env;
    ResetRunState();
    constexpr const char* kProbe = "StageGenerateCommandTest probe";
    StageController::RegisterThreatManager(kProbe, [](engine::SceneObject& controller) {
        ++stageGenerationThreatProbeCalls;
        // The name is copied, since the comparison comes after the command has returned and the
        // object may be gone by then.
        stageGenerationThreatProbeOwner = std::string(controller.Name());
    });
    // Set to 0 after registering and before the command, so only calls made by the generation are
    // counted.
    stageGenerationThreatProbeCalls = 0;
    GenerateStageOptions options;
    options.seed = 7;
    options.theme = ThemeId::MUSHROOM;
    options.stage = 1;
    options.levelsFolder = kGenerationRooms;
    std::ostringstream out;
    EXPECT_EQ(GenerateStageCommand(options, out), 0);
    EXPECT_EQ(stageGenerationThreatProbeCalls, 1);
    EXPECT_EQ(stageGenerationThreatProbeOwner, "Stage Controller");
    StageController::RegisterThreatManager(kProbe, {});   // neutral from here on
    ResetRunState();
}
