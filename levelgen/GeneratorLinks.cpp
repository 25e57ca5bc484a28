/*
 * Answers the stage generator's questions through sets of hooks kept in file-level statics that
 * the whole program shares. Owners fill the hooks through the Link accessors; the queries test a
 * hook before calling it and otherwise fall back to false, zero, an empty value or, for the next
 * theme, a local draw. Statistics calls first pass through IsCollectingRunStatistics, so an
 * unfilled isActive silences them all.
 */
#include "levelgen/GeneratorLinks.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"

namespace GeneratorLinks {

namespace {
// Caps the tier in RandomNextTheme: a theme of tier 3 draws from tier 4, while one of tier 5 asks
// for 6 and gets 5.
constexpr int kLastTier = 5;
Story s_Story;
Items s_Items;
Stage s_Stage;
RunStatistics s_RunStatistics;
Gear s_Gear;
} // namespace

Story& StoryLink() { return s_Story; }
Items& ItemsLink() { return s_Items; }
Stage& StageControllerLink() { return s_Stage; }
RunStatistics& RunStatisticsLink() { return s_RunStatistics; }
Gear& GearLink() { return s_Gear; }

void Reset()
{
    // Overwriting in place drops the callbacks but brings back the default hook names and owners,
    // and references taken from the accessors stay valid.
    s_Story = {};
    s_Items = {};
    s_Stage = {};
    s_RunStatistics = {};
    s_Gear = {};
    SideRoomLinks::Reset();
}

bool IsEnchantressSubquestActive(std::string_view subquest)
{
    return s_Story.isEnchantressSubquestActive && s_Story.isEnchantressSubquestActive(subquest);
}
bool IsGenieUnlocked() { return s_Story.isGenieUnlocked && s_Story.isGenieUnlocked(); }
bool IsDovoviMinigamePastStart() { return s_Story.isDovoviMinigamePastStart && s_Story.isDovoviMinigamePastStart(); }
bool IsQuestComplete(std::string_view quest) { return s_Story.isQuestComplete && s_Story.isQuestComplete(quest); }
bool HoldsRelicKey() { return s_Items.holdsRelicKey && s_Items.holdsRelicKey(); }
std::vector<const UpgradeItem*> UnownedThemeRelics(ThemeId theme)
{
    return s_Items.unownedThemeRelics ? s_Items.unownedThemeRelics(theme) : std::vector<const UpgradeItem*>{};
}
// A null item gives an empty string before the hook is reached, so the hook need not handle null.
std::string ItemId(const UpgradeItem* item) { return item && s_Items.itemId ? s_Items.itemId(item) : std::string(); }
std::string WornArmourId() { return s_Items.wornArmourId ? s_Items.wornArmourId() : std::string(); }
bool IsBlueprintInGame(std::string_view blueprint)
{
    return s_Items.isBlueprintInGame && s_Items.isBlueprintInGame(blueprint);
}

ThemeId RandomNextTheme(ThemeId theme)
{
    // A filled hook decides alone; the local draw below is then skipped.
    if (s_Stage.randomNextTheme) return s_Stage.randomNextTheme(theme);
    // The world tiers as the generator counts them: one draw over the next tier's themes, the last
    // tier being its own next.
    const int tier = std::min(LevelGenerator::GetTierForTheme(theme) + 1, kLastTier);
    const std::vector<ThemeId> themes = LevelGenerator::GetThemesForTier(tier);
    // Needs at least one theme in the tier; with three themes the valid indices are 0 to 2.
    return themes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(themes.size())))];
}

int NumberOfLocksLeftToForce() { return s_Stage.numberOfLocksLeftToForce ? s_Stage.numberOfLocksLeftToForce() : 0; }

bool IsCollectingRunStatistics() { return s_RunStatistics.isActive && s_RunStatistics.isActive(); }

void CollectData(DataCollectId id, float value)
{
    if (IsCollectingRunStatistics() && s_RunStatistics.collectData) s_RunStatistics.collectData(id, value);
}

void CollectContent(const std::string& name, const std::string& options)
{
    if (IsCollectingRunStatistics() && s_RunStatistics.collectContent) s_RunStatistics.collectContent(name, options);
}

void StartStageStatistics(ThemeId theme, int stage, const std::string& wellName)
{
    if (IsCollectingRunStatistics()) s_RunStatistics.stageStarted(theme, stage, wellName);
}

void CollectChunkUsage(const ChunkUsage& usage)
{
    if (IsCollectingRunStatistics()) s_RunStatistics.collectChunkUsage(usage);
}

} // namespace GeneratorLinks
