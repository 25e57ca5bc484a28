#pragma once
// Picking a chunk from one category of the content catalogue: the content filters, the avoidance
// of chunks used in this run and the two before it, the fallback passes, and the stage's theme filter.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/assets/AssetCatalogue.hpp"
#include "levelgen/LevelContentData.hpp"

namespace ChunkSelection {

inline constexpr std::string_view kWarpDoor = "WarpDoor";
inline constexpr int kSharedPoolThemeWeight = 9;

using LevelDataList = std::vector<LevelContentData::LEVEL_DATA>;
using RunHistory = std::vector<AssetCatalogue::USED_CHUNKS_IN_RUN>;

// What one search asks of a chunk; nullptr lists are not given.
struct Filter {
    const std::vector<std::string>* mustHave = nullptr;
    const std::vector<std::string>* bannedElements = nullptr;
    const std::vector<std::vector<std::string>>* addedRequiredLists = nullptr;
    const std::vector<std::string>* addedBannedList = nullptr;
    bool checkChunksUsedInPreviousRuns = false;
    bool checkChunksUsedInThisRun = false;
};

// Names the category in the log line of an empty pick.
struct PickContext {
    std::string_view category = "?";
    std::string_view theme = "?";
};

// Whether the chunk text holds the name. "Skeleton", "Chest" and conveyor rollers must end there
// (so "Skeleton" is not found in "SkeletonHive").
bool TextFileHasName(std::string_view levelTxt, std::string_view name);

// Fills LevelGenerator::LevelFlaggedContentIndexes from the flag names.
void CreateFlaggedContentDictionary();
bool DoesLevelHaveGenericElement(int32_t levelFlaggedContent, std::string_view element);

// The candidates of one pass, weighted by repetition; logs the report of a failed or late pass.
std::vector<const LevelContentData::LEVEL_DATA*> GetFilteredLevelList(int passNumber, bool requiresWarpDoor,
                                                                      const LevelDataList& levelDataList,
                                                                      const Filter& filter, const RunHistory* history);
// One pass: the chosen chunk (nullptr when none passed) and the number of candidates.
std::pair<LevelTextAssetPtr, int> PickPass(bool requiresWarpDoor, const LevelDataList& levelDataList,
                                           const Filter& filter, const RunHistory* history);
// The pick with its fallback passes; nullptr (logged) only for an empty or missing category.
LevelTextAssetPtr GetRandomFromXMLList(const LevelDataList* levelDataList, bool isSideRoom, const Filter& filter,
                                       const RunHistory* history, PickContext context = {});

// The stage's theme filter: the must-have names, then generic names with one walker and one flyer
// where the pool has them. Must-have names are removed from allGenericElements.
std::vector<std::string> GenerateFilter(std::vector<std::string>& allGenericElements, int totalGeneric,
                                        const std::vector<std::string>& mustHave,
                                        const std::vector<std::string>& walkers,
                                        const std::vector<std::string>& flyers);

} // namespace ChunkSelection
