// The "ridur cannon" templates (sideways, "up", "down") and the "ridur cannon projectile" drill;
// values from data/templates/ridur cannon.json and ridur cannon projectile.json.
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/cannon/DigConstantly.hpp"
#include "enemies/air/cannon/RidurCannon.hpp"
#include "enemies/air/cannon/RidurSecret.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "terrain/ObjectImporter.hpp"

namespace {
// Puts the trigger box and its DoDamage on a child of their own, so callers can switch one damage
// area off through GetObject() without touching the parent or the other areas. The tag decides
// whom the area is meant for.
DoDamage& AddDamageBox(engine::SceneObject& parent, const std::string& name, std::string_view tag, engine::Vec2 size,
                       engine::Vec2 offset, int damage)
{
    engine::SceneObject& area = parent.CreateChild(name);
    area.SetTag(std::string(tag));
    area.SetLocalPosition(engine::Vec3{offset.x, offset.y, 0.0f});
    auto& box = area.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(true);
    DoDamage& d = area.AddComponent<DoDamage>();
    d.m_DamagePoints = damage;
    return d;
}

// Builds all three cannon variants; `type` only changes the axis along which the muzzle and the
// shot's damage boxes are laid out. The shot itself is driven by the shoot clip: its frames 0 to 3
// toggle damage and a later frame spawns the drill. The numbers passed to AsFloat and AsInt are
// the fallbacks for missing data.
void BuildCannon(engine::SceneObject& root, const engine::Value& v, RidurCannon::TYPE type)
{
    engine::SceneObject& pivot = root.CreateChild("cannon sprite");
    pivot.AddComponent<engine::SpriteRenderer>();
    Animated& anim = pivot.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("ridur cannon idle").name = "idle";
    Animated::ANIMATION& shoot = anim.AddAnimationFromLibrary("ridur cannon shoot");
    // The clip is renamed from its library name because the frame callbacks below look it up as
    // kShootAnim.
    shoot.name = std::string(RidurCannon::kShootAnim);
    shoot.nextAnimation = "idle";
    anim.PlayAnimation("idle");
    engine::SceneObject& smokeObject = root.CreateChild("smoke");
    smokeObject.AddComponent<engine::SpriteRenderer>();
    Animated& smoke = smokeObject.AddComponent<Animated>();
    smoke.AddAnimationFromLibrary("ridur cannon smoke").name = std::string(RidurCannon::kShootAnim);
    // Starts hidden; the end-of-clip callback hides it again, so each shot has to activate it
    // anew.
    smokeObject.SetActive(false);
    // The shot switches the smoke on; it puffs once and goes.
    engine::Handle<engine::SceneObject> puff(&smokeObject);
    smoke.SetEndOfAnimDelegate(RidurCannon::kShootAnim, [puff] {
        if (engine::SceneObject* o = puff.Get()) o->SetActive(false);
    });

    RidurCannon& cannon = root.AddComponent<RidurCannon>();
    cannon.type = type;
    cannon.animated = &anim;
    cannon.smoke = &smoke;
    cannon.shake = &pivot.AddComponent<Shake>();
    // The muzzle points along local +y; the placed object's rotation or flip turns it.
    const float muzzle = v["muzzle"].AsFloat(12.0f);
    engine::SceneObject& start = root.CreateChild("ridur start");
    // With the default muzzle of 12 the start point is (12, 0) for the sideways cannon, (0, 12)
    // for up and (0, -12) for down. There is no left case, since no template is registered with
    // LEFT; a flipped sideways cannon carries its children over with it.
    start.SetLocalPosition(engine::Vec3{type == RidurCannon::TYPE::UP || type == RidurCannon::TYPE::DOWN ? 0.0f : muzzle,
                                        type == RidurCannon::TYPE::UP ? muzzle : (type == RidurCannon::TYPE::DOWN ? -muzzle : 0.0f), 0.0f});
    cannon.ridurStart = &start;
    const int damage = v["damage"].AsInt(1);
    const float muzzleBox = v["muzzleBox"].AsFloat(16.0f);
    for (int i = 0; i < 4; ++i) {
        // Each box sits half a box further out than the last. With the defaults the centres are at
        // 12, 20, 28 and 36, so neighbours overlap by 8 and the row covers 4 to 44 along the
        // firing axis.
        const float reach = muzzle + muzzleBox * 0.5f * static_cast<float>(i);
        const engine::Vec2 at = type == RidurCannon::TYPE::UP     ? engine::Vec2{0.0f, reach}
                                : type == RidurCannon::TYPE::DOWN ? engine::Vec2{0.0f, -reach}
                                                                  : engine::Vec2{reach, 0.0f};
        DoDamage& d = AddDamageBox(root, "shoot damage " + std::to_string(i), StageController::KILL_PLAYER,
                                   {muzzleBox, muzzleBox}, at, damage);
        // Off until the shoot clip's frames call ToggleShootDamageTrigger, so an idle cannon does
        // not hurt along its firing line.
        d.GetObject().SetActive(false);
        cannon.shootDamageTriggers[static_cast<size_t>(i)] = &d;
    }
    const float body = v["bodySize"].AsFloat(24.0f);
    // Unlike the four shot boxes, this one is centred on the cannon and stays active after
    // building.
    cannon.fireDamageTrigger = &AddDamageBox(root, "fire damage", StageController::KILL_PLAYER, {body, body}, {}, damage);
    cannon.ridurDigSize = {v["ridurDigWidth"].AsFloat(16.0f), v["ridurDigHeight"].AsFloat(24.0f)};

    engine::Handle<RidurCannon> self(&cannon);
    // The count must match the size of shootDamageTriggers. `frame` is captured by value, so each
    // callback keeps its own number after the loop ends. The handle is asked again on every call,
    // and a null result makes the callback do nothing.
    for (int frame = 0; frame < 4; ++frame) {
        anim.SetAnimFrameDelegate(RidurCannon::kShootAnim, frame, [self, frame] {
            if (RidurCannon* c = self.Get()) c->ToggleShootDamageTrigger(frame);
        });
    }
    // kSpawnFrame is 4, the frame right after the four damage frames. The drill appears only if
    // the clip gets that far, so a shorter or interrupted shoot clip yields no drill.
    anim.SetAnimFrameDelegate(RidurCannon::kShootAnim, RidurCannon::kSpawnFrame, [self] {
        if (RidurCannon* c = self.Get()) c->SpawnRidur();
    });
    // Forwards the object's reset, deactivate and reactivate events to the cannon. The last two
    // only set and clear isPaused.
    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetEvent.Add([self] {
        if (RidurCannon* c = self.Get()) c->OnReset();
    });
    reset.m_DeactivateEvent.Add([self] {
        if (RidurCannon* c = self.Get()) c->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (RidurCannon* c = self.Get()) c->OnReactivate();
    });
    ObjectImporter& importer = root.AddComponent<ObjectImporter>();
    // Left-facing cannons depend on this: they are the sideways template placed with a flipped x
    // scale, which TypeFor turns into LEFT.
    importer.m_AllowFlipX = true;
    // The level is known only once the object is placed, so it reaches the cannon through this
    // event and not while the template is being built.
    importer.m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) {
        if (RidurCannon* c = self.Get()) c->Init(data.level);
    });
}

// Builds a drill in its hostile state: the box that hurts the hero is on, while the one for
// enemies and the secret detector are off. Its signature already fits a template builder, so it is
// registered without a wrapper.
void BuildProjectile(engine::SceneObject& root, const engine::Value& v)
{
    auto& body = root.AddComponent<engine::Rigidbody>();
    // A kinematic body is not moved by forces, so the drill's flight comes from the velocity the
    // code gives it.
    body.SetType(engine::BodyType::KINEMATIC);
    body.SetGravityScale(0.0f);
    body.SetFreezeRotation(true);
    engine::SceneObject& spriteObject = root.CreateChild("drill sprite");
    engine::SpriteRenderer& sprite = spriteObject.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    sprite.SetSortingLayerName("Default");
    Animated& anim = spriteObject.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("ridur projectile idle").name = std::string(RidurProjectile::kIdleAnim);
    anim.AddAnimationFromLibrary("ridur projectile turn").name = std::string(RidurProjectile::kTurnAnim);
    anim.AddAnimationFromLibrary("ridur projectile deflect").name = std::string(RidurProjectile::kDeflectAnim);
    anim.PlayAnimation(RidurProjectile::kIdleAnim);
    const int damage = v["damage"].AsInt(1);
    const engine::Vec2 size{v["width"].AsFloat(12.0f), v["height"].AsFloat(20.0f)};

    RidurProjectile& drill = root.AddComponent<RidurProjectile>();
    drill.body = &body;
    drill.animated = &anim;
    drill.spriteRenderer = &sprite;
    drill.spriteShake = &spriteObject.AddComponent<Shake>();
    // This second shake sits on a child without a sprite, apart from the one that shakes the
    // drill's picture.
    drill.secondShake = &root.CreateChild("bop shake").AddComponent<Shake>();
    // The two damage boxes share size, place and damage and differ in tag, so changing sides means
    // switching which one is active. Both being on would make the drill hurt hero and enemies
    // alike.
    drill.doDamage = &AddDamageBox(root, "hurts hero", StageController::KILL_PLAYER, size, {}, damage);
    drill.doDamageQZ = &AddDamageBox(root, "hurts enemies", StageController::KILL_ENEMIES, size, {}, damage);
    drill.doDamageQZ->m_IsFromPlayer = true;
    drill.doDamageQZ->GetObject().SetActive(false);
    engine::SceneObject& hittable = root.CreateChild("boppable");
    auto& hitBox = hittable.AddComponent<engine::BoxCollider>();
    // Two units larger than the damage box on each side: a 12 by 20 drill gets a 16 by 24 hit box,
    // so it can be struck slightly beyond the area that hurts.
    hitBox.SetSize(size + engine::Vec2{4.0f, 4.0f});
    hitBox.SetTrigger(true);
    drill.boppableCollider = &hittable.AddComponent<Destructible>();
    drill.boppableCollider->m_ManualTriggerOnly = false;
    engine::SceneObject& detect = root.CreateChild("detect ridur secret");
    auto& detectBox = detect.AddComponent<engine::BoxCollider>();
    detectBox.SetSize(size);
    detectBox.SetTrigger(true);
    detect.AddComponent<DetectRidurSecret>().ridurProjectile = &drill;
    // The detector stays off until the drill's own code enables it through detectRidurSecret, so a
    // freshly built drill does not look for secrets.
    detect.SetActive(false);
    drill.detectRidurSecret = &detect;
    DigConstantly& dig = root.AddComponent<DigConstantly>();
    // By default the dug area, 16 by 24, is larger than the 12 by 20 body, which leaves a margin
    // of 2 on each side of the tunnel.
    dig.digSize = {v["digWidth"].AsFloat(16.0f), v["digHeight"].AsFloat(24.0f)};
    dig.digFrequency = v["digFrequency"].AsInt(2);
    dig.trackCurrentLevel = &root.AddComponent<TrackCurrentLevel>();
    drill.digConstantly = &dig;
    // Must follow the reading of digSize above. This is a copy, so taken earlier it would hold the
    // component's default instead of the template's size.
    drill.DigSizeStore = dig.digSize;

    engine::Handle<RidurProjectile> self(&drill);
    drill.boppableCollider->m_OnHitEvent.Add([self](const Destructible::HitData& d) {
        if (RidurProjectile* r = self.Get()) r->OnHit(d);
    });
    // The end of the clip, not a timer, tells the drill that its turn is over; the deflect clip
    // below works the same way. Renaming either clip without its constant would cut that link.
    anim.SetEndOfAnimDelegate(RidurProjectile::kTurnAnim, [self] {
        if (RidurProjectile* r = self.Get()) r->OnTurnEnd();
    });
    anim.SetEndOfAnimDelegate(RidurProjectile::kDeflectAnim, [self] {
        if (RidurProjectile* r = self.Get()) r->OnDeflectEnd();
    });
    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetEvent.Add([self] {
        if (RidurProjectile* r = self.Get()) r->OnReset();
    });
    reset.m_DeactivateEvent.Add([self] {
        if (RidurProjectile* r = self.Get()) r->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (RidurProjectile* r = self.Get()) r->OnReactivate();
    });
}
// A drill secret: the panel, its wall's collider and break on one object, explosion points across
// it and the centre drills are guided to.
void BuildSecret(engine::SceneObject& root, const engine::Value& v)
{
    const engine::Vec2 size{v["width"].AsFloat(32.0f), v["height"].AsFloat(32.0f)};
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("ridur secret idle").name = "idle";
    Animated::ANIMATION& enter = anim.AddAnimationFromLibrary("ridur secret enter");
    enter.name = std::string(RidurProjectileSecretPanel::kEnterAnim);
    // Entering happens once, so the clip must not start over and run its impact and end callbacks
    // again.
    enter.loop = false;
    anim.PlayAnimation("idle");
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(true);
    Destructible& wall = root.AddComponent<Destructible>();
    // The drill's own hit box has this flag off. Here it is on, because the break is meant to be
    // triggered by code and not by ordinary hits.
    wall.m_ManualTriggerOnly = true;
    RidurProjectileSecretPanel& panel = root.AddComponent<RidurProjectileSecretPanel>();
    panel.spriteRenderer = &sprite;
    panel.animated = &anim;
    panel.destructible = &wall;
    // Gets no offset, so drills are guided to the panel's own origin.
    engine::SceneObject& centre = root.CreateChild("centre anchor");
    panel.centreAnchor = &centre;
    const float quarterX = size.x * 0.25f;
    const float quarterY = size.y * 0.25f;
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject& at = root.CreateChild("explosion position " + std::to_string(i));
        // Bit 0 of the index picks left or right, and the first two are the lower pair. A 32 by 32
        // panel gives (-8, -8), (8, -8), (-8, 8) and (8, 8), the centres of its four quarters.
        at.SetLocalPosition(engine::Vec3{(i % 2 == 0 ? -quarterX : quarterX), (i < 2 ? -quarterY : quarterY), 0.0f});
        panel.explosionPositions.push_back(&at);
    }
    engine::Handle<RidurProjectileSecretPanel> self(&panel);
    // The entry has two separate moments: the impact partway through the clip and the end of the
    // clip. Both are tied to kEnterAnim, the name given to the clip above.
    anim.SetAnimFrameDelegate(RidurProjectileSecretPanel::kEnterAnim, RidurProjectileSecretPanel::kImpactFrame, [self] {
        if (RidurProjectileSecretPanel* p = self.Get()) p->OnImpactFrame();
    });
    anim.SetEndOfAnimDelegate(RidurProjectileSecretPanel::kEnterAnim, [self] {
        if (RidurProjectileSecretPanel* p = self.Get()) p->OnEnterEnd();
    });
    // The break opens the wall.
    wall.m_OnHitEvent.Add([self](const Destructible::HitData&) {
        // Switches off the whole object, so sprite, collider and child points go together. The
        // components are not destroyed.
        if (RidurProjectileSecretPanel* p = self.Get()) p->GetObject().SetActive(false);
    });
}
}  // namespace

// Must run before any of these names is spawned. The cannon needs lambdas because its builder
// takes a type that the template signature does not carry.
void RidurCannon::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildCannon(root, v, TYPE::RIGHT);
    });
    engine::Templates::Register(std::string(kTemplateUp), [](engine::SceneObject& root, const engine::Value& v) {
        BuildCannon(root, v, TYPE::UP);
    });
    engine::Templates::Register(std::string(kTemplateDown), [](engine::SceneObject& root, const engine::Value& v) {
        BuildCannon(root, v, TYPE::DOWN);
    });
    engine::Templates::Register(std::string(RidurProjectile::kPoolName), BuildProjectile);
    // Both secret templates share one builder, so they can differ only in their data.
    engine::Templates::Register(std::string(RidurProjectileSecretPanel::kHorizontalTemplate), BuildSecret);
    engine::Templates::Register(std::string(RidurProjectileSecretPanel::kUpTemplate), BuildSecret);
}
