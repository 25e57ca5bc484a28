#pragma once
// One quest's or scene's behaviour on a character, consulted by the character at fixed points instead
// of a subclass of it. The character uses the first one on its object, and only while it is active.
#include "engine/core/Object.hpp"

class CharacterDialogue;
class Level;
class NPCLocation;
struct AppearInRunCondition;

class NPCBehaviour : public engine::Component {
public:
    bool IsActive() const { return m_IsActive; }
    // Also switches the component, so that its own step stops as well.
    void SetIsActive(bool active)
    {
        m_IsActive = active;
        SetEnabled(active);
    }

    // Each hook does nothing unless a behaviour needs it.
    virtual void OnInit() {}
    virtual void OnInteract(const CharacterDialogue& /*dialogue*/) {}
    // Asked before the character talks: true when the behaviour answered the interaction itself.
    virtual bool TakeInteraction() { return false; }
    virtual void OnInitSitting(bool /*goingRight*/) {}
    // After the character took campfire seat `seat` (0..3).
    virtual void OnInitAtCampfire(int /*seat*/) {}
    // None: no override.
    virtual const CharacterDialogue* GetDialogueOverride() { return nullptr; }
    virtual void OnDialogueStartClosing(const CharacterDialogue& /*dialogue*/) {}
    virtual void AddLineEvents(const CharacterDialogue& /*rawDialogue*/, CharacterDialogue& /*dialogueInstance*/) {}
    virtual void OnSetToNPCLocation(NPCLocation& /*location*/) {}
    // Created in a run room by one of its template's conditions, after the character's own set-up.
    virtual void OnCreateDynamically(Level& /*level*/, const AppearInRunCondition& /*condition*/) {}

private:
    bool m_IsActive = true;
};
