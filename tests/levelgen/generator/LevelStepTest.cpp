/*
 * Steps a Level in a test world and checks what its update does, seen through a substitute level
 * context, a spark counter and the captured log. Each fixture hands its context to
 * Level::SetContext before a test and sets null afterwards, because that pointer is static and
 * outlives the test. The table tests make a new level for each row, fill its fields before the
 * first StepFixed and destroy it before the next row. The closing test needs no world and checks
 * only the names of enumeration values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/RoomExit.hpp"

namespace {

// Counts the runs of the "lava_particle" template. Tests compare its value before and after a step
// to see how many sparks that step made.
int s_SparksMade = 0;

class StepContext : public DefaultLevelContext {
public:
    int CurrentLocationId() const override { return m_CurrentLocation; }
    bool IsLavaActive() const override { return m_Lava; }
    bool IsFlameJumpActiveInLevel(const Level&) const override { return m_FlameJump; }
    int m_CurrentLocation = 0;
    bool m_Lava = false;
    bool m_FlameJump = false;
};

class LevelStepTest : public engine::test::WorldTest {
protected:
    static void SetUpTestSuite()
    {
        engine::Templates::Register("lava_particle", [](engine::SceneObject&, const engine::Value&) { ++s_SparksMade; });
    }
    void SetUp() override
    {
        Level::SetContext(&context);
        s_SparksMade = 0;
    }
    // The context is a fixture member and is destroyed before the base class's members, so the
    // static pointer is cleared while it is still valid.
    void TearDown() override { Level::SetContext(nullptr); }

    // The level comes back unstepped, so a test can still set fields that the first update reads.
    // The reference is good only until the level's object is destroyed.
    Level& NewLevel()
    {
        Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
        level.m_SourceName = "step_room.xml";
        level.CreateGrid(32, 10);
        return level;
    }

    StepContext context;
};

TEST_F(LevelStepTest, ResetChildJoinsItsLevelOnceAndDestroyedEntriesAreDropped)
{
    Level& level = NewLevel();
    engine::SceneObject& kept = level.GetObject().CreateChild("kept");
    kept.AddComponent<::Reset>();
    engine::SceneObject& doomed = level.GetObject().CreateChild("doomed");
    doomed.AddComponent<::Reset>();
    StepFixed();
    ASSERT_EQ(level.m_ResetObjects.size(), 2u);
    level.AddResetObject(kept);   // a second registration changes nothing
    EXPECT_EQ(level.m_ResetObjects.size(), 2u);

    // The destroyed child's entry is expected to be gone only after the Deactivate and Activate
    // pair, when the list shrinks from two entries to one.
    engine::DestroyImmediate(&doomed);
    level.Deactivate();
    EXPECT_FALSE(level.m_Activated);
    level.Activate(20);
    EXPECT_TRUE(level.m_Activated);
    ASSERT_EQ(level.m_ResetObjects.size(), 1u);
    EXPECT_EQ(level.m_ResetObjects[0].Get(), &kept);
}

TEST_F(LevelStepTest, NotCurrentLocationTimerCountsUntilTheLevelIsCurrentAgain)
{
    Level& level = NewLevel();
    level.m_LocationId = 3;
    context.m_CurrentLocation = 1;
    StepFixed(100);
    EXPECT_EQ(level.NotCurrentLocationIdTimer(), 100);
    EXPECT_EQ(level.m_Timer, 100);
    // Once the context's location equals the level's own 3, a single step takes the count from 100
    // to 0 instead of merely pausing it.
    context.m_CurrentLocation = 3;
    StepFixed();
    EXPECT_EQ(level.NotCurrentLocationIdTimer(), 0);
}

// Counts the steps, out of 400, in which at least one spark appears. The bounds are ranges because
// the outcome is drawn: 160 to 240 means 40 to 60 percent of the steps. Rows that must stay dark
// use 0 for both bounds, so a single spark fails them.
TEST_F(LevelStepTest, LavaSparksFallOnlyWhereTheStageIsHot)
{
    struct Case {
        const char* name;
        ThemeId theme;
        int stage;
        bool lava;
        bool flameJump;
        SpecialRoomType type;
        int minSparkSteps, maxSparkSteps;   // of 400 steps
    };
    // Stage 0 and a maze room suppress sparks even with lava on. Lava alone does nothing on WATER,
    // while a flame jump makes sparks there. The lava tide and smelt works rows differ only in the
    // lava flag, which raises the expected range from 25-70 to 160-240.
    const Case kCases[] = {
        {"hub", ThemeId::SMELT_WORKS, 0, true, true, SpecialRoomType::NONE, 0, 0},
        {"cold theme", ThemeId::WATER, 2, true, false, SpecialRoomType::NONE, 0, 0},
        {"maze room", ThemeId::SMELT_WORKS, 2, true, false, SpecialRoomType::MAZE_NORMAL, 0, 0},
        {"lava tide", ThemeId::SMELT_WORKS, 2, true, false, SpecialRoomType::NONE, 160, 240},
        {"flame jump", ThemeId::WATER, 2, false, true, SpecialRoomType::NONE, 70, 130},
        {"smelt works", ThemeId::SMELT_WORKS, 2, false, false, SpecialRoomType::NONE, 25, 70},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Seeding inside the loop gives each row the same starting sequence, so adding or moving a
        // row does not shift the counts of the others.
        engine::Random::InitState(7);
        context.m_Theme = c.theme;
        context.m_Stage = c.stage;
        context.m_Lava = c.lava;
        context.m_FlameJump = c.flameJump;
        Level& level = NewLevel();
        level.m_SpecialType = c.type;
        int sparkSteps = 0;
        int sparks = 0;
        for (int i = 0; i < 400; ++i) {
            const int before = s_SparksMade;
            StepFixed();
            const int made = s_SparksMade - before;
            EXPECT_LE(made, 2);
            sparkSteps += made > 0;
            sparks += made;
        }
        EXPECT_GE(sparkSteps, c.minSparkSteps);
        EXPECT_LE(sparkSteps, c.maxSparkSteps);
        // Dark rows are skipped because 0 > 0 would fail. As a step makes at most 2, having more
        // sparks than spark steps means that some step made exactly 2.
        if (sparkSteps) {
            EXPECT_GT(sparks, sparkSteps);   // sometimes two at once
        }
        engine::DestroyImmediate(&level.GetObject());
        s_SparksMade = 0;
    }
}

// Pins how much of the shared random sequence a step uses. A dark step takes 1 draw for the odds;
// otherwise there is 1 for the odds, 1 for the count and 4 for each spark, so one spark costs 6
// draws and two cost 10.
TEST_F(LevelStepTest, SparkStepDrawsOddsCountAndFourPerSpark)
{
    context.m_Theme = ThemeId::SMELT_WORKS;
    context.m_Stage = 1;
    context.m_Lava = true;
    NewLevel();
    for (int i = 0; i < 20; ++i) {
        engine::RandomDrawRecorder draws;
        const int before = s_SparksMade;
        StepFixed();
        const int made = s_SparksMade - before;
        EXPECT_EQ(draws.Count(), made ? 2 + 4 * made : 1);
    }
}

}  // namespace

namespace {

// Each override appends a word to one string, which records order and repetition together. The
// string is mutable because ShowsLevelData is const and still has to add its word.
class FirstUpdateContext : public DefaultLevelContext {
public:
    void PopulateBackground(Level&) override { m_Calls += "background "; }
    bool RoomKeepsAmbush(Level&) override
    {
        m_Calls += "ambush ";
        return m_KeepAmbush;
    }
    void InitHiveSpitterThreat(Level&) override { m_Calls += "spitters "; }
    void ReadConveyorDirtPatterns(Level&) override { m_Calls += "conveyors "; }
    void SpawnOwlPipe(Level&) override { m_Calls += "pipe "; }
    void AddDirtBorderObjects(Level&, int count) override { m_Calls += "borders " + std::to_string(count) + " "; }
    void AddMazeBackWall(Level&) override { m_Calls += "maze-wall "; }
    void ChangeSpikeDamage(Level&) override { m_Calls += "spikes "; }
    bool ShowsLevelData() const override
    {
        m_Calls += "data";
        return false;
    }
    mutable std::string m_Calls;
    // Stays false for the whole table below, so a room for which RoomKeepsAmbush is asked loses
    // its ambush flag.
    bool m_KeepAmbush = false;
};

class LevelFirstUpdateTest : public engine::test::WorldTest {
protected:
    void SetUp() override { Level::SetContext(&context); }
    void TearDown() override { Level::SetContext(nullptr); }
    FirstUpdateContext context;
};

TEST_F(LevelFirstUpdateTest, StepsRunOnceInOrderForEachKindOfRoom)
{
    struct Case {
        const char* name;
        ThemeId theme;
        int stage;
        SpecialRoomType type;
        bool ambush;
        bool pipeRoom;
        const char* calls;
        bool stillAmbush;
    };
    // Compared with the plain room, stage 0 or a boss room drops "background", DK_CASTLE adds
    // "conveyors" and a maze adds "maze-wall". The maze ambush row has no "ambush" word:
    // RoomKeepsAmbush is not asked and the flag survives. "spikes" is in no row, so a call to
    // ChangeSpikeDamage would fail.
    const Case kCases[] = {
        {"plain", ThemeId::MUSHROOM, 1, SpecialRoomType::NONE, false, false,
         "background spitters borders 30 data", false},
        {"hub", ThemeId::MUSHROOM, 0, SpecialRoomType::NONE, false, false, "spitters borders 30 data", false},
        {"boss in the castle", ThemeId::DK_CASTLE, 2, SpecialRoomType::BOSS, false, false,
         "spitters conveyors borders 30 data", false},
        {"the castle's vault", ThemeId::DK_CASTLE, 2, SpecialRoomType::VAULT, false, false,
         "background spitters conveyors borders 30 data", false},
        {"a vault elsewhere", ThemeId::MUSHROOM, 2, SpecialRoomType::VAULT, false, false,
         "background spitters borders 30 data", false},
        {"ambush without doors", ThemeId::HIVE, 2, SpecialRoomType::NONE, true, false,
         "background ambush spitters borders 30 data", false},
        {"maze ambush", ThemeId::HIVE, 2, SpecialRoomType::MAZE_NORMAL, true, false,
         "background spitters borders 30 maze-wall data", true},
        {"pipe room", ThemeId::WATER, 2, SpecialRoomType::NONE, false, true,
         "background spitters pipe borders 30 data", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        context.m_Theme = c.theme;
        context.m_Stage = c.stage;
        context.m_Calls.clear();
        Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
        level.m_SpecialType = c.type;
        level.m_IsAmbushRoom = c.ambush;
        level.m_IsSideRoom = c.pipeRoom;
        if (c.pipeRoom) level.m_SideRoomInfo.element = LevelGenerator::KEY_ELEMENT::PIPE_ROOM_NO_OWL;
        // The level is stepped three times but each word is expected once, so first-update work
        // that repeats on later steps fails the row.
        StepFixed(3);
        EXPECT_EQ(context.m_Calls, c.calls);
        EXPECT_EQ(level.m_IsAmbushRoom, c.stillAmbush);
        engine::DestroyImmediate(&level.GetObject());
    }
}

}  // namespace

namespace {

class LevelDataContext : public DefaultLevelContext {
public:
    bool ShowsLevelData() const override { return m_Show; }
    bool m_Show = true;
};

class LevelDataPrintTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        Level::SetContext(&context);
        // Instance is static, so the catalogue found here is kept and put back in TearDown; later
        // tests would otherwise see the three chunks below.
        m_SavedCatalogue = LevelContentData::Instance;
        // One vertical chunk of each kind: cracks always secret, a secret screw, plain cracks.
        auto catalogue = std::make_shared<LevelContentData>();
        LevelContentData::LEVEL_SET::LevelDataCategory vertical;
        vertical.m_CategoryName = std::string(LevelContentData::VERTICAL);
        // The shifts give 32, 64 and 1. The first two reappear as decimal text in the expected log
        // lines; the chunk with only 1 prints nothing.
        for (auto [name, flags] : {std::pair{"always_secret", 1 << 5}, {"secret_screw", 1 << 6}, {"plain", 1 << 0}}) {
            auto asset = std::make_shared<LevelTextAsset>();
            asset->name = name;
            LevelContentData::LEVEL_DATA data;
            data.level = asset;
            data.flaggedContent = flags;
            vertical.m_LevelDataList.push_back(data);
        }
        // The set is picked by the theme's number, so the chunks are found only while the
        // context's theme is WATER, as the test sets it.
        catalogue->m_LevelSets[static_cast<size_t>(ThemeId::WATER)].m_LevelCategories.push_back(vertical);
        LevelContentData::Instance = catalogue;
    }
    void TearDown() override
    {
        LevelContentData::Instance = m_SavedCatalogue;
        Level::SetContext(nullptr);
    }
    LevelDataContext context;
    std::shared_ptr<const LevelContentData> m_SavedCatalogue;
};

TEST_F(LevelDataPrintTest, OnlyAMainPathRoomWithAnOpenedAlwaysSecretCrackPrints)
{
    using G = RoomExit::GEOMETRY;
    using E = SideExitType;
    struct Case {
        const char* chunk;
        G entrance;
        E exitType;
        bool sideRoom;
        bool debugChunk;
        bool show;
        const char* printedFlags;   // nullptr: nothing printed
    };
    // The first three rows print. Each later row changes one value of the first row, so a failure
    // points to the single condition that was missed.
    const Case kCases[] = {
        {"always_secret", G::TOP_WIDE, E::OPEN, false, false, true, "32"},
        {"always_secret", G::TOP_NARROW, E::LOCKED, false, false, true, "32"},
        {"secret_screw", G::TOP_WIDE, E::BOMBABLE_WALL, false, false, true, "64"},
        {"always_secret", G::TOP_WIDE, E::OPEN, false, false, false, nullptr},   // switch off
        {"always_secret", G::TOP_WIDE, E::OPEN, false, true, true, nullptr},     // debug chunk
        {"always_secret", G::TOP_WIDE, E::SECRET, false, false, true, nullptr},
        {"always_secret", G::TOP_WIDE, E::NONE, false, false, true, nullptr},
        {"always_secret", G::LEFT_NARROW, E::OPEN, false, false, true, nullptr},
        {"always_secret", G::TOP_WIDE, E::OPEN, true, false, true, nullptr},     // a side room
        {"plain", G::TOP_WIDE, E::OPEN, false, false, true, nullptr},
        {"elsewhere", G::TOP_WIDE, E::OPEN, false, false, true, nullptr},        // not in the catalogue
    };
    context.m_Theme = ThemeId::WATER;
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.chunk << " entrance " << static_cast<int>(c.entrance) << " exit "
                                        << static_cast<int>(c.exitType) << " side " << c.sideRoom << " debug "
                                        << c.debugChunk << " show " << c.show);
        context.m_Show = c.show;
        Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
        level.m_LevelName = c.chunk;
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_Type = RoomExit::TYPE::ENTRANCE;
        level.m_Entrance->m_Geometry = c.entrance;
        level.m_IsSideRoom = c.sideRoom;
        level.WasCreatedWithDebugChunk = c.debugChunk;
        level.m_SideRoomInfo.exitType = c.exitType;
        level.m_SideRoomInfo.element = KeyElement::CHEST;
        level.m_SideRoomInfo.questID = "Q";
        // Both filters are filled so that their entries show up under the headings. Nothing is
        // added to the banned list, so its heading is expected last, with no entry after it.
        level.m_ThemeFilter = {"Glubb", "Crab"};
        level.m_BannedFilter = {"Frog"};
        // Capturing starts after the level is set up, so only lines from the two steps count. The
        // second step shows that the block is printed once.
        engine::LogCapture log;
        StepFixed(2);
        std::vector<std::string> lines;
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level == engine::LogLevel::INFO) lines.push_back(line.text);
        }
        if (!c.printedFlags) {
            // The message is evaluated only when the expectation fails, and then there is at least
            // one line, so front() is not called on an empty vector.
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            // Covers only the exit types of the printing rows; a printing row with another type
            // needs its own branch, or it would be expected as BOMBABLE_WALL.
            const char* exitName = c.exitType == E::OPEN ? "OPEN" : c.exitType == E::LOCKED ? "LOCKED" : "BOMBABLE_WALL";
            const std::vector<std::string> expected = {std::string("****** LEVEL DATA: ") + c.chunk,
                                                       std::string("data.flaggedContent: ") + c.printedFlags,
                                                       "SIDE ROOM INFO:",
                                                       "Element: CHEST",
                                                       std::string("Exit type: ") + exitName,
                                                       "Quest ID: Q",
                                                       "THEME FILTER:",
                                                       "Glubb",
                                                       "Crab",
                                                       "BANNED FILTER:",
                                                       "Frog",
                                                       "ADDED BANNED LIST:"};
            EXPECT_EQ(lines, expected);
        }
        engine::DestroyImmediate(&level.GetObject());
    }
}

}  // namespace

TEST(SideRoomNames, EveryKeyElementAndExitTypeHasItsOwnName)
{
    // The names follow the enumerations' values, so a new value without a name shows up here.
    EXPECT_EQ(KeyElementName(KeyElement::NONE), "NONE");
    EXPECT_EQ(KeyElementName(KeyElement::HIGH_REWARD), "HIGH_REWARD");
    EXPECT_EQ(KeyElementName(KeyElement::SUPER_SKELETON), "SUPER_SKELETON");
    // One past the last named value must give "?" instead of reading beyond the names.
    EXPECT_EQ(KeyElementName(static_cast<KeyElement>(static_cast<int>(KeyElement::SUPER_SKELETON) + 1)), "?");
    EXPECT_EQ(SideExitTypeName(SideExitType::LOCKED), "LOCKED");
    EXPECT_EQ(SideExitTypeName(SideExitType::BOMBABLE_WALL), "BOMBABLE_WALL");
    EXPECT_EQ(SideExitTypeName(static_cast<SideExitType>(6)), "?");
}
