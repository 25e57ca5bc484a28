#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TerrainTestSupport.hpp"

namespace {

class DiggableBigTileTest : public engine::test::WorldTest {
protected:
    DiggableBigTileTest()
    {
        TerrainTemplates::RegisterAll();
        m_Set.m_Name = "test dirt";
    }
    // Four cells of the set at editor tile (x, y) and their block, placed as the level builder does.
    DiggableBigTile& Block(FakeTerrainLevel& level, int x, int y, const DiggableTileSet* set)
    {
        for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) level.AddDirt(2 * x + dx, 2 * y + dy, set);
        engine::SceneObject& obj = engine::Templates::Instantiate(DiggableBigTile::kTemplateName, {}, level.m_Object);
        obj.SetLocalPosition(engine::Vec3{16.0f * x + 8.0f, -16.0f * y - 8.0f, 1.0f});
        DiggableBigTile& block = *obj.GetComponent<DiggableBigTile>();
        block.Init(&level, 2 * x, 2 * y, false, nullptr, nullptr);
        return block;
    }
    DiggableTileSet m_Set;
};

// The texture coordinates the block draws its four corners with (as the draw list emits them).
std::vector<engine::Vec2> DrawnUvs(const DiggableBigTile& block)
{
    std::vector<engine::Vec2> out;
    const engine::MeshRenderer* r = block.m_MeshRenderer;
    if (!r || !r->GetMesh()) return out;
    for (engine::Vec2 uv : r->GetMesh()->Uvs()) out.push_back(r->DrawnUv(uv));
    return out;
}

TEST_F(DiggableBigTileTest, InitBindsTheFourCellsInOrder)
{
    FakeTerrainLevel level(world, 3, 3);
    DiggableBigTile& block = Block(level, 1, 1, &m_Set);
    const Int2 cells[4] = {{2, 2}, {3, 2}, {3, 3}, {2, 3}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        DiggableTile* cell = level.m_Front->GetDiggableTile(cells[i].x, cells[i].y, true);
        EXPECT_EQ(block.m_DiggableTiles[i], cell);
        EXPECT_EQ(cell->m_BigTile.Get(), &block);
        EXPECT_TRUE(cell->HasObject());
        const engine::SceneObject* quarter = cell->Object();
        ASSERT_NE(quarter, nullptr);
        EXPECT_EQ(quarter, block.m_SmallTiles[i]);
        EXPECT_EQ(block.m_SmallTiles[i]->Name(), DiggableBigTile::kQuarterChildren[i]);
    }
    EXPECT_EQ(block.m_DiggableTileSet, &m_Set);
    EXPECT_EQ(block.m_Collider->Size(), (engine::Vec2{16.0f, 16.0f}));
}

// The built-in block makes no quarter object until one is needed: its cells stand (and have the
// quarters' centres) without them; a cell asked for its object gets its own quarter, a divide makes
// the rest, and the quarters are the block's first children in their order however late they come.
TEST_F(DiggableBigTileTest, QuartersAreMadeWhenFirstNeededInTheirPlaceAndOrder)
{
    FakeTerrainLevel level(world, 3, 3, {32.0f, -16.0f});
    DiggableBigTile& block = Block(level, 1, 1, &m_Set);
    engine::SceneObject& root = block.GetObject();
    EXPECT_EQ(root.ChildCount(), 0);
    const engine::Vec2 centres[4] = {{52, -36}, {60, -36}, {60, -44}, {52, -44}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(block.m_SmallTiles[i], nullptr);
        EXPECT_TRUE(block.m_DiggableTiles[i]->HasObject());
        EXPECT_EQ(block.m_DiggableTiles[i]->WorldCenter(), centres[i]);
    }
    ASSERT_NE(block.TopSpriteRenderer(), nullptr);   // a child made before any quarter
    engine::SceneObject* br = block.m_DiggableTiles[2]->Object();
    ASSERT_NE(br, nullptr);
    EXPECT_EQ(br, block.m_SmallTiles[2]);
    EXPECT_EQ(block.m_DiggableTiles[2]->m_Go.Get(), br);
    EXPECT_EQ(br->Position2D(), centres[2]);
    EXPECT_FALSE(br->ActiveSelf());
    EXPECT_EQ(root.Child(0), br);
    block.Divide(false);
    ASSERT_EQ(root.ChildCount(), 5);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(root.Child(i), block.m_SmallTiles[i]);
        EXPECT_EQ(root.Child(i)->Name(), DiggableBigTile::kQuarterChildren[i]);
        EXPECT_EQ(block.m_DiggableTiles[i]->m_Go.Get(), block.m_SmallTiles[i]);
        EXPECT_TRUE(root.Child(i)->ActiveSelf());
        EXPECT_EQ(root.Child(i)->Position2D(), centres[i]);
    }
    EXPECT_EQ(root.Child(4)->Name(), DiggableBigTile::kTopSpriteChild);
    // A cut quarter's cell no longer stands; a block gone takes its waiting cells with it.
    block.m_DiggableTiles[0]->DestroyDirtObject(false, false, false, false);
    EXPECT_FALSE(block.m_DiggableTiles[0]->HasObject());
    DiggableBigTile& other = Block(level, 0, 0, &m_Set);
    DiggableTile* waiting = other.m_DiggableTiles[1];
    engine::DestroyImmediate(&other.GetObject());
    EXPECT_FALSE(waiting->HasObject());
    EXPECT_EQ(waiting->Object(), nullptr);
}

TEST_F(DiggableBigTileTest, BlockWithoutSetLogsAndIsLeftBare)
{
    FakeTerrainLevel level(world, 2, 2);
    engine::SceneObject& obj = engine::Templates::Instantiate(DiggableBigTile::kTemplateName, {}, level.m_Object);
    engine::LogCapture log;
    obj.GetComponent<DiggableBigTile>()->Init(&level, 0, 0, false, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("diggable tile set is null in level test level 0, 0"));
    EXPECT_TRUE(log.Contains("tileset was null"));
    EXPECT_TRUE(log.Contains("m_DiggableTiles[0] was null"));
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 3);
}

TEST_F(DiggableBigTileTest, DivideTwiceLeavesTheBlockAsAfterTheFirst)
{
    FakeTerrainLevel level(world, 2, 2);
    DiggableBigTile& block = Block(level, 0, 0, &m_Set);
    block.m_Collider->SetEnabled(true);
    engine::Physics::Of(world).SyncTransforms();   // as the grid does after showing a batch of blocks
    block.Divide(false);
    for (engine::SceneObject* q : block.m_SmallTiles) EXPECT_TRUE(q->ActiveSelf());
    EXPECT_FALSE(block.m_MeshRenderer->IsEnabled());
    EXPECT_FALSE(block.m_Collider->IsEnabled());
    EXPECT_TRUE(block.m_Divided);
    block.m_SmallTiles[0]->SetActive(false);   // as a dig hides a cut quarter
    block.Divide(true);
    EXPECT_FALSE(block.m_SmallTiles[0]->ActiveSelf());
    EXPECT_FALSE(block.m_DiggableTiles[1]->m_Mesh) << "no texture pass on a second divide";
}

TEST_F(DiggableBigTileTest, ADividedBlockCollidesCellByCell)
{
    FakeTerrainLevel level(world, 2, 2);
    DiggableBigTile& block = Block(level, 0, 0, &m_Set);
    block.m_Collider->SetEnabled(true);
    engine::Physics& physics = engine::Physics::Of(world);
    physics.SyncTransforms();
    block.Divide(false);
    physics.SyncTransforms();
    // Each quarter's centre is solid dirt of its own; a cut quarter leaves a hole.
    const engine::Vec2 centres[4] = {{4, -4}, {12, -4}, {12, -12}, {4, -12}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        engine::Collider* c = physics.OverlapPoint(centres[i]);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(&c->GetObject(), block.m_SmallTiles[i]);
        EXPECT_TRUE(c->GetObject().CompareTag("dirt"));
    }
    block.m_SmallTiles[0]->SetActive(false);
    physics.SyncTransforms();
    EXPECT_EQ(physics.OverlapPoint(centres[0]), nullptr);
}

TEST_F(DiggableBigTileTest, BlockTextureCoordinates)
{
    struct Case {
        const char* name;
        DiggableTileSet::ID id;
        bool mirrored;
        int widthTiles;
        float expectedLeft;   // d / 256 of the bottom-left vertex
    };
    const Case cases[] = {
        {"world space", DiggableTileSet::NORMAL, false, 3, (100.0f + 8.0f - 8.0f) / 256.0f},
        {"cells, even width mirrored", DiggableTileSet::CELLS, true, 2, 0.0f},
        {"cells, odd width mirrored", DiggableTileSet::CELLS, true, 3, -16.0f / 256.0f},
        {"cells, odd width", DiggableTileSet::CELLS, false, 3, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiggableTileSet set;
        set.m_Id = c.id;
        FakeTerrainLevel level(world, c.widthTiles, 2, {100.0f, 0.0f});
        level.m_Mirrored = c.mirrored;
        DiggableBigTile& block = Block(level, 0, 0, &set);
        block.CalculateUVCoordinates(0.0f, 0.0f);
        ASSERT_TRUE(block.m_HasCalculatedUVCoordinates);
        const std::vector<engine::Vec2> uv = DrawnUvs(block);
        ASSERT_EQ(uv.size(), 4u);
        EXPECT_FLOAT_EQ(uv[0].x, c.expectedLeft);
        EXPECT_FLOAT_EQ(uv[0].y, -16.0f / 256.0f);
        EXPECT_FLOAT_EQ(uv[3].x, c.expectedLeft + 16.0f / 256.0f);
        EXPECT_FLOAT_EQ(uv[3].y, 0.0f);
    }
}

// Blocks draw one shared quad, each showing its own part of the texture; a block asked for its own
// mesh keeps showing exactly what it showed, and rewriting that mesh changes no other block.
TEST_F(DiggableBigTileTest, BlocksShareOneQuadUntilOneAsksForItsOwn)
{
    DiggableTileSet set;
    set.TEXTURE_WIDTH = 96.0f;   // not a power of two: the corners must still be the exact quotients
    FakeTerrainLevel level(world, 3, 2, {100.0f, 0.0f});
    DiggableBigTile& a = Block(level, 0, 0, &set);
    DiggableBigTile& b = Block(level, 2, 0, &set);
    a.CalculateUVCoordinates(0.0f, 0.0f);
    b.CalculateUVCoordinates(3.0f, 0.0f);
    ASSERT_EQ(a.m_MeshRenderer->GetMesh(), b.m_MeshRenderer->GetMesh());
    EXPECT_TRUE(DiggableBigTile::IsSharedBlockMesh(a.m_MeshRenderer->GetMesh()));
    EXPECT_EQ(a.m_Mesh, nullptr);
    const engine::MeshPtr shared = a.m_MeshRenderer->GetMesh();
    const std::vector<engine::Vec2> sharedUvs = shared->Uvs();
    auto expected = [&](const DiggableBigTile& block, float xOffset) {
        const engine::Vec2 p = block.GetObject().Position2D();
        const float d = p.x - 8.0f + xOffset;
        const float c = p.y - 8.0f;
        const float w = set.TEXTURE_WIDTH;
        return std::vector<engine::Vec2>{{d / w, c / w}, {(d + 16.0f) / w, c / w}, {d / w, (c + 16.0f) / w},
                                         {(d + 16.0f) / w, (c + 16.0f) / w}};
    };
    EXPECT_EQ(DrawnUvs(a), expected(a, 0.0f));
    EXPECT_EQ(DrawnUvs(b), expected(b, 3.0f));

    const std::vector<engine::Vec2> aBefore = DrawnUvs(a);
    const engine::MeshPtr own = a.OwnMesh();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(a.m_MeshRenderer->GetMesh(), own);
    EXPECT_FALSE(a.m_MeshRenderer->HasUvRect());
    EXPECT_EQ(own->Uvs(), aBefore);
    EXPECT_EQ(own->Vertices(), shared->Vertices());
    EXPECT_EQ(own->Triangles(), shared->Triangles());
    EXPECT_EQ(DrawnUvs(a), aBefore);
    EXPECT_EQ(a.OwnMesh(), own);   // asked again: the same mesh

    // A later texture pass writes the block's own mesh; the others and the shared quad stay.
    a.CalculateUVCoordinates(16.0f, 0.0f);
    EXPECT_EQ(a.m_MeshRenderer->GetMesh(), own);
    EXPECT_EQ(DrawnUvs(a), expected(a, 16.0f));
    own->SetUv(0, {5.0f, 5.0f});
    EXPECT_EQ(DrawnUvs(b), expected(b, 3.0f));
    EXPECT_EQ(shared->Uvs(), sharedUvs);
    EXPECT_EQ(b.m_MeshRenderer->GetMesh(), shared);
}

TEST_F(DiggableBigTileTest, QuarterTextureContinuesTheBlock)
{
    FakeTerrainLevel level(world, 2, 2);
    DiggableTileSet set;
    set.m_UseUVCoordinatesFromBigTile = true;
    DiggableBigTile& block = Block(level, 0, 0, &set);
    block.CalculateUVCoordinates(0.0f, 0.0f);
    block.Divide(true);
    const std::vector<engine::Vec2>& tr = block.m_DiggableTiles[1]->m_Mesh->Uvs();   // top-right quarter
    ASSERT_EQ(tr.size(), 4u);
    EXPECT_FLOAT_EQ(tr[0].x, 8.0f / 256.0f);
    EXPECT_FLOAT_EQ(tr[0].y, -8.0f / 256.0f);
    EXPECT_FLOAT_EQ(tr[3].x, 16.0f / 256.0f);
    EXPECT_FLOAT_EQ(tr[3].y, 0.0f);
}

// Every quarter carries on the block's texture where its corners stand in the world, also in a
// mirrored room of odd width, where the cell blocks shift their texture by a block.
TEST_F(DiggableBigTileTest, QuarterTextureFollowsTheBlockAtAnyScale)
{
    struct Case {
        const char* name;
        bool mirrored;
        DiggableTileSet::ID id;
    };
    const Case cases[] = {
        {"plain", false, DiggableTileSet::NORMAL},
        {"mirrored room", true, DiggableTileSet::NORMAL},
        {"cells in a mirrored room of odd width", true, DiggableTileSet::CELLS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTerrainLevel level(world, 3, 2, {32.0f, -16.0f});
        level.m_Mirrored = c.mirrored;
        DiggableTileSet set;
        set.m_Id = c.id;
        set.m_UseUVCoordinatesFromBigTile = true;
        DiggableBigTile& block = Block(level, 1, 0, &set);
        block.CalculateUVCoordinates(0.0f, 0.0f);
        const std::vector<engine::Vec3> blockVerts = block.m_MeshRenderer->GetMesh()->Vertices();
        const std::vector<engine::Vec2> blockUvs = DrawnUvs(block);
        ASSERT_EQ(blockUvs.size(), 4u);
        const engine::Vec3 bp = block.GetObject().Position();
        const float bs = block.GetObject().LossyScale().x;
        // The block's mapping: texture coordinate as a function of a world point.
        const float du = (blockUvs[1].x - blockUvs[0].x) / ((blockVerts[1].x - blockVerts[0].x) * bs);
        auto blockU = [&](float worldX) { return blockUvs[0].x + (worldX - (bp.x + blockVerts[0].x * bs)) * du; };
        block.Divide(true);
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(q);
            DiggableTile* cell = block.m_DiggableTiles[q];
            const engine::SceneObject& go = *cell->m_Go.Get();
            const std::vector<engine::Vec3>& verts = cell->m_Mesh->Vertices();
            const std::vector<engine::Vec2>& uvs = cell->m_Mesh->Uvs();
            ASSERT_EQ(uvs.size(), verts.size());
            for (size_t k = 0; k < verts.size(); ++k) {
                const float worldX = go.Position().x + verts[k].x * go.LossyScale().x;
                EXPECT_NEAR(uvs[k].x, blockU(worldX), 1e-5f);
            }
        }
        engine::Destroy(level.m_Object);
        StepFixed(1);
    }
}

TEST_F(DiggableBigTileTest, InternalEdgesAgainstOtherDirt)
{
    struct Case {
        const char* name;
        Int2 other;   // editor tile of the other dirt, the block sits at (1, 1)
        const char* sprite;
        float turn;
        bool mirrored;
    };
    const Case cases[] = {
        {"left", {0, 1}, "edge side", 0.0f, false},
        {"right", {2, 1}, "edge side", 0.0f, true},
        {"below", {1, 2}, "edge bottom", 0.0f, false},
        {"above", {1, 0}, "edge top", 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiggableTileSet set;
        set.m_UseInternalBorders = true;
        set.m_TopInsideSprites16 = {"deco"};
        set.m_InsideSpriteOdds = 1000000;   // no decoration drawn in practice
        set.m_InternalBorders = {{"bottom", {"edge bottom"}, {}}, {"top", {"edge top"}, {}},
                                 {"side", {"edge side"}, {}}, {"corner", {"edge corner"}, {}}};
        DiggableTileSet other;
        other.m_Id = DiggableTileSet::COAL;
        FakeTerrainLevel level(world, 3, 3);
        for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) level.AddDirt(2 * c.other.x + dx, 2 * c.other.y + dy, &other);
        DiggableBigTile& block = Block(level, 1, 1, &set);
        ASSERT_TRUE(block.m_TopSpriteRenderer->IsEnabled());
        EXPECT_EQ(block.m_TopSpriteRenderer->GetSprite()->name, c.sprite);
        EXPECT_EQ(block.m_TopSpriteRenderer->FlipX(), c.mirrored);
        EXPECT_EQ(block.m_TopSpriteRenderer->GetObject().LocalRotation(), c.turn);
    }
}

TEST_F(DiggableBigTileTest, TheTopPictureChildIsMadeOnlyForABlockThatDrawsOne)
{
    struct Case {
        const char* name;
        int odds;   // 1: every block draws a top picture
        bool drawsTop;
    };
    const Case cases[] = {{"no pictures in the set", 0, false}, {"a picture drawn", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiggableTileSet set;
        if (c.odds > 0) set.m_TopInsideSprites16 = {"deco"};
        set.m_InsideSpriteOdds = c.odds;
        FakeTerrainLevel level(world, 2, 2);
        DiggableBigTile& block = Block(level, 0, 0, &set);
        engine::SceneObject* top = block.GetObject().FindChild(DiggableBigTile::kTopSpriteChild);
        EXPECT_EQ(top != nullptr, c.drawsTop);
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(block.Quarter(i)->ActiveSelf()) << i;   // made on asking, hidden
        if (!c.drawsTop) {
            EXPECT_EQ(block.m_TopSpriteRenderer, nullptr);
            block.Divide(false);
            continue;
        }
        ASSERT_NE(block.m_TopSpriteRenderer, nullptr);
        EXPECT_EQ(&block.m_TopSpriteRenderer->GetObject(), top);
        EXPECT_TRUE(block.m_TopSpriteRenderer->IsEnabled());
        EXPECT_EQ(block.m_TopSpriteRenderer->GetSprite()->name, "deco");
        EXPECT_EQ(block.m_TopSpriteRenderer->SortingLayerName(), TerrainLayers::kSolid);
        EXPECT_EQ(block.m_TopSpriteRenderer->SortingOrder(), 1);   // over the block's own mesh
        EXPECT_EQ(top->LocalPosition(), (engine::Vec3{}));
        block.Divide(false);
        EXPECT_FALSE(block.m_TopSpriteRenderer->IsEnabled());
    }
}

} // namespace

// A block draws the texture the sprite library holds for its set's texture name, whichever set
// and name came before it and across a clear of the library (which makes the textures anew).
TEST_F(DiggableBigTileTest, ABlockDrawsTheLibrarysTextureForItsSet)
{
    DiggableTileSet mushroom;
    mushroom.m_TextureName = "dirt_mushroom";
    DiggableTileSet other;
    other.m_TextureName = "dirt_2";
    FakeTerrainLevel level(world, 9, 2);
    int x = 0;
    const auto expectTexture = [&](const DiggableTileSet& set, const char* step) {
        SCOPED_TRACE(step);
        DiggableBigTile& block = Block(level, x++, 0, &set);
        const engine::TexturePtr expected = engine::SpriteLibrary::GetTexture(set.m_TextureName);
        EXPECT_EQ(block.m_MeshRenderer->GetTexture(), expected);
        return expected;
    };
    const engine::TexturePtr first = expectTexture(mushroom, "a first block");
    expectTexture(mushroom, "a second block of the set");
    expectTexture(other, "a block of another set");
    expectTexture(mushroom, "the first set again");
    mushroom.m_TextureName = "dirt_3";
    expectTexture(mushroom, "the set's texture renamed");
    mushroom.m_TextureName = "dirt_mushroom";
    expectTexture(mushroom, "its texture's first name again");
    engine::SpriteLibrary::Clear();
    EXPECT_NE(expectTexture(mushroom, "after a clear of the library"), first);
}

// A block's quarters draw only once it divides, so they get their renderers then: the shared quad
// on the solid layer with the texture the block's set gave it, a mesh of their own once their
// texture coordinates are set; whichever way the block is divided or first textured.
TEST_F(DiggableBigTileTest, QuartersGetTheirRenderersWhenTheBlockDivides)
{
    struct Case {
        const char* name;
        bool calculateUv;
        bool uvsFromBigTile;
        bool uvFirst;   // a cell's texture pass reaches the quarter before any divide
    };
    const Case cases[] = {
        {"divided, no texture pass", false, false, false},
        {"divided with world-space coordinates", true, false, false},
        {"divided with the block's coordinates", true, true, false},
        {"a cell's texture pass first", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiggableTileSet set;
        set.m_TextureName = "dirt_mushroom";
        set.m_UseUVCoordinatesFromBigTile = c.uvsFromBigTile;
        FakeTerrainLevel level(world, 2, 2);
        DiggableBigTile& block = Block(level, 0, 0, &set);
        ASSERT_NE(block.m_MeshRenderer->GetTexture(), nullptr);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(block.Quarter(i)->GetComponent<engine::MeshRenderer>(), nullptr) << i;
        if (c.uvFirst) {
            block.m_DiggableTiles[2]->CalculateUVCoordinatesFromGlobalPosition();
        } else {
            block.Divide(c.calculateUv);
        }
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const engine::MeshRenderer* r = block.m_SmallTiles[i]->GetComponent<engine::MeshRenderer>();
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(block.m_QuarterRenderers[i], r);
            EXPECT_EQ(r->GetTexture(), block.m_MeshRenderer->GetTexture());
            EXPECT_EQ(r->SortingLayerName(), TerrainLayers::kSolid);
            const bool ownMesh = c.calculateUv || (c.uvFirst && i == 2);
            EXPECT_EQ(DiggableBigTile::IsSharedQuarterMesh(r->GetMesh()), !ownMesh);
            EXPECT_EQ(block.m_SmallTiles[i]->GetComponents<engine::MeshRenderer>().size(), 1u);
        }
        block.Divide(true);   // a second divide makes no second renderer
        for (engine::SceneObject* q : block.m_SmallTiles) EXPECT_EQ(q->GetComponents<engine::MeshRenderer>().size(), 1u);
    }
}
