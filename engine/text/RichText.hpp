#pragma once
// Rich-text markup: <color=#RRGGBB> (or #RRGGBBAA) ... </color>, the short form <#RRGGBB>,
// <b> ... </b> for bold, <size=N> ... </size> for N units tall (or N% of the label's size),
// <br> for a line break, and <sprite=N> (or <sprite index=N>) for picture N of the label's sprite
// table, one character U+FFFC when the table has it. Tags nest; every other "<...>" tag produces no
// characters.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

struct ParsedRichText {
    std::u32string text;          // the characters left once tags are gone
    std::vector<Color> colors;    // one per character
    std::vector<bool> tinted;     // true where a colour tag set the colour
    std::vector<int> sprites;     // the inline picture of each character, -1 for text
    std::vector<Color> tints;     // the colour tag's own colour where tinted (the label's alpha not applied)
    std::vector<bool> bold;
    std::vector<float> sizes;     // units per em of each character
};

constexpr char32_t kInlineSpriteCharacter = 0xFFFC;

ParsedRichText ParseRichText(std::string_view utf8, Color baseColor, int spriteCount = 0, float baseSize = 1.0f);

// UTF-8 helpers; malformed bytes decode as U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
// "#RRGGBB" or "#RRGGBBAA" (the hash optional); false for anything else.
bool ParseHexColor(std::string_view text, Color& out);

} // namespace engine
