#include "engine/input/InputScript.hpp"

#include <vector>

#include "engine/input/InputSystem.hpp"

namespace engine {

InputScript::InputScript(InputSystem& input, Event<uint64_t>& beforeFrame)
    : m_Input(input), m_Hook(beforeFrame, [this](uint64_t frame) {
          auto range = m_Steps.equal_range(frame);
          std::vector<std::function<void(InputSystem&)>> due;
          for (auto it = range.first; it != range.second; ++it) due.push_back(it->second);
          m_Steps.erase(range.first, range.second);
          for (auto& fn : due) fn(m_Input);
      })
{
}

void InputScript::At(uint64_t frame, std::function<void(InputSystem&)> step) { m_Steps.emplace(frame, std::move(step)); }

void InputScript::PressAction(uint64_t frame, std::string action, std::string player)
{
    At(frame, [action = std::move(action), player = std::move(player)](InputSystem& in) { in.PressAction(player, action); });
}

void InputScript::ReleaseAction(uint64_t frame, std::string action, std::string player)
{
    At(frame, [action = std::move(action), player = std::move(player)](InputSystem& in) { in.ReleaseAction(player, action); });
}

void InputScript::TapAction(uint64_t frame, std::string action, int holdFrames, std::string player)
{
    PressAction(frame, action, player);
    ReleaseAction(frame + static_cast<uint64_t>(holdFrames < 1 ? 1 : holdFrames), std::move(action), std::move(player));
}

void InputScript::PressKey(uint64_t frame, KeyCode key)
{
    At(frame, [key](InputSystem& in) { in.PressKey(key); });
}

void InputScript::ReleaseKey(uint64_t frame, KeyCode key)
{
    At(frame, [key](InputSystem& in) { in.ReleaseKey(key); });
}

void InputScript::TapKey(uint64_t frame, KeyCode key, int holdFrames)
{
    PressKey(frame, key);
    ReleaseKey(frame + static_cast<uint64_t>(holdFrames < 1 ? 1 : holdFrames), key);
}

} // namespace engine
