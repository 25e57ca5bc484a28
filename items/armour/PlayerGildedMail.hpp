#pragma once
// The gilded mail takes the first hurt of a run stage: it shatters into its broken form and the
// health bar takes half the hero's pips instead, giving them back when the broken mail comes off.
#include <string_view>

class Player;

class PlayerGildedMail {
public:
    static constexpr int kInvincibleSteps = 90;
    static constexpr std::string_view kShatterObject = "GildedMailShatter";
    static constexpr std::string_view kShatterAnimation = "shatter";
    static constexpr std::string_view kTortileTrifle = "FOOD_SPECIAL_TORTILE_TRIFLE";
    static constexpr std::string_view kBlueBorscht = "FOOD_SPECIAL_BLUE_BORSCHT";

    // False inside a cell block or in the hive zirove's net: no shatter, invincibility or food reactions.
    static bool UseFullEffects(const Player& hero);
    // The bar is still taking the last hit's pips: no further hit lands.
    static bool IsPreventingDamage();
    // The hit the mail takes (damage in half pips).
    static void DoGildedMailHit(Player& hero, int damage);
    // The broken form worn straight away (the tears' pip): no pip loss of its own.
    static void BreakWithoutPipLoss();
    // The shatter on the hero, when the broken form is worn.
    static void DoShatterEffects(Player& hero);
};
