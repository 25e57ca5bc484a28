/*
 * Checks that AnimationHelpers writes integer parameters to the UiAnimator on its own object,
 * whether called directly, from an event in a clip or through an EventList bound by operation
 * name.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/EventList.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/UiAnimation.hpp"
#include "foundation/anim/AnimationHelpers.hpp"

namespace {
class AnimationHelpersTest : public engine::test::WorldTest {
protected:
    engine::SceneObject& obj = world.CreateObject("lever");
    engine::UiAnimator& animator = obj.AddComponent<engine::UiAnimator>();
    AnimationHelpers& helpers = obj.AddComponent<AnimationHelpers>();
};
} // namespace

TEST_F(AnimationHelpersTest, SetsTheIntegersOfTheObjectsAnimator)
{
    helpers.SetInt("pose", 7);
    EXPECT_EQ(animator.GetInteger("pose"), 7);
    helpers.SetIntToOne("open");
    EXPECT_EQ(animator.GetInteger("open"), 1);
    helpers.SetIntToZero("pose");
    EXPECT_EQ(animator.GetInteger("pose"), 0);
}

TEST_F(AnimationHelpersTest, AnimationEventsInDataReachTheHelpersByName)
{
    // Clip events and the list find the operations by name, so registration comes first. The clip
    // below uses one name with the class prefix and one without.
    AnimationHelpers::RegisterOperations();
    engine::UiAnimationClip clip;
    clip.name = "swing";
    clip.length = 0.1f;
    clip.events = {{0.02f, "AnimationHelpers.SetIntToOne", engine::EventArg(std::string("open"))},
                   {0.06f, "SetIntToZero", engine::EventArg(std::string("pose"))}};
    // Starting at 3 makes the later 0 proof that the event ran. The single step of 0.1 s passes
    // both event times.
    animator.SetInteger("pose", 3);
    animator.AddState(clip);
    animator.Play("swing");
    animator.Step(0.1f);
    EXPECT_EQ(animator.GetInteger("open"), 1);
    EXPECT_EQ(animator.GetInteger("pose"), 0);

    engine::EventList list;
    ASSERT_TRUE(list.Bind(helpers, "SetIntToOne", engine::EventArg(std::string("pose"))));
    list.Invoke();
    EXPECT_EQ(animator.GetInteger("pose"), 1);
}
