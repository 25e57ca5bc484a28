/*
 * Runs health bars as components on engine objects and checks what the engine side adds to them:
 * template settings, updates from frames and fixed steps, the static link to the current bars, and
 * the errors logged when something is lacking. Most tests build a four-pip player bar, change the
 * stage's health or the clock, run frames and read the bar's fields. Health, time scale, game
 * speed and the low-health flash timer are static, so they outlast a test's world and have to be
 * put back.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "player/HeldStage.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "player/health/HealthBarObject.hpp"
#include "stage/StageController.hpp"

namespace {


class HealthBarObjectTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        HealthBarObject::RegisterTemplates();
        // Eight units fill the four pips of MakePlayerBar, at two units a pip.
        StageController::SetHealth(8);
    }
    // The freezing tests act on the global clock, so time scale and game speed return to normal
    // here along with the health.
    void TearDown() override
    {
        engine::Time::SetTimeScale(1.0);
        StageLink::GameSpeed() = 1.0f;
        StageController::SetHealth(StageController::kStartHealth);
    }
    // Builds four permanent pips and no temporary ones. Passing -1 to UpdatePipSprites makes the
    // bar draw the stage's current health instead of a given number.
    HealthBar& MakePlayerBar()
    {
        engine::SceneObject& o = engine::Templates::Instantiate(HealthBarObject::kPlayerTemplate);
        HealthBar& bar = o.GetComponent<HealthBarObject>()->Bar();
        bar.UpdateNumberOfPips(4, 0, true, 0);
        bar.UpdatePipSprites(-1);
        return bar;
    }
    HeldStage stage;
};

TEST_F(HealthBarObjectTest, TemplatesCarryTheirSettingsAndSprites)
{
    engine::SceneObject& player = engine::Templates::Instantiate(HealthBarObject::kPlayerTemplate);
    engine::SceneObject& boss = engine::Templates::Instantiate(HealthBarObject::kBossTemplate);
    const HealthBar& p = player.GetComponent<HealthBarObject>()->Bar();
    const HealthBar& b = boss.GetComponent<HealthBarObject>()->Bar();
    EXPECT_TRUE(p.m_IsPlayer);
    EXPECT_FALSE(p.m_PopOn);
    EXPECT_FALSE(b.m_IsPlayer);
    EXPECT_TRUE(b.m_PopOn);
    EXPECT_EQ(p.m_Sprites.m_MediumHealthSprites.size(), 3u);
    EXPECT_EQ(b.m_Sprites.m_BigHealthSprites.size(), 4u);
    EXPECT_TRUE(player.CompareTag(TimeScaleBypass::kUiTag));
    EXPECT_NE(player.GetComponent<TimeScaleBypass>(), nullptr);
}

TEST_F(HealthBarObjectTest, IncreaseRunsOnFixedStepsAndUnderADefaultFreeze)
{
    HealthBar& bar = MakePlayerBar();
    RunFrame(0.02);
    // Going from 4 to 7 takes three additions. The first comes with the fixed step below, the
    // other two with the two frames run under the freeze.
    bar.IncreasePipsTo(7, true, 1, nullptr, true);
    StepFixed(1);
    EXPECT_EQ(bar.TOTAL_PERM_PIPS, 5);
    TimeScaleBypass::FreezeGame("default", TimeScaleBypass::CATEGORY::ALL);
    // Read after the freeze has begun, so an unchanged count proves that the later pips did not
    // come from fixed steps.
    const uint64_t steps = engine::Time::FixedStepCount();
    RunFrame(0.02);
    RunFrame(0.02);
    EXPECT_EQ(engine::Time::FixedStepCount(), steps);   // the world stands still
    EXPECT_EQ(bar.TOTAL_PERM_PIPS, 7);                 // the bar does not
    TimeScaleBypass::UnfreezeGame("default");
}

TEST_F(HealthBarObjectTest, LowHealthFlashCountsRealTimeWhileFrozenAndHoldsWhilePaused)
{
    HealthBar& bar = MakePlayerBar();
    StageController::SetHealth(2);
    bar.UpdatePipSprites(-1);
    // The flash timer is shared by all pips, so it is reset right before counting; six frames are
    // then exactly six counts.
    HealthPipLowHealthFlash::ResetShared();
    TimeScaleBypass::FreezeGame("default", TimeScaleBypass::CATEGORY::ALL);
    for (int i = 0; i < 6; ++i) RunFrame(1.0 / 60.0);   // six counts of the sixty-per-second clock
    EXPECT_FLOAT_EQ(bar.PipAt(0)->lowHealth.Alpha(), 1.0f);
    TimeScaleBypass::UnfreezeGame("default");
    stage.paused = true;
    const int timer = HealthPipLowHealthFlash::lowHealthFlashTimer;
    // At sixty counts a second, 0.2 s would move the timer by twelve if the pause did not hold it.
    RunFrame(0.2);
    EXPECT_EQ(HealthPipLowHealthFlash::lowHealthFlashTimer, timer);
    HealthPipLowHealthFlash::ResetShared();
}

TEST_F(HealthBarObjectTest, TheLinkReachesBothBarsAndTheStateLine)
{
    engine::SceneObject& canvas = world.CreateObject("health canvas");
    auto& link = canvas.AddComponent<HealthBarCanvas>();
    // Adding the component is enough to make it the current link; no frame has to run first.
    EXPECT_EQ(HealthBarLink::Current(), &link);
    // Without a player bar the field still has a value, a dash.
    EXPECT_EQ(PipsStateField(HealthBarLink::Current()->PlayerHealthBar()), "pips=-");
    engine::SceneObject& player = engine::Templates::Instantiate(HealthBarObject::kPlayerTemplate);
    link.m_Player = player.GetComponent<HealthBarObject>();
    HealthBar& bar = *link.PlayerHealthBar();
    bar.UpdateNumberOfPips(4, 2, true, 0);
    StageController::SetHealth(9);
    // Four full pips take 8 of the 9 units, the fifth is half full and the sixth empty. The
    // sprites are not updated after SetHealth, so the text follows the health itself.
    EXPECT_EQ(PipsStateField(&bar), "pips=FFFFhe");
    engine::Destroy(&canvas);
    // Destroy is carried out with the frame, so the link is read only after one has run.
    RunFrame(0.02);
    EXPECT_EQ(HealthBarLink::Current(), nullptr);
}

TEST_F(HealthBarObjectTest, ABarWithoutBypassIsLogged)
{
    // The capture has to exist before the component is added, because that is when the error is
    // logged.
    engine::LogCapture log;
    engine::SceneObject& o = world.CreateObject("bare bar");
    o.AddComponent<HealthBarObject>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "has no time-scale bypass"));
}

} // namespace

namespace {

TEST_F(HealthBarObjectTest, LosingAPipToTheTearsAsksThePoolWhichNamesWhatItLacks)
{
    engine::SceneObject& poolObject = world.CreateObject("pool");
    ObjectPool& pool = poolObject.AddComponent<ObjectPool>();
    HealthBar& bar = MakePlayerBar();
    // This pool has been given nothing to hand out, so each request ends in an error naming the
    // wanted object, and the log shows what the bar asked for.
    bar.m_Pool = engine::Handle<ObjectPool>(&pool);
    bar.SetProperty(HealthBar::PROPERTY::BLOCK_DEATH);
    engine::LogCapture log;
    bar.LosePipCallback();
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "'tears burst0'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "'empty pip0'"));
    // The missing effects do not stop the loss: one of four pips goes, and its two units take the
    // health from 8 to 6.
    EXPECT_EQ(bar.TOTAL_PERM_PIPS, 3);
    EXPECT_EQ(StageController::Health(), 6);
}

} // namespace
