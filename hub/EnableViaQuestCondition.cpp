/*
 * Resolves the quest conditions at each event and sets the target's active state, or its own
 * object's, to the result.
 */
#include "hub/EnableViaQuestCondition.hpp"

#include "engine/core/Log.hpp"
#include "story/quests/Quest.hpp"

void EnableViaQuestCondition::OnEventInvoked()
{
    bool met = false;
    try {
        met = BasicCondition::Resolve(conditions);
    } catch (const Quests::QuestError& e) {
        engine::Log::Error("quest-enabled object '" + GetObject().Name() + "': " + e.what() + "; counted as not met");
    }
    // An object already on stays on, even when a QuestError counted the conditions as not met; one
    // still off is handled below.
    if (!met && dontDisableOnceEnabled && IsObjectActive()) return;
    if (!targetObject) {
        GetObject().SetActive(met);
    } else if (engine::SceneObject* target = targetObject->Get()) {
        target->SetActive(met);
    }
}

bool EnableViaQuestCondition::IsObjectActive() const
{
    if (!targetObject) return GetObject().ActiveSelf();
    const engine::SceneObject* target = targetObject->Get();
    return target && target->ActiveSelf();
}
