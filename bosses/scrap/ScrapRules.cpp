/*
 * Makes the choices of a boss fight from tables and plain facts passed in, and leaves moving
 * bodies and playing clips to the caller. Jumps and moves go the same way: the table is filtered
 * down to the indices allowed now, and one weighted draw picks among them. Results are indices
 * into the full table, so the caller must keep its order unchanged between choice and use. The
 * table readers log what they find amiss and still return a table, so the pickers carry their own
 * fallbacks. The swap rule also writes to cool-down marks that the caller owns.
 */
#include "bosses/scrap/ScrapRules.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "foundation/util/Utilities.hpp"

namespace ScrapRules {

// A record with MustBeOnWall also needs AllowFromWall: at a wall the first test drops it without
// that flag, and away from one the third test does.
std::vector<int> EligibleJumps(const std::vector<JumpScale>& jumps, const TakeOff& at)
{
    std::vector<int> out;
    for (size_t i = 0; i < jumps.size(); ++i) {
        const JumpScale& j = jumps[i];
        if (!j.AllowFromWall && at.atWall) continue;
        if (j.MustBeGrounded && !at.landed) continue;
        if (j.MustBeOnWall && !at.atWall) continue;
        // A run is told by its name here, so it can follow neither another run nor a fresh turn
        // toward the hero.
        if (j.name == kRun && (at.wasRunningLast || at.justTurnedToHero)) continue;
        out.push_back(static_cast<int>(i));
    }
    return out;
}

// Weights are looked up by table index, not by position in indices. With indices {0, 2} and
// weights {4, 9, 6} the total is 10: draws 0 to 3 give index 0 and draws 4 to 9 give index 2.
std::optional<int> PickWeighted(const std::vector<int>& indices, const std::vector<int>& weights)
{
    int total = 0;
    // A negative weight counts as 0. The second loop must clamp in the same way, or its running
    // sum would part from this total.
    for (int i : indices) total += std::max(0, weights[static_cast<size_t>(i)]);
    if (total <= 0) return std::nullopt;
    const int r = engine::Random::Range(0, total);
    int sum = 0;
    for (int i : indices) {
        sum += std::max(0, weights[static_cast<size_t>(i)]);
        if (r < sum) return i;
    }
    return std::nullopt;
}

int PickJump(const std::vector<JumpScale>& jumps, const TakeOff& at)
{
    std::vector<int> weights;
    for (const JumpScale& j : jumps) weights.push_back(j.Weight);
    if (const std::optional<int> pick = PickWeighted(EligibleJumps(jumps, at), weights)) return *pick;
    for (size_t i = 0; i < jumps.size(); ++i) {
        if (jumps[i].ScaleY != 0.0f) return static_cast<int>(i);
    }
    // This index is returned for an empty table too, so the caller must test for that before using
    // it.
    return 0;
}

float LaunchFactor(const JumpScale& jump, bool aboveCameraObject, bool aboveCameraCentre)
{
    float factor = jump.ScaleY;
    if (aboveCameraObject) {
        factor = std::clamp(factor, 0.0f, 1.2f);
        // The lower cap sits inside the first one, so being above the camera centre alone changes
        // nothing. A wall-only record of ScaleY 1.5 gives 1.2 above the camera object and 0.6 when
        // above the centre as well.
        if (jump.MustBeOnWall && aboveCameraCentre) factor = std::clamp(factor, 0.0f, 0.6f);
    }
    return factor;
}

bool StartsBagPhase(float health, bool heroDeadForGood)
{
    // The threshold itself counts, so health set to exactly 7 starts the phase.
    return health <= static_cast<float>(kNextPhaseThreshold) && !heroDeadForGood;
}

std::optional<int> FindMove(const std::vector<Move>& moves, std::string_view name)
{
    for (size_t i = 0; i < moves.size(); ++i) {
        if (moves[i].CoroutineName == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int> ChooseMove(const std::vector<Move>& moves, const MoveContext& at)
{
    // A record with no entry in a flag list passes, so a list left empty switches that test off.
    const auto flag = [](const std::vector<bool>& v, size_t i) { return i >= v.size() || v[i]; };
    std::vector<int> eligible;
    std::vector<int> weights;
    for (size_t i = 0; i < moves.size(); ++i) {
        // The weight is stored before the tests can skip the record, which keeps weights lined up
        // with the table indices in eligible.
        weights.push_back(moves[i].Weight);
        if (at.lastMove && *at.lastMove == static_cast<int>(i) && !moves[i].AllowRepeat) continue;
        if (moves[i].MustBeOnWall && !at.facingWall) continue;
        if (!flag(at.rightHeight, i) || !flag(at.extraConditions, i)) continue;
        eligible.push_back(static_cast<int>(i));
    }
    std::optional<int> pick = PickWeighted(eligible, weights);
    if (!at.facingWall) return pick;
    if (pick && moves[static_cast<size_t>(*pick)].CoroutineName != kThrowItem) return pick;
    // At a wall the air throw (or no move at all) gives way to the wall volley.
    if (const std::optional<int> wall = FindMove(moves, kThrowItemOnWall); wall && flag(at.rightHeight, static_cast<size_t>(*wall))) {
        return wall;
    }
    return pick;
}

// Both bounds are exclusive. With ground at 0, groundOffset 40, view top 300 and maxHeightOffset
// 60, the window is open between 40 and 240.
bool AtRightHeight(const Move& move, float bossY, float groundY, float viewTopY)
{
    if (move.maxHeightOffset == 0.0f || move.groundOffset == 0.0f) return true;
    return bossY > groundY + move.groundOffset && bossY < viewTopY - move.maxHeightOffset;
}

// Anything but an array gives an empty table, which CheckMoves still reports. Dropped records
// close up the table, so an index in the result can be lower than the one named in the log.
std::vector<Move> ReadMoves(const engine::Value& v, std::string_view owner)
{
    std::vector<Move> moves;
    for (size_t i = 0; v.IsArray() && i < v.Size(); ++i) {
        const engine::Value& r = v[i];
        Move m;
        m.CoroutineName = r["coroutineName"].AsString("");
        m.Weight = r["weight"].AsInt(0);
        m.CancelJump = r["cancelJump"].AsBool(false);
        m.AllowRepeat = r["allowRepeat"].AsBool(false);
        m.MustBeOnWall = r["mustBeOnWall"].AsBool(false);
        m.maxHeightOffset = r["maxHeightOffset"].AsFloat(0.0f);
        m.groundOffset = r["groundOffset"].AsFloat(0.0f);
        const bool known = std::find(std::begin(kMoveRoutines), std::end(kMoveRoutines), m.CoroutineName) != std::end(kMoveRoutines);
        if (!known) {
            engine::Log::Error(std::string(owner) + ": move " + std::to_string(i) + " names the routine \"" + m.CoroutineName +
                               "\", which the boss has not; dropped");
            continue;
        }
        if ((m.CoroutineName == kRollerBag || m.CoroutineName == kTeleportBag) && !m.CancelJump) {
            // These moves start a fresh movement routine when done: without the flag two would run.
            engine::Log::Error(std::string(owner) + ": move \"" + m.CoroutineName + "\" must end the jump; cancelJump set");
            m.CancelJump = true;
        }
        moves.push_back(std::move(m));
    }
    CheckMoves(moves, owner);
    return moves;
}

bool CheckMoves(const std::vector<Move>& moves, std::string_view owner)
{
    if (FindMove(moves, kThrowItemOnWall)) return true;
    engine::Log::Error(std::string(owner) + ": the move table has no \"ThrowItemOnWallCor\"; nothing stands in for the air throw at a wall");
    return false;
}

std::vector<JumpScale> ReadJumps(const engine::Value& v, std::string_view owner)
{
    std::vector<JumpScale> jumps;
    for (size_t i = 0; v.IsArray() && i < v.Size(); ++i) {
        const engine::Value& r = v[i];
        JumpScale j;
        j.name = r["name"].AsString("");
        j.ScaleX = r["scaleX"].AsFloat(1.0f);
        j.ScaleY = r["scaleY"].AsFloat(1.0f);
        j.Weight = r["weight"].AsInt(0);
        j.AllowMove = r["allowMove"].AsBool(true);
        j.AllowFromWall = r["allowFromWall"].AsBool(false);
        j.MustBeGrounded = r["mustBeGrounded"].AsBool(false);
        j.MustBeOnWall = r["mustBeOnWall"].AsBool(false);
        jumps.push_back(std::move(j));
    }
    CheckJumps(jumps, owner);
    return jumps;
}

bool CheckJumps(const std::vector<JumpScale>& jumps, std::string_view owner)
{
    bool ok = true;
    const std::string who(owner);
    const auto run = std::find_if(jumps.begin(), jumps.end(), [](const JumpScale& j) { return j.name == kRun; });
    // The end test must come first, since run points at no record when the name was not found.
    if (run == jumps.end() || run->ScaleY != 0.0f) {
        engine::Log::Error(who + ": the jump table has no \"run\" record of scaleY 0");
        ok = false;
    }
    if (jumps.size() < 3) {
        engine::Log::Error(who + ": the jump table has " + std::to_string(jumps.size()) + " records; the bag's hop is record 2");
        ok = false;
    }
    std::vector<int> weights;
    for (const JumpScale& j : jumps) weights.push_back(j.Weight);
    // Leaving a wall the boss counts as landed or not depending on where it clings: test both.
    for (int mask = 0; mask < 8; ++mask) {
        // Bits 1, 2 and 4 stand for wall, landed and after a run, so mask 5 is a take-off from a
        // wall, not landed, after a run. The turn flag can stay false, because EligibleJumps
        // treats it just like wasRunningLast.
        const TakeOff at{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, false};
        int total = 0;
        for (int i : EligibleJumps(jumps, at)) total += std::max(0, weights[static_cast<size_t>(i)]);
        if (total > 0) continue;
        engine::Log::Error(who + ": no jump of positive weight takes off " + (at.atWall ? "from a wall" : "from the ground") +
                           (at.landed ? ", landed" : ", in the air") + (at.wasRunningLast ? ", after a run" : "") +
                           "; a plain jump stands in");
        ok = false;
    }
    return ok;
}

// ---- junk ----

Swap DecideSwap(AttackPattern pattern, bool allowFood, int t, bool inMagicBag, const SwapChances& chances, SwapMarks& marks)
{
    // This pattern returns before the chances are drawn and leaves the marks alone.
    if (pattern == AttackPattern::ALL_BOMBS) return Swap::Bomb;
    // The comparison is strict: with the mark at -1, the first food can come at step 3000, since
    // 2999 is not above -1 + 3000.
    if (allowFood && t > marks.food + 3000 && Utilities::GetRandomPercent(chances.food)) {
        marks.food = t;
        return Swap::Food;
    }
    if (t > marks.potion + 1500 && Utilities::GetRandomPercent(chances.potion)) {
        marks.potion = t;
        return Swap::Potion;
    }
    // The chance is drawn before the bag is tested, so a piece in the bag still uses up a draw but
    // leaves the mark as it was.
    if (t > marks.bomb + 1500 && Utilities::GetRandomPercent(chances.bomb) && !inMagicBag) {
        marks.bomb = t;
        return Swap::Bomb;
    }
    return Swap::None;
}

int DrawShape(bool tyreAllowed)
{
    int shape = engine::Random::Range(0, kShapesDrawn);
    // The tyre must stay the last shape, because the second draw shuts it out just by ending one
    // lower.
    if (shape == kTyreShape && !tyreAllowed) shape = engine::Random::Range(0, kShapesDrawn - 1);
    return shape;
}

// The division drops the remainder: 12 gives 4 steps, while 30 and 50 both give 1. Above 50 it
// would come to 0.
std::optional<int> SpinInterval(int fps)
{
    if (fps <= 0 || fps > 50) return std::nullopt;
    return 50 / fps;
}

// The previous index goes as well as its neighbours: 3 leaves 0, 1, 5 and 6, and 0 leaves 2 to 6.
// A previous of -2 or lower leaves all seven.
std::vector<int> VolleyEligible(int previous)
{
    std::vector<int> out;
    for (int i = 0; i < 7; ++i) {
        if (std::abs(i - previous) > 1) out.push_back(i);
    }
    return out;
}

int PickVolley(int previous)
{
    std::vector<int> weights;
    for (const VolleyEntry& e : kVolley) weights.push_back(e.weight);
    // At least four entries stay eligible whatever the previous index, and their weights are
    // positive, so the draw finds one. After 3 the weights are 4, 6, 6 and 4, total 20.
    return PickWeighted(VolleyEligible(previous), weights).value_or(2);
}

// ---- roller and slam ----

float RollerSpeedFactor(int wallImpacts) { return 0.8f + 0.4f * static_cast<float>(wallImpacts); }

int GrindGap(int wallImpacts)
{
    if (wallImpacts == 1) return 9;
    if (wallImpacts == 2) return 8;
    return 10;
}

SlamDrop SlamDropPoint(float heroX, float viewTop, float leftWallX, float rightWallX, float ceilingY)
{
    const float left = leftWallX + 16.0f;
    const float right = rightWallX - 16.0f;
    SlamDrop d{};
    // Walls closer than 32 apart: the middle between them.
    d.bagX = left <= right ? std::clamp(heroX, left, right) : (leftWallX + rightWallX) * 0.5f;
    d.bagY = viewTop + 8.0f;
    // With the view top at 300 the bag is at 308 and the boss at 228; a ceiling at 250 brings the
    // boss down to 216. The bag's own height is not held by the ceiling.
    d.bossY = std::min(d.bagY - 80.0f, ceilingY - 34.0f);
    return d;
}

} // namespace ScrapRules
