/*
 * Covers two pieces of the display that switch on and off by state. The mode flag is redrawn when
 * the session's game mode is set, and the tests read which container, flag, numeral and sprite
 * came out, then let the white flash run down. The pop-on overlay is stepped by hand, so its hold
 * and its fade can be counted step by step for an image, for a sprite and for neither.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/UiImage.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "foundation/effects/UIOverlayPopOn.hpp"

namespace {
using Mode = GameSessionController::GAME_MODE;
using Challenge = GameSessionController::LEADERBOARD_CHALLENGE;

class ModeFlagTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        RunFrame(1.0 / 60.0);
    }
    void TearDown() override
    {
        // Mode, challenge and difficulty are static and outlive the world, so each goes back to
        // its plain value before the next test.
        GameSessionController::SetGameMode(Mode::NORMAL);
        GameSessionController::LeaderboardChallenge = Challenge::DAILY_RUN;
        DifficultySettings::SetDifficultyLevel(0);
        SaveManager::ResetForTests();
    }
    UICanvas* m_Canvas = nullptr;
};

TEST_F(ModeFlagTest, TheFlagShowsTheZirovemareLevelOrTheRunsChallenge)
{
    struct Case {
        const char* what;
        Mode mode;
        int level;
        Challenge challenge;
        bool container, flag;
        int numeral;   // the one numeral shown, 0 for none
        const char* sprite;
    };
    const Case cases[] = {
        {"zirovemare 3", Mode::ZIROVEMARE, 3, Challenge::DAILY_RUN, true, false, 3, nullptr},
        {"daily run", Mode::LEADERBOARD_RUN, 0, Challenge::DAILY_RUN, true, true, 0, "leaderboard flag daily"},
        {"weekly run", Mode::LEADERBOARD_RUN, 0, Challenge::WEEKLY_RUN, true, true, 0, "leaderboard flag weekly"},
        {"normal", Mode::NORMAL, 0, Challenge::DAILY_RUN, false, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Level and challenge are set before the mode, because setting the mode is what makes the
        // canvas look at them.
        DifficultySettings::SetDifficultyLevel(c.level);
        GameSessionController::LeaderboardChallenge = c.challenge;
        GameSessionController::SetGameMode(c.mode);   // the session tells the canvas
        EXPECT_EQ(m_Canvas->m_LeaderboardFlagContainer->ActiveSelf(), c.container);
        // With the container off, its flag and symbol cannot be seen, so their own states are not
        // checked.
        if (!c.container) continue;
        EXPECT_EQ(m_Canvas->m_LeaderboardFlag->GetObject().ActiveSelf(), c.flag);
        EXPECT_EQ(m_Canvas->m_ZirovemareSymbol->ActiveSelf(), c.mode == Mode::ZIROVEMARE);
        int shown = 0;
        for (int i = 0; i < m_Canvas->m_ZirovemareSymbol->ChildCount(); ++i) {
            // Child 0 is numeral 1. A second active child turns the result to -1, and it stays
            // there, so two numerals at once can never pass for the right one.
            if (m_Canvas->m_ZirovemareSymbol->Child(i)->ActiveSelf()) shown = shown ? -1 : i + 1;
        }
        // In a leaderboard run the whole symbol is off, so the numerals under it do not matter.
        if (c.mode == Mode::ZIROVEMARE) {
            EXPECT_EQ(shown, c.numeral);
        }
        if (c.sprite) {
            EXPECT_EQ(m_Canvas->m_LeaderboardFlag->GetSprite()->name, c.sprite);
            // The white flash: 17 frames from full white down, then the filter is off.
            for (int f = 0; f < 20; ++f) RunFrame(1.0 / 60.0);
            // Twenty frames are three more than the flash needs, so the count is seen to stop at
            // 17.
            EXPECT_EQ(m_Canvas->m_WhiteFlashFrames, 17);
            EXPECT_FALSE(m_Canvas->m_WhiteFilter->IsEnabled());
        }
    }
}

class PopOnTest : public engine::test::WorldTest {};

TEST_F(PopOnTest, HoldsForItsDelayThenFadesAndOnlyAnOverlayEverFinishes)
{
    struct Case {
        const char* what;
        bool image, sprite;
    };
    const Case cases[] = {{"image", true, false}, {"sprite", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& o = world.CreateObject("overlay");
        // The overlay is off until its image or sprite is attached, so it wakes with its target in
        // place. The target starts off as well, which lets the check after StartPopOn show that
        // the call switches it on.
        o.SetActive(false);
        auto& pop = o.AddComponent<UIOverlayPopOn>();
        engine::SceneObject& target = o.CreateChild("white");
        target.SetActive(false);
        if (c.image) pop.m_Overlay = &target.AddComponent<engine::UiImage>();
        if (c.sprite) pop.m_SpriteRenderer = &target.AddComponent<engine::SpriteRenderer>();
        o.SetActive(true);
        EXPECT_TRUE(pop.IsFinished());   // not shown yet
        pop.StartPopOn();
        EXPECT_TRUE(target.ActiveSelf());
        std::vector<float> alphas;
        for (int f = 0; f < 21; ++f) {
            // Step is called directly and no world frame runs, so one entry in alphas is exactly
            // one step.
            pop.Step();
            alphas.push_back(c.image ? pop.m_Overlay->GetColor().a : pop.m_SpriteRenderer->GetColor().a);
        }
        // Entries 0 to 9 are the hold at full alpha. Entry 18 must still be visible and entry 20
        // gone; entry 19, where the fade may just end, is left unchecked.
        for (int f = 0; f < 10; ++f) EXPECT_FLOAT_EQ(alphas[static_cast<size_t>(f)], 1.0f) << "frame " << f;
        EXPECT_GT(alphas[18], 0.0f);
        EXPECT_FLOAT_EQ(alphas[20], 0.0f);   // ten frames of 0.1 after the hold
        EXPECT_TRUE(pop.IsFinished());
        EXPECT_TRUE(target.ActiveSelf());     // transparent, not hidden
        pop.StartPopOn();                      // starts again from the stored values
        EXPECT_FLOAT_EQ(c.image ? pop.m_Overlay->GetColor().a : pop.m_SpriteRenderer->GetColor().a, 1.0f);
        EXPECT_FALSE(pop.IsFinished());
    }
    // Neither an image nor a sprite: never finished.
    auto& bare = world.CreateObject("bare").AddComponent<UIOverlayPopOn>();
    bare.StartPopOn();
    // 30 steps are well past the 21 after which the overlays above had finished.
    for (int f = 0; f < 30; ++f) bare.Step();
    EXPECT_FALSE(bare.IsFinished());
}
} // namespace
