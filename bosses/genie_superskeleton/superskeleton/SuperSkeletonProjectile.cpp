/*
 * Carries a thrown flame from its throw to its end as a small state machine stepped by the fixed
 * update. Init takes a Target, which has already searched the cells for a floor, and splits the
 * arc into two timed runs that meet at the apex. OnFixedUpdate plays the runs one after the other,
 * then lets the flame burn and tests its ground, while SetState performs the effects of entering a
 * state and restarts the timers that those tests read.
 */
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonProjectile.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"
#include "enemies/ground/walkers/Glubb.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"

namespace Enemies::Super_Skeleton {

namespace {
constexpr float kCellHalf = 4.0f;
constexpr float kRowHeight = 8.0f;
constexpr float kApexShare = 0.55f;
constexpr float kApexLift = 32.0f;
constexpr float kApexLiftFar = 48.0f;
constexpr float kApexFarDistance = 64.0f;
constexpr float kThrowBaseSeconds = 0.25f;
constexpr float kThrowFarDistance = 160.0f;
constexpr float kImpactShake = 2.0f;
} // namespace

bool LevelFlameGround::IsWaterAt(Int2 c) const
{
    // Without a level or a grid, and for a cell that yields no tile, the answer is dry.
    const TileGrid* grid = m_Level ? m_Level->m_TileGrid : nullptr;
    if (!grid) return false;
    bool outside = false;
    const std::optional<TileGrid::TILE> tile = grid->GetTile(c.x, c.y, outside);
    return tile && (tile->m_HasWaterTile || tile->m_WaterTile);
}

void LevelFlameGround::LaunchFireSpread(engine::Vec3 position) const { Glubb::LaunchFireSpread(position, m_Level, 1, 1, false); }

SuperSkeletonProjectile::Target::Target(engine::Vec3 position, std::shared_ptr<const IFlameGround> g) : Position(position), grid(std::move(g))
{
    if (!grid) return;
    // The flame stands on two columns, probed 4 units either side of its centre. The probes sit 4
    // units above the given point, so a point on a floor's top edge reads the free row and not the
    // floor itself.
    coordsLeft = grid->CellAt({position.x - kCellHalf, position.y + kCellHalf});
    coordsRight = grid->CellAt({position.x + kCellHalf, position.y + kCellHalf});
    if (CanLandAtCurrentPos()) {
        IsValid = true;
        return;
    }
    // Rows grow down while y grows up, so each try adds 8 to Position.y and takes 1 from both
    // rows. With the start that makes up to 11 places; if none fits, IsValid stays false although
    // Position has moved up by 80.
    for (int i = 0; i < kMaxSearchRows; ++i) {
        Position.y += kRowHeight;
        --coordsLeft.y;
        --coordsRight.y;
        if (CanLandAtCurrentPos()) {
            IsValid = true;
            return;
        }
    }
}

bool SuperSkeletonProjectile::Target::CanLandAtCurrentPos() const
{
    // Both columns need a solid cell directly beneath and six free rows from the flame's own row
    // upwards: for row 20, row 21 is solid and rows 20 to 15 are free.
    if (!IsSolidAt({coordsLeft.x, coordsLeft.y + 1}) || !IsSolidAt({coordsRight.x, coordsRight.y + 1})) return false;
    for (int r = 0; r < kFreeRows; ++r) {
        if (IsSolidAt({coordsLeft.x, coordsLeft.y - r}) || IsSolidAt({coordsRight.x, coordsRight.y - r})) return false;
    }
    return true;
}

bool SuperSkeletonProjectile::Target::ShouldDisappear() const
{
    // Water or a lost floor cell in either column is enough. The room above is not tested again,
    // and without a grid no floor counts as solid, so the answer is true.
    if (IsWaterAt(coordsLeft) || IsWaterAt(coordsRight)) return true;
    return !IsSolidAt({coordsLeft.x, coordsLeft.y + 1}) || !IsSolidAt({coordsRight.x, coordsRight.y + 1});
}

void SuperSkeletonProjectile::Target::LaunchFireSpread() const
{
    if (grid) grid->LaunchFireSpread(Position);
}

SuperSkeletonProjectile::CurvePoints SuperSkeletonProjectile::GetCurvePoints(engine::Vec2 start, engine::Vec2 end)
{
    const float dx = end.x - start.x;
    // The lift above the ends' middle height grows with the distance: dx 32 gives 32 + 48 x 0.5 =
    // 56, and from 64 units on it stays 80.
    const float lift = kApexLift + kApexLiftFar * std::min(std::fabs(dx) / kApexFarDistance, 1.0f);
    return {{start.x, start.y, 0.0f}, {start.x + kApexShare * dx, start.y + 0.5f * (end.y - start.y) + lift, 0.0f}, {end.x, end.y, 0.0f}};
}

float SuperSkeletonProjectile::HalfThrowSeconds(const CurvePoints& p)
{
    // Ends 80 units apart give 0.25 + 0.25 x 0.5 = 0.375 seconds for each half; from 160 units on
    // a half takes 0.5.
    return kThrowBaseSeconds + kThrowBaseSeconds * std::min(std::fabs(p.p0.x - p.p2.x) / kThrowFarDistance, 1.0f);
}

void SuperSkeletonProjectile::Init(engine::Vec2 start, Target t, Level* /*level*/)
{
    GetObject().SetPosition(engine::Vec3{start.x, start.y, 0.0f});
    SetState(STATE::FALL);
    target.emplace(std::move(t));
    skeletonDefeated = false;
    const CurvePoints p = GetCurvePoints(start, target->Position.XY());
    const float seconds = HalfThrowSeconds(p);
    runnerUp.emplace(GetObject(), upCurve, p.p0.XY(), p.p1.XY());
    runnerUp->SetTotalTime(seconds);
    runnerDown.emplace(GetObject(), downCurve, p.p1.XY(), p.p2.XY());
    runnerDown->SetTotalTime(seconds);
}

void SuperSkeletonProjectile::SetState(STATE s)
{
    // Setting the current state again changes nothing: its timers run on, and a repeated IMPACT
    // spreads no second fire.
    if (s == state) return;
    state = s;
    stateTimerSeconds = 0.0f;
    stateTimerFrames = 0;
    switch (s) {
    case STATE::FALL:
        if (attackTrigger) attackTrigger->SetActive(false);
        if (animated) animated->PlayAnimation(ANIM_AIR, true);
        break;
    case STATE::IMPACT:
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kImpactShake, kImpactShake, 1.3f, 0.82f, 1.0f, false, true);
        if (target) target->LaunchFireSpread();
        if (animated) animated->PlayAnimation(ANIM_TEL, true);
        SuperSkeleton::ProjectileImpactSFX();
        break;
    case STATE::DISSIPATE:
        if (attackTrigger) attackTrigger->SetActive(false);
        if (animated) animated->PlayAnimation(ANIM_OUT, true);
        break;
    case STATE::NONE: break;
    }
}

void SuperSkeletonProjectile::OnFixedUpdate()
{
    // These are the values from before this step. SetState zeroes both timers, so the first step
    // after landing sees f = 0.
    const int f = stateTimerFrames;
    const float before = stateTimerSeconds;
    stateTimerSeconds += static_cast<float>(engine::Time::FixedDeltaTime());
    ++stateTimerFrames;
    const float after = stateTimerSeconds;
    switch (state) {
    case STATE::FALL:
        if (runnerUp && !runnerUp->IsFinished()) {
            runnerUp->OnFixedUpdate();
        } else if (runnerDown && !runnerDown->IsFinished()) {
            runnerDown->OnFixedUpdate();
        }
        if ((!runnerUp || runnerUp->IsFinished()) && (!runnerDown || runnerDown->IsFinished())) SetState(STATE::IMPACT);
        break;
    case STATE::IMPACT: {
        // Flames check their ground on different steps, staggered by their instance number.
        const bool check = f == 0 || (GetObject().InstanceId() + static_cast<uint64_t>(f) + 1u) % kGroundCheckEvery == 0;
        if (check && target && target->ShouldDisappear()) {
            SetState(STATE::DISSIPATE);
        } else if (skeletonDefeated && after >= kAfterDefeatSeconds) {
            // The time counts from the landing and not from the defeat: a flame four seconds old
            // goes on the next step, one 0.4 seconds old burns on until it reaches 1 second.
            SetState(STATE::DISSIPATE);
        } else if (before < kHarmlessSeconds && after >= kHarmlessSeconds) {
            if (attackTrigger) attackTrigger->SetActive(true);
        } else if (before < kBurnSeconds && after >= kBurnSeconds) {
            SetState(STATE::DISSIPATE);
        }
        break;
    }
    case STATE::DISSIPATE:
        if (!animated || (animated->GetCurrentAnimation() == ANIM_OUT && animated->HasFinished())) engine::Destroy(&GetObject());
        break;
    case STATE::NONE: break;
    }
}

} // namespace Enemies::Super_Skeleton
