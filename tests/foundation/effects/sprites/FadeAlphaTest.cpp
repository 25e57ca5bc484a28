/*
 * Covers alpha fades, the flicker that follows an animation, and a component that applies a fixed
 * alpha when enabled. The fade tests share a fixture with a main and an extra renderer, while the
 * others build their own headless world. Time advances in fixed steps of 0.02 s, so the step
 * counts follow from the durations: 0.1 s is five steps. Several tests switch an object off and on
 * again, because enabling is what starts the behaviour under test.
 */
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/sprites/EndOfAnimationFlicker.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"

namespace {
// The members are references initialised in declaration order, so obj has to stay first: the
// others are built on it.
class FadeAlphaTest : public engine::test::WorldTest {
protected:
    engine::SceneObject& obj = world.CreateObject("hint");
    engine::SpriteRenderer& sr = obj.AddComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer& extra = obj.CreateChild("extra").AddComponent<engine::SpriteRenderer>();
    FadeAlpha& fade = obj.AddComponent<FadeAlpha>();
    void SetUp() override
    {
        fade.sprite = &sr;
        fade.additionalSpriteRenderers.push_back(&extra);
        // The two renderers start with different colours, so a colour copied from main to extra is
        // visible.
        sr.SetColor(engine::Color{0.2f, 0.4f, 0.6f, 1.0f});
        extra.SetColor(engine::Color{1, 0, 0, 1});
    }
};
} // namespace

TEST_F(FadeAlphaTest, DelayedFadeRisesLinearlyAndEndsExactlyAtTarget)
{
    fade.StopFade();
    fade.StartFade(0.0f, 1.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(sr.GetColor().a, 0.0f);
    // Extra sprites take the main sprite's colour, not their own.
    EXPECT_EQ(extra.GetColor(), (engine::Color{0.2f, 0.4f, 0.6f, 0.0f}));
    StepFixed(26);   // elapsed before the step reaches 0.5 on step 26: at most a rounding above the delay
    EXPECT_NEAR(fade.CurAlpha(), 0.0f, 1e-6);
    StepFixed(1);
    EXPECT_NEAR(fade.CurAlpha(), 0.02f, 1e-4);
    // This makes 50 ramp steps, which bring alpha to about 1, yet the fade still counts as
    // running. It ends within the next two steps.
    StepFixed(49);
    EXPECT_TRUE(fade.IsFading());
    StepFixed(2);
    EXPECT_FLOAT_EQ(fade.CurAlpha(), 1.0f);
    EXPECT_FALSE(fade.IsFading());
}

TEST_F(FadeAlphaTest, SameFromAndToEndsAtTheNextStep)
{
    // Three seconds are asked for, but with nothing to change the duration is not waited out.
    fade.StartFade(1.0f, 1.0f, 3.0f, 0.0f);
    StepFixed(1);
    EXPECT_FALSE(fade.IsFading());
    EXPECT_FLOAT_EQ(sr.GetColor().a, 1.0f);
}

TEST_F(FadeAlphaTest, TimedFadeOutSwitchesTheObjectOffAndEnablingRestartsTheLifetime)
{
    fade.fadeOutAfterTime = 0.0f;
    fade.fadeOutAfterTimeDuration = 0.1f;
    // The object was already active when the fields changed, so it is toggled to enable with the
    // new values.
    obj.SetActive(false);
    obj.SetActive(true);
    StepFixed(1);
    EXPECT_TRUE(fade.IsFading());
    // Twice the five steps that a 0.1 s fade needs.
    StepFixed(10);
    EXPECT_FALSE(obj.ActiveSelf());
    sr.SetColor(engine::Color{1, 1, 1, 1});
    obj.SetActive(true);
    StepFixed(1);
    EXPECT_TRUE(obj.ActiveSelf());
    fade.SetAlpha(0.0f);   // another component snapping to 0 during the timed fade-out
    EXPECT_FALSE(obj.ActiveSelf());
}

TEST_F(FadeAlphaTest, FrameModeHoldsWithoutAStageUnlessPausesAreIgnored)
{
    fade.runInFixedUpdate = false;
    fade.StopFade();
    fade.StartFade(0.0f, 1.0f, 0.1f, 0.0f);
    // Ten steps are double the fade's length, so an alpha still at 0 means it is held, not slow.
    StepFixed(10);
    EXPECT_FLOAT_EQ(fade.CurAlpha(), 0.0f);
    // The same fade then completes without another StartFade: the hold had only suspended it.
    fade.ignorePaused = true;
    StepFixed(10);
    EXPECT_FLOAT_EQ(fade.CurAlpha(), 1.0f);
}

TEST(EndOfAnimationFlickerTest, HidesAndShowsThenDestroys)
{
    engine::test::HeadlessWorld env;
    engine::SceneObject& obj = env.GetWorld().CreateObject("dying");
    auto& sr = obj.AddComponent<engine::SpriteRenderer>();
    // Kept off while the components are added, so they first enable with their fields filled in.
    obj.SetActive(false);
    auto& anim = obj.AddComponent<Animated>();
    Animated::ANIMATION die;
    die.name = "die";
    die.fps = 1.0f;   // long enough not to end again during the test
    die.loop = false;
    die.sprites.resize(100);
    anim.AddAnimation(die);
    auto& flicker = obj.AddComponent<EndOfAnimationFlicker>();
    flicker.animated = &anim;
    flicker.animName = "die";
    flicker.numFlickers = 2;
    flicker.flickerDurationMilliseconds = 100.0f;
    flicker.reappearAnim = std::string("die");
    engine::Handle<engine::SceneObject> h(&obj);
    obj.SetActive(true);
    // 100 ms divided by 20 ms a step gives 5.
    EXPECT_EQ(flicker.FlickerTimeFrames(), 5);
    flicker.OnAnimEnd();
    EXPECT_FALSE(sr.IsEnabled());
    // The full run is 5 steps hidden, 4 visible, 5 hidden and 4 visible, 18 in all. The count
    // rises on each reappearance, not on hiding.
    env.StepFixed(5);
    EXPECT_TRUE(sr.IsEnabled());
    EXPECT_EQ(flicker.FlickerCount(), 1);
    env.StepFixed(4);   // visible one step less than hidden
    EXPECT_FALSE(sr.IsEnabled());
    env.StepFixed(5);
    EXPECT_EQ(flicker.FlickerCount(), 2);
    EXPECT_TRUE(sr.IsEnabled());
    env.StepFixed(3);
    EXPECT_TRUE(h);
    env.StepFixed(1);   // the Disappear after the last reappearance ends it
    EXPECT_FALSE(h);
}

TEST(EndOfAnimationFlickerTest, ZeroFlickersEndAtOnce)
{
    engine::test::HeadlessWorld env;
    engine::SceneObject& obj = env.GetWorld().CreateObject("spent");
    auto& flicker = obj.AddComponent<EndOfAnimationFlicker>();
    flicker.numFlickers = 0;
    // Disabling instead of destroying leaves the object there to be inspected. No step is run, so
    // the end has to come within OnAnimEnd itself.
    flicker.destroyOnEnd = false;
    flicker.disableOnEnd = true;
    flicker.OnAnimEnd();
    EXPECT_FALSE(obj.ActiveSelf());
}

TEST(AlphaControlTest, SetsItsAlphaOnTheOwnSpriteWhenEnabled)
{
    engine::test::HeadlessWorld env;
    engine::SceneObject& ghost = env.GetWorld().CreateObject("ghost");
    ghost.SetActive(false);
    auto& sr = ghost.AddComponent<engine::SpriteRenderer>();
    sr.SetColor(engine::Color{0.5f, 0.25f, 1.0f, 1.0f});
    // No field is set, so 0.3 is the component's default; red, green and blue keep the sprite's
    // own values.
    ghost.AddComponent<AlphaControl>();
    ghost.SetActive(true);
    EXPECT_EQ(sr.GetColor(), (engine::Color{0.5f, 0.25f, 1.0f, 0.3f}));
}
