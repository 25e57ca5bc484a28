// The water theme's ground creatures: "Tadvolt" and "SpongeGlubb", with values from
// data/templates/Tadvolt.json and data/templates/SpongeGlubb.json.
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/framework/MoveAcrossLevels.hpp"
#include "enemies/ground/Tadvolt.hpp"
#include "enemies/threats/SpawnFromBubble.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
// Gravity scale the frog gets when its template gives no gravityScale.
constexpr float kWalkerGravity = 60.0f;

// Makes a new material on each call, held by shared_ptr, so tuning one frog's friction leaves the
// others as they are.
std::shared_ptr<engine::PhysicsMaterial> Frictionless()
{
    auto material = std::make_shared<engine::PhysicsMaterial>();
    material->friction = 0.0f;
    return material;
}

// A hurting area for the hero that electrocutes, off until the behaviour switches it on.
engine::SceneObject& ZapBox(engine::SceneObject& root, const engine::Value& v, engine::Vec2 fallbackSize, float lift)
{
    engine::SceneObject& zap = root.CreateChild("zap box");
    zap.SetTag(std::string(StageController::KILL_PLAYER));
    zap.SetLocalPosition(engine::Vec3{0.0f, lift, 0.0f});
    auto& box = zap.AddComponent<engine::BoxCollider>();
    const engine::Value& size = v["zapBoxSize"];
    // The template's size counts only as an array of exactly two numbers; anything else, such as
    // [30], gives the whole fallback, not a mix of the two.
    box.SetSize(size.IsArray() && size.Size() == 2 ? engine::Vec2{size[0].AsFloat(), size[1].AsFloat()} : fallbackSize);
    box.SetTrigger(true);
    DoDamage& damage = zap.AddComponent<DoDamage>();
    damage.m_DamagePoints = v["zapDamage"].AsInt(2);
    damage.m_Electrocutes = true;
    // Switched off last, once tag, collider and damage are in place; the object stays in the tree,
    // so the frog can hold a pointer to it.
    zap.SetActive(false);
    return zap;
}

// EnemyTemplateParts::Build has to come first, because the body and the animations it leaves in
// `enemy` are used further down. Then come the sensors and the telegraph, and after them the
// Tadvolt, which is handed pointers to its siblings. The event handlers hold a reference to the
// frog on this same root, so it must not be removed while the events can still fire.
void BuildTadvolt(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, Tadvolt::kTemplate, "TADVOLT",
                                             {{"tadvolt sleep", "sleep"},
                                              {"tadvolt idle", "idle"},
                                              {"tadvolt idle loop", "idle loop"},
                                              {"tadvolt prepare jump", "prepare jump"},
                                              {"tadvolt jump", "jump"},
                                              {"tadvolt fall", "fall"},
                                              {"tadvolt hurt", "hurt"},
                                              {"tadvolt hurt1", "hurt1"},
                                              {"tadvolt hurt2", "hurt2"},
                                              {"tadvolt transition", "transition"},
                                              {"tadvolt anticipate", "anticipate"},
                                              {"tadvolt electrocute", "electrocute"}},
                                             false);
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kWalkerGravity));
    const float width = v["width"].AsFloat(14.0f);
    const float height = v["height"].AsFloat(10.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    // The collider is looked up by the name "body"; if that child or its box is missing, col stays
    // null, the friction step is skipped and the frog gets a null m_Col.
    engine::SceneObject* body = root.FindChild("body");
    auto* col = body ? body->GetComponent<engine::BoxCollider>() : nullptr;
    if (col) col->SetSharedMaterial(Frictionless());
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Two points 8 units apart and one unit below the root, closer together than the default body
    // width of 14.
    ground.m_GroundPoints = {{-4.0f, -1.0f}, {4.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    ground.ReadWaterSensors(v["waterSensors"]);
    MoveAcrossLevels& across = root.AddComponent<MoveAcrossLevels>();
    across.m_Enemy = &enemy;

    engine::SceneObject& circle = root.CreateChild("telegraph");
    circle.SetLocalPosition(engine::Vec3{0.0f, height * 0.5f, 0.0f});
    circle.AddComponent<engine::SpriteRenderer>();
    Animated& telegraph = circle.AddComponent<Animated>();
    telegraph.AddAnimationFromLibrary("tadvolt telegraph none").name = "none";
    telegraph.AddAnimationFromLibrary("tadvolt telegraph loop").name = "telegraph loop";
    telegraph.AddAnimationFromLibrary("tadvolt telegraph").name = "telegraph";
    // Matches the names given just above, so it must follow them: "telegraph" hands over to "none"
    // when it ends, while "telegraph loop" is left alone.
    for (const Animated::AnimationPtr& a : telegraph.Animations()) {
        if (a->name == "telegraph") a->nextAnimation = "none";
    }

    Tadvolt& frog = root.AddComponent<Tadvolt>();
    frog.m_Enemy = &enemy;
    frog.m_Animated = enemy.m_Anim;
    frog.m_GroundDetection = &ground;
    frog.m_MoveAcrossLevels = &across;
    frog.m_Telegraph = &telegraph;
    frog.m_Col = col;
    // With the defaults the area is 28 by 18 against a body of 14 by 10, centred 5 above the root
    // like the telegraph.
    frog.m_ZapBox = &ZapBox(root, v, {28.0f, 18.0f}, height * 0.5f);
    frog.m_SleepsWhenSpawn = v["sleepsWhenSpawn"].AsBool(false);
    frog.m_JumpHeight = v["jumpHeight"].AsFloat(45.0f);
    frog.m_HorizontalJumpSpeed = v["horizontalJumpSpeed"].AsFloat(122.0f);
    frog.m_IdleTime = v["idleTime"].AsInt(60);
    frog.m_JumpsBetweenElectric = v["jumpsBetweenElectric"].AsInt(3);
    // Needs the flag read above; without it the animation stays as Build left it.
    if (frog.m_SleepsWhenSpawn) enemy.m_Anim->PlayAnimation("sleep");

    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetPosition = false;   // the frog puts itself back
    frog.m_Reset = &reset;
    reset.m_ResetEvent.Add([&frog] { frog.OnReset(); });
    reset.m_DeactivateEvent.Add([&frog] { frog.OnDeactivate(); });
    reset.m_ReactivateEvent.Add([&frog] { frog.OnActivate(); });
    SpawnFromBubble& spawn = root.AddComponent<SpawnFromBubble>();
    spawn.m_ObjectsWithHurtColliders.emplace_back(enemy.m_MainColliderObject);

    enemy.m_PhysicsUpdate.Add([&frog] { frog.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&frog](Enemy::TakeHitData* d) { frog.OnTakeHit(d); });
    // OnDie takes nothing from the death data, so the argument is dropped.
    enemy.m_DieEvent.Add([&frog](Enemy::DeathData*) { frog.OnDie(); });
}
} // namespace

// Files the builder under the same name that it passes to Build.
void Tadvolt::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildTadvolt); }
