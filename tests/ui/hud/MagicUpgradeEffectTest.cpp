/*
 * Follows the lettering that announces a new maximum magic level, from text to sprites to the
 * trail that sets it off. GetLocalisedText turns a level into a word and a number, and DoEffect
 * gives each character a sprite and fires a trigger, or refuses the text and changes nothing. The
 * last test runs the whole path: a potion's trail reaches the counter, the inventory's level goes
 * up and the lettering plays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/UpgradeItem.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/MagicUpgradeEffect.hpp"
#include "ui/hud/TrailEffectSequence.hpp"

namespace {
class MagicUpgradeEffectTest : public engine::test::WorldTest {
protected:
    // The language is shared by the whole program, so it is put back to English after the test
    // that walks through the others.
    void TearDown() override { engine::Localization::SetCurrentLanguageByCode("en"); }
    // The sprite each character's front shows, "" for a hidden one.
    static std::vector<std::string> Fronts(const std::vector<MagicUpgradeEffect::CharacterSymbol>& symbols)
    {
        std::vector<std::string> out;
        for (const auto& s : symbols) {
            // The sprite test guards the name read in the next line: an enabled front without a
            // sprite counts as hidden.
            const bool shown = s.imageFront->IsEnabled() && s.imageFront->GetSprite();
            out.push_back(shown ? s.imageFront->GetSprite()->name : "");
        }
        return out;
    }
};

TEST_F(MagicUpgradeEffectTest, TheLevelWordIsTheTermInLowerCaseWithACapitalL)
{
    struct Case {
        const char* language;
        int level;
        const char* word;
        const char* number;
    };
    const Case cases[] = {
        {"en", 5, "Lv", "05"}, {"fr", 12, "niv", "12"}, {"it", 3, "Liv", "03"}, {"ru", 5, "ур", "05"}, {"zh-CN", 10, "级", "10"},
    };
    for (const Case& c : cases) {
        // Without the language in place the word would be checked against the wrong translation,
        // so a failure here ends the test.
        ASSERT_TRUE(engine::Localization::SetCurrentLanguageByCode(c.language));
        // The number is padded to two digits: level 5 gives "05", level 12 gives "12".
        const auto [word, number] = MagicUpgradeEffect::GetLocalisedText(c.level);
        EXPECT_EQ(word, c.word) << c.language;
        EXPECT_EQ(number, c.number) << c.language;
        // Every language's word fits the lettering and has sprites.
        MagicUpgradeEffect& effect = MagicUpgradeEffect::Build(world.CreateObject("parent"));
        EXPECT_TRUE(effect.DoEffect(word, number, "")) << c.language;
    }
}

TEST_F(MagicUpgradeEffectTest, TheLetteringTakesEachCharactersSpritesOrIsSkipped)
{
    const std::string L = "magic lettering front L";
    const std::string v = "magic lettering front v";
    const std::string n = "magic lettering front n";
    const std::string i = "magic lettering front i";
    const std::string zero = "magic lettering front 0";
    const std::string five = "magic lettering front 5";
    const std::string infinite = "magic lettering front infinite";
    struct Case {
        const char* level;
        const char* number;
        const char* custom;
        bool played;
        // The trigger is the length of the level word: "Lv" fires "2" and "niv" fires "3". A
        // refused call leaves the last one standing.
        const char* trigger;   // after the call
        std::vector<std::string> levelFronts, numberFronts;
        const char* error;
    };
    // There are three places for the word and two for the number, so "Stufe" and "100" do not fit.
    // A custom text takes the number's place: "infinite" fills the first place with one sprite and
    // hides the second.
    const Case cases[] = {
        {"Lv", "05", "", true, "2", {L, v, ""}, {zero, five}, nullptr},
        {"niv", "5", "", true, "3", {n, i, v}, {five, ""}, nullptr},
        {"Lv", "05", "infinite", true, "2", {L, v, ""}, {infinite, ""}, nullptr},
        // Refused: the lettering keeps what it showed.
        {"Stufe", "05", "", false, "2", {L, v, ""}, {infinite, ""}, "we dont have enough level characters!!"},
        {"Lv", "100", "", false, "2", {L, v, ""}, {infinite, ""}, "we dont have enough num characters!!"},
        {"Lx", "05", "", false, "2", {L, v, ""}, {infinite, ""}, "no level sprites for \"x\""},
    };
    // One effect serves every row, so their order matters: the refused rows expect the "Lv" and
    // "infinite" that the third row left behind.
    MagicUpgradeEffect& effect = MagicUpgradeEffect::Build(world.CreateObject("parent"));
    int triggers = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.number + " " + c.custom);
        // The capture is made anew for each row, so an error is looked for among that row's
        // messages.
        engine::LogCapture log;
        EXPECT_EQ(effect.DoEffect(c.level, c.number, c.custom), c.played);
        if (c.played) ++triggers;
        EXPECT_EQ(effect.m_Triggers, triggers);
        EXPECT_EQ(effect.m_LastTrigger, c.trigger);
        EXPECT_EQ(Fronts(effect.levelSymbols), c.levelFronts);
        EXPECT_EQ(Fronts(effect.numberSymbols), c.numberFronts);
        if (c.error) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.error));
        }
    }
}

class MagicTrailTest : public savetest::SaveTest {};

TEST_F(MagicTrailTest, AMaxMagicItemArrivingAtTheCounterPlaysTheLetteringOfTheNewLevel)
{
    SaveManager::Initialize();
    engine::SceneObject& o = world.CreateObject("Inventory Player 1");
    // The object is off while the component is added, so the inventory has its catalogue before it
    // is switched on.
    o.SetActive(false);
    Inventory& inventory = o.AddComponent<Inventory>();
    inventory.SetCatalogue(ItemTable::LoadShipped());
    o.SetActive(true);
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    UpgradeItem potion;
    potion.m_ID = "TEST_MAX_MAGIC";
    potion.m_AddsMaxMagic = true;
    potion.m_MaxMagicIncrease = 1;
    const int before = inventory.MaxMagicLevel();
    // Starting at the counter, the trail arrives at once.
    const engine::Vec2 target = canvas.MagicCounterTarget();
    canvas.StartAddingSequenceForMagicCounter({target.x, target.y, 0.0f}, potion, {});
    for (int f = 0; f < 5; ++f) RunFrame(1.0 / 60.0);
    EXPECT_EQ(inventory.MaxMagicLevel(), before + 1);
    MagicUpgradeEffect& effect = *canvas.m_MagicUpgradeEffect;
    EXPECT_EQ(effect.m_Triggers, 1);
    EXPECT_EQ(effect.m_LastTrigger, "2");
    // This is the same padding as the lettering's: level 7 gives "07", whose second character is
    // compared with the second number place.
    const std::string digits = (before + 1 < 10 ? "0" : "") + std::to_string(before + 1);
    EXPECT_EQ(effect.numberSymbols[1].imageFront->GetSprite()->name, "magic lettering front " + digits.substr(1, 1));
    // MagicTrailTest has no TearDown of its own, so the save is reset here. The checks above do
    // not stop the test when they fail, so this line is still reached.
    SaveManager::ResetForTests();
}
} // namespace
