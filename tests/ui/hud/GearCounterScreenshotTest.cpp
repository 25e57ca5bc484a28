// The heads-up display drawn through the real renderer with two of the stage's three gold gears
// shown. The PNG is kept next to the test binary for a look.
#include <gtest/gtest.h>

#include "ui/hud/HudScreenshotTest.hpp"

#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "ui/hud/GearCounter.hpp"
#include "ui/hud/UIElementPositionning.hpp"

using namespace engine;

namespace {
class GearCounterScreenshotTest : public hudtest::HudScreenshotTest {};

TEST_F(GearCounterScreenshotTest, HudWithTwoGoldGears)
{
    if (!BuildHud()) GTEST_SKIP() << "no display (run under xvfb-run)";
    UICanvas& canvas = *m_Canvas;
    for (UIElementPositionning* p : canvas.GetUIElementPositionings()) {
        if (p) p->Reposition(true);
    }
    canvas.m_GearCounter->Debug_AddGoldGears(2);
    for (int i = 0; i < 3; ++i) RunFrame(1.0 / 60.0);
    ASSERT_TRUE(canvas.m_GearCounter->IsGearShown(1));
    ASSERT_FALSE(canvas.m_GearCounter->IsGearShown(2));

    const Image shot = Shoot("gear_counter.png");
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
