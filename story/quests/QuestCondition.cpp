/*
 * Decides whether a condition holds by testing its clauses against the save and the quest's
 * current progress, and reports that progress as numbers or debug text. IsMet joins the clauses
 * with AND and stops at the first that fails; logicalOperator plays no part in it. Quests are
 * looked up through QuestCatalogue, so a check may trigger the first load.
 */
#include "story/quests/QuestCondition.hpp"

#include <algorithm>

#include "save/SaveManager.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace Quests {
namespace {
constexpr std::string_view kNoBoss = "NONE";
}

bool QuestCondition::IsMet() const
{
    if (unresolvable) return false;
    for (const std::string& boss : bossesDefeated) {
        if (boss == kNoBoss) continue;
        // The key is the boss name plus the suffix, such as "ZORID_OZAVUV_DEFEATED"; a key not in
        // the save reads as 0, not defeated.
        if (SaveManager::GetInt(boss + std::string(kDefeatedSuffix), 0) == 0) return false;
    }
    if (unlockedRavadaVuzazi && SaveManager::GetInt(kRavadaVuzaziUnlockedKey, 0) != 1) return false;
    // Without a quest, the stage, fact and progress fields are ignored, and the lookup below,
    // which would throw for NONE, is avoided.
    if (questID == QuestId::NONE) return true;

    const Quest& quest = QuestCatalogue::GetQuest(questID);
    const int index = quest.GetCurrentStageIndex();
    // The index is negative before the start and equals the stage count once complete: with 3
    // stages, 0 to 2 are in progress and 3 is complete.
    const bool isComplete = index == static_cast<int>(quest.stages.size());
    if (started && index < 0) return false;
    if (notStarted && index >= 0) return false;
    if (incomplete && isComplete) return false;
    if (complete && !isComplete) return false;
    // The stage fields compare with the stage's own number, not its index. Both bounds are
    // inclusive, so minStage 10 and maxStage 20 accept 10 and 20.
    const int number = quest.GetCurrentStageNumber();
    if (stage && *stage != number) return false;
    if (minStage && *minStage > number) return false;
    if (maxStage && *maxStage < number) return false;
    for (const FactState& fact : factStates)
        if (quest.IsFact(fact.factName, true) != fact.state) return false;
    if (factsTarget && GetNumFactTargetsCompleted(false) < *factsTarget) return false;
    return true;
}

// forUI is passed on inverted as IsFact's second argument, so IsMet's call with false queries
// facts the same way as its factStates loop. A fact listed twice counts twice.
int QuestCondition::GetNumFactTargetsCompleted(bool forUI) const
{
    if (questID == QuestId::NONE) return 0;
    const Quest& quest = QuestCatalogue::GetQuest(questID);
    int done = 0;
    for (const std::string& fact : factsContributingToTarget)
        if (quest.IsFact(fact, !forUI)) ++done;
    return done;
}

int QuestCondition::UI_GetTotalProgressValue() const { return factsTarget ? *factsTarget : 1; }

// Capped at the target, so 5 true facts against a target of 3 show as 3 of 3. Without a target
// both progress values are 1.
int QuestCondition::UI_GetCompletedProgressValue() const
{
    if (!factsTarget) return 1;
    return std::min(GetNumFactTargetsCompleted(true), *factsTarget);
}

std::string QuestCondition::GetDebugDescription() const
{
    std::vector<std::string> clauses;
    if (started) clauses.push_back("has started");
    if (notStarted) clauses.push_back("has not started");
    if (incomplete) clauses.push_back("is incomplete");
    if (complete) clauses.push_back("is complete");
    if (stage) clauses.push_back("is stage " + std::to_string(*stage));
    if (minStage) clauses.push_back("is at least stage " + std::to_string(*minStage));
    if (maxStage) clauses.push_back("is at most stage " + std::to_string(*maxStage));
    for (const FactState& fact : factStates) clauses.push_back(fact.factName + " is " + (fact.state ? "True" : "False"));
    if (factsTarget) {
        std::string names;
        for (size_t i = 0; i < factsContributingToTarget.size(); ++i)
            names += (i ? " or " : "") + factsContributingToTarget[i];
        clauses.push_back("any " + std::to_string(*factsTarget) + " of " + names + " are true");
    }
    for (const std::string& boss : bossesDefeated) clauses.push_back(boss + " is defeated");
    if (unlockedRavadaVuzazi) clauses.push_back("unlocked Ravada Vuzazi");
    std::string text = std::string(QuestIdName(questID)) + ": ";
    // Gives text such as "GUILD_ENTRY: has started & is at least stage 2".
    for (size_t i = 0; i < clauses.size(); ++i) text += (i ? " & " : "") + clauses[i];
    return text;
}

} // namespace Quests
