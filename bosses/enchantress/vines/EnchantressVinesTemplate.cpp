// "EnchantressCreepingVines": a curtain of stand-in vines whose lower end is the object's origin,
// with the damaging trigger about its thorny end and a swaying end piece; values from
// data/templates/EnchantressCreepingVines.json.
#include "bosses/enchantress/vines/EnchantressCreepingVines.hpp"
#include "bosses/framework/BossParts.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/UiAnimation.hpp"

namespace {

constexpr float kCurtainWidth = 720.0f;
constexpr float kCurtainHeight = 360.0f;
// The thorny end hurts, not the curtain above it: a retreat of 96 frees a hero it caught.
constexpr float kDefaultTriggerHeight = 40.0f;
constexpr float kTriggerBelowEnd = 8.0f;
constexpr float kEndHeight = 24.0f;
constexpr float kSwayPeriodSeconds = 1.2f;

// The end piece stretches and shrinks a little; the vines drive its speed.
engine::UiAnimationClip SwayClip()
{
    engine::UiAnimationClip clip;
    clip.name = "sway";
    clip.loop = true;
    clip.length = kSwayPeriodSeconds;
    engine::UiCurve curve;
    curve.property = "scale.y";
    curve.keys = {{0.0f, 1.0f}, {kSwayPeriodSeconds * 0.5f, 1.25f}, {kSwayPeriodSeconds, 1.0f}};
    clip.curves.push_back(curve);
    return clip;
}

void BuildVines(engine::SceneObject& root, const engine::Value& v)
{
    const float triggerHeight = v["triggerHeight"].AsFloat(kDefaultTriggerHeight);
    // Moved every step, so the trigger rides a kinematic body.
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetType(engine::BodyType::KINEMATIC);
    body.SetGravityScale(0.0f);

    engine::SceneObject& curtain = root.CreateChild("vines picture");
    curtain.SetLocalPosition(engine::Vec3{0.0f, kCurtainHeight * 0.5f, 0.0f});
    BossParts::Picture(curtain, "enchantress vines", {kCurtainWidth, kCurtainHeight}, {0.12f, 0.3f, 0.14f, 0.85f}, "Effects", 24);
    engine::SceneObject& end = root.CreateChild("vine end");
    end.SetLocalPosition(engine::Vec3{0.0f, -kEndHeight * 0.5f, 0.0f});
    BossParts::Picture(end, "enchantress vine end", {kCurtainWidth, kEndHeight}, {0.2f, 0.45f, 0.18f, 0.9f}, "Effects", 25);
    engine::UiAnimator& sway = end.AddComponent<engine::UiAnimator>();
    sway.AddState(SwayClip());
    sway.SetDefaultState("sway");

    engine::BoxCollider& trigger = BossParts::KillerBox(root, "attack trigger", {kCurtainWidth, triggerHeight},
                                                        {0.0f, triggerHeight * 0.5f - kTriggerBelowEnd});
    DoDamage& damage = trigger.GetObject().AddComponent<DoDamage>();
    damage.m_DamagePoints = v["damage"].AsInt(1);
    damage.m_EnemyInstantKill = false;
    damage.m_DestroyCollectibles = false;

    EnchantressCreepingVines& vines = root.AddComponent<EnchantressCreepingVines>();
    vines.attackTrigger = &trigger;
    vines.m_VineEndAnimator = &sway;
    EnchantressCreepingVines* self = &vines;
    damage.m_PlayerEvent.Add([self](Player*) { self->OnHitPlayer(); });
}

} // namespace

void EnchantressCreepingVines::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildVines); }
