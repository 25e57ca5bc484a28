#include "bosses/molethief/RandomGemSequence.hpp"

#include <algorithm>

#include "foundation/util/Extensions.hpp"

const RandomGemSequence::ValueWeights& RandomGemSequence::DefaultWeights()
{
    static const ValueWeights weights = {{1, 10}, {5, 30}, {10, 50}, {50, 10}, {100, 6}};
    return weights;
}

RandomGemSequence::RandomGemSequence(int totalValue, const ValueWeights& valueWeights)
{
    ValueWeights sorted = valueWeights;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Entries that could never be drawn would stall the loop.
    std::erase_if(sorted, [](const auto& e) { return e.first <= 0 || e.second <= 0; });
    std::vector<int> values;
    int remaining = totalValue;
    while (remaining > 0) {
        while (!sorted.empty() && sorted.back().first > remaining) sorted.pop_back();
        if (sorted.empty()) {
            // No value fits what is left (a table without a 1): the rest comes as 1-gems, so the
            // gems still add up and nothing is thrown mid-theft.
            values.insert(values.end(), static_cast<size_t>(remaining), 1);
            break;
        }
        const int value = Extensions::GetRandomItem(sorted, [](const auto& e) { return e.second; }).first;
        values.push_back(value);
        remaining -= value;
    }
    for (int v : Extensions::Shuffle(values)) valueQueue.push_back(v);
}

int RandomGemSequence::GetNextGem()
{
    if (valueQueue.empty()) return 0;
    const int value = valueQueue.front();
    valueQueue.pop_front();
    return value;
}
