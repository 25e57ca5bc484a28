#pragma once
// The block challenge's vendor, a character's behaviour: in his room of a run stage he sells the
// training or the hard challenge; after a win he opens a free reward shop (one pick after
// training, three after hard) and pays the challenge's price back. In the hub he is an ordinary
// seated character. He flexes at the chaser drill's hand when it comes close.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "items/UpgradeItem.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class InfoBubble;
class InGameShop;
class Level;
class NPC;

class Dovovi : public NPCBehaviour {
public:
    enum class SHOP_TYPE : int32_t { OMEGA_SAW_DECISION = 0, REWARD = 1 };

    static constexpr std::string_view kTemplateName = "Dovovi";
    static constexpr std::string_view kTrainingItem = "OMEGA_SAW_TRAINING";
    static constexpr std::string_view kHardItem = "OMEGA_SAW_HARD";
    static constexpr int kMaxOffered = 12;
    static constexpr int kRefundSteps = 14;
    static constexpr float kStartDelaySeconds = 0.4f;
    static constexpr float kRewardDelaySeconds = 1.0f;
    static constexpr float kRewardDelayWithChaserSeconds = 2.8f;
    static constexpr float kVictoryPauseSeconds = 0.5f;
    static constexpr std::string_view kIdleAnim = "idle";
    static constexpr std::string_view kBackToIdleAnim = "back to idle";
    static constexpr std::string_view kOfferAnim = "offer";
    static constexpr std::string_view kVictoryAnim = "victory";
    static constexpr std::string_view kFlexAnimPrefix = "flexing";
    static constexpr int kBackToIdleAfterSteps = 24;
    static constexpr int kFlexGapSteps = 30;
    static constexpr float kFlexRange = 120.0f;
    static constexpr float kSparkRange = 90.0f;
    static constexpr float kSparkFromHand = 75.0f;
    static constexpr engine::Vec2 kChestOffset{0.0f, 36.0f};

    // Authored (dialogue first-line terms and item lists).
    std::string m_IntroChallengeDialogue, m_IntroRewardDialogue, m_OutroRewardDialogue, m_MissionsCompleteOutroRewardDialogue;
    CharacterDialogue m_AlreadyDoneDialogue;
    std::vector<UpgradeItem> m_OtherRewardItems;
    std::vector<UpgradeItem> m_RewardItemsToRemoveForTrainingVersion;
    UpgradeItem m_OmegaTrainingItem;
    UpgradeItem m_OmegaHardItem;

    int m_TotalToPick = 3;
    std::vector<std::string> m_SelectedItems;
    bool m_Completed = false;
    UpgradeItem m_CurrentSelectedOmegaSawItem;
    bool m_HasPickedFirstItem = false;
    static inline int ChosenEventPrice = 0;
    int m_NoFlexTimer = 0;
    int m_LastFlexPose = -1;
    int m_HitByRidurTimer = 0;

    int TotalToPick() const { return m_TotalToPick; }
    // The stage's use of a challenge item: the Dovovi of the current level starts it after 0.4 s.
    // False (logged) when the current level has no Dovovi.
    static bool SetChallengeVersion(const UpgradeItem& omegaSawItem);
    static Dovovi* InLevel(Level& level);
    void StartChallengeWithDelay();
    void EndMission(bool completed);
    void OpenShopInteraction(SHOP_TYPE shopType);
    void CreateItemList(SHOP_TYPE shopType);
    void OnItemPicked(const std::string& itemId);
    void OnCloseShopInteraction(bool hasBoughtAnyItem);
    std::string GetTitleInRewardShop() const;
    std::string GetCustomReactLineInShop() const;
    bool IsRewardPending() const { return IsInvoking(kRewardInvoke); }
    InGameShop* Shop() const;
    NPC* Character() const;
    InfoBubble* Bubble() const;
    void SetRandomFlexPose();
    void OnReactToOmegaSaw();
    // His animation now (empty without an animator).
    std::string CurrentAnimation() const;

    // The character's hooks: set-up, hub seat, interaction and dialogue.
    void OnInit() override;
    void OnInitSitting(bool goingRight) override;
    bool TakeInteraction() override;
    const CharacterDialogue* GetDialogueOverride() override;

    // The reward offer: the always-offered items, then each owned candidate at a random place (the
    // run's generator), the training removals, then at most 12 distinct IDs drawn.
    static std::vector<UpgradeItem> DrawRewardOffer(const std::vector<UpgradeItem>& others, const std::vector<UpgradeItem>& owned,
                                                    const std::vector<UpgradeItem>& removeForTraining, bool training);
    // The refund's payments: price / 14 a step, the last step paying the rest. A price below 14
    // comes back in one payment (its step would be 0 and the refund would never end).
    static std::vector<int> RefundSteps(int price);
    // Owned permanent relics and buffs not carried in this run, but for the four kept out.
    static std::vector<UpgradeItem> OwnedRewardCandidates();

    static constexpr std::string_view kRewardInvoke = "open reward shop";
    static constexpr std::string_view kStartInvoke = "start challenge";

protected:
    void OnFixedUpdate() override;

private:
    engine::Routine ReturnGems();
    engine::Routine PlayVictoryPauseWithDelay();
    void ForceOpenRewardShop();
    void Play(std::string_view anim);
    void WatchChaserHand();
};
