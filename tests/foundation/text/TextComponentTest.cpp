/*
 * Drives two text components that turn a string into one scene object per drawn character, taking
 * sprites from a sheet by index. The sprites are synthetic and of known size, so each expected
 * position can be worked out by hand. TextComponent draws with UiImage on anchored rects,
 * TextComponent_old with SpriteRenderer at local positions. Sheet, alignment and gaps have to be
 * set before setStringValue, because that call does the layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/text/RichText.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/text/PixelGlyphs.hpp"
#include "foundation/text/TextComponent.hpp"
#include "foundation/text/TextComponent_old.hpp"

namespace {
engine::SpritePtr TextComponentTestSprite(int w, int h, std::string name = "glyph")
{
    return engine::Sprite::Create(engine::Texture::Create(w, h), {0.5f, 0.5f}, 1.0f, std::move(name));
}

std::vector<engine::SpritePtr> TextComponentTestSheet(size_t count, int w, int h)
{
    std::vector<engine::SpritePtr> out;
    for (size_t i = 0; i < count; ++i) out.push_back(TextComponentTestSprite(w, h, "glyph " + std::to_string(i)));
    return out;
}

class TextComponentTest : public engine::test::WorldTest {
protected:
    // A digit's value is its index in the sheet: the character 2 is drawn with numberSprites[2].
    TextComponent& Make(TextComponent::ALIGN align, int w = 7, int h = 10)
    {
        auto& t = world.CreateObject("digits").AddComponent<TextComponent>();
        t.numberSprites = TextComponentTestSheet(46, w, h);
        t.align = align;
        return t;
    }
    // The result of Glyph is dereferenced unchecked, so i has to be below getLengthValue().
    static engine::Vec2 At(const TextComponent& t, int i) { return engine::RectOf(*t.Glyph(i)).AnchoredPosition(); }
};
} // namespace

TEST_F(TextComponentTest, RightAlignedDigitsEndAtTheOrigin)
{
    TextComponent& t = Make(TextComponent::ALIGN::RIGHT);
    t.setStringValue("12");
    ASSERT_EQ(t.getLengthValue(), 2);
    // Two glyphs of 7 with nothing between them, so the default gap adds no width.
    EXPECT_FLOAT_EQ(t.getTotalSize(), 14.0f);
    // Pen positions 0 and 7 (centres at half a glyph), then everything moved left by 14.
    EXPECT_FLOAT_EQ(At(t, 0).x, 0.0f + 3.5f - 14.0f);
    EXPECT_FLOAT_EQ(At(t, 1).x, 7.0f + 3.5f - 14.0f);
    EXPECT_FLOAT_EQ(At(t, 0).y, 5.0f);
    auto* image = t.Glyph(1)->GetComponent<engine::UiImage>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetSprite(), t.numberSprites[2]);
    EXPECT_FALSE(image->IsRaycastTarget());
}

TEST_F(TextComponentTest, AtSignBreaksTheLineAndCentresEachLine)
{
    TextComponent& t = Make(TextComponent::ALIGN::LEFT, 7, 10);
    // Unequal widths show that each line is centred by its own width: centred by the wider line,
    // the 1 would land at 3.5 - 4.5 = -1 instead of 0.
    t.numberSprites[2] = TextComponentTestSprite(9, 10);   // the 2 is wider
    t.align = TextComponent::ALIGN::CENTER;
    t.setStringValue("1@2");
    // The at sign yields no glyph, so index 1 is already the 2 on the second line.
    ASSERT_EQ(t.getLengthValue(), 2);
    EXPECT_FLOAT_EQ(At(t, 0).x, 0.0f);      // 3.5 - 7 / 2
    EXPECT_FLOAT_EQ(At(t, 1).x, 0.0f);      // 4.5 - 9 / 2
    EXPECT_FLOAT_EQ(At(t, 1).y, At(t, 0).y - 17.0f);
    // The size is the width of one line, 9, and not the sum 7 + 9 = 16.
    EXPECT_FLOAT_EQ(t.getTotalSize(), 9.0f);
}

TEST_F(TextComponentTest, OffsetsGapsSpacesAndSkippedCharacters)
{
    TextComponent& t = Make(TextComponent::ALIGN::LEFT, 4, 6);
    t.regularGap = 1.0f;
    engine::LogCapture log;
    t.setStringValue("A-B Y'");
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "setStringValue called with invalid character: -"));
    ASSERT_EQ(t.getLengthValue(), 4);   // the minus sign is skipped without advancing
    struct Case {
        int glyph;
        float x;
        float y;
    };
    // With 4 wide glyphs and a gap of 1 the pen stands at 0 for A and 5 for B, then 10; the space
    // moves it by 6 to 16 for Y, and the apostrophe starts at 21. Adding half a glyph gives 2, 7,
    // 18 and 23. In y, 3 is half the height and the second term is the character's own offset.
    for (const Case c : {Case{0, 2.0f, 3.0f - 2.0f}, Case{1, 7.0f, 3.0f - 3.0f}, Case{2, 18.0f, 3.0f - 5.0f},
                         Case{3, 23.0f, 3.0f + 6.0f}}) {
        SCOPED_TRACE(c.glyph);
        EXPECT_FLOAT_EQ(At(t, c.glyph).x, c.x);
        EXPECT_FLOAT_EQ(At(t, c.glyph).y, c.y);
    }
    // This sums to 25: the gap after the last glyph is not counted.
    EXPECT_FLOAT_EQ(t.getTotalSize(), 4 + 1 + 4 + 1 + 6 + 4 + 1 + 4.0f);
}

TEST_F(TextComponentTest, SameTextKeepsItsGlyphsAndEmptyTextLeavesNone)
{
    TextComponent& t = Make(TextComponent::ALIGN::CENTER);
    t.setStringValue("42");
    engine::SceneObject* first = t.Glyph(0);
    t.setStringValue("42");
    // The second call with equal text does no layout, which is why the pointer taken before it
    // still refers to the current glyph.
    EXPECT_EQ(t.LayoutCount(), 1);
    EXPECT_EQ(t.Glyph(0), first);
    t.setStringValue("");
    EXPECT_EQ(t.getLengthValue(), 0);
    // Taking off the gap after the last glyph also happens when there is no glyph, so the width of
    // an empty text is minus one gap.
    EXPECT_FLOAT_EQ(t.getTotalSize(), -t.regularGap);
    t.setTint(1, 0, 0, 1);   // nothing to tint: no fault
}

TEST_F(TextComponentTest, TintFromAnIndexAndScale)
{
    TextComponent& t = Make(TextComponent::ALIGN::LEFT);
    t.setStringValue("123");
    // The last argument is the first glyph to tint: glyph 0 stays white, and glyph 2 turns red
    // along with the rest from index 1.
    t.setTint(1.0f, 0.0f, 0.0f, 1.0f, 1);
    EXPECT_EQ(t.Glyph(0)->GetComponent<engine::UiImage>()->GetColor(), engine::Color::White());
    EXPECT_EQ(t.Glyph(2)->GetComponent<engine::UiImage>()->GetColor(), (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    // Scale and visibility reach glyphs that are already laid out, with no new setStringValue
    // call.
    t.setScale(2.0f, 3.0f);
    EXPECT_FLOAT_EQ(t.Glyph(1)->LocalScale().y, 3.0f);
    t.setVisible(false);
    EXPECT_FALSE(t.Glyph(2)->ActiveSelf());
}

TEST_F(TextComponentTest, ShortSheetSkipsLaterCharactersAndLogsOnce)
{
    auto& t = world.CreateObject("short").AddComponent<TextComponent>();
    t.numberSprites = TextComponentTestSheet(10, 5, 5);   // digits only
    t.align = TextComponent::ALIGN::LEFT;
    engine::LogCapture log;
    // Indices 0 to 9 exist, so A and B have no sprite and are passed over. Both calls meet a
    // missing sprite, yet the message may appear just once.
    t.setStringValue("1A2");
    t.setStringValue("B3");
    EXPECT_EQ(t.getLengthValue(), 1);
    EXPECT_EQ(log.Count("the glyph sheet has 10 sprites"), 1);
}

TEST_F(TextComponentTest, GeneratedSheetCoversBothCharacterSets)
{
    PixelGlyphs::Reset();
    for (std::string_view set : {TextComponent::kCharacters, TextComponent_old::kCharacters}) {
        const std::vector<engine::SpritePtr> sheet = PixelGlyphs::Sheet(set);
        // The sizes are compared in decoded characters because one character can take several
        // bytes in UTF-8.
        ASSERT_EQ(sheet.size(), engine::DecodeUtf8(set).size());
        for (size_t i = 0; i < sheet.size(); ++i) EXPECT_TRUE(sheet[i]) << set << " #" << i;
    }
    auto& t = world.CreateObject("generated").AddComponent<TextComponent>();
    // No sheet is assigned here, yet all four characters get a glyph, the full stop included.
    t.setStringValue("$1.5");
    EXPECT_EQ(t.getLengthValue(), 4);
}

TEST_F(TextComponentTest, OldTextRebuildsEveryTimeAndSkipsTheStop)
{
    engine::SceneObject& o = world.CreateObject("world digits");
    auto& own = o.AddComponent<engine::SpriteRenderer>();
    own.SetSortingLayerName("Default");
    // The glyphs take over the sorting order of the renderer on their own object, so it is set
    // before the text is laid out.
    own.SetSortingOrder(30);
    auto& t = o.AddComponent<TextComponent_old>();
    t.numberSprites = TextComponentTestSheet(17, 5, 8);
    t.align = TextComponent_old::ALIGN::LEFT;
    t.setStringValue("1.5");
    ASSERT_EQ(t.getLengthValue(), 2);
    EXPECT_FLOAT_EQ(t.Glyph(0)->LocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(t.Glyph(1)->LocalPosition().x, 7.0f);   // width 5 + gap 2, no room for the stop
    EXPECT_FLOAT_EQ(t.getTotalSize(), 12.0f);
    EXPECT_EQ(t.Glyph(1)->GetComponent<engine::SpriteRenderer>()->SortingOrder(), 30);
    t.setStringValue("1.5");
    // Unlike TextComponent, an equal text is laid out again, so glyph pointers must not be kept
    // across calls.
    EXPECT_EQ(t.LayoutCount(), 2);
    t.align = TextComponent_old::ALIGN::CENTER;
    t.setStringValue("12");
    // Centring moves the text left by half its width: 5 + 2 + 5 = 12, so the first glyph starts at
    // -6.
    EXPECT_FLOAT_EQ(t.Glyph(0)->LocalPosition().x, -6.0f);
    t.setStringValue("");
    EXPECT_EQ(t.getLengthValue(), 0);
    EXPECT_FLOAT_EQ(t.getTotalSize(), -2.0f);
}
