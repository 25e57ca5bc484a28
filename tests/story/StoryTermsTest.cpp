// The words the missions tab and the feats screen show: each shipped quest's name and objectives and
// each feat's name and description have their own text in every language, not the English copied in.
// The same holds for every term of every shipped term table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/text/FontLibrary.hpp"
#include "engine/text/RichText.hpp"
#include "story/feats/FeatsManager.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/screens/FeatsUI.hpp"

namespace {

// The first character of text that neither the default font nor the language's fallbacks draw, or 0.
char32_t UndrawnCharacter(const std::string& text, const std::string& language)
{
    // Checks each decoded code point rather than each byte, so an accented letter or a Japanese
    // sign counts as one character. Returning 0 for "none" is unambiguous, because code points up
    // to the space are skipped and can never be the answer.
    engine::FontLibrary& fonts = engine::FontLibrary::Get();
    const std::vector<engine::FontAsset*> fallbacks = fonts.FallbackTable(language);
    for (char32_t c : engine::DecodeUtf8(text)) {
        // Spaces, line breaks and the no-break space need no glyph. Names such as the credit
        // blocks contain line breaks, which would otherwise be reported.
        if (c <= U' ' || c == 0xA0) continue;
        bool drawn = fonts.Default() && fonts.Default()->HasGlyph(c);
        // One font that has the glyph is enough. Null entries in the fallback table are passed
        // over, and without a default font the fallbacks alone decide.
        for (engine::FontAsset* f : fallbacks) drawn = drawn || (f && f->HasGlyph(c));
        if (!drawn) return c;
    }
    return 0;
}

// Names that read the same in every language (the table keeps them in Latin letters everywhere).
const std::set<std::string> kSameInEveryLanguage = {"Radidi Vazovier", "Varuzu Vevoru"};

// Names a language may keep as written in English: people, places and the game's own title.
const std::set<std::string> kNames = {"Radidi Vazovier", "Varuzu Vevoru", "Delvar", "Vurezuvar", "Rireruz", "Didarod", "Dovovi", "Zedivedazazi", "Smiley", "Burrowmere",
                                      "\u00A9 2026 The Burrowmere team", "Zirovemare <x>",
                                      // the people of the end credits, one term per block
                                      "Ilse Marrow\nTobin Vael", "Ravi Okonedo\nMarta Lindqvist\nJun Hasegawa",
                                      "Odile Brenner\nKasimir Todd\nPia Sorensen", "Anselm Greaves", "Noor Halloran\nBenedikt Roy",
                                      "Clementine Ash", "Hollis Fenwick\nYara Castell\nDmitri Olund"};

// Words that are spelt as in English in that language itself (months, loanwords players use).
const std::map<std::string, std::set<std::string>> kSpeltAlike = {
    {"Brazilian Portuguese", {"Berserker", "Monitor", "Normal", "V-Sync"}},
    {"Dutch", {"April", "Berserker", "Buff", "Compendium", "December", "Gameplay", "Lv:", "Monitor", "November",
               "Seed", "September", "Upgrades", "Video"}},
    {"French", {"Berserker", "Charge", "Compendium", "Missions", "Mode", "Normal", "Options", "Pause", "Permanent", "Type"}},
    {"French Canada", {"Berserker", "Charge", "Compendium", "Missions", "Mode", "Normal", "Options", "Pause", "Permanent", "Type"}},
    {"German", {"April", "August", "Berserker", "Gameplay", "Lv:", "Monitor", "November", "Normal", "Okay", "Pause",
                "Seed", "September", "V-Sync", "Video"}},
    {"Italian", {"Berserker", "Gameplay", "Monitor", "No", "V-Sync", "Video"}},
    {"Japanese", {"Lv:"}},
    {"Korean", {"Lv:"}},
    {"Spanish", {"Berserker", "Monitor", "No", "Normal"}},
    {"Turkish", {"Normal", "Video"}},
};

// Compares the whole text, not single words, and expects the language's name as the tables use it,
// not its code. "Video" is accepted for Dutch but not for French, whose list lacks it. A language
// without a list may keep only the entries of kNames.
bool MayReadAsEnglish(const std::string& language, const std::string& english)
{
    if (kNames.count(english)) return true;
    const auto alike = kSpeltAlike.find(language);
    return alike != kSpeltAlike.end() && alike->second.count(english);
}

// Collects the terms from the shipped data instead of a fixed list, so a new quest or feat is
// checked as soon as it is added.
std::vector<std::string> ShownStoryTerms()
{
    std::vector<std::string> terms;
    for (const Quests::Quest& quest : Quests::QuestCatalogue::LoadFile(engine::Paths::DataPath() / Quests::QuestCatalogue::kAssetPath)) {
        // Quests that do not appear in the objectives tab need no texts and are left out.
        if (!quest.UI_AppearsInObjectivesTab()) continue;
        const std::string stem = "UI_" + std::string(quest.IdName());
        terms.push_back(stem + "_NAME");
        // The term uses the stage's own number, not its place in the list. A stage numbered 2 of a
        // quest X gives UI_X_STAGE_2.
        for (const Quests::QuestStage& stage : quest.GetStages()) terms.push_back(stem + "_STAGE_" + std::to_string(stage.Number()));
    }
    for (const FeatsManager::FEAT& feat : FeatsManager::LoadFile(engine::Paths::DataPath() / FeatsManager::kAssetPath)) {
        // The feat is converted to the record type that the screen takes, so the term names come
        // from FeatsUI itself and cannot drift from what it looks up.
        const FeatRecords::FEAT shown{static_cast<int>(feat.id), std::string(FeatsManager::FeatIdName(feat.id)), feat.iosAchievementId,
                                      feat.target, feat.sprite};
        const FeatsUI::Terms t = FeatsUI::FeatTerms(shown);
        terms.push_back(t.name);
        terms.push_back(t.description);
    }
    return terms;
}

TEST(StoryTermsTest, QuestAndFeatTextsAreTranslatedInEveryLanguage)
{
    engine::Localization::Reload();
    const std::vector<std::string> terms = ShownStoryTerms();
    // An empty or half-read catalogue would yield no faults and pass, so the number of terms is
    // checked first.
    ASSERT_GT(terms.size(), 150u) << "the shipped quests and the fifty feats";
    const engine::TermTable& table = engine::Localization::Table();
    // Faults are gathered rather than asserted one by one, so a single run names the gaps of every
    // language.
    std::vector<std::string> faults;
    for (const std::string& term : terms) {
        const std::string* english = table.Find(term, "English");
        // A missing English text is reported once here. The language loop below therefore only
        // guards against the null pointer and does not report it again.
        if (!english || english->empty()) faults.push_back("no English for " + term);
    }
    for (const std::string& code : engine::Localization::LanguageCodes()) {
        if (code == "en") continue;
        ASSERT_TRUE(engine::Localization::SetCurrentLanguageByCode(code));
        // The table's columns are looked up by this name, so the language has to be switched
        // before it is read.
        const std::string& language = engine::Localization::CurrentLanguage();
        for (const std::string& term : terms) {
            const std::string* english = table.Find(term, "English");
            // HasCell is asked first, so a language without a cell of its own counts as missing
            // whatever Find would return for it. The checks that follow form one chain, giving at
            // most one fault per term and language: missing, then copied from English, then not
            // drawable.
            const std::string* cell = table.HasCell(term, language) ? table.Find(term, language) : nullptr;
            if (!cell || cell->empty()) {
                faults.push_back(code + ": no text for " + term);
            } else if (english && *cell == *english && !kSameInEveryLanguage.count(*english)) {
                // Stricter than the table test below: only kSameInEveryLanguage excuses an English
                // copy here. A quest called "Normal" would fail in French, although the other test
                // accepts that word.
                faults.push_back(code + ": " + term + " is the English '" + *english + "'");
            } else if (const char32_t c = UndrawnCharacter(*cell, language)) {
                faults.push_back(code + ": no font draws U+" + std::to_string(static_cast<unsigned>(c)) + " of " + term);
            }
        }
    }
    // The current language is shared by the whole process, so it is put back for the tests that
    // follow.
    engine::Localization::SetCurrentLanguageByCode("en");
    std::string list;
    // The list is cut at 40 entries to keep the output readable, while the count in the message
    // covers them all.
    for (size_t i = 0; i < faults.size() && i < 40; ++i) list += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list;
}

// Each term table on its own, so a later file's term cannot hide an earlier file's English copy.
TEST(StoryTermsTest, EveryShippedTermTableIsTranslatedInEveryLanguage)
{
    engine::Localization::Reload();
    const std::filesystem::path folder = engine::Paths::DataPath() / "loc";
    // Loaded into every table before the terms, and left out of the list of tables to check.
    const std::filesystem::path columns = folder / "00_columns.json";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".json" && entry.path() != columns) files.push_back(entry.path());
    }
    // A directory is listed in no guaranteed order. Sorting keeps the fault list the same from run
    // to run.
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 10u) << "the shipped term tables";
    std::vector<std::string> faults;
    size_t checked = 0;
    for (const std::filesystem::path& file : files) {
        // A new table for each file, filled with the columns and that file alone.
        engine::TermTable table;
        ASSERT_TRUE(table.LoadFile(columns));
        ASSERT_TRUE(table.LoadFile(file)) << file;
        const std::string name = file.filename().string();
        for (const std::string& code : engine::Localization::LanguageCodes()) {
            if (code == "en") continue;
            ASSERT_TRUE(engine::Localization::SetCurrentLanguageByCode(code));
            const std::string& language = engine::Localization::CurrentLanguage();
            for (const std::string& term : table.Terms()) {
                const std::string* english = table.Find(term, "English");
                const std::string* cell = table.HasCell(term, language) ? table.Find(term, language) : nullptr;
                // Counts one term in one language, so a term adds one for each language other than
                // English. The total is checked at the end, because tables that loaded without
                // terms would otherwise pass.
                ++checked;
                // Tested first because the later branches read through english. It sits inside the
                // language loop, so one missing English text is listed once per language.
                if (!english || english->empty()) {
                    faults.push_back(name + ": no English for " + term);
                } else if (!cell || cell->empty()) {
                    faults.push_back(name + ": " + code + ": no text for " + term);
                } else if (*cell == *english && !MayReadAsEnglish(language, *english)) {
                    faults.push_back(name + ": " + code + ": " + term + " is the English '" + *english + "'");
                } else if (const char32_t c = UndrawnCharacter(*cell, language)) {
                    faults.push_back(name + ": " + code + ": no font draws U+" + std::to_string(static_cast<unsigned>(c)) + " of " + term);
                }
            }
        }
    }
    engine::Localization::SetCurrentLanguageByCode("en");
    EXPECT_GT(checked, 10000u) << "every term of every table in fourteen languages";
    std::string list;
    for (size_t i = 0; i < faults.size() && i < 40; ++i) list += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list;
}

} // namespace
