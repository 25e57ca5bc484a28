// The mushroom boss and everything it throws, by template name; values from data/templates.
#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossParts.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/mushroom/MushroomBoss.hpp"
#include "bosses/mushroom/MushroomBossHats.hpp"
#include "bosses/mushroom/MushroomBossSpores.hpp"
#include "bosses/mushroom/MushroomBossWave.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/BounceAround.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/framework/Projectile.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/hazards/BouncyMushroom.hpp"

namespace {

using Clip = EnemyTemplateParts::Clip;

// The left name is the asset, the right one the name code plays and compares. Changing a
// right-hand name breaks such checks: a delayed tossed spore looks for "spore attack" and destroys
// itself if the boss is playing anything else. The list is built once and shared by every boss.
const std::vector<Clip>& BossClips()
{
    static const std::vector<Clip> clips = {
        {"mushroom boss idle", "idle"},           {"mushroom boss angry", "angry"},
        {"mushroom boss jump1", "jump1"},         {"mushroom boss jump2", "jump2"},
        {"mushroom boss fall1", "fall1"},         {"mushroom boss fall2", "fall2"},
        {"mushroom boss teleport in", "teleport in"},   {"mushroom boss teleport out", "teleport out"},
        {"mushroom boss teleport hop", "teleport hop"}, {"mushroom boss teleport hop fall", "teleport hop fall"},
        {"mushroom boss wave attack", "wave attack"},   {"mushroom boss oddjob spin", "oddjob spin"},
        {"mushroom boss diagonal throw", "diagonal throw"}, {"mushroom boss spore attack", "spore attack"},
        {"mushroom boss hurt", "hurt"},           {"mushroom boss hurt no hat", "hurt no hat"},
        {"mushroom boss regrow1", "regrow1"},     {"mushroom boss regrow2", "regrow2"},
        {"mushroom boss bopped", "bopped"},
    };
    return clips;
}

Animated& Clips(engine::SceneObject& root, std::string_view prefix, std::initializer_list<std::string_view> names)
{
    return BossParts::PrefixedClips(root, prefix, names, "mushroom boss");
}

// Assembles the boss in dependency order: enemy base, colliders, ground probes, hat and room come
// first, because the MushroomBoss component added last only stores pointers to them. The argument
// of AsFloat and AsInt is the value used when the data leaves a key out.
void BuildBoss(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, MushroomBoss::kTemplate, "SPOREZIROVE", BossClips(), false);
    BossParts::MakeBoss(enemy);
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(60.0f));
    EnemyTemplateParts::AddSolidBody(root, v["width"].AsFloat(28.0f), v["height"].AsFloat(30.0f));
    // Without friction: a hop pressed against a wall would hang on it.
    BossParts::MakeSlippery({root.FindChild("body"), enemy.m_MainColliderObject});
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Three probes, one unit below the root, spread to 10 on either side so that a boss standing
    // half over a ledge still finds ground. They are fixed: a different width in the data does not
    // move them.
    ground.m_GroundPoints = {{-10.0f, -1.0f}, {0.0f, -1.0f}, {10.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});

    // The hat: its top takes the hero's landings, its trigger hurts from the sides.
    engine::SceneObject& hat = root.CreateChild("hat");
    // hatLift moves the landing top alone. The hurting box below has its own fixed height of 30,
    // so a large change in the data pulls the two apart.
    hat.SetLocalPosition(engine::Vec3{0.0f, v["hatLift"].AsFloat(34.0f), 0.0f});
    hat.SetLayer(BossParts::LayerOr("enemy", 0));
    engine::BoxCollider& hatTop = hat.AddComponent<engine::BoxCollider>();
    hatTop.SetSize({v["hatWidth"].AsFloat(40.0f), 6.0f});
    hatTop.SetTrigger(true);
    // Shares hatWidth with the top, so both grow together.
    engine::BoxCollider& hatTrigger = BossParts::KillerBox(root, "hat attack", {v["hatWidth"].AsFloat(40.0f), 12.0f}, {0.0f, 30.0f});

    BossRoomEvents& room = AddBossRoom(root, v, enemy, BossId::BOSS::SPORE_ZIROVE, true);

    MushroomBoss& boss = root.AddComponent<MushroomBoss>();
    boss.m_Anim = enemy.m_Anim;
    boss.m_Body = enemy.m_Body;
    boss.m_Enemy = &enemy;
    boss.m_BossRoomEvents = &room;
    boss.m_Colliders = enemy.m_MainColliderObject;
    boss.m_HatCollider = &hatTop;
    boss.m_HatAttackTrigger = &hatTrigger;
    boss.m_GroundDetection = &ground;
    boss.m_SpriteRenderer = enemy.m_SpriteRenderer;
    boss.m_SpriteObject = nullptr;   // the picture is drawn by the root: its depth stays
    // The same object as m_HatAttackTrigger, listed again as an attack trigger.
    boss.m_AttackTriggers = {&hatTrigger.GetObject()};
    // Each of these passes the component's own default as the fallback, so the defaults live in
    // the class and the data overrides them key by key.
    boss.m_FollowTimeLimit = v["followTimeLimit"].AsInt(boss.m_FollowTimeLimit);
    boss.m_WaveDistance = v["waveDistance"].AsInt(boss.m_WaveDistance);
    boss.m_WaveLifetime = v["waveLifetime"].AsInt(boss.m_WaveLifetime);
    boss.m_WaveSpeed = v["waveSpeed"].AsInt(boss.m_WaveSpeed);
    boss.m_TeleportPause = v["teleportPause"].AsFloat(boss.m_TeleportPause);

    // The bindings the room data gives the boss.
    MushroomBoss* b = &boss;
    BossRoomEvents* r = &room;
    // The boss has no update loop of its own here: Enemy's events drive its set-up, physics step
    // and hit handling, while death goes to the room and not to the boss.
    enemy.m_InitEvent.Add([b](Level*) { b->Init(); });
    enemy.m_PhysicsUpdate.Add([b] { b->PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([b](Enemy::TakeHitData* d) { b->TakeHit(d); });
    enemy.m_DieEvent.Add([r](Enemy::DeathData* d) { r->OnDeath(d); });
    // The returned flag is the boss's answer on whether the hero bounced off the hat on this
    // contact.
    enemy.m_Contact.m_Bounce = [b](Player& hero) { return b->TestForPlayerBounceWithoutBopCollider(hero); };
    room.m_DialogueEndEvent.Add(boss, [b] { b->OnDialogueEnd(); });
    // Reset is optional; without it the boss is simply not told about being switched off and on.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_DeactivateEvent.Add(boss, [b] { b->OnDeactivate(); });
        reset->m_ReactivateEvent.Add(boss, [b] { b->OnReactivate(); });
    }
}

// Width and height describe the placeholder only. Both spore templates pass the same name and
// size, so a tossed spore and a falling one look alike.
engine::SpriteRenderer& Picture(engine::SceneObject& root, std::string_view name, int w, int h, const char* colour)
{
    engine::PlaceholderDesc art;
    art.width = w;
    art.height = h;
    (void)colour;   // the name picks the placeholder's colour
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get(std::string(name), art));
    return sprite;
}

// Builds one mushroom of the ground wave: a hurting box on the root, and two children for the
// trail and the springy cap. The wave reaches them through the pointers set here, not by searching
// for child names.
void BuildWave(engine::SceneObject& root, const engine::Value& v)
{
    MushroomBossWave& wave = root.AddComponent<MushroomBossWave>();
    wave.m_Display = &root.AddComponent<engine::SpriteRenderer>();
    wave.m_Anim = &Clips(root, "mushroom boss wave", {"enter", "exit"});
    wave.killerBox = &BossParts::KillerBox(root, "killer box", {14.0f, 14.0f});
    engine::SceneObject& trail = root.CreateChild("trail");
    trail.SetLocalPosition(engine::Vec3{0.0f, -6.0f, 0.0f});
    Picture(trail, "mushroom boss wave trail", 16, 4, "#6b4a2e");
    wave.mushTrail = &trail;
    engine::SceneObject& cap = root.CreateChild("springy cap");
    BouncyMushroom& bouncy = cap.AddComponent<BouncyMushroom>();
    engine::SceneObject& point = cap.CreateChild("direction point");
    // Lies straight above the cap and is its child, so it turns with the cap when the wave is
    // rotated on a wall.
    point.SetLocalPosition(engine::Vec3{0.0f, 16.0f, 0.0f});
    bouncy.m_DirectionPoint = &point;
    engine::BoxCollider& spring = cap.AddComponent<engine::BoxCollider>();
    spring.SetSize({16.0f, 8.0f});
    spring.SetTrigger(true);
    wave.m_Bouncy = &bouncy;
    wave.m_Lifetime = v["lifetime"].AsInt(wave.m_Lifetime);
    wave.m_Killtime = v["killtime"].AsInt(wave.m_Killtime);
}

void BuildWaveHead(engine::SceneObject& root, const engine::Value&)
{
    MushWaveAnim& head = root.AddComponent<MushWaveAnim>();
    head.display = &Picture(root, "mushroom boss wave head", 12, 10, "#e8d8a0");
}

void BuildOddJobHat(engine::SceneObject& root, const engine::Value& v)
{
    root.SetLayer(BossParts::LayerOr("Effects", 0));
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    // The boomerang flies level: FixedStep writes a velocity with zero y, and gravity would pull
    // it down in between.
    body.SetGravityScale(0.0f);
    // Keeps a collision from tipping the hat, which would tilt its springy top as well.
    body.SetFreezeRotation(true);
    root.AddComponent<engine::SpriteRenderer>();
    Animated& anim = Clips(root, "mushroom boss hat", {"idle", "boing"});
    BossParts::KillerBox(root, "killer box", {v["width"].AsFloat(32.0f), 12.0f});
    // The hero can land on its top once it is on its way.
    engine::SceneObject& top = root.CreateChild("springy top");
    top.SetLocalPosition(engine::Vec3{0.0f, 6.0f, 0.0f});
    BouncyMushroom& bouncy = top.AddComponent<BouncyMushroom>();
    bouncy.m_Force = v["bounceForce"].AsFloat(500.0f);
    engine::SceneObject& point = top.CreateChild("direction point");
    point.SetLocalPosition(engine::Vec3{0.0f, 16.0f, 0.0f});
    bouncy.m_DirectionPoint = &point;
    engine::BoxCollider& spring = top.AddComponent<engine::BoxCollider>();
    // Uses the same width key as the killer box, so the part that bounces and the part that hurts
    // stay equally wide.
    spring.SetSize({v["width"].AsFloat(32.0f), 6.0f});
    spring.SetTrigger(true);
    MushroomBossOddJobProjectile& hat = root.AddComponent<MushroomBossOddJobProjectile>();
    hat.m_Body = &body;
    hat.m_Anim = &anim;
    // The hat checks its pointers for null and carries on, so leaving this one unset gives no
    // error: the top would just escape the switching on and off in OnEnable and FixedStep.
    hat.m_Bouncy = &bouncy;
    hat.m_MaxSpeed = v["maxSpeed"].AsFloat(hat.m_MaxSpeed);
    hat.m_ManualExtendedPause = v["pause"].AsFloat(hat.m_ManualExtendedPause);
    MushroomBossOddJobProjectile* h = &hat;
    // Landing on the top reports back to the hat, which plays its bounce animation and sound; the
    // flight itself is not changed.
    bouncy.m_PlayerJumpEvent.Add([h] { h->PlayerBounce(); });
}

// Unlike the boomerang, this hat has gravity and a solid box, so it arcs and meets the terrain.
// The template cannot know the boss: whoever spawns the hat has to set m_MushroomZirove before the
// first step, or the hat breaks into debris straight away.
void BuildDiagonalHat(engine::SceneObject& root, const engine::Value& v)
{
    root.SetLayer(0);
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(v["gravityScale"].AsFloat(60.0f));
    body.SetFreezeRotation(true);
    root.AddComponent<engine::SpriteRenderer>();
    Clips(root, "mushroom boss hat", {"idle", "boing"});
    engine::BoxCollider& solid = root.AddComponent<engine::BoxCollider>();
    solid.SetSize({20.0f, 10.0f});
    engine::CircleCollider& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetRadius(5.0f);
    // The circle starts disabled, and BounceAround is handed both shapes.
    circle.SetEnabled(false);
    BounceAround& bounce = root.AddComponent<BounceAround>();
    bounce.m_Body = &body;
    bounce.m_BodyCollider = &solid;
    bounce.m_CircleCollider = &circle;
    // Slightly larger than the 20 by 10 solid box, so that it reaches the hero although the solid
    // body stops at him.
    BossParts::KillerBox(root, "killer box", {24.0f, 12.0f});
    MushroomBossProjectile& hat = root.AddComponent<MushroomBossProjectile>();
    hat.m_Body = &body;
    hat.m_LifeTime = v["lifeTime"].AsInt(hat.m_LifeTime);
}

void BuildFriendlyHat(engine::SceneObject& root, const engine::Value& v)
{
    // Gives the root the template's own name.
    root.SetName(std::string(MushroomBossHatParts::kFriendlyHatTemplate));
    // Must come first: the body and the box collider that BounceAround is given below are taken
    // from what this call adds.
    Projectile& projectile = Projectile::AddThrowableParts(root, v, MushroomBossHatParts::kFriendlyHatTemplate, 14.0f);
    // LaunchFriendlyHat instantiates this hat from its template and does not draw it from a pool.
    projectile.m_PoolObject = false;
    // Needed for more than movement: LaunchFriendlyHat starts the flight through it, and rain
    // spores recognise a hat by it.
    BounceAround& bounce = root.AddComponent<BounceAround>();
    bounce.m_Body = projectile.m_Body;
    bounce.m_BodyCollider = root.GetComponent<engine::BoxCollider>();
    engine::CircleCollider& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetRadius(5.0f);
    circle.SetEnabled(false);
    bounce.m_CircleCollider = &circle;
}

// No collider or body is added, so the tossed spore is only a picture that moves.
void BuildSporeToss(engine::SceneObject& root, const engine::Value&)
{
    MushroomBossSporeToss& toss = root.AddComponent<MushroomBossSporeToss>();
    toss.m_Display = &Picture(root, "mushroom boss spore", 6, 6, "#c8e070");
}

void BuildSpore(engine::SceneObject& root, const engine::Value& v)
{
    MushroomZiroveSpore& spore = root.AddComponent<MushroomZiroveSpore>();
    spore.m_Display = &Picture(root, "mushroom boss spore", 6, 6, "#c8e070");
    // Kinematic, because FixedStep sets the position itself; gravity would otherwise add to the
    // fall.
    root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    BossParts::KillerBox(root, "killer box", {8.0f, 8.0f});
    // fallY is added to y on each step, so it has to be negative for the spore to sink. At the
    // default -0.2 it drops 10 units in 50 steps.
    spore.m_Speed = {v["swayX"].AsFloat(spore.m_Speed.x), v["fallY"].AsFloat(spore.m_Speed.y)};
}

// Markers have a picture and nothing else: no collider and no behaviour, whatever their name
// suggests.
void BuildMarker(engine::SceneObject& root, std::string_view name, const char* colour, int w, int h)
{
    Picture(root, name, w, h, colour);
}

} // namespace

// Has to run before anything is spawned by these names. The name constants are shared with the
// spawning code, which keeps the two sides in step; the three names written out below have no such
// constant and must be matched by hand.
void MushroomBoss::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), BuildBoss);
    engine::Templates::Register(std::string(MushroomBossWave::kTemplate), BuildWave);
    engine::Templates::Register(std::string(MushWaveAnim::kTemplate), BuildWaveHead);
    engine::Templates::Register(std::string(MushroomBossOddJobProjectile::kTemplate), BuildOddJobHat);
    engine::Templates::Register(std::string(MushroomBossProjectile::kTemplate), BuildDiagonalHat);
    engine::Templates::Register(std::string(MushroomBossHatParts::kFriendlyHatTemplate), BuildFriendlyHat);
    engine::Templates::Register(std::string(MushroomBossSporeToss::kTemplate), BuildSporeToss);
    engine::Templates::Register(std::string(MushroomZiroveSpore::kTemplate), BuildSpore);
    // The boss room's seal: a solid cell with nothing to see, switched on when the fight begins.
    engine::Templates::Register("Invisible_solid_wall", [](engine::SceneObject& root, const engine::Value&) {
        root.SetLayer(0);
        root.AddComponent<engine::BoxCollider>().SetSize({16.0f, 16.0f});
        // Half a 16-unit cell right and down, the step from a cell's top left corner to its
        // centre: (32, -48) becomes (40, -56).
        root.AddComponent<ObjectImporter>().m_EditorToGamePositionOffset = {8.0f, -8.0f, 0.0f};
    });
    engine::Templates::Register("Mushroom boss teleport warning", [](engine::SceneObject& root, const engine::Value&) {
        BuildMarker(root, "mushroom boss teleport warning", "#f0e060", 24, 4);
    });
    engine::Templates::Register("Mushroom boss teleport bouncer", [](engine::SceneObject& root, const engine::Value&) {
        BuildMarker(root, "mushroom boss teleport bouncer", "#d04040", 36, 8);
    });
}
