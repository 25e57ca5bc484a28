/*
 * Converts save texts between UTF-8 and UTF-16 and replaces bytes that do not decode. DecodeOne
 * reads one code point at a time and drives both ToUtf16 and Sanitise, while AppendUtf8 is the
 * encoder behind ToUtf8 and Sanitise. The decoder lets encoded surrogates through and the encoder
 * writes them, and the two must stay in step on this or lone surrogates would stop surviving a
 * round trip.
 */
#include "save/Utf16.hpp"

#include <cstdint>

namespace {
constexpr char16_t kReplacement = 0xFFFD;

// Decodes one code point at i (advancing i); answers -1 for an invalid sequence (i moves by one).
// Surrogate code points encoded on their own are accepted, so shifted texts read back.
int32_t DecodeOne(std::string_view s, size_t& i)
{
    const auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    int32_t cp = 0;
    int32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
    else { ++i; return -1; }
    for (int k = 1; k <= extra; ++k) {
        // A sequence cut off by the end of the text is invalid; the test also keeps s[i + k] in
        // bounds.
        if (i + k >= s.size()) { ++i; return -1; }
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) { ++i; return -1; }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms and values past the Unicode range: C0 80 decodes to 0, below the
    // two-byte minimum of 0x80.
    if (cp < min || cp > 0x10FFFF) { ++i; return -1; }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
} // namespace

std::u16string SaveText::ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        int32_t cp = DecodeOne(utf8, i);
        if (cp < 0) {
            out += kReplacement;
        } else if (cp >= 0x10000) {
            // Splits the code point into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
            // gives 0xD83D and 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string SaveText::ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        // Joins a high surrogate only with a low one directly after it; a lone one takes the other
        // branch and becomes three bytes.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
            const uint32_t cp = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::string SaveText::Sanitise(std::string_view utf8, bool* changed)
{
    // Valid runs are copied whole: a save holds thousands of texts and nearly all of them are valid.
    std::string out;
    bool bad = false;
    size_t runStart = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t start = i;
        if (DecodeOne(utf8, i) >= 0) continue;
        if (!bad) out.reserve(utf8.size() + 2);
        bad = true;
        // Flushes the valid bytes before the bad one. The next run starts at i, which DecodeOne
        // has moved one byte on, so 61 FF 62 becomes a, U+FFFD, b.
        out.append(utf8.substr(runStart, start - runStart));
        AppendUtf8(out, kReplacement);
        runStart = i;
    }
    if (changed) *changed = bad;
    if (!bad) return std::string(utf8);
    out.append(utf8.substr(runStart));
    return out;
}
