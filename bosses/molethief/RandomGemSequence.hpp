#pragma once
// A total of gems as a shuffled queue of gem values drawn from a weighted table, adding up exactly
// to the total: the mole thief's sucked and spat gems.
#include <deque>
#include <utility>
#include <vector>

class RandomGemSequence {
public:
    using ValueWeights = std::vector<std::pair<int, int>>;   // (value, weight)
    // The table the mole thief uses.
    static const ValueWeights& DefaultWeights();

    RandomGemSequence(int totalValue, const ValueWeights& valueWeights);

    int GetNextGem();
    bool IsFinished() const { return valueQueue.empty(); }
    int GetLength() const { return static_cast<int>(valueQueue.size()); }
    const std::deque<int>& Values() const { return valueQueue; }

private:
    std::deque<int> valueQueue;
};
