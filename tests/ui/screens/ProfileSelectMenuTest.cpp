/*
 * Covers a save slot menu: how it formats play time and dates, what it lists for each slot, and
 * how choosing or erasing a slot leads to a restart. The fixture replaces the fade and restart
 * services with recorders, so a test can look at the state between the start of the fade and the
 * restart, then run the kept callback itself. Slots are numbered from 1 in the save keys but from
 * 0 in the menu's lists and selection. Tests store slot values first, then open the menu, since
 * opening reads them and marks the current slot as used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/ui/TextLabel.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/session/GameSessionController.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/screens/ProfileSelectMenu.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {

// Gives real text to two terms and returns any other unchanged, so an untranslated month shows up
// in results as its term in capitals.
std::string ProfileSelectTestTranslate(std::string_view term)
{
    if (term == "MARCH") return "March";
    if (term == "UI_ERASE_SLOT_CONFIRM") return "Erase slot {x}?";
    return std::string(term);
}

TEST(ProfileSelectFormatTest, TimePlayed)
{
    struct Case {
        int seconds;
        const char* text;
    };
    // 3725 is 1 hour, 2 minutes and 5 seconds. Hours are not cut to two digits or turned into
    // days, so 360000 gives 100, and a negative time reads as zero.
    for (const Case& c : {Case{3725, "01:02:05"}, Case{360000, "100:00:00"}, Case{0, "00:00:00"}, Case{59, "00:00:59"},
                          Case{-5, "00:00:00"}}) {
        EXPECT_EQ(ProfileSelectMenu::FormatTimePlayed(c.seconds), c.text) << c.seconds;
    }
}

TEST(ProfileSelectFormatTest, DatesByRegionAndLanguage)
{
    SaveContext::SetTranslator(ProfileSelectTestTranslate);
    struct Case {
        int month, hour, minute;
        const char* region;
        const char* code;
        const char* text;
    };
    // The month comes first only for the US region together with English; the Japanese and Chinese
    // cases put the year first. The US region alone picks the 12-hour dial, and AM or PM is added
    // only with English. Hour 15 becomes 3 with no leading zero, hour 24 reads as 00, and months
    // outside 1 to 12 fall back to the term MONTH.
    const std::vector<Case> cases = {
        {3, 15, 7, "US", "en", "March 05, 2024\n3:07 PM"},
        {3, 9, 30, "US", "en", "March 05, 2024\n09:30 AM"},   // hours up to 12 keep two digits
        {3, 0, 10, "US", "en", "March 05, 2024\n00:10 AM"},
        {3, 24, 5, "US", "en", "March 05, 2024\n00:05 AM"},
        {3, 12, 0, "US", "en", "March 05, 2024\n12:00 PM"},
        {3, 15, 7, "DE", "de", "05 March 2024\n15:07"},
        {3, 15, 7, "US", "de", "05 March 2024\n3:07"},          // the US dial whatever the language
        {3, 15, 7, "GB", "en", "05 March 2024\n15:07"},
        {3, 15, 7, "JP", "ja", "2024 March 05\n15:07"},
        {3, 15, 7, "", "zh-TW", "2024 March 05\n15:07"},
        {13, 15, 7, "DE", "de", "05 MONTH 2024\n15:07"},
        {0, 15, 7, "US", "en", "MONTH 05, 2024\n3:07 PM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileSelectMenu::FormatSlotDate(c.month, 5, 2024, c.hour, c.minute, c.region, c.code), c.text)
            << c.region << " " << c.code << " " << c.hour;
    }
    SaveContext::SetTranslator(nullptr);
}

class ProfileSelectMenuTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        SaveContext::SetTranslator(ProfileSelectTestTranslate);
        // This flag is static and erasing the current slot sets it, so it is cleared before and
        // after each test.
        GameSessionController::GameSessionReset = false;
        // Keeps the callback instead of running it: the screen is never black until a test calls
        // pendingRestart.
        ProfileSelectMenu::Services().fadeToGame = [this](std::function<void()> onBlack) {
            ++fades;
            pendingRestart = std::move(onBlack);
        };
        ProfileSelectMenu::Services().restartAtTitle = [this](bool saveStats) { restarts.push_back(saveStats); };
        engine::SceneObject& canvas = world.CreateObject("Canvas");
        menu = &ProfileSelectMenu::Build(canvas);
        // Fixes the region so the expected dates do not depend on the machine: day first and a
        // 24-hour clock.
        menu->m_RegionOverride = "DE";
    }
    void TearDown() override
    {
        // The services are static and their lambdas capture this fixture, so they must be dropped
        // before it goes away.
        ProfileSelectMenu::Services() = {};
        SaveContext::SetTranslator(nullptr);
        GameSessionController::GameSessionReset = false;
    }

    void Open()
    {
        menu->GetObject().SetActive(true);
        RunFrame(1.0 / 60.0);
    }
    // Takes the index from 0. A child that does not exist counts as not shown.
    bool Shown(int slot, std::string_view child) const
    {
        engine::SceneObject* o = ProfileSelectMenu::GetChildByName(menu->m_SaveSlots[static_cast<size_t>(slot)].Get(), child);
        return o && o->ActiveSelf();
    }
    // Pips are switched on and off, not created, so the active children are counted.
    int PipsShown(int slot) const
    {
        int n = 0;
        engine::SceneObject* pips = ProfileSelectMenu::GetChildByName(menu->m_SaveSlots[static_cast<size_t>(slot)].Get(), "Health Pips");
        for (const auto& p : pips->Children()) n += p->ActiveSelf() ? 1 : 0;
        return n;
    }
    void Step(bool select, bool back)
    {
        ProfileSelectMenu::FrameInput in;
        in.selectDown = select;
        in.backDown = back;
        menu->StepFrame(in);
    }

    ProfileSelectMenu* menu = nullptr;
    int fades = 0;
    std::function<void()> pendingRestart;
    std::vector<bool> restarts;
};

TEST_F(ProfileSelectMenuTest, OpeningMarksTheSlotInUseAndSummarisesUsedSlots)
{
    // The last argument is the slot number from 1, so this is the menu's index 1.
    SaveManager::SetInt("used slot", 1, 2);
    SaveManager::SetInt("PlayerStats_TimePlayed", 3725, 2);
    SaveManager::SetInt("access extra pips", 2, 2);
    SaveManager::SetInt("total gold", 1234, 2);
    SaveManager::SetInt("month", 3, 2);
    SaveManager::SetInt("day", 5, 2);
    SaveManager::SetInt("year", 2024, 2);
    SaveManager::SetInt("hour", 15, 2);
    SaveManager::SetInt("minute", 7, 2);
    Open();
    EXPECT_TRUE(ProfileSelectMenu::IsOpen);
    EXPECT_EQ(ProfileSelectMenu::Instance, menu);
    EXPECT_EQ(SaveManager::GetInt("used slot", 0, 1), 1);   // the slot in use is marked used at once
    EXPECT_FALSE(Shown(0, "Empty"));
    EXPECT_TRUE(Shown(0, "selected text"));
    EXPECT_FALSE(Shown(1, "Empty"));
    EXPECT_FALSE(Shown(1, "selected text"));
    EXPECT_TRUE(Shown(2, "Empty"));
    EXPECT_EQ(menu->m_TimePlayedTexts[1]->GetText(), "01:02:05");
    EXPECT_EQ(menu->m_ProgressionTexts[1]->GetText(), "0%");
    EXPECT_EQ(menu->m_DateTexts[1]->GetText(), "05 March 2024\n15:07");
    // Four pips are the base and "access extra pips" adds 2, giving 6; slot 1 has no such key and
    // shows 4.
    EXPECT_EQ(PipsShown(1), 6);
    EXPECT_EQ(PipsShown(0), 4);
    engine::SceneObject* bank = ProfileSelectMenu::GetChildByName(
        ProfileSelectMenu::GetChildByName(menu->m_SaveSlots[1].Get(), "banked gold"), "gold");
    EXPECT_EQ(bank->GetComponent<engine::TextLabel>()->GetText(), "1234");
    EXPECT_EQ(menu->m_SlotOptions->SelectionIndex(), 0);
    menu->GetObject().SetActive(false);
    EXPECT_FALSE(ProfileSelectMenu::IsOpen);
}

TEST_F(ProfileSelectMenuTest, NonNumberSlotKeyReadsItsDefaultAndIsLoggedOnce)
{
    SaveManager::SetInt("used slot", 1, 3);
    auto prefs = SaveManager::CustomPrefs();
    // Writes the raw prefixed keys, as the typed setter could not store text where a number is
    // read.
    prefs["slot 3 PlayerStats_TimePlayed"] = "a while";
    prefs["slot 3 month"] = "Mar";
    SaveManager::SetCustomPrefs(prefs);
    engine::LogCapture log;
    Open();
    EXPECT_EQ(menu->m_TimePlayedTexts[2]->GetText(), "00:00:00");
    // The day is not stored and defaults to 1. JANUARY has no translation here, so the term itself
    // appears.
    EXPECT_EQ(menu->m_DateTexts[2]->GetText().substr(0, 8), "01 JANUA");   // month 1 by default
    // Filling the slot a second time reads the same bad key again, and the count below must still
    // be 1.
    menu->FillInSlotInfo(2);
    EXPECT_EQ(log.Count("slot 3 PlayerStats_TimePlayed"), 1);
}

TEST_F(ProfileSelectMenuTest, BackOnAnEmptySlotDoesNothingAndOnAUsedOneAsksWithItsNumber)
{
    SaveManager::SetInt("used slot", 1, 2);
    Open();
    // Index 2 is slot 3, which is neither used nor current and so has nothing to erase.
    menu->m_SlotOptions->PreSetSelectionIndex(2);
    Step(false, true);
    EXPECT_FALSE(menu->IsEraseConfirmOpen());
    EXPECT_FALSE(menu->m_SlotOptions->Locked());

    menu->m_SlotOptions->PreSetSelectionIndex(1);
    Step(false, true);
    ASSERT_TRUE(menu->IsEraseConfirmOpen());
    // The number shown is the index plus one. The list stays locked while the question is open, so
    // the selection cannot move to another slot.
    EXPECT_EQ(menu->m_EraseDataText->GetText(), "Erase slot 2?");
    EXPECT_TRUE(menu->m_SlotOptions->Locked());
    EXPECT_TRUE(menu->m_SelectedTexts[1]->ActiveSelf());
    EXPECT_FALSE(menu->m_SelectedTexts[0]->ActiveSelf());

    // Back again keeps the slot.
    Step(false, true);
    EXPECT_FALSE(menu->IsEraseConfirmOpen());
    EXPECT_FALSE(menu->m_SlotOptions->Locked());
    EXPECT_TRUE(SaveManager::HasKey("used slot", 2));
}

TEST_F(ProfileSelectMenuTest, ErasingAnotherSlotClearsItWithoutRestarting)
{
    SaveManager::SetInt("used slot", 1, 2);
    SaveManager::SetInt("total gold", 50, 2);
    SaveManager::SetInt("total gold", 70, 1);
    Open();
    menu->m_SlotOptions->PreSetSelectionIndex(1);
    // Back opens the question and select then confirms it; one step alone erases nothing.
    Step(false, true);
    Step(true, false);
    EXPECT_FALSE(SaveManager::HasKey("used slot", 2));
    EXPECT_FALSE(SaveManager::HasKey("total gold", 2));
    // Slot 1 holds the same key name, so its 70 proves that only the chosen slot's keys went.
    EXPECT_EQ(SaveManager::GetInt("total gold", 0, 1), 70);
    EXPECT_TRUE(Shown(1, "Empty"));
    EXPECT_FALSE(menu->IsEraseConfirmOpen());
    EXPECT_EQ(fades, 0);
}

TEST_F(ProfileSelectMenuTest, ErasingTheSlotInUseRelistsItUsedWithFreshValuesAndRestarts)
{
    SaveManager::SetInt("PlayerStats_Progress", 77, 1);
    SaveManager::SetInt("PlayerStats_TimePlayed", 500, 1);
    Open();
    menu->m_SlotOptions->PreSetSelectionIndex(0);
    Step(false, true);
    Step(true, false);
    EXPECT_EQ(SaveManager::GetInt("used slot", 0, 1), 1);
    // The default of -1 tells a progress value written afresh as 0 from a missing key. Play time
    // is not written again, so its key stays absent and the menu shows the default of zero.
    EXPECT_EQ(SaveManager::GetInt("PlayerStats_Progress", -1, 1), 0);
    EXPECT_FALSE(SaveManager::HasKey("PlayerStats_TimePlayed", 1));
    EXPECT_FALSE(Shown(0, "Empty"));
    EXPECT_EQ(menu->m_TimePlayedTexts[0]->GetText(), "00:00:00");
    EXPECT_EQ(fades, 1);
    EXPECT_TRUE(GameSessionController::GameSessionReset);
    // Calling an empty std::function throws, so the test stops here if no fade was asked for.
    ASSERT_TRUE(pendingRestart);
    pendingRestart();
    EXPECT_EQ(restarts, (std::vector<bool>{true}));   // statistics saved
}

TEST_F(ProfileSelectMenuTest, ChoosingAnEmptySlotMakesItTheSlotInUseAndRestartsOnce)
{
    Open();
    menu->m_SlotOptions->PreSetSelectionIndex(2);
    Step(true, false);
    Step(true, false);   // the fade is running: no second switch
    // The new slot takes effect and is stored when it is chosen, before the fade ends. The number
    // is kept under a key outside the slots, as it says which slot to read.
    EXPECT_EQ(SaveManager::SaveSlot(), 3);
    EXPECT_EQ(SaveManager::GetIntWithoutSlot("save slot"), 3);
    EXPECT_EQ(fades, 1);
    ASSERT_TRUE(pendingRestart);
    pendingRestart();
    // Switching slots restarts without saving statistics, unlike erasing the slot in use, which
    // passes true.
    EXPECT_EQ(restarts, (std::vector<bool>{false}));
    EXPECT_FALSE(SaveManager::HasKey("used slot", 3));   // marked at the next opening
    menu->GetObject().SetActive(false);
    Open();
    EXPECT_TRUE(SaveManager::HasKey("used slot", 3));
    EXPECT_TRUE(Shown(2, "selected text"));
}

TEST_F(ProfileSelectMenuTest, SlotIndexOutsideTheSlotsKeepsTheSlotInUse)
{
    SaveManager::ChangeSaveSlot(2);
    Open();
    engine::LogCapture log;
    menu->ChangeSaveSlot(-1);
    EXPECT_EQ(SaveManager::SaveSlot(), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "slot index -1"));
    // The bad index leaves the slot alone but the restart still goes ahead, so one fade is
    // counted.
    EXPECT_EQ(fades, 1);
}

TEST_F(ProfileSelectMenuTest, LeavingRaisesTheBackList)
{
    int raised = 0;
    menu->backToTitlesreen.push_back([&] { ++raised; });
    Open();
    menu->GoBackToTitlescreen();
    EXPECT_EQ(raised, 1);
}

} // namespace

// A new player owns only the starting items: progress counts them against the whole catalogue, so a
// fresh slot reads 0%, not the share of the owned list that is owned.
TEST_F(ProfileSelectMenuTest, AFreshSlotsProgressCountsTheWholeCatalogue)
{
    engine::SceneObject& o = world.CreateObject("Inventory Player 1");
    // The object stays inactive until the catalogue is set, so the inventory first becomes active
    // with its items known.
    o.SetActive(false);
    Inventory& inventory = o.AddComponent<Inventory>();
    inventory.SetCatalogue(ItemTable::LoadShipped());
    o.SetActive(true);
    RunFrame(1.0 / 60.0);
    ASSERT_FALSE(inventory.PermItems().empty());   // the starting items are owned
    RunCompletion::Links().ownsPermItem = [&inventory](const std::string& id) { return inventory.DoesPlayerHavePermItem(id); };
    Open();
    // The link captures a local by reference and is static, so it is dropped as soon as the menu
    // has worked out the progress.
    RunCompletion::Links().ownsPermItem = nullptr;
    EXPECT_EQ(SaveManager::GetInt("PlayerStats_Progress", -1, 1), 0);
    EXPECT_EQ(menu->m_ProgressionTexts[0]->GetText(), "0%");
}
