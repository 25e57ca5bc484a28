// The scrap boss and its junk, by template name; values and tables from data/templates.
#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossParts.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/scrap/BagOverlay.hpp"
#include "bosses/scrap/ScrapZirove.hpp"
#include "bosses/scrap/ScrapZiroveThrowable.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {

using Clip = EnemyTemplateParts::Clip;

// Short names the boss's code plays clips by. The animation library holds them under the prefix
// "scrap zirove ", so "wall throw" is found as "scrap zirove wall throw".
constexpr const char* kSzClipNames[] = {"none", "telefall", "idle", "run", "jump", "fall", "wall", "suck", "rummage", "throw",
                                        "wall rummage", "wall throw", "wall throw end", "ground", "up", "top", "down", "bag slam",
                                        "slam fall", "slam impact", "idlenobag", "runnobag", "jumpnobag", "fallnobag", "dashtele",
                                        "dashswish", "dash", "teleport swish"};

// Pairs each library name with its short name, built on the first call. Both lists are static, and
// the names come first, so a Clip that merely points into them stays valid after the call.
const std::vector<Clip>& SzClips()
{
    static const std::vector<std::string> libraries = [] {
        std::vector<std::string> l;
        for (const char* n : kSzClipNames) l.push_back(std::string("scrap zirove ") + n);
        return l;
    }();
    static const std::vector<Clip> clips = [] {
        std::vector<Clip> c;
        for (size_t i = 0; i < libraries.size(); ++i) c.push_back({libraries[i], kSzClipNames[i]});
        return c;
    }();
    return clips;
}

// An animator of library clips "<prefix><name>", played by name; a missing clip is reported.
Animated& SzAnimator(engine::SceneObject& on, std::string_view prefix, std::initializer_list<const char*> names, std::string_view owner)
{
    on.AddComponent<engine::SpriteRenderer>();
    Animated& anim = on.AddComponent<Animated>();
    for (const char* n : names) {
        const std::string library = std::string(prefix) + n;
        // A missing clip is logged and still added, so one gap in the data doesn't stop the
        // template from being built.
        if (!engine::AnimationLibrary::Find(library)) engine::Log::Error(std::string(owner) + ": animation \"" + library + "\" is missing");
        auto& record = anim.AddAnimationFromLibrary(library);
        record.name = n;
        // The follow-up clip must lose the prefix too, since clips are now looked up by short
        // name. With the prefix "scrap bag ", a follow-up "scrap bag idle" becomes "idle".
        if (record.nextAnimation.starts_with(prefix)) record.nextAnimation = record.nextAnimation.substr(prefix.size());
    }
    return anim;
}

// Builds the boss in dependent steps: enemy and body first, then the bag, the hit boxes and the
// roller, then the room, and last the ScrapZirove component that is pointed at all of them and
// hooked to their events. Values missing from v fall back to the defaults given here.
void BuildScrapBoss(engine::SceneObject& root, const engine::Value& v)
{
    const std::string owner = "template \"ScrapZirove\"";
    // The enemy comes first because the body, sprite renderer and main collider used below are
    // reached through it.
    Enemy& enemy = EnemyTemplateParts::Build(root, v, ScrapZirove::kTemplate, "SCRAPZIROVE", SzClips(), false);
    BossParts::MakeBoss(enemy);
    enemy.m_CanBePushedByWind = true;
    enemy.m_Damage = 2;
    // The hurtbox deals the contact damage: it is the attack trigger a portal hides as well.
    enemy.m_AttackTriggerObject = enemy.m_MainColliderObject;
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(60.0f));
    enemy.m_Body->SetFreezeRotation(true);
    const float width = v["width"].AsFloat(22.0f);
    const float height = v["height"].AsFloat(28.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    // No friction: the step sets the boss's speed along the floor and the floor keeps it.
    BossParts::MakeSlippery({root.FindChild("body")});
    // The root sits at the boss's feet, so the centre lies half the height above it: 14 for the
    // default 28.
    enemy.m_CenterOffset = {0.0f, height * 0.5f};
    // Puts the boss's picture on a child of its own. The shake and the pogo can then move the
    // picture without moving the body.
    engine::SceneObject& picture = EnemyTemplateParts::PictureOnChild(root, enemy);
    Shake& shake = picture.AddComponent<Shake>();
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Three probes one unit below the feet, kept inside the default half width of 11 so a wall at
    // the side isn't taken for floor.
    ground.m_GroundPoints = {{-8.0f, -1.0f}, {0.0f, -1.0f}, {8.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Diggable ground", "Solid"});
    ground.m_UpdateFreq = 0;

    // The bag on its back: its own picture, shake and hit box; it lies alone in the room before the fight.
    engine::SceneObject& bag = root.CreateChild("bag");
    bag.SetLocalPosition(engine::Vec3{0.0f, 10.0f, 0.0f});
    // Short names again: the slam routines play "drop", "slam", "enter", "disappear" and "appear"
    // on this animator.
    Animated& bagAnim = SzAnimator(bag, "scrap bag ", {"idle", "drop", "slam", "enter", "disappear", "appear"}, owner);
    bagAnim.PlayAnimation("idle", true);
    // The suction at the bag's mouth, shown while the bag pulls the hero in; the hero flies to it.
    // It hangs on the boss, not on the bag: the bag's own object is hidden while it rides on the back.
    engine::SceneObject& suction = root.CreateChild("suction");
    suction.SetLocalPosition(engine::Vec3{0.0f, 20.0f, 0.0f});
    SzAnimator(suction, "scrap bag ", {"suction"}, owner).PlayAnimation("suction", true);
    if (auto* suctionPicture = suction.GetComponent<engine::SpriteRenderer>()) {
        const auto* bossPicture = picture.GetComponent<engine::SpriteRenderer>();
        // Two above the boss's own order, so the suction is drawn in front of it. Without a boss
        // picture it counts from 0.
        suctionPicture->SetSortingOrder((bossPicture ? bossPicture->SortingOrder() : 0) + 2);
    }
    suction.SetActive(false);
    Shake& bagShake = bag.AddComponent<Shake>();
    engine::BoxCollider& bagHitbox = BossParts::KillerBox(bag, "bag hit box", {20.0f, 16.0f}, {0.0f, 8.0f});
    // This box starts active and is the one listed in m_BagColliders. The running, throw and
    // rummage boxes start hidden, and the moves show them to match the pose, as ThrowItemCor does
    // when it swaps rummage and throw.
    engine::BoxCollider& bagBack = BossParts::KillerBox(root, "bag back", {12.0f, 18.0f}, {-10.0f, 14.0f});
    engine::BoxCollider& running = BossParts::KillerBox(root, "running bag", {16.0f, 14.0f}, {-12.0f, 10.0f});
    running.GetObject().SetActive(false);
    engine::BoxCollider& throwing = BossParts::KillerBox(root, "throw junk bag", {16.0f, 16.0f}, {10.0f, 20.0f});
    throwing.GetObject().SetActive(false);
    engine::BoxCollider& rummage = BossParts::KillerBox(root, "rummage bag", {18.0f, 16.0f}, {0.0f, 22.0f});
    rummage.GetObject().SetActive(false);
    // Replaces the main collider during the slam. It is 6 units wider than the body, so 28 for the
    // default width of 22, and its centre is raised by half the height so that it starts at the
    // feet.
    engine::BoxCollider& slam = BossParts::KillerBox(root, "slam attack trigger", {width + 6.0f, height}, {0.0f, height * 0.5f});
    slam.GetObject().SetActive(false);

    // The roller: a spiked ball under a pogo whose top carries the boss's picture.
    engine::SceneObject& rollerState = root.CreateChild("roller state");
    // The ball, pogo, impact flash and ground probes all hang under this object, so switching it
    // on or off carries the whole roller with it.
    engine::SceneObject& ball = rollerState.CreateChild("roller ball");
    Animated& ballAnim = SzAnimator(ball, "scrap roller ball ", {"appear", "disappear"}, owner);
    ball.SetActive(false);
    engine::SceneObject& pogo = rollerState.CreateChild("pogo");
    // The flash where the pogo meets the ball's top, at the bottom of each bounce.
    engine::SceneObject& impact = rollerState.CreateChild("pogo impact");
    // The flash has its own fixed place and doesn't ride on the pogo, which moves up and down with
    // the bounce.
    impact.SetLocalPosition(engine::Vec3{0.0f, 28.0f, 0.0f});
    Animated& impactAnim = SzAnimator(impact, "scrap pogo ", {"impact"}, owner);
    // Hidden until RollerStep shows it at the lowest point of a bounce.
    impact.SetActive(false);
    // Each side of the ball: where its sparks fly, and whether that side touches the ground.
    engine::SceneObject* sparkAt[2] = {};
    GroundDetection* sideGround[2] = {};
    for (int side = 0; side < 2; ++side) {
        // Mirrors one layout for both sides. For the left, x is -12: the spark sits there and the
        // ground probes look below -6 and -12. The right side has the same numbers with a plus
        // sign.
        const float x = side == 0 ? -12.0f : 12.0f;
        engine::SceneObject& at = rollerState.CreateChild(side == 0 ? "roller spark left" : "roller spark right");
        at.SetLocalPosition(engine::Vec3{x, 1.0f, 0.0f});
        sparkAt[side] = &at;
        engine::SceneObject& under = rollerState.CreateChild(side == 0 ? "roller ground left" : "roller ground right");
        GroundDetection& g = under.AddComponent<GroundDetection>();
        g.m_GroundPoints = {{x * 0.5f, -1.0f}, {x, -1.0f}};
        // Uses the boss's own ground mask, so both agree on what counts as floor.
        g.m_GroundLayer = ground.m_GroundLayer;
        g.m_UseMovingProperty = false;
        g.m_AutoUpdate = false;   // the roller step asks when it needs to
        g.m_UpdateFreq = 0;
        sideGround[side] = &g;
    }
    // The fight starts in the default state. The roller's parts stay hidden until RollerBagCor
    // changes state.
    rollerState.SetActive(false);
    // An empty object that gives the default state something of its own to point at, as the roller
    // state has.
    engine::SceneObject& defaultState = root.CreateChild("default state");

    // The room is made before the boss component, which keeps a pointer to it and answers its
    // events.
    BossRoomEvents& room = AddBossRoom(root, v, enemy, BossId::BOSS::SCRAP_ZIROVE, false);
    room.m_HasSkippablePreDialogue = true;

    ScrapZirove& boss = root.AddComponent<ScrapZirove>();
    // The boss reaches its parts through these pointers instead of searching by child name. A part
    // added above does nothing in a move until it is assigned here as well.
    boss.m_Enemy = &enemy;
    boss.m_GroundDetection = &ground;
    boss.m_BossRoomEvents = &room;
    boss.m_Sprite = &picture;
    boss.m_Shake = &shake;
    boss.m_BagShake = &bagShake;
    boss.m_BagAnim = &bagAnim;
    boss.m_SuckAnim = &suction;
    boss.m_BagHitbox = &bagHitbox;
    boss.m_BagColliders = {&bagBack};
    boss.m_RunningBagCollider = &running.GetObject();
    boss.m_ThrowJunkBagCollider = &throwing.GetObject();
    boss.m_RummageBagCollider = &rummage.GetObject();
    boss.m_SlamAttackTrigger = &slam.GetObject();
    boss.m_RollerPogo = &pogo;
    boss.m_RollerBallSprite = &ball;
    boss.m_RollerBallAnim = &ballAnim;
    boss.m_PogoImpact = &impactAnim;
    boss.m_RollerSparkPosLeft = sparkAt[0];
    boss.m_RollerSparkPosRight = sparkAt[1];
    boss.m_RollerGroundLeft = sideGround[0];
    boss.m_RollerGroundRight = sideGround[1];
    // Each read passes the member's present value as the fallback, so a setting left out of the
    // data keeps the default of the class.
    boss.m_JumpForce = v["jumpForce"].AsFloat(boss.m_JumpForce);
    boss.m_MovementSpeed = v["movementSpeed"].AsFloat(boss.m_MovementSpeed);
    boss.m_GroundPauseBetweenJumps = v["groundPauseBetweenJumps"].AsFloat(boss.m_GroundPauseBetweenJumps);
    boss.m_WallJumpPause = v["wallJumpPause"].AsFloat(boss.m_WallJumpPause);
    boss.m_ChanceOfTurningTowardsPlayer = v["chanceOfTurningTowardsPlayer"].AsFloat(boss.m_ChanceOfTurningTowardsPlayer);
    boss.m_TimeBetweenMovesRange = BossParts::ReadVec2(v["timeBetweenMovesRange"], boss.m_TimeBetweenMovesRange);
    boss.m_RollerSpeed = v["rollerSpeed"].AsFloat(boss.m_RollerSpeed);
    boss.m_SlamSpeed = v["slamSpeed"].AsFloat(boss.m_SlamSpeed);
    boss.m_RunObstacleCheck = BossParts::ReadVec2(v["runObstacleCheck"], boss.m_RunObstacleCheck);
    // A curve needs two keys or more; otherwise the boss keeps its built-in one. A key is four
    // numbers, and those left out count as 0.
    if (v["suckCurve"].IsArray() && v["suckCurve"].Size() >= 2) {
        std::vector<Keyframe> keys;
        for (const engine::Value& k : v["suckCurve"].Items()) keys.push_back({k[0].AsFloat(0.0f), k[1].AsFloat(0.0f), k[2].AsFloat(0.0f), k[3].AsFloat(0.0f)});
        boss.m_SuckCurve = AnimationCurve(std::move(keys));
    }
    boss.m_Moves = ScrapRules::ReadMoves(v["moves"], owner);
    boss.m_JumpScales = ScrapRules::ReadJumps(v["jumpScales"], owner);
    // The point where the boss feels for a wall: 2 units in front of the body at half height,
    // which is {13, 14} for the default size.
    const engine::Vec2 wallPoint = BossParts::ReadVec2(v["wallPoint"], {width * 0.5f + 2.0f, height * 0.5f});
    ScrapZirove::ScrapState normal;
    normal.StateName = "default";
    normal.StateObject = &defaultState;
    normal.WallPoint = wallPoint;
    // Copied from the detector, so both hold the same probes at the start. The roller below has
    // its own points, a little wider apart to suit the ball.
    normal.GroundPoints = ground.m_GroundPoints;
    normal.SortingOrder = enemy.m_SpriteRenderer ? enemy.m_SpriteRenderer->SortingOrder() : 0;
    ScrapZirove::ScrapState roller;
    roller.StateName = "roller";
    roller.StateObject = &rollerState;
    // Further ahead than the normal point, because the ball reaches beyond the boss's body.
    // RollerBagCor places its wall sparks here.
    roller.WallPoint = BossParts::ReadVec2(v["rollerWallPoint"], {17.0f, 12.0f});
    roller.GroundPoints = {{-10.0f, -1.0f}, {0.0f, -1.0f}, {10.0f, -1.0f}};
    roller.SpriteLocalY = 0;
    // The same order in both states, so a change of state doesn't move the boss in front of or
    // behind other pictures.
    roller.SortingOrder = normal.SortingOrder;
    // The picture rides high on the pogo in this state, so the death effect is raised by 40 units.
    roller.DeathPrefabOffset = {0.0f, 40.0f, 0.0f};
    // The states are copied into the list, so later changes to normal or roller here would have no
    // effect on the boss.
    boss.m_States = {normal, roller};
    // The bag room's portals carry the boss: a zoom goes through them four times.
    boss.m_PortalLayer = engine::Layers::GetMask({"Default"});
    Teleportable& portal = root.AddComponent<Teleportable>();
    // The portal is given the body and the boss as handles, and reports back through the two
    // events hooked up below.
    portal.body = engine::Handle<engine::Rigidbody>(enemy.m_Body);
    portal.scrapZirove = engine::Handle<engine::Component>(&boss);
    portal.inEffectIsSmall = true;
    portal.outEffectIsSmall = true;
    boss.m_Teleportable = &portal;

    // The callbacks below run long after this function returns, so they copy these pointers and
    // don't refer to its locals.
    ScrapZirove* b = &boss;
    BossRoomEvents* r = &room;
    enemy.m_PhysicsUpdate.Add([b] { b->PhysicsUpdate(); });
    enemy.m_DieEvent.Add([r, b](Enemy::DeathData* d) {
        // The room books the defeat and makes the sequence first; the boss then hands it the way back.
        r->OnDeath(d);
        b->OnDeath(d);
    });
    portal.onTeleportMove.Add([b](const Teleportable::OnTeleportData& d) { b->OnTeleportMove(d); });
    portal.onTeleport.Add([b](const Teleportable::OnTeleportData& d) { b->OnTeleport(d); });
    room.m_PlayerEnterRoomEvent.Add(boss, [b] { b->DoIntro(); });
    room.m_SkipPreDialogueEvent.Add(boss, [b] { b->OnSkipPreDialogue(); });
    room.m_DialogueEndEvent.Add(boss, [b] { b->OnDialogueEnd(); });
    room.m_AdvancePhase.Add(boss, [b] { b->OnNextPhase(); });
    // The reset hooks are added only when the root has a Reset; without one the boss simply gets
    // no such calls.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_DeactivateEvent.Add(boss, [b] { b->OnDeactivate(); });
        reset->m_ReactivateEvent.Add(boss, [b] { b->OnReactivate(); });
    }
}

// Junk flies on a layer of its own that passes through other junk and through enemies, the boss
// among them: pieces thrown together from one point would otherwise break on each other, or on
// the boss, in their first step. The highest free layer slot takes the name (from the top, clear of
// the slot the relics claim by number).
int JunkLayer()
{
    // The layer is set up on the first call; later calls find it by name and return here, so all
    // junk shares one layer and one set of collision rules.
    static constexpr std::string_view kJunkLayerName = "scrap junk";
    if (const int layer = engine::Layers::NameToLayer(kJunkLayerName); layer >= 0) return layer;
    // Searches from the highest slot down to 21 and skips those that already have a name. With 32
    // slots, it would try 31 first.
    for (int slot = engine::Layers::kCount - 1; slot > 20; --slot) {
        if (!engine::Layers::LayerToName(slot).empty()) continue;
        engine::Layers::SetLayerName(slot, std::string(kJunkLayerName));
        engine::Layers::SetCollides(slot, slot, false);
        // A layer that doesn't exist is passed over. The rules are set when the slot is claimed,
        // so these names have to be known by then.
        for (std::string_view other : {"enemy", "enemy solid"}) {
            if (const int o = engine::Layers::NameToLayer(other); o >= 0) engine::Layers::SetCollides(slot, o, false);
        }
        return slot;
    }
    engine::Log::Error("scrap boss: no free physics layer for the junk; it flies on \"enemy\"");
    // With all slots taken, the junk is still built, but without the collision rules set above.
    return BossParts::LayerOr("enemy", 0);
}

// Builds one piece of junk: a solid circle that hurts the player, a child with the picture, and a
// hidden second circle that hurts enemies. The hit and damage events lead to ScrapZiroveThrowable,
// which decides what happens to the piece.
void BuildJunk(engine::SceneObject& root, const engine::Value& v)
{
    const std::string owner = "template \"scrap throw\"";
    root.SetTag(std::string(StageController::KILL_PLAYER));
    root.SetLayer(JunkLayer());
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    // The body keeps its angle; the picture is a separate child, so it can spin without turning
    // the colliders.
    body.SetFreezeRotation(true);
    engine::CircleCollider& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v["radius"].AsFloat(5.0f));
    DoDamage& damage = root.AddComponent<DoDamage>();
    damage.m_DamagePoints = v["damage"].AsInt(1);
    engine::SceneObject& anchor = root.CreateChild("sprite");
    anchor.SetTag(std::string(StageController::KILL_PLAYER));
    const engine::Value& list = v["shapes"];
    std::vector<std::string> names;
    // A missing or malformed list yields no names, and the next line then supplies the eight
    // standard shapes. An empty list ends the same way.
    for (size_t i = 0; list.IsArray() && i < list.Size(); ++i) names.push_back(list[i].AsString(""));
    if (names.empty()) names = {"scrap1", "scrap2", "scrap3", "scrap4", "scrap5", "scrap6", "scrap7", "scrap8"};
    anchor.AddComponent<engine::SpriteRenderer>().SetSortingOrder(20);
    Animated& anim = anchor.AddComponent<Animated>();
    for (const std::string& n : names) {
        const std::string library = "scrap junk " + n;
        if (!engine::AnimationLibrary::Find(library)) engine::Log::Error(owner + ": animation \"" + library + "\" is missing");
        // The clip is renamed to its bare shape name, so "scrap junk scrap3" is played as
        // "scrap3".
        anim.AddAnimationFromLibrary(library).name = n;
    }
    // Struck back, the junk hurts enemies, the boss among them.
    engine::SceneObject& back = root.CreateChild("damage scrap zirove");
    back.SetLayer(BossParts::LayerOr("player attack", 0));
    engine::CircleCollider& backCircle = back.AddComponent<engine::CircleCollider>();
    // Two units larger than the body, 7 for the default 5, so it reaches an enemy before the solid
    // circle stops against something.
    backCircle.SetRadius(v["radius"].AsFloat(5.0f) + 2.0f);
    backCircle.SetTrigger(true);
    DoDamage& backDamage = back.AddComponent<DoDamage>();
    backDamage.m_DamagePoints = 1;
    backDamage.m_IsFromPlayer = true;
    // Stays off at first, so a piece that hasn't been struck doesn't deal this damage to enemies.
    back.SetActive(false);
    Destructible& hittable = root.AddComponent<Destructible>();
    hittable.m_Boppable = true;
    ScrapZiroveThrowable& junk = root.AddComponent<ScrapZiroveThrowable>();
    // The three templates built by this function differ in data alone; this value tells the kinds
    // apart, and 2 is taken when it is missing.
    junk.m_Type = static_cast<ScrapRules::ThrowableType>(v["type"].AsInt(2));
    junk.m_Fps = ScrapZiroveThrowable::CheckedFps(v["fps"].AsInt(junk.m_Fps), owner);
    junk.m_AnglePerFrame = v["anglePerFrame"].AsFloat(junk.m_AnglePerFrame);
    junk.m_ThrowSpeed = v["throwSpeed"].AsFloat(junk.m_ThrowSpeed);
    junk.m_GravityScale = v["gravityScale"].AsFloat(junk.m_GravityScale);
    junk.m_TrailStartTime = v["trailStartTime"].AsInt(junk.m_TrailStartTime);
    junk.m_TrailEndTime = v["trailEndTime"].AsInt(junk.m_TrailEndTime);
    junk.m_MaxSpeed = v["maxSpeed"].AsFloat(junk.m_MaxSpeed);
    junk.m_SpriteAnchor = &anchor;
    junk.m_Body = &body;
    junk.m_BodyCol = &circle;
    junk.m_BouncyMat = std::make_shared<engine::PhysicsMaterial>(engine::PhysicsMaterial{0.0f, 0.8f});
    junk.m_Anim = &anim;
    junk.m_Destructible = &hittable;
    junk.m_DamageScrapZiroveCollider = &back;
    // Has to follow the loop that adds the clips, because it inspects the finished animator.
    junk.m_ShapesValid = ScrapZiroveThrowable::CheckShapes(anim, owner);
    // Set after the data has been read, so the body gets the template's gravity and not the class
    // default.
    body.SetGravityScale(junk.m_GravityScale);
    ScrapZiroveThrowable* j = &junk;
    hittable.m_OnHitEvent.Add([j](const Destructible::HitData& hit) {
        // A hit can come without a player. The direction is then false, and the first argument of
        // OnHit tells the two cases apart.
        const bool right = hit.player && hit.player->IsFacingRight();
        j->OnHit(hit.player != nullptr, hit.bopped, right);
    });
    // The two damage parts report separately, so the junk knows whether it struck the player or,
    // after being hit back, an enemy.
    damage.m_PlayerEvent.Add([j](Player*) { j->OnDamagePlayer(); });
    backDamage.m_EnemyEvent.Add([j](Enemy*) { j->OnDamageEnemy(); });
}

// A spark off the roller's ball: "spark 1" or "spark 2", hidden by the boss at the end of either.
void BuildRollerSpark(engine::SceneObject& root, const engine::Value&)
{
    Animated& anim = SzAnimator(root, "scrap roller ", {"spark 1", "spark 2"}, "template \"scrap roller spark\"");
    // Above the junk, which is drawn at 20.
    if (auto* picture = root.GetComponent<engine::SpriteRenderer>()) picture->SetSortingOrder(22);
    // A starting clip only; GetRollerSpark picks one of the two again whenever it hands out a
    // spark.
    anim.PlayAnimation("spark 1", true);
}

// The magic-bag room's overlay cell, placed at the lid's height.
void BuildBagOverlay(engine::SceneObject& root, const engine::Value& v)
{
    // The picture and the lid are separate children, so the lid's collision can be switched
    // without touching what is drawn.
    engine::SceneObject& front = root.CreateChild("front");
    engine::PlaceholderDesc art;
    art.hasColor = true;
    art.color = {0.32f, 0.18f, 0.42f, 1.0f};
    auto& rend = front.AddComponent<engine::SpriteRenderer>();
    rend.SetSprite(engine::SpriteLibrary::Get("magic bag front", art));
    rend.SetSortingLayerName("Effects");
    rend.SetSortingOrder(v["sortingOrder"].AsInt(200));
    // Its name tells the junk this is no wall to break on.
    engine::SceneObject& lid = root.CreateChild("top collision");
    lid.SetLayer(BossParts::LayerOr("Default", 0));
    lid.AddComponent<engine::BoxCollider>().SetSize({16.0f, 16.0f});
    BagOverlay& overlay = root.AddComponent<BagOverlay>();
    overlay.m_Rend = &rend;
    overlay.m_TopCollider = &lid;
    // The lid begins without collision; the overlay holds a pointer to it and can turn it on.
    lid.SetActive(false);
}

} // namespace

namespace ScrapDefeat {
// Declared here for the call in RegisterTemplates below.
void RegisterBranch();
}

// Ties the template names to their build functions. It has to run before anything is made by name:
// without the spark's entry, for example, GetRollerSpark would log an error and the roller would
// throw no sparks.
void ScrapZirove::RegisterTemplates()
{
    ScrapDefeat::RegisterBranch();
    engine::Templates::Register(std::string(kTemplate), BuildScrapBoss);
    engine::Templates::Register(std::string(BagOverlay::kTemplate), BuildBagOverlay);
    // The junk's three pool variants differ only by their data (speed, kind).
    for (const char* name : {"scrap throw", "scrap throw volley", "scrap throw bag"}) engine::Templates::Register(name, BuildJunk);
    engine::Templates::Register("scrap roller spark", BuildRollerSpark);
}
