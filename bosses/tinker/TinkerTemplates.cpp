// The things of the tinker's room, by template name; values from data/templates.
#include <algorithm>

#include "bosses/framework/BossParts.hpp"
#include "bosses/tinker/TinkerLava.hpp"
#include "bosses/tinker/TinkerProjectiles.hpp"
#include "enemies/framework/Destructible.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/motion/SwayScript.hpp"
#include "stage/StageController.hpp"

namespace {


// A hurting box of the hero's contact rules, its top edge at the object's origin.
DoDamage& TkHurtBox(engine::SceneObject& parent, std::string name, engine::Vec2 size, int damage)
{
    // The offset is half the size to the right and half the size down, so the object's origin is
    // the box's top left corner. A size of 528 by 160 covers x from 0 to 528 and y from -160 to 0,
    // relative to the object.
    engine::BoxCollider& collider = BossParts::KillerBox(parent, std::move(name), size, {size.x * 0.5f, -size.y * 0.5f});
    // The damage goes on the collider's own object, so a caller that moves the returned
    // component's object moves the box with it.
    DoDamage& hurt = collider.GetObject().AddComponent<DoDamage>();
    hurt.m_DamagePoints = damage;
    hurt.m_IsFire = true;
    return hurt;
}

// Builds the lava sea with its origin at the top left corner of the surface; picture and hurt box
// are both laid out from that point. Keys absent from the template data fall back to the values
// given here or to the component's own defaults.
void BuildLava(engine::SceneObject& root, const engine::Value& v)
{
    const engine::Vec2 size = BossParts::ReadVec2(v["size"], {528.0f, 160.0f});
    engine::SceneObject& look = root.CreateChild("lava");
    // Moves the picture's centre by half its size, so that its top left corner meets the root's
    // origin as the hurt box does.
    look.SetLocalPosition(engine::Vec3{size.x * 0.5f, -size.y * 0.5f, 0.0f});
    BossParts::Picture(look, "tinker lava", size, {0.95f, 0.38f, 0.08f, 1.0f}, "Effects", 20);
    TinkerLava& lava = root.AddComponent<TinkerLava>();
    lava.m_RiseHeight = v["riseHeight"].AsFloat(lava.m_RiseHeight);
    lava.m_RiseSpeed = v["riseSpeed"].AsFloat(lava.m_RiseSpeed);
    // The hurt licks a little over the surface: resting on the floor's top, the sea still burns
    // whoever stands on that floor.
    const float reach = std::max(0.0f, v["hurtReach"].AsFloat(0.0f));
    // The box grows by the reach and is then raised by the same amount, so its bottom stays put
    // and just the top rises. With a height of 160 and a reach of 4 it is 164 tall, from -160 to
    // 4. The clamp above keeps a negative reach from shrinking it.
    DoDamage& hurt = TkHurtBox(root, "lava hurt", {size.x, size.y + reach}, v["damage"].AsInt(1));
    hurt.GetObject().SetLocalPosition(engine::Vec3{0.0f, reach, 0.0f});
    lava.m_DoDamages.push_back(&hurt);
}

// Builds a chain of root, pivot and body, with picture and hurt box under the body. The sway sits
// on the body, so both move with it, while the pivot is left free for the wave component to move.
void BuildWave(engine::SceneObject& root, const engine::Value& v)
{
    engine::SceneObject& pivot = root.CreateChild("wave pivot");
    const engine::Vec2 size = BossParts::ReadVec2(v["size"], {32.0f, 24.0f});
    engine::SceneObject& body = pivot.CreateChild("wave body");
    // The sway starts before the wave does, so the wave's random sway scale holds.
    SwayScript& sway = body.AddComponent<SwayScript>();
    sway._amplitude = engine::Vec3{0.0f, v["swayAmplitude"].AsFloat(2.0f), 0.0f};
    sway._frequency = engine::Vec3{0.0f, v["swayFrequency"].AsFloat(6.0f), 0.0f};
    engine::SceneObject& look = body.CreateChild("wave look");
    // The picture is centred across the body and lowered by half its height, which puts its top
    // edge at the body's origin.
    look.SetLocalPosition(engine::Vec3{0.0f, -size.y * 0.5f, 0.0f});
    BossParts::Picture(look, "tinker lava wave", size, {1.0f, 0.5f, 0.12f, 1.0f}, "Effects", 21);
    DoDamage& hurt = TkHurtBox(body, "wave hurt", size, v["damage"].AsInt(1));
    // The hurt box starts at its left edge, so it is shifted back by half its width to lie under
    // the centred picture. A width of 32 then spans -16 to 16.
    hurt.GetObject().SetLocalPosition(engine::Vec3{-size.x * 0.5f, 0.0f, 0.0f});
    LavaWave& wave = root.AddComponent<LavaWave>();
    wave.m_WavePivot = &pivot;
    wave._sway = &sway;
    wave.m_Speed = v["speed"].AsFloat(wave.m_Speed);
    wave.m_UpHeight = v["upHeight"].AsFloat(wave.m_UpHeight);
    wave.m_InitHeight = v["initHeight"].AsFloat(wave.m_InitHeight);
    wave.m_BallXSpawnRange = BossParts::ReadVec2(v["ballXSpawnRange"], wave.m_BallXSpawnRange);
    wave.m_BallXVelRange = BossParts::ReadVec2(v["ballXVelRange"], wave.m_BallXVelRange);
    wave.m_BallYVelRange = BossParts::ReadVec2(v["ballYVelRange"], wave.m_BallYVelRange);
}

// Builds the missile in an inert state: the body is kinematic, both circles are disabled and the
// explosion box is inactive. Whatever launches it has to switch these on, and the pointers handed
// to the missile component give it access to each of them.
void BuildMissile(engine::SceneObject& root, const engine::Value& v)
{
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(v["gravityScale"].AsFloat(30.0f));
    body.SetFreezeRotation(true);
    body.SetType(engine::BodyType::KINEMATIC);
    engine::SceneObject& picture = root.CreateChild("sprite");
    engine::SpriteRenderer& rend =
        BossParts::Picture(picture, "tinker missile", {8.0f, 16.0f}, {0.35f, 0.35f, 0.4f, 1.0f}, "Default", -3);
    rend.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    const float radius = v["radius"].AsFloat(5.0f);
    engine::CircleCollider& solid = root.AddComponent<engine::CircleCollider>();
    solid.SetRadius(radius);
    engine::SceneObject& touch = root.CreateChild("touch");
    engine::CircleCollider& trigger = touch.AddComponent<engine::CircleCollider>();
    // The trigger is one unit wider than the solid circle, 6 against 5 by default, so it overlaps
    // a surface slightly before the solid circle touches it.
    trigger.SetRadius(radius + 1.0f);
    trigger.SetTrigger(true);
    const float blast = v["explosionRadius"].AsFloat(20.0f);
    engine::SceneObject& hitBox = root.CreateChild("explosion hit box");
    // The blast has its own object with its own tag and damage, so it can be switched on and off
    // without touching the missile's body or picture.
    hitBox.SetTag(std::string(StageController::KILL_PLAYER));
    engine::CircleCollider& blastCircle = hitBox.AddComponent<engine::CircleCollider>();
    blastCircle.SetRadius(blast);
    blastCircle.SetTrigger(true);
    DoDamage& damage = hitBox.AddComponent<DoDamage>();
    damage.m_DamagePoints = v["damage"].AsInt(1);
    damage.m_IsExplosion = true;
    damage.m_EnemyBlackList = {std::string(TinkerLava::kBossName)};
    hitBox.SetActive(false);
    TinkerMissile& missile = root.AddComponent<TinkerMissile>();
    missile.m_SpriteObj = &picture;
    missile.m_Rend = &rend;
    missile.m_ExplosionHitBox = &hitBox;
    missile.m_Body = &body;
    missile.m_SolidCol = &solid;
    missile.m_TriggerCol = &trigger;
    // Both circles are disabled last, after the missile component has received its pointers to
    // them.
    solid.SetEnabled(false);
    trigger.SetEnabled(false);
}

// This missile is for show: it gets no collider and no damage component. Its picture uses sorting
// order -4, one below the -3 of the real missile on the same sorting layer.
void BuildShowMissile(engine::SceneObject& root, const engine::Value& v)
{
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetType(engine::BodyType::KINEMATIC);
    BossParts::Picture(root, "tinker missile", {8.0f, 16.0f}, {0.35f, 0.35f, 0.4f, 1.0f}, "Default", -4);
    root.AddComponent<TinkerMissileAnimation>().m_Body = &body;
    // Nothing else ends its flight: it goes back to the pool once it leaves the view.
    RemoveOutOfScreen& leave = root.AddComponent<RemoveOutOfScreen>();
    leave.m_PoolObject = true;
    // The delay is in seconds and defaults to half a second.
    leave.m_DelayInSeconds = v["offScreenDelay"].AsFloat(0.5f);
}

// Builds the thrown spanner with body, trigger circle, damage and hit handling all on the root,
// and the picture on a child. The spanner component is added after the parts it points to.
void BuildSpanner(engine::SceneObject& root, const engine::Value& v)
{
    root.SetTag(std::string(StageController::KILL_PLAYER));
    const int layer = engine::Layers::NameToLayer("enemy");
    // A negative result means the layer name is not known; layer 0 is used then, so that a
    // negative number is not passed on as a layer.
    root.SetLayer(layer >= 0 ? layer : 0);
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetType(engine::BodyType::KINEMATIC);
    body.SetGravityScale(v["gravityScale"].AsFloat(40.0f));
    body.SetFreezeRotation(true);
    engine::CircleCollider& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v["radius"].AsFloat(6.0f));
    circle.SetTrigger(true);
    DoDamage& damage = root.AddComponent<DoDamage>();
    damage.m_DamagePoints = v["damage"].AsInt(1);
    damage.m_EnemyBlackList = {std::string(TinkerLava::kBossName)};
    engine::SceneObject& picture = root.CreateChild("sprite");
    // The picture child carries the same tag as the root.
    picture.SetTag(std::string(StageController::KILL_PLAYER));
    BossParts::Picture(picture, "tinker spanner", {14.0f, 6.0f}, {0.7f, 0.7f, 0.75f, 1.0f}, "Effects", 20);
    // The shake is on the picture's object, so shaking leaves the root, with its body and trigger
    // circle, where it is.
    Shake& shake = picture.AddComponent<Shake>();
    Destructible& hittable = root.AddComponent<Destructible>();
    hittable.m_Boppable = true;
    TinkerSpanner& spanner = root.AddComponent<TinkerSpanner>();
    // Unlike the other values, the frame rate passes through a check, which also receives the
    // template's name as a label.
    spanner.m_Fps = TinkerSpanner::CheckedFps(v["fps"].AsInt(TinkerSpanner::kDefaultFps), "template \"tinker spanner\"");
    spanner.m_AnglePerFrame = v["anglePerFrame"].AsFloat(spanner.m_AnglePerFrame);
    spanner.m_SpriteRend = &picture;
    spanner.m_Destructible = &hittable;
    spanner.m_Shake = &shake;
    spanner.m_Rotate = v["rotate"].AsBool(true);
    spanner.m_ScaleUp = v["scaleUp"].AsBool(true);
    // The handler holds a reference to the spanner component. Both components belong to the same
    // root object, so the spanner must not be removed from it while the event can still fire.
    hittable.m_OnHitEvent.Add([&spanner](const Destructible::HitData& hit) { spanner.OnHit(hit); });
    // Nothing else returns a thrown spanner: it goes back to the pool once it leaves the view.
    RemoveOutOfScreen& leave = root.AddComponent<RemoveOutOfScreen>();
    leave.m_PoolObject = true;
    leave.m_DelayInSeconds = v["offScreenDelay"].AsFloat(0.5f);
}

} // namespace

namespace TinkerLavaParts {
// Ties each template name to its builder. The names are the constants that creating code uses too,
// as ThrowSpanner does with the spanner's pool name, so this has to run before the first such
// object is requested.
void RegisterTemplates()
{
    engine::Templates::Register(std::string(TinkerLava::kTemplate), BuildLava);
    engine::Templates::Register(std::string(LavaWave::kTemplate), BuildWave);
    engine::Templates::Register(std::string(TinkerMissile::kPoolName), BuildMissile);
    engine::Templates::Register(std::string(TinkerMissileAnimation::kPoolName), BuildShowMissile);
    engine::Templates::Register(std::string(TinkerSpanner::kPoolName), BuildSpanner);
}
} // namespace TinkerLavaParts
