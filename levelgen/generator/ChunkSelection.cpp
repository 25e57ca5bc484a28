/*
 * Chooses one chunk from a category by narrowing the category's list, drawing at random among what
 * is left and relaxing the demands when nothing is left. GetRandomFromXMLList guards the list and
 * switches recording on, PickWithFallbacks orders the passes, PickPass draws, and
 * GetFilteredLevelList does the filtering. The flag tests read
 * LevelGenerator::LevelFlaggedContentIndexes, so CreateFlaggedContentDictionary has to run before
 * the first pick. The passes also share two pieces of global state: LevelGenerator::NumPass, which
 * numbers them for the log, and s_Passes, which gathers them for the run statistics.
 * GenerateFilter stands apart and draws the list of theme names for a stage.
 */
#include "levelgen/generator/ChunkSelection.hpp"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/ThemeElements.hpp"

namespace ChunkSelection {

namespace {

// A chunk's flaggedContent is an int32_t, so a flag index is mapped onto one of 32 bit positions.
constexpr int kFlagBits = 32;

bool Contains(const std::vector<std::string>& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Depends on the filled dictionary: while it is empty no name counts as a flag, and the added bans
// are looked up in the themed content instead.
bool IsFlagName(std::string_view name) { return LevelGenerator::LevelFlaggedContentIndexes.contains(std::string(name)); }

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// The three counts narrow step by step, each taken after one more test, so the first one to fall
// to 0 shows which test emptied the pass.
std::string Report(int passNumber, const Filter& filter, size_t categorySize, int afterFilters, int afterThisRun,
                   int afterPreviousRuns, bool success)
{
    std::string r;
    // A first pass is reported only when it failed, so the pass number alone is enough to choose
    // this heading.
    if (passNumber == 1) r += "******** CHUNK NOT FOUND";
    r += "\n**** PASS: " + std::to_string(passNumber) + "\n";
    r += std::string("checkChunksUsedInPreviousRuns: ") + TrueFalse(filter.checkChunksUsedInPreviousRuns) + "\n";
    r += std::string("checkChunksUsedInThisRun: ") + TrueFalse(filter.checkChunksUsedInThisRun) + "\n";
    // A list that was not given adds nothing below its heading, while a given but empty one adds a
    // blank line.
    const auto names = [&r](const std::vector<std::string>* list) {
        if (!list) return;
        r += "\n";
        for (const std::string& name : *list) r += name + "\n";
    };
    r += "\nmustHave: ";
    names(filter.mustHave);
    r += "\naddedRequiredLists: ";
    if (filter.addedRequiredLists) {
        for (size_t i = 0; i < filter.addedRequiredLists->size(); ++i) {
            r += "\nlist " + std::to_string(i) + ": ";
            const auto& list = (*filter.addedRequiredLists)[i];
            for (size_t j = 0; j < list.size(); ++j) r += (j ? ", " : "") + list[j];
        }
    }
    r += "\nbannedElements: ";
    names(filter.bannedElements);
    r += "\naddedBannedList: ";
    names(filter.addedBannedList);
    r += "\n";
    r += "Total chunks in Folder: " + std::to_string(categorySize) + "\n";
    r += "After filters (not checking for repeated chunks): " + std::to_string(afterFilters) + "\n";
    r += "After checking for used chunks in this run: " + std::to_string(afterThisRun) + "\n";
    r += "After checking for sued chunks in previous runs: " + std::to_string(afterPreviousRuns) + "\n";
    r += std::string("RESULT: ") + (success ? "SUCCESS" : "FAILED");
    return r;
}

// The passes of the pick under way, while the run statistics record it.
std::vector<GeneratorLinks::ChunkSelectionPass>* s_Passes = nullptr;

// Copies the lists out of the filter, because the filter holds pointers to lists owned by callers
// and the record is kept after the pick ends.
GeneratorLinks::ChunkSelectionPass PassRecord(const Filter& filter, size_t categorySize, int afterFilters,
                                              int afterThisRun, int afterPreviousRuns, bool success)
{
    GeneratorLinks::ChunkSelectionPass pass;
    pass.checkChunksUsedInPreviousRuns = filter.checkChunksUsedInPreviousRuns;
    pass.checkChunksUsedInThisRun = filter.checkChunksUsedInThisRun;
    if (filter.mustHave) pass.mustHave = *filter.mustHave;
    // The record has two slots for required lists: the first list goes to addedRequired1 and the
    // second to addedRequired2. Each size test guards its index.
    if (filter.addedRequiredLists && !filter.addedRequiredLists->empty()) pass.addedRequired1 = (*filter.addedRequiredLists)[0];
    if (filter.addedRequiredLists && filter.addedRequiredLists->size() > 1) pass.addedRequired2 = (*filter.addedRequiredLists)[1];
    if (filter.bannedElements) pass.banned = *filter.bannedElements;
    if (filter.addedBannedList) pass.addedBanned = *filter.addedBannedList;
    pass.chunksInFolder = static_cast<int>(categorySize);
    pass.chunksAfterFilters = afterFilters;
    pass.chunksAfterCheckingUsedChunksInThisRun = afterThisRun;
    pass.chunksAfterCheckingUsedChunksInPreviousRuns = afterPreviousRuns;
    pass.resultIsSuccess = success;
    return pass;
}

// Declared ahead because GetRandomFromXMLList calls it before its definition in the second unnamed
// namespace below.
LevelTextAssetPtr PickWithFallbacks(const LevelDataList* levelDataList, bool isSideRoom, const Filter& filter,
                                    const RunHistory* history);

// True when at least one required list names the warp door. The answer chooses the fallback for
// side rooms and keeps the passes of such a pick out of the debug log.
bool RequiresWarpDoor(const Filter& filter)
{
    if (!filter.addedRequiredLists) return false;
    for (const auto& list : *filter.addedRequiredLists) {
        if (Contains(list, kWarpDoor)) return true;
    }
    return false;
}

} // namespace

bool TextFileHasName(std::string_view levelTxt, std::string_view name)
{
    // Searching for an empty string succeeds at position 0 of any text, so without this test an
    // empty name would be found everywhere.
    if (name.empty()) return false;
    const bool needsEnd =
        name == "Skeleton" || name == "Chest" || name.find("Conveyor_roller") != std::string_view::npos;
    // Other names match as plain substrings, so they are also found inside longer names.
    if (!needsEnd) return levelTxt.find(name) != std::string_view::npos;
    size_t at = levelTxt.find(name);
    // Walks through the hits until one is followed by a separator. In "SkeletonHive,Skeleton:" the
    // first hit is followed by 'H' and is passed over, the second by ':' and gives true. What
    // stands before the name is not checked.
    while (at != std::string_view::npos) {
        const size_t end = at + name.size();
        if (end < levelTxt.size()) {
            const char next = levelTxt[end];
            if (next == ',' || next == ':' || next == '+' || next == '<') return true;
        }
        // Resuming one character further on, not at the same place, is what lets the loop move
        // past a rejected hit.
        at = levelTxt.find(name, at + 1);
    }
    return false;
}

void CreateFlaggedContentDictionary()
{
    auto& indexes = LevelGenerator::LevelFlaggedContentIndexes;
    const auto& flags = ThemeElements::ElementFlags();
    // A flag's position in ElementFlags becomes its index and so its bit, which ties the order of
    // that list to the flaggedContent stored with the chunks. emplace keeps an entry that is
    // already there, so a second call changes nothing.
    for (size_t i = 0; i < flags.size(); ++i) indexes.emplace(flags[i], static_cast<int>(i));
}

bool DoesLevelHaveGenericElement(int32_t levelFlaggedContent, std::string_view element)
{
    const auto& indexes = LevelGenerator::LevelFlaggedContentIndexes;
    const auto it = indexes.find(std::string(element));
    // An unknown name is logged and counts as absent. In a required list it therefore cannot
    // satisfy the demand, though another name in the same list still can.
    if (it == indexes.end()) {
        engine::Log::Error("chunk pick: '" + std::string(element) + "' is no flag name");
        return false;
    }
    const int bit = it->second % kFlagBits;
    // The shift is done on an unsigned value so that a set bit 31 does not bring in sign bits.
    // With index 5, the value is shifted right by 5 and its lowest bit is the answer.
    return (static_cast<uint32_t>(levelFlaggedContent) >> bit) & 1u;
}

std::vector<const LevelContentData::LEVEL_DATA*> GetFilteredLevelList(int passNumber, bool requiresWarpDoor,
                                                                      const LevelDataList& levelDataList,
                                                                      const Filter& filter, const RunHistory* history)
{
    std::vector<const LevelContentData::LEVEL_DATA*> candidates;
    int afterFilters = 0;
    int afterThisRun = 0;
    int afterPreviousRuns = 0;
    for (const LevelContentData::LEVEL_DATA& data : levelDataList) {
        // An entry without a level has no name or text to offer, so it is left out of all three
        // counts.
        if (!data.level) continue;
        // The history stores recorded names, so the chunk's name has to go through the same
        // conversion before it is compared.
        const std::string recorded = ThemeElements::GetRecordedName(data.level->name);
        const auto& themed = data.themedContent;
        // One of the must-have names is enough. A null or empty list sets no demand, where none_of
        // on an empty list would otherwise reject every chunk.
        if (filter.mustHave && !filter.mustHave->empty() &&
            std::none_of(filter.mustHave->begin(), filter.mustHave->end(),
                         [&](const std::string& n) { return Contains(themed, n); }))
            continue;
        if (filter.bannedElements && std::any_of(filter.bannedElements->begin(), filter.bannedElements->end(),
                                                 [&](const std::string& n) { return Contains(themed, n); }))
            continue;
        // Each list has to be met by at least one of its names, so {{"Chest"}, {"entrance"}} needs
        // both flags while {{"Chest", "entrance"}} needs either. An empty inner list can be met by
        // nothing and rejects the chunk. These names are looked up as flags, not in the themed
        // content.
        if (filter.addedRequiredLists &&
            !std::all_of(filter.addedRequiredLists->begin(), filter.addedRequiredLists->end(),
                         [&](const std::vector<std::string>& list) {
                             return std::any_of(list.begin(), list.end(), [&](const std::string& n) {
                                 return DoesLevelHaveGenericElement(data.flaggedContent, n);
                             });
                         }))
            continue;
        if (filter.addedBannedList &&
            std::any_of(filter.addedBannedList->begin(), filter.addedBannedList->end(), [&](const std::string& n) {
                // Added bans may mix flag names and themed names, so each name is sent to the
                // place where it is recorded.
                return IsFlagName(n) ? DoesLevelHaveGenericElement(data.flaggedContent, n) : Contains(themed, n);
            }))
            continue;
        ++afterFilters;
        // Entry 0 of the history is the current run. With no history, or an empty one, the repeat
        // test passes everything.
        if (filter.checkChunksUsedInThisRun && history && !history->empty() &&
            (*history)[0].chunksHash.contains(recorded))
            continue;
        ++afterThisRun;
        if (filter.checkChunksUsedInPreviousRuns && history) {
            bool used = false;
            // Entries 1 and 2 are the two runs before this one. A history of five runs is still
            // read only up to entry 2, and a shorter one stops at its end.
            for (size_t i = 1; i < history->size() && i <= 2; ++i) used = used || (*history)[i].chunksHash.contains(recorded);
            if (used) continue;
        }
        ++afterPreviousRuns;
        const int copies = data.isThematicChunkInPoolThatContainsSharedChunks ? kSharedPoolThemeWeight : 1;
        // Repeated pointers act as weights. One theme chunk in a shared pool beside nine ordinary
        // chunks gives 9 + 9 = 18 candidates, so it is drawn half the time. The pointers refer
        // into levelDataList, which must stay unchanged while they are in use.
        for (int i = 0; i < copies; ++i) candidates.push_back(&data);
    }
    if (s_Passes) s_Passes->push_back(PassRecord(filter, levelDataList.size(), afterFilters, afterThisRun,
                                                 afterPreviousRuns, !candidates.empty()));
    // Silent when a first pass succeeds, which is the normal case, and for any pass of a warp door
    // pick. A failed first pass and each pass from the second on are reported.
    const bool silent = (!candidates.empty() && passNumber < 2) || requiresWarpDoor;
    if (!silent) {
        engine::Log::Debug(Report(passNumber, filter, levelDataList.size(), afterFilters, afterThisRun,
                                 afterPreviousRuns, !candidates.empty()));
    }
    return candidates;
}

std::pair<LevelTextAssetPtr, int> PickPass(bool requiresWarpDoor, const LevelDataList& levelDataList,
                                           const Filter& filter, const RunHistory* history)
{
    // NumPass is read before it is raised, so the report carries this pass's own number.
    // PickWithFallbacks sets it back to 1 for each pick.
    const auto candidates = GetFilteredLevelList(LevelGenerator::NumPass, requiresWarpDoor, levelDataList, filter, history);
    LevelGenerator::NumPass += 1;
    // An empty pass draws no random number, so failed passes do not advance the random sequence.
    if (candidates.empty()) return {nullptr, 0};
    const int index = engine::Random::Range(0, static_cast<int>(candidates.size()));
    // The count includes the repeated entries of weighted chunks, so it can be larger than the
    // number of different chunks.
    return {candidates[static_cast<size_t>(index)]->level, static_cast<int>(candidates.size())};
}

LevelTextAssetPtr GetRandomFromXMLList(const LevelDataList* levelDataList, bool isSideRoom, const Filter& filter,
                                       const RunHistory* history, PickContext context)
{
    // Tested first because the code behind it dereferences the list, and the last resort draws an
    // index from its size.
    if (!levelDataList || levelDataList->empty()) {
        engine::Log::Error("category " + std::string(context.category) + " empty for theme " +
                           std::string(context.theme));
        return nullptr;
    }
    // The run statistics keep every pass of the pick with the chunk it chose.
    std::vector<GeneratorLinks::ChunkSelectionPass> passes;
    // Asked once and kept, so that the passes and the final record follow the same answer.
    const bool recording = GeneratorLinks::IsCollectingRunStatistics();
    s_Passes = recording ? &passes : nullptr;
    LevelTextAssetPtr chunk = PickWithFallbacks(levelDataList, isSideRoom, filter, history);
    // The pointer refers to a local vector, so it must be cleared before this function returns.
    // Otherwise a later direct call of GetFilteredLevelList would write through a dangling
    // pointer.
    s_Passes = nullptr;
    if (recording && chunk) GeneratorLinks::CollectChunkUsage({ThemeElements::GetRecordedName(chunk->name), std::move(passes)});
    return chunk;
}

namespace {
LevelTextAssetPtr PickWithFallbacks(const LevelDataList* levelDataList, bool isSideRoom, const Filter& filter,
                                    const RunHistory* history)
{
    // Taken from the original filter, because the relaxed filter for the main path drops the
    // required lists that the answer comes from.
    const bool requiresWarpDoor = RequiresWarpDoor(filter);
    LevelGenerator::NumPass = 1;
    LevelTextAssetPtr chunk = PickPass(requiresWarpDoor, *levelDataList, filter, history).first;
    if (chunk) return chunk;

    // Timing starts after the first pass, so the logged milliseconds cover the fallbacks alone.
    const auto started = std::chrono::steady_clock::now();
    Filter notPrevious = filter;
    notPrevious.checkChunksUsedInPreviousRuns = false;
    // Static because a Filter keeps just a pointer to the lists it is given.
    static const std::vector<std::vector<std::string>> kWarpDoorOnly = {{std::string(kWarpDoor)}};
    if (!isSideRoom) {
        // Runs only when the first pass looked at earlier runs. If it did not, this filter would
        // equal the first one and fail in the same way.
        if (filter.checkChunksUsedInPreviousRuns) chunk = PickPass(requiresWarpDoor, *levelDataList, notPrevious, history).first;
        if (!chunk) {
            // Gives up the wanted content but keeps both kinds of bans and the test for this run,
            // so a main path chunk from this pass still holds nothing forbidden.
            Filter relaxed = notPrevious;
            relaxed.mustHave = nullptr;
            relaxed.addedRequiredLists = nullptr;
            chunk = PickPass(requiresWarpDoor, *levelDataList, relaxed, history).first;
        }
    } else if (requiresWarpDoor) {
        // Starts from an empty filter: the room must have its warp door, while the bans, the
        // planned content and the earlier runs are given up in a single step.
        Filter warpOnly;
        warpOnly.addedRequiredLists = &kWarpDoorOnly;
        warpOnly.checkChunksUsedInThisRun = filter.checkChunksUsedInThisRun;
        chunk = PickPass(true, *levelDataList, warpOnly, history).first;
    } else {
        chunk = PickPass(false, *levelDataList, notPrevious, history).first;
        if (!chunk) {
            // Keeps the required lists, so the room still has its entrance and planned content,
            // and drops the must-have names and the bans instead.
            Filter requiredOnly;
            requiredOnly.addedRequiredLists = filter.addedRequiredLists;
            requiredOnly.checkChunksUsedInThisRun = filter.checkChunksUsedInThisRun;
            chunk = PickPass(false, *levelDataList, requiredOnly, history).first;
        }
    }
    if (!chunk) {
        // Last resort: a uniform draw over the whole category, with no weights, filters or
        // history, so the chunk may repeat one from this run.
        const int index = engine::Random::Range(0, static_cast<int>(levelDataList->size()));
        chunk = (*levelDataList)[static_cast<size_t>(index)].level;
    }
    if (!requiresWarpDoor && chunk) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        engine::Log::Debug("FALLBACK CHUNK: " + chunk->name + " (" + std::to_string(ms.count()) + ")");
    }
    return chunk;
}
} // namespace

std::vector<std::string> GenerateFilter(std::vector<std::string>& allGenericElements, int totalGeneric,
                                        const std::vector<std::string>& mustHave,
                                        const std::vector<std::string>& walkers,
                                        const std::vector<std::string>& flyers)
{
    for (const std::string& name : mustHave) {
        const auto it = std::find(allGenericElements.begin(), allGenericElements.end(), name);
        if (it != allGenericElements.end()) allGenericElements.erase(it);
    }
    // The cap is taken after the must-have names have left the generic list. With 2 must-have
    // names, 10 generic names left and totalGeneric 3, that makes 2 + 3 = 5 slots. A negative
    // totalGeneric counts as 0.
    const size_t slots = mustHave.size() + std::min(allGenericElements.size(), static_cast<size_t>(std::max(totalGeneric, 0)));
    // Names are drawn from a copy, so the caller's list loses the must-have names but not the
    // generic names chosen here.
    std::vector<std::string> pool = allGenericElements;
    std::vector<std::string> result;
    bool hasWalker = false;
    bool hasFlyer = false;
    // Changes the slot only when the pool still holds a name of that kind. Otherwise the plain
    // draw made before the call stays in it.
    const auto pickAmong = [&pool](const std::vector<std::string>& kind, std::string& slot) {
        std::vector<std::string> matching;
        for (const std::string& name : pool) {
            if (Contains(kind, name)) matching.push_back(name);
        }
        if (!matching.empty()) slot = matching[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(matching.size())))];
    };
    for (size_t i = 0; i < slots; ++i) {
        // The pool runs dry only when must-have names leave no other generic name.
        if (pool.empty() && i >= mustHave.size()) break;
        std::string slot;
        // Drawn for must-have, walker and flyer slots too, where the result may be overwritten.
        // Moving the draw into the branches would change the random sequence for the same seed.
        if (!pool.empty()) slot = pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
        if (i < mustHave.size()) {
            slot = mustHave[i];
            hasWalker = Contains(walkers, slot);
            hasFlyer = Contains(flyers, slot);
        } else if (!hasWalker && !walkers.empty()) {
            pickAmong(walkers, slot);
            // Set even when the pool had no walker, so that the next slot goes on to the flyer
            // instead of trying again.
            hasWalker = true;
        } else if (!hasFlyer && !flyers.empty()) {
            pickAmong(flyers, slot);
            hasFlyer = true;
        }
        // Taking the chosen name out of the pool keeps it from being drawn again. A must-have name
        // was normally removed before the copy, hence the test for a miss.
        const auto it = std::find(pool.begin(), pool.end(), slot);
        if (it != pool.end()) pool.erase(it);
        result.push_back(std::move(slot));
    }
    return result;
}

} // namespace ChunkSelection
