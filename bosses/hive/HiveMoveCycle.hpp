#pragma once
// The hive boss's move table and the bookkeeping of its choice: moves and their conditions named in
// data and resolved once at load, the general and per-move cooldowns, no immediate repeat, the
// hit window that lets moves through early and the reaction to two quick bops.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.hpp"

namespace HiveMoveCycle {

enum class Move : uint8_t { FlightCor, BoomerangCor, NetCatchCor, DirtballCor };
enum class Condition : uint8_t {
    IsWalkingOnGround, IsPlayerInNetRange, IsZerarFree, IsFarFromZerarX, IsFarFromZerar,
    IsFarFromWallForNet, IsFacingZerar, IsDirtAbove, FacingWall, CanJumpOverFacingWall,
};
std::optional<Move> MoveByName(std::string_view name);
std::optional<Condition> ConditionByName(std::string_view name);
std::string_view NameOf(Move move);

struct HiveZiroveState {
    Move move = Move::FlightCor;
    std::string CoroutineName;
    bool UsesGeneralCooldown = true;
    float Cooldown = 10.0f;
    bool AllowedWhenAngry = false;
    bool AllowedAsBopReaction = false;
    std::vector<Condition> ConditionNames;
    std::vector<Condition> AsBopReactionConditionNames;
    int m_LastUseFrame = 0;
};

// Reads the table; a record whose routine or any condition names nothing is logged by name and
// dropped.
std::vector<HiveZiroveState> LoadTable(const engine::Value& states);

inline constexpr int kHitWindow = 50;
inline constexpr int kBopWindow = 50;
inline constexpr int kAngryIdleSteps = 326;
inline constexpr int kAngryCooldownReset = -200;
inline constexpr int kAngryClockBoost = 50;
inline constexpr int kAngryMoveEnds = 2;

class Cycle {
public:
    using Evaluate = std::function<bool(Condition)>;
    std::vector<HiveZiroveState> m_States;
    int m_GeneralCoolDown = 100;
    int m_RangeMin = 0, m_RangeMax = 1;   // x inclusive, y exclusive
    int m_ChooseMoveTimer = 0;
    int m_LastMoveFrame = 0;
    int m_NextCooldown = 100;
    int m_HitCount = 0, m_HitTimer = 0;
    int m_BoppedCount = 0, m_BopTimer = 0;
    int m_AngryTimer = 0;
    int m_AttacksWhileAngryCount = 0;
    bool m_Angry = false;
    int m_Previous = -1;   // index of the previous general-cooldown move

    // One fixed step of the clocks; true when anger ran out on this step.
    bool Tick(bool moveRunning);
    void OnHit(bool bop, bool fromHero);
    bool Available(const HiveZiroveState& s, const std::vector<Condition>& conditions, const Evaluate& evaluate) const;
    std::vector<int> Candidates(const Evaluate& evaluate) const;
    std::vector<int> BopCandidates(const Evaluate& evaluate) const;
    // One pass of the choice; draw(n) answers an index in [0, n). The chosen entry's index, or none.
    // forced, when set, may replace a regular (not a bop) choice by the entry it answers.
    std::optional<int> Choose(const Evaluate& evaluate, const std::function<int(int)>& draw,
                              const std::function<int(int, int)>& cooldownDraw,
                              const std::function<std::optional<int>()>& forced = {});
    // A move ended (net: after a catch, the general cooldown does not restart).
    void OnStateEnd(Move move, bool net);
    void ClearAnger();
};

} // namespace HiveMoveCycle
