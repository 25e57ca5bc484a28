// The water theme's ground creatures: "Tadvolt" and "SpongeGlubb", with values from
// data/templates/Tadvolt.json and data/templates/SpongeGlubb.json.
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/framework/MoveAcrossLevels.hpp"
#include "enemies/ground/water/AMKPirrouetteSparks.hpp"
#include "enemies/ground/water/SpongeGlubb.hpp"
#include "enemies/ground/water/Tadvolt.hpp"
#include "enemies/threats/SpawnFromBubble.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "terrain/water/WaterSource.hpp"
#include "stage/StageController.hpp"

namespace {
// Fallback gravity scale for the frog, the glubb and the spark when their data gives none.
constexpr float kWalkerGravity = 60.0f;

// Makes a new material on each call, so colliders built here do not share one and changing one
// leaves the others as they are.
std::shared_ptr<engine::PhysicsMaterial> Frictionless()
{
    auto material = std::make_shared<engine::PhysicsMaterial>();
    material->friction = 0.0f;
    return material;
}

// A hurting area for the hero that electrocutes, off until the behaviour switches it on.
engine::SceneObject& ZapBox(engine::SceneObject& root, const engine::Value& v, engine::Vec2 fallbackSize, float lift)
{
    engine::SceneObject& zap = root.CreateChild("zap box");
    zap.SetTag(std::string(StageController::KILL_PLAYER));
    zap.SetLocalPosition(engine::Vec3{0.0f, lift, 0.0f});
    auto& box = zap.AddComponent<engine::BoxCollider>();
    const engine::Value& size = v["zapBoxSize"];
    // Takes the size from the data only when it is an array of exactly two numbers; a missing or
    // longer one gives the caller's fallback.
    box.SetSize(size.IsArray() && size.Size() == 2 ? engine::Vec2{size[0].AsFloat(), size[1].AsFloat()} : fallbackSize);
    // As a trigger it reports overlaps without pushing anything, so the hero can walk into it.
    box.SetTrigger(true);
    DoDamage& damage = zap.AddComponent<DoDamage>();
    damage.m_DamagePoints = v["zapDamage"].AsInt(2);
    damage.m_Electrocutes = true;
    // Tadvolt::PhysicsUpdate sets this again on each step from the clip being played, so the box
    // is live during "electrocute" and off otherwise.
    zap.SetActive(false);
    return zap;
}

// Builds the shared enemy parts first, then the body, sensors and telegraph, and adds the Tadvolt
// last so that its links can point at finished components. The event hooks at the end are what
// make the behaviour run.
void BuildTadvolt(engine::SceneObject& root, const engine::Value& v)
{
    // Each pair gives a library clip and the short name it goes by on this enemy. Tadvolt compares
    // and plays these short names as plain strings, so a name changed here must be changed there
    // too, or the state it stands for is no longer recognised.
    Enemy& enemy = EnemyTemplateParts::Build(root, v, Tadvolt::kTemplate, "TADVOLT",
                                             {{"tadvolt sleep", "sleep"},
                                              {"tadvolt idle", "idle"},
                                              {"tadvolt idle loop", "idle loop"},
                                              {"tadvolt prepare jump", "prepare jump"},
                                              {"tadvolt jump", "jump"},
                                              {"tadvolt fall", "fall"},
                                              {"tadvolt hurt", "hurt"},
                                              {"tadvolt hurt1", "hurt1"},
                                              {"tadvolt hurt2", "hurt2"},
                                              {"tadvolt transition", "transition"},
                                              {"tadvolt anticipate", "anticipate"},
                                              {"tadvolt electrocute", "electrocute"}},
                                             false);
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kWalkerGravity));
    const float width = v["width"].AsFloat(14.0f);
    const float height = v["height"].AsFloat(10.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    // AddSolidBody leaves its collider on a child called "body", so this lookup has to follow it.
    engine::SceneObject* body = root.FindChild("body");
    auto* col = body ? body->GetComponent<engine::BoxCollider>() : nullptr;
    // Must be in place before Tadvolt::SetUp runs, because SetUp takes the material from the
    // collider. Without it the frog would have nothing to swap in while airborne.
    if (col) col->SetSharedMaterial(Frictionless());
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Two probe points 8 apart, one unit below the root, so the frog still counts as standing when
    // one foot hangs over an edge.
    ground.m_GroundPoints = {{-4.0f, -1.0f}, {4.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    ground.ReadWaterSensors(v["waterSensors"]);
    MoveAcrossLevels& across = root.AddComponent<MoveAcrossLevels>();
    across.m_Enemy = &enemy;

    engine::SceneObject& circle = root.CreateChild("telegraph");
    // Half the body height above the root: 5 units with the default height of 10, which centres
    // the circle on the body.
    circle.SetLocalPosition(engine::Vec3{0.0f, height * 0.5f, 0.0f});
    circle.AddComponent<engine::SpriteRenderer>();
    Animated& telegraph = circle.AddComponent<Animated>();
    telegraph.AddAnimationFromLibrary("tadvolt telegraph none").name = "none";
    telegraph.AddAnimationFromLibrary("tadvolt telegraph loop").name = "telegraph loop";
    telegraph.AddAnimationFromLibrary("tadvolt telegraph").name = "telegraph";
    // The one-shot "telegraph" hands over to "none" when it ends, which clears the circle.
    // "telegraph loop" gets no follower here; it is replaced when the frog plays "telegraph"
    // during "anticipate" or is reset.
    for (const Animated::AnimationPtr& a : telegraph.Animations()) {
        if (a->name == "telegraph") a->nextAnimation = "none";
    }

    Tadvolt& frog = root.AddComponent<Tadvolt>();
    frog.m_Enemy = &enemy;
    frog.m_Animated = enemy.m_Anim;
    frog.m_GroundDetection = &ground;
    frog.m_MoveAcrossLevels = &across;
    frog.m_Telegraph = &telegraph;
    // May be null when the body child was not found; Tadvolt checks for that wherever it uses the
    // collider.
    frog.m_Col = col;
    // The box is raised by half the body height, like the telegraph, and its fallback of 28 by 18
    // reaches beyond the default 14 by 10 body, so the discharge hurts a hero who is near but not
    // touching.
    frog.m_ZapBox = &ZapBox(root, v, {28.0f, 18.0f}, height * 0.5f);
    frog.m_SleepsWhenSpawn = v["sleepsWhenSpawn"].AsBool(false);
    // Despite its name this is used as an upward launch speed, so doubling it more than doubles
    // the height reached.
    frog.m_JumpHeight = v["jumpHeight"].AsFloat(45.0f);
    frog.m_HorizontalJumpSpeed = v["horizontalJumpSpeed"].AsFloat(122.0f);
    frog.m_IdleTime = v["idleTime"].AsInt(60);
    frog.m_JumpsBetweenElectric = v["jumpsBetweenElectric"].AsInt(3);
    // SetUp does not start "idle" for a sleeper, and DoSleep acts only while "sleep" is showing,
    // so the clip has to be started here.
    if (frog.m_SleepsWhenSpawn) enemy.m_Anim->PlayAnimation("sleep");

    Reset& reset = *root.GetComponent<Reset>();   // the one every enemy template carries
    reset.m_ResetPosition = false;   // the frog puts itself back
    frog.m_Reset = &reset;
    // These hooks capture the frog by reference, which relies on the frog living as long as the
    // Reset and Enemy on the same object.
    reset.m_ResetEvent.Add([&frog] { frog.OnReset(); });
    reset.m_DeactivateEvent.Add([&frog] { frog.OnDeactivate(); });
    reset.m_ReactivateEvent.Add([&frog] { frog.OnActivate(); });
    SpawnFromBubble& spawn = root.AddComponent<SpawnFromBubble>();
    spawn.m_ObjectsWithHurtColliders.emplace_back(enemy.m_MainColliderObject);

    // The frog has no update of its own; it moves only when the enemy raises this event. Hits and
    // death reach it the same way.
    enemy.m_PhysicsUpdate.Add([&frog] { frog.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&frog](Enemy::TakeHitData* d) { frog.OnTakeHit(d); });
    enemy.m_DieEvent.Add([&frog](Enemy::DeathData*) { frog.OnDie(); });
}
// Reads a pair such as [30, 10]. Anything that is not an array of two gives the whole fallback, so
// a single number in the data does not change one side alone.
engine::Vec2 ReadVec2(const engine::Value& v, engine::Vec2 fallback)
{
    return v.IsArray() && v.Size() == 2 ? engine::Vec2{v[0].AsFloat(fallback.x), v[1].AsFloat(fallback.y)} : fallback;
}

// One of the two solid bodies, w x h with its bottom at the root.
engine::BoxCollider& SizeBody(engine::SceneObject& root, std::string name, engine::Vec2 size)
{
    EnemyTemplateParts::AddSolidBody(root, size.x, size.y);
    engine::SceneObject* body = root.FindChild("body");
    // The rename is needed because the builder looks its collider up as "body". Were the first one
    // left under that name, the second call could find it again and both references would point to
    // the same box.
    body->SetName(std::move(name));
    return *body->GetComponent<engine::BoxCollider>();
}

// Gives the glubb two solid bodies, small and big, along with a water source and a crushing
// trigger that start switched off. The behaviour receives pointers to all of them and does the
// switching.
void BuildSpongeGlubb(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, SpongeGlubb::kTemplate, "SPONGEGLUBB",
                                             {{"spongeglubb small idle", "small idle"},
                                              {"spongeglubb big idle", "big idle"},
                                              {"spongeglubb grow", "grow"},
                                              {"spongeglubb shrink", "shrink"},
                                              {"spongeglubb small prepare jump", "small prepare jump"},
                                              {"spongeglubb big prepare jump", "big prepare jump"},
                                              {"spongeglubb small jump", "small jump"},
                                              {"spongeglubb big jump", "big jump"},
                                              {"spongeglubb small electrocute", "small electrocute"},
                                              {"spongeglubb big electrocute", "big electrocute"}},
                                             false);
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kWalkerGravity));
    engine::BoxCollider& small = SizeBody(root, "body small", ReadVec2(v["smallSize"], {14.0f, 12.0f}));
    engine::BoxCollider& big = SizeBody(root, "body big", ReadVec2(v["bigSize"], {26.0f, 24.0f}));
    small.SetSharedMaterial(Frictionless());
    // No ground points are set on the detector here, unlike for the frog, because the right ones
    // depend on the glubb's size. Both sets are given to the behaviour further down.
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    ground.ReadWaterSensors(v["waterSensors"]);

    // Its squeezed-out water, switched on by the behaviour while it shrinks.
    engine::SceneObject& water = root.CreateChild("sponge water source");
    WaterSource& source = water.AddComponent<WaterSource>();
    source.m_Falling = true;
    water.SetActive(false);

    // A trigger tagged to kill enemies, by default a little narrower than the big body (22 against
    // 26) and only 8 high. It has its own damage value, separate from what the glubb does to the
    // hero.
    engine::SceneObject& crush = root.CreateChild("kill enemy trigger");
    crush.SetTag(std::string(StageController::KILL_ENEMIES));
    auto& crushBox = crush.AddComponent<engine::BoxCollider>();
    crushBox.SetSize(ReadVec2(v["crushSize"], {22.0f, 8.0f}));
    crushBox.SetTrigger(true);
    crush.AddComponent<DoDamage>().m_DamagePoints = v["crushDamage"].AsInt(2);
    crush.SetActive(false);

    SpongeGlubb& glubb = root.AddComponent<SpongeGlubb>();
    glubb.m_Enemy = &enemy;
    glubb.m_GroundDetection = &ground;
    glubb.m_Animated = enemy.m_Anim;
    glubb.m_ColliderSmall = &small;
    glubb.m_ColliderBig = &big;
    glubb.m_WaterSource = engine::Handle<WaterSource>(&source);
    glubb.m_KillEnemyTrigger = &crush;
    // Foot probes for the two sizes: 8 apart for the small body of 14 and 18 apart for the big one
    // of 26, so in both cases they lie within the default width.
    glubb.m_SmolGroundCol = {{-4.0f, -1.0f}, {4.0f, -1.0f}};
    glubb.m_BigGroundCol = {{-9.0f, -1.0f}, {9.0f, -1.0f}};
    glubb._diggable = engine::Layers::GetMask({"Diggable ground"});
    // From here on the fallback passed in is the field's present value, so data that leaves an
    // entry out keeps the default declared in the class.
    glubb.m_SafeZoneOffset = ReadVec2(v["safeZoneOffset"], glubb.m_SafeZoneOffset);
    glubb.m_SafeZoneSize = ReadVec2(v["safeZoneSize"], glubb.m_SafeZoneSize);
    glubb._jumpForceSmall = ReadVec2(v["jumpForceSmall"], glubb._jumpForceSmall);
    glubb._jumpForceBig = ReadVec2(v["jumpForceBig"], glubb._jumpForceBig);
    glubb._healthBig = v["healthBig"].AsInt(glubb._healthBig);
    glubb._valueBig = v["valueBig"].AsInt(glubb._valueBig);
    glubb._damageBig = v["damageBig"].AsInt(glubb._damageBig);
    // The starting clip matches the small form.
    enemy.m_Anim->PlayAnimation("small idle");

    // The frog switches off m_ResetPosition because it moves itself; here the flag keeps the value
    // the shared enemy parts gave it.
    Reset& reset = *root.GetComponent<Reset>();   // the one every enemy template carries
    reset.m_ResetEvent.Add([&glubb] { glubb.OnReset(); });
    reset.m_DeactivateEvent.Add([&glubb] { glubb.OnDeactivate(); });
    reset.m_ReactivateEvent.Add([&glubb] { glubb.OnActivate(); });
    SpawnFromBubble& spawn = root.AddComponent<SpawnFromBubble>();
    spawn.m_ObjectsWithHurtColliders.emplace_back(enemy.m_MainColliderObject);
    // A glubb released from a bubble is told through this event, whereas the frog has a method for
    // being thrown with a given strength.
    spawn.m_BubbleCreationEvent.Add([&glubb] { glubb.SpawnFromBubble(); });

    enemy.m_PhysicsUpdate.Add([&glubb] { glubb.PhysicsUpdate(); });
    enemy.m_ElectrocuteEvent.Add(glubb, [&glubb] { glubb.OnElectrocute(); });
    enemy.m_EndElectrocuteEvent.Add([&glubb] { glubb.OnElectrocuteEnd(); });
}

// The pooled spark the glubb's landing throws along the floor.
void BuildPirrouetteSpark(engine::SceneObject& root, const engine::Value& v)
{
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(v["gravityScale"].AsFloat(kWalkerGravity));
    // Keeps the spark upright, so its floor box does not tip over as it slides.
    body.SetFreezeRotation(true);
    // The spark needs two boxes: this trigger does the damage and passes through the hero, while
    // the solid "spark feet" below keeps it on the floor.
    engine::SceneObject& hit = root.CreateChild("spark hitbox");
    hit.SetTag(std::string(StageController::KILL_PLAYER));
    auto& box = hit.AddComponent<engine::BoxCollider>();
    box.SetSize(ReadVec2(v["size"], {8.0f, 8.0f}));
    box.SetTrigger(true);
    hit.AddComponent<DoDamage>().m_DamagePoints = v["damage"].AsInt(1);
    engine::SceneObject& feet = root.CreateChild("spark feet");
    // NameToLayer gives a negative number for an unknown name, which is no valid layer, so the
    // default layer 0 is used then.
    feet.SetLayer(engine::Layers::NameToLayer("Debris") >= 0 ? engine::Layers::NameToLayer("Debris") : 0);
    auto& solid = feet.AddComponent<engine::BoxCollider>();
    solid.SetSize({6.0f, 4.0f});
    // Raised by half its height of 4, so the box spans 0 to 4 and its bottom lies at the root.
    solid.SetOffset({0.0f, 2.0f});
    root.AddComponent<engine::SpriteRenderer>();
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("amk pirrouettespark").name = "spark";
    anim.PlayAnimation("spark");
    AMKPirrouetteSparks& spark = root.AddComponent<AMKPirrouetteSparks>();
    spark.m_Body = &body;
    // The behaviour gets the damaging trigger, not the solid feet.
    spark.m_Col = &box;
}

// Takes no settings from the data. No clip is started here, so whoever creates the splash has to
// play one of the three.
void BuildAmkSplash(engine::SceneObject& root, const engine::Value&)
{
    root.AddComponent<engine::SpriteRenderer>();
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("amk splash up").name = "splashup";
    anim.AddAnimationFromLibrary("amk splash down").name = "splashdown";
    anim.AddAnimationFromLibrary("amk splash small").name = "splashsmall";
    anim.SetPoolObject(true);
    // Applies to all three clips, so whichever is played, the splash is finished with when it
    // ends.
    for (const Animated::AnimationPtr& a : anim.Animations()) a->destroyOnEnd = true;
}
} // namespace

void SpongeGlubb::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), BuildSpongeGlubb);
    // Both numbered names use the same builder, so the two sparks can differ only through the data
    // passed to it.
    engine::Templates::Register("amk pirrouettespark 0", BuildPirrouetteSpark);
    engine::Templates::Register("amk pirrouettespark 1", BuildPirrouetteSpark);
    engine::Templates::Register("amk splash", BuildAmkSplash);
}

// Defined beside the builder because BuildTadvolt is local to this source file and cannot be named
// elsewhere.
void Tadvolt::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildTadvolt); }
