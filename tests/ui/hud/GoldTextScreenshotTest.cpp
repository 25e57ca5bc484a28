// The floating gem amount drawn through the real renderer over a point of the stage. The PNG is kept
// next to the test binary for a look.
#include <gtest/gtest.h>

#include "foundation/text/TextComponent_old.hpp"

#include "ui/hud/HudScreenshotTest.hpp"

#include "engine/ui/TextLabel.hpp"
#include "ui/hud/GoldText.hpp"

using namespace engine;

namespace {
class GoldTextScreenshotTest : public hudtest::HudScreenshotTest {};

// White digits show just around the screen point of the text's world position, and nowhere else
// below the display's counters.
TEST_F(GoldTextScreenshotTest, TheAmountShowsWhereItFloats)
{
    if (!BuildHud()) GTEST_SKIP() << "no display (run under xvfb-run)";
    CameraController& camera = *m_CameraController;
    Camera* cam = camera.GetCamera();
    ASSERT_NE(cam, nullptr);
    RunFrame(1.0 / 60.0);
    GoldText* text = GoldText::SpawnGoldText(25);
    ASSERT_NE(text, nullptr);
    text->Reposition = false;
    text->m_HoverTimer = 1000;   // it stays put for the picture
    const Vec3 camPos = camera.GetObject().Position();
    text->GetObject().SetPosition({camPos.x + 60.0f, camPos.y - 30.0f, 0.0f});
    for (int i = 0; i < 3; ++i) RunFrame(1.0 / 60.0);
    ASSERT_EQ(text->m_Text->getStringValue(), "25");

    const Image shot = Shoot("gold_text.png");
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
