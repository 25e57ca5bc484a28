// The genie arena's layout and its moves in and out: the rooms' places and links, the developer's
// start room, a missing chunk, the way back without a genie room, and the replay reward's timeline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/genie_superskeleton/genie/GenieBossAreaGenerator.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {

using Gen = Enemies::Genie_Boss::GenieBossAreaGenerator;

// Table-driven cases compare the generator's static answers with written-out numbers, and the
// cases for building and leaving the arena run it against a StageController and Levels made by
// hand in the test world. Those cases read the outcome from the stage's current level, its level
// list and the captured log. The generator keeps its state in statics shared by the whole test
// program, so the fixture resets the ones that choose a start room or a return place.
class GenieBossAreaGeneratorTest : public engine::test::WorldTest {
protected:
    void TearDown() override
    {
        Gen::SavedPlayerPosition = {};
        Gen::EditorStartRoomOverride = -1;
    }
};

TEST_F(GenieBossAreaGeneratorTest, TheDeveloperStartPicksRoomsOneToNineAndElseTheStartRoom)
{
    // Only 1 to 9 name a room directly. 10, one past the last room, and -1, the override's resting
    // value, both give room 0.
    struct Case {
        int setting;
        int room;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {5, 5}, {9, 9}, {10, 0}, {-1, 0}};
    for (const Case& k : cases) EXPECT_EQ(Gen::StartRoomFor(k.setting), k.room) << k.setting;
}

TEST_F(GenieBossAreaGeneratorTest, TheRoomsFormAThreeByThreeGridBelowTheStartRoomLinkedAsAPath)
{
    struct Case {
        int room;
        engine::Vec2 topLeft;
        int previous;
        std::vector<int> next;
    };
    // Columns stand at x -3028, -2500 and -1972, 528 apart, and rows at y -352, -704 and -1056,
    // 352 apart. Previous and next are separate tables, not mirrors: room 4 lists 1 as a next
    // room, yet room 1's previous is 2.
    const Case cases[] = {
        {0, {-2500, 0}, -1, {2}},          {1, {-3028, -352}, 2, {4}},      {2, {-2500, -352}, 0, {1, 3, 5}},
        {3, {-1972, -352}, 2, {6}},        {4, {-3028, -704}, 7, {1, 5}},   {5, {-2500, -704}, 2, {4, 6, 8}},
        {6, {-1972, -704}, 3, {5, 9}},     {7, {-3028, -1056}, 8, {4}},     {8, {-2500, -1056}, 9, {5, 7}},
        {9, {-1972, -1056}, 6, {8}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Gen::Rooms()[k.room].topLeft, k.topLeft) << k.room;
        EXPECT_EQ(Gen::PreviousRoom(k.room), k.previous) << k.room;
        std::vector<int> next;
        // A negative entry is an empty slot. It is dropped so that rooms with one, two or three
        // links compare against plain lists, still in table order.
        for (int n : Gen::NextRooms()[k.room]) {
            if (n >= 0) next.push_back(n);
        }
        EXPECT_EQ(next, k.next) << k.room;
    }
    EXPECT_EQ(std::string(Gen::Rooms()[0].chunk), "genie_boss_start");
    // The order matters as well as the content: a room's previous room comes before it, as with 8
    // after 9 and 5 after 2.
    EXPECT_EQ(Gen::CreationOrder(), (std::array<int, 10>{0, 2, 3, 6, 9, 8, 7, 4, 1, 5}));
}

TEST_F(GenieBossAreaGeneratorTest, AMissingChunkBuildsNoArenaAndLeavesTheStageAsItWas)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& room = world.CreateObject("side").AddComponent<Level>();
    stage.levels.push_back(&room);
    engine::LogCapture log;
    EXPECT_FALSE(Gen::Create());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "genie arena: no chunk \"genie_boss_start_alt\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "genie arena: not built"));
    // Still only the side room, so a failed build leaves no half-made arena rooms in the stage's
    // list.
    EXPECT_EQ(stage.levels.size(), 1u);
}

TEST_F(GenieBossAreaGeneratorTest, WithoutAGenieRoomTheWayBackLeadsToTheRoomTheHeroCameFrom)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    auto add = [&](const std::string& name, engine::Vec3 at, SpecialRoomType type) -> Level& {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetPosition(at);
        Level& l = o.AddComponent<Level>();
        l.m_LevelName = name;
        l.m_Width = 32;
        l.m_Height = 24;
        l.m_SpecialType = type;
        // Taken before the push, so the index equals the slot the level is about to fill.
        l.m_LevelIndex = static_cast<int>(stage.levels.size());
        stage.levels.push_back(&l);
        return l;
    };
    add("above", {0, 0, 0}, SpecialRoomType::NONE);
    // At 16 units a tile, 24 tiles are 384 units, so this room begins where "above" ends and
    // covers y -384 to -768. The saved position (100, -500) lies inside it and not in "above".
    Level& came = add("came from", {0, -384, 0}, SpecialRoomType::NONE);
    Level& arena = add("genie_boss_2_alt", {-2500, -352, 0}, SpecialRoomType::GENIE_BOSS);
    stage.m_CurrentLevel = &arena;
    // Stage is static, so its old value is kept here and put back at the end.
    const int savedStage = StageController::Stage;
    StageController::Stage = 1;
    Gen::SavedPlayerPosition = {100.0f, -500.0f, 0.0f};
    engine::LogCapture log;
    Gen::TeleportBack();
    EXPECT_EQ(stage.m_CurrentLevel, &came);
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "genie arena: no genie side room; back to came from"));
    StageController::Stage = savedStage;
    StepFixed();
}

TEST_F(GenieBossAreaGeneratorTest, WithoutAnArenaTheWayBackChangesNothing)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& room = world.CreateObject("boss room").AddComponent<Level>();
    stage.levels.push_back(&room);
    stage.m_CurrentLevel = &room;
    engine::LogCapture log;
    Gen::TeleportBack();
    EXPECT_EQ(stage.m_CurrentLevel, &room);
    EXPECT_TRUE(log.Contains("genie arena: none built; no return"));
}

TEST_F(GenieBossAreaGeneratorTest, TheReplayRewardPaysTwentyGemsOfAHundredAndLocksInputUntilStep240)
{
    int total = 0;
    for (int gem = 0; gem < Gen::kRewardGemCount; ++gem) total += Gen::kRewardGemValue;
    EXPECT_EQ(total, 2000);
    EXPECT_EQ(Gen::RewardGemStep(0), 40);
    // Gems come 8 steps apart: 40 + 19 * 8 = 192 for the twentieth.
    EXPECT_EQ(Gen::RewardGemStep(Gen::kRewardGemCount - 1), 192);
    struct Case {
        int step;
        bool locked;
    };
    // The lock covers step 0 up to but not including 240, so both edges are tested from either
    // side.
    const Case cases[] = {{-1, false}, {0, true}, {120, true}, {239, true}, {240, false}, {252, false}};
    for (const Case& k : cases) EXPECT_EQ(Gen::RewardLocksInputAt(k.step), k.locked) << k.step;
}

} // namespace
