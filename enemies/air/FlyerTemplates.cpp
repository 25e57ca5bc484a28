// The "FlyingRat" and "FuzzFly" templates; values from data/templates/FlyingRat.json and FuzzFly.json.
#include "engine/core/Templates.hpp"
#include "enemies/air/FlyingRat.hpp"
#include "enemies/air/FuzzFly.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "foundation/anim/Animated.hpp"

namespace {
void BuildFlyingRat(engine::SceneObject& root, const engine::Value& v, std::string_view name, FlyingRat::TYPE type)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, name, "FLYINGRAT",
                                             {{"flying rat fly", "fly"}, {"flying rat dead", "dead"}}, true);
    FlyingRat& rat = root.AddComponent<FlyingRat>();
    rat.m_Enemy = &enemy;
    rat.m_Anim = enemy.m_Anim;
    rat.m_Type = type;
    enemy.m_PhysicsUpdate.Add([&rat] { rat.PhysicsUpdate(); });
    enemy.m_DieEvent.Add([&rat](Enemy::DeathData*) { rat.Die(); });
}

void BuildFuzzFly(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, FuzzFly::kTemplate, "FUZZFLY",
                                             {{"fuzz fly fly", "fly"}, {"fuzz fly dead", "dead"}}, true);
    FuzzFly& fly = root.AddComponent<FuzzFly>();
    fly.m_Enemy = &enemy;
    enemy.m_PhysicsUpdate.Add([&fly] { fly.PhysicsUpdate(); });
}
} // namespace

void FlyingRat::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildFlyingRat(root, v, kTemplate, TYPE::NORMAL);
    });
    engine::Templates::Register(std::string(kBombTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildFlyingRat(root, v, kBombTemplate, TYPE::BOMB);
    });
    engine::Templates::Register(std::string(kRidurTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildFlyingRat(root, v, kRidurTemplate, TYPE::RIDUR);
    });
}

void FuzzFly::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildFuzzFly); }
