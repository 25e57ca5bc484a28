/*
 * Feeds markup to ParseRichText and checks the text and the per-character lists that come back
 * with it. Colours, tint flags, sprite numbers, bold flags and sizes are all indexed by character
 * of the parsed text, not by position in the markup. The UTF-8 and hex colour helpers are checked
 * directly.
 */
#include <gtest/gtest.h>

#include "engine/text/RichText.hpp"

using namespace engine;

namespace {
std::string Plain(const ParsedRichText& p) { return EncodeUtf8(p.text); }
} // namespace

TEST(RichText, TagsProduceNoCharactersAndColourTagsTint)
{
    const Color base = Color::White();
    struct Case {
        const char* markup;
        const char* plain;
    } cases[] = {
        {"plain", "plain"},
        {"<color=#FB4A04>hot</color> dirt", "hot dirt"},
        {"<b>bold</b> <sprite=1>!", "bold !"},
        {"<j>ji</j><w>wa</w><l>lo</l>", "jiwalo"},
        {"a<br>b", "a\nb"},
        {"<#FFDC00>quest</color>", "quest"},
        {"1 < 2", "1 < 2"},             // a lone "<" stays
        {"x <y> z", "x  z"},            // any bracket pair is a tag
        {"<color=#12>bad</color>", "bad"},
    };
    // No sprite count is passed here, so the sprite tag leaves nothing behind. A colour tag that
    // cannot be read still disappears from the text.
    for (const Case& c : cases) {
        EXPECT_EQ(Plain(ParseRichText(c.markup, base)), c.plain) << c.markup;
    }
}

TEST(RichText, ColourStackReturnsToTheLabelColour)
{
    const Color base{0.5f, 0.5f, 0.5f, 0.5f};
    ParsedRichText p = ParseRichText("a<color=#FF0000>b<color=#00FF00>c</color>d</color>e", base);
    // Stops the test on a mismatch, as the indexing below relies on five characters.
    ASSERT_EQ(Plain(p), "abcde");
    EXPECT_EQ(p.colors[0], base);
    EXPECT_EQ(p.colors[1].r, 1.0f);
    EXPECT_EQ(p.colors[1].a, 0.5f);   // the label's alpha still applies
    EXPECT_EQ(p.colors[2].g, 1.0f);
    // The inner closer drops only green, so "d" is red again; the outer one brings "e" back to the
    // base.
    EXPECT_EQ(p.colors[3].r, 1.0f);
    EXPECT_EQ(p.colors[4], base);
    EXPECT_FALSE(p.tinted[0]);
    EXPECT_TRUE(p.tinted[2]);
    // A stray closer does nothing.
    EXPECT_EQ(ParseRichText("</color>x", base).colors[0], base);
}

TEST(RichText, SpriteTagsBecomeOneCharacterWhenThePictureExists)
{
    // With a count of 2, pictures 0 and 1 exist: sprite 2 and the unreadable "x" yield no
    // character, and ordinary characters carry -1.
    ParsedRichText p = ParseRichText("<sprite=1>-7<sprite=2><sprite index=0><sprite=x>", Color::White(), 2);
    EXPECT_EQ(p.text, (std::u32string{kInlineSpriteCharacter, U'-', U'7', kInlineSpriteCharacter}));
    EXPECT_EQ(p.sprites, (std::vector<int>{1, -1, -1, 0}));
    EXPECT_EQ(ParseRichText("<sprite=1>a", Color::White()).text, U"a");   // no table: no picture
}

TEST(RichText, Utf8RoundTripAndMalformedBytes)
{
    const std::string text = "Çğ Привет 日本語 한국어 مرحبا";
    EXPECT_EQ(EncodeUtf8(DecodeUtf8(text)), text);
    // The literal is split because "b" is a hex digit and would otherwise join the escape.
    EXPECT_EQ(DecodeUtf8("a\xFF" "b"), U"a\uFFFDb");
    // Two bytes of a three-byte sequence give one replacement character each.
    EXPECT_EQ(DecodeUtf8("\xE3\x81"), U"\uFFFD\uFFFD");   // cut short
    Color c;
    EXPECT_TRUE(ParseHexColor("#58A2FF80", c));
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6f);
    EXPECT_FALSE(ParseHexColor("#GG0000", c));
}

TEST(RichText, BoldAndSizeTagsNestWithColour)
{
    ParsedRichText p = ParseRichText("a<b>b<size=40>c<color=#FF0000>d</b>e</color></size><size=150%>f</size><size=x>g</size>h",
                                     Color::White(), 0, 20.0f);
    ASSERT_EQ(Plain(p), "abcdefgh");
    // The bold closer sits inside the colour tag, yet ends bold alone: "e" is plain but still
    // tinted.
    EXPECT_EQ(p.bold, (std::vector<bool>{false, true, true, true, false, false, false, false}));
    // 150% of the label's 20 is 30.
    EXPECT_EQ(p.sizes, (std::vector<float>{20, 20, 40, 40, 40, 30, 20, 20}));   // a size that does not read keeps the size
    EXPECT_TRUE(p.tinted[3]);
    EXPECT_TRUE(p.tinted[4]);
    EXPECT_FALSE(p.tinted[5]);
    EXPECT_EQ(ParseRichText("</b></size>x", Color::White(), 0, 20.0f).sizes[0], 20.0f);   // stray closers do nothing
}
