// The tinker boss and its ship's deck pieces, by template name; values and tables from data/templates.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossParts.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/tinker/TinkerDeck.hpp"
#include "bosses/tinker/TinkerRidur.hpp"
#include "bosses/tinker/TinkerZirove.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/moving/FlameThrower.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {

using Clip = EnemyTemplateParts::Clip;

// Builds the boss and its ship's pieces as trees of scene objects: a builder adds components to a
// root, reads sizes and tuning from the template's value with a fallback for what is absent, and
// links the parts by pointer. RegisterTemplates at the end hands the builders to the template
// registry by name. The boss builder fills the boss's pointers and move tables first, then calls
// Wire, and only after that subscribes it to the enemy, room and reset events. The pipe and the
// platform are finished later, when their importer's init event brings the placement data.
constexpr const char* kTtClipNames[] = {"intro crank", "intro weld", "intro startle", "intro reach", "intro pull", "idle",
                                      "plane", "planeturn", "planehatch", "fallfromplane", "hatchin", "windowhatchin",
                                      "hatchout", "windowhatchout", "jump", "jumpthrow", "fall", "run", "dive",
                                      "throw", "windowthrow", "bopped", "feetout"};

// Both lists are built once, on the first call, and shared by later bosses; the reference stays
// valid for the rest of the run.
const std::vector<Clip>& TtClips()
{
    // Must be initialised before the clips below, which walk it by index: entry 5 here is "tinker
    // zirove idle" and pairs with the short name "idle". Being static, its strings live as long as
    // the clips made from them.
    static const std::vector<std::string> libraries = [] {
        std::vector<std::string> l;
        for (const char* n : kTtClipNames) l.push_back(std::string("tinker zirove ") + n);
        return l;
    }();
    static const std::vector<Clip> clips = [] {
        std::vector<Clip> c;
        for (size_t i = 0; i < libraries.size(); ++i) c.push_back({libraries[i], kTtClipNames[i]});
        return c;
    }();
    return clips;
}

// Declared ahead of its body because BuildPlaneBits uses it first.
engine::SpriteRenderer& TtPicture(engine::SceneObject& on, const char* sprite, engine::Vec2 size, engine::Color colour, int order);

// A clip player on a piece of the boss that is not the boss's own picture.
Animated& TtPieceAnim(engine::SceneObject& on, int order, std::initializer_list<std::pair<const char*, const char*>> clips)
{
    auto& picture = on.AddComponent<engine::SpriteRenderer>();
    picture.SetSortingOrder(order);
    Animated& anim = on.AddComponent<Animated>();
    for (const auto& [name, library] : clips) {
        // A failed lookup is only logged; the clip is still added and the build goes on.
        if (!engine::AnimationLibrary::Find(library)) engine::Log::Error("tinker boss: animation \"" + std::string(library) + "\" is missing");
        // The clip is renamed from its library name to the short one, so callers play "idle" and
        // not "tinker tarp idle".
        anim.AddAnimationFromLibrary(library).name = name;
    }
    anim.SetSpriteRenderer(&picture);
    return anim;
}

// The tarp the boss tinkers under in the intro: over the plane in front of it, until pulled off.
engine::SceneObject& BuildTarp(engine::SceneObject& root, const engine::Value& v)
{
    engine::SceneObject& tarp = root.CreateChild("intro tarp");
    const engine::Vec2 at = BossParts::ReadVec2(v["tarpOffset"], {16.0f, 0.0f});
    tarp.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
    // Both clips are loaded but only the idle is started here. Order 1 keeps the tarp below the
    // throw overlay, which is built with order 2.
    TtPieceAnim(tarp, 1, {{"idle", "tinker tarp idle"}, {"pull end", "tinker tarp pull end"}}).PlayAnimation("idle", true);
    return tarp;
}

// The pieces the plane breaks into, hidden on it until it is shot down; they fly off under their own
// weight and are gone once out of the view.
void BuildPlaneBits(engine::SceneObject& picture, const engine::Value& v, float gravityScale, std::vector<engine::SceneObject*>& bits)
{
    // Raised before it is used, so the first piece is "plane bit 1".
    int i = 0;
    for (const engine::Value& bit : v["planeBits"].Items()) {
        engine::SceneObject& o = picture.CreateChild("plane bit " + std::to_string(++i));
        const engine::Vec2 at = BossParts::ReadVec2(bit["offset"], {0.0f, 8.0f});
        o.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
        const engine::Vec2 size = BossParts::ReadVec2(bit["size"], {6.0f, 6.0f});
        // Order 49 is far above the other orders set in these builders, so the pieces fly in front
        // of the tarp and the overlay.
        TtPicture(o, "tinker plane bit", size, {0.55f, 0.42f, 0.3f, 1.0f}, 49);
        engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
        body.SetType(engine::BodyType::DYNAMIC);
        // The caller passes the boss's own gravity scale, so the pieces fall as heavily as the
        // boss does.
        body.SetGravityScale(gravityScale);
        RemoveOutOfScreen& leave = o.AddComponent<RemoveOutOfScreen>();
        leave.m_DelayInSeconds = 0.5f;
        leave.m_UsePaddingWithPosition = true;   // thrown up past the view's top, they come back down
        leave.m_HorizontalPadding = {64.0f, 64.0f};
        leave.m_VerticalPadding = {16.0f, 1000.0f};
        o.SetActive(false);
        // The list only points at the piece, which stays a child of the picture. The order is that
        // of the table: index 0 is its first entry.
        bits.push_back(&o);
    }
}

// The enemy parts come first, because the body, the animation and the picture used below are taken
// from them. The listeners at the end hold plain pointers to components on this same root, so
// those components have to live as long as the events that call them.
void BuildTinkerBoss(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, TinkerZirove::kTemplate, "TINKERZIROVE", TtClips(), true);
    enemy.m_IsBoss = true;
    enemy.m_SkipBossHealthScaling = true;   // the boss scales its own phase-two health
    enemy.m_DestroyOnDeath = false;
    enemy.m_Harmless = true;                // the plane hurts by its own trigger; the phase change guards death
    enemy.m_PreventDeath = true;
    enemy.m_CanBePushedByWind = false;
    // Keeps the health the template gave, before anything else can raise it.
    enemy.HealthWithoutZirovemare = enemy.m_Health;
    // Has to be set before BuildPlaneBits is called, which is given the value read back from this
    // body.
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(70.0f));
    // The clips were given short names, so their links to a following clip must lose the prefix
    // too, or they would name clips the player does not know.
    BossParts::StripNextPrefix(*enemy.m_Anim, "tinker zirove ");
    const float width = v["width"].AsFloat(20.0f);
    const float height = v["height"].AsFloat(26.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    engine::SceneObject& picture = EnemyTemplateParts::PictureOnChild(root, enemy);
    Shake& shake = picture.AddComponent<Shake>();
    // The offset of half the height lifts the box so that its lower edge lies on the root: a
    // height of 26 gives an offset of 13 and a box from 0 to 26.
    engine::BoxCollider& foot = BossParts::KillerBox(root, "attack trigger", {width, height}, {0.0f, height * 0.5f});
    engine::BoxCollider& plane = BossParts::KillerBox(root, "plane attack trigger", BossParts::ReadVec2(v["planeSize"], {40.0f, 20.0f}),
                                                      {0.0f, 10.0f});
    // The plane's trigger starts switched off, while the boss's own attack trigger is left on.
    plane.GetObject().SetActive(false);
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // The boss stands on its hurtbox's circle, its radius below the origin: the points lie just under it.
    const float feet = -v["radius"].AsFloat(6.0f) - 1.0f;
    // With the default radius of 6, feet is -6 - 1 = -7. The three points cover 16 units across,
    // so the boss can still find ground when its middle is over a gap.
    ground.m_GroundPoints = {{-8.0f, feet}, {0.0f, feet}, {8.0f, feet}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Diggable ground", "Solid"});

    // Made before the boss component, which keeps a pointer to it, and after the enemy it is
    // given.
    BossRoomEvents& room = AddBossRoom(root, v, enemy, BossId::BOSS::TINKER_ZIROVE, true);
    room.m_HasSkippablePreDialogue = true;
    room.m_HasSkippablePostDialogue = true;

    // The tables are read before the boss wakes, so its creation sees its own health.
    TinkerZirove& boss = root.AddComponent<TinkerZirove>();
    boss.m_Enemy = &enemy;
    boss.m_GroundDetection = &ground;
    boss.m_BossRoomEvents = &room;
    boss.m_Pivot = &picture;
    boss.m_Shake = &shake;
    boss.m_AttackTrigger = &foot.GetObject();
    // Looked up by name, so the solid body has to be added before this point and its child must
    // keep the name "body".
    boss.m_SolidBody = root.FindChild("body");
    boss.m_AttackTriggerPlane = &plane.GetObject();
    boss.m_IntroTarp = &BuildTarp(root, v);
    engine::SceneObject& arm = picture.CreateChild("plane throw overlay");
    const engine::Vec2 armAt = BossParts::ReadVec2(v["planeThrowOffset"], {6.0f, 14.0f});
    arm.SetLocalPosition(engine::Vec3{armAt.x, armAt.y, 0.0f});
    boss.m_PlaneThrowOverlay = &TtPieceAnim(arm, 2, {{"throw", "tinker zirove plane throw"}});
    // Switched off with no clip started; whoever shows the arm has to play "throw" as well.
    arm.SetActive(false);
    // The pieces hang under the picture, not the root, so they follow it while they are hidden.
    BuildPlaneBits(picture, v, enemy.m_Body->GravityScale(), boss.m_PlaneBits);
    // The boss gets the same mask as its ground detection, so both agree on what counts as ground.
    boss.m_GroundLayer = ground.m_GroundLayer;
    boss.m_SkipIntroAndPhaseOne = v["skipIntroAndPhaseOne"].AsBool(false);
    boss.m_TestMode = v["testMode"].AsBool(false);
    // From here on the fallback is the value the member already has, so a tuning key left out of
    // the table keeps the class's own default.
    boss.m_TimeBetweenSubMoves = BossParts::ReadVec2(v["timeBetweenSubMoves"], boss.m_TimeBetweenSubMoves);
    boss.m_SpannerThrowSpeed = v["spannerThrowSpeed"].AsFloat(boss.m_SpannerThrowSpeed);
    boss.m_SpannersAmountOnJumpMove = v["spannersAmountOnJumpMove"].AsInt(boss.m_SpannersAmountOnJumpMove);
    boss.m_FlameTime = v["flameTime"].AsFloat(boss.m_FlameTime);
    boss.m_ShaftShakeTime = v["shaftShakeTime"].AsFloat(boss.m_ShaftShakeTime);
    boss.m_IntroPosition = BossParts::ReadVec2(v["introPosition"], boss.m_IntroPosition);
    boss.m_PlaneDepth = v["planeDepth"].AsFloat(boss.m_PlaneDepth);
    // These names serve twice: to check the start move and to check the rows of the move table.
    const auto moveNames = TinkerZirove::Names(TinkerZirove::HatchMoveRoutines());
    const std::string owner = "template \"TinkerZirove\"";
    boss.m_StartMove = TinkerRules::ReadMove(v["startMove"]);
    if (!TinkerRules::Known(moveNames, boss.m_StartMove.Coroutine)) {
        engine::Log::Error(owner + ": the start move names the routine \"" + boss.m_StartMove.Coroutine +
                           "\", which the boss has not; FirstMoveCor stands in");
        // Only the routine is replaced; whatever else was read for the start move is kept.
        boss.m_StartMove.Coroutine = "FirstMoveCor";
    }
    boss.m_Moves = TinkerRules::ReadMoves(v["moves"], moveNames, owner);
    // The result is not used: the boss is built whether or not the check passes.
    TinkerRules::HasDrawableMove(boss.m_Moves, boss.m_TestMode, owner);
    boss.m_SubmarineMoves = TinkerRules::ReadSubmarineMoves(v["submarineMoves"], TinkerZirove::Names(TinkerZirove::SubmarineRoutines()), owner);
    // An empty ship table skips the check, so a boss with no ship attacks is accepted without it.
    if (!boss.m_SubmarineMoves.empty()) TinkerRules::HasShipAttackAtEveryHealth(boss.m_SubmarineMoves, boss.m_TestMode, owner);
    // Phase two's health, raised by the boss itself when it wakes under the zirovemare.
    boss.m_FullHealth = v["fullHealth"].AsFloat(boss.m_FullHealth);
    boss.Wire();

    // The lambdas below copy these pointers, so they need nothing from this function's stack once
    // it has returned.
    TinkerZirove* b = &boss;
    BossRoomEvents* r = &room;
    room.m_IntroCanPlayDialogue = [b] { return b->IntroCanPlayDialogue; };
    room.m_HarnessHealthHook = [b](float health) {
        // Both health values are set alike, so the harness gets the health it asked for with the
        // zirovemare or without it.
        b->m_FullHealth = health;
        b->m_FullHealthWithZirovemare = health;
    };
    enemy.m_PhysicsUpdate.Add([b] { b->PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([b](Enemy::TakeHitData* d) { b->OnTakeHit(d); });
    // One listener makes both calls, which fixes their order: the room hears of the death before
    // the boss does.
    enemy.m_DieEvent.Add([r, b](Enemy::DeathData* d) {
        r->OnDeath(d);
        b->OnDeath(d);
    });
    // The room's listeners are added together with the boss they belong to, unlike the enemy's
    // above, which take the callback alone.
    room.m_PlayerEnterRoomEvent.Add(boss, [b] { b->OnDelvarEnter(); });
    room.m_SkipPreDialogueEvent.Add(boss, [b] { b->OnSkipPreDialogue(); });
    room.m_SkipPostDialogueEvent.Add(boss, [b] { b->OnSkipPostDialogue(); });
    room.m_DialogueEndEvent.Add(boss, [b] { b->OnDialogueEnd(); });
    room.m_AdvancePhase.Add(boss, [b] { b->NextPhase(); });
    // The reset part is optional; without it the boss gets no deactivate or reactivate calls and
    // the rest works as built.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_DeactivateEvent.Add(boss, [b] { b->OnDeactivate(); });
        reset->m_ReactivateEvent.Add(boss, [b] { b->OnReactivate(); });
    }
}

// Floor and window hatches are built alike from here; the type handed on to HatchScript is the one
// difference between them.
void BuildTinkerHatch(engine::SceneObject& root, const engine::Value& v, HatchScript::HatchType type)
{
    root.AddComponent<ObjectImporter>();   // a placed piece: it rides the ship once the fight starts
    engine::SceneObject& look = root.CreateChild("hatch");
    auto& rend = look.AddComponent<engine::SpriteRenderer>();
    rend.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    // Higher orders are drawn later, so the hatch at -1 covers the pipe at -3 and -2 and the
    // platform at -4.
    rend.SetSortingOrder(-1);
    Animated& anim = look.AddComponent<Animated>();
    for (const char* n : {"closed", "open", "opened", "close"}) {
        const std::string library = std::string("tinker hatch ") + n;
        // As with the boss's pieces, a failed lookup is logged and the clip is added all the same.
        if (!engine::AnimationLibrary::Find(library)) engine::Log::Error("tinker hatch: animation \"" + library + "\" is missing");
        auto& record = anim.AddAnimationFromLibrary(library);
        record.name = n;
        // The prefix is 13 characters long with its closing space, so "tinker hatch opened"
        // becomes "opened" and matches the short name given above. A link without the prefix is
        // left as it is.
        if (record.nextAnimation.starts_with("tinker hatch ")) record.nextAnimation = record.nextAnimation.substr(13);
    }
    anim.PlayAnimation("closed", true);
    Shake& shake = look.AddComponent<Shake>();
    // Hung on the root and not on the look, so that the shake, which sits on the look, does not
    // carry the hurt box with it.
    engine::SceneObject& flame = root.CreateChild("flame");
    // With the default height of 40, the offset of 20 makes the box reach from the hatch up to 40.
    // The offset is fixed: another flameSize stays centred 20 above the root.
    BossParts::KillerBox(flame, "flame hurt", BossParts::ReadVec2(v["flameSize"], {12.0f, 40.0f}), {0.0f, 20.0f});
    flame.SetActive(false);
    HatchScript& hatch = root.AddComponent<HatchScript>();
    hatch.Type = type;
    hatch.m_Anim = &anim;
    hatch.m_Rend = &rend;
    hatch.m_Shake = &shake;
    hatch.m_Flame = &flame;
    hatch.m_Offset = BossParts::ReadVec2(v["offset"], {0.0f, 0.0f});
}

// Size and colour go into the placeholder description that is handed over along with the sprite's
// name; they do not scale the renderer. Fractions of a size are cut off, so 7.9 becomes 7.
engine::SpriteRenderer& TtPicture(engine::SceneObject& on, const char* sprite, engine::Vec2 size, engine::Color colour, int order)
{
    engine::PlaceholderDesc art;
    art.width = static_cast<int>(size.x);
    art.height = static_cast<int>(size.y);
    art.hasColor = true;
    art.color = colour;
    auto& picture = on.AddComponent<engine::SpriteRenderer>();
    picture.SetSprite(engine::SpriteLibrary::Get(sprite, art));
    picture.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    picture.SetSortingOrder(order);
    return picture;
}

// A pipe in the ship's side: its pivot swings up and down while the flame thrower on it burns.
void BuildTinkerPipe(engine::SceneObject& root, const engine::Value& v)
{
    ObjectImporter& importer = root.AddComponent<ObjectImporter>();
    Shake& shake = root.AddComponent<Shake>();
    engine::SceneObject& base = root.CreateChild("pipe base");
    // The root is the upper left corner of a 16 by 16 cell: a picture of that size centred on (8,
    // -8) covers x from 0 to 16 and y from -16 to 0.
    base.SetLocalPosition(engine::Vec3{8.0f, -8.0f, 0.0f});
    engine::SpriteRenderer& baseLook = TtPicture(base, "tinker pipe base", {16.0f, 16.0f}, {0.45f, 0.42f, 0.4f, 1.0f}, -3);
    // The pipe's top, the bomb spawn and the flame all hang under this pivot, so turning or moving
    // it carries them together while the base stays put.
    engine::SceneObject& pivot = root.CreateChild("pipe pivot");
    engine::SceneObject& top = pivot.CreateChild("pipe top");
    top.SetLocalPosition(engine::Vec3{8.0f, -8.0f, 0.0f});
    engine::SpriteRenderer& topLook = TtPicture(top, "tinker pipe", {12.0f, 10.0f}, {0.6f, 0.55f, 0.5f, 1.0f}, -2);
    engine::SceneObject& spawn = pivot.CreateChild("bomb spawn");
    spawn.SetLocalPosition(engine::Vec3{0.0f, -8.0f, 0.0f});
    // Added before the flame is made, because the block below stores the thrower in it.
    TinkerPipeScript& pipe = root.AddComponent<TinkerPipeScript>();
    // If the flame cannot be made, the pipe is still built and its m_Flame keeps its default.
    if (engine::SceneObject* flame = engine::Templates::TryInstantiate(FlameThrower::kTemplateName, {}, &pivot)) {
        flame->SetLocalPosition(engine::Vec3{0.0f, -8.0f, 0.0f});
        if (FlameThrower* thrower = flame->GetComponent<FlameThrower>()) {
            thrower->m_ManualActivation = true;   // it burns only while the pipe attacks
            thrower->m_RotationSpeed = 0.0f;
            // Without a length in the table, the thrower keeps the one its own template gave it.
            thrower->m_Length = v["flameLength"].AsFloat(thrower->m_Length);
            pipe.m_Flame = thrower;
        }
        // The pipe places its flame itself; the thrower's own placement is not for it.
        if (ObjectImporter* own = flame->GetComponent<ObjectImporter>()) own->SetEnabled(false);
    }
    pipe.m_Pivot = &pivot;
    pipe.m_Rend = {&baseLook, &topLook};
    pipe.m_Shake = &shake;
    pipe.m_BombSpawn = &spawn;
    pipe.m_SquishPivotTop = &top;
    pipe.m_SquishPivotBase = &base;
    pipe.m_Height = v["height"].AsFloat(pipe.m_Height);
    // Held to one cycle at least: a table value of 0 or -3 becomes 1.
    pipe.m_Cycles = std::max(1, v["cycles"].AsInt(pipe.m_Cycles));
    pipe.m_Speed = v["speed"].AsFloat(pipe.m_Speed);
    pipe.m_BombForceRangeX = BossParts::ReadVec2(v["bombForceRangeX"], pipe.m_BombForceRangeX);
    pipe.m_BombFrequency = TinkerPipeScript::CheckedBombFrequency(v["bombFrequency"].AsInt(pipe.m_BombFrequency), "template \"Tinker_pipe\"");
    // Runs when the importer has placed the piece, by which time the fields above are filled. The
    // captured reference names the component itself, so it outlives this function.
    importer.m_InitEvent.Add([&pipe](const ObjectImporter::INIT_DATA& data) { pipe.Init(data); });
}

// A deck piece the hero stands on; it marks its cell so its row's ends show their corner pieces.
void BuildTinkerPlatform(engine::SceneObject& root, const engine::Value& v)
{
    ObjectImporter& importer = root.AddComponent<ObjectImporter>();
    const float thickness = v["thickness"].AsFloat(8.0f);
    engine::BoxCollider& floor = root.AddComponent<engine::BoxCollider>();
    floor.SetSize({16.0f, thickness});
    // Puts the walking surface at the root's height whatever the thickness: 8 gives an offset of
    // (8, -4) and a box from -8 to 0, and 12 gives one from -12 to 0.
    floor.SetOffset({8.0f, -thickness * 0.5f});
    root.AddComponent<MovingProperty>();
    engine::SceneObject& look = root.CreateChild("platform");
    look.SetLocalPosition(engine::Vec3{8.0f, -thickness * 0.5f, 0.0f});
    TinkerPlatform& platform = root.AddComponent<TinkerPlatform>();
    // The picture takes the floor's thickness and centre, so what is seen and what is stood on
    // match.
    platform.m_Rend = &TtPicture(look, "tinker platform", {16.0f, thickness}, {0.5f, 0.46f, 0.4f, 1.0f}, -4);
    engine::PlaceholderDesc corner;
    corner.width = 16;
    corner.height = static_cast<int>(thickness);
    corner.hasColor = true;
    corner.color = {0.38f, 0.34f, 0.3f, 1.0f};
    // Fetched now for all platforms, not only those at a row's end, because the neighbours are not
    // known until the piece is placed. Its placeholder is darker than the plain platform's.
    platform.m_CornerSprite = engine::SpriteLibrary::Get("tinker platform end", corner);
    importer.m_InitEvent.Add([&platform](const ObjectImporter::INIT_DATA& data) { platform.OnInit(data); });
}

} // namespace

namespace TinkerDefeat {
// Declared by hand, outside the unnamed namespace, so that it links to the function defined
// elsewhere; the two signatures must stay the same.
void RegisterBranch();
}

// Registering stores the builders under their names; nothing is built until a template is
// instantiated. A name changed here must change wherever that template is asked for.
void TinkerZirove::RegisterTemplates()
{
    TinkerDefeat::RegisterBranch();
    TinkerRidurParts::RegisterTemplate();
    engine::Templates::Register(std::string(kTemplate), BuildTinkerBoss);
    // Wrapped in a lambda because a registered builder takes two arguments and the hatch builder
    // needs its type as a third.
    engine::Templates::Register("Tinker_hatch", [](engine::SceneObject& root, const engine::Value& v) {
        BuildTinkerHatch(root, v, HatchScript::HatchType::Floor);
    });
    engine::Templates::Register("Tinker_pipe", BuildTinkerPipe);
    engine::Templates::Register("Tinker_platform", BuildTinkerPlatform);
    engine::Templates::Register("Tinker_hatch_window", [](engine::SceneObject& root, const engine::Value& v) {
        BuildTinkerHatch(root, v, HatchScript::HatchType::Window);
    });
}
