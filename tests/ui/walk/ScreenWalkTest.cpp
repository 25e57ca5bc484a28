// Every screen a player reads, in every shipped language: no label shows a term key, no term is
// missing from the table, no character lacks a font. Languages are switched through the canvas's
// language menu with the screens built, as a player switching in the open pause menu does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "save/LanguageMenu.hpp"
#include "save/SaveManager.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "tests/ui/walk/ScreenWalk.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/screens/CompendiumUI.hpp"

namespace {

class ScreenWalkTest : public screenwalk::CanvasFixture {
protected:
    void SetUp() override { BuildCanvas({1280, 720}); }
};

// The faults of the labels shown under root, and of the log since the capture began.
void Inspect(const std::string& where, engine::SceneObject& root, const engine::LogCapture& log, std::vector<std::string>& faults)
{
    for (const engine::LogLine& line : log.Lines()) {
        if (line.text.find("localisation: no term") != std::string::npos) faults.push_back(where + ": " + line.text);
    }
    for (engine::TextLabel* label : screenwalk::VisibleLabels(root)) {
        const std::string why = screenwalk::CheckText(*label);
        if (!why.empty()) faults.push_back(where + ": " + screenwalk::PathOf(label->GetObject()) + " " + why);
    }
}

void Report(const std::vector<std::string>& faults)
{
    if (const char* dump = std::getenv("BM_SCREEN_WALK_DUMP")) {
        std::ofstream out(dump, std::ios::app);
        for (const std::string& f : faults) out << f << "\n";
    }
    std::string list;
    for (size_t i = 0; i < faults.size() && i < 80; ++i) list += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list;
}

// As after a restart in a saved language: the language is set, then each screen opens.
TEST_F(ScreenWalkTest, EveryScreenOpensInEveryLanguage)
{
    std::vector<std::string> faults;
    for (const std::string& code : engine::Localization::LanguageCodes()) {
        ASSERT_NE(m_Canvas->m_LanguageMenu.Get(), nullptr);
        m_Canvas->m_LanguageMenu->SetLanguage(code);
        ASSERT_EQ(engine::Localization::CurrentLanguageCode(), code);
        for (const screenwalk::Screen& screen : screenwalk::Screens()) {
            engine::LogCapture log;
            engine::SceneObject* root = screen.open(*m_Canvas);
            ASSERT_NE(root, nullptr) << screen.name;
            Settle();
            Inspect(code + " " + screen.name, *root, log, faults);
            screen.close(*m_Canvas);
            Frames(1);
        }
    }
    Report(faults);
}

// As a player choosing a language in the open pause menu: every open screen relabels at once.
TEST_F(ScreenWalkTest, AnOpenScreenRelabelsOnEveryLanguageSwitch)
{
    std::vector<std::string> faults;
    for (const screenwalk::Screen& screen : screenwalk::Screens()) {
        m_Canvas->m_LanguageMenu->SetLanguage("en");
        engine::SceneObject* root = screen.open(*m_Canvas);
        ASSERT_NE(root, nullptr) << screen.name;
        Settle();
        for (const std::string& code : engine::Localization::LanguageCodes()) {
            engine::LogCapture log;
            m_Canvas->m_LanguageMenu->SetLanguage(code);
            Settle();
            Inspect(code + " " + screen.name + " (switched while open)", *root, log, faults);
        }
        screen.close(*m_Canvas);
        Frames(1);
    }
    Report(faults);
}

} // namespace
