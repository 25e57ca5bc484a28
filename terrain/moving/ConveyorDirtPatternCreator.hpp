#pragma once
// Reads conveyor patterns (level chunk files of the conveyor boss room whose ground layer marks
// what rides in which belt block) into the pattern tables of a level's belts.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class IMovingLevel;

class ConveyorDirtPatternCreator {
public:
    static constexpr int kMaxPatterns = 25;
    static constexpr std::string_view kFolderName = "conveyor_dirt_patterns";

    // How many patterns were read last (the conveyor boss draws its pattern pairs from it).
    static inline int NumPatterns = 0;

    // Pattern i is texts[i]; at most kMaxPatterns are read, the rest are logged.
    static void ReadPatterns(IMovingLevel& level, const std::vector<std::string>& texts,
                             const std::vector<std::string>& names);
    // The developer folder: every regular ".xml" file of levelsRoot / kFolderName, by name.
    static void ReadPatternFolder(IMovingLevel& level, const std::filesystem::path& levelsRoot);
    // One pattern file; false (logged) when it is not a level chunk.
    static bool CreatePattern(IMovingLevel& level, std::string_view text, int patternIndex, std::string_view name);
    static void ReadLayerXml(IMovingLevel& level, std::string_view layerText, int patternIndex, std::string_view name);
    static void InitObject(IMovingLevel& level, int xT, int yT, const std::string& name, int patternIndex);
    // The object a pattern cell's name stands for on the belt.
    static std::string BeltObjectName(const std::string& cellName);
};
