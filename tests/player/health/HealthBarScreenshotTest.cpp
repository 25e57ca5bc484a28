// The bar's own objects drawn through the real renderer: 4 pips at health 7, 23 pips in three rows
// with the active row on top, the low-health outline at full flash, and a water boss's row of 8
// at health 15 between its end pieces. The placeholder pips are
// red full, red left half and dark empty; greyed rows are darkened by their grey-out copies. The
// PNG is kept next to the test binary for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/UiGlSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/health/HealthPipPulse.hpp"
#include "stage/StageController.hpp"

using namespace engine;

namespace {

constexpr int kBarShotWidth = 640;
constexpr int kBarShotHeight = 360;
constexpr float kScale = 3.0f;   // canvas pixels per bar unit
constexpr float kPipSize = 10.0f;
constexpr Color kBackground{0.10f, 0.08f, 0.12f, 1.0f};

class HealthBarScreenshotTest : public test::WorldTest {
protected:
    void SetUp() override { HealthBarObject::RegisterTemplates(); }
    void TearDown() override
    {
        StageController::Theme = ThemeId::MUSHROOM;
        StageController::SetHealth(StageController::kStartHealth);
        HealthPipLowHealthFlash::ResetShared();
    }

    // A player bar object on the canvas, its bottom-left corner at origin (pixels).
    HealthBar& PlaceBar(SceneObject& canvas, Vec2 origin)
    {
        SceneObject& o = Templates::Instantiate(HealthBarObject::kPlayerTemplate, {}, &canvas);
        RectTransform& rt = RectOf(o);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetAnchoredPosition(origin);
        o.SetLocalScale(Vec2{kScale, kScale});
        return o.GetComponent<HealthBarObject>()->Bar();
    }
    // Rendered frames of one bar only, so each keeps the health it was drawn at.
    static void Frames(HealthBar& bar, int n)
    {
        for (int i = 0; i < n; ++i) bar.OnUpdate(1.0f / 60.0f, false);
    }
};

TEST_F(HealthBarScreenshotTest, SevenOfFourRowsOfTwentyThreeAndTheLowHealthFlash)
{
    if (!test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    RenderSystem& rs = RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    world.CreateObject("Main Camera").AddComponent<Camera>().SetBackgroundColor(kBackground);
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();

    HealthBar& seven = PlaceBar(canvas, {30, 300});
    seven.UpdateNumberOfPips(4, 0, true, 0);
    StageController::SetHealth(7);
    seven.UpdatePipSprites(-1);
    Frames(seven, 1);

    HealthBar& rows = PlaceBar(canvas, {30, 200});
    rows.UpdateNumberOfPips(23, 0, true, 0);
    StageController::SetHealth(27);
    rows.UpdatePipSprites(-1);
    Frames(rows, 30);

    HealthBar& low = PlaceBar(canvas, {30, 40});
    low.UpdateNumberOfPips(4, 0, true, 0);
    StageController::SetHealth(2);
    low.UpdatePipSprites(-1);
    HealthPipLowHealthFlash::ResetShared();
    Frames(low, 6);
    ASSERT_FLOAT_EQ(low.PipAt(0)->lowHealth.Alpha(), 1.0f);

    StageController::Theme = ThemeId::WATER;
    SceneObject& bossObject = Templates::Instantiate(HealthBarObject::kBossTemplate, {}, &canvas);
    RectOf(bossObject).SetAnchors({0, 0}, {0, 0});
    RectOf(bossObject).SetAnchoredPosition({440, 300});
    bossObject.SetLocalScale(Vec2{2.0f, 2.0f});
    HealthBar& boss = bossObject.GetComponent<HealthBarObject>()->Bar();
    boss.UpdateNumberOfPips(8, 0, true, 0);
    boss.UpdatePipSprites(15);
    for (int i = 0; i < 80; ++i) boss.OnFixedUpdate(0.02f);   // every pop is done
    boss.OnUpdate(1.0f / 60.0f, false);

    const Image shot = rs.RenderOffscreen(kBarShotWidth, kBarShotHeight);
    const std::filesystem::path png = std::filesystem::current_path() / "health_bar.png";
    std::string error;
    ASSERT_TRUE(ImageIo::WritePng(png, shot, &error)) << error;

    auto px = [&](float x, float y) { return shot.PixelAt(static_cast<int>(x), kBarShotHeight - 1 - static_cast<int>(y)); };
    const float s = kPipSize * kScale;
    // Seven of four: the fourth pip is red on its left half only.
    const float x3 = 30 + 3 * 12 * kScale;
    EXPECT_GT(px(x3 + s * 0.25f, 300 + s * 0.5f).r, 0.8f);
    EXPECT_LT(px(x3 + s * 0.75f, 300 + s * 0.5f).r, 0.4f);
    // The greyed third row is darker than the active second row's empty pips.
    const Color activeEmpty = px(30 + (2 + 19 % 10 * 12) * kScale + s * 0.5f, 200 + (-6) * kScale + s * 0.5f);
    const Color greyed = px(30 + (4 + 1 * 12) * kScale + s * 0.5f, 200 + (-14) * kScale + s * 0.5f);
    EXPECT_LT(greyed.r + greyed.g + greyed.b, activeEmpty.r + activeEmpty.g + activeEmpty.b);
    // The outline shows red around the low pips.
    EXPECT_GT(px(30 - 2, 40 + s * 0.5f).r, 0.8f);
    // The boss row wears the water boss's blue pips, the last one half full.
    const Rect firstBossPip = RectOf(*boss.PipAt(0)->m_Object).CanvasRect();
    const Color bossFull = px(firstBossPip.x + firstBossPip.width * 0.5f, firstBossPip.y + firstBossPip.height * 0.5f);
    EXPECT_GT(bossFull.b, 0.8f);
    EXPECT_LT(bossFull.r, 0.3f);
}

} // namespace
