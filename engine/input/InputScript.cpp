/*
 * Files input steps under frame numbers and runs them against an InputSystem, and also turns a
 * text script into such steps. ParseInputScript checks the whole text first and yields plain
 * records; ScheduleInputScript then turns these into steps through At, where the press, release
 * and tap calls also end. The hook on the frame event takes out the steps whose number equals the
 * announced frame and runs them. Since the match is exact, a step has to be filed before its frame
 * is announced.
 */
#include "engine/input/InputScript.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "engine/input/InputSystem.hpp"
#include "engine/input/Joystick.hpp"

namespace engine {
namespace {

constexpr std::string_view kPadPrefix = "pad:";
constexpr std::string_view kKeyPrefix = "key:";
// The virtual gamepad a script's pad lines press: a common controller, so the default map applies.
constexpr std::string_view kPadName = "Scripted pad";
constexpr std::string_view kPadGuid = "03000000-5e04-0000-8e02-000010010000";

std::string_view Trim(std::string_view s)
{
    // isspace is undefined for negative values, hence the cast. It also counts '\r' as space, so
    // lines ending in "\r\n" parse the same.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The action table's names, for the line that refuses an unknown one.
std::string ActionNames(const std::vector<InputAction>& actions)
{
    std::string names;
    for (const InputAction& a : actions) names += (names.empty() ? "" : ", ") + a.name;
    return names;
}

} // namespace

// The hook captures this, so the object must stay at its address while hooked. m_Hook is the last
// member, which makes it the first one destroyed, while m_Steps still exists.
InputScript::InputScript(InputSystem& input, Event<uint64_t>& beforeFrame)
    : m_Input(input), m_Hook(beforeFrame, [this](uint64_t frame) {
          auto range = m_Steps.equal_range(frame);
          // Due steps are copied out and erased before the first one runs, so a step may call At
          // without disturbing this walk. One that it files under the current frame is not part of
          // this batch.
          std::vector<std::function<void(InputSystem&)>> due;
          for (auto it = range.first; it != range.second; ++it) due.push_back(it->second);
          m_Steps.erase(range.first, range.second);
          for (auto& fn : due) fn(m_Input);
      })
{
}

// A multimap keeps entries with equal keys in insertion order, so the steps of one frame run in
// the order they were added.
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
    // A tap at frame 10 with holdFrames 3 releases before frame 13, so frames 10, 11 and 12 see it
    // held. Values below 1 count as 1; otherwise the release could fall on or before the press.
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

// Stops at the first bad line and returns none of the lines before it. Empty text gives an empty
// list, not nullopt, and error is left untouched on success.
std::optional<std::vector<ScriptedInput>> ParseInputScript(std::string_view text, const std::vector<InputAction>& actions,
                                                           std::string& error)
{
    std::vector<ScriptedInput> lines;
    int number = 0;
    size_t previousLine = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        // Counted before blank lines and comments are skipped, so the number matches the one an
        // editor shows.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + " \"" + std::string(line) + "\"";
        // Splitting at the first and last space lets the middle part contain spaces: in "12
        // pad:D-Pad Right down" they sit at 2 and 18, leaving "pad:D-Pad Right". With a single
        // space or none, the action comes out empty and the line is refused.
        const size_t first = line.find(' ');
        const size_t last = line.rfind(' ');
        ScriptedInput entry;
        // The number must reach right up to the first space, so "12a" fails. One too large for
        // uint64_t leaves frame at 0, which the check below refuses as well.
        const bool framed = first != std::string_view::npos &&
                            std::from_chars(line.data(), line.data() + first, entry.frame).ptr == line.data() + first;
        const std::string_view edge = last == std::string_view::npos ? "" : line.substr(last + 1);
        entry.action = first < last ? std::string(Trim(line.substr(first + 1, last - first - 1))) : "";
        if (!framed || entry.frame == 0 || entry.action.empty() || (edge != "down" && edge != "up")) {
            error = where + " should read FRAME ACTION down|up";
            return std::nullopt;
        }
        entry.down = edge == "down";
        const std::string_view action = entry.action;
        // Prefixes are tested before the action table, so a table action whose name began with
        // "pad:" or "key:" could not be reached from a script.
        if (action.starts_with(kPadPrefix)) {
            const std::string_view name = action.substr(kPadPrefix.size());
            const GamepadElementInfo* element = FindGamepadElement(name);
            if (!element) {
                error = where + ": no gamepad element '" + std::string(name) + "' (such as A, D-Pad Right)";
                return std::nullopt;
            }
            entry.kind = ScriptedInput::Kind::PAD;
            entry.element = element->id;
            entry.axis = element->isAxis;
        } else if (action.starts_with(kKeyPrefix)) {
            const std::string_view name = action.substr(kKeyPrefix.size());
            const std::optional<KeyCode> key = ParseKeyCode(name);
            if (!key) {
                error = where + ": no key '" + std::string(name) + "' (such as Escape, Return, K)";
                return std::nullopt;
            }
            entry.kind = ScriptedInput::Kind::KEY;
            entry.key = *key;
        } else if (std::none_of(actions.begin(), actions.end(), [&](const InputAction& a) { return a.name == action; })) {
            error = where + ": no action '" + entry.action + "' (the actions: " + ActionNames(actions) +
                    "; or pad:ELEMENT, key:NAME)";
            return std::nullopt;
        }
        if (!lines.empty() && entry.frame < lines.back().frame) {
            error = where + ": frame " + std::to_string(entry.frame) + " comes after frame " +
                    std::to_string(lines.back().frame) + " of line " + std::to_string(previousLine) +
                    "; frames may not go back";
            return std::nullopt;
        }
        // Kept apart from the list index because skipped lines make the two differ.
        previousLine = static_cast<size_t>(number);
        lines.push_back(std::move(entry));
    }
    return lines;
}

void ScheduleInputScript(InputScript& script, InputSystem& input, const std::vector<ScriptedInput>& lines)
{
    int pad = -1;
    for (const ScriptedInput& line : lines) {
        switch (line.kind) {
        case ScriptedInput::Kind::PAD: {
            // The pad is added while scheduling, not when its first frame comes, and one pad
            // serves all the pad lines. A script without them adds none.
            if (pad < 0) pad = input.AddVirtualJoystick(std::string(kPadName), std::string(kPadGuid));
            const int id = line.element;
            const bool down = line.down;
            const bool axis = line.axis;
            // Captures plain copies, since the step runs later, when the caller's lines may be
            // gone. For an axis, "down" is full positive deflection and "up" returns it to 0.
            script.At(line.frame, [pad, id, down, axis](InputSystem& in) {
                if (axis) {
                    in.SetJoystickAxis(pad, id, down ? 1.0f : 0.0f);
                } else {
                    in.SetJoystickButton(pad, id, down);
                }
            });
            break;
        }
        case ScriptedInput::Kind::KEY:
            if (line.down) {
                script.PressKey(line.frame, line.key);
            } else {
                script.ReleaseKey(line.frame, line.key);
            }
            break;
        case ScriptedInput::Kind::ACTION:
            if (line.down) {
                script.PressAction(line.frame, line.action);
            } else {
                script.ReleaseAction(line.frame, line.action);
            }
            break;
        }
    }
}

} // namespace engine
