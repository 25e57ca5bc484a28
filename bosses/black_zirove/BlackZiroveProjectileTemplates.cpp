// The thrown and falling things of the black zirove fight, by template name: coloured stand-in
// pictures with the triggers and hit handlers their behaviours need.
#include "bosses/black_zirove/BlackZiroveProjectileTemplates.hpp"

#include "bosses/black_zirove/BlackZiroveBopVerava.hpp"
#include "bosses/black_zirove/BlackZiroveDigProjectile.hpp"
#include "bosses/black_zirove/BlackZiroveFireball.hpp"
#include "bosses/black_zirove/BlackZiroveMeteor.hpp"
#include "bosses/black_zirove/BlackZiroveMeteorFlash.hpp"
#include "bosses/framework/BossParts.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

// The flash's colours when its values name none: hot orange, then a pale violet.
const std::vector<engine::Color> kDefaultFlashColours = {{1.0f, 0.55f, 0.2f, 0.55f}, {0.75f, 0.6f, 1.0f, 0.5f}, {1.0f, 0.95f, 0.8f, 0.5f}};

// Kinematic and without gravity, so neither forces nor falling move the projectile; its behaviour
// has to do that itself.
engine::Rigidbody& ProjectileBody(engine::SceneObject& root)
{
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetType(engine::BodyType::KINEMATIC);
    body.SetGravityScale(0.0f);
    body.SetFreezeRotation(true);
    return body;
}

// A trigger circle child; tagged to hurt the hero or, from the hero's side, enemies.
engine::SceneObject& ProjectileTrigger(engine::SceneObject& root, const char* name, float radius, bool fromPlayer)
{
    engine::SceneObject& t = root.CreateChild(name);
    // fromPlayer picks the tag, the layer and the damage flag together, so one trigger never
    // carries the marks of both sides.
    t.SetTag(std::string(fromPlayer ? StageController::KILL_ENEMIES : StageController::KILL_PLAYER));
    t.SetLayer(BossParts::LayerOr(fromPlayer ? "Player Attack" : "enemy", 0));
    engine::CircleCollider& c = t.AddComponent<engine::CircleCollider>();
    c.SetRadius(radius);
    c.SetTrigger(true);
    DoDamage& damage = t.AddComponent<DoDamage>();
    damage.m_DamagePoints = 1;
    damage.m_IsFromPlayer = fromPlayer;
    // A hit, not a kill: the boss's hurt handler decides (he may bat a fireball back).
    damage.m_EnemyInstantKill = false;
    return t;
}

// Something the hero's strikes meet: a trigger circle on the hittable layer.
Destructible& ProjectileHittable(engine::SceneObject& root, float radius, bool boppable)
{
    // The hittable layer goes on the root, while the attack triggers are children with layers of
    // their own. That lets one projectile be struck and do damage at the same time.
    root.SetLayer(BossParts::LayerOr("Destructible", 0));
    engine::CircleCollider& c = root.AddComponent<engine::CircleCollider>();
    c.SetRadius(radius);
    c.SetTrigger(true);
    Destructible& d = root.AddComponent<Destructible>();
    d.m_Boppable = boppable;
    return d;
}

// A hit without a player gives false, the same as a player facing left. The handlers below
// therefore pass hit.player != nullptr beside it where the two must be told apart.
bool HitterFacesRight(const Destructible::HitData& hit) { return hit.player && hit.player->IsFacingRight(); }

void BuildFireball(engine::SceneObject& root, const engine::Value& v)
{
    ProjectileBody(root);
    // The picture hangs under its own child, while the triggers and the hittable circle belong to
    // the root, so mirroring the pivot leaves them where they are.
    engine::SceneObject& pivot = root.CreateChild("flip pivot");
    engine::SpriteRenderer& look = BossParts::Picture(pivot, "black zirove boss fireball", {12.0f, 8.0f}, {1.0f, 0.4f, 0.1f, 1.0f}, "Default", 28);
    const float radius = v["radius"].AsFloat(5.0f);
    engine::SceneObject& atPlayer = ProjectileTrigger(root, "attack trigger targetting player", radius, false);
    // Struck and striking circles are 2 wider than the one that hurts the hero: with the default
    // radius of 5 he is hurt within 5, but can meet the ball within 7.
    engine::SceneObject& atBoss = ProjectileTrigger(root, "attack trigger targetting boss", radius + 2.0f, true);
    Destructible& hittable = ProjectileHittable(root, radius + 2.0f, false);
    BlackZiroveFireball& fireball = root.AddComponent<BlackZiroveFireball>();
    fireball.flipPivot = &pivot;
    fireball.attackTriggerTargettingPlayer = &atPlayer;
    fireball.attackTriggerTargettingBoss = &atBoss;
    fireball.spriteRenderer = &look;
    // Comes after the trigger pointers are filled in, so whatever the choice of target does with
    // them finds them set.
    fireball.SetTarget(BlackZiroveFireball::TARGET::PLAYER);
    // The handler keeps a raw pointer. It holds because the fireball and the Destructible are
    // components of the same root and go together.
    BlackZiroveFireball* f = &fireball;
    hittable.m_OnHitEvent.Add([f](const Destructible::HitData& hit) { f->OnHit(hit.player != nullptr, HitterFacesRight(hit)); });
}

void BuildDigProjectile(engine::SceneObject& root, const engine::Value& v)
{
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    // This body keeps its gravity, 40 unless the values say otherwise, which is why ProjectileBody
    // is not used here.
    body.SetGravityScale(v["gravityScale"].AsFloat(40.0f));
    body.SetFreezeRotation(true);
    BossParts::Picture(root.CreateChild("picture"), "black zirove dig projectile", {7.0f, 7.0f}, {0.45f, 0.3f, 0.18f, 1.0f}, "Default", 27);
    engine::SceneObject& trigger = ProjectileTrigger(root, "attack trigger", v["radius"].AsFloat(4.0f), false);
    // The hittable circle stays at 6 whatever "radius" says. With the default of 4 the clod can be
    // struck before it hurts; a radius above 6 turns that round.
    Destructible& hittable = ProjectileHittable(root, 6.0f, false);
    BlackZiroveDigProjectile& clod = root.AddComponent<BlackZiroveDigProjectile>();
    clod.body = &body;
    clod.attackTrigger = &trigger;
    BlackZiroveDigProjectile* c = &clod;
    hittable.m_OnHitEvent.Add([c](const Destructible::HitData& hit) { c->OnTakeHit(hit.player != nullptr, HitterFacesRight(hit)); });
}

void BuildMeteor(engine::SceneObject& root, const engine::Value& v)
{
    ProjectileBody(root);
    BossParts::Picture(root, "black zirove meteor", {22.0f, 22.0f}, {0.95f, 0.35f, 0.1f, 1.0f}, "Effects", 30);
    ProjectileTrigger(root, "attack trigger", v["radius"].AsFloat(10.0f), false);
    BlackZiroveMeteor& meteor = root.AddComponent<BlackZiroveMeteor>();
    // The fallback is the speed the component already holds, so a template without one keeps the
    // behaviour's own default.
    meteor.values.speed = v["speed"].AsFloat(meteor.values.speed);
}

void BuildMeteorFlash(engine::SceneObject& root, const engine::Value& v)
{
    engine::SpriteRenderer& look = BossParts::Picture(root, "black zirove meteor flash", {480.0f, 270.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, "Effects", 60);
    // The picture is built opaque white, so it starts switched off; otherwise it would show as
    // soon as the object exists.
    look.SetEnabled(false);
    BlackZiroveMeteorFlash& flash = root.AddComponent<BlackZiroveMeteorFlash>();
    flash.spriteRenderer = &look;
    flash.colorSequence = BlackZiroveProjectileParts::ReadFlashColours(v["colorSequence"]);
}

void BuildCallMeteorsFilter(engine::SceneObject& root, const engine::Value&)
{
    engine::SpriteRenderer& look = BossParts::Picture(root, "black zirove call meteors filter", {480.0f, 270.0f}, {0.25f, 0.0f, 0.1f, 1.0f}, "Effects", 55);
    FadeAlpha& fade = root.AddComponent<FadeAlpha>();
    fade.sprite = &look;
    // The filter's colour is opaque, so its alpha is put to 0 here and nothing shows until a fade
    // is started.
    fade.SetAlpha(0.0f);
}

// A small pooled puff that goes after its time.
void RegisterPuff(const char* name, engine::Vec2 size, engine::Color colour, float lifetimeSeconds)
{
    // The capture holds the name's pointer, not its text, so the text must live as long as the
    // registered template.
    engine::Templates::Register(name, [name, size, colour, lifetimeSeconds](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& look = BossParts::Picture(root, name, size, colour, "Effects", 29);
        FadeAlpha& fade = root.AddComponent<FadeAlpha>();
        fade.sprite = &look;
        fade.fadeInOnEnable = true;
        fade.fadeInOnEnableDuration = 0.05f;
        // Start and end alpha are equal, so this fade is flat. Its use is to bring a pooled puff,
        // left faded by its last run, back to colour.a.
        fade.fadeInOnEnableStartAlpha = colour.a;
        fade.fadeInOnEnableEndAlpha = colour.a;
        // The lifetime is the wait before the fade, not the whole stay: smoke given 0.4 is gone
        // after about 0.6 seconds, an ember given 0.6 after about 0.8.
        fade.fadeOutAfterTime = lifetimeSeconds;
        fade.fadeOutAfterTimeDuration = 0.2f;
    });
}

void BuildBopVerava(engine::SceneObject& root, const engine::Value& v)
{
    // The picture and its Shake sit on a child, so shaking moves the picture and not the root with
    // its hittable circle.
    engine::SceneObject& picture = root.CreateChild("picture");
    engine::SpriteRenderer& look = BossParts::Picture(picture, "black zirove bop verava", {20.0f, 6.0f}, {0.75f, 0.7f, 0.3f, 1.0f}, "Default", 26);
    Shake& bopShake = picture.AddComponent<Shake>();
    engine::SceneObject& spin = root.CreateChild("spin effect");
    BossParts::Picture(spin, "black zirove bop verava spin", {24.0f, 2.0f}, {1.0f, 1.0f, 0.8f, 0.6f}, "Default", 27);
    spin.SetActive(false);
    Destructible& hittable = ProjectileHittable(root, 10.0f, true);
    BlackZiroveBopVerava& shield = root.AddComponent<BlackZiroveBopVerava>();
    shield.spriteRenderer = &look;
    shield.bopShake = &bopShake;
    // One Shake serves the bop and the telegraph, so the two cannot run side by side: starting or
    // stopping one acts on the other.
    shield.telegraphShake = &bopShake;
    shield.spinEffect = &spin;
    // Out fast, easing into its hang.
    const float seconds = v["throwSeconds"].AsFloat(0.5f);
    // Both axes use the same curve from 0 to 1, so x and y advance in proportion and neither runs
    // ahead of the other.
    shield.throwMovement.displacementXCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    shield.throwMovement.displacementYCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    shield.throwMovement.totalTime = seconds;
    BlackZiroveBopVerava* s = &shield;
    hittable.m_OnHitEvent.Add([s](const Destructible::HitData& hit) { s->OnHit(hit.player != nullptr); });
}

} // namespace

// Must run before one of these names is spawned. The keys are the constants of the behaviours, so
// a spawner should use the same constant rather than spell the name again.
void BlackZiroveProjectileParts::RegisterTemplates()
{
    engine::Templates::Register(std::string(BlackZiroveFireball::kTemplate), BuildFireball);
    engine::Templates::Register(std::string(BlackZiroveDigProjectile::kTemplate), BuildDigProjectile);
    engine::Templates::Register(std::string(BlackZiroveMeteor::kTemplate), BuildMeteor);
    engine::Templates::Register(std::string(BlackZiroveMeteorFlash::kTemplate), BuildMeteorFlash);
    engine::Templates::Register(std::string(BlackZiroveProjectileParts::kCallMeteorsFilter), BuildCallMeteorsFilter);
    engine::Templates::Register(std::string(BlackZiroveBopVerava::kTemplate), BuildBopVerava);
    engine::Templates::Register(std::string(BlackZiroveBopVerava::kAfterImageTemplate), [](engine::SceneObject& root, const engine::Value&) {
        // Same picture as the shield at 0.8 alpha and sorting order 25, one below the shield's 26,
        // so the after-image lies behind it.
        engine::SpriteRenderer& look = BossParts::Picture(root, "black zirove bop verava", {20.0f, 6.0f}, {0.75f, 0.7f, 0.3f, 0.8f}, "Default", 25);
        root.AddComponent<BlackZiroveBopVeravaAfterImage>().spriteRenderer = &look;
    });
    engine::Templates::Register(std::string(BlackZiroveProjectileParts::kMeteorTwinkle), [](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& look = BossParts::Picture(root, "black zirove meteor twinkle", {6.0f, 6.0f}, {1.0f, 0.95f, 0.6f, 1.0f}, "Effects", 31);
        FadeAlpha& fade = root.AddComponent<FadeAlpha>();
        fade.sprite = &look;
        fade.fadeOutAfterTime = 0.1f;
        fade.fadeOutAfterTimeDuration = 0.2f;
    });
    // data() is read as a C string, so these keys must be views of whole null-ended literals; a
    // view cut from a longer text would register the wrong name.
    RegisterPuff(BlackZiroveMeteor::effect_key_smoke.data(), {10.0f, 10.0f}, {0.3f, 0.28f, 0.3f, 0.7f}, 0.4f);
    RegisterPuff(BlackZiroveMeteor::effect_key_ember.data(), {3.0f, 3.0f}, {1.0f, 0.6f, 0.15f, 1.0f}, 0.6f);
}

// Colours as [r, g, b] or [r, g, b, a]; an entry that is neither is logged by its index and left out.
std::vector<engine::Color> BlackZiroveProjectileParts::ReadFlashColours(const engine::Value& list)
{
    // The defaults stand in for a value that is not an array. An empty array, or one whose entries
    // are all rejected, gives an empty list, and BuildMeteorFlash stores that as it is.
    if (!list.IsArray()) return kDefaultFlashColours;
    std::vector<engine::Color> out;
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::Value& c = list[i];
        if (!c.IsArray() || (c.Size() != 3 && c.Size() != 4)) {
            engine::Log::Error("template \"black_zirove_meteor_flash\": colour " + std::to_string(i) + " is not [r, g, b(, a)]; it is left out");
            continue;
        }
        // A missing alpha becomes 1, so [1, 0.5, 0] is read as (1, 0.5, 0, 1). The fallback for a
        // component that gives no number is 1 as well.
        out.push_back({c[0].AsFloat(1.0f), c[1].AsFloat(1.0f), c[2].AsFloat(1.0f), c.Size() == 4 ? c[3].AsFloat(1.0f) : 1.0f});
    }
    return out;
}
