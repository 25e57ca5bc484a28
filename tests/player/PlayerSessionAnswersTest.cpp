// The session's save context answers from the real hero and his health bar: time spent dead for
// good is not the run's, and the assist's extra pips change the bar the player sees.
#include <gtest/gtest.h>

#include "hero/HeroDigTestSupport.hpp"
#include "player/PlayerInstall.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarObject.hpp"
#include "save/Accessibility.hpp"
#include "save/DigResults.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"

using digtest::HeroDigTest;

namespace {

class PlayerSessionAnswersTest : public HeroDigTest {
protected:
    PlayerSessionAnswersTest()
    {
        GameSessionController::ResetForTests();
        RunHistory::ResetForTests();
        Accessibility::ResetForTests();
        PlayerInstall::InstallLinks();
        GameSessionController::InitSession();   // the session's save context
    }
    ~PlayerSessionAnswersTest() override
    {
        SessionServices::SetHero(nullptr);
        GameSessionController::ResetForTests();
        Accessibility::ResetForTests();
        RunHistory::ResetForTests();
        SaveContext::ResetForTests();
        StageController::Stage = 0;
    }

    StageController& StageWith(Player& hero)
    {
        StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
        stage.m_Player = &hero;
        return stage;
    }
};

TEST_F(PlayerSessionAnswersTest, TimeAfterTheHeroDiedForGoodIsNotTheRunsTime)
{
    Player& p = MakeHero();
    StageWith(p);
    StageController::Stage = 2;
    DigResults& results = world.CreateObject("Stats").AddComponent<DigResults>();
    ASSERT_NE(RunHistory::Current(), nullptr);
    using ID = RunHistory::INT::ID;
    const int before = RunHistory::Current()->GetInt(ID::TIME_PLAYED);
    results.OnTimePlayed(1);
    EXPECT_FALSE(SaveContext::Session().IsHeroDeadForGood());
    EXPECT_EQ(RunHistory::Current()->GetInt(ID::TIME_PLAYED), before + 1) << "alive: the run counts";

    StageController::SetHealth(0);
    p.m_WillDie = true;
    p.Die();
    ASSERT_TRUE(p.IsDeadAndWontRevive());
    EXPECT_TRUE(SaveContext::Session().IsHeroDeadForGood());
    results.OnTimePlayed(1);
    results.OnTimePlayed(1);
    EXPECT_EQ(RunHistory::Current()->GetInt(ID::TIME_PLAYED), before + 1) << "dead for good: only the lifetime grows";
    EXPECT_EQ(results.TotalTimePlayed(), 3);
}

// The assist's pips, set from the options page, land on the hero's bar: at full health in the hub
// the hero is filled to the new maximum, in a stage his health stays.
TEST_F(PlayerSessionAnswersTest, TheAssistsExtraPipsChangeTheHerosBar)
{
    struct Case {
        const char* name;
        int stage;
        int healthBefore;
        int extraPips;
        int pipsAfter;
        int healthAfter;
    };
    const Case cases[] = {
        {"hub at full health fills up", 0, 8, 2, 6, 12},
        {"a stage keeps the health", 1, 8, 2, 6, 8},
        {"fewer pips cap the health", 1, 8, -2, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Accessibility::ResetForTests();
        HealthBarCanvas& canvas = HealthBarCanvas::CreateStandIn(world.ActiveScene(), 4);
        HealthBar& bar = canvas.m_Player->Bar();
        StageController::Stage = c.stage;
        StageController::SetHealth(c.healthBefore);
        ASSERT_TRUE(SaveContext::Session().HasHealthBar());
        EXPECT_EQ(SaveContext::Session().TotalPermPips(), 4);
        EXPECT_EQ(SaveContext::Session().MaxHealthHalfPips(), 8);
        if (c.extraPips < 0) {
            Accessibility::extraPips = -c.extraPips;   // as if two were given before
            Accessibility::SetExtraPips(0, false);
        } else {
            Accessibility::SetExtraPips(c.extraPips, false);
        }
        EXPECT_EQ(bar.GetTotalPermanentPips(), c.pipsAfter);
        EXPECT_EQ(StageController::Health(), c.healthAfter);
        engine::Destroy(&canvas.GetObject());
        StepFixed();
    }
}

// A new run's bar: the stored health's pips, then the assist's pips already filled.
TEST_F(PlayerSessionAnswersTest, ANewRunsBarTakesTheAssistsPipsFilled)
{
    HealthBarCanvas& canvas = HealthBarCanvas::CreateStandIn(world.ActiveScene(), 7);
    HealthBar& bar = canvas.m_Player->Bar();
    StageController::SetHealth(8);
    ISessionHero& hero = SessionServices::Hero();
    hero.SetPermPips(StageController::Health() / 2);
    EXPECT_EQ(bar.GetTotalPermanentPips(), 4);
    hero.AddFilledPermPips(2);
    EXPECT_EQ(bar.GetTotalPermanentPips(), 6);
    EXPECT_EQ(StageController::Health(), 12) << "the extra pips come full";
    hero.AddFilledPermPips(0);
    EXPECT_EQ(bar.GetTotalPermanentPips(), 6);
    EXPECT_EQ(hero.MaxHealthHalfPips(), 12);
    engine::Destroy(&canvas.GetObject());
    StepFixed();
}

// The final guard's item waits in the hero service between the hub and the first run stage,
// whichever hero object asks.
TEST_F(PlayerSessionAnswersTest, TheHeroServiceKeepsTheFinalGuardItem)
{
    ISessionHero& hero = SessionServices::Hero();
    engine::SceneObject& hub = world.CreateObject("hub hero");
    engine::SceneObject& run = world.CreateObject("run hero");
    EXPECT_EQ(hero.FinalGuardItem(hub), "");
    hero.SetFinalGuardItem(hub, "POTION_BOOST");
    EXPECT_EQ(hero.FinalGuardItem(run), "POTION_BOOST");
    hero.SetFinalGuardItem(run, "");
    EXPECT_EQ(hero.FinalGuardItem(hub), "");
}

} // namespace
