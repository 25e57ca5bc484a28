/*
 * Checks the parts of the stage's fixed and frame steps that count gems, stop time, draw random
 * numbers and animate theme materials. Gem totals, theme, features and time scale live in statics,
 * so tests set them before a case and restore them after it. Hooks in StageFlowLinks stand in for
 * the hero and the canvas, which lets a test say whether the hero is dead and record what the
 * stage reports. Some tests call one step directly with a timer they set, while others run whole
 * world steps and read the timer the stage keeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "SessionFixture.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Random.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "engine/core/World.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "save/SaveContext.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

class StageStepTest : public SessionTest {
protected:
    StageStepTest()
    {
        // Links and run counters are cleared both before and after a test, so that neither an
        // earlier test nor this one can leak a hook or a gem count. The hooks mostly capture
        // locals by reference and must not outlive them.
        StageFlowLinks::Reset();
        StageController::GoldInRun = 0;
        StageController::TotalGemsCollectedInRun = 0;
    }
    ~StageStepTest() override
    {
        StageFlowLinks::Reset();
        StageController::GoldInRun = 0;
        StageController::TotalGemsCollectedInRun = 0;
        engine::Time::SetTimeScale(1.0);
    }
};

TEST_F(StageStepTest, GoldInRunNeverGoesBelowZeroAndOnlyGainsCount)
{
    struct Case {
        int gold;
        int total;
        int dif;
        int expectGold;
        int expectTotal;
    };
    // A loss larger than the purse stops at zero: 3 - 5 gives 0, not -2. The running total ignores
    // losses and stays at 10, while a gain of 4 raises both, to 7 and 14.
    const Case cases[] = {{3, 10, -5, 0, 10}, {3, 10, 4, 7, 14}, {0, 0, -3, 0, 0}, {100, 50, -3, 97, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gold << " " << c.dif);
        StageController::GoldInRun = c.gold;
        StageController::TotalGemsCollectedInRun = c.total;
        StageController::UpdateGoldInRun(c.dif);
        EXPECT_EQ(StageController::GoldInRun, c.expectGold);
        EXPECT_EQ(StageController::TotalGemsCollectedInRun, c.expectTotal);
    }
}

// The lifetime statistics count every gain, never a loss.
TEST_F(StageStepTest, GemGainsReachTheLifetimeStatistics)
{
    DigResults& stats = world.CreateObject("Stats").AddComponent<DigResults>();
    // The statistics may not start at zero, so the test compares the difference: +7, -5 and 0 add
    // exactly 7.
    const int before = stats.TotalGoldCollected();
    StageController::GoldInRun = 20;
    StageController::UpdateGoldInRun(7);
    StageController::UpdateGoldInRun(-5);
    StageController::UpdateGoldInRun(0);
    EXPECT_EQ(stats.TotalGoldCollected() - before, 7);
    engine::Destroy(&stats.GetObject());
}

TEST_F(StageStepTest, TheRegimentedArmourHealsAtEveryTenThousandGems)
{
    struct Case {
        int total;
        int dif;
        bool armour;
        int expectHeal;
    };
    // The heal depends on the total passing a multiple of 10000, not on landing on it: 19999 + 5 =
    // 20004 heals, 9990 + 9 = 9999 does not. In the last case the total already stands on 10000,
    // but a loss leaves it unmoved, so no mark is passed and no second heal is given.
    const Case cases[] = {
        {9990, 10, true, 2}, {9990, 9, true, 0}, {19999, 5, true, 2}, {9990, 20, false, 0}, {10000, -5, true, 0},
    };
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(testing::Message() << c.total << " + " << c.dif);
        int healed = 0;
        StageFlowLinks::LevelHooks().heroWearsRegimentedArmour = [&] { return c.armour; };
        StageFlowLinks::LevelHooks().healHero = [&](int halfPips) { healed += halfPips; };
        StageController::TotalGemsCollectedInRun = c.total;
        StageController::UpdateGoldInRun(c.dif);
        EXPECT_EQ(healed, c.expectHeal);
    }
}

// The armour's heal is heard: the health pickup's sound, once per heal.
TEST_F(StageStepTest, TheRegimentedArmoursHealPlaysTheHealthPickupSound)
{
    // The clip is synthesised from a default tone, so no sound file is needed. Its entry has to
    // bear the exact name the stage plays, or the manager would have nothing to find.
    engine::ToneDescription tone;
    auto& sound = world.CreateObject("Sound Manager")
                      .AddComponent<SoundManager>(std::vector<SoundManager::SOUND>{{"player_pickup_health",
                                                                                  {engine::AudioClip::Synthesize("heal", tone, 8000)}}},
                                                  std::vector<SoundManager::SOUND>{});
    StageFlowLinks::LevelHooks().heroWearsRegimentedArmour = [] { return true; };
    StageFlowLinks::LevelHooks().healHero = [](int) {};
    // The first 5 gems bring the total to 9995 and must stay silent; the next 5 reach 10000 and
    // sound.
    StageController::TotalGemsCollectedInRun = 9990;
    StageController::UpdateGoldInRun(5);
    EXPECT_FALSE(sound.IsSoundPlaying("player_pickup_health"));
    StageController::UpdateGoldInRun(5);
    EXPECT_TRUE(sound.IsSoundPlaying("player_pickup_health"));
}

TEST_F(StageStepTest, GemsDecayEveryHundredStepsWhileTheHeroCanAct)
{
    struct Case {
        const char* what;
        bool feature;
        bool dead;
        bool held;
        int expectGold;
    };
    // Each decay takes 3 gems, at timer 100 and again at 200, so 10 falls to 7 and then to 4. With
    // the feature off, a dead hero or a held decay the purse keeps its 10.
    const Case cases[] = {
        {"the feature off", false, false, false, 10},
        {"two decays in 200 steps", true, false, false, 4},
        {"the hero dead", true, true, false, 10},
        {"a shop or a pan", true, false, true, 10},
    };
    // Features are off in the hub.
    struct RunStage : ISessionState {
        int Stage() const override { return 1; }
    } runStage;
    // The session is a local object, so it is taken out again before the test returns.
    SaveContext::SetSession(&runStage);
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.what);
        DifficultySettings::SetFeature(DifficultySettings::ID::GEMS_REDUCE_OVER_TIME, c.feature);
        StageFlowLinks::LevelHooks().heroIsDead = [&] { return c.dead; };
        StageFlowLinks::LevelHooks().gemDecayHeld = [&] { return c.held; };
        StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
        StageController::GoldInRun = 10;
        // DecayGems only reads the timer, so the loop advances it first, as the stage's own step
        // would, and the values run from 1 to 200.
        for (int step = 0; step < 200; ++step) {
            ++stage.m_Timer;
            stage.DecayGems();
        }
        EXPECT_EQ(StageController::GoldInRun, c.expectGold);
        engine::Destroy(&stage.GetObject());
        // Lets the destroyed stage go before the next case creates another one.
        RunFrame(0.02);
    }
    DifficultySettings::SetFeature(DifficultySettings::ID::GEMS_REDUCE_OVER_TIME, false);
    SaveContext::SetSession(nullptr);
}

TEST_F(StageStepTest, PausingStopsTimeAndRestoresATemporaryScale)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    // A dead hero cannot pause.
    bool dead = true;
    StageFlowLinks::LevelHooks().heroIsDead = [&] { return dead; };
    stage.PauseGame(false);
    EXPECT_FALSE(stage.m_IsPaused);
    dead = false;

    // A scale of 0.5 is a temporary one that a pause has to remember: time goes to 0 and comes
    // back to 0.5, not to the normal speed.
    stage.AdjustTimeScale(0.5f);
    stage.PauseGame(false);
    EXPECT_TRUE(stage.m_IsPaused);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0);
    stage.UnpauseGame();
    EXPECT_FALSE(stage.m_IsPaused);
    EXPECT_DOUBLE_EQ(engine::Time::TimeScale(), 0.5);

    // A scale of 1 means that no temporary scale is set, so the end of a pause returns to the game
    // speed.
    stage.AdjustTimeScale(1.0f);
    stage.PauseGame(false);
    stage.UnpauseGame();
    EXPECT_DOUBLE_EQ(engine::Time::TimeScale(), StageLink::GameSpeed());
}

TEST_F(StageStepTest, ScreenshotFoldersAreJoinedUnderTheUserDir)
{
    const std::filesystem::path user = std::filesystem::path("user") / "dir";
    const struct {
        int mode;
        // Mode 7 has no folder of its own and falls back to the one for mode 0.
        const char* folder;
    } cases[] = {{0, "HUD"}, {1, "NO_HUD"}, {2, "IOS_HUD"}, {7, "HUD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::filesystem::path folder = StageController::ScreenshotFolder(user, c.mode);
        EXPECT_EQ(folder, user / "screenshots" / c.folder);
        EXPECT_EQ(folder.string().find(".."), std::string::npos);
        EXPECT_EQ(folder.string().find('\\'), std::string::npos);
    }
}

} // namespace

// The stage step's own draws, in their order: a dark-castle step draws for a shake and, only when
// someone listens, its strength; the crystal core draws for lightning once the sky has been quiet
// for 450 steps, in its own room, with the bolt's mirroring; other themes draw nothing.
TEST_F(StageStepTest, TheStepsThemeDrawsComeInTheirOrder)
{
    using THEME_ID = StageController::THEME_ID;
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& core = MakeLevel({0.0f, 0.0f}, "Level core(0)");
    // Lightning needs the room as well as the theme: the current level has to be the crystal core
    // itself for the sky to draw at all.
    core.m_SpecialType = SpecialRoomType::CRYSTAL_CORE;
    stage.m_CurrentLevel = &core;
    struct Case {
        const char* what;
        THEME_ID theme;
        bool listener;
    };
    const Case cases[] = {
        {"dark castle, heard", THEME_ID::DK_CASTLE, true},
        {"dark castle, unheard", THEME_ID::DK_CASTLE, false},
        {"crystal core", THEME_ID::CHRYSTAL_CORE, false},
        {"mushroom", THEME_ID::MUSHROOM, true},
        {"magic landfill", THEME_ID::MAGIC_LANDFILL, true},
    };
    // The theme materials' steps (camera parameters, colour swap) run between the draws and add none.
    stage.m_ExtraMaterialsReady = true;
    for (int i = 0; i < 4; ++i) stage.m_ExtraMaterials.push_back(StageController::MakeThemeMaterial("extra"));
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    stage.m_Camera = &camera;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        // The stage is shared by the cases, so the quiet time is set back to zero and the 450
        // steps count from the start of this case.
        stage.m_LightningTimer = 0;
        std::vector<float> shakes;
        engine::EventToken token = 0;
        if (c.listener) token = StageController::OnDKCastleShakeEvent.Add([&](float s) { shakes.push_back(s); });
        // The seed comes before the recorder and makes the draws the same on each run, so the
        // counts checked below cannot vary by chance.
        engine::Random::InitState(5);
        engine::RandomDrawRecorder draws;
        StepFixed(1000);
        // The listener writes into this case's own vector, so it has to leave before the vector
        // does. Its removal also makes the next case unheard, which decides whether a strength is
        // drawn.
        if (c.listener) StageController::OnDKCastleShakeEvent.Remove(token);

        const std::vector<engine::DrawRecord>& d = draws.Draws();
        if (c.theme == THEME_ID::MUSHROOM || c.theme == THEME_ID::MAGIC_LANDFILL) {
            EXPECT_TRUE(d.empty());
            EXPECT_TRUE(shakes.empty());
            if (c.theme == THEME_ID::MAGIC_LANDFILL) {
                // The landfill's materials follow the camera at 1/200 of its position, so a camera
                // at x = 100 would give 0.5.
                const engine::Vec3 at = camera.GetObject().Position();
                EXPECT_FLOAT_EQ(stage.m_ExtraMaterials[0]->GetFloat("_CamXPos"), at.x / 200.0f);
                EXPECT_FLOAT_EQ(stage.m_ExtraMaterials[0]->GetFloat("_CamYPos"), at.y / 200.0f);
            }
            continue;
        }
        if (c.theme == THEME_ID::DK_CASTLE) {
            // Reads the record back step by step. Each step opens with a whole number from the
            // range 0 to 6, and a 0 means a shake. If someone listens, the strength follows at
            // once and both entries belong to the same step: 3, 0, 5.2, 1 would be three steps
            // with one shake of 5.2. Unheard, the 0 stands alone.
            size_t i = 0;
            int steps = 0;
            size_t heard = 0;
            while (i < d.size()) {
                ASSERT_EQ(d[i].kind, engine::DrawKind::RANGE_INT);
                EXPECT_EQ(d[i].a, 0.0);
                EXPECT_EQ(d[i].b, 6.0);
                ++steps;
                if (d[i].result == 0.0 && c.listener) {
                    ASSERT_LT(i + 1, d.size());
                    EXPECT_EQ(d[i + 1].kind, engine::DrawKind::RANGE_FLOAT);
                    EXPECT_EQ(d[i + 1].a, 4.0);
                    EXPECT_EQ(d[i + 1].b, 8.0);
                    ASSERT_LT(heard, shakes.size());
                    EXPECT_FLOAT_EQ(shakes[heard++], static_cast<float>(d[i + 1].result));
                    i += 2;
                } else {
                    ++i;
                }
            }
            EXPECT_EQ(steps, 1000);
            EXPECT_EQ(heard, shakes.size());
            // One step in six shakes, so about 167 are expected in 1000 steps; 100 leaves a wide
            // margin.
            if (c.listener) { EXPECT_GT(shakes.size(), 100u); }
            continue;
        }
        // The crystal core: no draw in the first 450 steps, then one-in-60 draws; a bolt takes the
        // mirroring draw and the pool's variant draw would follow (no pool here).
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(d[0].a, 0.0);
        EXPECT_EQ(d[0].b, 60.0);
        // The upper bound tells the two kinds of draw apart: 60 is the chance of a bolt, 2 its
        // mirroring. A chance that comes up 0 must be followed directly by the mirroring draw.
        for (size_t i = 0; i < d.size(); ++i) {
            if (d[i].b == 60.0 && d[i].result == 0.0) {
                ASSERT_LT(i + 1, d.size());
                EXPECT_EQ(d[i + 1].b, 2.0) << "the bolt's mirroring follows its chance";
            }
        }
        int chanceDraws = 0;
        for (const engine::DrawRecord& r : d) {
            chanceDraws += r.b == 60.0 ? 1 : 0;
            EXPECT_TRUE(r.b == 60.0 || r.b == 2.0) << "only the lightning draws";
        }
        // The colour swap ran alongside: material 2 has moved on five times in 1000 steps.
        EXPECT_NE(stage.m_ExtraMaterials[2]->GetInt("_ColorSwapOrigin"), 0);
        EXPECT_GE(chanceDraws, 1);
        // The first 450 steps draw nothing, which leaves at most 550 steps for a chance draw.
        EXPECT_LE(chanceDraws, 1000 - 450);
    }
    StageController::Theme = THEME_ID::MUSHROOM;
    stage.m_Camera = nullptr;
}

// The crystal core's four theme materials swap colours on a 200-step cycle read before the step's
// count: material 2 moves on and fades in over 15 steps, then the other three do.
TEST_F(StageStepTest, TheCrystalCoreColoursCycleEveryTwoHundredSteps)
{
    StageController::Theme = StageController::THEME_ID::CHRYSTAL_CORE;
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    stage.m_ExtraMaterialsReady = true;
    for (int i = 0; i < 4; ++i) stage.m_ExtraMaterials.push_back(StageController::MakeThemeMaterial("extra"));
    // The built stage's starting pairs.
    stage.StartRoutine(stage.BuildLevels());
    RunFrame(0.0);
    // The first number is the colour a material fades from, the second the one it fades to.
    // Colours run 1, 2, 3 and back to 1, so the pair (2, 3) is followed by (3, 1) and then (1, 2).
    auto pair = [&](int i) {
        const engine::Material& m = *stage.m_ExtraMaterials[static_cast<size_t>(i)];
        return std::pair{m.GetInt("_ColorSwapOrigin"), m.GetInt("_ColorSwapTarget")};
    };
    auto intensity = [&](int i) { return stage.m_ExtraMaterials[static_cast<size_t>(i)]->GetFloat("_Intensity"); };
    EXPECT_EQ(pair(2), (std::pair{2, 3}));
    EXPECT_EQ(pair(3), (std::pair{1, 2}));
    EXPECT_EQ(pair(0), (std::pair{1, 2}));

    ASSERT_EQ(stage.m_Timer, 0);
    StepFixed(1);   // cycle step 0
    EXPECT_EQ(pair(2), (std::pair{3, 1}));
    EXPECT_FLOAT_EQ(intensity(2), 0.0f);
    // Fifteen steps have now run, but the first one read the timer as 0, so this one reads 14. The
    // fade stands at 14/15 and is complete one step later, just as the other three begin theirs.
    StepFixed(14);   // cycle step 14
    EXPECT_FLOAT_EQ(intensity(2), 14.0f / 15.0f);
    EXPECT_EQ(pair(3), (std::pair{1, 2}));
    StepFixed(1);   // cycle step 15: the other three move on from material 3's colour
    for (int i : {3, 0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pair(i), (std::pair{2, 3}));
        EXPECT_FLOAT_EQ(intensity(i), 0.0f);
    }
    EXPECT_FLOAT_EQ(intensity(2), 1.0f);
    StepFixed(15);   // cycle step 30
    for (int i : {3, 0, 1}) EXPECT_FLOAT_EQ(intensity(i), 1.0f);
    // 1 + 14 + 1 + 15 = 31 steps have run, and 169 more make 200, so the last of them reads 199
    // and the next one starts the cycle again at 0.
    StepFixed(169);   // cycle steps 31 to 199 change nothing
    EXPECT_EQ(pair(2), (std::pair{3, 1}));
    EXPECT_FLOAT_EQ(intensity(0), 1.0f);
    StepFixed(1);   // the next cycle: 3 wraps to 1
    EXPECT_EQ(pair(2), (std::pair{1, 2}));
    StageController::Theme = StageController::THEME_ID::MUSHROOM;
}

TEST_F(StageStepTest, CursedSpikesPulseWhileSpikesDealMoreDamage)
{
    struct RunStage : ISessionState {
        int Stage() const override { return 1; }
    } runStage;
    SaveContext::SetSession(&runStage);
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    ASSERT_TRUE(stage.m_CursedSpikeMaterial);
    StepFixed(3);
    EXPECT_FLOAT_EQ(stage.m_CursedSpikeMaterial->GetFloat("_Intensity"), 0.0f) << "the feature is off";
    DifficultySettings::SetFeature(DifficultySettings::ID::SPIKES_DEAL_MORE_DAMAGE, true);
    float low = 1.0f;
    float high = 0.0f;
    // The pulse repeats about every 25 steps (2 pi / 0.25), so 40 steps cover more than one full
    // wave and meet both its lowest and its highest point.
    for (int step = 0; step < 40; ++step) {
        StepFixed(1);
        const float value = stage.m_CursedSpikeMaterial->GetFloat("_Intensity");
        // The sine is moved into 0 to 1 and then stretched over 0.25 to 0.70. A timer of 4 gives
        // sin(1) = 0.841, then 0.921, then about 0.664. The timer is read after the step has
        // counted, unlike in the colour cycle.
        const float expected = (std::sin(static_cast<float>(stage.m_Timer) * 0.25f) * 0.5f + 0.5f) * 0.45f + 0.25f;
        EXPECT_NEAR(value, expected, 1e-5f) << "step " << stage.m_Timer;
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // Samples lie 0.25 radians apart, so one falls within 0.125 of each extreme and misses it by
    // less than 0.002. That is why bounds of 0.01 are enough.
    EXPECT_GE(low, 0.25f);
    EXPECT_LT(low, 0.26f);
    EXPECT_LE(high, 0.70f);
    EXPECT_GT(high, 0.69f);
    DifficultySettings::SetFeature(DifficultySettings::ID::SPIKES_DEAL_MORE_DAMAGE, false);
    SaveContext::SetSession(nullptr);
}

TEST_F(StageStepTest, GemDecayFlashesTheCounterOnlyWhenItLowersTheGems)
{
    struct RunStage : ISessionState {
        int Stage() const override { return 1; }
    } runStage;
    SaveContext::SetSession(&runStage);
    DifficultySettings::SetFeature(DifficultySettings::ID::GEMS_REDUCE_OVER_TIME, true);
    const struct {
        int gold;
        int expectGold;
        int expectFlashes;
    } cases[] = {{0, 0, 0}, {2, 0, 1}, {10, 7, 1}};
    for (const auto& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.gold);
        int flashes = 0;
        StageFlowLinks::LevelHooks().gemCounterDecayed = [&](engine::Color colour, int solid, int flash, int frequency) {
            ++flashes;
            EXPECT_EQ(colour, (engine::Color{173.0f / 255.0f, 0.0f, 1.0f, 1.0f}));
            EXPECT_EQ(solid, 10);
            EXPECT_EQ(flash, 15);
            EXPECT_EQ(frequency, 5);
            // Checked inside the hook because the order matters: the purse is lowered first, and
            // only then is the counter told.
            EXPECT_EQ(StageController::GoldInRun, c.expectGold) << "the counter reads the lowered gems";
        };
        StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
        StageController::GoldInRun = c.gold;
        // A decay is due at 100. Neither direct call moves the timer, so the call during the pan
        // and the one after it see the same due step, and only the pan can explain why the first
        // does nothing.
        stage.m_Timer = 100;
        // Not while the camera pans between levels.
        CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
        stage.m_Camera = &camera;
        camera.m_Panning = true;
        stage.DecayGems();
        EXPECT_EQ(StageController::GoldInRun, c.gold);
        camera.m_Panning = false;
        stage.DecayGems();
        EXPECT_EQ(StageController::GoldInRun, c.expectGold);
        EXPECT_EQ(flashes, c.expectFlashes);
        engine::Destroy(&camera.GetObject());
        engine::Destroy(&stage.GetObject());
        RunFrame(0.02);
    }
    DifficultySettings::SetFeature(DifficultySettings::ID::GEMS_REDUCE_OVER_TIME, false);
    SaveContext::SetSession(nullptr);
}

// The canvas hears of a pause once the game is paused and of its end once it runs again.
TEST_F(StageStepTest, PausingAndUnpausingTellTheCanvas)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    std::vector<std::string> told;
    // The hook records the state it finds when it is called. Had the stage told the canvas before
    // setting its flag and stopping time, the entry would read differently and the comparison at
    // the end would fail.
    StageFlowLinks::LevelHooks().pausedGame = [&] {
        told.push_back(stage.m_IsPaused && engine::Time::TimeScale() == 0.0 ? "paused" : "paused too early");
    };
    StageFlowLinks::LevelHooks().unpausedGame = [&] {
        told.push_back(!stage.m_IsPaused && engine::Time::TimeScale() > 0.0 ? "unpaused" : "unpaused too early");
    };
    bool dead = true;
    StageFlowLinks::LevelHooks().heroIsDead = [&] { return dead; };
    stage.PauseGame(false);
    EXPECT_TRUE(told.empty()) << "a refused pause tells nobody";
    dead = false;
    stage.PauseGame(false);
    stage.UnpauseGame();
    EXPECT_EQ(told, (std::vector<std::string>{"paused", "unpaused"}));
}

// An open message pop-up holds the frame step before its keys and its time recovery.
TEST_F(StageStepTest, AnOpenMessagePopupHoldsTheTimeRecovery)
{
    world.CreateObject("Stage Controller").AddComponent<StageController>();
    bool open = true;
    StageFlowLinks::LevelHooks().messagePopupOpen = [&] { return open; };
    // Time stands still although nobody has paused the game. The stage's frame step normally
    // brings the game speed back in that state, so a scale that stays at 0 shows that the step
    // stopped at the pop-up.
    engine::Time::SetTimeScale(0.0);
    RunFrame(0.02);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0);
    open = false;
    RunFrame(0.02);
    EXPECT_DOUBLE_EQ(engine::Time::TimeScale(), StageLink::GameSpeed());
}
