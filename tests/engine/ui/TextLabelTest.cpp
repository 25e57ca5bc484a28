/*
 * Checks how TextLabel turns text, tags and settings into characters and quads, and how much work
 * each change costs. A setter is followed by a read such as GetTextInfo or CollectDrawItems, which
 * brings the label up to date; LayoutCount and ShapeCount then show whether that meant new work. A
 * reveal change raises LayoutCount but leaves ShapeCount alone. The tests measure real glyphs, so
 * they are skipped when the fonts are not installed.
 */
#include <gtest/gtest.h>

#include "UiTestHelpers.hpp"
#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/text/FontLibrary.hpp"
#include "engine/ui/TextLabel.hpp"

using namespace engine;
using engine::test::UiTest;

namespace {

// Gives each test a label of font size 20 in a 200 x 40 box, the numbers that later expectations
// are worked out from.
class TextLabelTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        FontAsset* f = FontLibrary::Get().Default();
        // The name is checked as well as the pointer, so a different default font also skips the
        // test. A skip in SetUp keeps the test body from running, so no test sees the null label.
        if (!f || f->Name() != "Sans") GTEST_SKIP() << "fonts are not installed (run tools/setup.sh)";
        RectTransform& rt = Box(*canvasObject, "label", {0, 0, 200, 40});
        label = &rt.GetObject().AddComponent<TextLabel>();
        label->SetFontSize(20);
    }
    TextLabel* label = nullptr;
};

TEST_F(TextLabelTest, LaysOutOnlyWhenSomethingChanged)
{
    label->SetText("gems 12");
    // The space counts as a character: 4 + 1 + 2 = 7.
    EXPECT_EQ(label->CharacterCount(), 7);
    const int layouts = label->LayoutCount();
    // The same text again, then two reads: none of the three may lay out.
    label->SetText("gems 12");
    label->GetTextInfo();
    canvas->CollectDrawItems();
    EXPECT_EQ(label->LayoutCount(), layouts);
    label->SetMaxVisibleCharacters(3);
    label->GetTextInfo();
    EXPECT_EQ(label->LayoutCount(), layouts + 1);
    label->GetRect().SetSizeDelta({300, 40});   // a new box lays out again
    label->GetTextInfo();
    EXPECT_EQ(label->LayoutCount(), layouts + 2);
}

TEST_F(TextLabelTest, MovedVerticesAreDrawnUntilTheNextLayout)
{
    label->SetText("<w>ab</w>");
    TextInfo& info = label->MutableTextInfo();
    ASSERT_EQ(info.characterCount, 2);   // effect tags produce no characters
    // A copy, because its indices are still needed after the ForceMeshUpdate below has worked on
    // the same text info.
    const TextCharacterInfo ch = info.characters[1];
    ASSERT_TRUE(ch.isVisible);
    const float rest = info.subMeshes[ch.subMeshIndex].vertices[ch.vertexIndex].position.y;
    for (int k = 0; k < 4; ++k) info.subMeshes[ch.subMeshIndex].vertices[ch.vertexIndex + k].position.y += 5.0f;
    auto items = canvas->CollectDrawItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].vertices[4].position.y, rest + 5.0f, 1e-4f);   // second quad
    EXPECT_EQ(items[0].texture->Format(), TextureFormat::ALPHA8);
    EXPECT_EQ(items[0].texture->Filter(), TextureFilter::BILINEAR);   // only pixel fonts sample by point
    const int shaped = label->ShapeCount();
    label->ForceMeshUpdate();
    EXPECT_NEAR(label->GetTextInfo().subMeshes[ch.subMeshIndex].vertices[ch.vertexIndex].position.y, rest, 1e-4f);
    EXPECT_EQ(label->ShapeCount(), shaped);   // nothing changed: the rest positions come back without shaping
    label->SetText("<w>ac</w>");
    label->ForceMeshUpdate();
    EXPECT_EQ(label->ShapeCount(), shaped + 1);
}

TEST_F(TextLabelTest, AlignmentCodesAndRightToLeft)
{
    label->SetText("ab");
    label->SetAlignmentCode(1);
    EXPECT_EQ(label->GetHorizontalAlignment(), HorizontalAlignment::RIGHT);
    EXPECT_EQ(label->GetVerticalAlignment(), VerticalAlignment::MIDDLE);
    const TextInfo& info = label->GetTextInfo();
    EXPECT_NEAR(info.characters[1].originX + info.characters[1].advance, 200.0f, 0.01f);   // the box's right edge
    label->SetAlignmentCode(5);   // not a code: unchanged
    EXPECT_EQ(label->GetHorizontalAlignment(), HorizontalAlignment::RIGHT);
    label->SetAlignmentCode(-1);
    EXPECT_EQ(label->GetHorizontalAlignment(), HorizontalAlignment::LEFT);

    label->SetText("مرحبا");
    label->SetRightToLeft(true);
    const TextInfo& rtl = label->GetTextInfo();
    // Characters keep the order of the string, so in right-to-left text the first of the five
    // letters stands further right than the last.
    EXPECT_GT(rtl.characters[0].originX, rtl.characters[4].originX);
}

TEST_F(TextLabelTest, VisibleCharacterLimitsAndCanvasScale)
{
    label->SetText("<color=#FB4A04>Loading</color>");
    // Loading has 7 letters and the colour tag adds none, so 0 hides everything and the two larger
    // limits show all 7.
    for (int limit : {0, 1000, 99999}) {
        label->SetMaxVisibleCharacters(limit);
        int visible = 0;
        for (const TextCharacterInfo& ch : label->GetTextInfo().characters) visible += ch.isVisible;
        EXPECT_EQ(visible, limit == 0 ? 0 : 7) << limit;
    }
    const float width = label->PreferredWidth();
    canvas->SetScaleFactor(2.0f);   // sharper glyphs, same layout in canvas units
    EXPECT_NEAR(label->PreferredWidth(), width, width * 0.03f);   // hinting differs a little
    auto items = canvas->CollectDrawItems();
    ASSERT_FALSE(items.empty());
    EXPECT_NEAR(items[0].vertices[0].color.r, 0xFB / 255.0f, 1e-5f);
}

TEST_F(TextLabelTest, SpriteTagsPlacePicturesInline)
{
    auto tex = Texture::Create(16, 8);
    // Sprite tags index this table from 0, and a slot may be null: the gem is number 1.
    label->SetSpriteTable({nullptr, Sprite::Create(tex, {0.5f, 0.5f}, 1.0f, "gem")});
    label->SetText("<sprite=1>-42 <sprite index=7>x");   // picture 7 does not exist: no character
    const TextInfo& info = label->GetTextInfo();
    // The picture, the four characters of "-42 " and the x make 1 + 4 + 1 = 6.
    ASSERT_EQ(info.characterCount, 6);
    const TextCharacterInfo& pic = info.characters[0];
    ASSERT_TRUE(pic.isVisible);
    EXPECT_FLOAT_EQ(pic.advance, 40.0f);   // two to one, one font size (20) tall
    EXPECT_NEAR(info.characters[1].originX, 40.0f, 1e-3f);
    EXPECT_EQ(info.subMeshes[pic.subMeshIndex].image, label->SpriteTable()[1].get());
    auto items = canvas->CollectDrawItems();
    bool drawnWithItsTexture = false;
    // Glyphs and picture use different textures and so different items; the picture's is searched
    // for instead of being expected at a fixed place.
    for (const UiDrawItem& item : items) drawnWithItsTexture = drawnWithItsTexture || item.texture == tex;
    EXPECT_TRUE(drawnWithItsTexture);
    label->SetMaxVisibleCharacters(0);
    EXPECT_FALSE(label->GetTextInfo().characters[0].isVisible);
}

TEST_F(TextLabelTest, UnknownFontFallsBackToTheDefault)
{
    // Capturing starts before the unknown font is asked for, or the error could be missed.
    LogCapture log;
    label->SetFont("No Such Font");
    label->SetText("still drawn");
    EXPECT_GT(label->RenderedWidth(), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "No Such Font"));
}

// Fading and typewriter reveals touch vertex colours only: no new shaping, same quads.
TEST_F(TextLabelTest, ColourAndRevealChangesOnlyRecolourTheVertices)
{
    // Counted without tags, characters 0 to 2 are the tinted gem, 3 is the plain s, 4 and 8 are
    // spaces and 9 is the picture.
    label->SetText("<color=#FF000080>gem</color>s and <sprite=0>");
    label->SetSpriteTable({Sprite::Create(Texture::Create(8, 8), {0.5f, 0.5f}, 1.0f, "gem")});
    label->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    const TextInfo& first = label->GetTextInfo();
    const int shaped = label->ShapeCount();
    // Copied by value, since later reads refresh the vertices that first refers to.
    const Vec3 restPosition = first.subMeshes[first.characters[3].subMeshIndex].vertices[first.characters[3].vertexIndex].position;
    for (float alpha : {0.75f, 0.5f, 0.0f, 1.0f}) {
        label->SetAlpha(alpha);
        const TextInfo& info = label->GetTextInfo();
        const TextCharacterInfo& tinted = info.characters[0];
        const TextCharacterInfo& plain = info.characters[3];
        const TextCharacterInfo& picture = info.characters[9];
        // A tag's own alpha multiplies with the label's: at 0.5 it is 128 / 255 * 0.5, about 0.25.
        // The tag's red stays as it is, without the label's colour mixed in.
        EXPECT_NEAR(info.subMeshes[tinted.subMeshIndex].vertices[tinted.vertexIndex].color.a, 0x80 / 255.0f * alpha, 1e-5f);
        EXPECT_EQ(info.subMeshes[tinted.subMeshIndex].vertices[tinted.vertexIndex].color.r, 1.0f);
        const Color c = info.subMeshes[plain.subMeshIndex].vertices[plain.vertexIndex].color;
        EXPECT_EQ(c, (Color{0.2f, 0.4f, 0.6f, alpha}));
        EXPECT_EQ(plain.color, c);
        // Pictures take the label's alpha but not its tint.
        EXPECT_EQ(info.subMeshes[picture.subMeshIndex].vertices[picture.vertexIndex].color, (Color{1, 1, 1, alpha}));
        EXPECT_EQ(info.subMeshes[plain.subMeshIndex].vertices[plain.vertexIndex].position, restPosition);
    }
    std::vector<float> widths;
    for (int shown : {0, 3, 6, 99999}) {
        label->SetMaxVisibleCharacters(shown);
        const TextInfo& info = label->GetTextInfo();
        int visible = 0, drawnQuads = 0;
        for (const TextCharacterInfo& ch : info.characters) visible += ch.isVisible;
        std::vector<UiMeshPart> parts;
        label->PopulateMesh(parts);
        for (const UiMeshPart& part : parts) drawnQuads += static_cast<int>(part.vertices.size()) / 4;
        // The limit counts spaces too: 6 covers gems, a space and the a, which is 5 quads. The
        // full text has 10 characters less 2 spaces, which is 8.
        const int expected = shown == 0 ? 0 : shown == 3 ? 3 : shown == 6 ? 5 : 8;   // spaces draw nothing
        EXPECT_EQ(visible, expected) << shown;
        EXPECT_EQ(drawnQuads, expected) << shown;
        widths.push_back(label->RenderedWidth());   // of what is drawn
    }
    EXPECT_EQ(widths[0], 0.0f);
    EXPECT_GT(widths[1], 0.0f);
    EXPECT_LT(widths[1], widths[2]);
    EXPECT_LT(widths[2], widths[3]);
    EXPECT_EQ(label->ShapeCount(), shaped);
}

// A glyph new to a page copies just its own block into the page's texture, and only that block is
// marked for upload.
TEST_F(TextLabelTest, NewGlyphsChangeOnlyTheirBlockOfThePage)
{
    label->SetText("a");
    const TextInfo& info = label->GetTextInfo();
    const GlyphAtlasPage& page = *info.subMeshes[0].page;
    TexturePtr texture = TextLabel::PageTexture(page);
    ASSERT_TRUE(texture);
    // The version and the cleared region mark the point from which changes are counted, so both
    // steps have to come before the new glyph is added.
    const uint64_t uploaded = texture->Version();   // as if the renderer had sent it
    texture->ClearChangedRegion();
    label->SetText("a\u00DF");   // a glyph this page does not have yet
    const TextInfo& more = label->GetTextInfo();
    // The comparisons below mean something only if the new glyph went to the page already looked
    // at, not to a second one.
    ASSERT_EQ(more.subMeshes[0].page, &page);
    EXPECT_EQ(TextLabel::PageTexture(page), texture);
    EXPECT_TRUE(texture->HasOnlyRegionChanges(uploaded));
    // New regions are appended, so the last one belongs to the glyph just added.
    const AtlasRegion& added = page.regions.back();
    const Rect changed = texture->ChangedRegion();
    EXPECT_EQ(changed, (Rect{static_cast<float>(added.x), static_cast<float>(added.y), static_cast<float>(added.width),
                             static_cast<float>(added.height)}));
    for (int y = added.y; y < added.y + added.height; ++y) {
        for (int x = added.x; x < added.x + added.width; ++x) {
            // Page and texture hold one value per pixel in rows of the same width, so one index
            // serves both.
            const size_t i = static_cast<size_t>(y) * page.width + x;
            ASSERT_EQ(texture->Pixels()[i], page.alpha[i]);
        }
    }
    // Anything else (a filter change) still sends the whole page.
    texture->SetFilter(TextureFilter::POINT);
    EXPECT_FALSE(texture->HasOnlyRegionChanges(uploaded));
    texture->SetFilter(TextureFilter::BILINEAR);   // the page is shared with other labels
}

// Widgets and animations set the same values every frame: that must not lay the text out again
// (which would also put moved vertices back).
TEST_F(TextLabelTest, SettingUnchangedValuesKeepsTheLayout)
{
    label->SetText("<w>wobble</w>");
    label->SetAlignment(HorizontalAlignment::CENTER, VerticalAlignment::MIDDLE);
    label->SetLineSpacing(2.0f);
    label->GetTextInfo();
    const int layouts = label->LayoutCount();
    for (int frame = 0; frame < 3; ++frame) {
        // Each setter gets the value it already has: the text, alignment and spacing set above,
        // the size from SetUp, and otherwise the label's starting values. A setter that marked the
        // label as changed without comparing would raise the count.
        label->SetText("<w>wobble</w>");
        label->SetFont("");
        label->SetFontSize(20);
        label->SetAlignment(HorizontalAlignment::CENTER, VerticalAlignment::MIDDLE);
        label->SetRightToLeft(false);
        label->SetMaxVisibleLines(0);
        label->SetWordWrap(true);
        label->SetLineSpacing(2.0f);
        label->SetMaxVisibleCharacters(99999);
        label->GetTextInfo();
    }
    EXPECT_EQ(label->LayoutCount(), layouts);
}

class TextLabelLanguageTest : public TextLabelTest {
protected:
    // The current language is shared between tests, so it goes back to English here, which also
    // happens when a check fails half way.
    void TearDown() override
    {
        Localization::SetCurrentLanguage("English");
        TextLabelTest::TearDown();
    }
};

// The font table follows the language: Japanese text takes the Japanese font when it is installed.
TEST_F(TextLabelLanguageTest, JapaneseTextUsesTheJapaneseFont)
{
    FontLibrary& lib = FontLibrary::Get();
    FontAsset* japanese = lib.Find("Japanese");
    FontAsset* cjk = lib.Find("CJK");
    // Checked by name too, so that another font found in place of the one asked for counts as not
    // installed.
    if (!japanese || japanese->Name() != "Japanese" || !cjk || cjk->Name() != "CJK")
        GTEST_SKIP() << "the Japanese font is not installed (run tools/setup.sh)";
    label->SetText("今日は");
    // Tells which font drew a character by looking for its page, by address, in the atlases of
    // both fonts at size 20, the label's size. It gives null when neither owns the page.
    auto fontOf = [&](const TextInfo& info, int character) -> const FontAsset* {
        const GlyphAtlasPage* page = info.subMeshes[info.characters[character].subMeshIndex].page;
        for (FontAsset* f : {japanese, cjk}) {
            SizedFont* sized = f->AtSize(20);
            for (int i = 0; sized && i < sized->Atlas().PageCount(); ++i) {
                if (&sized->Atlas().Page(i) == page) return f;
            }
        }
        return nullptr;
    };
    EXPECT_EQ(fontOf(label->GetTextInfo(), 0), cjk);
    // Only the language is changed here; the font library and the label have to follow it by
    // themselves.
    ASSERT_TRUE(Localization::SetCurrentLanguage("Japanese"));
    EXPECT_EQ(lib.Language(), "Japanese");
    ASSERT_FALSE(lib.Default()->FallbackTable().empty());
    EXPECT_EQ(lib.Default()->FallbackTable().front(), japanese);
    EXPECT_EQ(fontOf(label->GetTextInfo(), 0), japanese);   // laid out again with the new table
    ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
    // Switching back must take effect as well, shown here on the last of the three characters.
    EXPECT_EQ(fontOf(label->GetTextInfo(), 2), cjk);
}

} // namespace
