/*
 * Checks what a change of language does to labels, pictures and fonts. Setting the language
 * reaches ArabicHelper at once, which flips the reading direction, raises its events and turns the
 * layout group; the label's alignment follows only when a frame has run. The other tests cover a
 * picture chosen by language and a font setting that is applied once, guarded by a static flag.
 * Language, flag and fonts outlive a test, so they are set or put back by hand.
 */
#include <gtest/gtest.h>

#include "engine/loc/Localization.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/text/ArabicHelper.hpp"
#include "foundation/text/CrispFont.hpp"
#include "foundation/text/LocalizeImage.hpp"
#include "engine/render/Texture.hpp"
#include "engine/text/FontLibrary.hpp"

namespace {
class ArabicHelperTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::Localization::SetCurrentLanguage("English");
        engine::SceneObject& root = world.CreateObject("Canvas");
        root.AddComponent<engine::Canvas>();
        engine::SceneObject& o = root.CreateChild("label");
        label = &o.AddComponent<engine::TextLabel>();
        // Centre and top differ on both axes from the right and middle that alignment code 1
        // gives, so a change on either axis shows.
        label->SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::TOP);
        helper = &o.AddComponent<ArabicHelper>();
        helper->m_Text = label;
        helper->arabicAlignment = 1;
        helper->defaultAlignment = 5;
        // The handlers are added after the component, so nothing raised while it was being added
        // is counted.
        helper->onEnableArabic.Add([this] { ++arabicEvents; });
        helper->onEnableDefault.Add([this] { ++defaultEvents; });
    }
    void TearDown() override { engine::Localization::SetCurrentLanguage("English"); }
    engine::TextLabel* label = nullptr;
    ArabicHelper* helper = nullptr;
    int arabicEvents = 0;
    int defaultEvents = 0;
};
} // namespace

TEST_F(ArabicHelperTest, ArabicFlipsAtOnceAndAlignsAtTheFrameEnd)
{
    engine::SceneObject& group = world.CreateObject("row");
    auto& layout = group.AddComponent<engine::LayoutGroup>();
    helper->m_LayoutGroup = &layout;
    // The direction, the event and the layout group are checked with no frame run in between, so
    // they must change inside this call.
    engine::Localization::SetCurrentLanguage("Arabic");
    EXPECT_TRUE(label->IsRightToLeft());
    EXPECT_EQ(arabicEvents, 1);
    EXPECT_EQ(layout.GetChildAlignment(), engine::ChildAlignment::UPPER_RIGHT);
    EXPECT_EQ(label->GetHorizontalAlignment(), engine::HorizontalAlignment::CENTER);   // not before the frame's end
    RunFrame(0.02);
    EXPECT_EQ(label->GetHorizontalAlignment(), engine::HorizontalAlignment::RIGHT);
    EXPECT_EQ(label->GetVerticalAlignment(), engine::VerticalAlignment::MIDDLE);

    // French: left to right again, the default events, and code 5 leaves the alignment alone.
    engine::Localization::SetCurrentLanguage("French");
    RunFrame(0.02);
    EXPECT_FALSE(label->IsRightToLeft());
    EXPECT_EQ(defaultEvents, 1);
    EXPECT_EQ(layout.GetChildAlignment(), engine::ChildAlignment::UPPER_LEFT);
    EXPECT_EQ(label->GetHorizontalAlignment(), engine::HorizontalAlignment::RIGHT);
}

// A label that is inactive when the language changes still hears of it, but its alignment is
// skipped and enabling it later does not catch up. The event count goes to 2 because enabling
// raises the Arabic events again.
TEST_F(ArabicHelperTest, AnInactiveLabelFlipsButKeepsItsAlignment)
{
    label->GetObject().SetActive(false);
    engine::Localization::SetCurrentLanguage("Arabic");
    RunFrame(0.02);
    EXPECT_TRUE(label->IsRightToLeft());
    EXPECT_EQ(arabicEvents, 1);
    EXPECT_EQ(label->GetHorizontalAlignment(), engine::HorizontalAlignment::CENTER);
    label->GetObject().SetActive(true);   // enabling re-applies the flag and events only
    RunFrame(0.02);
    EXPECT_EQ(arabicEvents, 2);
    EXPECT_EQ(label->GetHorizontalAlignment(), engine::HorizontalAlignment::CENTER);
    helper->m_Rect = &engine::RectOf(label->GetObject());
    engine::RectOf(label->GetObject()).SetAnchoredPosition({3.0f, 9.0f});
    // Moves x alone: from (3, 9) the label goes to (-40, 9).
    helper->SetRectPosX(-40.0f);
    EXPECT_EQ(engine::RectOf(label->GetObject()).AnchoredPosition(), (engine::Vec2{-40.0f, 9.0f}));
}

TEST_F(ArabicHelperTest, LocalizedImageShowsTheLanguagesSprite)
{
    engine::SceneObject& o = world.CreateObject("title picture");
    auto& image = o.AddComponent<engine::UiImage>();
    // Kept inactive while the target and the sprites are filled in, so that activating it below is
    // what first shows a sprite.
    o.SetActive(false);
    auto& localized = o.AddComponent<LocalizeImage>();
    localized.m_TargetImage = &image;
    for (size_t i = 0; i < localized.m_Sprites.size(); ++i)
        localized.m_Sprites[i] = engine::Sprite::Create(engine::Texture::Create(2, 2), {0.5f, 0.5f}, 1.0f, "title " + std::to_string(i));
    engine::Localization::SetCurrentLanguage("Korean");
    o.SetActive(true);
    EXPECT_EQ(image.GetSprite(), localized.m_Sprites[9]);
    // Slot 3 belongs to French and slot 9 to Korean.
    localized.m_Sprites[3] = nullptr;
    engine::Localization::SetCurrentLanguage("French");
    localized.UpdateImage();
    EXPECT_EQ(image.GetSprite(), nullptr);   // an empty slot clears the picture
}

TEST_F(ArabicHelperTest, OnlyTheFirstCrispFontTouchesItsFonts)
{
    engine::FontAsset* sans = engine::FontLibrary::Get().Find("Sans");
    engine::FontAsset* mono = engine::FontLibrary::Get().Find("Mono");
    // With one font under both names, the checks below could not tell a touched font from an
    // untouched one.
    if (!sans || !mono || sans == mono) GTEST_SKIP() << "fonts are not installed (run tools/setup.sh)";
    const bool monoBefore = mono->PointFilter();
    // The flag is static and may be left set by an earlier CrispFont, in which case neither of the
    // two would do anything.
    CrispFont::allDone = false;
    world.CreateObject("first").AddComponent<CrispFont>().targets = {"Sans"};
    world.CreateObject("second").AddComponent<CrispFont>().targets = {"Mono"};
    RunFrame(0.02);
    EXPECT_TRUE(sans->PointFilter());
    EXPECT_EQ(mono->PointFilter(), monoBefore);
    // The font library is shared, so the filter is switched off again for whatever runs next.
    sans->SetPointFilter(false);
}
