// The draw list a frame builds without GL: order, batching, culling, masks and the canvas.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteMask.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"

using namespace engine;

namespace {
// Each call makes a new texture, so sprites from separate calls cannot share a batch and a test
// can tell them apart by texture pointer. A test that wants batching calls this once and reuses
// the result.
SpritePtr MakeSprite(int size = 4)
{
    return Sprite::Create(Texture::Create(size, size));
}

// Fixture with one main camera and no GL attached. A test adds renderers, runs StepFixed so that a
// frame's draw list is built, then reads it through LastDrawList; a change to a renderer shows up
// only after the next step.
class DrawListTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        // Listed from back to front. Add sets layers by these names, so they are defined before
        // any renderer exists.
        SortingLayers::Define({"Background", "Default", "Solid", "Effects"});
        renderer = &RenderSystem::For(world);
        // Together with the orthographic size of 90 below, half the view's height, this makes one
        // world unit one pixel: x runs from -160 to 160 and y from -90 to 90.
        renderer->SetTargetSize(320, 180);
        SceneObject& camObj = world.CreateObject("Main Camera");
        camera = &camObj.AddComponent<Camera>();
        camera->SetOrthographicSize(90);
    }
    // The sprite may be null, which the culling test uses. The returned reference lets a test
    // chain a further setting onto the call.
    SpriteRenderer& Add(std::string name, const SpritePtr& sprite, const char* layer, int order, float z = 0, Vec2 at = {})
    {
        SceneObject& o = world.CreateObject(std::move(name));
        o.SetPosition(Vec3{at, z});
        auto& sr = o.AddComponent<SpriteRenderer>(sprite);
        sr.SetSortingLayerName(layer);
        sr.SetSortingOrder(order);
        return sr;
    }
    // Object names of the batches in draw order (one sprite per batch: each has its own texture).
    std::vector<const Texture*> TextureOrder()
    {
        std::vector<const Texture*> out;
        // Raw pointers are enough for comparing, as long as the test still holds the sprites that
        // own the textures.
        for (const DrawBatch& b : renderer->LastDrawList().batches) out.push_back(b.texture.get());
        return out;
    }

    RenderSystem* renderer = nullptr;
    Camera* camera = nullptr;
};
} // namespace

TEST_F(DrawListTest, SortsByLayerThenOrderThenDepth)
{
    SpritePtr a = MakeSprite(), b = MakeSprite(), c = MakeSprite(), d = MakeSprite(), e = MakeSprite();
    // The numbers pull against the layers on purpose: "Effects" has the lowest order and
    // "Background" the highest, so sorting by order before layer would fail. The two sprites at
    // order 5 differ only in z, and the one at 60 is farther away than the one at 1.
    Add("effects", a, "Effects", -100);
    Add("default high", b, "Default", 20);
    Add("default near", c, "Default", 5, 1.0f);
    Add("default far", d, "Default", 5, 60.0f);
    Add("background", e, "Background", 500);
    StepFixed(1);
    std::vector<const Texture*> want = {e->texture.get(), d->texture.get(), c->texture.get(), b->texture.get(),
                                        a->texture.get()};
    EXPECT_EQ(TextureOrder(), want);
    EXPECT_LT(SortingLayers::Compare("Background", "Effects"), 0);
}

TEST_F(DrawListTest, SpritesSharingTextureAndMaterialGoInOneDraw)
{
    SpritePtr shared = MakeSprite();
    std::vector<MaterialPtr> materials;
    // Four separate materials with the same shader: it is the material object that keeps sprites
    // apart, not the shader.
    for (int m = 0; m < 4; ++m) materials.push_back(Material::Create(Shaders::kTintFlash));
    // i % 4 picks both the order and the material, so sprites are created with their materials
    // interleaved and only sorting brings equal ones together: 400 / 4 = 100 in each batch. x
    // stays within -25 to 24, so nothing is culled.
    for (int i = 0; i < 400; ++i) {
        auto& sr = Add("s", shared, "Default", i % 4, 0, {static_cast<float>(i % 50) - 25, 0});
        sr.SetSharedMaterial(materials[i % 4]);
    }
    StepFixed(1);
    const DrawList& list = renderer->LastDrawList();
    ASSERT_EQ(list.DrawCallCount(), 4);
    for (const DrawBatch& b : list.batches) EXPECT_EQ(b.itemCount, 100);
    // Two triangles for each quad make six indices, 2400 in all.
    EXPECT_EQ(list.indices.size(), 400u * 6u);
}

TEST_F(DrawListTest, OwnMaterialInstanceBreaksTheBatch)
{
    SpritePtr shared = MakeSprite();
    Add("a", shared, "Default", 0);
    auto& mid = Add("b", shared, "Default", 0);
    Add("c", shared, "Default", 0);
    StepFixed(1);
    EXPECT_EQ(renderer->LastDrawList().DrawCallCount(), 1);
    // GetMaterial gives this renderer a material of its own, where SetSharedMaterial would keep a
    // common one.
    mid.GetMaterial()->SetColor("_Color", {1, 0, 0});
    StepFixed(1);
    // Three draws and not two: layer, order and depth are all equal, so "b" keeps its place
    // between "a" and "c", and those two can no longer be joined across it.
    EXPECT_EQ(renderer->LastDrawList().DrawCallCount(), 3);
}

TEST_F(DrawListTest, SkipsDisabledInactiveAndOffScreenRenderers)
{
    SpritePtr s = MakeSprite();
    Add("shown", s, "Default", 0);
    Add("disabled", s, "Default", 0).SetEnabled(false);
    Add("inactive", s, "Default", 0).GetObject().SetActive(false);
    // The view ends at x = 160, so this one is dropped by culling alone; it is enabled, active and
    // has a sprite.
    Add("far away", s, "Default", 0, 0, {1000, 0});
    Add("no sprite", nullptr, "Default", 0);
    StepFixed(1);
    EXPECT_EQ(renderer->Stats().sprites, 1);
}

TEST_F(DrawListTest, FlipAndTiledDrawModeChangeTheQuads)
{
    // The pivot at the lower left corner puts the unflipped quad at x from 0 to 8, so a flip has
    // to move it to -8 to 0. A centred pivot would leave the bounds unchanged and hide a mistake.
    auto sprite = Sprite::Create(Texture::Create(8, 4), Vec2{0, 0});
    auto& sr = Add("flipped", sprite, "Default", 0);
    sr.SetFlipX(true);
    StepFixed(1);
    const DrawList& list = renderer->LastDrawList();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.vertices[1].position, Vec2(-8, 0)) << "mirrored about the pivot";
    // Vertex 1 is the lower right corner of the unflipped quad. The flip negates its x from 8 to
    // -8 and leaves its UV alone, and that is what mirrors the picture.
    EXPECT_EQ(list.vertices[1].uv, Vec2(1, 0));
    EXPECT_EQ(sr.Bounds(), (Rect{-8, 0, 8, 4}));
    sr.SetFlipX(false);
    sr.SetDrawMode(SpriteDrawMode::TILED);
    sr.SetSize({20, 4});   // two and a half tiles
    StepFixed(1);
    // 20 / 8 gives two whole columns and a cut third one, and 4 / 4 gives one row: three quads of
    // four vertices.
    EXPECT_EQ(renderer->LastDrawList().vertices.size(), 12u);
    // The bounds follow the set size and not three whole tiles, which would reach x = 24.
    EXPECT_EQ(sr.Bounds(), (Rect{0, 0, 20, 4}));
}

TEST_F(DrawListTest, MasksWriteStencilBitsAndMaskedRenderersTestThem)
{
    SceneObject& maskObj = world.CreateObject("Mask");
    maskObj.AddComponent<SpriteMask>(MakeSprite(8));
    SpritePtr s = MakeSprite();
    Add("inside", s, "Default", 0).SetMaskInteraction(MaskInteraction::VISIBLE_INSIDE_MASK);
    // Order 1 fixes this sprite's place after "inside", so the batches below can be checked by
    // index.
    Add("outside", MakeSprite(), "Default", 1).SetMaskInteraction(MaskInteraction::VISIBLE_OUTSIDE_MASK);
    StepFixed(1);
    const auto& b = renderer->LastDrawList().batches;
    ASSERT_EQ(b.size(), 3u);
    // The mask's batch has to come before the sprites, because their stencil tests read the bits
    // it writes.
    EXPECT_EQ(b[0].stencil, StencilMode::WRITE_MASK);
    EXPECT_EQ(b[1].stencil, StencilMode::INSIDE);
    EXPECT_EQ(b[1].stencilBits, b[0].stencilBits);
    EXPECT_EQ(b[2].stencil, StencilMode::OUTSIDE);

    // A mask whose range stops below "Default" order 1 leaves that sprite unmasked (fully visible).
    maskObj.GetComponent<SpriteMask>()->SetCustomRange({"Background", 0}, {"Default", 0});
    StepFixed(1);
    const auto& b2 = renderer->LastDrawList().batches;
    ASSERT_EQ(b2.size(), 3u);
    // The upper end of the range is inclusive: "inside" sits at exactly "Default" order 0 and is
    // still masked.
    EXPECT_EQ(b2[1].stencil, StencilMode::INSIDE);
    EXPECT_EQ(b2[2].stencil, StencilMode::NONE);
}

TEST_F(DrawListTest, InsideMaskWithNoMaskDrawsNothing)
{
    // With no mask there is no inside, so the sprite gets no batch at all; it does not fall back
    // to being drawn unmasked.
    Add("inside", MakeSprite(), "Default", 0).SetMaskInteraction(MaskInteraction::VISIBLE_INSIDE_MASK);
    StepFixed(1);
    EXPECT_EQ(renderer->LastDrawList().DrawCallCount(), 0);
}

TEST_F(DrawListTest, MeshesSortWithSpritesAndDropBadTriangles)
{
    auto tex = Texture::Create(16, 16);
    auto mesh = Mesh::CreateQuad({0, 0, 32, 16});
    std::vector<int> tris = mesh->Triangles();
    // The quad has four vertices, so index 99 points past them. Only this triangle goes; the two
    // good ones keep their six indices.
    tris.insert(tris.end(), {0, 1, 99});   // out of range: dropped
    mesh->SetTriangles(tris);
    // Vertex 0 at (0, 0) gets (-16 + 0) / 16 = -1 for u, and vertex 3 at (32, 16) gets (-16 + 32)
    // / 16 = 1 for u and 16 / 16 = 1 for v.
    mesh->SetWorldSpaceUvs({-16, 0}, {16, 16});
    SceneObject& o = world.CreateObject("Mesh");
    auto& mr = o.AddComponent<MeshRenderer>(mesh);
    mr.SetTexture(tex);
    mr.SetSortingLayerName("Solid");
    // These two are added after the mesh, in the layers on either side of "Solid", so the mesh
    // lands in the middle only if meshes and sprites are sorted together.
    Add("under", MakeSprite(), "Default", 0);
    Add("over", MakeSprite(), "Effects", 0);
    StepFixed(1);
    const auto& list = renderer->LastDrawList();
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.batches[1].texture, tex);
    EXPECT_EQ(list.batches[1].indexCount, 6u);
    // World-space UVs: (origin + vertex) / texture size, so u runs -1..1 across the seam at x = 16.
    EXPECT_EQ(mesh->Uvs()[0], Vec2(-1, 0));
    EXPECT_EQ(mesh->Uvs()[3], Vec2(1, 1));
}

// Renderers sharing one quad each show their own rectangle of the texture: the corners come out as
// exactly the rectangle's ends, and a renderer without one draws the mesh's own coordinates.
TEST_F(DrawListTest, SharedQuadDrawsEachRenderersTextureRectangle)
{
    auto tex = Texture::Create(16, 16);
    auto quad = Mesh::CreateQuad({-4, -4, 8, 8});
    const Vec2 from{0.1f, 0.3f};
    // In floats, from + (to - from) need not give back to, so corners worked out that way could
    // miss the ends by a rounding step. The 1.9 also lies beyond the texture's edge at 1.
    const Vec2 to{0.7f / 3.0f, 1.9f};
    auto add = [&](const char* name, float x) -> MeshRenderer& {
        SceneObject& o = world.CreateObject(name);
        o.SetPosition(Vec3{x, 0, 0});
        auto& mr = o.AddComponent<MeshRenderer>(quad);
        mr.SetTexture(tex);
        mr.SetSortingLayerName("Solid");
        return mr;
    };
    MeshRenderer& plain = add("plain", -40);
    add("left", 0).SetUvRect(from, to);
    // Swapped ends mirror the rectangle on both axes, so a rectangle may run backwards.
    add("right", 40).SetUvRect(to, from);
    StepFixed(1);
    const auto& list = renderer->LastDrawList();
    ASSERT_EQ(list.vertices.size(), 12u);
    // The three renderers tie on layer, order and depth, so the test does not count on their order
    // in the list and sorts the quads by position instead.
    std::vector<std::pair<float, std::vector<Vec2>>> byX;   // each quad's UVs in vertex order, by place
    for (size_t q = 0; q < 4 * 3; q += 4) {
        std::vector<Vec2> uvs;
        for (size_t k = 0; k < 4; ++k) uvs.push_back(list.vertices[q + k].uv);
        byX.push_back({list.vertices[q].position.x, uvs});
    }
    // Only x is compared; comparing whole pairs would go on to the UV lists on a tie and need an
    // ordering for Vec2. The first vertices stand at -44, -4 and 36, so no tie comes up.
    std::sort(byX.begin(), byX.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(byX[0].second, quad->Uvs());
    // Vertex order is lower left, lower right, upper left, upper right.
    EXPECT_EQ(byX[1].second, (std::vector<Vec2>{{from.x, from.y}, {to.x, from.y}, {from.x, to.y}, {to.x, to.y}}));
    EXPECT_EQ(byX[2].second, (std::vector<Vec2>{{to.x, to.y}, {from.x, to.y}, {to.x, from.y}, {from.x, from.y}}));
    // Dropping the rectangle draws the mesh's own coordinates again.
    plain.SetUvRect(from, to);
    plain.ClearUvRect();
    // With the rectangle still set, this corner would give (to.x, from.y).
    EXPECT_EQ(plain.DrawnUv({1, 0}), Vec2(1, 0));
}

namespace {
// Canvas layer that counts its calls and draws one quad under two nested clips and one with none.
// Both quads use the same texture, so only the change of clip splits them into two batches.
struct TestLayer : ICanvasLayer {
    int order = 0;
    int calls = 0;
    TexturePtr texture = Texture::Create(2, 2);
    int CanvasOrder() const override { return order; }
    void DrawCanvas(CanvasPainter& p) override
    {
        ++calls;
        p.PushClip({0, 0, 100, 100});
        p.PushClip({50, 50, 100, 100});
        p.DrawQuad(texture, {60, 60, 10, 10}, {0, 0, 1, 1}, Color::White());
        // Each push needs its own pop; one left over would clip the last quad too.
        p.PopClip();
        p.PopClip();
        p.DrawQuad(texture, {0, 0, 10, 10}, {0, 0, 1, 1}, Color::White());
    }
};
} // namespace

TEST_F(DrawListTest, CanvasLayersComeAfterTheWorldInScreenSpace)
{
    Add("world", MakeSprite(), "Effects", 1000);
    TestLayer layer;
    // The renderer is handed a pointer to a local variable, so the layer has to be removed before
    // it goes out of scope. That is done ahead of the ASSERT below, which returns early when it
    // fails.
    renderer->AddCanvasLayer(&layer);
    StepFixed(1);
    renderer->RemoveCanvasLayer(&layer);
    const DrawList& list = renderer->LastDrawList();
    EXPECT_EQ(layer.calls, 1);
    ASSERT_EQ(list.canvasBatchCount, 2u);
    const DrawBatch& clipped = list.batches[list.canvasFirstBatch];
    EXPECT_TRUE(clipped.screenSpace);
    EXPECT_TRUE(clipped.hasClip);
    EXPECT_EQ(clipped.clip, (Rect{50, 50, 50, 50})) << "nested clips intersect";
    EXPECT_FALSE(list.batches[list.canvasFirstBatch + 1].hasClip);
    EXPECT_FALSE(list.batches[0].screenSpace);
    StepFixed(1);
    EXPECT_EQ(layer.calls, 1) << "removed layers are not called";
}

TEST_F(DrawListTest, HeadlessOffscreenRenderAnswersEmptyAndLogs)
{
    LogCapture log;
    EXPECT_FALSE(renderer->HasGl());
    EXPECT_TRUE(renderer->RenderOffscreen(64, 64).IsEmpty());
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "OpenGL"));
}

TEST_F(DrawListTest, MirroredCamerasFlipTheirViewMatrix)
{
    // Away from the origin, so the matrix needs a translation that fits the mirroring; at (0, 0) a
    // wrong one would go unnoticed.
    camera->GetObject().SetPosition(Vec2{10, 20});
    struct Case {
        bool mirrorX, mirrorY;
        float sx, sy;
    };
    const float half = 1.0f / 90.0f;   // orthographic size 90: y from -90 to 90 around the centre
    for (Case c : {Case{false, false, 1, 1}, Case{true, false, -1, 1}, Case{false, true, 1, -1}, Case{true, true, -1, -1}}) {
        camera->SetMirrorX(c.mirrorX);
        camera->SetMirrorY(c.mirrorY);
        StepFixed(1);
        const auto& passes = renderer->LastDrawList().cameras;
        ASSERT_EQ(passes.size(), 1u);
        // Two rows of three: m[0], m[1], m[2] give x and m[3], m[4], m[5] give y. Unmirrored, m[4]
        // is 1 / 90 and m[5] is -20 / 90, so y = 20 comes out as 0; mirroring in y turns both
        // signs round.
        const float* m = passes[0].viewMatrix;
        EXPECT_GT(m[0] * c.sx, 0.0f) << c.mirrorX << c.mirrorY;
        EXPECT_NEAR(m[4], c.sy * half, 1e-6) << c.mirrorX << c.mirrorY;
        // The camera's centre still lands in the middle of the picture.
        EXPECT_NEAR(m[3] * 10 + m[4] * 20 + m[5], 0.0f, 1e-5);
    }
}
