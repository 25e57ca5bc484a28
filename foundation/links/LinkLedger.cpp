/*
 * Keeps one record per link name in a single table and decides whether a new answer may take a
 * link's place. A fill is refused only when the link is installed and its last accepted fill
 * carries the current round number, so Reset reopens the links just by raising that number.
 * SetInstalled and AcceptFill look names up without adding them, so a link is tracked only after
 * Declare.
 */
#include "foundation/links/LinkLedger.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/core/Log.hpp"

namespace LinkLedger {
namespace {
struct State {
    std::string_view owner;
    bool installed = false;
    bool secondFillLogged = false;
    bool filled = false;      // a fill was accepted, in round fillRound
    unsigned fillRound = 0;
};
unsigned s_Round = 0;
std::unordered_map<std::string_view, State>& Table()
{
    // Built on first use, because other files call Declare while their own globals are being
    // initialised.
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

unsigned InstallRound() { return s_Round; }

void Reset()
{
    ++s_Round;
    for (auto& [name, state] : Table()) state.secondFillLogged = false;
}

bool AcceptFill(std::string_view name)
{
    auto it = Table().find(name);
    if (it == Table().end()) return true;
    State& state = it->second;
    // After an uninstall `installed` is false, so a refill is accepted even in the same round.
    if (state.installed && state.filled && state.fillRound == s_Round) {
        ReportSecondFill(name);
        return false;
    }
    state.filled = true;
    state.fillRound = s_Round;
    return true;
}

void ReportSecondFill(std::string_view name)
{
    auto it = Table().find(name);
    if (it != Table().end()) {
        // Only declared names can remember that they were logged; an undeclared one is logged on
        // each call.
        if (it->second.secondFillLogged) return;
        it->second.secondFillLogged = true;
    }
    engine::Log::Error("links: " + std::string(name) + " installed twice; the first answer is kept");
}

} // namespace LinkLedger
