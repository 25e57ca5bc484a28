// The brass guard templates, one per kind ("Brassguard" the sword, "Brassguard_ridur" the hammer,
// "Brassguard_anchor" the anchor thrower), their thrown "anchor"; values from data/templates/NAME.json.
// The guard's states are its animations' state numbers, authored in data/animations/brass_guard.json.
// Points are authored for a guard facing right; the enemy's flip carries them to its facing side.
#include <map>
#include <optional>
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/ground/guards/Anchor.hpp"
#include "enemies/ground/guards/BrassGuard.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
// Registers four templates: three guard kinds built by one function, and the thrown anchor.
// Registration first fills a shared table that maps each played animation name to its state
// number. Each guard built later copies those numbers onto its own animation records, so playing a
// clip is what puts the guard in a state. The builder then hangs the shield, hitboxes and probe
// points on the root, hands their pointers to the behaviour and connects the enemy and reset
// events to it.
constexpr std::string_view kAnimationFile = "animations/brass_guard.json";
// The guard's fallback when its values give no "gravityScale"; debris pieces take it whatever the
// values say.
constexpr float kGravity = 60.0f;

// Ties one clip's two names to its state: library is the name looked up in the animation file,
// played is the name the guard's own animation record carries.
struct BrassGuardClip {
    std::string_view library;
    std::string_view played;
    int state;   // the number the behaviour relies on
};

// Several clips may share a state, so the behaviour can change picture without leaving it: "verava
// up" and "verava bop" both enter 6. A state of -1 marks clips the behaviour does not steer by;
// they are left out of the state table and their records keep the number they already had.
constexpr BrassGuardClip kBrassGuardClips[] = {
    {"brass guard idle", "idle", BrassGuard::IDLE},
    {"brass guard walk", "walk", BrassGuard::WALK_FORWARD},
    {"brass guard walk back", "walk back", BrassGuard::WALK_BACKWARD},
    {"brass guard prepare attack", "prepare attack", BrassGuard::PREPARE_ATTACK},
    {"brass guard attack", "attack", BrassGuard::ATTACK},
    {"brass guard verava up", "verava up", BrassGuard::VERAVA_UP},
    {"brass guard verava recoil loop", "verava recoil loop", BrassGuard::VERAVA_UP},
    {"brass guard verava bop", "verava bop", BrassGuard::VERAVA_UP},
    {"brass guard verava recoil impact", "verava recoil impact", BrassGuard::VERAVA_UP},
    {"brass guard fall", "fall", BrassGuard::FALLING},
    {"brass guard parried", "parried", BrassGuard::PARRIED},
    {"brass guard verava pushed", "verava pushed", BrassGuard::VERAVA_PUSHED},
    {"brass guard prepare anchor", "prepare anchor", BrassGuard::THROW_ANCHOR},
    {"brass guard anchor", "anchor", BrassGuard::THROW_ANCHOR},
    {"brass guard electrocute", "electrocute", BrassGuard::ELECTROCUTED},
    {"brass guard dead", "dead", -1},
    {"brass guard hurt", "hurt", -1},
};

// What sets one guard template apart from another: its template name, the behaviour's type and the
// id handed to the enemy parts.
struct BrassGuardKind {
    std::string_view name;
    BrassGuard::TYPE type;
    std::string_view baseId;
};

constexpr BrassGuardKind kBrassGuardKinds[] = {
    {BrassGuard::kTemplate, BrassGuard::TYPE::NORMAL, "BRASSGUARD"},
    {BrassGuard::kHammerTemplate, BrassGuard::TYPE::HAMMER, "BRASSGUARD_HAMMER"},
    {BrassGuard::kAnchorsTemplate, BrassGuard::TYPE::ANCHORS, "BRASSGUARD_ANCHOR"},
};

// The state numbers of the authored animations, read once at registration.
std::map<std::string, int, std::less<>>& BrassGuardStates()
{
    // Built on the first call and shared afterwards, so the numbers stored at registration are the
    // ones every later guard build reads.
    static std::map<std::string, int, std::less<>> states;
    return states;
}

// Reads the states of the animation file and names every clip whose number is missing or differs
// from the one the behaviour relies on; those clips use the behaviour's number.
void ReadBrassGuardStates()
{
    std::map<std::string, int, std::less<>>& states = BrassGuardStates();
    // Starting empty lets registration run again without leftovers from an earlier read.
    states.clear();
    std::map<std::string, int, std::less<>> authored;
    const std::optional<std::string> text = engine::Files::ReadText(engine::Paths::DataPath() / kAnimationFile);
    // A file that cannot be read and text that does not parse both leave doc empty, so they share
    // the single error below.
    const std::optional<engine::Value> doc = text ? engine::Value::Parse(*text) : std::nullopt;
    if (doc) {
        const engine::Value& list = (*doc)["animations"];
        for (size_t i = 0; i < list.Size(); ++i) {
            // An entry without a numeric state is skipped, so it is later reported just like a
            // clip absent from the file.
            if (list[i]["state"].IsNumber()) authored[list[i]["name"].AsString()] = list[i]["state"].AsInt(-1);
        }
    } else {
        engine::Log::Error("brass guard: animations '" + std::string(kAnimationFile) + "' cannot be read; the states are the behaviour's own");
    }
    for (const BrassGuardClip& clip : kBrassGuardClips) {
        if (clip.state < 0) continue;
        auto it = authored.find(clip.library);
        // Both checks ask for doc first: with no file the one error above is enough, and the clips
        // are not reported one by one. It also keeps the next branch from dereferencing end(),
        // since a missing clip is caught here.
        if (doc && it == authored.end()) {
            engine::Log::Error("template \"" + std::string(BrassGuard::kTemplate) + "\": animation \"" + std::string(clip.library) +
                               "\" has no state number; it enters state " + std::to_string(clip.state));
        } else if (doc && it->second != clip.state) {
            engine::Log::Error("template \"" + std::string(BrassGuard::kTemplate) + "\": animation \"" + std::string(clip.library) +
                               "\" has state " + std::to_string(it->second) + ", the behaviour needs " + std::to_string(clip.state) +
                               "; it enters state " + std::to_string(clip.state));
        }
        // The behaviour's number is stored in every case, so the file can cause errors in the log
        // but cannot change a state. If it gave "brass guard walk" state 3, the mismatch would be
        // logged and "walk" would still enter 2.
        states[std::string(clip.played)] = clip.state;
    }
}

// Adds a named child at a position local to the root, so it moves with the guard.
engine::SceneObject& BrassGuardPoint(engine::SceneObject& root, std::string_view name, engine::Vec2 at)
{
    engine::SceneObject& p = root.CreateChild(std::string(name));
    p.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
    return p;
}

// Builds a damaging trigger box that starts inactive, so it hurts nobody until it is switched on
// for a blow.
engine::SceneObject& BrassGuardHitbox(engine::SceneObject& root, std::string_view name, engine::Vec2 at, engine::Vec2 size, int damage)
{
    engine::SceneObject& box = BrassGuardPoint(root, name, at);
    box.SetTag(std::string(StageController::KILL_PLAYER));
    auto& collider = box.AddComponent<engine::BoxCollider>();
    collider.SetSize(size);
    collider.SetTrigger(true);
    box.AddComponent<DoDamage>().m_DamagePoints = damage;
    box.SetActive(false);
    return box;
}

// Assembles one guard of the given kind. The order matters: the enemy parts come first because the
// animator, body and Reset used further down are taken from them without a null check, and the
// events are connected last, once the behaviour has its pointers.
void BuildBrassGuard(engine::SceneObject& root, const engine::Value& values, const BrassGuardKind& kind)
{
    const HazardValues v(kind.name, values);
    std::vector<EnemyTemplateParts::Clip> clips;
    for (const BrassGuardClip& clip : kBrassGuardClips) clips.push_back({clip.library, clip.played});
    Enemy& enemy = EnemyTemplateParts::Build(root, values, kind.name, kind.baseId, clips, false);
    // The hammer and anchor guards play the plain guard's clips in pictures of their own.
    if (kind.type != BrassGuard::TYPE::NORMAL) EnemyTemplateParts::WearKindPictures(enemy, kind.name, clips);
    enemy.m_Flippable = true;
    enemy.m_DoDamageInstantKillCallsTakeHit = true;   // a killing drill still meets the shield's hit rules
    const std::map<std::string, int, std::less<>>& states = BrassGuardStates();
    // Records are matched by played name. This has to follow the part building, which supplies the
    // records.
    for (const Animated::AnimationPtr& record : enemy.m_Anim->Animations()) {
        if (auto it = states.find(record->name); it != states.end()) record->stateID = it->second;
    }
    enemy.m_Anim->SetState(BrassGuard::IDLE);
    enemy.m_Body->SetGravityScale(v.Float("gravityScale", kGravity));
    // Most points below derive from these two sizes. With the defaults of 20 and 28, the shield
    // sits at (12, 14), the attack box at (20, 14), the step points at x 13 and -13, and the ledge
    // point at (-14, -2), behind a guard facing right.
    const float width = v.Float("width", 20.0f, 1.0f);
    const float height = v.Float("height", 28.0f, 1.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    ground.m_GroundPoints = {{-width * 0.3f, -1.0f}, {width * 0.3f, -1.0f}};
    ground.m_GroundLayer = v.Layers("groundLayer", engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt", "Bombable wall"}));

    engine::SceneObject& shield = BrassGuardPoint(root, "verava", v.Vec2("shieldAt", {width * 0.5f + 2.0f, height * 0.5f}));
    auto& circle = shield.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v.Float("shieldRadius", 10.0f, 0.0f));
    circle.SetTrigger(true);
    // Only its place and size are read: switched off, the guard's own probes never meet it.
    circle.SetEnabled(false);
    // Read once, so the attack box and the hammer's slam deal the same damage.
    const int damage = v.Int("damage", 1, 0);
    engine::SceneObject& attack = BrassGuardHitbox(root, "attack", v.Vec2("attackAt", {width * 0.5f + 10.0f, height * 0.5f}),
                                                   v.Vec2("attackSize", {20.0f, 10.0f}), damage);
    engine::SceneObject& swordShield = BrassGuardPoint(root, "sword verava", {width * 0.5f, height * 0.5f});
    swordShield.SetActive(false);

    BrassGuard& guard = root.AddComponent<BrassGuard>();
    guard.m_Enemy = &enemy;
    guard.m_GroundDetection = &ground;
    guard.m_VeravaBlockingCircle = &circle;
    guard.m_AttackObject = &attack;
    guard.m_SwordVeravaObject = &swordShield;
    guard.m_AutoStepPointRight = &BrassGuardPoint(root, "auto step right", {width * 0.5f + 3.0f, 2.0f});
    guard.m_AutoStepPointLeft = &BrassGuardPoint(root, "auto step left", {-width * 0.5f - 3.0f, 2.0f});
    guard.m_LedgeDetection = &BrassGuardPoint(root, "ledge detection", {-width * 0.5f - 4.0f, -2.0f});
    // For the other kinds m_HammerSlam stays null, so code using it must check the type or the
    // pointer.
    if (kind.type == BrassGuard::TYPE::HAMMER) {
        guard.m_HammerSlam = &BrassGuardHitbox(root, "hammer slam", v.Vec2("slamAt", {width * 0.5f + 16.0f, 2.0f}),
                                               v.Vec2("slamSize", {28.0f, 12.0f}), damage);
    }
    guard.m_Type = kind.type;
    guard.m_CanAutoStep = v.Bool("canAutoStep", true);
    // The same mask as the ground detection, so both agree on what counts as ground.
    guard.m_GroundLayer = ground.m_GroundLayer;
    // The field's own initial value, 28, serves as the fallback, which keeps that default in one
    // place.
    guard.blockLanceWidth = v.Float("blockLanceWidth", guard.blockLanceWidth, 0.0f);
    // Pieces are made with the guard and wait inactive; a count of 0 leaves m_Debris empty.
    for (int i = 0; i < v.Int("debrisPieces", 3, 0); ++i) {
        engine::SceneObject& piece = root.CreateChild("brass guard debris " + std::to_string(i));
        piece.SetLayer(engine::Layers::NameToLayer("Debris"));
        piece.AddComponent<engine::Rigidbody>().SetGravityScale(kGravity);
        Animated& anim = piece.AddComponent<Animated>();
        anim.AddAnimationFromLibrary("brass guard debris").name = "idle";
        piece.AddComponent<engine::SpriteRenderer>();
        piece.SetActive(false);
        guard.m_Debris.push_back(&piece);
    }

    // Handlers hold a handle instead of a pointer, so an event raised after the guard is gone does
    // nothing.
    engine::Handle<BrassGuard> self(&guard);
    // Wraps a handler so that it runs only while the guard exists. It accepts whatever arguments
    // the event passes, which lets one wrapper serve events with and without data.
    auto with = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (BrassGuard* g = self.Get()) fn(*g, args...);
        };
    };
    enemy.m_PhysicsUpdate.Add(with([](BrassGuard& g) { g.PhysicsUpdate(); }));
    enemy.m_TakeHitEvent.Add(with([](BrassGuard& g, Enemy::TakeHitData* d) { g.OnTakeHit(d); }));
    enemy.m_DieEvent.Add(with([](BrassGuard& g, Enemy::DeathData*) { g.OnDeath(); }));
    enemy.m_ElectrocuteEvent.Add(with([](BrassGuard& g) { g.OnElectorcute(); }));
    enemy.m_EndElectrocuteEvent.Add(with([](BrassGuard& g) { g.OnElectorcuteEnd(); }));
    Reset& reset = *root.GetComponent<Reset>();
    reset.m_ResetEvent.Add(with([](BrassGuard& g) { g.OnReset(); }));
    reset.m_DeactivateEvent.Add(with([](BrassGuard& g) { g.OnDeactivate(); }));
    reset.m_ReactivateEvent.Add(with([](BrassGuard& g) { g.OnReactivate(); }));
}

// Builds the thrown anchor. Its hitbox is left active, unlike the guard's own, so it can hurt from
// the moment the anchor appears.
void BuildAnchor(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(BrassGuard::kAnchorPool, values);
    Anchor& anchor = root.AddComponent<Anchor>();
    anchor.m_Force = v.Vec2("force", anchor.m_Force);
    // Zero counts as not downward too: a force of (2, 0) becomes (2, -0.5), with the sideways part
    // kept.
    if (anchor.m_Force.y >= 0.0f) {
        engine::Log::Error("template \"anchor\": \"force\" has no downward speed, so it would never leave the view; it sinks at 0.5 a step");
        anchor.m_Force.y = -0.5f;
    }
    // Moved by hand: a kinematic body lets its trigger meet the hero.
    root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("brass guard anchor spin").name = "idle";
    root.AddComponent<engine::SpriteRenderer>();
    engine::SceneObject& hitbox = root.CreateChild("hitbox");
    hitbox.SetTag(std::string(StageController::KILL_PLAYER));
    auto& box = hitbox.AddComponent<engine::BoxCollider>();
    box.SetSize(v.Vec2("hitboxSize", {10.0f, 10.0f}));
    box.SetTrigger(true);
    hitbox.AddComponent<DoDamage>().m_DamagePoints = v.Int("damage", 1, 0);
}
} // namespace

// The state table must be filled before any guard is built, or the records would get no state
// numbers.
void BrassGuard::RegisterTemplates()
{
    ReadBrassGuardStates();
    for (const BrassGuardKind& kind : kBrassGuardKinds) {
        // Capturing kind by reference is sound because it refers to an element of a table that
        // lives as long as the program, not to a loop copy.
        engine::Templates::Register(std::string(kind.name), [&kind](engine::SceneObject& root, const engine::Value& v) { BuildBrassGuard(root, v, kind); });
    }
    engine::Templates::Register(std::string(kAnchorPool), BuildAnchor);
}
