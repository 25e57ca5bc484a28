/*
 * Installs three callbacks on the event system: one lists the pointers, one gathers the frame's
 * typing, one switches platform text input. They hold the input system by reference, so it must
 * stay alive for as long as the event system may call them.
 */
#include "engine/ui/InputBridge.hpp"

#include "engine/input/InputSystem.hpp"
#include "engine/ui/EventSystem.hpp"

namespace engine {

void ConnectInput(EventSystem& events, InputSystem& input)
{
    events.SetPointerSource([&input] {
        std::vector<PointerState> out;
        out.push_back({-1, input.MousePosition(), input.GetMouseButton(0)});
        for (int i = 0; i < input.TouchCount(); ++i) {
            const Touch& t = input.GetTouch(i);
            if (t.phase == TouchPhase::ENDED || t.phase == TouchPhase::CANCELED) continue;   // lifted: released
            out.push_back({static_cast<int>(t.fingerId), t.position, true});
        }
        return out;
    });
    // Edges from held states: the event system may run before or after input latches in a frame.
    events.SetTypingSource([&input, backHeld = false, submitHeld = false]() mutable {
        TypingFrame f;
        f.text = input.TypedText();
        const bool back = input.GetKey(KeyCode::BACKSPACE);
        const bool submit = input.GetKey(KeyCode::RETURN) || input.GetKey(KeyCode::KEYPAD_ENTER);
        // A key held over several calls counts once: the first sees back true and backHeld false
        // and gives 1, the next give 0 until the key is let go.
        f.backspaces = back && !backHeld ? 1 : 0;
        f.submit = submit && !submitHeld;
        backHeld = back;
        submitHeld = submit;
        return f;
    });
    events.SetTypingFocusListener([&input](bool typing) {
        if (typing) input.StartTextInput();
        else input.StopTextInput();
    });
}

} // namespace engine
