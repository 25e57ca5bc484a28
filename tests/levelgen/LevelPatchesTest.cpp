/*
 * Checks which walls AddPatches marks with an extra layer tile, and how many random draws it
 * spends doing so. The level's name selects the rule: some rooms mark walls at fixed cells, others
 * draw from m_PatchList, and two rooms do neither. Name, grid and walls must therefore be in place
 * before AddPatches runs. The fixture owns the walls, while the level and its grid work with
 * pointers to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TileGrid.hpp"

namespace {

class LevelPatchesTest : public engine::test::WorldTest {
protected:
    Level& MakeLevel(const std::string& name)
    {
        Level& level = world.CreateObject("Level").AddComponent<Level>();
        level.m_LevelName = name;
        // The size is in tiles of two by two cells, so this gives 64 by 104 cells, enough for the
        // farthest walls tested, at x 56 and y 100.
        level.CreateGrid(32, 52);
        return level;
    }
    AutoTile& AddWall(Level& level, int x, int y)
    {
        // Owning through unique_ptr keeps each wall at one address when the vector grows; the grid
        // and m_PatchList hold raw pointers to it.
        m_Walls.push_back(std::make_unique<AutoTile>());
        AutoTile& wall = *m_Walls.back();
        wall.Init(nullptr, nullptr, nullptr, level.FrontGrid(), &level, x, y, false);
        level.FrontGrid()->AddTile(&wall, x, y, true);
        return wall;
    }
    std::vector<std::unique_ptr<AutoTile>> m_Walls;
};

// Which walls of the start and end rooms keep their plain look.
TEST_F(LevelPatchesTest, StartAndEndRoomsMarkTheirPlainWalls)
{
    struct Case {
        const char* room;
        int x, y;
        bool marked;
    };
    // The rows sit on both sides of an edge. In row 34 of lvl_end_of_stage_2, x 8 and 20 are
    // marked while 7 and 21 are not.
    const Case cases[] = {
        {"lvl_start", 0, 24, true},          {"lvl_start", 0, 25, false},
        {"lvl_start_stage", 10, 28, true},   {"lvl_start_stage", 10, 29, false},
        {"lvl_end_of_stage_2", 8, 34, true}, {"lvl_end_of_stage_2", 20, 34, true},
        {"lvl_end_of_stage_2", 21, 34, false}, {"lvl_end_of_stage_2", 44, 34, true},
        {"lvl_end_of_stage_2", 56, 34, true}, {"lvl_end_of_stage_2", 7, 34, false},
        {"lvl_end_of_stage_2", 0, 35, false}, {"lvl_end_of_stage_2", 0, 36, true},
        {"lvl_end_of_stage_2", 12, 33, false},
        {"lvl_end_of_stage_boss", 12, 34, false}, {"lvl_end_of_stage_boss", 0, 36, false},
        {"lvl_end_of_stage_boss", 12, 98, true},  {"lvl_end_of_stage_boss", 30, 98, false},
        {"lvl_end_of_stage_boss", 0, 99, false},  {"lvl_end_of_stage_boss", 0, 100, true},
        {"lvl_dig_3", 0, 0, false},            {"lvl_dig_3", 12, 98, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room << " " << c.x << ", " << c.y);
        Level& level = MakeLevel(c.room);
        AutoTile& wall = AddWall(level, c.x, c.y);
        level.AddPatches();
        EXPECT_EQ(wall.m_HasExtraLayerTile, c.marked);
    }
}

TEST_F(LevelPatchesTest, FifteenAttemptsAtCandidatesDrawnFromTheList)
{
    struct Case {
        const char* room;
        int candidates;
        int draws;
    };
    // One candidate still costs 15 draws, so the number of attempts does not follow the list's
    // length. An empty list draws nothing, and the last two rooms ignore their candidates.
    const Case cases[] = {
        {"lvl_dig_3", 1, 15}, {"lvl_dig_3", 3, 15}, {"lvl_dig_3", 0, 0},
        {"lvl_start_relic_room", 2, 0}, {"lvl_start_tutorial", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room << " with " << c.candidates);
        Level& level = MakeLevel(c.room);
        for (int i = 0; i < c.candidates; ++i) level.m_PatchList.push_back(&AddWall(level, 2 * i, 0));
        engine::RandomDrawRecorder recorder;
        level.AddPatches();
        ASSERT_EQ(recorder.Count(), c.draws);
        for (const engine::DrawRecord& d : recorder.Draws()) {
            EXPECT_EQ(d.a, 0);
            // The upper bound is the list's size: with three candidates it is 3, not the last
            // index 2.
            EXPECT_EQ(d.b, c.candidates);
        }
    }
}

TEST_F(LevelPatchesTest, RelicRoomAndTutorialMarkNothing)
{
    for (const char* room : {"lvl_start_relic_room", "lvl_start_tutorial"}) {
        SCOPED_TRACE(room);
        Level& level = MakeLevel(room);
        AutoTile& wall = AddWall(level, 0, 0);
        level.AddPatches();
        EXPECT_FALSE(wall.m_HasExtraLayerTile);
    }
}

} // namespace
