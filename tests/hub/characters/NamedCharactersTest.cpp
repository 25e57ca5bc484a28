// The guild's grandmaster blinks, the pixie staff's bobbing and the run's volleyball magician, on their
// shipped templates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/HubInstall.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPC_Grandmaster.hpp"
#include "hub/characters/NPC_HarderVolleyball10Magician.hpp"
#include "hub/characters/NPC_PixieStaff.hpp"
#include "stage/SessionFixture.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {

// The quest catalogue is shared between tests, so it is unloaded before and after each one to keep
// started or completed quests from carrying over.
class NamedCharactersTest : public SessionTest {
protected:
    NamedCharactersTest()
    {
        SaveManager::Initialize();
        Quests::QuestCatalogue::Unload();
        HubInstall::RegisterTemplates();
    }
    ~NamedCharactersTest() override { Quests::QuestCatalogue::Unload(); }

    NPC& Make(std::string_view name, engine::Vec3 at = {})
    {
        engine::SceneObject& root = engine::Templates::Instantiate(name, at);
        NPC* npc = root.GetComponent<NPC>();
        // An expectation rather than an assertion, because gtest's fatal assertions work only in
        // functions that return void and this one returns a reference.
        EXPECT_NE(npc, nullptr) << name;
        return *npc;
    }
};

// The roll runs up to 100 and blinks when strictly below the limit: 33 awake and 16.66 asleep. A
// roll of 20 shows the two apart, since it would blink awake but not asleep.
TEST_F(NamedCharactersTest, TheGrandmasterBlinksAtAThirdAwakeAndASixthAsleep)
{
    const struct {
        const char* ended;
        float roll;
        const char* next;
    } cases[] = {
        {"altius idle", 0.0f, "altius idle blink"},
        {"altius idle", 32.99f, "altius idle blink"},
        {"altius idle", 33.0f, "altius idle"},
        {"altius idle", 99.9f, "altius idle"},
        {"altius idle sleep", 16.65f, "altius idle sleep blink"},
        {"altius idle sleep", 16.66f, "altius idle sleep"},
        {"altius idle sleep", 20.0f, "altius idle sleep"},
    };
    for (const auto& c : cases) EXPECT_EQ(NPC_Grandmaster::NextIdle(c.ended, c.roll), c.next) << c.ended << " " << c.roll;

    // On the shipped template each end of an idle starts it or its blink over, and a blink leads back.
    NPC& npc = Make("Grandmaster");
    npc.Init(nullptr);
    Animated& anim = *npc.m_Animated;
    for (const char* idle : {"altius idle", "altius idle sleep"}) {
        SCOPED_TRACE(idle);
        anim.PlayAnimation(idle, true);
        const std::string blink = std::string(idle) + " blink";
        // An idle seen before the first blink proves nothing, so the return to idle counts only
        // once a blink was seen. The loop ends as soon as both have happened.
        bool sawBlink = false, sawIdleAgain = false;
        for (int i = 0; i < 3000 && !(sawBlink && sawIdleAgain); ++i) {
            StepFixed();
            const std::string now = anim.GetCurrentAnimation();
            // Any clip other than this idle and its own blink fails at once, so the awake and
            // asleep pairs must not mix.
            ASSERT_TRUE(now == idle || now == blink) << now;
            if (now == blink) sawBlink = true;
            else if (sawBlink) sawIdleAgain = true;
        }
        EXPECT_TRUE(sawBlink && sawIdleAgain);
    }
}

TEST_F(NamedCharactersTest, PixieStaffBobOnTheirPivotAndTheBartenderRestsOnceTheTaleIsMended)
{
    struct Case {
        const char* templ;
        int taleStage;   // 0: not started
        bool bobs;
    };
    const Case cases[] = {
        {"Bartender", 0, true}, {"Bartender", 70, false}, {"Concierge", 70, true}, {"Cleaning_pixie", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templ) + " at " + std::to_string(c.taleStage));
        // Unloaded for each case, because a tale advanced to stage 70 would otherwise still be
        // there for the last case, which needs it not started.
        Quests::QuestCatalogue::Unload();
        // Stage 0 leaves the quest untouched instead of starting it.
        if (c.taleStage > 0) {
            Quests::Quest& tale = Quests::QuestCatalogue::GetQuest(Quests::QuestId::THE_TALE_OF_VEDUZEV);
            tale.Start();
            tale.SetStageAtLeast(c.taleStage);
        }
        NPC& npc = Make(c.templ);
        npc.Init(nullptr);
        NPC_PixieStaff* staff = npc.GetObject().GetComponent<NPC_PixieStaff>();
        ASSERT_NE(staff, nullptr);
        ASSERT_NE(staff->bobPivot.Get(), nullptr);
        StepFixed();   // first active
        // The baseline is taken after the first active step, so whatever start-up does to the
        // pivot or the timer is not counted as bobbing.
        const float start = staff->bobPivot->LocalPosition().y;
        const float timer = staff->bobTimerSeconds;
        StepFixed(10);
        float expected = start;
        const float step = static_cast<float>(engine::Time::FixedDeltaTime());
        // The offset is added to the pivot at each step, not set from a fixed rest height, so the
        // expected height is the start plus the sum of ten offsets, each taken at the timer value
        // of its own step. For a resting character the loop does not run and the start height
        // remains.
        for (int i = 1; i <= 10 && c.bobs; ++i) expected += NPC_PixieStaff::BobOffset(timer + step * static_cast<float>(i));
        EXPECT_NEAR(staff->bobPivot->LocalPosition().y, expected, 1e-4f);
        if (!c.bobs) {
            // Tighter than the tolerance above, so a resting pivot may not even drift slightly.
            EXPECT_FLOAT_EQ(staff->bobPivot->LocalPosition().y, start);
        }
        engine::Destroy(&npc.GetObject());
        StepFixed();
    }
}

// The magician faces the middle of the room and ends 11.5 units behind where it was placed. From
// 100 it faces right and goes to 88.5; from 300 it faces left and goes to 311.5. Standing exactly
// on the middle counts as facing right.
TEST_F(NamedCharactersTest, TheMagicianTurnsToTheRoomsMiddleStepsBackAndHandsOverTheRelicOnce)
{
    Level& level = MakeLevel({0.0f, 0.0f}, "lvl_start");
    level.m_LevelName = "lvl_start";
    level.m_Width = 33;   // its middle at x 264
    const struct {
        float x;
        bool facesRight;
        float endsAt;
    } cases[] = {{100.0f, true, 88.5f}, {264.0f, true, 252.5f}, {300.0f, false, 311.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        NPC& npc = Make(NPC_HarderVolleyball10Magician::kTemplateName, engine::Vec3{c.x, -200.0f, 0.0f});
        npc.InitInRun(&level);
        // The condition is taken from the character's own list, so the creation call gets the same
        // data that would make it appear.
        AppearInRunCondition condition = NPC_HarderVolleyball10Magician::AppearConditions(level).front();
        EXPECT_EQ(condition.conditionName, "quest_harder_volleyball_stage_10");
        EXPECT_TRUE(condition.onceOnly);
        // Called after InitInRun, so the character already has its room when it works out which
        // way to turn.
        npc.OnCreateDynamically(level, condition);
        EXPECT_EQ(npc.Facing() > 0.0f, c.facesRight);
        EXPECT_FLOAT_EQ(npc.GetObject().Position().x, c.endsAt);
        EXPECT_EQ(npc.m_InfoBubble->Behaviour(), InfoBubble::BEHAVIOUR::IMPORTANT_QUEST_DIALOGUE);
        engine::Destroy(&npc.GetObject());
        StepFixed();
        // This record is shared by all characters, so clearing it keeps the once-only condition of
        // one case from counting as performed in the next.
        NPC::OnceOnlyAppearConditionsPerformed().clear();
    }

    NPC& npc = Make(NPC_HarderVolleyball10Magician::kTemplateName);
    npc.InitInRun(&level);
    auto& magician = *npc.GetObject().GetComponent<NPC_HarderVolleyball10Magician>();
    Quests::Quest& volleyball = Quests::QuestCatalogue::GetQuest(Quests::QuestId::HARDER_VOLLEYBALL);
    // The override is compared by address: it must point at the dialogue held by the character
    // itself, not at a copy with the same text.
    EXPECT_EQ(magician.GetDialogueOverride(), &*magician.giveRewardRepeatDialogue) << "not at stage 10 yet";
    volleyball.Start();
    volleyball.SetStageAtLeast(NPC_HarderVolleyball10Magician::kRewardStage);
    ASSERT_EQ(magician.GetDialogueOverride(), &*magician.giveRewardDialogue);
    magician.OnDialogueStartClosing(*magician.giveRewardRepeatDialogue);
    EXPECT_FALSE(volleyball.IsComplete()) << "only the reward dialogue gives the reward";
    magician.OnDialogueStartClosing(*magician.giveRewardDialogue);
    EXPECT_TRUE(volleyball.IsComplete());
    // With the quest complete the override falls back to the repeat line, so talking again cannot
    // reach the dialogue that gives the reward.
    EXPECT_EQ(magician.GetDialogueOverride(), &*magician.giveRewardRepeatDialogue);
}

} // namespace
