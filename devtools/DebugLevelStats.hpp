#pragma once
// Counts the level chunks the game carries, per theme and room kind, and prints the counts, the counts
// without variations ("_A"…"_E") and the share of rooms with secret exits to the developer console.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class DebugLevelStats {
public:
    using Printer = std::function<void(const std::string&)>;

    static constexpr std::array<std::string_view, 8> ThemeFolderNames = {
        "mushroom_mines", "smeltworks", "water", "hive", "magic_landfill", "dk_castle", "crystal_core", "tower_of_dusk"};
    static constexpr std::array<std::string_view, 8> ThemeFolderPrefixes = {
        "/mushroom_", "/smeltworks_", "/water_", "/hive_", "/magic_landfill_", "/dk_castle_", "/crystal_core_", "/tower_of_dusk_"};
    static inline int ThemeCounter = 0;
    static inline int TotalCounter = 0;

    // All themes and the shared side rooms.
    static void CountAll();
    // One theme 0 to 7; any other number prints nothing.
    static void CountChunksInTheme(int theme);
    static void CountLevelsInFolder(const std::vector<std::string>& folders, int theme, std::string_view levelType);
    static bool TextFileHasName(std::string_view levelTxt, std::string_view name);
    // The name without a variation suffix ("_A" to "_E"), as counted once.
    static std::string WithoutVariation(std::string_view name);

    // Where the chunks are read (default: the data's levels/) and where the lines go (default: the
    // developer console; the log without one).
    static void SetLevelsRoot(std::filesystem::path root) { s_LevelsRoot = std::move(root); }
    static void SetPrinter(Printer printer) { s_Printer = std::move(printer); }

private:
    static void Print(const std::string& line);
    static std::filesystem::path LevelsRoot();

    static inline std::filesystem::path s_LevelsRoot;
    static inline Printer s_Printer;
};
