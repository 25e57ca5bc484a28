#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/SwarmMarker.hpp"
#include "enemies/ground/walkers/DungBeetle.hpp"
#include "enemies/ground/diggers/OutHoleScript.hpp"
#include "enemies/ground/droids/Torpeeto.hpp"
#include "enemies/hive/BugSwarm.hpp"
#include "enemies/hive/SwarmEnemy.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr float kSwarmDungFloorTop = 100.0f;

// The dung ball's wall test against bugs built from the swarm's own template.
class SwarmBugDungBallTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        DungBeetle::RegisterTemplates();
        OutHoleScript::RegisterTemplate();
        Torpeeto::RegisterTemplate();
        SwarmEnemy::RegisterTemplate();
        StepFixed();
        stage.m_Player = &hero;
        stage.m_CurrentLevel = &level;
        heroObject.SetPosition(engine::Vec3{2000.0f, 2000.0f, 0.0f});
        engine::SceneObject& floor = world.CreateObject("floor");
        floor.SetPosition(engine::Vec3{0.0f, kSwarmDungFloorTop - 8.0f, 0.0f});
        floor.AddComponent<engine::BoxCollider>().SetSize({4000.0f, 16.0f});
    }
    // A bug hanging still where it is put: its behaviour does not run.
    Enemy& RestingSwarmBug(engine::Vec3 at)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(BugSwarm::kBugTemplate, at);
        Enemy* enemy = o.GetComponent<Enemy>();
        EXPECT_NE(enemy, nullptr);
        enemy->SetEnabled(false);
        return *enemy;
    }
};
} // namespace

// Both the bug and the object its collider sits on carry the swarm mark, so the ball's blocker rule
// passes over a bug's collider and still stops at a plain enemy's.
TEST_F(SwarmBugDungBallTest, TheBallsBlockerRuleSkipsASwarmBugsColliderButNotAPlainEnemys)
{
    Enemy& bug = RestingSwarmBug({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(bug.GetObject().GetComponent<ISwarmEnemy>(), static_cast<ISwarmEnemy*>(bug.GetObject().GetComponent<SwarmEnemy>()));
    ASSERT_NE(bug.m_MainColliderObject, nullptr);
    const engine::Collider* bugCollider = bug.m_MainColliderObject->GetComponent<engine::Collider>();
    ASSERT_NE(bugCollider, nullptr);
    EXPECT_FALSE(DungBeetle::IsBlocker(*bugCollider));

    Enemy& plain = MakeEnemy("plain enemy", 1.0f, {100.0f, 0.0f, 0.0f});
    const engine::Collider* plainCollider = plain.GetObject().GetComponentInChildren<engine::Collider>();
    ASSERT_NE(plainCollider, nullptr);
    EXPECT_TRUE(DungBeetle::IsBlocker(*plainCollider));
}
