#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"

TEST_F(EnemyTest, AMissingClipIsNamedOnceAndNextChainsUseThePlayedNames)
{
    engine::LogCapture log;
    const engine::Value values;
    const std::vector<EnemyTemplateParts::Clip> clips = {{"mushroom spitter shoot", "shoot"},
                                                         {"mushroom spitter idle", "idle"},
                                                         {"no such clip", "spin"}};
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& root = world.CreateObject("odd enemy");
        Enemy& enemy = EnemyTemplateParts::Build(root, values, "Odd enemy", "ODD", clips, true);
        Animated::ANIMATION* shoot = enemy.m_Anim->GetAnimation("shoot");
        ASSERT_NE(shoot, nullptr);
        EXPECT_EQ(shoot->nextAnimation, "idle");
        EXPECT_TRUE(enemy.m_Anim->HasAnimation("spin"));   // a placeholder stands in
    }
    EXPECT_EQ(log.Count("template \"Odd enemy\": animation \"no such clip\" is missing"), 1);
}
