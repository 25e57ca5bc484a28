#pragma once
// Reveals a label's text one character per 0.018 s of real time with a looping typing sound; 50 a
// step while fast-forwarding, none while the game is paused. Works with a TextEffects beside it.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace engine {
class TextLabel;
}
class TextEffects;

class TypeWriterText : public engine::Component {
public:
    static constexpr std::string_view kTypingSound = "ui_dialogue_loop";
    static constexpr float kSecondsPerStep = 0.018f;
    static constexpr int kFastForwardCharacters = 50;

    engine::Handle<engine::TextLabel> m_TxtObj;
    bool m_WaitUntilLineHasCompleted = false;
    bool FastForward = false;

    // False when refused: the same text shown, the object inactive, or a line that must finish first.
    bool DisplayText(std::string_view text);
    void DisplayTextAtonce(std::string_view text);
    void SkipToEnd();
    void Reset();
    bool TextIsBeingTyped() const { return m_Typing; }
    bool TextDisplayUnfinished() const { return m_Typing; }
    static int RealTextLength(engine::TextLabel& label);

protected:
    void OnAwake() override;
    void OnDisable() override;

private:
    engine::TextLabel* Label();
    TextEffects* Effects() const;
    engine::Routine DoDisplayText(int lengthToReach);
    void StopTyping();

    engine::RoutineHandle DoDisplayTextCoroutine;
    bool m_Typing = false;   // a typing routine is recorded (stays set when the object is disabled)
};
