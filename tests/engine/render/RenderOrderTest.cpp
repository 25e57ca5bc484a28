// Draw-list building without GL: sprite masks per camera, reordering for batching, sorting groups,
// line renderers, render-texture cameras with culling, and transforms read through their cache.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/Placeholders.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SortingGroup.hpp"
#include "engine/render/SpriteMask.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"

using namespace engine;

namespace {
// Builds small scenes, has the render system turn them into a draw list and checks the batches,
// vertices and cameras in it. The fixture sets up layers, a target size and a main camera; its
// helpers add sprites and masks, and Build hands back the list. Each call here makes a new
// texture, so a test can tell which sprite a batch came from by its texture, or share one sprite
// when only materials should split batches. Much of the scene state is changed between builds to
// show that the next list follows it.
SpritePtr Solid(int size) { return Sprite::Create(Texture::Create(size, size)); }

::testing::AssertionResult Near(Vec2 got, Vec2 want)
{
    // Both axes must be within 1e-4, and a NaN fails because its comparisons are false. The result
    // carries both points, so a failed check prints them.
    if (std::abs(got.x - want.x) < 1e-4f && std::abs(got.y - want.y) < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << "), want (" << want.x << ", " << want.y << ")";
}

// GoogleTest makes a new fixture object for each test, so the objects one test adds aren't in
// another's draw list.
class RenderOrderTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        SortingLayers::Define({"Background", "Default", "Effects"});
        renderer = &RenderSystem::For(world);
        renderer->SetTargetSize(320, 180);
        camera = &world.CreateObject("Main Camera").AddComponent<Camera>();
        // Half height 90 matches the 180-pixel target, so one world unit is one pixel and the view
        // spans -160 to 160 by -90 to 90. The positions in the tests count on this.
        camera->SetOrthographicSize(90);
    }
    SpriteRenderer& Add(const SpritePtr& sprite, Vec2 at, int order = 0, SceneObject* parent = nullptr)
    {
        SceneObject& o = world.CreateObject("sprite", parent);
        // The object already has its parent here, so the position given is a world position, not
        // an offset from the parent.
        o.SetPosition(at);
        auto& sr = o.AddComponent<SpriteRenderer>(sprite);
        sr.SetSortingOrder(order);
        return sr;
    }
    SpriteMask& Mask(const SpritePtr& sprite, Vec2 at)
    {
        SceneObject& o = world.CreateObject("mask");
        o.SetPosition(at);
        return o.AddComponent<SpriteMask>(sprite);
    }
    // The reference is to the renderer's own list, so take what you need from it before calling
    // Build again.
    const DrawList& Build()
    {
        renderer->BuildDrawList();
        return renderer->LastDrawList();
    }
    // Index of the batch drawing with this texture (the first, from a given batch on).
    static int BatchOf(const DrawList& list, const TexturePtr& t, size_t from = 0)
    {
        for (size_t i = from; i < list.batches.size(); ++i)
            if (list.batches[i].texture == t) return static_cast<int>(i);
        // Callers check for -1 before they use the result as an index, since the cast to size_t
        // would turn it into a huge number.
        return -1;
    }

    // Both pointers are set in SetUp and are not owned by the fixture.
    RenderSystem* renderer = nullptr;
    Camera* camera = nullptr;
};
} // namespace

// Nine masks of which two are in view: the two get bits of their own, so a sprite never shows
// inside a mask whose custom range leaves it out, and nothing overflows.
TEST_F(RenderOrderTest, StencilBitsGoToMasksInViewAndRespectCustomRanges)
{
    SpritePtr plain = Solid(20), ranged = Solid(20), far = Solid(20);
    Mask(plain, {-40, 0});   // affects every masked renderer
    // These stand at x = 1000 to 1300, far beyond the view's right edge at 160.
    for (int i = 0; i < 7; ++i) Mask(far, {1000.0f + 50 * i, 0});   // culled
    SpriteMask& onlyFront = Mask(ranged, {40, 0});
    onlyFront.SetCustomRange({"Effects", -1}, {"Effects", 10});   // leaves "Default" out
    // 200 wide around the origin, so it covers -100 to 100 and overlaps both masks in view. It
    // sits on Default, order 0.
    auto& masked = Add(Solid(200), {0, 0});
    masked.SetMaskInteraction(MaskInteraction::VISIBLE_INSIDE_MASK);

    LogCapture log;
    const DrawList& list = Build();
    EXPECT_FALSE(log.Contains("sprite masks"));
    int plainWrite = BatchOf(list, plain->texture), rangedWrite = BatchOf(list, ranged->texture);
    ASSERT_GE(plainWrite, 0);
    ASSERT_GE(rangedWrite, 0);
    EXPECT_EQ(BatchOf(list, far->texture), -1) << "culled masks write nothing";
    int sprite = BatchOf(list, masked.GetSprite()->texture);
    ASSERT_GE(sprite, 0);
    const DrawBatch& s = list.batches[static_cast<size_t>(sprite)];
    EXPECT_EQ(s.stencil, StencilMode::INSIDE);
    // The sprite must test the bit the plain mask writes and, in the next check, share no bit with
    // the ranged one. Indexing by these results relies on the ASSERT_GE checks above.
    EXPECT_NE(s.stencilBits & list.batches[static_cast<size_t>(plainWrite)].stencilBits, 0u);
    EXPECT_EQ(s.stencilBits & list.batches[static_cast<size_t>(rangedWrite)].stencilBits, 0u)
        << "the ranged mask's bit is not one the sprite tests";
}

TEST_F(RenderOrderTest, MaskOverflowIsLoggedOncePerChangeAndSameRangesShareABit)
{
    SpritePtr m = Solid(4);
    std::vector<SpriteMask*> masks;
    // x runs from -100 to 32, so all twelve are in view and none is culled.
    for (int i = 0; i < 12; ++i) masks.push_back(&Mask(m, {-100.0f + 12 * i, 0}));
    {
        // The inner block ends this capture before the second one starts, so the two counts stay
        // apart.
        LogCapture log;
        for (int f = 0; f < 3; ++f) Build();
        EXPECT_EQ(log.Count("more than 8 sprite masks"), 0) << "masks of one range share a bit";
        for (const DrawBatch& b : renderer->LastDrawList().batches) {
            if (b.stencil == StencilMode::WRITE_MASK) {
                EXPECT_EQ(b.stencilBits, 1u);
            }
        }
    }
    // A different lower order for each mask makes twelve distinct ranges, which can no longer
    // share one bit.
    for (int i = 0; i < 12; ++i) masks[static_cast<size_t>(i)]->SetCustomRange({"Default", i}, {"Effects", 0});
    LogCapture log;
    for (int f = 0; f < 3; ++f) Build();
    EXPECT_EQ(log.Count("more than 8 sprite masks"), 1) << "once, not every frame";
    // Eleven ranges are still too many, but the number has changed, so one more message is due
    // over the next three builds.
    masks[0]->GetObject().SetActive(false);
    for (int f = 0; f < 3; ++f) Build();
    EXPECT_EQ(log.Count("more than 8 sprite masks"), 2) << "again when the count changes";
    // With mask 0 already off, switching off 1 to 4 leaves 12 - 5 = 7 ranges. Bringing mask 1 back
    // makes exactly 8, the largest number that logs nothing.
    for (int i = 1; i < 5; ++i) masks[static_cast<size_t>(i)]->GetObject().SetActive(false);
    Build();
    masks[1]->GetObject().SetActive(true);   // 8 ranges: fits again
    Build();
    EXPECT_EQ(log.Count("more than 8 sprite masks"), 2);
}

// Forty looks and four materials interleaved on one order: placeholder art shares atlas pages, and
// items of one key are grouped by material and texture, so a few draws cover them.
TEST_F(RenderOrderTest, InterleavedMaterialsAndPlaceholdersOnOneOrderBatch)
{
    std::vector<SpritePtr> looks;
    PlaceholderDesc d;
    d.width = d.height = 6;
    for (int k = 0; k < 40; ++k) looks.push_back(Placeholders::MakeSprite("look " + std::to_string(k), d));
    std::vector<MaterialPtr> materials;
    for (std::string_view s : {Shaders::kSpriteDefault, Shaders::kTintFlash, Shaders::kRecolour, Shaders::kGreyscale})
        materials.push_back(Material::Create(s));
    for (int i = 0; i < 800; ++i) {
        // Columns are 7.5 apart and rows 8 apart while sprites are 6 wide and high, so nothing
        // overlaps and the builder is free to regroup the items.
        auto& sr = Add(looks[static_cast<size_t>(i % 40)], {-150.0f + (i % 40) * 7.5f, -80.0f + (i / 40) * 8.0f});
        // Neighbours in creation order differ in material, so without regrouping there would be
        // 800 draws. As 40 is a multiple of 4, look k keeps material k % 4.
        sr.SetSharedMaterial(materials[static_cast<size_t>(i % 4)]);
    }
    const DrawList& list = Build();
    EXPECT_EQ(list.spriteCount, 800);
    // With a texture of its own for each look there would be 40 draws even after regrouping. A
    // limit of 8 therefore needs shared atlas pages, two per material at most.
    EXPECT_LE(list.DrawCallCount(), 8);
}

// Where items overlap their order stays, even if that costs a draw.
TEST_F(RenderOrderTest, ReorderingKeepsTheOrderOfOverlappingItems)
{
    SpritePtr sprite = Solid(10);
    MaterialPtr a = Material::Create(Shaders::kSpriteDefault), b = Material::Create(Shaders::kTintFlash);
    // The sprite is 10 wide, so the first spans -5 to 5, the cover -1 to 9, the top 3 to 13 and
    // the last one 55 to 65. One shared sprite leaves the material as the only reason to split a
    // draw.
    auto& first = Add(sprite, {0, 0});
    first.SetSharedMaterial(a);
    auto& cover = Add(sprite, {4, 0});   // over the first
    cover.SetSharedMaterial(b);
    auto& top = Add(sprite, {8, 0});     // over the cover
    top.SetSharedMaterial(a);
    auto& apart = Add(sprite, {60, 0});  // alone: free to join the first draw
    apart.SetSharedMaterial(b);
    const DrawList& list = Build();
    ASSERT_EQ(list.DrawCallCount(), 3);
    EXPECT_EQ(list.batches[0].material, a);
    EXPECT_EQ(list.batches[1].material, b);
    // The cover and the sprite standing apart.
    EXPECT_EQ(list.batches[1].itemCount, 2);
    EXPECT_EQ(list.batches[2].material, a);
    // The left edge of the top sprite is 8 - 5 = 3, which identifies it in the third draw.
    EXPECT_FLOAT_EQ(list.vertices[list.indices[list.batches[2].firstIndex]].position.x, 3.0f) << "the top one last";
}

// Frame after frame the same scene batches the same; moving, recolouring (a material change) or
// removing an item is seen the next frame.
TEST_F(RenderOrderTest, ReorderingFollowsTheSceneFromFrameToFrame)
{
    SpritePtr sprite = Solid(10);
    MaterialPtr a = Material::Create(Shaders::kSpriteDefault), b = Material::Create(Shaders::kTintFlash);
    auto& first = Add(sprite, {0, 0});
    first.SetSharedMaterial(a);
    auto& other = Add(sprite, {30, 0});
    other.SetSharedMaterial(b);
    auto& last = Add(sprite, {60, 0});
    last.SetSharedMaterial(a);
    // Each call builds a new frame and lists the material of each draw in order. The raw pointers
    // are only compared, and a and b keep the materials alive.
    auto materials = [&] {
        std::vector<const Material*> out;
        for (const DrawBatch& batch : Build().batches) out.push_back(batch.material.get());
        return out;
    };
    using Draws = std::vector<const Material*>;
    EXPECT_EQ(materials(), (Draws{a.get(), b.get()})) << "apart: the last joins the first";
    EXPECT_EQ(materials(), (Draws{a.get(), b.get()})) << "the same frame again";
    // It now spans 29 to 39 and overlaps the other's 25 to 35, so joining the first draw would put
    // it underneath.
    last.GetObject().SetPosition(Vec2{34, 0});   // now over the other one
    EXPECT_EQ(materials(), (Draws{a.get(), b.get(), a.get()}));
    last.GetObject().SetPosition(Vec2{60, 0});
    EXPECT_EQ(materials(), (Draws{a.get(), b.get()}));
    other.SetSharedMaterial(a);
    EXPECT_EQ(materials(), (Draws{a.get()}));
    other.SetSharedMaterial(b);
    EXPECT_EQ(materials(), (Draws{a.get(), b.get()}));
    // Spans 59 to 69 against the last one's 55 to 65. The last is in the first draw, so the cover
    // can join the second without slipping below it.
    auto& cover = Add(sprite, {64, 0});   // over the last, after it
    cover.SetSharedMaterial(b);
    EXPECT_EQ(materials(), (Draws{a.get(), b.get()})) << "it follows the last into the second draw";
    // The reference first is dead after this. The other sprite now opens the list; the last one
    // needs a draw after it, and the cover can't go back to the first draw because it must stay
    // above the last.
    DestroyImmediate(&first.GetObject());
    EXPECT_EQ(materials(), (Draws{b.get(), a.get(), b.get()})) << "the other first, then the last under its cover";
}

// A group's key places all its members together; inside, their own keys order them.
TEST_F(RenderOrderTest, SortingGroupsSortTheirChildrenAsOneUnit)
{
    SceneObject& groupObj = world.CreateObject("group");
    auto& group = groupObj.AddComponent<SortingGroup>();
    group.SetSortingOrder(10);
    // All sit at the origin and overlap, so the builder may not swap them. With a texture each,
    // the order of batches is the draw order.
    SpritePtr high = Solid(4), low = Solid(4), between = Solid(4), nested = Solid(4);
    Add(high, {}, 50, &groupObj);
    Add(low, {}, -50, &groupObj);
    Add(between, {}, 20);   // above the group's 10, so over both members
    SceneObject& inner = world.CreateObject("inner", &groupObj);
    inner.AddComponent<SortingGroup>().SetSortingOrder(0);   // between the members' -50 and 50
    // 1000 counts only inside the inner group. Among the outer members this sprite is placed by
    // the inner group's 0.
    Add(nested, {}, 1000, &inner);
    const DrawList& list = Build();
    std::vector<TexturePtr> order;
    for (const DrawBatch& b : list.batches) order.push_back(b.texture);
    EXPECT_EQ(order, (std::vector<TexturePtr>{low->texture, nested->texture, high->texture, between->texture}));

    // 30 is above the 20 of the sprite outside, so the whole group moves over it, even the member
    // at -50.
    group.SetSortingOrder(30);
    const DrawList& again = Build();
    EXPECT_EQ(again.batches.front().texture, between->texture);
    // Without the outer group its members compete by their own orders: -50, the inner group's 0,
    // then 20 and 50.
    group.SetEnabled(false);   // the inner group (order 0) still holds its member
    const DrawList& flat = Build();
    order.clear();
    for (const DrawBatch& b : flat.batches) order.push_back(b.texture);
    EXPECT_EQ(order, (std::vector<TexturePtr>{low->texture, nested->texture, between->texture, high->texture}));
}

TEST_F(RenderOrderTest, LineRendererDrawsAWidthAlongItsPoints)
{
    SceneObject& o = world.CreateObject("line");
    // The line starts in world space, so this offset must not show in the first set of quads.
    o.SetPosition(Vec2{5, 5});
    auto& line = o.AddComponent<LineRenderer>();
    line.SetPoints({{0, 0}, {10, 0}, {10, 10}});
    line.SetWidth(2);
    line.SetColor({1, 0, 0});
    auto quads = line.BuildQuads();
    ASSERT_EQ(quads.size(), 2u);
    // Corners run start right, start left, end right, end left, seen along the line. Half the
    // width is 1, so the first segment starts at y = -1 and 1.
    EXPECT_TRUE(Near(quads[0][0], {0, -1}));
    EXPECT_TRUE(Near(quads[0][1], {0, 1}));
    EXPECT_TRUE(Near(quads[0][2], {11, -1})) << "mitred at the corner";
    EXPECT_TRUE(Near(quads[0][3], {9, 1}));
    EXPECT_TRUE(Near(quads[1][3], {9, 10}));
    Rect bounds = line.Bounds();
    EXPECT_TRUE(Near(bounds.Min(), {0, -1}));
    EXPECT_TRUE(Near(bounds.Max(), {11, 10}));
    const DrawList& list = Build();
    ASSERT_EQ(list.DrawCallCount(), 1);
    // Two segments of four corners each.
    EXPECT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].color, (Color{1, 0, 0}));
    EXPECT_EQ(list.batches[0].texture, nullptr);

    line.SetUseWorldSpace(false);   // now relative to the object at (5, 5)
    // The first corner (0, -1) moved by the object's (5, 5).
    EXPECT_TRUE(Near(line.BuildQuads()[0][0], {5, 4}));
    line.SetPoints({{1, 1}});
    EXPECT_TRUE(line.BuildQuads().empty()) << "one point draws nothing";
    EXPECT_EQ(Build().DrawCallCount(), 0);
}

TEST_F(RenderOrderTest, RenderTextureCamerasDrawFirstAndCullByLayer)
{
    constexpr int kSecret = 5;
    TexturePtr target = Texture::CreateRenderTarget(64, 32, "globe");
    ASSERT_TRUE(target->IsRenderTarget());
    SceneObject& globeCamObj = world.CreateObject("globe camera");
    globeCamObj.SetPosition(Vec2{500, 0});
    auto& globeCam = globeCamObj.AddComponent<Camera>();
    // Half height 16 matches the 32-pixel target, giving a 64 x 32 view around x = 500, well
    // outside the main camera's.
    globeCam.SetOrthographicSize(16);
    // A high depth, so that coming first in the list is due to having a target and not to a low
    // depth.
    globeCam.SetDepth(10);
    globeCam.SetTargetTexture(target);
    globeCam.SetCullingMask(1u << kSecret);
    // The two masks are complements, so no layer is drawn by both cameras.
    camera->SetCullingMask(~(1u << kSecret));
    SpritePtr inside = Solid(4), world0 = Solid(4);
    Add(inside, {500, 0}).GetObject().SetLayer(kSecret);
    Add(world0, {500, 0});   // layer 0: only the main camera would see it, and it looks elsewhere
    Add(world0, {0, 0});
    const DrawList& list = Build();
    ASSERT_EQ(list.cameras.size(), 2u);
    EXPECT_EQ(list.cameras[0].target, target) << "drawn before the screen cameras";
    EXPECT_EQ(list.cameras[0].pixelRect, (Rect{0, 0, 64, 32}));
    EXPECT_EQ(list.cameras[0].viewSize, Vec2(64, 32));
    // Both sprites at x = 500 are in this camera's view; the one on layer 0 is left out by the
    // culling mask alone.
    ASSERT_EQ(list.cameras[0].batchCount, 1u);
    EXPECT_EQ(list.batches[list.cameras[0].firstBatch].texture, inside->texture);
    ASSERT_EQ(list.cameras[1].batchCount, 1u);
    EXPECT_EQ(list.batches[list.cameras[1].firstBatch].texture, world0->texture);
    EXPECT_EQ(Camera::Main(), camera) << "a render-texture camera is never the main one";

    LogCapture log;
    // A plain texture is refused with an error, and the camera is left with no target.
    camera->SetTargetTexture(Texture::Create(4, 4));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "not a render target"));
    EXPECT_EQ(camera->TargetTexture(), nullptr);
}

// Renderers read their world place through the transform cache: moving or reparenting an ancestor
// after a frame shows in the next one.
TEST_F(RenderOrderTest, MovedAncestorsMoveTheirSpritesNextFrame)
{
    SceneObject& root = world.CreateObject("root");
    SceneObject& mid = world.CreateObject("mid", &root);
    auto& sr = Add(Solid(2), {10, 0}, 0, &mid);
    // Each call builds a frame, so world transforms have been read before the next change and a
    // stale cache would show. With one sprite, vertex 0 is its left edge; at() throws if nothing
    // was drawn.
    auto firstX = [&] { return Build().vertices.at(0).position.x; };
    // The sprite is 2 wide, so its left edge is 10 - 1.
    EXPECT_FLOAT_EQ(firstX(), 9);
    root.SetPosition(Vec2{20, 0});
    EXPECT_FLOAT_EQ(firstX(), 29);
    mid.SetLocalScale(Vec2{2, 2});
    // Root at 20, local offset 10 doubled to 20, half width 1 doubled to 2: 38.
    EXPECT_FLOAT_EQ(firstX(), 20 + 20 - 2);
    SceneObject& other = world.CreateObject("other");
    other.SetPosition(Vec2{-50, 0});
    // False keeps mid's local transform, so its scale of 2 still applies under the new parent and
    // the sprite jumps to -32.
    mid.SetParent(&other, false);
    EXPECT_FLOAT_EQ(firstX(), -50 + 20 - 2);
    sr.GetObject().SetLocalPosition(Vec2{0, 0});
    // With no local offset left, only the parent's -50 and the doubled half width remain.
    EXPECT_FLOAT_EQ(firstX(), -52);
}
