#pragma once
// The strip over an ambush room's whole height at one x: the hero crossing it shuts the room's
// doors, when an enemy there takes part in ambushes.
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

class Level;

class DoorTrigger : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Door_trigger";
    static constexpr float kWidth = 16.0f;

    // "Door_trigger": the trigger with its placement data and a trigger box.
    static void RegisterTemplate();

    void Init(const ObjectImporter::INIT_DATA& data);
    // The hero entered: closes the doors of an ambush room holding an ambush enemy.
    void HeroEntered();

    Level* m_Level = nullptr;

protected:
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
