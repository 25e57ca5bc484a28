// The "Torpeeto" template; values from data/templates/Torpeeto.json.
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "enemies/ground/droids/Torpeeto.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
constexpr float kWalkerGravity = 60.0f;

// Enemy parts are built first because the later steps lean on them: the body, the sprite renderer
// and the Reset component all come from that call. Each tuning value is read by key with a default
// beside it. The Torpeeto component is added last, so the links it receives already point at
// finished parts of the same object.
void BuildTorpeeto(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(Torpeeto::kTemplate, values);
    Enemy& enemy = EnemyTemplateParts::Build(root, values, Torpeeto::kTemplate, "TORPEETO",
                                             {{"torpeeto walk", Torpeeto::WALK},
                                              {"torpeeto idle", Torpeeto::IDLE},
                                              {"torpeeto charge", Torpeeto::CHARGE},
                                              {"torpeeto falling", Torpeeto::FALLING},
                                              {"torpeeto prepare charge", Torpeeto::PREPARE_CHARGE},
                                              {"torpeeto getup", Torpeeto::GETUP},
                                              {"torpeeto stunned", Torpeeto::STUNNED},
                                              {"torpeeto wall", Torpeeto::WALL},
                                              {"torpeeto bounce", Torpeeto::BOUNCE},
                                              {"torpeeto hitsand", Torpeeto::HITSAND},
                                              {"torpeeto dead", "dead"},
                                              {"torpeeto hurt", "hurt"}},
                                             false);
    enemy.m_Body->SetGravityScale(v.Float("gravityScale", kWalkerGravity));
    enemy.m_GetsHurtWhenBopped = false;   // only while it lies stunned
    const float width = v.Float("width", 22.0f, 1.0f);
    const float height = v.Float("height", 16.0f, 1.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Two feet, 6 units either side of the origin and 1 unit below it, so standing half over an
    // edge can still find ground with one of them.
    ground.m_GroundPoints = {{-6.0f, -1.0f}, {6.0f, -1.0f}};
    // This mask is narrower than the wall mask further down: "Destructible" and the enemy layers
    // can be run into but are not asked for as footing.
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Diggable ground"});
    ground.ReadWaterSensors(values["waterSensors"]);
    engine::SceneObject& pivot = root.CreateChild("pivot");
    Shake& shake = pivot.AddComponent<Shake>();
    engine::SceneObject& attack = root.CreateChild("attack");
    attack.SetTag(std::string(StageController::KILL_PLAYER));
    // The hitbox is centred on the body, whose origin is at the feet: a height of 16 puts it 8
    // units up.
    attack.SetLocalPosition(engine::Vec3{0.0f, height * 0.5f, 0.0f});
    engine::BoxCollider& hurt = attack.AddComponent<engine::BoxCollider>();
    // With the default 22 by 16 body this gives 18 by 14, reaching 9 units to each side, while the
    // wall probe is centred 13 units out.
    hurt.SetSize({width - 4.0f, height - 2.0f});   // inside the wall probe's reach
    hurt.SetTrigger(true);
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("damage", 1, 0);
    // A charge hurts the enemies it rams through their own hit rules, so another torpeeto's armour
    // holds and the two stun each other instead of one dying on contact.
    damage.m_EnemyInstantKill = false;
    VeravaEffect& verava = root.AddComponent<VeravaEffect>();
    verava.m_SpriteRenderer = enemy.m_SpriteRenderer;

    Torpeeto& t = root.AddComponent<Torpeeto>();
    t.m_Enemy = &enemy;
    t.m_GroundDetection = &ground;
    t.m_Shake = &shake;
    t.m_Verava = &verava;
    t.m_Pivot = &pivot;
    t.m_Attack = &attack;
    t.m_MinFlipTime = v.Int("minFlipTime", 20, 0);
    t.m_HitWallForce = v.Vec2("hitWallForce", {120.0f, 200.0f});
    t.m_HitSandForce = v.Vec2("hitSandForce", {100.0f, 150.0f});
    t.m_ChargeSpeed = v.Float("chargeSpeed", 4.0f, 0.0f);
    t.m_WalkSpeed = v.Float("walkSpeed", 30.0f, 0.0f);
    // The default follows the configured width and replaces the one in the class: 22 * 0.5 + 2
    // gives 13 units ahead. A probe 20 high centred at 11 covers heights 1 to 21.
    t.m_WallPoint = v.Vec2("wallPoint", {width * 0.5f + 2.0f, 11.0f});   // the 20-high probe clears the floor
    t.m_LayerMask = v.Layers("layerMask", engine::Layers::GetMask({"Default", "Diggable ground", "Destructible", "enemy", "enemy solid"}));
    // The callbacks hold a plain reference to the component, so it has to live as long as the
    // events on this object can fire.
    enemy.m_PhysicsUpdate.Add([&t] { t.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&t](Enemy::TakeHitData* d) { t.OnTakeHit(d); });
    enemy.m_DieEvent.Add([&t](Enemy::DeathData* d) { t.OnDeath(d); });
    enemy.m_HasFreezeEvent = true;
    enemy.m_FreezeEvent.Add([&t] { t.OnFreeze(); });
    enemy.m_EndFreezeEvent.Add([&t] { t.OnUnfreeze(); });
    // The pointer is dereferenced unchecked, so this line relies on Build having run earlier in
    // this function.
    Reset& reset = *root.GetComponent<Reset>();   // the one every enemy template carries
    reset.m_ResetEvent.Add([&t] { t.OnReset(); });
    // Deactivation and freezing both lead to Pause(true), and their counterparts to Pause(false).
    reset.m_DeactivateEvent.Add([&t] { t.OnDeactivate(); });
    reset.m_ReactivateEvent.Add([&t] { t.OnActivate(); });
}
} // namespace

void Torpeeto::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildTorpeeto); }
