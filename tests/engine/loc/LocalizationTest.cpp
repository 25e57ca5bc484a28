/*
 * Checks term look-up, language choice and text clean-up in the localization code, and the helpers
 * that turn a system locale into a language code. The term table and the current language are
 * shared by the whole process, so the fixture fills the table with two small JSON texts before a
 * test and reloads the regular data after it. Columns must be loaded before terms, because terms
 * name their columns. The last tests work without the fixture, one of them on the shipped term
 * files.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"

namespace engine {
namespace {

// Column numbers follow this order from 0, so Speaker is column 4. It is disabled and has no code,
// which makes it a data column and not a language.
constexpr const char* kColumns = R"({"version": 1, "columns": [
    {"name": "English", "code": "en"}, {"name": "French", "code": "fr"}, {"name": "Arabic", "code": "ar"},
    {"name": "Japanese", "code": "ja"}, {"name": "Speaker", "enabled": false}], "terms": []})";
constexpr const char* kTerms = R"({"version": 1, "terms": [
    {"term": "UI_LOADING", "values": {"English": "Loading", "French": "Chargement", "Arabic": "\u200Fجارٍ التحميل"}},
    {"term": "Dialogues/INTRO_2", "values": {"English": "Hi", "French": "", "Speaker": "Kelbrin"}},
    {"term": "Dialogues/INTRO_1", "values": {"English": "Hello", "French": "Bonjour", "Speaker": "Ostrum"}},
    {"term": "Items/1_NAME", "values": {"English": "Shovel"}}]})";

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TermTable& t = Localization::Table();
        t.Clear();
        ASSERT_TRUE(t.LoadText(kColumns, "columns.json"));
        ASSERT_TRUE(t.LoadText(kTerms, "terms.json"));
        // The table is cleared and refilled, but the language is process-wide too, so it is set
        // here instead of trusting what an earlier test left.
        Localization::SetCurrentLanguage("English");
    }
    void TearDown() override { Localization::Reload(); }
};

TEST_F(LocalizationTest, TranslatesInTheCurrentOrOverrideLanguage)
{
    EXPECT_EQ(Localization::Translate("UI_LOADING"), "Loading");
    EXPECT_EQ(Localization::Translate("UI_LOADING", "French"), "Chargement");
    int changes = 0;
    // The handler unregisters itself at the end of the scope. It refers to changes, which is
    // declared first and so outlives it.
    ScopedEventHandler<> h(Localization::LanguageChanged(), [&] { ++changes; });
    EXPECT_TRUE(Localization::SetCurrentLanguageByCode("fr"));
    EXPECT_EQ(Localization::CurrentLanguage(), "French");
    EXPECT_EQ(Localization::CurrentLanguageCode(), "fr");
    EXPECT_EQ(Localization::Translate("Dialogues/INTRO_1"), "Bonjour");
    EXPECT_EQ(Localization::Translate("UI_LOADING", "English"), "Loading");   // one look-up only
    EXPECT_EQ(Localization::Translate("UI_LOADING"), "Chargement");
    EXPECT_TRUE(Localization::TranslatesToEmpty("Dialogues/INTRO_2"));
    EXPECT_EQ(Localization::Translate("Dialogues/INTRO_2"), "");
    // Only the switch to French counts; the look-ups with another language raise no event.
    EXPECT_EQ(changes, 1);
}

TEST_F(LocalizationTest, MissingTermAnswersItselfAndLogsOnce)
{
    // The capture has to exist before the first look-up, as the message is written only that once.
    LogCapture log;
    EXPECT_EQ(Localization::Translate("UI_NOT_THERE"), "UI_NOT_THERE");
    EXPECT_EQ(Localization::Translate("UI_NOT_THERE"), "UI_NOT_THERE");
    EXPECT_EQ(log.Count("UI_NOT_THERE"), 1);
    // Present but not translated: the English text, with one warning naming term and language.
    EXPECT_EQ(Localization::Translate("Items/1_NAME", "Japanese"), "Shovel");
    EXPECT_EQ(Localization::Translate("Items/1_NAME", "Japanese"), "Shovel");
    EXPECT_EQ(log.Count("no term 'Items/1_NAME' for Japanese; showing the English text"), 1);
    // An empty text counts as a translation, so the English "Hi" doesn't step in.
    EXPECT_EQ(Localization::Translate("Dialogues/INTRO_2", "French"), "");   // translated as empty on purpose
    EXPECT_FALSE(Localization::TermExists("UI_NOT_THERE"));
    EXPECT_TRUE(Localization::TermExists("Items/1_NAME"));
}

TEST_F(LocalizationTest, UnknownAndDataColumnsAreNoLanguage)
{
    LogCapture log;
    EXPECT_FALSE(Localization::SetCurrentLanguage("Klingon"));
    EXPECT_FALSE(Localization::SetCurrentLanguage("Speaker"));
    EXPECT_FALSE(Localization::SetCurrentLanguageByCode("xx"));
    // A refused change leaves the current language as it was.
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(Localization::LanguageCodes(), (std::vector<std::string>{"en", "fr", "ar", "ja"}));
    EXPECT_EQ(Localization::RawEntry("Dialogues/INTRO_1", 4), "Ostrum");
    // A column number beyond the table gives an empty text, not an error.
    EXPECT_EQ(Localization::RawEntry("Dialogues/INTRO_1", 40), "");
}

TEST_F(LocalizationTest, TermsListByCategoryInTableOrder)
{
    EXPECT_EQ(Localization::TermsInCategory("Dialogues"), (std::vector<std::string>{"Dialogues/INTRO_2", "Dialogues/INTRO_1"}));
    // The category is the part before the slash; a term without a slash belongs to the empty
    // category.
    EXPECT_EQ(Localization::TermsInCategory(""), (std::vector<std::string>{"UI_LOADING"}));
    EXPECT_EQ(Localization::Table().Categories(), (std::vector<std::string>{"", "Dialogues", "Items"}));
}

TEST_F(LocalizationTest, RightToLeftFlagAndFix)
{
    EXPECT_FALSE(Localization::IsRightToLeft());
    ASSERT_TRUE(Localization::SetCurrentLanguage("Arabic"));
    EXPECT_TRUE(Localization::IsRightToLeft());
    EXPECT_EQ(Localization::Translate("UI_LOADING"), "جارٍ التحميل");   // the stray mark is gone, order kept
    // The empty braces mean no other language, and false turns the right-to-left fix off, so the
    // stored text comes back with its leading mark.
    EXPECT_EQ(Localization::Translate("UI_LOADING", {}, false), "\u200Fجارٍ التحميل");
    // A pair of \r\n becomes one line break, not two, and a lone \r becomes one as well.
    EXPECT_EQ(Localization::FixRightToLeft("a\r\nb\rc"), "a\nb\nc");
}

TEST_F(LocalizationTest, MalformedFilesAreLoggedAndAddNothing)
{
    struct Case { const char* json; const char* expect; };
    // Each text breaks one rule, paired with words its message must contain. In the last case a
    // valid term Y comes before the faulty entry, which shows whether a file is taken as a whole
    // or not at all.
    const Case cases[] = {
        {"{ nope", "not valid JSON"},
        {R"({"version": 2, "terms": []})", "version"},
        {R"({"version": 1, "terms": [{"term": "X", "values": {"English": 3}}]})", "not text"},
        {R"({"version": 1, "terms": [{"term": "X", "values": {"Elvish": "x"}}]})", "unknown column"},
        {R"({"version": 1, "terms": [{"term": "Y", "values": {"English": "y"}}, {"values": {}}]})", "without a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new capture for each case, so that a message from an earlier one can't satisfy the
        // check.
        LogCapture log;
        EXPECT_FALSE(Localization::Table().LoadText(c.json, "bad.json"));
        EXPECT_TRUE(log.Contains(LogLevel::ERROR, "bad.json"));
        EXPECT_TRUE(log.Contains(c.expect));
    }
    EXPECT_FALSE(Localization::TermExists("Y"));   // nothing of a bad file is kept
    TermTable empty;
    EXPECT_FALSE(empty.LoadText(R"({"version": 1, "terms": []})", "first.json"));   // no columns at all
}

TEST(LanguagesTest, CodesNamesAndSystemLanguage)
{
    ASSERT_EQ(Languages().size(), 15u);
    const char* codes[] = {"en", "ar", "pt-br", "fr", "fr-ca", "nl", "de", "it", "ja", "ko", "ru", "zh-CN", "es", "zh-TW", "tr"};
    // The order of the list is checked too, not just its content.
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(Languages()[i].code, codes[i]);
    EXPECT_EQ(LanguageNameForCode("zh-TW"), "Traditional Chinese");
    EXPECT_EQ(LanguageNameForCode("pt-br"), "Brazilian Portuguese");
    // An unknown code answers English instead of an empty name.
    EXPECT_EQ(LanguageNameForCode("xx"), "English");
    EXPECT_EQ(LanguageNameForCode("ZH-tw"), "English");   // exact, case-sensitive
    EXPECT_TRUE(IsRightToLeftLanguage("Arabic"));
    EXPECT_FALSE(IsRightToLeftLanguage("Japanese"));

    struct Case { const char* locale; const char* system; const char* code; };
    // The locale first becomes a system language name, then a code. Polish is recognised but isn't
    // in the list, so it ends as en. French from Canada ends as fr, not fr-ca, because the name in
    // between carries no region.
    const Case cases[] = {{"pt_BR.UTF-8", "Portuguese", "pt-br"}, {"pl_PL.UTF-8", "Polish", "en"},
                          {"zh", "Chinese", "zh-CN"}, {"zh_CN.UTF-8", "ChineseSimplified", "zh-CN"},
                          {"zh_TW.UTF-8", "ChineseTraditional", "zh-TW"}, {"fr_CA.UTF-8", "French", "fr"},
                          {"C", "Unknown", "en"}, {"ar_EG", "Arabic", "ar"}, {"tr_TR.UTF-8@x", "Turkish", "tr"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.system);
        EXPECT_EQ(LanguageCodeForSystemLanguage(SystemLanguageFromLocale(c.locale)), c.code);
    }
    EXPECT_EQ(RegionFromLocale("en_US.UTF-8"), "US");
}

TEST(NfkcTest, FullWidthFormsBecomeAscii)
{
    EXPECT_EQ(Localization::NormalizeNfkc("１２３ＡＢＣ"), "123ABC");
    // Two half-width characters, the letter and its voicing mark, are joined into one full-width
    // letter.
    EXPECT_EQ(Localization::NormalizeNfkc("ｶﾞ"), "ガ");
    EXPECT_EQ(Localization::NormalizeNfkc("plain"), "plain");
    LogCapture log;
    // The byte 0xFF never occurs in valid UTF-8. Such text comes back unchanged, with a warning.
    EXPECT_EQ(Localization::NormalizeNfkc("bad \xff byte"), "bad \xff byte");
    EXPECT_TRUE(log.Contains(LogLevel::WARNING, "UTF-8"));
}

TEST(TermDataTest, ShippedTermFilesLoadCleanlyWithEveryLanguage)
{
    // Set up before the reload so that it catches whatever loading the files reports.
    LogCapture log;
    EXPECT_GE(Localization::Reload(), 1);
    EXPECT_EQ(log.CountAtLeast(LogLevel::WARNING), 0);
    const TermTable& t = Localization::Table();
    EXPECT_EQ(t.ColumnIndex("Speaker"), 18);
    for (const LanguageInfo& l : Languages()) {
        SCOPED_TRACE(l.name);
        // This must stop the test when a column is missing: cast to size_t below, a negative index
        // would become a huge one.
        ASSERT_GE(t.ColumnIndex(l.name), 0);
        EXPECT_EQ(t.Columns()[static_cast<size_t>(t.ColumnIndex(l.name))].code, l.code);
        // Only terms without a category need a text in every language; those in categories aren't
        // checked here.
        for (const std::string& term : t.TermsInCategory("")) {
            EXPECT_FALSE(Localization::TranslatesToEmpty(term, l.name)) << term;
        }
    }
    EXPECT_EQ(Localization::Translate("UI_LOADING", "Japanese"), "ロード中");
}

} // namespace
} // namespace engine
