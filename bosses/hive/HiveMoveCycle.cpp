/*
 * Decides which move the boss makes next, using cooldowns, recent hits and anger counted on its
 * own step clock. LoadTable turns the data into move entries, dropping those with unknown names.
 * Tick advances the clock and lets hit counts and anger expire, OnHit feeds the counts, Choose
 * picks an entry and stamps its use, and OnStateEnd restarts the cooldowns when the move is over.
 * Indices passed around are positions in m_States, while the conditions, random draws and forced
 * choice come from the caller's functions.
 */
#include "bosses/hive/HiveMoveCycle.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/Log.hpp"

namespace HiveMoveCycle {

namespace {
// These strings are the keys matched against CoroutineName in the data, so renaming one here makes
// LoadTable drop the moves that use it.
constexpr std::array<std::pair<std::string_view, Move>, 4> kMoves = {{
    {"FlightCor", Move::FlightCor}, {"BoomerangCor", Move::BoomerangCor},
    {"NetCatchCor", Move::NetCatchCor}, {"DirtballCor", Move::DirtballCor},
}};
constexpr std::array<std::pair<std::string_view, Condition>, 10> kConditions = {{
    {"IsWalkingOnGround", Condition::IsWalkingOnGround}, {"IsPlayerInNetRange", Condition::IsPlayerInNetRange},
    {"IsZerarFree", Condition::IsZerarFree}, {"IsFarFromZerarX", Condition::IsFarFromZerarX},
    {"IsFarFromZerar", Condition::IsFarFromZerar}, {"IsFarFromWallForNet", Condition::IsFarFromWallForNet},
    {"IsFacingZerar", Condition::IsFacingZerar}, {"IsDirtAbove", Condition::IsDirtAbove},
    {"FacingWall", Condition::FacingWall}, {"CanJumpOverFacingWall", Condition::CanJumpOverFacingWall},
}};

// A list that is not an array means no conditions and succeeds. On an unknown name it returns
// false with out partly filled, so the caller must discard the entry; skipping just that condition
// would let the move run where the data forbids it.
bool ReadConditions(const engine::Value& list, std::vector<Condition>& out, const std::string& move)
{
    if (!list.IsArray()) return true;
    for (size_t i = 0; i < list.Size(); ++i) {
        const std::string name = list[i].AsString("");
        const std::optional<Condition> c = ConditionByName(name);
        if (!c) {
            engine::Log::Error("hive boss move table: condition \"" + name + "\" of move \"" + move +
                               "\" names nothing; the move is dropped");
            return false;
        }
        out.push_back(*c);
    }
    return true;
}
} // namespace

std::optional<Move> MoveByName(std::string_view name)
{
    for (const auto& [n, m] : kMoves)
        if (n == name) return m;
    return std::nullopt;
}

std::optional<Condition> ConditionByName(std::string_view name)
{
    for (const auto& [n, c] : kConditions)
        if (n == name) return c;
    return std::nullopt;
}

// The returned view points at a string literal and stays valid; a move outside the table gives an
// empty view.
std::string_view NameOf(Move move)
{
    for (const auto& [n, m] : kMoves)
        if (m == move) return n;
    return {};
}

// Dropped entries leave no gap, so a position in the result can differ from the one in the data:
// if the second of three is dropped, the third ends up at index 1.
std::vector<HiveZiroveState> LoadTable(const engine::Value& states)
{
    std::vector<HiveZiroveState> table;
    if (!states.IsArray()) return table;
    for (size_t i = 0; i < states.Size(); ++i) {
        const engine::Value& v = states[i];
        HiveZiroveState s;
        s.CoroutineName = v["CoroutineName"].AsString("");
        const std::optional<Move> move = MoveByName(s.CoroutineName);
        if (!move) {
            engine::Log::Error("hive boss move table: routine \"" + s.CoroutineName + "\" names nothing; the move is dropped");
            continue;
        }
        s.move = *move;
        s.UsesGeneralCooldown = v["UsesGeneralCooldown"].AsBool(true);
        s.Cooldown = v["Cooldown"].AsFloat(10.0f);
        s.AllowedWhenAngry = v["AllowedWhenAngry"].AsBool(false);
        s.AllowedAsBopReaction = v["AllowedAsBopReaction"].AsBool(false);
        if (!ReadConditions(v["ConditionNames"], s.ConditionNames, s.CoroutineName)) continue;
        if (!ReadConditions(v["AsBopReactionConditionNames"], s.AsBopReactionConditionNames, s.CoroutineName)) continue;
        table.push_back(std::move(s));
    }
    return table;
}

bool Cycle::Tick(bool moveRunning)
{
    // Each count is forgotten once its window runs out, and OnHit refills the window, so hits add
    // up as long as the gaps between them stay short.
    if (m_HitTimer > 0 && --m_HitTimer == 0) m_HitCount = 0;
    if (m_BopTimer > 0 && --m_BopTimer == 0) m_BoppedCount = 0;
    ++m_ChooseMoveTimer;
    // The idle count keeps its value while a move runs, so separate pauses add up. At the limit it
    // is cleared either way, and true is returned only if anger really ended here.
    if (!moveRunning && ++m_AngryTimer >= kAngryIdleSteps) {
        const bool wasAngry = m_Angry;
        ClearAnger();
        return wasAngry;
    }
    return false;
}

// A bop counts in both tallies whoever caused it; a hit that is neither a bop nor from the hero
// changes nothing.
void Cycle::OnHit(bool bop, bool fromHero)
{
    if (bop) {
        ++m_BoppedCount;
        m_BopTimer = kBopWindow;
    }
    if (fromHero || bop) {
        ++m_HitCount;
        m_HitTimer = kHitWindow;
    }
}

// An empty condition list passes. Evaluation stops at the first condition that fails.
bool Cycle::Available(const HiveZiroveState& s, const std::vector<Condition>& conditions, const Evaluate& evaluate) const
{
    if (m_Angry && !s.AllowedWhenAngry) return false;
    for (Condition c : conditions)
        if (!evaluate(c)) return false;
    return true;
}

std::vector<int> Cycle::Candidates(const Evaluate& evaluate) const
{
    std::vector<int> out;
    const bool generalOver = m_ChooseMoveTimer > m_LastMoveFrame + m_NextCooldown;
    for (int i = 0; i < static_cast<int>(m_States.size()); ++i) {
        const HiveZiroveState& s = m_States[static_cast<size_t>(i)];
        // The comparison is strict: last used at 100 with a cooldown of 10, a move is ready at
        // 111, not at 110.
        if (!(static_cast<float>(s.m_LastUseFrame) + s.Cooldown < static_cast<float>(m_ChooseMoveTimer))) continue;
        // One remembered hit is enough to lift the general cooldown, so the boss can answer
        // sooner. The move's own cooldown still applies.
        if (s.UsesGeneralCooldown && !generalOver && m_HitCount < 1) continue;
        // m_Previous changes only for moves that use the general cooldown, so such a move stays
        // barred until another of its kind is chosen, even if other moves come between.
        if (i == m_Previous) continue;
        if (!Available(s, s.ConditionNames, evaluate)) continue;
        out.push_back(i);
    }
    return out;
}

// Reactions skip the cooldowns and the repeat check; only anger and the reaction's own conditions
// can rule them out.
std::vector<int> Cycle::BopCandidates(const Evaluate& evaluate) const
{
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(m_States.size()); ++i) {
        const HiveZiroveState& s = m_States[static_cast<size_t>(i)];
        if (s.AllowedAsBopReaction && Available(s, s.AsBopReactionConditionNames, evaluate)) out.push_back(i);
    }
    return out;
}

// Two remembered bops give a reaction priority over the regular choice. If no reaction is
// possible, the bop count is kept and a regular move is tried. draw(n) must return an index from 0
// to n - 1. With no choice it returns nullopt and leaves the state as it was.
std::optional<int> Cycle::Choose(const Evaluate& evaluate, const std::function<int(int)>& draw,
                                 const std::function<int(int, int)>& cooldownDraw,
                                 const std::function<std::optional<int>()>& forced)
{
    const std::vector<int> regular = Candidates(evaluate);
    std::optional<int> chosen;
    if (m_BoppedCount >= 2) {
        const std::vector<int> bop = BopCandidates(evaluate);
        if (!bop.empty()) {
            chosen = bop[static_cast<size_t>(draw(static_cast<int>(bop.size())))];
            m_BoppedCount = 0;
            m_BopTimer = 0;
        }
    }
    if (!chosen && !regular.empty()) {
        chosen = regular[static_cast<size_t>(draw(static_cast<int>(regular.size())))];
        // The forced choice is asked for only when a regular move was available, and it replaces
        // the drawn one without a check against the candidates, so it must be a valid index into
        // m_States.
        if (forced)
            if (const std::optional<int> f = forced()) chosen = f;
    }
    if (!chosen) return std::nullopt;
    HiveZiroveState& s = m_States[static_cast<size_t>(*chosen)];
    s.m_LastUseFrame = m_ChooseMoveTimer;
    // The pause is drawn now but measured from m_LastMoveFrame: a base of 30 and a draw of 5 make
    // it 35 steps after that stamp.
    m_NextCooldown = m_GeneralCoolDown + cooldownDraw(m_RangeMin, m_RangeMax);
    if (s.UsesGeneralCooldown) m_Previous = *chosen;
    return chosen;
}

// Stamps the move again, so its cooldown runs from its end and not from the choice. With net set,
// the general cooldown keeps its earlier starting point.
void Cycle::OnStateEnd(Move move, bool net)
{
    if (!net) m_LastMoveFrame = m_ChooseMoveTimer;
    for (HiveZiroveState& s : m_States)
        if (s.move == move) {
            s.m_LastUseFrame = m_ChooseMoveTimer;
            break;
        }
    if (m_Angry) {
        // Must follow the stamp above, which it overwrites, so that the move just finished gets
        // the same reset as the others.
        for (HiveZiroveState& s : m_States) s.m_LastUseFrame = kAngryCooldownReset;
        // The clock moves after m_LastMoveFrame was stamped, so the boost counts as time already
        // spent on the general cooldown.
        m_ChooseMoveTimer += kAngryClockBoost;
        if (++m_AttacksWhileAngryCount >= kAngryMoveEnds) ClearAnger();
    }
}

// Both counters go back to zero with the flag, so a later bout of anger does not inherit idle
// steps or attacks from this one.
void Cycle::ClearAnger()
{
    m_Angry = false;
    m_AngryTimer = 0;
    m_AttacksWhileAngryCount = 0;
}

} // namespace HiveMoveCycle
