// The "MillBug" and "Bolthoof" templates; values from data/templates/MillBug.json and
// data/templates/Bolthoof.json.
#include <atomic>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/framework/MoveAcrossLevels.hpp"
#include "enemies/ground/diggers/Bolthoof.hpp"
#include "enemies/ground/diggers/MillBug.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace {
// Default gravity scale of the Bolthoof's body, and the fixed one of its debris.
constexpr float kDiggerGravity = 60.0f;

// Each clip the behaviour waits to end must end and hand over. Said once per clip, not per millbug built.
void DiggerRequireHandOver(std::string_view templateName, std::string_view clip, std::atomic<bool>& said)
{
    engine::AnimationClipPtr c = engine::AnimationLibrary::Find(clip);
    // A clip that isn't found is passed over here. The exchange stands last, so the flag is raised
    // only when there is something to report, and being atomic it lets a single caller through.
    if (c && (c->loop || c->nextAnimation.empty()) && !said.exchange(true)) {
        engine::Log::Error("template \"" + std::string(templateName) + "\": animation \"" + std::string(clip) +
                           "\" loops or has no next animation; the behaviour waiting for its end stalls");
    }
}

void BuildMillBug(engine::SceneObject& root, const engine::Value& v)
{
    // "flying" first: it is what the sleeping millbug shows, and it wakes into its flight.
    Enemy& enemy = EnemyTemplateParts::Build(root, v, MillBug::kTemplate, "MILLBUG",
                                             {{"millbug flying", "flying"},
                                              {"millbug spin start", "spin start"},
                                              {"millbug spinning", "spinning"},
                                              {"millbug spin end", "spin end"},
                                              {"millbug dizzy", "dizzy"}},
                                             false);
    // Static, so they last across builds, and one per clip, since a shared flag would let the
    // first message silence the second.
    static std::atomic<bool> saidSpinStart{false}, saidSpinEnd{false};
    DiggerRequireHandOver(MillBug::kTemplate, "millbug spin start", saidSpinStart);
    DiggerRequireHandOver(MillBug::kTemplate, "millbug spin end", saidSpinEnd);
    // The picture lives on a child: the spin's sideways shake moves it, not the body and its colliders.
    engine::SceneObject& spriteObject = EnemyTemplateParts::PictureOnChild(root, enemy);
    MoveAcrossLevels& across = root.AddComponent<MoveAcrossLevels>();
    across.m_Enemy = &enemy;
    MillBug& bug = root.AddComponent<MillBug>();
    bug.m_Enemy = &enemy;
    bug.m_SpriteObject = &spriteObject;
    bug.m_MoveAcrossLevels = &across;
    // Each setting falls back on the value the field already holds, so the class's own
    // initialisers stay the one place for defaults.
    bug.m_FlyingSpeed = v["flyingSpeed"].AsFloat(bug.m_FlyingSpeed);
    bug.m_SpinningSpeed = v["spinningSpeed"].AsFloat(bug.m_SpinningSpeed);
    bug.m_SpinningSteeringSlippiness = v["spinningSteeringSlippiness"].AsFloat(bug.m_SpinningSteeringSlippiness);
    bug.m_ChaseTime = v["chaseTime"].AsInt(bug.m_ChaseTime);
    bug.m_ChaseTimeAfterHit = v["chaseTimeAfterHit"].AsInt(bug.m_ChaseTimeAfterHit);
    bug.m_DizzyTime = v["dizzyTime"].AsInt(bug.m_DizzyTime);
    bug.m_FlyingTime = v["flyingTime"].AsInt(bug.m_FlyingTime);
    bug.m_KnockbackWhileSpinning = v["knockbackWhileSpinning"].AsFloat(bug.m_KnockbackWhileSpinning);
    // The handlers capture `bug` by reference; it sits on the same root as the enemy that calls
    // them and must live as long as these events can fire.
    enemy.m_PhysicsUpdate.Add([&bug] { bug.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&bug](Enemy::TakeHitData* d) { bug.TakeHit(d); });
    // This component is only looked up, not added: without one on the root, the millbug is built
    // all the same but gets none of these three calls.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_ResetEvent.Add([&bug] { bug.Reset(); });
        reset->m_DeactivateEvent.Add([&bug] { bug.Deactivate(); });
        reset->m_ReactivateEvent.Add([&bug] { bug.Reactivate(); });
    }
}

// Bolthoof::PhysicsUpdate relies on the geometry set here: the root 16 above the floor line, the
// first ground point below it, and all forward points given as if facing right. Changing one of
// these numbers means checking it against the snapping there.
void BuildBolthoof(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, Bolthoof::kTemplate, "BOLTHOOF",
                                             {{"bolthoof idle", "idle"},
                                              {"bolthoof rev", "rev"},
                                              {"bolthoof dash", "dash"},
                                              {"bolthoof fall", "fall"}},
                                             false);
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kDiggerGravity));
    const float width = v["width"].AsFloat(28.0f);
    const float height = v["height"].AsFloat(24.0f);
    // The root is the body's middle, 16 above the cell line it stands on.
    engine::SceneObject& container = root.CreateChild("container");
    EnemyTemplateParts::AddSolidBody(container, width, height);
    // Brings the body's origin down to the floor line, matching the 16 that the charge adds when
    // it snaps to the grid.
    if (engine::SceneObject* body = container.FindChild("body")) body->SetLocalPosition(engine::Vec3{0.0f, -16.0f, 0.0f});
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // One unit below the floor line, 16 + 1 = 17. The first point's y is also what the charge
    // takes as its ground height, so the points should stay level or the first one keep its place.
    ground.m_GroundPoints = {{0.0f, -17.0f}, {-8.0f, -17.0f}, {8.0f, -17.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt", "Bombable wall"});
    ground.ReadWaterSensors(v["waterSensors"]);
    engine::SceneObject& shield = root.CreateChild("shield");
    // On the front edge: with a width of 28 the circle is centred at x 14 and, at radius 10, spans
    // 4 to 24.
    shield.SetLocalPosition(engine::Vec3{width * 0.5f, 0.0f, 0.0f});
    auto& shieldCircle = shield.AddComponent<engine::CircleCollider>();
    shieldCircle.SetRadius(v["shieldRadius"].AsFloat(10.0f));
    // A trigger, so it stops nothing by itself; OnTakeHit only takes its centre and radius for an
    // overlap query.
    shieldCircle.SetTrigger(true);
    Bolthoof& hoof = root.AddComponent<Bolthoof>();
    hoof.m_Enemy = &enemy;
    hoof.m_Anim = enemy.m_Anim;
    hoof.m_ContainerObject = &container;
    hoof.m_GroundDetection = &ground;
    hoof.m_VeravaCollider = &shieldCircle;
    // Two probes 4 units beyond the front edge, at x 18 for the default width, one low and one
    // higher, so a wall that covers either height is met.
    hoof.m_WallDetect = {{width * 0.5f + 4.0f, -4.0f}, {width * 0.5f + 4.0f, 6.0f}};
    // Just inside the front edge, x 12 by default; the dash digs with radius 12 and so reaches
    // from the root's middle to x 24, past the wall probes.
    hoof.m_DigDetect = {width * 0.5f - 2.0f, 0.0f};
    hoof.m_SmokePosition = {-width * 0.5f, -8.0f};
    // Unlike the ground mask, this leaves out "Diggable ground" and "Dirt": the charge can stand
    // on them, but running into them is no crash.
    hoof.m_WallLayer = engine::Layers::GetMask({"Default", "Solid", "Bombable wall"});
    hoof.m_MaxSpeed = v["maxSpeed"].AsFloat(hoof.m_MaxSpeed);
    hoof.m_DigSlowSpeed = v["digSlowSpeed"].AsFloat(hoof.m_DigSlowSpeed);
    hoof.m_Range = v["range"].AsFloat(hoof.m_Range);
    // A count of 0 builds no pieces, and Bolthoof::Die then throws none.
    for (int i = 0; i < v["debrisPieces"].AsInt(3); ++i) {
        engine::SceneObject& piece = root.CreateChild("bolthoof debris " + std::to_string(i));
        // Falls back on layer 0 when there is no "Debris" layer, as a negative number is no layer.
        piece.SetLayer(engine::Layers::NameToLayer("Debris") >= 0 ? engine::Layers::NameToLayer("Debris") : 0);
        piece.AddComponent<engine::Rigidbody>().SetGravityScale(kDiggerGravity);
        Animated& anim = piece.AddComponent<Animated>();
        anim.AddAnimationFromLibrary("bolthoof debris").name = "idle";
        piece.AddComponent<engine::SpriteRenderer>();
        // Stays hidden as a child of the root until Bolthoof::Die switches it on and detaches it.
        piece.SetActive(false);
        hoof.m_Debris.push_back(&piece);
    }
    enemy.m_PhysicsUpdate.Add([&hoof] { hoof.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&hoof](Enemy::TakeHitData* d) { hoof.OnTakeHit(d); });
    enemy.m_DieEvent.Add([&hoof](Enemy::DeathData* d) { hoof.Die(d); });
    // Only the reset is hooked up here; the Bolthoof has no handlers for being switched off and
    // on.
    if (Reset* reset = root.GetComponent<Reset>()) reset->m_ResetEvent.Add([&hoof] { hoof.OnReset(); });
}
} // namespace

void MillBug::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildMillBug); }

// The name given here is also the one BuildBolthoof passes to Build, so both follow kTemplate.
void Bolthoof::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildBolthoof); }
