/*
 * Registers a builder for each small relic; given a root object and the template's values, a
 * builder adds the parts and wires them together. The relic's own component comes after the parts
 * it points to, and callbacks, where there are any, come last because they need a handle to it.
 * The component holds plain pointers to parts on its root or the root's children. Layers are
 * looked up by name during the build, and where a name is absent the object stays on the layer it
 * had.
 */
#include "gear/relics/SmallRelicTemplates.hpp"

#include <string>

#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/Projectile.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "gear/relics/held/CofferRelic.hpp"
#include "gear/relics/thrown/MagicScrewdriver.hpp"
#include "gear/relics/thrown/MobileGear.hpp"
#include "items/armour/RecolourDelvar.hpp"
#include "player/hero/Player.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/portals/Teleportable.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "gear/relics/thrown/PetRock.hpp"
#include "player/hero/sensing/CrushDetection.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "gear/relics/thrown/PlayerBubbleFrog.hpp"
#include "gear/relics/thrown/ReverseAxe.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
constexpr float kAxeRadius = 8.0f;
constexpr float kPetRockSize = 8.0f;
constexpr float kBubbleRadius = 12.0f;
constexpr int kAxeSortingOrder = 40;

// Puts body, trigger and damage on the root and the picture on a child, so the sprite can be
// turned or moved without touching the trigger. The Reset component is how the axe learns of being
// deactivated, reactivated and reset.
void BuildReverseAxe(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(ReverseAxe::kTemplateName, values);
    // Moved by hand each step: dynamic without gravity so its trigger meets enemies and bags.
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(0.0f);
    body.SetFreezeRotation(true);
    engine::CircleCollider& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetTrigger(true);
    circle.SetRadius(v.Float("radius", kAxeRadius, 0.5f));
    DoDamage& damage = root.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("damage", 1, 0);
    damage.m_IsFromPlayer = true;
    damage.m_EnemyInstantKill = false;   // it hurts by its damage, it does not slay
    damage.m_RelicId = "REVERSE_AXE";
    engine::SceneObject& sprite = root.CreateChild("sprite");
    engine::SpriteRenderer& renderer = sprite.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get("relics/reverse axe"));
    renderer.SetSortingLayerName("Effects");
    renderer.SetSortingOrder(kAxeSortingOrder);
    Reset& reset = root.AddComponent<Reset>();
    ReverseAxe& axe = root.AddComponent<ReverseAxe>();
    axe.sprite = &sprite;
    axe.body = &body;
    // The callbacks hold a handle, not the reference: Get yields null once the axe is gone, so a
    // late event is dropped.
    engine::Handle<ReverseAxe> self(&axe);
    reset.m_DeactivateEvent.Add([self] {
        if (ReverseAxe* a = self.Get()) a->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (ReverseAxe* a = self.Get()) a->OnReactivate();
    });
    reset.m_ResetEvent.Add([self] {
        if (ReverseAxe* a = self.Get()) a->OnReset();
    });
}

// AddThrowableParts must run first: it supplies the Projectile, and the sprite renderer is looked
// up on the root after it. Without a renderer the rock is still built, with a null
// m_SpriteRenderer.
void BuildPetRock(engine::SceneObject& root, const engine::Value& values)
{
    Projectile& stone = Projectile::AddThrowableParts(root, values, PetRock::kTemplateName, kPetRockSize);
    engine::SpriteRenderer* renderer = root.GetComponent<engine::SpriteRenderer>();
    if (renderer) renderer->SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    Animated& anim = root.AddComponent<Animated>();
    for (std::string_view clip : {PetRock::kWhacked, PetRock::kCoolDown}) {
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary(std::string(PetRock::kTemplateName) + " " + std::string(clip));
        // The library name carries the template name in front; on the rock the entry goes by the
        // bare constant.
        a.name = std::string(clip);
    }
    PetRock& rock = root.AddComponent<PetRock>();
    rock.m_Projectile = &stone;
    rock.m_Anim = &anim;
    rock.m_SpriteRenderer = renderer;
}

// The bubble has no solid collider: its trigger circle only senses. Being hit reaches it through
// the Destructible, whose hit event ends in OnPop.
void BuildBubble(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(PlayerBubbleFrog::kTemplateName, values);
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetFreezeRotation(true);
    engine::CircleCollider& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetTrigger(true);
    circle.SetRadius(v.Float("radius", kBubbleRadius, 0.5f));
    engine::SceneObject& picture = root.CreateChild("picture");
    engine::SpriteRenderer& renderer = picture.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get("relics/bubble frog bubble"));
    renderer.SetSortingLayerName("Effects");
    PlayerBubbleFrog& bubble = root.AddComponent<PlayerBubbleFrog>();
    bubble.m_Body = &body;
    bubble.m_PopObj = v.String("popObject", PlayerBubbleFrog::kPopTemplate);
    Destructible& hittable = root.AddComponent<Destructible>();
    engine::Handle<PlayerBubbleFrog> self(&bubble);
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData&) {
        if (PlayerBubbleFrog* b = self.Get()) b->OnPop();
    });
}
// Builds the coffer as a solid box that stands on the ground, with a separate damage trigger, a
// picture holding the hero's figure, and a loose lid. The root's position is the foot: boxes,
// ground points and crush extents are laid out from it. They follow size, except for the small
// box's own width and height, which come from fastSize.
void BuildCoffer(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(CofferRelic::kTemplateName, values);
    const float size = v.Float("size", 20.0f, 4.0f);
    const float small = v.Float("fastSize", 14.0f, 2.0f);
    if (const int layer = engine::Layers::NameToLayer("Player"); layer >= 0) root.SetLayer(layer);
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(CofferRelic::GRAVITY_NORMAL);
    body.SetFreezeRotation(true);
    engine::BoxCollider& big = root.AddComponent<engine::BoxCollider>();
    big.SetSize({size, size});
    // Half the size up puts the bottom edge at the foot: at size 20 the box spans 0 to 20. The
    // small box shares that centre, so at 14 it spans 3 to 17 and its bottom hangs above the foot.
    big.SetOffset({0.0f, size * 0.5f});
    engine::BoxCollider& fast = root.AddComponent<engine::BoxCollider>();
    fast.SetSize({small, small});
    fast.SetOffset({0.0f, size * 0.5f});
    fast.SetEnabled(false);
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // At size 20 the points lie at x -8, 0 and 8, a unit below the foot. They stay inside the
    // box's half width of 10, so a wall beside the coffer is not taken for ground.
    ground.m_GroundPoints = {{-size * 0.4f, -1.0f}, {0.0f, -1.0f}, {size * 0.4f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    CrushDetection& crush = root.AddComponent<CrushDetection>();
    crush.m_GroundDetection = &ground;
    crush.m_Left = crush.m_Right = size * 0.5f;
    crush.m_Top = size;
    crush.m_Bottom = 0.0f;
    engine::SceneObject& picture = root.CreateChild("picture");
    engine::SpriteRenderer& renderer = picture.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Effects");
    Animated& anim = picture.AddComponent<Animated>();
    for (const char* clip : {"appear", "hop", "bounce"}) anim.AddAnimationFromLibrary(std::string("coffer ") + clip).name = clip;
    // The hero seen climbing in, in his armour's colours.
    engine::SceneObject& delvar = picture.CreateChild("delvar");
    engine::SpriteRenderer& delvarSprite = delvar.AddComponent<engine::SpriteRenderer>();
    delvarSprite.SetSprite(engine::SpriteLibrary::Get("relics/coffer delvar"));
    delvarSprite.SetSortingLayerName("Effects");
    delvarSprite.SetSortingOrder(1);
    RecolourDelvar& look = RecolourDelvar::Equip(delvar, false);
    engine::SceneObject& attack = root.CreateChild("attack");
    if (const int layer = engine::Layers::NameToLayer("Player Attack"); layer >= 0) attack.SetLayer(layer);
    engine::BoxCollider& hit = attack.AddComponent<engine::BoxCollider>();
    hit.SetTrigger(true);
    // Four units more than the big box on each axis, two on each side: the trigger overlaps an
    // enemy that the solid box has only come to touch.
    hit.SetSize({size + 4.0f, size + 4.0f});
    hit.SetOffset({0.0f, size * 0.5f});
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_IsFromPlayer = true;
    damage.m_EnemyInstantKill = false;
    damage.m_DamagePoints = v.Int("damage", 2, 0);
    damage.m_RelicId = "COFFER";
    // Off from the start, so the coffer deals no damage through it until this object is activated.
    attack.SetActive(false);
    engine::SceneObject& lid = root.CreateChild("broken coffer");
    // The lid has a body of its own, so once activated it falls by itself instead of staying fixed
    // to the coffer.
    engine::Rigidbody& lidBody = lid.AddComponent<engine::Rigidbody>();
    lidBody.SetGravityScale(CofferRelic::GRAVITY_NORMAL);
    engine::SpriteRenderer& lidSprite = lid.AddComponent<engine::SpriteRenderer>();
    lidSprite.SetSprite(engine::SpriteLibrary::Get("relics/coffer lid"));
    lidSprite.SetSortingLayerName("Effects");
    lid.SetActive(false);

    CofferRelic& coffer = root.AddComponent<CofferRelic>();
    coffer.m_Body = &body;
    coffer.m_GroundDetection = &ground;
    coffer.m_Sr = &renderer;
    // Friction comes first and bounciness second: by default the normal material grips with 0.4
    // and does not bounce, while the other has no friction and full bounciness. Each coffer gets
    // its own pair.
    coffer.m_NormalMaterial = std::make_shared<engine::PhysicsMaterial>(engine::PhysicsMaterial{v.Float("friction", 0.4f, 0.0f), 0.0f});
    coffer.m_BounceMaterial = std::make_shared<engine::PhysicsMaterial>(engine::PhysicsMaterial{0.0f, v.Float("bounciness", 1.0f, 0.0f)});
    coffer.m_AttackObject = &attack;
    coffer.m_BrokenCoffer = &lid;
    coffer.m_CrushDetection = &crush;
    coffer.m_RecolourDelvar = &look;
    coffer.m_BigCollider = &big;
    coffer.m_SmallCollider = &fast;
    coffer.m_Anim = &anim;
}
// The root has only the picture, the clips and the relic's component. Body, trigger and damage sit
// on the attack child, so switching that object off stops the screwdriver hurting enemies while
// the picture and its despawn clip can go on.
void BuildScrewdriver(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(MagicScrewdriver::kTemplateName, values);
    engine::SpriteRenderer& renderer = root.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Effects");
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("magic screwdriver spin").name = std::string(MagicScrewdriver::ANIM_SPIN);
    anim.AddAnimationFromLibrary("magic screwdriver despawn").name = std::string(MagicScrewdriver::ANIM_DESPAWN);
    engine::SceneObject& attack = root.CreateChild("attack");
    if (const int layer = engine::Layers::NameToLayer("Player Attack"); layer >= 0) attack.SetLayer(layer);
    // Moved by hand: a body without gravity lets its trigger meet enemies.
    engine::Rigidbody& body = attack.AddComponent<engine::Rigidbody>();
    body.SetKinematic(true);
    engine::CircleCollider& circle = attack.AddComponent<engine::CircleCollider>();
    circle.SetTrigger(true);
    circle.SetRadius(v.Float("radius", 8.0f, 0.5f));
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_IsFromPlayer = true;
    damage.m_EnemyInstantKill = false;
    damage.m_DamagePoints = v.Int("damage", 1, 0);
    damage.m_RelicId = std::string(MagicScrewdriver::kRelicId);
    MagicScrewdriver& screwdriver = root.AddComponent<MagicScrewdriver>();
    screwdriver.animated = &anim;
    screwdriver.attackTriggerObject = &attack;
    engine::Handle<MagicScrewdriver> self(&screwdriver);
    damage.m_EnemyEvent.Add([self](Enemy*) {
        if (MagicScrewdriver* s = self.Get()) s->OnDamageEnemy();
    });
}
// Builds the gear as three circles around one centre: a solid one on the root for the ground and
// the hero, a larger trigger on the attack child for enemies, and a trigger on the hittable child
// for digs and strikes. They sit on separate objects because an object has one layer and each
// circle is meant for different partners. All three are measured from radius, so they stay in line
// when it changes.
void BuildMobileGear(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(MobileGear::kTemplateName, values);
    const float radius = v.Float("radius", 10.0f, 2.0f);
    // The hero stands on it as on the ground (its body stays on the default layer).
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetFreezeRotation(true);
    // Thrown, it falls as the other thrown relics do until it starts driving (then its own steps move it).
    body.SetGravityScale(v.Float("gravityScale", 40.0f, 0.0f));
    engine::CircleCollider& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetRadius(radius);
    // Its position is its foot, as the hero's is: thrown from his height it does not start in the floor.
    circle.SetOffset({0.0f, radius});
    // One mask serves both ground detection and the step checks, so the two agree on what ground
    // is.
    const engine::LayerMask ground = v.Layers("groundLayers", engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt", "Bombable wall"}));
    GroundDetection& detection = root.AddComponent<GroundDetection>();
    detection.m_GroundPoints = v.Points("groundPoints", {{-radius * 0.6f, -1.0f}, {radius * 0.6f, -1.0f}});
    detection.m_GroundLayer = ground;
    // This makes the gear a moving platform: whoever stands on it can be carried by its move, and
    // the landing event below tells the gear that the hero has come down on it.
    MovingProperty& moving = root.AddComponent<MovingProperty>();
    moving.m_UseMoveVector = true;
    detection.m_MovingProperty = engine::Handle<MovingProperty>(&moving);
    TrackCurrentLevel& track = root.AddComponent<TrackCurrentLevel>();
    Teleportable& portal = root.AddComponent<Teleportable>();
    engine::SceneObject& picture = root.CreateChild("flippable");
    engine::SpriteRenderer& renderer = picture.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Effects");
    Animated& anim = picture.AddComponent<Animated>();
    for (const char* clip : {"idle", "move", "revup", "transform horizontal", "transform vertical", "revert horizontal",
                             "revert vertical", "explosion tell"}) {
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary(std::string("mobile gear ") + clip);
        a.name = clip;
        // Its turns and changes of way play once and lead back to driving.
        const std::string name(clip);
        // This matches four of the eight clips; the rest keep the library's loop setting. The
        // follow-up "move" is the short name given above, not the library's "mobile gear move".
        if (name.starts_with("transform") || name.starts_with("revert")) {
            a.loop = false;
            a.nextAnimation = "move";
        }
    }
    engine::SceneObject& attack = root.CreateChild("attack");
    if (const int layer = engine::Layers::NameToLayer("Player Attack"); layer >= 0) attack.SetLayer(layer);
    engine::CircleCollider& hit = attack.AddComponent<engine::CircleCollider>();
    hit.SetTrigger(true);
    hit.SetRadius(radius + 2.0f);
    hit.SetOffset({0.0f, radius});
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_IsFromPlayer = true;
    damage.m_EnemyInstantKill = false;
    damage.m_DamagePoints = v.Int("damage", 3, 0);
    damage.m_RelicId = "MOBILE_GEAR";
    attack.SetActive(false);
    // The hero's digs and strikes find it as a destructible.
    engine::SceneObject& hitbox = root.CreateChild("hittable");
    if (const int layer = engine::Layers::NameToLayer("Destructible"); layer >= 0) hitbox.SetLayer(layer);
    hitbox.SetTag("destructible");
    engine::CircleCollider& hitCircle = hitbox.AddComponent<engine::CircleCollider>();
    hitCircle.SetTrigger(true);
    hitCircle.SetRadius(radius);
    hitCircle.SetOffset({0.0f, radius});
    Destructible& hittable = hitbox.AddComponent<Destructible>();

    MobileGear& gear = root.AddComponent<MobileGear>();
    gear.m_Body = &body;
    gear.m_Anim = &anim;
    gear.m_FlippableObj = &picture;
    gear.m_MovingProperty = &moving;
    gear.m_GroundDetection = &detection;
    gear.m_TrackCurrentLevel = &track;
    gear.m_Teleportable = &portal;
    gear.m_AttackObject = &attack;
    gear.m_StepLayer = ground;
    gear.m_ExplosionPrefab = v.String("explosion", "smack short");
    gear.m_CentreOffset = {0.0f, radius};
    // Step probes: at the foot just ahead of the rim, and a step's height above it.
    const engine::Vec2 step = v.Vec2("stepProbe", {radius + 3.0f, 2.0f});
    // At radius 10 the lower probes sit 13 out from the centre line and 2 above the foot, the
    // upper ones at the same x and 2 + 17 = 19 high. Comparing the two on one side can tell a low
    // step from a wall.
    const float stepTop = v.Float("stepTopHeight", 17.0f, 1.0f);
    // The probes hang on the root and not on the picture, so flipping the picture does not swap
    // left and right.
    auto probe = [&root](const char* name, engine::Vec2 at) {
        engine::SceneObject& o = root.CreateChild(name);
        o.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
        return &o;
    };
    gear.m_LeftStep = probe("left step", {-step.x, step.y});
    gear.m_LeftStepTop = probe("left step top", {-step.x, step.y + stepTop});
    gear.m_RightStep = probe("right step", step);
    gear.m_RightStepTop = probe("right step top", {step.x, step.y + stepTop});
    gear.m_HasCrushFilter = true;
    gear.m_CrushLayer = v.Layers("crushLayers", engine::Layers::GetMask({"Default", "Solid", "Platform"}));
    engine::Handle<MobileGear> self(&gear);
    damage.m_EnemyEvent.Add([self](Enemy* enemy) {
        if (MobileGear* g = self.Get()) g->EnemyHit(enemy);
    });
    // Ploughing through a crate or another hittable slows it down to this speed (units a step).
    gear.m_HittableSpeed = v.Float("hittableSpeed", 1.5f, 0.0f);
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData& data) {
        MobileGear* g = self.Get();
        if (!g) return;
        // A dig from above is the hero's downward dig.
        const bool downward = data.player && data.fromDigging &&
                              data.player->GetObject().Position().y > g->GetObject().Position().y;
        g->OnHit(data.player, data.bopped, downward);
    });
    moving.m_PlayerGroundedEvent.Add([self] {
        if (MobileGear* g = self.Get()) g->PlayerLand();
    });
}
} // namespace

namespace SmallRelicTemplates {

// Stores the builders under the relics' own name constants, the same ones the builders hand on
// when they read their values. It has to run before the first of these relics is made by name,
// since until then the name has no builder.
void RegisterAll()
{
    engine::Templates::Register(std::string(ReverseAxe::kTemplateName), BuildReverseAxe);
    engine::Templates::Register(std::string(PetRock::kTemplateName), BuildPetRock);
    engine::Templates::Register(std::string(PlayerBubbleFrog::kTemplateName), BuildBubble);
    engine::Templates::Register(std::string(CofferRelic::kTemplateName), BuildCoffer);
    engine::Templates::Register(std::string(MagicScrewdriver::kTemplateName), BuildScrewdriver);
    engine::Templates::Register(std::string(MobileGear::kTemplateName), BuildMobileGear);
}

} // namespace SmallRelicTemplates
