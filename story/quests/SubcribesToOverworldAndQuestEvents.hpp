#pragma once
// A component base for things that show or hide by quest state: while enabled it hears the hub's
// and the guild's repopulate notices and the quests' change notice (as its flags choose) and runs
// OnEventInvoked for each; with ON_ENABLE it also runs it at once when enabled.
#include <cstdint>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"

class SubcribesToOverworldAndQuestEvents : public engine::Component {
public:
    enum UPDATE_BEHAVIOUR : int32_t {
        ON_OVERWORLD_POPULATE = 1,
        ON_ANY_QUEST_STATE_CHANGED = 2,
        ON_GUILD_POPULATE = 4,
        UNUSED_2 = 8,
        UNUSED_3 = 16,
        UNUSED_4 = 32,
        ON_ENABLE = 64,
        UNUSED_6 = 128,
    };

    // Raised by the hub when it places its characters again (hub and guild).
    static engine::Event<>& OverworldPopulated();
    static engine::Event<>& GuildPopulated();

    int32_t updateBehaviour = ON_OVERWORLD_POPULATE;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
    virtual void OnEventInvoked() {}

private:
    engine::EventToken m_OverworldToken = 0;
    engine::EventToken m_GuildToken = 0;
    engine::EventToken m_QuestToken = 0;
};
