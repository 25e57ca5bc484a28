#pragma once
// The spelunker of the runs: on a stage's first landing he offers his capsule bet (his shop), and
// where the bet says (a stage-2 decision room for bet 1, a room before the boss for bet 2 or more)
// he waits to hand out his reward, which he throws up in timed batches.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Routine.hpp"
#include "hub/characters/IAppearsDynamicallyInRun.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class Animated;
class NPC;

class NPC_QuestSpelunker : public NPCBehaviour, public IAppearsDynamicallyInRun {
public:
    static constexpr std::string_view kTemplateName = "NPC_QuestSpelunker";
    static constexpr std::string_view APPEAR_AS_SHOP = "spelunker shop";
    static constexpr std::string_view APPEAR_FOR_REWARD_DECISION_ROOM = "spelunker reward decision room";
    static constexpr std::string_view APPEAR_FOR_REWARD_PRE_BOSS = "spelunker reward preboss";
    static constexpr std::string_view kRewardDialogueId = "REWARD";

    // One piece of the reward's throw: a pause, or pickups of one kind (gems by value, others by count).
    enum class DROP { GEMS, BUFF, FOOD, EGG, KEY, HEALTH };
    struct Drop {
        DROP kind;
        int amount;
    };
    struct Wait {
        float seconds;
    };
    using RewardStep = std::variant<Wait, Drop>;
    struct Reward {
        int gems = 0, buffs = 0, foods = 0, eggs = 0, keys = 0, healthUpgrades = 0;
    };
    // The reward a bet earns: bet 1 the small one, any other the large one.
    static Reward RewardForBet(int bet);
    // The throw in order, its gem batches drawn from the run's generator.
    static std::vector<RewardStep> RewardPlan(const Reward& reward);

    static std::vector<AppearInRunCondition> AppearConditions(Level& level);

    NPC* m_Npc = nullptr;
    engine::Handle<engine::SceneObject> AppearAsShopObject;
    engine::Handle<engine::SceneObject> ChallengeRewardObject;
    std::optional<CharacterDialogue> m_ChallengeRepeatDialogue;
    std::optional<CharacterDialogue> m_ChallengeRewardRepeat;
    // The shop's greetings, by their first lines' terms: once his quest is done, and before.
    std::string m_ChallengeIntro;
    std::string m_QuestChallengeIntro;
    engine::Handle<Animated> animatedShop;
    std::string spelunkerStage;
    bool m_ChallengeHasBeenAccepted = false;
    bool m_RewardHasBeenCollected = false;
    Reward reward;

    // The bet's item was bought: the capsule is tied up.
    void TieupRidurDacsule();
    // The shop's close: whether the challenge was taken.
    void OnCloseShop(bool challengeAccepted);
    engine::Routine SpawnReward();

    // IAppearsDynamicallyInRun
    std::vector<AppearInRunCondition> GetAppearInRunConditions(Level& level) override { return AppearConditions(level); }

    // NPCBehaviour
    void OnInit() override;
    bool TakeInteraction() override;
    const CharacterDialogue* GetDialogueOverride() override;
    void OnDialogueStartClosing(const CharacterDialogue& dialogue) override;
    void OnCreateDynamically(Level& level, const AppearInRunCondition& condition) override;

protected:
    void OnStart() override;
    // In the decision room his bubble keeps to the side he faces (the other once he has paid out).
    void OnUpdate() override;
    void OnDisable() override;
};
