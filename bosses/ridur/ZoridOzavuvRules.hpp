#pragma once
// The drill boss's decisions as plain numbers, so that the fight's thresholds, its wall tests and its
// dirt-pattern pair can be checked without a room.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace ZoridOzavuvRules {

inline constexpr float phase2HealthThreshold = 18.0f;
inline constexpr float phase3HealthThreshold = 6.0f;
inline constexpr float kWallTurnMargin = 64.0f;   // the run to the wall turns this far from it
inline constexpr float kPunchNearX = 64.0f;       // a hero nearer than this after a punch is dived at

bool ShouldMoveToPhase2(int phase, float health, bool debugPhase2);
bool ShouldMoveToPhase3(int phase, float health, bool bigRidurDestroyed, bool debugPhase3);

// +1 when the boss is farther from the right wall than from the left one, else -1 (ties -1).
float DirectionXBasedOnWallDistance(float x, float wallLeftX, float wallRightX);
// The x of the wall farther from the hero, half the boss's width inside (ties: the left wall).
float WallAndOffsetBasedOnPlayerSide(float heroX, float wallLeftX, float wallRightX, float width);
// Inclusive: the position lies in the view widened by the boss's size and narrowed by the margins.
bool IsOffScreen(float x, float y, float camX, float camY, float halfW, float halfH, float width, float height,
                 float errorX, float errorY);

// The odd/even pattern pair of a fight: (2a - 1, 2a) for a in [1, n], n = (numPatterns - 1) / 2.
// With fewer than three patterns there is no pair: both answers are 0 (solid dirt).
struct PatternPair {
    int one = -1;
    int two = -1;
};
// draw(lo, hiExclusive) gives a uniform integer.
PatternPair ChoosePatterns(int numPatterns, const std::function<int(int, int)>& draw);
// The next pattern to request given the conveyors' next one; coin is a uniform draw in [0, 1).
int NextPattern(const PatternPair& pair, int conveyorNext, float coin);

// What the idle state goes on to: an empty name for no change.
std::string_view IdleChoice(int phase, bool switchDue, float draw);
// After the punch's hold.
std::string_view PunchChoice(bool switch2Due, float heroDx, float draw);
// After the run to the wall.
std::string_view RunToWallChoice(bool switch2Due, int phase);

// The fart cloud: one step of its drift; answers the distance moved.
float FartCloudStep(float& speed);


// --- effects where the drill cuts ---

struct Bounds {
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    bool Contains(engine::Vec2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
    engine::Vec2 Clamp(engine::Vec2 p) const;
};
// The hole in the ceiling near the left wall the hero drops in by: nothing is thrown up there.
bool InEntrance(engine::Vec2 p, float wallLeftX, float ceilingY);

// The draws the effects make, in the order they make them: real(lo, hi) inclusive, integer(lo, hi)
// with both ends inclusive.
struct EffectDraws {
    std::function<float(float, float)> real;
    std::function<int(int, int)> integer;
};
enum class CutEffect { SMOKE, DEBRIS, SPARK };
struct CutEffectSpawn {
    CutEffect kind = CutEffect::SMOKE;
    engine::Vec2 at{};
    engine::Vec2 motion{};   // debris: its velocity; spark: its unit direction (zero when too short)
};
// The smoke (every 3rd step), debris (every 5th) and sparks (every 7th) of one step of the drill at p
// heading d. bounds: the screen, or the room when clamp (p is then first clamped into it).
std::vector<CutEffectSpawn> CutEffects(int counter, engine::Vec2 p, engine::Vec2 d, const Bounds& bounds, bool clamp,
                                       float wallLeftX, float ceilingY, const EffectDraws& draws);

// A molehill's turn: d's angle measured clockwise from +y, in [0, 360).
float MolehillAngleDegrees(engine::Vec2 d);
// The shot drill's turn toward local point q from its local position: the polar angle of (pos - q).
float PointAtAngleDegrees(engine::Vec2 pos, engine::Vec2 q);
// A unit vector, or zero when its length is at most 0.00001.
engine::Vec2 NormalisedOrZero(engine::Vec2 v);

inline constexpr float kTintAlpha = 130.0f / 255.0f;   // the phase-2 tint at full strength
inline constexpr float kBagOffsetX = 536.0f;           // the background bag from the level's left edge

// --- the jump-and-drill dive ---

inline constexpr float kDiveRunSpeed = 150.0f;
inline constexpr float kHomingTurn = 0.09f;          // of the way toward the hero per step
inline constexpr float kHomingBehind = -0.3f;        // a hero further behind than this is not homed on
inline constexpr float kFloorExitLeftOfCentre = 61.0f;
inline constexpr int kSparkGapSteps = 50;

// The dive's flight direction for the next step: u the current one (unit), boss and hero positions.
// It only ever steepens; a direction pointing backward becomes straight down.
engine::Vec2 HomingDirection(engine::Vec2 u, engine::Vec2 boss, engine::Vec2 hero, bool goingRight, float groundY);
// Where the boss bursts back out: the hero's column kept half the boss's width inside the walls;
// fromFloor when the hero is well left of the camera's centre, else the coin (true: floor) decides.
struct Emergence {
    float column = 0.0f;
    bool fromFloor = true;
};
Emergence EmergenceFor(float heroX, float cameraX, float wallLeftX, float wallRightX, float width, bool coinFloor);
// Landing sparks are thrown at most once per 50 stage steps.
bool SparksDue(int stageStep, int lastSparksStep);
// A hit during the landing pause ends it 0.1 s later; a later hit changes nothing.
float ExitTimerAfterHit(float exitTimer);
inline constexpr float kDiveExitSeconds = 1.4f;

// --- the wall slam ---

inline constexpr float kSlamSpeed = 425.0f;
inline constexpr float kRecoilStart = 400.0f;   // the knock-back off the wall, 100 less each step
// +1 toward a hero on the right, else -1 (a hero level with the boss: -1).
float SlamDirection(float heroDx);
// One step of an after-image's local x: toward its target (37 purple, 64 blue) by 22 % while the boss
// skates, back to -6 by 30 % once it stops.
float AfterImageStep(float x, bool moving, float movingTarget);
// Its alpha once the boss has stopped: fades out as it slides behind the boss.
float AfterImageAlpha(float x);
// Whether a pull ends the stuck arm: the second pull, or any pull after a hit while stuck.
bool PullFrees(int pulls, bool hurtWhileStuck);
// The free animation's speed: faster after a hit while stuck.
float FreeFramesPerSecond(bool hurtWhileStuck);

// --- the spinning top ---

inline constexpr int kTopHomingSteps = 350;
// Near a wall, the floor line or the ceiling: the top turns harder there.
bool TopIsAtWall(engine::Vec2 p, float wallLeftX, float wallRightX, float groundY, float ceilingY);
// Room to change back: 32 from both walls, at or above the floor line, 64 below the ceiling.
bool TopCanLeave(engine::Vec2 p, float wallLeftX, float wallRightX, float groundY, float ceilingY);
// The top stays within the walls and between 16 below the floor line and 16 below the ceiling.
// Where the top heads to change back: the view's centre kept inside the room's change-back box.
engine::Vec2 TopLeaveAim(engine::Vec2 centre, float wallLeftX, float wallRightX, float groundY, float ceilingY);
engine::Vec2 TopClamp(engine::Vec2 p, float wallLeftX, float wallRightX, float groundY, float ceilingY);
// An arc's first aim: up at 45 degrees toward the hero (a hero level with the boss: toward +x).
engine::Vec2 TopArcStart(float heroDx);
// Where the top goes after landing.
std::string_view TopLandingChoice(bool switch3Due, float x, float wallLeftX, float wallRightX);

// --- the drill body attack ---

inline constexpr float kBodyFastSpeed = 350.0f;
inline constexpr float kBodySlowSpeed = 120.0f;
inline constexpr float kBodySpawnDist = 175.0f;
inline constexpr float kSlamColumnMargin = 54.0f;
// Four passes the first time in a fight; later three with 20 % (the coin); three when phase 3 is due.
int BodyPassCount(bool firstOfFight, bool switch3Due, bool coin20);
// A pass's heading (not normalised): passes 2 and 3 go down, 0 and 1 away from the nearer of floor
// and ceiling; sideways half as much, against the vertical, none on the slam pass (3).
engine::Vec2 BodyDirection(int pass, float bossY, float groundY, float ceilingY);
// Where a pass breaks into the room, on the camera's row (snapped to 16s): by pass, relative to the
// camera; the slam pass over the hero, never within 54 of a wall.
engine::Vec2 BodyEntryPoint(int pass, float cameraX, float cameraY, float halfWidth, float heroX, float wallLeftX,
                            float wallRightX);
// Inside the room widened by 8 at the sides, from 40 below the floor line to 24 below the ceiling.
bool BodyInsideArena(engine::Vec2 p, float wallLeftX, float wallRightX, float groundY, float ceilingY);
// The entry mound's x: 16 past the line cast's hit (none added on the slam pass), the left wall's
// outside on pass 2; a cast that met nothing puts it at the entry point's x instead.
float BodyMoundX(int pass, bool hit, float hitX, float entryX, float wallLeftX);

// --- the drill shot and the dirt-run shot ---

// How the shot drill speeds up and slows down along one path, each way.
struct PathEaseData {
    int accelIndex = 0;
    float startSpeed = 0.0f;
    float finalSpeed = 0.0f;
    float lerpSpeed = 0.0f;
    int reverse_accelIndex = 0;
    float reverse_startSpeed = 0.0f;
    float reverse_finalSpeed = 0.0f;
    float reverse_lerpSpeed = 0.0f;
};
inline constexpr float kShotStepBegin = 80.0f;
inline constexpr float kDirtRunSpeed = 150.0f;
inline constexpr float kDirtRunCentreNear = 8.0f;
// Charge loops before the shot: five, one once a blow (not a bop) has landed in the state.
int ShotChargeLoops(bool hitNotBopped);
// A path point as the drill's target in its parent's frame: mirrored to the facing side and 8 lower
// in phases 1 and 2; in phase 3 offset by the path object's own position, unmirrored.
engine::Vec2 ShotTarget(engine::Vec2 point, int phase, int facing, engine::Vec2 pathLocal);
// One step of the eased speed term toward the path's target speed at that point index.
float ShotEaseStep(float amplify, const PathEaseData& ease, int index, bool reversed);
// The centre path crosses x = 0 once: the factor turns -1 for good when this point's side differs
// from the last one's. lastSign is 0 before the first point and is updated.
float CentreFactorStep(float pointX, float& lastSign, float factor);
// The distance flown in one step: never past the target (98 % of the way when it would be).
float ShotStep(float amplify, float dt, float distance);
// After the catch.
std::string_view ShotCatchChoice(bool phase2Due, bool phase3Due, int phase, float draw);
// The dirt is called in the first time, then only once 1500 stage steps have passed since the last change.
bool DirtCallDue(bool changedOnce, int stageStep, int lastPatternChange);
std::string_view DirtRunLeaveChoice(bool phase3Due, float draw);

// --- the giant drill control ---

// Seconds between warning debris while the machine comes in: 0.08 while the arm target is within
// 122 of the reference line, growing with the square of the distance beyond.
float WarningDebrisInterval(float distance);

// --- the true ending ---

// The hero watches the machine's end from 96 to 128 left of the view's centre (both ends inside).
bool HeroInCutscenePosition(float heroX, float cameraX);
// -1 (walk left) when the hero is right of that stretch, else +1.
int CutsceneWalkDirection(float heroX, float cameraX);
// A walk that has not arrived by then is cut short and the hero is put in place: dirt it cannot
// dig or a wall would otherwise hold the ending forever, or leave him outside the cutscene's shot.
inline constexpr float kCutsceneWalkGiveUpSeconds = 10.0f;
// Where a cut-short walk puts the hero: the nearest point of that stretch (his x when inside it).
float CutscenePlaceX(float heroX, float cameraX);
// The dirt-clearing blast stops growing here: 40 % of the room's width plus 64, doubled from the wall.
float DirtBlastMaxRadius(int levelWidthTiles, bool fromMe);

} // namespace ZoridOzavuvRules
