/*
 * Places the magician in a run's start room and has him pay out the quest reward through a
 * dialogue. AppearConditions decides whether he appears, OnCreateDynamically turns and shifts him,
 * and GetDialogueOverride picks his words by the quest's stage. The payout hangs on the reward
 * dialogue starting to close, where the quest is also completed.
 */
#include "hub/characters/named/NPC_HarderVolleyball10Magician.hpp"

#include "engine/core/Log.hpp"
#include "hub/characters/NPC.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
constexpr float kTileUnits = 16.0f;

Quests::Quest* HarderVolleyball() { return Quests::QuestCatalogue::Find(Quests::QuestId::HARDER_VOLLEYBALL); }
} // namespace

std::vector<AppearInRunCondition> NPC_HarderVolleyball10Magician::AppearConditions(Level& level)
{
    AppearInRunCondition onPlatform;
    onPlatform.conditionName = std::string(QUEST_HARDER_VOLLEYBALL_STAGE_10);
    onPlatform.onceOnly = true;
    onPlatform.disappearAboveScreen = true;
    // The condition can be asked after this call has returned, so it keeps a handle and looks the
    // room up again; a room that is gone answers no.
    const engine::Handle<Level> room(&level);
    onPlatform.appearCondition = [room] {
        const LevelGenerator* generator = LevelGenerator::Current();
        const Level* l = room.Get();
        return generator && generator->MagicianShouldAppearOnLandingPlatform && l && l->LevelName().find("start") != std::string::npos;
    };
    return {onPlatform};
}

void NPC_HarderVolleyball10Magician::OnInit()
{
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
}

void NPC_HarderVolleyball10Magician::OnCreateDynamically(Level& level, const AppearInRunCondition&)
{
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
    // Toward the room's middle, then a step back from it.
    const float middle = level.LevelPosition().x + static_cast<float>(level.m_Width) * 0.5f * kTileUnits;
    engine::SceneObject& self = GetObject();
    // A room at x 0 that is 40 tiles wide has its middle at 320: from 300 he faces right and steps
    // back to 288.5. Standing exactly on the middle counts as the left half.
    const bool goingRight = self.Position().x <= middle;
    if (m_Npc) m_Npc->Flip(goingRight, true);
    engine::Vec3 at = self.Position();
    at.x += goingRight ? -kStepAside : kStepAside;
    self.SetPosition(at);
    if (InfoBubble* bubble = m_Npc ? m_Npc->m_InfoBubble.Get() : nullptr) bubble->SetDoingImportantQuestDialogueBehaviour();
    engine::Log::Info("magician: waits in '" + level.LevelName() + "' facing " + (goingRight ? "right" : "left"));
}

const CharacterDialogue* NPC_HarderVolleyball10Magician::GetDialogueOverride()
{
    const Quests::Quest* quest = HarderVolleyball();
    // Outside the reward stage, or with no quest found, the repeat dialogue is used. An unset
    // dialogue gives null, with no fallback to the other one.
    const std::optional<CharacterDialogue>& chosen = quest && quest->IsStage(kRewardStage) ? giveRewardDialogue : giveRewardRepeatDialogue;
    return chosen ? &*chosen : nullptr;
}

void NPC_HarderVolleyball10Magician::OnDialogueStartClosing(const CharacterDialogue& dialogue)
{
    // Closing another dialogue, such as the repeat one, must not pay, so the closing dialogue is
    // compared with the reward dialogue first.
    if (!giveRewardDialogue || !dialogue.IsEquivalentTo(&*giveRewardDialogue)) return;
    if (Quests::Quest* quest = HarderVolleyball()) {
        Quests::RewardGiver giver;
        giver.position = GetObject().Position();
        quest->GiveReward(kReward, &giver, false);
        quest->Complete();
        engine::Log::Info("magician: the harder volleyball's reward handed over");
    }
    // This runs even when no quest was found, so the bubble leaves its important state either way.
    if (InfoBubble* bubble = m_Npc ? m_Npc->m_InfoBubble.Get() : nullptr) bubble->StopDoingImportantQuestDialogueBehaviour();
}
