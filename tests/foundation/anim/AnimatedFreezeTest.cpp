#include <gtest/gtest.h>

#include "FakeStage.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/TimeScaleBypass.hpp"

namespace {

class AnimatedFreezeTest : public engine::test::WorldTest {
protected:
    stage_test::FakeStage stage;
    engine::SceneObject& obj = world.CreateObject("frozen critter");
    Animated* anim = nullptr;
    TimeScaleBypass* bypass = nullptr;

    void SetUp() override
    {
        Animated::ANIMATION a;
        a.name = "spin";
        a.fps = 10.0f;
        for (int i = 0; i < 4; ++i) a.sprites.push_back(std::make_shared<engine::Sprite>());
        anim = &obj.AddComponent<Animated>(std::vector<Animated::ANIMATION>{a});
        bypass = &obj.AddComponent<TimeScaleBypass>();
        anim->StepThroughFreezes(*bypass);
        // The third step freezes the world from inside the animator's own step.
        anim->SetAnimTimerDelegate("spin", 3, [] { TimeScaleBypass::FreezeGame("spin freeze", TimeScaleBypass::CATEGORY::ALL); });
    }
    void TearDown() override { engine::Time::SetTimeScale(1.0); }
};

TEST_F(AnimatedFreezeTest, AFrozenWorldStillStepsTheAnimatorInWholeStepsOfRealTime)
{
    StepFixed(3);
    ASSERT_TRUE(TimeScaleBypass::IsHeld("spin freeze"));
    EXPECT_EQ(anim->AnimationTimer(), 3) << "the frame that froze adds no step of its own";

    struct Frame {
        double seconds;
        int timer;   // the animator's step count after the frame
    };
    const Frame kFrames[] = {
        {0.01, 3}, {0.01, 4},   // half steps add up
        {0.05, 6},              // two and a half steps: the half is kept
        {0.01, 7},
        {1.0, 15},              // a hitch plays at most eight steps
        {0.02, 16},
    };
    for (const Frame& f : kFrames) {
        RunFrame(f.seconds);
        EXPECT_EQ(anim->AnimationTimer(), f.timer) << "after a frame of " << f.seconds;
    }
    const uint64_t fixedSteps = engine::Time::FixedStepCount();
    EXPECT_GT(anim->CurrentFrameUnwrapped(), 0) << "the frames moved on too";

    bypass->SetEnabled(false);
    RunFrame(0.1);
    EXPECT_EQ(anim->AnimationTimer(), 16) << "a disabled bypass holds it";
    bypass->SetEnabled(true);

    // A step that lifts the freeze hands over to the fixed steps at once.
    anim->SetAnimTimerDelegate("spin", 18, [] { TimeScaleBypass::UnfreezeGame("spin freeze"); });
    RunFrame(0.1);
    EXPECT_FALSE(TimeScaleBypass::IsHeld("spin freeze"));
    EXPECT_EQ(anim->AnimationTimer(), 18) << "no bypass step after the one that lifted it";
    engine::Time::SetTimeScale(1.0);
    RunFrame(0.02);
    EXPECT_EQ(engine::Time::FixedStepCount(), fixedSteps + 1);
    EXPECT_EQ(anim->AnimationTimer(), 19) << "unfrozen, only the fixed step counts";
}

} // namespace
