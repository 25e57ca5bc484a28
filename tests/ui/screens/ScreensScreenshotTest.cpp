// The profile screen (Japanese dates), the compendium and feats with fixtures, and the credits digging
// log, drawn through the real renderer. The PNGs are kept next to the test binary for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "save/DigResults.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/screens/CompendiumUI.hpp"
#include "ui/screens/DiggingLogUI.hpp"
#include "ui/screens/FeatsUI.hpp"
#include "ui/screens/ProfileSelectMenu.hpp"
#include "ui/widgets/CustomMenuScrollRect.hpp"

using namespace engine;

namespace {
// Fixed record data for the pictures, with some feats earned and some locked so that both looks
// appear in one shot.
class ScreensShotRecords : public IProgressRecords {
public:
    std::vector<FeatRecords::FEAT> Feats() override
    {
        return {{0, "QUICK", "", 600, ""}, {1, "DIG_DEEP", "", 10, ""}, {2, "GEMS", "com.burrow.gemHoarder", 500, ""},
                {3, "BOSS", "", 1, ""}, {4, "SECRETS", "", 5, ""}};
    }
    // Odd ids are locked: DIG_DEEP (1) and BOSS (3) are drawn locked, and ids 0, 2 and 4 as
    // earned.
    bool IsFeatLocked(int id) override { return id % 2 == 1; }
    std::vector<CompendiumRecords::MementoRecord> MementoData() override { return {{1, "LOCKET", ""}}; }
    bool IsMementoUnlocked(int) override { return true; }
    std::vector<CompendiumRecords::EnemyRecord> EnemyData() override { return {{"GRUB", ""}, {"BEETLE", ""}}; }
    std::vector<CompendiumRecords::SignRecord> SignData() override { return {}; }
    std::vector<UpgradeItem> GetAllFoodList() override { return {}; }
};

// Holds a real renderer, a camera and a scaled canvas for screens built by the tests. Each test
// builds its screen on the canvas, activates it, runs enough frames for it to fill, and then takes
// a picture to check by pixel or by label text.
class ScreensScreenshotTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        // A skip in SetUp also skips the test body, so the null pointers below are not used;
        // TearDown still runs.
        if (!test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
        InitializeCurrent();
        m_Rs = &RenderSystem::For(world);
        ASSERT_TRUE(m_Rs->AttachGl());
        // This colour matters to the pixel checks: a spot with nothing drawn over it has red 0.2
        // and blue 0.45.
        world.CreateObject("Main Camera").AddComponent<Camera>().SetBackgroundColor({0.2f, 0.3f, 0.45f, 1.0f});
        m_Canvas = &world.CreateObject("Canvas");
        m_Canvas->AddComponent<Canvas>();
        m_Canvas->AddComponent<CanvasScaler>().SetScaleFactor(2.0f);
        LinkLedger::Reset();
        ProgressRecordsLink::Install(&m_Records);
    }
    void TearDown() override
    {
        ProgressRecordsLink::Install(nullptr);
        // The language is shared by the whole process, and a test here switches it to Japanese.
        Localization::SetCurrentLanguageByCode("en");
    }
    // Runs one more frame so the latest changes are laid out, renders 960 by 540 pixels off screen
    // and writes a PNG to the working directory. A failed write is reported but does not stop the
    // test, and the image is returned for pixel checks.
    Image Shoot(const char* file)
    {
        RunFrame(1.0 / 60.0);
        const Image shot = m_Rs->RenderOffscreen(960, 540);
        std::string error;
        EXPECT_TRUE(ImageIo::WritePng(std::filesystem::current_path() / file, shot, &error)) << error;
        return shot;
    }

    ScreensShotRecords m_Records;
    RenderSystem* m_Rs = nullptr;
    SceneObject* m_Canvas = nullptr;
};

TEST_F(ScreensScreenshotTest, ProfileSelectInJapanese)
{
    Localization::SetCurrentLanguageByCode("ja");
    for (int slot : {1, 2}) {
        SaveManager::SetInt("used slot", 1, slot);
        // Values are multiplied by the slot number so the two slots differ: slot 2 has 7450
        // seconds, which is 02:04:10, then 40 percent and 2468 gold.
        SaveManager::SetInt("PlayerStats_TimePlayed", 3725 * slot, slot);
        SaveManager::SetInt("PlayerStats_Progress", 20 * slot, slot);
        SaveManager::SetInt("access extra pips", slot, slot);
        SaveManager::SetInt("total gold", 1234 * slot, slot);
        SaveManager::SetInt("month", 3, slot);
        SaveManager::SetInt("day", 5, slot);
        SaveManager::SetInt("year", 2024, slot);
        SaveManager::SetInt("hour", 15, slot);
        SaveManager::SetInt("minute", 7, slot);
    }
    ProfileSelectMenu& menu = ProfileSelectMenu::Build(*m_Canvas);
    menu.m_RegionOverride = "JP";
    menu.GetObject().SetActive(true);
    const Image shot = Shoot("profile_select.png");
    // Japanese dates start with the year, so four characters are enough to tell the order.
    EXPECT_EQ(menu.m_DateTexts[1]->GetText().substr(0, 4), "2024");
    // Halfway across and 140 pixels above the middle, at y 130. Bare background would have blue
    // 0.45, so a value under 0.3 means the panel covers it.
    const Color slotPanel = shot.PixelAt(480, 270 - 140);
    EXPECT_LT(slotPanel.b, 0.3f) << "the first slot's dark panel is drawn";
}

TEST_F(ScreensScreenshotTest, CompendiumAndFeats)
{
    SceneObject& o = world.CreateObject("Inventory Player 1");
    o.SetActive(false);
    Inventory& inventory = o.AddComponent<Inventory>();
    inventory.SetCatalogue(ItemTable::LoadShipped());
    o.SetActive(true);
    CompendiumUI& compendium = CompendiumUI::Build(*m_Canvas);
    compendium.GetObject().SetActive(true);
    // The compendium adds its rows over several frames, so a shot taken at once could miss some.
    for (int i = 0; i < 20; ++i) RunFrame(1.0 / 60.0);
    const Image a = Shoot("compendium.png");
    EXPECT_GT(compendium.RowCount(CompendiumUI::BUFFS) + compendium.RowCount(CompendiumUI::RELICS), 0);
    // Both screens share one canvas, so the first is hidden before the second is drawn.
    compendium.GetObject().SetActive(false);

    FeatsUI& feats = FeatsUI::Build(*m_Canvas);
    feats.GetObject().SetActive(true);
    // Four rows come with activation and one more per frame, so the fifth is there well before the
    // shot.
    for (int i = 0; i < 5; ++i) RunFrame(1.0 / 60.0);
    Shoot("feats.png");
    EXPECT_EQ(feats.RowCount(), 5);
}

// Every shipped buff owned and the window scrolled twelve rows down: the rows it scrolled past and
// those below it are not drawn over the rest of the screen.
TEST_F(ScreensScreenshotTest, CompendiumScrolledToALaterRow)
{
    SceneObject& o = world.CreateObject("Inventory Player 1");
    o.SetActive(false);
    Inventory& inventory = o.AddComponent<Inventory>();
    inventory.SetCatalogue(ItemTable::LoadShipped());
    o.SetActive(true);
    // Owning each buff fills the list far beyond the window, which scrolling needs.
    for (const UpgradeItem& item : inventory.Catalogue()) {
        if (item.m_Type == UpgradeItem::TYPE::BUFF) inventory.AddPermItem(item, false, false);
    }
    CompendiumUI& compendium = CompendiumUI::Build(*m_Canvas);
    compendium.GetObject().SetActive(true);
    while (compendium.IsPopulating()) RunFrame(1.0 / 60.0);
    // With more than 20 rows, twelve steps down still leave rows below the window, so both edges
    // are put to the test.
    ASSERT_GT(compendium.RowCount(CompendiumUI::BUFFS), 20);
    CustomMenuScrollRect& window = *compendium.m_Categories[CompendiumUI::BUFFS].scrollRect;
    // Moves one row at a time, as a player would, instead of jumping to row 12.
    for (int row = 1; row <= 12; ++row) window.SetIndex(row, true, true);
    const Image shot = Shoot("compendium_scrolled.png");
    // The icons' white frames run down the column at x 208: inside the window (y 110 to 470 of the
    // 540-pixel shot), not above it over the counts nor below it.
    EXPECT_GT(shot.PixelAt(208, 140).r, 0.9f) << "the window's first row";
    // A white frame drawn here would push red above 0.9, while the background has only 0.2, so 0.5
    // parts the two clearly.
    EXPECT_LT(shot.PixelAt(208, 60).r, 0.5f) << "a row scrolled past shows over the counts";
    EXPECT_LT(shot.PixelAt(208, 500).r, 0.5f) << "a row below the window shows";
}

TEST_F(ScreensScreenshotTest, CreditsDiggingLog)
{
    // The history is loaded first because the lines below write into its current run.
    RunHistory::Load();
    // The saved totals must be in place before LoadPlayerStats reads them.
    SaveManager::SetInt(DigResults::kTimePlayedKey, 3725);
    SaveManager::SetInt(DigResults::kGoldCollectedKey, 4321);
    DigResults::Create();
    DigResults::Instance()->LoadPlayerStats();
    // The current run gets 300 seconds, unlike the saved 3725, so the label shows which source was
    // used.
    RunHistory::Current()->SetInt(RunHistory::INT::ID::TIME_PLAYED, 300);
    // Theme 2 is left without values, so the log also has a theme with nothing recorded. The
    // others get 40, 80 and 160 gems.
    for (int t : {0, 1, 3}) {
        RunHistory::Current()->GetThemeData(t).SetInt(RunHistory::INT::ID::TIME_PLAYED, 100);
        RunHistory::Current()->GetThemeData(t).SetInt(RunHistory::INT::ID::GEMS_COLLECTED, 40 * (t + 1));
    }
    DiggingLogUI& log = DiggingLogUI::Build(*m_Canvas, DiggingLogUI::DigLogType::Total, true);
    Shoot("digging_log.png");
    // 3725 seconds is 01:02:05, the saved total; the current run's 300 would have read 00:05:00.
    EXPECT_EQ(log.m_ValueTexts[DiggingLogUI::TIME_PLAYED]->GetText(), "01:02:05");
}
} // namespace
