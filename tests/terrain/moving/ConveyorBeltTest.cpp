/*
 * Runs whole conveyor belts in a fake level and checks which blocks, rides and grid entries exist
 * after a given number of fixed steps. Tests place a belt, call StartBelts to lay the initial
 * fill, then advance with StepFixed, so step counts start at that fill. Positions come in two
 * scales: grid cells of 8 units, and tiles of 16 units, each the size of one block of 2 x 2 cells.
 * The speed gives the step counts: 16 units at 2 units a step make a block every 8 steps, at 0.5
 * units every 32.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/moving/MovingTestSupport.hpp"

namespace {

using DIRECTION = MovingProperty::DIRECTION;

// A ride that records where it came from, as a belt gem does.
class TestPassenger : public engine::Component, public IConveyorPassenger {
public:
    // The belt hands over the pattern and entry number the ride was built from. Collect passes the
    // same pair back to the generator, so it depends on this call having been made.
    void SetConveyorSource(DirtGenerator& generator, MovingDiggableTileGroup&, int pattern, int tileNumber) override
    {
        m_Generator = &generator;
        m_Pattern = pattern;
        m_TileNumber = tileNumber;
    }
    // Collected: the belt must not bring it back.
    void Collect() { m_Generator->RemoveObjInPattern(m_Pattern, m_TileNumber); }
    // Null here and -1 below differ from what the gem test expects (a generator, pattern 0, entry
    // 3), so a missing hand-over shows up as a failure.
    DirtGenerator* m_Generator = nullptr;
    int m_Pattern = -1;
    int m_TileNumber = -1;
};

class ConveyorBeltTest : public engine::test::WorldTest {
protected:
    ConveyorBeltTest()
    {
        TerrainTemplates::RegisterAll();
        for (const char* name : {"Ride1", "Ride2", "Ride3", "Ride4"}) {
            // The builder adds nothing: these rides matter as names in level.m_Built, which is how
            // the tests see what a block carried.
            engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) {});
        }
        // This template gets a TestPassenger, so a test can read back the source the belt gave it.
        engine::Templates::Register("Gem_ride", [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<TestPassenger>();
        });
        m_Set.m_Name = "belt dirt";
    }

    // A 12 x 4 tile room with one belt of five block positions (D = 5) from cell (x, 2).
    TestBelt Belt(FakeMovingLevel& level, DIRECTION direction, int speedSetting,
                  const std::map<int, std::string>& entries)
    {
        // A left belt runs towards lower columns, so its five blocks start at cells 16, 14, 12, 10
        // and 8; those of a right belt start at 2, 4, 6, 8 and 10. Both fit the 24 cells of a
        // 12-tile room.
        const int x = direction == DIRECTION::LEFT ? 16 : 2;
        TestBelt belt = MakeBelt(level, x, 2, direction, 5, speedSetting);
        // Entry numbers count from 1. A number left out gives a plain block without a ride, unlike
        // the hole entry, which gives no block at all.
        for (const auto& [k, name] : entries) belt.generator->AddObjectToPattern(0, k, name);
        return belt;
    }
    // Leaves no entry from 1 to 4 empty, so each block the generator makes also adds a name to
    // level.m_Built and can be counted there.
    static std::map<int, std::string> Rides()
    {
        return {{1, "Ride1"}, {2, "Ride2"}, {3, "Ride3"}, {4, "Ride4"}};
    }
    // Every member sits in the grid at its own cell and no cell holds a tile that is not a member there.
    static void ExpectGridMatchesGroup(const FakeMovingLevel& level, const MovingDiggableTileGroup& group)
    {
        const TileGrid& grid = *level.m_Front;
        // From group to grid: a member whose cell was cleared or taken over by another tile during
        // a shift fails here.
        for (const DiggableTile* tile : group.m_DiggableTiles) {
            EXPECT_EQ(grid.GetDiggableTile(tile->xT, tile->yT, true), tile) << tile->xT << ", " << tile->yT;
        }
        // From grid to tiles: an entry left behind by a shift points at a tile whose own xT and yT
        // have moved on. Empty cells are skipped, since holes and cuts leave them.
        for (int y = 0; y < grid.Height(); ++y) {
            for (int x = 0; x < grid.Width(); ++x) {
                const DiggableTile* held = grid.GetDiggableTile(x, y, true);
                if (!held) continue;
                EXPECT_TRUE(held->xT == x && held->yT == y) << "stale entry at " << x << ", " << y;
                EXPECT_TRUE(held->m_Go) << "dug cell still in the grid at " << x << ", " << y;
            }
        }
    }
    // Levels receive its address, so a test that needs other settings changes them before it
    // builds the level, as the slope test does.
    DiggableTileSet m_Set;
    engine::LogCapture m_Log;   // the bare test set has no border pictures
};

TEST_F(ConveyorBeltTest, FillHoldsEntriesOneToFourThenBlocksCarryFourThreeTwoOne)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 12, 4, &m_Set);
    TestBelt belt = Belt(level, DIRECTION::RIGHT, 3, Rides());
    StartBelts(level);

    EXPECT_EQ(belt.generator->m_DistanceDestructorInTiles, 5);
    // Four entries against five block positions: the fill runs out at block 4, and the generator
    // then works down from entry 4.
    EXPECT_EQ(belt.generator->m_LengthPatternInTiles, 4);
    ASSERT_EQ(level.m_Blocks.size(), 5u) << "blocks 0 ... 4";
    const std::vector<std::string> fill = {"Ride1", "Ride2", "Ride3", "Ride4"};
    EXPECT_EQ(level.BuiltNames(), fill) << "entries 1 ... 4 on blocks 0 ... 3, nothing on block 4";
    for (int i = 0; i < 4; ++i) {
        // m_Built counts in tiles: block 0 at cell 2 is tile 1, block 3 at cell 8 is tile 4.
        EXPECT_EQ(level.m_Built[static_cast<size_t>(i)].xT, 1 + i);
        EXPECT_EQ(level.m_Built[static_cast<size_t>(i)].yT, 1);
    }
    for (int i = 0; i < 5; ++i) {
        // The grid counts in cells, so neighbouring blocks are two columns apart.
        DiggableTile* cell = level.m_Front->GetDiggableTile(2 + 2 * i, 2, true);
        ASSERT_NE(cell, nullptr) << "block " << i;
        EXPECT_EQ(cell->m_MovingDiggableTileGroup, belt.group);
        EXPECT_TRUE(cell->m_CanCreateGround);
    }
    EXPECT_EQ(level.m_Initial.size(), 20u) << "every fill cell gets its borders drawn";

    // Speed 2: a block every 8 steps, the first at the ninth.
    StepFixed(8);
    EXPECT_EQ(level.m_Built.size(), 4u);
    // 41 steps in total: blocks come at 9, 17, 25, 33 and 41, carrying entries 4, 3, 2, 1 and then
    // 4 again as the cycle restarts.
    StepFixed(8 * 4 + 1);
    const std::vector<std::string> all = {"Ride1", "Ride2", "Ride3", "Ride4", "Ride4",
                                          "Ride3", "Ride2", "Ride1", "Ride4"};
    EXPECT_EQ(level.BuiltNames(), all);
    for (size_t i = 4; i < level.m_Built.size(); ++i) EXPECT_EQ(level.m_Built[i].xT, 1) << "made at the generator";
}

// Blocks glide by units while the grid knows whole cells, so a tile's xT jumps at one moment
// between two cells. The test pins that moment from both sides: one step before it and right after
// it.
TEST_F(ConveyorBeltTest, GridShiftsWhenTheBlocksHaveGlidedAboutHalfACell)
{
    struct Case {
        DIRECTION direction;
        // One update moves one unit here, so this is also the distance before the first shift: 4
        // units to the right or 5 to the left, in a cell of 8.
        int updatesToShift;
        int step;
        // A right-running block on columns x and x + 1 moves to x + 1 and x + 2 and frees x. A
        // left-running one moves to x - 1 and x and frees x + 1.
        int vacatedColumn;   // of the generator's block, relative to the generator
    };
    const Case cases[] = {{DIRECTION::RIGHT, 4, 1, 0}, {DIRECTION::LEFT, 5, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        FakeMovingLevel& level = MakeMovingLevel(world, 12, 4, &m_Set);
        // At speed setting 1 the next block is due at step 33, after the checks have ended at step
        // 24 (right) or 26 (left), so no new block refills the vacated column.
        TestBelt belt = Belt(level, c.direction, 1, {});
        StartBelts(level);
        const int x = belt.generator->m_XT;
        DiggableTile* cell = level.m_Front->GetDiggableTile(x, 2, true);
        ASSERT_NE(cell, nullptr);
        const float startX = level.m_Blocks.front()->Position().x;

        // Update frequency 2 at 0.5 units a step: one unit every second step.
        StepFixed(2 * c.updatesToShift - 1);
        EXPECT_EQ(level.m_Front->GetDiggableTile(x, 2, true), cell) << "not yet";
        StepFixed(1);
        EXPECT_EQ(cell->xT, x + c.step);
        EXPECT_EQ(level.m_Front->GetDiggableTile(x + c.step, 2, true), cell);
        EXPECT_EQ(level.m_Front->GetDiggableTile(x + c.vacatedColumn, 2, true), nullptr);
        EXPECT_FLOAT_EQ(level.m_Blocks.front()->Position().x, startX + static_cast<float>(c.step * c.updatesToShift));
        ExpectGridMatchesGroup(level, *belt.group);
        // Then every 8 updates.
        StepFixed(2 * 8 - 1);
        EXPECT_EQ(cell->xT, x + c.step);
        StepFixed(1);
        EXPECT_EQ(cell->xT, x + 2 * c.step);
        ExpectGridMatchesGroup(level, *belt.group);
        // The next case builds its own level in the same world, so this one is destroyed and a
        // step is run before moving on.
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

TEST_F(ConveyorBeltTest, SpeedChangeTakesEffectAtTheNextBlockAndItsPeriodCountsFromOne)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 12, 4, &m_Set);
    std::map<int, std::string> entries = Rides();
    TestBelt belt = Belt(level, DIRECTION::RIGHT, 3, entries);
    StartBelts(level);
    std::vector<int> blockSteps;
    // 90 steps take in the blocks at 49 and 81 and stop before the next one at 113.
    for (int step = 1; step <= 90; ++step) {
        // Step 12 falls between the blocks of steps 9 and 17, so the period already running has to
        // finish at the old speed.
        if (step == 12) belt.generator->ScheduleSpeedChange(1);
        const size_t before = level.m_Built.size();
        StepFixed(1);
        if (level.m_Built.size() > before) blockSteps.push_back(step);
    }
    // Every 8 steps at speed 2; the change waits for the block of step 17, then 32 steps apart.
    const std::vector<int> expected = {9, 17, 49, 81};
    EXPECT_EQ(blockSteps, expected);
    EXPECT_FLOAT_EQ(belt.group->m_MoveSpeed, 0.5f);
    // The request is used up once the new speed is in force.
    EXPECT_FALSE(belt.generator->m_WillChangeSpeed);
}

TEST_F(ConveyorBeltTest, HoleEntryLeavesAGapInTheFillAndEveryCycle)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 12, 4, &m_Set);
    [[maybe_unused]] TestBelt belt = Belt(level, DIRECTION::RIGHT, 3,
                                          {{1, "Ride1"}, {2, std::string(DirtGenerator::kHoleName)}, {3, "Ride3"}, {4, "Ride4"}});
    StartBelts(level);
    // Five positions less the hole. Block 4 lies beyond the entries and is still made, as plain
    // dirt.
    EXPECT_EQ(level.m_Blocks.size(), 4u);
    EXPECT_EQ(level.m_Front->GetDiggableTile(4, 2, true), nullptr) << "block position 1 is the gap";
    EXPECT_NE(level.m_Front->GetDiggableTile(2, 2, true), nullptr);
    EXPECT_NE(level.m_Front->GetDiggableTile(6, 2, true), nullptr);

    // One cycle: entries 4, 3, (hole), 1; the generator's cells after each block moment.
    std::vector<bool> filled;
    // This one step puts the checks in the loop at steps 9, 17, 25 and 33, each right at a block
    // moment.
    StepFixed(1);
    for (int moment = 0; moment < 4; ++moment) {
        StepFixed(8);
        // The previous block has moved on by then, so the cell is filled if this moment made a new
        // block and empty if it met the hole.
        filled.push_back(level.m_Front->GetDiggableTile(2, 2, true) != nullptr);
    }
    EXPECT_EQ(filled, (std::vector<bool>{true, true, false, true}));
    // The fill in rising order without entry 2, then the cycle in falling order.
    const std::vector<std::string> names = {"Ride1", "Ride3", "Ride4", "Ride4", "Ride3", "Ride1"};
    EXPECT_EQ(level.BuiltNames(), names);
}

TEST_F(ConveyorBeltTest, CollectedGemIsNotMadeAgainButOtherRidesAre)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 12, 4, &m_Set);
    TestBelt belt = Belt(level, DIRECTION::RIGHT, 3, {{1, "Ride1"}, {3, "Gem_ride"}, {4, "Ride4"}});
    StartBelts(level);
    ASSERT_EQ(level.m_Built.size(), 3u);
    // Entry 2 has no name, so the gem of entry 3 is the second object built and has index 1.
    TestPassenger* gem = level.m_Built[1].object->GetComponent<TestPassenger>();
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->m_Generator, belt.generator);
    EXPECT_EQ(gem->m_Pattern, 0);
    EXPECT_EQ(gem->m_TileNumber, 3);
    // Takes entry 3 out of the pattern. The cycle keeps its length of four, so the eight blocks at
    // steps 9 to 65 bring 4, nothing, nothing, 1, and the same again.
    gem->Collect();

    StepFixed(8 * 8 + 1);   // two cycles
    const std::vector<std::string> names = {"Ride1", "Gem_ride", "Ride4", "Ride4", "Ride1", "Ride4", "Ride1"};
    EXPECT_EQ(level.BuiltNames(), names);
}

TEST_F(ConveyorBeltTest, DugOrDestroyedMembersLeaveNoStaleGridEntry)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 12, 4, &m_Set);
    TestBelt belt = Belt(level, DIRECTION::RIGHT, 1, {});
    StartBelts(level);
    // A cut cell of block 1 and the whole of block 2's object.
    DiggableTile* cut = level.m_Front->GetDiggableTile(5, 3, true);
    ASSERT_NE(cut, nullptr);
    // Digging takes one cell out of its block, while destroying the object below takes four at
    // once, so members are lost in two different ways.
    cut->HitTile(nullptr, false);
    engine::SceneObject* whole = level.m_Blocks[2].Get();
    ASSERT_NE(whole, nullptr);
    engine::Destroy(whole);
    StepFixed(8);   // the first shift
    ExpectGridMatchesGroup(level, *belt.group);
    // 20 cells come from the fill, and the next block is not due until step 33, so none are added
    // before this count.
    EXPECT_EQ(belt.group->m_DiggableTiles.size(), 20u - 1u - 4u);
    // Compares addresses and does not read through cut, so it makes no difference whether that
    // tile still exists.
    for (const DiggableTile* tile : belt.group->m_DiggableTiles) EXPECT_NE(tile, cut);
    // The second shift comes at step 24, so the emptied cells are carried through one more move.
    StepFixed(16);
    ExpectGridMatchesGroup(level, *belt.group);
}

TEST_F(ConveyorBeltTest, TwoStackedGeneratorsStepTogether)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 12, 6, &m_Set);
    // Cell rows 2 and 4 are tile rows 1 and 2, so the belts lie directly one above the other.
    TestBelt upper = MakeBelt(level, 2, 2, DIRECTION::RIGHT, 5, 3);
    TestBelt lower = MakeBelt(level, 2, 4, DIRECTION::RIGHT, 5, 3);
    upper.generator->AddObjectToPattern(0, 4, "Ride4");
    lower.generator->AddObjectToPattern(0, 4, "Ride4");
    StartBelts(level);
    // The upper generator leads: it has no main generator itself and lists the lower one.
    EXPECT_EQ(lower.generator->mainGenerator, upper.generator);
    EXPECT_EQ(upper.generator->mainGenerator, nullptr);
    ASSERT_EQ(upper.generator->m_Generators.size(), 1u);
    EXPECT_EQ(upper.generator->m_Generators[0], lower.generator);
    // Drops the Ride4 that each belt's fill put on its block 3, so that the count below covers new
    // blocks alone.
    level.m_Built.clear();
    StepFixed(9);
    ASSERT_EQ(level.m_Built.size(), 2u) << "both belts made their block in the ninth step";
    EXPECT_EQ(level.m_Built[0].yT, 1);
    EXPECT_EQ(level.m_Built[1].yT, 2);
    EXPECT_EQ(upper.generator->m_Timer, lower.generator->m_Timer);
}

TEST_F(ConveyorBeltTest, DestructorTakesArrivingBlocksBackIntoThePool)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 12, 4, &m_Set);
    TestBelt belt = Belt(level, DIRECTION::RIGHT, 3, {});
    StartBelts(level);
    // Block 4 reaches the destructor's cells (position 6) after about a block and a half.
    StepFixed(8 * 3);
    EXPECT_FALSE(belt.group->m_DiggableBigTilePool.empty());
    ExpectGridMatchesGroup(level, *belt.group);
    // In 24 steps the belt travels 48 units, or 6 cells. Block 3 began at cell 8 and would now
    // fill columns 14 and 15 if the destructor had not taken it.
    for (int y = 2; y <= 3; ++y) {
        for (int x = 14; x <= 15; ++x) EXPECT_EQ(level.m_Front->GetDiggableTile(x, y, true), nullptr);
    }
    // The pool hands the block out again at the generator.
    const size_t pooled = belt.group->m_DiggableBigTilePool.size();
    StepFixed(8);
    // A block is due at step 25, within these 8 steps, but another may arrive at the far end
    // meanwhile. The pool may therefore stay level but must not grow.
    EXPECT_LE(belt.group->m_DiggableBigTilePool.size(), pooled);
}

TEST_F(ConveyorBeltTest, BorderPiecesOfBeltDirtRideItsBlock)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 12, 4, &m_Set);
    TestBelt belt = Belt(level, DIRECTION::RIGHT, 1, {});
    StartBelts(level);
    DiggableTile* cell = level.m_Front->GetDiggableTile(6, 2, true);
    ASSERT_NE(cell, nullptr);
    cell->CreateBorder("flat top", false, false);
    ASSERT_EQ(cell->m_BorderTiles.size(), 1u);
    engine::SceneObject* piece = cell->m_BorderTiles[0].go.Get();
    ASSERT_NE(piece, nullptr);
    // The piece hangs on the block's object, which is what carries it along; the position checks
    // below are in world units.
    EXPECT_EQ(piece->Parent(), &cell->m_BigTile->GetObject());
    EXPECT_EQ(piece->Position().x, cell->WorldCenter().x);
    EXPECT_EQ(piece->Position().z, 2.0f);
    const float x = piece->Position().x;
    // 8 steps at 0.5 units make the 4 units expected below.
    StepFixed(8);
    EXPECT_FLOAT_EQ(piece->Position().x, x + 4.0f) << "carried with the belt";
    (void)belt;
}

TEST_F(ConveyorBeltTest, SlopesOnBeltDirtRideTheBelt)
{
    m_Set.m_AddRoundedCorners = true;
    m_Set.m_TriangleTile_prefab = std::string(TerrainTemplates::kSlope);
    FakeMovingLevel& level = MakeMovingLevel(world, 12, 4, &m_Set);
    TestBelt belt = Belt(level, DIRECTION::RIGHT, 1, {});
    StartBelts(level);
    // Cut the top-right cell of block 1: its top-left cell gets a slope beside it.
    DiggableTile* cut = level.m_Front->GetDiggableTile(5, 2, true);
    ASSERT_NE(cut, nullptr);
    cut->HitTile(nullptr, false);
    level.m_Front->AddTriangleCornersFromPosition(4, 2, 0, 0, false, true);
    DiggableTile* slope = level.m_Front->GetDiggableTile(5, 2, true);
    ASSERT_NE(slope, nullptr);
    // The dug tile occupied this same cell, so the triangle flag proves that the lookup found the
    // new tile.
    ASSERT_TRUE(slope->m_IsTriangle);
    EXPECT_EQ(slope->m_MovingDiggableTileGroup, belt.group);
    const DiggableTile* support = level.m_Front->GetDiggableTile(4, 3, true);
    const engine::Vec2 at = slope->WorldCenter();
    // The support lies diagonally below and to the left. One column adds 8 units in x, and one row
    // up adds 8 in y, because rows count downwards while world y grows upwards.
    EXPECT_FLOAT_EQ(at.x, support->WorldCenter().x + 8.0f);
    EXPECT_FLOAT_EQ(at.y, support->WorldCenter().y + 8.0f);
    StepFixed(8);
    EXPECT_EQ(slope->xT, 6) << "shifted with the belt";
    EXPECT_FLOAT_EQ(slope->WorldCenter().x, at.x + 4.0f);
    ExpectGridMatchesGroup(level, *belt.group);
}

} // namespace
