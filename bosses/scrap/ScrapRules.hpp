#pragma once
// The scrap boss's tables and the choices made from them, apart from the scene: which jumps and
// moves may come next and the weighted pick among them, the wall-throw stand-in, the launch caps,
// the bag-phase test at a jump apex, the junk's swap for an item, the wall volley's pick, the
// roller's speed and where the bag slam drops. The tables are checked as they load.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.hpp"

namespace ScrapRules {

inline constexpr int kNextPhaseThreshold = 7;
inline constexpr std::string_view kRun = "run";
inline constexpr std::string_view kThrowItem = "ThrowItemCor";
inline constexpr std::string_view kThrowItemOnWall = "ThrowItemOnWallCor";
inline constexpr std::string_view kRollerBag = "RollerBagCor";
inline constexpr std::string_view kTeleportBag = "TeleportBagCor";
inline constexpr std::string_view kMoveRoutines[] = {kThrowItem, kThrowItemOnWall, kRollerBag, kTeleportBag};

struct Move {
    std::string CoroutineName;
    int Weight = 0;
    bool CancelJump = false;
    bool AllowRepeat = false;
    bool MustBeOnWall = false;
    float maxHeightOffset = 0.0f;
    float groundOffset = 0.0f;
};

struct JumpScale {
    std::string name;
    float ScaleX = 1.0f;
    float ScaleY = 1.0f;
    int Weight = 0;
    bool AllowMove = true;
    bool AllowFromWall = false;
    bool MustBeGrounded = false;
    bool MustBeOnWall = false;
};

// Where the boss stands as it takes off.
struct TakeOff {
    bool atWall = false;
    bool landed = false;
    bool wasRunningLast = false;
    bool justTurnedToHero = false;
};

// The jump records that may come next, by index in table order.
std::vector<int> EligibleJumps(const std::vector<JumpScale>& jumps, const TakeOff& at);
// A weighted pick among the indices (the engine's global generator, one draw): the first index whose
// running weight sum exceeds a draw in [0, total). Nothing with a positive weight: none.
std::optional<int> PickWeighted(const std::vector<int>& indices, const std::vector<int>& weights);
// The jump taken from here; when nothing is eligible (a table the load check let through), the
// first jump record that is no run stands in, else record 0.
int PickJump(const std::vector<JumpScale>& jumps, const TakeOff& at);

// Launch factor of a jump: ScaleY, held to 1.2 when the boss is above the camera object and to 0.6
// for a wall-only record above the camera centre.
float LaunchFactor(const JumpScale& jump, bool aboveCameraObject, bool aboveCameraCentre);

// At a jump apex: the bag phase starts at 7 health or less, never while the hero is dead for good.
bool StartsBagPhase(float health, bool heroDeadForGood);

// What a move check knows about each move record besides the record.
struct MoveContext {
    std::optional<int> lastMove;        // index of the last move, none at first
    bool facingWall = false;
    std::vector<bool> rightHeight;      // per record: IsAtRightHeightForMove
    std::vector<bool> extraConditions;  // per record: SatisfiesExtraConditions
};
// The move a check starts, by index, or none: the weighted pick among the eligible records, then
// the wall throw standing in at a wall for no pick or an air throw (when it passes its height test).
std::optional<int> ChooseMove(const std::vector<Move>& moves, const MoveContext& at);
// Index of the first wall-throw record, none without one.
std::optional<int> FindMove(const std::vector<Move>& moves, std::string_view name);
// The height window of a move: open when either offset is 0, else above ground + groundOffset and
// below the view's top − maxHeightOffset.
bool AtRightHeight(const Move& move, float bossY, float groundY, float viewTopY);

// Table reading. A record naming no move routine is logged and dropped; a table without a wall
// throw is logged. A jump table without a "run" of ScaleY 0, with fewer than three records, or
// leaving some take-off with nothing eligible of positive weight is logged.
std::vector<Move> ReadMoves(const engine::Value& v, std::string_view owner);
std::vector<JumpScale> ReadJumps(const engine::Value& v, std::string_view owner);
bool CheckMoves(const std::vector<Move>& moves, std::string_view owner);
bool CheckJumps(const std::vector<JumpScale>& jumps, std::string_view owner);

// ---- junk ----

enum class AttackPattern : int { NORMAL = 0, ALL_BOMBS = 1 };
enum class TyrePreference : int { NORMAL = 0, NONE = 1, FORCE = 2 };
enum class ThrowableType : int { UNUSED = 0, Diagonal = 1, Arch = 2 };
enum class Swap : int { None = 0, Bomb, Food, Potion };

// The cool-down marks shared by every piece (stage steps; −1 when none yet).
struct SwapMarks {
    int rat = -1;
    int food = -1;
    int potion = -1;
    int bomb = -1;
    void Reset() { *this = {}; }
};
struct SwapChances {
    float food = 0.0f;
    float potion = 0.0f;
    float bomb = 0.0f;
};
// The swap rule at stage step t; a swap it makes sets its mark. Chances are drawn in order, each only
// when the tests before it failed.
Swap DecideSwap(AttackPattern pattern, bool allowFood, int t, bool inMagicBag, const SwapChances& chances, SwapMarks& marks);

// The shape a throw draws among the first seven (index 6 the tyre): a tyre it may not take is drawn
// again among the first six.
int DrawShape(bool tyreAllowed);
inline constexpr int kTyreShape = 6;
inline constexpr int kShapesDrawn = 7;

// Turn interval of a spinning piece: 50 / fps steps; fps outside 1..50 is no interval.
std::optional<int> SpinInterval(int fps);

// The wall volley's table (x, weight, speed) and the pick that never takes a neighbour of prev.
struct VolleyEntry {
    float x;
    int weight;
    float speed;
};
inline constexpr VolleyEntry kVolley[7] = {{0.9f, 4, 450.0f}, {0.8f, 6, 425.0f}, {0.7f, 8, 400.0f}, {0.6f, 4, 375.0f},
                                           {0.5f, 8, 350.0f}, {0.4f, 6, 325.0f}, {0.3f, 4, 300.0f}};
std::vector<int> VolleyEligible(int previous);
int PickVolley(int previous);

// ---- roller and slam ----

float RollerSpeedFactor(int wallImpacts);
// Steps to the next grind sound after one, by the impacts so far.
int GrindGap(int wallImpacts);

struct SlamDrop {
    float bagX;
    float bagY;
    float bossY;
};
// The bag over the hero, 16 inside the walls either side, 8 over the view's top; the boss 80 under it
// but never higher than 34 under the ceiling.
SlamDrop SlamDropPoint(float heroX, float viewTop, float leftWallX, float rightWallX, float ceilingY);

} // namespace ScrapRules
