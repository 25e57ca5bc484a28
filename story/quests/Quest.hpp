#pragma once
// One quest: its authored stages, facts and rewards, and its progress in the save store (one
// stage index and a few 32-bit fact sets per quest, under the current slot). Every writer returns
// whether it changed anything; refusals (prerequisites, leaderboard runs, out of range) are silent.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "story/quests/QuestCondition.hpp"
#include "story/quests/QuestId.hpp"

namespace Quests {

// An unknown fact or stage, or a stage asked of a quest that has none now.
class QuestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class QuestStage {
public:
    int number = 0;
    std::string description;
    std::vector<QuestCondition> autoAdvanceConditions;
    int editorPrevNumber = 0;

    int Number() const { return number; }
    bool HasConditionsToAutoAdvance() const { return !autoAdvanceConditions.empty(); }
    const std::vector<QuestCondition>& GetConditionsToAutoAdvance() const;
    bool AreConditionsToAutoAdvanceMet() const;
    std::string GetObjectiveDescription(const class Quest& quest) const;
    int UI_GetTotalProgressValue() const;
    int UI_GetCompletedProgressValue() const;
    const std::string& GetDebugDescription() const { return description; }
};

// Who hands a reward over: where from, and whether to keep the heads-up display out after its
// dialogue. Absent, the reward box opens at once.
class IQuestRewardHolder;

struct RewardGiver {
    engine::Vec3 position;
    std::function<void(bool slideHudBack)> setSlideHudBackAfterDialogue;
};

class Quest {
public:
    using ID = QuestId;
    enum class BRANDING_STYLE : int { DEFAULT = 0, GUILD = 50, ARMORER = 100, ENCHANTRESS = 150, BLACK_ZIROVE = 200, VARUZU_VEVORU = 250 };

    struct QuestReward {
        std::string rewardID;
        std::optional<int> gemValue;
        std::vector<std::string> buffs;
        std::vector<std::string> relics;
        std::vector<std::string> familiars;
        std::vector<std::string> moves;   // authored, not given
    };

    static constexpr int kCompleteStageNumber = 2147483647;
    static constexpr std::string_view kStartedHeaderTerm = "UI_QUEST_STARTED";
    static constexpr std::string_view kCompleteHeaderTerm = "UI_QUEST_COMPLETE";
    static constexpr std::string_view kStartJingle = "ally jingle";
    static constexpr std::string_view kCompleteJingle = "big reward jingle";
    static constexpr int kStartJingleFadeFrames = 140;
    static constexpr int kCompleteJingleFadeFrames = 300;
    static constexpr std::string_view kRewardInputLock = "quest_reward_sequence";
    // The hand-over from a giver: a trail from above the giver's head to the hero, then a sparkle
    // on the hero before the item box.
    static constexpr float kRewardTrailRise = 48.0f;
    static constexpr float kRewardTrailSpeed = 10.0f;
    static constexpr float kRewardTrailSmoothing = 11.0f;
    static constexpr std::string_view kRewardParticle = "health particle";
    static constexpr int kRewardParticleFrames = 25;

    // Authored fields.
    ID id = ID::NONE;
    BRANDING_STYLE brandingStyle = BRANDING_STYLE::DEFAULT;
    CharacterCatalogue::CHARACTER_ID questGiver = CharacterCatalogue::CHARACTER_ID::DELVAR;
    bool appearsInObjectivesTab = true;
    int orderInObjectivesTab = 0;
    bool activeDuringLeaderboardRuns = false;
    bool showStartNotification = true;
    bool playStartJingle = true;
    bool showCompleteNotification = true;
    bool playCompleteJingle = true;
    std::optional<int> minigameHighscoreDisplayed;   // Minigame::ID
    std::vector<QuestCondition> prerequisites;
    bool startWhenPrerequisitesComplete = false;
    std::vector<QuestStage> stages = {QuestStage{}};
    std::vector<std::string> facts;
    std::optional<std::vector<int>> rewardMementos;   // Memento::ID
    std::vector<QuestReward> rewards;
    bool progressableFromConsole = true;

    static inline bool shouldMuteAllQuestNotifications = false;
    static engine::Event<>& OnAnyQuestStateChangedEvent();

    // Save keys.
    std::string StageKey() const;
    std::string FactKey(int factIndex) const;
    std::string_view IdName() const { return QuestIdName(id); }

    // The leaderboard rule: in a leaderboard run, away from the hub, a quest not marked for such
    // runs reads as not started and fact-less, and ignores unforced writes.
    bool IsActive() const;

    // Reading.
    int GetCurrentStageIndex(bool useLeaderboardCondition = true) const;
    bool HasStarted() const { return GetCurrentStageIndex() >= 0; }
    bool IsComplete() const { return GetCurrentStageIndex() == static_cast<int>(stages.size()); }
    const QuestStage& GetCurrentStage() const;
    int GetCurrentStageNumber() const;
    bool IsStage(int number) const { return GetCurrentStageNumber() == number; }
    bool IsAtLeastStage(int number) const { return GetCurrentStageNumber() >= number; }
    bool IsAtMostStage(int number) const { return number >= GetCurrentStageNumber(); }
    bool HasStage(int number) const { return StageNumberToIndex(number) >= 0; }
    const QuestStage& GetStage(int number) const;
    int StageNumberToIndex(int number) const;   // -1 when no stage has it
    int FactToIndex(std::string_view fact) const;
    bool IsFact(std::string_view fact, bool useLeaderboardCondition = true) const;
    bool IsPrerequisitesComplete() const { return BasicCondition::Resolve(prerequisites); }
    ID GetID() const { return id; }
    const std::vector<QuestStage>& GetStages() const { return stages; }
    const std::vector<std::string>& GetFacts() const { return facts; }
    const std::vector<QuestCondition>& GetPrerequisites() const { return prerequisites; }
    bool IsProgressableFromDebug() const { return progressableFromConsole; }

    // Changing; true when the save changed.
    bool SetCurrentStageIndex(int stageIndex, bool force);
    bool Start();
    bool Advance();
    bool Complete();
    bool SetStage(int number);
    bool SetStageAtLeast(int number);
    bool SetFact(std::string_view fact, bool value, bool log = true, bool force = false);
    // Gives every reward of this quest named rewardID; false when none has that name.
    bool GiveReward(std::string_view rewardID, const RewardGiver* giver, bool npcDialogueIsAtTopOfScreen);
    // Developer use: not started, every fact false, the minigame's high score cleared.
    void Reset();
    // The started or completed notice, as a state change sends it; scenes that announce a quest
    // at their own moment (the guild's welcome) send it themselves.
    void ShowNotification(bool completed) const;

    // Missions menu (no leaderboard rule).
    bool UI_ShouldShowInObjectivesTab() const { return GetCurrentStageIndex(false) >= 0; }
    bool UI_AppearsInObjectivesTab() const { return appearsInObjectivesTab; }
    int UI_GetOrderInObjectivesTab() const { return orderInObjectivesTab; }
    BRANDING_STYLE UI_GetBrandingStyle() const { return brandingStyle; }
    CharacterCatalogue::CHARACTER_ID UI_GetQuestGiver() const { return questGiver; }
    std::string UI_GetDescriptiveName() const;
    std::string UI_GetObjectiveDescription() const;
    float UI_GetNormalizedProgress() const;
    std::string UI_GetHighscore(bool includeBest) const;

    // Every quest of the catalogue re-evaluated (after the notice); re-entrant.
    static void UpdateAllQuests();
    static void MuteNotifications() { shouldMuteAllQuestNotifications = true; }
    static void UnmuteNotifications() { shouldMuteAllQuestNotifications = false; }
    static void CheckForRetroactiveQuests();
    static std::span<const std::string_view> GetAbbreviations(ID questId) { return QuestAbbreviations(questId); }
    static ID AbbreviationToID(std::string_view text) { return AbbreviationToQuestId(text); }

private:
    static void ShowRewardSequence(IQuestRewardHolder& holder, const std::string& itemId, const RewardGiver* giver, bool atTop);
    void OnQuestStateChanged();
};

} // namespace Quests
