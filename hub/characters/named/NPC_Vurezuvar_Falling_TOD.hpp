#pragma once
// The shopkeeper's horse who bolts out while the tower of dusk falls: it paces the hub centre between a
// turning point and the far side of the well until it stops to stare at the tower; talking to it holds
// the falling scenery. It rides on its character as that character's behaviour.
#include <optional>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class NPC;

class NPC_Vurezuvar_Falling_TOD : public NPCBehaviour {
public:
    static constexpr float kPaceStep = 3.0f;          // units per step
    static constexpr float kLookAwayDistance = 32.0f;  // the hero this far off lets it stare
    static constexpr float kEntryMargin = 48.0f;       // it always comes in from off screen right

    void Init(engine::SceneObject* turnPosition, engine::SceneObject* tunnelCentre);
    void TryLookAtTower() { shouldLookAtTower = true; }
    void LookAtTower();
    void OnEarthquakeStop() { hasEarthquakeStopped = true; }

    NPC* m_Npc = nullptr;
    int curMoveDir = -1;
    bool isLookingAtTower = false;
    bool shouldLookAtTower = false;
    bool hasEarthquakeStopped = false;
    std::optional<CharacterDialogue> towerFallingDialogue;
    std::optional<CharacterDialogue> towerFallenDialogue;

    // NPCBehaviour
    void OnInteract(const CharacterDialogue& dialogue) override;
    const CharacterDialogue* GetDialogueOverride() override;
    void OnDialogueStartClosing(const CharacterDialogue& dialogue) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    engine::Handle<engine::SceneObject> m_TurnPosition;
    engine::Handle<engine::SceneObject> m_TunnelCentre;
    engine::EventToken m_StopToken = 0;
};
