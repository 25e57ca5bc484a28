// The super skeleton by template name ("SuperSkeleton", also built for its room cell
// "Super_skeleton"); its values come from data/templates/SuperSkeleton.json and its clips from
// data/animations/super_skeleton.json. Also its shock wave, trail flame and background flash.
#include <string>
#include <vector>

#include "bosses/framework/BossParts.hpp"
#include "bosses/genie_superskeleton/shared/Bullet.hpp"
#include "bosses/genie_superskeleton/shared/BulletData.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonBulletOrigin.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonProjectile.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonLanternGlow.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonShockwave.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/anim/AnimationCurve.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace Enemies::Super_Skeleton {

namespace {

using Clip = EnemyTemplateParts::Clip;
using ANIM = SuperSkeletonAnimation::ANIM;

// The list is built on the first call and shared afterwards, so the returned reference stays valid
// between skeletons.
const std::vector<Clip>& BodyClips()
{
    static const std::vector<Clip> clips = {
        {"super skeleton pile", "pile"},
        {"super skeleton idle", "idle"},
        {"super skeleton crumble", "crumble"},
        {"super skeleton rise", "rise"},
        {"super skeleton jump tel", "jump tel"},
        {"super skeleton jump", "jump"},
        {"super skeleton jump end", "jump end"},
        {"super skeleton laugh", "laugh"},
        {"super skeleton defeat recoil", "defeat recoil"},
        {"super skeleton defeat idle", "defeat idle"},
        {"super skeleton defeat end", "defeat end"},
        {"super skeleton lantern swing", "lantern swing"},
        {"super skeleton lantern slam tel", "lantern slam tel"},
        {"super skeleton lantern slam", "lantern slam"},
        {"super skeleton lantern slam end", "lantern slam end"},
        {"super skeleton lantern ultimate tel", "lantern ultimate tel"},
        {"super skeleton lantern ultimate", "lantern ultimate"},
    };
    return clips;
}

engine::Vec2 Pair(const engine::Value& v, std::string_view key, engine::Vec2 fallback) { return BossParts::ReadVec2(v[key], fallback); }

// One named collider set: a hittable box (tagged to hurt on contact when the shape is harmful, a
// trigger otherwise) and, when harmful, a contact trigger.
EnemyBodyShape Shape(engine::SceneObject& root, std::string_view name, const engine::Value& v)
{
    EnemyBodyShape s;
    s.name = std::string(name);
    s.colliderParentObject = &root.CreateChild("body " + s.name);
    const engine::Vec2 size = Pair(v, "size", {0.0f, 0.0f});
    // Without a centreY the box stands on the root's origin: a height of 40 puts the centre at 20,
    // so the box spans 0 to 40.
    const engine::Vec2 centre{0.0f, v["centreY"].AsFloat(size.y * 0.5f)};
    const bool harmful = v["harmful"].AsBool(false);
    s.centreOffset = centre;
    s.invincible = v["invincible"].AsBool(false);
    s.boppable = v["boppable"].AsBool(true);
    // A missing or zero size leaves the shape without colliders, and the other branch then
    // overrides the values: it can't be bopped and is invincible. The three collider pointers keep
    // their defaults in that case.
    if (size.x > 0.0f && size.y > 0.0f) {
        engine::SceneObject& solid = s.colliderParentObject->CreateChild("solid");
        solid.SetLayer(root.Layer());
        if (harmful) solid.SetTag(std::string(StageController::DEADLY));
        engine::BoxCollider& box = solid.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.SetOffset(centre);
        box.SetTrigger(!harmful);
        s.solidColliderObject = &solid;
        s.boppableCollider = &box;
        if (harmful) {
            // The contact trigger shares the centre but is 4 units smaller each way, so it sits 2
            // inside every edge: a 24 by 40 box gets a 20 by 36 trigger. A harmful shape therefore
            // needs both sides above 4.
            s.attackTriggerObject =
                &BossParts::KillerBox(*s.colliderParentObject, "attack", {size.x - 4.0f, size.y - 4.0f}, centre).GetObject();
        }
    } else {
        s.boppable = false;
        s.invincible = true;
    }
    // Every shape is built switched off, so the skeleton has no active shape until one is
    // selected. Switching the parent object covers the hittable box and the contact trigger
    // together.
    s.colliderParentObject->SetActive(false);
    return s;
}

// Adds a child at height y with three ground points one unit below it, at the left, middle and
// right. A half width of 9.6 puts them at x -9.6, 0 and 9.6, so standing on a ledge with one side
// can still be noticed.
GroundDetection& Probe(engine::SceneObject& root, std::string name, float y, float halfWidth, std::initializer_list<std::string_view> layers)
{
    engine::SceneObject& at = root.CreateChild(std::move(name));
    at.SetLocalPosition(engine::Vec3{0.0f, y, 0.0f});
    GroundDetection& probe = at.AddComponent<GroundDetection>();
    probe.m_GroundPoints = {{-halfWidth, -1.0f}, {0.0f, -1.0f}, {halfWidth, -1.0f}};
    probe.m_GroundLayer = engine::Layers::GetMask(layers);
    probe.InitContactFliter();
    return probe;
}

// Makes one child of the root per list entry, named by prefix and index, in list order. The
// pointers are borrowed: the children belong to the root. An empty list gives an empty vector.
std::vector<engine::SceneObject*> Points(engine::SceneObject& root, std::string prefix, const engine::Value& list)
{
    std::vector<engine::SceneObject*> points;
    for (size_t i = 0; i < list.Size(); ++i) {
        engine::SceneObject& p = root.CreateChild(prefix + " " + std::to_string(i));
        const engine::Vec2 at = BossParts::ReadVec2(list[i]);
        p.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
        points.push_back(&p);
    }
    return points;
}

// Adds an animation player with the named library clips, each kept under its full library name. A
// missing clip is logged but still requested, so one absent animation does not stop the build.
Animated& ClipsOn(engine::SceneObject& on, const std::vector<std::string>& names, std::string_view owner)
{
    Animated& anim = on.AddComponent<Animated>();
    for (const std::string& n : names) {
        if (!engine::AnimationLibrary::Find(n)) engine::Log::Error(std::string(owner) + ": animation \"" + n + "\" is missing");
        anim.AddAnimationFromLibrary(n).name = n;
    }
    return anim;
}

// Assembles the skeleton on the given root. The enemy part comes first because the later steps
// borrow its body, animation player and renderer; the event hooks come last, when the fields they
// rely on are filled.
void BuildSkeleton(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, SuperSkeleton::kTemplate, "SUPER_SKELETON", BodyClips(), false);
    enemy.m_HasCharacterID = true;
    enemy.m_CharacterID = CharacterCatalogue::CHARACTER_ID::SUPER_SKELETON;
    // The defeat recoil, the talk and the Die state all play after the fight is lost, so the
    // object has to outlive the enemy's death.
    enemy.m_DestroyOnDeath = false;
    enemy.m_Flippable = true;
    enemy.m_Body->SetGravityScale(SuperSkeleton::kGravityScale);
    const engine::Vec2 bodySize = Pair(v, "bodySize", {24.0f, 40.0f});
    EnemyTemplateParts::AddSolidBody(root, bodySize.x, bodySize.y);

    SuperSkeleton& skeleton = root.AddComponent<SuperSkeleton>();
    skeleton.enemy = &enemy;
    // The picture hangs under this extra child, so a depth shift moves the drawing and the lantern
    // with it, while the colliders on the root stay where they are.
    engine::SceneObject& depth = root.CreateChild("z offset");
    skeleton.zOffsetTransform = &depth;
    engine::SceneObject& picture = EnemyTemplateParts::PictureOnChild(depth, enemy);
    // The shake sits on the picture and not on the root, which keeps it away from the body and the
    // ground probes.
    skeleton.shake = &picture.AddComponent<Shake>();
    skeleton.recolour = &root.CreateChild("recolour");

    // The feet, and the probes the states ask on demand: dirt below, and ground that cannot be dug.
    const float halfFeet = bodySize.x * 0.4f;
    // The feet reach 0.4 of the body width to each side. With the fallback width of 24 that is
    // 9.6, which leaves 2.4 to each edge, so a wall touched by the body's side is not under the
    // outer points.
    skeleton.detectionGround = &Probe(root, "feet", 0.0f, halfFeet, {"Default", "Solid", "Diggable ground", "Dirt"});
    // Unlike the feet, these three are plain settings and not child objects. The first number is
    // the depth, the second the half width and the flag picks diggable ground; ground that cannot
    // be dug is asked about at two depths, 1 and 4 below.
    skeleton.detectionDiggableGroundLower = {-4.0f, halfFeet, true};
    skeleton.detectionNonDiggableGround = {-1.0f, halfFeet, false};
    skeleton.detectionNonDiggableGroundLower = {-4.0f, halfFeet, false};
    engine::SceneObject& dig = root.CreateChild("dig point below");
    // The dig point is 4 units below the root by default, the same depth as the two lower probes
    // above. Changing digPointY moves only this point, since the probe depths are fixed in code.
    dig.SetLocalPosition(engine::Vec3{0.0f, v["digPointY"].AsFloat(-4.0f), 0.0f});
    skeleton.digPointBelow = &dig;
    skeleton.landingDustPointsFeet = Points(root, "dust feet", v["dustFeet"]);
    skeleton.landingDustPointsFeetStrong = Points(root, "dust feet strong", v["dustFeetStrong"]);
    skeleton.landingDustPointsFull = Points(root, "dust full", v["dustFull"]);
    engine::SceneObject& wave = root.CreateChild("shockwave spawn point");
    const engine::Vec2 waveAt = Pair(v, "shockwaveSpawn", {0.0f, 4.0f});
    wave.SetLocalPosition(engine::Vec3{waveAt.x, waveAt.y, 0.0f});
    skeleton.shockwaveSpawnPoint = &wave;
    engine::SceneObject& originSpawn = root.CreateChild("bullet origin spawn position");
    const engine::Vec2 originAt = Pair(v, "bulletOriginSpawn", {0.0f, 48.0f});
    originSpawn.SetLocalPosition(engine::Vec3{originAt.x, originAt.y, 0.0f});
    skeleton.bulletOriginSpawnPosition = &originSpawn;
    engine::SceneObject& flameSpawn = root.CreateChild("projectile spawn point");
    const engine::Vec2 flameAt = Pair(v, "projectileSpawn", {10.0f, 36.0f});
    flameSpawn.SetLocalPosition(engine::Vec3{flameAt.x, flameAt.y, 0.0f});
    skeleton.projectileSpawnPoint = &flameSpawn;

    // The ten shapes; one the values lack (reported at registration) has no body.
    const engine::Value& shapes = v["bodyShapes"];
    // Entries are added in the order of BodyShapeNames, and a shape without values still gets one.
    // The position in bodyStates therefore matches the position in the name list.
    for (std::string_view name : SuperSkeleton::BodyShapeNames()) {
        skeleton.bodyStates.push_back(Shape(root, name, shapes[name]));
    }
    // The template's own hurtbox stands in for none of them.
    if (enemy.m_MainColliderObject) enemy.m_MainColliderObject->SetActive(false);

    // The lantern in the hand, its bursts and the glow that trails it.
    SuperSkeletonAnimation& anim = skeleton.animation;
    // The animation helper only borrows the enemy's player and renderer, which
    // EnemyTemplateParts::Build has already made.
    anim.bodyAnimated = enemy.m_Anim;
    anim.bodyRenderer = enemy.m_SpriteRenderer;
    // Being a child of the picture, the lantern follows its depth shift and its shake.
    engine::SceneObject& lantern = picture.CreateChild("lantern");
    anim.lanternRenderer = &lantern.AddComponent<engine::SpriteRenderer>();
    anim.lanternAnimated = &ClipsOn(lantern, {"super_skeleton_lamp_t1", "super_skeleton_lamp_t2", "super_skeleton_lamp_t3",
                                              "super_skeleton_lamp_t4"}, "SuperSkeleton");
    engine::SceneObject& glowAnchor = lantern.CreateChild("glow anchor");
    anim.lanternGlowTarget = &glowAnchor;
    engine::SceneObject& effects = lantern.CreateChild("lantern effects");
    effects.AddComponent<engine::SpriteRenderer>().SetSortingOrder(3);
    anim.lanternEffectsAnimated = &BossParts::PrefixedClips(effects, "super skeleton lantern", {"burst", "burst_ultimate"}, "SuperSkeleton");
    // The burst hides itself when either clip ends, so its last sprite does not stay on the
    // lantern. The raw pointer is enough because the clips that hold this callback are built on
    // the same object.
    const auto hideEffects = [e = &effects] { e->SetActive(false); };
    anim.lanternEffectsAnimated->SetEndOfAnimDelegate("burst", hideEffects);
    anim.lanternEffectsAnimated->SetEndOfAnimDelegate("burst_ultimate", hideEffects);
    effects.SetActive(false);
    // The glow is a child of the root and not of the lantern, so it is not carried along rigidly.
    // The anchor on the lantern gives it the place to follow.
    engine::SceneObject& glowObject = root.CreateChild("lantern glow");
    engine::SpriteRenderer& glowPicture = glowObject.AddComponent<engine::SpriteRenderer>();
    glowPicture.SetSortingLayerName("Default");
    glowPicture.SetSortingOrder(0);
    SuperSkeletonLanternGlow& glow = glowObject.AddComponent<SuperSkeletonLanternGlow>();
    glow.pulseRenderer = &glowPicture;
    glow.animated = &ClipsOn(glowObject, {"lantern_ring_skeleton_t1", "lantern_ring_skeleton_t2", "lantern_ring_skeleton_t3",
                                          "lantern_ring_skeleton_t4"}, "SuperSkeleton");
    const engine::Value& pulses = v["pulsePerTier"];
    // The loop stops at the shorter of the two lists, and a value that is absent keeps the default
    // already in the slot. Two entries fill \"tier 1\" and \"tier 2\" and leave any later slot
    // untouched, its name included.
    for (size_t i = 0; i < glow.pulseParametersPerTier.size() && i < pulses.Size(); ++i) {
        SuperSkeletonLanternGlow::PulseParameters& p = glow.pulseParametersPerTier[i];
        p.name = "tier " + std::to_string(i + 1);
        p.defaultAlpha = pulses[i]["defaultAlpha"].AsFloat(p.defaultAlpha);
        p.alphaRange = pulses[i]["alphaRange"].AsFloat(p.alphaRange);
        p.speed = pulses[i]["speed"].AsFloat(p.speed);
    }
    anim.lanternGlow = &glow;
    // Anchors per lantern-carrying animation, one child per sprite index.
    const engine::Value& anchors = v["lanternAnchors"];
    for (ANIM a : SuperSkeletonAnimation::AllAnims()) {
        const std::string name = SuperSkeletonAnimation::GetAnimName(a);
        const engine::Value& list = anchors[name];
        // An animation without anchors gets no entry in bodyAnimLanternData, not an entry with an
        // empty parent. Code that looks one up has to allow for finding nothing.
        if (!list.IsArray() || list.Size() == 0) continue;
        engine::SceneObject& parent = picture.CreateChild("anchors " + name);
        // Children are made in list order, which ties each one to its sprite index: three
        // positions give children 0, 1 and 2. Reordering the values would put the lantern on the
        // wrong sprites.
        for (size_t i = 0; i < list.Size(); ++i) {
            engine::SceneObject& child = parent.CreateChild(std::to_string(i));
            const engine::Vec2 at = BossParts::ReadVec2(list[i]);
            child.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
        }
        anim.bodyAnimLanternData.push_back({a, &parent, {}});
    }

    // The talks by dialogue name: each plays the terms "<name>_LINE_1", "_LINE_2", ...
    const engine::Value& dialogues = v["dialogues"];
    for (std::string_view field : SuperSkeleton::DialogueNames()) {
        // Every name in DialogueNames has to resolve through DialogueNamed, so a new dialogue must
        // be added to both.
        CharacterDialogue& d = *skeleton.DialogueNamed(field);
        d.SetName(dialogues[field].AsString(""));
        // A dialogue without a name gets no generated first line. OpenDialogue checks for the same
        // condition and skips that talk with a logged error, so the fight can go on.
        d.m_AutoGenerateFirstLineID = !d.Name().empty();
    }

    // The hooks keep a plain pointer because the enemy, the Reset part and the skeleton all sit on
    // the same root object.
    SuperSkeleton* s = &skeleton;
    enemy.m_InitEvent.Add([s](Level* level) { s->OnInit(level); });
    enemy.m_PhysicsUpdate.Add([s] { s->OnPhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([s](Enemy::TakeHitData* d) { s->OnHit(d); });
    enemy.m_DieEvent.Add([s](Enemy::DeathData* d) { s->OnDeath(d); });
    // The Reset part is optional; without one the skeleton is still built, but these three calls
    // never reach it from here.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_DeactivateEvent.Add([s] { s->OnDeactivate(); });
        reset->m_ReactivateEvent.Add([s] { s->OnReactivate(); });
        reset->m_ResetEvent.Add([s] { s->OnReset(); });
    }
}

void BuildShockwave(engine::SceneObject& root, const engine::Value& v)
{
    root.SetLayer(BossParts::LayerOr("enemy", 0));
    engine::SpriteRenderer& picture = root.AddComponent<engine::SpriteRenderer>();
    picture.SetSortingLayerName("Default");
    picture.SetSortingOrder(20);
    BossParts::PrefixedClips(root, "super skeleton shockwave", {"idle"}, "super skeleton shockwave").PlayAnimation("idle", true);
    engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize(Pair(v, "size", {8.0f, 8.0f}));
    box.SetTrigger(true);
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    // A kinematic body is not moved by gravity or pushed by contacts, so the wave's motion has to
    // come from code.
    body.SetType(engine::BodyType::KINEMATIC);
    SuperSkeletonShockwave& wave = root.AddComponent<SuperSkeletonShockwave>();
    Teleportable& portal = root.AddComponent<Teleportable>();
    // The teleport does not read the speed from the body. The wave is told of each move through
    // OnTeleportMove, hooked up below, and can react there.
    portal.getVelocityFromBody = false;
    portal.objectToTeleport = &root;
    wave.m_Teleportable = &portal;
    SuperSkeletonShockwave* w = &wave;
    portal.onTeleportMove.Add([w](const Teleportable::OnTeleportData& data) { w->OnTeleportMove(data); });
}

void BuildTrail(engine::SceneObject& root, const engine::Value& v)
{
    engine::SpriteRenderer& picture = root.AddComponent<engine::SpriteRenderer>();
    picture.SetSortingLayerName("Default");
    // One below the shock wave's order of 20 in the same layer, so the trail is drawn behind the
    // wave.
    picture.SetSortingOrder(19);
    SuperSkeletonShockwaveDeadlyObject& flame = root.AddComponent<SuperSkeletonShockwaveDeadlyObject>();
    flame.m_Animated = &BossParts::PrefixedClips(root, "super skeleton shockwave trail",
                                                 {SuperSkeletonShockwaveDeadlyObject::ANIM_IDLE_TALL, SuperSkeletonShockwaveDeadlyObject::ANIM_IDLE},
                                                 "super skeleton shockwave trail");
    const engine::Vec2 size = Pair(v, "size", {8.0f, 12.0f});
    // The attack box is raised by half its height to stand on the flame's origin: the fallback
    // height of 12 gives a centre at 6 and a span of 0 to 12.
    flame.m_AttackTrigger = &BossParts::KillerBox(root, "attack", size, {0.0f, size.y * 0.5f}).GetObject();
    // Bind comes last, when the clips and the attack box are both in place.
    flame.Bind();
}

void BuildFlash(engine::SceneObject& root, const engine::Value& v)
{
    const engine::Vec2 size = Pair(v, "size", {528.0f, 352.0f});
    engine::Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    engine::SpriteRenderer& picture = BossParts::Picture(root, "super skeleton background flash", size, colour, "Background", 50);
    SuperSkeletonBackgroundFlash& flash = root.AddComponent<SuperSkeletonBackgroundFlash>();
    flash.spriteRenderer = &picture;
}

// A bullet of the ultimate: it hurts on contact, and the hero's strike takes it away.
void BuildBullet(engine::SceneObject& root, const engine::Value& v)
{
    root.SetLayer(BossParts::LayerOr("enemy", 0));
    engine::SpriteRenderer& picture = root.AddComponent<engine::SpriteRenderer>();
    picture.SetSortingLayerName("Default");
    // One above the bullet origin's orb at 24 in the same layer, so new bullets are drawn over the
    // orb they come from.
    picture.SetSortingOrder(25);
    Bullet& bullet = root.AddComponent<Bullet>();
    bullet.animated = &BossParts::PrefixedClips(root, "super skeleton bullet", {Bullet::IDLE, Bullet::DISAPPEAR}, "super skeleton bullet");
    const float size = v["size"].AsFloat(6.0f);
    bullet.attackTrigger = &BossParts::KillerBox(root, "attack", {size, size}).GetObject();
    engine::SceneObject& hittable = root.CreateChild("destructible");
    hittable.SetLayer(root.Layer());
    engine::BoxCollider& box = hittable.AddComponent<engine::BoxCollider>();
    // The box that can be struck is 4 units larger than the one that hurts: a size of 6 gives 10
    // by 10, or 2 more on each side. A strike can therefore reach the bullet a little before its
    // hurting part does.
    box.SetSize({size + 4.0f, size + 4.0f});
    box.SetTrigger(true);
    Destructible& destructible = hittable.AddComponent<Destructible>();
    // The hit goes through a handle, so one that arrives after the bullet is gone does nothing.
    destructible.m_OnHitEvent.Add([b = engine::Handle<Bullet>(&bullet)](const Destructible::HitData& hit) {
        if (Bullet* target = b.Get()) target->OnHit(hit);
    });
    bullet.destructibleTrigger = &hittable;
}

// The bullet origin: a glowing orb with its sparkle and burst, flown on an eased curve.
void BuildBulletOrigin(engine::SceneObject& root, const engine::Value& v)
{
    root.SetLayer(BossParts::LayerOr("Effects", 0));
    // The sprite and the shake live on a child, which leaves the root free for the flight: shaking
    // the orb does not disturb its path. The sparkle and the burst hang under the same child and
    // shake with it.
    engine::SceneObject& picture = root.CreateChild("picture");
    engine::SpriteRenderer& sprite = picture.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName("Default");
    sprite.SetSortingOrder(24);
    SuperSkeletonBulletOrigin& origin = root.AddComponent<SuperSkeletonBulletOrigin>();
    origin.spriteRenderer = &sprite;
    origin.shake = &picture.AddComponent<Shake>();
    origin.animated = &BossParts::PrefixedClips(picture, "super skeleton bullet origin", {"appear", "telegraph", "spawn bullets", "disappear"},
                                                "super skeleton bullet origin");
    engine::SceneObject& sparkle = picture.CreateChild("sparkle");
    sparkle.AddComponent<engine::SpriteRenderer>().SetSortingOrder(26);
    origin.sparkleAnimated = &BossParts::PrefixedClips(sparkle, "super skeleton bullet origin", {"sparkle"}, "super skeleton bullet origin");
    engine::SceneObject& burst = picture.CreateChild("burst");
    burst.AddComponent<engine::SpriteRenderer>().SetSortingOrder(27);
    origin.burstAnimated = &BossParts::PrefixedClips(burst, "super skeleton bullet origin", {"burst"}, "super skeleton bullet origin");
    const float seconds = v["flightSeconds"].AsFloat(1.2f);
    // Both axes use the same ease from 0 to 1, so at every moment they have covered the same
    // fraction of the way and the curves add no bend. The speed is lowest at the two ends, and
    // totalTime stretches the curve to the flight's seconds.
    origin.movementCurve.displacementXCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    origin.movementCurve.displacementYCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    origin.movementCurve.totalTime = seconds;
}

// A flame of the lantern: rises fast and slows at the apex, then drops faster and faster; it burns
// on the ground and goes out a second after the skeleton's defeat.
void BuildProjectile(engine::SceneObject& root, const engine::Value& v)
{
    root.SetLayer(BossParts::LayerOr("enemy", 0));
    engine::SpriteRenderer& picture = root.AddComponent<engine::SpriteRenderer>();
    picture.SetSortingLayerName("Default");
    picture.SetSortingOrder(22);
    SuperSkeletonProjectile& flame = root.AddComponent<SuperSkeletonProjectile>();
    flame.animated = &BossParts::PrefixedClips(root, "super skeleton projectile",
                                               {SuperSkeletonProjectile::ANIM_AIR, SuperSkeletonProjectile::ANIM_TEL, SuperSkeletonProjectile::ANIM_OUT},
                                               "super skeleton projectile");
    const engine::Vec2 size = Pair(v, "size", {12.0f, 14.0f});
    flame.attackTrigger = &BossParts::KillerBox(root, "attack", size, {0.0f, size.y * 0.5f}).GetObject();
    // The flame is built with its attack box off, so it cannot hurt until that box is switched on.
    flame.attackTrigger->SetActive(false);
    // Sideways movement is linear in both halves, so only the height changes pace. The rising
    // height curve ends with zero slope, and the falling one starts with zero slope, so the two
    // meet at the apex without a jerk.
    flame.upCurve.displacementXCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    flame.upCurve.displacementYCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    flame.downCurve.displacementXCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // The end slopes of 0 and 2 make this cubic equal to time squared, like a fall under constant
    // gravity: at half the time a quarter of the drop is done, at three quarters about 0.56.
    flame.downCurve.displacementYCurve = AnimationCurve(std::vector<Keyframe>{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 2.0f}});
    ListenForSuperSkeletonDefeat& listen = root.AddComponent<ListenForSuperSkeletonDefeat>();
    listen.onDefeatEvent.Add([f = engine::Handle<SuperSkeletonProjectile>(&flame)] {
        if (SuperSkeletonProjectile* p = f.Get()) p->OnSkeletonDefeat();
    });
}

// The room's darkening while the bullet hell is out: a dim sheet over the room, under the bullets.
void BuildUltimateFilter(engine::SceneObject& root, const engine::Value& v)
{
    const engine::Vec2 size = Pair(v, "size", {960.0f, 640.0f});
    // Order 15 in the Default layer lies under the trail (19), the shock wave (20), the flames
    // (22), the orb (24) and the bullets (25), so those dangers stay bright. The lantern glow at 0
    // is dimmed with the room. A new effect that must stay readable needs an order above 15.
    BossParts::Picture(root, "super skeleton ultimate filter", size, engine::Color{0.05f, 0.0f, 0.12f, 0.45f}, "Default", 15);
}

} // namespace

// Returns the names, in BodyShapeNames order, whose entry is not an object. A shape that is
// present but has no size is not listed, although Shape builds it without colliders as well.
std::vector<std::string> SuperSkeleton::MissingBodyShapes(const engine::Value& values)
{
    std::vector<std::string> missing;
    const engine::Value& shapes = values["bodyShapes"];
    for (std::string_view name : BodyShapeNames()) {
        if (!shapes[name].IsObject()) missing.emplace_back(name);
    }
    return missing;
}

// Registers each builder under its template name. The skeleton's values are also read here for the
// shape check, so they have to be loaded before this is called.
void SuperSkeleton::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), BuildSkeleton);
    // A shape the values lack is named now; the skeleton is built without a body for it.
    for (const std::string& name : MissingBodyShapes(engine::Templates::Values(kTemplate))) {
        engine::Log::Error("template \"SuperSkeleton\": body shape \"" + name + "\" is missing");
    }
    // The room cell builds the same skeleton from the same values.
    engine::Templates::Register(std::string(kCellTemplate),
                                [](engine::SceneObject& root, const engine::Value&) { BuildSkeleton(root, engine::Templates::Values(kTemplate)); });
    engine::Templates::Register(std::string(SuperSkeletonShockwave::kTemplate), BuildShockwave);
    engine::Templates::Register(std::string(SuperSkeletonShockwave::kTrailTemplate), BuildTrail);
    engine::Templates::Register(std::string(SuperSkeletonBackgroundFlash::kTemplate), BuildFlash);
    engine::Templates::Register(std::string(kBulletTemplate), BuildBullet);
    engine::Templates::Register(std::string(SuperSkeletonBulletOrigin::kTemplate), BuildBulletOrigin);
    engine::Templates::Register(std::string(SuperSkeletonProjectile::kTemplate), BuildProjectile);
    engine::Templates::Register(std::string(kUltimateFilterTemplate), BuildUltimateFilter);
    // The bullet patterns register templates of their own, made from whatever LoadAll returns, so
    // they are not listed above.
    BulletData::RegisterTemplates(BulletData::LoadAll());
}

} // namespace Enemies::Super_Skeleton
