/*
 * Keeps one program-wide list of layer names in which a name's index is its draw order. Define
 * rebuilds the list and raises the generation, which tells holders of a cached order to ask again.
 */
#include "engine/render/SortingLayers.hpp"

#include <algorithm>
#include <mutex>
#include <set>

#include "engine/core/Log.hpp"

namespace engine::SortingLayers {
namespace {
std::vector<std::string>& List()
{
    static std::vector<std::string> names{"Default"};
    return names;
}
int s_Generation = 0;

std::set<std::string, std::less<>>& Warned()
{
    static std::set<std::string, std::less<>> w;
    return w;
}
int IndexOf(std::string_view name)
{
    const auto& l = List();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == name) return static_cast<int>(i);
    return -1;
}
} // namespace

void Define(const std::vector<std::string>& namesBackToFront)
{
    auto& l = List();
    l.clear();
    for (const auto& n : namesBackToFront)
        if (std::find(l.begin(), l.end(), n) == l.end()) l.push_back(n);
    // Order falls back to "Default", so the list must hold it: {"Back", "Front"} becomes Default
    // 0, Back 1, Front 2.
    if (std::find(l.begin(), l.end(), "Default") == l.end()) l.insert(l.begin(), "Default");
    Warned().clear();
    ++s_Generation;
}

int Generation() { return s_Generation; }

const std::vector<std::string>& Names() { return List(); }

bool Has(std::string_view name) { return IndexOf(name) >= 0; }

int Order(std::string_view name)
{
    int i = IndexOf(name);
    if (i >= 0) return i;
    // The insert succeeds only for a name not yet warned about since the last Define, so repeated
    // lookups don't flood the log.
    if (Warned().insert(std::string(name)).second)
        Log::Warning("sorting layer '" + std::string(name) + "' is not defined; drawing it on \"Default\"");
    return IndexOf("Default");
}

} // namespace engine::SortingLayers
