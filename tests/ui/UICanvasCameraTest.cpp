/*
 * Checks that a UI canvas registers itself in CanvasLink as soon as its component is added, that
 * the camera controller's ResizeCanvas then sizes the canvas scaler to the camera's view with no
 * direct reference between the two, and that destroying the canvas empties the link.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/CanvasLink.hpp"
#include "ui/UICanvas.hpp"

namespace {
class UICanvasCameraTest : public engine::test::WorldTest {
protected:
    // The override is static and would outlast the test's world, so TearDown clears it.
    void SetUp() override { engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{2520, 1080}); }
    void TearDown() override { engine::Camera::SetTargetScreenSizeOverride(std::nullopt); }
};

TEST_F(UICanvasCameraTest, CanvasReachesTheCameraThroughItsLinkAndSizesToTheView)
{
    engine::SceneObject& camObject = world.CreateObject("Main Camera");
    auto& cam = camObject.AddComponent<CameraController>();
    engine::SceneObject& canvasObject = world.CreateObject("Canvas game");
    canvasObject.AddComponent<engine::Canvas>();
    auto& scaler = canvasObject.AddComponent<engine::CanvasScaler>();
    auto& canvas = canvasObject.AddComponent<UICanvas>();
    auto& iris = canvasObject.CreateChild("Iris").AddComponent<engine::UiImage>();
    canvas.m_IrisOutImage = &iris;

    ASSERT_EQ(CanvasLink::Current(), &canvas);
    EXPECT_EQ(CanvasLink::Current()->IrisOutImage(), &iris);
    cam.ResizeCanvas();
    // WIDTH and HEIGHT are half the view, so the reference resolution is twice each.
    EXPECT_FLOAT_EQ(scaler.ReferenceResolution().x, 2.0f * cam.WIDTH);
    EXPECT_FLOAT_EQ(scaler.ReferenceResolution().y, 2.0f * cam.HEIGHT);
    EXPECT_FLOAT_EQ(scaler.ScaleFactor(), cam.m_PixelRatio);
    EXPECT_EQ(canvas.ReferenceResolution(), scaler.ReferenceResolution());

    // Destroyed at once, with no frame run, so the link must be empty by the next line.
    engine::DestroyImmediate(&canvasObject);
    EXPECT_EQ(CanvasLink::Current(), nullptr);
}
} // namespace
