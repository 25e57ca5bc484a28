// The "RidurSoldier" template; values from data/templates/RidurSoldier.json. Points are authored for a
// soldier facing right; the enemy's flip carries them to its facing side.
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/ground/droids/RidurSoldier.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
// The child hangs under the soldier's root, so the returned pointer is good for as long as that
// child is.
engine::SceneObject* SoldierPoint(engine::SceneObject& root, std::string_view name, engine::Vec2 at)
{
    engine::SceneObject& p = root.CreateChild(std::string(name));
    p.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
    return &p;
}

// Each pair is a library clip and the name it is played by. The rename gives body, legs and arm
// clips the same short names, so a name such as "run" finds the matching clip on each part.
Animated* SoldierPart(engine::SceneObject& root, std::string_view name,
                      std::initializer_list<std::pair<std::string_view, std::string_view>> clips)
{
    engine::SceneObject& part = root.CreateChild(std::string(name));
    part.SetLayer(root.Layer());
    Animated& anim = part.AddComponent<Animated>();
    for (auto [library, played] : clips) anim.AddAnimationFromLibrary(library).name = std::string(played);
    auto& sprite = part.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    return &anim;
}

// Order matters: the shared enemy parts, body, probes and shield come first because the soldier
// component is wired with pointers to them, and the event listeners last because they need that
// component.
void BuildRidurSoldier(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(RidurSoldier::kTemplate, values);
    Enemy& enemy = EnemyTemplateParts::Build(root, values, RidurSoldier::kTemplate, "RIDURSOLDIER",
                                             {{"ridur soldier idle", "idle"},
                                              {"ridur soldier move", "move"},
                                              {"ridur soldier run", "run"},
                                              {"ridur soldier surprise", "surprise"},
                                              {"ridur soldier block", "block"},
                                              {"ridur soldier fall", "fall"}},
                                             false);
    enemy.m_Flippable = true;
    if (enemy.m_Body) enemy.m_Body->SetGravityScale(RidurSoldier::kHolderGravity);   // every soldier starts as a holder
    const float width = v.Float("width", 16.0f, 1.0f);
    const float height = v.Float("height", 22.0f, 1.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Two probe points set in from the edges: with width 16 they sit at x -6.4 and 6.4, 1.6 inside
    // each side and one unit under the root's origin.
    ground.m_GroundPoints = {{-width * 0.4f, -1.0f}, {width * 0.4f, -1.0f}};
    ground.m_GroundLayer = v.Layers("groundLayer", engine::Layers::GetMask({"Default", "Diggable ground", "Solid"}));

    engine::SceneObject& shield = root.CreateChild("verava blocking box");
    shield.SetLayer(root.Layer());   // never taken for ground by the soldier's own probes
    // With width 16 and height 22 the shield sits at (10, 11): two units ahead of the front edge,
    // at mid-height.
    shield.SetLocalPosition(engine::Vec3{width * 0.5f + 2.0f, height * 0.5f, 0.0f});
    auto& shieldBox = shield.AddComponent<engine::BoxCollider>();
    shieldBox.SetSize(v.Vec2("shieldSize", {6.0f, 18.0f}));
    shieldBox.SetTrigger(true);

    RidurSoldier& s = root.AddComponent<RidurSoldier>();
    s.m_Enemy = &enemy;
    s.m_Anim = enemy.m_Anim;
    s.m_VeravaBlockingBox = &shield;
    // This looks for a child named "body" after AddSolidBody has run; if there is none,
    // m_StandingBox stays null.
    if (engine::SceneObject* standing = root.FindChild("body")) s.m_StandingBox = standing->GetComponent<engine::BoxCollider>();
    s.m_GroundDetection = &ground;
    s.m_DetectWall = {SoldierPoint(root, "detect wall front", {width * 0.5f + 2.0f, height * 0.5f}),
                      SoldierPoint(root, "detect wall back", {-width * 0.5f - 2.0f, height * 0.5f})};
    // Two units past the front edge and three below the origin, so when the soldier walks forward
    // this point passes the end of a floor before its body does.
    s.m_DetectLedge = SoldierPoint(root, "detect ledge", {width * 0.5f + 2.0f, -3.0f});
    s.m_AutoStepPointRight = SoldierPoint(root, "auto step right", {width * 0.5f + 2.0f, 1.0f});
    s.m_AutoStepPointLeft = SoldierPoint(root, "auto step left", {-width * 0.5f - 2.0f, 1.0f});
    // The stacking distance is the constant HEIGHT_GAP, not the height value read above, so giving
    // the soldier another height leaves these two points 22 apart.
    s.m_StackPointTop = SoldierPoint(root, "stack point top", {0.0f, RidurSoldier::HEIGHT_GAP});
    s.m_StackPointBottom = SoldierPoint(root, "stack point bottom", {0.0f, 0.0f});
    s.m_LegsAnim = SoldierPart(root, "legs", {{"ridur soldier legs idle", "idle"},
                                              {"ridur soldier legs move", "move"},
                                              {"ridur soldier legs run", "run"},
                                              {"ridur soldier legs surprise", "surprise"},
                                              {"ridur soldier legs block", "block"},
                                              {"ridur soldier legs fall", "fall"}});
    // The arm has a run clip alone and starts switched off, so its object must be activated before
    // it can show.
    s.m_ArmAnim = SoldierPart(root, "drill arm", {{"ridur soldier arm run", "run"}});
    s.m_ArmAnim->GetObject().SetActive(false);

    const int debris = v.Int("debrisPieces", 3, 0);
    if (debris < 3) {
        engine::Log::Warning(std::string(RidurSoldier::kTemplate) + ": " + std::to_string(debris) +
                             " debris pieces, fewer than three; a death throws what there is");
    }
    // A negative number means the layer name is unknown; the pieces then keep the layer they were
    // created with.
    const int debrisLayer = engine::Layers::NameToLayer(Enemy::kDebrisLayer);
    for (int i = 0; i < debris; ++i) {
        engine::SceneObject& piece = root.CreateChild("ridur soldier debris " + std::to_string(i));
        if (debrisLayer >= 0) piece.SetLayer(debrisLayer);
        // Shares kRestackGravity, so tuning that constant changes how the pieces fall too.
        piece.AddComponent<engine::Rigidbody>().SetGravityScale(RidurSoldier::kRestackGravity);
        Animated& anim = piece.AddComponent<Animated>();
        // Three piece libraries are used in turn: five pieces take 0, 1, 2, 0, 1.
        anim.AddAnimationFromLibrary("ridur soldier debris " + std::to_string(i % 3)).name = "idle";
        engine::SpriteRenderer& sprite = piece.AddComponent<engine::SpriteRenderer>();
        Debris& fly = piece.AddComponent<Debris>();
        fly.m_Renderer = &sprite;
        fly.m_PoolObject = false;
        fly.m_ActivateCollider = false;
        fly.m_DestroyOnCol = false;
        fly.m_LifeTime = v.Int("debrisLifeTime", 70, 1);
        piece.SetActive(false);
        s.m_Debris.push_back(&piece);
    }

    // Listeners hold a handle and not the component itself, so an event raised after the soldier
    // is gone does nothing. The generic wrapper passes on whatever arguments the event has, which
    // lets one helper serve events with different signatures.
    engine::Handle<RidurSoldier> self(&s);
    auto with = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (RidurSoldier* r = self.Get()) fn(*r, args...);
        };
    };
    enemy.m_InitEvent.Add(with([](RidurSoldier& r, Level* level) { r.SetUp(level); }));
    enemy.m_PhysicsUpdate.Add(with([](RidurSoldier& r) { r.PhysicsUpdate(); }));
    enemy.m_TakeHitEvent.Add(with([](RidurSoldier& r, Enemy::TakeHitData* d) { r.OnTakeHit(d); }));
    enemy.m_DieEvent.Add(with([](RidurSoldier& r, Enemy::DeathData* d) { r.OnDeath(d); }));
    // Relies on the calls above having put a Reset on the root; this function adds none itself.
    Reset& reset = *root.GetComponent<Reset>();
    reset.m_DeactivateEvent.Add(with([](RidurSoldier& r) { r.OnDeactivate(); }));
    reset.m_ReactivateEvent.Add(with([](RidurSoldier& r) { r.OnReactivate(); }));
}
} // namespace

void RidurSoldier::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildRidurSoldier); }
