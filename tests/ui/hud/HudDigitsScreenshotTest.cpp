// The heads-up display's gem and magic counters in pixel digits, drawn through the real renderer.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/hud/HudScreenshotTest.hpp"
#include "foundation/text/TextComponent.hpp"
#include "stage/StageController.hpp"
#include "ui/hud/UIElementPositionning.hpp"

using namespace engine;

namespace {
class HudDigitsScreenshotTest : public hudtest::HudScreenshotTest {};

TEST_F(HudDigitsScreenshotTest, GemAndMagicCountersInPixelDigits)
{
    if (!BuildHud()) GTEST_SKIP() << "no display (run under xvfb-run)";
    UICanvas& canvas = *m_Canvas;
    for (UIElementPositionning* p : canvas.GetUIElementPositionings()) {
        if (p) p->Reposition(true);
    }
    StageController::GoldInRun = 1234;
    canvas.UpdateGoldCounter(true);
    for (int i = 0; i < 3; ++i) RunFrame(1.0 / 60.0);
    ASSERT_EQ(canvas.m_GoldText->getStringValue(), "1234");
    ASSERT_EQ(canvas.m_GoldText->getLengthValue(), 4);
    const Image shot = Shoot("hud_digits.png");
    StageController::GoldInRun = 0;
    // The digits are white pixels in the top-left quarter, where the gem counter sits; the one-gem stone
    // (bright green, unlike the background) stands left of them.
    int white = 0, gem = 0, digitsLeft = kWidth, gemRight = -1;
    int digitsTop = kHeight, digitsBottom = -1, gemTop = kHeight, gemBottom = -1;
    for (int y = 0; y < kHeight / 4; ++y) {
        for (int x = 0; x < kWidth / 2; ++x) {
            const Color c = shot.PixelAt(x, y);
            if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) {
                ++white;
                digitsLeft = std::min(digitsLeft, x);
                digitsTop = std::min(digitsTop, y), digitsBottom = std::max(digitsBottom, y);
            } else if (c.g > 0.65f && c.r < 0.45f && c.b < 0.6f) {
                ++gem;
                gemRight = std::max(gemRight, x);
                gemTop = std::min(gemTop, y), gemBottom = std::max(gemBottom, y);
            }
        }
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(gem, 10) << "a gem beside the digits";
    EXPECT_LT(gemRight, digitsLeft);
    EXPECT_LT(digitsLeft - gemRight, 20) << "close beside them";
    EXPECT_NEAR(gemTop + gemBottom, digitsTop + digitsBottom, 6) << "level with them";
}
} // namespace
