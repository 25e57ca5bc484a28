// What the boot scene leaves running for the whole program run.
#include <gtest/gtest.h>

#include "app/GameWiring.hpp"
#include "app/GameScenes.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/assets/GCCaller.hpp"

TEST(BootSceneTest, LeavesOneMemoryWatchThatOutlivesSceneLoads)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    RegisterGame();
    RegisterBootScene();
    world.LoadScene(std::string(kBootSceneName));
    env.RunFrame(0.02);
    GCCaller* watch = GCCaller::Instance();
    ASSERT_NE(watch, nullptr);

    // A second boot (back to the title) keeps the first watch and makes no other.
    world.LoadScene(std::string(kBootSceneName));
    env.RunFrame(0.02);
    EXPECT_EQ(GCCaller::Instance(), watch);
    EXPECT_EQ(world.FindComponents<GCCaller>(true).size(), 1u);
}
