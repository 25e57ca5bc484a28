// Rendered through OpenGL: the iris on an interface image, masks with custom ranges, render textures
// shown on the interface, and line renderers. Each writes its picture next to the test binary for a
// look. Needs a display (xvfb-run); skips without one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "GlTestSupport.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteMask.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"

using namespace engine;
using engine::test::Near;
using engine::test::Rgb;
using engine::test::White;

namespace {
constexpr Color kBackground{0, 0, 0.5f, 1};

class RenderShotTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        if (!test::EnsureGlContext()) GTEST_SKIP() << "no display with OpenGL 3.3";
        renderer = &RenderSystem::For(world);
        ASSERT_TRUE(renderer->AttachGl());
    }
    void TearDown() override
    {
        if (renderer) renderer->DetachGl();
    }
    // One world unit per pixel of a target of the given height, looking at the origin.
    Camera& MainCamera(int targetHeight)
    {
        auto& cam = world.CreateObject("Main Camera").AddComponent<Camera>();
        cam.SetOrthographicSize(targetHeight / 2.0f);
        cam.SetBackgroundColor(kBackground);
        return cam;
    }
    SpriteRenderer& Square(Vec2 at, int size, Color c, int order = 0)
    {
        SceneObject& o = world.CreateObject("Square");
        o.SetPosition(at);
        auto& sr = o.AddComponent<SpriteRenderer>(White(size, size));
        sr.SetColor(c);
        sr.SetSortingOrder(order);
        return sr;
    }
    // A canvas over the whole target whose units are 1 / pixelsPerUnit of a pixel.
    Canvas& MakeCanvas(float pixelsPerUnit)
    {
        SceneObject& o = world.CreateObject("Canvas");
        auto& canvas = o.AddComponent<Canvas>();
        canvas.SetScaleFactor(pixelsPerUnit);
        return canvas;
    }
    static RectTransform& Stretched(SceneObject& parent)
    {
        RectTransform& rt = RectOf(parent.CreateChild("image"));
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetSizeDelta({0, 0});
        return rt;
    }
    static RectTransform& At(SceneObject& parent, Rect r)
    {
        RectTransform& rt = RectOf(parent.CreateChild("image"));
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(r.Min());
        rt.SetSizeDelta({r.width, r.height});
        return rt;
    }
    // Pixel x right, y up from the bottom-left.
    static Rgb Px(const Image& img, int x, int y)
    {
        Color c = img.PixelAt(x, img.height - 1 - y);
        return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255))};
    }
    static void Keep(const Image& img, const char* name)
    {
        const std::filesystem::path png = std::filesystem::current_path() / name;
        std::string error;
        EXPECT_TRUE(ImageIo::WritePng(png, img, &error)) << error;
    }

    RenderSystem* renderer = nullptr;
};
} // namespace

// The iris as the game uses it: a full-screen interface image whose material is black outside a
// circle given in canvas units from the image's bottom-left. Here a canvas unit is half a pixel.
TEST_F(RenderShotTest, IrisOnAnInterfaceImageUsesCanvasUnits)
{
    constexpr int kW = 320, kH = 180;
    MainCamera(kH);
    Square({0, 0}, 400, {1, 1, 1});
    Canvas& canvas = MakeCanvas(0.5f);
    auto iris = Material::Create(Shaders::kIris, "iris");
    UiImage& image = Stretched(canvas.GetObject()).GetObject().AddComponent<UiImage>();
    image.SetMaterial(iris);
    iris->SetFloat("_CenterX", 200);   // pixel (100, 60)
    iris->SetFloat("_CenterY", 120);
    iris->SetFloat("_Size", 100);      // 50 pixels
    iris->SetFloat("_Size2", 140);     // 70 pixels
    Image img = renderer->RenderOffscreen(kW, kH);
    ASSERT_FALSE(img.IsEmpty());
    Keep(img, "iris_on_image.png");
    EXPECT_TRUE(Near(Px(img, 100, 60), {255, 255, 255})) << "the centre is clear";
    EXPECT_TRUE(Near(Px(img, 100 + 45, 60), {255, 255, 255})) << "inside the inner radius";
    EXPECT_TRUE(Near(Px(img, 100, 60 + 60), {128, 128, 128}, 12)) << "half-way through the edge";
    EXPECT_TRUE(Near(Px(img, 100 - 75, 60), {0, 0, 0})) << "past the outer radius";
    EXPECT_TRUE(Near(Px(img, 300, 170), {0, 0, 0}));
    EXPECT_TRUE(Near(Px(img, 300, 10), {0, 0, 0}));

    iris->SetFloat("_Size2", 0);   // at or below the inner radius: a hard edge
    img = renderer->RenderOffscreen(kW, kH);
    EXPECT_TRUE(Near(Px(img, 100 + 48, 60), {255, 255, 255}));
    EXPECT_TRUE(Near(Px(img, 100 + 52, 60), {0, 0, 0}));

    for (const char* p : {"_CenterX", "_CenterY", "_Size", "_Size2"}) iris->SetFloat(p, 0);
    img = renderer->RenderOffscreen(kW, kH);
    for (Vec2 p : {Vec2{0, 0}, Vec2{160, 90}, Vec2{319, 179}})
        EXPECT_TRUE(Near(Px(img, static_cast<int>(p.x), static_cast<int>(p.y)), {0, 0, 0})) << "all zero is all black";
}

// An image scaled down draws its circle scaled with it: the parameters are the image's own units.
TEST_F(RenderShotTest, IrisOnAScaledImageShrinksWithIt)
{
    constexpr int kW = 160, kH = 160;
    MainCamera(kH);
    Square({0, 0}, 400, {1, 1, 1});
    Canvas& canvas = MakeCanvas(1.0f);
    RectTransform& rect = RectOf(canvas.GetObject().CreateChild("hole"));
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({320, 320});
    rect.GetObject().SetLocalScale(Vec2{0.5f, 0.5f});   // 160 pixels across, centred
    auto iris = Material::Create(Shaders::kIris, "hole");
    iris->SetFloat("_CenterX", 160);   // the image's centre
    iris->SetFloat("_CenterY", 160);
    iris->SetFloat("_Size", 40);       // 20 pixels
    rect.GetObject().AddComponent<UiImage>().SetMaterial(iris);
    Image img = renderer->RenderOffscreen(kW, kH);
    ASSERT_FALSE(img.IsEmpty());
    EXPECT_TRUE(Near(Px(img, 80, 80), {255, 255, 255})) << "the centre is clear";
    EXPECT_TRUE(Near(Px(img, 80 + 17, 80), {255, 255, 255})) << "inside 20 pixels";
    EXPECT_TRUE(Near(Px(img, 80 + 24, 80), {0, 0, 0})) << "past 20 pixels";
    EXPECT_TRUE(Near(Px(img, 80, 80 - 30), {0, 0, 0}));
}

// The same units as a camera pass: the view's world units from its bottom-left.
TEST_F(RenderShotTest, IrisAsACameraPassUsesViewUnits)
{
    Camera& cam = MainCamera(64);   // 64 x 64 world units over 64 x 64 pixels
    Square({0, 0}, 64, {1, 1, 1});
    auto iris = Material::Create(Shaders::kIris);
    iris->SetFloat("_CenterX", 16);
    iris->SetFloat("_CenterY", 32);
    iris->SetFloat("_Size", 10);
    cam.AddFullScreenPass(iris);
    Image img = renderer->RenderOffscreen(64, 64);
    ASSERT_FALSE(img.IsEmpty());
    EXPECT_TRUE(Near(Px(img, 16, 32), {255, 255, 255}));
    EXPECT_TRUE(Near(Px(img, 16, 32 + 8), {255, 255, 255}));
    EXPECT_TRUE(Near(Px(img, 16 + 12, 32), {0, 0, 0}));
    EXPECT_TRUE(Near(Px(img, 48, 32), {0, 0, 0}));
}

// Nine masks of which two are in view. The right one's custom range leaves "Default" out: the red
// square (on "Default") shows only in the left mask, the green one (on "Effects") in both.
TEST_F(RenderShotTest, MaskWithACustomRangeHidesRenderersOutsideIt)
{
    SortingLayers::Define({"Default", "Effects"});
    MainCamera(64);
    SceneObject& left = world.CreateObject("left mask");
    left.SetPosition(Vec2{-16, 0});
    left.AddComponent<SpriteMask>(White(24, 40));
    for (int i = 0; i < 7; ++i) {
        SceneObject& far = world.CreateObject("far mask");
        far.SetPosition(Vec2{500.0f + 40 * i, 0});
        far.AddComponent<SpriteMask>(White(24, 40)).SetCustomRange({"Default", -100}, {"Effects", 100});
    }
    SceneObject& right = world.CreateObject("right mask");
    right.SetPosition(Vec2{16, 0});
    right.AddComponent<SpriteMask>(White(24, 40)).SetCustomRange({"Effects", -1}, {"Effects", 10});
    auto& red = Square({0, 0}, 64, {1, 0, 0});
    red.SetMaskInteraction(MaskInteraction::VISIBLE_INSIDE_MASK);
    auto& green = Square({0, 32}, 64, {0, 1, 0});   // the upper half
    green.SetSortingLayerName("Effects");
    green.SetMaskInteraction(MaskInteraction::VISIBLE_INSIDE_MASK);
    Image img = renderer->RenderOffscreen(64, 64);
    ASSERT_FALSE(img.IsEmpty());
    Keep(img, "mask_custom_range.png");
    Rgb bg{0, 0, 128};
    EXPECT_TRUE(Near(Px(img, 16, 40), {0, 255, 0})) << "green in the left mask";
    EXPECT_TRUE(Near(Px(img, 16, 20), {255, 0, 0})) << "red in the left mask";
    EXPECT_TRUE(Near(Px(img, 48, 40), {0, 255, 0})) << "green in the right mask";
    EXPECT_TRUE(Near(Px(img, 48, 20), bg)) << "red is out of the right mask's range";
    EXPECT_TRUE(Near(Px(img, 32, 20), bg)) << "between the masks";
    EXPECT_TRUE(Near(Px(img, 16, 60), bg)) << "above the masks";
}

// A camera drawing a far-off place into a render texture, shown by an interface image in the
// corner, with a line renderer across the main view.
TEST_F(RenderShotTest, RenderTextureShowsThroughAnInterfaceImageAndLinesDraw)
{
    constexpr int kW = 128, kH = 96;
    MainCamera(kH);
    TexturePtr globe = Texture::CreateRenderTarget(32, 32, "globe");
    SceneObject& globeObj = world.CreateObject("globe camera");
    globeObj.SetPosition(Vec2{1000, 0});
    auto& globeCam = globeObj.AddComponent<Camera>();
    globeCam.SetOrthographicSize(16);
    globeCam.SetBackgroundColor({0, 1, 0});
    globeCam.SetTargetTexture(globe);
    Square({1000 - 8, 0}, 16, {1, 0, 0});   // the left half of the globe's view

    SceneObject& lineObj = world.CreateObject("line");
    auto& line = lineObj.AddComponent<LineRenderer>();
    line.SetPoints({{-60, 30}, {0, 30}, {0, -40}});
    line.SetWidth(4);
    line.SetColor({1, 1, 0});

    Canvas& canvas = MakeCanvas(1.0f);
    RawImage& shown = At(canvas.GetObject(), {kW - 40, 8, 32, 32}).GetObject().AddComponent<RawImage>();
    shown.SetTexture(globe);
    Image img = renderer->RenderOffscreen(kW, kH);
    ASSERT_FALSE(img.IsEmpty());
    Keep(img, "render_texture_and_line.png");
    Rgb bg{0, 0, 128};
    EXPECT_TRUE(Near(Px(img, kW - 40 + 8, 8 + 16), {255, 0, 0})) << "the globe's square, its left half";
    EXPECT_TRUE(Near(Px(img, kW - 40 + 24, 8 + 16), {0, 255, 0})) << "the globe's background";
    EXPECT_TRUE(Near(Px(img, kW - 50, 8 + 16), bg));
    // The line: (-60, 30) to (0, 30) to (0, -40), world origin at the centre pixel (64, 48).
    EXPECT_TRUE(Near(Px(img, 64 - 30, 48 + 30), {255, 255, 0}));
    EXPECT_TRUE(Near(Px(img, 64 - 30, 48 + 34), bg)) << "width 4 across";
    EXPECT_TRUE(Near(Px(img, 64, 48 - 20), {255, 255, 0}));
    EXPECT_TRUE(Near(Px(img, 64 + 4, 48 - 20), bg));
}
