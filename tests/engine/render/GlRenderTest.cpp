// Renders through OpenGL into an offscreen target and checks pixels. Needs a display (CI runs these
// under xvfb-run); without one they skip.
#include <gtest/gtest.h>

#include <cmath>

#include "GlTestSupport.hpp"
#include "app/demo/DemoScene.hpp"
#include "engine/assets/Placeholders.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/core/Platform.hpp"
#include "engine/render/RenderScale.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteMask.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"

using namespace engine;
using engine::test::Near;
using engine::test::Rgb;
using engine::test::White;

namespace {
constexpr int kShotW = 1280;
constexpr int kShotH = 720;

// row counts from the top of the image. lround takes halves away from zero, so a channel of 0.5 is
// 127.5 and reads as 128, the value expected throughout these tests.
Rgb At(const Image& img, int x, int row)
{
    Color c = img.PixelAt(x, row);
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

// Rounds the same way as At, so an expected colour and a pixel read back can be compared directly.
Rgb ToRgb(Color c)
{
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

// Fixture that attaches GL to the world's renderer for one test and detaches it afterwards. Tests
// build a small scene, call RenderOffscreen and compare single pixels with Near.
class GlRenderTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, so renderer stays null and the test body does not
        // run.
        if (!test::EnsureGlContext()) GTEST_SKIP() << "no display with OpenGL 3.3";
        renderer = &RenderSystem::For(world);
        ASSERT_TRUE(renderer->AttachGl());
    }
    void TearDown() override
    {
        // gtest calls TearDown even after a skip or a failure in SetUp, so renderer can still be
        // null here.
        if (renderer) renderer->DetachGl();
    }

    // A camera where one world unit is one pixel of a 64 x 64 target, looking at the origin.
    Camera& SmallCamera()
    {
        SceneObject& o = world.CreateObject("Main Camera");
        auto& cam = o.AddComponent<Camera>();
        // This is half the view's height: y runs from -32 to 32 over 64 pixels.
        cam.SetOrthographicSize(32);
        // Reads back as {0, 0, 128}, which the tests below use as the background colour.
        cam.SetBackgroundColor({0, 0, 0.5f});
        return cam;
    }
    // The square is centred on the given point and its size is in world units, which are pixels
    // under SmallCamera.
    SpriteRenderer& Square(Vec2 at, int size, Color c)
    {
        SceneObject& o = world.CreateObject("Square");
        o.SetPosition(Vec3{at, 0});
        auto& sr = o.AddComponent<SpriteRenderer>(White(size, size));
        sr.SetColor(c);
        return sr;
    }
    // Pixel of a world point in a top-down image of the camera's target.
    static Rgb WorldPixel(const Image& img, const Camera& cam, Vec2 world)
    {
        // Screen y grows upwards from the bottom while image rows grow downwards, hence the flip.
        // In a 64 pixel target the world point (0.5, 0.5) is screen (32.5, 32.5), so column 32 and
        // row 63 - 32 = 31. Tests use points ending in .5 to hit pixel centres and stay off the
        // edges between pixels.
        Vec2 s = cam.WorldToScreenPoint(world);
        return At(img, static_cast<int>(std::floor(s.x)), img.height - 1 - static_cast<int>(std::floor(s.y)));
    }

    RenderSystem* renderer = nullptr;
};
} // namespace

TEST_F(GlRenderTest, DemoSceneDrawsLayersTintMaskSeamlessDirtAndIris)
{
    RegisterDemoScene();
    world.LoadScene(std::string(kDemoSceneName));
    StepFixed(2);
    Image img = renderer->RenderOffscreen(kShotW, kShotH);
    ASSERT_EQ(img.width, kShotW);
    ASSERT_EQ(img.height, kShotH);
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    auto px = [&](Vec2 w) { return WorldPixel(img, *cam, w); };

    // Order: "Effects" over "Default" over "Background", although made the other way round.
    EXPECT_TRUE(Near(px({-52, 44}), {0, 255, 0})) << "all three overlap";
    // These three points step outwards so that one square drops out each time: the topmost colour
    // goes from green to blue to red, which shows the whole order.
    EXPECT_TRUE(Near(px({-58, 44}), {0, 0, 255})) << "red and blue overlap";
    EXPECT_TRUE(Near(px({-66, 34}), {255, 0, 0})) << "red alone";
    // Tint multiplies; the flash goes half-way to white.
    EXPECT_TRUE(Near(px(DemoLayout::kTintCenter), {255, 128, 0}));
    // Half-way from red to white raises the two empty channels to 128 and leaves red at 255.
    EXPECT_TRUE(Near(px(DemoLayout::kFlashCenter), {255, 128, 128}));
    // Recolour: red became blue, green stayed.
    Vec2 rc = DemoLayout::kRecolourCenter;
    EXPECT_TRUE(Near(px({rc.x - 6, rc.y}), {0, 0, 255}));
    EXPECT_TRUE(Near(px({rc.x + 6, rc.y}), {0, 255, 0}));
    // Mask: visible inside the disc only.
    Rgb bg = ToRgb(DemoLayout::kBackground);
    Vec2 mc = DemoLayout::kMaskCenter;
    EXPECT_TRUE(Near(px(mc), {255, 0, 255}));
    // The corner point is about 18.4 units from the centre and the point below it 14, both outside
    // the disc although the first is still on the square.
    EXPECT_TRUE(Near(px({mc.x + 13, mc.y + 13}), bg)) << "inside the square, outside the disc";
    EXPECT_TRUE(Near(px({mc.x, mc.y - 14}), bg));
    // Seamless tiling: both cells show the dirt texture at its world position, across u = 0.
    TexturePtr dirt = Placeholders::MakeDirtTexture(0);
    // The points crowd around x = 0, where u passes zero and a seam would show. They end in .5 to
    // fall on texel centres: x = -0.5 gives u = -0.5 / 256, which has to wrap round to the
    // texture's last column.
    for (float x : {-20.5f, -2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f, 20.5f}) {
        for (float y : {-60.5f, -50.5f}) {
            SCOPED_TRACE(testing::Message() << "dirt at " << x << "," << y);
            EXPECT_TRUE(Near(px({x, y}), ToRgb(dirt->Sample({x / 256.0f, y / 256.0f})), 1));
        }
    }
    // Placeholder art draws in its described colour (or the darker pattern over it).
    Rgb crate = px({DemoLayout::kCrateCenter.x + 2.5f, DemoLayout::kCrateCenter.y + 2.5f});
    EXPECT_TRUE(Near(crate, {192, 128, 64}) || Near(crate, {134, 90, 45})) << crate.r << "," << crate.g << "," << crate.b;
    // Iris: black at the corners, the scene inside.
    EXPECT_TRUE(Near(At(img, 2, 2), {0, 0, 0}));
    EXPECT_TRUE(Near(At(img, kShotW - 3, kShotH - 3), {0, 0, 0}));
    // Image centre is (640, 360). The points at 330 and 350 pixels to its right bracket the edge
    // of the iris, while the corners are over 700 pixels away.
    EXPECT_TRUE(Near(At(img, 640, 330), bg));
    EXPECT_TRUE(Near(At(img, 640 + 330, 360), bg)) << "just inside the circle";
    EXPECT_TRUE(Near(At(img, 640 + 350, 360), {0, 0, 0})) << "just outside the circle";
}

TEST_F(GlRenderTest, LetterboxViewportLeavesBarsBlack)
{
    Camera& cam = SmallCamera();
    // A quarter of 64 is 16, so the camera covers columns 16 to 47. Columns 4 and 60 lie in the
    // bars, which must be black and not the camera's own background colour.
    cam.SetViewportRect({0.25f, 0.0f, 0.5f, 1.0f});
    Image img = renderer->RenderOffscreen(64, 64);
    ASSERT_FALSE(img.IsEmpty());
    EXPECT_TRUE(Near(At(img, 4, 32), {0, 0, 0}));
    EXPECT_TRUE(Near(At(img, 32, 32), {0, 0, 128}));
    EXPECT_TRUE(Near(At(img, 60, 32), {0, 0, 0}));
}

TEST_F(GlRenderTest, MaskInteractionsInsideAndOutside)
{
    Camera& cam = SmallCamera();
    SceneObject& maskObj = world.CreateObject("Mask");
    maskObj.SetPosition(Vec2{-8, 0});
    // Covers x from -12 to -4 and y from -4 to 4.
    maskObj.AddComponent<SpriteMask>(White(8, 8));
    auto& inside = Square({-8, 0}, 4, {1, 0, 0});
    inside.SetMaskInteraction(MaskInteraction::VISIBLE_INSIDE_MASK);
    auto& outside = Square({0, 0}, 40, {0, 1, 0});
    // Puts the large green square below the red and white ones, so it shows wherever they are cut
    // away.
    outside.SetSortingOrder(-1);
    outside.SetMaskInteraction(MaskInteraction::VISIBLE_OUTSIDE_MASK);
    auto& unmasked = Square({-8, 10}, 4, {1, 1, 1});
    unmasked.SetMaskInteraction(MaskInteraction::VISIBLE_INSIDE_MASK);
    // The square now spans y from 2 to 6 and the mask ends at 4, so the samples at 3.5 and 5.5
    // fall on either side of the cut.
    unmasked.GetObject().SetPosition(Vec2{-8, 4});   // half over the mask's top edge
    Image img = renderer->RenderOffscreen(64, 64);
    Rgb bg{0, 0, 128};
    EXPECT_TRUE(Near(WorldPixel(img, cam, {-8.5f, 0.5f}), {255, 0, 0})) << "red inside the mask";
    // This point is in the mask's corner, clear of the red and white squares, so with green hidden
    // only the background is left.
    EXPECT_TRUE(Near(WorldPixel(img, cam, {-11.5f, 3.5f}), bg)) << "green is hidden inside the mask";
    EXPECT_TRUE(Near(WorldPixel(img, cam, {-15.5f, 0.5f}), {0, 255, 0})) << "green shows outside";
    EXPECT_TRUE(Near(WorldPixel(img, cam, {15.5f, 0.5f}), {0, 255, 0}));
    EXPECT_TRUE(Near(WorldPixel(img, cam, {-8.5f, 3.5f}), {255, 255, 255})) << "white inside the mask";
    EXPECT_TRUE(Near(WorldPixel(img, cam, {-8.5f, 5.5f}), {0, 255, 0})) << "white past the mask edge is cut";
}

TEST_F(GlRenderTest, BrokenShaderFallsBackToDefaultAndLogs)
{
    ShaderInfo info;
    info.name = "Test/Broken";
    info.properties = {{"_MainTex", PropertyType::TEXTURE, TexturePtr{}}};
    // The vertex stage is valid GLSL and the fragment stage is not, so the shader cannot be built.
    ShaderRegistry::Register(info, "#version 330 core\nvoid main() { gl_Position = vec4(0); }\n",
                             "#version 330 core\nthis is not glsl\n");
    Camera& cam = SmallCamera();
    auto& sr = Square({0, 0}, 10, {1, 1, 0});
    sr.SetSharedMaterial(Material::Create("Test/Broken"));
    // Capture starts after the shader is registered and the material made, so the error it must
    // contain comes from drawing with them.
    LogCapture log;
    Image img = renderer->RenderOffscreen(64, 64);
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Test/Broken"));
    // The fallback still applies the renderer's own colour: the square comes out yellow, neither
    // missing nor white.
    EXPECT_TRUE(Near(WorldPixel(img, cam, {0.5f, 0.5f}), {255, 255, 0}));
}

TEST_F(GlRenderTest, FullScreenPassesAndPostProcessChangeTheFrame)
{
    Camera& cam = SmallCamera();
    // Fills the whole 64 x 64 view, so any pixel will do as a sample.
    Square({0, 0}, 64, {1, 0, 0});
    auto effect = Material::Create(Shaders::kScreenEffect);
    effect->SetFloat("_Brightness", 0.5f);
    cam.AddFullScreenPass(effect);
    Image img = renderer->RenderOffscreen(64, 64);
    EXPECT_TRUE(Near(At(img, 32, 32), {128, 0, 0}));

    // Taken off first, so the hue shift below starts from full red and not from the darkened one.
    cam.RemoveFullScreenPass(effect);
    auto& volume = world.CreateObject("Volume").AddComponent<PostProcessVolume>();
    volume.SetWeight(1.0f);
    // A third of the colour wheel takes red to green. The bounds below are loose because the shift
    // need not give a pure green.
    volume.SetHueShiftDegrees(120.0f);
    img = renderer->RenderOffscreen(64, 64);
    Rgb shifted = At(img, 32, 32);
    EXPECT_GT(shifted.g, 200);
    EXPECT_LT(shifted.r, 40);
}

namespace {
// Draws a white square of 16 screen pixels. A null texture is allowed here and leaves the plain
// colour.
struct QuadLayer : ICanvasLayer {
    void DrawCanvas(CanvasPainter& p) override { p.DrawQuad(nullptr, {0, 0, 16, 16}, {0, 0, 1, 1}, {1, 1, 1}); }
};
} // namespace

TEST_F(GlRenderTest, CanvasDrawsOverTheWorldInScreenPixels)
{
    SmallCamera();
    Square({0, 0}, 64, {1, 0, 0});
    QuadLayer layer;
    renderer->AddCanvasLayer(&layer);
    Image img = renderer->RenderOffscreen(64, 64);
    renderer->RemoveCanvasLayer(&layer);
    // Row 60 is three pixels above the bottom row, within the layer's 16 pixels, so canvas y = 0
    // is the bottom of the screen.
    EXPECT_TRUE(Near(At(img, 4, 60), {255, 255, 255})) << "bottom-left corner of the screen";
    EXPECT_TRUE(Near(At(img, 32, 32), {255, 0, 0}));
}

TEST_F(GlRenderTest, ScaledSubmitDrawsASmallerTargetWithTheSamePicture)
{
    SmallCamera();
    Square({-16, 0}, 32, {1, 0, 0});   // the left half's middle band
    QuadLayer layer;                    // 16 screen pixels at the bottom left
    renderer->AddCanvasLayer(&layer);
    renderer->SetTargetSize(64, 64);
    // Built once and submitted twice: the scale is applied by Submit, so the same draw list serves
    // both sizes.
    renderer->BuildDrawList();
    RenderScale::Resize(0.5f, 0.5f);
    renderer->Submit();
    const Image half = renderer->ReadSubmitted();
    // The scale is static state and not part of the renderer, so it has to go back to 1 or it
    // would carry over into later tests.
    RenderScale::Resize(1.0f, 1.0f);
    renderer->Submit();
    const Image full = renderer->ReadSubmitted();
    // Has to happen before the ASSERTs, since a failing one returns and would leave the renderer
    // with a pointer to a dead layer.
    renderer->RemoveCanvasLayer(&layer);
    ASSERT_EQ(half.width, 32);
    ASSERT_EQ(half.height, 32);
    // Pixel (8, 16) here matches (16, 32) in the full picture, inside the red square's columns 0
    // to 31 and rows 16 to 47.
    EXPECT_TRUE(Near(At(half, 8, 16), {255, 0, 0}));
    EXPECT_TRUE(Near(At(half, 24, 16), {0, 0, 128}));
    // The canvas square shrinks from 16 pixels to 8, so it covers columns 0 to 7 and rows 24 to 31
    // of the small image.
    EXPECT_TRUE(Near(At(half, 2, 29), {255, 255, 255})) << "the canvas keeps its screen pixels, drawn smaller";
    EXPECT_TRUE(Near(At(half, 8, 4), {0, 0, 128})) << "above the square";
    ASSERT_EQ(full.width, 64);
    EXPECT_TRUE(Near(At(full, 16, 32), {255, 0, 0}));
    EXPECT_TRUE(Near(At(full, 4, 60), {255, 255, 255}));
}

TEST_F(GlRenderTest, SubmittedFramesAreTimedOnTheGpuOnlyWhileAskedFor)
{
    // Timings are static and shared by all tests, so they are cleared here and again at the end;
    // that also drops the request for GPU times.
    FrameTimings::Reset();
    SmallCamera();
    renderer->SetTargetSize(64, 64);
    renderer->BuildDrawList();
    FrameTimings::RecordGpuFrameTime(-1.0);   // a mark the first result replaces
    FrameTiming t;
    // Nobody reads GPU times: no query runs, the mark stays.
    for (int i = 0; i < 6; ++i) {
        renderer->Submit();
        FrameTimings::RecordFrame({2.0, 0.0, 1, 2});
    }
    // LatestTimings is read after a Capture, here and in the loop below.
    FrameTimings::Capture();
    ASSERT_EQ(FrameTimings::LatestTimings(1, &t), 1u);
    EXPECT_DOUBLE_EQ(t.gpuFrameTime, -1.0);
    FrameTimings::SetGpuTimingWanted(true);
    // The GPU finishes a timer query some time after the submit, so the result may belong to an
    // earlier frame. The loop polls for up to six frames and stops at the first value that is not
    // the -1 mark.
    for (int i = 0; i < 6; ++i) {
        renderer->Submit();
        FrameTimings::RecordFrame({2.0, 0.0, 1, 2});   // the loop's record takes the GPU sample
        FrameTimings::Capture();
        ASSERT_EQ(FrameTimings::LatestTimings(1, &t), 1u);
        if (t.gpuFrameTime >= 0.0) break;
    }
    EXPECT_GE(t.gpuFrameTime, 0.0) << "no timer query result after six frames";
    EXPECT_LT(t.gpuFrameTime, 1000.0);
    EXPECT_DOUBLE_EQ(t.cpuFrameTime, 2.0);
    FrameTimings::Reset();
}

TEST_F(GlRenderTest, TextureScrollAndSubstitutionOnAMesh)
{
    Camera& cam = SmallCamera();
    // Left half red, right half green; the substitute is all white.
    auto tex = Texture::Create(2, 1);
    const uint8_t px[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    tex->SetPixels(px, sizeof px);
    auto sub = Texture::Create(1, 1);
    const uint8_t white[4] = {255, 255, 255, 255};
    sub->SetPixels(white, sizeof white);
    auto mat = Material::Create(Shaders::kTextureScroll);
    mat->SetTexture("_MainTex", tex);
    mat->SetTexture("_SubTex", sub);
    SceneObject& o = world.CreateObject("Scroller");
    // The quad runs from -16 to 16, so x = -8.5 has u = 7.5 / 32 = 0.23, in the red texel, and x =
    // 8.5 has u = 0.77, in the green one.
    auto& mr = o.AddComponent<MeshRenderer>(Mesh::CreateQuad({-16, -16, 32, 32}));
    mr.SetSharedMaterial(mat);
    Image img = renderer->RenderOffscreen(64, 64);
    EXPECT_TRUE(Near(WorldPixel(img, cam, {-8.5f, 0.5f}), {255, 0, 0}));
    EXPECT_TRUE(Near(WorldPixel(img, cam, {8.5f, 0.5f}), {0, 255, 0}));
    // u goes from 0.23 to 0.73, now green, and from 0.77 to 1.27, which wraps to 0.27 and is red.
    // The material is shared with the renderer, so a change to it shows in the next render without
    // being set again.
    mat->SetVector("_Offset", {0.5f, 0});
    img = renderer->RenderOffscreen(64, 64);
    EXPECT_TRUE(Near(WorldPixel(img, cam, {-8.5f, 0.5f}), {0, 255, 0})) << "scrolled by half, repeat-wrapped";
    EXPECT_TRUE(Near(WorldPixel(img, cam, {8.5f, 0.5f}), {255, 0, 0}));
    mat->SetInt("_Substitution", 1);
    img = renderer->RenderOffscreen(64, 64);
    EXPECT_TRUE(Near(WorldPixel(img, cam, {8.5f, 0.5f}), {255, 255, 255}));
}

TEST_F(GlRenderTest, RecolourFramesSwapThePaletteTheFramePicks)
{
    Camera& cam = SmallCamera();
    // Left half red (in the palette), right half green (not in it).
    auto tex = Texture::Create(2, 1);
    const uint8_t px[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    tex->SetPixels(px, sizeof px);
    SceneObject& o = world.CreateObject("Framed");
    // At 1 / 16 pixels per unit each texel is 16 units wide, so the two texels cover x from -16 to
    // 16 and the samples at -8.5 and 8.5 lie well inside them.
    auto& sr = o.AddComponent<SpriteRenderer>(Sprite::Create(tex, {0.5f, 0.5f}, 1.0f / 16.0f));
    auto mat = Material::Create(Shaders::kRecolourFrames);
    mat->SetInt("_ColorArraySize", 1);
    // The first array holds the colours to look for; the second and third hold what frames 1 and 2
    // put in their place at the same index.
    mat->SetColorArray("_ColorArray1", {{1, 0, 0}});
    mat->SetColorArray("_ColorArray2", {{1, 1, 0}});
    mat->SetColorArray("_ColorArray3", {{1, 1, 1}});
    sr.SetSharedMaterial(mat);
    struct Case {
        int frame;
        Rgb left;
    };
    // Frame 0 leaves the texture as it is, and so does frame 3, for which there is no array.
    const Case cases[] = {{0, {255, 0, 0}}, {1, {255, 255, 0}}, {2, {255, 255, 255}}, {3, {255, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        mat->SetInt("_Substitution", c.frame);
        Image img = renderer->RenderOffscreen(64, 64);
        EXPECT_TRUE(Near(WorldPixel(img, cam, {-8.5f, 0.5f}), c.left));
        EXPECT_TRUE(Near(WorldPixel(img, cam, {8.5f, 0.5f}), {0, 255, 0})) << "colours outside the palette stay";
    }
    // Frame 1 turned red into yellow above, so a red result here comes from the pair count of 0
    // alone, with the arrays still filled.
    mat->SetInt("_Substitution", 1);
    mat->SetInt("_ColorArraySize", 0);
    Image img = renderer->RenderOffscreen(64, 64);
    EXPECT_TRUE(Near(WorldPixel(img, cam, {-8.5f, 0.5f}), {255, 0, 0})) << "no pairs, no swap";
}

TEST_F(GlRenderTest, TintFlashRecolourSwapsThePaletteUnderTheFlash)
{
    Camera& cam = SmallCamera();
    // Left half red (in the palette), right half green (not in it).
    auto tex = Texture::Create(2, 1);
    const uint8_t px[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    tex->SetPixels(px, sizeof px);
    SceneObject& o = world.CreateObject("Flashing");
    auto& sr = o.AddComponent<SpriteRenderer>(Sprite::Create(tex, {0.5f, 0.5f}, 1.0f / 16.0f));
    auto mat = Material::Create(Shaders::kTintFlashRecolour);
    // One pair: red in the first array becomes blue from the second. _ColorArraySize, set for each
    // case below, switches it on.
    mat->SetColorArray("_ColorArray1", {{1, 0, 0}});
    mat->SetColorArray("_ColorArray2", {{0, 0, 1}});
    mat->SetColor("_Color", {1, 1, 1});
    sr.SetSharedMaterial(mat);
    struct Case {
        const char* name;
        int pairs;
        float intensity;
        Rgb left;
        Rgb right;
    };
    // The half flash shows the order of the steps. Swapping first turns red into blue, and
    // half-way to white gives {128, 128, 255}. Flashing first would give {255, 128, 128}, which no
    // longer matches the palette's red. At full intensity the palette no longer matters and both
    // halves are white.
    const Case cases[] = {
        {"plain", 0, 0.0f, {255, 0, 0}, {0, 255, 0}},
        {"palette", 1, 0.0f, {0, 0, 255}, {0, 255, 0}},
        {"palette under a half flash", 1, 0.5f, {128, 128, 255}, {128, 255, 128}},
        {"solid flash", 1, 1.0f, {255, 255, 255}, {255, 255, 255}},
    };
    // One material is used for all the cases, so both values are set each time and nothing is left
    // over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mat->SetInt("_ColorArraySize", c.pairs);
        mat->SetFloat("_Intensity", c.intensity);
        Image img = renderer->RenderOffscreen(64, 64);
        EXPECT_TRUE(Near(WorldPixel(img, cam, {-8.5f, 0.5f}), c.left));
        EXPECT_TRUE(Near(WorldPixel(img, cam, {8.5f, 0.5f}), c.right));
    }
}
