#include <gtest/gtest.h>

#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/StageGeneration.hpp"

namespace {
using Geometry = RoomExit::GEOMETRY;
using Special = SpecialRoomType;
using StageGeneration::ExitKind;

class StageGenerationRulesTest : public engine::test::WorldTest {};
} // namespace

TEST(ExitKindTest, EachGeometryLeadsToItsKindOfRoom)
{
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
    levels.front()->m_IsSideRoom = false;
    EXPECT_EQ(StageGeneration::FindLevelToExtend(levels, false, 0), levels.front());
    levels.back()->m_SpecialType = Special::MAZE_START;
    EXPECT_EQ(StageGeneration::FindLevelToExtend(levels, false, 0), levels.back());
    levels.back()->m_HasSetNextLevels = true;
    EXPECT_EQ(StageGeneration::FindLevelToExtend(levels, false, 0), levels.front());
}
