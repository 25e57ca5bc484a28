#include <gtest/gtest.h>

#include <functional>

#include "HeroGearTestSupport.hpp"
#include "HeroTestSupport.hpp"
#include "stage/StageController.hpp"

namespace {
class PlayerGhostCastLinkTest : public herotest::HeroTest {
protected:
    geartest::GearScope scope;
    ~PlayerGhostCastLinkTest() override { StageController::SetHealth(StageController::kStartHealth); }
};
} // namespace

// While the ghost moves, the relic button asks for the teleport and uses no relic.
TEST_F(PlayerGhostCastLinkTest, APressWhileTheGhostMovesAsksForTheTeleport)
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
TEST_F(PlayerGhostCastLinkTest, TheHerosResetsInterruptTheCast)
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
