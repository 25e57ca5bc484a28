// The pause menu's options tab drawn through the real renderer, the second row selected. The PNG is
// kept next to the test binary for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/MissionsMenu.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/widgets/OptionsMenu.hpp"

using namespace engine;

namespace {
constexpr int kOptionsShotWidth = 960;
constexpr int kOptionsShotHeight = 540;
constexpr Color kBackground{0.3f, 0.5f, 0.3f, 1.0f};

class OptionsMenuScreenshotTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        PauseMenu::Services() = {};
        MissionsMenu::QuestSource() = {};
    }
    void TearDown() override { SaveManager::ResetForTests(); }
};

TEST_F(OptionsMenuScreenshotTest, OptionsTabWithTheSecondRowSelected)
{
    if (!test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    RenderSystem& rs = RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    world.CreateObject("Main Camera").AddComponent<Camera>().SetBackgroundColor(kBackground);
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    canvas.GetObject().AddComponent<CanvasScaler>().SetScaleFactor(2.0f);
    PauseMenu& menu = *canvas.m_PauseMenuMenu;
    menu.GetObject().SetActive(true);
    menu.OpenOptions();
    OptionsMenu& list = *menu.m_OptionsMenu;
    RunFrame(1.0 / 60.0);   // the list starts on its default row
    list.SetSelectionIndex(1);
    for (int i = 0; i < 60; ++i) RunFrame(1.0 / 60.0);
    ASSERT_EQ(list.SelectionIndex(), 1);
    ASSERT_EQ(list.selectionRect->Parent(), list.options[1].rect.Get());

    const Image shot = rs.RenderOffscreen(kOptionsShotWidth, kOptionsShotHeight);
    const std::filesystem::path png = std::filesystem::current_path() / "options_menu.png";
    std::string error;
    ASSERT_TRUE(ImageIo::WritePng(png, shot, &error)) << error;
    // The menu's panel covers the centre (beside the rows' texts); the camera's green shows at the corner.
    EXPECT_GT(shot.PixelAt(4, 4).g, 0.4f);
    const Color centre = shot.PixelAt(kOptionsShotWidth / 2 - 120, kOptionsShotHeight / 2 + 60);
    EXPECT_LT(centre.g, 0.4f);
}
} // namespace
