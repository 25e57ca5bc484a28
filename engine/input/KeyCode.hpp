#pragma once
// Keyboard and mouse key codes. The numbers and names are stored in saves (rebound keys), so both stay
// fixed across builds: letters use their lower-case character codes (A 97), digits are "Alpha0".."Alpha9".
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

enum class KeyCode : int32_t {
    NONE = 0,
    BACKSPACE = 8, TAB = 9, CLEAR = 12, RETURN = 13, PAUSE = 19, ESCAPE = 27, SPACE = 32,
    EXCLAIM = 33, DOUBLE_QUOTE = 34, HASH = 35, DOLLAR = 36, PERCENT = 37, AMPERSAND = 38, QUOTE = 39,
    LEFT_PAREN = 40, RIGHT_PAREN = 41, ASTERISK = 42, PLUS = 43, COMMA = 44, MINUS = 45, PERIOD = 46, SLASH = 47,
    ALPHA0 = 48, ALPHA1, ALPHA2, ALPHA3, ALPHA4, ALPHA5, ALPHA6, ALPHA7, ALPHA8, ALPHA9,
    COLON = 58, SEMICOLON = 59, LESS = 60, EQUALS = 61, GREATER = 62, QUESTION = 63, AT = 64,
    LEFT_BRACKET = 91, BACKSLASH = 92, RIGHT_BRACKET = 93, CARET = 94, UNDERSCORE = 95, BACK_QUOTE = 96,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    LEFT_CURLY_BRACKET = 123, PIPE = 124, RIGHT_CURLY_BRACKET = 125, TILDE = 126, DELETE = 127,
    KEYPAD0 = 256, KEYPAD1, KEYPAD2, KEYPAD3, KEYPAD4, KEYPAD5, KEYPAD6, KEYPAD7, KEYPAD8, KEYPAD9,
    KEYPAD_PERIOD = 266, KEYPAD_DIVIDE = 267, KEYPAD_MULTIPLY = 268, KEYPAD_MINUS = 269, KEYPAD_PLUS = 270,
    KEYPAD_ENTER = 271, KEYPAD_EQUALS = 272,
    UP_ARROW = 273, DOWN_ARROW = 274, RIGHT_ARROW = 275, LEFT_ARROW = 276,
    INSERT = 277, HOME = 278, END = 279, PAGE_UP = 280, PAGE_DOWN = 281,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15,
    NUMLOCK = 300, CAPS_LOCK = 301, SCROLL_LOCK = 302,
    RIGHT_SHIFT = 303, LEFT_SHIFT = 304, RIGHT_CONTROL = 305, LEFT_CONTROL = 306, RIGHT_ALT = 307, LEFT_ALT = 308,
    RIGHT_COMMAND = 309, LEFT_COMMAND = 310, LEFT_WINDOWS = 311, RIGHT_WINDOWS = 312, ALT_GR = 313,
    HELP = 315, PRINT = 316, SYS_REQ = 317, BREAK = 318, MENU = 319,
    MOUSE0 = 323, MOUSE1, MOUSE2, MOUSE3, MOUSE4, MOUSE5, MOUSE6,
};

// "UpArrow", "Return", "Alpha1", "KeypadEnter", "A"...; empty for a code without a name.
std::string_view KeyCodeName(KeyCode code);
// Exact, case-sensitive name (as KeyCodeName writes it); nullopt for an unknown name.
std::optional<KeyCode> ParseKeyCode(std::string_view name);
// Every named code in ascending order (rebinding capture scans keys in this order).
std::span<const KeyCode> AllKeyCodes();

} // namespace engine
