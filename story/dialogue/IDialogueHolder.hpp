#pragma once
// A character as the conditioned dialogues see it: what it will say, what it does the first time a
// dialogue closes, its interaction bubble's look, and where it stands. The hub's characters implement it.
#include <functional>
#include <string>

#include "engine/core/Math.hpp"

class CharacterDialogue;

// Which conditioned dialogue a character holds: its package's name and its place in the package.
// A character starts with ("", -1), which matches nothing real.
struct DialogueEquivalence {
    std::string packageID;
    int dialogueIndex = -1;
    bool IsEquivalentTo(const DialogueEquivalence& other) const
    {
        return packageID == other.packageID && dialogueIndex == other.dialogueIndex;
    }
};

class IDialogueHolder {
public:
    virtual ~IDialogueHolder() = default;

    // Forgets every dialogue and close action.
    virtual void ClearDialogues() = 0;
    virtual void AddDialogue(const CharacterDialogue& dialogue) = 0;
    virtual void SetRepeatDialogue(const CharacterDialogue& dialogue) = 0;
    // Run once, the first time that dialogue closes, with whether the box stood at the top of the
    // screen; removed after it runs.
    virtual void SetFirstTimeCloseAction(const CharacterDialogue& dialogue, std::function<void(bool topOfScreen)> action) = 0;
    // Lets the character's first-meeting dialogue still play (never cleared by conditioned dialogue).
    virtual void AllowFirstTimeMeetingDialogue() = 0;
    // Whether conditioned dialogue may change the bubble's look, and the important-quest look of its
    // interaction bubble and seated bubble (each when it has one).
    virtual bool LetsConditionedDialogueUpdateBubble() const = 0;
    virtual void SetImportantDialogueBubble(bool important) = 0;
    virtual const DialogueEquivalence& CurrentEquivalence() const = 0;
    virtual void SetCurrentEquivalence(const DialogueEquivalence& data) = 0;
    virtual engine::Vec3 Position() const = 0;
    // Sets whether the heads-up display slides back after the dialogue; the function stays safe to
    // call once the character is gone (a reward box may close later).
    virtual std::function<void(bool slideBack)> SlideHudBackSetter() = 0;
};
