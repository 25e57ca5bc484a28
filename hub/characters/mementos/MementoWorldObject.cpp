/*
 * Shows or hides a hub prop by its memento's unlock state, and opens a dialogue when the hero
 * interacts with it. Each trigger, whether an unlock, a change of characters in the level or a
 * change of day, goes through UpdateDisplay, which works out the whole state afresh. OnInteract
 * takes an input lock that the dialogue's close callback gives back.
 */
#include "hub/characters/mementos/MementoWorldObject.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "player/input/PlayerInput.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "ui/popups/InfoBubble.hpp"

std::string MementoWorldObject::InteractionTerm(Memento::ID id)
{
    return "MEMENTO_" + std::string(Memento::Name(id)) + "_INTERACTION_TEXT";
}

bool MementoWorldObject::Condition::Holds() const
{
    if (type != TYPE::CHARACTER_NOT_IN_OVERWORLD) return true;
    // A null result means the character isn't there, which is when the condition holds.
    return NPCUtilities::IsNPCInOverworld(characterID, false, false) == nullptr;
}

void MementoWorldObject::OnEnable()
{
    // The scan has to come before the subscriptions, since it decides whether character changes
    // matter. Its result is kept, so later activations subscribe again without a new scan.
    if (firstEnable) {
        for (const ConditionedSprite& sprite : conditionedSpriteRenderers) {
            for (const Condition& c : sprite.conditions) {
                if (c.type == Condition::TYPE::CHARACTER_NOT_IN_OVERWORLD) subscribeToNPCInLevelEvent = true;
            }
        }
    }
    const engine::Handle<MementoWorldObject> self(this);
    if (subscribeToNPCInLevelEvent) {
        m_CharactersToken = NPC::OnUpdateNPCsInLevelEvent().Add([self](Level&) {
            if (MementoWorldObject* prop = self.Get()) prop->UpdateDisplay();
        });
    }
    // Without this flag an unlock shows only at the next time-of-day change or other refresh, not
    // at once.
    if (updateInstantly) {
        m_MementoToken = Memento::OnMementosUpdatedEvent().Add([self] {
            if (MementoWorldObject* prop = self.Get()) prop->UpdateDisplay();
        });
    }
    if (firstEnable) {
        firstEnable = false;
        UpdateDisplay();
    }
}

void MementoWorldObject::OnDisable()
{
    if (m_CharactersToken) NPC::OnUpdateNPCsInLevelEvent().Remove(m_CharactersToken);
    if (m_MementoToken) Memento::OnMementosUpdatedEvent().Remove(m_MementoToken);
    m_CharactersToken = m_MementoToken = 0;
}

void MementoWorldObject::OnSetTimeOfDay(bool dayTime)
{
    isDayTime = dayTime;
    UpdateDisplay();
}

void MementoWorldObject::UpdateDisplay()
{
    bool active = Memento::IsMementoUnlocked(mementoID);
    for (Memento::ID prohibiting : prohibitingMementoIDs) {
        if (Memento::IsMementoUnlocked(prohibiting)) active = false;
    }
    // Inversion comes last, so it also flips the prohibition: an unlocked memento with an unlocked
    // prohibiting one gives false, and inverted the prop is shown.
    if (invertCondition) active = !active;
    isActive = active;
    if (InfoBubble* bubble = infoBubble.Get()) bubble->GetObject().SetActive(active);
    for (const engine::Handle<engine::SceneObject>& handle : toggledObjects) {
        if (engine::SceneObject* object = handle.Get()) object->SetActive(active);
    }
    for (const engine::Handle<engine::SpriteRenderer>& handle : spriteRenderers) {
        if (engine::SpriteRenderer* renderer = handle.Get()) renderer->SetEnabled(active);
    }
    for (const ConditionedSprite& sprite : conditionedSpriteRenderers) {
        engine::SpriteRenderer* renderer = sprite.spriteRenderer.Get();
        if (!renderer) continue;
        bool shown = active;
        // Conditions can only take a sprite away from a shown prop, never show one while the prop
        // is hidden. All must hold, and an empty list leaves the sprite following the prop.
        for (const Condition& c : sprite.conditions) shown = shown && c.Holds();
        renderer->SetEnabled(shown);
    }
}

void MementoWorldObject::OnInteract()
{
    if (PlayerInput::instance) PlayerInput::instance->DisableInput(std::string(kInteractionLock), true, true);
    // A derived prop may supply its own dialogue; an empty result falls back to the line built
    // from the memento's name.
    std::optional<CharacterDialogue> dialogue = OnGetDialogue();
    if (!dialogue) {
        CharacterDialogue line = DialogueBox::GenerateAuthoredDialogueFromFirstLine(InteractionTerm(mementoID));
        dialogue = std::move(line);
    }
    m_LastDialogue = dialogue;
    DialogueBox* box = DialogueBox::Main();
    if (!box) {
        // With no box there is no close callback, so the lock taken above must be released here.
        if (PlayerInput::instance) PlayerInput::instance->EnableInput(kInteractionLock);
        return;
    }
    // At the bottom, skippable, repositioned; the close gives the hero back.
    box->SetDialogue(*dialogue);
    // The callback captures nothing, so the input comes back even if the prop is gone by the time
    // the box closes.
    box->Open(false, [] {
        if (PlayerInput::instance) PlayerInput::instance->EnableInput(kInteractionLock);
    });
}
