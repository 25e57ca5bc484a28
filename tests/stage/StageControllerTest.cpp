/*
 * Checks how a stage controls time, resets objects, picks themes and serves the generator. Freeze
 * requests go through TimeScaleBypass into the current stage's list, and the stage's own frame
 * turns that list into a time scale, so most time checks follow a RunFrame. Theme, stage number
 * and game speed are static, so TearDown puts them back for the next test.
 */
#include <fstream>

#include "engine/assets/Assets.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

using engine::Vec3;
using CATEGORY = TimeScaleBypass::CATEGORY;
using THEME_ID = StageController::THEME_ID;

namespace {
class StageControllerTest : public engine::test::WorldTest {
protected:
    // Declared before stage, because members are initialised in declaration order and the
    // component needs its object.
    engine::SceneObject& stageObject = world.CreateObject("Stage Controller");
    StageController& stage = stageObject.AddComponent<StageController>();

    void TearDown() override
    {
        StageController::Theme = THEME_ID::MUSHROOM;
        StageController::Stage = 0;
        StageLink::GameSpeed() = 1.0f;
    }
};
} // namespace

TEST_F(StageControllerTest, RegistersAsTheCurrentStageWhileItLives)
{
    EXPECT_EQ(StageController::Instance(), &stage);
    EXPECT_EQ(StageLink::Current(), &stage);
    engine::Destroy(&stageObject);
    // Destruction takes effect with the frame, so the registrations are checked only after it.
    RunFrame(0.02);
    EXPECT_EQ(StageController::Instance(), nullptr);
    EXPECT_EQ(StageLink::Current(), nullptr);
}

TEST_F(StageControllerTest, FreezesHoldTheWorldUntilEveryIdIsReleased)
{
    // A speed other than 1 shows that thawing restores the game speed and not simply a scale of 1.
    StageLink::GameSpeed() = 0.75f;
    engine::SceneObject& uiObject = world.CreateObject("item presentation");
    uiObject.SetTag("UI");
    TimeScaleBypass& ui = uiObject.AddComponent<TimeScaleBypass>();
    TimeScaleBypass& other = world.CreateObject("flash").AddComponent<TimeScaleBypass>();
    int uiFrames = 0;
    int otherFrames = 0;
    ui.m_FreezeEvent.Add([&] { ++uiFrames; });
    other.m_FreezeEvent.Add([&] { ++otherFrames; });
    RunFrame(0.02);
    const int timerBefore = stage.Timer();

    TimeScaleBypass::FreezeGame("A", CATEGORY::ALL);
    // With an ALL and a UI_ONLY freeze held together, the freeze event reaches only the bypass on
    // the object tagged UI, once per frozen frame.
    TimeScaleBypass::FreezeGame("B", CATEGORY::UI_ONLY);
    RunFrame(0.02);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0);
    EXPECT_EQ(stage.Timer(), timerBefore);   // no fixed steps while frozen
    EXPECT_EQ(uiFrames, 1);
    EXPECT_EQ(otherFrames, 0);

    // Releasing one id is not enough: B is still held, so the next frame must write 0 again.
    TimeScaleBypass::UnfreezeGame("A");
    engine::Time::SetTimeScale(1.0);   // someone else's attempt is undone by the stage's frame
    RunFrame(0.02);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0);
    EXPECT_EQ(uiFrames, 2);

    TimeScaleBypass::UnfreezeGame("B");
    // The list is empty as soon as the last id is released, but the time scale comes back only
    // with the stage's next frame.
    EXPECT_TRUE(stage.m_FreezeList.empty());
    RunFrame(0.02);
    EXPECT_FLOAT_EQ(static_cast<float>(engine::Time::TimeScale()), 0.75f);
    EXPECT_EQ(uiFrames, 2);
    // At a speed of 0.75 this frame brings 0.075 s of scaled time, so fixed steps run and the
    // timer moves again.
    RunFrame(0.1);
    EXPECT_GT(stage.Timer(), timerBefore);
}

TEST_F(StageControllerTest, PausedStageLeavesTheTimeScaleAlone)
{
    TimeScaleBypass::FreezeGame("death", CATEGORY::ALL);
    TimeScaleBypass::UnfreezeGame("death");
    // The freeze was taken and released before any frame ran, so the scale is still 0 although
    // nothing holds it. A paused stage leaves it there, and the first frame after the pause raises
    // it to 1.
    stage.m_IsPaused = true;
    RunFrame(0.02);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0);
    stage.m_IsPaused = false;
    RunFrame(0.02);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0);
}

TEST_F(StageControllerTest, NextSceneStartsWithNoFreezes)
{
    TimeScaleBypass::FreezeGame("shop", CATEGORY::ALL);
    // The freeze is deliberately not released. If it carried over, the next stage would stand
    // still with nobody left to let it go.
    engine::Destroy(&stageObject);
    RunFrame(0.02);
    StageController& next = world.CreateObject("next stage").AddComponent<StageController>();
    EXPECT_TRUE(next.m_FreezeList.empty());
    EXPECT_FALSE(TimeScaleBypass::IsHeld("shop"));
    RunFrame(0.02);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0);
}

TEST_F(StageControllerTest, ContinuousObjectsAreResetDeactivatedAndReactivated)
{
    engine::SceneObject& tide = world.CreateObject("lava tide");
    tide.SetPosition(Vec3{0, -500, 0});
    Reset& reset = tide.AddComponent<Reset>();
    std::vector<std::string> calls;
    reset.m_DeactivateEvent.Add([&] { calls.push_back("off"); });
    reset.m_ReactivateEvent.Add([&] { calls.push_back("on"); });
    // After this frame the stage lists the object, and -500 is the height that a reset must bring
    // back.
    RunFrame(0.02);
    ASSERT_EQ(stage.m_ResetContinuousObjects.size(), 1u);

    tide.SetPosition(Vec3{0, -100, 0});
    stage.ResetContinuousObjects();
    EXPECT_EQ(tide.Position(), Vec3(0, -500, 0));
    stage.DeactivateContinuousObjects();
    stage.ReactivateContinuousObjects(20);
    EXPECT_EQ(calls, (std::vector<std::string>{"off", "on"}));

    engine::Destroy(&tide);
    // The stage must drop a destroyed object from its list, or later resets would reach an object
    // that no longer exists.
    RunFrame(0.02);
    EXPECT_TRUE(stage.m_ResetContinuousObjects.empty());
}

TEST_F(StageControllerTest, TiersHealthAndTheme)
{
    // GetTier counts from 0 and GetTierForTheme from 1, so HIVE is 2 in the one and 3 in the
    // other.
    struct Case { THEME_ID theme; int tierIndex; int tierNumber; };
    const Case cases[] = {{THEME_ID::MUSHROOM, 0, 1}, {THEME_ID::SMELT_WORKS, 1, 2}, {THEME_ID::WATER, 1, 2},
                          {THEME_ID::HIVE, 2, 3}, {THEME_ID::MAGIC_LANDFILL, 2, 3}, {THEME_ID::DK_CASTLE, 3, 4},
                          {THEME_ID::CHRYSTAL_CORE, 4, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(stage.GetTier(c.theme), c.tierIndex);
        EXPECT_EQ(StageController::GetTierForTheme(c.theme), c.tierNumber);
    }
    // A value outside the table above is expected to fall back to index 0, the same as MUSHROOM.
    EXPECT_EQ(stage.GetTier(static_cast<THEME_ID>(9)), 0);
    EXPECT_EQ(StageController::GetThemesForTier(3), (std::vector<THEME_ID>{THEME_ID::HIVE, THEME_ID::MAGIC_LANDFILL}));
    EXPECT_TRUE(StageController::GetThemesForTier(6).empty());

    engine::RandomDrawRecorder rec;
    EXPECT_EQ(stage.GetRandomNextTheme(THEME_ID::CHRYSTAL_CORE), THEME_ID::CHRYSTAL_CORE);
    const THEME_ID next = stage.GetRandomNextTheme(THEME_ID::MUSHROOM);
    EXPECT_TRUE(next == THEME_ID::SMELT_WORKS || next == THEME_ID::WATER);
    // Two calls make two draws. The last tier draws as well, although CHRYSTAL_CORE can only be
    // followed by itself.
    EXPECT_EQ(rec.Count(), 2);

    StageController::SetHealth(-3);
    EXPECT_EQ(StageController::Health(), 0);
    // TearDown does not restore health, so the test does it here.
    StageController::SetHealth(StageController::kStartHealth);

    StageController::Theme = THEME_ID::HIVE;
    EXPECT_EQ(StageLink::Theme(), ThemeId::HIVE);   // foundation sees the same theme
}

TEST_F(StageControllerTest, UnloadBundlesReleasesOtherThemesCataloguesOnly)
{
    using ASSET_ID = TemporaryAssetLoader::ASSET_ID;
    TemporaryAssetLoader& loader = world.CreateObject("loader").AddComponent<TemporaryAssetLoader>();
    const std::string empty = R"({"version":1,"themeSpecific":true})";
    for (ASSET_ID id : {ASSET_ID::BUNDLE_SHARED, ASSET_ID::BUNDLE_MUSHROOM, ASSET_ID::BUNDLE_HIVE}) {
        const auto path = env.UserDir() / (std::string(TemporaryAssetLoader::AssetIdName(id)) + ".json");
        // The stream closes within this statement, so the whole file is written before the
        // asynchronous load below can read it.
        std::ofstream(path) << empty;
        loader.AddAsset(id, path);
        TemporaryAssetLoader::LoadAssetAsync<ThemeCatalogue>(id);
    }
    engine::Assets::WaitAll();
    RunFrame(0.02);
    // With HIVE as the current theme, its bundle and the shared one must stay, and only MUSHROOM
    // may be released.
    StageController::Theme = THEME_ID::HIVE;
    StageController::Stage = 2;
    engine::LogCapture log;
    stage.UnloadBundles();
    EXPECT_TRUE(TemporaryAssetLoader::IsAssetLoaded(ASSET_ID::BUNDLE_SHARED));
    EXPECT_TRUE(TemporaryAssetLoader::IsAssetLoaded(ASSET_ID::BUNDLE_HIVE));
    EXPECT_FALSE(TemporaryAssetLoader::IsAssetLoaded(ASSET_ID::BUNDLE_MUSHROOM));
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
}

// The generator's next world is the stage's tier draw: the same single draw from the same state.
TEST_F(StageControllerTest, TheGeneratorDrawsTheNextWorldFromTheStagesTiers)
{
    const auto& link = GeneratorLinks::StageControllerLink().randomNextTheme;
    ASSERT_TRUE(link);
    for (const THEME_ID theme : {THEME_ID::MUSHROOM, THEME_ID::SMELT_WORKS, THEME_ID::DK_CASTLE, THEME_ID::CHRYSTAL_CORE}) {
        SCOPED_TRACE(static_cast<int>(theme));
        engine::Random::InitState(21);
        const THEME_ID expected = StageController::GetRandomNextTheme(theme);
        // Comparing the generator state as well as the result catches a differing number of draws.
        // For CHRYSTAL_CORE the result is the same either way, so only the state would show a
        // missing draw.
        const engine::RandomState after = engine::Random::GetState();
        engine::Random::InitState(21);
        EXPECT_EQ(link(theme), expected);
        EXPECT_EQ(engine::Random::GetState(), after);
    }
}

// The session's developer test chunk reaches the generator with its type; none without one.
TEST_F(StageControllerTest, TheSessionsTestChunkIsTheStagesTestChunk)
{
    using TYPE = GameSessionController::TEST_CHUNK_TYPE;
    EXPECT_FALSE(stage.TestChunk().has_value());
    GameSessionController::TestChunk = "<level/>";
    GameSessionController::TestChunkType = TYPE::BOSS;
    // Asked through the const IStageBuilder interface, not the concrete controller.
    const std::optional<DeveloperTestChunk> chunk = static_cast<const IStageBuilder&>(stage).TestChunk();
    // The statics are put back before the assertions, so a failing one cannot leave the test chunk
    // set for later tests. The checks below then rely on the result holding its own text.
    GameSessionController::TestChunk.clear();
    GameSessionController::TestChunkType = TYPE::VERTICAL;
    ASSERT_TRUE(chunk.has_value());
    EXPECT_EQ(chunk->text, "<level/>");
    EXPECT_EQ(chunk->type, DeveloperTestChunk::TYPE::BOSS);
}
