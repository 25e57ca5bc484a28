#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SessionFixture.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "save/SaveContext.hpp"
#include "stage/StageFlowLinks.hpp"

namespace {

class StageStepTest : public SessionTest {
protected:
    StageStepTest()
    {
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
    const Case cases[] = {
        {9990, 10, true, 2}, {9990, 9, true, 0}, {19999, 5, true, 2}, {9990, 20, false, 0}, {10000, -5, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " + " << c.dif);
        int healed = 0;
        StageFlowLinks::LevelHooks().heroWearsRegimentedArmour = [&] { return c.armour; };
        StageFlowLinks::LevelHooks().healHero = [&](int halfPips) { healed += halfPips; };
        StageController::TotalGemsCollectedInRun = c.total;
        StageController::UpdateGoldInRun(c.dif);
        EXPECT_EQ(healed, c.expectHeal);
    }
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
    SaveContext::SetSession(&runStage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DifficultySettings::SetFeature(DifficultySettings::ID::GEMS_REDUCE_OVER_TIME, c.feature);
        StageFlowLinks::LevelHooks().heroIsDead = [&] { return c.dead; };
        StageFlowLinks::LevelHooks().gemDecayHeld = [&] { return c.held; };
        StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
        StageController::GoldInRun = 10;
        for (int step = 0; step < 200; ++step) {
            ++stage.m_Timer;
            stage.DecayGems();
        }
        EXPECT_EQ(StageController::GoldInRun, c.expectGold);
        engine::Destroy(&stage.GetObject());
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

    stage.AdjustTimeScale(0.5f);
    stage.PauseGame(false);
    EXPECT_TRUE(stage.m_IsPaused);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0);
    stage.UnpauseGame();
    EXPECT_FALSE(stage.m_IsPaused);
    EXPECT_DOUBLE_EQ(engine::Time::TimeScale(), 0.5);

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        stage.m_LightningTimer = 0;
        std::vector<float> shakes;
        engine::EventToken token = 0;
        if (c.listener) token = StageController::OnDKCastleShakeEvent.Add([&](float s) { shakes.push_back(s); });
        engine::Random::InitState(5);
        engine::RandomDrawRecorder draws;
        StepFixed(1000);
        if (c.listener) StageController::OnDKCastleShakeEvent.Remove(token);

        const std::vector<engine::DrawRecord>& d = draws.Draws();
        if (c.theme == THEME_ID::MUSHROOM) {
            EXPECT_TRUE(d.empty());
            EXPECT_TRUE(shakes.empty());
            continue;
        }
        if (c.theme == THEME_ID::DK_CASTLE) {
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
            if (c.listener) EXPECT_GT(shakes.size(), 100u);
            continue;
        }
        // The crystal core: no draw in the first 450 steps, then one-in-60 draws; a bolt takes the
        // mirroring draw and the pool's variant draw would follow (no pool here).
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(d[0].a, 0.0);
        EXPECT_EQ(d[0].b, 60.0);
        for (size_t i = 0; i < d.size(); ++i) {
            if (d[i].b == 60.0 && d[i].result == 0.0) {
                ASSERT_LT(i + 1, d.size());
                EXPECT_EQ(d[i + 1].b, 2.0) << "the bolt's mirroring follows its chance";
            }
        }
        int chanceDraws = 0;
        for (const engine::DrawRecord& r : d) chanceDraws += r.b == 60.0 ? 1 : 0;
        EXPECT_GE(chanceDraws, 1);
        EXPECT_LE(chanceDraws, 1000 - 450);
    }
    StageController::Theme = THEME_ID::MUSHROOM;
}
