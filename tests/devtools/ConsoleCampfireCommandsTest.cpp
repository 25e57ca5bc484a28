// The console's campfire commands: nothing without a campfire; with one, a walk-on walks, a group
// sits, the company moves a seat on and the cast-all switch toggles with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/ConsoleCampfireCommands.hpp"
#include "hub/campfire/WalkOn.hpp"
#include "tests/hub/campfire/CampfireTestRooms.hpp"

namespace {

using Pair = DebugConsole::Console::PARAMETER_PAIR;

// Stands for a bare number typed after a command: only the value fields are filled, so the keyword
// keeps its default.
Pair Number(int value)
{
    Pair pair;
    pair.hasParameter = true;
    pair.parameterIsInt = true;
    pair.intParameter = value;
    return pair;
}

class ConsoleCampfireCommandsTest : public CampfireRoomsTest {
protected:
    // The switch is static and outlives the fixture, so it goes back to false even when an
    // assertion stops a test between the two toggles.
    ~ConsoleCampfireCommandsTest() override { CampfireManager::AlwaysSpawnMaxWalkOns = false; }
    std::vector<std::string> printed;
    ConsoleCampfireCommands::Printer print = [this](const std::string& line) { printed.push_back(line); };
};

TEST_F(ConsoleCampfireCommandsTest, WithoutACampfireNothingHappens)
{
    ConsoleCampfireCommands::WalkOn({Number(1)});
    ConsoleCampfireCommands::CampfireGroup({Number(1)});
    ConsoleCampfireCommands::CycleCampfire({});
    ConsoleCampfireCommands::AlwaysSpawnWalkOn({}, print);
    // The toggle must leave both its line and its switch alone here, since no campfire was made
    // through Campfire().
    EXPECT_TRUE(printed.empty());
    EXPECT_FALSE(CampfireManager::AlwaysSpawnMaxWalkOns);
}

TEST_F(ConsoleCampfireCommandsTest, EachCommandReachesTheCampfire)
{
    CampfireManager& campfire = Campfire(5);
    campfire.InitCampfire();
    campfire.InitWalkons();

    ConsoleCampfireCommands::CampfireGroup({Number(2)});
    ASSERT_NE(campfire.CurGroup(), nullptr);
    EXPECT_EQ(campfire.CurGroup()->name, "adventurers");
    // Remember who sits in seat 0, because the cycle is judged by the same NPC turning up in seat
    // 1.
    const NPC* first = campfire.GetNPCInSeat(0);
    ConsoleCampfireCommands::CycleCampfire({});
    EXPECT_EQ(campfire.GetNPCInSeat(1), first);

    // No value is 0: the first walk-on not cast.
    ConsoleCampfireCommands::WalkOn({Pair{}});
    // Counting over all walk-ons shows that one walks and that the command did not set off the
    // rest.
    int walking = 0;
    for (WalkOn* w : campfire.CurWalkOns()) walking += w->IsWalking() ? 1 : 0;
    EXPECT_EQ(walking, 1);

    // Two calls in a row give on and then off, and the printed lines must come in that order.
    ConsoleCampfireCommands::AlwaysSpawnWalkOn({}, print);
    EXPECT_TRUE(CampfireManager::AlwaysSpawnMaxWalkOns);
    ConsoleCampfireCommands::AlwaysSpawnWalkOn({}, print);
    EXPECT_FALSE(CampfireManager::AlwaysSpawnMaxWalkOns);
    EXPECT_EQ(printed, (std::vector<std::string>{std::string(ConsoleCampfireCommands::kAlwaysSpawnOn),
                                                 std::string(ConsoleCampfireCommands::kAlwaysSpawnOff)}));
}

} // namespace
