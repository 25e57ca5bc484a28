#pragma once
// The character who, while the campfire is being built, waits by the hero and asks them over: it
// talks a moment after the hub shows, then walks off to the left and fades out past the well.
#include <string_view>

#include "hub/characters/NPC.hpp"

class PromptFire : public NPC {
public:
    static constexpr std::string_view DISABLE_INPUT_KEY = "prompt fire";
    static constexpr int kDialogueDelayFrames = 30;
    static constexpr int kDialogueDelayFromTitleFrames = 50;
    static constexpr int kLeaveDelayFrames = 25;

    float walkSpeed = 10.0f;   // world units per step
    // The hub well's centre: past it by a screen's half-width the character fades.
    engine::Handle<engine::SceneObject> tunnelCentre;

    void Init();
    void Leave();
    void DeactivateIfOffscreen();

    int StartDialogueTimer() const { return startDialogueTimer; }
    int StartLeaveTimer() const { return startLeaveTimer; }
    bool StartingFromTitleScreen() const { return startingFromTitleScreen; }

    void OnDialogueStartClosing(const CharacterDialogue& dialogue) override;
    void OnDialogueFinishClosing(bool dialogueWasTopOfScreen) override;

protected:
    void OnFixedUpdate() override;

private:
    int startDialogueTimer = 0;
    int startLeaveTimer = 0;
    bool startingFromTitleScreen = false;
};
