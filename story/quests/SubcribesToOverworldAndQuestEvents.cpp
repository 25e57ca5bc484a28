/*
 * Subscribes a component to the events chosen by its flags and drops those subscriptions on
 * disable. The three tokens record what is subscribed, with 0 meaning nothing.
 */
#include "story/quests/SubcribesToOverworldAndQuestEvents.hpp"

#include "story/quests/Quest.hpp"

engine::Event<>& SubcribesToOverworldAndQuestEvents::OverworldPopulated()
{
    // Created on first call and shared by all components.
    static engine::Event<> event;
    return event;
}

engine::Event<>& SubcribesToOverworldAndQuestEvents::GuildPopulated()
{
    static engine::Event<> event;
    return event;
}

void SubcribesToOverworldAndQuestEvents::OnEnable()
{
    // Enabling twice would otherwise overwrite the tokens and leave the older callbacks impossible
    // to remove.
    OnDisable();
    // The handle, not the pointer: a notice raised while the object is being destroyed finds nothing.
    const engine::Handle<SubcribesToOverworldAndQuestEvents> self(this);
    auto invoke = [self] {
        if (SubcribesToOverworldAndQuestEvents* me = self.Get()) me->OnEventInvoked();
    };
    if (updateBehaviour & ON_OVERWORLD_POPULATE) m_OverworldToken = OverworldPopulated().Add(invoke);
    if (updateBehaviour & ON_GUILD_POPULATE) m_GuildToken = GuildPopulated().Add(invoke);
    if (updateBehaviour & ON_ANY_QUEST_STATE_CHANGED) m_QuestToken = Quests::Quest::OnAnyQuestStateChangedEvent().Add(invoke);
    if (updateBehaviour & ON_ENABLE) OnEventInvoked();
}

void SubcribesToOverworldAndQuestEvents::OnDisable()
{
    if (m_OverworldToken) OverworldPopulated().Remove(m_OverworldToken);
    if (m_GuildToken) GuildPopulated().Remove(m_GuildToken);
    if (m_QuestToken) Quests::Quest::OnAnyQuestStateChangedEvent().Remove(m_QuestToken);
    // Zeroed tokens make a repeated call harmless, such as the one from OnDestroy after a disable.
    m_OverworldToken = m_GuildToken = m_QuestToken = 0;
}
