// The hive fight's rebound ball and lantern, by template name; values from data/templates.
#include <algorithm>
#include <cctype>

#include "bosses/hive/ExplodingLantern.hpp"
#include "bosses/hive/HKReboundBall.hpp"
#include "bosses/hive/HiveZirove.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/SpitProjectile.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {

// Layer 0 is a valid layer, so only a negative answer takes the fallback.
int LayerOr(std::string_view name, int fallback)
{
    const int layer = engine::Layers::NameToLayer(name);
    return layer >= 0 ? layer : fallback;
}

engine::SpriteRenderer& Picture(engine::SceneObject& object, std::string_view name, int w, int h)
{
    engine::PlaceholderDesc art;
    art.width = w;
    art.height = h;
    engine::SpriteRenderer& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get(std::string(name), art));
    return sprite;
}

// Joins prefix and name to find the library clip, then stores it under the short name: "hive
// lantern" and "fall" look up "hive lantern fall", played as "fall". A missing clip is logged and
// left out, and the others still load.
Animated& Clips(engine::SceneObject& object, std::string_view prefix, std::initializer_list<std::string_view> names)
{
    Animated& anim = object.AddComponent<Animated>();
    for (std::string_view n : names) {
        const std::string library = std::string(prefix) + " " + std::string(n);
        if (!engine::AnimationLibrary::Find(library)) {
            engine::Log::Error("hive projectiles: animation \"" + library + "\" is missing");
            continue;
        }
        anim.AddAnimationFromLibrary(library).name = std::string(n);
    }
    return anim;
}

// Splits the ball in two. The root on the "Debris" layer carries the body and the solid circle
// that bounces off the terrain, while the child on the "enemy" layer carries the trigger that
// hurts the hero and takes his hits. The behaviour component comes last, since it is given
// pointers to the parts built before it.
void BuildReboundBall(engine::SceneObject& root, const engine::Value& authored)
{
    const HazardValues v(HKReboundBall::kTemplate, authored);
    root.SetLayer(LayerOr("Debris", 0));
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(v.Float("gravityScale", 0.0f));
    body.SetFreezeRotation(true);
    engine::CircleCollider& solid = root.AddComponent<engine::CircleCollider>();
    solid.SetRadius(v.Float("radius", 6.0f, 1.0f));
    // Its bounce is the physics material's.
    solid.SetSharedMaterial(std::make_shared<engine::PhysicsMaterial>(
        engine::PhysicsMaterial{v.Float("friction", 0.0f, 0.0f), v.Float("bounciness", 1.0f, 0.0f)}));
    engine::SpriteRenderer& sprite = Picture(root, "hive rebound ball", 12, 12);
    // Created anew for each ball, so a flash set on one does not show on another.
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    RemoveOutOfScreen& remove = root.AddComponent<RemoveOutOfScreen>();
    remove.m_VerticalPadding = {16.0f, 16.0f};
    remove.m_HorizontalPadding = {16.0f, 16.0f};

    // The hurting and hittable part: a trigger just wider than the ball.
    engine::SceneObject& touch = root.CreateChild("touch");
    touch.SetLayer(LayerOr("enemy", 0));
    engine::CircleCollider& trigger = touch.AddComponent<engine::CircleCollider>();
    // Follows the solid radius, 7 against 6 by default. The extra unit lets the trigger overlap
    // things that the solid circle merely touches.
    trigger.SetRadius(v.Float("radius", 6.0f, 1.0f) + 1.0f);
    trigger.SetTrigger(true);
    touch.AddComponent<DoDamage>().m_DamagePoints = v.Int("damage", 1, 0);
    Destructible& hittable = touch.AddComponent<Destructible>();

    HKReboundBall& ball = root.AddComponent<HKReboundBall>();
    ball.m_Body = &body;
    ball.m_Rend = &sprite;
    ball.m_RemoveScreen = &remove;
    // The event lives on the child and the ball on the root, so the callback holds a handle and
    // ignores a hit that arrives once the ball is gone.
    engine::Handle<HKReboundBall> self(&ball);
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData& d) {
        if (HKReboundBall* b = self.Get()) b->OnPlayerHit(d);
    });
}

// Builds three circles with separate jobs: the solid one on the root lands on the ground, the
// "explosion" child carries the blast, and the "touch" child is the contact trigger around the
// falling lantern.
void BuildLantern(engine::SceneObject& root, const engine::Value& authored)
{
    const HazardValues v(ExplodingLantern::kTemplate, authored);
    root.SetLayer(LayerOr("Debris", 0));
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(v.Float("gravityScale", 40.0f));
    body.SetFreezeRotation(true);
    engine::CircleCollider& solid = root.AddComponent<engine::CircleCollider>();
    solid.SetRadius(v.Float("radius", 5.0f, 1.0f));
    engine::SpriteRenderer& sprite = Picture(root, "hive lantern", 10, 14);
    Animated& anim = Clips(root, "hive lantern", {"fall", "flame", "flameout"});
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // The points lie 6 below the centre, one below the default solid radius of 5, so they reach
    // into the floor the lantern rests on. They are fixed and do not follow an authored radius.
    ground.m_GroundPoints = {{-3.0f, -6.0f}, {3.0f, -6.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt"});

    engine::SceneObject& burst = root.CreateChild("explosion");
    burst.SetLayer(LayerOr("enemy", 0));
    Picture(burst, "hive lantern explosion", 32, 32);
    // The blast has an animator of its own, apart from the one on the root that plays "fall",
    // "flame" and "flameout".
    Animated& explosion = Clips(burst, "hive lantern", {"explosion"});
    engine::CircleCollider& blast = burst.AddComponent<engine::CircleCollider>();
    // The default of 16 is half the width of the 32 by 32 picture, so the blast reaches as far as
    // it is drawn; an authored radius changes the reach but not the picture.
    blast.SetRadius(v.Float("explosionRadius", 16.0f, 1.0f));
    blast.SetTrigger(true);
    DoDamage& blastDamage = burst.AddComponent<DoDamage>();
    blastDamage.m_DamagePoints = v.Int("explosionDamage", 1, 0);
    blastDamage.m_IsExplosion = true;

    engine::SceneObject& touch = root.CreateChild("touch");
    touch.SetLayer(LayerOr("enemy", 0));
    engine::CircleCollider& trigger = touch.AddComponent<engine::CircleCollider>();
    trigger.SetRadius(v.Float("radius", 5.0f, 1.0f) + 1.0f);
    trigger.SetTrigger(true);
    DoDamage& damage = touch.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("damage", 1, 0);

    ExplodingLantern& lantern = root.AddComponent<ExplodingLantern>();
    lantern.m_Anim = &anim;
    lantern.m_ExplosionEffect = &explosion;
    lantern.m_Body = &body;
    lantern.m_GroundDetection = &ground;
    lantern.m_Renderer = &sprite;
    // The component's own value is the default, so a template that leaves the key out keeps it.
    lantern.m_SortingOrderMin = v.Int("sortingOrderMin", lantern.m_SortingOrderMin);
    lantern.m_SortingOrderMax = v.Int("sortingOrderMax", lantern.m_SortingOrderMax);
    engine::Handle<ExplodingLantern> self(&lantern);
    // Only the contact trigger reports to the lantern; a hero hurt by the blast does not lead to
    // OnHitPlayer.
    damage.m_PlayerEvent.Add([self](Player*) {
        if (ExplodingLantern* l = self.Get()) l->OnHitPlayer();
    });
}

// The ball the boss vaults up with: its one clip ("idle") shows the ball about to be thrown.
void BuildCarriedBall(engine::SceneObject& root, std::string_view clip)
{
    root.SetLayer(LayerOr("Debris", 0));
    root.AddComponent<engine::SpriteRenderer>();
    Animated& anim = root.AddComponent<Animated>();
    if (!engine::AnimationLibrary::Find(clip)) {
        engine::Log::Error("hive projectiles: animation \"" + std::string(clip) + "\" is missing");
        // Returns before the play call, as there would be no "idle" clip to play.
        return;
    }
    anim.AddAnimationFromLibrary(std::string(clip)).name = "idle";
    anim.PlayAnimation("idle");
}

} // namespace

// Registers the thrown mega ball, built by the shared spit ball builder, and the three carried
// balls, which differ only in their clip.
void HiveZirove::RegisterBallTemplates()
{
    engine::Templates::Register(std::string(kMegaBallTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        SpitProjectile::BuildSpitBall(root, v, kMegaBallTemplate, "hive mega ball");
    });
    for (std::string_view name : {kCarriedDirtBallTemplate, kCarriedReboundBallTemplate, kCarriedMegaBallTemplate}) {
        std::string clip(name);
        // The library clip of a carried ball is its template name in lower case. The cast to
        // unsigned char is needed because std::tolower is undefined for negative values.
        std::transform(clip.begin(), clip.end(), clip.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The clip name is captured by copy: the builder runs long after this loop's string is
        // gone.
        engine::Templates::Register(std::string(name), [clip](engine::SceneObject& root, const engine::Value&) { BuildCarriedBall(root, clip); });
    }
}

void HKReboundBall::RegisterTemplates() { engine::Templates::Register(std::string(kTemplate), BuildReboundBall); }

void ExplodingLantern::RegisterTemplates() { engine::Templates::Register(std::string(kTemplate), BuildLantern); }
