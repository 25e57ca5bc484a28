/*
 * Pins down three decisions of stage generation without generating a stage: which kind of room an
 * exit leads to, which level the search picks for extension, and which content filter a side room
 * gets. The first is a plain table of inputs and results; the other two build Level and
 * LevelGenerator components in a test world and hand them straight to the function, so a failure
 * points at one rule.
 */
#include <gtest/gtest.h>

#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/StageGeneration.hpp"

namespace {
using Geometry = RoomExit::GEOMETRY;
using Special = SpecialRoomType;
using StageGeneration::ExitKind;

class StageGenerationRulesTest : public engine::test::WorldTest {};
} // namespace

TEST(ExitKindTest, EachGeometryLeadsToItsKindOfRoom)
{
    // The section count passed below is 5 throughout, so the two BOTTOM_WIDE rows differ in the
    // step alone. The two WARP rows differ only in sideRoomStep, which turns the same exit from
    // HORIZONTAL_ROOM into SIDE_ROOM.
    struct Case {
        Geometry geometry;
        bool sideRoomStep;
        int step;
        ExitKind kind;
    };
    // Five sections: steps 1 to 4 make sections, 5 and later the closing rooms.
    const Case cases[] = {
        {Geometry::BOTTOM_WIDE, false, 4, ExitKind::VERTICAL_SECTION},
        {Geometry::BOTTOM_WIDE, false, 5, ExitKind::CLOSING_ROOM},
        {Geometry::BOTTOM_NARROW, false, 2, ExitKind::TOP_CONNECTION},
        {Geometry::RIGHT_NARROW, true, 2, ExitKind::SIDE_ROOM},
        {Geometry::LEFT_NARROW, false, 2, ExitKind::HORIZONTAL_ROOM},
        {Geometry::WARP, true, 2, ExitKind::SIDE_ROOM},
        {Geometry::WARP, false, 2, ExitKind::HORIZONTAL_ROOM},
        // A wide side exit on the main path ends generation, as does an exit without geometry.
        {Geometry::RIGHT_WIDE, false, 2, ExitKind::NONE},
        {Geometry::LEFT_WIDE, false, 2, ExitKind::NONE},
        {Geometry::TOP_WIDE, false, 2, ExitKind::NONE},
        {Geometry::NONE, false, 2, ExitKind::NONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StageGeneration::KindOfExit(c.geometry, c.sideRoomStep, c.step, 5), c.kind)
            << RoomExit::GeometryName(c.geometry) << " step " << c.step;
    }
}

TEST_F(StageGenerationRulesTest, ExtendingSearchEndsWithTheListWhenNothingQualifies)
{
    // Only side rooms: nothing to extend (the search used to run past the start of the list).
    std::vector<Level*> levels;
    for (int i = 0; i < 3; ++i) {
        Level& level = world.CreateObject("side").AddComponent<Level>();
        level.m_IsSideRoom = true;
        levels.push_back(&level);
    }
    EXPECT_EQ(StageGeneration::FindLevelToExtend(levels, false, 0), nullptr);
    // The levels are edited in place between searches, so the order of these steps matters. The
    // first level becomes a candidate, the last then outranks it as MAZE_START although it is
    // still a side room, and m_HasSetNextLevels takes the last one out again.
    levels.front()->m_IsSideRoom = false;
    EXPECT_EQ(StageGeneration::FindLevelToExtend(levels, false, 0), levels.front());
    levels.back()->m_SpecialType = Special::MAZE_START;
    EXPECT_EQ(StageGeneration::FindLevelToExtend(levels, false, 0), levels.back());
    levels.back()->m_HasSetNextLevels = true;
    EXPECT_EQ(StageGeneration::FindLevelToExtend(levels, false, 0), levels.front());
}

TEST_F(StageGenerationRulesTest, SideRoomFilterOfASectionFollowsItsPlan)
{
    using Lists = std::vector<std::vector<std::string>>;
    using Names = std::vector<std::string>;
    struct Case {
        const char* name;
        SideExitType exitType;
        bool warpDoor;
        bool limitationReached;
        Lists required;
        Names banned;
    };
    const Case cases[] = {
        {"no plan", SideExitType::NONE, false, false, {{"5_random", "5_bombable"}}, {"5_open"}},
        {"open", SideExitType::OPEN, false, false, {{"5_random", "5_open", "5_bombable"}},
         {"Wall_crack_always_secret", "Editor_screw_side_always_secret"}},
        {"secret", SideExitType::SECRET, false, false, {{"5_random", "5_bombable"}}, {"5_open"}},
        {"bombable wall", SideExitType::BOMBABLE_WALL, false, false, {{"5_bombable"}}, {"5_open"}},
        {"warp door too", SideExitType::SECRET, true, false, {{"5_random", "5_bombable"}, {"WarpDoor"}}, {"5_open"}},
        {"limitation reached", SideExitType::NONE, false, true, {{"5_random", "5_bombable"}}, {"5_open", "Mine"}},
    };
    LevelGenerator& generator = world.CreateObject("generator").AddComponent<LevelGenerator>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, SideRoomInfo> plans;
        // Plans are keyed by section number. operator[] creates the entry, and the call below asks
        // for the same key, 3.
        plans[3].exitType = c.exitType;
        plans[3].verticalChunkHasWarpDoor = c.warpDoor;
        // The last value reaches the 1 in second place only in the final case, and only there does
        // "Mine" join the banned names.
        std::vector<LevelGenerator::STAGE_ELEMENT_LIMITATION> limitations = {{"Mine", 1, false, c.limitationReached ? 1 : 0}};
        const auto filter = generator.GetFilterForSideRoom(3, plans, false, limitations);
        EXPECT_EQ(filter.addedRequiredLists, c.required);
        EXPECT_EQ(filter.addedBannedList, c.banned);
        EXPECT_EQ(filter.sideRoomInfo.exitType, c.exitType);
        EXPECT_FALSE(filter.forceSimpleCrack);
        EXPECT_FALSE(filter.forceTinyExitForRegularShrunkLevel);
    }
}
