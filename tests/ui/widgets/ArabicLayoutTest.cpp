// The Arabic layout data puts helpers on the live screens: a settings row's label and value change
// sides and read from the right in Arabic, and come back in English; bad data is logged.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/text/ArabicHelper.hpp"
#include "save/LanguageMenu.hpp"
#include "save/SaveManager.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/settings/GameplaySettings.hpp"
#include "ui/widgets/ArabicLayout.hpp"

namespace {
// Builds a fresh canvas for each test on an object in the fixture's world, so the tests act on the
// screens as the canvas builds them rather than on hand-made labels.
class ArabicLayoutTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        // The save state is reached through static calls, so it is reset and initialised before
        // the canvas is built.
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        RunFrame(1.0 / 60.0);
    }
    void TearDown() override
    {
        // Goes back to English through the canvas's own menu, so a test that stops while in Arabic
        // doesn't leave that language to the next one.
        canvas->m_LanguageMenu->SetLanguage("en");
        SaveManager::ResetForTests();
    }
    // Set in SetUp and never deleted here.
    UICanvas* canvas = nullptr;
};
} // namespace

TEST_F(ArabicLayoutTest, ASettingsRowChangesSidesInArabicAndBack)
{
    engine::SceneObject& page = canvas->m_PauseMenuMenu->m_GameplayPage->GetObject();
    engine::SceneObject* row = page.FindInDescendants("UI_SKIP_SEEN_CUTSCENES");
    ASSERT_NE(row, nullptr);
    engine::SceneObject* label = row->FindInDescendants("Label");
    engine::SceneObject* toggle = row->FindInDescendants("Toggle");
    ASSERT_TRUE(label && toggle);
    // The helper must already be there in English, before any switch to Arabic.
    ASSERT_NE(label->GetComponent<ArabicHelper>(), nullptr);
    // The English positions and alignment are read before the switch, as the later checks compare
    // against them.
    const float labelX = engine::RectOf(*label).AnchoredPosition().x;
    const float toggleX = engine::RectOf(*toggle).AnchoredPosition().x;
    const auto align = label->GetComponent<engine::TextLabel>()->GetHorizontalAlignment();
    // Zero is its own negative, so a label at x = 0 would pass the mirror check below without
    // moving.
    ASSERT_NE(labelX, 0.0f);

    // The page is hidden when the language changes, as after a restart in Arabic.
    canvas->m_LanguageMenu->SetLanguage("ar");
    canvas->m_PauseMenuMenu->GetObject().SetActive(true);
    canvas->m_PauseMenuMenu->OpenGear();
    RunFrame(1.0 / 60.0);
    canvas->m_PauseMenuMenu->OpenSettingsPage(&page);
    RunFrame(1.0 / 60.0);
    // Mirroring flips the sign of the anchored x: a label at -200 in English is expected at 200.
    EXPECT_FLOAT_EQ(engine::RectOf(*label).AnchoredPosition().x, -labelX);
    EXPECT_FLOAT_EQ(engine::RectOf(*toggle).AnchoredPosition().x, -toggleX);
    EXPECT_TRUE(label->GetComponent<engine::TextLabel>()->IsRightToLeft());
    // The gear page's "no upgrades" line, left-aligned in English, reads from the right.
    engine::SceneObject* description = canvas->m_PauseMenuMenu->GetObject().FindInDescendants("No buffs");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->GetComponent<engine::TextLabel>()->GetHorizontalAlignment(), engine::HorizontalAlignment::RIGHT);

    // This time the settings page is open during the switch, so one frame is enough before
    // checking.
    canvas->m_LanguageMenu->SetLanguage("en");
    RunFrame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(engine::RectOf(*label).AnchoredPosition().x, labelX);
    EXPECT_FALSE(label->GetComponent<engine::TextLabel>()->IsRightToLeft());
    EXPECT_EQ(label->GetComponent<engine::TextLabel>()->GetHorizontalAlignment(), align);
    EXPECT_EQ(description->GetComponent<engine::TextLabel>()->GetHorizontalAlignment(), engine::HorizontalAlignment::LEFT);
}

TEST_F(ArabicLayoutTest, BadDataIsLoggedAndPlacesNothing)
{
    engine::LogCapture log;
    // Text that doesn't parse gives 0 and an error naming the source passed as the last argument.
    EXPECT_EQ(ArabicLayout::ApplyText(canvas->GetObject(), "{ broken", "test.json"), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "arabic layout: test.json is malformed"));
    // This text is valid JSON, so it gets as far as looking up the path, and the unmatched path is
    // what gets logged.
    EXPECT_EQ(ArabicLayout::ApplyText(canvas->GetObject(), R"({"helpers": [{"path": "No such/thing", "mirror": true}]})", "test.json"), 0);
    EXPECT_TRUE(log.Contains("no object at 'No such/thing'"));
}
