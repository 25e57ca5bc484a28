/*
 * Checks that a label bound to a term or to a composing function is rewritten on each language
 * change, and that text put there by another writer stays. The fixture builds one inactive label
 * under a canvas, so updates must reach hidden objects too. Tests switch the global language and
 * compare the label with Translate for a named language.
 */
#include <gtest/gtest.h>

#include "engine/loc/Localization.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/text/Localize.hpp"

namespace {
class LocalizeTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::Localization::SetCurrentLanguage("English");
        engine::SceneObject& root = world.CreateObject("Canvas");
        root.AddComponent<engine::Canvas>();
        engine::SceneObject& o = root.CreateChild("label");
        o.SetActive(false);   // built hidden, as most screens are
        label = &o.AddComponent<engine::TextLabel>();
    }
    // The language outlives the world, so a test that ends in Japanese or French would otherwise
    // hand it on to the next one.
    void TearDown() override { engine::Localization::SetCurrentLanguage("English"); }
    engine::TextLabel* label = nullptr;
};
} // namespace

TEST_F(LocalizeTest, HiddenLabelsFollowEveryLanguageChange)
{
    Localize::Term(*label, "UI_BACK");
    EXPECT_EQ(label->GetText(), engine::Localization::Translate("UI_BACK", "English"));
    ASSERT_TRUE(engine::Localization::SetCurrentLanguageByCode("ja"));
    EXPECT_EQ(label->GetText(), engine::Localization::Translate("UI_BACK", "Japanese"));
    // Without this, a term that reads the same in both languages would let the check above pass
    // with no update at all.
    EXPECT_NE(label->GetText(), engine::Localization::Translate("UI_BACK", "English"));
    // Calling again replaces the term; one component per label.
    Localize::Term(*label, "UI_OKAY");
    EXPECT_EQ(label->GetText(), engine::Localization::Translate("UI_OKAY", "Japanese"));
    int count = 0;
    for (const auto& c : label->GetObject().Components()) count += dynamic_cast<Localize*>(c.get()) ? 1 : 0;
    EXPECT_EQ(count, 1);
}

TEST_F(LocalizeTest, ComposedTextsAreMadeAgainAndATakenOverLabelIsLeftAlone)
{
    int value = 3;
    // The function holds value by reference, so value must still be alive whenever a language
    // change runs it again.
    Localize::Compose(*label, [&value] { return engine::Localization::Translate("UI_BACK") + " " + std::to_string(value); });
    ASSERT_TRUE(engine::Localization::SetCurrentLanguageByCode("de"));
    EXPECT_EQ(label->GetText(), engine::Localization::Translate("UI_BACK", "German") + " 3");
    // Another writer's text (a counter written over the label) survives the next change.
    label->SetText("42");
    ASSERT_TRUE(engine::Localization::SetCurrentLanguageByCode("fr"));
    EXPECT_EQ(label->GetText(), "42");
}
