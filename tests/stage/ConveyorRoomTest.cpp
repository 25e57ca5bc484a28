/*
 * Builds whole rooms from level files, runs the world in steps of 0.02 seconds and checks the
 * moving parts the build set up. The conveyor tests share a fixture that builds one room: its
 * rollers own generators and destructors, a generator feeds a group of dirt cells, and the level's
 * grid must keep pointing at those cells as they move. Another test writes a small room of its own
 * to check how triggered platforms are joined. Objects need some frames after the build before
 * their state can be read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/StageController.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"
#include "terrain/moving/DirtDestructor.hpp"
#include "terrain/moving/DirtGenerator.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"
#include "terrain/moving/MovingPlatform.hpp"
#include "terrain/moving/PathObject.hpp"

namespace {

const std::filesystem::path kConveyorRooms = engine::Paths::DataPath() / "levels" / "test_rooms";

// The conveyor test room built as a stage builds it: a belt of eleven block positions on row 5
// from the roller at tile 1 to the end roller at tile 14, with a gem, a hole and spiked dirt marked
// in the room's own chunk.
class ConveyorRoomTest : public ::testing::Test {
protected:
    // BuildRoom can give back null, and a fatal assertion can't be used in a constructor, so each
    // test checks level before it does anything else.
    ConveyorRoomTest()
    {
        engine::Scene& scene = world.CreateScene("Conveyor room");
        world.SetActiveScene(scene);
        RoomBuildOptions options;
        options.file = kConveyorRooms / "conveyor_room.xml";
        options.theme = ThemeId::DK_CASTLE;
        level = BuildRoom(scene, options);
    }
    // The level context, stage number and theme are static and would carry over into the next
    // test. This body runs before the members are destroyed, so the context is dropped before the
    // world goes.
    ~ConveyorRoomTest() override
    {
        Level::SetContext(nullptr);
        StageController::Stage = 0;
        StageLink::Theme() = ThemeId::MUSHROOM;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) world.RunFrame(0.02);
    }
    // Looks for the first roller that has a generator, since the order of the rollers in the level
    // is not relied on. Null means no roller has one, so callers assert on the result.
    DirtGenerator* Generator() const
    {
        for (ConveyorWallRoll* roll : level->m_ConveyorWallRolls) {
            if (!roll->m_Generators.empty()) return roll->m_Generators[0];
        }
        return nullptr;
    }
    // Declared before the world so that it is built first and destroyed last; the error count in a
    // test therefore covers the building of the room too.
    engine::LogCapture log;
    engine::World world;
    Level* level = nullptr;
};

TEST_F(ConveyorRoomTest, RoomBuildsItsBeltWithTheMarkedPattern)
{
    ASSERT_NE(level, nullptr);
    Frames(8);
    ASSERT_EQ(level->m_ConveyorWallRolls.size(), 2u);
    DirtGenerator* g = Generator();
    ASSERT_NE(g, nullptr);
    // Cells are half a block wide and high, so the belt on row 5 has cell row 10, and cell column
    // 4 is block column 2, the one just right of the roller at tile 1.
    EXPECT_EQ(g->m_XT, 4);
    EXPECT_EQ(g->m_YT, 10);
    EXPECT_EQ(g->m_DistanceDestructorInTiles, 11);
    const std::pair<int, const char*> entries[] = {{2, "Gem_new1"}, {5, "Hole_dirt_conveyor"}, {8, "Spike_dirt"}};
    // The second argument counts block positions along the belt from its start, not room tiles.
    for (const auto& [tile, name] : entries) {
        const std::string* e = g->PatternEntry(0, tile);
        ASSERT_NE(e, nullptr) << tile;
        EXPECT_EQ(*e, name);
    }
    // Ten blocks: position 4 is the gap before the hole entry. The belt has started to move, so the
    // columns are read from where its first block is now.
    const MovingDiggableTileGroup& group = *g->Group();
    // Eleven positions less the gap leave ten blocks of two by two cells: 10 * 4 = 40.
    EXPECT_EQ(group.m_DiggableTiles.size(), 40u);
    // Starts above any column this room can have, so the first cell always lowers it.
    int firstX = 1000;
    for (const DiggableTile* cell : group.m_DiggableTiles) firstX = std::min(firstX, cell->xT);
    std::set<int> positions;
    for (const DiggableTile* cell : group.m_DiggableTiles) {
        // The grid and the group each refer to the cells. A belt that moved a cell without moving
        // its grid entry would fail here.
        EXPECT_EQ(level->FrontGrid()->GetDiggableTile(cell->xT, cell->yT, true), cell);
        EXPECT_TRUE(cell->m_BigTile) << "the level built its block";
        // Two cell columns make one position: offsets 0 and 1 both give 0, and offsets 10 and 11
        // give 5. The set drops the repeats.
        positions.insert((cell->xT - firstX) / 2);
    }
    EXPECT_EQ(positions, (std::set<int>{0, 1, 2, 3, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
}

TEST_F(ConveyorRoomTest, BeltRunsAndTheLevelReversesItsRollers)
{
    ASSERT_NE(level, nullptr);
    Frames(8);
    DirtGenerator* g = Generator();
    ASSERT_NE(g, nullptr);
    ASSERT_FALSE(g->Group()->m_DiggableTiles.empty());
    // The pointer is kept over the next 40 frames, so the belt must be long enough that this cell
    // does not reach the far end and get destroyed meanwhile.
    const DiggableTile* first = g->Group()->m_DiggableTiles.front();
    const int x = first->xT;
    Frames(40);
    // Four cells are two whole blocks, covered in 40 * 0.02 = 0.8 seconds.
    EXPECT_GE(first->xT, x + 4) << "the belt carried its first block right";
    EXPECT_GT(g->m_TileCount, 0);

    ConveyorWallRoll::ChangeConveyorDirectionInLevel(*level);
    // The reversal is read some frames after the request: by then the pending flag must be down
    // again and the switched flag up.
    Frames(20);
    EXPECT_TRUE(level->m_ConveyorState.m_ConveyorDirectionSwitched);
    EXPECT_FALSE(level->m_ConveyorState.m_WillSwitchConveyorDirection);
    EXPECT_EQ(g->Group()->m_Direction, MovingProperty::DIRECTION::LEFT);
    for (ConveyorWallRoll* roll : level->m_ConveyorWallRolls) {
        ASSERT_FALSE(roll->m_Destructors.empty());
        // With the belt running left, blocks arrive at the generator's roller, so its destructor
        // has to be on. The other roller's must be off, or it would destroy blocks where they now
        // enter.
        EXPECT_EQ(roll->m_Destructors[0]->IsEnabled(), roll->IsGeneratorSide()) << "the far end lets blocks through";
    }
}

TEST(MovingPlatformRoomTest, BuiltRoomAttachesItsTriggeredPlatforms)
{
    engine::World world;
    engine::Scene& scene = world.CreateScene("Platform room");
    world.SetActiveScene(scene);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bm_platform_room.xml";
    // Eight cells make a row, so a cell's index gives its place. The first triggered platform
    // follows nine empty cells: index 9 is column 1 of row 1. The next are at 12 and 15, columns 4
    // and 7. Each path's x and y must name the cell of its platform, as they do here.
    engine::Files::WriteAtomic(file, std::string_view(
        "<level w=\"8\" h=\"6\"><t>Tile_16:8,-:32,Tile_16:8</t>"
        "<g>-:9,M_platform_triggered,-:2,M_platform_triggered,-:2,M_platform,-:32</g>"
        "<path x=\"1\" y=\"1\" pts=\"[1,1]>[2,1]\"/><path x=\"4\" y=\"1\" pts=\"[4,1]>[5,1]\"/>"
        "<path x=\"7\" y=\"1\" pts=\"[7,1]>[7,3]\"/></level>"));
    RoomBuildOptions options;
    options.file = file;
    options.theme = ThemeId::DK_CASTLE;
    Level* level = BuildRoom(scene, options);
    ASSERT_NE(level, nullptr);
    for (int i = 0; i < 4; ++i) world.RunFrame(0.02);
    ASSERT_EQ(level->m_MovingPlatforms.size(), 3u);
    MovingPlatform* a = level->m_MovingPlatforms[0];
    MovingPlatform* b = level->m_MovingPlatforms[1];
    MovingPlatform* plain = level->m_MovingPlatforms[2];
    EXPECT_EQ(a->m_PathObject->m_PathPoints.size(), 2u);
    // The neighbour is expected twice in the list, so code that walks the attached platforms meets
    // it twice.
    EXPECT_EQ(std::count(a->m_AttachedPlatforms.begin(), a->m_AttachedPlatforms.end(), b), 2) << "the build attached them";
    EXPECT_TRUE(plain->m_AttachedPlatforms.empty());
    EXPECT_TRUE(plain->m_PathObject->m_IsActivated);
    EXPECT_FALSE(a->m_PathObject->m_IsActivated) << "waits for its ambush";
    // The overload with an error code does not throw, so a file that can't be removed does not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove(file, ec);
    Level::SetContext(nullptr);
    StageController::Stage = 0;
    StageLink::Theme() = ThemeId::MUSHROOM;
}

} // namespace

// A scene going away destroys the level, and with it its tiles, before the belt's dirt groups: the
// groups forget the level and its tiles then, and go later without touching either.
TEST_F(ConveyorRoomTest, DirtGroupsOutlivingTheirLevelForgetItsTiles)
{
    ASSERT_NE(level, nullptr);
    Frames(8);
    // Handles instead of pointers, so that a group destroyed along with the level would show up as
    // null below and not as a stale address.
    std::vector<engine::Handle<engine::SceneObject>> groups;
    for (MovingDiggableTileGroup* group : level->MovingGroups()) {
        if (group && !group->m_DiggableTiles.empty()) groups.emplace_back(&group->GetObject());
    }
    ASSERT_FALSE(groups.empty());
    // As the scene's teardown may order it: the groups stand on their own and go after the level.
    for (const auto& handle : groups) handle.Get()->SetParent(nullptr, true);
    engine::SceneObject* levelObject = &level->GetObject();
    // The fixture's pointer is cleared before the level is destroyed, so nothing later can reach
    // it through the fixture.
    level = nullptr;
    engine::DestroyImmediate(levelObject);
    for (const auto& handle : groups) {
        engine::SceneObject* object = handle.Get();
        ASSERT_NE(object, nullptr);
        MovingDiggableTileGroup* group = object->GetComponent<MovingDiggableTileGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->m_DiggableTiles.empty());
        EXPECT_EQ(group->m_Level, nullptr);
        // Destroying the group now, with the level already gone, would touch freed cells if it had
        // kept any of them.
        engine::DestroyImmediate(object);
    }
}

