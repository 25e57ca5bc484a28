// The bar's food looks drawn through the real renderer: nine beetle shells at health 5 (five full
// orange shells, four dark empty ones), and a bar of four pips with two shields after them and the
// fungi's and the trifle's extra pips. The PNG is kept next to the test binary for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/health/HealthPipWidget.hpp"
#include "engine/ui/UiImage.hpp"
#include "player/health/SpecialFoods.hpp"
#include "stage/StageController.hpp"

using namespace engine;

namespace {

constexpr int kFoodsShotWidth = 640;
constexpr int kFoodsShotHeight = 360;
// Scale from bar units to canvas units: pips placed 12 units apart in the bar stand 36 apart on
// the canvas.
constexpr float kFoodsShotScale = 3.0f;
constexpr Color kFoodsShotBackground{0.10f, 0.08f, 0.12f, 1.0f};

// Puts several bars on one canvas and poses them one after another. Health is a static of
// StageController that the bars share, so each bar must be brought to its final look before the
// health is changed for the next one.
class HealthBarFoodsScreenshotTest : public test::WorldTest {
protected:
    // PlaceBar instantiates a template by name, so the templates have to be registered before a
    // test body runs.
    void SetUp() override { HealthBarObject::RegisterTemplates(); }
    // The health outlives the world, so it is put back for whichever test runs next.
    void TearDown() override { StageController::SetHealth(StageController::kStartHealth); }

    // Both anchors go to the canvas's bottom-left corner, so origin is measured from there with y
    // pointing up. The returned bar belongs to the component on the new object, which is a child
    // of the canvas.
    HealthBar& PlaceBar(SceneObject& canvas, Vec2 origin)
    {
        SceneObject& o = Templates::Instantiate(HealthBarObject::kPlayerTemplate, {}, &canvas);
        RectTransform& rt = RectOf(o);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetAnchoredPosition(origin);
        o.SetLocalScale(Vec2{kFoodsShotScale, kFoodsShotScale});
        return o.GetComponent<HealthBarObject>()->Bar();
    }
    // Advances one bar by hand in unpaused frames of 1/60 s. Running frames of the whole world
    // instead would also update the other bar, which would then pick up the wrong health.
    static void Frames(HealthBar& bar, int n)
    {
        for (int i = 0; i < n; ++i) bar.OnUpdate(1.0f / 60.0f, false);
    }
};

TEST_F(HealthBarFoodsScreenshotTest, BeetleShellsShieldsAndExtraPips)
{
    if (!test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    RenderSystem& rs = RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    world.CreateObject("Main Camera").AddComponent<Camera>().SetBackgroundColor(kFoodsShotBackground);
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();

    HealthBar& shells = PlaceBar(canvas, {30, 280});
    shells.UpdateNumberOfPips(4, 0, true, 0);
    StageController::SetHealth(7);
    shells.UpdatePipSprites(-1);
    shells.SetSpecialFood("FOOD_SPECIAL_ROASTED_BEETLE_SHELLS", true);
    shells.UpdateSpecialFoodUI();
    // The food adds five to the four pips the bar was built with.
    ASSERT_EQ(shells.TOTAL_PIPS(), 9);
    // A shell holds one unit where a plain pip holds two, so health 5 fills indices 0 to 4 and
    // leaves 5 to 8 empty. The pixel checks further down read indices 4 and 5, either side of that
    // border.
    StageController::SetHealth(5);
    shells.UpdatePipSprites(-1);
    // Twelve frames are 0.2 s.
    Frames(shells, 12);   // the emptied shells' wobble is over
    EXPECT_FALSE(shells.IsWobbling(*shells.PipAt(5)));

    HealthBar& extras = PlaceBar(canvas, {30, 120});
    extras.UpdateNumberOfPips(4, 0, true, 0);
    // From here the first bar is not updated again, so it keeps its look for health 5 while this
    // one is drawn with four full pips.
    StageController::SetHealth(8);
    extras.UpdatePipSprites(-1);
    extras.AddVeravas(2, false);
    extras.SetSpecialFood("FOOD_SPECIAL_PRODIGIOUS_FUNGI", true);
    extras.SetSpecialFood("FOOD_SPECIAL_TORTILE_TRIFLE", true);
    // This world has no hero, so the food gets a fixed height to work with. It can only be set
    // once SetSpecialFood has made the food active.
    extras.ActiveFood<HealthBar::TortileTrifle>()->m_HeroY = [] { return 0.0f; };
    extras.UpdateSpecialFoodUI();
    Frames(extras, 2);

    const Image shot = rs.RenderOffscreen(kFoodsShotWidth, kFoodsShotHeight);
    const std::filesystem::path png = std::filesystem::current_path() / "health_bar_foods.png";
    std::string error;
    ASSERT_TRUE(ImageIo::WritePng(png, shot, &error)) << error;

    // Samples the pixel in the middle of a pip. Canvas y grows upwards but image rows count from
    // the top, hence the flip: a centre at y = 280 is read from row 360 - 1 - 280 = 79.
    auto centre = [&](const HealthPipBase& pip) {
        const Rect r = RectOf(*pip.m_Object).CanvasRect();
        return shot.PixelAt(static_cast<int>(r.x + r.width * 0.5f),
                            kFoodsShotHeight - 1 - static_cast<int>(r.y + r.height * 0.5f));
    };
    // Full shells are orange, empty ones dark; the shells sit 12 units apart.
    const Color full = centre(*shells.PipAt(4));
    EXPECT_GT(full.r, 0.6f);
    EXPECT_LT(full.b, 0.35f);
    const Color empty = centre(*shells.PipAt(5));
    EXPECT_LT(empty.r + empty.g + empty.b, 0.8f);
    EXPECT_FLOAT_EQ(shells.PipAt(1)->m_LocalPosition.x - shells.PipAt(0)->m_LocalPosition.x, 12.0f);

    // The shields come after the pips, light.
    const HealthPipVerava& shield = *extras.Veravas().back();
    ASSERT_TRUE(shield.m_Object);
    const Color s = centre(shield);
    // The three channels add up to 3 at most, so a sum above 2 means a light pixel whatever its
    // tint.
    EXPECT_GT(s.r + s.g + s.b, 2.0f);
    EXPECT_GT(RectOf(*shield.m_Object).CanvasRect().x, RectOf(*extras.PipAt(3)->m_Object).CanvasRect().x);
    // Both extra pips draw their food's animation.
    EXPECT_EQ(extras.ActiveFood<HealthBar::ProdigiousFungi>()->ExtraPip->m_Animation, "spawn 1");
    EXPECT_EQ(extras.ActiveFood<HealthBar::TortileTrifle>()->ExtraPip->m_Animation, "1");
    for (const HealthPipExtraPip* pip : {extras.ActiveFood<HealthBar::ProdigiousFungi>()->ExtraPip,
                                         extras.ActiveFood<HealthBar::TortileTrifle>()->ExtraPip}) {
        ASSERT_TRUE(pip->m_Object);
        ASSERT_NE(pip->m_Widget, nullptr);
        EXPECT_TRUE(pip->m_Widget->m_Pip->IsEnabled());
        EXPECT_NE(pip->m_Widget->m_Pip->GetSprite(), nullptr);
    }
}

} // namespace
