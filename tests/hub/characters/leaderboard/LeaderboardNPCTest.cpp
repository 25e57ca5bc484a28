// The hub's leaderboard character on its shipped template: shown only after the tutorial, idle for the
// rest of a day whose daily run was booked, booking a finished daily run after its salute (and only a
// daily one), its reaction lines and its offer's refusal; its bird's flight and the hoop kid's trail.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/CharactersInstall.hpp"
#include "hub/characters/leaderboard/HoopTrail.hpp"
#include "hub/characters/leaderboard/LeaderboardBird.hpp"
#include "hub/characters/leaderboard/LeaderboardLink.hpp"
#include "hub/characters/leaderboard/LeaderboardNPC.hpp"
#include "items/UpgradeItem.hpp"
#include "stage/SessionFixture.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using Session = GameSessionController;
using State = Session::LEADERBOARD_STATE;
using Challenge = Session::LEADERBOARD_CHALLENGE;

// Replaces the opening of the shop with a counter, so the tests can tell whether an interaction
// got that far without building a shop. The hook is shared and captures this fixture, so the
// destructor clears it.
class LeaderboardNPCTest : public SessionTest {
protected:
    LeaderboardNPCTest()
    {
        SaveManager::Initialize();
        CharactersInstall::RegisterSideCharacterTemplates();
        LeaderboardLink::Shop().openShop = [this](engine::SceneObject&) {
            ++shopsOpened;
            return true;
        };
    }
    ~LeaderboardNPCTest() override { LeaderboardLink::Shop().openShop = {}; }

    LeaderboardNPC& Make()
    {
        engine::SceneObject& root = engine::Templates::Instantiate("Leaderboard_NPC", {});
        LeaderboardNPC* npc = root.GetComponent<LeaderboardNPC>();
        EXPECT_NE(npc, nullptr);
        return *npc;
    }
    // The current clip's name is how most of these tests see the character's state; a dash stands
    // for a missing animator.
    static std::string Anim(LeaderboardNPC& npc) { return npc.m_Anim.Get() ? npc.m_Anim->GetCurrentAnimation() : "-"; }

    int shopsOpened = 0;
};

// Two conditions are kept apart: the character shows only if the tutorial was passed and the hub
// does not hide it, while its board and cloud depend on the tutorial alone.
TEST_F(LeaderboardNPCTest, BeforeTheTutorialItsBoardAndCloudHideWithIt)
{
    struct Case {
        int passedTuto;
        bool forceInactive;
        bool active, boardShown, cloudShown;
    };
    const Case cases[] = {
        {0, false, false, false, false},
        {0, true, false, false, false},
        {1, false, true, true, true},
        {1, true, false, true, true},   // hidden by the hub, its board and cloud stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tutorial " + std::to_string(c.passedTuto) + (c.forceInactive ? " forced" : ""));
        SaveManager::SetInt(LeaderboardNPC::kHasPassedTutoKey, c.passedTuto);
        LeaderboardNPC& npc = Make();
        npc.Init(c.forceInactive);
        EXPECT_EQ(npc.GetObject().ActiveSelf(), c.active);
        // Asserted first, since the next line reads the first board sprite.
        ASSERT_EQ(npc.m_BoardSprites.size(), 1u);
        EXPECT_EQ(npc.m_BoardSprites[0]->IsEnabled(), c.boardShown);
        EXPECT_EQ(npc.m_CloudPlatform->ActiveSelf(), c.cloudShown);
        // Each case needs a fresh character, because Init reads the save once; the step lets the
        // old one go before the next is made.
        engine::Destroy(&npc.GetObject());
        StepFixed();
    }
}

TEST_F(LeaderboardNPCTest, ADailyRunBookedTodayKeepsItIdleButNotRightAfterAWeeklyRun)
{
    SaveManager::SetInt(LeaderboardNPC::kHasPassedTutoKey, 1);
    // A booking is saved as the seed of its day, so any other value, such as yesterday's or 0,
    // does not count as booked today.
    const int today = Session::GetDailyRunSeed();
    struct Case {
        int booked;
        Challenge challenge;
        State state;
        const char* anim;
    };
    // The second and third rows differ only in the session's state: with a weekly run just
    // completed the character keeps its bird despite today's booking, so that it can salute that
    // run first.
    const Case cases[] = {
        {today, Challenge::DAILY_RUN, State::NO_RUN_SCHEDULED, "idle"},
        {today, Challenge::WEEKLY_RUN, State::NO_RUN_SCHEDULED, "idle"},
        {today, Challenge::WEEKLY_RUN, State::HAS_COMPLETED_RUN, "idle bird"},
        {today - 1, Challenge::DAILY_RUN, State::NO_RUN_SCHEDULED, "idle bird"},
        {0, Challenge::DAILY_RUN, State::NO_RUN_SCHEDULED, "idle bird"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("booked " + std::to_string(c.booked) + " state " + std::to_string(static_cast<int>(c.state)));
        // The save and the session are set before Init, which already picks the clip; no step runs
        // before it is read.
        SaveManager::SetInt(LeaderboardNPC::DAILY_LEADERBOARD_SUBMITTED, c.booked);
        Session::LeaderboardChallenge = c.challenge;
        Session::SetLeaderboardState(c.state);
        LeaderboardNPC& npc = Make();
        npc.Init(false);
        EXPECT_EQ(Anim(npc), c.anim);
        engine::Destroy(&npc.GetObject());
        StepFixed();
    }
}

// Both kinds of run go through the same salute and both clear the finished state, but only the
// daily one leaves a booking in the save.
TEST_F(LeaderboardNPCTest, BackFromARunItSalutesFirstThenBooksOnlyADailyRun)
{
    SaveManager::SetInt(LeaderboardNPC::kHasPassedTutoKey, 1);
    for (const Challenge challenge : {Challenge::DAILY_RUN, Challenge::WEEKLY_RUN}) {
        const bool daily = challenge == Challenge::DAILY_RUN;
        SCOPED_TRACE(daily ? "daily" : "weekly");
        SaveManager::SetInt(LeaderboardNPC::DAILY_LEADERBOARD_SUBMITTED, 0);
        Session::LeaderboardChallenge = challenge;
        Session::SetLeaderboardState(State::HAS_COMPLETED_RUN);
        shopsOpened = 0;
        LeaderboardNPC& npc = Make();
        npc.Init(false);
        EXPECT_TRUE(npc.IsWaitingToSalute()) << "it waits for the hero on the left side";
        // While it waits to salute, an interaction is turned away, so the shop cannot open before
        // the run has been dealt with.
        npc.OnInteract();
        EXPECT_EQ(shopsOpened, 0) << "no shop before the salute";
        // The salute's end (its last frame) books the run and brings the bird back.
        npc.m_Anim->PlayAnimation(LeaderboardNPC::kSaluteBird, true);
        // The salute is played by hand, as no hero is there to set it off. The loop ends when the
        // animator leaves that clip, and the cap of 400 steps keeps a stuck clip from hanging the
        // test.
        for (int i = 0; i < 400 && Anim(npc) == LeaderboardNPC::kSaluteBird; ++i) StepFixed();
        EXPECT_EQ(Session::LeaderboardState(), State::NO_RUN_SCHEDULED);
        // The weekly pass must leave the 0 written at its start.
        EXPECT_EQ(SaveManager::GetInt(LeaderboardNPC::DAILY_LEADERBOARD_SUBMITTED), daily ? Session::GetDailyRunSeed() : 0);
        EXPECT_NE(Anim(npc), LeaderboardNPC::kSaluteBird);
        npc.OnInteract();
        EXPECT_EQ(shopsOpened, 1) << "booked, it sells again";
        // A salute that ends without a finished run books nothing.
        SaveManager::SetInt(LeaderboardNPC::DAILY_LEADERBOARD_SUBMITTED, 0);
        // The state was cleared by the first salute, so this second end finds no finished run,
        // even in the daily pass.
        npc.OnEndOfSalute();
        EXPECT_EQ(SaveManager::GetInt(LeaderboardNPC::DAILY_LEADERBOARD_SUBMITTED), 0);
        engine::Destroy(&npc.GetObject());
        StepFixed();
    }
}

// The clip playing at the moment of the interaction decides which salute is used, and closing
// answers with the matching way back, so the bird neither appears nor vanishes in between.
TEST_F(LeaderboardNPCTest, TalkingSalutesWithOrWithoutTheBirdAndClosingSalutesBack)
{
    SaveManager::SetInt(LeaderboardNPC::kHasPassedTutoKey, 1);
    LeaderboardNPC& npc = Make();
    npc.Init(false);
    struct Case {
        const char* before;
        const char* salute;
        const char* back;
    };
    const Case cases[] = {{"idle", "salute", "salute back"}, {"idle bird", "salute bird", "salute bird back"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        npc.m_Anim->PlayAnimation(c.before, true);
        npc.OnInteract();
        EXPECT_EQ(Anim(npc), c.salute);
        // The bubble's flag follows the animation during an update, so a step has to pass before
        // it is read.
        StepFixed();
        EXPECT_TRUE(npc.m_InfoBubble->m_InteractionActive) << "its bubble holds while it salutes";
        npc.OnCloseUI(false);
        EXPECT_EQ(Anim(npc), c.back);
    }
    npc.m_Anim->PlayAnimation("idle", true);
    // Neither a salute nor a shop is open here, so closing must leave the idle clip alone.
    npc.OnCloseUI(true);
    EXPECT_EQ(Anim(npc), "idle") << "closing without a salute changes nothing";
    StepFixed();
    EXPECT_FALSE(npc.m_InfoBubble->m_InteractionActive);
    // One opening for each of the two interactions; closing opens nothing.
    EXPECT_EQ(shopsOpened, 2);
}

// Just the two run items get the line about a run. Everything else falls through to the line about
// viewing, including an ID that has nothing to do with the boards.
TEST_F(LeaderboardNPCTest, ItsReactionNamesARunOrTheBoards)
{
    const struct {
        const char* id;
        const char* line;
    } cases[] = {
        {"LEADERBOARD_DAILY_RUN", "LEADERBOARD_RUN_SELECTED"},
        {"LEADERBOARD_WEEKLY_RUN", "LEADERBOARD_RUN_SELECTED"},
        {"LEADERBOARD_SHOW", "LEADERBOARD_VIEWED"},
        {"GEM_BAG", "LEADERBOARD_VIEWED"},
    };
    for (const auto& c : cases) {
        UpgradeItem item;
        item.m_ID = c.id;
        EXPECT_EQ(LeaderboardNPC::GetItemSelectedLine(item), c.line) << c.id;
    }
}

// Refusing at index 1 keeps the lines up to and including the choice, drops the two after it and
// appends the shop's opening line: 2 + 1 = 3 lines. The dialogue passed in is changed in place.
TEST_F(LeaderboardNPCTest, ARefusedOfferEndsAtTheChoiceAndTheShopsOpeningFollows)
{
    LeaderboardNPC& npc = Make();
    npc.m_OpeningLineinShop = "LB_OPENING";
    CharacterDialogue offer{"offer"};
    for (int i = 1; i <= 4; ++i) offer.m_Lines.emplace_back("Dialogues/LB_OFFER_LINE_" + std::to_string(i), CharacterCatalogue::CHARACTER_ID::LEADERBOARD_NPC);
    npc.firstEver = false;
    npc.OnMissionDialogueChoice(offer, 1, false);
    ASSERT_EQ(offer.m_Lines.size(), 3u);
    EXPECT_EQ(offer.m_Lines[1].text, "Dialogues/LB_OFFER_LINE_2");
    EXPECT_EQ(offer.m_Lines[2].text, "LB_OPENING");
    EXPECT_EQ(offer.m_Lines[2].characterID, CharacterCatalogue::CHARACTER_ID::LEADERBOARD_NPC);
    EXPECT_EQ(offer.m_Lines[2].navInfo, CharacterDialogue::NAV_INFO::OK);
    EXPECT_FALSE(offer.m_Lines[2].choiceEvent) << "the appended line asks nothing";
}

TEST_F(LeaderboardNPCTest, ItsBirdShedsItsFeathersAndFliesAlongItsCurve)
{
    engine::SceneObject& root = engine::Templates::Instantiate("Leaderboard_bird", engine::Vec3{100.0f, -50.0f, 0.0f});
    LeaderboardBird& bird = *root.GetComponent<LeaderboardBird>();
    ASSERT_EQ(bird.m_BirdFeathers.size(), 3u);
    // The feathers are set loose in the bird's first step, so their parent and velocity can be
    // read only after it.
    StepFixed();
    for (const auto& handle : bird.m_BirdFeathers) {
        engine::SceneObject* feather = handle.Get();
        ASSERT_NE(feather, nullptr);
        EXPECT_TRUE(feather->ActiveSelf());
        EXPECT_EQ(feather->Parent(), nullptr) << "left where the bird took off";
        const engine::Rigidbody& body = *feather->GetComponent<engine::Rigidbody>();
        const engine::Vec2 v = body.Velocity();
        // Thrown upward at 30..100, then one step of gravity has acted on it.
        const float fall = std::abs(engine::Physics::Get().Gravity().y) * body.GravityScale() * static_cast<float>(engine::Time::FixedDeltaTime());
        // Gravity only pulls down, so the fall widens just the lower limit of y, while the slack
        // covers rounding.
        const float slack = 1e-3f;
        EXPECT_TRUE(v.x >= -40.0f && v.x <= 40.0f && v.y >= 30.0f - fall - slack && v.y <= 100.0f + slack) << v.x << ", " << v.y;
    }
    // With the step above this makes 50, the number the expected flight time is based on.
    StepFixed(49);
    // 50 steps of 1/50 s over 2.5 s of flight: 0.4 of the way.
    const float t = 50.0f * static_cast<float>(engine::Time::FixedDeltaTime()) / bird.m_FlyDuration;
    EXPECT_NEAR(bird.m_FlyTimer, t, 1e-4f);
    // Sideways the flight is even: 0.4 * 170 = 68, so x is 168. Upward the same 170 is scaled by
    // the curve's value at that time instead.
    EXPECT_NEAR(root.Position().x, 100.0f + t * 170.0f, 1e-2f);
    EXPECT_NEAR(root.Position().y, -50.0f + bird.m_FlyCurve.Evaluate(t) * 170.0f, 1e-2f);
    EXPECT_GT(root.Position().y, -50.0f) << "the shipped curve climbs";
}

// Each call takes away the share fadeOutTime * frameSeconds of the alpha that is left, so a larger
// fadeOutTime fades faster. In the third frame 2 * 0.25 = 0.5 halves 0.25 to 0.125. In the fourth
// the product is 2, which is held to 1, so the alpha ends at 0 and not below it.
TEST_F(LeaderboardNPCTest, TheHoopTrailFadesTowardNothing)
{
    engine::SceneObject& o = world.CreateObject("trail");
    auto& renderer = o.AddComponent<engine::SpriteRenderer>();
    HoopTrail& trail = o.AddComponent<HoopTrail>();
    trail.sr = &renderer;
    const struct {
        float fadeOutTime, frameSeconds, alpha;
    } frames[] = {{1.0f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.25f}, {2.0f, 0.25f, 0.125f}, {4.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}};
    // The renderer is shared by all the frames, so each expected alpha builds on the one before
    // and their order matters.
    for (const auto& f : frames) {
        trail.fadeOutTime = f.fadeOutTime;
        trail.Fade(f.frameSeconds);
        EXPECT_NEAR(renderer.GetColor().a, f.alpha, 1e-6f);
    }
}

} // namespace
