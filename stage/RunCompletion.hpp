#pragma once
// The save slot's progress as the percentage the profile select menu shows: worlds completed,
// owned buffs, relics, armours and moves, hub milestones, quests, nightmare levels and mementos.
#include <functional>
#include <string>
#include <vector>

class RunCompletion {
public:
    // What the progress counts that other systems own; each empty answer is "not owned / not done".
    struct Sources {
        std::function<bool(const std::string& itemId)> ownsPermItem;
        std::function<bool()> merchantHasEntered;
        std::function<bool()> armourerInShop;
        std::function<bool(const std::string& questId)> questComplete;
        std::vector<std::string> mementos;
        std::function<bool(const std::string& mementoId)> mementoUnlocked;
    };
    static Sources& Links();

    // The share of one item of a list: total / divisor, 0 when the divisor is 0 or less (a
    // catalogue of one or two relics stays finite).
    static float Share(float total, int divisor);
    // (points + 0.05 - 13.51) x 100 / 86.49, whole, within 0 to 100.
    static int PercentageFromPoints(float points);
    static int CalculateProgressionPercentage(const std::vector<std::string>& buffList,
                                              const std::vector<std::string>& relicList,
                                              const std::vector<std::string>& armour,
                                              const std::vector<std::string>& moves);
};
