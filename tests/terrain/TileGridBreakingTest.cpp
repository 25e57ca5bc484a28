/*
 * Checks how walls break, how coal burns, how ash crumbles under the hero and how walls are merged
 * into rectangles. A call such as Hit, SpreadFireFromPosition or DelayedCrumble mostly just
 * schedules work, so the tests advance frames or fixed steps and look at the grid just before and
 * at the moment of change. Grid cells, tile objects, random draws and pooled effects serve as
 * evidence. The hero, stage and hazard links are shared by the whole program, so a test that
 * replaces one puts it back before its local variables go.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "terrain/TerrainStageLink.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/TerrainTestSupport.hpp"

namespace {

class TileGridBreakingTest : public engine::test::WorldTest {
protected:
    // Matches the two by two cells that AddWall fills by default.
    TileGridBreakingTest() { m_Walls.SIZE = 2; }
    // Adds a breakable wall with an object to show. Tests see a break by that object's
    // disappearance, so a wall without one could not be checked. A null set means the fixture's
    // own; pass another for a wall of a different kind.
    AutoTile& Breakable(FakeTerrainLevel& level, int x, int y, const AutoTilingSet* set = nullptr)
    {
        AutoTile& wall = level.AddWall(x, y, set ? set : &m_Walls);
        wall.m_Breakable = true;
        engine::SceneObject& look = level.m_Object->CreateChild("wall look");
        wall.AttachPrefab(&look, nullptr);
        return wall;
    }
    AutoTilingSet m_Walls;
};

TEST_F(TileGridBreakingTest, BreakTileEmptiesTheCellsOfTheGridThatOwnsTheWall)
{
    // The upper level has 4 rows of 8 units, so placed at y 32 its lower edge meets the top of the
    // level at 0.
    FakeTerrainLevel upper(world, 4, 2, {0.0f, 32.0f});
    FakeTerrainLevel level(world, 4, 2);
    ChainGrids(upper, level);
    AutoTile& wall = Breakable(upper, 2, 2);
    // Row -2 lies above this grid, so the lookup moves on to the upper one: -2 + 4 gives row 2.
    ASSERT_EQ(level.m_Front->GetAutoTile(2, -2), &wall);
    TileGrid::BreakTile(*level.m_Front, 2, -2);   // looked up from the level below
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        // Read from the upper grid itself, as the break has to clear all four cells there and not
        // just the one that was asked for.
        EXPECT_EQ(upper.m_Front->GetAutoTileWithinLevel(2 + dx, 2 + dy), nullptr) << dx << "," << dy;
    }
}

TEST_F(TileGridBreakingTest, StripBreaksRingByRing)
{
    FakeTerrainLevel level(world, 4, 2);
    AutoTile& a = Breakable(level, 0, 0);
    AutoTile& b = Breakable(level, 2, 0);
    AutoTile& c = Breakable(level, 4, 0);
    // Same settings under another id. The foreign wall touches the end of the strip, so it would
    // break too if the spread did not compare kinds.
    AutoTilingSet other = m_Walls;
    other.m_Id = 9;
    AutoTile& foreign = Breakable(level, 6, 0, &other);
    const AutoTile* walls[3] = {&a, &b, &c};
    // The first argument chooses ring by ring; the call only starts the sequence, and nothing has
    // changed yet after two frames.
    a.Hit(false, false, 1.0f);

    // Grid and object are checked apart because a neighbour leaves the grid one ring, 0.06 s,
    // before its object goes: the hero can pass before the wall is seen to break.
    struct Moment {
        int frames;   // of 0.02 s
        bool inGrid[3];
        bool shown[3];
    };
    const Moment moments[] = {
        {2, {true, true, true}, {true, true, true}},
        {3, {false, false, true}, {false, true, true}},     // 0.06 s: the hit block breaks, the middle leaves the grid
        {5, {false, false, true}, {false, true, true}},
        {6, {false, false, false}, {false, false, true}},   // 0.12 s: the middle breaks, the far one leaves the grid
        {8, {false, false, false}, {false, false, true}},
        {9, {false, false, false}, {false, false, false}},  // 0.18 s: the far one breaks
    };
    int ran = 0;
    for (const Moment& m : moments) {
        // The frame numbers count from the hit, so going from moment 3 to moment 5 runs two more
        // frames.
        while (ran < m.frames) {
            RunFrame(0.02);
            ++ran;
        }
        SCOPED_TRACE(m.frames);
        const int xs[3] = {0, 2, 4};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(level.m_Front->GetAutoTileWithinLevel(xs[i], 0) != nullptr, m.inGrid[i]) << i;
            // A destroyed object reads as empty here, and the wall itself can still be asked,
            // since the level owns it to the end.
            EXPECT_EQ(static_cast<bool>(walls[i]->m_GameObject), m.shown[i]) << i;
        }
    }
    EXPECT_EQ(level.m_Front->GetAutoTileWithinLevel(6, 0), &foreign);
}

// Breaking a wall, at once or ring by ring, asks the hero to stop its fall, once per hit.
TEST_F(TileGridBreakingTest, AHitWallStopsTheHerosFall)
{
    for (bool allAtOnce : {false, true}) {
        SCOPED_TRACE(allAtOnce ? "all at once" : "ring by ring");
        int stops = 0;
        TerrainHeroLink::Services().stopFallOnBrokenWall = [&] { ++stops; };
        FakeTerrainLevel level(world, 4, 2);
        AutoTile& a = Breakable(level, 0, 0);
        Breakable(level, 2, 0);
        a.Hit(allAtOnce, false, 1.0f);
        EXPECT_EQ(stops, 1);
        // The installed function refers to the local counter, so it has to be removed before the
        // counter goes out of scope.
        TerrainHeroLink::Reset();
    }
}

TEST_F(TileGridBreakingTest, AllAtOnceBreaksWithoutEffectsAndCanWaitForTheSideRooms)
{
    FakeTerrainLevel level(world, 4, 2);
    AutoTile& a = Breakable(level, 0, 0);
    Breakable(level, 2, 0);
    // Break effects draw random numbers, so a count of zero at the end shows that none were made.
    engine::RandomDrawRecorder recorder;
    a.Hit(true, true, 1.0f);
    // With the second argument true the break is put in eList and the wall stays in the grid until
    // PlayCoroutines runs it.
    EXPECT_EQ(level.m_Front->eList.size(), 1u);
    EXPECT_NE(level.m_Front->GetAutoTileWithinLevel(0, 0), nullptr);
    level.m_Front->PlayCoroutines();
    EXPECT_EQ(level.m_Front->GetAutoTileWithinLevel(0, 0), nullptr);
    EXPECT_EQ(level.m_Front->GetAutoTileWithinLevel(2, 0), nullptr);
    EXPECT_EQ(recorder.Count(), 0);
}

namespace {
// A stage link with a chosen stage number. It installs itself when built and uninstalls itself
// when destroyed, so it is in force exactly for its scope.
class FakeStage final : public ITerrainStageLink {
public:
    explicit FakeStage(int stage) : m_Stage(stage) { TerrainStageLink::Install(this); }
    ~FakeStage() override { TerrainStageLink::Uninstall(this); }
    // There is no pool behind this link, so a piece handed in is destroyed, and a request for one
    // gives null.
    void AddToDirtTileBorderPool(engine::SceneObject& piece, const DiggableTileSet*) override { engine::Destroy(&piece); }
    engine::SceneObject* GetDirtBorderFromPool(engine::SceneObject*) override { return nullptr; }
    void AddTrackedMesh(const engine::MeshPtr&) override {}
    void ClearTrackedMesh(const engine::MeshPtr&) override {}
    // Returned by reference, so terrain code can change the counters held here.
    int& DirtSpikeTimer() override { return m_SpikeTimer; }
    int& SecretsLeft() override { return m_Secrets; }
    int StageNumber() const override { return m_Stage; }

private:
    int m_Stage;
    int m_SpikeTimer = 0;
    int m_Secrets = 10;
};

// A seed whose first draw of 0 ... 1 lies above (or not above) the given value.
int32_t SeedWithFirstValue(bool above, float value)
{
    // Tries seeds in turn until one fits, so the value has to lie inside the range: no draw lies
    // above 1, and such a search would not end. The generator is left one draw further on, and the
    // caller has to set the seed again.
    for (int32_t seed = 1;; ++seed) {
        engine::Random::InitState(seed);
        if ((engine::Random::Range(0.0f, 1.0f) > value) == above) return seed;
    }
}
} // namespace

TEST_F(TileGridBreakingTest, BossAndLastStageTunnelRoomsShowThreeBreaksInFour)
{
    struct Case {
        const char* name;
        bool boss;
        bool tunnel;
        int stage;
        bool thinned;
    };
    const Case cases[] = {
        {"ordinary level of stage 3", false, false, 3, false},
        {"boss level", true, false, 1, true},
        {"tunnel room of stage 3", false, true, 3, true},
        {"tunnel room of stage 2", false, true, 2, false},
    };
    for (const Case& c : cases) {
        for (bool drawAbove : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (drawAbove ? ", draw above 0.75" : ", draw at most 0.75"));
            // Made anew in each round and gone at its end, so two stages are never installed
            // together.
            FakeStage stage(c.stage);
            FakeTerrainLevel level(world, 2, 2);
            level.m_BossLevel = c.boss;
            level.m_TunnelEntrance = c.tunnel;
            AutoTile& wall = Breakable(level, 0, 0);
            wall.Hit(false, false, 1.0f);
            // Seeded after the hit and before the break, so the break's first draw is the one
            // searched for.
            engine::Random::InitState(SeedWithFirstValue(drawAbove, 0.75f));
            engine::RandomDrawRecorder recorder;
            for (int i = 0; i < 4; ++i) RunFrame(0.02);
            ASSERT_FALSE(wall.m_GameObject);   // broken after 0.06 s
            ASSERT_GE(recorder.Count(), 1);
            // The first draw tells the two kinds of level apart: a thinned level first draws a
            // float to decide whether to show the break, an ordinary one goes straight to the
            // effects.
            const engine::DrawRecord& first = recorder.Draws()[0];
            if (!c.thinned) {
                // The effects' own first draw: the dust puff's one in two.
                EXPECT_EQ(first.kind, engine::DrawKind::RANGE_INT);
                EXPECT_EQ(first.b, 2.0);
                continue;
            }
            EXPECT_EQ(first.kind, engine::DrawKind::RANGE_FLOAT);
            EXPECT_EQ(first.a, 0.0);
            EXPECT_EQ(first.b, 1.0);
            // A draw above 0.75 drops the effects and one of 0.75 or less shows them, which gives
            // three breaks in four.
            if (drawAbove) {
                EXPECT_EQ(recorder.Count(), 1);   // no effects, so none of their draws
            } else {
                ASSERT_GE(recorder.Count(), 2);
                EXPECT_EQ(recorder.Draws()[1].kind, engine::DrawKind::RANGE_INT);
            }
        }
    }
    // The generator is shared, so the seed must not carry over into later tests.
    engine::Random::ResetToDefault();
}

TEST_F(TileGridBreakingTest, CoalCatchesAfterAFifthOfASecondAndBurnsThirtySteps)
{
    FakeTerrainLevel level(world, 2, 2);
    DiggableTileSet coal;
    coal.m_Id = DiggableTileSet::COAL;
    DiggableTileSet plain;
    level.Draw({"ccd.", "....", "....", "...."}, &coal);
    for (int x = 0; x < 3; ++x) {
        DiggableTile* t = level.m_Front->GetDiggableTile(x, 0, true);
        // All three cells were drawn with the coal set; the third is turned into plain dirt to
        // stand next to the fire.
        if (x == 2) t->m_DiggableTileSet = &plain;
        t->m_Go = &level.m_Object->CreateChild("cell");
    }
    DiggableTile& first = *level.m_Front->GetDiggableTile(0, 0, true);
    DiggableTile& second = *level.m_Front->GetDiggableTile(1, 0, true);
    DiggableTile& dirt = *level.m_Front->GetDiggableTile(2, 0, true);
    level.m_Front->SpreadFireFromPosition(0, 0);
    // The cell is marked at once but catches later, between 0.1 and 0.12 s.
    EXPECT_TRUE(first.m_ScheduledToBeBurntByFloodFill);
    RunFrame(0.1);
    EXPECT_FALSE(first.m_Burnt);
    RunFrame(0.02);   // 0.12 s
    EXPECT_TRUE(first.m_Burnt);
    EXPECT_TRUE(second.m_ScheduledToBeBurntByFloodFill);
    // Another 0.12 s carries the fire one cell further: the second coal burns and has already
    // marked the dirt beside it, which then does not catch.
    for (int i = 0; i < 6; ++i) RunFrame(0.02);
    EXPECT_TRUE(second.m_Burnt);
    EXPECT_TRUE(dirt.m_ScheduledToBeBurntByFloodFill);
    EXPECT_FALSE(dirt.m_Burnt) << "only coal burns";
    while (first.m_Burnt) RunFrame(0.02);
    // When the fire is out, both the timer and the mark are cleared.
    EXPECT_EQ(first.m_BurningTimer, 0);
    EXPECT_FALSE(first.m_ScheduledToBeBurntByFloodFill);
}

TEST_F(TileGridBreakingTest, BreakBurnAndCrumbleEffectsComeFromTheSharedPool)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_grid_effects";
    // The folder has to exist before its path goes to the pool.
    std::filesystem::create_directories(dir);
    // Names the effects this test counts; the pool must be in place before anything breaks or
    // burns.
    pooltest::PoolScope pool(world, dir, {"secret dust puff", "tile fire", "flame coal", "crumble puff"});
    ASSERT_NE(pool.pool, nullptr);

    FakeTerrainLevel walls(world, 2, 2);
    AutoTile& wall = Breakable(walls, 0, 0);
    wall.Hit(false, false, 1.0f);
    for (int i = 0; i < 4; ++i) RunFrame(0.02);
    ASSERT_FALSE(wall.m_GameObject);
    EXPECT_EQ(pool.Live("secret dust puff"), 1) << "a delayed break puffs";

    FakeTerrainLevel coalRoom(world, 2, 2);
    DiggableTileSet coal;
    coal.m_Id = DiggableTileSet::COAL;
    coalRoom.Draw({"c...", "....", "....", "...."}, &coal);
    DiggableTile& lump = *coalRoom.m_Front->GetDiggableTile(0, 0, true);
    lump.m_Go = &coalRoom.m_Object->CreateChild("cell");
    coalRoom.m_Front->SpreadFireFromPosition(0, 0);
    // Eight frames are 0.16 s, which is past the 0.12 s at which coal catches.
    for (int i = 0; i < 8; ++i) RunFrame(0.02);
    ASSERT_TRUE(lump.m_Burnt);
    EXPECT_EQ(pool.Live("tile fire"), 1);
    EXPECT_EQ(pool.Live("flame coal"), 1) << "the first tile on fire always throws a coal flame";

    FakeTerrainLevel ashRoom(world, 3, 3);
    DiggableTileSet ash;
    ash.m_Id = DiggableTileSet::ASH;
    ashRoom.Draw({"......", "......", "......", "dddddd", "dddddd", "......"}, &ash);
    // At 8 units per cell, (20, -28) lies in column 2, row 3, the upper of the two rows of ash.
    ashRoom.m_Front->DelayedCrumble({20.0f, -28.0f, 0.0f});
    StepFixed(17);
    EXPECT_EQ(pool.Live("crumble puff"), 2) << "ash under both sides";
}

TEST_F(TileGridBreakingTest, AshCrumblesOnTheSeventeenthStepAndOnlyOncePerPlace)
{
    FakeTerrainLevel level(world, 3, 3);
    DiggableTileSet ash;
    ash.m_Id = DiggableTileSet::ASH;
    level.Draw({"......", "......", "......", "dddddd", "dddddd", "......"}, &ash);
    const engine::Vec3 feet{20.0f, -28.0f, 0.0f};
    level.m_Front->DelayedCrumble(feet);
    // Nine units to the right is already the next cell, (3, 3), yet it still counts as the same
    // place and adds no second entry.
    level.m_Front->DelayedCrumble(feet + engine::Vec3{9.0f, 0.0f, 0.0f});
    EXPECT_EQ(level.m_Front->m_CrumbleList.size(), 1u);
    // One step before the end the ash has to be whole; the next step removes it.
    StepFixed(16);
    EXPECT_NE(level.m_Front->GetDiggableTile(2, 3, true), nullptr);
    StepFixed(1);
    EXPECT_EQ(level.m_Front->GetDiggableTile(2, 3, true), nullptr);
    // The entry goes with the crumble; left behind, it would keep counting as a crumble under way
    // at this place.
    EXPECT_TRUE(level.m_Front->m_CrumbleList.empty());
}

TEST_F(TileGridBreakingTest, CrumblingAshIsARealDigOfAshWithDust)
{
    FakeTerrainLevel level(world, 3, 3);
    DiggableTileSet ash;
    ash.m_Id = DiggableTileSet::ASH;
    level.Draw({"......", "......", "......", "dddddd", "dddddd", "......"}, &ash);
    struct DigCall {
        engine::Vec2 centre, size;
        uint32_t mask;
        int puffs;
    };
    std::vector<DigCall> digs;
    // Records the call and then still digs, so the test can check both the arguments and the ash
    // that is gone.
    HazardLinks::Services().digBox = [&digs](ITerrainLevel& l, engine::Vec2 centre, engine::Vec2 size, uint32_t mask, int puffs) {
        digs.push_back({centre, size, mask, puffs});
        HazardServices::DigBoxWithoutPuffs(l, centre, size, mask, puffs);
    };
    level.m_Front->DelayedCrumble(engine::Vec3{20.0f, -28.0f, 0.0f});
    StepFixed(17);
    // Done before the first ASSERT, which leaves the test on failure: the recording function
    // refers to the local list and must not outlive it.
    HazardLinks::Reset();
    ASSERT_EQ(digs.size(), 1u);
    EXPECT_EQ(digs[0].centre, (engine::Vec2{20.0f, -28.0f}));
    // Around (20, -28) this box reaches from 7.5 to 32.5 across and from -19 to -37 down, so it
    // touches both rows of ash.
    EXPECT_EQ(digs[0].size, (engine::Vec2{25.0f, 18.0f}));
    EXPECT_EQ(digs[0].mask, static_cast<uint32_t>(DiggableTileSet::ASH));
    EXPECT_EQ(digs[0].puffs, 3);
    EXPECT_EQ(level.m_Front->GetDiggableTile(2, 3, true), nullptr);
}

TEST_F(TileGridBreakingTest, AshHoldsUnderAHeroStillDiggingThere)
{
    // A hero as the crumble sees it, and whether the ash should still be there after the normal
    // time.
    struct Case {
        const char* what;
        engine::Vec2 heroPosition;   // the crumble point is (20, -28): feet 20 units below
        int crumbleBufferFrames;
        const char* animation;
        int animationFrames;
        bool holds;
    };
    // A running buffer holds the ash even for an idle hero. Without it a dig animation has to be
    // at least two frames old, and the preparation does not count. Distance overrules both: at y
    // 12 the hero is 40 units above the point, and the ash falls despite buffer and animation.
    const Case cases[] = {
        {"crumble buffer running", {20.0f, -8.0f}, 3, "idle", 0, true},
        {"digging for two frames", {24.0f, -8.0f}, 0, "dig down", 2, true},
        {"digging sideways", {20.0f, -8.0f}, 0, "side dig", 5, true},
        {"dig only just started", {20.0f, -8.0f}, 0, "dig down", 1, false},
        {"preparing the dig down", {20.0f, -8.0f}, 0, "prepare dig down", 9, false},
        {"idle there", {20.0f, -8.0f}, 0, "idle", 9, false},
        {"digging too far away", {20.0f, 12.0f}, 3, "dig down", 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTerrainLevel level(world, 3, 3);
        DiggableTileSet ash;
        ash.m_Id = DiggableTileSet::ASH;
        level.Draw({"......", "......", "......", "dddddd", "dddddd", "......"}, &ash);
        std::optional<TerrainCrumbleHero> hero = TerrainCrumbleHero{c.heroPosition, c.crumbleBufferFrames, c.animation, c.animationFrames};
        // Refers to the local variable and does not copy it, so emptying it later changes what the
        // crumble is told.
        TerrainHeroLink::Services().crumbleHero = [&hero](engine::Vec2) { return hero; };
        level.m_Front->DelayedCrumble(engine::Vec3{20.0f, -28.0f, 0.0f});
        // Well past the 17 steps a crumble takes, so ash still there is being held and not merely
        // waiting its time.
        StepFixed(30);
        EXPECT_EQ(level.m_Front->GetDiggableTile(2, 3, true) != nullptr, c.holds);
        hero.reset();   // the hero stops digging or leaves
        // A held crumble is not cancelled but asks again, so one step after the hero is gone the
        // ash falls. In the other cases it fell earlier.
        StepFixed(1);
        EXPECT_EQ(level.m_Front->GetDiggableTile(2, 3, true), nullptr);
        EXPECT_TRUE(level.m_Front->m_CrumbleList.empty());
        TerrainHeroLink::Reset();
    }
}

TEST_F(TileGridBreakingTest, CrumbleStoppedWithItsLevelDoesNotBlockTheNextOne)
{
    FakeTerrainLevel level(world, 3, 3);
    DiggableTileSet ash;
    ash.m_Id = DiggableTileSet::ASH;
    level.Draw({"......", "......", "......", "dddddd", "dddddd", "......"}, &ash);
    const engine::Vec3 feet{20.0f, -28.0f, 0.0f};
    level.m_Front->DelayedCrumble(feet);
    StepFixed(5);
    // Switching the level object off stops the waiting crumble in the middle, 5 steps into its 17.
    level.m_Object->SetActive(false);
    level.m_Object->SetActive(true);
    level.m_Front->DelayedCrumble(feet);
    ASSERT_EQ(level.m_Front->m_CrumbleList.size(), 1u);
    // One entry alone would not prove much, as it could be the stopped one; it has to belong to a
    // crumble that is running, or the ash would never fall.
    EXPECT_TRUE(level.m_Front->IsRunning(level.m_Front->m_CrumbleList[0]->cor));
    StepFixed(17);
    EXPECT_EQ(level.m_Front->GetDiggableTile(2, 3, true), nullptr);
}

} // namespace

namespace {

class TileGridMergingTest : public engine::test::WorldTest {
protected:
    TileGridMergingTest() { m_Walls.SIZE = 2; }
    AutoTilingSet m_Walls;
};

// Writes the merged rectangles in the order they were reported, as "(x,y widthxheight)" in cells,
// so order matters in the comparison.
std::string Rects(const FakeTerrainLevel& level)
{
    std::string out;
    for (const engine::Rect& r : level.m_Merged) {
        out += "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
               std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + ")";
    }
    return out;
}

// Pictures of wall blocks, one character per 2 x 2 block: '#' wall, 'b' breakable, 'o' another kind.
TEST_F(TileGridMergingTest, RectanglesGrowAsASquareThenSidewaysOrDown)
{
    struct Case {
        const char* name;
        std::vector<std::string> blocks;
        const char* rects;
    };
    // Blocks are taken row by row from the top left. In the tie case the first block could grow
    // right or down; it takes the one below, giving 2 x 4, and the block to its right is left
    // alone. In the last case the top right block grows down to 2 x 4, so the middle one below
    // remains 2 x 2.
    const Case cases[] = {
        {"6 x 6 square", {"###", "###", "###"}, "(0,0 6x6)"},
        {"6 x 2 strip", {"###", "...", "..."}, "(0,0 6x2)"},
        {"wider than tall goes sideways", {"###", "###", "..."}, "(0,0 6x4)"},
        {"a tie goes down", {"##.", "#..", "..."}, "(0,0 2x4)(2,0 2x2)"},
        {"breakable stays out, other kinds merge apart", {"#b#", "o##", "..."}, "(0,0 2x2)(4,0 2x4)(0,2 2x2)(2,2 2x2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoTilingSet other = m_Walls;
        // A different id is what keeps the two kinds from merging, as all other settings are
        // copied.
        other.m_Id = 5;
        FakeTerrainLevel level(world, 3, 3);
        for (int by = 0; by < 3; ++by) {
            for (int bx = 0; bx < 3; ++bx) {
                const char ch = c.blocks[by][bx];
                if (ch == '.') continue;
                // Block positions are doubled to get cells: the block in column 2, row 1 starts at
                // cell (4, 2).
                AutoTile& t = level.AddWall(2 * bx, 2 * by, ch == 'o' ? &other : &m_Walls);
                t.m_Breakable = ch == 'b';
            }
        }
        // The kinds and breakable flags have to be set by now, since they decide what may join a
        // rectangle.
        level.m_Front->MergeTiles();
        EXPECT_EQ(Rects(level), c.rects);
    }
}

} // namespace
