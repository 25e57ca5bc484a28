#pragma once
// The move master's challenges: one record per challenge, its best value in the save ("<ID>_BEST"),
// and the reports from play. Beating a target unlocks the challenge's move for good; the move shop
// sells it in runs. One instance for the program run; it answers the challenge box's link.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/popups/MoveMasterLink.hpp"

class DazeviDivudaZiveDavaraZevozez : public IMoveMasterChallenges {
public:
    using ACHIEVEMENTS_ID = MoveMasterChallenges::ACHIEVEMENTS_ID;
    using UNLOCK_METHOD = MoveMasterChallenges::UNLOCK_METHOD;
    using ACHIEVEMENT = MoveMasterChallenges::ACHIEVEMENT;

    static constexpr std::string_view kBestSuffix = "_BEST";
    static constexpr std::string_view kGraveKey = "varuzu vevoru grave";
    static constexpr int kGraveUncoveredAbove = 2;
    static constexpr int kNoBestMoreThan = -2147483647 - 1;
    static constexpr int kNoBestLessThan = 2147483647;

    // What a report reaches besides the save; the game's answers by default, tests put fakes in.
    struct Context {
        std::function<bool()> isEndOfGameSequence;
        std::function<bool(std::string_view moveId)> ownsMove;
        // Adds the move to the hero's permanent items, saving and reporting the percentage.
        std::function<void(const UpgradeItem& move)> unlockMove;
        std::function<void(const std::string& text, const UpgradeItem& move)> notify;
        std::function<std::string(std::string_view term)> translate;
        // The hero's catalogue entry for a move ID (sprite, name); none keeps the record's own.
        std::function<std::optional<UpgradeItem>(std::string_view moveId)> catalogueMove;
    };

    static bool DEBUG_LOG;

    static DazeviDivudaZiveDavaraZevozez& Instance();
    static Context GameContext();
    // The shipped records, in the challenge box's order.
    static std::vector<ACHIEVEMENT> DefaultAchievements();
    static std::optional<ACHIEVEMENTS_ID> IdFromName(std::string_view name);

    // A fresh manager on these records (tests and the instance); reads the best values.
    explicit DazeviDivudaZiveDavaraZevozez(std::vector<ACHIEVEMENT> records = DefaultAchievements(),
                                           Context context = GameContext());

    void SetAchievementValue(ACHIEVEMENTS_ID id, int value);
    // The console's form; an unknown name is logged and changes nothing.
    void SetAchievementValue(std::string_view name, int value);
    bool IsUnlocked(ACHIEVEMENTS_ID id) override;
    const ACHIEVEMENT* GetAchievement(ACHIEVEMENTS_ID id) const;
    int GetAchievementIndex(ACHIEVEMENTS_ID id) const;
    std::vector<ACHIEVEMENT> GetAchievementList() override;
    bool HaveAllMovesBeenUnlockedByPlayer();
    bool HasAnyMoveBeenUnlockedByPlayer() const;
    void LoadAllAchievements() override;
    void SaveAchievementValue(ACHIEVEMENTS_ID id);
    void SaveAllAchievements();
    void ResetAllAchievements();
    void DEBUG_PRINT_ACHIEVEMENTS() const;

    // Challenges count once the grave is uncovered in the current slot, read at each report so a
    // grave uncovered this session or a slot switch counts at once.
    bool VaruzuVevoruUnlocked() const;
    // The challenge box opened: the hero has met the move master in this slot.
    void SetVaruzuVevoruUnlocked(bool met) override { m_MetInSlot = met; }

    const std::vector<ACHIEVEMENT>& Records() const { return m_Achievements; }

private:
    bool IsRecordUnlocked(const ACHIEVEMENT& record) const;
    // The bests follow the save: read again when the slot changed or the save was not up at creation.
    void EnsureLoaded();
    void Unlock(const ACHIEVEMENT& record);

    std::vector<ACHIEVEMENT> m_Achievements;
    Context m_Context;
    bool m_MetInSlot = false;
    int m_LoadedSlot = -1;
};

// The reports from play: challenge names as the hero, the stage and the drill send them.
namespace MoveMasterReports {
// "WHIP", "ONE_EIGHTY_SLASH", "GLIDE_CLOUD", ...; an unknown name logs
// "Failed to retrieve achievement with id: " and changes nothing.
void Report(std::string_view challenge, int value);
// The drill's challenge: its target in seconds, -1 while it cannot count.
int SpiralSlashTarget();
// Fills the challenge box's link, the stage's and the drill's report hooks.
void InstallLinks();
} // namespace MoveMasterReports
