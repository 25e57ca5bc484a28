#pragma once
// The block challenge's vendor: in his room of a run stage he sells the training or the hard
// challenge; after a win he opens a free reward shop (one pick after training, three after hard)
// and pays the challenge's price back.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "items/UpgradeItem.hpp"

class InGameShop;
class Level;

class Dovovi : public engine::Component {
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

    // Authored (dialogue first-line terms and item lists).
    std::string m_IntroChallengeDialogue, m_IntroRewardDialogue, m_OutroRewardDialogue, m_MissionsCompleteOutroRewardDialogue,
        m_AlreadyDoneDialogue;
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

    int TotalToPick() const { return m_TotalToPick; }
    // The stage's use of a challenge item: the Dovovi of the current level starts it after 0.4 s.
    // False (logged) when the current level has no Dovovi.
    static bool SetChallengeVersion(const UpgradeItem& omegaSawItem);
    static Dovovi* InLevel(Level& level);
    void StartChallengeWithDelay();
    void EndMission(bool completed);
    void OnInteract();
    void OpenShopInteraction(SHOP_TYPE shopType);
    void CreateItemList(SHOP_TYPE shopType);
    void OnItemPicked(const std::string& itemId);
    void OnCloseShopInteraction(bool hasBoughtAnyItem);
    std::string GetTitleInRewardShop() const;
    std::string GetCustomReactLineInShop() const;
    bool IsRewardPending() const { return IsInvoking(kRewardInvoke); }
    InGameShop* Shop() const;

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

private:
    engine::Routine ReturnGems();
    void ForceOpenRewardShop();
};
