#pragma once
// Closing a run and measuring progress: a won run's bookings (flags, nightmare unlocks, feats,
// mementos, the save), the end-of-run tally the panel shows, and the save slot's progress as the
// percentage the profile select menu shows (worlds completed, owned buffs, relics, armours and
// moves, hub milestones, quests, nightmare levels and mementos).
#include <functional>
#include <optional>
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

    // What a won run and the tally read and call of the hero, the inventory and the systems built
    // later; each empty answer is "none / no / 0".
    struct RunEnd {
        std::function<std::vector<std::string>()> heroTempItems;   // item ids, in order
        // The inventory's last picked-up relics, newest first; an entry is empty once its relic is gone.
        std::function<std::vector<std::optional<std::string>>()> lastPickedUpRelics;
        std::function<std::string()> armourItemId;
        // The hero's armour type's name ("ARMOUR_STALWART_PLATE", ...).
        std::function<std::string()> armourType;
        std::function<int()> tempPipsForUi;
        std::function<int()> maxMagicLevel;
        std::function<void(const std::string& feat)> unlockFeat;
        std::function<void()> storeFamiliars;
        std::function<void()> uploadLeaderboardScores;
        std::function<void(const std::string& memento)> unlockMemento;
        std::function<void()> fadeOutNightmareFilter;
        std::function<void()> endInvincibility;
    };
    static RunEnd& EndLinks();

    // Books a won run; trueEnding for the enchantress's ending.
    static void OnCompleteRun(bool trueEnding);
    // Writes the tally of the run as it stands into the current run history and the panel's copies.
    static void SaveEndTallyData();
    // The memento a won run unlocks for the worn armour; empty for the plain and the random armour.
    static std::string ArmourMemento(const std::string& armourType);
    // The end-of-run panel's copies: the hero's temporary items and the banked gems.
    static inline std::vector<std::string> m_SavedTempItems;
    static inline int m_SavedTotalGold = 0;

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
