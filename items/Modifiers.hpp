#pragma once
// The drop and value rules: every chance, count, value and multiplier that decides what drops and
// what it is worth, computed when asked from the live state of the run (hero, armour, buffs, well,
// theme tier, health, difficulty features, assists). Keeps no state of its own.
#include <array>
#include <string_view>
#include <utility>

#include "foundation/assets/ThemeId.hpp"

class Player;

class Modifiers {
public:
    static constexpr std::string_view MAGIC_SCREWDRIVER = "MAGIC_SCREWDRIVER";
    enum class TEMP_HEALTH_OR_MAGIC : int { TEMP_HEALTH = 0, TEMP_MAGIC = 1, OTHER = 2 };

    // Flags.
    static bool MORE_GEMS();
    static bool MORE_FOOD_AS_REWARD();
    static bool MORE_FOOD_AS_NECESSITY();
    static bool REDUCE_RELICS_WITH_OMEGA_DRIVER();

    // Needs.
    static float CheckHealthPercentageNeed();
    static float CheckGemPercentageNeed();
    static float CheckExtraTempHPNeedCoef();

    // Gems and gold.
    static float GetFinalGuardGemMultiplier();
    static int GetComboCuirassGoldAtFullCombo();
    static int GetAutoGemValue();
    static int GetSecretGemIndex();
    static float GetEnemyGemSpawn();
    static float GetChestGemSpawn(bool isLockedChest);
    static float GetSimpleGemModFromTier();
    static float GetRidurCapsuleGemMult();
    static int GetNumExtraSmallGemsFromRelicChest();
    static float GetGoldOnDeathModifier();
    static float GetDirtGemRockExtraGemChance();
    static float GetMoleThiefPercentageGemsStolen() { return 0.5f; }
    static float GetMoleThiefPercentageGemsStolenGivenAsBonus() { return 0.0f; }

    // Food and potions.
    static std::array<int, 2> GetChestFoodSpawn();
    // Whether spills may hold food at all, and the one-in-N per food slot (at least 1).
    static std::pair<bool, int> GetCollectibleFoodChance();
    static float GetChestReplacedByClochePercentage(bool sideRoom);
    // One in N that a spill carries a potion (at least 1); 0 means never.
    static int GetCollectiblePotionChance();
    static float GetMaxMagicMultiplier();
    static float GetScrapFoodChance();
    static float GetScrapPotionChance();

    // Relics.
    static int GetBigGemSwapWithAddedBuff();
    static float GetChestReplacedByRelicChestSwap();
    static int GetNumberFlyingRelicsInLevels();
    static float GetRelicChestRelicChance();
    static float GetEnemyRelicSpawn(int enemyHealth, int enemyDamage, float enemyOverrideChance);
    static bool GetGrimeyForRelicCollectible();
    static bool GetGrimeyForRelicInShop();

    // Keys, eggs and bombs.
    static std::string_view GetRandomKeySpawn();
    static std::string_view GetRandomEggSpawn();
    static float GetKeyInDirtPileChance();
    static float GetBombCurseChance(const Player* player, int chainNumber);
    static float GetScrapBombChance();
    static float GetScrapAllBombChance() { return GetScrapBombChance(); }
    static float GetTrashGoonRareTrashSpawn();

    // Temporary health or magic.
    static TEMP_HEALTH_OR_MAGIC GetLockedChestTempHealthOrMagic();
    static TEMP_HEALTH_OR_MAGIC GetNPCTempHealthOrMagic();
    static TEMP_HEALTH_OR_MAGIC GetLockedRoomTempHealthOrMagic();
    static TEMP_HEALTH_OR_MAGIC GetTombolaSellHealthOrMagic();
    // A draw r in [0, 100]; the first index whose running sum reaches r, else the count.
    template <size_t N>
    static int GetRandomItemWithWeight(const std::array<float, N>& weights);
    static float GetDidarodSellHealthChance();
    static float GetDidarodSellMagicChance();
    // criteria: the food shop's MAX_HP 1, MAX_MAGIC 2, SPECIAL_FOOD 4; no clamp.
    static float GetZedivedazaziCriteraChance(int criteria, ThemeId theme);

    // Damage.
    static int ModifyPlayerDamage(const Player* player, int damage);

    // A one-in-N from a base count and a divisor (food multiplier or 1 / potion drop amount):
    // never below 1, so a large divisor means "every time".
    static int OneInN(float n);
    // The potion's one-in-N from its base and the POTION_DROP_AMOUNT value: 0 (never) for an
    // amount of 0 or less.
    static int PotionOneInN(int n, float potionDropAmount);
    static int RandomItemWithWeight(const float* weights, size_t count);
};

template <size_t N>
int Modifiers::GetRandomItemWithWeight(const std::array<float, N>& weights)
{
    return RandomItemWithWeight(weights.data(), N);
}
