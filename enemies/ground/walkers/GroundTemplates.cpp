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
#include "enemies/ground/diggers/Cloddle.hpp"
#include "enemies/ground/diggers/GrubEnemy.hpp"
#include "enemies/ground/walkers/MushroomSpitter.hpp"
#include "enemies/ground/walkers/ShroomGoon.hpp"
#include "enemies/ground/walkers/Skeleton.hpp"
#include "enemies/framework/BounceAround.hpp"
#include "enemies/framework/Projectile.hpp"
#include "enemies/ground/walkers/SkeletonHiveHead.hpp"
#include "enemies/framework/Bomb.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/Explosion.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "enemies/ground/walkers/SpitterBullet.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
// The engine's gravity is in metres: walkers, like the hero, fall at a multiple of it.
constexpr float kWalkerGravity = 60.0f;

// A clip the behaviour waits to end must end and hand over.
void RequireHandOver(std::string_view templateName, std::string_view clip)
{
    // A clip missing from the library passes without a message here. A clip that is found must
    // meet both conditions: it doesn't loop, and it names a successor. A failure is logged and the
    // build carries on.
    engine::AnimationClipPtr c = engine::AnimationLibrary::Find(clip);
    if (c && (c->loop || c->nextAnimation.empty())) {
        engine::Log::Error("template \"" + std::string(templateName) + "\": animation \"" + std::string(clip) +
                           "\" loops or has no next animation; the behaviour waiting for its end stalls");
    }
}

// Puts together the enemy, its solid body, one ground probe and a mouth object, then gives the
// spitter pointers to them. Those parts must exist before the fields are set, and the events are
// hooked last.
void BuildSpitter(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, MushroomSpitter::kTemplate, "MUSHROOMSPITTER",
                                             {{"mushroom spitter idle", "idle"},
                                              {"mushroom spitter fall", "fall"},
                                              {"mushroom spitter hurt", "hurt"},
                                              {"mushroom spitter shoot", "shoot"}},
                                             false);
    // Only the shoot clip is checked, since it is the one whose end the spitter waits for.
    RequireHandOver(MushroomSpitter::kTemplate, "mushroom spitter shoot");
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kWalkerGravity));
    enemy.m_KnockbackValue = v["knockback"].AsFloat(0.0f);
    // The hurtbox is a trigger; without a solid body the spitter would fall through its floor.
    EnemyTemplateParts::AddSolidBody(root, v["width"].AsFloat(14.0f), v["height"].AsFloat(14.0f));
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // A single probe under the middle, where the wider walkers use one on each side; the spitter's
    // footing is judged at its centre alone.
    ground.m_GroundPoints = {{0.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    ground.ReadWaterSensors(v["waterSensors"]);
    engine::SceneObject& mouth = root.CreateChild("bullet point");
    // The mouth height has its own entry. It defaults to 14 like the body's height, but a taller
    // body in the data doesn't raise the mouth: set both.
    mouth.SetLocalPosition(engine::Vec3{0.0f, v["mouthHeight"].AsFloat(14.0f), 0.0f});
    MushroomSpitter& spitter = root.AddComponent<MushroomSpitter>();
    spitter.m_Enemy = &enemy;
    spitter.m_GroundDetection = &ground;
    spitter.m_BulletPoint = &mouth;
    spitter.m_MinPauseTime = v["minPauseTime"].AsInt(140);
    enemy.m_PhysicsUpdate.Add([&spitter] { spitter.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&spitter](Enemy::TakeHitData* d) { spitter.TakeHit(d); });
}

// The root carries the movement, animation and bullet logic, while a child carries the trigger
// that hurts the hero. Events from both the child's DoDamage and the root's Destructible lead back
// to the one SpitterBullet.
void BuildBullet(engine::SceneObject& root, const engine::Value& v)
{
    // NameToLayer gives a negative number for an unknown layer; the bullet then falls back to
    // layer 0.
    root.SetLayer(engine::Layers::NameToLayer("Effects") >= 0 ? engine::Layers::NameToLayer("Effects") : 0);
    root.AddComponent<engine::Rigidbody>().SetFreezeRotation(true);
    Animated& anim = root.AddComponent<Animated>();
    // Reports each missing clip by name, but doesn't stop the build: the clips are added below
    // either way.
    for (std::string_view clip : {"spitter bullet closed", "spitter bullet unfold", "spitter bullet damage"}) {
        if (!engine::AnimationLibrary::Find(clip)) {
            engine::Log::Error("template \"spitter bullet\": animation \"" + std::string(clip) + "\" is missing");
        }
    }
    anim.AddAnimationFromLibrary("spitter bullet closed").name = "closed";
    anim.AddAnimationFromLibrary("spitter bullet unfold").name = "unfold";
    anim.AddAnimationFromLibrary("spitter bullet damage").name = "damage";
    // Links the clips by the short names given just above, so it must run after them. The bullet
    // plays "closed", then "unfold", then "damage"; the successor of "damage" is left as its clip
    // defines it.
    for (const auto& a : anim.Animations()) {
        if (a->name == "closed") a->nextAnimation = "unfold";
        if (a->name == "unfold") a->nextAnimation = "damage";
    }
    auto& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    engine::SceneObject& hitbox = root.CreateChild("hitbox");
    hitbox.SetTag(std::string(StageController::KILL_PLAYER));
    auto& circle = hitbox.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v["radius"].AsFloat(4.0f));
    circle.SetTrigger(true);
    DoDamage& damage = hitbox.AddComponent<DoDamage>();
    damage.m_DamagePoints = v["damage"].AsInt(1);
    Destructible& destructible = root.AddComponent<Destructible>();
    SpitterBullet& bullet = root.AddComponent<SpitterBullet>();
    // The bullet holds a plain pointer to the child's circle, so the hitbox must not be destroyed
    // while the bullet still uses it.
    bullet.m_Col = &circle;
    damage.m_PlayerEvent.Add([&bullet](Player* p) { bullet.HitPlayer(p); });
    destructible.m_OnHitEvent.Add([&bullet](const Destructible::HitData& d) { bullet.GetHit(d); });
}
// The bomb kind's head is a lit-when-off bomb whose blast is "skeleton bomb"; the hive kind's a
// rolling helmet. Both sit over a circle the hero's strikes must reach.
void AddSkeletonHead(engine::SceneObject& root, Skeleton& skeleton, Skeleton::TYPE type)
{
    // One height serves the strike circle and both kinds of head, which keeps the circle over the
    // head it stands for.
    constexpr float kHeadHeight = 20.0f;
    engine::SceneObject& circleObject = root.CreateChild("head circle");
    circleObject.SetLocalPosition(engine::Vec3{0.0f, kHeadHeight, 0.0f});
    engine::CircleCollider& circle = circleObject.AddComponent<engine::CircleCollider>();
    circle.SetRadius(7.0f);
    circle.SetTrigger(true);
    // Set before the kinds part ways, so the skeleton has its circle even when no bomb can be made
    // and m_HeadObj stays empty.
    skeleton.m_HeadCircle = &circle;
    if (type == Skeleton::TYPE::BOMB) {
        // Asks whether the template is registered before making one, and makes it inactive, as a
        // child of the skeleton. Both an unregistered template and a failed instantiation end up
        // as null and are handled together below.
        engine::SceneObject* head = engine::Templates::Has(Bomb::kTemplateName)
                                        ? engine::Templates::TryInstantiateInactive(Bomb::kTemplateName, {}, &root)
                                        : nullptr;
        if (!head || !head->GetComponent<Bomb>()) {
            engine::Log::Error("template \"SkeletonBomb\": template \"Bomb\" makes no bomb; the skeleton has no head to lose");
            // An object that came out without a Bomb component is destroyed, so it doesn't stay
            // behind as a useless child of the skeleton.
            if (head) engine::Destroy(head);
            return;
        }
        head->SetLocalPosition(engine::Vec3{0.0f, kHeadHeight, 0.0f});
        // Replaces the bomb's own explosion id, so that this head goes off with the skeleton's
        // blast while other bombs keep theirs.
        head->GetComponent<Bomb>()->m_ExplosionID = std::string(Explosion::kSkeletonBombId);
        skeleton.m_HeadObj = engine::Handle<engine::SceneObject>(head);
        return;
    }
    // Reached for each type other than BOMB. The caller keeps NORMAL out, which leaves HIVE.
    engine::SceneObject& head = root.CreateChild("hive head");
    head.SetLocalPosition(engine::Vec3{0.0f, kHeadHeight, 0.0f});
    head.SetLayer(engine::Layers::NameToLayer("Debris") >= 0 ? engine::Layers::NameToLayer("Debris") : 0);
    engine::Rigidbody& body = head.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(kWalkerGravity);
    body.SetFreezeRotation(true);
    // This circle isn't made a trigger, so it is the one that rolls against the world. The hitbox
    // below is a trigger of radius 7, one unit larger, so it touches others slightly before the
    // helmet itself does.
    head.AddComponent<engine::CircleCollider>().SetRadius(6.0f);
    head.AddComponent<engine::SpriteRenderer>();
    Animated& anim = head.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("skeleton hive head spin clean").name = "spin clean";
    anim.AddAnimationFromLibrary("skeleton hive head spin unstable").name = "spin unstable";
    engine::SceneObject& hitbox = head.CreateChild("hive head hitbox");
    // Tagged KILL_ALL, where the sword and the bullet use KILL_PLAYER: the rolling helmet isn't
    // meant for the hero alone.
    hitbox.SetTag(std::string(StageController::KILL_ALL));
    engine::CircleCollider& hurt = hitbox.AddComponent<engine::CircleCollider>();
    hurt.SetRadius(7.0f);
    hurt.SetTrigger(true);
    hitbox.AddComponent<DoDamage>().m_DamagePoints = 1;
    Destructible& hittable = hitbox.AddComponent<Destructible>();
    // The two pieces are made in advance and kept hidden. The 8 by 7 placeholder is handed over
    // with the sprite's name, which is "enemies/" plus the child's own name.
    for (const char* piece : {"hive head skull", "hive head helmet"}) {
        engine::SceneObject& p = head.CreateChild(piece);
        engine::PlaceholderDesc art;
        art.width = 8;
        art.height = 7;
        p.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get(std::string("enemies/") + piece, art));
        p.SetActive(false);
    }
    SkeletonHiveHead& hive = head.AddComponent<SkeletonHiveHead>();
    hive.m_Body = &body;
    hive.m_AttackObj = &hitbox;
    hive.m_Anim = &anim;
    hive.m_WallLayerMask = engine::Layers::GetMask({"Default"});
    // The hit callback holds a handle rather than a reference and looks it up on each hit, so a
    // hit that arrives after the component is gone does nothing.
    engine::Handle<SkeletonHiveHead> self(&hive);
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData& d) {
        if (SkeletonHiveHead* h = self.Get()) h->OnHit(d);
    });
    // The head waits inactive under the skeleton, reachable through m_HeadObj, so neither its body
    // nor its hitbox acts before it is switched on.
    head.SetActive(false);
    skeleton.m_HeadObj = engine::Handle<engine::SceneObject>(&head);
}

// Shared by the three skeleton kinds. The name picks the template's identity and pictures, while
// the type decides whether the headless clips and a head are added; body, sword and events are the
// same for all.
void BuildSkeleton(engine::SceneObject& root, const engine::Value& v, std::string_view name, Skeleton::TYPE type)
{
    std::vector<EnemyTemplateParts::Clip> clips = {{"skeleton idle", "idle"},
                                                   {"skeleton walk", "walk"},
                                                   {"skeleton walk backward", "walk backward"},
                                                   {"skeleton prepare attack", "prepare attack"},
                                                   {"skeleton attack", "attack"},
                                                   {"skeleton fall", "fall"},
                                                   {"skeleton dead", "dead"},
                                                   {"skeleton hurt", "hurt"}};
    // The kinds that can lose their heads need both sets: eight clips with a head and nine
    // without, seventeen in all. "bopped nohead" is the extra one, with no counterpart among the
    // first eight.
    if (type != Skeleton::TYPE::NORMAL) {
        // The " nohead" twins the headless kinds play.
        clips.insert(clips.end(), {{"skeleton idle nohead", "idle nohead"},
                                   {"skeleton walk nohead", "walk nohead"},
                                   {"skeleton walk backward nohead", "walk backward nohead"},
                                   {"skeleton prepare attack nohead", "prepare attack nohead"},
                                   {"skeleton attack nohead", "attack nohead"},
                                   {"skeleton fall nohead", "fall nohead"},
                                   {"skeleton dead nohead", "dead nohead"},
                                   {"skeleton hurt nohead", "hurt nohead"},
                                   {"skeleton bopped nohead", "bopped nohead"}});
    }
    Enemy& enemy = EnemyTemplateParts::Build(root, v, name, "SKELETON", clips, false);
    // The bomb and hive kinds wear their heads (and colours) in pictures of their own.
    if (type != Skeleton::TYPE::NORMAL) EnemyTemplateParts::WearKindPictures(enemy, name, clips);
    RequireHandOver(name, "skeleton attack");
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kWalkerGravity));
    EnemyTemplateParts::AddSolidBody(root, v["width"].AsFloat(12.0f), v["height"].AsFloat(20.0f));
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Two probes, four units either side of the root and one unit below it, so ground can be
    // sensed on each side of the body.
    ground.m_GroundPoints = {{-4.0f, -1.0f}, {4.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    ground.ReadWaterSensors(v["waterSensors"]);
    engine::SceneObject& sword = root.CreateChild("skeleton sword");
    sword.SetTag(std::string(StageController::KILL_PLAYER));
    // Placed 14 units to the right of the root. With a box 18 wide centred there, the sword
    // reaches from 5 to 23 units out.
    sword.SetLocalPosition(engine::Vec3{14.0f, 10.0f, 0.0f});
    auto& swordBox = sword.AddComponent<engine::BoxCollider>();
    swordBox.SetSize({18.0f, 12.0f});
    swordBox.SetTrigger(true);
    sword.AddComponent<DoDamage>().m_DamagePoints = v["swordDamage"].AsInt(1);
    // Off from the start: the sword does harm only while the skeleton has switched it on.
    sword.SetActive(false);

    Skeleton& skeleton = root.AddComponent<Skeleton>();
    skeleton.m_Enemy = &enemy;
    skeleton.m_Anim = enemy.m_Anim;
    skeleton.m_GroundDetection = &ground;
    // The sprite sits on the root itself, so whatever the skeleton does to its sprite object it
    // does to the whole root, children included.
    skeleton.m_SpriteObject = &root;
    skeleton.m_AttackObject = &sword;
    skeleton.m_Speed = v["speed"].AsFloat(90.0f);
    skeleton.m_Type = type;
    // Must follow the creation of the skeleton component, because the helper writes m_HeadCircle
    // and m_HeadObj into it. A NORMAL skeleton leaves both untouched.
    if (type != Skeleton::TYPE::NORMAL) AddSkeletonHead(root, skeleton, type);
    enemy.m_PhysicsUpdate.Add([&skeleton] { skeleton.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&skeleton](Enemy::TakeHitData* d) { skeleton.TakeHit(d); });
    enemy.m_DieEvent.Add([&skeleton](Enemy::DeathData* d) { skeleton.Die(d); });
}
// Builds the walker and, as a child, the hat it wears. The hat is a complete object with its own
// body, colliders and bounce logic, made ahead of time so that the goon only has to release it.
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
    RequireHandOver(ShroomGoon::kTemplate, "shroom goon bounce");
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kWalkerGravity));
    EnemyTemplateParts::AddSolidBody(root, v["width"].AsFloat(14.0f), v["height"].AsFloat(16.0f));
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    ground.m_GroundPoints = {{-4.0f, -1.0f}, {4.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    ground.ReadWaterSensors(v["waterSensors"]);
    engine::SceneObject& wall = root.CreateChild("detect wall");
    // Three units beyond the default half width of 7, at half the default height of 16. Both this
    // point and the ledge point are fixed, so a different width or height in the data doesn't move
    // them.
    wall.SetLocalPosition(engine::Vec3{10.0f, 8.0f, 0.0f});
    engine::SceneObject& ledge = root.CreateChild("detect ledge");
    // Ahead of the goon and four units below its root, so it leaves the floor's surface behind as
    // soon as the ground ahead ends.
    ledge.SetLocalPosition(engine::Vec3{10.0f, -4.0f, 0.0f});
    // The hat: a loose throwable that, whacked, bounces around.
    engine::SceneObject& hat = root.CreateChild("shroom goon hat");
    hat.SetLocalPosition(engine::Vec3{0.0f, 14.0f, 0.0f});
    hat.AddComponent<engine::Rigidbody>().SetGravityScale(kWalkerGravity);
    engine::PlaceholderDesc hatArt;
    hatArt.width = 14;
    hatArt.height = 8;
    hat.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("shroom goon hat", hatArt));
    Projectile& hatThrowable = Projectile::AddThrowableParts(hat, v["hat"], "shroom goon hat", 10.0f);
    // This hat was created as the goon's child and not taken from a pool, so it must not be handed
    // to one when it is spent.
    hatThrowable.m_PoolObject = false;
    BounceAround& hatBounce = hat.AddComponent<BounceAround>();
    // The body and box are picked up after AddThrowableParts has run. Moving these lines above
    // that call would leave the bounce without the parts it works on.
    hatBounce.m_Body = hatThrowable.m_Body;
    hatBounce.m_BodyCollider = hat.GetComponent<engine::BoxCollider>();
    engine::CircleCollider& hatCircle = hat.AddComponent<engine::CircleCollider>();
    hatCircle.SetRadius(5.0f);
    // The hat starts with its box in use and the circle disabled; BounceAround holds both
    // pointers, so it can change from one to the other.
    hatCircle.SetEnabled(false);
    hatBounce.m_CircleCollider = &hatCircle;
    hat.SetActive(false);

    ShroomGoon& goon = root.AddComponent<ShroomGoon>();
    goon.m_Enemy = &enemy;
    goon.m_GroundDetection = &ground;
    goon.m_DetectWall = &wall;
    goon.m_DetectLedge = &ledge;
    goon.m_Hat = &hat;
    goon.m_SpriteObject = &root;
    enemy.m_PhysicsUpdate.Add([&goon] { goon.PhysicsUpdate(); });
    // Assigned, not added like the events around it: there is one bounce test per enemy, and its
    // result goes back to the contact code that asked.
    enemy.m_Contact.m_Bounce = [&goon](Player& hero) { return goon.TestForPlayerBounceWithoutBopCollider(hero, true); };
    enemy.m_TakeHitEvent.Add([&goon](Enemy::TakeHitData* d) { goon.TakeHit(d); });
    enemy.m_DieEvent.Add([&goon](Enemy::DeathData* d) { goon.Die(d); });
}
// The plainest walker here: no child objects of its own, just the component, one wall point and
// the event hooks. It handles death and electrocution but adds nothing for taking a hit.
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
    // Not on the scale of the skeleton's speed, whose default is 90, so values can't be carried
    // over from one template's data to the other.
    cloddle.m_Speed = v["speed"].AsFloat(0.7f);
    // Two units past the body's side, at half its height: 16 by 10 gives the point 10, 5. The
    // fallbacks repeat those passed to AddSolidBody and must change together with them.
    cloddle.m_WallPoint = {v["width"].AsFloat(16.0f) * 0.5f + 2.0f, v["height"].AsFloat(10.0f) * 0.5f};
    enemy.m_PhysicsUpdate.Add([&cloddle] { cloddle.PhysicsUpdate(); });
    enemy.m_DieEvent.Add([&cloddle](Enemy::DeathData* d) { cloddle.Die(d); });
    enemy.m_ElectrocuteEvent.Add(cloddle, [&cloddle] { cloddle.OnElectrocute(); });
    // Hooked up only when the root has a Reset component; otherwise the cloddle takes no part in
    // resetting, deactivating or reactivating.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_ResetEvent.Add([&cloddle] { cloddle.Reset(); });
        reset->m_DeactivateEvent.Add([&cloddle] { cloddle.Deactivate(); });
        reset->m_ReactivateEvent.Add([&cloddle] { cloddle.Reactivate(); });
    }
}
// Gives the grub two sets of colliders, one for the open and one for inside dirt, each under its
// own child so that a whole set can be switched at once. All offsets are measured from the grub's
// middle.
void BuildGrub(engine::SceneObject& root, const engine::Value& v)
{
    std::vector<EnemyTemplateParts::Clip> clips;
    // The joined names are made once, on the first build, and stay for the program's life; later
    // grubs reuse them. The vector is filled completely before any clip entry is taken from it.
    static std::vector<std::string> library;
    if (library.empty()) {
        for (std::string_view name : GrubEnemy::kAnimations) library.push_back("grub " + std::string(name));
    }
    // Relies on both lists having the same order: entry i of the library is "grub " plus animation
    // i, so each clip gets its short name without the prefix.
    for (size_t i = 0; i < library.size(); ++i) clips.push_back({library[i], GrubEnemy::kAnimations[i]});
    Enemy& enemy = EnemyTemplateParts::Build(root, v, GrubEnemy::kTemplate, "GRUB", clips, false);
    // Each of these must end and hand over: the grub waits for their ends.
    for (std::string_view clip : {"grub burrow out", "grub land", "grub turn side up", "grub turn side down",
                                  "grub turn down side", "grub turn up side"}) {
        RequireHandOver(GrubEnemy::kTemplate, clip);
    }
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kWalkerGravity));
    // Grubs pile up on floors and nests: resting contacts are the solver's, not sub-steps'.
    enemy.m_Body->SetRestsWithoutSubSteps(true);
    enemy.m_IsGrub = true;
    // Read once and reused for the body, the ground probes and the wall, dirt and ledge points
    // below, so a new size in the data moves them all together.
    const float width = v["width"].AsFloat(12.0f);
    const float height = v["height"].AsFloat(8.0f);
    // The root is the grub's middle: inside dirt it sits on a block's centre.
    engine::SceneObject& outside = root.CreateChild("colliders outside");
    EnemyTemplateParts::AddSolidBody(outside, width, height);
    // Lowers the body by half the height, 4 units for the default 8, to suit a root that lies in
    // the grub's middle and not at its feet.
    if (engine::SceneObject* body = outside.FindChild("body")) body->SetLocalPosition(engine::Vec3{0.0f, -height * 0.5f, 0.0f});
    engine::SceneObject& dirt = root.CreateChild("colliders dirt");
    // The dirt child takes the root's layer explicitly, so its trigger collides by the same layer
    // rules as the grub itself.
    dirt.SetLayer(root.Layer());
    auto& dirtBox = dirt.AddComponent<engine::BoxCollider>();
    dirtBox.SetSize({v["dirtLength"].AsFloat(14.0f), v["dirtThickness"].AsFloat(10.0f)});
    dirtBox.SetTrigger(true);
    // Only the outside set is active at first. The grub gets pointers to both children and has to
    // keep the two in step with where it is.
    dirt.SetActive(false);
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // One unit below the underside: with a height of 8 the probes lie at -5, three units either
    // side of the middle.
    ground.m_GroundPoints = {{-3.0f, -height * 0.5f - 1.0f}, {3.0f, -height * 0.5f - 1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt", "Bombable wall"});
    ground.ReadWaterSensors(v["waterSensors"]);

    GrubEnemy& grub = root.AddComponent<GrubEnemy>();
    grub.m_Enemy = &enemy;
    grub.m_GroundDetection = &ground;
    // Stays null when the enemy was built without a main collider object, or when that object has
    // no collider.
    grub.m_AttackColliderOutside = enemy.m_MainColliderObject ? enemy.m_MainColliderObject->GetComponent<engine::Collider>() : nullptr;
    grub.m_CollidersDirt = &dirt;
    grub.m_CollidersOutside = &outside;
    // Narrower than the ground mask above, which also takes in default, solid and bombable ground:
    // this one answers only for what the grub can burrow into.
    grub.m_DirtOnlyLayer = engine::Layers::GetMask({"Dirt", "Diggable ground"});
    grub.m_Speed = v["speed"].AsFloat(1.5f);
    grub.m_SpeedInDirt = v["speedInDirt"].AsFloat(0.75f);
    // For the default 12 by 8, the wall point lies at 8, 0, the dirt point one unit farther at 9,
    // 0, and the ledge point at 6, -7, three units under the front edge. They are given for the
    // right side only.
    grub.m_WallPoints = {{width * 0.5f + 2.0f, 0.0f}};
    grub.m_DetectDirtRight = {width * 0.5f + 3.0f, 0.0f};
    grub.m_DetectLedgeRight = {width * 0.5f, -height * 0.5f - 3.0f};
    // Despite its name, FrameUpdate runs on the enemy's physics update, so anything it counts goes
    // by physics steps and not by drawn frames.
    enemy.m_PhysicsUpdate.Add([&grub] { grub.FrameUpdate(); });
    enemy.m_DieEvent.Add([&grub](Enemy::DeathData* d) { grub.OnDeath(d); });
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_ResetEvent.Add([&grub] { grub.Reset(); });
        reset->m_DeactivateEvent.Add([&grub] { grub.Deactivate(); });
        reset->m_ReactivateEvent.Add([&grub] { grub.Reactivate(); });
    }
}
} // namespace

// Registering only stores the builder under the template's name; BuildGrub runs later, for each
// grub that is made. This must therefore be called before the first one is asked for.
void GrubEnemy::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildGrub); }

void Cloddle::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildCloddle); }

void ShroomGoon::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildShroomGoon); }

void Skeleton::RegisterTemplate()
{
    // The small lambdas exist to add the name and type, which the two-argument builder signature
    // has no room for. They capture nothing, so they can be kept for as long as the registry
    // likes.
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildSkeleton(root, v, kTemplate, Skeleton::TYPE::NORMAL);
    });
    engine::Templates::Register(std::string(kBombTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildSkeleton(root, v, kBombTemplate, Skeleton::TYPE::BOMB);
    });
    engine::Templates::Register(std::string(kHiveTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildSkeleton(root, v, kHiveTemplate, Skeleton::TYPE::HIVE);
    });
}

void MushroomSpitter::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildSpitter); }

// Registered under a literal name, which must match whatever asks for the bullet; BuildBullet's
// own log message repeats it as well.
void SpitterBullet::RegisterTemplate() { engine::Templates::Register("spitter bullet", BuildBullet); }
