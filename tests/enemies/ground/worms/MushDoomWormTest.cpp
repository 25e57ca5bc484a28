#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/worms/MushDoom.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/hero/Player.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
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

// The death digs into the newest segment while it stands; with the newest gone it digs nowhere, not
// into the segment laid before it.
TEST_F(MushDoomWormTest, TheDeathDigsOnlyIntoTheNewestSegment)
{
    Vazovi::RegisterTemplate();
    struct Case {
        const char* name;
        int x;
        bool newestGone;
    };
    const Case cases[] = {{"newest stands", 4, false}, {"newest gone", 14, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MushDoom& worm = Worm(c.x, 12, {{c.x - 1, 11}, {c.x - 1, 5}});
        StepFixed(4);
        std::vector<MushdoomBodyTile*> body = worm.Body();
        ASSERT_GE(body.size(), 2u);
        if (c.newestGone) {
            engine::Destroy(&body.back()->GetObject());
            StepFixed();
        }
        const int before = WormCells();
        worm.m_Enemy->Die(false, nullptr, nullptr, false);
        StepFixed();
        if (c.newestGone) {
            EXPECT_EQ(WormCells(), before);
        } else {
            EXPECT_LT(WormCells(), before);
        }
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

namespace {
struct MushDoomCornerCase {
    const char* name;
    int x, y;                          // the head's tile
    std::vector<Int2> filePoints;
    bool mirrored;
    Int2 open;                         // the cut corner's outer cell
    Int2 square;                       // its inner cell
    std::vector<Int2> triangles;
    int angle;                         // of the triangles' solid half
    engine::Vec2 blockLocal;           // the block beside the cut, in the same row
};

// The smallest and largest u and v of a mesh.
struct MushDoomUvSpan {
    float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
};
MushDoomUvSpan MushDoomSpanOf(const engine::Mesh& mesh)
{
    MushDoomUvSpan s;
    for (engine::Vec2 uv : mesh.Uvs()) {
        s.u0 = std::min(s.u0, uv.x);
        s.u1 = std::max(s.u1, uv.x);
        s.v0 = std::min(s.v0, uv.y);
        s.v1 = std::max(s.v1, uv.y);
    }
    return s;
}
} // namespace

// Turning a corner, the body lays a segment with its outer corner cut: the outermost cell open, two
// triangles along the cut, a square with a collider inside it and three whole blocks, all drawn from
// strip tile 3 (mirrored for the turn to the left).
TEST_F(MushDoomWormTest, ACornerSegmentCutsItsOuterCorner)
{
    const MushDoomCornerCase cases[] = {
        {"up, then right", 4, 12, {{3, 11}, {3, 7}, {7, 7}}, false, {6, 14}, {7, 15}, {{7, 14}, {6, 15}}, 90, {8.0f, 8.0f}},
        {"up, then left", 10, 12, {{9, 11}, {9, 7}, {5, 7}}, true, {21, 14}, {20, 15}, {{20, 14}, {21, 15}}, 0, {-8.0f, 8.0f}},
    };
    for (const MushDoomCornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        MushDoom& worm = Worm(c.x, c.y, c.filePoints);
        StepFixed(6);
        MushdoomBodyTile* corner = nullptr;
        for (MushdoomBodyTile* segment : worm.Body()) {
            if (segment->m_SpriteIndex == 3) corner = segment;
        }
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(corner->m_MirroredX, c.mirrored);
        EXPECT_EQ(corner->m_BigTiles.size(), 3u);
        EXPECT_EQ(corner->m_SmallTiles.size(), 3u);
        EXPECT_EQ(grid.GetDiggableTile(c.open.x, c.open.y, true), nullptr) << "the outer cell is open";
        const DiggableTile* square = grid.GetDiggableTile(c.square.x, c.square.y, true);
        ASSERT_NE(square, nullptr);
        EXPECT_FALSE(square->m_IsTriangle);
        EXPECT_EQ(square->m_DiggableTileSet, &wormDirt);
        ASSERT_NE(square->Object(), nullptr);
        EXPECT_NE(square->Object()->GetComponent<engine::BoxCollider>(), nullptr) << "a square piece collides";
        for (Int2 t : c.triangles) {
            const DiggableTile* triangle = grid.GetDiggableTile(t.x, t.y, true);
            ASSERT_NE(triangle, nullptr) << t.x << "," << t.y;
            EXPECT_TRUE(triangle->m_IsTriangle);
            EXPECT_FLOAT_EQ(triangle->ANGLE, static_cast<float>(c.angle));
            ASSERT_NE(triangle->Object(), nullptr);
            EXPECT_EQ(triangle->Object()->GetComponent<engine::BoxCollider>(), nullptr) << "a triangle does not";
            EXPECT_FLOAT_EQ(triangle->Object()->LocalRotation(), 0.0f) << "its turn is in its mesh";
            const engine::MeshRenderer* r = triangle->Object()->GetComponent<engine::MeshRenderer>();
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->GetMesh()->Vertices().size(), 3u);
        }
        // The whole cells of the other three quarters belong to blocks.
        int blockCells = 0;
        for (int y = corner->m_TopLeftCell.y; y < corner->m_TopLeftCell.y + 4; ++y) {
            for (int x = corner->m_TopLeftCell.x; x < corner->m_TopLeftCell.x + 4; ++x) {
                const DiggableTile* cell = grid.GetDiggableTile(x, y, true);
                blockCells += cell && cell->m_BigTile.Get() ? 1 : 0;
            }
        }
        EXPECT_EQ(blockCells, 12);
        // Strip tile 3 spans u 96/512 to 128/512: the top block beside the cut draws its outer half
        // (the right half, or the left one mirrored, which the mirror puts on the right), the square
        // the quarter next to the middle.
        const DiggableBigTile* beside = nullptr;
        for (const auto& h : corner->m_BigTiles) {
            const engine::SceneObject* o = h.Get();
            if (o && o->LocalPosition().x == c.blockLocal.x && o->LocalPosition().y == c.blockLocal.y) beside = o->GetComponent<DiggableBigTile>();
        }
        ASSERT_NE(beside, nullptr);
        ASSERT_NE(beside->m_Mesh, nullptr);
        const MushDoomUvSpan block = MushDoomSpanOf(*beside->m_Mesh);
        EXPECT_FLOAT_EQ(block.u0, 112.0f / 512.0f);
        EXPECT_FLOAT_EQ(block.u1, 128.0f / 512.0f);
        EXPECT_FLOAT_EQ(block.v0, 0.5f);
        EXPECT_FLOAT_EQ(block.v1, 1.0f);
        const MushDoomUvSpan piece = MushDoomSpanOf(*square->Object()->GetComponent<engine::MeshRenderer>()->GetMesh());
        EXPECT_FLOAT_EQ(piece.u0, 104.0f / 512.0f);
        EXPECT_FLOAT_EQ(piece.u1, 112.0f / 512.0f);
        EXPECT_FLOAT_EQ(piece.v0, 0.5f);
        EXPECT_FLOAT_EQ(piece.v1, 0.75f);
        worm.ResetAndDestroyBody();
        StepFixed();
        EXPECT_EQ(WormCells(), 0) << "pieces and blocks go with the body";
        engine::Destroy(&worm.GetObject());
        StepFixed();
    }
}

// A full segment whose four blocks stand collides as one 32 x 32 box; once a block divides (it is
// being dug) the box goes and the blocks collide each on their own, the divided one by its cells.
TEST_F(MushDoomWormTest, AWholeSegmentCollidesAsOneBoxUntilABlockDivides)
{
    MushDoom& worm = Worm(4, 12, {{3, 11}, {3, 5}});
    StepFixed(4);
    ASSERT_FALSE(worm.Body().empty());
    MushdoomBodyTile& segment = *worm.Body().front();
    ASSERT_EQ(segment.m_BigTiles.size(), 4u);
    ASSERT_NE(segment.m_WholeCollider, nullptr);
    std::vector<DiggableBigTile*> blocks;
    for (const auto& h : segment.m_BigTiles) blocks.push_back(h.Get()->GetComponent<DiggableBigTile>());
    EXPECT_TRUE(segment.m_WholeCollider->IsEnabled());
    for (const DiggableBigTile* block : blocks) EXPECT_FALSE(block->m_Collider->IsEnabled());
    engine::Physics& physics = engine::Physics::Of(world);
    const engine::Vec2 centre = segment.GetObject().Position2D();
    const std::vector<engine::Collider*> before = physics.OverlapPointAll(centre + engine::Vec2{-8.0f, 8.0f});
    EXPECT_EQ(before.size(), 1u) << "one solid box, no block beneath it";

    blocks[0]->Divide(false);
    StepFixed();
    EXPECT_FALSE(segment.m_WholeCollider->IsEnabled());
    EXPECT_FALSE(blocks[0]->m_Collider->IsEnabled()) << "divided: its cells collide";
    for (size_t i = 1; i < blocks.size(); ++i) EXPECT_TRUE(blocks[i]->m_Collider->IsEnabled()) << i;
    const engine::Vec3 dividedAt = blocks[0]->GetObject().Position();
    const engine::Vec2 quarter{dividedAt.x - 4.0f, dividedAt.y + 4.0f};
    const std::vector<engine::Collider*> after = physics.OverlapPointAll(quarter);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after.front(), segment.m_WholeCollider);
    for (size_t i = 1; i < blocks.size(); ++i) {
        const engine::Vec3 p = blocks[i]->GetObject().Position();
        EXPECT_EQ(physics.OverlapPoint({p.x, p.y}), blocks[i]->m_Collider) << i;
    }
}
