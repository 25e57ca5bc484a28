#pragma once
// The volleyball magician who waits on a run's landing platform once the harder volleyball reaches
// stage 10: he turns toward the room's middle, and his dialogue hands out the quest's relic reward.
#include <optional>
#include <string_view>
#include <vector>

#include "hub/characters/IAppearsDynamicallyInRun.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class NPC;

class NPC_HarderVolleyball10Magician : public NPCBehaviour, public IAppearsDynamicallyInRun {
public:
    static constexpr std::string_view kTemplateName = "NPC_HarderVolleyball10Magician";
    static constexpr std::string_view QUEST_HARDER_VOLLEYBALL_STAGE_10 = "quest_harder_volleyball_stage_10";
    static constexpr int kRewardStage = 10;
    static constexpr float kStepAside = 11.5f;
    static constexpr std::string_view kReward = "RELIC";

    // The template's appear conditions, as the character would answer them.
    static std::vector<AppearInRunCondition> AppearConditions(Level& level);

    NPC* m_Npc = nullptr;
    std::optional<CharacterDialogue> giveRewardDialogue;
    std::optional<CharacterDialogue> giveRewardRepeatDialogue;

    // IAppearsDynamicallyInRun
    std::vector<AppearInRunCondition> GetAppearInRunConditions(Level& level) override { return AppearConditions(level); }

    // NPCBehaviour
    void OnInit() override;
    const CharacterDialogue* GetDialogueOverride() override;
    void OnDialogueStartClosing(const CharacterDialogue& dialogue) override;
    void OnCreateDynamically(Level& level, const AppearInRunCondition& condition) override;
};
