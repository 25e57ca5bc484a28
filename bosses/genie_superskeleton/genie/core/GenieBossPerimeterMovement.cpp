/*
 * Steps a point along the four sides of the genie's room and lets the body trail it, while a
 * separate countdown telegraphs and fires bolts. Each movement step settles the target, then the
 * direction, the speed and last the new point; virtualPosLast, sideLast, curSpeed and
 * goingClockwiseLast carry the result to the next step. UpdateShootProjectiles starts the shot
 * animation, but the bolts leave in OnShootFrame, once that animation's frame is reported. Timers
 * count calls, so the owning state calls both updates once per step, and Close when it is left.
 */
#include "bosses/genie_superskeleton/genie/core/GenieBossPerimeterMovement.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/LineSegment.hpp"
#include "foundation/util/Utilities.hpp"

namespace Enemies::Genie_Boss {

namespace {

using Movement = GenieBoss::GenieBossState::PerimeterMovement;
using Data = GenieBoss::GenieBossLevelData;

constexpr float kDegreesPerRadian = 57.29577951f;
constexpr engine::Vec2 kUp{0.0f, 1.0f};
// The offset changes by at most 28 over the room's height: a few rounds settle the point to the unit.
constexpr int kPointFromBodyIterations = 6;

engine::Vec2 Planar(engine::Vec3 v) { return {v.x, v.y}; }

// A vector too short to have a direction comes back as zero rather than being divided by its
// length; SignedAngle relies on this to spot it.
engine::Vec2 Unit(engine::Vec2 v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1e-5f ? engine::Vec2{v.x / len, v.y / len} : engine::Vec2{};
}

engine::Vec2 Rotated(engine::Vec2 v, float degrees)
{
    const float r = degrees / kDegreesPerRadian;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float SqrPlanarDistance(engine::Vec3 a, engine::Vec3 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

Movement::PerimeterMovement(GenieBossState& owner, engine::Vec3 startPos, bool tease, int shots, int timeUntilFirstShot)
    : state(&owner), teaseKey(tease), numShots(shots)
{
    GenieBoss& genie = *owner.genie;
    const Data* room = genie.curLevelData;
    // Without exactly four sides the flag stays false and the update methods return at once, so
    // the fields left unset below are not used for travel.
    m_HasRoom = room && room->perimeterSides.size() == 4;
    if (!m_HasRoom) {
        engine::Log::Error("genie: no room perimeter to move round; the genie holds still");
        genie.GetObject().SetPosition(startPos);
        return;
    }
    leftX = room->perimeterCorners[Data::PERIMETER_INDEX_TL].position.x;
    rightX = room->perimeterCorners[Data::PERIMETER_INDEX_TR].position.x;
    topY = room->perimeterCorners[Data::PERIMETER_INDEX_TL].position.y;
    bottomY = room->perimeterCorners[Data::PERIMETER_INDEX_BL].position.y;
    centre = room->perimeterCentre;

    genie.GetObject().SetPosition(startPos);
    // The travelling point lies above the body, by the offset of the point's own height: a body hung
    // below a top corner (84 under it) has its point on that corner, not 10 under it, where it could
    // never reach the corner and would dither about it.
    float pointY = startPos.y - verticalOffsetDefault;
    // The offset depends on the height of the point being sought, so it is solved by repetition.
    // In a room 280 high with the body 84 below the top, the first guess is 28 too low, then 2.8,
    // then 0.28.
    for (int i = 0; i < kPointFromBodyIterations; ++i) pointY = startPos.y - GetHeightOffset(pointY, topY, bottomY);
    currentHeightOffset = GetHeightOffset(pointY, topY, bottomY);
    virtualPosLast = startPos - engine::Vec3{kUp.x, kUp.y, 0.0f} * currentHeightOffset;

    // The order matters: the side and the target both need the centre, and the direction compares
    // virtualPosLast with currentTargetPos, so it comes last.
    sideLast = GetSideFromPosition(virtualPosLast);
    UpdateTargetPosition(true);
    goingClockwiseLast = GetShouldGoClockwise();
    curSpeed = 0.0f;
    isShootingUp = false;
    // Kept as angles from straight up, the same measure UpdateMovement takes of the travelling
    // point.
    for (const Data::Corner& corner : room->perimeterCorners) {
        cornerAngles.push_back(SignedAngle(kUp, corner.position - Planar(centre)));
    }
    // The telegraph fires when the countdown reaches 25, so 60 steps until the first shot starts
    // it at 85 and telegraphs on the 60th call. Zero makes the first call draw a random cooldown.
    shootProjectileCooldownFrames = timeUntilFirstShot >= 1 ? timeUntilFirstShot + shootProjectileTelegraphTimeFrames : 0;
}

// Halfway up the room gives -70. The clamp holds points outside the room at the end values, and a
// room without height gets -56 instead of a division by zero.
float Movement::GetHeightOffset(float y, float top, float bottom)
{
    const float span = top - bottom;
    const float t = span != 0.0f ? std::clamp((y - bottom) / span, 0.0f, 1.0f) : 0.0f;
    return verticalOffsetDefault + (verticalOffsetTop - verticalOffsetDefault) * t;
}

// The dot product gives the size and the cross product the sign: from up (0, 1) to right (1, 0)
// the cross is -1, hence -90, clockwise. Exactly opposite vectors give +180.
float Movement::SignedAngle(engine::Vec2 a, engine::Vec2 b)
{
    const engine::Vec2 ua = Unit(a), ub = Unit(b);
    if ((ua.x == 0.0f && ua.y == 0.0f) || (ub.x == 0.0f && ub.y == 0.0f)) return 0.0f;
    // Rounding can push the dot of two unit vectors just past 1, where acos would return NaN.
    const float dot = std::clamp(ua.x * ub.x + ua.y * ub.y, -1.0f, 1.0f);
    const float angle = std::acos(dot) * kDegreesPerRadian;
    const float cross = ua.x * ub.y - ua.y * ub.x;
    return cross < 0.0f ? -angle : angle;
}

// The result points into the room's perimeterSides and is kept in sideLast between steps, so that
// vector must not be rebuilt while this object lives. It is null without a room or sides.
const LineSegment* Movement::GetSideFromPosition(engine::Vec3 p) const
{
    const Data* room = state->genie->curLevelData;
    if (!room || room->perimeterSides.empty()) return nullptr;
    const engine::Vec2 dir = Unit(Planar(p) - Planar(centre));
    const LineSegment probe(centre, centre + engine::Vec3{dir.x, dir.y, 0.0f} * circleMaxRadius);
    for (const LineSegment& side : room->perimeterSides) {
        engine::Vec3 at{};
        if (probe.Intersects(side, at)) return &side;
    }
    return &room->perimeterSides.front();
}

void Movement::UpdateTargetPosition(bool force)
{
    const Data* room = state->genie->curLevelData;
    if (!room) return;
    const engine::Vec3 candidate = room->GetPerimeterPointFurthestFromPlayer();
    if (force) {
        currentTargetPos = candidate;
        timeSinceShouldUpdateTarget = 0;
        return;
    }
    // A new target must differ by more than one unit for 20 steps in a row before it is taken; one
    // step back near the current target restarts the count. This keeps a hero on the border
    // between two corners from making the genie swing to and fro.
    if (SqrPlanarDistance(candidate, currentTargetPos) > 1.0f) {
        if (++timeSinceShouldUpdateTarget >= kTargetChangeFrames) {
            currentTargetPos = candidate;
            timeSinceShouldUpdateTarget = 0;
        }
    } else {
        timeSinceShouldUpdateTarget = 0;
    }
}

bool Movement::GetShouldGoClockwise() const
{
    const engine::Vec2 c = Planar(centre);
    const engine::Vec2 a = Planar(virtualPosLast) - c;
    const engine::Vec2 t = Planar(currentTargetPos) - c;
    const engine::Vec2 h = Planar(GenieBossState::GetPlayerPos()) - c;
    const float toHero = SignedAngle(a, h);
    float toTarget = SignedAngle(a, t);
    // The hero between the point and its target on the short way: the long way round.
    if (std::fabs(toHero) < std::fabs(toTarget) && toHero * toTarget > 0.0f) {
        // With the target at +90 and the hero at +40, this gives -320, so the answer turns
        // clockwise. Only the sign is used afterwards.
        toTarget = -(toHero > 0.0f ? 1.0f : -1.0f) * (360.0f - std::fabs(toHero));
    }
    // Negative angles are clockwise, and a point already in line with its target also counts as
    // clockwise.
    return toTarget <= 0.0f;
}

void Movement::UpdateMovement(float dt)
{
    if (!m_HasRoom) return;
    GenieBoss& genie = *state->genie;
    UpdateTargetPosition(false);
    bool want = GetShouldGoClockwise();

    const float current = SignedAngle(kUp, Planar(virtualPosLast) - Planar(centre));
    const bool nearCorner =
        std::any_of(cornerAngles.begin(), cornerAngles.end(), [current](float a) { return std::fabs(a - current) < closeToCornerTreshold; });
    const bool turning = want != goingClockwiseLast;

    // Turning or a running stop timer aims for a standstill; otherwise the goal is 150, which
    // becomes 112.5 near a corner and 225 during a speed-up. The speed-up timer runs down even
    // while the genie is stopping.
    float target = turning || stopMovingTimerFrames >= 1 ? 0.0f : speedMax;
    if (nearCorner) target *= kNearCornerSpeedFactor;
    if (speedUpTimerTimerFrames >= 1) {
        target *= kSpeedUpFactor;
        --speedUpTimerTimerFrames;
    }
    // Speed closes a fixed share of its gap each step: from rest 15, then 28.5, while braking from
    // 150 gives 120, then 96. About 16 steps pass before it is down to 5 and the turn is allowed.
    if (turning) {
        curSpeed += (target - curSpeed) * decel;
        // Braking: the old way until slow enough to turn.
        if (curSpeed > minSpeedBeforeAllowedTurn) want = goingClockwiseLast;
    } else {
        curSpeed += (target - curSpeed) * (stopMovingTimerFrames >= 1 ? decel : accel);
    }

    engine::Vec3 next{};
    const bool arrived = SqrPlanarDistance(virtualPosLast, currentTargetPos) < snapToTargetThreshold * snapToTargetThreshold;
    if (arrived) {
        curSpeed = 0.0f;
        // Landing exactly on the target stops the point from creeping or stepping back and forth
        // over it.
        next = engine::Vec3{currentTargetPos.x, currentTargetPos.y, virtualPosLast.z};
    } else {
        // Clockwise travel adds along the side's direction, so the sides have to run clockwise
        // round the room.
        const engine::Vec3 along = sideLast ? sideLast->Directon() : engine::Vec3{};
        next = virtualPosLast + along * ((want ? 1.0f : -1.0f) * curSpeed * dt);
    }
    // The side is looked up before clamping: a point that overshoots the right end of the top side
    // already lies beyond the right side, so the next step heads down it, while the clamp below
    // puts the point itself back on the corner.
    sideLast = GetSideFromPosition(next);

    const engine::Vec3 clamped{std::clamp(next.x, leftX, rightX), std::clamp(next.y, bottomY, topY), next.z};
    currentHeightOffset = GetHeightOffset(clamped.y, topY, bottomY);
    const engine::Vec3 ideal = clamped + engine::Vec3{kUp.x, kUp.y, 0.0f} * currentHeightOffset;
    const engine::Vec3 at = genie.GetObject().Position();
    // The body closes 5% of its gap each step, so it lags and rounds the corners. Travel is
    // therefore computed from virtualPosLast and not from the body's position.
    genie.GetObject().SetPosition(at + (ideal - at) * smoothing);

    const bool verticalSide = sideLast && std::fabs(sideLast->Directon().x) <= 0.1f;
    if (!arrived && verticalSide) {
        genie.SetBobbing(true, false);
    } else {
        genie.SetBobbing(false, true);
    }

    // The state raises timerFrames before its own step, so this holds on steps 1, 51, 101 and so
    // on. The 32 unit margin avoids flipping back and forth when the hero is almost straight above
    // or below.
    if ((state->timerFrames - 1) % updateFacingFrequencyFrames == 0 &&
        std::fabs(GenieBossState::GetPlayerPos().x - state->GetCentre().x) > updateFacingThreshold) {
        // No turn during a telegraph or shot, since FireFrom reads the facing and the aim is
        // limited around it.
        Animated* anim = genie.Anim();
        const std::string playing = anim ? anim->GetCurrentAnimation() : std::string();
        if (playing != ANIM_TELEGRAPH_SHOOT && playing != ANIM_SHOOT) state->FacePlayer();
    }

    virtualPosLast = clamped;
    goingClockwiseLast = want;
    if (stopMovingTimerFrames >= 1) --stopMovingTimerFrames;
}

void Movement::UpdateShootProjectiles()
{
    if (!m_HasRoom) return;
    GenieBoss& genie = *state->genie;
    if (shootProjectileCooldownFrames < 1) {
        shootProjectileCooldownFrames = engine::Random::Range(shootProjectileCooldownMinFrames, shootProjectileCooldownMaxFrames);
        const int lead = engine::Random::Range(kTeaseLeadMinFrames, kTeaseLeadMaxFrames);
        // A cooldown of 200 with a lead of 60 teases at 140; 180 with a lead of 80 would be 100
        // and is raised to 125. The floor leaves at least 100 steps between tease and telegraph.
        nextTeaseTimeFrames = std::max(shootProjectileCooldownFrames - lead, kTeaseEarliestCooldown);
        return;
    }
    --shootProjectileCooldownFrames;
    if (shootProjectileCooldownFrames == nextTeaseTimeFrames && teaseKey && Utilities::GetRandomPercent(kTeasePercent)) {
        genie.PlayAnim(ANIM_TEASE_KEY);
    }
    if (shootProjectileCooldownFrames == shootProjectileTelegraphTimeFrames) {
        state->FacePlayer();
        genie.PlayAnim(ANIM_TELEGRAPH_SHOOT);
        GenieBoss::TelegraphShootSFX();
        SetOverlays(true);
    }
    if (shootProjectileCooldownFrames == 0) {
        SetOverlays(false);
        // Decided once as the shot starts, so a hero crossing the genie's height midway cannot
        // switch the animation's frames to the other spawn point.
        isShootingUp = GenieBossState::GetPlayerPos().y - state->GetCentre().y > 0.0f;
        genie.PlayAnim(ANIM_SHOOT);
        GenieBoss::ShootSFX();
    }
}

// Upward shots flash on frame 3 and fire on frame 7; the others do both on frame 0. Nothing here
// remembers a frame, so the caller must report each one once per shot.
void Movement::OnShootFrame(int frame)
{
    if (!m_HasRoom) return;
    const GenieBoss& genie = *state->genie;
    if (isShootingUp) {
        if (frame == 3) PlaceShotEffect(genie.elecPairsProjectileEffectPointAbove);
        if (frame == 7) FireFrom(genie.elecPairsProjectileSpawnPointAbove);
    } else if (frame == 0) {
        PlaceShotEffect(genie.elecPairsProjectileEffectPointBelow);
        FireFrom(genie.elecPairsProjectileSpawnPointBelow);
    }
}

std::vector<engine::Vec2> Movement::ShotDirections(engine::Vec3 from, engine::Vec3 heroPos, bool facingRight, int shots)
{
    const engine::Vec2 aim = Unit(Planar(heroPos) - Planar(from));
    const engine::Vec2 base{facingRight ? 1.0f : -1.0f, 0.0f};
    // Facing right with the hero straight above, 90 is cut to 75. A hero on the very spot gives a
    // zero aim, hence an angle of 0 and a shot straight along the facing.
    const float a = std::clamp(SignedAngle(base, aim), -maxAllowedShootAngle, maxAllowedShootAngle);
    const engine::Vec2 dir = Rotated(base, a);
    if (shots != 3) return {dir};
    // Only the middle bolt is held to the limit: at 75 the fan is 40, 75 and 110. Any shot count
    // but 3 gives a single bolt.
    return {Rotated(dir, -kFanStepDegrees), dir, Rotated(dir, kFanStepDegrees)};
}

void Movement::FireFrom(const engine::SceneObject* point)
{
    const GenieBoss& genie = *state->genie;
    // Missing pieces have fallbacks: the genie's centre for the point, facing left without an
    // enemy, and -1 for the room.
    const engine::Vec3 from = point ? point->Position() : state->GetCentre();
    const bool facingRight = genie.enemy && genie.enemy->m_GoingRight;
    const int roomIndex = genie.curLevelData ? genie.curLevelData->index : -1;
    for (engine::Vec2 dir : ShotDirections(from, GenieBossState::GetPlayerPos(), facingRight, numShots)) {
        GenieBoss::ShootProjectile(from, dir, roomIndex);
    }
}

// One muzzle flash at a time: the shots come at least 175 steps apart, so the one effect is reused.
void Movement::PlaceShotEffect(const engine::SceneObject* point)
{
    Animated* effect = state->genie->elecPairsShootProjectileEffect;
    if (!effect || !point) return;
    engine::SceneObject& object = effect->GetObject();
    object.SetPosition(point->Position() + engine::Vec3{kShotEffectOffsetX, kShotEffectOffsetY, 0.0f});
    object.SetActive(true);
    const engine::Vec3 scale = object.LocalScale();
    const float flip = Utilities::SystemRandom().Next(2) == 0 ? -1.0f : 1.0f;   // cosmetic
    // The flip is applied to the absolute width, so it does not depend on how the reused effect
    // was left by the previous shot.
    object.SetLocalScale(engine::Vec3{flip * std::fabs(scale.x), scale.y, scale.z});
    effect->PlayAnimation(ANIM_SHOOT, true);
}

void Movement::SetOverlays(bool on)
{
    for (Animated* overlay : state->genie->shootProjectileElectricityOverlays) {
        if (overlay) overlay->GetObject().SetActive(on);
    }
}

// The overlays otherwise go off only when the countdown reaches 0, so a state left in the middle
// of a telegraph would leave them lit.
void Movement::Close() { SetOverlays(false); }

} // namespace Enemies::Genie_Boss
