/*
 * Turns plain numbers about the fight into answers: a yes or no, a position, a direction, or the
 * name of the next state. Nothing is remembered between calls; the caller keeps the values and
 * passes them in again, and only FartCloudStep and CentreFactorStep write back through a
 * reference. Randomness also comes from outside, as a ready draw or coin or as a callback, so the
 * same inputs give the same answer. Choices that take a due flag test it before phase, position or
 * chance, so a pending switch beats the ordinary attacks.
 */
#include "bosses/ridur/ZoridOzavuvRules.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/util/Utilities.hpp"

namespace ZoridOzavuvRules {

bool ShouldMoveToPhase2(int phase, float health, bool debugPhase2)
{
    // The debug flag replaces only the health test; the phase must still be 1, so the switch can't
    // fire again later. Health of exactly 18 counts.
    return phase == 1 && (debugPhase2 || health <= phase2HealthThreshold);
}

bool ShouldMoveToPhase3(int phase, float health, bool bigRidurDestroyed, bool debugPhase3)
{
    // Health that drops from 20 to 5 in phase 1 still passes through phase 2 first, because this
    // asks for phase 2. The debug flag skips both the health test and the bigRidurDestroyed test.
    return phase == 2 && (debugPhase3 || (health <= phase3HealthThreshold && !bigRidurDestroyed));
}

float DirectionXBasedOnWallDistance(float x, float wallLeftX, float wallRightX)
{
    return std::abs(wallRightX - x) > std::abs(x - wallLeftX) ? 1.0f : -1.0f;
}

float WallAndOffsetBasedOnPlayerSide(float heroX, float wallLeftX, float wallRightX, float width)
{
    const bool rightIsFarther = std::abs(wallRightX - heroX) > std::abs(heroX - wallLeftX);
    return rightIsFarther ? wallRightX - width * 0.5f : wallLeftX + width * 0.5f;
}

bool IsOffScreen(float x, float y, float camX, float camY, float halfW, float halfH, float width, float height,
                 float errorX, float errorY)
{
    // With halfW 160, width 32 and errorX 8, a centre up to and including 184 from the camera
    // still counts as on screen.
    const bool inX = std::abs(x - camX) <= halfW + width - errorX;
    const bool inY = std::abs(y - camY) <= halfH + height - errorY;
    return !(inX && inY);
}

PatternPair ChoosePatterns(int numPatterns, const std::function<int(int, int)>& draw)
{
    // The cast drops the fraction: 4 patterns give n = 1 and the pair {1, 2}; 5 give n = 2, so a
    // is 1 or 2 and the pair {1, 2} or {3, 4}. The larger index, 2n, never passes numPatterns - 1.
    const int n = static_cast<int>((numPatterns - 1) * 0.5f);
    if (n < 1) return {0, 0};
    const int a = draw(1, n + 1);
    return {2 * a - 1, 2 * a};
}

int NextPattern(const PatternPair& pair, int conveyorNext, float coin)
{
    // Alternates between the two members; the coin matters only when the conveyors' next pattern
    // is neither of them. The pair {0, 0} gives 0 on every path.
    if (conveyorNext == pair.one) return pair.two;
    if (conveyorNext == pair.two) return pair.one;
    return coin < 0.5f ? pair.one : pair.two;
}

std::string_view IdleChoice(int phase, bool switchDue, float draw)
{
    // Phases other than 1 and 2 reach the empty answer unless a switch is due.
    if (switchDue) return "CallDirtToStart";
    if (phase == 2) return "SpinTopAttack";
    if (phase == 1) return draw < 0.2f ? "ShootRidur" : "JumpToRidurAttack";
    return {};
}

std::string_view PunchChoice(bool switch2Due, float heroDx, float draw)
{
    if (switch2Due) return "CallDirtToStart";
    // Strictly nearer: a hero exactly 64 away falls through to the even draw.
    if (std::abs(heroDx) < kPunchNearX) return "JumpToRidurAttack";
    return draw < 0.5f ? "JumpToRidurAttack" : "ShootRidur";
}

std::string_view RunToWallChoice(bool switch2Due, int phase)
{
    if (switch2Due) return "CallDirtToStart";
    if (phase == 2 || phase == 3) return "RidurBodyAttack";
    return "ShootRidur";
}

float FartCloudStep(float& speed)
{
    // The old speed is the distance moved, so it is saved before the slowdown. From 2.0 the steps
    // are 2.0, 1.5, 1.0, 0.5 and then 0, a drift of 5 in total.
    const float moved = speed;
    speed = std::max(speed - 0.5f, 0.0f);
    return moved;
}


// Needs left <= right and bottom <= top, since std::clamp is undefined for a reversed range.
engine::Vec2 Bounds::Clamp(engine::Vec2 p) const { return {std::clamp(p.x, left, right), std::clamp(p.y, bottom, top)}; }

bool InEntrance(engine::Vec2 p, float wallLeftX, float ceilingY)
{
    // A strip 80 wide that starts 8 below the ceiling and has no upper end.
    return p.y > ceilingY - 8.0f && p.x >= wallLeftX + 32.0f && p.x <= wallLeftX + 112.0f;
}

engine::Vec2 NormalisedOrZero(engine::Vec2 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length <= 0.00001f ? engine::Vec2{} : engine::Vec2{v.x / length, v.y / length};
}

// The three tests are independent, so counter 15 gives smoke and debris, and 0 or 105 all three.
// The order of draws is part of the result: position draws are made even if the spot is then
// refused, velocity draws only for debris that is really thrown.
std::vector<CutEffectSpawn> CutEffects(int counter, engine::Vec2 p, engine::Vec2 d, const Bounds& bounds, bool clamp,
                                       float wallLeftX, float ceilingY, const EffectDraws& draws)
{
    std::vector<CutEffectSpawn> out;
    // Only the starting point is clamped. The offsets added below can leave the bounds again, so
    // each spawn is tested at its own final position.
    if (clamp) p = bounds.Clamp(p);
    const auto allowed = [&](engine::Vec2 at) { return bounds.Contains(at) && !InEntrance(at, wallLeftX, ceilingY); };
    if (counter % 3 == 0 && allowed(p)) out.push_back({CutEffect::SMOKE, p, {}});
    if (counter % 5 == 0) {
        const float rx = draws.real(-16.0f, 16.0f);
        const float ry = static_cast<float>(draws.integer(-16, 15));
        // Each axis is scaled by its own part of d, so the scatter lies along the cut when rx and
        // ry agree and spreads around it otherwise. With d = (1, 0) only x moves.
        p = {p.x + d.x * rx, p.y + d.y * ry};   // stays moved for the spark below
        if (allowed(p)) {
            const float vx = draws.real(-2.0f, 2.0f);
            const float vy = draws.real(-4.0f, -2.0f);
            out.push_back({CutEffect::DEBRIS, p, {vx, vy}});
        }
    }
    if (counter % 7 == 0) {
        const float rx = draws.real(-16.0f, 16.0f);
        const float ry = static_cast<float>(draws.integer(-16, 15));
        engine::Vec2 offset{d.x * rx, d.y * ry};
        // A cut straight along one axis still throws its sparks off to one side.
        if (offset.x == 0.0f) offset.x += static_cast<float>(draws.integer(0, 11));
        // The nudge may itself be 0, so both parts can still be zero; NormalisedOrZero then yields
        // a zero motion instead of dividing by zero.
        if (offset.y == 0.0f) offset.y += static_cast<float>(draws.integer(0, 11));
        p = {p.x + offset.x, p.y + offset.y};
        if (allowed(p)) out.push_back({CutEffect::SPARK, p, NormalisedOrZero(offset)});
    }
    return out;
}

float MolehillAngleDegrees(engine::Vec2 d)
{
    // Up (0, 1) gives 90 - 90 = 0, and left (-1, 0) gives 90 - 180 = -90, which the last step
    // lifts to 270. std::fmod keeps the sign of its input, so that lift is needed.
    float angle = 90.0f - std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
    angle = std::fmod(angle, 360.0f);
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

float PointAtAngleDegrees(engine::Vec2 pos, engine::Vec2 q)
{
    // When both points coincide the vector is zero and the angle comes out as 0.
    const engine::Vec2 v = NormalisedOrZero({pos.x - q.x, pos.y - q.y});
    return std::atan2(v.y, v.x) * 180.0f / 3.14159265f;
}

// The caller feeds each result back in as u, so the turn builds up step by step. The aim's upper
// limit is at least groundY + 8, which keeps the clamp range valid even with the boss below the
// floor line.
engine::Vec2 HomingDirection(engine::Vec2 u, engine::Vec2 boss, engine::Vec2 hero, bool goingRight, float groundY)
{
    const float run = goingRight ? 1.0f : -1.0f;
    // The aim stays at least 8 below the boss unless the boss is near the floor.
    const engine::Vec2 aim{hero.x, std::clamp(hero.y, groundY, std::max(boss.y - 8.0f, groundY + 8.0f))};
    const engine::Vec2 toAim{aim.x - boss.x, aim.y - boss.y};
    const float length = std::sqrt(toAim.x * toAim.x + toAim.y * toAim.y);
    // A boss standing on its aim has no direction to it, so straight ahead is used to avoid
    // dividing by zero.
    const engine::Vec2 t = length < 1e-5f ? engine::Vec2{run, 0.0f} : engine::Vec2{toAim.x / length, toAim.y / length};
    engine::Vec2 result = u;
    // t.x * run is the forward part of the unit aim: positive ahead, negative behind. At -0.3 the
    // hero is about 17 degrees past straight down; beyond that u is kept.
    if (t.x * run > kHomingBehind) {
        const engine::Vec2 w = Utilities::CircularLerp(u, t, kHomingTurn, false);
        // Accepts the turn only if the sideways part does not grow in the running direction, so a
        // hero far ahead can't flatten the dive.
        if (goingRight ? w.x <= u.x : w.x >= u.x) result = w;
    }
    // A turn that carries x past zero would send the boss back the way it came; it ends pointing
    // straight down instead.
    if (goingRight ? result.x < 0.0f : result.x > 0.0f) result = {0.0f, -1.0f};
    return result;
}

Emergence EmergenceFor(float heroX, float cameraX, float wallLeftX, float wallRightX, float width, bool coinFloor)
{
    Emergence e;
    e.fromFloor = heroX < cameraX - kFloorExitLeftOfCentre || coinFloor;
    const float lo = wallLeftX + width * 0.5f;
    const float hi = wallRightX - width * 0.5f;
    // With walls at 0 and 320 and width 64, a hero at 10 gives column 32. A room narrower than the
    // boss would reverse the limits, so its middle is used.
    e.column = lo <= hi ? std::clamp(heroX, lo, hi) : (wallLeftX + wallRightX) * 0.5f;
    return e;
}

// Inclusive: sparks thrown at step 100 allow the next at 150. The caller has to record the new
// step itself.
bool SparksDue(int stageStep, int lastSparksStep)
{
    // Widened: the first sparks come after the smallest int.
    return static_cast<long long>(stageStep) >= static_cast<long long>(lastSparksStep) + kSparkGapSteps;
}

float ExitTimerAfterHit(float exitTimer) { return exitTimer < 1.3f ? 1.3f : exitTimer; }

float SlamDirection(float heroDx) { return heroDx > 0.0f ? 1.0f : -1.0f; }

// Covers a fixed share of the remaining gap, so it slows as it nears the target: from 0 toward 37
// it goes to 8.14, then about 14.49.
float AfterImageStep(float x, bool moving, float movingTarget)
{
    return moving ? x + (movingTarget - x) * 0.22f : x + (-6.0f - x) * 0.3f;
}

// Fully opaque at x >= 0, half at -3 and gone at -6, the resting place AfterImageStep heads for.
float AfterImageAlpha(float x) { return 1.0f - std::min(std::max(-x, 0.0f) / 6.0f, 1.0f); }

bool PullFrees(int pulls, bool hurtWhileStuck) { return pulls >= 2 || hurtWhileStuck; }

float FreeFramesPerSecond(bool hurtWhileStuck) { return hurtWhileStuck ? 50.0f : 30.0f; }

bool TopIsAtWall(engine::Vec2 p, float wallLeftX, float wallRightX, float groundY, float ceilingY)
{
    // These limits lie inside the ones TopClamp holds the top to, so a top pressed against a clamp
    // edge counts as at the wall.
    return p.x < wallLeftX + 4.0f || p.x > wallRightX - 4.0f || p.y < groundY - 12.0f || p.y > ceilingY - 20.0f;
}

bool TopCanLeave(engine::Vec2 p, float wallLeftX, float wallRightX, float groundY, float ceilingY)
{
    return p.x - 32.0f >= wallLeftX && p.x + 32.0f <= wallRightX && p.y >= groundY && p.y + 64.0f <= ceilingY;
}

engine::Vec2 TopLeaveAim(engine::Vec2 centre, float wallLeftX, float wallRightX, float groundY, float ceilingY)
{
    // Inside the box TopCanLeave accepts, by a margin so the top crosses into it; the room's middle
    // when the room is too small for one.
    constexpr float kInset = 8.0f;
    // For walls at 0 and 320 this gives 40 to 280. Each axis falls back to the middle on its own,
    // here when the walls are less than 80 apart.
    const float loX = wallLeftX + 32.0f + kInset, hiX = wallRightX - 32.0f - kInset;
    const float loY = groundY + kInset, hiY = ceilingY - 64.0f - kInset;
    const float x = loX <= hiX ? std::clamp(centre.x, loX, hiX) : (wallLeftX + wallRightX) * 0.5f;
    const float y = loY <= hiY ? std::clamp(centre.y, loY, hiY) : (groundY + ceilingY) * 0.5f;
    return {x, y};
}

engine::Vec2 TopClamp(engine::Vec2 p, float wallLeftX, float wallRightX, float groundY, float ceilingY)
{
    // The std::max keeps each upper limit from dropping below the lower one, which std::clamp
    // requires.
    return {std::clamp(p.x, wallLeftX, std::max(wallLeftX, wallRightX)),
            std::clamp(p.y, groundY - 16.0f, std::max(groundY - 16.0f, ceilingY - 16.0f))};
}

engine::Vec2 TopArcStart(float heroDx)
{
    constexpr float kHalfRoot2 = 0.7071068f;
    return {heroDx >= 0.0f ? kHalfRoot2 : -kHalfRoot2, kHalfRoot2};
}

std::string_view TopLandingChoice(bool switch3Due, float x, float wallLeftX, float wallRightX)
{
    if (switch3Due) return "ControlBigRidur";
    if (x > wallRightX - 96.0f || x < wallLeftX + 96.0f) return "RidurBodyAttack";
    return "WallSlamBackwards";
}

int BodyPassCount(bool firstOfFight, bool switch3Due, bool coin20)
{
    if (switch3Due) return 3;
    if (firstOfFight) return 4;
    return coin20 ? 3 : 4;
}

engine::Vec2 BodyDirection(int pass, float bossY, float groundY, float ceilingY)
{
    float y = -1.0f;
    // At 200 between a floor at 0 and a ceiling at 256, the floor is farther (200 against 56), so
    // the pass heads down with (0.5, -1). Halfway between them it goes up.
    if (pass == 0 || pass == 1) y = std::abs(bossY - groundY) > std::abs(bossY - ceilingY) ? -1.0f : 1.0f;
    const float x = pass == 3 ? 0.0f : (y < 0.0f ? 0.5f : -0.5f);
    return {x, y};
}

engine::Vec2 BodyEntryPoint(int pass, float cameraX, float cameraY, float halfWidth, float heroX, float wallLeftX,
                            float wallRightX)
{
    const auto snap = [](float v) { return std::round(v / 16.0f) * 16.0f; };
    float x = cameraX + halfWidth;
    switch (pass) {
    case 0: x = cameraX + 128.0f; break;
    case 1: x = cameraX - 16.0f; break;
    case 2: x = cameraX - 196.0f; break;
    case 3: x = std::max(heroX, cameraX - kFloorExitLeftOfCentre); break;
    default: break;
    }
    // Snapping comes before the slam pass's clamp, since rounding could push the column back into
    // the wall margin. With the right wall at 320, x = 300 snaps to 304 and is then held at 266,
    // which need not be a multiple of 16.
    x = snap(x);
    if (pass == 3) {
        const float lo = wallLeftX + kSlamColumnMargin;
        const float hi = wallRightX - kSlamColumnMargin;
        x = lo <= hi ? std::clamp(x, lo, hi) : (wallLeftX + wallRightX) * 0.5f;
    }
    return {x, snap(cameraY)};
}

bool BodyInsideArena(engine::Vec2 p, float wallLeftX, float wallRightX, float groundY, float ceilingY)
{
    constexpr float kError = 24.0f;
    // The test uses a point 32 above p: p.y + 32 >= groundY - 8 is the same as p.y >= groundY -
    // 40.
    return p.x >= wallLeftX - 32.0f + kError && p.x <= wallRightX + 32.0f - kError && p.y + 32.0f >= groundY - 32.0f + kError &&
           p.y + 32.0f <= ceilingY + 32.0f - kError;
}

float BodyMoundX(int pass, bool hit, float hitX, float entryX, float wallLeftX)
{
    if (pass == 2) return wallLeftX - 8.0f;
    if (!hit) return entryX;
    return pass == 3 ? hitX : hitX + 16.0f;
}

// --- the drill shot and the dirt-run shot ---

int ShotChargeLoops(bool hitNotBopped) { return hitNotBopped ? 1 : 5; }

engine::Vec2 ShotTarget(engine::Vec2 point, int phase, int facing, engine::Vec2 pathLocal)
{
    if (phase == 3) return point + pathLocal;
    // Taking the absolute value first puts a point from either side on the facing side: (-40, 10)
    // with facing 1 becomes (40, 2).
    return {std::abs(point.x) * static_cast<float>(facing), point.y - 8.0f};
}

float ShotEaseStep(float amplify, const PathEaseData& ease, int index, bool reversed)
{
    float target = 0.0f;
    float rate = 0.0f;
    if (!reversed) {
        target = index < ease.accelIndex ? ease.startSpeed : ease.finalSpeed;
        rate = ease.lerpSpeed;
    } else {
        // Below the split index the reversed run aims for its final speed, the mirror of the
        // forward branch, which suits a path taken from high indexes to low.
        target = index < ease.reverse_accelIndex ? ease.reverse_finalSpeed : ease.reverse_startSpeed;
        rate = ease.reverse_lerpSpeed;
    }
    // Holding the rate within 0 to 1 stops the term from overshooting its target. From 0 toward
    // 100 at rate 0.1 it goes 10, then 19.
    return amplify + std::clamp(rate, 0.0f, 1.0f) * (target - amplify);
}

float CentreFactorStep(float pointX, float& lastSign, float factor)
{
    const float sign = pointX >= 0.0f ? 1.0f : -1.0f;
    // A lastSign of 0 makes the product 0, so the first point can't flip the factor. Once it is -1
    // the first test fails for good.
    if (factor == 1.0f && sign * lastSign < 0.0f) factor = -1.0f;
    lastSign = sign;
    return factor;
}

float ShotStep(float amplify, float dt, float distance)
{
    // With amplify 120 and dt 0.02 the step is 4; if only 3 remain it moves 2.94 and leaves a
    // small gap.
    const float step = (amplify + kShotStepBegin) * dt;
    return step > distance ? 0.98f * distance : step;
}

std::string_view ShotCatchChoice(bool phase2Due, bool phase3Due, int phase, float draw)
{
    if (phase2Due) return "CallDirtToStart";
    if (phase3Due || phase == 3) return "ControlBigRidur";
    if (phase == 2) return draw < 0.5f ? "SpinTopAttack" : "RidurBodyAttack";
    return draw < 0.8f ? "JumpToRidurAttack" : "WallSlam";
}

bool DirtCallDue(bool changedOnce, int stageStep, int lastPatternChange)
{
    // Strictly more than 1500: after a change at step 1000 the next call is due at 2501.
    return !changedOnce || stageStep - lastPatternChange > 1500;
}

std::string_view DirtRunLeaveChoice(bool phase3Due, float draw)
{
    if (phase3Due) return "ControlBigRidur";
    if (draw < 0.5f) return "ShootRidur";
    if (draw < 0.75f) return "RidurBodyAttack";
    return "SpinTopAttack";
}

// --- the giant drill control ---

float WarningDebrisInterval(float distance)
{
    const float d = std::max(distance, 32.0f);
    // The square term passes the final 0.08 floor at a distance of about 122; at 200 it gives 0.24
    // - 0.01 = 0.23.
    return std::max(std::max(d * d * 0.000006f, 0.04f) - 0.01f, 0.08f);
}

bool HeroInCutscenePosition(float heroX, float cameraX) { return heroX >= cameraX - 128.0f && heroX <= cameraX - 96.0f; }

// Also answers +1 inside the stretch, so HeroInCutscenePosition has to be asked first to know when
// to stop.
int CutsceneWalkDirection(float heroX, float cameraX) { return heroX > cameraX - 96.0f ? -1 : 1; }

float CutscenePlaceX(float heroX, float cameraX) { return std::clamp(heroX, cameraX - 128.0f, cameraX - 96.0f); }

float DirtBlastMaxRadius(int levelWidthTiles, bool fromMe)
{
    // A room 20 tiles wide is 320 across, so the limit is 128 + 64 = 192, or 384 with fromMe.
    const float radius = static_cast<float>(levelWidthTiles * 16) * 0.4f + 64.0f;
    return fromMe ? radius * 2.0f : radius;
}

} // namespace ZoridOzavuvRules
