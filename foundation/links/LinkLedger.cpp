#include "foundation/links/LinkLedger.hpp"

#include <algorithm>
#include <unordered_map>

namespace LinkLedger {
namespace {
struct State {
    std::string_view owner;
    bool installed = false;
};
std::unordered_map<std::string_view, State>& Table()
{
    static std::unordered_map<std::string_view, State> table;
    return table;
}
} // namespace

void Declare(std::string_view name, std::string_view owner) { Table().try_emplace(name, State{owner}); }

void SetInstalled(std::string_view name, bool installed)
{
    auto it = Table().find(name);
    if (it != Table().end()) it->second.installed = installed;
}

bool IsInstalled(std::string_view name)
{
    auto it = Table().find(name);
    return it != Table().end() && it->second.installed;
}

std::vector<Entry> Entries()
{
    std::vector<Entry> entries;
    entries.reserve(Table().size());
    for (const auto& [name, state] : Table()) entries.push_back({name, state.owner, state.installed});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

} // namespace LinkLedger
