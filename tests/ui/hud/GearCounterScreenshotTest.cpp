// The heads-up display drawn through the real renderer with two of the stage's three gold gears
// shown. The PNG is kept next to the test binary for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/GearCounter.hpp"
#include "ui/hud/UIElementPositionning.hpp"

using namespace engine;

namespace {
constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr Color kBackground{0.3f, 0.5f, 0.3f, 1.0f};

class GearCounterScreenshotTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        Camera::SetTargetScreenSizeOverride(Vec2{kWidth, kHeight});
    }
    void TearDown() override
    {
        Camera::SetTargetScreenSizeOverride(std::nullopt);
        SaveManager::ResetForTests();
    }
};

TEST_F(GearCounterScreenshotTest, HudWithTwoGoldGears)
{
    if (!test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    RenderSystem& rs = RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    if (Camera* cam = camera.GetCamera()) cam->SetBackgroundColor(kBackground);
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    for (UIElementPositionning* p : canvas.GetUIElementPositionings()) {
        if (p) p->Reposition(true);
    }
    canvas.m_GearCounter->Debug_AddGoldGears(2);
    for (int i = 0; i < 3; ++i) RunFrame(1.0 / 60.0);
    ASSERT_TRUE(canvas.m_GearCounter->IsGearShown(1));
    ASSERT_FALSE(canvas.m_GearCounter->IsGearShown(2));

    const Image shot = rs.RenderOffscreen(kWidth, kHeight);
    const std::filesystem::path png = std::filesystem::current_path() / "gear_counter.png";
    std::string error;
    ASSERT_TRUE(ImageIo::WritePng(png, shot, &error)) << error;
    // Gold shows in the top-right corner, where the row sits under the relic slot.
    int gold = 0;
    for (int y = 0; y < kHeight / 4; ++y) {
        for (int x = kWidth / 2; x < kWidth; ++x) {
            const Color c = shot.PixelAt(x, y);
            if (c.r > 0.8f && c.g > 0.6f && c.b < 0.4f) ++gold;
        }
    }
    EXPECT_GT(gold, 0);
}
} // namespace
