/*
 * Checks which walls and background blocks get pillars, reeds and banners, and what reed clumps do
 * when pushed, cut or left without their wall. The first fixture swaps the pillar and banner
 * templates for stubs that only record their names, so placement can be counted. Its tests build
 * blocks by hand, run one placement method of the grid and read the marks and names it left. The
 * second fixture makes clumps from their template and drives them through hits, steps and broken
 * walls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GroundTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/objects/ReedClump.hpp"
#include "terrain/objects/GroundObjectTemplates.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "engine/core/Templates.hpp"

namespace {

std::vector<std::string>* g_DecorationsMade = nullptr;

class GridDecorationsTest : public GroundTest {
protected:
    GridDecorationsTest()
    {
        g_DecorationsMade = &made;
        ReedClump::RegisterTemplates();
        for (const std::string& name :
             {std::string("fountain background pillar top"), std::string("fountain background pillar bottom"),
              std::string("hanging_banner_1"), std::string("hanging_banner_2")}) {
            engine::Templates::Register(name, [name](engine::SceneObject&, const engine::Value&) { g_DecorationsMade->push_back(name); });
        }
        // The five middle variants all record one word, so the count does not depend on which of
        // them is chosen.
        for (int m = 1; m <= 5; ++m) {
            const std::string name = "fountain background pillar middle " + std::to_string(m);
            engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) { g_DecorationsMade->push_back("middle"); });
        }
    }
    int Count(const std::string& name) const { return static_cast<int>(std::count(made.begin(), made.end(), name)); }
    std::vector<std::string> made;
    AutoTilingSet walls;
};

TEST_F(GridDecorationsTest, PillarsStandOnEvenRunsAndGrowWithTheirColumn)
{
    struct Case {
        const char* what;
        int run;      // decorated blocks side by side
        int height;   // decorated blocks down
        int pillars;
        int middles;
        int bottoms;
    };
    // A pillar is two blocks wide, so a run of three holds one. From three blocks down it gets a
    // bottom, and each block beyond four adds a middle: six tall gives 6 - 4 = 2.
    const Case cases[] = {{"a run of four", 4, 1, 2, 0, 0}, {"a run of three", 3, 1, 1, 0, 0},
                          {"six tall", 2, 6, 1, 2, 1},      {"five tall", 2, 5, 1, 1, 1},
                          {"four tall", 2, 4, 1, 0, 1},     {"three tall", 2, 3, 1, 0, 1},
                          {"two tall", 2, 2, 1, 0, 0},      {"one tall", 2, 1, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        made.clear();
        FakeGroundLevel level(world, 10, 10);
        TileGrid& back = *level.terrain.m_Back;
        // Owned through pointers so that the tiles stay where they are while the vector grows; the
        // grid is given their addresses.
        std::vector<std::unique_ptr<AutoTile>> tiles;
        for (int j = 0; j < c.height; ++j) {
            for (int i = 0; i < c.run; ++i) {
                tiles.push_back(std::make_unique<AutoTile>());
                AutoTile& w = *tiles.back();
                w.Init(&walls, nullptr, nullptr, &back, &level.terrain, 2 + 2 * i, 2 + 2 * j, false);
                back.AddTile(&w, w.xT, w.yT, true);
                back.SetProperty(w.xT, w.yT, TileGrid::BACKGROUND_DECO);
            }
        }
        back.CreateBackgroundColumns();
        EXPECT_EQ(Count("fountain background pillar top"), c.pillars);
        EXPECT_EQ(Count("middle"), c.middles);
        EXPECT_EQ(Count("fountain background pillar bottom"), c.bottoms);
        // In an odd run the block left over is the leftmost one, at cell (2, 2), and its mark must
        // survive.
        if (c.run == 3) { EXPECT_TRUE(back.GetPropertyWithinLevel(2, 2, TileGrid::BACKGROUND_DECO)) << "the left block stays bare"; }
        engine::Destroy(&level.terrain.LevelObject());
        RunFrame(0.02);
    }
}

TEST_F(GridDecorationsTest, ReedWallsByRoomKind)
{
    struct Case {
        const char* what;
        int height;
        bool sideRoom;
        bool boss;
        const char* name;
        int maxClumps;   // selected walls, each with up to three neighbours
    };
    // Each first factor is the number of walls picked: two at 44 rows, three for the side room,
    // one for the start room, none for the boss room. Times four covers the wall and its three
    // neighbours.
    const Case cases[] = {{"44 rows entered from the top", 22, false, false, "lvl_a", 2 * 4},
                          {"a side room of the same height", 22, true, false, "lvl_a", 3 * 4},
                          {"a start room", 22, false, false, "lvl_start_2", 1 * 4},
                          {"a boss room", 22, false, true, "lvl_a", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGroundLevel level(world, 40, c.height);
        level.terrain.m_SideRoom = c.sideRoom;
        level.terrain.m_BossLevel = c.boss;
        level.terrain.m_Name = c.name;
        TileGrid& grid = *level.terrain.m_Front;
        // A floor of 40 blocks along row 40, open above.
        for (int i = 0; i < 40; ++i) {
            AutoTile& w = level.terrain.AddWall(2 * i, 40, &walls, 2);
            grid.m_TopBorderTiles.push_back(&w);
        }
        grid.AddReedsToLevel();
        int clumps = 0;
        for (int i = 0; i < 40; ++i) clumps += grid.GetPropertyWithinLevel(2 * i, 40, TileGrid::REED_ON_TOP);
        EXPECT_LE(clumps, c.maxClumps);
        // Half of the upper bound: 8 / 4 * 2 = 4, two walls with one neighbour each.
        if (c.maxClumps > 0) { EXPECT_GE(clumps, c.maxClumps / 4 * 2) << "each picked wall and at least one neighbour"; }
        engine::Destroy(&level.terrain.LevelObject());
        RunFrame(0.02);
    }
}

TEST_F(GridDecorationsTest, BannersNeedFourByThreeBreakableBlocksAndNeverOverlap)
{
    FakeGroundLevel level(world, 20, 20);
    TileGrid& grid = *level.terrain.m_Front;
    // Twelve blocks across and three down, on rows 10, 12 and 14; the last column cannot be
    // broken, and only four blocks of the top row are offered as banner corners.
    for (int bx = 0; bx < 12; ++bx) {
        for (int by = 0; by < 3; ++by) {
            AutoTile& w = level.terrain.AddWall(2 * bx, 10 + 2 * by, &walls, 2);
            w.m_Breakable = bx != 11;
            if (by == 0 && (bx == 0 || bx == 2 || bx == 4 || bx == 8)) grid.m_TopBorderTiles.push_back(&w);
        }
    }
    level.terrain.m_Height = 80;   // room for four banners
    grid.AddHangingBanners();
    // Candidates at blocks 0, 2, 4 and 8: 0 and 4 are four blocks apart and both fit; 2 overlaps
    // either; 8 reaches the unbreakable block 11.
    const int banners = Count("hanging_banner_1") + Count("hanging_banner_2");
    // If block 2 is picked first, it covers 2 to 5 and shuts out both 0 and 4, leaving one banner;
    // otherwise 0 to 3 and 4 to 7 both fit.
    EXPECT_GE(banners, 1);
    EXPECT_LE(banners, 2);
    for (int bx = 8; bx < 12; ++bx) EXPECT_FALSE(grid.GetAutoTileWithinLevel(2 * bx, 10)->GetExtras().m_HangingBanner);
}

TEST_F(GridDecorationsTest, DressedWallsCountGridRows)
{
    // Heights are in tiles of two rows. Reeds dress a second wall at 44 rows but not at 42,
    // banners at 40 but not at 38; a side room gets three at 44 rows and an end room one.
    struct Case {
        const char* what;
        int heightTiles;
        bool sideRoom;
        const char* name;
        int reedWalls;
        int bannerWalls;
    };
    // Walls far apart, so each pick dresses only itself.
    const Case cases[] = {{"44 rows", 22, false, "lvl_a", 2, 2},     {"42 rows", 21, false, "lvl_a", 1, 2},
                          {"40 rows", 20, false, "lvl_a", 1, 2},     {"38 rows", 19, false, "lvl_a", 1, 1},
                          {"a side room of 44 rows", 22, true, "lvl_a", 3, 3},
                          {"an end room", 22, false, "lvl_end_of_stage", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool banners : {false, true}) {
            FakeGroundLevel level(world, 80, c.heightTiles);
            level.terrain.m_SideRoom = c.sideRoom;
            level.terrain.m_Name = c.name;
            TileGrid& grid = *level.terrain.m_Front;
            // Leaves exactly six rows to the bottom, enough for three blocks: with 22 tiles the
            // top is row 38 and the blocks start at 38, 40 and 42.
            const int top = 2 * c.heightTiles - 6;
            for (int i = 0; i < 8; ++i) {
                for (int j = 0; j < (banners ? 3 : 1); ++j) {
                    for (int b = 0; b < (banners ? 4 : 1); ++b) {
                        // Groups start 20 cells apart and a banner's four blocks take 8, so 12
                        // free cells keep one pick from touching the next; the last group ends at
                        // cell 147 of 160.
                        AutoTile& w = level.terrain.AddWall(20 * i + 2 * b, top + 2 * j, &walls, 2);
                        w.m_Breakable = banners;
                        if (j == 0 && b == 0) grid.m_TopBorderTiles.push_back(&w);
                    }
                }
            }
            if (banners) {
                grid.AddHangingBanners();
            } else {
                grid.AddReedsToLevel();
            }
            int dressed = 0;
            // Banners are counted by the reed mark too: a dressed corner wall carries REED_ON_TOP
            // in both passes, so one loop serves both.
            for (int i = 0; i < 8; ++i) dressed += grid.GetPropertyWithinLevel(20 * i, top, TileGrid::REED_ON_TOP);
            EXPECT_EQ(dressed, banners ? c.bannerWalls : c.reedWalls) << (banners ? "banners" : "reeds");
            engine::Destroy(&level.terrain.LevelObject());
            RunFrame(0.02);
        }
    }
}

class ReedClumpTest : public GroundTest {
protected:
    ReedClumpTest() { ReedClump::RegisterTemplates(); }
    ReedClump& Clump()
    {
        engine::SceneObject* object = engine::Templates::TryInstantiate("ReedClump1");
        return *object->GetComponent<ReedClump>();
    }
};

TEST_F(ReedClumpTest, NinePushedStepsStartTheSway)
{
    ReedClump& reeds = Clump();
    StepFixed(1);
    reeds.m_Anim->GetObject().SetLocalScale({1.0f, 1.0f, 1.0f});
    for (int step = 1; step <= 9; ++step) {
        reeds.m_PushedRightTimer = step;
        // Called directly, with no world step in between, so the timer set above is what it finds:
        // 8 leaves the clump idle, 9 starts the sway.
        reeds.AnimationStep();
        EXPECT_EQ(reeds.m_Anim->GetCurrentAnimation(), step < 9 ? "idle" : "right start") << step;
    }
}

TEST_F(ReedClumpTest, BreakingTheWallUnderAClumpScattersItsStems)
{
    FakeGroundLevel level(world, 4, 4);
    AutoTilingSet walls;
    walls.SIZE = 2;
    AutoTile& wall = level.terrain.AddWall(2, 2, &walls);
    wall.m_Breakable = true;
    ReedClump& reeds = Clump();
    reeds.GetObject().CreateChild("Reed 1");
    // The wall's link is how the break finds the clump; nothing else here ties the two together.
    wall.EditExtras().m_ReedClumpOnTop = &reeds.GetObject();
    TileGrid::BreakTile(*level.terrain.m_Front, 2, 2);
    RunFrame(0.02);
    // The stems fly off as loose pieces; the clump is switched off, not thrown away.
    EXPECT_NE(world.Find("reed piece"), nullptr);
    ASSERT_TRUE(wall.GetExtras().m_ReedClumpOnTop);
    EXPECT_FALSE(reeds.GetObject().ActiveSelf());
}

// The burst pieces and the stone chips are debris: they shrink through their last 15 steps and go at
// their lifetime (50 for a reed piece, which is destroyed; 40 for a pooled chip, which sleeps).
TEST_F(ReedClumpTest, BurstPiecesAndChipsGoByTheirLifetime)
{
    GroundObjectTemplates::RegisterAll();
    FakeGroundLevel level(world, 4, 4);
    AutoTilingSet walls;
    walls.SIZE = 2;
    AutoTile& wall = level.terrain.AddWall(2, 2, &walls);
    wall.m_Breakable = true;
    ReedClump& reeds = Clump();
    reeds.GetObject().CreateChild("Reed 1");
    wall.EditExtras().m_ReedClumpOnTop = &reeds.GetObject();
    TileGrid::BreakTile(*level.terrain.m_Front, 2, 2);
    // Made after the break with no step in between, so both lifetimes are counted from the same
    // step.
    engine::SceneObject* chip = engine::Templates::TryInstantiate("hard dirt particle 3");
    ASSERT_NE(chip, nullptr);
    engine::SceneObject* piece = world.Find("reed piece");
    ASSERT_NE(piece, nullptr);
    const Debris* pieceDebris = piece->GetComponent<Debris>();
    ASSERT_NE(pieceDebris, nullptr);
    EXPECT_EQ(pieceDebris->m_LifeTime, 50);
    // The piece is destroyed during the loop, so it is followed by a handle that turns false; the
    // chip is only switched off, so its plain pointer stays good.
    engine::Handle<engine::SceneObject> pieceHandle(piece);
    struct Check {
        int step;
        bool pieceShrunk, chipShrunk, pieceThere, chipActive;
    };
    // Shrinking starts 15 steps before the end: at 25 for the chip (40 - 15) and at 35 for the
    // piece (50 - 15). The rows fall on either side of those steps and of the piece's end at 50.
    const Check kChecks[] = {{24, false, false, true, true}, {26, false, true, true, true}, {40, true, true, true, false},
                             {49, true, true, true, false}, {51, true, true, false, false}};
    int stepped = 0;
    for (const Check& c : kChecks) {
        SCOPED_TRACE(c.step);
        StepFixed(c.step - stepped);
        stepped = c.step;
        EXPECT_EQ(static_cast<bool>(pieceHandle), c.pieceThere);
        if (pieceHandle) { EXPECT_EQ(pieceHandle->LocalScale().y < 1.0f, c.pieceShrunk); }
        EXPECT_EQ(chip->ActiveSelf(), c.chipActive);
        if (chip->ActiveSelf()) { EXPECT_EQ(chip->LocalScale().y < 1.0f, c.chipShrunk); }
    }
}

// A cut draws the burst's rise and mirror, then the gem chance, even when the burst cannot be made.
TEST_F(ReedClumpTest, ACutDrawsBurstRiseMirrorThenTheGemChance)
{
    engine::LogCapture log;
    for (const char* burst : {"no such reed burst", ""}) {
        SCOPED_TRACE(burst);
        ReedClump& reeds = Clump();
        reeds.m_CutParticle_prefab = burst;
        // Made after the clump, so draws from building it stay out of the record.
        engine::RandomDrawRecorder draws;
        reeds.OnHit(HeroDig());
        using Ranges = std::vector<std::pair<double, double>>;
        Ranges ranges;
        for (const engine::DrawRecord& d : draws.Draws()) ranges.push_back({d.a, d.b});
        const Ranges expected = *burst ? Ranges{{6.0, 9.0}, {0.0, 2.0}, {0.0, 3.0}} : Ranges{{0.0, 3.0}};
        ASSERT_GE(ranges.size(), expected.size());
        // A cut that wins the gem chance may draw more, so only the leading draws are compared, in
        // order.
        ranges.resize(expected.size());
        EXPECT_EQ(ranges, expected);
        engine::Destroy(&reeds.GetObject());
    }
}

TEST_F(ReedClumpTest, CutsDropGemsOutsideMazesAndDownThrustsPassThrough)
{
    std::vector<GroundGemSpawn>& spawned = RecordGems();
    int drops = 0;
    for (int i = 0; i < 300; ++i) {
        ReedClump& reeds = Clump();
        GroundHit down = HeroDig();
        down.downThrust = true;
        reeds.OnHit(down);
        // A down thrust leaves the clump uncut, so the same clump can take the real cut next.
        EXPECT_FALSE(reeds.m_IsCut);
        const size_t before = spawned.size();
        reeds.OnHit(HeroDig());
        EXPECT_TRUE(reeds.m_IsCut);
        drops += spawned.size() != before;
        engine::Destroy(&reeds.GetObject());
    }
    // 300 cuts at one in three give 100, with a standard deviation of about 8, so a margin of 30
    // leaves room for chance.
    EXPECT_NEAR(drops, 100, 30) << "about one cut in three";
    for (const GroundGemSpawn& s : spawned) EXPECT_TRUE(s.value == 1 || s.value == 5 || s.value == 10);
}

} // namespace
