/*
 * Holds the rules for picking a boss's next move and its ship attacks, with no access to the
 * scene. The readers turn table data into records and drop those whose routine the boss does not
 * know, and the two Has checks then log tables that can run dry. In play, IsLegalMove judges a
 * single record and DrawByWeight picks an index. For ship attacks the table is filtered first and
 * then queued, and the queue's indices refer to the very list it was given. The functions keep no
 * state of their own.
 */
#include "bosses/tinker/TinkerRules.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"

namespace TinkerRules {

// The order matters: submerged and test mode first reject what they bar, then let the rest through
// without the repeat check. A Both move counts as not Floor and is refused while submerged. With
// current null nothing counts as a repeat.
bool IsLegalMove(const Move& move, bool allowRepeat, bool submerged, bool testMode, const Move* current)
{
    if (submerged && (move.HatchType != HatchKind::Floor || move.PreventDuringSubmerged)) return false;
    if (testMode && !move.IncludeInTest) return false;
    if (submerged || allowRepeat || testMode) return true;
    // The record, not its routine: two records of one routine may follow each other.
    return current != &move;
}

int DrawByWeight(const std::vector<int>& weights)
{
    int total = 0;
    for (int w : weights) total += std::max(0, w);
    if (total <= 0) return -1;
    // Walks the running sum until it passes r. Weights 100, -5 and 50 add up to 150: r from 0 to
    // 99 gives index 0, from 100 to 149 index 2, and the negative one cannot be drawn. This relies
    // on Range leaving out its upper end.
    const int r = engine::Random::Range(0, total);
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        sum += std::max(0, weights[i]);
        if (r < sum) return static_cast<int>(i);
    }
    return -1;
}

// Exactly half counts as reached: 50 of 100 is true.
bool AtHalfHealth(float health, float fullHealth) { return health <= fullHealth * 0.5f; }

// Works on its own copy, so the caller's full table can be filtered again for another room.
// Indices into the result do not match the full table.
std::vector<SubmarineMove> FilterSubmarineMoves(std::vector<SubmarineMove> moves, bool testMode, bool roomHasPipe)
{
    std::erase_if(moves, [&](const SubmarineMove& m) { return (testMode && !m.IncludeInTest) || (m.RequiresPipe && !roomHasPipe); });
    return moves;
}

std::vector<int> CreateSubmarineQueue(const std::vector<SubmarineMove>& moves, bool atHalfHealth, bool forceHalfHealthMoveAtStart)
{
    std::vector<int> eligible;
    for (size_t i = 0; i < moves.size(); ++i) {
        const SubmarineMove& m = moves[i];
        const bool after = m.OnlyAfterHalfHealth, before = m.OnlyBeforeHalfHealth;
        // A record with both flags or neither fits any health. HasShipAttackAtEveryHealth repeats
        // this test, so change the two together.
        if ((after && before) || (!after && !before) || (after && atHalfHealth) || (before && !atHalfHealth)) {
            eligible.push_back(static_cast<int>(i));
        }
    }
    // One draw per place from the ones not yet placed.
    const int count = static_cast<int>(eligible.size());
    for (int i = 0; i < count; ++i) std::swap(eligible[static_cast<size_t>(i)], eligible[static_cast<size_t>(engine::Random::Range(i, count))]);
    if (forceHalfHealthMoveAtStart && atHalfHealth) {
        const auto it = std::find_if(eligible.begin(), eligible.end(),
                                     [&](int i) { return moves[static_cast<size_t>(i)].OnlyAfterHalfHealth; });
        // Brings the first after-half record to the front and moves those before it back by one,
        // keeping their order: 4, 1, 3 with 3 chosen becomes 3, 4, 1.
        if (it != eligible.end()) std::rotate(eligible.begin(), it, it + 1);
    }
    std::vector<int> queue;
    for (int i : eligible) {
        // Repeats are added after the shuffle, so they stay next to each other. A count below 1
        // still gives one entry.
        for (int n = 0; n < std::max(1, moves[static_cast<size_t>(i)].TimesPerWave); ++n) queue.push_back(i);
    }
    return queue;
}

int RoundHalfEven(float x) { return static_cast<int>(std::nearbyint(x)); }

int ScoopedWeight(int weight)
{
    const int w = RoundHalfEven(static_cast<float>(weight) * 0.5f);
    // A weight of 0 or less also comes out as 1, so scooping makes an undrawable move drawable.
    return w < 2 ? 1 : w;
}

BarSlots HealthBarSlots(float fullHealth, float fullHealthWithoutZirovemare)
{
    // One slot stands for two points of health: 25 gives 12.5 and so 12, 27 gives 13.5 and so 14.
    return {RoundHalfEven(fullHealth * 0.5f), RoundHalfEven(fullHealthWithoutZirovemare * 0.5f)};
}

bool Known(const std::vector<std::string_view>& routines, std::string_view name)
{
    return std::find(routines.begin(), routines.end(), name) != routines.end();
}

// Does not check the routine name; ReadMoves does that. The fallbacks repeat the initial values in
// Move and have to be kept in step with them.
Move ReadMove(const engine::Value& v)
{
    Move m;
    m.Coroutine = v["coroutine"].AsString("");
    const int type = v["hatchType"].AsInt(0);
    // A number other than 1 or 2 is read as Floor.
    m.HatchType = type == 1 ? HatchKind::Window : type == 2 ? HatchKind::Both : HatchKind::Floor;
    m.GetOutOfHatch = v["getOutOfHatch"].AsBool(false);
    m.Kinematic = v["kinematic"].AsBool(false);
    m.CanInterrupt = v["canInterrupt"].AsBool(true);
    m.PreventDuringSubmerged = v["preventDuringSubmerged"].AsBool(false);
    m.IncludeInTest = v["includeInTest"].AsBool(false);
    m.PlaysGetInHatchAnimation = v["playsGetInHatchAnimation"].AsBool(true);
    m.CustomHatchIn = v["customHatchIn"].AsString("");
    m.CustomHatchOut = v["customHatchOut"].AsString("");
    m.LockX = v["lockX"].AsBool(true);
    m.Weight = v["weight"].AsInt(100);
    m.DefaultIfHatchTooCloseToScreenTop = v["defaultIfHatchTooCloseToScreenTop"].AsString("");
    m.CanBeHurtByLava = v["canBeHurtByLava"].AsBool(false);
    m.Scoopable = v["scoopable"].AsBool(false);
    m.MinDistAboveLavaIfSubmerged = v["minDistAboveLavaIfSubmerged"].AsInt(8);
    return m;
}

std::vector<Move> ReadMoves(const engine::Value& v, const std::vector<std::string_view>& routines, std::string_view owner)
{
    std::vector<Move> moves;
    // Data that is not an array gives an empty list. The logged index is the place in the data,
    // which differs from the place in the result once a record has been dropped.
    for (size_t i = 0; v.IsArray() && i < v.Size(); ++i) {
        Move m = ReadMove(v[i]);
        if (!Known(routines, m.Coroutine)) {
            engine::Log::Error(std::string(owner) + ": move " + std::to_string(i) + " names the routine \"" + m.Coroutine +
                               "\", which the boss has not; dropped");
            continue;
        }
        moves.push_back(std::move(m));
    }
    return moves;
}

std::vector<SubmarineMove> ReadSubmarineMoves(const engine::Value& v, const std::vector<std::string_view>& routines,
                                              std::string_view owner)
{
    std::vector<SubmarineMove> moves;
    for (size_t i = 0; v.IsArray() && i < v.Size(); ++i) {
        SubmarineMove m;
        m.Coroutine = v[i]["coroutine"].AsString("");
        m.TimesPerWave = v[i]["timesPerWave"].AsInt(1);
        m.IncludeInTest = v[i]["includeInTest"].AsBool(false);
        m.OnlyAfterHalfHealth = v[i]["onlyAfterHalfHealth"].AsBool(false);
        m.OnlyBeforeHalfHealth = v[i]["onlyBeforeHalfHealth"].AsBool(false);
        m.RequiresPipe = v[i]["requiresPipe"].AsBool(false);
        if (!Known(routines, m.Coroutine)) {
            engine::Log::Error(std::string(owner) + ": ship attack " + std::to_string(i) + " names the routine \"" + m.Coroutine +
                               "\", which the boss has not; dropped");
            continue;
        }
        // Raised to 1 rather than dropped, so the attack stays in the table.
        if (m.TimesPerWave < 1) {
            engine::Log::Error(std::string(owner) + ": ship attack \"" + m.Coroutine + "\" comes " + std::to_string(m.TimesPerWave) +
                               " times a wave; taken as 1");
            m.TimesPerWave = 1;
        }
        moves.push_back(std::move(m));
    }
    return moves;
}

bool HasShipAttackAtEveryHealth(const std::vector<SubmarineMove>& moves, bool testMode, std::string_view owner)
{
    // Runs the real filter and then the queue's health test, so it answers whether a queue built
    // for that case would have an entry.
    auto eligible = [&](bool half, bool pipe) {
        for (const SubmarineMove& m : FilterSubmarineMoves(moves, testMode, pipe)) {
            const bool after = m.OnlyAfterHalfHealth;
            const bool before = m.OnlyBeforeHalfHealth;
            if ((after && half) || (before && !half) || after == before) return true;
        }
        return false;
    };
    // A pipe is not known yet: the pipe-free records must carry a room without one.
    bool ok = true;
    for (bool half : {false, true}) {
        const bool withPipe = eligible(half, true);
        // Records usable without a pipe are also usable with one, so a failure with a pipe covers
        // both rooms. The loop goes on after a gap so that each half of the health gets its own
        // line.
        if (withPipe && eligible(half, false)) continue;
        ok = false;
        engine::Log::Error(std::string(owner) + ": the ship attack table has nothing " + (half ? "at or under" : "over") + " half health" +
                           (withPipe ? " in a room without a pipe" : "") + "; the ship waits between attacks until the health changes");
    }
    return ok;
}

bool HasDrawableMove(const std::vector<Move>& moves, bool testMode, std::string_view owner)
{
    // Two moves of positive weight (or one that may follow itself) keep the draw alive after any move.
    int drawable = 0;
    for (const Move& m : moves) {
        // Repeats are allowed here because the count is of moves drawable at all; the threshold
        // below accounts for repeats.
        if (m.Weight > 0 && IsLegalMove(m, true, false, testMode, nullptr)) ++drawable;
    }
    // In test mode a move may follow itself, so one is enough. Otherwise a single move would be
    // barred right after its own turn and leave nothing to draw.
    const bool ok = drawable >= (testMode ? 1 : 2);
    if (!ok) {
        engine::Log::Error(std::string(owner) + ": the hatch move table has " + std::to_string(drawable) +
                           " drawable move(s); the start move stands in when the draw comes up empty");
    }
    return ok;
}

} // namespace TinkerRules
