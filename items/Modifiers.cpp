/*
 * Answers the item drop rules: chances, weights, counts and multipliers for gems, food, potions,
 * relics, keys and temporary health or magic, plus an armour adjustment to damage. A typical rule
 * builds a fresh Run from the hero, the well and the level, adds or multiplies bonuses for armour,
 * buffs and well flags, then applies difficulty and accessibility factors. Results aren't cached,
 * so a change of armour or level counts at the next call. Units differ: some answers are
 * percentages, others plain multipliers, counts or the N of a one-in-N roll.
 */
#include "items/Modifiers.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/ItemsLinks.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "save/Accessibility.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/StageController.hpp"

namespace {

using A = Player::ArmourType;
using D = DifficultySettings::ID;

// The live inputs of one rule, read when it is asked.
struct Run {
    const Player* hero = nullptr;
    const HeroItemBuffs* buffs = nullptr;
    ItemsRunState state;

    // Without a stage controller the hero stays null, and without a provider the state is empty.
    // The tests below check for both, so they answer false then.
    Run()
    {
        const StageController* stage = StageController::Instance();
        hero = stage ? stage->m_Player : nullptr;
        buffs = HeroItemBuffs::Of(hero);
        state = ItemsRunLink::Current();
    }
    bool Wears(A armour) const { return hero && hero->CurrentArmourType == armour; }
    bool Horseshoe() const { return hero && hero->BUFF_HORSESHOE; }
    bool LuckyFoodCharm() const { return hero && hero->BUFF_LUCKY_FOOD_CHARM; }
    bool PotionBoost() const { return hero && hero->BUFF_POTION_BOOST; }
    const WellParameters* Well() const { return state.well; }
    bool MoreGold() const { return Well() && Well()->moreGold; }
    bool MoreFood() const { return Well() && Well()->moreFood; }
    bool MoreMagic() const { return Well() && Well()->moreMagic; }
    bool MoreRelics() const { return Well() && Well()->moreRelics; }
    bool Poison() const { return Well() && Well()->poison; }
    int Tier() const { return StageController::GetTierForTheme(StageController::Theme); }
};

float Clamp01To100(float v) { return std::clamp(v, 0.0f, 100.0f); }

// The shared roll behind the four temporary health or magic getters. The drawn index is cast
// straight to the enum, so the order of the weights must match the order of its values.
Modifiers::TEMP_HEALTH_OR_MAGIC TempHealthOrMagic(float health, float magic, float chanceSuitAdds, bool lockedChest)
{
    const Run run;
    if (run.Wears(A::ARMOUR_CHANCE_SUIT)) {
        health += chanceSuitAdds;
        magic += chanceSuitAdds;
    }
    // The need can be negative and lower the weight: 16 with a need of -0.6 is 16 - 18 = -2, held
    // at 0. Magic has no such term.
    health = Clamp01To100(health + 30.0f * Modifiers::CheckExtraTempHPNeedCoef());
    health *= DifficultySettings::GetValue(D::MAX_HP);
    magic *= DifficultySettings::GetValue(D::MAX_MAGIC);
    // Done after the other steps so that neither the suit nor the need can raise the weights
    // again.
    if (lockedChest && run.state.levelIsTutorialChunk) health = magic = 0.0f;
    const std::array<float, 2> weights = {health, magic};
    return static_cast<Modifiers::TEMP_HEALTH_OR_MAGIC>(Modifiers::GetRandomItemWithWeight(weights));
}

} // namespace

// ---------------------------------------------------------------- flags

bool Modifiers::MORE_GEMS()
{
    const Run run;
    return (run.hero && run.Horseshoe()) || run.MoreGold() || run.Wears(A::ARMOUR_CHANCE_SUIT);
}

bool Modifiers::MORE_FOOD_AS_REWARD()
{
    const Run run;
    return run.LuckyFoodCharm() || run.MoreFood() || run.Wears(A::ARMOUR_CHANCE_SUIT);
}

bool Modifiers::MORE_FOOD_AS_NECESSITY()
{
    const Run run;
    if (!StageController::Instance() || !run.Well() || !run.state.hasLevel) return false;
    // Poison alone isn't enough: the level must also have special type 0 or be a side room.
    return run.Poison() && (run.state.levelSpecialType == 0 || run.state.levelIsSideRoom);
}

// Both the finished wall subquest and the relic in the inventory are required. The four relic
// rules that ask this set their relic chance or weight to 0, whatever the bonuses; the number of
// flying relics doesn't depend on it.
bool Modifiers::REDUCE_RELICS_WITH_OMEGA_DRIVER()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    return ItemsRunLink::Current().blowUpWallComplete && inventory && inventory->HasRelicOfID(MAGIC_SCREWDRIVER);
}

// ---------------------------------------------------------------- needs

float Modifiers::CheckHealthPercentageNeed()
{
    // Each point of health missing below 6 counts 20 percent: 4 health gives 40, 1 or less gives
    // 100, and 6 or more gives 0.
    return Clamp01To100(static_cast<float>(std::clamp(6 - StageController::health, 0, 6)) * 20.0f);
}

float Modifiers::CheckGemPercentageNeed()
{
    // Falls evenly from 100 with no gold to 0 at 500: 300 gold gives 200 * 0.2 = 40.
    return Clamp01To100(static_cast<float>(std::clamp(500 - StageController::totalGold, 0, 500)) * 0.2f);
}

// Weighs progress through the run against health upgrades placed: a tier counts 1, a stage a
// third, an upgrade -1. Tier 2, stage 1 gives 4 / 3 - 0.33, about 1; with one upgrade placed that
// is about 0, with two about -1, which is softened to -0.6 on return.
float Modifiers::CheckExtraTempHPNeedCoef()
{
    const Run run;
    const int tier = run.Tier();
    float x = static_cast<float>(3 * tier + StageController::Stage - 3) / 3.0f - 0.33f -
              static_cast<float>(run.state.healthUpgradesPlaced);
    // Gives the 0.33 back in the first tier until an upgrade is placed, so stage 1 starts at about
    // 0.33 instead of 0.
    if (tier == 1 && run.state.healthUpgradesPlaced == 0) x += 0.33f;
    return x < 0.0f ? 0.6f * x : x;
}

// ---------------------------------------------------------------- gems and gold

float Modifiers::GetFinalGuardGemMultiplier()
{
    const bool owlHelped = ItemsRunLink::Current().overworldOwlComplete;
    // The armour isn't tested here; callers apply this factor only when the final guard is worn.
    return owlHelped && StageController::Theme == ThemeId::MUSHROOM && StageController::Stage != 0 ? 0.6f : 0.5f;
}

int Modifiers::GetComboCuirassGoldAtFullCombo()
{
    const Run run;
    // Tier 3 with the horseshoe gives 900 + 600 + 300 = 1800.
    return 900 + 300 * (run.Tier() - 1) + (run.Horseshoe() ? 300 : 0);
}

int Modifiers::GetAutoGemValue()
{
    const Run run;
    // The index starts at 0 for the final guard and 1 otherwise, and each bonus moves one factor
    // up. With a gem multiplier of 1 the bounds below are 99, 89 and 64: a roll of 90 without
    // bonuses gives a 10, with the horseshoe it becomes 103.5 and gives a 50, and with the final
    // guard 45 and gives a 1.
    int index = run.Wears(A::ARMOUR_FINAL_GUARD) ? 0 : 1;
    if (run.Horseshoe()) ++index;
    if (run.MoreGold()) ++index;
    if (run.Wears(A::ARMOUR_CHANCE_SUIT)) ++index;
    static constexpr std::array<float, 5> kFactors = {0.5f, 1.0f, 1.15f, 1.18f, 1.2f};
    const float d = kFactors[static_cast<size_t>(std::clamp(index, 0, 4))] * static_cast<float>(engine::Random::Range(0, 100));
    const float gem = Accessibility::gemMultiplier;
    // The tiers below the big gem: one in ten is a ten, one in four a five.
    if (d > 100.0f - gem) return 50;
    if (d > 90.0f - gem) return 10;
    if (d > 65.0f - gem) return 5;
    return 1;
}

int Modifiers::GetSecretGemIndex()
{
    const Run run;
    // The upper bound is exclusive: the final guard draws 0 or 1, others 0 to 2.
    return engine::Random::Range(0, run.Wears(A::ARMOUR_FINAL_GUARD) ? 2 : 3);
}

float Modifiers::GetEnemyGemSpawn()
{
    const Run run;
    // Returns before any bonus is added, so nothing can bring the gems back.
    if (run.Wears(A::ARMOUR_REGIMENTED_ARMOUR)) return 0.0f;
    float v = run.Horseshoe() ? 2.0f : 1.0f;
    if (run.MoreGold()) v += 0.4f;
    if (run.Wears(A::ARMOUR_CHANCE_SUIT)) v += 0.6f;
    if (run.Wears(A::ARMOUR_FINAL_GUARD)) v *= GetFinalGuardGemMultiplier();
    const float enemyDrop = DifficultySettings::GetValue(D::ENEMY_DROP_GEM);
    // This setting can only lower the drop; values of 1 or more are ignored.
    if (enemyDrop < 1.0f) v *= enemyDrop;
    return v * Accessibility::gemMultiplier;
}

float Modifiers::GetChestGemSpawn(bool isLockedChest)
{
    const Run run;
    float v = isLockedChest ? 2.0f : 1.0f;
    if (run.Horseshoe()) v += 0.25f;
    if (run.MoreGold()) v += 0.4f;
    if (run.Wears(A::ARMOUR_CHANCE_SUIT)) v += 0.3f;
    v += 0.25f * static_cast<float>(run.Tier() - 1);
    // The reduction comes after the sums, so it cuts the bonuses too: a locked chest in tier 3
    // with the horseshoe gives 2 + 0.25 + 0.5 = 2.75, and a factor of 0.5 makes it 1.375.
    if (run.Wears(A::ARMOUR_FINAL_GUARD)) v *= GetFinalGuardGemMultiplier();
    return v * Accessibility::gemMultiplier;
}

float Modifiers::GetSimpleGemModFromTier()
{
    const Run run;
    float v = 1.0f + 0.25f * static_cast<float>(run.Tier() - 1);
    if (run.Wears(A::ARMOUR_FINAL_GUARD)) v *= GetFinalGuardGemMultiplier();
    return v * Accessibility::gemMultiplier;
}

float Modifiers::GetRidurCapsuleGemMult()
{
    const Run run;
    return (run.Wears(A::ARMOUR_FINAL_GUARD) ? GetFinalGuardGemMultiplier() : 1.0f) * Accessibility::gemMultiplier;
}

// Two gems for each tier past the first: none in tier 1, four in tier 3.
int Modifiers::GetNumExtraSmallGemsFromRelicChest() { return 2 * Run().Tier() - 2; }

float Modifiers::GetGoldOnDeathModifier()
{
    const Run run;
    // A fixed half, not GetFinalGuardGemMultiplier, so the owl subquest makes no difference to
    // gold lost on death.
    float v = run.Wears(A::ARMOUR_FINAL_GUARD) ? 0.5f : 1.0f;
    const float bagMultiplier = DifficultySettings::GetValue(D::MONEY_BAG_DROP_MULTIPLIER);
    // Only raises the result; a multiplier of 1 or less is ignored.
    if (bagMultiplier > 1.0f) v *= bagMultiplier;
    return v;
}

float Modifiers::GetDirtGemRockExtraGemChance()
{
    const Run run;
    float v = run.Horseshoe() ? 45.0f : 15.0f;
    if (run.MoreGold()) v += 30.0f;
    if (run.Wears(A::ARMOUR_CHANCE_SUIT)) v += 30.0f;
    // Can go below zero, 15 - 50 = -35, which the return holds at 0. With the horseshoe and more
    // gold, 45 + 30 - 50 leaves 25.
    if (run.Wears(A::ARMOUR_FINAL_GUARD)) v -= 50.0f;
    return v <= 0.0f ? 0.0f : v;
}

// ---------------------------------------------------------------- food and potions

std::array<int, 2> Modifiers::GetChestFoodSpawn()
{
    const Run run;
    // Bonus points pick the column: one each for the charm, the well and the suit, and one for
    // each full 40 percent of health need. At 4 health the need is 40, one point; with the charm
    // that makes two, a range of 1 to 2 before scaling.
    int b = (run.LuckyFoodCharm() ? 1 : 0) + (run.MoreFood() ? 1 : 0) + (run.Wears(A::ARMOUR_CHANCE_SUIT) ? 1 : 0) +
            static_cast<int>(std::floor(CheckHealthPercentageNeed() / 40.0f));
    if (run.Poison() && StageController::Instance()) b += 3;
    const size_t i = static_cast<size_t>(std::clamp(b, 0, 4));
    static constexpr std::array<int, 5> kSmallest = {0, 0, 1, 1, 2};
    static constexpr std::array<int, 5> kLargest = {0, 1, 2, 3, 4};
    // Only the upper count is scaled, and the fraction is cut off: 3 at a food multiplier of 0.5
    // becomes 1.
    return {kSmallest[i], static_cast<int>(Accessibility::foodMultiplier * static_cast<float>(kLargest[i]))};
}

std::pair<bool, int> Modifiers::GetCollectibleFoodChance()
{
    const Run run;
    int b = (run.LuckyFoodCharm() ? 1 : 0) + (run.MoreFood() ? 1 : 0) + (run.Wears(A::ARMOUR_CHANCE_SUIT) ? 1 : 0) +
            static_cast<int>(std::floor(CheckHealthPercentageNeed() / 40.0f));
    // Four points reach the last column on their own, one in 3.
    if (run.Poison() && StageController::Instance()) b += 4;
    static constexpr std::array<float, 5> kOneIn = {25.0f, 20.0f, 10.0f, 6.0f, 3.0f};
    // The multiplier divides N, so a larger one makes food more frequent: one in 10 at a
    // multiplier of 2 becomes one in 5. The flag returned beside it tells whether any bonus point
    // applied.
    const float n = kOneIn[static_cast<size_t>(std::clamp(b, 0, 4))] / Accessibility::foodMultiplier;
    return {b > 0, OneInN(n)};
}

float Modifiers::GetChestReplacedByClochePercentage(bool sideRoom)
{
    const Run run;
    if (sideRoom) return !run.MoreFood() && !run.LuckyFoodCharm() && !run.Poison() ? 20.0f : 100.0f;
    if (run.MoreFood()) return 100.0f;
    if (run.Poison()) return 50.0f;
    // Without the charm, full health gives -1, held at 0, and a need of 40 gives -1 + 32 = 31.
    // With the charm that same need gives 117, held at 100.
    return Clamp01To100((run.LuckyFoodCharm() ? 85.0f : -1.0f) + 0.8f * CheckHealthPercentageNeed());
}

int Modifiers::GetCollectiblePotionChance()
{
    const Run run;
    int step = 1;
    if (const Inventory* inventory = Inventory::Player1Inventory) {
        const std::vector<RelicCollectible*> carried = inventory->CarriedRelics();
        if (!carried.empty()) {
            const RelicCollectible* current = inventory->CurrentRelic();
            // The magic increase of the current relic sets the step; relics carried without a
            // usable current one count as 3, and carrying none leaves 1. A higher step means a
            // smaller N, so potions come more often: 24, 15 or 9 without the suit.
            step = current && current->Item() ? Inventory::GetMagicTotalIncreasePerItem(*current->Item()) : 3;
        }
    }
    const bool chanceSuit = run.Wears(A::ARMOUR_CHANCE_SUIT);
    static constexpr std::array<int, 3> kBase = {24, 15, 9};
    static constexpr std::array<int, 3> kBaseChanceSuit = {16, 10, 6};
    const int base = (chanceSuit ? kBaseChanceSuit : kBase)[static_cast<size_t>(std::clamp(step, 1, 3) - 1)];
    const int bonus = (run.MoreMagic() ? 1 : 0) + (run.Wears(A::ARMOUR_CONJURERS_COAT) ? 1 : 0);
    static constexpr std::array<int, 2> kBonusN = {3, 2};
    // A bonus replaces the base altogether, so neither the step nor the suit matters then: one
    // bonus gives one in 3, both give one in 2.
    const int n = bonus == 0 ? base : kBonusN[static_cast<size_t>(std::min(bonus, 2) - 1)];
    return PotionOneInN(n, DifficultySettings::GetValue(D::POTION_DROP_AMOUNT));
}

int Modifiers::PotionOneInN(int n, float potionDropAmount)
{
    // A drop amount of nothing gives no potion at all rather than a division by zero.
    if (potionDropAmount <= 0.0f) return 0;
    // The reciprocal is cut to a whole number before multiplying: an amount of 0.5 turns 24 into
    // 48, and 0.4 also counts as 2, not 2.5. OneInN doesn't return 0, so the 0 above stays
    // distinct as no potion.
    return OneInN(static_cast<float>(n * static_cast<int>(1.0f / potionDropAmount)));
}

float Modifiers::GetMaxMagicMultiplier()
{
    const Run run;
    // The two doublings multiply, so the boost and the coat together give 4 before the difficulty
    // factors.
    float v = run.PotionBoost() ? 2.0f : 1.0f;
    if (run.Wears(A::ARMOUR_CONJURERS_COAT)) v *= 2.0f;
    return v * DifficultySettings::GetValue(D::MAGIC_POINTS) * DifficultySettings::GetValue(D::LESS_MAGIC_POINTS);
}

float Modifiers::GetScrapFoodChance()
{
    const Run run;
    return (run.MoreFood() ? 4.0f : 2.0f) + (run.Wears(A::ARMOUR_CHANCE_SUIT) ? 10.0f : 0.0f);
}

float Modifiers::GetScrapPotionChance()
{
    const Run run;
    const Inventory* inventory = Inventory::Player1Inventory;
    // Scrap gives no potion to a hero without a relic, whatever the armour or well adds.
    if (!inventory || inventory->CarriedRelics().empty()) return 0.0f;
    return (run.MoreRelics() ? 4.0f : 2.0f) + (run.Wears(A::ARMOUR_CHANCE_SUIT) ? 2.0f : 0.0f) +
           (run.Wears(A::ARMOUR_CONJURERS_COAT) ? 4.0f : 0.0f);
}

// ---------------------------------------------------------------- relics

int Modifiers::GetBigGemSwapWithAddedBuff()
{
    const Run run;
    // The roll runs over the sum of the weights, so they needn't add up to 1. Only entry 1
    // changes: one bonus makes it 0.35 of 1.15, about 30 percent.
    std::array<float, 5> weights = {0.7f, 0.1f, 0.0f, 0.1f, 0.0f};
    if (run.MoreRelics()) weights[1] += 0.25f;
    if (run.Wears(A::ARMOUR_CHANCE_SUIT)) weights[1] += 0.25f;
    if (run.Wears(A::ARMOUR_CONJURERS_COAT)) weights[1] += 0.25f;
    if (REDUCE_RELICS_WITH_OMEGA_DRIVER()) weights[1] = 0.0f;
    float sum = 0.0f;
    for (float w : weights) sum += w;
    const float r = engine::Random::Range(0.0f, sum);
    float running = 0.0f;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        // An entry of weight 0 can't be picked after the first, as the running sum hasn't moved
        // since the last failed test.
        if (running >= r) return static_cast<int>(i);
    }
    return 0;
}

float Modifiers::GetChestReplacedByRelicChestSwap()
{
    const Run run;
    if (REDUCE_RELICS_WITH_OMEGA_DRIVER()) return 0.0f;
    float v = 0.35f;
    if (run.MoreRelics()) v += 0.2f;
    if (run.Wears(A::ARMOUR_CHANCE_SUIT)) v += 0.2f;
    if (run.Wears(A::ARMOUR_CONJURERS_COAT)) v += 0.2f;
    // Cancels the base share, so in a poison well only the bonuses count: the coat alone gives
    // 0.2.
    if (run.Poison()) v -= 0.35f;
    return v;
}

int Modifiers::GetNumberFlyingRelicsInLevels()
{
    const Run run;
    // Only one armour is worn at a time, so the highest answer is 3.
    return 1 + (run.MoreRelics() ? 1 : 0) + (run.Wears(A::ARMOUR_CHANCE_SUIT) ? 1 : 0) +
           (run.Wears(A::ARMOUR_CONJURERS_COAT) ? 1 : 0);
}

float Modifiers::GetRelicChestRelicChance()
{
    const Run run;
    float v = run.MoreRelics() ? 45.0f : 30.0f;
    if (run.Wears(A::ARMOUR_CHANCE_SUIT)) v *= 1.5f;
    if (run.Wears(A::ARMOUR_CONJURERS_COAT)) v *= 1.5f;
    // From here values are replaced, not scaled. The order ranks them: the reduction to 0 comes
    // last and beats both this armour and the theme's 100.
    if (run.Wears(A::ARMOUR_REGIMENTED_ARMOUR)) v = 100.0f;
    if (REDUCE_RELICS_WITH_OMEGA_DRIVER()) {
        v = 0.0f;
    } else if (StageController::Theme == ThemeId::CHRYSTAL_CORE) {
        v = 100.0f;
    }
    return std::min(v, 100.0f);
}

float Modifiers::GetEnemyRelicSpawn(int enemyHealth, int enemyDamage, float enemyOverrideChance)
{
    const Run run;
    float chance = enemyOverrideChance;
    // A negative override asks for a chance worked out from the enemy's strength. Damage 1 and
    // health 2 give d = 4, a third of the range; cubed that is about 0.037, so the chance is about
    // 0.53. The cube keeps weak enemies near 0.4, while d = 8 reaches 4.
    if (enemyOverrideChance < 0.0f) {
        const int d = std::clamp(enemyDamage + static_cast<int>(1.5f * static_cast<float>(enemyHealth)), 2, 8);
        const float f = std::pow(static_cast<float>(d - 2) / 6.0f, 3.0f);
        chance = 0.4f + 3.6f * std::min(f, 1.0f);
    }
    if (run.MoreRelics()) chance *= 5.0f;
    if (run.Wears(A::ARMOUR_CHANCE_SUIT)) chance *= 5.0f;
    if (run.Wears(A::ARMOUR_CONJURERS_COAT)) chance *= 5.0f;
    if (REDUCE_RELICS_WITH_OMEGA_DRIVER()) chance = 0.0f;
    // The fivefold bonuses stack: a relic well with the suit makes 25 times, so a chance of 4
    // would be 100 and is held at 50.
    return std::clamp(chance, 0.0f, 50.0f);
}

bool Modifiers::GetGrimeyForRelicCollectible()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    // One in six once three relics are unlocked, not before; the shop rule below uses one in
    // three.
    return inventory && inventory->GetTotalRelicsUnlocked() >= 3 && engine::Random::Range(0, 6) == 0;
}

bool Modifiers::GetGrimeyForRelicInShop()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    return inventory && inventory->GetTotalRelicsUnlocked() >= 3 && engine::Random::Range(0, 3) == 0;
}

// ---------------------------------------------------------------- keys, eggs and bombs

std::string_view Modifiers::GetRandomKeySpawn()
{
    // The setting's value is also the probability: 0.3 replaces about three keys in ten, and the
    // rest go on to the ordinary draw.
    if (DifficultySettings::IsOn(D::ZIROVEMARE_FOLLOW_ITEMS) &&
        engine::Random::Range(0.0f, 1.0f) < DifficultySettings::GetValue(D::ZIROVEMARE_FOLLOW_ITEMS)) {
        return "Key_zirovemare";
    }
    static constexpr std::array<std::string_view, 3> kKeys = {"Key_metal", "Key_wood", "Key_glass"};
    int a = engine::Random::Range(0, 3);
    // Moves the draw one place down with 0 staying put, so metal comes two times in three, wood
    // once and glass not at all.
    if (DifficultySettings::IsOn(D::WORSE_FOLLOW_ITEMS)) a = std::max(a - 1, 0);
    return kKeys[static_cast<size_t>(a)];
}

std::string_view Modifiers::GetRandomEggSpawn()
{
    if (DifficultySettings::IsOn(D::ZIROVEMARE_FOLLOW_ITEMS) &&
        engine::Random::Range(0.0f, 1.0f) < DifficultySettings::GetValue(D::ZIROVEMARE_FOLLOW_ITEMS)) {
        return "egg_zirovemare";
    }
    // Drawn before the setting is tested, so both paths use up the same random numbers.
    const int a = engine::Random::Range(0, 2);
    if (DifficultySettings::IsOn(D::WORSE_FOLLOW_ITEMS)) return "egg";
    return a == 0 ? "egg" : "egg_glass";
}

float Modifiers::GetKeyInDirtPileChance() { return Run().Wears(A::ARMOUR_CHANCE_SUIT) ? 40.0f : 20.0f; }

float Modifiers::GetBombCurseChance(const Player* player, int chainNumber)
{
    if (!player) return 0.0f;
    float v = 0.0f;
    if (player->BUFF_CHAIN_EXPLODE()) {
        if (chainNumber == 0) {
            v = 25.0f;
        } else if (chainNumber == 1) {
            v = 85.0f;
        } else if (chainNumber >= 2) {
            v = 95.0f;
        }
    }
    // Overrides the chain steps and returns before the suit's bonus is added.
    if (player->KillsWithoutChainExplode() >= 3) return 100.0f;
    // Added on top without a clamp: 85 becomes 110.
    if (player->CurrentArmourType == A::ARMOUR_CHANCE_SUIT) v += 25.0f;
    return v;
}

float Modifiers::GetScrapBombChance() { return Run().Wears(A::ARMOUR_CHANCE_SUIT) ? 2.0f : 3.0f; }

float Modifiers::GetTrashGoonRareTrashSpawn() { return Run().Wears(A::ARMOUR_CHANCE_SUIT) ? 1.0f : 0.25f; }

// ---------------------------------------------------------------- temporary health or magic

Modifiers::TEMP_HEALTH_OR_MAGIC Modifiers::GetLockedChestTempHealthOrMagic() { return TempHealthOrMagic(16, 16, 12, true); }
Modifiers::TEMP_HEALTH_OR_MAGIC Modifiers::GetNPCTempHealthOrMagic() { return TempHealthOrMagic(20, 20, 7.5f, false); }
Modifiers::TEMP_HEALTH_OR_MAGIC Modifiers::GetLockedRoomTempHealthOrMagic() { return TempHealthOrMagic(20, 20, 10, false); }
Modifiers::TEMP_HEALTH_OR_MAGIC Modifiers::GetTombolaSellHealthOrMagic() { return TempHealthOrMagic(22, 22, 16, false); }

// The weights are percentages of a fixed roll from 0 to 100, not shares of their sum. With 20 and
// 20, a roll of 30 gives 1 and a roll of 70 gives 2, the count, which means no entry was hit;
// callers must expect that index.
int Modifiers::RandomItemWithWeight(const float* weights, size_t count)
{
    const float r = engine::Random::Range(0.0f, 100.0f);
    float running = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        running += weights[i];
        if (running >= r) return static_cast<int>(i);
    }
    return static_cast<int>(count);
}

float Modifiers::GetDidarodSellHealthChance()
{
    const float base = Run().Wears(A::ARMOUR_CHANCE_SUIT) ? 30.0f : 20.0f;
    // The health setting scales only the base, then the need is added: 20 with a need of 1 gives
    // 50, while a negative need lowers it.
    return Clamp01To100(base * DifficultySettings::GetValue(D::MAX_HP) + 30.0f * CheckExtraTempHPNeedCoef());
}

float Modifiers::GetDidarodSellMagicChance()
{
    const float base = Run().Wears(A::ARMOUR_CHANCE_SUIT) ? 20.0f : 10.0f;
    return base * DifficultySettings::GetValue(D::MAX_MAGIC);
}

float Modifiers::GetZedivedazaziCriteraChance(int criteria, ThemeId theme)
{
    const float t = static_cast<float>(StageController::GetTierForTheme(theme));
    // Zero in tier 1 and 10 more for each tier after it. It follows the theme passed in, while the
    // need in case 1 reads the current stage's own. Tier 3 with a magic setting of 1 gives 50 - 20
    // = 30 in case 2.
    const float a = 10.0f * t - 10.0f;
    switch (criteria) {
    case 1: return 50.0f - DifficultySettings::GetValue(D::MAX_HP) * a + 40.0f * CheckExtraTempHPNeedCoef();
    case 2: return 50.0f - DifficultySettings::GetValue(D::MAX_MAGIC) * a;
    case 4: return 60.0f - 10.0f * t;
    default: return 0.0f;
    }
}

// ---------------------------------------------------------------- damage

int Modifiers::ModifyPlayerDamage(const Player* player, int damage)
{
    if (!player) return damage;
    if (player->CurrentArmourType == A::ARMOUR_CONJURERS_COAT) {
        const IHealthBarLink* link = HealthBarLink::Current();
        const HealthBar* bar = link ? const_cast<IHealthBarLink*>(link)->PlayerHealthBar() : nullptr;
        const int perPip = bar ? std::max(1, bar->m_CurHealthPerPip) : 1;
        // Rounds up to whole pips: at 4 health per pip, damage 5 becomes 8 and 4 stays 4. The
        // floor of 1 on perPip prevents a division by zero, and without a bar it leaves the damage
        // unchanged.
        return (damage + perPip - 1) / perPip * perPip;
    }
    // Damage of 3 becomes 2, while 1 and 2 pass unchanged, so a hit isn't reduced to nothing.
    if (player->CurrentArmourType == A::ARMOUR_FINAL_GUARD && damage > 2) return damage - 1;
    return damage;
}

// Cuts the fraction and holds the result at 1 or more: 6.7 becomes 6 and 0.4 becomes 1.
int Modifiers::OneInN(float n) { return std::max(1, static_cast<int>(n)); }
