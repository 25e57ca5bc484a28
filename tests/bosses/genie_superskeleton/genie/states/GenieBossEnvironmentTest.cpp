// The spout room's strike rhythm, and a won genie room's storm: strikes on the room's rhythm (skipped, not delayed, while forbidden), how
// long a strike lasts, and the storm bolts' countdown that pauses while bolts are forbidden.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/states/GenieBossEnvironmentState.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossProjectile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "levelgen/Level.hpp"

namespace {

using Enemies::Genie_Boss::EnvironmentSpout;
using Enemies::Genie_Boss::EnvironmentStorm;
using Enemies::Genie_Boss::GenieBoss;
using Enemies::Genie_Boss::GenieBossProjectile;
using RoomData = GenieBoss::GenieBossLevelData;
using RT = GenieBoss::ROOM_TYPE;

// The environment states are stepped directly through CallFixedUpdateEvents, not by the world, so
// a test's loop counter is also the state's own step number.
class GenieBossEnvironmentTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // The storm draws its bolt countdown at random. A set seed makes a run repeatable, and the
        // checks still test the range and not one drawn value.
        engine::Random::InitState(9);
        GenieBossProjectile::RegisterTemplate();
        engine::SceneObject& o = world.CreateObject("genie_boss_2_alt");
        o.SetPosition(engine::Vec3{-2500.0f, -352.0f, 0.0f});
        room = &o.AddComponent<Level>();
        room->m_LevelName = "genie_boss_2_alt";
        room->m_GenieBossRoomType = static_cast<int>(RT::elec_pair);
        room->CreateGrid(33, 22);
        data = std::make_shared<RoomData>(*room, 1, &list, nullptr);
        // The room data takes the list's address while the list is still empty and joins it
        // afterwards, so the list has to be a member that outlives SetUp.
        list.push_back(data);
    }
    // The event is static and outlives the fixture; handlers left on it would carry over into the
    // next test.
    void TearDown() override { RoomData::OnDefeatedInRoomEvent.Clear(); }
    // The won room with its storm called.
    EnvironmentStorm& Storm()
    {
        // The flag goes up before the environment is switched on, and the cast then shows that the
        // storm is the state that was entered.
        data->isStormActivated = true;
        data->SetEnvironmentActive(true);
        auto* storm = dynamic_cast<EnvironmentStorm*>(data->environmentStateMachine->GetCurrentState());
        EXPECT_NE(storm, nullptr);
        return *storm;
    }

    Level* room = nullptr;
    std::vector<std::shared_ptr<RoomData>> list;
    std::shared_ptr<RoomData> data;
};

TEST_F(GenieBossEnvironmentTest, StormStrikesFallOnTheRoomsRhythmLast138StepsAndAreSkippedWhileForbidden)
{
    engine::LogCapture log;
    EnvironmentStorm& storm = Storm();
    ASSERT_TRUE(log.Contains("genie environment: EnvironmentStorm"));
    data->IsStormProjectileAllowed = false;   // bolts aside here
    std::vector<int> strikes;
    std::vector<int> strikeEnds;
    for (int step = 1; step <= 1400; ++step) {
        // The genie's move forbids strikes around step 500.
        data->IsStormStrikeAllowed = !(step >= 480 && step <= 520);
        // Sampled before the step, so that comparing it with the value after the step gives the
        // exact step on which a strike starts or ends.
        const bool was = data->IsStormStriking;
        storm.CallFixedUpdateEvents(0.02f);
        if (!was && data->IsStormStriking) strikes.push_back(step);
        if (was && !data->IsStormStriking) strikeEnds.push_back(step);
    }
    // The beat at 500 falls inside the forbidden steps 480 to 520 and is lost: the next strike is
    // at 900, not 521. Strikes last 238 - 100 = 138 steps, so the one from 1300 would end at 1438,
    // after the loop's 1400, and has no end in the list.
    EXPECT_EQ(strikes, (std::vector<int>{100, 900, 1300}));
    EXPECT_EQ(strikeEnds, (std::vector<int>{238, 1038}));
}

TEST_F(GenieBossEnvironmentTest, StormBoltsCountDownOnlyWhileAllowedAndFireFromNearACorner)
{
    EnvironmentStorm& storm = Storm();
    // Drawn on entering the storm from its own first range, with the upper bound excluded.
    const int first = storm.spawnProjectileCountdown;
    EXPECT_GE(first, EnvironmentStorm::firstProjectileFrequencyMinFrames);
    EXPECT_LT(first, EnvironmentStorm::firstProjectileFrequencyMaxFrames);
    data->IsStormProjectileAllowed = false;
    for (int i = 0; i < 30; ++i) storm.CallFixedUpdateEvents(0.02f);
    EXPECT_EQ(storm.spawnProjectileCountdown, first);   // paused, not reset
    data->IsStormProjectileAllowed = true;
    engine::LogCapture log;
    // One step fewer than the countdown must stay silent; the step after it fires.
    for (int i = 0; i < first - 1; ++i) storm.CallFixedUpdateEvents(0.02f);
    EXPECT_FALSE(log.Contains("genie: bolt fired"));
    storm.CallFixedUpdateEvents(0.02f);
    // The 1 is the room index that SetUp gave to the room data.
    EXPECT_EQ(log.Count("genie: bolt fired from room 1"), 1);
    // The next countdown is drawn the step after, from 200 to 299.
    storm.CallFixedUpdateEvents(0.02f);
    EXPECT_GE(storm.spawnProjectileCountdown, EnvironmentStorm::projectileFrequencyMinFrames);
    EXPECT_LT(storm.spawnProjectileCountdown, EnvironmentStorm::projectileFrequencyMaxFrames);
}

} // namespace

TEST_F(GenieBossEnvironmentTest, TheSpoutRoomStrikesAtStep100ThenEvery400AndRumbles138StepsLater)
{
    engine::SceneObject& o = world.CreateObject("genie_boss_9_alt");
    Level& spoutRoom = o.AddComponent<Level>();
    spoutRoom.m_LevelName = "genie_boss_9_alt";
    spoutRoom.m_GenieBossRoomType = static_cast<int>(RT::lamp_spout);
    spoutRoom.CreateGrid(33, 22);
    auto spout = std::make_shared<RoomData>(spoutRoom, 2, &list, nullptr);
    list.push_back(spout);
    spout->SetEnvironmentActive(true);
    auto* state = dynamic_cast<EnvironmentSpout*>(spout->environmentStateMachine->GetCurrentState());
    ASSERT_NE(state, nullptr);
    std::vector<int> strikes;
    std::vector<int> rumbles;
    for (int step = 1; step <= 1000; ++step) {
        // A strike shows as the countdown standing at its full value after a step, a rumble as its
        // going from 1 to 0. The value before the step is needed because the countdown also rests
        // at 0 between strikes.
        const int before = state->screenShakeCountdownFrames;
        state->CallFixedUpdateEvents(0.02f);
        if (state->screenShakeCountdownFrames == EnvironmentSpout::kStrikeFrames) strikes.push_back(step);
        if (before == 1 && state->screenShakeCountdownFrames == 0) rumbles.push_back(step);
    }
    EXPECT_EQ(strikes, (std::vector<int>{100, 500, 900}));
    // Each rumble is 138 steps after its strike; the one for 900 would come at 1038, past the 1000
    // steps run.
    EXPECT_EQ(rumbles, (std::vector<int>{238, 638}));
}
