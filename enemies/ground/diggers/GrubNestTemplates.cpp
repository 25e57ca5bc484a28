// The "GrubNest" enemy and the "Grub_burrow" and "Grub_burrow_trigger" objects; values from
// data/templates/GrubNest.json and data/templates/Grub_burrow.json.
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/ground/diggers/GrubNest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "stage/StageController.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {
// A clip the nest waits to end must end and hand over.
void GrubNestRequireHandOver(std::string_view clip)
{
    engine::AnimationClipPtr c = engine::AnimationLibrary::Find(clip);
    // A clip the library does not have passes without a message here; one that exists is reported
    // when it loops or names no follower. The build goes on either way.
    if (c && (c->loop || c->nextAnimation.empty())) {
        engine::Log::Error("template \"" + std::string(GrubNestEnemy::kTemplate) + "\": animation \"" + std::string(clip) +
                           "\" loops or has no next animation; the nest stalls after it");
    }
}

void BuildGrubNest(engine::SceneObject& root, const engine::Value& v)
{
    // The first name of each pair is the one the library knows, which is why the hand-over check
    // below uses the long names.
    Enemy& enemy = EnemyTemplateParts::Build(root, v, GrubNestEnemy::kTemplate, "GRUBNEST",
                                             {{"grub nest idle", "idle"},
                                              {"grub nest throb", "throb"},
                                              {"grub nest spit", "spit"},
                                              {"grub nest deflate", "deflate"},
                                              {"grub nest deflated idle", "deflated idle"},
                                              {"grub nest inflate", "inflate"}},
                                             true);
    // Idle, throb and deflated idle are left out of the check, so they may loop without a message.
    for (std::string_view clip : {"grub nest spit", "grub nest deflate", "grub nest inflate"}) GrubNestRequireHandOver(clip);
    enemy.m_Flippable = true;   // mounted on floors, walls and ceilings as placed
    enemy.m_KnockbackValue = v["knockback"].AsFloat(0.0f);
    // Both pointers name one object, so switching off the main collider's object takes the attack
    // trigger with it.
    enemy.m_AttackTriggerObject = enemy.m_MainColliderObject;
    const float lift = v["hurtboxLift"].AsFloat(10.0f);
    engine::SceneObject& reduced = root.CreateChild("reduced attack");
    reduced.SetTag(std::string(StageController::DEADLY));
    reduced.SetLayer(root.Layer());
    reduced.SetLocalPosition(engine::Vec3{0.0f, lift, 0.0f});
    reduced.AddComponent<engine::BoxCollider>().SetSize({v["reducedWidth"].AsFloat(16.0f), v["reducedHeight"].AsFloat(10.0f)});
    // Built switched off, so it plays no part until it is switched on, which the nest can do
    // through m_ReducedAttackPlayer.
    reduced.SetActive(false);
    engine::SceneObject& spawn = root.CreateChild("spawn point");
    spawn.SetLocalPosition(engine::Vec3{0.0f, v["spawnHeight"].AsFloat(22.0f), 0.0f});
    engine::SceneObject& top = root.CreateChild("top point");
    top.SetLocalPosition(engine::Vec3{0.0f, v["topHeight"].AsFloat(10.0f), 0.0f});

    GrubNestEnemy& nest = root.AddComponent<GrubNestEnemy>();
    nest.m_Enemy = &enemy;
    nest.m_SpawnPoint = &spawn;
    nest.m_TopPoint = &top;
    nest.m_ReducedAttackPlayer = &reduced;
    // The hooks hold a plain reference to the nest, so it has to live as long as the enemy and the
    // Reset on the same root that call them.
    enemy.m_PhysicsUpdate.Add([&nest] { nest.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&nest](Enemy::TakeHitData* d) { nest.OnTakeHit(d); });
    // A root without a Reset is accepted. Where there is one, a reset empties the nest's list of
    // grubs but leaves m_TotalGrubsSpawned alone, so the count towards kMaxTotalSpawned carries
    // on.
    if (Reset* reset = root.GetComponent<Reset>()) reset->m_ResetEvent.Add([&nest] { nest.Reset(); });
}

void BuildBurrow(engine::SceneObject& root, const engine::Value& v)
{
    Animated& anim = root.AddComponent<Animated>();
    if (!engine::AnimationLibrary::Find("grub burrow")) {
        engine::Log::Error("template \"" + std::string(GrubBurrow::kTemplate) + "\": animation \"grub burrow\" is missing");
    }
    // The library's clip is stored under the local name "idle", so lookups on this object have to
    // use that name.
    anim.AddAnimationFromLibrary("grub burrow").name = "idle";
    root.AddComponent<engine::SpriteRenderer>();
    GrubBurrow& burrow = root.AddComponent<GrubBurrow>();
    // The component's own initial values serve as the fallbacks: without entries in the template's
    // values the range stays 80 and the spawn frame 12.
    burrow.m_Range = v["range"].AsFloat(burrow.m_Range);
    burrow.SpawnFrame = v["spawnFrame"].AsInt(burrow.SpawnFrame);
    ObjectImporter& importer = GroundObjects::AddImporter<GrubBurrow>(root);
    importer.m_HasConnection = true;   // the source of a trigger's "conn"
    importer.m_AllowRotation = true;
    importer.m_AllowFlipX = true;
}

void BuildBurrowTrigger(engine::SceneObject& root, const engine::Value&)
{
    GrubBurrowTrigger& trigger = root.AddComponent<GrubBurrowTrigger>();
    ObjectImporter& importer = GroundObjects::AddImporter<GrubBurrowTrigger>(root);
    importer.m_HasConnection = true;
    // The event keeps a handle rather than a reference: once the trigger is gone, Get gives null
    // and a late connection is ignored.
    engine::Handle<GrubBurrowTrigger> handle(&trigger);
    importer.m_ConnectObjectEvent.Add([handle](engine::SceneObject& other) {
        if (GrubBurrowTrigger* t = handle.Get()) t->AddConnectedObject(other);
    });
}
} // namespace

void GrubNestEnemy::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildGrubNest); }

void GrubBurrow::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildBurrow); }

void GrubBurrowTrigger::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildBurrowTrigger); }
