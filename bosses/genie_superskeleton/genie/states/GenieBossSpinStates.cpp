// The genie's spin in the unlocked cage room: it curls up, shoots across the room, rebounds seven times
// off the cage's cloud ring, electrifying the group named after each struck side, and stops against the
// outer perimeter. The storm holds its strikes throughout.
#include <algorithm>
#include <cmath>

#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossStates.hpp"
#include "bosses/genie_superskeleton/genie/states/GenieBossEnvironmentState.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"

namespace Enemies::Genie_Boss {

namespace {

constexpr float kTelShake = 2.0f;
constexpr float kTelShakeSpeed = 1.3f;
constexpr float kTelShakeDecrease = 0.87f;
constexpr float kBounceShake = 4.0f;
constexpr float kBounceShakeFrequency = 1.3f;
constexpr float kBounceShakeDecrease = 0.9f;

float Dot(engine::Vec3 a, engine::Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A vector shorter than 1e-6 gives zero instead of a division by almost nothing, so callers must
// expect a zero direction.
engine::Vec3 Normalised(engine::Vec3 v)
{
    const float length = std::sqrt(Dot(v, v));
    if (length < 1e-6f) return {};
    return {v.x / length, v.y / length, v.z / length};
}

// Zero counts as plus, so the axis push in FlightDirection has a direction even when the genie is
// level with the centre.
float SignOrPlus(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// The spin's states hold the room's storm strikes while they run.
void AllowStormStrikes(GenieBoss& genie, bool allowed)
{
    if (genie.curLevelData) genie.curLevelData->IsStormStrikeAllowed = allowed;
}

// Only x and y reach the body, z is dropped. Without an enemy or body the call does nothing.
void SetVelocity(GenieBoss& genie, engine::Vec3 v)
{
    if (genie.enemy && genie.enemy->m_Body) genie.enemy->m_Body->SetVelocity({v.x, v.y});
}

} // namespace

// --- SpinTel

engine::Vec3 GenieBoss::SpinTel::FlightDirection(engine::Vec3 genieCentre, engine::Vec3 heroPos, engine::Vec3 perimeterCentre)
{
    // Aims at the hero but avoids flights nearly parallel to an axis. With the hero straight to
    // the right, d is (1, 0), so y is pushed to the side of the centre the genie is on, up when it
    // is above. If the hero stands exactly on the genie, d is zero and both axes are pushed,
    // giving a diagonal.
    engine::Vec3 d = Normalised(engine::Vec3{heroPos.x - genieCentre.x, heroPos.y - genieCentre.y, 0.0f});
    if (std::fabs(d.x) < kMinAxis) d.x += kAxisPush * SignOrPlus(genieCentre.x - perimeterCentre.x);
    if (std::fabs(d.y) < kMinAxis) d.y += kAxisPush * SignOrPlus(genieCentre.y - perimeterCentre.y);
    // The push changes the length, so the vector is scaled back to one and the flight speed
    // depends on Spin's speed alone.
    return Normalised(d);
}

void GenieBoss::SpinTel::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    if (genie->enemy) genie->enemy->SetPushableByWind(false, false);
    genie->PlayAnim(ANIM_SPIN_TEL);
    genie->SetBodyShape(BODY_SHAPE_DEFAULT);
    AllowStormStrikes(*genie, false);
    FacePlayer();
    SpinTelSFX();
    // Cleared on entry so that each telegraph takes a new aim.
    lockedInMoveDir = false;
}

void GenieBoss::SpinTel::DoOnFixedUpdate(float)
{
    // The IsShaking test keeps a running shake from being restarted on every update.
    if (timerSeconds >= kShakeFrom && genie->shake && !genie->shake->IsShaking()) {
        genie->shake->StartShake(kTelShake, kTelShake, true, kTelShakeSpeed, kTelShakeDecrease);
    }
    // The aim is taken once, so the hero can still move out of the line afterwards. This block
    // stands before the change to Spin, so the direction is set even if one update passes both
    // times, and Spin copies it on entry.
    if (timerSeconds >= kLockDirectionAt && !lockedInMoveDir) {
        lockedInMoveDir = true;
        const engine::Vec3 centre = genie->curLevelData ? genie->curLevelData->perimeterCentre : GetLevelCentre();
        if (Spin* spin = GetState<Spin>()) spin->SetInitialDir(FlightDirection(GetCentre(), GetPlayerPos(), centre));
    }
    if (timerSeconds >= telegraphTime) ChangeState<Spin>();
}

void GenieBoss::SpinTel::OnStateExit()
{
    GenieBossState::OnStateExit();
    // SpinTel, Spin and SpinStop each hold the strikes on entry and release them on exit, so
    // leaving the sequence at any of them gives the storm back.
    AllowStormStrikes(*genie, true);
}

// --- Spin

void GenieBoss::Spin::SetInitialDir(engine::Vec3 dir) { initialDir = Normalised(dir); }

// Mirrors dir about the side by removing twice its part along the normal. For dir (0.6, -0.8) and
// normal (0, 1), d is -0.8 and the result is (0.6, 0.8). A zero normal leaves the heading as it
// was.
engine::Vec3 GenieBoss::Spin::Reflect(engine::Vec3 dir, engine::Vec3 normal)
{
    const engine::Vec3 n = Normalised(normal);
    const float d = Dot(n, dir);
    return Normalised(engine::Vec3{dir.x - 2.0f * d * n.x, dir.y - 2.0f * d * n.y, dir.z - 2.0f * d * n.z});
}

// The genie has reached a side when the line from the room's centre to it crosses that side.
// Returns the first such index, or -1. The heading test stops repeat contacts: moving right at a
// side with normal (-1, 0) gives -1 and is tested, while after the rebound the product is 1 and
// the side is skipped, even if the genie is still beyond it.
int GenieBoss::Spin::ContactSide(const std::vector<LineSegment>& sides, const std::array<engine::Vec3, 4>& normals,
                                 engine::Vec3 centre, engine::Vec3 p, engine::Vec3 dir)
{
    const LineSegment toGenie(centre, p);
    // There are four normals, so further sides are ignored.
    const int count = std::min(static_cast<int>(sides.size()), 4);
    for (int i = 0; i < count; ++i) {
        // Heading inwards across this side: no contact with it.
        if (Dot(normals[i], dir) > 0.0f) continue;
        engine::Vec3 at{};
        if (toGenie.Intersects(sides[i], at)) return i;
    }
    return -1;
}

void GenieBoss::Spin::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    if (genie->enemy) genie->enemy->SetPushableByWind(false, false);
    genie->PlayAnim(ANIM_SPIN_IDLE);
    genie->SetBodyShape(BODY_SHAPE_SPIN);
    // SpinTel must have called SetInitialDir before this. Rebounds alter curDir and leave
    // initialDir alone.
    curDir = initialDir;
    bounceCount = 0;
    speed = kSpeed;
    numBounces = kBounces;
    SetVelocity(*genie, curDir * speed);
    AllowStormStrikes(*genie, false);
    SpinStartSFX();
}

bool GenieBoss::Spin::TestSides(const std::vector<LineSegment>& sides)
{
    const GenieBossLevelData* room = genie->curLevelData;
    if (!room) return false;
    // The perimeter's normals serve the cage ring too, so both side lists must use the same order.
    const int side = ContactSide(sides, room->perimeterNormalsFacingInterior, room->perimeterCentre, GetCentre(), curDir);
    if (side < 0) return false;
    Rebound(side);
    return true;
}

void GenieBoss::Spin::DoOnFixedUpdate(float)
{
    Animated* anim = genie->Anim();
    if (anim && anim->GetCurrentAnimation() == ANIM_SPIN_BOUNCE && anim->HasFinished()) genie->PlayAnim(ANIM_SPIN_IDLE);
    const GenieBossLevelData* room = genie->curLevelData;
    if (!room) return;
    bool contact = false;
    if (bounceCount < numBounces) contact = TestSides(room->cageCloudSides);
    // The outer perimeter is tested when the cage ring gave no contact or the rebounds are used
    // up. While rebounds remain, a perimeter hit counts as one like any other.
    if (!contact || bounceCount >= numBounces) {
        // The rebound above may have ended the flight already.
        if (genie->genieStateMachine && genie->genieStateMachine->GetCurrentState() == this) TestSides(room->perimeterSides);
    }
}

// With seven rebounds allowed, contacts one to seven turn the genie and the eighth changes to
// SpinStop without reflecting. Leaving Spin then zeroes the velocity.
void GenieBoss::Spin::Rebound(int side)
{
    if (bounceCount >= numBounces) {
        ChangeState<SpinStop>();
        return;
    }
    ++bounceCount;
    const GenieBossLevelData* room = genie->curLevelData;
    const engine::Vec3 n = room ? room->perimeterNormalsFacingInterior[static_cast<size_t>(side)] : engine::Vec3{};
    curDir = Reflect(curDir, n);
    SetVelocity(*genie, curDir * speed);
    genie->AppearFlash(false);
    if (CameraController* camera = GetCamera()) {
        const bool across = side == 1 || side == 3;   // the right and left sides shake sideways
        camera->ScreenShake(across ? kBounceShake : 0.0f, across ? 0.0f : kBounceShake, kBounceShakeFrequency,
                            kBounceShakeDecrease, 1.0f, false, false);
    }
    SpinBounceSFX();
    if (room && room->GetLevel()) {
        // Sides count from 0 and the waypoint groups from 1, so side 0 electrifies group 1 and
        // side 3 group 4.
        GenieBossEnvironmentState::ElectrocuteNextWaypointGroup(*room->GetLevel(), side + 1, kElectricTelegraphFrames,
                                                                kElectricFrames, true);
    }
}

void GenieBoss::Spin::OnStateExit()
{
    GenieBossState::OnStateExit();
    // The body was given its velocity directly, so it has to be cleared here or the genie would
    // drift on into the next state.
    SetVelocity(*genie, {});
    AllowStormStrikes(*genie, true);
}

// --- SpinStop

void GenieBoss::SpinStop::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    FacePlayer();
    if (genie->enemy) genie->enemy->SetPushableByWind(false, false);
    genie->PlayAnim(ANIM_SPIN_STOP);
    genie->SetBodyShape(BODY_SHAPE_DEFAULT);
    AllowStormStrikes(*genie, false);
}

void GenieBoss::SpinStop::DoOnFixedUpdate(float)
{
    if (timerSeconds >= kStopSeconds) ChangeState<CageUnlocked>();
}

void GenieBoss::SpinStop::OnStateExit()
{
    GenieBossState::OnStateExit();
    AllowStormStrikes(*genie, true);
}

} // namespace Enemies::Genie_Boss
