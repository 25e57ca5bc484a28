/*
 * Picks the first entry of a package whose quest conditions hold, loads it into a dialogue holder
 * and runs its quest effects when that dialogue first closes. Package name and entry index form
 * the equivalence data, so offering the same entry again leaves the holder's dialogues alone. A
 * quest error is caught around each check or effect, so one bad reference does not stop the rest.
 */
#include "story/dialogue/ConditionedDialogue.hpp"

#include "engine/core/Log.hpp"
#include "story/quests/BasicCondition.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace Quests {
namespace {
// An authored effect naming a quest or fact the catalogue lacks must not stop the others.
template <class Fn>
void Guarded(const ConditionedDialogue& owner, std::string_view what, Fn&& fn)
{
    // Only QuestError is absorbed here; any other exception still reaches the caller.
    try {
        fn();
    } catch (const QuestError& e) {
        engine::Log::Error("conditioned dialogue '" + owner.descriptiveName + "': " + std::string(what) + ": " + e.what() + "; skipped");
    }
}
} // namespace

bool ConditionedDialogue::IsConditionMet() const
{
    try {
        return BasicCondition::Resolve(conditions);
    } catch (const QuestError& e) {
        engine::Log::Error("conditioned dialogue '" + descriptiveName + "': " + e.what() + "; counted as not met");
        return false;
    }
}

void ConditionedDialogue::AssignToNPC(IDialogueHolder& npc, const EquivalenceData& data) const
{
    if (!npc.CurrentEquivalence().IsEquivalentTo(data)) {
        npc.ClearDialogues();
        npc.AddDialogue(dialogue);
        if (repeatDialogue.Enabled()) npc.SetRepeatDialogue(repeatDialogue.Value());
        // A copy: the action may run after the package that held this entry is gone.
        npc.SetFirstTimeCloseAction(dialogue, [self = *this, &npc](bool topOfScreen) { self.OnFirstTimeClose(npc, topOfScreen); });
        if (allowFirstTimeMeetingDialogue) npc.AllowFirstTimeMeetingDialogue();
        if (npc.LetsConditionedDialogueUpdateBubble()) npc.SetImportantDialogueBubble(useImportantDialogueBubble);
    }
    // Written last because the comparison above needs the old value; set earlier, the data would
    // be compared with itself and the entry never loaded.
    npc.SetCurrentEquivalence(data);
}

void ConditionedDialogue::OnFirstTimeClose(IDialogueHolder& npc, bool topOfScreen) const
{
    const RewardGiver giver{npc.Position(), npc.SlideHudBackSetter()};
    for (const RewardsToGiveData& reward : questRewardsToGive) {
        Guarded(*this, "reward " + reward.rewardID, [&] {
            QuestCatalogue::GetQuest(reward.questID).GiveReward(reward.rewardID, &giver, topOfScreen);
        });
    }
    for (QuestId id : questsToAdvance) {
        Guarded(*this, "advance " + std::string(QuestIdName(id)), [&] { QuestCatalogue::GetQuest(id).Advance(); });
    }
    for (const FactsToSetData& fact : factsToSet) {
        Guarded(*this, "fact " + fact.factName, [&] { QuestCatalogue::GetQuest(fact.questID).SetFact(fact.factName, true, true, false); });
    }
}

} // namespace Quests

bool ConditionedDialoguePackage::TryAssignToNPC(IDialogueHolder& npc) const
{
    for (size_t i = 0; i < conditionedDialogues.size(); ++i) {
        if (!conditionedDialogues[i].IsConditionMet()) continue;
        // The index is part of the identity: if entry 0 held before and entry 2 is now the first
        // to qualify, the data differs and the holder is reloaded.
        conditionedDialogues[i].AssignToNPC(npc, {m_Name, static_cast<int>(i)});
        return true;
    }
    return false;
}
