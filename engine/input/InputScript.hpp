#pragma once
// Scripted input for headless runs: presses and releases actions and keys just before chosen frames.
// Hook it to a frame notice such as HeadlessWorld::BeforeFrame() (frames count from 1).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/input/KeyCode.hpp"

namespace engine {

class InputSystem;
struct InputAction;

class InputScript {
public:
    InputScript(InputSystem& input, Event<uint64_t>& beforeFrame);

    void PressAction(uint64_t frame, std::string action, std::string player = "Player0");
    void ReleaseAction(uint64_t frame, std::string action, std::string player = "Player0");
    // Held for holdFrames frames, released before frame + holdFrames.
    void TapAction(uint64_t frame, std::string action, int holdFrames = 1, std::string player = "Player0");
    void PressKey(uint64_t frame, KeyCode key);
    void ReleaseKey(uint64_t frame, KeyCode key);
    void TapKey(uint64_t frame, KeyCode key, int holdFrames = 1);
    void At(uint64_t frame, std::function<void(InputSystem&)> step);

private:
    InputSystem& m_Input;
    std::multimap<uint64_t, std::function<void(InputSystem&)>> m_Steps;
    ScopedEventHandler<uint64_t> m_Hook;
};

// One line of a script file, "FRAME ACTION down|up": ACTION is an action of the table, "pad:ELEMENT" an
// element of a virtual gamepad or "key:NAME" a keyboard key, resolved when the script is read.
struct ScriptedInput {
    enum class Kind { ACTION, PAD, KEY };
    uint64_t frame = 0;
    std::string action;   // as written
    bool down = false;
    Kind kind = Kind::ACTION;
    int element = -1;     // PAD: the gamepad element's id
    bool axis = false;    // PAD: the element is an axis (down pushes it fully)
    KeyCode key{};        // KEY
};

// Reads a script against the action table: blank lines and lines starting with '#' are skipped; frames
// count from 1 and never go back (lines of one frame run in their order). nullopt when a line is
// malformed, names an action, gamepad element or key that does not exist, or goes back in frames;
// error then names the line's number, the line and the word at fault.
std::optional<std::vector<ScriptedInput>> ParseInputScript(std::string_view text, const std::vector<InputAction>& actions,
                                                           std::string& error);
// Schedules the lines before their frames; the first pad line adds the script's virtual gamepad.
void ScheduleInputScript(InputScript& script, InputSystem& input, const std::vector<ScriptedInput>& lines);

} // namespace engine
