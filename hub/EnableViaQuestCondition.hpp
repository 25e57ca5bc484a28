#pragma once
// Switches an object on or off by a list of quest conditions whenever the hub, the guild or a quest
// changes (as its flags choose).
#include <optional>
#include <string>
#include <vector>

#include "story/quests/QuestCondition.hpp"
#include "story/quests/SubcribesToOverworldAndQuestEvents.hpp"

class EnableViaQuestCondition : public SubcribesToOverworldAndQuestEvents {
public:
    std::string notes;   // a designer's note
    std::vector<Quests::QuestCondition> conditions;
    // Set: that object is switched (nothing happens once it is gone); none: this component's own object.
    std::optional<engine::Handle<engine::SceneObject>> targetObject;
    bool dontDisableOnceEnabled = false;

    void OnEventInvoked() override;
    bool IsObjectActive() const;
};
