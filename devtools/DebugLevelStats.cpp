/*
 * Walks chunk folders under the levels root, counts their .xml files and prints a block of totals
 * for each room kind. CountAll takes the themes in order through CountChunksInTheme, which turns
 * the groups of GroupsOfTheme into calls of CountLevelsInFolder; the shared side rooms go there
 * directly with theme -1. The sums are static state: CountLevelsInFolder only adds to
 * ThemeCounter, so a caller sets it to 0 first and reads it afterwards.
 */
#include "devtools/DebugLevelStats.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "devtools/DebugConsole.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"

namespace {
struct Group {
    const char* label;
    std::vector<std::string> folders;
};

// Indexed by theme number, so the order must match ThemeFolderNames and ThemeFolderPrefixes.
constexpr std::array<std::string_view, 8> kThemeTotals = {
    "TOTAL LEVELS IN MUSHROOM: ",       "TOTAL LEVELS IN SMELTWORKS: ",
    "TOTAL LEVELS IN WATER: ",          "TOTAL LEVELS IN HIVE: ",
    "TOTAL LEVELS IN MAGIC LANDFILL: ", "TOTAL LEVELS IN ZORID OZAVUV'S CASTLE: ",
    "TOTAL LEVELS IN CRYSTAL CORE: ",   "TOTAL LEVELS IN TOWER OF DUSK: "};
// Compared with the labels from GroupsOfTheme. A label changed there alone would drop the
// secret-exit lines of the vertical block or add the variation line to the boss block.
constexpr std::string_view kVertical = "VERTICAL";
constexpr std::string_view kBoss = "BOSS";

// Gives the folder endings of each printed block, without the theme's prefix. Themes 2 and 4 keep
// the two default lists unchanged.
std::vector<Group> GroupsOfTheme(int theme)
{
    std::vector<std::string> vertical = {"vertical", "downthrust", "top_connection", "bottom_connection"};
    std::vector<std::string> horizontal = {"horizontal"};
    switch (theme) {
    case 0: vertical = {"vertical", "downthrust", "side_drills", "top_connection", "bottom_connection"}; break;
    case 1: vertical.push_back("lava_well"); break;
    case 3:
        vertical.insert(vertical.end(), {"stage_1_vertical", "stage_1_top_connection", "stage_1_bottom_connection", "queen_bee_well"});
        horizontal.push_back("stage_1_horizontal");
        break;
    case 5: vertical.push_back("lance_well"); break;
    // Themes 6 and 7 have one block with an empty label, so its header reads just "LEVELS IN ..."
    // and the vertical-only lines are not printed.
    case 6:
    case 7: return {{"", {"vertical"}}};
    default: break;
    }
    return {{"VERTICAL", vertical}, {"HORIZONTAL", horizontal}, {"SIDEROOM", {"secrets", "locked_secrets"}}, {"BOSS", {"boss"}}};
}

std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

std::filesystem::path DebugLevelStats::LevelsRoot() { return s_LevelsRoot.empty() ? engine::Paths::DataPath() / "levels" : s_LevelsRoot; }

void DebugLevelStats::Print(const std::string& line)
{
    // A set printer takes the line alone; the console comes next, and the log is the last resort.
    if (s_Printer) s_Printer(line);
    else if (DebugConsole::Console* console = DebugConsole::Console::Instance) console->AddLine(line);
    else engine::Log::Info("level stats: " + line);
}

bool DebugLevelStats::TextFileHasName(std::string_view levelTxt, std::string_view name) { return levelTxt.find(name) != std::string_view::npos; }

std::string DebugLevelStats::WithoutVariation(std::string_view name)
{
    const size_t n = name.size();
    // "cave_03_B" becomes "cave_03", while "cave_03_F" and "cave_03_b" stay whole. With the
    // minimum of four characters, "x_A" stays whole too.
    if (n >= 4 && name[n - 1] >= 'A' && name[n - 1] <= 'E' && name[n - 2] == '_') return std::string(name.substr(0, n - 2));
    return std::string(name);
}

void DebugLevelStats::CountLevelsInFolder(const std::vector<std::string>& folders, int theme, std::string_view levelType)
{
    const bool themed = theme >= 0 && theme < static_cast<int>(ThemeFolderNames.size());
    int total = 0;
    int nonConnectors = 0;
    int withSecretExits = 0;
    // One set serves all folders of the call, so equal names in two of them count once here but
    // twice in the total.
    std::set<std::string> distinct;
    for (const std::string& f : folders) {
        // Theme 0 with "vertical" gives "mushroom_mines/mushroom_vertical"; without a theme the
        // folder name is used as it stands.
        std::string relative = themed ? std::string(ThemeFolderNames[static_cast<size_t>(theme)]) + std::string(ThemeFolderPrefixes[static_cast<size_t>(theme)]) : "";
        relative += f;
        const std::filesystem::path folder = LevelsRoot() / relative;
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) continue;   // a folder without chunks counts 0
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
            if (entry.is_regular_file(ec) && entry.path().extension() == ".xml") files.push_back(entry.path());
        }
        // Directory order is unspecified; sorting keeps the order of reads and logged errors
        // stable.
        std::sort(files.begin(), files.end());
        // Connector rooms are left out of the divisor of the percentage below.
        if (f.find("connection") == std::string::npos) nonConnectors += static_cast<int>(files.size());
        for (const std::filesystem::path& file : files) {
            ++total;
            distinct.insert(WithoutVariation(file.stem().string()));
            const std::optional<std::string> text = engine::Files::ReadText(file);
            if (!text) {
                engine::Log::Error("level stats: '" + file.string() + "' cannot be read; counted without its secret exits");
                continue;
            }
            if (TextFileHasName(*text, "exit_side_5_random") || TextFileHasName(*text, "exit_side_5_open")) ++withSecretExits;
        }
    }
    Print("");
    std::string header;
    if (!themed) {
        header = std::string(levelType) + " LEVELS";
    } else {
        if (!levelType.empty()) header = std::string(levelType) + " ";
        header += "LEVELS IN " + Upper(ThemeFolderNames[static_cast<size_t>(theme)]);
    }
    Print(header);
    Print("Total: " + std::to_string(total));
    if (levelType != kBoss) Print("Total not counting variations: " + std::to_string(distinct.size()));
    if (levelType == kVertical) {
        Print("Total levels with secret exits: " + std::to_string(withSecretExits));
        std::string share = "n/a";   // no room but connectors: no share to give
        // Guards the division by zero. One room of eight gives 12.5, printed as 12%.
        if (nonConnectors > 0) {
            const float percent = static_cast<float>(withSecretExits) / static_cast<float>(nonConnectors) * 100.0f;
            share = std::to_string(static_cast<int>(std::nearbyint(percent))) + "%";   // halves to the even neighbour
        }
        Print("Percentage levels with secret exits (excludes connectors): " + share);
    }
    // Added, not assigned, because the blocks of one theme sum up here.
    ThemeCounter += total;
}

void DebugLevelStats::CountChunksInTheme(int theme)
{
    if (theme < 0 || theme >= static_cast<int>(ThemeFolderNames.size())) return;
    ThemeCounter = 0;
    for (const Group& group : GroupsOfTheme(theme)) CountLevelsInFolder(group.folders, theme, group.label);
    Print("");
    Print(std::string(kThemeTotals[static_cast<size_t>(theme)]) + std::to_string(ThemeCounter));
}

void DebugLevelStats::CountAll()
{
    TotalCounter = 0;
    for (int theme = 0; theme < static_cast<int>(ThemeFolderNames.size()); ++theme) {
        CountChunksInTheme(theme);
        TotalCounter += ThemeCounter;
    }
    // Reset by hand, since this call does not pass through CountChunksInTheme and would otherwise
    // add the last theme's rooms again.
    ThemeCounter = 0;
    CountLevelsInFolder({"side_room_shared"}, -1, "SHARED SIDEROOM");
    TotalCounter += ThemeCounter;
    Print("");
    Print("**********************");
    Print("TOTAL LEVELS IN THE GAME (temp folder): " + std::to_string(TotalCounter));
    Print(" * Levels used for randomisation only.");
    Print("   Some special unique levels are not included.");
}
