#pragma once
// The hub's scenery controllers (earthquakes, the guild) and what they answer for the folders before it.
#include <string>
#include <vector>

#include "story/quests/QuestCondition.hpp"

namespace engine {
class Value;
}

namespace HubSceneInstall {
void RegisterTemplates();
// The guild's controller, its places and members (hub/guild).
void RegisterGuildTemplates();
void InstallLinks();
// Quest conditions as a hub template authors them (the quest data's own fields); `where` names the
// template in the log when a quest is unknown.
std::vector<Quests::QuestCondition> QuestConditionsFromData(const engine::Value& list, const std::string& where);
}
