/*
 * Maps key codes to their stored names and back from one constant table. The name look-up
 * binary-searches that table, so its ascending order is a precondition; the reverse look-up and
 * the list of codes are built from it once, on first use, and kept for the program run. A row
 * added to the table therefore reaches the three public functions without further edits. Code 0
 * has no row and is handled apart in both directions.
 */
#include "engine/input/KeyCode.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {
// One table row. The name views a string literal, so what KeyCodeName hands out stays valid for
// the program run.
struct NamedKey {
    int32_t code;
    std::string_view name;
};

// Ascending by code.
constexpr NamedKey kKeys[] = {
    {8, "Backspace"},
    {9, "Tab"},
    {12, "Clear"},
    {13, "Return"},
    {19, "Pause"},
    {27, "Escape"},
    {32, "Space"},
    {33, "Exclaim"},
    {34, "DoubleQuote"},
    {35, "Hash"},
    {36, "Dollar"},
    {37, "Percent"},
    {38, "Ampersand"},
    {39, "Quote"},
    {40, "LeftParen"},
    {41, "RightParen"},
    {42, "Asterisk"},
    {43, "Plus"},
    {44, "Comma"},
    {45, "Minus"},
    {46, "Period"},
    {47, "Slash"},
    {48, "Alpha0"},
    {49, "Alpha1"},
    {50, "Alpha2"},
    {51, "Alpha3"},
    {52, "Alpha4"},
    {53, "Alpha5"},
    {54, "Alpha6"},
    {55, "Alpha7"},
    {56, "Alpha8"},
    {57, "Alpha9"},
    {58, "Colon"},
    {59, "Semicolon"},
    {60, "Less"},
    {61, "Equals"},
    {62, "Greater"},
    {63, "Question"},
    {64, "At"},
    {91, "LeftBracket"},
    {92, "Backslash"},
    {93, "RightBracket"},
    {94, "Caret"},
    {95, "Underscore"},
    {96, "BackQuote"},
    {97, "A"},
    {98, "B"},
    {99, "C"},
    {100, "D"},
    {101, "E"},
    {102, "F"},
    {103, "G"},
    {104, "H"},
    {105, "I"},
    {106, "J"},
    {107, "K"},
    {108, "L"},
    {109, "M"},
    {110, "N"},
    {111, "O"},
    {112, "P"},
    {113, "Q"},
    {114, "R"},
    {115, "S"},
    {116, "T"},
    {117, "U"},
    {118, "V"},
    {119, "W"},
    {120, "X"},
    {121, "Y"},
    {122, "Z"},
    {123, "LeftCurlyBracket"},
    {124, "Pipe"},
    {125, "RightCurlyBracket"},
    {126, "Tilde"},
    {127, "Delete"},
    {256, "Keypad0"},
    {257, "Keypad1"},
    {258, "Keypad2"},
    {259, "Keypad3"},
    {260, "Keypad4"},
    {261, "Keypad5"},
    {262, "Keypad6"},
    {263, "Keypad7"},
    {264, "Keypad8"},
    {265, "Keypad9"},
    {266, "KeypadPeriod"},
    {267, "KeypadDivide"},
    {268, "KeypadMultiply"},
    {269, "KeypadMinus"},
    {270, "KeypadPlus"},
    {271, "KeypadEnter"},
    {272, "KeypadEquals"},
    {273, "UpArrow"},
    {274, "DownArrow"},
    {275, "RightArrow"},
    {276, "LeftArrow"},
    {277, "Insert"},
    {278, "Home"},
    {279, "End"},
    {280, "PageUp"},
    {281, "PageDown"},
    {282, "F1"},
    {283, "F2"},
    {284, "F3"},
    {285, "F4"},
    {286, "F5"},
    {287, "F6"},
    {288, "F7"},
    {289, "F8"},
    {290, "F9"},
    {291, "F10"},
    {292, "F11"},
    {293, "F12"},
    {294, "F13"},
    {295, "F14"},
    {296, "F15"},
    {300, "Numlock"},
    {301, "CapsLock"},
    {302, "ScrollLock"},
    {303, "RightShift"},
    {304, "LeftShift"},
    {305, "RightControl"},
    {306, "LeftControl"},
    {307, "RightAlt"},
    {308, "LeftAlt"},
    {309, "RightCommand"},
    {310, "LeftCommand"},
    {311, "LeftWindows"},
    {312, "RightWindows"},
    {313, "AltGr"},
    {315, "Help"},
    {316, "Print"},
    {317, "SysReq"},
    {318, "Break"},
    {319, "Menu"},
    {323, "Mouse0"},
    {324, "Mouse1"},
    {325, "Mouse2"},
    {326, "Mouse3"},
    {327, "Mouse4"},
    {328, "Mouse5"},
    {329, "Mouse6"}
};

// Copies the codes in table order without sorting, so the ascending order that AllKeyCodes
// promises rests on the order of kKeys.
const std::vector<KeyCode>& SortedCodes()
{
    // Built on the first call; the span from AllKeyCodes refers to this same vector, which is not
    // changed afterwards.
    static const std::vector<KeyCode> codes = [] {
        std::vector<KeyCode> v;
        for (const NamedKey& k : kKeys) v.push_back(static_cast<KeyCode>(k.code));
        return v;
    }();
    return codes;
}
} // namespace

std::string_view KeyCodeName(KeyCode code)
{
    const int32_t c = static_cast<int32_t>(code);
    // Finds the first row whose code is not below c, which may be a different key: 9 stops at Tab,
    // while 10 stops at Clear (12) and fails the equality test, giving an empty name. A code above
    // 329 reaches the end, so the end test must come before the row is read.
    auto it = std::lower_bound(std::begin(kKeys), std::end(kKeys), c, [](const NamedKey& k, int32_t v) { return k.code < v; });
    if (it != std::end(kKeys) && it->code == c) return it->name;
    return code == KeyCode::NONE ? std::string_view("None") : std::string_view();
}

std::optional<KeyCode> ParseKeyCode(std::string_view name)
{
    static const std::unordered_map<std::string_view, int32_t> byName = [] {
        std::unordered_map<std::string_view, int32_t> m;
        for (const NamedKey& k : kKeys) m.emplace(k.name, k.code);
        // Added by hand because it has no row, so the text KeyCodeName writes for NONE parses back
        // to NONE and not to nullopt.
        m.emplace("None", 0);
        return m;
    }();
    auto it = byName.find(name);
    if (it == byName.end()) return std::nullopt;
    return static_cast<KeyCode>(it->second);
}

// NONE is absent from this list, having no row in the table.
std::span<const KeyCode> AllKeyCodes() { return SortedCodes(); }

} // namespace engine
