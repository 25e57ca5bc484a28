// The screens a player reads, drawn through the real renderer at 1280x720 in English, Japanese and
// Arabic: title, gear page, options, compendium, profile, end panel, digging log and feats, and the
// compendium with every item owned. The PNGs are kept next to the test binary (docs/screenshots holds the looked-at
// copies).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "player/health/HealthBarObject.hpp"
#include "save/LanguageMenu.hpp"
#include "save/SaveManager.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "tests/ui/walk/ScreenWalk.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/screens/CompendiumUI.hpp"

namespace {
constexpr int kShotWidth = 1280;
constexpr int kShotHeight = 720;

class ScreenShotsTest : public screenwalk::CanvasFixture {};

// The display's pictures (hearts, gems, the relic box) drawn inside the screen.
size_t HudPicturesOnScreen(UICanvas& canvas)
{
    const engine::Rect screen = engine::RectOf(canvas.GetObject()).CanvasRect();
    std::vector<engine::SceneObject*> hud = {canvas.m_PlayerUIRightSide.Get(), canvas.m_GoldObject.Get()};
    if (canvas.m_HealthBar) hud.push_back(&canvas.m_HealthBar->GetObject());
    size_t shown = 0;
    for (engine::SceneObject* root : hud) {
        if (!root) continue;
        for (engine::UiImage* image : root->GetComponentsInChildren<engine::UiImage>(false)) {
            if (!image->IsEnabled() || !image->GetObject().ActiveInHierarchy() || image->GetColor().a <= 0.05f) continue;
            if (engine::RectOf(image->GetObject()).CanvasRect().Overlaps(screen)) ++shown;
        }
    }
    return shown;
}

TEST_F(ScreenShotsTest, TheReadScreensInThreeLanguages)
{
    if (!engine::test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    engine::RenderSystem& rs = engine::RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    BuildCanvas({kShotWidth, kShotHeight}, true);
    UICanvas& canvas = *m_Canvas;
    UICanvas::Routing().isPaused = [] { return true; };
    const std::pair<const char*, const char*> shots[] = {{"title", "title"},          {"pause gear", "gear_page"},
                                                         {"pause options", "options"}, {"compendium 0", "compendium"},
                                                         {"profile", "profile"},       {"end panel", "end_of_run"},
                                                         {"compendium 0 (everything unlocked)", "compendium_unlocked"},
                                                         {"compendium 3 (everything unlocked)", "compendium_moves_unlocked"},
                                                         {"digging log", "digging_log"}, {"feats", "feats"}};
    for (const char* code : {"en", "ja", "ar"}) {
        canvas.m_LanguageMenu->SetLanguage(code);
        for (const auto& [screenName, file] : shots) {
            for (const screenwalk::Screen& screen : screenwalk::Screens()) {
                if (screen.name != screenName) continue;
                ASSERT_NE(screen.open(canvas), nullptr) << screenName;
                Settle();
                Frames(1);
                // Under the title the display waits off the screen; in a run's menus it stays in place.
                const bool titleShot = screenName == std::string("title") || screenName == std::string("profile");
                EXPECT_EQ(HudPicturesOnScreen(canvas) == 0, titleShot) << screenName << " in " << code;
                const engine::Image shot = rs.RenderOffscreen(kShotWidth, kShotHeight);
                std::string error;
                const std::string name = std::string(file) + "_" + code + ".png";
                EXPECT_TRUE(engine::ImageIo::WritePng(std::filesystem::current_path() / name, shot, &error)) << error;
                screen.close(canvas);
                RunFrame(1.0 / 60.0);
            }
        }
    }
}
} // namespace
