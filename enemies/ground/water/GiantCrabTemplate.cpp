// The "GiantCrab" template; values from data/templates/GiantCrab.json. Points are authored for a crab
// facing right; the enemy's flip carries them to its facing side.
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/ground/water/GiantCrab.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
// Names an itemsToSnap entry may use, matched exactly and with case. ReadItems spells the same
// list out by hand in its error text, so a new entry here needs adding there too.
constexpr std::pair<std::string_view, Bubble::ItemInside> kItems[] = {
    {"RedGem", Bubble::ItemInside::RedGem}, {"PinkGem", Bubble::ItemInside::PinkGem}, {"SpikeBall", Bubble::ItemInside::SpikeBall},
    {"Fish", Bubble::ItemInside::Fish},     {"Cog", Bubble::ItemInside::Cog},         {"Bomb", Bubble::ItemInside::Bomb},
    {"Frog", Bubble::ItemInside::Frog},     {"Water", Bubble::ItemInside::Water},     {"Sponge", Bubble::ItemInside::Sponge},
};

// The default of three items applies only when itemsToSnap is not an array. An array replaces it
// outright, so an empty one gives an empty list. Duplicates are kept in order, and unknown names
// are logged and skipped: ["Fish", "Shoe"] gives Fish alone and one error line.
std::vector<Bubble::ItemInside> ReadItems(const engine::Value& values)
{
    const engine::Value& list = values["itemsToSnap"];
    if (!list.IsArray()) return {Bubble::ItemInside::RedGem, Bubble::ItemInside::PinkGem, Bubble::ItemInside::Fish};
    std::vector<Bubble::ItemInside> out;
    for (size_t i = 0; i < list.Size(); ++i) {
        const std::string name = list[i].AsString("");
        bool known = false;
        for (const auto& [key, item] : kItems) {
            if (key == name) {
                out.push_back(item);
                known = true;
            }
        }
        if (!known) {
            engine::Log::Error("template \"GiantCrab\": \"itemsToSnap\" names \"" + name +
                               "\", no bubble content (RedGem, PinkGem, SpikeBall, Fish, Cog, Bomb, Frog, Water, Sponge); left out");
        }
    }
    return out;
}

// Adds an empty child as a position marker. The offset is local to root, so the marker moves and
// turns with the crab.
engine::SceneObject* Point(engine::SceneObject& root, std::string_view name, engine::Vec2 at)
{
    engine::SceneObject& p = root.CreateChild(std::string(name));
    p.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
    return &p;
}

// The parts are built first, then the GiantCrab component that holds raw pointers to them, then
// the event hookups that need the component.
void BuildGiantCrab(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(GiantCrab::kTemplate, values);
    Enemy& enemy = EnemyTemplateParts::Build(root, values, GiantCrab::kTemplate, "GIANTCRAB",
                                             {{"giant crab idle", "idle"},
                                              {"giant crab walk", "walk"},
                                              {"giant crab preattack", "preattack"},
                                              {"giant crab attack", "attack"},
                                              {"giant crab retracted", "retracted"},
                                              {"giant crab block", "block"},
                                              {"giant crab bopped", "bopped"},
                                              {"giant crab electrocute", "electrocute"},
                                              {"giant crab dead", "dead"},
                                              {"giant crab hurt", "hurt"}},
                                             true);
    enemy.m_Flippable = true;
    const float width = v.Float("width", 30.0f, 1.0f);
    const float height = v.Float("height", 18.0f, 1.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Feet points for the grounded test, inside the body's width: with width 30 they sit at x -12
    // and 12, one unit below the root's origin.
    ground.m_GroundPoints = {{-width * 0.4f, -1.0f}, {width * 0.4f, -1.0f}};
    // The same mask is copied to the crab's own m_GroundLayer below, so one template value drives
    // both.
    ground.m_GroundLayer = v.Layers("groundLayer", engine::Layers::GetMask({"Default", "Diggable ground", "Solid"}));

    // The claw's frame sits at the shell's middle; its rest point is ClawStart from there.
    engine::SceneObject& clawRoot = root.CreateChild("claw root");
    // With height 18 the frame is 9 up, which puts the resting claw at (16, 5) from the root: 9 -
    // 4 = 5.
    clawRoot.SetLocalPosition(engine::Vec3{0.0f, height * 0.5f, 0.0f});
    engine::SceneObject& claw = clawRoot.CreateChild("claw");
    claw.SetLocalPosition(engine::Vec3{GiantCrab::ClawStart.x, GiantCrab::ClawStart.y, 0.0f});
    claw.SetTag(std::string(StageController::DEADLY));
    claw.SetLayer(root.Layer());
    Animated& clawAnim = claw.AddComponent<Animated>();
    // Each library animation is renamed to the short name it is played by. The claw has its own
    // Animated, so "preattack" and "attack" here do not clash with the body's.
    for (auto [library, played] : {std::pair<std::string_view, std::string_view>{"giant crab claw preattack", "preattack"},
                                   {"giant crab claw attack", "attack"},
                                   {"giant crab claw retract", "retract"}}) {
        clawAnim.AddAnimationFromLibrary(library).name = std::string(played);
    }
    auto& clawSprite = claw.AddComponent<engine::SpriteRenderer>();
    clawSprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    clawSprite.SetSortingOrder(1);
    auto& clawBox = claw.AddComponent<engine::BoxCollider>();
    clawBox.SetSize(v.Vec2("clawSize", {14.0f, 12.0f}));
    // As a trigger the claw reports overlaps without pushing other bodies.
    clawBox.SetTrigger(true);
    // The claw has its own Destructible, so hits on it raise its own event, wired below to
    // ScreenShakeOnPlayerHitClaw, apart from the enemy's take-hit event.
    Destructible& clawHit = claw.AddComponent<Destructible>();
    clawHit.m_Boppable = true;
    engine::SceneObject& clawBody = claw.CreateChild("claw body");
    engine::SceneObject& arm = clawRoot.CreateChild("arm");
    // The arm is a sibling of the claw, not its child: both start at the same point, and moving
    // the claw does not drag the arm along.
    arm.SetLocalPosition(claw.LocalPosition());
    engine::SceneObject& armMask = arm.CreateChild("arm mask");
    auto& armSprite = armMask.AddComponent<engine::SpriteRenderer>();
    armSprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    // Claw and arm start inactive, which keeps the deadly trigger and both sprites out of play
    // until they are switched on.
    claw.SetActive(false);
    arm.SetActive(false);

    engine::SceneObject& piece = clawRoot.CreateChild("claw piece");
    // The loose piece starts at the claw's rest point with a body and gravity of its own. It is
    // left inactive below, otherwise it would start falling as soon as the crab exists.
    piece.SetLocalPosition(claw.LocalPosition());
    auto& pieceBody = piece.AddComponent<engine::Rigidbody>();
    pieceBody.SetGravityScale(v.Float("pieceGravity", 60.0f));
    piece.SetLayer(engine::Layers::NameToLayer("Debris"));
    auto& pieceSprite = piece.AddComponent<engine::SpriteRenderer>();
    pieceSprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    piece.SetActive(false);

    GiantCrab& c = root.AddComponent<GiantCrab>();
    c.m_Enemy = &enemy;
    c.m_GroundDetection = &ground;
    // Probe points just outside the body. With width 30 and height 18 the ground points are at x
    // -17 and 17, y -2, and the wall points at x -18 and 18, y 9.
    c.m_GroundPointLeft = Point(root, "ground point left", {-width * 0.5f - 2.0f, -2.0f});
    c.m_GroundPointRight = Point(root, "ground point right", {width * 0.5f + 2.0f, -2.0f});
    c.m_WallPointLeft = Point(root, "wall point left", {-width * 0.5f - 3.0f, height * 0.5f});
    c.m_WallPointRight = Point(root, "wall point right", {width * 0.5f + 3.0f, height * 0.5f});
    c.m_Claw = &claw;
    c.m_ClawAnimated = &clawAnim;
    c.m_ClawBody = &clawBody;
    c.m_Arm = &arm;
    c.m_ArmMask = &armMask;
    c.m_ClawCol = &clawBox;
    // The effect point is the claw itself, so it travels with the claw.
    c.m_ClawSmackEffectPoint = &claw;
    c.m_ClawParticle = &piece;
    // The defaults from here on repeat the member initializers in the header. A crab built here
    // takes these, so changing only the header has no effect on it.
    c.m_MinTimeBetweenFlips = v.Int("minTimeBetweenFlips", 30, 0);
    c.m_CoolDownBetweenAttacks = v.Int("coolDownBetweenAttacks", 50, 0);
    c.m_MaxAttackDistance = v.Float("maxAttackDistance", 150.0f, 0.0f);
    c.m_AttackRange = v.Float("attackRange", 160.0f, 0.0f);
    c.m_ExtendSpeed = v.Float("extendSpeed", 5.0f, 0.0f);
    c.m_RetractSpeed = v.Float("retractSpeed", 7.0f, 0.1f);
    c.m_MaxAimTime = v.Int("maxAimTime", 40, 0);
    c.m_BubbleLayer = v.Layers("bubbleLayer", engine::Layers::GetMask({"Default"}));
    c.m_GroundLayer = ground.m_GroundLayer;
    c.m_ItemsToSnap = ReadItems(values);

    // The events may outlive the crab, so the callbacks keep a handle rather than a pointer. Once
    // the crab is gone Get gives null and the call is dropped.
    engine::Handle<GiantCrab> self(&c);
    // Wraps a function so that it receives the live crab first and then whatever the event passes,
    // which lets one helper serve events with and without arguments.
    auto with = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (GiantCrab* g = self.Get()) fn(*g, args...);
        };
    };
    enemy.m_PhysicsUpdate.Add(with([](GiantCrab& g) { g.OnPhysicsUpdate(); }));
    enemy.m_TakeHitEvent.Add(with([](GiantCrab& g, Enemy::TakeHitData* d) { g.OnTakeHit(d); }));
    enemy.m_DieEvent.Add(with([](GiantCrab& g, Enemy::DeathData*) { g.OnDeath(); }));
    enemy.m_ElectrocuteEvent.Add(with([](GiantCrab& g) { g.DelayedElectrocute(); }));
    clawHit.m_OnHitEvent.Add(with([](GiantCrab& g, const Destructible::HitData& d) { g.ScreenShakeOnPlayerHitClaw(d); }));
    // Relies on a Reset already being on root; this function adds none itself after the Build
    // call.
    Reset& reset = *root.GetComponent<Reset>();
    reset.m_ResetEvent.Add(with([](GiantCrab& g) { g.OnReset(); }));
    reset.m_DeactivateEvent.Add(with([](GiantCrab& g) { g.OnDeactivate(); }));
    reset.m_ReactivateEvent.Add(with([](GiantCrab& g) { g.OnActivate(); }));
}
} // namespace

// Only files the builder under its name; no crab is built by this call. It has to run before a
// "GiantCrab" template is asked for.
void GiantCrab::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildGiantCrab); }
