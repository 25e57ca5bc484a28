#pragma once
// The ledger of links: every link an earlier folder owns names the later folder meant to fill it,
// and notes whether that folder has. The boot test reads it to find links whose filler is built
// but never installed its answer.
#include <string_view>
#include <vector>

// The folders that fill links, by their directory names.
namespace LinkOwner {
inline constexpr std::string_view kFoundation = "foundation";
inline constexpr std::string_view kSave = "save";
inline constexpr std::string_view kTerrain = "terrain";
inline constexpr std::string_view kLevelgen = "levelgen";
inline constexpr std::string_view kStage = "stage";
inline constexpr std::string_view kPlayer = "player";
inline constexpr std::string_view kEnemies = "enemies";
inline constexpr std::string_view kItems = "items";
inline constexpr std::string_view kGear = "gear";
inline constexpr std::string_view kUi = "ui";
inline constexpr std::string_view kBosses = "bosses";
inline constexpr std::string_view kHub = "hub";
inline constexpr std::string_view kStory = "story";
inline constexpr std::string_view kShops = "shops";
inline constexpr std::string_view kMinigames = "minigames";
inline constexpr std::string_view kPlatform = "platform";
inline constexpr std::string_view kDevtools = "devtools";
} // namespace LinkOwner

namespace LinkLedger {
struct Entry {
    std::string_view name;    // "<Link>" or "<Link>.<hook>"
    std::string_view owner;   // the folder meant to fill it
    bool installed = false;
};

// Adds the entry once (later calls with the same name change nothing). Names and owners must
// outlive the program (string literals).
void Declare(std::string_view name, std::string_view owner);
// The owner's answer is in (true) or the neutral one is back (false).
void SetInstalled(std::string_view name, bool installed);
bool IsInstalled(std::string_view name);
// Every entry, sorted by name.
std::vector<Entry> Entries();

// A link is filled once per install round: a second fill in the same round is a fault of the
// installs (two folders answering one question), so the first answer stays and the ledger logs
// the name once. The round number a fill belongs to:
unsigned InstallRound();
// Starts a new round (test fixtures that build the game's links again): the next fill of every
// link counts as its first. Answers already in stay until refilled.
void Reset();
// Logs (once per name) that a link was filled again and the first answer kept.
void ReportSecondFill(std::string_view name);
// A whole link (an interface or a set of answers installed at once) follows the hooks' rule: true
// when this fill may take its place; a second fill in the same round is logged once and refused.
// Putting the neutral answer back needs no leave.
bool AcceptFill(std::string_view name);

} // namespace LinkLedger
