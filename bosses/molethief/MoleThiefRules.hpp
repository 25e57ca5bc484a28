#pragma once
// The mole thief's sums and choices that need no scene: how much it takes and gives back, which
// levels it flees through, and where it next aims to surface.
#include <functional>
#include <vector>

class Level;

namespace Enemies::Mole_Thief::Rules {

// The gems the theft takes from a run holding gemsInRun (the share cut to an integer).
int StolenInRun(int gemsInRun, float share);
// What one sucked gem of the shown value takes: the shown value scaled, rounded down.
int TakenForShownGem(int shownValue, float displayedToActualMult);
// The rest the suck takes at its end so the theft comes to exactly the stolen total.
int RemainderAtSuckEnd(int stolen, int takenSoFar);

// The gem return of a beaten thief.
struct DefeatAmounts {
    int lastGem = 0;         // the last gem, spat on its own (0: none)
    int sequenceTotal = 0;   // the spat sequence's total
    int autoAward = 0;       // credited at once when the sequence runs out
};
constexpr int kMaxGemValueCanSpit = 250;
constexpr int kLastGemValue = 100;
DefeatAmounts DefeatAmountsFor(bool appearingForQuest, int stolen, float bonusShare);

// The levels the thief flees through: the start level, then the first next level of the last one
// taken, at most 25 more, while each is a chain end or a plain level; a chain end is the last.
std::vector<Level*> ChainWalk(Level* start, const std::function<bool(const Level&)>& isChainEnd);
// The level the next search aims for (none for a one-level chain): the current level when it lies
// further along, then past the levels it has been caught in, unless that is the last one.
Level* NextForcedLevel(const std::vector<Level*>& levelsToForce, Level* nextForced, const Level* current,
                       const std::vector<Level*>& levelsCaughtIn);

// The slots of the thief's bar: half the health, rounded half to even.
int HalfRoundedToEven(float health);

} // namespace Enemies::Mole_Thief::Rules
