#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/MushDoom.hpp"
#include "player/hero/Player.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

namespace {
using WD = MushDoom::DIRECTION;

// A 24 x 16 room at the origin with an empty grid, current on the stage; the hero far to the right.
class MushDoomWormTest : public EnemyTest {
protected:
    TileGrid& grid = levelObject.AddComponent<TileGrid>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    DiggableTileSet wormDirt;

    void SetUp() override
    {
        EnemyTest::SetUp();
        TerrainTemplates::RegisterAll();
        MushDoom::RegisterTemplates();
        levelObject.SetPosition(engine::Vec3{});
        level.m_Width = 24;
        level.m_Height = 16;
        grid.CreateGrid(48, 32);
        level.m_TileGrid = &grid;
        stage.m_Player = &hero;
        stage.m_HeroLinks[0] = &hero;
        stage.m_CurrentLevel = &level;
        wormDirt.m_Name = "test worm dirt";
        wormDirt.m_Id = DiggableTileSet::MUSHDOOM;
        heroObject.SetPosition(engine::Vec3{320.0f, -96.0f, 0.0f});
    }

    // A worm on tile (x, y) with path points as the chunk file writes them (one less than the tiles).
    MushDoom& Worm(int x, int y, std::vector<Int2> filePoints)
    {
        engine::SceneObject& object =
            engine::Templates::Instantiate(MushDoom::kTemplate, engine::Vec3{16.0f * x, -16.0f * y, 0.0f}, &levelObject);
        MushDoom& worm = *object.GetComponent<MushDoom>();
        worm.m_Enemy->Init(&level, false);
        worm.m_TileSet = &wormDirt;
        worm.InitWorm(16.0f * x, -16.0f * y, MushDoom::kTemplate);
        level.m_Mushdooms.push_back(&worm);
        for (Int2 p : filePoints) worm.AddPathPoint(p);
        return worm;
    }
    int WormCells() const
    {
        int n = 0;
        for (int y = 0; y < grid.Height(); ++y) {
            for (int x = 0; x < grid.Width(); ++x) {
                const DiggableTile* t = grid.GetDiggableTile(x, y, true);
                n += t && t->m_DiggableTileSet == &wormDirt ? 1 : 0;
            }
        }
        return n;
    }
};
} // namespace

// Along its path it lays one segment a step, reaching the last point completes the body and the head
// goes one more segment on; every segment is 16 cells of the worm's own dirt.
TEST_F(MushDoomWormTest, ItLaysItsBodyAlongThePathOneSegmentAStep)
{
    MushDoom& worm = Worm(4, 12, {{3, 11}, {3, 5}});
    world.RunPendingStarts();
    EXPECT_EQ(worm.m_Direction, WD::UP);
    StepFixed();
    EXPECT_EQ(worm.Body().size(), 1u);
    EXPECT_EQ(worm.TilePosition(), (Int2{4, 10}));
    StepFixed(3);
    EXPECT_TRUE(worm.m_HasBuilt);
    EXPECT_EQ(worm.Body().size(), 4u) << "(4,12), (4,10), (4,8) and one more at (4,6)";
    EXPECT_EQ(worm.TilePosition(), (Int2{4, 4}));
    EXPECT_EQ(WormCells(), 4 * 16 + 4) << "four segments and the placeholder row at the head's top edge";
    for (int y = 14; y <= 17; ++y) {
        for (int x = 6; x <= 9; ++x) EXPECT_NE(grid.GetDiggableTile(x, y, true), nullptr) << x << "," << y;
    }
}

// Placeholder dirt goes on the empty cells under the head's edge points and is cleared by the next
// call, whatever dirt then stands there; a cell already holding dirt is left to its own tile.
TEST_F(MushDoomWormTest, PlaceholderCellsFollowTheLeadingEdge)
{
    MushDoom& worm = Worm(4, 12, {});
    worm.GetObject().SetPosition(engine::Vec3{64.0f, -96.0f, 0.0f});
    DiggableTile own;
    grid.AddDiggableTile(&own, 9, 9, false);
    worm.AddFakeTiles({{-4.0f, 20.0f}, {4.0f, 20.0f}, {12.0f, 20.0f}});
    EXPECT_EQ(worm.m_FakeTiles, (std::vector<Int2>{{7, 9}, {8, 9}})) << "(9, 9) already holds dirt";
    for (int x : {7, 8}) {
        const DiggableTile* t = grid.GetDiggableTile(x, 9, true);
        ASSERT_NE(t, nullptr) << x;
        EXPECT_EQ(t->m_DiggableTileSet, &wormDirt);
    }
    EXPECT_EQ(grid.GetDiggableTile(9, 9, true), &own);
    worm.AddFakeTiles({{20.0f, 4.0f}});
    EXPECT_EQ(grid.GetDiggableTile(7, 9, true), nullptr);
    EXPECT_EQ(grid.GetDiggableTile(8, 9, true), nullptr);
    EXPECT_EQ(worm.m_FakeTiles, (std::vector<Int2>{{10, 11}}));
    worm.ResetAndDestroyBody();
    EXPECT_EQ(WormCells(), 0) << "the placeholders go with the body";
    grid.RemoveDiggableTile(9, 9);
}

// Placed on an odd tile it removes itself on its first step; a path point outside the room is named
// and skipped.
TEST_F(MushDoomWormTest, OddTilesAndStrayPathPoints)
{
    engine::LogCapture log;
    MushDoom& odd = Worm(5, 12, {{40, 2}});
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "lies outside its 24 x 16 room"));
    EXPECT_TRUE(odd.m_PathPoints.empty());
    const engine::Handle<engine::SceneObject> object(&odd.GetObject());
    StepFixed(4);
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_TRUE(level.m_Mushdooms.empty()) << "the level's list drops it with it";
}

// Hunting, a move starts every 23 steps; a hit lengthens the next pause to 38.
TEST_F(MushDoomWormTest, HuntingMovesEvery23StepsAnd38AfterAHit)
{
    MushDoom& worm = Worm(10, 10, {});
    std::vector<int> starts;
    size_t segments = 0;
    for (int step = 1; step <= 200; ++step) {
        if (step == 70) worm.m_Enemy->TakeHit(false, 0.0f, nullptr, nullptr, false, false, false, nullptr, nullptr);
        StepFixed();
        if (worm.Body().size() > segments) {
            segments = worm.Body().size();
            starts.push_back(step);
        }
    }
    ASSERT_GE(starts.size(), 5u);
    EXPECT_EQ(starts[0], 25) << "the first pause counts from 0";
    bool sawLong = false;
    for (size_t i = 1; i < starts.size(); ++i) {
        const int gap = starts[i] - starts[i - 1];
        if (starts[i - 1] < 70 && starts[i] > 70) {
            EXPECT_EQ(gap, 38) << "the pause after the hit";
            sawLong = true;
        } else if (i > 1) {
            EXPECT_EQ(gap, 23);
        }
    }
    EXPECT_TRUE(sawLong);
}

// On death the bones are filed to crack newest first: the newest at 29, each older one 3 later.
TEST_F(MushDoomWormTest, OnDeathTheNewestBoneCracksAt29)
{
    MushDoom& worm = Worm(4, 12, {{3, 11}, {3, 5}});
    StepFixed(4);
    std::vector<MushdoomBodyTile*> body = worm.Body();
    ASSERT_EQ(body.size(), 4u);
    // A hit flash is showing on the head when it dies: the death clears it to the plain sprite.
    ASSERT_NE(worm.m_Enemy->m_SpriteRenderer, nullptr);
    const engine::MaterialPtr& flash = worm.m_Enemy->m_SpriteRenderer->GetMaterial();
    ASSERT_NE(flash, nullptr);
    flash->SetFloat("_Intensity", 0.8f);
    flash->SetColor("_Color", engine::Color{1.0f, 0.0f, 0.0f});
    ASSERT_FLOAT_EQ(flash->GetFloat("_Intensity"), 0.8f) << "the head's material carries the flash";
    worm.m_Enemy->Die(false, nullptr, nullptr, false);
    EXPECT_FLOAT_EQ(flash->GetFloat("_Intensity"), 0.0f);
    EXPECT_FLOAT_EQ(flash->GetColor("_Color").g, 1.0f) << "white";
    EXPECT_FLOAT_EQ(flash->GetColor("_Color").b, 1.0f);
    for (size_t i = 0; i < body.size(); ++i) {
        SCOPED_TRACE(i);
        const int expect = static_cast<int>(body.size() - i) * 3 + 26;
        ASSERT_EQ(body[i]->m_BonesToBreak.size(), 1u);
        EXPECT_EQ(body[i]->m_BonesToBreak.begin()->first, expect);
    }
}

// A segment destroyed elsewhere drops out of the worm's body list, and removing the body afterwards
// leaves no worm dirt and touches nothing gone.
TEST_F(MushDoomWormTest, ASegmentDestroyedElsewhereIsDropped)
{
    MushDoom& worm = Worm(4, 12, {{3, 11}, {3, 5}});
    StepFixed(4);
    ASSERT_EQ(worm.Body().size(), 4u);
    engine::Destroy(&worm.Body()[1]->GetObject());
    StepFixed();
    EXPECT_EQ(worm.Body().size(), 3u);
    worm.ResetAndDestroyBody();
    StepFixed();
    EXPECT_TRUE(worm.Body().empty());
}
