#pragma once
// The authored condition with which campfire groups, walk-ons and quest conditions choose whether they
// may appear in the hub.
#include <optional>
#include <vector>

#include "hub/OverworldEvents.hpp"

class Overworld;

struct AppearInOverworldCondition {
    enum class TIER : int { NONE = 0, ONE = 1, TWO = 2, THREE = 3, FOUR = 4 };
    using BOSS = OverworldEvents::BOSS;

    TIER tierReached = TIER::NONE;
    std::vector<BOSS> bossesDefeated;
    bool hasTowerOfDuskFallen = false;
    bool hasUnlockedRavadaVuzazi = false;
    bool isRavadaVuzaziFree = false;

    // Against the stage controller's highest tier and hub controller; without a stage controller a tier
    // cannot be shown reached.
    bool IsConditionMet() const;
    // highestTier: none when no stage controller can say; overworld: none skips the companion test.
    bool IsConditionMet(std::optional<int> highestTier, const Overworld* overworld) const;
};
