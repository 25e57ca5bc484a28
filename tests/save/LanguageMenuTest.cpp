/*
 * Tests the language menu from the chosen code to its effects: the saved key, the current
 * localization language, the row colours, the change event and the font fallback lists. The
 * fixture builds a menu with one label per row and counts saves and change events. A saved code
 * takes precedence over the device language, which the tests supply through a replaceable source.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/text/FontLibrary.hpp"
#include "engine/ui/TextLabel.hpp"
#include "save/FontLocalizationManager.hpp"
#include "save/LanguageMenu.hpp"
#include "save/SaveBuffer.hpp"
#include "SaveTestSupport.hpp"

namespace {
class LanguageMenuTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::Initialize();
        engine::Localization::SetCurrentLanguage("English");
        // Both handlers capture this fixture, while the events outlive it. The tokens are kept so
        // that TearDown can remove the handlers before the counters are gone.
        m_Saves = SaveManager::OnSaveStart().Add([this] { ++saves; });
        m_Changes = LanguageMenu::onLanguageChange().Add([this] { ++changes; });
        engine::SceneObject& page = world.CreateObject("Language menu");
        menu = &page.AddComponent<LanguageMenu>();
        // The menu colours rows by index, so it needs a label for each of them before SetLanguage
        // is called.
        for (int i = 0; i < LanguageMenu::kRowCount; ++i)
            menu->texts.emplace_back(&page.CreateChild("row").AddComponent<engine::TextLabel>());
    }
    void TearDown() override
    {
        SaveManager::OnSaveStart().Remove(m_Saves);
        LanguageMenu::onLanguageChange().Remove(m_Changes);
        // An empty function takes the test's source out again, so a device language set here does
        // not carry over to other tests.
        LanguageMenu::SetSystemLanguageSource({});
        engine::Localization::SetCurrentLanguage("English");
    }
    static void System(std::string name)
    {
        // Captures the name by value, because the source is called after this function has
        // returned.
        LanguageMenu::SetSystemLanguageSource([name] { return name; });
    }
    engine::Color Row(int i) const { return menu->texts[static_cast<size_t>(i)]->GetColor(); }

    LanguageMenu* menu = nullptr;
    int saves = 0;
    int changes = 0;
    engine::EventToken m_Saves{};
    engine::EventToken m_Changes{};
};
} // namespace

// Shows the mapping from device language to code. Polish is not offered and falls back to English,
// plain Chinese counts as simplified, and French gives fr, not fr-ca.
TEST_F(LanguageMenuTest, FirstStartFollowsTheDeviceLanguage)
{
    struct Case {
        const char* system;
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {"Portuguese", "pt-br", "Brazilian Portuguese"}, {"Polish", "en", "English"},
        {"Chinese", "zh-CN", "Simplified Chinese"},      {"ChineseSimplified", "zh-CN", "Simplified Chinese"},
        {"ChineseTraditional", "zh-TW", "Traditional Chinese"}, {"French", "fr", "French"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        // The stored code of the previous case would win over the device language, so it has to go
        // first.
        SaveManager::DeleteKey(LanguageMenu::kLanguageKey);
        menu->cacheLanguage.clear();   // a fresh start
        System(c.system);
        EXPECT_EQ(LanguageMenu::GetSavedLanguageCode(), c.code);
        menu->SetLanguage(LanguageMenu::GetSavedLanguageCode());
        EXPECT_EQ(SaveManager::GetString(LanguageMenu::kLanguageKey), c.code);
        EXPECT_EQ(engine::Localization::CurrentLanguage(), c.name);
    }
}

// The device says French, which alone would give fr, so getting fr-ca back proves that the saved
// choice is used.
TEST_F(LanguageMenuTest, ChosenCanadianFrenchIsKeptAndRowsShowTheChoice)
{
    System("French");
    engine::LogCapture log;
    menu->SetLanguage("fr-ca");
    EXPECT_TRUE(log.Contains(engine::LogLevel::INFO, "Set language : fr-ca"));
    EXPECT_EQ(LanguageMenu::GetSavedLanguageCode(), "fr-ca");
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "French Canada");
    // The chosen row is white and the others are dimmed to 0.2 grey. Choosing de moves the white
    // from row 4 to row 6.
    EXPECT_EQ(Row(4), engine::Color::White());
    EXPECT_EQ(Row(3), (engine::Color{0.2f, 0.2f, 0.2f, 1.0f}));
    menu->SetLanguage("de");
    EXPECT_EQ(Row(4), (engine::Color{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(Row(6), engine::Color::White());
}

// The second call finds the code in cacheLanguage and neither saves nor schedules a save, but
// listeners are still told.
TEST_F(LanguageMenuTest, TheSameCodeTwiceSavesOnceAndAnnouncesTwice)
{
    menu->SetLanguage("it");
    menu->SetLanguage("it");
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(SaveBuffer::GetInstance().IsSaveScheduled());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(menu->cacheLanguage, "it");
}

TEST_F(LanguageMenuTest, UnknownCodeIsLoggedAndNeitherStoredNorAnnounced)
{
    menu->SetLanguage("ko");
    // Taken after the valid choice, so that the comparison below sees just what the unknown code
    // does.
    const int savesBefore = saves;
    engine::LogCapture log;
    menu->SetLanguage("xx");
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"xx\" is not a language of the game"));
    EXPECT_EQ(SaveManager::GetString(LanguageMenu::kLanguageKey), "ko");
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "Korean");
    EXPECT_EQ(saves, savesBefore);
    // The single change belongs to ko; xx adds none.
    EXPECT_EQ(changes, 1);
    // The highlight is the one thing that does change: no row matches xx, so every row is dimmed,
    // even though Korean stays the active language.
    for (int i = 0; i < LanguageMenu::kRowCount; ++i) EXPECT_EQ(Row(i), (engine::Color{0.2f, 0.2f, 0.2f, 1.0f})) << i;
    // A stored code outside the table comes back unchanged; its name is English.
    SaveManager::SetString(LanguageMenu::kLanguageKey, "xx");
    EXPECT_EQ(LanguageMenu::GetSavedLanguageCode(), "xx");
    EXPECT_EQ(LanguageMenu::GetLanguageFromLanguageCode("xx"), "English");
    EXPECT_EQ(LanguageMenu::GetLanguageFromLanguageCode("zh-TW"), "Traditional Chinese");
}

// Each font pack carries four fallback lists, in the order default, Chinese, Japanese and Korean.
// Both Chinese codes share one list, and languages without their own, such as Arabic and English,
// use the default.
TEST_F(LanguageMenuTest, FontPacksFollowTheLanguage)
{
    auto& fonts = world.CreateObject("fonts").AddComponent<FontLocalizationManager>();
    // Returns shared pointers, so the comparison further down is by identity: another list with
    // equal names would fail.
    const auto list = [](std::vector<std::string> names) { return std::make_shared<const std::vector<std::string>>(std::move(names)); };
    const FontLocalizationManager::FallbackList defaults = list({"Arabic"});
    const FontLocalizationManager::FallbackList chinese = list({"CJK"});
    const FontLocalizationManager::FallbackList japanese = list({"Japanese", "CJK"});
    const FontLocalizationManager::FallbackList korean = list({"CJK", "Arabic"});
    fonts.m_FontPacks = {{"Sans", defaults, chinese, japanese, korean}, {"Mono", defaults, chinese, japanese, korean}};
    struct Case {
        const char* code;
        FontLocalizationManager::FallbackList expected;
    };
    for (const Case& c : {Case{"ja", japanese}, Case{"ko", korean}, Case{"ar", defaults}, Case{"zh-TW", chinese}, Case{"en", defaults}}) {
        SCOPED_TRACE(c.code);
        menu->SetLanguage(c.code);
        // One applied list per pack. The assertion also keeps the loop below from passing on an
        // empty result.
        ASSERT_EQ(fonts.AppliedLists().size(), 2u);
        for (const auto& applied : fonts.AppliedLists()) EXPECT_EQ(applied, c.expected);   // the list itself, not a copy
    }
    // A pack naming a font outside the table is reported once and skipped.
    fonts.m_FontPacks.push_back({"No Such Font", defaults, chinese, japanese, korean});
    engine::LogCapture log;
    // Applies two languages with the unknown font still in the packs. One log entry for both calls
    // shows that the font is remembered as already reported.
    fonts.SetFontFallback("Japanese");
    fonts.SetFontFallback("Korean");
    EXPECT_EQ(log.Count("the font \"No Such Font\" of a font pack is not in the font table"), 1);
    engine::FontLibrary::Get().ApplyLanguage(engine::Localization::CurrentLanguage());   // the shared fonts as they were
}
