/*
 * Checks the challenge box from opening to closing, along with its rows, the quest rows and the
 * freeze it shares with other boxes. The fixture installs a source of eight challenges through
 * MoveMasterLink; opening the box reads it, builds a row for each locked one and freezes the
 * world. Closing releases the box's own hold, and the world moves again only when no other holder
 * is left. The link, the time scale, the clips and the title flag are shared state, so the fixture
 * puts them back after each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/popups/AchievementBox.hpp"
#include "ui/popups/SharedFreeze.hpp"
#include "ui/widgets/AchievementBoxItem.hpp"
#include "ui/widgets/CustomMenuScrollRect.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/QuestUI.hpp"

namespace {
using MoveMasterChallenges::ACHIEVEMENT;
using MoveMasterChallenges::ACHIEVEMENTS_ID;

// A source the tests fill in directly: records is the full list, unlocked the ids that count as
// done, and met keeps what the box reported back.
class AchievementBoxTestSource : public IMoveMasterChallenges {
public:
    std::vector<ACHIEVEMENT> records;
    std::vector<ACHIEVEMENTS_ID> unlocked;
    bool met = false;
    std::vector<ACHIEVEMENT> GetAchievementList() override { return records; }
    bool IsUnlocked(ACHIEVEMENTS_ID id) override
    {
        for (ACHIEVEMENTS_ID u : unlocked) {
            if (u == id) return true;
        }
        return false;
    }
    void LoadAllAchievements() override {}
    void SetVaruzuVevoruUnlocked(bool m) override { met = m; }
};

class AchievementBoxTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::Localization::SetCurrentLanguage("English");
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        // Each record gets the target 10 + i, so a number in a row's text tells which record it
        // came from. INT_MIN leaves them all without an attempt.
        for (int i = 0; i < 8; ++i) {
            ACHIEVEMENT a;
            a.ID = static_cast<ACHIEVEMENTS_ID>(i);
            a.varuzuVevoruMove.m_ID = "MOVE_" + std::to_string(i);
            a.varuzuVevoruMove.m_MoveType = UpgradeItem::MOVE_TYPE::SLASH;
            a.targetValue = 10 + i;
            a.bestAttemptFormat = "Best {bestValue}";
            a.bestValue = INT_MIN;
            source.records.push_back(a);
        }
        LinkLedger::Reset();
        // The link holds a pointer to a member of this fixture, so TearDown has to clear it.
        MoveMasterLink::Install(&source);
        box = &AchievementBox::Build(world.CreateObject("canvas"));
        // The title screen changes what closing does to the hero's input, so the tests start
        // outside it.
        StageController::inTitleScreen = false;
    }
    void TearDown() override
    {
        MoveMasterLink::Install(nullptr);
        StageController::inTitleScreen = true;
        engine::Time::SetTimeScale(1.0);
        // Some tests replace the clips with their own text, and this brings the normal ones back.
        PanelClips::Reload();
    }

    AchievementBoxTestSource source;
    StageController* stage = nullptr;
    AchievementBox* box = nullptr;
};

// Three of eight are unlocked, so five rows remain and the progress is 37.5%, shown as 38%. The
// rows, the options menu and the scroll window must agree on the count, or the selection would run
// past the rows.
TEST_F(AchievementBoxTest, ListsTheLockedChallengesAndTheProgress)
{
    source.unlocked = {ACHIEVEMENTS_ID::AIR_ATTACK_GLIDE, ACHIEVEMENTS_ID::GLIDE_CLOUD, ACHIEVEMENTS_ID::WHIP};
    box->Open();
    EXPECT_TRUE(source.met) << "opening marks the master as met";
    ASSERT_EQ(box->Rows().size(), 5u);
    EXPECT_EQ(box->m_OptionsMenu->options.size(), 5u);
    ASSERT_TRUE(box->m_ScrollRect);
    EXPECT_EQ(box->m_ScrollRect->RowCount(), 5) << "the rows' window lists the new rows";
    EXPECT_EQ(box->m_ProgressText->GetText(), "3/8 - <color=#8E63CF>(38%)</color>");
    EXPECT_EQ(box->Rows()[0]->m_Title->GetText(), "???");
    // The spiral slash's challenge shows its display value, 60, not its target.
    EXPECT_EQ(box->Rows()[0]->m_Description->GetText(), "Spin for 60 frames without touching the ground");
    // 12 is the target 10 + 2, so the second row is the record with index 2.
    EXPECT_EQ(box->Rows()[1]->m_Description->GetText(), "Break 12 blocks with one downthrust");
    // Closing lets the rows go.
    box->Close();
    // The rows are gone only after a frame has run, so the lists are checked after it.
    RunFrame(1.0 / 60.0);
    EXPECT_TRUE(box->Rows().empty());
    EXPECT_TRUE(box->m_OptionsMenu->options.empty());
}

// A total of zero gives 0% instead of a division. Halves round up: 1 of 8 is 12.5% and shows as
// 13%.
TEST_F(AchievementBoxTest, ProgressTextsNeverDivideByZero)
{
    // Built from the bytes 8E, 63 and CF, so the text must give back exactly that hex code.
    const engine::Color c{0x8E / 255.0f, 0x63 / 255.0f, 0xCF / 255.0f, 1.0f};
    struct Case {
        int unlocked, total;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "0/0 - <color=#8E63CF>(0%)</color>"},
        {3, 8, "3/8 - <color=#8E63CF>(38%)</color>"},
        {1, 8, "1/8 - <color=#8E63CF>(13%)</color>"},
        {8, 8, "8/8 - <color=#8E63CF>(100%)</color>"},
    };
    for (const Case& k : cases) EXPECT_EQ(AchievementBox::ProgressText(k.unlocked, k.total, c), k.text);
    // The empty offline source opens to an empty list.
    MoveMasterLink::Install(nullptr);
    // Opening with no source installed must work too, and gives the same text as the 0 of 0 case.
    box->Open();
    EXPECT_TRUE(box->Rows().empty());
    EXPECT_EQ(box->m_ProgressText->GetText(), "0/0 - <color=#8E63CF>(0%)</color>");
}

TEST_F(AchievementBoxTest, RowTitlesShowTheBestAttempt)
{
    struct Case {
        int best;
        const char* format;
        int padding;
        bool unlocked;
        bool masterMenu;
        const char* title;
        bool lit;
    };
    // Padding fills up but never cuts: with three digits 7 becomes 007 and 1234 stays whole.
    // INT_MAX and INT_MIN both mean no attempt, so no number is shown. A row is lit when it is
    // unlocked or listed in the master's menu.
    const Case cases[] = {
        {7, "Best {bestValue}", 3, false, true, "??? <color=#8E63CF> Best: 007", true},
        {1234, "Time {bestValue}s", 3, false, false, "??? <color=#8E63CF> Time: 1234s", false},
        {INT_MAX, "Best {bestValue}", 0, false, false, "???", false},
        {INT_MIN, "Best {bestValue}", 0, false, true, "???", true},
        {5, "Best {bestValue}", 0, true, false, "Whip", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        engine::SceneObject& row = world.CreateObject("row");
        auto& item = row.AddComponent<AchievementBoxItem>();
        item.m_Title = &row.CreateChild("title").AddComponent<engine::TextLabel>();
        item.m_Description = &row.CreateChild("description").AddComponent<engine::TextLabel>();
        item.m_LockIcon = &row.CreateChild("lock");
        item.SetContent("Whip", "Swings", "Swing across hooks", c.best, c.format, nullptr, UpgradeItem::MOVE_TYPE::NA,
                        c.unlocked, true, c.padding, c.masterMenu);
        EXPECT_EQ(item.m_Title->GetText(), c.title);
        EXPECT_EQ(item.IsLit(), c.lit);
        EXPECT_EQ(item.m_Description->GetText(), c.unlocked ? "Swings" : "Swing across hooks");
        // The lock shows only on locked rows in the master's menu; elsewhere a locked row is
        // marked by being unlit.
        EXPECT_EQ(item.m_LockIcon->ActiveSelf(), !c.unlocked && c.masterMenu);
    }
    engine::Localization::SetCurrentLanguage("Japanese");
    // Japanese text takes full-width digits and a full-width colon, and the padding zeros are
    // widened along with the 7.
    EXPECT_EQ(AchievementBoxItem::BestAttemptTitle(7, "Best {bestValue}", 3, {0.0f, 0.0f, 0.0f, 1.0f}),
              "??? <color=#000000> ベスト：００７");
    engine::Localization::SetCurrentLanguage("English");
}

TEST_F(AchievementBoxTest, ClosesOnlyAfterThirtyFramesAndOnce)
{
    // The Close event at 0.25 seconds comes after about 15 frames of a sixtieth, so the 30 frames
    // run below are enough to reach it.
    PanelClips::LoadFromText(R"({"clips": {"smm_achievements_end": [{"time": 0.25, "event": "Close"}]}})");
    int closes = 0;
    const engine::EventToken token = AchievementBox::OnCloseUIEvent.Add([&] { ++closes; });
    box->Open();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0) << "frozen while open";
    // The closing button is held for all 30 frames and must be ignored, so the press that opened
    // the box cannot also close it. The 31st step is the first that counts.
    for (int f = 1; f <= 30; ++f) box->StepFrame(false, true);
    EXPECT_FALSE(box->IsClosing());
    box->StepFrame(false, true);
    EXPECT_TRUE(box->IsClosing());
    // Another press and a direct CloseAnim while the clip runs must not start a second close,
    // which the count of 1 below confirms.
    box->StepFrame(false, true);
    box->CloseAnim();   // the canvas's Escape while closing
    for (int f = 0; f < 30; ++f) RunFrame(1.0 / 60.0);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(TimeScaleBypass::IsHeld("default"));
    // The event is static and the handler refers to the local counter, so it must be removed
    // before the test returns.
    AchievementBox::OnCloseUIEvent.Remove(token);
}

// Without the end clip no Close event would ever arrive, so the box closes at once and logs an
// error rather than staying open with the world frozen.
TEST_F(AchievementBoxTest, AMissingCloseClipClosesAtOnceAndTheCanvasRoutesEscape)
{
    PanelClips::LoadFromText(R"({"clips": {}})");
    engine::LogCapture log;
    box->Open();
    // The routing entries are function objects, so this makes sure one is set before it is called.
    ASSERT_TRUE(UICanvas::Routing().isAchievementBoxActive);
    EXPECT_TRUE(UICanvas::Routing().isAchievementBoxActive());
    UICanvas::Routing().closeAchievementBox();
    EXPECT_FALSE(box->IsOpen());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "smm_achievements_end"));
    EXPECT_FALSE(UICanvas::Routing().isAchievementBoxActive());
}

TEST_F(AchievementBoxTest, AnotherHoldersFreezeOutlivesTheBox)
{
    // Holders are told apart by a number, so any value different from the box's own will do for a
    // second one.
    constexpr uint64_t kOtherBox = 0xB0B;
    SharedFreeze::Hold("default", kOtherBox, TimeScaleBypass::CATEGORY::ALL);
    box->Open();
    // The box joins the existing hold instead of replacing it: the key is held once, with two
    // holders counted.
    EXPECT_EQ(SharedFreeze::HolderCount("default"), 2);
    box->Close();
    EXPECT_TRUE(TimeScaleBypass::IsHeld("default")) << "the other box still holds the world";
    // The last holder letting go is what lifts the freeze.
    SharedFreeze::Release("default", kOtherBox);
    EXPECT_FALSE(TimeScaleBypass::IsHeld("default"));
    // Letting go twice, or without holding, changes nothing.
    SharedFreeze::Release("default", kOtherBox);
    EXPECT_EQ(SharedFreeze::HolderCount("default"), 0);
}

// A freeze the stage dropped (a stage change) forgets its holders: a box that never let go does not
// keep the next stage frozen once the boxes that hold it now let go.
TEST_F(AchievementBoxTest, HoldersLeftFromADroppedFreezeDoNotCount)
{
    constexpr uint64_t kForgottenBox = 0xF0F;
    constexpr uint64_t kNextBox = 0xA0A;
    SharedFreeze::Hold("default", kForgottenBox, TimeScaleBypass::CATEGORY::ALL);
    // This lifts the freeze directly, without going through SharedFreeze, so the first box never
    // releases its hold.
    TimeScaleBypass::UnfreezeGame("default");   // as the stage change does
    // The count must come to 1 and not 2. With the forgotten box still counted, the release below
    // would leave the world frozen with nobody left to free it.
    SharedFreeze::Hold("default", kNextBox, TimeScaleBypass::CATEGORY::ALL);
    EXPECT_EQ(SharedFreeze::HolderCount("default"), 1);
    SharedFreeze::Release("default", kNextBox);
    EXPECT_FALSE(TimeScaleBypass::IsHeld("default"));
}

TEST_F(AchievementBoxTest, QuestRowsFadeWhenFinishedAndSelectTheirPlace)
{
    engine::SceneObject& list = world.CreateObject("quests");
    auto& menu = world.CreateObject("menu").AddComponent<OptionsMenu>();
    // One option for each quest row, so a row's place in the list is also a valid index in the
    // menu.
    for (int i = 0; i < 3; ++i) menu.options.push_back({"quest"});
    std::vector<QuestUI*> rows;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& row = list.CreateChild("quest");
        auto& quest = row.AddComponent<QuestUI>();
        quest.m_name = &row.CreateChild("name").AddComponent<engine::TextLabel>();
        quest.m_HorseShoe = &row.CreateChild("mark");
        quest.optionsMenu = &menu;
        rows.push_back(&quest);
    }
    // Full progress shows the mark and halves the name's alpha; at 0.4 the mark is hidden and the
    // name takes the yellow.
    rows[0]->SetProgress(1.0f);
    EXPECT_TRUE(rows[0]->m_HorseShoe->ActiveSelf());
    EXPECT_FLOAT_EQ(rows[0]->m_name->GetColor().a, 0.5f);
    rows[1]->SetProgress(0.4f);
    EXPECT_FALSE(rows[1]->m_HorseShoe->ActiveSelf());
    EXPECT_FLOAT_EQ(rows[1]->m_name->GetColor().r, 0.858f);
    // The red part of 0.858 times 255 is about 219, which is DB in hex.
    EXPECT_EQ(QuestUI::GetYellowColorHex(), "#DBCF33");
    // The third row selects index 2, taken from its place in the list, since no index was given to
    // it.
    rows[2]->OnClick();
    EXPECT_EQ(menu.SelectionIndex(), 2);
}
} // namespace

namespace {
// Under the title the hero must stay without input after the box closes, so the lock is kept there
// and let go only in the hub.
TEST_F(AchievementBoxTest, TheHerosInputComesBackOnCloseExceptUnderTheTitle)
{
    PlayerInput& input = world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    for (bool title : {true, false}) {
        SCOPED_TRACE(title ? "under the title" : "in the hub");
        StageController::inTitleScreen = title;
        // The title round ends with the lock still held, so it is let go here; otherwise the hub
        // round could not show that opening takes it.
        input.EnableInput(AchievementBox::kInputLock);
        box->Open();
        EXPECT_TRUE(input.IsLockHeld(AchievementBox::kInputLock));
        box->Close();
        EXPECT_EQ(input.IsLockHeld(AchievementBox::kInputLock), title);
    }
}
} // namespace
