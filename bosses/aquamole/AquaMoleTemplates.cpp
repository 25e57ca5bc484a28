// The aqua mole and the things of its room, by template name; values from data/templates.
#include "bosses/aquamole/AquaMoleParts.hpp"
#include "bosses/aquamole/AquaMoleZirove.hpp"
#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossParts.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/threats/BubbleSpawner.hpp"
#include "enemies/threats/SpawnFromBubble.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/objects/AddWaterOverlay.hpp"

namespace {

using Clip = EnemyTemplateParts::Clip;

// Each name serves twice: AmBossClips puts "aqua mole " in front to name the library, and the bare
// name is what the boss plays and hooks its end-of-clip handlers to. So "throw" is loaded from
// "aqua mole throw" and played as "throw". A rename here has to be repeated in those calls.
constexpr const char* kBossClipNames[] = {"idle", "introup", "intro", "buttwiggle", "chuckle", "pullfrompockets", "throw",
                                          "hitwall", "diveup", "divedown", "sharkfin", "sharkattack", "sharkdive", "bellyslide",
                                          "bellyslideturn", "bellyslideanticipate", "pirrouetteup", "pirrouettedown", "pose1",
                                          "pose2", "pose3"};

const std::vector<Clip>& AmBossClips()
{
    // The library names live as long as the table.
    static const std::vector<std::string> libraries = [] {
        std::vector<std::string> l;
        for (const char* n : kBossClipNames) l.push_back(std::string("aqua mole ") + n);
        return l;
    }();
    // Built by index once the library list is complete, because adding to that list could move its
    // strings. Entry i pairs library i with bare name i, so both loops must keep the order of
    // kBossClipNames.
    static const std::vector<Clip> clips = [] {
        std::vector<Clip> c;
        for (size_t i = 0; i < libraries.size(); ++i) c.push_back({libraries[i], kBossClipNames[i]});
        return c;
    }();
    return clips;
}

Animated& AmClips(engine::SceneObject& root, std::string_view prefix, std::initializer_list<std::string_view> names)
{
    return BossParts::PrefixedClips(root, prefix, names, "aqua mole");
}

// Builds from the inside out: first the common enemy, then the child objects, then the boss
// component that is handed pointers to them, then the move table, and the events last. By the time
// an event can call the boss, its fields and moves are in place.
void BuildBoss(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, AquaMoleZirove::kTemplate, "AQUAMOLEZIROVE", AmBossClips(), true);
    BossParts::MakeBoss(enemy);
    enemy.m_CanBePushedByWind = false;
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(60.0f));
    // The common enemy's hurtbox may be absent, hence the test. It is switched off because the
    // boss hurts through the named hit-box sets below, which EnableHitbox turns on and off.
    if (engine::SceneObject* hurtbox = root.FindChild("hurtbox")) hurtbox->SetActive(false);
    const float width = v["width"].AsFloat(28.0f);
    const float height = v["height"].AsFloat(24.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    BossParts::RoundSlipperyBody(root, width, height);
    engine::SceneObject& picture = EnemyTemplateParts::PictureOnChild(root, enemy);
    // The shake goes on the picture child and not on the root, since IntroCor raises the root step
    // by step while the shake is running.
    Shake& shake = picture.AddComponent<Shake>();

    // The eight body-collider sets and the eight hit-box sets, by the names the moves switch.
    engine::SceneObject& colliders = root.CreateChild("colliders");
    engine::SceneObject& hitBoxes = root.CreateChild("hit boxes");
    const engine::Value& sizes = v["colliderSizes"];
    for (const char* name : AquaMoleZirove::kNames) {
        // A set with no size in the data falls back to 28 by 24. The collider is lifted by half
        // its height so that it stands on the root's origin, covering y 0 to 24 in that case. The
        // hit box keeps the same centre and is 4 larger each way, 32 by 28, so it reaches 2 past
        // the collider on every side.
        const engine::Vec2 size = BossParts::ReadVec2(sizes[name], {28.0f, 24.0f});
        engine::SceneObject& set = colliders.CreateChild(name);
        set.SetTag(std::string(StageController::DEADLY));
        set.SetLayer(root.Layer());
        engine::BoxCollider& box = set.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.SetOffset({0.0f, size.y * 0.5f});
        // Both kinds of set start switched off. OnStart turns on the "Standard" collider, and
        // IdleInit does the same for the hit box, so a new set needs no start state of its own.
        set.SetActive(false);
        engine::BoxCollider& hit = BossParts::KillerBox(hitBoxes, name, {size.x + 4.0f, size.y + 4.0f}, {0.0f, size.y * 0.5f});
        hit.GetObject().SetActive(false);
    }
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Three points across the feet, 1 below the origin, so the boss still counts as grounded with
    // only one side over the floor.
    ground.m_GroundPoints = {{-10.0f, -1.0f}, {0.0f, -1.0f}, {10.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Diggable ground", "Solid"});
    AddWaterOverlay& overlay = root.AddComponent<AddWaterOverlay>();

    // The belly slide's spark, at the front of the boss near the floor.
    engine::SceneObject& spark = root.CreateChild("spark");
    spark.SetLocalPosition(engine::Vec3{18.0f, 4.0f, 0.0f});
    spark.AddComponent<engine::SpriteRenderer>();
    Animated& sparkAnim = AmClips(spark, "aqua mole spark", {"sparkslide", "waterslide", "none"});
    engine::SceneObject& sparkProbe = root.CreateChild("spark probe");
    // A bare point with no collider, given to the boss as sparkCol. Being a child of the root it
    // moves and mirrors with the boss, and its distance ahead can be tuned in the data.
    sparkProbe.SetLocalPosition(engine::Vec3{v["sparkProbeX"].AsFloat(16.0f), 2.0f, 0.0f});

    // The rock it rises on.
    engine::SceneObject& rock = root.CreateChild("rock");
    rock.SetLocalPosition(engine::Vec3{0.0f, -2.0f, 0.0f});
    engine::PlaceholderDesc rockArt;
    rockArt.width = 48;
    rockArt.height = 40;
    rockArt.hasColor = true;
    rockArt.color = {0.42f, 0.40f, 0.38f, 1.0f};
    auto& rockPicture = rock.AddComponent<engine::SpriteRenderer>();
    rockPicture.SetSprite(engine::SpriteLibrary::Get("aqua mole rock", rockArt));

    BossRoomEvents& room = AddBossRoom(root, v, enemy, BossId::BOSS::AQUA_MOLE_ZIROVE, false);
    room.m_HasSkippablePreDialogue = true;

    AquaMoleZirove& boss = root.AddComponent<AquaMoleZirove>();
    boss.m_Enemy = &enemy;
    boss.m_GroundDetection = &ground;
    boss.m_SpritePivot = &picture;
    // "Diggable ground" is in the ground check's mask above but not in this one: dirt counts as
    // floor to stand on without being listed among the walls.
    boss.m_WallCheckLayer = engine::Layers::GetMask({"Default", "Solid"});
    // Passing the field's present value as the fallback keeps the default in the class, so a
    // template that says nothing changes nothing.
    boss.m_TadvoltPrefab = v["tadvoltPrefab"].AsString(boss.m_TadvoltPrefab);
    boss.m_FishPrefab = v["fishPrefab"].AsString(boss.m_FishPrefab);
    boss.m_HitBoxesParent = &hitBoxes;
    boss.m_CollidersParent = &colliders;
    boss.m_Shake = &shake;
    boss.m_AddWaterOverlay = &overlay;
    boss.m_SparkAnim = &sparkAnim;
    boss.sparkCol = &sparkProbe;
    boss.m_BossRoomEvents = &room;
    boss.m_Rock = &rock;
    boss.m_WaterFromStart = v["waterFromStart"].AsBool(false);
    boss.m_InWallVelocity = v["inWallVelocity"].AsFloat(boss.m_InWallVelocity);
    boss.m_BubbleItemsWeights = BubbleSpawner::ReadItemChances(v["bubbleItemsWeights"], AquaMoleZirove::kTemplate);
    const engine::Value& moves = v["moves"];
    // Anything other than an array gives no records at all, which the table check below then
    // catches.
    for (size_t i = 0; moves.IsArray() && i < moves.Size(); ++i) {
        AquaMoleZirove::AquaMoleMove& move = boss.m_Moves.emplace_back();
        move.m_Name = moves[i]["name"].AsString("");
        move.m_IncludeMove = moves[i]["include"].AsBool(false);
        move.m_AdvancedMove = moves[i]["advanced"].AsBool(false);
    }
    // Bound once the table stands (the records' addresses are fixed from here on).
    for (size_t i = 0; i < boss.m_Moves.size(); ++i) {
        // Records and data entries are matched by index, so nothing may be added to or removed
        // from m_Moves between the loop above and this one.
        boss.BindMove(boss.m_Moves[i], moves[i]["init"].AsString(""), moves[i]["update"].AsString(""));
    }
    // Only missing records are added, by name, and existing ones are kept. With an empty table the
    // boss ends up with "Idle" and "ThrowEnemy": one included record is below the three that bar a
    // repeat, so the throw can be drawn every time.
    if (!AquaMoleZirove::CheckMoveTable(boss.m_Moves, AquaMoleZirove::kTemplate)) {
        // The boss still idles and throws.
        if (boss.FindMove(AquaMoleRules::kIdle) < 0) {
            auto& idle = boss.m_Moves.emplace_back();
            idle.m_Name = AquaMoleRules::kIdle;
            // The idle needs no update handler, as IdleCor carries it on. It also needs no include
            // flag, since DoMove finds it by name and the draw skips it in any case.
            boss.BindMove(idle, "IdleInit", "");
        }
        if (boss.FindMove("ThrowEnemy") < 0) {
            auto& chuck = boss.m_Moves.emplace_back();
            chuck.m_Name = "ThrowEnemy";
            chuck.m_IncludeMove = true;
            boss.BindMove(chuck, "ThrowEnemyInit", "ThrowEnemyUpdate");
        }
    }

    // The handlers capture plain pointers to components of this same root, so they are good for as
    // long as the root lives.
    AquaMoleZirove* b = &boss;
    BossRoomEvents* r = &room;
    enemy.m_PhysicsUpdate.Add([b] { b->PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([b](Enemy::TakeHitData* d) { b->OnHit(d); });
    // The room hears of the death before the boss does; the boss's own handler then stops its
    // routines and clears the water and spike balls.
    enemy.m_DieEvent.Add([r, b](Enemy::DeathData* d) {
        r->OnDeath(d);
        b->OnDeath(d);
    });
    room.m_PlayerEnterRoomEvent.Add(boss, [b] { b->OnPlayerEnteredRoom(); });
    room.m_SkipPreDialogueEvent.Add(boss, [b] { b->OnSkipPreDialogue(); });
    // The way back from the dialogue: IntroCor ends by asking the room to show it, and this event
    // starts the jump off the rock that opens the fight.
    room.m_DialogueEndEvent.Add(boss, [b] { b->OnDialogueEnded(); });
    room.m_AdvancePhase.Add(boss, [b] { b->NextPhase(); });
    // Without a Reset component these two are never hooked up, and the boss's routines then go on
    // without the pause they would set.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_DeactivateEvent.Add(boss, [b] { b->OnDeactivate(); });
        reset->m_ReactivateEvent.Add(boss, [b] { b->OnReactivate(); });
    }
}

void BuildSea(engine::SceneObject& root, const engine::Value& v)
{
    // The picture hangs on its own child because the root's position has a fixed meaning: SeaLine
    // reads its y as the level of the sea, and DoWaves reads its x to find the part to splash.
    engine::SceneObject& pivot = root.CreateChild("wave");
    BossParts::Picture(pivot, "aqua mole sea", {16.0f, 8.0f}, {0.23f, 0.47f, 0.78f, 0.85f}, "Gems", 5);
    AquaMoleSea& sea = root.AddComponent<AquaMoleSea>();
    sea.m_SpritePivot = &pivot;
    sea.m_MaxHeight = v["maxHeight"].AsFloat(sea.m_MaxHeight);
    sea.m_WaveFrequency = v["waveFrequency"].AsFloat(sea.m_WaveFrequency);
    sea.m_SettleSpeed = v["settleSpeed"].AsFloat(sea.m_SettleSpeed);
    sea.m_WaveLength = v["waveLength"].AsFloat(sea.m_WaveLength);
}

void BuildFish(engine::SceneObject& root, const engine::Value& v)
{
    static const std::vector<Clip> clips = {{"amk fish swim", "swim"}};
    // Built like the boss on the common enemy, with a single clip and its own step and hit
    // handlers. The picture is again a child that carries the shake.
    Enemy& enemy = EnemyTemplateParts::Build(root, v, AMKFish::kTemplate, "AMKFISH", clips, true);
    engine::SceneObject& picture = EnemyTemplateParts::PictureOnChild(root, enemy);
    Shake& shake = picture.AddComponent<Shake>();
    AMKFish& fish = root.AddComponent<AMKFish>();
    fish.m_Enemy = &enemy;
    fish.m_Shake = &shake;
    AMKFish* f = &fish;
    enemy.m_PhysicsUpdate.Add([f] { f->PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([f](Enemy::TakeHitData* d) { f->OnTakeHit(d); });
    enemy.m_Anim->PlayAnimation("swim");
}

void BuildFishAnimation(engine::SceneObject& root, const engine::Value& v)
{
    // A fish for show: it gets a body to fly its arc but no collider, Enemy or damage part here.
    // IntroFishCor launches it through Init.
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(v["gravityScale"].AsFloat(60.0f));
    body.SetFreezeRotation(true);
    root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Gems");
    Animated& anim = AmClips(root, "amk fish", {"swim"});
    anim.PlayAnimation("swim");
    root.AddComponent<AMKFishAnimation>().m_Body = &body;
}

void BuildSpikeBall(engine::SceneObject& root, const engine::Value& v)
{
    root.SetLayer(BossParts::LayerOr("Debris", 0));
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(v["gravityScale"].AsFloat(60.0f));
    engine::CircleCollider& solid = root.AddComponent<engine::CircleCollider>();
    // The solid circle rolls and rests, while the spikes further down use a trigger 1 larger. With
    // the default 7 the hurting radius is 8, so the spikes reach the hero before the solid part
    // would.
    solid.SetRadius(v["radius"].AsFloat(7.0f));
    engine::SceneObject& look = root.CreateChild("animator");
    look.AddComponent<engine::SpriteRenderer>();
    Animated& anim = AmClips(look, "spike ball", {"idle", "anticipate", "disappear"});
    anim.PlayAnimation("idle");
    Shake& shake = look.AddComponent<Shake>();
    // The spikes: a hurting part marked spiked (the boss ignores it) that the hero's hit shakes.
    engine::SceneObject& spikes = root.CreateChild("spikes");
    spikes.SetLayer(BossParts::LayerOr("enemy", 0));
    spikes.SetTag(std::string(StageController::KILL_PLAYER));
    engine::CircleCollider& hurt = spikes.AddComponent<engine::CircleCollider>();
    hurt.SetRadius(v["radius"].AsFloat(7.0f) + 1.0f);
    hurt.SetTrigger(true);
    DoDamage& damage = spikes.AddComponent<DoDamage>();
    damage.m_DamagePoints = v["damage"].AsInt(1);
    // This flag is what AquaMoleZirove::OnHit tests to cancel the hit, so without it the ball
    // would cost the boss health.
    damage.m_IsSpike = true;
    Destructible& part = spikes.AddComponent<Destructible>();
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // The ground point at -8 and the wall probes at 9 to either side lie just outside the default
    // radius of 7. They are fixed numbers and do not follow a radius set in the data, so change
    // them together.
    ground.m_GroundPoints = {{0.0f, -8.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Diggable ground", "Solid"});
    SpikeBall& ball = root.AddComponent<SpikeBall>();
    ball.m_Body = &body;
    ball.m_GroundCollision = &ground;
    ball.m_Anim = &anim;
    ball.m_AnimatorObject = &look;
    ball.m_Shake = &shake;
    ball.KillCollider = &spikes;
    ball.m_WallLayer = engine::Layers::GetMask({"Default", "Solid"});
    SpawnFromBubble& spawn = root.AddComponent<SpawnFromBubble>();
    spawn.m_ObjectsWithHurtColliders.emplace_back(&spikes);
    ball.m_MaxFramesStandingStill = v["maxFramesStandingStill"].AsInt(ball.m_MaxFramesStandingStill);
    ball.m_FramesBeforeAnticipateAnim = v["framesBeforeAnticipateAnim"].AsInt(ball.m_FramesBeforeAnticipateAnim);
    for (const engine::Vec2 at : {engine::Vec2{-9.0f, 0.0f}, engine::Vec2{9.0f, 0.0f}}) {
        engine::SceneObject& probe = root.CreateChild("wall check");
        probe.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
        ball.m_WallChecks.push_back(&probe);
    }
    SpikeBall* s = &ball;
    // The hit lands on the spikes child, while the shake belongs to the ball on the root, so the
    // event passes it up.
    part.m_HitEvent.Add([s] { s->StartShake(); });
    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetEvent.Add(ball, [s] { s->OnReset(); });
}

void BuildSplashBehind(engine::SceneObject& root, const engine::Value&)
{
    root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Gems");
    Animated& anim = AmClips(root, "amk splash", {"splashIntro", "splashPose"});
    anim.SetPoolObject(true);
    // Every clip ends the object's use, so the splash needs no timer. No clip is started here:
    // IntroCor plays "splashIntro" after taking one from the pool.
    for (const Animated::AnimationPtr& a : anim.Animations()) a->destroyOnEnd = true;
}

void BuildSpark(engine::SceneObject& root, const engine::Value& v)
{
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(v["gravityScale"].AsFloat(60.0f));
    root.SetLayer(BossParts::LayerOr("Debris", 0));
    root.AddComponent<engine::SpriteRenderer>();
    Animated& anim = AmClips(root, "aqua mole", {"spark"});
    anim.SetPoolObject(true);
    for (const Animated::AnimationPtr& a : anim.Animations()) a->destroyOnEnd = true;
    // Started at once, since the end of this clip is what finishes the spark.
    anim.PlayAnimation("spark");
}

void BuildEvaporate(engine::SceneObject& root, const engine::Value& v)
{
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    // Drops default to half the gravity of the sparks and spike balls, 30 against 60, so they hang
    // longer for the same launch speed.
    body.SetGravityScale(v["gravityScale"].AsFloat(30.0f));
    root.SetLayer(BossParts::LayerOr("Debris", 0));
    root.AddComponent<engine::SpriteRenderer>();
    Animated& anim = AmClips(root, "water", {"evaporate"});
    anim.SetPoolObject(true);
    for (const Animated::AnimationPtr& a : anim.Animations()) a->destroyOnEnd = true;
    anim.PlayAnimation("evaporate");
}

void BuildSplashProjectile(engine::SceneObject& root, const engine::Value& v)
{
    root.AddComponent<engine::Rigidbody>().SetGravityScale(v["gravityScale"].AsFloat(30.0f));
    root.AddComponent<engine::SpriteRenderer>();
    AmClips(root, "amk", {"splashball"}).PlayAnimation("splashball");
    // The hurting circle is a child because it needs its own tag and layer, while the body that
    // moves it stays on the root.
    engine::SceneObject& hit = root.CreateChild("splash hitbox");
    hit.SetTag(std::string(StageController::KILL_PLAYER));
    hit.SetLayer(BossParts::LayerOr("enemy", 0));
    engine::CircleCollider& col = hit.AddComponent<engine::CircleCollider>();
    col.SetRadius(4.0f);
    col.SetTrigger(true);
    root.AddComponent<AquaMoleSplashProjectile>().m_Col = &col;
}

} // namespace

namespace AquaMoleDefeat {
void RegisterBranch();
}

void AquaMoleZirove::RegisterTemplates()
{
    // The names are the contract with whoever creates these objects, so they must be registered
    // before the first room that uses them is built. Both evaporate names share one builder and
    // differ only in the data passed to it.
    engine::Templates::Register(std::string(kTemplate), BuildBoss);
    engine::Templates::Register(std::string(AquaMoleSea::kTemplate), BuildSea);
    engine::Templates::Register(std::string(AMKFish::kTemplate), BuildFish);
    engine::Templates::Register(std::string(AMKFishAnimation::kTemplate), BuildFishAnimation);
    engine::Templates::Register(std::string(SpikeBall::kTemplate), BuildSpikeBall);
    engine::Templates::Register("amk splash behind", BuildSplashBehind);
    engine::Templates::Register("aqua mole spark", BuildSpark);
    engine::Templates::Register("water evaporate 1", BuildEvaporate);
    engine::Templates::Register("water evaporate 2", BuildEvaporate);
    engine::Templates::Register("amk splash projectile", BuildSplashProjectile);
    AquaMoleDefeat::RegisterBranch();
}
