/*
 * Checks the number displays of the game canvas: the gem counter with its flash, the magic
 * counter, and the gold amounts that float in the world. Gem values live in StageController's
 * static fields, and the canvas copies them to its label at once or on the next frame. Floating
 * amounts are shared through GoldText::GoldTexts, where a new amount joins a young text, or gets a
 * text of its own that may be a finished one used again. The last test swaps in feat hooks to see
 * when a counter redraw unlocks the gem feat. Static values and hooks outlive a test, so each is
 * put back.
 */
#include <gtest/gtest.h>

#include "foundation/text/TextComponent.hpp"

#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "save/SaveTestSupport.hpp"
#include "engine/ui/TextLabel.hpp"
#include "save/SaveManager.hpp"
#include "foundation/links/StageLink.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/GoldText.hpp"
#include "foundation/text/TextComponent_old.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace {
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kGreen{0.0f, 1.0f, 92.0f / 255.0f, 1.0f};

class CountersTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        StageController::GoldInRun = 0;
    }
    void TearDown() override
    {
        StageController::GoldInRun = 0;
        SaveManager::ResetForTests();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(1.0 / 60.0);
    }
    engine::Color GoldColor() const { return m_Canvas->m_GoldText->color; }
    UICanvas* m_Canvas = nullptr;
};

// With false the label keeps its old text until a frame has run; with true it changes within the
// call. The first check still reads "0" for that reason.
TEST_F(CountersTest, GemCounterShowsTheRunsGemsNowOrOnTheNextFrame)
{
    StageController::GoldInRun = 137;
    m_Canvas->UpdateGoldCounter(false);
    EXPECT_EQ(m_Canvas->m_GoldText->getStringValue(), "0");
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(m_Canvas->m_GoldText->getStringValue(), "137");
    StageController::GoldInRun = 12;
    m_Canvas->UpdateGoldCounter(true);
    EXPECT_EQ(m_Canvas->m_GoldText->getStringValue(), "12");
}

TEST_F(CountersTest, BankingGemsRedrawsTheTotalOnTheCounter)
{
    // totalGold is static and the fixture does not reset it, so the test restores it itself.
    const int savedTotal = StageController::totalGold;
    StageController::totalGold = 40;
    // The second argument asks for the redraw: 40 and 25 show as 65 at once.
    GameSessionController::UpdateBankedGems(25, true, false);
    EXPECT_EQ(m_Canvas->m_GoldText->getStringValue(), "65");
    GameSessionController::UpdateBankedGems(-5, false, false);
    EXPECT_EQ(m_Canvas->m_GoldText->getStringValue(), "65");   // no redraw asked for
    StageController::totalGold = savedTotal;
}

// Runs a solid stretch, then a flash that changes colour every 5 steps, and expects white at the
// end. In both rows the end falls on solid plus flash plus one interval: 0 + 100 + 5 = 105 and 10
// + 15 + 5 = 30. The last interval before it is still coloured, as steps 25 and 29 of the green
// row show.
TEST_F(CountersTest, FlashAlternatesAndEndsOnWhite)
{
    struct Check {
        int step;
        bool white;
    };
    struct Case {
        engine::Color color;
        int solid;
        int flash;
        int endStep;   // the step on which the timer returns to 0
        // Must be in rising step order, because the loop waits for one check at a time and moves
        // on only when its step comes up.
        std::vector<Check> checks;
    };
    const Case cases[] = {
        {kRed, 0, 100, 105, {{4, true}, {5, true}, {10, false}, {15, true}, {100, false}, {104, false}}},
        {kGreen, 10, 15, 30, {{2, false}, {9, false}, {10, true}, {15, false}, {20, true}, {25, false}, {29, false}}},
    };
    for (const Case& c : cases) {
        m_Canvas->SetGoldTextColor(engine::Color::White());
        m_Canvas->StartGemCounterFlash(c.color, c.solid, c.flash, 5);
        size_t next = 0;
        int endStep = 0;
        // Starting the flash counts as step 1, so the first advance is step 2. The bound of 1000
        // ends the loop if the timer never returns to 0; endStep then stays 0 and the check below
        // fails.
        for (int step = 2; step < 1000 && !endStep; ++step) {
            m_Canvas->StepGemCounterFlash();
            if (m_Canvas->GemCounterFlashTimerFrames() == 0) endStep = step;
            if (next < c.checks.size() && c.checks[next].step == step) {
                EXPECT_EQ(GoldColor(), c.checks[next].white ? engine::Color::White() : c.color)
                    << "solid " << c.solid << " step " << step;
                ++next;
            }
        }
        EXPECT_EQ(endStep, c.endStep) << "solid " << c.solid;
        EXPECT_EQ(GoldColor(), engine::Color::White());
    }
}

TEST_F(CountersTest, MagicCounterWithoutARelicReadsDoubleZero)
{
    // A leftover number is written first, so reading "00" shows that the update replaced it.
    m_Canvas->m_MagicText->setStringValue("07");
    m_Canvas->UpdateMagicCounter();
    EXPECT_EQ(m_Canvas->m_MagicText->getStringValue(), "00");
}

// A text ages about 100 units a second, so 12 frames make 20 units and 36 frames make 60. The
// merge sets the timer back to 0, which puts the first text at about 62 when the third amount
// arrives: too old to absorb it, but short of its 80 units, so two texts are alive together.
TEST_F(CountersTest, YoungGoldTextsAbsorbNewAmounts)
{
    GoldText* first = GoldText::SpawnGoldText(5);
    ASSERT_NE(first, nullptr);
    Frames(12);   // about 20 units old: still young
    GoldText* merged = GoldText::SpawnGoldText(3);
    EXPECT_EQ(merged, first);
    EXPECT_EQ(first->value, 8);
    EXPECT_FLOAT_EQ(first->m_FloatTimer, 0.0f);   // its life starts again
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(first->m_Shown, "8");
    Frames(36);   // past the merge window
    GoldText* second = GoldText::SpawnGoldText(2);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->value, 2);
    EXPECT_EQ(GoldText::GoldTexts.size(), 2u);
    Frames(80);   // both outlive their 80 units
    EXPECT_TRUE(GoldText::GoldTexts.empty());
    // A finished text is used again rather than a new object made.
    GoldText* again = GoldText::SpawnGoldText(4);
    EXPECT_TRUE(again == first || again == second);
    EXPECT_EQ(again->value, 4);
    EXPECT_EQ(GoldText::GoldTexts.size(), 1u);
}

// The floating amount is drawn: pixel digits on the text's own object show the amount, merges redraw
// them, and a used-again text starts without the digits or the tint of its last use.
TEST_F(CountersTest, GoldTextDrawsItsDigitsInTheWorld)
{
    GoldText* text = GoldText::SpawnGoldText(5);
    ASSERT_NE(text, nullptr);
    TextComponent_old* digits = text->m_Text.Get();
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(&digits->GetObject(), &text->GetObject());
    EXPECT_EQ(digits->getStringValue(), "5");
    EXPECT_EQ(digits->getLengthValue(), 1);
    GoldText::SpawnGoldText(3);
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(digits->getStringValue(), "8");
    ASSERT_EQ(digits->getLengthValue(), 1);
    EXPECT_TRUE(digits->Glyph(0)->ActiveInHierarchy());
    text->SetColor(kRed);
    // The green channel tells the tints apart: 0 for red and 1 for white. It is read again after
    // the text is reused, to show that the red did not stay.
    EXPECT_EQ(digits->Glyph(0)->GetComponent<engine::SpriteRenderer>()->GetColor().g, 0.0f);
    // 90 frames are about 150 units, well past the end of the text's life.
    Frames(90);   // its 80 units run out
    EXPECT_FALSE(text->GetObject().ActiveInHierarchy());
    GoldText* again = GoldText::SpawnGoldText(2);   // the finished text, used again
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->m_Text.Get(), digits);
    EXPECT_EQ(digits->getStringValue(), "2");
    ASSERT_EQ(digits->getLengthValue(), 1);
    EXPECT_EQ(digits->Glyph(0)->GetComponent<engine::SpriteRenderer>()->GetColor().g, 1.0f);   // white again
    EXPECT_TRUE(digits->Glyph(0)->ActiveInHierarchy());
}

// A blinking text flickers in its last 20 units: shown while (timer - (life - 20)) mod 6 exceeds 3.
TEST_F(CountersTest, GoldTextBlinksBeforeItDisappears)
{
    GoldText* text = GoldText::SpawnGoldText(1);
    ASSERT_NE(text, nullptr);
    struct Case {
        float timer;
        bool blinking;
        bool shown;
    };
    // Life is 80, so blinking starts at 60. At 63 the remainder is exactly 3, which does not
    // exceed 3, so the text is hidden; at 63.5 it is shown. At 66 the cycle starts again with 0,
    // and at 70 the remainder is 4. The row at 62 would be hidden if blinking were on.
    const Case cases[] = {
        {10.0f, true, true}, {59.9f, true, true}, {60.0f, true, false}, {63.0f, true, false},
        {63.5f, true, true}, {66.0f, true, false}, {70.0f, true, true}, {62.0f, false, true},
    };
    for (const Case& c : cases) {
        text->m_BlinkBeforeDisappear = c.blinking;
        text->m_FloatTimer = c.timer;
        EXPECT_EQ(text->IsShownNow(), c.shown) << c.timer << " " << c.blinking;
    }
    text->m_BlinkBeforeDisappear = true;
    text->m_FloatTimer = 60.5f;
    // One frame adds less than 2 units, so the timer stays under 63 and the digit itself must be
    // switched off, not just reported as hidden by IsShownNow.
    RunFrame(1.0 / 60.0);   // about 61.5: in the hidden half
    ASSERT_GT(text->m_Text->getLengthValue(), 0);
    EXPECT_FALSE(text->m_Text->Glyph(0)->ActiveSelf());
}

// The gem counter's redraw unlocks the run's gem feat once the run holds its target, on run stages only.
TEST_F(CountersTest, TheGemFeatUnlocksAtItsTargetOnRunStages)
{
    std::vector<std::string> unlocked;
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    hooks.featTarget = [](const std::string& feat) -> std::optional<int> {
        if (feat == "GEMSINRUN") return 100;
        return std::nullopt;
    };
    // The hook holds a reference to the local vector, so it must be removed before this test
    // returns.
    hooks.unlockFeat = [&unlocked](const std::string& feat) { unlocked.push_back(feat); };
    struct Case {
        int stage;
        int gems;
        bool unlocks;
    };
    // The target is 100: 99 gems miss it and exactly 100 reach it. Stage 0 unlocks nothing even
    // with 500. For the rows that unlock, the comparison with a one-element list also demands that
    // the hook was called just once.
    for (const Case& c : {Case{1, 99, false}, Case{1, 100, true}, Case{0, 500, false}, Case{3, 250, true}}) {
        unlocked.clear();
        StageLink::StageNumber() = c.stage;
        StageController::GoldInRun = c.gems;
        m_Canvas->UpdateGoldCounter(true);
        EXPECT_EQ(unlocked == std::vector<std::string>{"GEMSINRUN"}, c.unlocks) << c.stage << " " << c.gems;
    }
    StageLink::StageNumber() = 0;
    hooks.featTarget = nullptr;
    hooks.unlockFeat = nullptr;
}
} // namespace
