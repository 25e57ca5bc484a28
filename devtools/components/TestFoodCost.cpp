/*
 * Logs one line of food prices for each depth from 1 to 4 on start, each line built from FoodCost.
 */
#include "devtools/components/TestFoodCost.hpp"

#include <array>
#include <string_view>

#include "engine/core/Log.hpp"
#include "foundation/util/Extensions.hpp"

namespace {

constexpr std::array<std::string_view, 4> kLabels = {
    "1/2/3/4/5 health in mushroom    would cost: ",
    "1/2/3/4/5 health in smelt/water would cost: ",
    "1/2/3/4/5 health in ML/hive     would cost: ",
    "1/2/3/4/5 health in DK castle   would cost: ",
};

} // namespace

int TestFoodCost::FoodCost(int amountHealed, int depth)
{
    // Depth 2 with 3 health gives 1.2 x 150 = 180. Should a float product fall just short, say
    // 69.99 for 70, truncation makes it 69 and the rounding to 5 brings back 70.
    const float factor = 1.0f + 0.2f * static_cast<float>(depth - 1);
    const int cost = Extensions::TruncateToInt(factor * static_cast<float>(amountHealed * 50));
    return Extensions::RoundedToNearestMultipleOf(cost, 5);
}

std::string TestFoodCost::TableLine(int depth)
{
    // A depth outside 1 to 4 would index past the labels, so its line has prices but no label.
    std::string line = depth >= 1 && depth <= 4 ? std::string(kLabels[static_cast<size_t>(depth - 1)]) : std::string();
    for (int health = 1; health <= 5; ++health) {
        if (health > 1) line += "/";
        line += std::to_string(FoodCost(health, depth));
    }
    return line;
}

void TestFoodCost::OnStart()
{
    for (int depth = 1; depth <= 4; ++depth) engine::Log::Info(TableLine(depth));
}
