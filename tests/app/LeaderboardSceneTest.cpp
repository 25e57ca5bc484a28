// The high-score scene the screen transitions can load.
#include <gtest/gtest.h>

#include "app/GameScenes.hpp"
#include "app/GameWiring.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/screens/LeaderBoardController.hpp"

// Loads the high-score scene by name in a headless world and runs two short frames, then expects
// the controller's static instance to exist with ten entries and time to run at normal speed.
TEST(LeaderboardSceneTest, LoadsTheTableUnderItsName)
{
    savetest::ResetAll();
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    RegisterGame();
    RegisterLeaderboardScene();
    ASSERT_EQ(kLeaderboardSceneName, "leaderboard");
    world.LoadScene(std::string(kLeaderboardSceneName));
    env.RunFrame(0.02);   // the load happens at the frame's end
    env.RunFrame(0.02);
    // Fatal on failure, because the next line dereferences the instance.
    ASSERT_NE(LeaderBoardController::instance, nullptr);
    EXPECT_EQ(LeaderBoardController::instance->m_Entries.size(), 10u);
    EXPECT_DOUBLE_EQ(engine::Time::TimeScale(), 1.0);
    savetest::ResetAll();
}
