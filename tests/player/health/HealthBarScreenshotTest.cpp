// The bar drawn through the real renderer: 4 pips at health 7, 23 pips in three rows with the
// active row on top, and the low-health outline at full flash. Placeholder sprites are drawn as
// boxes: red full, red left half, dark empty, blue temporary; a black box over greyed pips. The
// PNG is kept next to the test binary for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/ui/UiGlSupport.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthPipPulse.hpp"
#include "stage/StageController.hpp"

using namespace engine;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr float kScale = 3.0f;   // canvas pixels per bar unit
constexpr float kPipSize = 10.0f;
constexpr Color kBackground{0.10f, 0.08f, 0.12f, 1.0f};
constexpr Color kFull{0.90f, 0.12f, 0.18f, 1.0f};
constexpr Color kTemp{0.25f, 0.55f, 0.95f, 1.0f};
constexpr Color kEmpty{0.28f, 0.24f, 0.30f, 1.0f};

class HealthBarScreenshotTest : public test::WorldTest {
protected:
    void TearDown() override
    {
        StageController::SetHealth(StageController::kStartHealth);
        HealthPipLowHealthFlash::ResetShared();
    }

    UiImage& Box(SceneObject& parent, const std::string& name, Rect r, Color c)
    {
        SceneObject& o = parent.CreateChild(name);
        RectTransform& rt = RectOf(o);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(r.Min());
        rt.SetSizeDelta({r.width, r.height});
        UiImage& img = o.AddComponent<UiImage>();
        img.SetColor(c);
        return img;
    }

    // Mirrors the bar onto boxes, groups in their sibling order so the active row draws last.
    void Paint(SceneObject& canvas, const HealthBar& bar, Vec2 origin)
    {
        std::vector<HealthPipGroup*> groups = bar.GetGroupsInSiblingOrder();
        for (HealthPipGroup* g : groups) {
            std::vector<HealthPipBase*> pips = g->m_Pips;
            std::sort(pips.begin(), pips.end(),
                      [](const HealthPipBase* a, const HealthPipBase* b) { return a->m_SiblingIndex < b->m_SiblingIndex; });
            for (HealthPipBase* base : pips) {
                auto* pip = dynamic_cast<HealthPip*>(base);
                if (!pip) continue;
                const Vec2 at = origin + (g->m_AnchoredPosition + pip->m_LocalPosition) * kScale;
                const float size = kPipSize * kScale;
                const float outline = pip->lowHealth.Alpha();
                if (outline > 0.0f) Box(canvas, "outline", {at.x - 4, at.y - 4, size + 8, size + 8}, {1, 0, 0, outline});
                const std::string& s = pip->m_Sprite;
                const Color fill = s.find("temp") != std::string::npos ? kTemp : kFull;
                Box(canvas, "pip", {at.x, at.y, size, size}, kEmpty);
                if (s.find("full") != std::string::npos) Box(canvas, "fill", {at.x, at.y, size, size}, fill);
                else if (s.find("half") != std::string::npos) Box(canvas, "fill", {at.x, at.y, size * 0.5f, size}, fill);
                if (pip->greyOut.m_Alpha > 0.0f) Box(canvas, "grey", {at.x, at.y, size, size}, {0, 0, 0, pip->greyOut.m_Alpha});
            }
        }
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

    HealthBar seven;
    seven.m_Sprites = HealthPipSprites::Load(HealthPipSprites::kPlayerFile);
    seven.UpdateNumberOfPips(4, 0, true, 0);
    StageController::SetHealth(7);
    seven.UpdatePipSprites(-1);
    Paint(canvas, seven, {30, 300});

    HealthBar rows;
    rows.m_Sprites = seven.m_Sprites;
    rows.UpdateNumberOfPips(23, 0, true, 0);
    StageController::SetHealth(27);
    rows.UpdatePipSprites(-1);
    for (int i = 0; i < 30; ++i) rows.OnUpdate(1.0f / 60.0f, false);
    Paint(canvas, rows, {30, 200});

    HealthBar low;
    low.m_Sprites = seven.m_Sprites;
    low.UpdateNumberOfPips(4, 0, true, 0);
    StageController::SetHealth(2);
    low.UpdatePipSprites(-1);
    HealthPipLowHealthFlash::ResetShared();
    for (int i = 0; i < 6; ++i) low.OnUpdate(1.0f / 60.0f, false);
    ASSERT_FLOAT_EQ(low.PipAt(0)->lowHealth.Alpha(), 1.0f);
    Paint(canvas, low, {30, 40});

    const Image shot = rs.RenderOffscreen(kWidth, kHeight);
    const std::filesystem::path png = std::filesystem::current_path() / "health_bar.png";
    std::string error;
    ASSERT_TRUE(ImageIo::WritePng(png, shot, &error)) << error;

    auto px = [&](float x, float y) { return shot.PixelAt(static_cast<int>(x), kHeight - 1 - static_cast<int>(y)); };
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
}

} // namespace
