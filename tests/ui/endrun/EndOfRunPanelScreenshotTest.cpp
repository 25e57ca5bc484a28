// The end-of-run panel drawn through the real renderer after a run of 137 gems with one bag, in a
// left-to-right language, Japanese and a right-to-left one. The PNGs are kept next to the test
// binary for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"

using namespace engine;

namespace {
constexpr int kPanelShotWidth = 960;
constexpr int kPanelShotHeight = 540;
constexpr Color kBackground{0.3f, 0.5f, 0.3f, 1.0f};

class EndOfRunPanelScreenshotTest : public savetest::SaveTest {
protected:
    void SetUp() override { SaveManager::Initialize(); }
    void TearDown() override
    {
        StageController::GoldInRun = 0;
        StageController::totalGold = 0;
        Localization::SetCurrentLanguageByCode("en");
    }
};

TEST_F(EndOfRunPanelScreenshotTest, PanelInThreeLanguages)
{
    if (!test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    RenderSystem& rs = RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    world.CreateObject("Main Camera").AddComponent<Camera>().SetBackgroundColor(kBackground);
    for (const char* code : {"en", "ja", "ar"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(Localization::SetCurrentLanguageByCode(code));
        SceneObject& canvas = world.CreateObject(std::string("Canvas ") + code);
        canvas.AddComponent<Canvas>();
        CanvasScaler& scaler = canvas.AddComponent<CanvasScaler>();
        scaler.SetScaleFactor(2.0f);
        EndOfRunPanel& panel = EndOfRunPanel::Build(canvas);
        panel.m_BagSource = [] { return std::vector<int>{20}; };
        StageController::GoldInRun = 137;
        StageController::totalGold = 400;
        panel.ShowPanel();
        for (int i = 0; i < 180; ++i) RunFrame(1.0 / 60.0);
        ASSERT_TRUE(panel.m_TransferComplete);
        EXPECT_EQ(panel.m_Title->GetText(), Localization::Translate("UI_DIG_RESULTS"));
        EXPECT_EQ(panel.m_ChestGoldText->GetText(), "517");

        const Image shot = rs.RenderOffscreen(kPanelShotWidth, kPanelShotHeight);
        const std::filesystem::path png = std::filesystem::current_path() / (std::string("end_panel_") + code + ".png");
        std::string error;
        ASSERT_TRUE(ImageIo::WritePng(png, shot, &error)) << error;
        // The panel's dark background covers the centre; the camera's green shows at the corner.
        const Color centre = shot.PixelAt(kPanelShotWidth / 2, kPanelShotHeight / 2 + 60);
        const Color corner = shot.PixelAt(4, 4);
        EXPECT_LT(centre.g, 0.2f);
        EXPECT_GT(corner.g, 0.4f);
        DestroyImmediate(&canvas);
    }
}
} // namespace

namespace {
// Nothing under the panel (the death circles, the stage) shows through it: its empty middle draws the
// same over a white and a black background.
TEST_F(EndOfRunPanelScreenshotTest, PanelHidesWhatIsBehindIt)
{
    if (!test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    RenderSystem& rs = RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    Camera& camera = world.CreateObject("Main Camera").AddComponent<Camera>();
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>().SetScaleFactor(2.0f);
    EndOfRunPanel& panel = EndOfRunPanel::Build(canvas);
    panel.m_BagSource = [] { return std::vector<int>{}; };
    panel.ShowPanel();
    for (int i = 0; i < 180; ++i) RunFrame(1.0 / 60.0);
    Color seen[2];
    const Color backgrounds[2] = {Color::White(), Color::Black()};
    for (int i = 0; i < 2; ++i) {
        camera.SetBackgroundColor(backgrounds[i]);
        const Image shot = rs.RenderOffscreen(kPanelShotWidth, kPanelShotHeight);
        seen[i] = shot.PixelAt(kPanelShotWidth / 2, kPanelShotHeight / 2 + 60);
    }
    EXPECT_NEAR(seen[0].r, seen[1].r, 1.0f / 255.0f);
    EXPECT_NEAR(seen[0].g, seen[1].g, 1.0f / 255.0f);
    EXPECT_NEAR(seen[0].b, seen[1].b, 1.0f / 255.0f);
}
} // namespace
