#pragma once
// Prints the food shop's price table per depth to the log, for tuning the shop's prices.
#include <string>

#include "engine/core/Object.hpp"

class TestFoodCost : public engine::Component {
public:
    // (1 + 0.2 (depth - 1)) x 50 x health, truncated, then to the nearest 5 (halves away from zero).
    static int FoodCost(int amountHealed, int depth);
    // The four log lines, depth 1 to 4, each the costs of 1 to 5 health joined by "/".
    static std::string TableLine(int depth);

protected:
    void OnStart() override;
};
