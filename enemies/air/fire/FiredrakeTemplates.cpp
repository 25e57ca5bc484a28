// The "Firedrake" and "firedrake fireball" templates; values from data/templates/Firedrake.json.
#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/fire/Firedrake.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
// The child objects and components are made first and then handed to Firedrake as plain pointers,
// which are null until assigned here. EnemyTemplateParts::Build has to run before the rest, since
// it supplies the Enemy, its animations and the Reset that the events below are hung on.
void BuildFiredrake(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, Firedrake::kTemplate, "FIREDRAKE",
                                             {{"firedrake fly", "fly"}, {"firedrake shoot", "shoot"}, {"firedrake hurt", "hurt"}},
                                             true);
    enemy.m_Anim->PlayAnimation("fly");
    engine::SceneObject& pivot = root.CreateChild("sprite pivot");
    engine::SceneObject& mouth = root.CreateChild("fireball start");
    // Without template values the mouth sits 10 units along x from the root, at the root's own
    // height.
    mouth.SetLocalPosition(engine::Vec3{v["mouthForward"].AsFloat(10.0f), v["mouthHeight"].AsFloat(0.0f), 0.0f});
    Firedrake& drake = root.AddComponent<Firedrake>();
    drake.enemy = &enemy;
    drake.spritePivot = &pivot;
    drake.fireballStart = &mouth;
    drake.shake = &pivot.AddComponent<Shake>();
    engine::Handle<Firedrake> self(&drake);
    // Playing the "shoot" clip is what releases the fireball, at frame 5, so this name must match
    // the one given to the library clip above. The callback holds a handle and does nothing once
    // the drake is gone.
    enemy.m_Anim->SetAnimFrameDelegate("shoot", Firedrake::kShootFrame, [self] {
        if (Firedrake* d = self.Get()) d->SpawnFireball();
    });
    Reset& reset = *root.GetComponent<Reset>();   // the one every enemy template carries
    reset.m_ResetEvent.Add([&drake] { drake.OnReset(); });
    reset.m_DeactivateEvent.Add([&drake] { drake.OnDeactivate(); });
    // Firedrake overrides no update method of its own, so this event is what steps its movement.
    enemy.m_PhysicsUpdate.Add([&drake] { drake.OnPhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&drake](Enemy::TakeHitData* d) { drake.OnTakeHit(d); });
}

// Two child circles split the ball's roles: "fireball damage" (radius 4 by default) hurts, and
// "hit back" (radius 7) takes the hero's strikes. The wider one reaches 3 units further out, so a
// strike can land before the harmful circle touches. Kinematic and without gravity, the ball
// starts out unaffected by falling.
void BuildFireball(engine::SceneObject& root, const engine::Value& v)
{
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetType(engine::BodyType::KINEMATIC);
    body.SetGravityScale(0.0f);
    body.SetFreezeRotation(true);
    root.AddComponent<engine::SpriteRenderer>();
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("firedrake fireball").name = "fly";
    anim.PlayAnimation("fly");
    engine::SceneObject& hurt = root.CreateChild("fireball damage");
    hurt.SetTag(std::string(StageController::KILL_PLAYER));
    auto& circle = hurt.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v["radius"].AsFloat(4.0f));
    circle.SetTrigger(true);
    DoDamage& damage = hurt.AddComponent<DoDamage>();
    damage.m_DamagePoints = v["damage"].AsInt(1);
    engine::SceneObject& back = root.CreateChild("hit back");
    auto& backCircle = back.AddComponent<engine::CircleCollider>();
    backCircle.SetRadius(v["hitBackRadius"].AsFloat(7.0f));
    backCircle.SetTrigger(true);
    Destructible& hittable = back.AddComponent<Destructible>();
    RemoveOutOfScreen& remove = root.AddComponent<RemoveOutOfScreen>();
    remove.m_PoolObject = true;
    FiredrakeFireball& ball = root.AddComponent<FiredrakeFireball>();
    ball.body = &body;
    ball.doDamage = &damage;
    ball.removeOutOfScreen = &remove;
    ball.hitBackCollider = &back;
    // The hit arrives at the child's Destructible but must change the whole ball, so it is passed
    // on to the component on the root.
    hittable.m_OnHitEvent.Add([&ball](const Destructible::HitData& d) { ball.OnHitByPlayer(d); });
    damage.m_PlayerEvent.Add([&ball](Player*) { ball.OnDamagePlayer(); });
    damage.m_EnemyEvent.Add([&ball](Enemy*) { ball.OnDamageEnemy(); });
}
} // namespace

void Firedrake::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), BuildFiredrake);
    engine::Templates::Register(std::string(kFireballPool), BuildFireball);
}
