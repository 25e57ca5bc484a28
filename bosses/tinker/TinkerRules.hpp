#pragma once
// The tinker's move tables and the sums around them, apart from the scene: which hatch move may
// come next and the weighted draw among them, the ship-attack queue and its half-health rebuild,
// the zirovemare health and bar slots, the scoop's weight cut, and the checks the tables get at load.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.hpp"

namespace TinkerRules {

enum class HatchKind : int { Floor = 0, Window = 1, Both = 2 };

struct Move {
    std::string Coroutine;
    HatchKind HatchType = HatchKind::Floor;
    bool GetOutOfHatch = false;
    bool Kinematic = false;
    bool CanInterrupt = true;
    bool PreventDuringSubmerged = false;
    bool IncludeInTest = false;
    bool PlaysGetInHatchAnimation = true;
    std::string CustomHatchIn;
    std::string CustomHatchOut;
    bool LockX = true;
    int Weight = 100;
    std::string DefaultIfHatchTooCloseToScreenTop;
    bool CanBeHurtByLava = false;
    bool Scoopable = false;
    int MinDistAboveLavaIfSubmerged = 8;
};

struct SubmarineMove {
    std::string Coroutine;
    int TimesPerWave = 1;
    bool IncludeInTest = false;
    bool OnlyAfterHalfHealth = false;
    bool OnlyBeforeHalfHealth = false;
    bool RequiresPipe = false;
};

// A move may not follow itself, except in test mode or while the ship is submerged; submerged,
// only Floor moves not barred from it qualify; test mode takes only the records flagged for it.
bool IsLegalMove(const Move& move, bool allowRepeat, bool submerged, bool testMode, const Move* current);
// Index into weights drawn with the global generator in proportion to the weights; -1 when the sum
// is not positive (nothing can be drawn).
int DrawByWeight(const std::vector<int>& weights);

bool AtHalfHealth(float health, float fullHealth);
// Keeps, in order, the records test mode allows and those whose pipe the room has.
std::vector<SubmarineMove> FilterSubmarineMoves(std::vector<SubmarineMove> moves, bool testMode, bool roomHasPipe);
// The queue of one wave, by index into moves: the eligible records shuffled, an after-half record
// first when forced at half health, each TimesPerWave times in a row.
std::vector<int> CreateSubmarineQueue(const std::vector<SubmarineMove>& moves, bool atHalfHealth, bool forceHalfHealthMoveAtStart);

int RoundHalfEven(float x);
// Halved to the nearest (halves to even), never below 1: 100 -> 50, 3 -> 2, 2 -> 1.
int ScoopedWeight(int weight);
struct BarSlots {
    int perm = 0;
    int permWithoutZirovemare = 0;
};
BarSlots HealthBarSlots(float fullHealth, float fullHealthWithoutZirovemare);
inline constexpr float kZirovemareHealthFactor = 1.5f;

// Table reading; records naming no known routine are logged and dropped.
std::vector<Move> ReadMoves(const engine::Value& v, const std::vector<std::string_view>& routines, std::string_view owner);
Move ReadMove(const engine::Value& v);
std::vector<SubmarineMove> ReadSubmarineMoves(const engine::Value& v, const std::vector<std::string_view>& routines,
                                              std::string_view owner);
// A table from which no move can be drawn outside the submerged state (none legal with a positive
// weight), checked both plain and in test mode when testMode is set; logged naming owner.
bool HasDrawableMove(const std::vector<Move>& moves, bool testMode, std::string_view owner);
// Logs, naming the gap, when some health (over half, at or under half), with or without a pipe in
// the room, leaves no ship attack to queue.
bool HasShipAttackAtEveryHealth(const std::vector<SubmarineMove>& moves, bool testMode, std::string_view owner);
bool Known(const std::vector<std::string_view>& routines, std::string_view name);

} // namespace TinkerRules
