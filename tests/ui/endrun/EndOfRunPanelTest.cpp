/*
 * Drives the end-of-run panel, its bags, clips and score report frame by frame, and checks what
 * reaches the save, the bank and the upload queue. Opening the panel does the bookkeeping at once:
 * gems minus the bags' share go to the bank and the run counter goes up, while the count that
 * follows only shows the result. Two fixtures cover the death edition on a bare canvas and the
 * victory tally inside the full game canvas. Bank, run gold, services, clips and run records are
 * static state, so each fixture resets what it uses before and after a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/UiAnimation.hpp"
#include "save/SaveTestSupport.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "save/DigResults.hpp"
#include "save/SaveBuffer.hpp"
#include "save/SaveManager.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/Inventory.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/ItemTable.hpp"
#include "player/hero/Player.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarObject.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/EndOfRunBag.hpp"
#include "ui/popups/GenericMessagePopup.hpp"
#include "ui/widgets/NavigationInfo.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "items/armour/RecolourDelvar.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/endrun/RunEndReport.hpp"

namespace {
// One frame at 60 per second, so frame counts in the tests turn into time: 50 frames are about
// 0.83 seconds and 120 are two seconds.
constexpr double kPanelFrame = 1.0 / 60.0;

// Builds a death-edition panel with its inputs replaced by plain members: swipes and bags come
// from the fixture, and fades and stage changes are written down instead of carried out. A test
// sets gold and m_Bags first, then calls ShowPanel, because the share of the bags is settled as
// the panel opens.
class EndOfRunPanelTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        PanelClips::Reload();
        // Gold is static and would carry over from an earlier test, so both amounts start at zero.
        // Tests that set only GoldInRun rely on this: with 300 gems and 130 in bags they expect a
        // bank of exactly 170.
        StageController::GoldInRun = 0;
        StageController::totalGold = 0;
        RunEndUploadLink::ClearPendingUploads();
        RunAnalytics::ClearSentEvents();
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Panel = &EndOfRunPanel::Build(root);
        // Both sources read the members at the moment of the call, so a test can change a swipe or
        // the bags after SetUp. They capture the fixture, which has to outlive the panel's use of
        // them.
        m_Panel->m_SwipeSource = [this] { return std::pair{m_SwipeLeft, m_SwipeRight}; };
        m_Panel->m_BagSource = [this] { return m_Bags; };
        EndOfRunPanel::Services() = {};
        // Notes whether the iris was asked for and runs the continuation at once. What should
        // follow the fade therefore happens inside the same call, and m_Calls keeps the order of
        // the steps.
        EndOfRunPanel::Services().fadeToGame = [this](bool iris, std::function<void()> done) {
            m_Fades.push_back(iris);
            done();
        };
        EndOfRunPanel::Services().resetGameFromStart = [this] { m_Calls.push_back("reset"); };
        EndOfRunPanel::Services().moveToStageOne = [this](int theme) { m_Calls.push_back("stage one " + std::to_string(theme)); };
    }
    void TearDown() override
    {
        // The services hold lambdas that capture this fixture. They are static and outlive it, so
        // they are emptied before the fixture goes away.
        EndOfRunPanel::Services() = {};
        GameSessionController::RunEndStored = false;
        StageController::GoldInRun = 0;
        StageController::totalGold = 0;
        // One test loads broken clip texts into the static clip table; reloading here keeps them
        // from reaching the next test.
        PanelClips::Reload();
        SaveManager::ResetForTests();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(kPanelFrame);
    }
    // The run's side of the count: the gems not yet moved to a bag or to the bank. The bank's side
    // is m_ChestGoldText.
    std::string RunCounter() const { return m_Panel->m_GemGoldText->GetText(); }

    EndOfRunPanel* m_Panel = nullptr;
    std::vector<int> m_Bags;
    bool m_SwipeLeft = false;
    bool m_SwipeRight = false;
    std::vector<bool> m_Fades;
    std::vector<std::string> m_Calls;
};

// The step depends on what is left, so large amounts move fast and the last ten gems go one by
// one. The cases sit on both sides of each threshold: 100 left still steps by 11, while 101 steps
// by 51. Nothing left gives a step of 0.
TEST(EndOfRunPanelStepTest, CountStepFollowsTheRemainder)
{
    struct Case {
        int remainder;
        int step;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{10, 1}, Case{11, 11}, Case{100, 11}, Case{101, 51}, Case{250, 51},
                         Case{251, 76}, Case{1000, 76}, Case{1001, 101}, Case{2500, 101}, Case{2501, 501},
                         Case{5000, 501}, Case{5001, 1001}, Case{10000, 1001}, Case{10001, 2501}}) {
        EXPECT_EQ(EndOfRunPanel::GemStep(c.remainder), c.step) << c.remainder;
    }
}

// There are three slots, so later bags are added to the third: {5, 6, 7, 8, 9} gives 5, 6 and 7 +
// 8 + 9 = 24. The number of used slots comes back through the second argument and stops at 3.
TEST(EndOfRunPanelStepTest, BagsPastTheThirdAddIntoTheLastSlot)
{
    struct Case {
        std::vector<int> bags;
        int shown;
        std::array<int, 3> slots;
    };
    const Case cases[] = {{{}, 0, {0, 0, 0}}, {{20}, 1, {20, 0, 0}}, {{20, 40, 60}, 3, {20, 40, 60}}, {{5, 6, 7, 8, 9}, 3, {5, 6, 24}}};
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a call that failed to write the count would be
        // noticed, even for the empty list.
        int shown = -1;
        EXPECT_EQ(EndOfRunPanel::BagSlotValues(c.bags, shown), c.slots);
        EXPECT_EQ(shown, c.shown);
    }
    // The upper limits belong to the smaller picture: 50 is still small and 100 still medium.
    EXPECT_EQ(EndOfRunBag::BagAnimation(50), "small");
    EXPECT_EQ(EndOfRunBag::BagAnimation(51), "medium");
    EXPECT_EQ(EndOfRunBag::BagAnimation(100), "medium");
    EXPECT_EQ(EndOfRunBag::BagAnimation(101), "big");
}

// Traces the step table on a real count. From 137 one step of 51 leaves 86, seven steps of 11
// leave 9, and nine steps of 1 reach zero: 1 + 7 + 9 = 17 frames. StepCounting is called directly,
// without ShowPanel, so neither clips nor bags take part.
TEST_F(EndOfRunPanelTest, CountUpOf137TakesSeventeenFrames)
{
    m_Panel->GetObject().SetActive(true);
    m_Panel->m_GemsToAdd = 137;
    m_Panel->TriggerInitialGoldTransfer();
    EXPECT_TRUE(m_Panel->IsCounterSoundPlaying());
    int frames = 0;
    // The limit of 100 makes a count that never ends fail on the frame total instead of hanging
    // the test.
    while (m_Panel->m_InitialGoldTransferActive && frames < 100) {
        m_Panel->StepCounting();
        ++frames;
    }
    EXPECT_EQ(frames, 17);
    EXPECT_EQ(m_Panel->m_InitialGold, 137);
    EXPECT_EQ(RunCounter(), "137");
    EXPECT_FALSE(m_Panel->IsCounterSoundPlaying());
}

TEST_F(EndOfRunPanelTest, PromptsShowOnceTheOpeningHasFinished)
{
    m_Panel->ShowPanel();
    // Both flags are forced down so the first check doesn't depend on how far the opening clip has
    // run. FinishedStartAnimation, normally reached through the clip, is then what brings the
    // prompts up on the next frame.
    m_Panel->m_FinishedAnim = false;
    m_Panel->m_ShowNavInfo = false;
    RunFrame(kPanelFrame);
    EXPECT_FALSE(m_Panel->m_NavInfo->GetObject().ActiveSelf());
    m_Panel->FinishedStartAnimation();
    RunFrame(kPanelFrame);
    EXPECT_TRUE(m_Panel->m_NavInfo->GetObject().ActiveSelf());
    m_Panel->HidePanel();
    m_Panel->ShowPanel();   // a new opening hides them again
    // Only this flag is forced the second time; m_FinishedAnim is left as the new ShowPanel set
    // it.
    m_Panel->m_ShowNavInfo = false;
    RunFrame(kPanelFrame);
    EXPECT_FALSE(m_Panel->m_NavInfo->GetObject().ActiveSelf());
}

TEST_F(EndOfRunPanelTest, ARunWithoutGemsNeverStartsTheCounterSound)
{
    StageController::totalGold = 500;
    m_Panel->ShowPanel();
    // With no gems to move, the sound must stay off on every frame up to completion, so it is
    // checked inside the loop and not just at the end. The limit is 240 frames, or four seconds.
    for (int i = 0; i < 240 && !m_Panel->m_TransferComplete; ++i) {
        RunFrame(kPanelFrame);
        EXPECT_FALSE(m_Panel->IsCounterSoundPlaying());
    }
    EXPECT_TRUE(m_Panel->m_TransferComplete);
    // The fallback of -1 tells a bank that was never written from a stored value. The bank is
    // saved even when the run adds nothing to it.
    EXPECT_EQ(SaveManager::GetInt(EndOfRunPanel::kTotalGoldKey, -1), 500);
    EXPECT_EQ(StageController::totalGold, 500);
}

// Follows 200 gems through three bags: 200 - 20 = 180, - 40 = 140, - 60 = 80. The 80 left over go
// to the bank, 1000 + 80 = 1080, and the run's counter ends at zero.
TEST_F(EndOfRunPanelTest, BagsTakeTheirShareOneAfterAnotherThenTheRestIsBanked)
{
    StageController::GoldInRun = 200;
    StageController::totalGold = 1000;
    m_Bags = {20, 40, 60};
    m_Panel->ShowPanel();
    std::vector<double> shownAt;
    std::vector<std::string> runCounter;
    for (int i = 0; i < 600 && !m_Panel->m_TransferComplete; ++i) {
        RunFrame(kPanelFrame);
        // Starts at the number of slots already noted, so each slot is recorded once, in order, on
        // the first frame it shows. The counter is read at the same moment and so already has that
        // bag's share taken off.
        for (size_t s = shownAt.size(); s < 3 && m_Panel->m_BagShownStates[s]; ++s) {
            shownAt.push_back(engine::Time::RealtimeSinceStartup());
            runCounter.push_back(RunCounter());
        }
    }
    // Has to stop the test on failure, since the lines below index all three entries.
    ASSERT_EQ(shownAt.size(), 3u);
    // Slots are observed once a frame, so a measured gap can be off by a frame; one and a half
    // frames of tolerance covers that and rounding.
    EXPECT_NEAR(shownAt[1] - shownAt[0], EndOfRunPanel::kBagGapSeconds, 1.5 * kPanelFrame);
    EXPECT_NEAR(shownAt[2] - shownAt[1], EndOfRunPanel::kBagGapSeconds, 1.5 * kPanelFrame);
    EXPECT_EQ(runCounter, (std::vector<std::string>{"180", "140", "80"}));
    EXPECT_EQ(m_Panel->m_EndofRunBags[0]->CurrentAnimation(), "small");
    EXPECT_EQ(m_Panel->m_EndofRunBags[1]->CurrentAnimation(), "small");
    EXPECT_EQ(m_Panel->m_EndofRunBags[2]->CurrentAnimation(), "medium");
    EXPECT_TRUE(m_Panel->m_TransferComplete);
    EXPECT_EQ(StageController::totalGold, 1080);
    EXPECT_EQ(SaveManager::GetInt(EndOfRunPanel::kTotalGoldKey), 1080);
    EXPECT_EQ(RunCounter(), "0");
}

// Pins down that the run count, bank, dirt and run flags all go out in a single save while
// ShowPanel is still running. Ending the game in the middle of the count then loses nothing, and
// the count itself must not save again.
TEST_F(EndOfRunPanelTest, TheRunsEndIsWrittenInOneSaveAsThePanelOpensAndTheCountOnlyShowsIt)
{
    SaveManager::SetInt(EndOfRunPanel::kTotalRunsKey, 2);
    StageController::GoldInRun = 200;
    StageController::totalGold = 1000;
    m_Bags = {20, 40, 60};
    DigResults& stats = world.CreateObject("Stats Timer").AddComponent<DigResults>();
    stats.OnDirtDug(5);
    RunHistory::Load();
    RunHistory::Current()->AddFlag(RunHistory::FLAG::RUN_HAS_STARTED);
    // Taken before the panel opens, so the save handler can look the flags up by key without going
    // through the current run's record.
    const std::string flagKey = RunHistory::Current()->GetFlagKey();
    RunFrame(SaveBuffer::kWindowSeconds + 0.5);   // no earlier save holds the next one back

    struct Written {
        int runs, bank, dirt, flags;
        bool operator==(const Written&) const = default;
    };
    std::vector<Written> saves;
    // Reads the values as a save starts, so each row shows what had been set by then. A second
    // save adds a second row, and a value set too late shows up as a wrong number in the first.
    engine::ScopedEventHandler<> onSave(SaveManager::OnSaveStart(), [&] {
        saves.push_back({SaveManager::GetInt(EndOfRunPanel::kTotalRunsKey), SaveManager::GetInt(EndOfRunPanel::kTotalGoldKey),
                         SaveManager::GetInt(DigResults::kDirtDugKey), SaveManager::GetInt(flagKey, -1)});
    });
    const int startedFlag = static_cast<int>(RunHistory::FLAG::RUN_HAS_STARTED);
    // Two earlier runs plus this one, 1000 + (200 - 120) gems, the five dirt dug above, and the
    // started flag.
    const Written expected{3, 1080, 5, startedFlag};

    m_Panel->ShowPanel();
    ASSERT_EQ(saves, std::vector<Written>{expected});
    EXPECT_TRUE(GameSessionController::RunEndStored);   // quitting now banks nothing more
    EXPECT_EQ(StageController::totalGold, 1080);
    EXPECT_EQ(m_Panel->m_ChestGoldText->GetText(), "1000");   // the count has yet to show it
    // On disk together, before any of the count has run.
    SaveManager::Table onDisk;
    std::string problem;
    // Decodes the bytes of the save file itself, because the checks above would also pass on
    // values that had not been written out yet. Keys in the file carry the slot's prefix, and
    // values are kept as text.
    ASSERT_TRUE(SaveManager::DecodeFile(SaveFileBytes(), onDisk, problem)) << problem;
    const std::string slot = SaveManager::GetSaveSlotPrefix(0);
    EXPECT_EQ(onDisk[slot + std::string(EndOfRunPanel::kTotalRunsKey)], "3");
    EXPECT_EQ(onDisk[slot + std::string(EndOfRunPanel::kTotalGoldKey)], "1080");
    EXPECT_EQ(onDisk[slot + std::string(DigResults::kDirtDugKey)], "5");

    for (int i = 0; i < 600 && !(m_Panel->m_TransferComplete && m_Panel->m_FinishedAnim); ++i) RunFrame(kPanelFrame);
    ASSERT_TRUE(m_Panel->m_TransferComplete);
    EXPECT_EQ(m_Panel->m_ChestGoldText->GetText(), "1080");
    EXPECT_EQ(StageController::totalGold, 1080);
    // Runs past the save window again, so a save that was merely held back would have gone out by
    // now and shown up in the list.
    RunFrame(SaveBuffer::kWindowSeconds + 0.5);
    EXPECT_EQ(saves, std::vector<Written>{expected}) << "the count saved again";
}

// A gem still flying to the counter as the panel opens lands in the run afterwards: it is banked and
// saved as it lands and the count shows it, whether it lands during the count, after a skip or after
// the count has ended.
TEST_F(EndOfRunPanelTest, AGemLandingAfterThePanelOpenedIsBankedSavedAndCounted)
{
    enum class When { COUNTING, SKIPPED, COUNTED };
    for (When when : {When::COUNTING, When::SKIPPED, When::COUNTED}) {
        SCOPED_TRACE(static_cast<int>(when));
        StageController::GoldInRun = 100;
        StageController::totalGold = 500;
        m_Panel->ShowPanel();
        ASSERT_EQ(StageController::totalGold, 600);
        if (when == When::SKIPPED) m_Panel->PressSkip();
        if (when == When::COUNTED) {
            for (int i = 0; i < 600 && !m_Panel->m_TransferComplete; ++i) RunFrame(kPanelFrame);
            ASSERT_TRUE(m_Panel->m_TransferComplete);
        } else {
            Frames(3);
        }
        // Stands in for the landing gem. The panel has to notice that the run's gold has grown
        // since it opened and bank only the difference: banking the whole 104 again would give
        // 704.
        StageController::GoldInRun += 4;
        Frames(1);
        EXPECT_EQ(StageController::totalGold, 604);
        EXPECT_EQ(SaveManager::GetInt(EndOfRunPanel::kTotalGoldKey), 604);
        // After a skip the loop ends at once. In the other two cases it lets the count catch up
        // with the late gems before the text is read.
        for (int i = 0; i < 600 && !m_Panel->m_TransferComplete && !m_Panel->skippedTransfer; ++i) RunFrame(kPanelFrame);
        Frames(2);
        EXPECT_EQ(m_Panel->m_ChestGoldText->GetText(), "604");
        EXPECT_EQ(StageController::totalGold, 604) << "banked once";
        m_Panel->HidePanel();
        GameSessionController::RunEndStored = false;
    }
}

// The bags take 20 + 40 + 60 + 10 = 130 of the 300 gems, so 50 + 170 = 220 is stored on opening.
// Skipping only moves the shown number to that amount.
TEST_F(EndOfRunPanelTest, ASkipShowsTheStoredBankWithoutSavingAgain)
{
    StageController::GoldInRun = 300;
    StageController::totalGold = 50;
    m_Bags = {20, 40, 60, 10};
    // Lets the save window run out first, so the save made by ShowPanel goes out at once and can
    // be counted right after the call.
    RunFrame(SaveBuffer::kWindowSeconds + 0.5);
    int saves = 0;
    engine::ScopedEventHandler<> onSave(SaveManager::OnSaveStart(), [&] { ++saves; });
    m_Panel->ShowPanel();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(SaveManager::GetInt(EndOfRunPanel::kTotalGoldKey), 220);
    Frames(50);   // into the bag routine
    m_Panel->PressSkip();
    EXPECT_EQ(m_Panel->m_ChestGoldText->GetText(), "220");
    EXPECT_EQ(StageController::totalGold, 220);
    // A further window has to pass before the count of saves means anything, since a save asked
    // for by the skip could still be waiting.
    RunFrame(SaveBuffer::kWindowSeconds + 0.5);
    EXPECT_EQ(saves, 1);
}

TEST_F(EndOfRunPanelTest, ASingleBagShowsInTheFirstSlotOnly)
{
    StageController::GoldInRun = 50;
    m_Bags = {10};
    m_Panel->ShowPanel();
    Frames(120);
    EXPECT_TRUE(m_Panel->m_EndofRunBags[0]->GetObject().ActiveSelf());
    EXPECT_FALSE(m_Panel->m_EndofRunBags[1]->GetObject().ActiveSelf());
    EXPECT_FALSE(m_Panel->m_EndofRunBags[2]->GetObject().ActiveSelf());
}

// Skipping in the middle of the bags must leave the same result as waiting: 300 - 130 = 170 in the
// bank, and the third slot holding 60 + 10 = 70 although it may not have been shown yet.
TEST_F(EndOfRunPanelTest, SkipBanksAtOnceAndTheSwipeStillTurnsPages)
{
    StageController::GoldInRun = 300;
    m_Bags = {20, 40, 60, 10};
    m_Panel->ShowPanel();
    Frames(50);   // into the bag routine
    m_Panel->PressSkip();
    EXPECT_TRUE(m_Panel->skippedTransfer);
    EXPECT_TRUE(m_Panel->m_TransferComplete);
    EXPECT_EQ(StageController::totalGold, 300 - 130);
    EXPECT_EQ(m_Panel->m_EndofRunBags[2]->Gems(), 70);
    // Makes six presses in all. The counter stops at 3 and the bank stays at 170, so extra presses
    // can't bank the gems again.
    for (int i = 0; i < 5; ++i) m_Panel->PressSkip();
    EXPECT_EQ(m_Panel->m_SkipPresses, 3);   // the fourth press does nothing
    EXPECT_EQ(StageController::totalGold, 170);

    Frames(120);   // the opening ends
    // The swipes below are tried only once the opening clip is over, even though the transfer
    // itself was already skipped.
    ASSERT_TRUE(m_Panel->m_FinishedAnim);
    m_SwipeRight = true;   // page 1 does not turn right
    RunFrame(kPanelFrame);
    EXPECT_EQ(m_Panel->pageIndex, 1);
    m_SwipeRight = false;
    m_SwipeLeft = true;
    RunFrame(kPanelFrame);
    EXPECT_EQ(m_Panel->pageIndex, 2);
}

// The ended run is counted before the choice is made, so two saved runs become three and bring the
// offer. A negative stored count is read as zero: -4 becomes 1, not -3.
TEST_F(EndOfRunPanelTest, DigAgainIsOfferedFromTheThirdEndedRun)
{
    struct Case {
        int savedRuns;
        bool allowDigAgain;
        int savedAfter;
    };
    for (const Case c : {Case{0, false, 1}, Case{1, false, 2}, Case{2, true, 3}, Case{-4, false, 1}}) {
        SCOPED_TRACE(c.savedRuns);
        SaveManager::SetInt(EndOfRunPanel::kTotalRunsKey, c.savedRuns);
        m_Panel->ShowPanel();
        EXPECT_EQ(m_Panel->allowDigAgain, c.allowDigAgain) << c.savedRuns;
        EXPECT_EQ(m_Panel->m_DigAgainElements->ActiveSelf(), c.allowDigAgain);
        EXPECT_FALSE(m_Panel->allowRebuyLoadout);
        EXPECT_EQ(SaveManager::GetInt(EndOfRunPanel::kTotalRunsKey), c.savedAfter);
        m_Panel->HidePanel();
    }
}

// Both ways reset the game first. Going back to the surface uses the iris fade and stops there;
// digging again uses the plain fade and then moves to stage one of theme 0.
TEST_F(EndOfRunPanelTest, FinishGoesBackToTheSurfaceOrDigsAgain)
{
    struct Case {
        bool digAgain;
        bool iris;
        std::vector<std::string> calls;
    };
    const Case cases[] = {{false, true, {"reset"}}, {true, false, {"reset", "stage one 0"}}};
    for (const Case& c : cases) {
        m_Fades.clear();
        m_Calls.clear();
        m_Panel->ShowPanel();
        // Two seconds let the opening clip end before Finish starts the closing one. The fade is
        // an event of the closing clip, so it takes further frames before m_Fades and m_Calls are
        // filled.
        Frames(120);
        m_Panel->m_DigAgain = c.digAgain;
        m_Panel->Finish();
        EXPECT_TRUE(m_Panel->m_StartedTransition);
        Frames(60);   // the closing clip ends in its fade
        EXPECT_EQ(m_Fades, std::vector<bool>{c.iris});
        EXPECT_EQ(m_Calls, c.calls);
        m_Panel->HidePanel();
    }
}

// Covers text that isn't JSON, an event whose time has the wrong type, and a table without the
// clip. In each case the events run inside ShowPanel, with no frame in between, so the panel can't
// wait forever for a clip that won't play.
TEST_F(EndOfRunPanelTest, AMissingOrMalformedClipRunsItsEventsAtOnce)
{
    for (const char* text : {"{ not json", R"({"clips": {"endpanel_start": [{"time": "soon"}]}})", R"({"clips": {}})"}) {
        // Created before the load so that it also catches an error reported while the text is
        // parsed.
        engine::LogCapture log;
        PanelClips::LoadFromText(text);
        m_Panel->ShowPanel();
        EXPECT_TRUE(m_Panel->m_FinishedAnim) << text;
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "panel clips")) << text;
        m_Panel->HidePanel();
    }
}

// The receiver sees the values as an ordered list of pairs, and the tests read them by position: 3
// is "complete", 5 the gems added, 6 the gems spent, 7 and 8 the two levels. A new key in the
// middle would shift those positions.
TEST_F(EndOfRunPanelTest, EndRunEventKeysInOrder)
{
    StageController::GoldInRun = 42;
    m_Panel->ShowPanel();
    ASSERT_EQ(RunAnalytics::SentEvents().size(), 1u);
    const AnalyticsEvent& e = RunAnalytics::SentEvents().back();
    EXPECT_EQ(e.name, "end_run");
    std::vector<std::string> keys;
    for (const auto& kv : e.values) keys.push_back(kv.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"version number", "seed", "armour", "complete", "world reached", "gems added",
                                              "gems spent", "max HP", "max MP"}));
    EXPECT_EQ(e.values[3].second, "false");
    EXPECT_EQ(e.values[5].second, "42");
}

// The spending and the levels of the event come from the run's record.
TEST_F(EndOfRunPanelTest, EndRunEventReadsTheRunsSpendingAndLevelsFromItsRecord)
{
    using ID = RunHistory::INT::ID;
    // Drops records left by earlier tests, because IncrementInt adds to what is there and the
    // expected numbers assume a start from zero.
    RunHistory::ResetForTests();
    RunHistory::Load();
    RunHistory::Current()->IncrementInt(ID::GEMS_SPENT, 30);
    RunHistory::Current()->IncrementInt(ID::HEALTH_LEVEL_AT_END_OF_RUN, 3);
    RunHistory::Current()->IncrementInt(ID::MAGIC_LEVEL_AT_END_OF_RUN, 2);
    m_Panel->ShowPanel();
    ASSERT_EQ(RunAnalytics::SentEvents().size(), 1u);
    const AnalyticsEvent& e = RunAnalytics::SentEvents().back();
    ASSERT_EQ(e.values.size(), 9u);
    EXPECT_EQ(e.values[6].second, "30");
    EXPECT_EQ(e.values[7].second, "3");
    EXPECT_EQ(e.values[8].second, "2");
    m_Panel->HidePanel();
    RunHistory::ResetForTests();
}

// The score goes up with the buffs the hero carried: the temporary items of the buff type, in order.
TEST_F(EndOfRunPanelTest, TheScoreCarriesTheHerosBuffsOnly)
{
    engine::SceneObject& o = world.CreateObject("Inventory Player 1");
    // The object stays inactive until the catalogue is set, so the inventory first becomes active
    // with its items already known. The other tests that need an inventory build it the same way.
    o.SetActive(false);
    o.AddComponent<Inventory>().SetCatalogue(ItemTable::LoadShipped());
    o.SetActive(true);
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("Player").AddComponent<Player>();
    stage.m_Player = &hero;
    // Three items go in and two are expected: MOVE_ATTACK_CHARGE is a move, not a buff, and is
    // left out without disturbing the order of the rest.
    for (const char* id : {"HORSESHOE", "MOVE_ATTACK_CHARGE", "BOMB_RING"}) HeroItemBuffs::Ensure(hero).AddTempItem(id);
    EXPECT_EQ(RunEndReport::CurrentFacts().buffIds, (std::vector<std::string>{"HORSESHOE", "BOMB_RING"}));
    // Unhooks the hero so that the stage doesn't keep a pointer to it while the world is taken
    // down.
    stage.m_Player = nullptr;
}

// Shows the same panel four times with growing item lists, so icons and lists left over from one
// showing would spoil the counts of the next.
TEST_F(EndOfRunPanelTest, TheStatsPageListsTheRunsMovesBuffsAndGearAndMoreBuffsOpenFurtherLists)
{
    engine::SceneObject& o = world.CreateObject("Inventory Player 1");
    o.SetActive(false);
    Inventory& inventory = o.AddComponent<Inventory>();
    inventory.SetCatalogue(ItemTable::LoadShipped());
    o.SetActive(true);
    const std::vector<std::string> allBuffs{"HORSESHOE", "LUCKY_FOOD_CHARM", "LUCKY_MAGIC_VIAL", "POTION_BOOST", "CHAIN_EXPLODE",
                                            "DIRTWRECKER", "BERSERKER", "GLUBB_REPELLENT", "BOMB_RING", "VIAL_OF_REVIVAL",
                                            "WATER_PROJECTILE", "WIND_RING"};
    struct Case {
        size_t buffs;
        std::vector<int> perList;   // icons in each list, shown lists only
        bool none;
    };
    // Six to a list: two lists hold twelve; the thirteenth buff would need a third.
    const Case cases[] = {{0, {}, true}, {4, {4}, false}, {12, {6, 6}, false}, {12, {6, 6, 1}, false}};
    m_Panel->m_BuffsPerPage = 6;
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::to_string(c.buffs) + " buffs");
        std::vector<std::string> items(allBuffs.begin(), allBuffs.begin() + static_cast<long>(c.buffs));
        if (k == 3) items.push_back("HORSESHOE");   // a thirteenth
        if (!items.empty()) {
            // Moves are mixed into the same list but must not add to the buff icons. They go to
            // move slots by type: both air moves belong to slot 0, where the spin attack comes
            // later and wins, and the charge attack goes to slot 2.
            for (const char* move : {"MOVE_AIR_GLIDE", "MOVE_ATTACK_CHARGE", "MOVE_AIR_SPIN_ATTACK"}) items.push_back(move);
        }
        // Copies the list into the lambda, since items ends with this turn of the loop while the
        // panel keeps the source.
        m_Panel->m_TempItemSource = [items] { return items; };
        m_Panel->ShowPanel();
        std::vector<int> shown;
        for (const auto& list : m_Panel->m_BuffListParents) {
            if (list->ActiveSelf()) shown.push_back(list->ChildCount());
        }
        EXPECT_EQ(shown, c.perList);
        EXPECT_EQ(m_Panel->m_NoneObject->ActiveSelf(), c.none);
        if (!items.empty()) {
            // A later move of the same type replaces the earlier one.
            EXPECT_EQ(m_Panel->m_MoveIcons[0]->GetSprite()->name, inventory.GetItemByID("MOVE_AIR_SPIN_ATTACK")->m_ItemSmallSprite);
            EXPECT_EQ(m_Panel->m_MoveIcons[2]->GetSprite()->name, inventory.GetItemByID("MOVE_ATTACK_CHARGE")->m_ItemSmallSprite);
        }
        // No relic stored for the run: the empty relic, and the default armour.
        EXPECT_EQ(m_Panel->m_RelicSprite->GetSprite()->name, m_Panel->m_EmptyRelicSprite);
        EXPECT_FALSE(m_Panel->m_SecondRelicSprite->GetObject().ActiveSelf());
        EXPECT_EQ(m_Panel->m_ArmorSprite->GetSprite()->name, inventory.GetItemByID("ARMOUR_STALWART_PLATE")->m_ItemSmallSprite);
        EXPECT_EQ(m_Panel->m_MagicLevelText->GetText(), std::to_string(inventory.MaxMagicLevel()));
        EXPECT_EQ(m_Panel->m_HealthLevelText->GetText(), "0");
        m_Panel->HidePanel();
    }
}

// The figure on the panel takes its palette from the armour in the run's record, not from a live
// hero. It is marked as not being the player, and it must not glow for any armour in the table.
TEST_F(EndOfRunPanelTest, ThePanelsHeroFigureWearsTheRunsArmourPaletteAndNeverGlows)
{
    engine::SceneObject& o = world.CreateObject("Inventory Player 1");
    o.SetActive(false);
    Inventory& inventory = o.AddComponent<Inventory>();
    inventory.SetCatalogue(ItemTable::LoadShipped());
    o.SetActive(true);
    RunHistory::Load();
    RecolourDelvar* look = m_Panel->m_RecolourDelvar.Get();
    ASSERT_NE(look, nullptr);
    EXPECT_FALSE(look->isPlayer) << "a picture of the hero";
    const engine::UiImage* figure = look->GetObject().GetComponent<engine::UiImage>();
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->GetMaterial(), nullptr);
    struct Case {
        const char* stored;   // the run's armour as its record keeps it
        int32_t set;
    };
    // Nothing stored reads as the stalwart plate; the intact mail shows its palette, unlit.
    const Case cases[] = {{"", -1}, {"ARMOUR_CONJURERS_COAT", 2}, {"ARMOUR_GILDED_MAIL", 8}, {"ARMOUR_BLACK_ZIROVE", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored[0] ? c.stored : "nothing stored");
        RunHistory::Current()->SetString(RunHistory::STRING::ID::ARMOUR, c.stored);
        m_Panel->ShowPanel();
        // The chosen set is a number on the recolouring sprite, with -1 for no substitution.
        // ForceUpdate then passes it on to the material, so the material is read only after that
        // call: no set gives 0 colours, a set gives 4.
        EXPECT_EQ(look->recolourSprite.Get()->CurrentSubstitutionSet(), c.set);
        EXPECT_FALSE(look->IsGlowing());
        look->recolourSprite.Get()->ForceUpdate();
        EXPECT_EQ(figure->GetMaterial()->GetInt("_ColorArraySize"), c.set < 0 ? 0 : 4);
        m_Panel->HidePanel();
    }
    // The figure stands on the hero's side: no hero reads as facing right.
    EXPECT_FLOAT_EQ(engine::RectOf(*m_Panel->m_QZContainer).AnchoredPosition().x, EndOfRunPanel::kQZOffsetFacingRight.x);
}

// Ordinary runs go to the global board, but not with assists on and not from the hub. Daily and
// weekly runs go to their own board and are marked for the global one too; the daily case has
// assists on and is still queued.
TEST(RunEndReportTest, ScoreGoesToTheRightBoardOrNowhere)
{
    using C = RunEndFacts::Challenge;
    struct Case {
        const char* name;
        RunEndFacts facts;
        bool queued;
        std::string board;
        bool alsoGlobal;
        // The text expected in the log, or null where the log isn't checked.
        const char* logged;
    };
    const std::vector<std::string> buffs{"BUFF_A", "BUFF_B"};
    const Case cases[] = {
        {"hive stage 3", {false, C::NONE, false, 250, 3, 3, "ARMOUR_STALWART_PLATE", buffs}, true, "GLOBAL", false, nullptr},
        {"assist on", {false, C::NONE, true, 250, 3, 3, "ARMOUR_STALWART_PLATE", buffs}, false, "", false,
         "IS ACCESSIBILITY CHEAT ENABLE, CANNOT PUBLISH LEADERBOARD"},
        {"hub", {false, C::NONE, false, 250, 0, 0, "", {}}, false, "", false, nullptr},
        {"daily, assists not checked", {true, C::DAILY_RUN, true, 90, 1, 2, "", {}}, true, "DAILY", true, nullptr},
        {"weekly", {true, C::WEEKLY_RUN, false, 90, 1, 2, "", {}}, true, "WEEKLY", true, nullptr},
    };
    for (const Case& c : cases) {
        // The queue is static, so it is emptied for every case; otherwise the size check would
        // count uploads from the case before.
        RunEndUploadLink::ClearPendingUploads();
        engine::LogCapture log;
        RunEndReport::UploadLeaderboardScores(c.facts);
        ASSERT_EQ(RunEndUploadLink::PendingUploads().size(), c.queued ? 1u : 0u) << c.name;
        if (c.queued) {
            const ScoreUpload& u = RunEndUploadLink::PendingUploads()[0];
            EXPECT_EQ(u.board, c.board) << c.name;
            EXPECT_EQ(u.score, c.facts.gemsInRun);
            EXPECT_EQ(u.world, c.facts.theme);
            EXPECT_EQ(u.stage, c.facts.stage);
            EXPECT_EQ(u.armour, c.facts.armour);
            EXPECT_EQ(u.buffs, c.facts.buffIds);
            EXPECT_EQ(u.alsoGlobal, c.alsoGlobal) << c.name;
        }
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        }
    }
    RunEndUploadLink::ClearPendingUploads();
}

// A challenge run does two things: it posts its score as an upload, and it tells the game services
// through a separate hook. Only the daily notice carries a day, which comes from the UTC clock;
// the Thursday set here gives "daily 4 90".
TEST(RunEndReportTest, DailyAndWeeklyRunsTellTheGameServicesBesideTheirPost)
{
    using C = RunEndFacts::Challenge;
    struct Case {
        const char* name;
        RunEndFacts facts;
        std::vector<std::string> notices;
    };
    GameSessionController::SetUtcClock([] { return GameSessionController::UtcTime{2024, 3, 7, 12, 0, 0}; });   // a Thursday
    const Case cases[] = {
        {"daily", {true, C::DAILY_RUN, false, 90, 1, 2, "", {}}, {"daily 4 90"}},
        {"weekly", {true, C::WEEKLY_RUN, false, 60, 1, 2, "", {}}, {"weekly 60"}},
        {"no challenge", {true, C::NONE, false, 60, 1, 2, "", {}}, {}},
        {"ordinary run", {false, C::NONE, false, 250, 3, 3, "", {}}, {}},
    };
    // The hooks are copied so they can be put back at the end. The replacements capture local
    // vectors by reference and must not stay in place once the test has returned.
    const RunEndUploadLink::Hooks saved = RunEndUploadLink::Get();
    std::vector<std::string> notices;
    std::vector<std::string> posted;
    RunEndUploadLink::Get().addScoreToDailyLeaderboard = [&](int day, int score) {
        notices.push_back("daily " + std::to_string(day) + " " + std::to_string(score));
    };
    RunEndUploadLink::Get().addScoreToWeeklyLeaderboard = [&](int score) { notices.push_back("weekly " + std::to_string(score)); };
    RunEndUploadLink::Get().setScoreToUpload = [&](const ScoreUpload& u) { posted.push_back(u.board); };
    for (const Case& c : cases) {
        notices.clear();
        posted.clear();
        RunEndUploadLink::ClearPendingUploads();
        RunEndReport::UploadLeaderboardScores(c.facts);
        EXPECT_EQ(notices, c.notices) << c.name;
        // The boards get exactly what the panel keeps.
        ASSERT_EQ(posted.size(), RunEndUploadLink::PendingUploads().size()) << c.name;
        // Compares the hook's posts with the queue entry by entry, so an upload that was queued
        // but not posted, or sent in another order, is caught.
        for (size_t i = 0; i < posted.size(); ++i) EXPECT_EQ(posted[i], RunEndUploadLink::PendingUploads()[i].board);
    }
    RunEndUploadLink::Get() = saved;
    GameSessionController::SetUtcClock(nullptr);
    RunEndUploadLink::ClearPendingUploads();
}
} // namespace

namespace {
// Takes the victory tally from a fully built game canvas, so that the popup, the health bar and
// the death edition are there beside it. The amounts to count come from the run's record and from
// RunCompletion, not from gold picked up live.
class EndTallyTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        PanelClips::Reload();
        RunHistory::ResetForTests();
        RunHistory::Load();   // the run under way
        StageController::totalGold = 1000;
        // The victory tally starts from this stored bank, while the death edition uses totalGold.
        // Both are 1000 here, and the test about the boss's fall sets them apart on purpose.
        RunCompletion::m_SavedTotalGold = 1000;
        RunEndUploadLink::ClearPendingUploads();
        RunAnalytics::ClearSentEvents();
        EndOfRunPanel::Services() = {};
        // Counts how often the tally hands control back, so a hand-back that comes too early or
        // twice can be told from a right one.
        EndOfRunPanel::Services().onTallyHidden = [this] { ++m_Hidden; };
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        m_Tally = m_Canvas->m_EndTally.Get();
    }
    void TearDown() override
    {
        EndOfRunPanel::Services() = {};
        GameSessionController::RunEndStored = false;
        StageController::totalGold = 0;
        RunCompletion::m_SavedTotalGold = 0;
        RunCompletion::m_SavedTempItems.clear();
        RunHistory::ResetForTests();
        SaveManager::ResetForTests();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(1.0 / 60.0);
    }
    UICanvas* m_Canvas = nullptr;
    EndOfRunPanel* m_Tally = nullptr;
    int m_Hidden = 0;
};

// Follows a whole victory: the 137 stored gems are counted up, wait half a second as there are no
// bags, and go into the bank, 1000 + 137 = 1137. Only then does the test continue, and it expects
// exactly one hand-back.
TEST_F(EndTallyTest, AVictoryCountsTheStoredGemsIntoTheStoredBankAndHandsBack)
{
    RunHistory::Current()->SetInt(RunHistory::INT::ID::GEMS_TOTAL_AT_END_OF_RUN, 137);
    m_Tally->ShowPanel();
    ASSERT_TRUE(m_Tally->GetObject().ActiveSelf());
    EXPECT_TRUE(m_Tally->m_WinEditionContinuePrompt->ActiveSelf());
    EXPECT_FALSE(m_Tally->m_DigAgainElements->ActiveSelf());
    EXPECT_TRUE(RunEndUploadLink::PendingUploads().empty());   // the session uploads a completed run
    ASSERT_FALSE(RunAnalytics::SentEvents().empty());
    bool complete = false;
    // Looks through all values of the last event instead of using a fixed position, and needs both
    // the key and its value in the same pair.
    for (const auto& [key, value] : RunAnalytics::SentEvents().back().values) complete |= key == "complete" && value == "true";
    EXPECT_TRUE(complete);
    // Counting up 137 takes exactly 17 frames, as the step table gives it, so the text is full at
    // this point.
    Frames(17);
    EXPECT_EQ(m_Tally->m_GemGoldText->GetText(), "137");
    Frames(60);   // the half second without bags, then the count into the bank
    Frames(40);
    EXPECT_TRUE(m_Tally->m_TransferComplete);
    EXPECT_EQ(m_Tally->locGoldInRun, 0);
    EXPECT_EQ(m_Tally->locTotalGold, 1137);
    EXPECT_EQ(m_Tally->m_ChestGoldText->GetText(), "1137");
    EXPECT_EQ(StageController::totalGold, 1137);
    EXPECT_EQ(SaveManager::GetInt(EndOfRunPanel::kTotalGoldKey, 0), 1137);
    m_Tally->ContinueFromVictory();
    EXPECT_EQ(m_Hidden, 1);
    EXPECT_FALSE(m_Tally->GetObject().ActiveSelf());
}

// The victory tally shows the bank and the temporary items the session stored as the final boss fell,
// not what the hero carried or the bank grew to afterwards.
TEST_F(EndTallyTest, AVictoryShowsTheBankAndItemsStoredWhenTheBossFell)
{
    engine::SceneObject& o = world.CreateObject("Inventory Player 1");
    o.SetActive(false);
    Inventory& inventory = o.AddComponent<Inventory>();
    inventory.SetCatalogue(ItemTable::LoadShipped());
    o.SetActive(true);
    // Set apart from totalGold, which SetUp left at 1000. Reading the live bank would show 1000
    // and end at 1005 instead of 700 and 705.
    RunCompletion::m_SavedTotalGold = 700;
    RunCompletion::m_SavedTempItems = {"HORSESHOE", "BOMB_RING", "MOVE_ATTACK_CHARGE"};
    RunHistory::Current()->SetInt(RunHistory::INT::ID::GEMS_TOTAL_AT_END_OF_RUN, 5);
    m_Tally->ShowPanel();
    EXPECT_EQ(m_Tally->m_ChestGoldText->GetText(), "700");
    int icons = 0;
    // Adds up the icons of the visible lists only. HORSESHOE and BOMB_RING make two; the third
    // stored item is a move and shows in its own slot.
    for (const auto& list : m_Tally->m_BuffListParents) icons += list && list->ActiveSelf() ? list->ChildCount() : 0;
    EXPECT_EQ(icons, 2);
    EXPECT_EQ(m_Tally->m_MoveIcons[2]->GetSprite()->name, inventory.GetItemByID("MOVE_ATTACK_CHARGE")->m_ItemSmallSprite);
    Frames(200);
    EXPECT_EQ(m_Tally->m_ChestGoldText->GetText(), "705");
}

// The popup needs both conditions: the run's record says it is due, and the save says it hasn't
// been seen. While it is open the hand-back waits, so m_Hidden stays 0 until Close; without a
// popup, ContinueFromVictory hands back directly.
TEST_F(EndTallyTest, AnEarnedZirovemarePopupComesBeforeTheHandBack)
{
    struct Case {
        int due, seen;
        bool popup;
    };
    const Case cases[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}};
    for (const Case& c : cases) {
        m_Hidden = 0;
        RunHistory::Current()->SetInt(RunHistory::INT::ID::SHOULD_SHOW_ZIROVEMARE_POPUP_ON_END_TALLY, c.due);
        SaveManager::SetInt(EndOfRunPanel::kZirovemarePopupKey, c.seen);
        m_Tally->ShowPanel();
        m_Tally->ContinueFromVictory();
        EXPECT_EQ(m_Canvas->m_GenericMessagePopup->IsShowing(), c.popup) << c.due << c.seen;
        EXPECT_EQ(m_Hidden, c.popup ? 0 : 1) << c.due << c.seen;
        if (c.popup) {
            m_Canvas->m_GenericMessagePopup->Close();
            EXPECT_EQ(m_Hidden, 1);
        }
        EXPECT_FALSE(m_Tally->GetObject().ActiveSelf());
        Frames(30);
    }
}
} // namespace

namespace {
// No inventory is made here, so the 3 and the 2 can only come from the run's record.
TEST_F(EndTallyTest, TheStatsPageOfAVictoryShowsTheLevelsStoredAtTheRunsEnd)
{
    using ID = RunHistory::INT::ID;
    RunHistory::Current()->IncrementInt(ID::HEALTH_LEVEL_AT_END_OF_RUN, 3);
    RunHistory::Current()->IncrementInt(ID::MAGIC_LEVEL_AT_END_OF_RUN, 2);
    m_Tally->ShowPanel();
    EXPECT_EQ(m_Tally->m_HealthLevelText->GetText(), "3");
    EXPECT_EQ(m_Tally->m_MagicLevelText->GetText(), "2");
    // The death edition reads the canvas's bar and the inventory instead.
    m_Canvas->m_EndOfRunPanel->ShowPanel();
    EXPECT_EQ(m_Canvas->m_EndOfRunPanel->m_HealthLevelText->GetText(), std::to_string(m_Canvas->m_HealthBar->Bar().GetTotalTempPips()));
}
} // namespace

namespace {
using Session = GameSessionController;

// Each skip press sets the next of the animation's "skip1".."skip3"; a fourth sets nothing, and a new
// showing starts with none set.
TEST_F(EndOfRunPanelTest, SkipPressesSetTheAnimationsSkipFlagsInTurn)
{
    StageController::GoldInRun = 50;
    m_Panel->ShowPanel();
    Frames(2);
    // Turns the flags into a string of ones and zeros in the order of kSkipParams, so one
    // comparison checks both the values and their order.
    const auto flags = [this] {
        std::string f;
        for (std::string_view p : EndOfRunPanel::kSkipParams) f += m_Panel->m_Anim->GetBool(p) ? '1' : '0';
        return f;
    };
    const char* expected[] = {"000", "100", "110", "111", "111"};
    for (int presses = 0; presses < 5; ++presses) {
        if (presses > 0) m_Panel->PressSkip();
        EXPECT_EQ(flags(), expected[presses]) << presses;
    }
    m_Panel->HidePanel();
    m_Panel->ShowPanel();
    EXPECT_EQ(flags(), "000");
}

// The "leaderboard" flag: the session's daily or weekly run for the death edition, the finished run's
// own record for the victory edition.
TEST_F(EndOfRunPanelTest, TheLeaderboardFlagComesFromTheRightRecord)
{
    struct Case {
        bool winEdition;
        bool sessionPlaying;
        bool historyFlag;
        bool expected;
    };
    const Case cases[] = {
        {false, true, false, true}, {false, false, true, false},
        {true, true, false, false}, {true, false, true, true},
    };
    engine::SceneObject& root = world.CreateObject("tally canvas");
    root.AddComponent<engine::Canvas>();
    EndOfRunPanel& tally = EndOfRunPanel::Build(root, true);
    tally.m_BagSource = [] { return std::vector<int>{}; };
    for (const Case& c : cases) {
        // Each showing stores the run's record as the panel opens: start every case from a clean one.
        RunHistory::ResetForTests();
        RunHistory::Load();
        ASSERT_NE(RunHistory::Current(), nullptr);
        // Opening the panel saves the record, so a plain reset and load would bring back the flag
        // of the case before. The key is known only through a loaded record, hence the order:
        // load, delete the key, reset, load again.
        SaveManager::DeleteKey(RunHistory::Current()->GetFlagKey());
        RunHistory::ResetForTests();
        RunHistory::Load();
        if (c.historyFlag) RunHistory::Current()->AddFlag(RunHistory::FLAG::LEADERBOARD_RUN);
        Session::SetLeaderboardState(c.sessionPlaying ? Session::LEADERBOARD_STATE::PLAYING_RUN
                                                      : Session::LEADERBOARD_STATE::NO_RUN_SCHEDULED);
        EndOfRunPanel& panel = c.winEdition ? tally : *m_Panel;
        panel.ShowPanel();
        EXPECT_EQ(panel.m_Anim->GetBool(EndOfRunPanel::kLeaderboardParam), c.expected)
            << c.winEdition << c.sessionPlaying << c.historyFlag;
        panel.HidePanel();
    }
    // The session's state is static and would otherwise make later tests look like leaderboard
    // runs.
    Session::SetLeaderboardState(Session::LEADERBOARD_STATE::NO_RUN_SCHEDULED);
}

// A zirovemare run's panel names its level in red, in full-width digits in Japanese, with the red
// rules and corners; the next ordinary run's panel has its plain look back.
TEST_F(EndOfRunPanelTest, ZirovemareHeaderNamesTheLevelInRed)
{
    DifficultySettings::SetDifficultyLevel(3);
    Session::SetGameMode(Session::GAME_MODE::ZIROVEMARE);
    struct Case {
        const char* language;
        const char* level;
    };
    for (const Case& c : {Case{"en", "3"}, Case{"ja", "\xEF\xBC\x93"}}) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(engine::Localization::SetCurrentLanguageByCode(c.language));
        m_Panel->ShowPanel();
        const std::string title = m_Panel->m_Title->GetText();
        EXPECT_NE(title.find(c.level), std::string::npos) << title;
        EXPECT_EQ(title.find("<x>"), std::string::npos);
        EXPECT_EQ(title.find("<color"), std::string::npos);
        EXPECT_EQ(m_Panel->m_Title->GetColor().g, 0.0f);
        EXPECT_EQ(m_Panel->m_Title->GetColor().r, 1.0f);
        const engine::SceneObject& header = *m_Panel->m_TitleHeader;
        EXPECT_EQ(header.FindChild("Left")->GetComponent<engine::UiImage>()->GetSprite()->name, m_Panel->m_HeaderRuleVazovi);
        EXPECT_EQ(header.FindChild("Right")->GetComponent<engine::UiImage>()->GetSprite()->name, m_Panel->m_HeaderRuleVazovi);
        EXPECT_NEAR(header.FindChildWithPrefix("Corners")->GetComponent<engine::UiImage>()->GetColor().r, 160.0f / 255.0f, 1e-6f);
        m_Panel->HidePanel();
    }
    // The language goes back first, because the expected title below is translated in the current
    // language. The same panel is then shown again to prove that the red text and rules don't
    // stick to it.
    engine::Localization::SetCurrentLanguageByCode("en");
    Session::SetGameMode(Session::GAME_MODE::NORMAL);
    m_Panel->ShowPanel();
    EXPECT_EQ(m_Panel->m_Title->GetText(), engine::Localization::Translate("UI_DIG_RESULTS"));
    EXPECT_EQ(m_Panel->m_Title->GetColor().g, 1.0f);
    EXPECT_EQ(m_Panel->m_TitleHeader->FindChild("Left")->GetComponent<engine::UiImage>()->GetSprite()->name, m_Panel->m_HeaderRule);
    DifficultySettings::SetDifficultyLevel(0);
}
} // namespace

// The bags' share shows with the bag pictures and a line naming it; the stats page turns by the
// panel's next-page keys with a hint naming the other page; the re-buy key says why it did nothing.
TEST_F(EndOfRunPanelTest, BagsAreNamedPagesTurnByKeyAndReBuyExplainsItself)
{
    StageController::GoldInRun = 50;
    m_Bags = {10};
    m_Panel->ShowPanel();
    Frames(120);
    ASSERT_TRUE(m_Panel->m_EndofRunBags[0]->GetObject().ActiveSelf());
    EXPECT_NE(m_Panel->m_EndofRunBags[0]->GetObject().FindInDescendants("Bag picture"), nullptr);
    ASSERT_TRUE(m_Panel->m_KeptInBagsLabel);
    EXPECT_TRUE(m_Panel->m_KeptInBagsLabel->ActiveSelf());

    for (int i = 0; i < 600 && !(m_Panel->m_TransferComplete && m_Panel->m_FinishedAnim); ++i) RunFrame(kPanelFrame);
    ASSERT_TRUE(m_Panel->m_TransferComplete && m_Panel->m_FinishedAnim);
    RunFrame(kPanelFrame);
    ASSERT_TRUE(m_Panel->m_PageHint->GetObject().ActiveSelf());
    EXPECT_EQ(m_Panel->m_PageHint->GetText(), engine::Localization::Translate("UI_STATS_HINT"));
    // The first argument asks for the next page and the second for the previous one. On page 1 the
    // previous key changes nothing.
    m_Panel->ReadPageKeys(false, true);   // nothing before the first page
    EXPECT_EQ(m_Panel->pageIndex, 1);
    m_Panel->ReadPageKeys(true, false);
    EXPECT_EQ(m_Panel->pageIndex, 2);
    // The pages stay locked while the turning clip plays, so a second key press makes sense only
    // after it has ended. The hint by then names the page the player would go back to.
    Frames(60);   // the page turn's clip frees the pages
    EXPECT_EQ(m_Panel->m_PageHint->GetText(), engine::Localization::Translate("UI_GEMS_HINT"));
    m_Panel->ReadPageKeys(false, true);
    EXPECT_EQ(m_Panel->pageIndex, 1);

    ASSERT_FALSE(m_Panel->allowRebuyLoadout);   // no loadout was bought
    // The third argument is the re-buy key. As no loadout was bought, the press must bring up the
    // explanation at once instead of passing without any reaction.
    m_Panel->HandleChoice(false, false, true);
    ASSERT_TRUE(m_Panel->m_RebuyMessage->GetObject().ActiveSelf());
    EXPECT_EQ(m_Panel->m_RebuyMessage->GetText(), engine::Localization::Translate("UI_REBUY_NO_LOADOUT"));
}
