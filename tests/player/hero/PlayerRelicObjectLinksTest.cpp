#include <gtest/gtest.h>

#include <functional>

#include "HeroGearTestSupport.hpp"
#include "HeroTestSupport.hpp"
#include "stage/StageController.hpp"

namespace {
class PlayerRelicObjectLinksTest : public herotest::HeroTest {
protected:
    geartest::GearScope scope;
    ~PlayerRelicObjectLinksTest() override { StageController::SetHealth(StageController::kStartHealth); }
};
} // namespace

// While the ghost moves, the relic button asks for the teleport and uses no relic.
TEST_F(PlayerRelicObjectLinksTest, APressWhileTheGhostMovesAsksForTheTeleport)
{
    Player& hero = MakeHero();
    Settle();
    scope.gear.relicUsable = true;
    scope.gear.ghostMoving = true;
    hero.RelicPressedDown();
    EXPECT_EQ(scope.gear.ghostPresses, 1);
    EXPECT_EQ(scope.gear.relicUses, 0);
    scope.gear.ghostMoving = false;
    hero.RelicPressedDown();
    EXPECT_EQ(scope.gear.ghostPresses, 1);
}

// The hero's resets interrupt the cast: the general one, the hurt one, the start of a camera pan
// (not its end), a boss's death and a stage change.
TEST_F(PlayerRelicObjectLinksTest, TheHerosResetsInterruptTheCast)
{
    Player& hero = MakeHero();
    Settle();
    struct Case {
        const char* name;
        std::function<void(Player&)> reset;
        int interrupts;
    };
    const Case kCases[] = {
        {"reset", [](Player& p) { p.ResetStates(true, true, true, true, true, true, true, true, nullptr, true); }, 1},
        {"hurt", [](Player& p) { p.ResetStatesWhenHurt(); }, 1},
        {"camera pan starts", [](Player& p) { p.SetCameraPanningMovement(true, 1.0f, CameraPanningDirection::DOWN); }, 1},
        {"camera pan goes on", [](Player& p) { p.SetCameraPanningMovement(true, 1.0f, CameraPanningDirection::DOWN); }, 0},
        {"camera pan ends", [](Player& p) { p.SetCameraPanningMovement(false, 1.0f, CameraPanningDirection::DOWN); }, 0},
        {"boss death", [](Player& p) { p.ResetForBossDeathStart(); }, 1},
        {"stage change", [](Player& p) { p.ResetForStageTransition(); }, 1},
    };
    for (const Case& c : kCases) {
        const int before = scope.gear.ghostInterrupts;
        c.reset(hero);
        EXPECT_EQ(scope.gear.ghostInterrupts - before, c.interrupts) << c.name;
    }
}

// A rod that can be pulled in is pulled in by the relic button (after a moving ghost's turn).
TEST_F(PlayerRelicObjectLinksTest, APressPullsInARodThatCanBePulledIn)
{
    Player& hero = MakeHero();
    Settle();
    scope.gear.relicUsable = true;
    scope.gear.rodCanRetract = true;
    hero.RelicPressedDown();
    EXPECT_EQ(scope.gear.rodRetracts, 1);
    EXPECT_EQ(scope.gear.relicUses, 0);
    scope.gear.ghostMoving = true;
    hero.RelicPressedDown();
    EXPECT_EQ(scope.gear.rodRetracts, 1);
    EXPECT_EQ(scope.gear.ghostPresses, 1);
}

// A general reset without the idle pose during the rod's cast interrupts the rod; with the idle
// pose, or in another pose, it does not; a stage change takes the rod and its catch away.
TEST_F(PlayerRelicObjectLinksTest, ResetsInterruptOrRemoveTheRod)
{
    Player& hero = MakeHero();
    Settle();
    struct Case {
        const char* pose;
        bool playIdle;
        int interrupts;
    };
    const Case kCases[] = {{"fishing cast start", false, 1}, {"fishing cast start", true, 0}, {"relic side", false, 0}};
    for (const Case& c : kCases) {
        hero.PlayAnimation(c.pose, true);
        ASSERT_TRUE(hero.IsState(Player::RELIC)) << c.pose;
        const int before = scope.gear.rodInterrupts;
        hero.ResetStates(c.playIdle, true, true, true, true, true, false, true, nullptr, true);
        EXPECT_EQ(scope.gear.rodInterrupts - before, c.interrupts) << c.pose << " " << c.playIdle;
    }
    hero.ResetForStageTransition();
    EXPECT_EQ(scope.gear.rodDestroys, 1);
}
