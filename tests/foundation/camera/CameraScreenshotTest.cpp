// Pictures of the camera's framing through the real renderer: a 21:9 window with its side borders,
// and an iris-out half open. The PNGs are kept next to the test binary for a look; the tests skip
// without a display (run under xvfb-run).
#include <filesystem>

#include "CameraFakes.hpp"
#include "engine/assets/Placeholders.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/GlTestSupport.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/ScaleScreenBorders.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/links/CanvasLink.hpp"

using camera_test::CameraFixture;
using camera_test::FakeHero;
using camera_test::FakeLevel;
using camera_test::FakeStage;
using engine::Vec2;

namespace {
constexpr int kWidth = 840;   // 2520 x 1080 at a third
constexpr int kHeight = 360;

// Hands the transition code an image that the test builds itself. The pointer is not owned: the
// image lives on a scene object, and the field stays null until the iris test sets it.
class IrisCanvas : public IGameCanvas {
public:
    engine::UiImage* IrisOutImage() const override { return iris; }
    engine::Vec2 ReferenceResolution() const override { return {}; }
    engine::UiImage* iris = nullptr;
};

class CameraScreenshotTest : public CameraFixture {
protected:
    FakeStage stage;
    FakeLevel level{{-400, 300}, 50, 40};
    FakeHero hero;
    IrisCanvas canvas;
    CameraController* cam = nullptr;
    TransitionController* transition = nullptr;

    // The display check comes first, since everything after it needs a GL context; a skip here
    // also keeps the test body from running.
    void SetUp() override
    {
        if (!engine::test::EnsureGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
        ASSERT_TRUE(engine::RenderSystem::For(world).AttachGl());
        engine::RenderSystem::For(world).SetTargetSize(kWidth, kHeight);
        // The camera is told the same size as the render target, so its viewport is worked out for
        // the wide window and the sampled pixels line up with it.
        engine::Camera::SetTargetScreenSizeOverride(Vec2{kWidth, kHeight});
        engine::SortingLayers::Define({"Background", "Default", "Effects"});
        // A chequered floor of placeholder tiles so the framing shows.
        for (int y = -8; y < 8; ++y) {
            for (int x = -18; x < 18; ++x) {
                engine::SceneObject& tile = world.CreateObject("tile");
                tile.SetPosition(Vec2{x * 16.0f + 8.0f, y * 16.0f + 8.0f});
                engine::PlaceholderDesc desc;
                desc.width = desc.height = 16;
                // For negative odd sums the remainder is -1, which still counts as true, so the
                // pattern runs on unbroken across zero.
                tile.AddComponent<engine::SpriteRenderer>(engine::Placeholders::MakeSprite((x + y) % 2 ? "dirt a" : "dirt b", desc));
            }
        }
        stage.first = stage.current = &level;
        stage.hero = &hero;
        hero.pos = {30, -20};
        cam = &MakeCamera();
        cam->GetCamera()->SetBackgroundColor({0.25f, 0.2f, 0.3f, 1});
        cam->SetCameraOnManualTarget({0, 0, 0}, true);
        // Writing the position directly puts the view at the origin at once, with no frames spent
        // travelling there.
        cam->m_FloatPosition = {0, 0, -10};
        // The template has to be registered before it can be instantiated by name, and the
        // instance is fetched only after that.
        TransitionController::RegisterTemplate();
        engine::Templates::Instantiate(TransitionController::kTemplateName);
        transition = TransitionController::Instance();
        // Gives the opening fade up to half a second to finish, as it would otherwise darken the
        // pictures.
        for (int i = 0; i < 30 && transition->IsFading(); ++i) RunFrame(1.0 / 60);
        transition->SetSize();
    }
    // A failed ASSERT returns from this helper only, so the calling test still goes on to its
    // pixel checks.
    void Save(const engine::Image& shot, const char* name)
    {
        std::string error;
        ASSERT_TRUE(engine::ImageIo::WritePng(std::filesystem::current_path() / name, shot, &error)) << error;
    }
};

TEST_F(CameraScreenshotTest, WideWindowHasBarsLeftAndRight)
{
    ASSERT_FALSE(transition->IsFading());
    engine::SceneObject* borders = transition->GetObject().Root().Child(TransitionController::kBordersChildIndex);
    ASSERT_NE(borders, nullptr);
    EXPECT_TRUE(borders->ActiveSelf());
    const engine::Image shot = engine::RenderSystem::For(world).RenderOffscreen(kWidth, kHeight);
    ASSERT_EQ(shot.width, kWidth);
    Save(shot, "camera_21x9_borders.png");
    // The width left over by the viewport is split between two bars: a scale of 0.8 would give 84
    // pixels each, sampled in the middle at 42. The minimum of 10 keeps that sample away from the
    // seam.
    const int bar = static_cast<int>((1.0f - cam->m_ViewportScaleX) / 2.0f * kWidth);
    ASSERT_GT(bar, 10);
    const engine::Color edge = shot.PixelAt(bar / 2, kHeight / 2);
    // The channels are added up: black gives 0 and the background colour 0.75, so 0.05 tells them
    // apart with room for rounding.
    EXPECT_LT(edge.r + edge.g + edge.b, 0.05f) << "the side bar is not black";
    const engine::Color centre = shot.PixelAt(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r + centre.g + centre.b, 0.05f) << "the view is black";
}

TEST_F(CameraScreenshotTest, IrisHalfOpen)
{
    engine::SceneObject& canvasObject = world.CreateObject("Canvas game");
    auto& c = canvasObject.AddComponent<engine::Canvas>();
    c.SetScaleFactor(cam->m_PixelRatio);
    engine::SceneObject& irisObject = canvasObject.CreateChild("Iris");
    TransitionController::LayoutIrisImage(irisObject);
    canvas.iris = &irisObject.AddComponent<engine::UiImage>();
    canvas.iris->SetColor(engine::Color::Black());
    // The image starts inactive, so the black corners below also show that the iris turned it on.
    irisObject.SetActive(false);
    // The canvas must be installed before the iris starts, because the link is how the image is
    // reached.
    CanvasLink::Install(&canvas);
    transition->IrisOut();
    // 31 frames, a little over half a second, stop the iris midway; the two size checks confirm
    // that it is neither shut nor fully open.
    for (int i = 0; i < 6 + 25; ++i) RunFrame(1.0 / 60);
    ASSERT_TRUE(transition->IsIrisingOut());
    EXPECT_GT(transition->IrisOutCircleSize(), 0.0f);
    EXPECT_LT(transition->IrisOutCircleSize(), 2.0f * cam->WIDTH);
    const engine::Image shot = engine::RenderSystem::For(world).RenderOffscreen(kWidth, kHeight);
    ASSERT_EQ(shot.width, kWidth);
    Save(shot, "camera_mid_iris.png");
    // The circle opens around the hero, not around a corner of the screen.
    const Vec2 heroPixel = cam->GetCamera()->WorldToScreenPoint(hero.pos);
    // Screen points count y from the bottom and image rows from the top, so y is flipped: a screen
    // y of 100 is row 259 of 360.
    const engine::Color atHero = shot.PixelAt(static_cast<int>(heroPixel.x), kHeight - 1 - static_cast<int>(heroPixel.y));
    EXPECT_GT(atHero.r + atHero.g + atHero.b, 0.05f) << "the hero is behind the black";
    // Each corner is sampled two pixels in from both edges, hence the 3 on the far side: 837 is
    // two short of the last column, 839.
    for (engine::Vec2 corner : {Vec2{2, 2}, Vec2{kWidth - 3.0f, 2}, Vec2{2, kHeight - 3.0f}, Vec2{kWidth - 3.0f, kHeight - 3.0f}}) {
        const engine::Color c = shot.PixelAt(static_cast<int>(corner.x), static_cast<int>(corner.y));
        EXPECT_LT(c.r + c.g + c.b, 0.05f) << "corner " << corner.x << "," << corner.y << " is open";
    }
    // The canvas is a member of the fixture and goes away with it, so it is taken out of the link
    // here.
    CanvasLink::Uninstall(&canvas);
}
} // namespace
