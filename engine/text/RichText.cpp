/*
 * Turns UTF-8 text with inline tags into plain characters plus parallel arrays that hold each
 * character's colour, tint, sprite, boldness and size. ParseRichText cuts the input at angle
 * brackets, decodes the text between them with DecodeUtf8, and lets tags change the nested state
 * that the next characters pick up. ParseHexColor and the size parser read tag values and report
 * failure by returning false, so bad markup does not stop the parse.
 */
#include "engine/text/RichText.hpp"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which bytes of UTF-8 text can be
    // where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

std::u32string DecodeUtf8(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
        // A byte that cannot start a sequence, or a sequence cut off by the end of the input,
        // gives one replacement character. Decoding resumes at the very next byte, so readable
        // text after the damage survives.
        if (len == 0 || i + len > s.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits. E2 82 AC starts as 2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// The length follows from the size of the code point: 0x20AC lies below 0x10000, so it takes three
// bytes, E2 82 AC. Values are written as given, without a range check.
std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Reads RRGGBB or RRGGBBAA, with or without a leading '#'. "#FF8000" gives 255, 128, 0 and keeps
// the preset alpha of 255. On failure `out` is left untouched.
bool ParseHexColor(std::string_view text, Color& out)
{
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i / 2] = hi * 16 + lo;
    }
    out = Color::FromBytes(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]), static_cast<uint8_t>(bytes[2]),
                           static_cast<uint8_t>(bytes[3]));
    return true;
}

namespace {
// "<size=N>" in units, or "N%" of the label's size; false for anything else.
bool ParseSize(std::string_view value, float baseSize, float& out)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
    const bool percent = !value.empty() && value.back() == '%';
    if (percent) value.remove_suffix(1);
    // The length limit also bounds the number, so the float arithmetic below cannot overflow.
    if (value.empty() || value.size() > 8) return false;
    float number = 0.0f, scale = 0.0f;
    for (char ch : value) {
        // A scale of zero means no point has been seen yet, so a second point is rejected. For
        // "12.5" the number reaches 12, the point sets the scale to 0.1, and the 5 adds 0.5.
        if (ch == '.' && scale == 0.0f) {
            scale = 0.1f;
        } else if (ch >= '0' && ch <= '9') {
            if (scale == 0.0f) {
                number = number * 10.0f + static_cast<float>(ch - '0');
            } else {
                number += scale * static_cast<float>(ch - '0');
                scale *= 0.1f;
            }
        } else {
            return false;
        }
    }
    // With a base size of 32, "50%" gives 16. Zero is refused, which also covers a value that is
    // just a point.
    out = percent ? baseSize * number / 100.0f : number;
    return out > 0.0f;
}
} // namespace

ParsedRichText ParseRichText(std::string_view utf8, Color baseColor, int spriteCount, float baseSize)
{
    ParsedRichText out;
    std::vector<Color> stack;        // tag colours, the label's alpha applied
    std::vector<Color> tintStack;    // the same, as written
    std::vector<float> sizeStack;
    int boldDepth = 0;
    auto current = [&] { return stack.empty() ? baseColor : stack.back(); };
    // The one place that appends output, so the arrays stay equally long and one index serves them
    // all. `tinted` tells a character inside a colour tag from one that merely has the same colour
    // as the label.
    auto push = [&](char32_t cp, Color color, int sprite) {
        out.text.push_back(cp);
        out.colors.push_back(color);
        out.tinted.push_back(!stack.empty());
        out.sprites.push_back(sprite);
        out.tints.push_back(tintStack.empty() ? Color::White() : tintStack.back());
        out.bold.push_back(boldDepth > 0);
        out.sizes.push_back(sizeStack.empty() ? baseSize : sizeStack.back());
    };
    auto emit = [&](std::string_view chunk) {
        for (char32_t cp : DecodeUtf8(chunk)) push(cp, current(), -1);
    };
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t open = utf8.find('<', i);
        if (open == std::string_view::npos) {
            emit(utf8.substr(i));
            break;
        }
        const size_t close = utf8.find('>', open + 1);
        if (close == std::string_view::npos) {   // a lone "<" is a character
            emit(utf8.substr(i));
            break;
        }
        emit(utf8.substr(i, open - i));
        // The lowered copy lets tag names match in either case, while `body` keeps the original
        // spelling for the colour parser, which accepts both.
        const std::string_view body = utf8.substr(open + 1, close - open - 1);
        const std::string tag = Lower(body);
        Color c;
        if (tag.rfind("color=", 0) == 0) {
            std::string_view value = body.substr(6);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
            if (ParseHexColor(value, c)) {
                // The tint is saved before the label's alpha is multiplied in. With a label alpha
                // of 0.5, "#FF0000" has a tint alpha of 1 but is drawn at 0.5. The two stacks are
                // pushed and popped together, so they keep the same depth.
                tintStack.push_back(c);
                c.a *= baseColor.a;
                stack.push_back(c);
            }
        } else if (!tag.empty() && tag.front() == '#' && ParseHexColor(body, c)) {
            tintStack.push_back(c);
            c.a *= baseColor.a;
            stack.push_back(c);
        } else if (tag == "/color" || tag == "/#") {
            if (!stack.empty()) stack.pop_back();
            if (!tintStack.empty()) tintStack.pop_back();
        } else if (tag == "b") {
            ++boldDepth;
        } else if (tag == "/b") {
            // Stopping at zero keeps a stray closing tag from cancelling the next opening one.
            boldDepth = std::max(0, boldDepth - 1);
        } else if (tag.rfind("size=", 0) == 0) {
            float size = 0.0f;
            // A size that does not read keeps the current one, so its closing tag still pairs up.
            sizeStack.push_back(ParseSize(tag.substr(5), baseSize, size) ? size : (sizeStack.empty() ? baseSize : sizeStack.back()));
        } else if (tag == "/size") {
            if (!sizeStack.empty()) sizeStack.pop_back();
        } else if (tag == "br" || tag == "br/" || tag == "br /") {
            push(U'\n', current(), -1);
        } else if (tag.rfind("sprite=", 0) == 0 || tag.rfind("sprite index=", 0) == 0) {
            const std::string number = tag.substr(tag.find('=') + 1);
            int index = -1;
            // At most five digits get through, so stoi can neither throw nor overflow. Other input
            // leaves the index at -1, and the tag then adds no character.
            if (!number.empty() && number.size() < 6 && std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                index = std::stoi(number);
            if (index >= 0 && index < spriteCount) {
                push(kInlineSpriteCharacter, stack.empty() ? Color{1, 1, 1, baseColor.a} : current(), index);   // pictures keep their colours
            }
        }
        // Unrecognised tags match no branch above and are dropped here, while the text around them
        // is kept.
        i = close + 1;
    }
    return out;
}

} // namespace engine
