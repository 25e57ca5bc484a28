// LevelGenerator: which vendor a shop room gets and what a merchant chest cell becomes, the world
// tiers of the run's Dovovi and genie rooms, and whether a level is built with fewer gems.
#include <algorithm>
#include <array>

#include "engine/core/Random.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"

namespace {

using Element = KeyElement;
using DF = DifficultySettings::ID;

// GetRandomShopString draws its index with a literal 4, and GetDidarodChestReplaceType uses this
// array's size to end its redraw loop, so a new entry needs that bound changed too.
constexpr std::array<std::string_view, 4> kShopStrings = {"FoodShop", "Tombola", "VaruzuVevoru", "Didarod_chest"};
// The order is tied to the weights in GetRandomShop: index 1 is the entry scaled by the food shop
// difficulty setting.
constexpr std::array<Element, 4> kShops = {Element::DIDAROD, Element::FOOD_SHOP, Element::SENSEI_SHOP, Element::TOMBOLA};
constexpr std::string_view kDovoviQuest = "DOVOVI_MINIGAME";
constexpr std::string_view kGenieQuest = "THE_TALE_OF_VEDUZEV";
constexpr int kEditorRoomTypeHorizontal = 1;
constexpr float kMushroomOwlGemShare = 0.8f;

} // namespace

// The record is cleared first because the assignments below fill it again; clearing it later would
// wipe the tiers just planned. A run that begins in a tier 3 theme starts with totalHealthUpgrades
// at 2, one for each tier passed over.
void GeneratorRunInfo::Init()
{
    *this = {};
    SideRoomLinks::StartRun();
    dovoviTierForMission = LevelGenerator::SetTierForPlannedDovovi();
    genieTierForMission = LevelGenerator::SetTierForPlannedGenie();
    totalHealthUpgrades = LevelGenerator::GetTierForTheme(StageLink::Theme()) - 1;
}

int LevelGenerator::GetTierForTheme(ThemeId theme)
{
    switch (theme) {
    case ThemeId::MUSHROOM: return 1;
    case ThemeId::SMELT_WORKS:
    case ThemeId::WATER: return 2;
    case ThemeId::HIVE:
    case ThemeId::MAGIC_LANDFILL: return 3;
    case ThemeId::DK_CASTLE: return 4;
    case ThemeId::CHRYSTAL_CORE: return 5;
    }
    return 1;
}

// The inverse of GetThemesForTier's counterpart GetTierForTheme, so a theme moved to another tier
// must change in both. A tier outside 1 to 5 gives an empty list, and a loop over it simply finds
// nothing.
std::vector<ThemeId> LevelGenerator::GetThemesForTier(int tier)
{
    switch (tier) {
    case 1: return {ThemeId::MUSHROOM};
    case 2: return {ThemeId::SMELT_WORKS, ThemeId::WATER};
    case 3: return {ThemeId::HIVE, ThemeId::MAGIC_LANDFILL};
    case 4: return {ThemeId::DK_CASTLE};
    case 5: return {ThemeId::CHRYSTAL_CORE};
    default: return {};
    }
}

std::string LevelGenerator::GetRandomShopString()
{
    return std::string(kShopStrings[static_cast<size_t>(engine::Random::Range(0, 4))]);
}

LevelGenerator::KEY_ELEMENT LevelGenerator::GetRandomShop(bool factorShopsAlreadySpawned) const
{
    if (!factorShopsAlreadySpawned) return kShops[static_cast<size_t>(engine::Random::Range(0, 4))];
    // The weights follow the order of kShops. They need not add up to 100, since the draw below
    // runs over their actual sum.
    std::array<float, 4> weights = {100.0f, 90.0f * DifficultySettings::GetValue(DF::FOOD_SHOPS), 100.0f, 100.0f};
    // Only the first shop kind already requested becomes rarer.
    for (const auto& [kind, count] : m_NumberOfKeyElementSpawns) {
        const auto shop = std::find(kShops.begin(), kShops.end(), kind);
        if (shop == kShops.end()) continue;
        // One earlier request already divides by 4. With DIDAROD requested once and a food factor
        // of 1, the weights are 25, 90, 100 and 100, so its share falls to 25 of 315.
        weights[static_cast<size_t>(shop - kShops.begin())] /= static_cast<float>(count + 3);
        break;
    }
    float sum = 0.0f;
    for (float weight : weights) sum += weight;
    const float x = engine::Random::Range(0.0f, sum);
    float running = 0.0f;
    for (size_t i = 0; i < kShops.size(); ++i) {
        running += weights[i];
        // With those weights a draw of 30 passes the first entry (25) and stops at the second
        // (115), giving FOOD_SHOP. The return after the loop catches a draw that rounding leaves
        // above the last running sum.
        if (running >= x) return kShops[i];
    }
    return Element::DIDAROD;
}

// The checks run in order of precedence: a MAZE_NORMAL room has a fixed answer, then SPECIAL rooms
// and rooms that already list a shop draw at random, and only then does the planned element
// decide.
std::string LevelGenerator::GetDidarodChestReplaceType(const Level& level)
{
    if (level.m_SpecialType == SpecialRoomType::MAZE_NORMAL) return "VaruzuVevoru";
    Element kind = level.m_SideRoomInfo.element;
    const std::vector<std::string>& given = level.m_ShopTypes;
    if (kind == Element::SPECIAL || !given.empty()) {
        // Every shop of a room differs from the others until all four are there.
        std::string shop;
        do {
            // The size test keeps the loop finite. With three names listed at least one of the
            // four is still free, so a redraw can succeed; with four listed the first draw is
            // accepted, even as a repeat.
            shop = GetRandomShopString();
        } while (std::find(given.begin(), given.end(), shop) != given.end() && given.size() < kShopStrings.size());
        return shop;
    }
    const int editorShops = Level::Context().IsDeveloperRun() ? SaveManager::GetInt(kEditorShopsKey) : 0;
    if (Level::Context().IsEditorMode() && SaveManager::GetInt("editor room type") == kEditorRoomTypeHorizontal &&
        editorShops > 0) {
        kind = GetDebugForcedElement(editorShops);
    }
    switch (kind) {
    case Element::FOOD_SHOP: return "FoodShop";
    case Element::SENSEI_SHOP: return "VaruzuVevoru";
    case Element::TOMBOLA: return "Tombola";
    case Element::ARMOURER_AMBUSH: return "Armourer";
    case Element::NEST: return "Nest_replaces_didarod";
    case Element::HIGH_REWARD: return GetRandomShopString();
    case Element::HEALTH_UPGRADE:
    case Element::MAGIC_UPGRADE: return "Relic_pedestal_replace_didarod";
    default: return "Didarod_chest";
    }
}

// Returns the lowest tier from 1 to 3 with no completed challenge, or 0 when none is planned. If
// tier 1 is done and neither tier 2 theme is, the answer is 2.
int LevelGenerator::SetTierForPlannedDovovi()
{
    if (!SideRoomLinks::QuestIsAtStage(kDovoviQuest, 0)) return 0;
    for (int tier = 1; tier <= 3; ++tier) {
        if (!IsAnyDovoviChallengeCompleteInTier(tier)) return tier;
    }
    return 0;
}

bool LevelGenerator::IsAnyDovoviChallengeCompleteInTier(int tier)
{
    // One completed theme settles the whole tier: a win in WATER also closes tier 2 for
    // SMELT_WORKS.
    for (ThemeId theme : GetThemesForTier(tier)) {
        if (SideRoomLinks::QuestHasFact(kDovoviQuest, "COMPLETED_IN_" + std::string(ThemeIdName(theme)))) return true;
    }
    return false;
}

// The result is -1 for no planned genie, otherwise tier 2 or 3. ChooseRandomSideRoom gives the
// genie a weight only when this is -1, so a planned genie and a randomly drawn one exclude each
// other.
int LevelGenerator::SetTierForPlannedGenie()
{
    if (!GeneratorLinks::IsGenieUnlocked()) return -1;
    const bool encountered = SideRoomLinks::QuestHasFact(kGenieQuest, "ENCOUNTERED_GENIE_IN_RUN");
    const bool radidiAtStart = SideRoomLinks::QuestIsAtStage("A_NEW_RADIDI", 0);
    // Tested before the encounter fact, so this quest stage plans tier 3 even if the genie was
    // already met.
    if (radidiAtStart) return 3;
    if (encountered) return -1;
    return engine::Random::Range(2, 4);
}

bool LevelGenerator::ShouldLevelHaveReducedGems() const
{
    // Drawn ahead of the early returns, so each call uses one random number whatever the settings
    // are.
    const float r = engine::Random::Range(0.0f, 1.0f);
    float threshold = 0.95f;
    if (!SideRoomLinks::WearsFinalGuardArmour()) {
        if (!DifficultySettings::IsOn(DF::LESS_GEMS_IN_LEVELS)) return false;
        threshold = DifficultySettings::GetValue(DF::LESS_GEMS_IN_LEVELS);
        // The owl share can only lower the threshold, so a setting at or below 0.8 is final here.
        // With a setting of 0.9 and the owl subquest complete in MUSHROOM, a draw of 0.85 no
        // longer gives reduced gems.
        if (threshold <= kMushroomOwlGemShare) return r < threshold;
    }
    if (StageLink::Theme() == ThemeId::MUSHROOM && SideRoomLinks::IsSubquestComplete("overworld owl")) {
        threshold = kMushroomOwlGemShare;
    }
    return r < threshold;
}
