#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/text/FontLibrary.hpp"
#include "engine/text/RichText.hpp"
#include "engine/text/TextLayout.hpp"

using namespace engine;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Library.Load(Paths::DataPath() / "fonts" / "fonts.json"));
        m_Font = m_Library.Find("Sans");
        if (!m_Font || m_Font->Name() != "Sans") GTEST_SKIP() << "the Latin font is not installed (run tools/setup.sh)";
    }

    TextInfo Layout(const std::string& text, float width = 0.0f)
    {
        TextSettings s;
        s.text = text;
        s.font = m_Font;
        s.fontSize = 20.0f;
        s.rect = {0, -100, width, 100};
        return LayoutText(s);
    }

    static int QuadCount(const TextInfo& info)
    {
        int n = 0;
        for (const TextSubMesh& m : info.subMeshes) n += static_cast<int>(m.vertices.size()) / 4;
        return n;
    }

    FontLibrary m_Library;
    FontAsset* m_Font = nullptr;
};

TEST_F(TextLayoutTest, AdvancesMoveThePenAndMatchTheShaper)
{
    TextInfo info = Layout("iW i");
    ASSERT_EQ(info.characterCount, 4);
    const auto& c = info.characters;
    EXPECT_FLOAT_EQ(c[0].originX, 0.0f);
    EXPECT_FLOAT_EQ(c[1].originX, c[0].originX + c[0].advance);
    EXPECT_FLOAT_EQ(c[2].originX, c[1].originX + c[1].advance);
    EXPECT_LT(c[0].advance, c[1].advance);   // i is narrower than W
    EXPECT_FLOAT_EQ(c[3].advance, c[0].advance);
    EXPECT_FALSE(c[2].isVisible);           // a space draws nothing
    EXPECT_EQ(QuadCount(info), 3);
    EXPECT_NEAR(info.preferredWidth, c[3].originX + c[3].advance, 1e-3f);

    // The shaper and the font's own scale agree: 20 units of "W" at twice the raster scale.
    TextSettings s;
    s.text = "iW i";
    s.font = m_Font;
    s.fontSize = 20.0f;
    s.pixelsPerUnit = 2.0f;
    TextInfo sharp = LayoutText(s);
    EXPECT_NEAR(sharp.characters[1].advance, c[1].advance, 0.6f);
}

TEST_F(TextLayoutTest, CharacterInfoPointsAtItsOwnQuad)
{
    TextInfo info = Layout("<color=#FB4A04>AB</color>C");
    ASSERT_EQ(info.characterCount, 3);
    for (const TextCharacterInfo& ch : info.characters) {
        ASSERT_TRUE(ch.isVisible);
        ASSERT_GE(ch.subMeshIndex, 0);
        const TextSubMesh& mesh = info.subMeshes[ch.subMeshIndex];
        ASSERT_EQ(ch.vertexIndex % 4, 0);
        ASSERT_LE(ch.vertexIndex + 4, static_cast<int>(mesh.vertices.size()));
        const TextVertex* v = &mesh.vertices[ch.vertexIndex];
        // bottom-left, top-left, top-right, bottom-right, inside the character's pen box
        EXPECT_LT(v[0].position.y, v[1].position.y);
        EXPECT_LT(v[1].position.x, v[2].position.x);
        EXPECT_GE(v[0].position.x, ch.originX - 2.0f);
        EXPECT_EQ(v[0].color, ch.color);
    }
    EXPECT_NEAR(info.characters[0].color.r, 0xFB / 255.0f, 1e-6f);
    EXPECT_NEAR(info.characters[1].color.g, 0x4A / 255.0f, 1e-6f);
    EXPECT_EQ(info.characters[2].color, Color::White());
    // The glyph bitmap behind the quad has ink.
    const TextVertex* v = &info.subMeshes[0].vertices[0];
    const GlyphAtlasPage& page = *info.subMeshes[0].page;
    int ink = 0;
    const int x0 = static_cast<int>(v[1].uv.x * page.width), x1 = static_cast<int>(v[2].uv.x * page.width);
    const int y0 = static_cast<int>(v[1].uv.y * page.height), y1 = static_cast<int>(v[0].uv.y * page.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ink += page.alpha[y * page.width + x] > 128;
    EXPECT_GT(ink, 10);
}

TEST_F(TextLayoutTest, MaxVisibleCharactersHidesTheRestButKeepsTheirLayout)
{
    TextSettings s;
    s.text = "<color=#FF0000>ab</color>cd";
    s.font = m_Font;
    s.fontSize = 20.0f;
    for (int limit : {0, 1, 3, 1000, 99999}) {
        s.maxVisibleCharacters = limit;
        TextInfo info = LayoutText(s);
        const int expected = std::min(limit, 4);
        EXPECT_EQ(QuadCount(info), expected) << limit;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(info.characters[i].isVisible, i < expected) << limit << " " << i;
        EXPECT_EQ(info.characterCount, 4);   // still laid out
        EXPECT_GT(info.characters[3].originX, info.characters[2].originX);
    }
}

TEST_F(TextLayoutTest, RightToLeftRunsReadFromTheRight)
{
    // "salam" in Arabic: its first letter ends up rightmost.
    TextSettings s;
    s.text = "سلام";
    s.font = m_Font;
    s.fontSize = 20.0f;
    s.rightToLeft = true;
    TextInfo info = LayoutText(s);
    ASSERT_EQ(info.characterCount, 4);
    EXPECT_GT(info.characters[0].originX, info.characters[1].originX);
    EXPECT_GT(info.characters[1].originX, info.characters[3].originX);

    // Latin words and numbers inside right-to-left text keep their own order; the runs do not.
    s.text = "ab 12 جج";
    info = LayoutText(s);
    const auto& c = info.characters;
    EXPECT_LT(c[0].originX, c[1].originX);   // "ab" still reads left to right
    EXPECT_LT(c[3].originX, c[4].originX);   // so does "12"
    EXPECT_GT(c[0].originX, c[3].originX);   // but "ab" stands right of "12"
    EXPECT_GT(c[3].originX, c[6].originX);   // and the Arabic word is leftmost
    EXPECT_GT(c[6].originX, c[7].originX);

    // A number keeps its separators and signs in place: "15:38" is not shown as "38:15", "0%" not as
    // "%0", "3/33" not as "33/3".
    for (const char* number : {"15:38", "0%", "3/33", "01:02:05"}) {
        SCOPED_TRACE(number);
        s.text = std::string("جج ") + number;
        info = LayoutText(s);
        const size_t first = 3, count = std::string(number).size();
        ASSERT_EQ(info.characterCount, static_cast<int>(first + count));
        for (size_t k = first; k + 1 < first + count; ++k) EXPECT_LT(info.characters[k].originX, info.characters[k + 1].originX) << k;
        EXPECT_LT(info.characters[first + count - 1].originX, info.characters[0].originX) << "the number stands left of the word";
    }

    // Without the flag the same line reads left to right, except for the Arabic word itself.
    s.text = "ab 12 جج";
    s.rightToLeft = false;
    info = LayoutText(s);
    EXPECT_LT(info.characters[0].originX, info.characters[3].originX);
    EXPECT_LT(info.characters[3].originX, info.characters[6].originX);
    EXPECT_GT(info.characters[6].originX, info.characters[7].originX);
}

TEST_F(TextLayoutTest, ArabicLettersJoin)
{
    FontAsset* arabic = m_Library.Find("Arabic");
    ASSERT_NE(arabic, nullptr);
    SizedFont* f = arabic->AtSize(20);
    ASSERT_NE(f, nullptr);
    // Beh alone and beh at the start of a word are different glyphs.
    auto alone = f->Shape(U"ب", 0, 1, true);
    auto joined = f->Shape(U"بب", 0, 2, true);
    ASSERT_EQ(alone.size(), 1u);
    ASSERT_EQ(joined.size(), 2u);
    // Right-to-left output is in visual order: the word's first letter comes last.
    EXPECT_EQ(joined[1].cluster, 0u);
    EXPECT_NE(joined[1].glyphIndex, alone[0].glyphIndex);
}

TEST_F(TextLayoutTest, FallbackFontsDrawOtherScriptsAndMissingGlyphsLogOnce)
{
    LogCapture log;
    for (const char* text : {"Привет Çağ", "日本語", "한국어", "简体中文", "繁體中文", "مرحبا"}) {
        TextInfo info = Layout(text);
        int visible = 0;
        for (const TextCharacterInfo& ch : info.characters) visible += ch.isVisible;
        EXPECT_GT(visible, 0) << text;
        EXPECT_EQ(QuadCount(info), visible) << text;
    }
    EXPECT_EQ(log.Count("no glyph"), 0);
    // Korean and Japanese come from the fallback font: a page of another atlas.
    TextInfo mixed = Layout("A한");
    ASSERT_EQ(mixed.subMeshes.size(), 2u);
    EXPECT_NE(mixed.characters[0].subMeshIndex, mixed.characters[1].subMeshIndex);

    const std::string missing = EncodeUtf8(U"a\U0010FFFD");
    Layout(missing);
    Layout(missing);
    EXPECT_EQ(log.Count("no glyph for U+10FFFD"), 1);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndLimitsLines)
{
    TextInfo one = Layout("dig dig dig dig");
    EXPECT_EQ(one.lineCount, 1);
    const float wordWidth = one.characters[4].originX - one.characters[0].originX;
    TextInfo wrapped = Layout("dig dig dig dig", wordWidth * 2.0f - 1.0f);
    EXPECT_EQ(wrapped.lineCount, 2);   // two words and their space fit a line
    EXPECT_EQ(wrapped.characters[8].lineNumber, 1);
    EXPECT_FLOAT_EQ(wrapped.characters[8].originX, 0.0f);
    EXPECT_LT(wrapped.characters[8].baseline, wrapped.characters[0].baseline);

    EXPECT_EQ(Layout("").lineCount, 0);
    EXPECT_EQ(Layout("<color=#FFFFFF></color>").characterCount, 0);
    TextInfo breaks = Layout("a\nb<br>c");
    EXPECT_EQ(breaks.lineCount, 3);
    EXPECT_EQ(breaks.characters[4].lineNumber, 2);

    TextSettings s;
    s.text = "one\ntwo\nthree\nfour";
    s.font = m_Font;
    s.maxVisibleLines = 3;
    TextInfo limited = LayoutText(s);
    EXPECT_EQ(limited.lineCount, 4);
    EXPECT_FALSE(limited.characters.back().isVisible);
    EXPECT_TRUE(limited.characters[8].isVisible);

    // CJK text breaks between characters.
    TextInfo cjk = Layout("日本語日本語", 50.0f);
    EXPECT_GT(cjk.lineCount, 1);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox)
{
    TextSettings s;
    s.text = "gold";
    s.font = m_Font;
    s.fontSize = 20.0f;
    s.rect = {-100, -20, 200, 40};
    s.horizontal = HorizontalAlignment::LEFT;
    const float left = LayoutText(s).characters[0].originX;
    s.horizontal = HorizontalAlignment::CENTER;
    TextInfo centre = LayoutText(s);
    s.horizontal = HorizontalAlignment::RIGHT;
    TextInfo right = LayoutText(s);
    const float width = centre.lines[0].width;
    EXPECT_FLOAT_EQ(left, -100.0f);
    EXPECT_NEAR(centre.characters[0].originX, -width / 2, 1e-3f);
    EXPECT_NEAR(right.characters[0].originX, 100.0f - width, 1e-3f);
    s.vertical = VerticalAlignment::MIDDLE;
    TextInfo middle = LayoutText(s);
    EXPECT_NEAR(middle.bounds.Center().y, 0.0f, 5.0f);
}

TEST(FontLibraryTest, MissingFilesAndMalformedTablesFallBack)
{
    LogCapture log;
    FontLibrary lib;
    EXPECT_FALSE(lib.LoadFromText("{ not json", ".", "broken.json"));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "broken.json"));
    EXPECT_EQ(lib.Default(), nullptr);   // nothing known: no font, no crash
    TextSettings s;
    s.text = "x";
    s.font = lib.Find("Sans");
    EXPECT_EQ(LayoutText(s).characterCount, 1);

    const std::string table = R"({"default": "Sans",
        "fonts": {"Sans": ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"],
                  "Gone": ["/nonexistent/Gone.ttf"]},
        "fallbacks": {"default": ["Gone"], "Japanese": ["Sans"]}})";
    ASSERT_TRUE(lib.LoadFromText(table, ".", "fonts.json"));
    FontAsset* sans = lib.Find("Sans");
    if (!sans) GTEST_SKIP() << "the Latin font is not installed";
    EXPECT_EQ(lib.Find("Gone"), sans);
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "/nonexistent/Gone.ttf"));
    EXPECT_EQ(lib.Find("Nope"), sans);
    EXPECT_TRUE(log.Contains("Unknown font \"Nope\""));
    EXPECT_TRUE(lib.FallbackTable("Korean").empty());          // the default table, whose font is gone
    lib.ApplyLanguage("Japanese");
    EXPECT_TRUE(sans->FallbackTable().empty());                // never its own fallback

    // A font in use keeps its glyphs when another table names it again.
    ASSERT_TRUE(lib.LoadFromText(R"({"fonts": {"Sans": ["/nonexistent/Other.ttf"]}})", ".", "more.json"));
    EXPECT_EQ(lib.Find("Sans"), sans);
    EXPECT_TRUE(log.Contains(LogLevel::WARNING, "cannot replace"));
}

// A font's own fallback list: applied at once to a loaded font, at load time to one not loaded yet
// (which stays unread until then), and dropped when the language changes.
TEST(FontLibraryTest, OwnFallbackListsWaitForTheFontAndEndWithTheLanguage)
{
    FontLibrary lib;
    ASSERT_TRUE(lib.LoadFromText(R"({"default": "Sans",
        "fonts": {"Sans": ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"],
                  "Mono": ["/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"],
                  "Bold": ["/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"]},
        "fallbacks": {"default": ["Bold"]}})", ".", "own.json"));
    FontAsset* sans = lib.Find("Sans");
    if (!sans || sans->Name() != "Sans") GTEST_SKIP() << "the Latin fonts are not installed";
    EXPECT_FALSE(lib.SetFallbackNames("Nope", {"Sans"}));
    EXPECT_TRUE(lib.SetFallbackNames("Mono", {"Sans", "Nope"}));   // Mono is not loaded yet
    const uint64_t generation = lib.Generation();
    EXPECT_TRUE(lib.SetFallbackNames("Sans", {"Sans", "Mono"}));     // never its own fallback
    EXPECT_NE(lib.Generation(), generation);
    FontAsset* mono = lib.Find("Mono");
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(sans->FallbackTable(), (std::vector<FontAsset*>{mono}));
    EXPECT_EQ(mono->FallbackTable(), (std::vector<FontAsset*>{sans}));
    lib.ApplyLanguage("French");
    FontAsset* bold = lib.Find("Bold");
    EXPECT_EQ(mono->FallbackTable(), (std::vector<FontAsset*>{bold}));
    EXPECT_EQ(lib.FontNames(), (std::vector<std::string>{"Bold", "Mono", "Sans"}));
    EXPECT_EQ(lib.FallbackNames("Korean"), (std::vector<std::string>{"Bold"}));
}

// Fallback and bold fonts stay closed until a text needs them, then answer as an eager table would:
// the order of the list, missing fonts left out, the language current when they are first needed.
TEST(FontLibraryTest, FallbackAndBoldFontsOpenOnlyWhenATextNeedsThem)
{
    LogCapture log;
    FontLibrary lib;
    ASSERT_TRUE(lib.LoadFromText(R"({"default": "Sans",
        "fonts": {"Sans": ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"],
                  "Sans Bold": ["/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"],
                  "Mono": ["/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"],
                  "Gone": ["/nonexistent/Gone.ttf"],
                  "Other": ["/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"]},
        "fallbacks": {"default": ["Gone", "Mono", "Sans Bold"], "Japanese": ["Other", "Sans"]}})", ".", "lazy.json"));
    FontAsset* sans = lib.Find("Sans");
    if (!sans || sans->Name() != "Sans" || sans->Path().find("DejaVuSans.ttf") == std::string::npos)
        GTEST_SKIP() << "the Latin fonts are not installed";
    auto layout = [&](const std::string& text, FontAsset* font) {
        TextSettings s;
        s.text = text;
        s.font = font;
        s.fontSize = 20.0f;
        return LayoutText(s);
    };
    EXPECT_EQ(layout("Plain text, 123.", sans).characterCount, 16);
    for (const char* name : {"Sans Bold", "Mono", "Gone", "Other"}) EXPECT_FALSE(lib.IsLoaded(name)) << name;
    EXPECT_FALSE(log.Contains("/nonexistent/Gone.ttf"));

    // A glyph the font lacks opens the table, in its order, without the missing font.
    layout("\u4e00", sans);   // not in the Latin fonts
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "/nonexistent/Gone.ttf"));
    FontAsset* mono = lib.Find("Mono");
    FontAsset* bold = lib.Find("Sans Bold");
    ASSERT_TRUE(mono && bold && mono->Name() == "Mono" && bold->Name() == "Sans Bold");
    EXPECT_EQ(sans->FallbackTable(), (std::vector<FontAsset*>{mono, bold}));
    EXPECT_EQ(mono->FallbackTable(), (std::vector<FontAsset*>{bold}));   // loaded later, same language
    EXPECT_EQ(sans->BoldFace(), bold);

    // A language switched to before a font needs its table gives that language's list.
    lib.ApplyLanguage("Japanese");
    FontAsset* other = lib.Find("Other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(sans->FallbackTable(), (std::vector<FontAsset*>{other}));
    EXPECT_EQ(mono->FallbackTable(), (std::vector<FontAsset*>{other, sans}));

    // A font's own list: the same names change nothing, other names bump the generation.
    uint64_t generation = lib.Generation();
    EXPECT_TRUE(lib.SetFallbackNames("Mono", {"Other", "Sans", "Gone"}));   // Gone is known to fail
    EXPECT_EQ(lib.Generation(), generation);
    EXPECT_TRUE(lib.SetFallbackNames("Mono", {"Sans"}));
    EXPECT_NE(lib.Generation(), generation);
    EXPECT_EQ(mono->FallbackTable(), (std::vector<FontAsset*>{sans}));
}

TEST(FontLibraryTest, PixelFontsSampleWithPointFiltering)
{
    FontLibrary lib;
    ASSERT_TRUE(lib.LoadFromText(R"({"fonts": {"Pixel": {"files": ["/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"], "pointFilter": true},
                                               "Smooth": ["/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"]}})", ".", "pixel.json"));
    FontAsset* pixel = lib.Find("Pixel");
    if (!pixel || pixel->Name() != "Pixel") GTEST_SKIP() << "the mono font is not installed";
    TextSettings s;
    s.text = "12";
    s.font = pixel;
    TextInfo info = LayoutText(s);
    ASSERT_FALSE(info.subMeshes.empty());
    EXPECT_TRUE(info.subMeshes[0].page->pointFilter);
    s.font = lib.Find("Smooth");
    EXPECT_FALSE(LayoutText(s).subMeshes[0].page->pointFilter);
    // Switching a font later reaches the pages it already has.
    s.font->SetPointFilter(true);
    EXPECT_TRUE(LayoutText(s).subMeshes[0].page->pointFilter);
}

} // namespace

namespace {

TEST(FontLibraryTest, LanguagesSwitchTheFallbackTables)
{
    FontLibrary lib;
    ASSERT_TRUE(lib.Load(Paths::DataPath() / "fonts" / "fonts.json"));
    FontAsset* sans = lib.Find("Sans");
    FontAsset* cjk = lib.Find("CJK");
    FontAsset* arabic = lib.Find("Arabic");
    if (!sans || !cjk || !arabic || sans->Name() != "Sans" || cjk->Name() != "CJK" || arabic->Name() != "Arabic")
        GTEST_SKIP() << "fonts are not installed (run tools/setup.sh)";
    // Japanese takes a font that draws Japanese forms when one is installed; the shared CJK font
    // draws Chinese ones.
    FontAsset* japanese = lib.Find("Japanese");
    if (!japanese || japanese->Name() != "Japanese") japanese = cjk;
    struct Case {
        const char* language;
        FontAsset* first;
    } cases[] = {
        {"Japanese", japanese}, {"Korean", cjk}, {"Simplified Chinese", cjk}, {"Traditional Chinese", cjk},
        {"Arabic", arabic}, {"English", arabic}, {"Russian", arabic}, {"Turkish", arabic}, {"Dutch", arabic},
    };
    for (const Case& c : cases) {
        lib.ApplyLanguage(c.language);
        ASSERT_FALSE(sans->FallbackTable().empty()) << c.language;
        EXPECT_EQ(sans->FallbackTable().front(), c.first) << c.language;
        EXPECT_EQ(lib.Language(), c.language);
    }
    // Every script of the game has glyphs in the table.
    for (char32_t cp : {U'Ç', U'ğ', U'Ж', U'あ', U'ア', U'한', U'简', U'體', U'ب'}) {
        bool found = sans->HasGlyph(cp);
        for (FontAsset* f : sans->FallbackTable()) found = found || f->HasGlyph(cp);
        EXPECT_TRUE(found) << static_cast<uint32_t>(cp);
    }
}

} // namespace

namespace {

// Markup pieces that have broken text layouts before: cut tags, mixed scripts, marks, controls.
TEST_F(TextLayoutTest, OddTextNeverBreaksTheLayout)
{
    const char* pieces[] = {"<", ">", "<color=#FF0000>", "</color>", "<br>", "\n", " ", "\t", "a", "W", "1", "سلام", "ب",
                            "\xD9\x8B", "日本", "한", "\xE2\x80\x8F", "\xEF\xBB\xBF", "\xFF", "\xE3\x81", "<sprite=0>", "<#00FF00>", "é", "🙂"};
    uint32_t seed = 12345;
    auto next = [&] { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
    for (int round = 0; round < 150; ++round) {
        std::string text;
        const int count = static_cast<int>(next() % 24);
        for (int i = 0; i < count; ++i) text += pieces[next() % std::size(pieces)];
        TextSettings s;
        s.text = text;
        s.font = m_Font;
        s.fontSize = static_cast<float>(next() % 40) - 2.0f;   // includes zero and negative sizes
        s.rect = {0, 0, static_cast<float>(next() % 120), 50};
        s.rightToLeft = (next() & 1) != 0;
        s.maxVisibleCharacters = static_cast<int>(next() % 30);
        s.maxVisibleLines = static_cast<int>(next() % 3);
        s.horizontal = static_cast<HorizontalAlignment>(next() % 3);
        TextInfo info = LayoutText(s);
        ASSERT_EQ(info.characterCount, static_cast<int>(info.characters.size())) << text;
        for (const TextCharacterInfo& ch : info.characters) {
            if (!ch.isVisible) continue;
            ASSERT_GE(ch.subMeshIndex, 0);
            ASSERT_LT(ch.subMeshIndex, static_cast<int>(info.subMeshes.size()));
            ASSERT_LE(ch.vertexIndex + 4, static_cast<int>(info.subMeshes[ch.subMeshIndex].vertices.size()));
        }
    }
    // A glyph bigger than an atlas page is cut to the page, not written past it.
    TextSettings huge;
    huge.text = "W";
    huge.font = m_Font;
    huge.fontSize = 1500.0f;
    TextInfo info = LayoutText(huge);
    ASSERT_EQ(info.subMeshes.size(), 1u);
}

} // namespace

namespace {

// Lines never start with closing marks nor end with opening brackets: the character next to the mark
// moves with it.
TEST_F(TextLayoutTest, JapaneseLinesKeepPunctuationWithItsNeighbour)
{
    const float em = Layout("日").characters[0].advance;
    struct Case {
        const char* text;
        int fit;                  // characters a line has room for
        std::vector<int> starts;  // first character of each line
    } cases[] = {
        {"日本語です。", 5, {0, 4}},          // the stop would open line two: "す" comes along
        {"今日は「晴れ」です", 3, {0, 3, 5, 8}},   // "」" never starts a line: "れ" comes along
        {"今日「晴れ」", 3, {0, 2, 4}},          // "「" never ends one: it moves down
        {"あいう、えお", 3, {0, 2, 5}},
        {"ああああっ", 4, {0, 3}},            // small kana stay with the one before
        {"日本語日本語", 3, {0, 3}},           // plain breaks between characters stay as they were
        {"！！！！", 2, {0, 2}},               // nothing else to break at: still two per line
    };
    for (const Case& c : cases) {
        const TextInfo info = Layout(c.text, em * static_cast<float>(c.fit) + 0.5f);
        std::vector<int> starts;
        for (const TextLineInfo& line : info.lines) starts.push_back(line.firstCharacter);
        EXPECT_EQ(starts, c.starts) << c.text;
    }
}

// Glyph quads sit on whole device pixels wherever the box starts, so small text stays crisp.
TEST_F(TextLayoutTest, GlyphQuadsSnapToWholePixels)
{
    for (float scale : {1.0f, 2.0f}) {
        TextSettings s;
        s.text = "Gem pouch 12, lamp oil";
        s.font = m_Font;
        s.fontSize = 13.0f;
        s.pixelsPerUnit = scale;
        s.rect = {0.37f, -20.3f, 0.0f, 40.0f};
        s.horizontal = HorizontalAlignment::LEFT;
        const TextInfo info = LayoutText(s);
        ASSERT_FALSE(info.subMeshes.empty());
        for (const TextSubMesh& m : info.subMeshes) {
            for (const TextVertex& v : m.vertices) {
                const float px = v.position.x * scale, py = v.position.y * scale;
                EXPECT_NEAR(px, std::round(px), 1e-3f) << scale;
                EXPECT_NEAR(py, std::round(py), 1e-3f) << scale;
            }
        }
    }
}

TEST_F(TextLayoutTest, SizeTagsScaleTheirCharactersAndTheirLine)
{
    const TextInfo plain = Layout("ab");
    const TextInfo big = Layout("a<size=40>b</size>");
    const TextInfo half = Layout("a<size=50%>b</size>");
    EXPECT_NEAR(big.characters[1].advance, plain.characters[1].advance * 2.0f, plain.characters[1].advance * 0.1f);
    EXPECT_NEAR(half.characters[1].advance, plain.characters[1].advance * 0.5f, plain.characters[1].advance * 0.15f);
    EXPECT_FLOAT_EQ(big.characters[0].advance, plain.characters[0].advance);   // untouched outside the tag
    EXPECT_NEAR(big.preferredHeight, plain.preferredHeight * 2.0f, 1.0f);       // the line grows with its largest text
    EXPECT_GT(big.characters[1].topRight.y - big.characters[1].bottomLeft.y,
              1.8f * (plain.characters[1].topRight.y - plain.characters[1].bottomLeft.y));
    // Both characters still share the baseline.
    EXPECT_FLOAT_EQ(big.characters[0].baseline, big.characters[1].baseline);
    // Only the sized line is taller.
    const TextInfo lines = Layout("a\n<size=40>b</size>\nc");
    EXPECT_NEAR(lines.preferredHeight, plain.preferredHeight * 4.0f, 2.0f);
}

TEST_F(TextLayoutTest, BoldTagsUseTheBoldFaceOrEmbolden)
{
    FontAsset* bold = m_Library.Find("Sans Bold");
    if (!bold || bold->Path().find("Bold") == std::string::npos) GTEST_SKIP() << "the bold Latin font is not installed";
    ASSERT_EQ(m_Font->BoldFace(), bold);
    const TextInfo info = Layout("m<b>m</b><color=#FF0000><b>m</b></color>m");
    ASSERT_EQ(info.characterCount, 4);
    const TextCharacterInfo& regular = info.characters[0];
    const TextCharacterInfo& boldChar = info.characters[1];
    EXPECT_GT(boldChar.advance, regular.advance);
    EXPECT_NE(info.subMeshes[regular.subMeshIndex].page, info.subMeshes[boldChar.subMeshIndex].page);   // another face's atlas
    EXPECT_TRUE(info.characters[2].isBold);
    EXPECT_EQ(info.characters[2].color.r, 1.0f);
    EXPECT_EQ(info.characters[2].color.g, 0.0f);   // nests with colour tags
    EXPECT_FALSE(info.characters[3].isBold);
    EXPECT_FLOAT_EQ(info.characters[3].advance, regular.advance);

    // A family without a bold face is emboldened: wider glyphs from its own face.
    FontAsset* mono = m_Library.Find("Mono");
    if (!mono || mono->Name() != "Mono") GTEST_SKIP() << "the mono font is not installed";
    ASSERT_EQ(mono->BoldFace(), nullptr);
    TextSettings s;
    s.font = mono;
    s.fontSize = 48.0f;
    s.text = "l<b>l</b>";
    const TextInfo synthetic = LayoutText(s);
    const TextSubMesh& plainMesh = synthetic.subMeshes[synthetic.characters[0].subMeshIndex];
    const TextSubMesh& boldMesh = synthetic.subMeshes[synthetic.characters[1].subMeshIndex];
    auto quadWidth = [](const TextSubMesh& m, int v) { return m.vertices[v + 2].position.x - m.vertices[v].position.x; };
    EXPECT_GT(quadWidth(boldMesh, synthetic.characters[1].vertexIndex), quadWidth(plainMesh, synthetic.characters[0].vertexIndex));
    ASSERT_NE(mono->AtSize(48, true), nullptr);
    EXPECT_TRUE(mono->AtSize(48, true)->IsSyntheticBold());

    // A bold entry whose own file is missing falls back to the regular file: that is no bold face.
    FontLibrary lib;
    ASSERT_TRUE(lib.LoadFromText(R"({"fonts": {"Plain": ["/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"],
        "Plain Bold": ["/nonexistent/PlainBold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"]}})", ".", "bold.json"));
    FontAsset* plain = lib.Find("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->BoldFace(), nullptr);
}

} // namespace
