// The lightning strike: the half turn while frozen on real time, the flash at a fifth of the speed,
// the fade and the climb back, the sorting events, the player's game speed suspended and given
// back, and the early end when the time scale is put back from elsewhere.
#include <gtest/gtest.h>

#include "bosses/genie_superskeleton/shared/GenericLightningImpact.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "save/Accessibility.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace {

using STATE = GenericLightningImpact::STATE;
// This is 180 degrees divided by 800 degrees a second.
constexpr float kHalfTurnSeconds = 0.225f;
constexpr float kFlashTimeScale = 0.2f;
// From 0.2 to 1 the climb covers 0.8, which is 20 increments of this size.
constexpr float kClimbPerStep = 0.04f;
// Any value other than 100 would do: the suspended speed reads 100, so a saved 50 lets the tests
// see both the suspension and the return.
constexpr int kPlayerGameSpeed = 50;

// The fixture sets up the stage controller and the camera that the effect acts on, starts the
// effect from its template and counts its two sorting events. Game speed and time scale are shared
// beyond the fixture, so SetUp and TearDown put them back around each test. The effect destroys
// itself when done, which is why tests ask the handle whether it still exists and do not rely on
// the reference from Start.
class GenericLightningImpactTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        Accessibility::ResetForTests();
        Accessibility::SetGameSpeed(kPlayerGameSpeed, true);
        // The template has to be registered before Start can instantiate it.
        GenericLightningImpact::RegisterTemplate();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        StepFixed();
    }
    void TearDown() override
    {
        // The effect's events hold this fixture: it goes first, not with the world after the fixture.
        if (engine::SceneObject* effect = handle.Get()) engine::DestroyImmediate(effect);
        Accessibility::ResetForTests();
        SaveManager::ResetForTests();
        // The time scale is put back after the effect is gone, so a test that stops while frozen
        // or slowed does not pass that on to the next one.
        engine::Time::SetTimeScale(1.0);
    }
    GenericLightningImpact& Start()
    {
        engine::SceneObject& o = engine::Templates::Instantiate(GenericLightningImpact::kTemplate);
        handle = engine::Handle<engine::SceneObject>(&o);
        GenericLightningImpact* impact = o.GetComponent<GenericLightningImpact>();
        // The listeners are added between creation and Init, so even an event raised during Init
        // would be counted.
        impact->OnSetSortingLayerInFrontEvent.Add([this] { ++inFront; });
        impact->OnResetSortingLayerEvent.Add([this] { ++resets; });
        impact->Init({10.0f, 20.0f, 0.0f}, engine::Color{0.024f, 0.608f, 0.898f, 1.0f});
        return *impact;
    }
    // Frames of 0.02 s real time until the effect is gone; the time scale seen on each.
    std::vector<float> RunToEnd(int maxFrames = 2000)
    {
        // The limit of 2000 frames is 40 s of real time; an effect that never ends leaves the
        // handle set, and the caller's assertion reports it instead of the test hanging.
        std::vector<float> scales;
        for (int i = 0; i < maxFrames && handle.Get(); ++i) {
            // The scale is read after the step, so the list also holds the zeros of the freeze.
            StepFixed();
            scales.push_back(static_cast<float>(engine::Time::TimeScale()));
        }
        return scales;
    }
    StageController* stage = nullptr;
    CameraController* camera = nullptr;
    engine::Handle<engine::SceneObject> handle;
    // The test framework builds a new fixture for each test, so both counters start from 0.
    int inFront = 0;
    int resets = 0;
};

TEST_F(GenericLightningImpactTest, TheBandSpinsHalfATurnOnRealTimeWhileFrozen)
{
    // The capture must exist before Start, as the line it looks for is written while the effect
    // starts.
    engine::LogCapture log;
    GenericLightningImpact& impact = Start();
    EXPECT_TRUE(log.Contains("generic lightning impact: start"));
    EXPECT_EQ(impact.State(), STATE::WHITE_SPIN);
    EXPECT_TRUE(TimeScaleBypass::IsHeld(GenericLightningImpact::FREEZE_TIME_KEY));
    EXPECT_EQ(Accessibility::GetGameSpeedPercent(), 100) << "the player's speed is suspended";
    EXPECT_TRUE(camera->HasManualTarget());
    // The bypass gets real time: 800 degrees a second make the half turn in 0.225 s.
    struct Case {
        float seconds;
        STATE state;
    };
    // The times add up across the cases: 0.2 s is 160 degrees, 0.22 s is 176 degrees, and 0.23 s
    // would be 184 degrees, past the half turn, so the third call moves on to the flash.
    const Case kCases[] = {{kHalfTurnSeconds - 0.025f, STATE::WHITE_SPIN}, {0.02f, STATE::WHITE_SPIN}, {0.01f, STATE::LIGHTNING}};
    for (const Case& c : kCases) {
        // The bypass callback is called directly and no step is run, so the spin advances by
        // exactly these amounts.
        impact.OnTimeScaleBypass(c.seconds);
        EXPECT_EQ(impact.State(), c.state) << c.seconds;
    }
    EXPECT_FLOAT_EQ(impact.m_WhiteSpinRenderer->GetObject().LocalRotation(), 180.0f) << "held at the half turn";
    EXPECT_FALSE(impact.m_WhiteSpinRenderer->GetObject().ActiveSelf());
    EXPECT_TRUE(impact.m_ColourOverlayRenderer->GetObject().ActiveSelf());
    // Leaving the spin gives up the freeze and sets the slowed scale within the same call, so no
    // step is needed between the two checks.
    EXPECT_FALSE(TimeScaleBypass::IsHeld(GenericLightningImpact::FREEZE_TIME_KEY));
    EXPECT_FLOAT_EQ(static_cast<float>(engine::Time::TimeScale()), kFlashTimeScale);
    EXPECT_EQ(inFront, 1);
}

TEST_F(GenericLightningImpactTest, TheSequenceClimbsBackToFullSpeedAndGivesTheGameSpeedBack)
{
    Start();
    const std::vector<float> scales = RunToEnd();
    ASSERT_FALSE(handle.Get()) << "the effect ends and goes";
    EXPECT_EQ(inFront, 1);
    EXPECT_EQ(resets, 1) << "the reset event fires once";
    // The climb: 0.2 then steps of 0.04 up to 1, each change on a fixed step.
    std::vector<float> distinct;
    // Repeated values collapse to one and the zeros of the freeze are dropped: 0, 0, 0.2, 0.2,
    // 0.24 becomes 0.2, 0.24.
    for (float s : scales) {
        if (s > 0.0f && (distinct.empty() || s != distinct.back())) distinct.push_back(s);
    }
    // With fewer than three values the loop below would compare nothing and pass.
    ASSERT_GE(distinct.size(), 3u);
    EXPECT_NEAR(distinct.front(), kFlashTimeScale, 1e-4f);
    // The last change is left out of the comparison, so the final move to full speed may differ
    // from 0.04.
    for (size_t i = 1; i + 1 < distinct.size(); ++i) EXPECT_NEAR(distinct[i] - distinct[i - 1], kClimbPerStep, 1e-4f) << i;
    EXPECT_EQ(Accessibility::GetGameSpeedPercent(), kPlayerGameSpeed) << "the saved game speed is loaded again";
    EXPECT_FALSE(stage->m_TimeScaleIsTemporary);
    EXPECT_FALSE(camera->HasManualTarget()) << "the camera is released";
    EXPECT_FALSE(TimeScaleBypass::IsHeld(GenericLightningImpact::FREEZE_TIME_KEY));
}

TEST_F(GenericLightningImpactTest, ATimeScaleResetElsewhereEndsTheClimbAtOnce)
{
    GenericLightningImpact& impact = Start();
    // The loop stops as soon as the climb begins, and the assertion after it catches an effect
    // that never gets there.
    for (int i = 0; i < 2000 && impact.State() != STATE::RETURN_TO_NORMAL_TIME_SCALE; ++i) StepFixed();
    ASSERT_EQ(impact.State(), STATE::RETURN_TO_NORMAL_TIME_SCALE);
    // The reset event has already fired when the climb begins; the same count after the early end
    // shows that ending does not fire it again.
    EXPECT_EQ(resets, 1);
    stage->AdjustTimeScale(1.0f);
    // A full climb needs 20 increments, so an effect gone after two steps has dropped the climb
    // and not merely finished it.
    StepFixed(2);
    EXPECT_FALSE(handle.Get()) << "no climb is left, so the effect ends instead of holding on";
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(camera->HasManualTarget());
    EXPECT_EQ(Accessibility::GetGameSpeedPercent(), kPlayerGameSpeed);
}

TEST_F(GenericLightningImpactTest, DestroyedMidFlashItLeavesNothingFrozenOrSlowed)
{
    Start();
    // No step runs after Start, so the effect is destroyed while it still holds the freeze.
    // Without this assertion the check that the freeze is gone could pass for an effect that never
    // held it.
    ASSERT_TRUE(TimeScaleBypass::IsHeld(GenericLightningImpact::FREEZE_TIME_KEY));
    engine::Destroy(handle.Get());
    StepFixed(2);
    EXPECT_FALSE(TimeScaleBypass::IsHeld(GenericLightningImpact::FREEZE_TIME_KEY));
    EXPECT_FALSE(camera->HasManualTarget());
    // Destruction also raises the reset event, so a listener that changed its sorting for the
    // effect is told to change it back.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(Accessibility::GetGameSpeedPercent(), kPlayerGameSpeed);
}

} // namespace
