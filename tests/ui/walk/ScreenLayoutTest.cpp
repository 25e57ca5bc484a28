// Every screen a player reads, at 1280x720, 1920x1080 and 21:9, in English, Japanese and Arabic: no
// label's text overlaps another's or runs out of the panel it sits on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "player/health/HealthBarObject.hpp"
#include "save/LanguageMenu.hpp"
#include "save/SaveManager.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "tests/ui/walk/ScreenWalk.hpp"
#include "ui/UICanvas.hpp"
#include "ui/map/GearMenuMap.hpp"
#include "ui/map/GearMenuMapView.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/screens/CompendiumUI.hpp"

namespace {

struct Resolution {
    int width;
    int height;
};
// The third entry is the 21:9 case, 2560 by 1080, with the same height as the second but more
// width.
constexpr Resolution kResolutions[] = {{1280, 720}, {1920, 1080}, {2560, 1080}};
const char* const kLanguages[] = {"en", "ja", "ar"};

class ScreenLayoutTest : public screenwalk::CanvasFixture, public ::testing::WithParamInterface<Resolution> {
protected:
    // Runs before each test, so each resolution gets a canvas and save of its own.
    // CanvasFixture::TearDown undoes the overrides.
    void SetUp() override { BuildCanvas({static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)}); }
};

TEST_P(ScreenLayoutTest, NoLabelOverlapsAnotherOrLeavesItsPanel)
{
    std::vector<std::string> faults;
    const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    for (const char* code : kLanguages) {
        // Set before the screens are opened, so the labels are measured with this language's text.
        m_Canvas->m_LanguageMenu->SetLanguage(code);
        for (const screenwalk::Screen& screen : screenwalk::Screens()) {
            engine::SceneObject* root = screen.open(*m_Canvas);
            ASSERT_NE(root, nullptr) << screen.name;
            // Lists that fill over several frames and the end panel's opening must finish first,
            // or labels that appear late would go unmeasured.
            Settle();
            // Faults are gathered instead of failing at the first, so one run reports the whole
            // walk.
            screenwalk::CheckLayout(screenwalk::LabelBoxes(*root), faults, size + " " + code + " " + screen.name);
            screen.close(*m_Canvas);
            Frames(1);
        }
    }
    if (const char* dump = std::getenv("BM_SCREEN_LAYOUT_DUMP")) {
        // Opened for appending, because the test runs once per resolution and each run adds its
        // faults to the same file.
        std::ofstream out(dump, std::ios::app);
        for (const std::string& f : faults) out << f << "\n";
    }
    std::string list;
    // The message lists at most 60 faults, while the count printed before the list is the full
    // one.
    for (size_t i = 0; i < faults.size() && i < 60; ++i) list += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list;
}

// The display's pictures around the open pause panel (hearts, gems, the relic box, the potion, the gear
// row) stay off it: a picture lying across the panel's edge reads as a fault.
TEST_P(ScreenLayoutTest, TheHudStaysClearOfThePausePanel)
{
    const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    m_Canvas->ToggleHUD(true);
    std::vector<engine::SceneObject*> hud;
    for (engine::SceneObject* o : {m_Canvas->m_PlayerUIRightSide.Get(), m_Canvas->m_GoldObject.Get()}) hud.push_back(o);
    if (m_Canvas->m_HealthBar) hud.push_back(&m_Canvas->m_HealthBar->GetObject());
    std::vector<std::string> faults;
    // Pairs a name for the fault text with the member function that opens the tab, so one loop
    // body serves the three tabs.
    const std::pair<const char*, void (PauseMenu::*)()> tabs[] = {
        {"gear", &PauseMenu::OpenGear}, {"options", &PauseMenu::OpenOptions}, {"missions", &PauseMenu::OpenMissions}};
    for (const auto& [tab, open] : tabs) {
        PauseMenu& menu = *m_Canvas->m_PauseMenuMenu;
        menu.GetObject().SetActive(true);
        (menu.*open)();
        Settle();
        // Read after settling and again for each tab, since opening a tab may change the panel's
        // rectangle.
        const engine::Rect panel = engine::RectOf(menu.GetObject()).CanvasRect();
        size_t pictures = 0;
        for (engine::SceneObject* root : hud) {
            ASSERT_NE(root, nullptr);
            for (engine::UiImage* image : root->GetComponentsInChildren<engine::UiImage>(false)) {
                // A picture that is disabled, inactive or almost transparent cannot be seen, so it
                // neither counts nor makes a fault.
                if (!image->IsEnabled() || !image->GetObject().ActiveInHierarchy() || image->GetColor().a <= 0.05f) continue;
                ++pictures;
                const engine::Rect box = engine::RectOf(image->GetObject()).CanvasRect();
                if (box.Overlaps(panel)) {
                    faults.push_back(size + " " + tab + ": " + screenwalk::PathOf(image->GetObject()) + " lies on the pause panel");
                }
            }
        }
        // Keeps the test from passing on an empty display: with no pictures shown there would be
        // no overlaps either.
        EXPECT_GT(pictures, 5u) << size << " " << tab << ": the display is shown while paused";
        menu.GetObject().SetActive(false);
        Frames(1);
    }
    std::string list;
    for (const std::string& f : faults) list += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list;
}

// In a run the gear page's map names the world the hero is in; the world's picture, the orb and the
// path's pictures stand clear of that name, whatever its length in the language.
TEST_P(ScreenLayoutTest, TheMapsPicturesStayOffTheWorldNameInARun)
{
    const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    // Puts the stage number at 1 for the length of the test. The destructor restores the old
    // number and the map's path even when an ASSERT returns early, so later tests do not inherit
    // the run.
    struct RunStage {
        // The member initialiser runs before the constructor's body, so the number is saved before
        // it is overwritten.
        int old = StageLink::StageNumber();
        RunStage() { StageLink::StageNumber() = 1; }
        ~RunStage()
        {
            StageLink::StageNumber() = old;
            GearMenuMap::ResetPath();
        }
    } inRun;
    std::vector<std::string> faults;
    size_t names = 0;
    for (const char* code : kLanguages) {
        m_Canvas->m_LanguageMenu->SetLanguage(code);
        for (int theme = 0; theme < 7; ++theme) {
            GearMenuMap::ResetPath();
            GearMenuMap::m_WorldsCompleted = {0};
            // Builds the path up to the current world: theme 3 gives 0, 1, 2, 3, and theme 0
            // leaves just 0.
            for (int t = 1; t <= theme; ++t) GearMenuMap::m_WorldsCompleted.push_back(t);
            GearMenuMap::SetCurrentWorld(theme);
            PauseMenu& menu = *m_Canvas->m_PauseMenuMenu;
            menu.GetObject().SetActive(true);
            menu.OpenGear();
            Settle();
            const std::string where = size + " " + code + " theme " + std::to_string(theme);
            std::vector<GearMenuMapView*> maps = menu.GetObject().GetComponentsInChildren<GearMenuMapView>(false);
            ASSERT_FALSE(maps.empty()) << where;
            for (GearMenuMapView* map : maps) {
                if (map->EndOfRunVersion || !map->m_WorldName) continue;
                std::vector<screenwalk::LabelBox> boxes = screenwalk::LabelBoxes(map->GetObject());
                for (const screenwalk::LabelBox& box : boxes) {
                    // LabelBoxes returns the map's other labels too. The world's name is found by
                    // its pointer, not its text, which differs by language.
                    if (box.label != map->m_WorldName.Get()) continue;
                    ++names;
                    for (engine::UiImage* image : map->GetObject().GetComponentsInChildren<engine::UiImage>(false)) {
                        if (!image->IsEnabled() || !image->GetObject().ActiveInHierarchy() || image->GetColor().a <= 0.05f) continue;
                        const engine::Rect picture = engine::RectOf(image->GetObject()).CanvasRect();
                        // Compares with the box of the drawn text, not the label's rectangle, so a
                        // picture may lie on the label's empty part.
                        if (picture.Overlaps(box.text)) {
                            faults.push_back(where + ": " + screenwalk::PathOf(image->GetObject()) + " lies on '" + box.label->GetText() + "'");
                        }
                    }
                }
            }
            menu.GetObject().SetActive(false);
            Frames(1);
        }
    }
    m_Canvas->m_LanguageMenu->SetLanguage("en");
    // Three languages times seven themes make 21. A lower count means that a name was not drawn
    // somewhere and its pictures went unchecked.
    EXPECT_EQ(names, 21u) << "the world's name is shown in each language and theme";
    std::string list;
    for (size_t i = 0; i < faults.size() && i < 40; ++i) list += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list;
}

// The names become suffixes such as 1280x720. GoogleTest accepts only letters, digits and
// underscores there, so a name like 21:9 would be refused.
INSTANTIATE_TEST_SUITE_P(Resolutions, ScreenLayoutTest, ::testing::ValuesIn(kResolutions),
                         [](const ::testing::TestParamInfo<Resolution>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
