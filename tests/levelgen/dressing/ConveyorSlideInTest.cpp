/*
 * Follows the conveyor walls of a level as they slide in, step by step, and checks when columns
 * shake and break and when the belts start. One roll stands on each side of the level's middle,
 * and each test starts the slide with SlideInConveyors and then advances fixed steps. Hooks count
 * the column calls, while a sound observer fills a shared list from which belt starts are counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/dressing/ConveyorSlideIn.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"

namespace {

std::vector<std::string> s_Sounds;

class ConveyorSlideInTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        Level::SetContext(&context);
        s_Sounds.clear();
        // The observer captures nothing, so it writes to a list at namespace scope, which is
        // emptied before each test.
        ConveyorWallRoll::s_SoundObserver = [](std::string_view sound) { s_Sounds.emplace_back(sound); };
        ConveyorSlideInLinks& links = ConveyorSlideInLinks::Get();
        links.shakeColumns = [this](Level&) { ++shaken; };
        links.breakColumns = [this](Level&) { ++broken; };
        level.m_Width = 20;   // the middle at x 160
        left = &AddRoll(16.0f);
        right = &AddRoll(300.0f);
    }
    void TearDown() override
    {
        // The hooks capture the fixture and the level context is one of its members, so all of
        // them are detached before the fixture goes away.
        ConveyorSlideInLinks::Reset();
        ConveyorWallRoll::s_SoundObserver = nullptr;
        Level::SetContext(nullptr);
    }
    // Returns the child that carries the animation, not the roll itself: the slide is measured on
    // that child's local position, and the roll stays where it was put.
    engine::SceneObject& AddRoll(float x)
    {
        engine::SceneObject& object = world.CreateObject("Conveyor roll");
        object.SetParent(&level.GetObject(), false);
        object.SetLocalPosition(engine::Vec3{x, -40.0f, 0.0f});
        ConveyorWallRoll& roll = object.AddComponent<ConveyorWallRoll>();
        engine::SceneObject& anim = world.CreateObject("anim");
        anim.SetParent(&object, false);
        roll.m_Anim = &anim.AddComponent<Animated>();
        level.m_ConveyorWallRolls.push_back(&roll);
        return anim;
    }
    int Starts() const { return static_cast<int>(std::count(s_Sounds.begin(), s_Sounds.end(), ConveyorWallRoll::kStartSound)); }

    DefaultLevelContext context;
    Level& level = world.CreateObject("Level vault(0)").AddComponent<Level>();
    engine::SceneObject* left = nullptr;
    engine::SceneObject* right = nullptr;
    int shaken = 0;
    int broken = 0;
};

TEST_F(ConveyorSlideInTest, TheWallsSlideInFor214StepsAndTheColumnsBreakAt140)
{
    ASSERT_TRUE(level.SlideInConveyors());
    EXPECT_EQ(shaken, 1);
    EXPECT_EQ(level.m_SlideInSteps, 1);
    // The first step has no wobble yet: each side's base and one step of slide.
    EXPECT_FLOAT_EQ(left->LocalPosition().x, 32.3f);
    // A step is 0.3: the left side goes from 32 to 32.3 and the right from -32 to -31.7.
    EXPECT_FLOAT_EQ(right->LocalPosition().x, -31.7f);
    EXPECT_FLOAT_EQ(left->LocalPosition().y, 0.0f);
    EXPECT_FALSE(level.SlideInConveyors()) << "a second slide while one runs is refused";
    // The call itself made step 1, so 138 more reach 139, just short of the break at 140.
    StepFixed(138);
    EXPECT_EQ(broken, 0);
    StepFixed(1);
    EXPECT_EQ(broken, 1);
    StepFixed(74);
    EXPECT_EQ(level.m_SlideInSteps, 214);
    StepFixed(1);
    EXPECT_EQ(level.m_SlideInSteps, 214);
    // 214 steps of 0.3 would add up to 64.2, but the walls must come to rest exactly 64 from their
    // bases, at 96 and 32.
    EXPECT_FLOAT_EQ(left->LocalPosition().x, 96.0f);
    EXPECT_FLOAT_EQ(right->LocalPosition().x, 32.0f);
    EXPECT_FLOAT_EQ(right->LocalPosition().y, 0.0f);
    // With the step above, 49 steps have passed since the slide's last one; three more bring the
    // start sound.
    StepFixed(48);
    EXPECT_EQ(Starts(), 0) << "a second to settle first";
    StepFixed(3);
    EXPECT_EQ(Starts(), 1);
    EXPECT_EQ(shaken, 1);
    EXPECT_EQ(broken, 1);
    EXPECT_TRUE(level.SlideInConveyors()) << "once over, another may start";
}

TEST_F(ConveyorSlideInTest, ABeatenBossLeavesTheBeltsOff)
{
    ConveyorSlideInLinks::Get().zoridOzavuvDefeated = [] { return true; };
    ASSERT_TRUE(level.SlideInConveyors());
    // Sixty steps beyond the slide outlast the pause after which the belts start in the test
    // above.
    StepFixed(214 + 60);
    EXPECT_EQ(Starts(), 0);
    EXPECT_FALSE(level.m_SlidingInConveyors);
}

}   // namespace
