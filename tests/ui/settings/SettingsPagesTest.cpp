// The options tab's settings pages: each opens from its row over the list and its back gives the
// list back. The pictures are drawn through the real renderer and kept next to the test binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/testing/FakeDisplay.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "engine/input/InputSystem.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/Accessibility.hpp"
#include "save/AccessibilityMenu.hpp"
#include "save/LanguageMenu.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "save/VideoOptions.hpp"
#include "save/VideoSettings.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/MissionsMenu.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/settings/ControllerOptions.hpp"
#include "ui/settings/GameplaySettings.hpp"
#include "ui/widgets/ButtonGlyphs.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
constexpr int kPagesShotWidth = 960;
constexpr int kPagesShotHeight = 540;

// Builds the pause menu's canvas on a fake display and opens the settings pages from it. Canvas()
// has to run before Row or anything else that uses menu, since that is where the pointer is set.
class SettingsPagesTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::Initialize();
        // The menus' services are static, so whatever an earlier test hooked up is cleared before
        // a canvas is built.
        PauseMenu::Services() = {};
        MissionsMenu::QuestSource() = {};
        engine::Localization::SetCurrentLanguage("English");
        // The display's sizes are in place before VideoSettings is initialised; the video page
        // later gets one row for each resolution it keeps.
        display.resolutions = {{1280, 720, 60}, {1920, 1080, 60}};
        video = &world.CreateObject("Game Session").AddComponent<VideoSettings>();
        video->Init();
    }
    // The language is global and two tests switch it to Arabic, so it is put back even when a test
    // stops early.
    void TearDown() override { engine::Localization::SetCurrentLanguage("English"); }
    UICanvas& Canvas()
    {
        UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
        // The canvas is drawn at twice its own units, which sets the size of everything in the
        // pictures.
        canvas.GetObject().AddComponent<engine::CanvasScaler>().SetScaleFactor(2.0f);
        menu = canvas.m_PauseMenuMenu.Get();
        menu->GetObject().SetActive(true);
        menu->OpenOptions();
        // One frame runs with the options list open before the canvas is handed to the test.
        RunFrame(1.0 / 60.0);
        return canvas;
    }
    int Row(std::string_view name) const
    {
        const auto& options = menu->m_OptionsMenu->options;
        for (size_t i = 0; i < options.size(); ++i)
            if (options[i].name == name) return static_cast<int>(i);
        // Gives -1 for an unknown name. Callers must check this before casting to an unsigned
        // index, where it would become a huge number.
        return -1;
    }
    // The assertion inside returns from this helper only, so a picture that cannot be written is
    // reported and the test carries on with the next one.
    void Shot(const char* file)
    {
        engine::RenderSystem& rs = engine::RenderSystem::For(world);
        const engine::Image shot = rs.RenderOffscreen(kPagesShotWidth, kPagesShotHeight);
        std::string error;
        ASSERT_TRUE(engine::ImageIo::WritePng(std::filesystem::current_path() / file, shot, &error)) << error;
    }
    engine::test::FakeDisplay display;
    VideoSettings* video = nullptr;
    PauseMenu* menu = nullptr;
};
} // namespace

TEST_F(SettingsPagesTest, EachPageOpensFromItsRowAndBackReturnsToTheList)
{
    UICanvas& canvas = Canvas();
    // The canvas and the pause menu must point at one and the same language page, not at two
    // copies.
    EXPECT_EQ(canvas.m_LanguageMenu.Get(), menu->m_LanguagePage.Get());
    struct Case {
        const char* row;
        engine::SceneObject* page;
    };
    // All five pages share one list, so each turn has to give the list back before the next row
    // can be opened.
    for (const Case c : {Case{"UI_GAMEPLAY", &menu->m_GameplayPage->GetObject()}, Case{"UI_VIDEO", &menu->m_VideoPage->GetObject()},
                         Case{"UI_LANGUAGE", &menu->m_LanguagePage->GetObject()},
                         Case{"UI_ACCESSIBILITY", &menu->m_AccessibilityPage->GetObject()},
                         Case{"UI_CONTROLS", &menu->m_ControlsPage->GetObject()}}) {
        SCOPED_TRACE(c.row);
        const int row = Row(c.row);
        ASSERT_GE(row, 0);
        menu->m_OptionsMenu->options[static_cast<size_t>(row)].activateEvent();
        EXPECT_TRUE(c.page->ActiveSelf());
        EXPECT_FALSE(menu->m_OptionsMenu->GetObject().ActiveSelf());
        RunFrame(1.0 / 60.0);
        // The page's own option list is asked to go back when it has a handler. The language page
        // keeps its back event on LanguageMenu, so that one is used when the list's is empty.
        c.page->GetComponent<OptionsMenu>()->backEvent ? c.page->GetComponent<OptionsMenu>()->backEvent()
                                                       : c.page->GetComponent<LanguageMenu>()->backEvent.Invoke();
        EXPECT_FALSE(c.page->ActiveSelf());
        EXPECT_TRUE(menu->m_OptionsMenu->GetObject().ActiveSelf());
    }
    // A language row applies its language.
    menu->m_LanguagePage->GetObject().SetActive(true);
    // Row 1 is Arabic. The language is made current by its name, "Arabic", but is stored by its
    // code, "ar".
    menu->m_LanguagePage->GetObject().GetComponent<OptionsMenu>()->options[1].activateEvent();
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "Arabic");
    EXPECT_EQ(SaveManager::GetString(LanguageMenu::kLanguageKey), "ar");
    // The video page lists the offered sizes once, from the widest.
    menu->m_VideoPage->GetObject().SetActive(true);
    // The page has four fixed rows besides the sizes, so two kept resolutions would make six
    // options.
    EXPECT_EQ(menu->m_VideoPage->GetObject().GetComponent<OptionsMenu>()->options.size(), 4u + video->m_QZ_Resolutions.size());
}

TEST_F(SettingsPagesTest, AccessibilityArrowsChangeAnAssistAndShowTheWarning)
{
    Canvas();
    // Opens the page by a direct call, without going through its row, and the frame after it lets
    // the page refresh.
    menu->OpenSettingsPage(&menu->m_AccessibilityPage->GetObject());
    RunFrame(1.0 / 60.0);
    engine::SceneObject& page = menu->m_AccessibilityPage->GetObject();
    auto* warning = page.FindInDescendants("Warning");
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(warning->ActiveSelf());
    OptionsMenu& list = *page.GetComponent<OptionsMenu>();
    auto* value = list.options[0].rect->FindInDescendants("Value")->GetComponent<engine::TextLabel>();
    const std::string before = value->GetText();
    // The arrow handlers are called directly. The value label and the warning are checked only
    // after a frame has run.
    list.options[0].rightEvent();   // extra health, one step up
    RunFrame(1.0 / 60.0);
    EXPECT_NE(value->GetText(), before);
    EXPECT_TRUE(Accessibility::IsAnyCheatActivated());
    EXPECT_TRUE(warning->ActiveSelf());
    // One step down undoes the step up, so the old text must return and the warning must go, with
    // no assist left on.
    list.options[0].leftEvent();
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(value->GetText(), before);
    EXPECT_FALSE(warning->ActiveSelf());
}

TEST_F(SettingsPagesTest, PagesPictures)
{
    // Drawing needs a GL context, so on a machine without a display the test is skipped and not
    // failed.
    if (!engine::test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    engine::RenderSystem& rs = engine::RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    world.CreateObject("Main Camera").AddComponent<engine::Camera>().SetBackgroundColor({0.3f, 0.5f, 0.3f, 1.0f});
    Canvas();
    GameSessionController::RandomSeed = 183742;
    menu->OpenSettingsPage(&menu->m_GameplayPage->GetObject());
    // Every page gets ten frames, a sixth of a second, to settle before its picture is taken.
    for (int i = 0; i < 10; ++i) RunFrame(1.0 / 60.0);
    Shot("settings_gameplay.png");
    menu->OpenSettingsPage(&menu->m_VideoPage->GetObject());
    for (int i = 0; i < 10; ++i) RunFrame(1.0 / 60.0);
    Shot("settings_video.png");
    menu->OpenSettingsPage(&menu->m_LanguagePage->GetObject());
    // The page is drawn in Arabic, then English is set again before the accessibility page opens,
    // so the later pictures are in English.
    menu->m_LanguagePage->SetLanguage("ar");
    for (int i = 0; i < 10; ++i) RunFrame(1.0 / 60.0);
    Shot("settings_language_ar.png");
    menu->m_LanguagePage->SetLanguage("en");
    menu->OpenSettingsPage(&menu->m_AccessibilityPage->GetObject());
    for (int i = 0; i < 10; ++i) RunFrame(1.0 / 60.0);
    Shot("settings_accessibility.png");
    menu->OpenSettingsPage(&menu->m_ControlsPage->GetObject());
    for (int i = 0; i < 10; ++i) RunFrame(1.0 / 60.0);
    Shot("settings_controls.png");
    // The keyboard page draws the keys' caps: the input service and the canvas's glyph drawing.
    engine::InputConfig inputConfig;
    // The input system does not listen to SDL events, so real keys or pads on the machine cannot
    // alter the pictures.
    inputConfig.listenToSdl = false;
    world.AddSystem<engine::InputSystem>(inputConfig);
    engine::SceneObject& inputObject = world.CreateObject("PlayerInput");
    PlayerInput& input = inputObject.AddComponent<PlayerInput>();
    inputObject.AddComponent<ButtonBinding>();
    // The control type is fixed to keys, so the page's prompts do not depend on a connected pad.
    input.SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
    // The drawing hook is shared by all bindings and stays set after this test. The lambda
    // captures nothing, so it holds no reference to the fixture.
    ButtonBinding::PictureDrawing().drawPicture = [](engine::UiImage& image, const ButtonBinding::PictureChoice& choice) {
        ButtonGlyphs::DrawPicture(image, choice);
    };
    // This comes after the input service and the drawing hook are set up, because the opened page
    // draws its key caps through both.
    menu->m_ControlsPage->m_OptionsMenu->options[2].activateEvent();   // the keyboard's keys
    for (int i = 0; i < 10; ++i) RunFrame(1.0 / 60.0);
    Shot("settings_controls_keyboard.png");
    menu->m_RemapPage->SelectAction(ControllerOptions::kFirstActionRow + 1);
    // One past the first action row is attack. The row is selected first and then activated, so
    // the picture shows it waiting for a key.
    menu->m_RemapPage->ActivateAction(ControllerOptions::kFirstActionRow + 1);   // waiting for a key
    for (int i = 0; i < 3; ++i) RunFrame(1.0 / 60.0);
    Shot("settings_controls_polling.png");
    // Closing the page also ends the capture that the row above started, so no polling is left
    // running.
    menu->m_RemapPage->GetObject().SetActive(false);
    GameSessionController::RandomSeed = 0;
}

// A switch reads its state (its check shows only while on), and the video page shows how the window
// really is and which scaler mode is in use.
TEST_F(SettingsPagesTest, SwitchesShowTheirStateAndTheVideoPageTheRealMode)
{
    SaveManager::SetInt("FULLSCREEN_MODE", 0);   // stored as full screen, but the run is windowed
    Canvas();
    engine::SceneObject& gameplay = menu->m_GameplayPage->GetObject();
    menu->OpenSettingsPage(&gameplay);
    RunFrame(1.0 / 60.0);
    // The argument true takes in inactive children as well, so toggles on hidden rows are checked
    // too.
    for (engine::Toggle* toggle : gameplay.GetComponentsInChildren<engine::Toggle>(true)) {
        engine::SceneObject* check = toggle->GetObject().FindInDescendants("Check");
        ASSERT_NE(check, nullptr);
        auto* image = check->GetComponent<engine::UiImage>();
        for (bool on : {true, false}) {
            // The state is changed without raising the event, so only the look of the switch is
            // exercised and no setting gets written.
            toggle->SetIsOnWithoutNotify(on);
            // A check can be hidden by disabling its image or by deactivating an object above it,
            // so both have to allow it before it counts as shown.
            EXPECT_EQ(image->IsEnabled() && check->ActiveInHierarchy(), on) << toggle->GetObject().Parent()->Name();
        }
    }
    // The feedback row this platform lacks is not shown.
    EXPECT_EQ(gameplay.FindInDescendants("UI_GAMEPLAY")->ActiveSelf(), false);

    // The display's real mode is set before the page opens, and it disagrees with the stored 0, so
    // the label reveals which of the two the page reads.
    display.currentMode = engine::FullScreenMode::WINDOWED;
    menu->OpenSettingsPage(&menu->m_VideoPage->GetObject());
    RunFrame(1.0 / 60.0);
    engine::SceneObject& video = menu->m_VideoPage->GetObject();
    // Finds a row by name and reads the text of its "Value" label. Nothing in the chain checks for
    // null, so the row and its label must exist.
    auto value = [&](const char* row) { return video.FindInDescendants(row)->FindInDescendants("Value")->GetComponent<engine::TextLabel>()->GetText(); };
    EXPECT_EQ(value("UI_FULLSCREEN"), engine::Localization::Translate("UI_WINDOWED"));
    // Texts are compared through their translation keys, so rewording the English strings does not
    // break the check.
    EXPECT_EQ(value("UI_SCREENSCALER"), engine::Localization::Translate("UI_FIT"));
}
