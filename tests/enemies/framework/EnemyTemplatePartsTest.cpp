#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/EnemiesInstall.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/util/Reset.hpp"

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

// An enemy template carries at most one Reset: a behaviour adding its own beside the shared one
// would make the level's reset reach the enemy twice, and the first one's position rule would undo
// the behaviour's own. (Spores, made by their generator, carry none.)
TEST_F(EnemyTest, NoEnemyTemplateCarriesTwoResets)
{
    EnemiesInstall::RegisterTemplates();
    int enemies = 0;
    for (const std::string& name : engine::Templates::Names()) {
        engine::SceneObject* o = engine::Templates::TryInstantiateInactive(name);
        if (!o) continue;
        if (o->GetComponent<Enemy>()) {
            SCOPED_TRACE(name);
            ++enemies;
            EXPECT_LE(o->GetComponents<Reset>().size(), 1u);
        }
        engine::Destroy(o);
    }
    EXPECT_GT(enemies, 20);
}
