#pragma once
// The vertical list menu: rows, one selected; "up" and "down" move the selection with hold-to-repeat,
// wrapping round when looping. What a row does is up to its owner's events.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

class OptionsMenu : public engine::Component {
public:
    struct OptionsMenuOption {
        std::string name;
        bool active = true;   // an inactive row is skipped
        std::function<void()> activateEvent;
    };

    std::vector<OptionsMenuOption> options;
    float repeatRate = 0.5f;
    float waitBeforeRepeat = 1.0f;
    bool m_LoopSelection = true;
    bool locked = false;
    bool moveLocked = false;
    bool mute = false;
    std::function<void(int direction)> moveEvent;

    int SelectionIndex() const { return selectionIndex; }
    void SetSelectionIndex(int i);
    // Moves by i rows (-1 up, +1 down), wrapping or clamping, then past inactive rows.
    void MoveSelectionIndex(int i);
    void InvokeSelectedOption();
    // One rendered frame of the hold-and-repeat rule, with the frame's game time.
    void StepHold(bool upHeld, bool downHeld, float deltaSeconds);
    int MoveSounds() const { return m_MoveSounds; }

protected:
    void OnUpdate() override;

private:
    void PlayMoveSound();

    int selectionIndex = 0;
    bool resetInput = true;
    float holdTimer = 0.0f;
    float repeatTimer = 0.0f;
    int m_MoveSounds = 0;
};
