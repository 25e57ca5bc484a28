// The words the missions tab and the feats screen show: each shipped quest's name and objectives and
// each feat's name and description have their own text in every language, not the English copied in.
#include <gtest/gtest.h>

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
    engine::FontLibrary& fonts = engine::FontLibrary::Get();
    const std::vector<engine::FontAsset*> fallbacks = fonts.FallbackTable(language);
    for (char32_t c : engine::DecodeUtf8(text)) {
        if (c <= U' ' || c == 0xA0) continue;
        bool drawn = fonts.Default() && fonts.Default()->HasGlyph(c);
        for (engine::FontAsset* f : fallbacks) drawn = drawn || (f && f->HasGlyph(c));
        if (!drawn) return c;
    }
    return 0;
}

// Names that read the same in every language (the table keeps them in Latin letters everywhere).
const std::set<std::string> kSameInEveryLanguage = {"Radidi Vazovier", "Varuzu Vevoru"};

std::vector<std::string> ShownStoryTerms()
{
    std::vector<std::string> terms;
    for (const Quests::Quest& quest : Quests::QuestCatalogue::LoadFile(engine::Paths::DataPath() / Quests::QuestCatalogue::kAssetPath)) {
        if (!quest.UI_AppearsInObjectivesTab()) continue;
        const std::string stem = "UI_" + std::string(quest.IdName());
        terms.push_back(stem + "_NAME");
        for (const Quests::QuestStage& stage : quest.GetStages()) terms.push_back(stem + "_STAGE_" + std::to_string(stage.Number()));
    }
    for (const FeatsManager::FEAT& feat : FeatsManager::LoadFile(engine::Paths::DataPath() / FeatsManager::kAssetPath)) {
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
    ASSERT_GT(terms.size(), 150u) << "the shipped quests and the fifty feats";
    const engine::TermTable& table = engine::Localization::Table();
    std::vector<std::string> faults;
    for (const std::string& term : terms) {
        const std::string* english = table.Find(term, "English");
        if (!english || english->empty()) faults.push_back("no English for " + term);
    }
    for (const std::string& code : engine::Localization::LanguageCodes()) {
        if (code == "en") continue;
        ASSERT_TRUE(engine::Localization::SetCurrentLanguageByCode(code));
        const std::string& language = engine::Localization::CurrentLanguage();
        for (const std::string& term : terms) {
            const std::string* english = table.Find(term, "English");
            const std::string* cell = table.HasCell(term, language) ? table.Find(term, language) : nullptr;
            if (!cell || cell->empty()) {
                faults.push_back(code + ": no text for " + term);
            } else if (english && *cell == *english && !kSameInEveryLanguage.count(*english)) {
                faults.push_back(code + ": " + term + " is the English '" + *english + "'");
            } else if (const char32_t c = UndrawnCharacter(*cell, language)) {
                faults.push_back(code + ": no font draws U+" + std::to_string(static_cast<unsigned>(c)) + " of " + term);
            }
        }
    }
    engine::Localization::SetCurrentLanguageByCode("en");
    std::string list;
    for (size_t i = 0; i < faults.size() && i < 40; ++i) list += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list;
}

} // namespace
