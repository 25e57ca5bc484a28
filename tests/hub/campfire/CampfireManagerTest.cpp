// The hub's campfire: its look and company by the progress, the group choice, the figure seats, the
// hide requests, the prompting character's timing and the pointer over the seated speaker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "bosses/framework/BossId.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/campfire/CampfireLinks.hpp"
#include "hub/campfire/CampfireSpeakerPointer.hpp"
#include "hub/campfire/PromptFire.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "tests/hub/campfire/CampfireTestRooms.hpp"

namespace {

// Sorted, so that the comparison does not depend on the order in which the company was seated. A
// handle whose character is gone is skipped and so shows up as a missing seat, while two
// characters on one seat would list it twice.
std::vector<int> SeatsTaken(const CampfireManager& campfire)
{
    std::vector<int> seats;
    for (const auto& h : campfire.curCampfireNPCs()) {
        if (const NPC* npc = h.Get()) seats.push_back(npc->CampfireSeatIndex());
    }
    std::sort(seats.begin(), seats.end());
    return seats;
}

bool AllActive(const std::vector<engine::Handle<engine::SceneObject>>& objects, bool active)
{
    // A handle to a destroyed object fails the check for either value of active, so a lost object
    // is not mistaken for a hidden one. An empty list passes for both values.
    return std::all_of(objects.begin(), objects.end(), [active](const auto& h) { return h.Get() && h.Get()->ActiveSelf() == active; });
}

class CampfireManagerTest : public CampfireRoomsTest {};

TEST_F(CampfireManagerTest, PhasesByTotalRunsSetObjectsLightsSeatsAndFigureSeats)
{
    struct Case {
        const char* name;
        int runs;
        bool completed;
        // The fire has a lit and an unlit look, each with its own flag. Both hidden means there is
        // no fire at all, as before the first run; none of the cases shows both looks together.
        bool campfireHidden;
        bool unlitHidden;
        // Kept apart from campfireHidden because the two do not go together: in the completed game
        // the fire burns with its firefly lights off.
        bool lights;
        std::vector<int> seats;
        bool prompter;
    };
    // From three runs on (and once the game is complete) the one authored group here sits: seats 0, 2, 3.
    const Case cases[] = {
        {"no run yet", 0, false, true, true, false, {}, false},
        {"one run: the fire is being built", 1, false, true, false, false, {0, 2}, true},
        {"two runs: the fire just built", 2, false, false, true, true, {0, 1, 2}, false},
        {"three runs", 3, false, false, true, true, {0, 2, 3}, false},
        {"twelve runs", 12, false, false, true, true, {0, 2, 3}, false},
        {"completed before any run", 0, true, false, true, false, {0, 2, 3}, false},
        {"completed after one run", 1, true, false, true, false, {0, 2, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for each case, 0 included, so that a completed game does not carry over into the
        // next case.
        SaveManager::SetInt(OverworldEvents::DefeatedKey(BossId::BOSS::ENCHANTRESS), c.completed ? 1 : 0);
        CampfireManager& campfire = Campfire(c.runs);
        // With a single group left to draw from, the company from three runs on does not depend on
        // chance, and the seats can be named in the table.
        campfire.campfireGroups.resize(1);   // "old hands"
        campfire.InitCampfire();
        EXPECT_EQ(campfire.CampfireHidden(), c.campfireHidden);
        EXPECT_EQ(campfire.UnlitCampfireHidden(), c.unlitHidden);
        EXPECT_TRUE(AllActive(campfire.m_ObjectsToHideWhenCampfireNotPresent, !c.campfireHidden));
        EXPECT_TRUE(AllActive(campfire.m_ObjectsToShowWhenCampfireNotPresent, c.campfireHidden));
        EXPECT_TRUE(AllActive(campfire.m_UnlitCampfireObjects, !c.unlitHidden));
        EXPECT_TRUE(AllActive(campfire.m_FireflyLights, c.lights));
        EXPECT_EQ(SeatsTaken(campfire), c.seats);
        EXPECT_EQ(campfire.Prompter() != nullptr, c.prompter);
        const std::set<int> taken(c.seats.begin(), c.seats.end());
        for (int seat = 0; seat < CampfireManager::kSeatCount; ++seat) {
            // A figure seat is on where there is a fire, lit or unlit, and nobody sits. After one
            // run the unlit fire shows and 0 and 2 are taken, which leaves 1 and 3 on; with no run
            // both looks are hidden, so no seat is on although none is taken.
            const bool on = !(c.campfireHidden && c.unlitHidden) && !taken.count(seat);
            EXPECT_EQ(campfire.IsAmiiboSeatOn(seat), on) << "figure seat " << seat;
            // Until the figure menu answers, no figure seat shows.
            EXPECT_FALSE(campfire.amiiboSeats[seat].Get()->ActiveSelf());
        }
        for (const auto& h : campfire.curCampfireNPCs()) {
            const NPC* npc = h.Get();
            ASSERT_NE(npc, nullptr);
            EXPECT_TRUE(npc->IsSitting());
            EXPECT_EQ(npc->CurrentLevel(), left);
            EXPECT_EQ(npc->Facing() > 0.0f, npc->CampfireSeatIndex() < 2) << "seats 0 and 1 face right";
        }
        // Its company goes with it, as the hub's scene takes them all.
        campfire.ResetCampfire();
        engine::DestroyImmediate(&campfire.GetObject());
        // The saved flag outlives the campfire, and once it is set no new prompter is made, so it
        // is cleared for the next case.
        SaveManager::SetInt(OverworldEvents::PROMPTED_CAMPFIRE, 0);
    }
}

TEST_F(CampfireManagerTest, SeatOrdersAndTheSwordAtTheBuildingFire)
{
    CampfireManager& campfire = Campfire(1);
    campfire.InitCampfire();
    NPC* sword = campfire.GetNPCInSeat(0);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->ID(), ID::ADVENTURER_SWORD);
    // The special order belongs to the sword in seat 0 at this fire. Moved on to seat 1 below, the
    // same character takes that seat's ordinary order, -749.
    EXPECT_EQ(sword->m_SpriteRenderer->SortingOrder(), CampfireManager::kSwordSortingOrder);
    EXPECT_EQ(campfire.GetNPCInSeat(2)->m_SpriteRenderer->SortingOrder(), -748);
    // The sword's seated loop is long enough for its last strike.
    EXPECT_GT(sword->m_Animated->GetAnimation(NPC::kSitIdleAnim)->FrameCount(), 360);

    // Cycling moves everyone one seat on, with that seat's facing and order.
    campfire.DebugCycleCampfire();
    EXPECT_EQ(campfire.GetNPCInSeat(1), sword);
    EXPECT_EQ(sword->m_SpriteRenderer->SortingOrder(), -749);
    // Seats 0 and 2 have become 1 and 3. The figure seats must follow at once: 0 is freed and
    // comes on, 3 is now taken and goes off.
    EXPECT_EQ(SeatsTaken(campfire), (std::vector<int>{1, 3}));
    EXPECT_TRUE(campfire.IsAmiiboSeatOn(0));
    EXPECT_FALSE(campfire.IsAmiiboSeatOn(3));
}

TEST(CampfireSwordTest, StrikesAreHeardWithin48OfTheScreensEdges)
{
    const struct {
        float x;
        bool heard;
    } cases[] = {{0.0f, true}, {-148.0f, true}, {-148.5f, false}, {148.0f, true}, {148.5f, false}, {-400.0f, false}};
    // The limit itself is still heard: with the screen's edges at -100 and 100, a strike at 148.0
    // is 48 outside and counts, while one at 148.5 does not. Both sides are tried because each has
    // its own comparison.
    for (const auto& c : cases) EXPECT_EQ(CampfireManager::IsTinkHeard(c.x, -100.0f, 100.0f), c.heard) << c.x;
}

TEST_F(CampfireManagerTest, ABuildingGroupWithoutTheSwordStillSitsAndSaysSoOnce)
{
    engine::LogCapture log;
    CampfireManager& campfire = Campfire(1);
    // Replaces the shipped building group by one whose single character sits in seat 3, so the
    // lookup for the sword finds nothing while there is still somebody to seat.
    campfire.npcsBuildingFireGroup = OneSeatGroup("no sword", ID::MINER_GREEN, 1, 3);
    campfire.InitCampfire();
    campfire.InitCampfire();
    // One entry after two set-ups also shows that the second replaced the company of the first;
    // had it been added to, seat 3 would be listed twice.
    EXPECT_EQ(SeatsTaken(campfire), (std::vector<int>{3}));
    int named = 0;
    for (const engine::LogLine& line : log.Lines())
        if (line.text.find("seats no ADVENTURER_SWORD") != std::string::npos) ++named;
    EXPECT_EQ(named, 1);
}

TEST_F(CampfireManagerTest, ASurfaceCharacterExcludesItsGroupAGuildOneDoesNot)
{
    CampfireManager& campfire = Campfire(5);
    // The second group has no surface character standing about in these cases, so there is
    // something to draw even when the first is excluded. That is what lets the loop insist on a
    // current group at each visit.
    campfire.campfireGroups = {OneSeatGroup("with smiley", ID::MINER_SMILEY, 1), OneSeatGroup("with green", ID::MINER_GREEN, 1, 1)};
    // A fixed seed makes the draws the same on each run. With equal weights, thirty visits give an
    // eligible group ample chance to come up, so not seeing it means that it was excluded.
    engine::Random::InitState(99);
    struct Case {
        const char* name;
        Level* smileyAt;
        bool smileyGroupSeen;
    };
    const Case cases[] = {{"smiley in the left room", left, false}, {"smiley in the pit", pit, false}, {"smiley in the guild", guild, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NPC& smiley = Stand(ID::MINER_SMILEY, *c.smileyAt);
        bool seen = false;
        for (int visit = 0; visit < 30; ++visit) {
            campfire.InitCampfire();
            ASSERT_NE(campfire.CurGroup(), nullptr);
            if (campfire.CurGroup()->name == "with smiley") seen = true;
        }
        EXPECT_EQ(seen, c.smileyGroupSeen);
        // The character has to be gone before the next case stands another one elsewhere: a smiley
        // left behind in the pit would exclude the group in the guild case too.
        smiley.RemoveSafely();
        StepFixed(1);
    }
}

TEST_F(CampfireManagerTest, EligibleGroupsWeighingNothingSeatNobodyAndLeaveEveryFigureSeat)
{
    engine::LogCapture log;
    CampfireManager& campfire = Campfire(4);
    campfire.campfireGroups = {OneSeatGroup("zero", ID::MINER_GREEN, 0), OneSeatGroup("also zero", ID::MINER_BEARD, 0)};
    campfire.InitCampfire();
    EXPECT_EQ(campfire.CurGroup(), nullptr);
    EXPECT_TRUE(campfire.curCampfireNPCs().empty());
    // The fire is there after four runs, so an empty company leaves each seat to the figures,
    // unlike the case without any run, where no seat is on.
    for (int seat = 0; seat < CampfireManager::kSeatCount; ++seat) EXPECT_TRUE(campfire.IsAmiiboSeatOn(seat));
    // Drawing nobody from groups that weigh nothing is an accepted outcome and must not be
    // reported as an error.
    for (const engine::LogLine& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::ERROR) << line.text;
    // A zero group among weighted ones is never drawn.
    campfire.campfireGroups.push_back(OneSeatGroup("weighted", ID::MINER_MOLE, 2));
    for (int visit = 0; visit < 20; ++visit) {
        campfire.InitCampfire();
        ASSERT_NE(campfire.CurGroup(), nullptr);
        EXPECT_EQ(campfire.CurGroup()->name, "weighted");
    }
}

TEST_F(CampfireManagerTest, TheFigureMenuHearsEverySeatSwitch)
{
    std::vector<std::pair<std::string, bool>> heard;
    // Set before the campfire is made, so that the switches of the set-up itself are heard. The
    // seat object is told apart by the name of its parent, which carries the seat number.
    CampfireLinks::Get().setAmiiboSeatActive = [&heard](engine::SceneObject& seat, bool on) { heard.emplace_back(seat.Parent()->Name(), on); };
    CampfireManager& campfire = Campfire(2);
    campfire.InitCampfire();
    // The link is shared and the function holds a reference to the local list, so it has to be
    // emptied before this test returns; a later switch would otherwise write to a list that no
    // longer exists.
    CampfireLinks::Get().setAmiiboSeatActive = {};
    // The last switch of the set-up: the just-built fire's three take seats 0 to 2.
    ASSERT_GE(heard.size(), 4u);
    // The set-up may switch a seat more than once, so the four final calls are compared, one for
    // each seat in rising order. The size check above keeps end() - 4 inside the list.
    const std::vector<std::pair<std::string, bool>> last(heard.end() - 4, heard.end());
    const std::vector<std::pair<std::string, bool>> expected = {
        {"campfire seat 0", false}, {"campfire seat 1", false}, {"campfire seat 2", false}, {"campfire seat 3", true}};
    EXPECT_EQ(last, expected);
}

TEST_F(CampfireManagerTest, TwoHideRequestsNeedTwoReleases)
{
    CampfireManager& campfire = Campfire(2);
    campfire.InitCampfire();
    auto shown = [&campfire] {
        int n = 0;
        for (const auto& h : campfire.curCampfireNPCs()) n += h.Get()->GetObject().ActiveSelf() ? 1 : 0;
        return n;
    };
    ASSERT_EQ(shown(), 3);
    // Requests are counted. Two hides need two releases, so the third step still shows nobody and
    // the fourth shows all three. The fifth is a release too many and must not push the count
    // below zero, or the single hide after it would fail to hide anyone.
    const struct {
        bool hide;
        int shown;
    } steps[] = {{true, 0}, {true, 0}, {false, 0}, {false, 3}, {false, 3}, {true, 0}, {false, 3}};
    for (const auto& s : steps) {
        campfire.HideNPCs(s.hide);
        EXPECT_EQ(shown(), s.shown);
    }
}

TEST_F(CampfireManagerTest, DeveloperGroupSelection)
{
    CampfireManager& campfire = Campfire(5);
    campfire.InitCampfire();
    // Numbers from 1 name a group by its place in the list, and 0 moves on to the next one,
    // wrapping at the end: from group 1 four zeros go through 2, 3 and 4 and back to 1. With four
    // groups, 5 and -1 are out of range and leave the seated group as it is.
    const struct {
        int i;
        const char* seated;
    } steps[] = {{1, "old hands"},         {0, "adventurers"},          {0, "smiley's friends"},
                 {0, "the shield's company"}, {0, "old hands"},         {4, "the shield's company"},
                 {3, "smiley's friends"},  {5, "smiley's friends"},     {-1, "smiley's friends"}};
    for (const auto& s : steps) {
        campfire.CampfireGroup(s.i);
        ASSERT_NE(campfire.CurGroup(), nullptr) << s.i;
        EXPECT_EQ(campfire.CurGroup()->name, s.seated) << s.i;
    }
}

// --- The prompting character ---------------------------------------------------------------------

class PromptFireTest : public CampfireRoomsTest {
protected:
    PromptFireTest()
    {
        engine::SceneObject& canvas = world.CreateObject("canvas");
        canvas.AddComponent<engine::Canvas>();
        box = &DialogueBox::Build(canvas);
        // The box is fed empty presses and a fixed control type, so no real device can move the
        // dialogue on. A test that wants the box gone closes it itself.
        box->m_InputSource = [] { return DialogueBox::Presses{}; };
        box->m_ControlTypeSource = [] { return PlayerInput::CONTROL_TYPE::KEYS; };
        // The prompter takes a lock on the player's input as soon as it is made, so this has to
        // exist before a campfire is set up.
        input = &world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    }
    DialogueBox* box = nullptr;
    PlayerInput* input = nullptr;
};

TEST_F(PromptFireTest, TalksAfterThirtyStepsOrFiftyFromTheTitleCountedOnlyOutsideItAndWithoutAFade)
{
    struct Case {
        const char* name;
        bool fromTitle;
        int titleSteps;   // steps the title still shows after the prompter came
        bool fade;
        int talksAfter;   // steps after creation; -1: 30 once the fade is over
    };
    const Case cases[] = {
        {"in the hub", false, 0, false, 30},
        {"from the title", true, 0, false, 50},
        {"from the title, shown 40 steps more", true, 40, false, 90},
        {"behind a screen fade", false, 0, true, -1},
    };
    TransitionController::RegisterTemplate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the prompter is made, because the longer wait is chosen then: in the second
        // case the title is off again before the first step runs, and the wait is still 50.
        StageController::inTitleScreen = c.fromTitle;
        engine::SceneObject* fade = c.fade ? &engine::Templates::Instantiate(TransitionController::kTemplateName) : nullptr;
        CampfireManager& campfire = Campfire(1);
        campfire.InitCampfire();
        PromptFire* prompter = campfire.Prompter();
        ASSERT_NE(prompter, nullptr);
        EXPECT_TRUE(input->IsLockHeld(PromptFire::DISABLE_INPUT_KEY));
        int talkedAt = 0;
        int fadingSteps = 0;
        for (int step = 1; step <= 300 && !talkedAt; ++step) {
            // Steps under the title do not count towards the wait. With titleSteps at 40, steps 1
            // to 40 are lost and the 50 are counted from step 41, so the talk comes at 90.
            if (step > c.titleSteps) StageController::inTitleScreen = false;
            // Read before the step, so this counts the steps that began under the fade. The
            // instance is checked first because the other cases make no fade.
            if (TransitionController::Instance() && TransitionController::Instance()->IsFading()) ++fadingSteps;
            StepFixed(1);
            // A box whose opening is only scheduled counts as talking, since the prompter has done
            // its part by then.
            if (box->IsActive() || box->IsOpenScheduled()) talkedAt = step;
        }
        if (c.talksAfter >= 0) {
            EXPECT_EQ(talkedAt, c.talksAfter);
        } else {
            ASSERT_GT(fadingSteps, 5) << "the fade ran";
            // The wait starts when the fade has ended. One step of slack is allowed because the
            // fade can end in the middle of a step, before or after the prompter looks at it.
            EXPECT_NEAR(talkedAt, fadingSteps + PromptFire::kDialogueDelayFrames, 1);
        }
        {
            // The lock seen right after the creation has been given back by the time the talk
            // begins, so the prompter does not hold the input through its own dialogue.
            EXPECT_FALSE(input->IsLockHeld(PromptFire::DISABLE_INPUT_KEY));
        }
        if (box->IsActive()) box->Close();
        StepFixed(2);
        if (fade) engine::DestroyImmediate(fade);
        engine::DestroyImmediate(&campfire.GetObject());
        // Closing the box above saves the prompt as done, so the reset must come after it;
        // otherwise the next case would get no prompter.
        SaveManager::SetInt(OverworldEvents::PROMPTED_CAMPFIRE, 0);
        // A lock left under this key would let the next case's check for it pass without its own
        // prompter having taken one.
        if (PlayerInput::instance) PlayerInput::instance->EnableInput(PromptFire::DISABLE_INPUT_KEY);
    }
}

TEST_F(PromptFireTest, ClosingSavesThePromptAndItWalksOffTwentyFiveStepsLaterAndIsNotMadeAgain)
{
    CampfireManager& campfire = Campfire(1);
    campfire.InitCampfire();
    PromptFire* prompter = campfire.Prompter();
    ASSERT_NE(prompter, nullptr);
    StepFixed(30);
    ASSERT_TRUE(box->IsActive() || box->IsOpenScheduled());
    // Gives a box that was only scheduled at the check above the time to open before it is closed.
    StepFixed(5);
    box->Close();
    EXPECT_EQ(SaveManager::GetInt(OverworldEvents::PROMPTED_CAMPFIRE), 1);
    const float x = prompter->GetObject().Position().x;
    // Stops one step short of the walk: after 24 steps it still idles, and the 25th starts it.
    StepFixed(24);
    EXPECT_EQ(prompter->m_Animated->GetCurrentAnimation(), std::string(NPC::kIdleAnim));
    StepFixed(1);
    EXPECT_EQ(prompter->m_Animated->GetCurrentAnimation(), std::string(NPC::kWalkAnim));
    EXPECT_LT(prompter->Facing(), 0.0f);
    StepFixed(10);
    EXPECT_LT(prompter->GetObject().Position().x, x);
    // Far past the well it fades and goes.
    StepFixed(2000);
    EXPECT_FALSE(prompter->GetObject().ActiveSelf());
    // The prompter has been switched off but not destroyed, so the pointer held here is still good
    // and the campfire goes on returning it. A different address would mean that a second one was
    // made.
    campfire.InitCampfire();
    EXPECT_EQ(campfire.Prompter(), prompter) << "once prompted nobody new is made";
}

// --- The pointer over the speaker ----------------------------------------------------------------

class SpeakerPointerTest : public PromptFireTest {
protected:
    CampfireSpeakerPointer& Pointer(CampfireManager& campfire) { return *campfire.campfireSpeakerPointer.Get(); }
    // Raises the event that the dialogue raises when the speaker changes, so a test can name any
    // speaker, seated or not, without playing lines for it.
    void Speak(ID id) { DialogueBox::OnChangeSpeakerEvent().Invoke(id); }
    // Steps until the pointer is in the state, at most limit; false when it never was.
    bool StepUntil(CampfireSpeakerPointer& pointer, CampfireSpeakerPointer::STATE state, int limit = 200)
    {
        // The state is looked at before each step, so a pointer already there costs no step, and
        // once more after the loop, so the outcome of the last step is not missed.
        for (int i = 0; i < limit; ++i) {
            if (pointer.State() == state) return true;
            StepFixed(1);
        }
        return pointer.State() == state;
    }
};

TEST_F(SpeakerPointerTest, OneSeatedCharacterShowsNoPointer)
{
    CampfireManager& campfire = Campfire(5);
    campfire.campfireGroups = {OneSeatGroup("alone", ID::MINER_GREEN, 1, 2)};
    campfire.InitCampfire();
    campfire.OnStartDialogueWithCampfireGroup();
    // With a single character seated there is nobody to tell apart, so the campfire does not even
    // start to listen and the speaker named next goes unheard.
    EXPECT_FALSE(campfire.IsListeningForChangeSpeaker());
    Speak(ID::MINER_GREEN);
    StepFixed(60);
    EXPECT_TRUE(StepUntil(Pointer(campfire), CampfireSpeakerPointer::STATE::HIDDEN, 1));
}

TEST_F(SpeakerPointerTest, FollowsEachSeatedSpeakerIgnoresOthersAndHidesWhenTheBoxCloses)
{
    CampfireManager& campfire = Campfire(2);   // sword 0, hat 1, canary 2
    campfire.InitCampfire();
    CampfireSpeakerPointer& pointer = Pointer(campfire);
    // The pointer may need some steps after the set-up to come to rest. Starting from HIDDEN makes
    // the first speaker a plain show and not a switch.
    ASSERT_TRUE(StepUntil(pointer, CampfireSpeakerPointer::STATE::HIDDEN));
    // Talking to one of the company opens the box and starts the listening.
    campfire.GetNPCInSeat(1)->OnInteract();
    EXPECT_TRUE(campfire.IsListeningForChangeSpeaker());
    StepFixed(1);
    ASSERT_TRUE(box->GetObject().ActiveSelf());

    Speak(ID::MINER_CANARY);
    // The first show happens within the event itself, before any step is run, and the pointer has
    // already been moved to the speaker.
    EXPECT_EQ(pointer.State(), CampfireSpeakerPointer::STATE::SHOW);
    EXPECT_EQ(pointer.TargetIndex(), 2);
    EXPECT_EQ(pointer.CurSeatIndex(), 2);
    const NPC* canary = campfire.GetNPCInSeat(2);
    EXPECT_FLOAT_EQ(pointer.GetObject().Position().x, canary->m_InfoBubble.Get()->GetObject().Position().x);
    // No seated bubble shows, so there is nothing to wait out: it fades in at once, rises 5 and bobs.
    StepFixed(4);
    EXPECT_GT(pointer.Alpha(), 0.0f);
    ASSERT_TRUE(StepUntil(pointer, CampfireSpeakerPointer::STATE::IDLE));
    EXPECT_GT(pointer.Alpha(), 0.99f);
    EXPECT_FLOAT_EQ(pointer.ShowY(), pointer.HideY() + 5.0f);

    // The hero and a character away from the fire change nothing.
    for (ID other : {ID::DELVAR, ID::MINER_MOLE}) {
        Speak(other);
        // The steps give a delayed reaction time to appear; checking right after the event would
        // miss it.
        StepFixed(5);
        EXPECT_EQ(pointer.State(), CampfireSpeakerPointer::STATE::IDLE);
        EXPECT_EQ(pointer.TargetIndex(), 2);
    }
    // Another seated speaker: out, over, and in again.
    Speak(ID::ADVENTURER_SWORD);
    // Unlike the first show, a change between two seated speakers is taken up by the next step, as
    // the pointer first has to leave the old seat.
    StepFixed(1);
    EXPECT_EQ(pointer.State(), CampfireSpeakerPointer::STATE::SWITCH);
    ASSERT_TRUE(StepUntil(pointer, CampfireSpeakerPointer::STATE::SHOW));
    EXPECT_EQ(pointer.CurSeatIndex(), 0);
    ASSERT_TRUE(StepUntil(pointer, CampfireSpeakerPointer::STATE::IDLE));

    // The box closes: the pointer goes and the campfire stops listening.
    box->Close();
    // The box can take several steps to go after Close, and its object stays active until then.
    // The further step below gives the campfire a turn with the box gone, which is when it stops
    // listening.
    for (int i = 0; i < 60 && box->GetObject().ActiveSelf(); ++i) StepFixed(1);
    StepFixed(1);
    EXPECT_FALSE(campfire.IsListeningForChangeSpeaker());
    ASSERT_TRUE(StepUntil(pointer, CampfireSpeakerPointer::STATE::HIDDEN));
    EXPECT_EQ(pointer.CurSeatIndex(), -1);
    EXPECT_EQ(pointer.Alpha(), 0.0f);
    // The event still goes out, but the campfire no longer listens, so even a seated speaker does
    // not bring the pointer back.
    Speak(ID::MINER_CANARY);
    EXPECT_EQ(pointer.State(), CampfireSpeakerPointer::STATE::HIDDEN);
}

// The shipped company sits with its own lower bubbles: seated, each character shows its seated bubble
// in place of the standing one, and the pointer comes to rest over the speaker's seated bubble (the
// one whose showing it waits out before fading in).
TEST_F(SpeakerPointerTest, TheCompanySitsWithItsSeatedBubblesAndThePointerTakesThem)
{
    CampfireManager& campfire = Campfire(2);   // sword 0, hat 1, canary 2
    campfire.InitCampfire();
    for (int seat : {0, 1, 2}) {
        SCOPED_TRACE(seat);
        NPC* npc = campfire.GetNPCInSeat(seat);
        ASSERT_NE(npc, nullptr);
        InfoBubble* standing = npc->m_InfoBubble.Get();
        InfoBubble* seated = npc->m_SeatedInfoBubble.Get();
        ASSERT_NE(standing, nullptr);
        ASSERT_NE(seated, nullptr) << "a shipped character has a seated bubble";
        EXPECT_TRUE(seated->GetObject().ActiveSelf());
        EXPECT_FALSE(standing->GetObject().ActiveSelf());
        EXPECT_FLOAT_EQ(seated->GetObject().LocalPosition().y, standing->GetObject().LocalPosition().y - 10.0f);
        // Either bubble talks to the character.
        EXPECT_TRUE(seated->m_OverridePlayerAttack);
    }
    CampfireSpeakerPointer& pointer = Pointer(campfire);
    ASSERT_TRUE(StepUntil(pointer, CampfireSpeakerPointer::STATE::HIDDEN));
    campfire.GetNPCInSeat(1)->OnInteract();
    StepFixed(1);
    Speak(ID::MINER_CANARY);
    const engine::Vec3 bubble = campfire.GetNPCInSeat(2)->m_SeatedInfoBubble.Get()->GetObject().Position();
    EXPECT_FLOAT_EQ(pointer.GetObject().Position().x, bubble.x);
    // The hidden height is the bubble's less 10, rounded to a whole unit: a bubble at -200.4 gives
    // -210. As the pointer rises 5 from there, it rests about 5 below the bubble's own position.
    EXPECT_FLOAT_EQ(pointer.HideY(), std::round(bubble.y - 10.0f));

    // A character standing again (a scene's walk away from the bar) talks through its standing bubble.
    NPC* hat = campfire.GetNPCInSeat(1);
    // No step is run before the checks, so the bubbles have to change places within this call.
    hat->SetSitting(false);
    EXPECT_TRUE(hat->m_InfoBubble.Get()->GetObject().ActiveSelf());
    EXPECT_FALSE(hat->m_SeatedInfoBubble.Get()->GetObject().ActiveSelf());
}

// With the hero by the speaker its seated bubble shows as the talk starts: the pointer waits that
// out and fades in only once the bubble has been gone for its delay (without a bubble it fades in at
// once, as above).
TEST_F(SpeakerPointerTest, ThePointerWaitsOutTheSpeakersSeatedBubble)
{
    Player::RegisterTemplate();
    Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, {}).GetComponent<Player>();
    stage->m_Player = &hero;
    // The fixture starts in the pit, while the campfire and the hero of this test are in the left
    // room.
    stage->m_CurrentLevel = left;
    CampfireManager& campfire = Campfire(2);   // sword 0, hat 1, canary 2
    campfire.InitCampfire();
    CampfireSpeakerPointer& pointer = Pointer(campfire);
    ASSERT_NE(campfire.GetNPCInSeat(2)->m_SeatedInfoBubble.Get(), nullptr);
    InfoBubble& seated = *campfire.GetNPCInSeat(2)->m_SeatedInfoBubble.Get();
    seated.m_ShowOnlyWhenGrounded = false;   // these rooms have no floor to stand on
    // Both conditions are needed at the same time: the bubble showing, and the pointer at rest
    // after the set-up. The hero is put back on the detection point before each step, as there is
    // no floor to hold him there.
    for (int i = 0; i < 200 && !(seated.IsVisible() && pointer.State() == CampfireSpeakerPointer::STATE::HIDDEN); ++i) {
        hero.GetObject().SetPosition(seated.DetectionPoint());
        StepFixed(1);
    }
    ASSERT_TRUE(seated.IsVisible());
    ASSERT_EQ(pointer.State(), CampfireSpeakerPointer::STATE::HIDDEN);
    campfire.GetNPCInSeat(1)->OnInteract();
    // Comes after the interaction, which starts the listening; named earlier, the speaker would be
    // ignored. SHOW is entered at once, but the alpha stays at 0 for as long as the bubble is
    // waited out.
    Speak(ID::MINER_CANARY);
    ASSERT_EQ(pointer.State(), CampfireSpeakerPointer::STATE::SHOW);
    // The talk hides the bubbles (it plays out its going first); the pointer counts its delay from
    // the step the bubble is gone.
    int step = 0, goneAt = -1;
    // Ends on the first step that leaves the pointer visible. goneAt keeps the index of the first
    // step after which the bubble is gone, and step ends one past the last index run.
    for (; step < 120 && pointer.Alpha() == 0.0f; ++step) {
        StepFixed(1);
        if (goneAt < 0 && !seated.IsVisible()) goneAt = step;
    }
    ASSERT_GE(goneAt, 0) << "the talk hides the seated bubble";
    EXPECT_GT(pointer.Alpha(), 0.0f);
    // The extra 1 comes from that counting: if the bubble is gone at index 10 and the pointer
    // first shows DELAY_AFTER_INFO_BUBBLE steps later, step ends at 11 plus the delay, so the
    // difference is the delay plus 1.
    EXPECT_GE(step - goneAt, CampfireSpeakerPointer::DELAY_AFTER_INFO_BUBBLE + 1);
    EXPECT_LE(step - goneAt, CampfireSpeakerPointer::DELAY_AFTER_INFO_BUBBLE + 4) << "the fade starts then and shows within a step or two";
}

TEST_F(CampfireManagerTest, TheTunnelCentreFillsTheBubblesLink)
{
    CampfireManager& campfire = Campfire(3);
    campfire.InitCampfire();
    ASSERT_TRUE(campfire.TunnelCentreX().has_value());
    // The well's centre in the pit (the pit's room stands at the origin).
    EXPECT_FLOAT_EQ(*campfire.TunnelCentreX(), 272.0f);
}

} // namespace
