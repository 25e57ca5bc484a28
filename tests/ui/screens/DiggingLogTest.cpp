/*
 * Checks the digging log in its total, run and credits forms, along with its time format, theme
 * terms and background bubbles. The fixture stores saved totals and a current run with figures for
 * four themes, then each test builds the log it needs. Values are read from the labels right after
 * building, while scrolling and bubbles are stepped by hand with fixed time steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "save/DigResults.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/screens/CreditsLink.hpp"
#include "ui/screens/DiggingLogBubbles.hpp"
#include "ui/screens/DiggingLogUI.hpp"
#include "ui/screens/ThemeStatRowUI.hpp"

namespace {
using RunInt = RunHistory::INT::ID;

TEST(DiggingLogTimeTest, Formats)
{
    struct Case {
        int seconds;
        const char* text;
    };
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Hours do not wrap at a day or at two
    // digits, so 360000 gives 100, and a negative time reads as zero.
    for (const Case& c : {Case{0, "00:00:00"}, Case{3725, "01:02:05"}, Case{360000, "100:00:00"}, Case{-1, "00:00:00"}}) {
        EXPECT_EQ(DiggingLogUI::JoinedTime(c.seconds), c.text) << c.seconds;
    }
    EXPECT_EQ(DiggingLogUI::GetFormattedTime(3725), (std::array<std::string, 3>{"01", "02", "05"}));
}

TEST(DiggingLogThemeTermTest, TermsByTheme)
{
    EXPECT_EQ(ThemeStatRowUI::GetLocalizationTermFromTheme(ThemeId::MUSHROOM), "MUSHROOM_NAME_LONG");
    // The term is spelt differently from the enumerator, so it cannot be derived from the
    // enumerator's name.
    EXPECT_EQ(ThemeStatRowUI::GetLocalizationTermFromTheme(ThemeId::CHRYSTAL_CORE), "CRYSTAL_CORE_NAME_LONG");
    EXPECT_EQ(ThemeStatRowUI::GetLocalizationTermFromTheme(ThemeId::DK_CASTLE), "DK_CASTLE_NAME_LONG");
    // A value that is no known theme falls back to the mushroom term.
    EXPECT_EQ(ThemeStatRowUI::GetLocalizationTermFromTheme(static_cast<ThemeId>(42)), "MUSHROOM_NAME_LONG");
}

class DiggingLogTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        // Fixes the title text so the banner's width can be tested; other terms come back
        // unchanged, which is why the rows show raw terms.
        SaveContext::SetTranslator([](std::string_view term) {
            return term == "CREDITS_DIGGING_LOG" ? std::string("Digging Log") : std::string(term);   // 11 characters
        });
        RunHistory::Load();
        // The totals must be in the save before LoadPlayerStats below picks them up.
        SaveManager::SetInt(DigResults::kTimePlayedKey, 3725);
        SaveManager::SetInt(DigResults::kDirtDugKey, 900);
        DigResults::Create();
        DigResults::Instance()->LoadPlayerStats();
        RunHistory* run = RunHistory::Current();
        run->SetInt(RunInt::TIME_PLAYED, 65);
        run->SetInt(RunInt::DIRT_DUG, 12);
        // Each entry is theme, seconds and gems. Theme 2 has gems but no time, so it shows that
        // time spent decides whether a theme gets a row.
        for (auto [theme, seconds, gems] : {std::tuple{0, 30, 5}, std::tuple{1, 20, 7}, std::tuple{2, 0, 9}, std::tuple{3, 15, 11}}) {
            run->GetThemeData(theme).SetInt(RunInt::TIME_PLAYED, seconds);
            run->GetThemeData(theme).SetInt(RunInt::GEMS_COLLECTED, gems);
        }
        root = &world.CreateObject("Canvas");
    }
    void TearDown() override { SaveContext::SetTranslator(nullptr); }

    // The table's copies mix theme rows and line breaks, so they are sorted out by object name as
    // well as by component.
    std::vector<ThemeStatRowUI*> Rows(const DiggingLogUI& log) const
    {
        std::vector<ThemeStatRowUI*> rows;
        for (const auto& c : log.TableCopies()) {
            if (auto* r = c->GetComponent<ThemeStatRowUI>(); r && c->Name() == "theme row") rows.push_back(r);
        }
        return rows;
    }
    std::vector<int> BreakPositions(const DiggingLogUI& log) const
    {
        std::vector<int> at;
        for (const auto& c : log.TableCopies()) {
            if (c->Name() == "line break") at.push_back(c->SiblingIndex());
        }
        return at;
    }

    engine::SceneObject* root = nullptr;
};

TEST_F(DiggingLogTest, CreditsEditionTableRowsBlanksAndTints)
{
    DiggingLogUI& log = DiggingLogUI::Build(*root, DiggingLogUI::DigLogType::Total, true);
    const std::vector<ThemeStatRowUI*> rows = Rows(log);
    ASSERT_EQ(rows.size(), 3u);   // the water theme was visited for 0 seconds
    EXPECT_EQ(rows[0]->column1Text->GetText(), "MUSHROOM_NAME_LONG");
    EXPECT_EQ(rows[1]->column1Text->GetText(), "SMELT_NAME_LONG");
    EXPECT_EQ(rows[2]->column1Text->GetText(), "HIVE_NAME_LONG");
    EXPECT_EQ(rows[1]->column2Text->GetText(), "7");
    EXPECT_EQ(rows[1]->column3Shadow->GetText(), "00:00:20");
    EXPECT_EQ(rows[0]->GetObject().SiblingIndex(), 5);
    EXPECT_EQ(rows[1]->GetObject().SiblingIndex(), 6);
    EXPECT_EQ(rows[2]->GetObject().SiblingIndex(), 7);
    // One break sits before the rows at 5 to 7 and two follow them, so the table fills positions 4
    // to 9 without a gap.
    EXPECT_EQ(BreakPositions(log), (std::vector<int>{4, 8, 9}));
    const engine::Color white{1, 1, 1, 1};
    EXPECT_EQ(rows[0]->column1Text->GetColor(), white);
    // Tints alternate by displayed row, not by theme number: theme 3 is the third row shown and so
    // is white again.
    EXPECT_EQ(rows[1]->column3Text->GetColor(), log.AlternatingColor);
    EXPECT_EQ(rows[2]->column2Text->GetColor(), white);
    EXPECT_FALSE(log.ThemeStatTemplate->ActiveSelf());
    EXPECT_FALSE(log.LineBreakTemplate->ActiveSelf());

    // The totals and the run column with their shadows.
    EXPECT_EQ(log.m_ValueTexts[DiggingLogUI::TIME_PLAYED]->GetText(), "01:02:05");
    EXPECT_EQ(log.m_ValueShadows[DiggingLogUI::DIRT_DUG]->GetText(), "900");
    EXPECT_EQ(log.m_LeftTexts[DiggingLogUI::TIME_PLAYED]->GetText(), "00:01:05");
    EXPECT_EQ(log.m_LeftShadows[DiggingLogUI::DIRT_DUG]->GetText(), "12");

    // A second filling replaces the table.
    log.UpdateList();
    EXPECT_EQ(Rows(log).size(), 3u);
    // The positions are right before a frame has run, so leftovers of the first filling must not
    // push the new copies along.
    EXPECT_EQ(BreakPositions(log), (std::vector<int>{4, 8, 9}));
    // The log's children are counted after a frame, which gives the replaced rows time to leave
    // the hierarchy.
    RunFrame(1.0 / 60.0);
    int rowsUnderLog = 0;
    for (const auto& c : log.GetObject().Children()) rowsUnderLog += c->Name() == "theme row" ? 1 : 0;
    EXPECT_EQ(rowsUnderLog, 3);
}

TEST_F(DiggingLogTest, BannerFollowsTheTitle)
{
    DiggingLogUI& log = DiggingLogUI::Build(*root, DiggingLogUI::DigLogType::Total, true);
    EXPECT_EQ(log.DiggingLogText->GetText(), "Digging Log");
    EXPECT_FLOAT_EQ(log.decorationMiddle->GetRect().SizeDelta().x, 98.0f);
    EXPECT_FLOAT_EQ(log.decorationMiddle->GetRect().AnchoredPosition().x, 0.0f);
    // The ends sit half the middle's width from the centre: 98 / 2 = 49 to either side.
    EXPECT_FLOAT_EQ(log.decorationEndLeft->GetRect().AnchoredPosition().x, -49.0f);
    EXPECT_FLOAT_EQ(log.decorationEndRight->GetRect().AnchoredPosition().x, 49.0f);
}

TEST_F(DiggingLogTest, RunLogWritesTheRunAndLeavesShadows)
{
    DiggingLogUI& log = DiggingLogUI::Build(*root, DiggingLogUI::DigLogType::Run, false);
    // The value column takes the run's 65 seconds here, where the total log puts the saved 3725.
    EXPECT_EQ(log.m_ValueTexts[DiggingLogUI::TIME_PLAYED]->GetText(), "00:01:05");
    EXPECT_EQ(log.m_ValueTexts[DiggingLogUI::DIRT_DUG]->GetText(), "12");
    EXPECT_EQ(log.m_ValueShadows[DiggingLogUI::DIRT_DUG]->GetText(), "");
    EXPECT_TRUE(log.TableCopies().empty());
}

TEST_F(DiggingLogTest, TotalLogWithoutStatisticsReadsZero)
{
    engine::Destroy(&DigResults::Instance()->GetObject());
    // The frame lets the destruction finish before the log is built. The saved totals still exist,
    // so the zeros show that the log takes its figures from the DigResults object.
    RunFrame(1.0 / 60.0);
    DiggingLogUI& log = DiggingLogUI::Build(*root, DiggingLogUI::DigLogType::Total, false);
    EXPECT_EQ(log.m_ValueTexts[DiggingLogUI::TIME_PLAYED]->GetText(), "00:00:00");
    EXPECT_EQ(log.m_ValueTexts[DiggingLogUI::COGS_COLLECTED]->GetText(), "0");
}

TEST_F(DiggingLogTest, CreditsScrollReachesNearTopThenStopsAndHides)
{
    DiggingLogUI& log = DiggingLogUI::Build(*root, DiggingLogUI::DigLogType::Total, true);
    log.StartScroll();
    ASSERT_TRUE(log.IsScrolling());
    ASSERT_NE(log.parentRectTransform.Get(), nullptr);
    const float h = log.parentRectTransform->Height();
    const float checker = std::fabs(log.m_OffscreenChecker->AnchoredPosition().y);
    // At 50 units a second the content needs (h + 8 + checker) / 50 seconds to leave.
    int nearTopAt = -1;
    int frames = 0;
    // The cap on frames ends the test with a failure instead of a hang if the scroll never stops.
    while (log.IsScrolling() && frames < 100000) {
        log.StepScroll(0.1f);
        ++frames;
        // Keeps the first frame at which the top is near; later frames must not overwrite it.
        if (nearTopAt < 0 && log.IsScrolledNearTop()) nearTopAt = frames;
    }
    EXPECT_FALSE(log.IsScrolling());
    EXPECT_TRUE(log.IsScrolledNearTop());
    EXPECT_FALSE(log.scrollingRect->GetObject().ActiveSelf());
    // A step of 0.1 seconds at 50 units a second moves 5 units, so the tolerance is one step.
    EXPECT_NEAR(frames * 5.0f, h + 8.0f + checker, 5.0f);
    // The near-top signal comes 130 units before the end, about 26 steps.
    EXPECT_NEAR((frames - nearTopAt) * 5.0f, 130.0f, 5.0f);
}

class DiggingLogBubblesTest : public engine::test::WorldTest {};

TEST_F(DiggingLogBubblesTest, LayersStopAtTheirMaximumRecycleAndLeaveTheRunGeneratorAlone)
{
    engine::SceneObject& holder = world.CreateObject("bubbles");
    engine::SceneObject& left = holder.CreateChild("left");
    // The two limits are opposite corners of the spawn area, x from -100 to 100 and y from -50 to
    // 50; the search for a recycled bubble below uses the same box.
    left.SetPosition(engine::Vec2{-100.0f, -50.0f});
    engine::SceneObject& right = holder.CreateChild("right");
    right.SetPosition(engine::Vec2{100.0f, 50.0f});
    auto& bubbles = holder.AddComponent<DiggingLogBubbles>();
    bubbles.SeedForTests(3);
    bubbles.m_LeftBubbleLimit = &left;
    bubbles.m_RightBubbleLimit = &right;
    bubbles.m_SpawnFrequencies = {0.1f, 0.1f, 0.1f};
    // Index 0 is the big layer, so the other two stand still and just the big bubbles can reach
    // the recycle height.
    bubbles.m_ParallaxSpeeds = {100.0f, 0.0f, 0.0f};
    // Counts draws from the shared run generator. The bubbles use their own seeded one, so 200
    // steps of spawning must leave this at zero.
    engine::RandomDrawRecorder draws;
    for (int i = 0; i < 200; ++i) bubbles.StepFrame(0.1f);
    EXPECT_EQ(bubbles.m_BigLayerBubbles.size(), 20u);
    EXPECT_EQ(bubbles.m_MidLayerBubbles.size(), 25u);
    EXPECT_EQ(bubbles.m_SmallLayerBubbles.size(), 30u);
    EXPECT_EQ(draws.Count(), 0);
    // Big bubbles rise 100 a frame: every one stays below the recycle height or comes back inside the limits.
    for (const auto& b : bubbles.m_BigLayerBubbles) EXPECT_LE(b->Position().y, DiggingLogBubbles::kRecycleAboveHeight + 100.0f);
    bool recycled = false;
    // A recycled bubble rises out of the box again, so the layer is checked after each of up to 30
    // steps rather than once.
    for (int i = 0; i < 30 && !recycled; ++i) {
        bubbles.StepFrame(0.0f);
        for (const auto& b : bubbles.m_BigLayerBubbles) {
            const engine::Vec3 p = b->Position();
            if (p.y >= -50.0f && p.y <= 50.0f && p.x >= -100.0f && p.x <= 100.0f) recycled = true;
        }
    }
    EXPECT_TRUE(recycled);
}

} // namespace
