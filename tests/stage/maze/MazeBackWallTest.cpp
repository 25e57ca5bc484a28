/*
 * Checks the scenery that a maze room receives: its back wall, background, fog and arrows. The
 * first test builds real rooms through BuildRoom and lets a few frames run before looking for
 * child objects by name, while the second calls AddBackwallForMazeLevel on a bare level and
 * inspects the random draws it makes. Each room lives in a world of its own, so the fixture only
 * installs the maze code and restores the static state that outlives a world.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/StageController.hpp"
#include "stage/maze/MazeBackWall.hpp"
#include "stage/maze/MazeInstall.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "stage/maze/MazeManager.hpp"
#include "stage/maze/MazeRoom.hpp"

namespace {

const std::filesystem::path kBackWallMaze = engine::Paths::DataPath() / "levels" / "maze_levels";

class MazeBackWallTest : public ::testing::Test {
protected:
    MazeBackWallTest() { MazeInstall(); }
    // Each value reset here is static or global: single room mode, links, manager pointer, level
    // context, stage number and theme. Any of them left set would leak into the next test.
    ~MazeBackWallTest() override
    {
        SetMazeSingleRoomMode(false);
        MazeLinksAccess::Reset();
        MazeManager::Instance = nullptr;
        Level::SetContext(nullptr);
        StageController::Stage = 0;
        StageLink::Theme() = ThemeId::MUSHROOM;
    }
    // Looks at direct children only and compares the start of the name, so "Maze_background_"
    // matches whichever numbered background was picked.
    static bool HasChild(const Level& level, const std::string& prefix)
    {
        for (int i = 0; i < level.GetObject().ChildCount(); ++i) {
            if (level.GetObject().Child(i)->Name().rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
};

// A maze room viewed alone gets what its first update gives every maze room, plus the editor's fog.
TEST_F(MazeBackWallTest, AMazeRoomOnItsOwnGetsItsBackWallFogAndArrows)
{
    struct Case {
        const char* file;
        const char* background;
        bool fog;
    };
    const Case cases[] = {{"normal_side_entrance/maze_normal_side_1.xml", "Maze_background_", true},
                          {"wrong_path_side_entrance", "Maze_wrong_way_background", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::path file = kBackWallMaze / c.file;
        // A case may name a folder instead of a file. The iterator's order is unspecified, so the
        // expected background has to hold for whichever room of that folder comes first.
        if (std::filesystem::is_directory(file)) file = *std::filesystem::directory_iterator(file);
        engine::World world;
        engine::Scene& scene = world.CreateScene("Room build");
        world.SetActiveScene(scene);
        RoomBuildOptions options;
        options.file = file;
        options.theme = ThemeId::DK_CASTLE;
        Level* level = BuildRoom(scene, options);
        ASSERT_NE(level, nullptr);
        // Back wall, fog and arrows come from updates, not from the build itself, so eight frames
        // of 0.02 s pass before the checks.
        for (int i = 0; i < 8; ++i) world.RunFrame(0.02);
        EXPECT_TRUE(HasChild(*level, "Maze_back_wall"));
        EXPECT_TRUE(HasChild(*level, c.background));
        ASSERT_NE(MazeManager::Instance, nullptr);
        EXPECT_EQ(!MazeManager::Instance->m_Clouds.empty(), c.fog);
        // Arrows belong to exits, so a room without exits is not asked for any.
        if (!level->m_Exits.empty()) {
            EXPECT_TRUE(HasChild(*level, "Maze_arrow_"));
        }
        // The world ends with this iteration, and the static pointer must not carry its manager
        // over to the next room.
        MazeManager::Instance = nullptr;
    }
}

// Which regular background a maze room shows is one draw of the stage's seeded sequence.
TEST_F(MazeBackWallTest, ARegularMazeRoomDrawsItsBackgroundFromTheStageSequence)
{
    engine::World world;
    engine::Scene& scene = world.CreateScene("Maze room");
    world.SetActiveScene(scene);
    Level& level = world.CreateObject("Level maze(0)").AddComponent<Level>();
    level.m_Width = 32;
    level.m_Height = 24;
    level.m_SpecialType = SpecialRoomType::MAZE_NORMAL;
    level.m_Exits.push_back(std::make_shared<RoomExit>());
    // Created after the level is set up, so the count covers only what the call below draws.
    engine::RandomDrawRecorder draws;
    AddBackwallForMazeLevel(level);
    ASSERT_EQ(draws.Count(), 1);
    EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(draws.Draws()[0].a, 0.0);
    EXPECT_EQ(draws.Draws()[0].b, 3.0);
    // Background names count from 1 and the draw from 0: a draw of 1 must show
    // "Maze_background_2".
    const int pick = static_cast<int>(draws.Draws()[0].result);
    EXPECT_TRUE(HasChild(level, "Maze_background_" + std::to_string(pick + 1)));
}

} // namespace
