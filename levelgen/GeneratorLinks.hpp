#pragma once
// What the stage generator asks of later folders (story, items, the stage controller, the run
// statistics of the developer tools). Each link answers "nothing started, nothing held, nothing
// collected" until its owner fills it in.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/assets/ThemeId.hpp"
#include "foundation/links/Hook.hpp"

struct UpgradeItem;

namespace GeneratorLinks {

inline constexpr std::string_view kSubquestBreakCogMachine = "break cog machine";
inline constexpr std::string_view kSubquestProtectSkeletonKey = "protect skeleton key";
inline constexpr std::string_view kRegimentedArmour = "ARMOUR_REGIMENTED_ARMOUR";
inline constexpr std::string_view kBlueprintFindWater = "FIND_WATER";

struct Story {
    // An enchantress subquest by name.
    Hook<bool(std::string_view subquest)> isEnchantressSubquestActive{"GeneratorLinks.isEnchantressSubquestActive", LinkOwner::kStory};
    // THE_TALE_OF_VEDUZEV has the fact "UNLOCKED_GENIE".
    Hook<bool()> isGenieUnlocked{"GeneratorLinks.isGenieUnlocked", LinkOwner::kStory};
    // DOVOVI_MINIGAME has started and is past its stage 0.
    Hook<bool()> isDovoviMinigamePastStart{"GeneratorLinks.isDovoviMinigamePastStart", LinkOwner::kStory};
    // A quest by its ID is complete.
    Hook<bool(std::string_view quest)> isQuestComplete{"GeneratorLinks.isQuestComplete", LinkOwner::kStory};
};

struct Items {
    Hook<bool()> holdsRelicKey{"GeneratorLinks.holdsRelicKey", LinkOwner::kItems};
    // Relics of the inventory catalogue the player does not own, theme-specific to the theme, in catalogue order.
    Hook<std::vector<const UpgradeItem*>(ThemeId theme)> unownedThemeRelics{"GeneratorLinks.unownedThemeRelics", LinkOwner::kItems};
    // The item ID of a relic (for its challenge room).
    Hook<std::string(const UpgradeItem*)> itemId{"GeneratorLinks.itemId", LinkOwner::kItems};
    // The worn armour's item ID; empty when none.
    Hook<std::string()> wornArmourId{"GeneratorLinks.wornArmourId", LinkOwner::kItems};
    Hook<bool(std::string_view blueprint)> isBlueprintInGame{"GeneratorLinks.isBlueprintInGame", LinkOwner::kItems};
};

struct Stage {
    // A random theme of the next world tier (one draw).
    Hook<ThemeId(ThemeId theme)> randomNextTheme{"GeneratorLinks.randomNextTheme", LinkOwner::kStage};
    // The player's non-relic keys at stage start.
    Hook<int()> numberOfLocksLeftToForce{"GeneratorLinks.numberOfLocksLeftToForce", LinkOwner::kStage};
};

struct Gear {
    // A new stage by a NORMAL well: the fishing rod's off-screen catches of value are counted afresh
    // (one draw on the global generator).
    Hook<void()> initFishingRodPoolForStage{"GeneratorLinks.initFishingRodPoolForStage", LinkOwner::kGear};
};

// The run statistics the generator and its rooms count (the developer tools' DataCollect::ID).
enum class DataCollectId : int {
    TOTAL_SECTIONS = 1,
    TOTAL_GEMS = 3,
    GEMS_COLLECTED = 4,
    TOTAL_BIG_GEMS = 7,
    BIG_GEMS_COLLECTED = 8,
    TOTAL_GEMS_FROM_SIDE_ROOMS = 11,
    TOTAL_NESTS = 12,
    NESTS_FOUND = 13,
    EGGS_COLLECTED = 15,
    KEYS_COLLECTED = 17,
    TOTAL_KEY_USES = 18,   // places where a key can be used
    KEYS_USED = 19,
    TOTAL_GEMS_TO_SPEND = 20,      // prices of what the vendors offer
    TOTAL_PIPS_TO_BUY = 24,        // health pips on offer at the food shops (halves count)
    TOTAL_COST_FOOD_TO_BUY = 26,
    TOTAL_DIDAROD = 29,
    TOTAL_ZEDIVEDAZAZI = 30,
    TOTAL_PIPS_TO_FIND = 22,   // health pips of food placed (halves count)
    TOTAL_NPC_ROOMS = 33,
    TOTAL_TEMP_HP = 34,      // temporary heart containers offered or placed
    TOTAL_TEMP_MAGIC = 36,   // magic containers offered or placed
    POTIONS_SPAWNED = 38,
    POTIONS_COLLECTED = 39,
};

// One filtering pass of a chunk pick over its category, as the run statistics keep it.
struct ChunkSelectionPass {
    bool checkChunksUsedInPreviousRuns = false;
    bool checkChunksUsedInThisRun = false;
    std::vector<std::string> mustHave, addedRequired1, addedRequired2, banned, addedBanned;
    int chunksInFolder = 0;
    int chunksAfterFilters = 0;
    int chunksAfterCheckingUsedChunksInThisRun = 0;
    int chunksAfterCheckingUsedChunksInPreviousRuns = 0;
    bool resultIsSuccess = false;
};
// A picked chunk (its recorded name) with the passes its pick ran, in order.
struct ChunkUsage {
    std::string chunkName;
    std::vector<ChunkSelectionPass> passes;
};

struct RunStatistics {
    // Collection is switched on and this is a run stage.
    Hook<bool()> isActive{"GeneratorLinks.isActive", LinkOwner::kDevtools};
    Hook<void(DataCollectId id, float value)> collectData{"GeneratorLinks.collectData", LinkOwner::kDevtools};
    // A run stage starts generating: its record opens (and on a run's first stage, the run's).
    Hook<void(ThemeId theme, int stage, const std::string& wellName)> stageStarted{"GeneratorLinks.stageStarted",
                                                                                   LinkOwner::kDevtools};
    Hook<void(const ChunkUsage& usage)> collectChunkUsage{"GeneratorLinks.collectChunkUsage", LinkOwner::kDevtools};
};

Story& StoryLink();
Items& ItemsLink();
Stage& StageControllerLink();
RunStatistics& RunStatisticsLink();
Gear& GearLink();
// Back to the unfilled links, the side-room links too (tests).
void Reset();

bool IsEnchantressSubquestActive(std::string_view subquest);
bool IsGenieUnlocked();
bool IsDovoviMinigamePastStart();
bool IsQuestComplete(std::string_view quest);
bool HoldsRelicKey();
std::vector<const UpgradeItem*> UnownedThemeRelics(ThemeId theme);
std::string ItemId(const UpgradeItem* item);
std::string WornArmourId();
bool IsBlueprintInGame(std::string_view blueprint);
ThemeId RandomNextTheme(ThemeId theme);
int NumberOfLocksLeftToForce();
bool IsCollectingRunStatistics();
// Adds to the current stage's statistic while collection is active; nothing otherwise.
void CollectData(DataCollectId id, float value);
// The start of a run stage's generation and each chunk pick, while collection is active.
void StartStageStatistics(ThemeId theme, int stage, const std::string& wellName);
void CollectChunkUsage(const ChunkUsage& usage);

} // namespace GeneratorLinks
