/*
 * Builds two room files through BuildRoom and checks that the objects in them come out present,
 * wired to each other and free of logged errors. The laser test goes through a fixture that builds
 * the room in its constructor, while the hazard test does the same setup inline. In both, a few
 * frames run before the first look at the objects, which are then found by component type under
 * the level's root. Both also end by putting the level context, stage number and theme back,
 * because these are static and would carry over into later tests in the same process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/BoulderWithGravity.hpp"
#include "terrain/hazards/BouncyMushroom.hpp"
#include "terrain/hazards/ChandelierPlatform.hpp"
#include "terrain/hazards/CoalPile.hpp"
#include "terrain/hazards/ScrewPlatform.hpp"
#include "terrain/hazards/SmallLaser.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"
#include "terrain/hazards/WaterWheel.hpp"
#include "terrain/hazards/WeightBlock.hpp"
#include "terrain/hazards/SmallLaserSwitch.hpp"
#include "terrain/hazards/Spike.hpp"

namespace {

// Evaluated during static initialisation, before main runs, so DataPath has to give its answer
// that early.
const std::filesystem::path kRooms = engine::Paths::DataPath() / "levels" / "test_rooms";

// The laser test room, with the spikes the enemies folder's template builds: a beam between two ends on row 2 wired to the switch on row 4, a
// blinking end on row 4 and a row of spikes on the floor.
class LaserRoomTest : public ::testing::Test {
protected:
    // The spike template is registered before the room is built, so it is already there when the
    // room file is read. A null level is left for the test body to catch, because gtest's fatal
    // assertions cannot be used in a constructor.
    LaserRoomTest()
    {
        DoDamage::RegisterSpikeTemplate();
        engine::Scene& scene = world.CreateScene("Laser room");
        world.SetActiveScene(scene);
        RoomBuildOptions options;
        options.file = kRooms / "laser_room.xml";
        level = BuildRoom(scene, options);
    }
    // The destructor body runs before the members are destroyed, so the context is cleared while
    // the world is still alive.
    ~LaserRoomTest() override
    {
        Level::SetContext(nullptr);
        StageController::Stage = 0;
        StageLink::Theme() = ThemeId::MUSHROOM;
    }
    void Frames(int n)
    {
        // Each frame advances 0.02 seconds, so 50 frames make one second.
        for (int i = 0; i < n; ++i) world.RunFrame(0.02);
    }
    // Dereferences level, so a test must first assert that it is not null.
    template <class T>
    std::vector<T*> All() const
    {
        return level->GetObject().GetComponentsInChildren<T>(true);
    }
    // Compares editor tile coordinates as stored in the laser's data, not world positions. Returns
    // the first match, or null when no laser has that tile.
    SmallLaser* EndAt(int xe, int ye) const
    {
        for (SmallLaser* l : All<SmallLaser>()) {
            if (l->m_Data.xEditorTile == xe && l->m_Data.yEditorTile == ye) return l;
        }
        return nullptr;
    }

    // Declared before the world, so it is constructed first and destroyed last, and also captures
    // what is logged while the room is built.
    engine::LogCapture log;
    engine::World world;
    Level* level = nullptr;
};

TEST_F(LaserRoomTest, RoomWiresItsLasersSwitchAndSpikes)
{
    ASSERT_NE(level, nullptr);
    Frames(4);
    SmallLaser* wired = EndAt(1, 2);
    SmallLaser* blinking = EndAt(1, 4);
    ASSERT_NE(wired, nullptr);
    ASSERT_NE(blinking, nullptr);
    EXPECT_EQ(wired->m_TilesInGroup.size(), 4u) << "three beam pieces and the far end";
    EXPECT_TRUE(wired->m_ConnectedToSwitch);
    EXPECT_EQ(blinking->m_OnOffValue, 1);
    EXPECT_EQ(blinking->m_TilesInGroup.size(), 2u);

    std::vector<SmallLaserSwitch*> switches = All<SmallLaserSwitch>();
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0]->m_LaserEnds.size(), 1u);

    std::vector<std::string> pictures;
    std::vector<Spike*> spikes = All<Spike>();
    // Sorted by column so that the pictures read from left to right whatever order the search
    // returns: a run of four spikes gives left, middle, middle, right, and a lone one gives
    // single.
    std::sort(spikes.begin(), spikes.end(), [](const Spike* a, const Spike* b) { return a->m_XT < b->m_XT; });
    for (const Spike* s : spikes) pictures.push_back(s->AnimationName());
    EXPECT_EQ(pictures, (std::vector<std::string>{"left", "middle", "middle", "right", "single"}));
    EXPECT_TRUE(level->FrontGrid()->GetProperty(8, 12, TileGrid::TILEABLE_SPIKE));
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);

    // With the four frames above this makes 54, or 1.08 seconds of game time.
    Frames(50);
    EXPECT_FALSE(blinking->IsOn()) << "fifty steps on";
    EXPECT_TRUE(wired->IsOn()) << "a wired beam waits for its switch";
}

} // namespace

namespace {

// The hazard test room: a weight block over a boulder on dirt, a pair of screw platforms, a coal
// pile wired to a triggered block, a sand block, a bouncy mushroom, a chandelier and a water wheel
// wired to its door.
TEST(HazardRoomTest, RoomBuildsEachHazardWithoutComplaint)
{
    engine::LogCapture log;
    engine::World world;
    engine::Scene& scene = world.CreateScene("Hazard room");
    world.SetActiveScene(scene);
    RoomBuildOptions options;
    options.file = kRooms / "hazard_room.xml";
    Level* level = BuildRoom(scene, options);
    ASSERT_NE(level, nullptr);
    for (int i = 0; i < 4; ++i) world.RunFrame(0.02);
    engine::SceneObject& root = level->GetObject();
    EXPECT_EQ(root.GetComponentsInChildren<WeightBlock>(true).size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<BoulderWithGravity>(true).size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<ScrewPlatform>(true).size(), 2u);
    EXPECT_EQ(root.GetComponentsInChildren<SandBlock>(true).size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<BouncyMushroom>(true).size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<ChandelierPlatform>(true).size(), 1u);
    std::vector<WaterWheel*> wheels = root.GetComponentsInChildren<WaterWheel>(true);
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(wheels[0]->DoorCount(), 1u) << "the connection hands the door to its wheel";
    std::vector<CoalPile*> piles = root.GetComponentsInChildren<CoalPile>(true);
    ASSERT_EQ(piles.size(), 1u);
    std::vector<TriggeredBlock*> blocks = root.GetComponentsInChildren<TriggeredBlock>(true);
    ASSERT_EQ(blocks.size(), 1u);
    // Feeds exactly the number of coals needed to light the furnace. No frame runs before the
    // check, so the timer value of 1 is what these calls themselves leave behind.
    for (int i = 0; i < CoalPile::kCoalsToLight; ++i) piles[0]->FurnaceEatCoal();
    EXPECT_EQ(blocks[0]->TriggerTimer(), 1) << "the connection wired the block to the furnace";
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
    Level::SetContext(nullptr);
    StageController::Stage = 0;
    StageLink::Theme() = ThemeId::MUSHROOM;
}

} // namespace
