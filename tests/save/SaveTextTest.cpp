/*
 * Runs SaveText::Sanitise over a table of byte strings and compares both the resulting text and
 * the flag that tells whether anything was replaced.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "save/Utf16.hpp"

namespace {

struct SanitiseCase {
    const char* name;
    std::string_view in;
    std::string_view out;
    bool changed;
};

// Every key and value of a loaded save passes through here: valid text must come back byte for byte,
// and each bad byte becomes one U+FFFD wherever it sits in the text.
TEST(SaveText, SanitiseKeepsValidTextAndReplacesEachBadByte)
{
    using namespace std::string_view_literals;
    // The sv suffix keeps the length, so "a\0b" is three bytes and does not end at the nul.
    // Literals are split after some escapes because a following c or e would be read as another
    // hex digit. Replacement goes byte by byte: the cut sequence E2 82 gives two U+FFFD, not one.
    const SanitiseCase cases[] = {
        {"empty", ""sv, ""sv, false},
        {"ascii", "slot 1 total gold"sv, "slot 1 total gold"sv, false},
        {"two to four byte sequences", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x80"sv, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x80"sv,
         false},
        {"lone surrogate kept for shifted texts", "a\xED\xA0\x80z"sv, "a\xED\xA0\x80z"sv, false},
        {"nul inside", "a\0b"sv, "a\0b"sv, false},
        {"bad byte first", "\xFFgold"sv, "\xEF\xBF\xBDgold"sv, true},
        {"bad byte last", "gold\x80"sv, "gold\xEF\xBF\xBD"sv, true},
        {"bad bytes between valid runs", "ab\xFE\xFF" "cd\x80" "e"sv, "ab\xEF\xBF\xBD\xEF\xBF\xBD" "cd\xEF\xBF\xBD" "e"sv,
         true},
        {"sequence cut short at the end", "x\xE2\x82"sv, "x\xEF\xBF\xBD\xEF\xBF\xBD"sv, true},
        {"sequence broken by ascii", "\xE2(z"sv, "\xEF\xBF\xBD(z"sv, true},
        {"overlong form", "\xC0\xAFq"sv, "\xEF\xBF\xBD\xEF\xBF\xBDq"sv, true},
        {"past the last code point", "\xF4\x90\x80\x80"sv, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"sv, true},
    };
    for (const SanitiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at the opposite of the expected value, so a call that never writes the flag
        // fails.
        bool changed = !c.changed;
        EXPECT_EQ(SaveText::Sanitise(c.in, &changed), std::string(c.out));
        EXPECT_EQ(changed, c.changed);
        // The flag is optional; leaving it out must not change the text.
        EXPECT_EQ(SaveText::Sanitise(c.in), std::string(c.out));
    }
}

} // namespace
