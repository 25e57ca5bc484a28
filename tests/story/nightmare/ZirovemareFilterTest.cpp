// The nightmare filter: hidden at once in the hub and in a normal run, a fade in of fifty steps that
// a second start does not restart, the pulse uncapped once on, a fade out that switches it off, and
// the look per theme (the black zirove's own, theme 0 for an unknown theme).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/nightmare/ZirovemareFilter.hpp"

namespace {

using MODE = GameSessionController::GAME_MODE;

class ZirovemareFilterTest : public engine::test::WorldTest {
protected:
    ZirovemareFilterTest()
    {
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        CameraController::RegisterTemplate();
        camera = engine::Templates::Instantiate(CameraController::kTemplateName).GetComponent<CameraController>();
        savedStage = StageController::Stage;
        savedTheme = StageController::Theme;
        savedMode = GameSessionController::GameMode();
    }
    ~ZirovemareFilterTest() override
    {
        StageController::Stage = savedStage;
        StageController::Theme = savedTheme;
        GameSessionController::SetGameMode(savedMode);
    }
    void Set(int stage, MODE mode, int theme = 0)
    {
        StageController::Stage = stage;
        StageController::Theme = static_cast<ThemeId>(theme);
        GameSessionController::SetGameMode(mode);
    }
    engine::SceneObject& Object() { return *camera->m_ZirovemareFilter.Get(); }
    ZirovemareFilter* Filter() { return Object().GetComponent<ZirovemareFilter>(); }

    CameraController* camera = nullptr;
    int savedStage = 0;
    ThemeId savedTheme{};
    MODE savedMode = MODE::NORMAL;
};

TEST_F(ZirovemareFilterTest, OnlyANightmareRunOutsideTheHubShowsIt)
{
    struct Case {
        const char* name;
        int stage;
        MODE mode;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"hub", 0, MODE::ZIROVEMARE, false},
        {"normal run", 2, MODE::NORMAL, false},
        {"nightmare run", 2, MODE::ZIROVEMARE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left on from a nightmare stage, a hub or normal scene hides it at once without a fade;
        // a nightmare stage finds it off and fades it in.
        Set(1, MODE::ZIROVEMARE);
        ZirovemareFilter::Initialise(false);
        ASSERT_TRUE(Object().ActiveSelf());
        Object().SetActive(!c.shown);
        Set(c.stage, c.mode);
        ZirovemareFilter::Initialise(false);
        EXPECT_EQ(Object().ActiveSelf(), c.shown);
    }
}

TEST_F(ZirovemareFilterTest, FadesInOverFiftyStepsAndOutToOff)
{
    Set(3, MODE::ZIROVEMARE, 1);
    ZirovemareFilter::Initialise(false);
    ZirovemareFilter* filter = Filter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->m_Phase, ZirovemareFilter::PHASE::FADE_IN);
    StepFixed(10);
    EXPECT_NEAR(filter->m_MaxOpacity, 0.2f, 1e-4);
    EXPECT_LE(filter->CornerAlpha(), filter->m_MaxOpacity + 1e-6f) << "capped while fading";
    // The landing in the same stage finds it on: the fade runs on.
    ZirovemareFilter::Initialise(false);
    EXPECT_NEAR(filter->m_MaxOpacity, 0.2f, 1e-4);
    // Fifty steps of 0.02 fall a hair short of 1 in floats: the fifty-first reaches it.
    StepFixed(39);
    EXPECT_EQ(filter->m_Phase, ZirovemareFilter::PHASE::FADE_IN);
    StepFixed(2);
    EXPECT_EQ(filter->m_Phase, ZirovemareFilter::PHASE::ON);
    StepFixed(20);
    const float expected = filter->m_BaseOpacity + filter->m_PulseVariation * std::sin(filter->m_PulseTimer / filter->m_PulseFrequency);
    EXPECT_NEAR(filter->CornerAlpha(), expected, 1e-4) << "uncapped once on";
    for (engine::SpriteRenderer* corner : filter->m_Corners) {
        ASSERT_NE(corner, nullptr);
        EXPECT_NEAR(corner->GetColor().a, expected, 1e-4);
    }
    ZirovemareFilter::SetFadeoutPhase();
    StepFixed(49);
    EXPECT_TRUE(Object().ActiveSelf());
    StepFixed(2);
    EXPECT_FALSE(Object().ActiveSelf());
}

TEST_F(ZirovemareFilterTest, EachThemeTakesItsLookAndCornersFrameTheView)
{
    struct Case {
        const char* name;
        int theme;
        bool blackZirove;
        int look;
    };
    const std::vector<Case> cases = {
        {"first theme", 0, false, 0},
        {"third theme", 2, false, 2},
        {"last theme", 6, false, 6},
        {"theme past the looks", 9, false, 0},
        {"black zirove's stage", 3, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object().SetActive(false);
        Set(4, MODE::ZIROVEMARE, c.theme);
        ZirovemareFilter::Initialise(c.blackZirove);
        ZirovemareFilter* filter = Filter();
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->m_Theme, filter->m_ThemeColours[static_cast<size_t>(c.look)].theme);
        EXPECT_FLOAT_EQ(filter->m_Colour.r, filter->m_ThemeColours[static_cast<size_t>(c.look)].colour.r);
        const engine::Vec3 topRight = filter->m_Corners[2]->GetObject().LocalPosition();
        EXPECT_FLOAT_EQ(topRight.x, camera->WIDTH - 80.0f);
        EXPECT_FLOAT_EQ(topRight.y, camera->HEIGHT - 66.0f);
        const engine::Vec3 bottomLeft = filter->m_Corners[0]->GetObject().LocalPosition();
        EXPECT_FLOAT_EQ(bottomLeft.x, -camera->WIDTH + 80.0f);
        EXPECT_FLOAT_EQ(bottomLeft.y, -camera->HEIGHT + 66.0f);
        EXPECT_FLOAT_EQ(bottomLeft.z, -40.0f);
    }
}

} // namespace
