#pragma once
// Named sorting layers in the order the game defines; later layers draw on top.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace SortingLayers {
// Replaces the list ("Default" is kept, at its given place or first when missing).
void Define(const std::vector<std::string>& namesBackToFront);
const std::vector<std::string>& Names();
// Order value for comparisons; an unknown name logs once and answers the order of "Default".
int Order(std::string_view name);
bool Has(std::string_view name);
// Bumped by every Define, so cached orders know to look again.
int Generation();
// Compares by order: negative when a draws below b.
inline int Compare(std::string_view a, std::string_view b) { return Order(a) - Order(b); }
} // namespace SortingLayers

// A layer name with an order in it, as sprite and mesh renderers carry them.
struct SortingKey {
    std::string layer = "Default";
    int order = 0;
};

} // namespace engine
