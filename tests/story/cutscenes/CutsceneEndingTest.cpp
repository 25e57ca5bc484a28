/*
 * Checks what follows the end of a cutscene, first in plain functions and then through a running
 * player. The plain tests hand CutsceneEnding a bundle of facts and compare the chain of
 * after-states, the scene change and the leg counter it leaves. The fixture's tests play cutscenes
 * frame by frame and look for the same decisions in the log, the saved keys and the static session
 * state. They also cover the credits roll, the end text and the extra actors, whose lifetimes are
 * tied to a cutscene. The leg counter and quick-load flags carry over from one end to the next, so
 * they are reset between tests.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "story/cutscenes/CutsceneActors.hpp"
#include "ui/screens/DiggingLogUI.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/links/SessionLink.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/cutscenes/CutsceneEnding.hpp"
#include "story/credits/Credits.hpp"
#include "story/credits/CreditsInstall.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "ui/UICanvas.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace cutscene_ending_test {

using CutsceneObject::ID;
using CutsceneEnding::ChainFacts;

// The defaults describe a normal run, watched to the end, at leg 0, so a case names only what
// differs. The tables rely on the order nightmare, level, skipped, leg: Facts(true, all, true, 10,
// false, 4) is the option on, the keys of that set seen, nightmare level 10, watched, leg 4.
ChainFacts Facts(bool option, std::set<ID> seen, bool nightmare = false, int level = 0, bool skipped = false, int leg = 0)
{
    ChainFacts f;
    f.skipSeenOption = option;
    f.seen = [seen](ID id) { return seen.count(id) > 0; };
    f.nightmareMode = nightmare;
    f.nightmareLevel = level;
    f.skipped = skipped;
    f.flybyLeg = leg;
    return f;
}

// Joins the chain with single spaces, so the order of the after-states is compared as well; an
// empty chain would give an empty string.
std::string Names(const std::vector<ID>& ids)
{
    std::string out;
    for (ID id : ids) out += (out.empty() ? "" : " ") + std::string(CutsceneObject::IdName(id));
    return out;
}

// Which after-states an end applies, by the option, the seen keys and the nightmare level.
TEST(CutsceneEndingTest, ChainsShortenOnlyUnderTheOptionAndOnlyOverSeenCutscenes)
{
    const std::set<ID> all = {ID::RIDUR_FLYBY, ID::RIDUR_FLYBY_SMELT_AMBUSH, ID::CREDITS_FLYBY, ID::CREDITS_POST};
    struct Case {
        ID id;
        ChainFacts facts;
        const char* applied;
    };
    // A chain stops at the first link that fails, so CREDITS_PRE with only CREDITS_POST seen stays
    // alone: the unseen flyby is in the way. The ambush needs the option, its own seen key,
    // nightmare mode and level 10 together. Level 9 in nightmare and level 10 outside it each drop
    // it, which pins both conditions.
    const Case cases[] = {
        // The run's endings: the drill flyby is passed when seen, and the ambush in the hardest level.
        {ID::ZORID_OZAVUV_END, Facts(false, all), "ZORID_OZAVUV_END"},
        {ID::ZORID_OZAVUV_END, Facts(true, {}), "ZORID_OZAVUV_END"},
        {ID::ZORID_OZAVUV_END, Facts(true, {ID::RIDUR_FLYBY}), "ZORID_OZAVUV_END RIDUR_FLYBY"},
        {ID::ZORID_OZAVUV_END_TRUE_FAIL, Facts(true, all), "ZORID_OZAVUV_END_TRUE_FAIL RIDUR_FLYBY"},
        {ID::ENCHANTRESS_END, Facts(true, all, true, 9), "ENCHANTRESS_END RIDUR_FLYBY"},
        {ID::ENCHANTRESS_END, Facts(true, all, true, 10), "ENCHANTRESS_END RIDUR_FLYBY RIDUR_FLYBY_SMELT_AMBUSH"},
        {ID::ZORID_OZAVUV_END, Facts(true, {ID::RIDUR_FLYBY}, true, 10), "ZORID_OZAVUV_END RIDUR_FLYBY"},
        {ID::ZORID_OZAVUV_END, Facts(true, all, false, 10), "ZORID_OZAVUV_END RIDUR_FLYBY"},
        // A drill leg goes on to a seen ambush when skipped or on the fourth leg, hardest level, option on.
        {ID::RIDUR_FLYBY, Facts(true, all, true, 10, true), "RIDUR_FLYBY RIDUR_FLYBY_SMELT_AMBUSH"},
        {ID::RIDUR_FLYBY, Facts(true, all, true, 10, false, 4), "RIDUR_FLYBY RIDUR_FLYBY_SMELT_AMBUSH"},
        {ID::RIDUR_FLYBY, Facts(true, all, true, 10, false, 3), "RIDUR_FLYBY"},
        {ID::RIDUR_FLYBY, Facts(false, all, true, 10, true), "RIDUR_FLYBY"},
        {ID::RIDUR_FLYBY, Facts(true, {ID::RIDUR_FLYBY}, true, 10, true), "RIDUR_FLYBY"},
        // The credits: the flyby and then the post-credits cutscene when each was seen.
        {ID::CREDITS_PRE, Facts(true, all), "CREDITS_PRE CREDITS_FLYBY CREDITS_POST"},
        {ID::CREDITS_PRE, Facts(true, {ID::CREDITS_FLYBY}), "CREDITS_PRE CREDITS_FLYBY"},
        {ID::CREDITS_PRE, Facts(true, {ID::CREDITS_POST}), "CREDITS_PRE"},
        {ID::CREDITS_PRE, Facts(false, all), "CREDITS_PRE"},
        {ID::CREDITS_FLYBY, Facts(true, all, false, 0, true), "CREDITS_FLYBY CREDITS_POST"},
        {ID::CREDITS_FLYBY, Facts(true, all, false, 0, false, 6), "CREDITS_FLYBY CREDITS_POST"},
        {ID::CREDITS_FLYBY, Facts(true, all, false, 0, false, 2), "CREDITS_FLYBY"},
        {ID::CREDITS_FLYBY, Facts(true, {ID::CREDITS_FLYBY}, false, 0, true), "CREDITS_FLYBY"},
        // Cutscenes outside the chains apply only themselves.
        {ID::CREDITS_POST, Facts(true, all), "CREDITS_POST"},
        {ID::SCRAP_ZIROVE_INTRO, Facts(true, all), "SCRAP_ZIROVE_INTRO"},
        {ID::RIDUR_FLYBY_SMELT_AMBUSH, Facts(true, all, true, 10), "RIDUR_FLYBY_SMELT_AMBUSH"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(CutsceneEnding::Chain(c.id, c.facts)), c.applied) << CutsceneObject::IdName(c.id);
    }
}

// The scene each end moves to, and the leg counter it leaves.
TEST(CutsceneEndingTest, SceneChangesAndTheLegCounterTheyLeave)
{
    using CutsceneEnding::SceneChangeData;
    // The four flags in order: a flyby leg comes next, that flyby is the drill's, the title
    // screen, the black zirove level. With the second flag off, the first means the credits flyby.
    const SceneChangeData none;
    const SceneChangeData drill{true, true, false, false};
    const SceneChangeData credits{true, false, false, false};
    const SceneChangeData title{false, false, true, false};
    const SceneChangeData black{false, false, false, true};
    struct Case {
        ID id;
        ChainFacts facts;
        int legBefore;
        SceneChangeData change;
        int legAfter;
    };
    // The leg counter is both read and rewritten. An ending starts its flyby at 0 whatever stood
    // there (3 and 5 both become 0), while 6 is the leg count and so means the flyby is over. A
    // skip in nightmare level 10 stops at 4 instead, which makes the ambush leg the next one. Ends
    // with no flyby to follow hand the counter back as it was.
    const Case cases[] = {
        {ID::ZORID_OZAVUV_END, Facts(false, {}), 3, drill, 0},
        {ID::ZORID_OZAVUV_END_TRUE_FAIL, Facts(false, {}), 5, drill, 0},
        {ID::ENCHANTRESS_END, Facts(false, {}), 0, drill, 0},
        // A watched leg keeps the counter; a skipped one, or a seen flyby under the option, ends it.
        {ID::RIDUR_FLYBY, Facts(false, {}), 2, drill, 2},
        {ID::RIDUR_FLYBY, Facts(false, {}, false, 0, true), 2, drill, 6},
        {ID::RIDUR_FLYBY, Facts(true, {ID::RIDUR_FLYBY}), 0, drill, 6},
        {ID::RIDUR_FLYBY, Facts(false, {ID::RIDUR_FLYBY}), 1, drill, 1},
        {ID::RIDUR_FLYBY, Facts(false, {}, true, 10, true), 2, drill, 4},
        {ID::RIDUR_FLYBY, Facts(false, {}, true, 9, true), 2, drill, 6},
        {ID::RIDUR_FLYBY, Facts(false, {}, false, 10, true), 2, drill, 6},
        {ID::CREDITS_PRE, Facts(false, {}), 4, credits, 0},
        {ID::CREDITS_FLYBY, Facts(false, {}), 3, credits, 3},
        {ID::CREDITS_FLYBY, Facts(false, {}, false, 0, true), 3, credits, 6},
        {ID::CREDITS_FLYBY, Facts(true, {ID::CREDITS_FLYBY}), 1, credits, 6},
        {ID::CREDITS_POST, Facts(false, {}), 0, title, 0},
        {ID::RIDUR_FLYBY_SMELT_AMBUSH, Facts(false, {}), 5, black, 5},
        {ID::SCRAP_ZIROVE_INTRO, Facts(true, {}), 2, none, 2},
        {ID::ZORID_OZAVUV_END_TRUE, Facts(true, {}), 0, none, 0},
        {ID::NONE, Facts(true, {}), 1, none, 1},
    };
    for (const Case& c : cases) {
        int leg = c.legBefore;
        EXPECT_EQ(CutsceneEnding::GetSceneChangeData(c.id, c.facts, leg), c.change) << CutsceneObject::IdName(c.id) << " " << c.legBefore;
        EXPECT_EQ(leg, c.legAfter) << CutsceneObject::IdName(c.id) << " " << c.legBefore;
    }
}

TEST(CutsceneEndingTest, SceneChangeNamesForTheLog)
{
    using CutsceneEnding::SceneChangeData;
    // The name shows the index plus one, so 0 reads leg 1 and 5 of 6 reads leg 6. An index equal
    // to the count has no leg left and reads as ends; an empty change gives an empty name.
    EXPECT_EQ(CutsceneEnding::SceneChangeName({true, true, false, false}, 0, 6), "drill flyby leg 1");
    EXPECT_EQ(CutsceneEnding::SceneChangeName({true, false, false, false}, 5, 6), "credits flyby leg 6");
    EXPECT_EQ(CutsceneEnding::SceneChangeName({true, true, false, false}, 2, 2), "drill flyby ends");
    EXPECT_EQ(CutsceneEnding::SceneChangeName({false, false, true, false}, 0, 6), "title");
    EXPECT_EQ(CutsceneEnding::SceneChangeName({false, false, false, true}, 0, 6), "black zirove level");
    EXPECT_EQ(CutsceneEnding::SceneChangeName({}, 0, 6), "");
}

// A flyby counts as seen only at its last leg; everything else whenever it ends.
TEST(CutsceneEndingTest, FlybysAreSeenOnlyAfterTheirLastLeg)
{
    // The range goes on to 7, so a rule of at least 6 instead of exactly 6 would fail here.
    for (int leg = 0; leg <= 7; ++leg) {
        EXPECT_EQ(CutsceneEnding::WritesSeenKey(ID::RIDUR_FLYBY, leg), leg == 6) << leg;
        EXPECT_EQ(CutsceneEnding::WritesSeenKey(ID::CREDITS_FLYBY, leg), leg == 6) << leg;
        EXPECT_TRUE(CutsceneEnding::WritesSeenKey(ID::CREDITS_PRE, leg)) << leg;
    }
}

TEST(CutsceneEndingTest, CreditsFlybyLegsAndTheFarBackground)
{
    const std::vector<std::pair<ThemeId, int>> legs = CutsceneEnding::CreditFlybyLegs();
    // Vector equality compares order and length, so the repeated SMELT_WORKS entry is a leg of its
    // own and not one to fold away; it brings the count to six.
    const std::vector<std::pair<ThemeId, int>> expected = {
        {ThemeId::MUSHROOM, 0}, {ThemeId::SMELT_WORKS, 1},    {ThemeId::SMELT_WORKS, 1},
        {ThemeId::WATER, 1},    {ThemeId::MAGIC_LANDFILL, 1}, {ThemeId::DK_CASTLE, 1},
    };
    EXPECT_EQ(legs, expected);
    for (int leg = -1; leg <= 8; ++leg) {
        EXPECT_EQ(CutsceneEnding::FlybyLegHidesFarBackground(leg), leg == 6) << leg;
        EXPECT_EQ(CutsceneEnding::FlybyLegHidesParallax(leg), leg == 3 || leg == 6) << leg;
    }
}

// The shipped stubs through the player: each end applies its chain and moves the game on.
class CutsceneEndingPlayerTest : public savetest::SaveTest {
protected:
    static constexpr double kFrame = 1.0 / 50.0;
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        // The full set is kept, because the count set below would otherwise stay in the shared
        // hooks for later tests.
        m_Hooks = StageFlowLinks::LevelHooks();
        StageFlowLinks::LevelHooks().drillFlybyCount = {};
        StageFlowLinks::LevelHooks().drillFlybyCount = [] { return 6; };
        ResetFlyby();
        m_Player = &InGameCutscenePlayer::Create();
    }
    void TearDown() override
    {
        StageFlowLinks::LevelHooks() = m_Hooks;
        ResetFlyby();
        GameSessionController::SetGameMode(GameSessionController::GAME_MODE::NORMAL);
        DifficultySettings::SetDifficultyLevel(0);
        SaveManager::ResetForTests();
    }
    // Puts the next flyby back at its first leg with no load pending. It serves inside loops too,
    // since the end of one case can set a flag and move the counter for the next.
    static void ResetFlyby()
    {
        GameSessionController::RIDUR_FLYBY_QUICK_LOAD() = false;
        GameSessionController::CREDITS_FLYBY_QUICK_LOAD = false;
        GameSessionController::FLYBY_LEVEL_INDEX = 0;
        GameSessionController::TestChunk.clear();
    }
    // Rounds to whole frames: 3.5 s is 175 frames of 0.02 s. The tests' times bracket events in
    // the shipped cutscenes, so a change to the length of one can break them.
    void Seconds(double s) { env.RunFrames(static_cast<int>(s / kFrame + 0.5), kFrame); }
    static bool Seen(ID id) { return InGameCutscenePlayer::HasPlayerSeenCutscene(id); }
    static void SetSeen(ID id) { InGameCutscenePlayer::SavePlayerSeenCutscene(id); }

    StageFlowLinks::Hooks m_Hooks;
    InGameCutscenePlayer* m_Player = nullptr;
};

TEST_F(CutsceneEndingPlayerTest, TheDrillBossEndingCompletesTheRunAndStartsTheDrillFlyby)
{
    m_Player->trueCutscenes = true;
    engine::LogCapture log;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::ZORID_OZAVUV_END, nullptr));
    // Together with the second more below this brackets the end: still playing at 2.5 s, over by
    // 3.5 s.
    Seconds(2.5);
    EXPECT_TRUE(m_Player->IsPlaying());
    EXPECT_EQ(GameSessionController::FLYBY_LEVEL_INDEX, 0) << "nothing moves before the end";
    Seconds(1.0);
    EXPECT_FALSE(m_Player->IsPlaying());
    EXPECT_TRUE(Seen(ID::ZORID_OZAVUV_END));
    EXPECT_FALSE(m_Player->trueCutscenes);
    EXPECT_TRUE(StageController::IsWorldComplete(ThemeId::DK_CASTLE));
    EXPECT_TRUE(log.Contains("cutscene scene change: drill flyby leg 1"));
    EXPECT_TRUE(GameSessionController::RIDUR_FLYBY_QUICK_LOAD());
    // The ending leaves index 0, logged as leg 1; setting that leg up then moves the counter to 1.
    EXPECT_EQ(GameSessionController::FLYBY_LEVEL_INDEX, 1);
    EXPECT_FALSE(log.Contains("SetGameStateToAfterCutscene: RIDUR_FLYBY")) << "not seen: the flyby plays";
}

// With the option on, the seen flyby (and in the hardest nightmare level the seen ambush) is passed
// at the end of the run's last cutscene.
TEST_F(CutsceneEndingPlayerTest, ASeenFlybyIsPassedAtTheRunsEnd)
{
    struct Case {
        ID ending;
        bool nightmare;
        bool ambushSeen;
        const char* change;
        int legAfter;
        bool drillLoaded;
    };
    // legAfter is read after the next leg was set up, so it is one more than the index the chain
    // leaves: 4 becomes leg 5 and counter 5. When the flyby is over the counter is back at 0, not
    // at the 6 that marks the end, and no drill level is pending.
    const Case cases[] = {
        {ID::ZORID_OZAVUV_END, false, false, "drill flyby ends", 0, false},
        {ID::ENCHANTRESS_END, false, true, "drill flyby ends", 0, false},
        // The hardest level goes to the ambush leg when the ambush is new, past it when seen.
        {ID::ZORID_OZAVUV_END_TRUE_FAIL, true, false, "drill flyby leg 5", 5, true},
        {ID::ZORID_OZAVUV_END, true, true, "black zirove level", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CutsceneObject::IdName(c.ending)) + (c.nightmare ? " hardest" : "") + (c.ambushSeen ? " ambush seen" : ""));
        ResetFlyby();
        InGameCutscenePlayer::SetSkippingSeenCutscenes(true);
        SetSeen(ID::RIDUR_FLYBY);
        // Written as a number rather than through SetSeen, which marks a key but does not clear
        // it: the second round leaves a 1 here and the third needs a 0.
        SaveManager::SetInt("PLAYER_HAS_SEEN_RIDUR_FLYBY_SMELT_AMBUSH", c.ambushSeen ? 1 : 0);
        GameSessionController::SetGameMode(c.nightmare ? GameSessionController::GAME_MODE::ZIROVEMARE : GameSessionController::GAME_MODE::NORMAL);
        DifficultySettings::SetDifficultyLevel(c.nightmare ? 10 : 0);
        engine::LogCapture log;
        ASSERT_TRUE(m_Player->PlayCutscene(c.ending, nullptr));
        Seconds(4.5);   // past the longest of the shipped endings (4 s)
        ASSERT_FALSE(m_Player->IsPlaying());
        EXPECT_TRUE(log.Contains("SetGameStateToAfterCutscene: RIDUR_FLYBY"));
        // The ambush after-state runs only in the last case, where both flags hold. The second
        // case has the ambush seen but runs at difficulty 0 in normal mode, so it stops after the
        // flyby.
        EXPECT_EQ(log.Contains("SetGameStateToAfterCutscene: RIDUR_FLYBY_SMELT_AMBUSH"), c.nightmare && c.ambushSeen);
        EXPECT_TRUE(log.Contains(std::string("cutscene scene change: ") + c.change));
        EXPECT_EQ(GameSessionController::FLYBY_LEVEL_INDEX, c.legAfter);
        EXPECT_EQ(GameSessionController::RIDUR_FLYBY_QUICK_LOAD(), c.drillLoaded);
    }
}

// A flyby leg skipped before the last ends the flyby and is not seen; the last leg watched is.
TEST_F(CutsceneEndingPlayerTest, AFlybyIsSeenOnlyAfterItsLastLeg)
{
    struct Case {
        int leg;
        bool skip;
        bool seen;
        const char* change;
    };
    // The first row is the telling one: the skip ends the whole flyby, yet no seen key may be
    // written. So the key has to be judged by the leg that was playing, 2, and not by the counter
    // a skip leaves, 6.
    const Case cases[] = {
        {2, true, false, "drill flyby ends"},
        {2, false, false, "drill flyby leg 3"},
        {6, false, true, "drill flyby ends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("leg " + std::to_string(c.leg) + (c.skip ? " skipped" : " watched"));
        SaveManager::SetInt("PLAYER_HAS_SEEN_RIDUR_FLYBY", 0);
        GameSessionController::RIDUR_FLYBY_QUICK_LOAD() = true;
        // The counter names the leg after the one on screen, so 2 means the second leg is playing,
        // and its end leads to index 2, logged as leg 3.
        GameSessionController::FLYBY_LEVEL_INDEX = c.leg;
        engine::LogCapture log;
        ASSERT_TRUE(m_Player->PlayCutscene(ID::RIDUR_FLYBY, nullptr));
        // A skip comes in the middle, at 1.5 s, and gets the same time again to finish; a watched
        // leg runs out within 3.5 s.
        Seconds(c.skip ? 1.5 : 3.5);
        if (c.skip) {
            ASSERT_TRUE(m_Player->IsSkippable());
            m_Player->SkipCutscene();
            Seconds(1.5);
        }
        ASSERT_FALSE(m_Player->IsPlaying());
        EXPECT_EQ(Seen(ID::RIDUR_FLYBY), c.seen);
        EXPECT_TRUE(log.Contains(std::string("cutscene scene change: ") + c.change));
    }
}

// The credits: the tower rises after the true ending only; the post-credits cutscene ends the
// end-of-game sequence and goes back to the title screen.
TEST_F(CutsceneEndingPlayerTest, CreditsCutscenesEndTheGameSequence)
{
    for (bool trueEnding : {false, true}) {
        SaveManager::SetInt("has tower of dusk risen", 0);
        m_Player->trueCutscenes = trueEnding;
        m_Player->SetGameStateToAfterCutscene(ID::CREDITS_PRE);
        EXPECT_EQ(SaveManager::GetInt("has tower of dusk risen", 0), trueEnding ? 1 : 0) << trueEnding;
    }
    engine::LogCapture log;
    m_Player->trueCutscenes = true;
    m_Player->isEndOfGameSequence = true;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::CREDITS_POST, nullptr));
    Seconds(1.5);
    ASSERT_TRUE(m_Player->IsPlaying());
    EXPECT_FALSE(m_Player->willPlayPostCreditsCutscene);
    m_Player->SkipCutscene();
    Seconds(1.5);
    ASSERT_FALSE(m_Player->IsPlaying());
    EXPECT_TRUE(log.Contains("SetGameStateToAfterCutscene: CREDITS_POST"));
    EXPECT_TRUE(log.Contains("cutscene scene change: title"));
    EXPECT_FALSE(m_Player->trueCutscenes);
    EXPECT_FALSE(m_Player->isEndOfGameSequence);
    EXPECT_TRUE(StageController::inTitleScreen) << "reset to the title screen";
    // The flag is static and TearDown leaves it alone, so the test puts it back itself.
    StageController::inTitleScreen = false;
}

// A skip during the credits roll takes the roll away and, a second later, lets the steps go on past
// it; the rest of the cutscene plays and ends at the title screen.
TEST_F(CutsceneEndingPlayerTest, ASkipDuringTheCreditsRollLandsOnTheStepAfterIt)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    CreditsInstall::BuildCanvasParts(canvas.GetObject());
    Credits* column = canvas.m_ScrollingCredits.Get();
    ASSERT_NE(column, nullptr);
    engine::LogCapture log;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::CREDITS_POST, nullptr));
    Seconds(1.8);   // its start delay, the display's slide and its swipe out
    ASSERT_TRUE(m_Player->HasFlag(InGameCutscenePlayer::IS_SCROLLING_CREDITS));
    ASSERT_TRUE(column->GetObject().ActiveSelf());
    m_Player->SkipCutscene();
    // Just short of the second that the steps wait after a skip. The column is already gone by
    // now, so these checks tell the end of the picture from the release of the steps; the next
    // second takes it to 1.9 s and past the wait.
    Seconds(0.9);
    EXPECT_TRUE(m_Player->IsPlaying()) << "the steps still wait for the roll";
    EXPECT_FALSE(m_Player->HasFlag(InGameCutscenePlayer::IS_SCROLLING_CREDITS));
    EXPECT_FALSE(column->GetObject().ActiveSelf()) << "the roll goes behind the swipe";
    EXPECT_FALSE(log.Contains("CUTSCENE DOING STEP 2"));
    Seconds(1.0);
    EXPECT_TRUE(m_Player->HasFlag(InGameCutscenePlayer::HAS_SEEN_SCROLLING_CREDITS));
    EXPECT_TRUE(log.Contains("CUTSCENE DOING STEP 2 SCREEN_EFFECT")) << "on past the roll, to the end text";
    EXPECT_FALSE(m_Player->IsSkippingSequence()) << "listening for the next skip";
    EXPECT_FALSE(log.Contains("cutscene scene change"));
    Seconds(2.5);
    EXPECT_TRUE(m_Player->IsPlaying()) << "the end text holds it until a press";
    EXPECT_TRUE(log.Contains("THE_END: the end text is shown"));
    // Nothing presses a key in this test, so the end text would go on holding the cutscene; it is
    // stopped by hand.
    m_Player->StopCutscene(true);
    StageController::inTitleScreen = false;
}

// The drill flyby keeps the camera from culling enemies while it plays, and only then; a flyby that
// changes the scene on a skip cannot be skipped while a screen transition runs.
TEST_F(CutsceneEndingPlayerTest, TheDrillFlybyHoldsTheCameraAndWaitsOutATransitionForItsSkip)
{
    for (ID id : {ID::RIDUR_FLYBY, ID::CREDITS_FLYBY}) {
        SCOPED_TRACE(CutsceneObject::IdName(id));
        ASSERT_TRUE(m_Player->PlayCutscene(id, nullptr));
        Seconds(0.5);
        EXPECT_EQ(SessionLink::DrillFlybyPlaying(), id == ID::RIDUR_FLYBY);
        EXPECT_EQ(m_Player->GetIsPlayingRidurFlyby(), id == ID::RIDUR_FLYBY);
        EXPECT_TRUE(m_Player->IsSkippable());
        Seconds(3.0);
        ASSERT_FALSE(m_Player->IsPlaying());
        EXPECT_FALSE(SessionLink::DrillFlybyPlaying());
        EXPECT_FALSE(m_Player->GetIsPlayingRidurFlyby());
        ResetFlyby();
    }
    ASSERT_TRUE(m_Player->PlayCutscene(ID::RIDUR_FLYBY, nullptr));
    Seconds(0.5);
    // Made in the middle of the flyby: its opening fade is the transition that blocks the skip,
    // and the same cutscene must be skippable again once the fade is done.
    TransitionController::RegisterTemplate();
    engine::Templates::Instantiate(TransitionController::kTemplateName);
    ASSERT_NE(TransitionController::Instance(), nullptr);
    ASSERT_TRUE(TransitionController::Instance()->IsFading()) << "a new controller opens with a fade";
    EXPECT_FALSE(m_Player->IsSkippable());
    // The limit of 200 frames is 4 s, so a fade that never ends fails the next check rather than
    // hanging the run.
    for (int i = 0; i < 200 && TransitionController::Instance()->IsFading(); ++i) env.RunFrame(kFrame);
    EXPECT_TRUE(m_Player->IsSkippable());
    m_Player->StopCutscene(true);
}

// The extra actors: the end text on the canvas for the post-credits cutscene, the four figures of the
// true ending around the camera; each stop destroys its own cutscene's actors, an interruption all.
TEST_F(CutsceneEndingPlayerTest, ExtraActorsAreMadeForTheirCutsceneAndGoWithItsStop)
{
    using P = InGameCutscenePlayer;
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    CreditsInstall::BuildCanvasParts(canvas.GetObject());
    engine::SceneObject& realEnchantress = world.CreateObject("enchantress boss");
    // The lookup hands out the test's own object, which the figure then replaces. It is cleared
    // again once the actors are made, since the lambda refers to an object of this test.
    CutsceneEnding::Stand().enchantressBossObject = [&realEnchantress] { return &realEnchantress; };

    m_Player->CreateAdditionalObjects(ID::VAULT_ENTRANCE);
    EXPECT_TRUE(m_Player->createdAdditionalObjects.empty()) << "other cutscenes have none";
    m_Player->CreateAdditionalObjects(ID::CREDITS_POST);
    m_Player->CreateAdditionalObjects(ID::ENCHANTRESS_END);
    CutsceneEnding::Stand().enchantressBossObject = {};
    // One end text plus four figures. They are kept in the order of making, which the indices 0 to
    // 4 below rely on.
    ASSERT_EQ(m_Player->createdAdditionalObjects.size(), 5u);
    EXPECT_FALSE(realEnchantress.ActiveSelf()) << "her figure stands in for her";

    struct Want {
        P::CUTSCENE_ADDITIONAL_OBJECT_ID kind;
        ID cutscene;
        engine::Vec2 at;   // local on the canvas for the end text, world for the figures (camera at 0, 0)
    };
    // Two figures stand 96 to either side of the camera and 32 up, the enchantress 100 below it
    // and the amulet on it. With the camera at the origin these world positions are also the
    // offsets from it.
    const Want wants[] = {
        {P::ADDITIONAL_OBJECT_THE_END_TEXT, ID::CREDITS_POST, {0.0f, 53.0f}},
        {P::ADDITIONAL_OBJECT_DELVAR, ID::ENCHANTRESS_END, {-96.0f, 32.0f}},
        {P::ADDITIONAL_OBJECT_RAVADA_VUZAZI, ID::ENCHANTRESS_END, {96.0f, 32.0f}},
        {P::ADDITIONAL_OBJECT_ENCHANTRESS, ID::ENCHANTRESS_END, {0.0f, -100.0f}},
        {P::ADDITIONAL_OBJECT_AMULET, ID::ENCHANTRESS_END, {0.0f, 0.0f}},
    };
    for (size_t i = 0; i < std::size(wants); ++i) {
        const P::AdditionalObject& made = m_Player->createdAdditionalObjects[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(made.kind, wants[i].kind);
        EXPECT_EQ(made.cutscene, wants[i].cutscene);
        ASSERT_NE(made.object.Get(), nullptr);
        const engine::Vec3 p = i == 0 ? made.object->LocalPosition() : made.object->Position();
        EXPECT_FLOAT_EQ(p.x, wants[i].at.x);
        EXPECT_FLOAT_EQ(p.y, wants[i].at.y);
    }
    EXPECT_EQ(m_Player->createdAdditionalObjects[0].object->Parent(), &canvas.GetObject());
    EXPECT_LT(m_Player->createdAdditionalObjects[2].object->LocalScale().x, 0.0f) << "the ally faces the hero";

    // Handles, not pointers: they turn false when the object is destroyed, which a raw pointer
    // could not show.
    engine::Handle<engine::SceneObject> endText = m_Player->createdAdditionalObjects[0].object;
    engine::Handle<engine::SceneObject> amulet = m_Player->createdAdditionalObjects[4].object;
    // With false, only the actors tagged with the given ID go, and none of these carries NONE.
    // With true, as in the next test, the ID does not narrow the choice.
    m_Player->DestroyAdditionalObjects(false, ID::NONE);
    EXPECT_EQ(m_Player->createdAdditionalObjects.size(), 5u) << "NONE selects nothing";
    m_Player->DestroyAdditionalObjects(false, ID::CREDITS_POST);
    env.RunFrame(kFrame);
    EXPECT_EQ(m_Player->createdAdditionalObjects.size(), 4u);
    EXPECT_FALSE(endText) << "destroyed with its cutscene";
    EXPECT_TRUE(amulet);
    // No cutscene is playing here, yet the stop still has to clear the four figures, whose
    // cutscene was never started.
    m_Player->StopCutscene(true);
    env.RunFrame(kFrame);
    EXPECT_TRUE(m_Player->createdAdditionalObjects.empty()) << "an interruption takes them all";
    EXPECT_FALSE(amulet);
}

// Actors left alive when the groups unload are named; the next stage's unload takes their groups.
TEST_F(CutsceneEndingPlayerTest, ActorsLeftWhenTheGroupsUnloadAreNamed)
{
    m_Player->CreateAdditionalObjects(ID::ENCHANTRESS_END);
    ASSERT_EQ(m_Player->createdAdditionalObjects.size(), 4u);
    engine::LogCapture log;
    // The unload names the actors still alive in the log, the amulet among them, so a forgotten
    // destroy can be found; the last line then clears them.
    m_Player->UnloadCutscenes(true, ID::NONE);
    EXPECT_TRUE(log.Contains("Cutscenes were unloaded but there are still undestroyed additional objects:"));
    EXPECT_TRUE(log.Contains("amulet figure"));
    m_Player->DestroyAdditionalObjects(true, ID::NONE);
}

// The end text holds the post-credits cutscene: presses during its clip do nothing; the first one
// after it fades the screen to black and the cutscene goes on to its end.
TEST_F(CutsceneEndingPlayerTest, TheEndTextWaitsForItsClipThenForAPress)
{
    // With SDL events off, the presses made below are the ones that reach the game, so their
    // timing against the clip is exact.
    engine::InputConfig config;
    config.listenToSdl = false;
    engine::InputSystem& input = world.AddSystem<engine::InputSystem>(config);
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    CreditsInstall::BuildCanvasParts(canvas.GetObject());
    engine::LogCapture log;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::CREDITS_POST, nullptr));
    ASSERT_EQ(m_Player->createdAdditionalObjects.size(), 1u);
    engine::Handle<engine::SceneObject> text = m_Player->createdAdditionalObjects[0].object;
    EXPECT_FALSE(text->ActiveSelf()) << "hidden until its step";
    Seconds(1.8);
    m_Player->SkipCutscene();   // past the roll
    // Waits for the log line and not for a fixed time, because the first press has to fall inside
    // the clip that has just started. The limit is 200 frames, or 4 s.
    for (int i = 0; i < 200 && !log.Contains("THE_END: the end text is shown"); ++i) env.RunFrame(kFrame);
    ASSERT_TRUE(log.Contains("THE_END: the end text is shown"));
    EXPECT_TRUE(text->ActiveSelf());
    EXPECT_FALSE(m_Player->IsSkippable());
    engine::UiImage* fade = canvas.m_CutsceneScreenFade.Get();
    ASSERT_NE(fade, nullptr);
    // Later siblings on the canvas draw on top, so the fade must come directly after the text to
    // cover it.
    EXPECT_EQ(text->SiblingIndex() + 1, fade->GetObject().SiblingIndex()) << "the fade draws over the text";
    Animated* anim = text->GetComponent<Animated>();
    ASSERT_NE(anim, nullptr);
    ASSERT_FALSE(anim->HasFinished());
    // The key is held for one frame and then released. This press falls inside the clip and must
    // be lost, not stored: a second later the clip is over and the log still shows no press.
    input.PressKey(engine::KeyCode::Z);
    env.RunFrame(kFrame);
    input.ReleaseKey(engine::KeyCode::Z);
    Seconds(1.0);
    EXPECT_TRUE(anim->HasFinished());
    EXPECT_FALSE(log.Contains("THE_END: pressed")) << "a press during the clip does not count";
    // A different key from the first press, so the wait is not tied to one key; what counts is
    // that the clip is over.
    input.PressKey(engine::KeyCode::ESCAPE);
    env.RunFrame(kFrame);
    input.ReleaseKey(engine::KeyCode::ESCAPE);
    EXPECT_TRUE(log.Contains("THE_END: pressed"));
    // The timeline after the press: by 1.1 s the screen is fully black, but step 3 waits another
    // half second; at 1.7 s it has begun, and a second later the cutscene is over.
    Seconds(1.1);
    EXPECT_TRUE(fade->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(fade->GetColor().a, 1.0f);
    EXPECT_FALSE(log.Contains("CUTSCENE DOING STEP 3")) << "half a second of real time after the fade";
    Seconds(0.6);
    EXPECT_TRUE(log.Contains("CUTSCENE DOING STEP 3 WAIT"));
    Seconds(1.0);
    EXPECT_FALSE(m_Player->IsPlaying());
    EXPECT_FALSE(text) << "the end text goes with its cutscene";
    StageController::inTitleScreen = false;
}

// The roll: the column, then the digging log; the thank-you starts when the log nears the top, and
// the roll ends when both have gone.
TEST_F(CutsceneEndingPlayerTest, TheDiggingLogRollsBetweenTheColumnAndTheThankYou)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    CreditsInstall::BuildCanvasParts(canvas.GetObject());
    DiggingLogUI* diggingLog = canvas.m_ScrollingDiggingLog.Get();
    Credits* thankYou = canvas.m_ScrollingThankyou.Get();
    ASSERT_NE(diggingLog, nullptr);
    ASSERT_NE(thankYou, nullptr);
    engine::LogCapture log;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::CREDITS_POST, nullptr));
    // Both are sampled each frame because the states in question pass: first the log alone, then
    // the log and the thank-you together. A look after the roll would find neither.
    bool logBeforeThankYou = false, thankYouWhileLogScrolls = false;
    // At most 10000 frames, or 200 s, so a roll that never ends fails the assert after the loop.
    for (int i = 0; i < 200 * 50 && !m_Player->HasFlag(InGameCutscenePlayer::HAS_SEEN_SCROLLING_CREDITS); ++i) {
        env.RunFrame(kFrame);
        if (diggingLog->IsScrolling() && !thankYou->IsScrolling()) logBeforeThankYou = true;
        if (diggingLog->IsScrolling() && thankYou->IsScrolling()) thankYouWhileLogScrolls = true;
    }
    ASSERT_TRUE(m_Player->HasFlag(InGameCutscenePlayer::HAS_SEEN_SCROLLING_CREDITS));
    EXPECT_TRUE(logBeforeThankYou);
    EXPECT_TRUE(thankYouWhileLogScrolls) << "the thank-you starts as the log nears the top";
    EXPECT_TRUE(log.Contains("credits roll: the column has left the top"));
    EXPECT_TRUE(log.Contains("credits roll: the digging log nears the top"));
    EXPECT_FALSE(diggingLog->GetObject().ActiveInHierarchy()) << "hidden once the roll ends";
    m_Player->StopCutscene(true);
}

// An actor file that does not read or holds nonsense is named and makes no actor.
TEST(CutsceneActorsTest, BadActorFilesAreNamedAndMakeNothing)
{
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    };
    // The bad rows fail at different depths: the syntax, the kind of the top value, a zero size, a
    // clip with zero frames. The plain row shows that the reader does not simply refuse whatever
    // it gets.
    const Case cases[] = {
        {"plain", R"({"name":"x","width":8,"height":8,"clip":"x glow","frames":2})", true},
        {"not json", "{no", false},
        {"not an object", "[1]", false},
        {"zero width", R"({"name":"x","width":0,"height":8})", false},
        {"no frames", R"({"name":"x","clip":"c","frames":0})", false},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        const auto asset = CutsceneActors::ActorAsset::FromFileText(c.text, "cutscenes/actors/BAD.json");
        EXPECT_EQ(asset != nullptr, c.ok) << c.what;
        if (!c.ok) {
            EXPECT_TRUE(log.Contains("cutscenes/actors/BAD.json")) << c.what;
        }
    }
    engine::LogCapture log;
    // nullopt stands for a file whose text could not be read; it gets a message of its own, which
    // names the path as well.
    EXPECT_EQ(CutsceneActors::ActorAsset::FromFileText(std::nullopt, "cutscenes/actors/GONE.json"), nullptr);
    EXPECT_TRUE(log.Contains("cutscene actor cutscenes/actors/GONE.json does not read"));
}

} // namespace cutscene_ending_test
