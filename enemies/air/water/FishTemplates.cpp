// The "Fish" template; values from data/templates/Fish.json.
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/air/water/Fish.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/threats/SpawnFromBubble.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/LevelTracking.hpp"

namespace {
// Builds the fish's parts first, then links them to the Fish component, and adds the event
// listeners last. The listeners hold a reference to the component and so rely on it living as long
// as the Enemy and Reset beside it.
void BuildFish(engine::SceneObject& root, const engine::Value& v)
{
    // The second name of each pair is the one the Fish code plays and compares against. Renaming
    // one here without changing it there would break the choice of pose and, for "ground" and
    // "swim into hole", the end-of-animation calls.
    Enemy& enemy = EnemyTemplateParts::Build(root, v, Fish::kTemplate, "FISH",
                                             {{"fish ground", "ground"},
                                              {"fish ground jump a", "ground jump a"},
                                              {"fish ground jump b", "ground jump b"},
                                              {"fish air side", "air side"},
                                              {"fish air up", "air up"},
                                              {"fish swim side", "swim side"},
                                              {"fish swim up", "swim up"},
                                              {"fish swim turn side", "swim turn side"},
                                              {"fish swim turn up", "swim turn up"},
                                              {"fish swim into hole", "swim into hole"},
                                              {"fish hurt", "hurt"},
                                              {"fish electrocuted", "electrocuted"}},
                                             false);
    // Holds only until the first step on land or in water: LandHandling then sets 60 and Swimming
    // sets 0, whatever the data says.
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(60.0f));
    const float width = v["width"].AsFloat(12.0f);
    const float height = v["height"].AsFloat(6.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    // Has to follow AddSolidBody, as the child is used without a null check.
    auto* col = root.FindChild("body")->GetComponent<engine::BoxCollider>();
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Two points 3 to each side of the middle, inside the edges of the default body, which reach 6
    // to each side.
    ground.m_GroundPoints = {{-3.0f, -1.0f}, {3.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    TrackCurrentLevel& track = root.AddComponent<TrackCurrentLevel>();

    Fish& fish = root.AddComponent<Fish>();
    fish.m_Enemy = &enemy;
    fish.m_Animated = enemy.m_Anim;
    fish.m_GroundDetection = &ground;
    fish.m_Col = col;
    // May be null; the Fish code checks it before each use.
    fish.m_AttackTrigger = enemy.m_MainColliderObject ? enemy.m_MainColliderObject->GetComponent<engine::BoxCollider>() : nullptr;
    fish.m_InsideWallLayer = engine::Layers::GetMask({"Default"});
    fish.m_TrackCurrentLevel = &track;
    const engine::Value& force = v["jumpForce"];
    if (force.IsArray() && force.Size() == 2) fish.m_JumpForce = {force[0].AsFloat(), force[1].AsFloat()};
    // Where the water behind it is looked for, tail first.
    const engine::Value& points = v["waterCheckPoints"];
    // If the value is no array, no points are made, and InitiateReferences logs the fish as one
    // that never swims. A malformed entry is skipped but still uses up its number: with entry 1
    // bad, the children are "water check 0" and "water check 2". The order is kept because the
    // first point over water wins.
    for (size_t i = 0; points.IsArray() && i < points.Size(); ++i) {
        const engine::Value& p = points[i];
        if (!p.IsArray() || p.Size() != 2) continue;
        engine::SceneObject& point = root.CreateChild("water check " + std::to_string(i));
        point.SetLocalPosition(engine::Vec3{p[0].AsFloat(), p[1].AsFloat(), 0.0f});
        fish.m_WaterCheckPoints.push_back(&point);
    }
    // A fish starts out lying on the ground; the end of this animation sets off its first flop
    // once OnStart has set the delegate.
    enemy.m_Anim->PlayAnimation("ground");

    Reset& reset = *root.GetComponent<Reset>();   // the one every enemy template carries
    reset.m_ResetEvent.Add([&fish] { fish.OnReset(); });
    reset.m_DeactivateEvent.Add([&fish] { fish.OnDeactivate(); });
    reset.m_ReactivateEvent.Add([&fish] { fish.OnActivate(); });
    // Let out of a bubble, its hurting area stays harmless for a moment.
    root.AddComponent<SpawnFromBubble>().m_ObjectsWithHurtColliders.emplace_back(enemy.m_MainColliderObject);
    enemy.m_PhysicsUpdate.Add([&fish] { fish.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&fish](Enemy::TakeHitData* d) { fish.OnTakeHit(d); });
    enemy.m_ElectrocuteEvent.Add(fish, [&fish] { fish.Electrocute(); });
}
} // namespace

void Fish::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildFish); }
