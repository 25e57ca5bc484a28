/*
 * Works out the thief's gem sums and route, keeping no state between calls. The stolen total is
 * fixed first, each sucked gem takes a scaled part, and the remainder closes the gap. The defeat
 * split starts from that total, and the chain walk gives the list from which the next target is
 * picked.
 */
#include "bosses/molethief/MoleThiefRules.hpp"

#include <algorithm>
#include <cmath>

#include "levelgen/Level.hpp"

namespace Enemies::Mole_Thief::Rules {

namespace {
constexpr int kMaxChainSteps = 25;

bool Holds(const std::vector<Level*>& levels, const Level* level)
{
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}
} // namespace

int StolenInRun(int gemsInRun, float share) { return static_cast<int>(static_cast<float>(std::max(gemsInRun, 0)) * share); }

// Flooring drops fractions: at a mult of 0.3 a shown 5 takes 1, so the parts can fall short of the
// total.
int TakenForShownGem(int shownValue, float mult) { return static_cast<int>(std::floor(mult * static_cast<float>(shownValue))); }

int RemainderAtSuckEnd(int stolen, int takenSoFar) { return std::max(stolen - takenSoFar, 0); }

DefeatAmounts DefeatAmountsFor(bool appearingForQuest, int stolen, float bonusShare)
{
    DefeatAmounts a;
    if (appearingForQuest) {
        a.lastGem = kLastGemValue;
        a.sequenceTotal = kMaxGemValueCanSpit;
        return a;
    }
    a.lastGem = stolen >= kLastGemValue ? kLastGemValue : 0;
    // 300 stolen with a bonus share of 0.5 makes 300 + 150 - 100 = 350; the cap leaves 250 to spit
    // and 100 to award.
    a.sequenceTotal = stolen + static_cast<int>(std::floor(static_cast<float>(stolen) * bonusShare)) - a.lastGem;
    if (a.sequenceTotal > kMaxGemValueCanSpit) {
        a.autoAward = a.sequenceTotal - kMaxGemValueCanSpit;
        a.sequenceTotal = kMaxGemValueCanSpit;
    }
    return a;
}

std::vector<Level*> ChainWalk(Level* start, const std::function<bool(const Level&)>& isChainEnd)
{
    std::vector<Level*> chain;
    if (!start) return chain;
    chain.push_back(start);
    for (int i = 0; i < kMaxChainSteps; ++i) {
        Level* last = chain.back();
        if (last->m_NextLevels.empty() || !last->m_NextLevels.front()) break;
        Level* next = last->m_NextLevels.front();
        const bool end = isChainEnd && isChainEnd(*next);
        // A chain end passes even as a special room; other special rooms stop the walk.
        if (!end && next->m_SpecialType != ::SpecialRoomType::NONE) break;
        if (Holds(chain, next)) break;   // a loop in the links: the walk has nowhere new to go
        chain.push_back(next);
        if (end) break;
    }
    return chain;
}

Level* NextForcedLevel(const std::vector<Level*>& levelsToForce, Level* nextForced, const Level* current,
                       const std::vector<Level*>& levelsCaughtIn)
{
    if (!nextForced) return nullptr;
    const auto forcedAt = std::find(levelsToForce.begin(), levelsToForce.end(), nextForced);
    const auto currentAt = std::find(levelsToForce.begin(), levelsToForce.end(), current);
    // In a chain A, B, C, D with target B and current level C, the target becomes C; if C is in
    // the caught list, the loop moves on to D.
    if (currentAt != levelsToForce.end() && forcedAt != levelsToForce.end() && currentAt > forcedAt) nextForced = *currentAt;
    while (Holds(levelsCaughtIn, nextForced) && nextForced != levelsToForce.back()) {
        const auto at = std::find(levelsToForce.begin(), levelsToForce.end(), nextForced);
        if (at == levelsToForce.end() || at + 1 == levelsToForce.end()) break;
        nextForced = *(at + 1);
    }
    return nextForced;
}

// In the default rounding mode 5 gives 2 (from 2.5) and 7 gives 4 (from 3.5).
int HalfRoundedToEven(float health) { return static_cast<int>(std::nearbyint(health * 0.5f)); }

} // namespace Enemies::Mole_Thief::Rules
