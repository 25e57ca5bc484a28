// Material parameters by name, shared and own instances, sorting layers and the camera's mapping.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"

using namespace engine;

// Pins down how materials, sorting layers and cameras answer to good and bad input. The material
// tests cover writes by name, type and length, then how renderers share one material until one of
// them asks for its own. The layer test redefines the global layer list. The camera tests go from
// screen size, viewport and orthographic size to pixel rectangle and world extents, then through
// the point mappings, and end with the choice of main camera.
TEST(MaterialTest, ParametersAreSetByNameAndUnknownNamesIgnored)
{
    auto m = Material::Create(Shaders::kTintFlash);
    EXPECT_TRUE(m->HasProperty("_Intensity"));
    EXPECT_FALSE(m->HasProperty("_Missing"));
    m->SetFloat("_Intensity", 0.75f);
    m->SetColor("_Color", {1, 0, 0});
    // Read after two valid writes, so the equality below shows that a write with an unknown name
    // or a wrong type doesn't count as a change.
    uint64_t version = m->Version();
    m->SetFloat("_Missing", 3.0f);
    m->SetTexture("_Color", nullptr);   // wrong type: ignored
    EXPECT_EQ(m->Version(), version);
    EXPECT_FLOAT_EQ(m->GetFloat("_Intensity"), 0.75f);
    EXPECT_EQ(m->GetColor("_Color"), (Color{1, 0, 0}));
    EXPECT_FLOAT_EQ(m->GetFloat("_Missing"), 0.0f);

    auto iris = Material::Create(Shaders::kIris);
    EXPECT_FLOAT_EQ(iris->GetFloat("_Size"), 1.0f) << "the declared default";
    for (const char* p : {"_CenterX", "_CenterY", "_Size", "_Size2"}) EXPECT_TRUE(iris->HasProperty(p)) << p;
    auto fx = Material::Create(Shaders::kScreenEffect);
    for (const char* p : {"_Color", "_EffectIntensity", "_DarkenThreshold", "_DarkenIntensity", "_Brightness"})
        EXPECT_TRUE(fx->HasProperty(p)) << p;
    auto scroll = Material::Create(Shaders::kTextureScroll);
    for (const char* p : {"_MainTex", "_Offset", "_Substitution"}) EXPECT_TRUE(scroll->HasProperty(p)) << p;
}

TEST(MaterialTest, ColourArraysHoldTwentyAndIntsConvert)
{
    auto m = Material::Create(Shaders::kRecolour);
    // Two colours go in, but the array reads back at full palette length with slot 2 clear. The 30
    // colours further down are cut to that same length.
    m->SetColorArray("_ColorArray1", {{1, 0, 0}, {0, 1, 0}});
    ColorArray a = m->GetColorArray("_ColorArray1");
    ASSERT_EQ(a.size(), static_cast<size_t>(Shaders::kPaletteSize));
    EXPECT_EQ(a[1], (Color{0, 1, 0}));
    EXPECT_EQ(a[2], Color::Clear());
    ColorArray tooMany(30, Color::White());
    m->SetColorArray("_ColorArray2", tooMany);
    EXPECT_EQ(m->GetColorArray("_ColorArray2").size(), static_cast<size_t>(Shaders::kPaletteSize));
    m->SetFloat("_ColorArraySize", 2.0f);
    EXPECT_EQ(m->GetInt("_ColorArraySize"), 2);
}

TEST(MaterialTest, UnknownShaderLogsAndUsesTheDefault)
{
    // The capture must exist before Create, since the error is logged during that call.
    LogCapture log;
    auto m = Material::Create("No/Such Shader");
    EXPECT_EQ(m->ShaderName(), std::string(Shaders::kSpriteDefault));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "No/Such Shader"));
}

class RendererMaterialTest : public test::WorldTest {};

TEST_F(RendererMaterialTest, SharedChangesShowEverywhereOwnInstancesStayApart)
{
    auto shared = Material::Create(Shaders::kTextureScroll);
    auto& a = world.CreateObject("a").AddComponent<SpriteRenderer>();
    auto& b = world.CreateObject("b").AddComponent<SpriteRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    shared->SetInt("_Substitution", 1);
    EXPECT_EQ(b.SharedMaterial()->GetInt("_Substitution"), 1);
    // The first GetMaterial call clones the shared material for this renderer. _Substitution was
    // set to 1 before that, so the clone starts at 1 and then goes to 0 alone.
    const MaterialPtr& own = a.GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->GetInt("_Substitution"), 1) << "copied from the shared one";
    own->SetInt("_Substitution", 0);
    EXPECT_EQ(shared->GetInt("_Substitution"), 1);
    EXPECT_EQ(a.GetMaterial(), own) << "the instance is kept";
    EXPECT_EQ(world.CreateObject("c").AddComponent<SpriteRenderer>().SharedMaterial(), Material::DefaultSprite());
}

TEST(SortingLayersTest, UnknownLayerWarnsOnceAndSortsAsDefault)
{
    SortingLayers::Define({"Background", "Default", "Water", "Doors"});
    LogCapture log;
    EXPECT_EQ(SortingLayers::Order("Nope"), SortingLayers::Order("Default"));
    EXPECT_EQ(SortingLayers::Order("Nope"), SortingLayers::Order("Default"));
    EXPECT_EQ(log.Count("Nope"), 1);
    EXPECT_LT(SortingLayers::Order("Water"), SortingLayers::Order("Doors"));
    // Define replaces the list. This one doesn't name Default, yet Default must survive because
    // unknown layers sort by it.
    SortingLayers::Define({"Solid"});
    EXPECT_TRUE(SortingLayers::Has("Default")) << "always present";
}

class CameraTest : public test::WorldTest {};

TEST_F(CameraTest, LetterboxMappingAndSnapping)
{
    auto& cam = world.CreateObject("Main Camera").AddComponent<Camera>();
    cam.SetScreenSize({1280, 720});
    cam.SetOrthographicSize(90);
    // Half width is orthographic size times aspect: 90 * 1280 / 720 = 160. The viewport set next
    // is 1024 pixels wide, which gives 90 * 1024 / 720 = 128.
    EXPECT_FLOAT_EQ(cam.HalfExtents().x, 160.0f);
    cam.SetViewportRect({0.1f, 0.0f, 0.8f, 1.0f});
    EXPECT_EQ(cam.PixelRect(), (Rect{128, 0, 1024, 720}));
    EXPECT_NEAR(cam.HalfExtents().x, 128.0f, 1e-4);

    struct Case {
        float pos;
        float snapped;
    };
    // Halves go to the even neighbour.
    for (Case c : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{-0.5f, 0}, Case{-1.5f, -2}, Case{3.4f, 3}}) {
        cam.GetObject().SetPosition(Vec2{c.pos, c.pos});
        // 0.5 and 2.5 going down while 1.5 goes up rules out plain rounding away from zero.
        EXPECT_EQ(cam.ViewCenter(), Vec2(c.snapped, c.snapped)) << c.pos;
    }
    cam.GetObject().SetPosition(Vec2{10, 20});
    Vec2 screen = cam.WorldToScreenPoint({10, 20});
    // The camera's own position lands in the middle of its pixel rectangle: left edge 128 plus
    // half of 1024.
    EXPECT_NEAR(screen.x, 128 + 512, 1e-3);
    EXPECT_NEAR(screen.y, 360, 1e-3);
    Vec2 back = cam.ScreenToWorldPoint({200, 100});
    Vec2 again = cam.WorldToScreenPoint(back);
    EXPECT_NEAR(again.x, 200, 1e-3);
    EXPECT_NEAR(again.y, 100, 1e-3);
    cam.SetMirrorX(true);
    // The view is 256 units wide, so a point 64 left of centre sits at 0.5 - 64 / 256 = 0.25,
    // which the mirror turns into 0.75.
    EXPECT_NEAR(cam.WorldToViewportPoint({10 - 64, 20}).x, 0.75f, 1e-5);
}

TEST_F(CameraTest, AViewportPastTheScreenIsDrawnCutAndKeepsItsHeightInWorldUnits)
{
    auto& cam = world.CreateObject("Picture Camera").AddComponent<Camera>();
    cam.SetScreenSize({512, 512});
    cam.SetOrthographicSize(90);
    struct Case {
        const char* name;
        Rect viewport;
        Rect pixels;
        float halfWidth;
    };
    // On a 512-pixel square, 0.3515625 is 180 pixels. A width of 1.25 is 640 pixels, cut to 512; a
    // start at -0.25 is -128, so 0 to 384 remains. Half width follows the cut rectangle: 90 * 384
    // / 180 = 192.
    const Case cases[] = {
        {"inside", {0, 0, 0.625f, 0.3515625f}, {0, 0, 320, 180}, 160.0f},
        {"wider than the picture", {0, 0, 1.25f, 0.3515625f}, {0, 0, 512, 180}, 256.0f},
        {"starting left of it", {-0.25f, 0, 1.0f, 0.3515625f}, {0, 0, 384, 180}, 192.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam.SetViewportRect(c.viewport);
        EXPECT_EQ(cam.ViewportRect(), c.viewport) << "kept as set";
        EXPECT_EQ(cam.PixelRect(), c.pixels);
        EXPECT_NEAR(cam.HalfExtents().x, c.halfWidth, 1e-3);
        EXPECT_FLOAT_EQ(cam.HalfExtents().y, 90.0f);
    }
}

TEST_F(CameraTest, MainIsTheEnabledCameraWithLowestDepth)
{
    auto& a = world.CreateObject("a").AddComponent<Camera>();
    auto& b = world.CreateObject("b").AddComponent<Camera>();
    a.SetDepth(1);
    b.SetDepth(-1);
    EXPECT_EQ(Camera::Main(), &b);
    // Disabling b takes it out of the choice, so a wins although its depth is higher.
    b.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &a);
}
