// The floating gem amount drawn through the real renderer over a point of the stage. The PNG is kept
// next to the test binary for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/GoldText.hpp"

using namespace engine;

namespace {
constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr Color kBackground{0.3f, 0.5f, 0.3f, 1.0f};

class GoldTextScreenshotTest : public savetest::SaveTest {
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

// White digits show just around the screen point of the text's world position, and nowhere else
// below the display's counters.
TEST_F(GoldTextScreenshotTest, TheAmountShowsWhereItFloats)
{
    if (!test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    RenderSystem& rs = RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    Camera* cam = camera.GetCamera();
    ASSERT_NE(cam, nullptr);
    cam->SetBackgroundColor(kBackground);
    UICanvas::Build(world.CreateObject("Canvas game"));
    RunFrame(1.0 / 60.0);
    GoldText* text = GoldText::SpawnGoldText(25);
    ASSERT_NE(text, nullptr);
    text->Reposition = false;
    text->m_HoverTimer = 1000;   // it stays put for the picture
    const Vec3 camPos = camera.GetObject().Position();
    text->GetObject().SetPosition({camPos.x + 60.0f, camPos.y - 30.0f, 0.0f});
    for (int i = 0; i < 3; ++i) RunFrame(1.0 / 60.0);
    ASSERT_EQ(text->m_Text->GetText(), "25");

    const Image shot = rs.RenderOffscreen(kWidth, kHeight);
    const std::filesystem::path png = std::filesystem::current_path() / "gold_text.png";
    std::string error;
    ASSERT_TRUE(ImageIo::WritePng(png, shot, &error)) << error;
    const Vec2 at = cam->WorldToScreenPoint({camPos.x + 60.0f, camPos.y - 30.0f});
    const int cx = static_cast<int>(at.x);
    const int cy = kHeight - static_cast<int>(at.y);   // image rows run from the top
    int near = 0;
    int far = 0;
    for (int y = kHeight / 4; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color c = shot.PixelAt(x, y);
            if (c.r < 0.9f || c.g < 0.9f || c.b < 0.9f) continue;
            (std::abs(x - cx) < 40 && std::abs(y - cy) < 25 ? near : far) += 1;
        }
    }
    EXPECT_GT(near, 10);
    EXPECT_EQ(far, 0) << cx << "," << cy << " near " << near;
}
} // namespace
