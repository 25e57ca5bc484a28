/*
 * Checks a feats screen at two levels: static helpers that turn a feat into translation terms, a
 * percentage and a shown value, and the built screen with its rows. The fixture installs a fake
 * record source and a fake translator, then builds the screen on a canvas. Tests choose the earned
 * feats before activating the screen, because activation fills in the counts and makes the first
 * rows. Later rows arrive as frames run, so a test steps frames before it reads them. The record
 * link, translator and language are shared state and are put back after use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/TextLabel.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/screens/FeatsUI.hpp"
#include "ui/screens/FeatsUIItem.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {

class FeatsUITestRecords : public IProgressRecords {
public:
    std::vector<FeatRecords::FEAT> feats;
    std::vector<int> earned;
    std::vector<FeatRecords::FEAT> Feats() override { return feats; }
    // The earned list holds feat ids, not positions, and an id missing from it is locked, so a
    // fresh fixture has every feat locked.
    bool IsFeatLocked(int id) override { return std::find(earned.begin(), earned.end(), id) == earned.end(); }
    std::vector<CompendiumRecords::MementoRecord> MementoData() override { return {}; }
    bool IsMementoUnlocked(int) override { return false; }
    std::vector<CompendiumRecords::EnemyRecord> EnemyData() override { return {}; }
    std::vector<CompendiumRecords::SignRecord> SignData() override { return {}; }
    std::vector<UpgradeItem> GetAllFoodList() override { return {}; }
};

TEST(FeatsUITermsTest, TermsByFeatOrPlatformId)
{
    FeatRecords::FEAT plain{3, "DIG_DEEP", "", 10, ""};
    FeatsUI::Terms t = FeatsUI::FeatTerms(plain);
    EXPECT_EQ(t.name, "Achievements/FEAT_DIG_DEEP_NAME");
    EXPECT_EQ(t.description, "Achievements/FEAT_DIG_DEEP");
    // With a platform id the feat's own name is ignored: the part after the last dot, in capitals,
    // makes the key, and the description term ends in _EARNED.
    FeatRecords::FEAT dotted{4, "QUICK", "com.burrow.mere.speedyDigger", 600, ""};
    t = FeatsUI::FeatTerms(dotted);
    EXPECT_EQ(t.name, "Achievements/SERVICES_ACHIEVEMENT_SPEEDYDIGGER_NAME");
    EXPECT_EQ(t.description, "Achievements/SERVICES_ACHIEVEMENT_SPEEDYDIGGER_EARNED");
    // With no dot in it the whole platform id is used, so "Gold" gives GOLD.
    FeatRecords::FEAT undotted{5, "X", "Gold", 1, ""};
    EXPECT_EQ(FeatsUI::FeatTerms(undotted).key, "SERVICES_ACHIEVEMENT_GOLD");
}

TEST(FeatsUITermsTest, PercentHalvesToEvenAndNoFeatsReadZero)
{
    struct Case {
        int earned, number;
        const char* text;
    };
    // 1/8 is 12.5 and goes down to 12, while 27/200 is 13.5 and goes up to 14; rounding halves up
    // would give 13 for the first. The 0/0 case must not divide.
    for (const Case& c : {Case{0, 0, "(0%)"}, Case{0, 5, "(0%)"}, Case{1, 8, "(12%)"}, Case{27, 200, "(14%)"},
                          Case{1, 3, "(33%)"}, Case{5, 5, "(100%)"}}) {
        EXPECT_EQ(FeatsUI::PercentText(c.earned, c.number), c.text) << c.earned << "/" << c.number;
    }
}

TEST(FeatsUITermsTest, QuickShowsMinutesAndJapaneseFullWidth)
{
    engine::Localization::SetCurrentLanguage("English");
    FeatRecords::FEAT quick{1, "QUICK", "", 600, ""};
    // The feat named QUICK holds seconds and is shown in minutes, 600 / 60 = 10; the same 600
    // under another name stays as it is.
    EXPECT_EQ(FeatsUI::ShownValue(quick), "10");
    FeatRecords::FEAT other{2, "GEMS", "", 600, ""};
    EXPECT_EQ(FeatsUI::ShownValue(other), "600");
    engine::Localization::SetCurrentLanguage("Japanese");
    EXPECT_EQ(FeatsUI::ShownValue(quick), "\xEF\xBC\x91\xEF\xBC\x90");   // "１０"
    engine::Localization::SetCurrentLanguage("English");
}

class FeatsUITest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        ProgressRecordsLink::Install(&records);
        SaveContext::SetTranslator([](std::string_view term) {
            if (term == "Achievements/FEAT_QUICK") return std::string("Dig in <value> minutes");
            // An empty translation is what makes the screen report a feat as missing from the
            // sheet.
            if (term == "Achievements/SERVICES_ACHIEVEMENT_EMPTY_NAME") return std::string();
            return std::string(term);
        });
        // Ids equal list positions, so an id in records.earned and an index given to Row mean the
        // same feat.
        for (int i = 0; i < 7; ++i) records.feats.push_back({i, "FEAT" + std::to_string(i), "", i, ""});
        records.feats[2] = {2, "QUICK", "", 600, ""};
        records.feats[5] = {5, "X", "a.b.empty", 1, ""};
        ui = &FeatsUI::Build(world.CreateObject("Canvas"));
    }
    void TearDown() override
    {
        // The link points at a member of this fixture, so it is cleared before the fixture is
        // destroyed.
        ProgressRecordsLink::Install(nullptr);
        SaveContext::SetTranslator(nullptr);
    }
    // Valid only for rows already created: the children are indexed without a check.
    FeatsUIItem* Row(int i) const { return ui->m_Parent->Children()[static_cast<size_t>(i)]->GetComponent<FeatsUIItem>(); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(1.0 / 60.0);
    }

    FeatsUITestRecords records;
    FeatsUI* ui = nullptr;
};

TEST_F(FeatsUITest, NoneEarnedGreysEveryRowAndCountsZero)
{
    engine::LogCapture log;
    ui->GetObject().SetActive(true);
    EXPECT_EQ(ui->m_CountText->GetText(), "0/7");
    EXPECT_EQ(ui->m_PercentText->GetText(), "(0%)");
    EXPECT_EQ(ui->RowCount(), 4);
    // Four rows exist on activation and each frame adds one, so the last three need three frames;
    // ten leaves room.
    Frames(10);
    ASSERT_EQ(ui->RowCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(Row(i)->m_Title->GetColor().a, 0.3f) << i;
        EXPECT_FLOAT_EQ(Row(i)->m_Description->GetColor().a, 0.3f) << i;
        EXPECT_TRUE(Row(i)->m_LockedOverlay->ActiveSelf()) << i;
    }
    EXPECT_EQ(Row(2)->m_Description->GetText(), "Dig in 10 minutes");
    EXPECT_EQ(Row(2)->GetObject().Name(), "feat item: QUICK");
    EXPECT_EQ(Row(5)->GetObject().Name(), "feat item: SERVICES_ACHIEVEMENT_EMPTY");
    EXPECT_TRUE(log.Contains("feat SERVICES_ACHIEVEMENT_EMPTY is missing from loc sheet"));
    EXPECT_EQ(ui->m_OptionsMenu->options.size(), 7u);
    EXPECT_TRUE(ui->m_FeatsTitle->ActiveSelf());
    EXPECT_FALSE(ui->m_DiggingLogTitle->ActiveSelf());
}

TEST_F(FeatsUITest, EarnedFeatsAreLitAndCounted)
{
    records.earned = {0, 3};
    ui->GetObject().SetActive(true);
    EXPECT_EQ(ui->m_CountText->GetText(), "2/7");
    // 2/7 is 28.57 percent, which rounds to 29.
    EXPECT_EQ(ui->m_PercentText->GetText(), "(29%)");
    EXPECT_FLOAT_EQ(Row(0)->m_Title->GetColor().a, 1.0f);
    EXPECT_FALSE(Row(0)->m_LockedOverlay->ActiveSelf());
    EXPECT_TRUE(Row(1)->m_LockedOverlay->ActiveSelf());
}

TEST_F(FeatsUITest, HidingStopsCreationAndShowingStartsFromNoRows)
{
    ui->GetObject().SetActive(true);
    Frames(1);
    ASSERT_EQ(ui->RowCount(), 5);
    ui->GetObject().SetActive(false);
    EXPECT_EQ(ui->RowCount(), 0);
    EXPECT_TRUE(ui->m_OptionsMenu->options.empty());
    // Row creation left running after the hide would show up here as a count above zero.
    Frames(5);
    EXPECT_EQ(ui->RowCount(), 0);
    ui->GetObject().SetActive(true);
    EXPECT_EQ(ui->RowCount(), 4);
    Frames(10);
    EXPECT_EQ(ui->RowCount(), 7);
}

} // namespace
