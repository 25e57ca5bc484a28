// The "SwarmEnemy" bug of the hive swarm; values from data/templates/SwarmEnemy.json, clips from
// data/animations/hive_swarm.json.
#include "engine/core/Templates.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/hive/BugSwarm.hpp"
#include "enemies/hive/SwarmEnemy.hpp"
#include "foundation/util/Reset.hpp"

namespace {
// Puts a SwarmEnemy on top of an ordinary Enemy and lets the enemy's events drive it, so its
// steering runs within the enemy's own physics update.
void BuildSwarmBug(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, BugSwarm::kBugTemplate, "SWARM_ENEMY",
                                             {{"swarm enemy fly", "fly"}, {"swarm enemy attack", "attack"}}, true);
    SwarmEnemy& bug = root.AddComponent<SwarmEnemy>();
    bug.m_Enemy = &enemy;
    if (enemy.m_MainColliderObject) enemy.m_MainColliderObject->AddComponent<SwarmEnemyHurtbox>();
    // The handlers keep a handle and look the bug up at each call, so an event that comes after
    // the bug is gone does nothing.
    engine::Handle<SwarmEnemy> self(&bug);
    enemy.m_PhysicsUpdate.Add([self] {
        if (SwarmEnemy* b = self.Get()) b->PhysicsUpdate();
    });
    enemy.m_TakeHitEvent.Add([self](Enemy::TakeHitData*) {
        if (SwarmEnemy* b = self.Get()) b->OnTakeHit();
    });
    // Without a Reset component the bug is still built, but level resets and deactivations do not
    // reach it.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_ResetEvent.Add([self] {
            if (SwarmEnemy* b = self.Get()) b->OnReset();
        });
        reset->m_DeactivateEvent.Add([self] {
            if (SwarmEnemy* b = self.Get()) b->OnDeactivate();
        });
    }
}
} // namespace

void SwarmEnemy::RegisterTemplate() { engine::Templates::Register(std::string(BugSwarm::kBugTemplate), BuildSwarmBug); }
