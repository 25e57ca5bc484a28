// The "Mushroom_spitter" and "spitter bullet" templates; values from data/templates/Mushroom_spitter.json
// and data/templates/spitter bullet.json.
#include <limits>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "enemies/ground/Cloddle.hpp"
#include "enemies/ground/GrubEnemy.hpp"
#include "enemies/ground/MushroomSpitter.hpp"
#include "enemies/ground/ShroomGoon.hpp"
#include "enemies/ground/Skeleton.hpp"
#include "enemies/ground/SpitterBullet.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
// The engine's gravity is in metres: walkers, like the hero, fall at a multiple of it.
constexpr float kWalkerGravity = 60.0f;
constexpr float kSkullBelowView = 16.0f;   // world units under the view's bottom edge

// A clip the behaviour waits to end must end and hand over.
void RequireHandOver(std::string_view templateName, std::string_view clip)
{
    // Only reports: a clip that is not in the library passes without a message here, and the
    // template is built in either case.
    engine::AnimationClipPtr c = engine::AnimationLibrary::Find(clip);
    if (c && (c->loop || c->nextAnimation.empty())) {
        engine::Log::Error("template \"" + std::string(templateName) + "\": animation \"" + std::string(clip) +
                           "\" loops or has no next animation; the behaviour waiting for its end stalls");
    }
}

// Builds the common enemy first, since the body, events and links used below come from it, then
// adds the spitter's own sensors and behaviour.
void BuildSpitter(engine::SceneObject& root, const engine::Value& v)
{
    // Each pair gives the library clip and the short name it is played by; the hand-over check
    // below takes the library name.
    Enemy& enemy = EnemyTemplateParts::Build(root, v, MushroomSpitter::kTemplate, "MUSHROOMSPITTER",
                                             {{"mushroom spitter idle", "idle"},
                                              {"mushroom spitter fall", "fall"},
                                              {"mushroom spitter hurt", "hurt"},
                                              {"mushroom spitter shoot", "shoot"}},
                                             false);
    RequireHandOver(MushroomSpitter::kTemplate, "mushroom spitter shoot");
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kWalkerGravity));
    enemy.m_KnockbackValue = v["knockback"].AsFloat(0.0f);
    // The hurtbox is a trigger; without a solid body the spitter would fall through its floor.
    EnemyTemplateParts::AddSolidBody(root, v["width"].AsFloat(14.0f), v["height"].AsFloat(14.0f));
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // A single sensor one unit under the origin, which therefore has to lie at the spitter's feet.
    ground.m_GroundPoints = {{0.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    ground.ReadWaterSensors(v["waterSensors"]);
    // An empty child marks where shots start, so the mouth height can be tuned in the values
    // without touching the behaviour.
    engine::SceneObject& mouth = root.CreateChild("bullet point");
    mouth.SetLocalPosition(engine::Vec3{0.0f, v["mouthHeight"].AsFloat(14.0f), 0.0f});
    MushroomSpitter& spitter = root.AddComponent<MushroomSpitter>();
    spitter.m_Enemy = &enemy;
    spitter.m_GroundDetection = &ground;
    spitter.m_BulletPoint = &mouth;
    spitter.m_MinPauseTime = v["minPauseTime"].AsInt(140);
    // The behaviour is driven by the enemy's physics event. The listeners hold a plain reference,
    // so the spitter component must live as long as the enemy's events.
    enemy.m_PhysicsUpdate.Add([&spitter] { spitter.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&spitter](Enemy::TakeHitData* d) { spitter.TakeHit(d); });
}

void BuildBullet(engine::SceneObject& root, const engine::Value& v)
{
    // A negative index means that the layer name is unknown; the bullet then goes to layer 0.
    root.SetLayer(engine::Layers::NameToLayer("Effects") >= 0 ? engine::Layers::NameToLayer("Effects") : 0);
    root.AddComponent<engine::Rigidbody>().SetFreezeRotation(true);
    Animated& anim = root.AddComponent<Animated>();
    // A missing clip is logged by name and the build goes on.
    for (std::string_view clip : {"spitter bullet closed", "spitter bullet unfold", "spitter bullet damage"}) {
        if (!engine::AnimationLibrary::Find(clip)) {
            engine::Log::Error("template \"spitter bullet\": animation \"" + std::string(clip) + "\" is missing");
        }
    }
    anim.AddAnimationFromLibrary("spitter bullet closed").name = "closed";
    anim.AddAnimationFromLibrary("spitter bullet unfold").name = "unfold";
    anim.AddAnimationFromLibrary("spitter bullet damage").name = "damage";
    // Links the short names into a chain: closed runs into unfold and unfold into damage. It must
    // come after the renaming above, or no name would match; what follows damage is left as the
    // library has it.
    for (const auto& a : anim.Animations()) {
        if (a->name == "closed") a->nextAnimation = "unfold";
        if (a->name == "unfold") a->nextAnimation = "damage";
    }
    auto& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    // The only collider added here is this trigger on a child, so the bullet reports contact with
    // the hero without being pushed by what it meets.
    engine::SceneObject& hitbox = root.CreateChild("hitbox");
    hitbox.SetTag(std::string(StageController::KILL_PLAYER));
    auto& circle = hitbox.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v["radius"].AsFloat(4.0f));
    circle.SetTrigger(true);
    DoDamage& damage = hitbox.AddComponent<DoDamage>();
    damage.m_DamagePoints = v["damage"].AsInt(1);
    Destructible& destructible = root.AddComponent<Destructible>();
    SpitterBullet& bullet = root.AddComponent<SpitterBullet>();
    // Gives the bullet the child's circle, because a search on the root itself would not find it.
    bullet.m_Col = &circle;
    // Both ways a bullet can meet the hero end in the bullet: touching him arrives through the
    // damage source, being struck through the destructible.
    damage.m_PlayerEvent.Add([&bullet](Player* p) { bullet.HitPlayer(p); });
    destructible.m_OnHitEvent.Add([&bullet](const Destructible::HitData& d) { bullet.GetHit(d); });
}
// Builds the walker plus two inactive children, a sword trigger and a loose skull, and hands both
// to the Skeleton behaviour, which gets them ready-made instead of creating them during play.
void BuildSkeleton(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, Skeleton::kTemplate, "SKELETON",
                                             {{"skeleton idle", "idle"},
                                              {"skeleton walk", "walk"},
                                              {"skeleton walk backward", "walk backward"},
                                              {"skeleton prepare attack", "prepare attack"},
                                              {"skeleton attack", "attack"},
                                              {"skeleton fall", "fall"},
                                              {"skeleton dead", "dead"},
                                              {"skeleton hurt", "hurt"}},
                                             false);
    RequireHandOver(Skeleton::kTemplate, "skeleton attack");
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kWalkerGravity));
    EnemyTemplateParts::AddSolidBody(root, v["width"].AsFloat(12.0f), v["height"].AsFloat(20.0f));
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Sensors on both sides of the centre, 4 units out, so that footing is tested under each half
    // of the body; with the default width of 12 they lie 2 units inside its edges.
    ground.m_GroundPoints = {{-4.0f, -1.0f}, {4.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    ground.ReadWaterSensors(v["waterSensors"]);
    engine::SceneObject& sword = root.CreateChild("skeleton sword");
    sword.SetTag(std::string(StageController::KILL_PLAYER));
    sword.SetLocalPosition(engine::Vec3{14.0f, 10.0f, 0.0f});
    auto& swordBox = sword.AddComponent<engine::BoxCollider>();
    // Centred on the sword object at (14, 10), the box covers x from 5 to 23 and y from 4 to 16 in
    // the skeleton's own space.
    swordBox.SetSize({18.0f, 12.0f});
    swordBox.SetTrigger(true);
    sword.AddComponent<DoDamage>().m_DamagePoints = v["swordDamage"].AsInt(1);
    // Inactive from the start, because an active sword carries the tag and damage that hurt the
    // hero on touch.
    sword.SetActive(false);
    engine::SceneObject& skull = root.CreateChild("skeleton skull");
    skull.AddComponent<engine::Rigidbody>().SetGravityScale(kWalkerGravity);
    skull.AddComponent<engine::SpriteRenderer>();
    // No collider: it falls through the floor, so it goes once below the view.
    RemoveOutOfScreen& skullGone = skull.AddComponent<RemoveOutOfScreen>();
    skullGone.m_UsePaddingWithPosition = true;
    skullGone.m_OnlyRemoveVertically = true;
    // The first value is the room below the view, the second the room above. Infinity there means
    // that a skull flying upward out of view is kept until it drops back.
    skullGone.m_VerticalPadding = {kSkullBelowView, std::numeric_limits<float>::infinity()};
    skull.SetActive(false);

    Skeleton& skeleton = root.AddComponent<Skeleton>();
    skeleton.m_Enemy = &enemy;
    skeleton.m_Anim = enemy.m_Anim;
    skeleton.m_GroundDetection = &ground;
    skeleton.m_SpriteObject = &root;
    skeleton.m_AttackObject = &sword;
    // Held by handle, unlike the sword, because the skull has its own removal and can be gone
    // while the skeleton still refers to it.
    skeleton.m_SkullDebris = engine::Handle<engine::SceneObject>(&skull);
    skeleton.m_Speed = v["speed"].AsFloat(90.0f);
    enemy.m_PhysicsUpdate.Add([&skeleton] { skeleton.PhysicsUpdate(); });
    enemy.m_DieEvent.Add([&skeleton](Enemy::DeathData* d) { skeleton.Die(d); });
}
void BuildShroomGoon(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, ShroomGoon::kTemplate, "SHROOMGOON",
                                             {{"shroom goon idle", "idle"},
                                              {"shroom goon walk", "walk"},
                                              {"shroom goon fall", "fall"},
                                              {"shroom goon bounce", "bounce"},
                                              {"shroom goon dead", "dead"},
                                              {"shroom goon hurt", "hurt"}},
                                             false);
    // The goon waits for its bounce clip to end, so a looping clip or one without a successor is
    // reported here.
    RequireHandOver(ShroomGoon::kTemplate, "shroom goon bounce");
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kWalkerGravity));
    EnemyTemplateParts::AddSolidBody(root, v["width"].AsFloat(14.0f), v["height"].AsFloat(16.0f));
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    ground.m_GroundPoints = {{-4.0f, -1.0f}, {4.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    ground.ReadWaterSensors(v["waterSensors"]);
    // Two empty children serve as probe points 10 units ahead: one at body height for walls, one 4
    // units under the feet for missing floor. They are fixed while the width comes from the
    // values; the default width of 14 reaches 7, which leaves 3 units of warning.
    engine::SceneObject& wall = root.CreateChild("detect wall");
    wall.SetLocalPosition(engine::Vec3{10.0f, 8.0f, 0.0f});
    engine::SceneObject& ledge = root.CreateChild("detect ledge");
    ledge.SetLocalPosition(engine::Vec3{10.0f, -4.0f, 0.0f});
    // The hat has a body but no collider, so once activated it falls without landing on anything.
    engine::SceneObject& hat = root.CreateChild("shroom goon hat");
    hat.SetLocalPosition(engine::Vec3{0.0f, 14.0f, 0.0f});
    hat.AddComponent<engine::Rigidbody>().SetGravityScale(kWalkerGravity);
    hat.AddComponent<engine::SpriteRenderer>();
    hat.SetActive(false);

    ShroomGoon& goon = root.AddComponent<ShroomGoon>();
    goon.m_Enemy = &enemy;
    goon.m_GroundDetection = &ground;
    goon.m_DetectWall = &wall;
    goon.m_DetectLedge = &ledge;
    goon.m_Hat = &hat;
    goon.m_SpriteObject = &root;
    enemy.m_PhysicsUpdate.Add([&goon] { goon.PhysicsUpdate(); });
    // This is a single slot that is assigned, not a list that is added to: setting it again
    // replaces the goon's bounce test. The goon thus decides itself whether the hero's contact
    // counts as a bounce.
    enemy.m_Contact.m_Bounce = [&goon](Player& hero) { return goon.TestForPlayerBounceWithoutBopCollider(hero, true); };
    enemy.m_TakeHitEvent.Add([&goon](Enemy::TakeHitData* d) { goon.TakeHit(d); });
    enemy.m_DieEvent.Add([&goon](Enemy::DeathData* d) { goon.Die(d); });
}
void BuildCloddle(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, Cloddle::kTemplate, "CLODDLE",
                                             {{"cloddle walk", "walk"},
                                              {"cloddle falling", "falling"},
                                              {"cloddle hurt", "hurt"},
                                              {"cloddle electrocute", "electrocute"}},
                                             false);
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kWalkerGravity));
    EnemyTemplateParts::AddSolidBody(root, v["width"].AsFloat(16.0f), v["height"].AsFloat(10.0f));
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    ground.m_GroundPoints = {{-4.0f, -1.0f}, {4.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    ground.ReadWaterSensors(v["waterSensors"]);
    Cloddle& cloddle = root.AddComponent<Cloddle>();
    cloddle.m_Enemy = &enemy;
    cloddle.m_GroundDetection = &ground;
    cloddle.m_Speed = v["speed"].AsFloat(0.7f);
    // Two units beyond the front edge at half height: the defaults 16 and 10 give (10, 5). The
    // fallbacks repeat those of the solid body above and must change together with them, or the
    // probe no longer fits the body.
    cloddle.m_WallPoint = {v["width"].AsFloat(16.0f) * 0.5f + 2.0f, v["height"].AsFloat(10.0f) * 0.5f};
    enemy.m_PhysicsUpdate.Add([&cloddle] { cloddle.PhysicsUpdate(); });
    enemy.m_DieEvent.Add([&cloddle](Enemy::DeathData* d) { cloddle.Die(d); });
    enemy.m_ElectrocuteEvent.Add([&cloddle] { cloddle.OnElectrocute(); });
    // The Reset component is optional. With it, the cloddle follows its room's reset, deactivate
    // and reactivate events; without it, those three methods are not bound.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_ResetEvent.Add([&cloddle] { cloddle.Reset(); });
        reset->m_DeactivateEvent.Add([&cloddle] { cloddle.Deactivate(); });
        reset->m_ReactivateEvent.Add([&cloddle] { cloddle.Reactivate(); });
    }
}
void BuildGrub(engine::SceneObject& root, const engine::Value& v)
{
    std::vector<EnemyTemplateParts::Clip> clips;
    // The prefixed names are built on the first call and kept for the whole run, so the clip list
    // can refer to them without depending on a temporary string.
    static std::vector<std::string> library;
    if (library.empty()) {
        for (std::string_view name : GrubEnemy::kAnimations) library.push_back("grub " + std::string(name));
    }
    // Pairs by index: library[i] is the prefixed form of kAnimations[i], so both lists must keep
    // the same order and length.
    for (size_t i = 0; i < library.size(); ++i) clips.push_back({library[i], GrubEnemy::kAnimations[i]});
    Enemy& enemy = EnemyTemplateParts::Build(root, v, GrubEnemy::kTemplate, "GRUB", clips, false);
    // Each of these must end and hand over: the grub waits for their ends.
    for (std::string_view clip : {"grub burrow out", "grub land", "grub turn side up", "grub turn side down",
                                  "grub turn down side", "grub turn up side"}) {
        RequireHandOver(GrubEnemy::kTemplate, clip);
    }
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kWalkerGravity));
    // Marks the shared enemy as a grub for code that sees only the Enemy component.
    enemy.m_IsGrub = true;
    const float width = v["width"].AsFloat(12.0f);
    const float height = v["height"].AsFloat(8.0f);
    // The root is the grub's middle: inside dirt it sits on a block's centre.
    engine::SceneObject& outside = root.CreateChild("colliders outside");
    EnemyTemplateParts::AddSolidBody(outside, width, height);
    // The solid body is made for an origin at the feet, so it is lowered by half its height: 8
    // gives -4, and the box then runs from -4 to 4 around the middle.
    if (engine::SceneObject* body = outside.FindChild("body")) body->SetLocalPosition(engine::Vec3{0.0f, -height * 0.5f, 0.0f});
    engine::SceneObject& dirt = root.CreateChild("colliders dirt");
    // A new child does not get the layer of its parent here, so it is copied to make the dirt
    // collider count as the same kind of object as the grub.
    dirt.SetLayer(root.Layer());
    auto& dirtBox = dirt.AddComponent<engine::BoxCollider>();
    dirtBox.SetSize({v["dirtLength"].AsFloat(14.0f), v["dirtThickness"].AsFloat(10.0f)});
    // A trigger, since a solid box would be pushed out by the very dirt the grub moves through.
    dirtBox.SetTrigger(true);
    dirt.SetActive(false);
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Measured from the middle, unlike the other walkers: height 8 puts the sensors at -5, one
    // unit under the belly.
    ground.m_GroundPoints = {{-3.0f, -height * 0.5f - 1.0f}, {3.0f, -height * 0.5f - 1.0f}};
    // The other walkers stand on "Default" only; the grub also counts dirt and other solid or
    // breakable ground as floor. The dirt mask below is the part of this list it can burrow in.
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt", "Bombable wall"});
    ground.ReadWaterSensors(v["waterSensors"]);

    GrubEnemy& grub = root.AddComponent<GrubEnemy>();
    grub.m_Enemy = &enemy;
    grub.m_GroundDetection = &ground;
    // Stays null when the shared build made no main collider object or that object has no
    // collider.
    grub.m_AttackColliderOutside = enemy.m_MainColliderObject ? enemy.m_MainColliderObject->GetComponent<engine::Collider>() : nullptr;
    grub.m_CollidersDirt = &dirt;
    grub.m_CollidersOutside = &outside;
    grub.m_DirtOnlyLayer = engine::Layers::GetMask({"Dirt", "Diggable ground"});
    grub.m_Speed = v["speed"].AsFloat(1.5f);
    grub.m_SpeedInDirt = v["speedInDirt"].AsFloat(0.75f);
    // With the defaults 12 and 8 the wall probe is at (8, 0), the dirt probe one unit further at
    // (9, 0), and the ledge probe at (6, -7), under the front edge. All are given for the
    // right-hand side and derived from the size, so a resized grub keeps its margins.
    grub.m_WallPoints = {{width * 0.5f + 2.0f, 0.0f}};
    grub.m_DetectDirtRight = {width * 0.5f + 3.0f, 0.0f};
    grub.m_DetectLedgeRight = {width * 0.5f, -height * 0.5f - 3.0f};
    // Despite its name, FrameUpdate is run by the enemy's physics event, so it is called at that
    // event's pace.
    enemy.m_PhysicsUpdate.Add([&grub] { grub.FrameUpdate(); });
    enemy.m_DieEvent.Add([&grub](Enemy::DeathData* d) { grub.OnDeath(d); });
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_ResetEvent.Add([&grub] { grub.Reset(); });
        reset->m_DeactivateEvent.Add([&grub] { grub.Deactivate(); });
        reset->m_ReactivateEvent.Add([&grub] { grub.Reactivate(); });
    }
}
} // namespace

// Registering only stores the builder under the template's name; the objects and their values come
// later, when the template is built. Each register method here has to run before its template is
// first asked for.
void GrubEnemy::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildGrub); }

void Cloddle::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildCloddle); }

void ShroomGoon::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildShroomGoon); }

void Skeleton::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildSkeleton); }

void MushroomSpitter::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildSpitter); }

// The name is written out here, so code that creates bullets must use exactly this spelling.
void SpitterBullet::RegisterTemplate() { engine::Templates::Register("spitter bullet", BuildBullet); }
