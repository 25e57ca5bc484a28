// The death background on the in-game canvas and on the room view's canvas: the images follow what
// the death sequence asks through its link, and reach the draw list as the circles.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/DeathCanvasLink.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/DeathSequenceBackground.hpp"

namespace {
constexpr double kBackgroundFrame = 1.0 / 60.0;

// Fixes the view at 1920 by 1080 for both the camera and the renderer, so the tests can compute
// draw positions from a centre of 960, 540. The camera controller supplies the pixels per canvas
// unit.
class DeathSequenceBackgroundTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        engine::RenderSystem::For(world).SetTargetSize(1920, 1080);
        world.CreateObject("Main Camera").AddComponent<CameraController>();
    }
    void TearDown() override
    {
        // The screen size override and the canvas routing are static, so they would carry over
        // into later tests.
        engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
        UICanvas::Routing() = {};
        SaveManager::ResetForTests();
    }
    // The canvas batch drawn with the image's material, or null.
    const engine::DrawBatch* BatchOf(const engine::UiImage& image)
    {
        // A frame is run first so that the list includes changes made since the last one. The
        // result points into that list, so use it before the next call, which draws again.
        RunFrame(kBackgroundFrame);
        const engine::DrawList& list = engine::RenderSystem::For(world).LastDrawList();
        // Only the canvas part of the list is searched. A batch is known by its material, so the
        // circles must not share one.
        for (uint32_t i = list.canvasFirstBatch; i < list.canvasFirstBatch + list.canvasBatchCount; ++i) {
            if (list.batches[i].material == image.GetMaterial()) return &list.batches[i];
        }
        return nullptr;
    }
    // Takes parents into account: a circle that is itself on counts as hidden once the background
    // is switched off.
    static bool Shown(const engine::UiImage& image) { return image.GetObject().ActiveInHierarchy(); }
};

TEST_F(DeathSequenceBackgroundTest, TheInGameCanvasDrawsTheCirclesTheSequenceAsksFor)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    RunFrame(kBackgroundFrame);
    ASSERT_EQ(&DeathCanvasLink::Current(), &canvas.m_DeathCanvas);
    DeathSequenceBackground* background = canvas.m_DeathSequenceBackground.Get();
    ASSERT_NE(background, nullptr);
    const engine::UiImage& big = *background->m_BigCircle;
    const engine::UiImage& small = *background->m_SmallCircle;
    const engine::UiImage& fill = *background->m_Fill;
    EXPECT_FALSE(background->GetObject().ActiveSelf()) << "off until a death";
    const float scale = CameraController::Instance()->m_PixelRatio;   // pixels per canvas unit
    ASSERT_GT(scale, 0.0f);
    const engine::Vec2 centre{960.0f, 540.0f};

    IDeathCanvas& link = DeathCanvasLink::Current();
    link.SetBackgroundActive(true);
    link.SetBigCircle(true, 120.0f, 126.0f, 300.0f, 280.0f);
    ASSERT_TRUE(Shown(big));
    // Read before another frame runs: the link has to write the values to the material at once.
    EXPECT_FLOAT_EQ(big.GetMaterial()->GetFloat("_Size"), 120.0f);
    EXPECT_FLOAT_EQ(big.GetMaterial()->GetFloat("_Size2"), 126.0f);
    EXPECT_FLOAT_EQ(big.GetMaterial()->GetFloat("_CenterX"), 300.0f);
    EXPECT_FLOAT_EQ(big.GetMaterial()->GetFloat("_CenterY"), 280.0f);
    const engine::DrawBatch* drawn = BatchOf(big);
    ASSERT_NE(drawn, nullptr);
    // The material's origin sits 265 canvas units left of and below the view's centre.
    EXPECT_NEAR(drawn->localOrigin.x, centre.x - 265.0f * scale, 1e-2f);
    EXPECT_NEAR(drawn->localOrigin.y, centre.y - 265.0f * scale, 1e-2f);
    // Turns pixels from the origin back into canvas units. With a scale of 2, the view's centre is
    // 530 pixels from the origin, so 265 units; a circle at 300, 280 is thus centred 35 units
    // right of it and 15 above.
    EXPECT_FLOAT_EQ(drawn->localScale.x, 1.0f / scale);
    EXPECT_FALSE(Shown(small));
    EXPECT_EQ(BatchOf(small), nullptr) << "a hidden circle draws nothing";

    // The big circle gives way to the small one, placed from the centre and scaled about its own.
    link.SetBigCircle(false, 52.0f, 58.0f, 300.0f, 280.0f);
    link.SetSmallCircle(true, {30.0f, -10.0f}, 0.9f);
    EXPECT_FALSE(Shown(big));
    EXPECT_EQ(BatchOf(big), nullptr);
    ASSERT_TRUE(Shown(small));
    EXPECT_EQ(engine::RectOf(small.GetObject()).AnchoredPosition(), (engine::Vec2{30.0f, -10.0f}));
    EXPECT_FLOAT_EQ(small.GetObject().LocalScale().x, 0.9f);
    drawn = BatchOf(small);
    ASSERT_NE(drawn, nullptr);
    const float half = DeathSequenceBackground::kSmallCircleImageSize * 0.5f;
    // The origin is the image's lower left corner: from the view's centre go 30 right, then back
    // by half the image size times 0.9, with scale turning canvas units into pixels.
    EXPECT_NEAR(drawn->localOrigin.x, centre.x + (30.0f - half * 0.9f) * scale, 1e-2f);
    EXPECT_NEAR(drawn->localOrigin.y, centre.y + (-10.0f - half * 0.9f) * scale, 1e-2f);
    EXPECT_FLOAT_EQ(drawn->localScale.x, 1.0f / (0.9f * scale)) << "the hole shrinks with the image";
    EXPECT_FLOAT_EQ(small.GetMaterial()->GetFloat("_CenterX"), half);
    EXPECT_FLOAT_EQ(small.GetMaterial()->GetFloat("_Size"), DeathSequenceBackground::kSmallCircleRadius);

    // The fill darkens over both circles.
    link.SetFillAlpha(0.25f);
    EXPECT_EQ(fill.GetColor(), (engine::Color{0.0f, 0.0f, 0.0f, 0.25f}));
    RunFrame(kBackgroundFrame);
    const engine::DrawList& list = engine::RenderSystem::For(world).LastDrawList();
    ASSERT_GE(list.canvasBatchCount, 2u);
    const engine::DrawBatch* smallBatch = BatchOf(small);
    ASSERT_NE(smallBatch, nullptr);
    bool fillAfter = false;
    // Later batches draw on top, so the search starts just after the small circle. The fill is
    // recognised by its vertex alpha; 0.25 is exact in binary, so == is enough.
    for (const engine::DrawBatch* b = smallBatch + 1; b < list.batches.data() + list.batches.size(); ++b) {
        for (uint32_t i = 0; i < b->indexCount && !fillAfter; ++i) {
            fillAfter = list.vertices[list.indices[b->firstIndex + i]].color.a == 0.25f;
        }
    }
    EXPECT_TRUE(fillAfter) << "the fill is drawn after the small circle";

    // The small circle is not switched off itself, so it has to vanish through its parent.
    link.SetBackgroundActive(false);
    EXPECT_FALSE(Shown(small));
    EXPECT_EQ(BatchOf(small), nullptr);
}

// Here the canvas component is itself the link, while the in-game canvas holds its link in a
// member. It draws the circles and also records what it was asked, such as bigSize and the number
// of panels shown.
TEST_F(DeathSequenceBackgroundTest, TheRoomViewsCanvasDrawsAndRecords)
{
    DeathBackgroundCanvas& canvas = DeathBackgroundCanvas::CreateStandIn(world.ActiveScene());
    RunFrame(kBackgroundFrame);
    ASSERT_EQ(&DeathCanvasLink::Current(), &canvas);
    EXPECT_FLOAT_EQ(canvas.GetObject().GetComponent<engine::Canvas>()->ScaleFactor(),
                    CameraController::Instance()->m_PixelRatio) << "a canvas unit is a world unit";
    DeathCanvasLink::Current().SetBackgroundActive(true);
    DeathCanvasLink::Current().SetBigCircle(true, 200.0f, 0.0f, 265.0f, 273.0f);
    ASSERT_NE(BatchOf(*canvas.m_Background->m_BigCircle), nullptr);
    EXPECT_FLOAT_EQ(canvas.bigSize, 200.0f);
    DeathCanvasLink::Current().ShowEndOfRunPanel();
    EXPECT_EQ(canvas.panelsShown, 1);
    // Destroying the canvas must hand the link back to the recorder without a frame in between.
    // The canvas reference is not valid after this.
    engine::DestroyImmediate(&canvas.GetObject());
    EXPECT_EQ(&DeathCanvasLink::Current(), &DeathCanvasLink::Recorder());
}

} // namespace
