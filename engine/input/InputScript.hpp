#pragma once
// Scripted input for headless runs: presses and releases actions and keys just before chosen frames.
// Hook it to a frame notice such as HeadlessWorld::BeforeFrame() (frames count from 1).
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/input/KeyCode.hpp"

namespace engine {

class InputSystem;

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

} // namespace engine
