/*
 * Gives a boss part its shooting behaviour through handlers hung on the part's events, while the
 * part's own state machine decides when they run. Appearing fixes a firing axis toward the hero's
 * side, and the idle steps then count shots against the room clock. After the last shot the arm
 * asks the part to hide, and that request comes back as the disappear and hidden events. A hit on
 * the arm is cancelled and may be turned against the hero.
 */
#include "bosses/genie_superskeleton/genie/parts/GenieBossAttackingArm.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace Enemies::Genie_Boss {

namespace {
constexpr std::string_view kArmSmackEffect = "smack effect";
constexpr float kArmSmackScatter = 4.0f;
constexpr float kArmRadToDeg = 57.29578f;
constexpr float kArmDegToRad = 0.017453293f;
constexpr int kOverlayFrameStagger = 5;   // overlays crackle out of step
// The hand rides the forearm: its height on the forearm's frames as it comes out and goes back.
struct HandHeight {
    int frame;
    float height;
    bool showOverlays;
};
// The hand overshoots to 3 on frame 4, where the overlays also light, and settles at 0 on frame 7.
constexpr HandHeight kAppearHeights[] = {{0, -7.0f, false}, {2, -5.0f, false}, {4, 3.0f, true}, {7, 0.0f, false}};
constexpr HandHeight kDisappearHeights[] = {{0, 0.0f, false}, {4, 3.0f, false}, {6, -5.0f, false}, {8, -7.0f, false}};

// Switches the renderers alone, so the staggered frames set in OnInit are not reset. Null entries
// and overlays without a renderer are skipped.
void SetOverlaysShown(const std::vector<Animated*>& overlays, bool on)
{
    for (Animated* o : overlays) {
        if (engine::SpriteRenderer* r = o ? o->GetSpriteRenderer() : nullptr) r->SetEnabled(on);
    }
}
} // namespace

// Must run before the part's Init, which raises onInit once at its end; bound later, genie would
// stay null and the arm would never shoot. The handlers capture this, so the arm has to outlive
// the part's use of its events.
void GenieBossAttackingArm::Bind(GenieBossPart& part)
{
    m_Part = &part;
    part.onInit.Add([this](GenieBoss* g) { OnInit(g); });
    part.onStartAppear.Add([this] { OnStartAppear(); });
    part.onStartIdle.Add([this] { OnStartBehaviour(); });
    part.onUpdateIdle.Add([this] { OnUpdateBehaviour(); });
    part.onStopIdle.Add([this] { OnStopBehaviour(); });
    part.onStartDisappearAnim.Add([this] { OnStartDisappearAnim(); });
    part.onStartHidden.Add([this] { OnStartHidden(); });
    part.onHurt.Add([this](GenieBossPart::PartTakeHitData& d) { OnHurt(d); });
}

void GenieBossAttackingArm::OnInit(GenieBoss* boss)
{
    genie = boss;
    if (forearmAnimated) {
        forearmAnimated->Initialise();
        engine::SceneObject* hand = handAnimated ? &handAnimated->GetObject() : nullptr;
        const std::vector<Animated*>* overlays = &electricityOverlays;
        auto bindHeights = [&](std::string_view clip, const auto& table) {
            for (const HandHeight& h : table) {
                // The delegate runs long after this loop, so it copies the table row and holds a
                // pointer to the member vector, not to a local.
                forearmAnimated->SetAnimFrameDelegate(clip, h.frame, [hand, h, overlays] {
                    if (hand) hand->SetLocalPosition(engine::Vec3{0.0f, h.height, hand->LocalPosition().z});
                    if (h.showOverlays) SetOverlaysShown(*overlays, true);
                });
            }
        };
        bindHeights("appear", kAppearHeights);
        bindHeights("disappear", kDisappearHeights);
        // The part's Hidden state raises OnStartHidden as well, so it can run twice for one exit
        // and must stay repeatable.
        forearmAnimated->SetEndOfAnimDelegate("disappear", [this] { OnStartHidden(); });
    }
    for (size_t i = 0; i < electricityOverlays.size(); ++i) {
        if (Animated* o = electricityOverlays[i]) {
            o->Initialise();
            // Overlay 0 starts at frame 0, overlay 1 at 5 and overlay 2 at 10; a null entry still
            // uses up its index.
            o->SetCurrentFrame(kOverlayFrameStagger * static_cast<int>(i));
        }
    }
}

engine::Vec3 GenieBossAttackingArm::ForearmPosition() const
{
    return forearmAnimated ? forearmAnimated->GetObject().Position() : GetObject().Position();
}

// The part has already taken its slot's position and rotation when this event arrives. The axis is
// the forearm's rotation as a unit vector, reversed when the hero is behind it: at rotation 0 with
// the hero 50 to the left, the dot product is -50 and the axis becomes (-1, 0). Without a hero it
// is not reversed.
void GenieBossAttackingArm::OnStartAppear()
{
    if (handAnimated) handAnimated->PlayAnimation("appear", true);
    const engine::SceneObject& forearm = forearmAnimated ? forearmAnimated->GetObject() : GetObject();
    const float rad = forearm.Rotation() * kArmDegToRad;
    currentPointingDir = engine::Vec2{std::cos(rad), std::sin(rad)};
    bool flip = false;
    if (const Player* hero = StageController::CurrentHero()) {
        const engine::Vec3 d = hero->GetObject().Position() - ForearmPosition();
        flip = d.x * currentPointingDir.x + d.y * currentPointingDir.y < 0.0f;
    }
    if (flip) currentPointingDir = engine::Vec2{-currentPointingDir.x, -currentPointingDir.y};
    if (handFlipPivot) {
        const engine::Vec3 s = handFlipPivot->LocalScale();
        // Taking the absolute value first keeps a flip left from an earlier appearance from being
        // undone by the next one.
        handFlipPivot->SetLocalScale(engine::Vec3{flip ? -std::fabs(s.x) : std::fabs(s.x), s.y, s.z});
    }
}

// timeSinceLastShotFrames may keep an old count here, because hiding also needs the full number of
// shots and each shot zeroes it.
void GenieBossAttackingArm::OnStartBehaviour()
{
    numProjectilesShot = 0;
    if (handAnimated) handAnimated->PlayAnimation("idle", true);
}

// Shots follow the room clock, not the time since the arm came out. An arm idle from frame 200
// shoots at 225 and 450, then hides at 495 if the clock advances one per step; one idle from 300
// shoots at 450 and 675. Without a genie the clock reads 0 and the delay test stops everything.
void GenieBossAttackingArm::OnUpdateBehaviour()
{
    const int roomFrames = genie ? genie->TimeInCurrentLevelFrames() : 0;
    if (roomFrames < delayShootingTimeFrames) return;
    if (roomFrames % shootProjectileFrequencyFrames == 0) {
        ShootProjectile();
        ++numProjectilesShot;
        timeSinceLastShotFrames = 0;
        return;
    }
    ++timeSinceLastShotFrames;
    if (numProjectilesShot >= numProjectilesToShoot && timeSinceLastShotFrames >= hideDelayAfterLastShotFrames && m_Part) {
        // False keeps the slot occupied while the arm sinks.
        m_Part->Hide(false);
    }
}

float GenieBossAttackingArm::ClampedShotAngle(engine::Vec2 axis, engine::Vec2 toHero)
{
    if (axis.SqrLength() <= 0.0f || toHero.SqrLength() <= 0.0f) return 0.0f;
    const float cross = axis.x * toHero.y - axis.y * toHero.x;
    const float dot = axis.x * toHero.x + axis.y * toHero.y;
    // The vectors need not be unit length, since their lengths cancel in atan2. Axis (1, 0) with
    // the hero at (0, 1) gives 90, held to 75; with the hero at (1, 1) it gives 45.
    return std::clamp(std::atan2(cross, dot) * kArmRadToDeg, -maxAllowedShootAngle, maxAllowedShootAngle);
}

void GenieBossAttackingArm::ShootProjectile()
{
    for (Animated* a : {handAnimated, forearmAnimated, shootEffect}) {
        if (a) a->PlayAnimation("shoot", true);
    }
    // Left at zero when there is no hero, which makes the angle 0 and sends the shot straight
    // along the axis.
    engine::Vec2 toHero{};
    if (const Player* hero = StageController::CurrentHero()) {
        const engine::Vec3 d = hero->GetObject().Position() - ForearmPosition();
        toHero = engine::Vec2{d.x, d.y};
    }
    const float a = ClampedShotAngle(currentPointingDir, toHero) * kArmDegToRad;
    // Turns the axis by the angle and keeps its length: (1, 0) turned by 45 degrees becomes about
    // (0.71, 0.71).
    const engine::Vec2 dir{currentPointingDir.x * std::cos(a) - currentPointingDir.y * std::sin(a),
                           currentPointingDir.x * std::sin(a) + currentPointingDir.y * std::cos(a)};
    // The aim is measured from the forearm but the shot starts at the pivot, so moving the pivot
    // shifts the path without changing its direction.
    const engine::Vec3 from = spawnProjectilePivot ? spawnProjectilePivot->Position() : ForearmPosition();
    const int room = genie && genie->curLevelData ? genie->curLevelData->index : 0;
    GenieBoss::ShootProjectile(from, dir, room);
    GenieBoss::ShootSFX();
}

void GenieBossAttackingArm::OnStartDisappearAnim()
{
    if (handAnimated) handAnimated->PlayAnimation("disappear", true);
}

// The overlays stay dark until frame 4 of the next appear clip.
void GenieBossAttackingArm::OnStartHidden()
{
    if (handAnimated) handAnimated->PlayAnimation("hidden", true);
    SetOverlaysShown(electricityOverlays, false);
}

// The flag is written into the caller's record, so the code that raised the hit can read it
// afterwards. The spark appears for any hit, the shock just for one that carries a player or a
// bop.
void GenieBossAttackingArm::OnHurt(GenieBossPart::PartTakeHitData& data)
{
    data.isCancelled = true;
    const engine::Vec3 c = centrePivot ? centrePivot->Position() : GetObject().Position();
    // Where the spark lands is only looks: the system generator.
    static engine::SystemRandom s_Looks;
    const float ang = static_cast<float>(s_Looks.NextDouble()) * 6.2831853f;
    // Draws of 0.25 and 0.5 give a quarter turn and a radius of 2, so the spark lands 2 units
    // above the centre.
    const float r = static_cast<float>(s_Looks.NextDouble()) * kArmSmackScatter;
    ObjectPool::CreateIfPooled(kArmSmackEffect, 0, c + engine::Vec3{std::cos(ang) * r, std::sin(ang) * r, 0.0f});
    const Enemy::TakeHitData* hit = data.takeHitData;
    if (hit && (hit->player || hit->bopped)) GenieBoss::ElectrocutePlayer(&GetObject());
}

} // namespace Enemies::Genie_Boss
