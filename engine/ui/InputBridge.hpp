#pragma once
// Feeds the UI event system from the input module: the mouse (left button) and touches as pointers,
// typed text, backspace and return for the focused field, and platform text input while one is focused.
namespace engine {

class EventSystem;
class InputSystem;

void ConnectInput(EventSystem& events, InputSystem& input);

} // namespace engine
