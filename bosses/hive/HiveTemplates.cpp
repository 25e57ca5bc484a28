// The hive boss and its partner bug, by template name; values from data/templates.
#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossParts.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/framework/DefeatBranchLinks.hpp"
#include "bosses/hive/HiveZirove.hpp"
#include "bosses/hive/ZerarScript.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "engine/assets/AnimationLibrary.hpp"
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

namespace {

using HiveClip = EnemyTemplateParts::Clip;

// A clip table "<prefix> <name>" played as <name>; the library names live as long as the table.
struct HiveClipTable {
    std::vector<std::string> libraries;
    std::vector<HiveClip> clips;
    HiveClipTable(std::string_view prefix, std::initializer_list<const char*> names)
    {
        // The names are all stored before the first clip refers to one. Growing the vector moves
        // its strings, so filling both lists in a single loop could leave earlier clips pointing
        // at freed text. For the same reason nothing may be added to libraries afterwards.
        for (const char* n : names) libraries.push_back(std::string(prefix) + " " + n);
        size_t i = 0;
        for (const char* n : names) clips.push_back({libraries[i++], n});
    }
};

const std::vector<HiveClip>& HiveBossClips()
{
    // Built on the first call and kept, so the returned reference stays valid. The short names are
    // what the moves ask for: the net, for one, plays "net", "netcapture", "netfree" and
    // "netstruggle" followed by up, right or left, so renaming one here means renaming it there.
    static const HiveClipTable table("hive boss", {"idle", "walk", "fall", "jump", "prepjump", "vault", "whack", "boomerang",
                                               "hifive", "distress", "whistle", "net", "netcapture", "netidle", "netrelease",
                                               "flight", "flightfast", "flightfastturn", "lantern", "netfree",
                                               "netstruggleup", "netstruggleright", "netstruggleleft", "nethitright",
                                               "nethitleft"});
    return table.clips;
}

const std::vector<HiveClip>& HiveZerarClips()
{
    static const HiveClipTable table("zerar", {"fly", "flyfast", "turn", "turnfast", "turnhold", "stun", "dig", "carry",
                                              "boomerang", "boomerangend", "digfinish", "stunground", "telegraphnet"});
    return table.clips;
}

// An empty child used only as a point. Its position is local to the root, so it moves along with
// it.
engine::SceneObject& HiveProbe(engine::SceneObject& root, std::string name, engine::Vec2 at)
{
    engine::SceneObject& probe = root.CreateChild(std::move(name));
    probe.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
    return probe;
}

// Makes a trigger box that is measured rather than collided with: GetPlayerInNetRange reads its
// bounds and tests the hero's position against them.
engine::Collider& HiveArea(engine::SceneObject& root, std::string name, engine::Vec2 size, engine::Vec2 offset)
{
    // The area's own object sits at its centre: the net's swoops and the hero's release go by it.
    engine::SceneObject& area = root.CreateChild(std::move(name));
    area.SetLocalPosition(engine::Vec3{offset.x, offset.y, 0.0f});
    area.SetLayer(BossParts::LayerOr("Ignore Raycast", 0));
    engine::BoxCollider& box = area.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(true);
    return box;
}

// Assembles the boss from the outside in: the shared enemy parts and body first, then the marks,
// the room and the behaviour component with its probes and areas, and last the events, whose
// handlers need the boss and the room to exist.
void BuildHiveBoss(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, HiveZirove::kTemplate, "HIVEZIROVE", HiveBossClips(), false);
    BossParts::MakeBoss(enemy);
    enemy.m_CanBePushedByWind = false;
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(60.0f));
    enemy.m_Body->SetFreezeRotation(true);
    // The size also places the marks, the wall probes, the default carry target and the attack
    // box, so a new width or height shifts them all. The ground points and the centres of the net
    // areas are fixed numbers and stay where they are.
    const float width = v["width"].AsFloat(24.0f);
    const float height = v["height"].AsFloat(28.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    BossParts::RoundSlipperyBody(root, width, height);
    enemy.m_CenterOffset = {0.0f, height * 0.5f};
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // The outer points lie on the round foot: over a hole the hero dug it rests on the hole's
    // edges, which must count as ground (else its walk waits for a landing that never comes).
    ground.m_GroundPoints = {{-10.0f, 4.0f}, {-6.0f, 2.0f}, {0.0f, -1.0f}, {6.0f, 2.0f}, {10.0f, 4.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Diggable ground", "Solid"});

    // The angry marks over its head.
    engine::SceneObject& marks = root.CreateChild("angry marks");
    marks.SetLocalPosition(engine::Vec3{0.0f, height + 6.0f, 0.0f});
    // The marks start out unseen twice over: the renderer is off and the "hidden" clip is playing.
    marks.AddComponent<engine::SpriteRenderer>().SetEnabled(false);
    Animated& marksAnim = marks.AddComponent<Animated>();
    for (const char* n : {"hidden", "angry"}) {
        const std::string library = std::string("hive boss marks ") + n;
        if (!engine::AnimationLibrary::Find(library)) engine::Log::Error("hive boss: animation \"" + library + "\" is missing");
        marksAnim.AddAnimationFromLibrary(library).name = n;
    }
    marksAnim.PlayAnimation("hidden");

    BossRoomEvents& room = AddBossRoom(root, v, enemy, BossId::BOSS::HIVE_ZIROVE, true);

    HiveZirove& boss = root.AddComponent<HiveZirove>();
    boss.m_Enemy = &enemy;
    boss.m_BossRoomEvents = &room;
    boss.m_GroundDetection = &ground;
    boss.m_AngryMarks = &marksAnim;
    boss.m_Renderer = enemy.m_SpriteRenderer;
    // From here on, each value that is read with the member itself as its default keeps the
    // initializer of that member when the template leaves the key out.
    boss.m_DirtBallTemplate = v["dirtBallPrefab"].AsString(boss.m_DirtBallTemplate);
    boss.m_MegaBallTemplate = v["megaBallPrefab"].AsString(boss.m_MegaBallTemplate);
    boss.m_ReboundBallTemplate = v["reboundBallPrefab"].AsString(boss.m_ReboundBallTemplate);
    boss.m_FakeDirtBallTemplate = v["fakeDirtBallPrefab"].AsString(boss.m_FakeDirtBallTemplate);
    boss.m_FakeReboundBallTemplate = v["fakeReboundBallPrefab"].AsString(boss.m_FakeReboundBallTemplate);
    boss.m_FakeMegaBallTemplate = v["fakeMegaBallPrefab"].AsString(boss.m_FakeMegaBallTemplate);
    boss.m_WalkSpeed = v["walkSpeed"].AsFloat(boss.m_WalkSpeed);
    boss.m_AngryWalkSpeed = v["angryWalkSpeed"].AsFloat(boss.m_AngryWalkSpeed);
    boss.m_JumpForce = v["jumpForce"].AsFloat(boss.m_JumpForce);
    boss.debugForcedMove = v["debugForcedMove"].AsString("");
    boss.m_Cycle.m_States = HiveMoveCycle::LoadTable(v["states"]);
    boss.m_Cycle.m_GeneralCoolDown = v["generalCoolDown"].AsInt(boss.m_Cycle.m_GeneralCoolDown);
    const engine::Vec2 range = BossParts::ReadVec2(v["generalCoolDownRange"], {0.0f, 1.0f});
    // The casts drop the fraction, so 2.9 counts as 2. The upper end is exclusive: the default of
    // 0 to 1 can only give 0.
    boss.m_Cycle.m_RangeMin = static_cast<int>(range.x);
    boss.m_Cycle.m_RangeMax = static_cast<int>(range.y);
    // Has to follow the reading of generalCoolDown; earlier, it would copy the built-in 100 and
    // not the authored value.
    boss.m_Cycle.m_NextCooldown = boss.m_Cycle.m_GeneralCoolDown;
    // At the default width of 24 the three probes lie 14, 22 and 26 ahead of the boss. The last
    // one sits at height 40 against 16 for the others, to look over the wall they find.
    boss.m_WallPositionFront = &HiveProbe(root, "wall front", {width * 0.5f + 2.0f, 16.0f});
    boss.m_WallPositionForJump = &HiveProbe(root, "wall for jump", {width * 0.5f + 10.0f, 16.0f});
    boss.m_JumpOverWallCheckBot = &HiveProbe(root, "jump over wall", {width * 0.5f + 14.0f, 40.0f});
    // The areas reach 4 below the boss's feet: a hero standing on the same floor has his feet (his
    // position) on its line, which a point test on the area's very edge catches only by chance.
    boss.m_NetTrigger = &HiveArea(root, "net area", BossParts::ReadVec2(v["netArea"], {56.0f, 40.0f}), {36.0f, 16.0f});
    // By default the calm area covers 8 to 64 ahead and -4 to 36 in height, the angry one 8 to 88
    // and -4 to 44. The centres are fixed, so an authored size grows both ways: a calm area 48
    // high would start at -8.
    boss.m_AngryNetTrigger = &HiveArea(root, "angry net area", BossParts::ReadVec2(v["angryNetArea"], {80.0f, 48.0f}), {48.0f, 20.0f});
    // Where the partner comes to be thrown and where the throw lets it go (they turn with the boss).
    boss.m_BoomerangStartWayPoints.push_back(&HiveProbe(root, "boomerang start", BossParts::ReadVec2(v["boomerangStart"], {-20.0f, 40.0f})));
    boss.m_BoomerangThrowPos = &HiveProbe(root, "boomerang throw", BossParts::ReadVec2(v["boomerangThrow"], {20.0f, 24.0f}));
    // Zerar grips the top of the boss's head; the lanterns fall from its hands.
    boss.m_ZerarCarryTarget = &HiveProbe(root, "carry target", BossParts::ReadVec2(v["carryTarget"], {0.0f, height + 2.0f}));
    boss.m_LanternDropPos = &HiveProbe(root, "lantern drop", BossParts::ReadVec2(v["lanternDrop"], {6.0f, 6.0f}));
    // Two wider than the body, so it sticks out by 1 on each side.
    boss.m_AttackTriggers.push_back(&BossParts::KillerBox(root, "attack", {width + 2.0f, height}, {0.0f, height * 0.5f}));

    HiveZirove* b = &boss;
    BossRoomEvents* r = &room;
    enemy.m_PhysicsUpdate.Add([b] { b->FixedStep(); });
    enemy.m_TakeHitEvent.Add([b](Enemy::TakeHitData* d) { b->OnHitByPlayer(d); });
    // One handler makes both calls, which fixes their order: the room hears of the death before
    // the boss does.
    enemy.m_DieEvent.Add([r, b](Enemy::DeathData* d) {
        r->OnDeath(d);
        b->OnDeath(d);
    });
    room.m_DialogueEndEvent.Add(boss, [b] { b->OnDialogueEnd(); });
    room.m_AdvancePhase.Add(boss, [b] { b->OnNextPhase(); });
    // Without a Reset component on the root the boss gets no deactivate or reactivate calls.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_DeactivateEvent.Add(boss, [b] { b->OnDeactivate(); });
        reset->m_ReactivateEvent.Add(boss, [b] { b->OnReactivate(); });
    }
}

// Builds the partner as a flier: no gravity and no turning by physics, with its picture on a child
// of its own.
void BuildHiveZerar(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, ZerarScript::kTemplate, "ZERAR", HiveZerarClips(), true);
    // The object outlives its death, so that pointers to it stay good; the hivePartnerDeactivate
    // link below is what switches it off.
    enemy.m_DestroyOnDeath = false;
    enemy.m_CanBePushedByWind = false;
    enemy.m_ShortFreeze = true;   // frozen as briefly as the boss it fights beside
    enemy.m_Body->SetGravityScale(0.0f);
    enemy.m_Body->SetFreezeRotation(true);
    engine::SceneObject& picture = EnemyTemplateParts::PictureOnChild(root, enemy);
    // Sits on the picture's object and not on the root, so shaking moves the picture and leaves
    // the body and its colliders in place.
    Shake& shake = picture.AddComponent<Shake>();
    engine::SceneObject* hurtbox = root.FindChild("hurtbox");
    engine::BoxCollider& attack = BossParts::KillerBox(root, "attack", BossParts::ReadVec2(v["attackSize"], {14.0f, 10.0f}));
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Its single ground point lies 6 below the centre, the same spot where the dirt effect is
    // placed.
    ground.m_GroundPoints = {{0.0f, -6.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Diggable ground", "Solid"});
    engine::SceneObject& dig = root.CreateChild("dirt");
    dig.SetLocalPosition(engine::Vec3{0.0f, -6.0f, 0.0f});
    dig.AddComponent<engine::SpriteRenderer>();
    Animated& digAnim = dig.AddComponent<Animated>();
    for (const char* n : {"dirt", "wall"}) {
        const std::string library = std::string("zerar dig ") + n;
        if (!engine::AnimationLibrary::Find(library)) engine::Log::Error("zerar: animation \"" + library + "\" is missing");
        digAnim.AddAnimationFromLibrary(library).name = n;
    }
    // Switched off once its clips are loaded, so the effect does not show from the start.
    dig.SetActive(false);
    engine::SceneObject& ballSpawn = HiveProbe(root, "ball spawn", {0.0f, -8.0f});

    ZerarScript& zerar = root.AddComponent<ZerarScript>();
    zerar.m_Enemy = &enemy;
    zerar.m_Shake = &shake;
    zerar.m_GroundDetection = &ground;
    // Looked up by name after the shared build; without such a child the collider stays null, and
    // users of m_Collider have to allow for that.
    zerar.m_Collider = hurtbox ? hurtbox->GetComponent<engine::Collider>() : nullptr;
    zerar.m_AttackTrigger = &attack;
    zerar.m_Renderer = enemy.m_SpriteRenderer;
    zerar.m_DigSprite = &dig;
    zerar.m_DigRenderer = dig.GetComponent<engine::SpriteRenderer>();
    zerar.m_DigAnim = &digAnim;
    zerar.m_BallSpawnPos = &ballSpawn;
    zerar.m_IdleWidth = v["idleWidth"].AsInt(zerar.m_IdleWidth);
    zerar.m_LanternWidth = v["lanternWidth"].AsFloat(zerar.m_LanternWidth);
    ZerarScript* z = &zerar;
    enemy.m_TakeHitEvent.Add([z](Enemy::TakeHitData* d) { z->OnTakeHit(d); });
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_DeactivateEvent.Add(zerar, [z] { z->OnDeactivate(); });
        reset->m_ReactivateEvent.Add(zerar, [z] { z->OnReactivate(); });
    }
    enemy.m_Anim->PlayAnimation("fly");
}

} // namespace

namespace HiveDefeat {
// Declared here and not in a header, so the definition has to keep this exact name and signature
// or the program will not link.
void RegisterBranch();
}

// Registers the boss, its partner, the mega ball and the carried balls, and hooks up the defeat
// branch. The rebound ball and the lantern are not included: they have RegisterTemplates methods
// of their own.
void HiveZirove::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), BuildHiveBoss);
    engine::Templates::Register(std::string(ZerarScript::kTemplate), BuildHiveZerar);
    RegisterBallTemplates();
    HiveDefeat::RegisterBranch();
    // Looks the partner up when called, since none exists yet at registration, and does nothing if
    // there is none by then.
    DefeatBranchLinks::Get().hivePartnerDeactivate = [] {
        if (ZerarScript* zerar = ZerarScript::Instance()) zerar->GetObject().SetActive(false);
    };
}
