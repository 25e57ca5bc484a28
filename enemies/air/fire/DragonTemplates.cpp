// The "Dragon" template; values from data/templates/Dragon.json.
#include "engine/core/Templates.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/fire/Dragon.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "stage/portals/Teleportable.hpp"

namespace {
// Assembles a dragon on top of the shared enemy parts, then connects the Dragon component to the
// events of Enemy and Reset. The short clip names "fly" and "electrocuted" must stay as they are,
// because Dragon compares against them.
void BuildDragon(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, Dragon::kTemplate, "DRAGON",
                                             {{"dragon fly", "fly"}, {"dragon hurt", "hurt"}, {"dragon electrocuted", "electrocuted"}},
                                             true);
    enemy.m_Anim->PlayAnimation("fly");
    engine::SceneObject& pivot = root.CreateChild("sprite pivot");
    engine::SceneObject& wall = root.CreateChild("wall col");
    // The sensor sits 12 units along local x by default; wall checks start from its position.
    wall.SetLocalPosition(engine::Vec3{v["wallSense"].AsFloat(12.0f), 0.0f, 0.0f});
    Teleportable& portal = root.AddComponent<Teleportable>();
    // The portal logic shares the enemy's body, the same one Dragon writes its velocity to.
    portal.body = engine::Handle<engine::Rigidbody>(enemy.m_Body);
    portal.getVelocityFromBody = true;

    Dragon& dragon = root.AddComponent<Dragon>();
    dragon.m_Enemy = &enemy;
    dragon.m_WallCol = &wall;
    dragon.m_SpritePivot = &pivot;
    dragon.m_Shake = &pivot.AddComponent<Shake>();
    dragon.m_LayerMask = engine::Layers::GetMask({"Default"});
    // The component's own initial values serve as fallbacks, so a key absent from the data keeps
    // the default from the class.
    dragon.m_Acceleration = v["acceleration"].AsFloat(dragon.m_Acceleration);
    dragon.m_DeAcceleration = v["deAcceleration"].AsFloat(dragon.m_DeAcceleration);
    dragon.m_DeAccelerateDistance = v["deAccelerateDistance"].AsFloat(dragon.m_DeAccelerateDistance);
    dragon.m_MaxSpeed = v["maxSpeed"].AsFloat(dragon.m_MaxSpeed);
    const engine::Value& bob = v["bopFreqAmpl"];
    // Frequency comes first, then amplitude; anything but a two-element array leaves both
    // defaults.
    if (bob.IsArray() && bob.Size() == 2) dragon.m_BopFreqAmpl = {bob[0].AsFloat(), bob[1].AsFloat()};

    Reset& reset = *root.GetComponent<Reset>();   // the one every enemy template carries
    // These callbacks capture the component by reference, relying on it living on the same root as
    // the Reset and Enemy that call them.
    reset.m_ResetEvent.Add([&dragon] { dragon.OnReset(); });
    reset.m_DeactivateEvent.Add([&dragon] { dragon.OnDeactivate(); });
    reset.m_ReactivateEvent.Add([&dragon] { dragon.OnActivate(); });
    enemy.m_PhysicsUpdate.Add([&dragon] { dragon.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&dragon](Enemy::TakeHitData* d) { dragon.OnTakeHit(d); });
    enemy.m_ElectrocuteEvent.Add(dragon, [&dragon] { dragon.Electrocute(); });
    // Returning to "fly" is what lets PhysicsUpdate run again after electrocution.
    enemy.m_EndElectrocuteEvent.Add([&enemy] { enemy.m_Anim->PlayAnimation("fly", true); });
}
} // namespace

void Dragon::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildDragon); }
