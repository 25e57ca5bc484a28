// The rocket drill's animation: the wrist guard's rotate and step events, the drill bit's spin, the
// white flash on the pictures that take a tint, the turn sparks' delay and restart, and the haywire
// spark's six places (wrapping both ways, its proportions held inside 0..1).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "bosses/black_zirove/BlackZiroveRiderAnimation.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidurAnimation.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidurHaywireSpark.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"

namespace {

using Turn = RocketRidurAnimation::WRIST_GUARD_ANIM;

// Fixture for the drill's own animation. Clips builds an animated object in the test world and
// Step moves it on by one frame, so a test can name the frame on which an event has to come.
// RocketRidurAnimation takes the tinted pictures, the wrist guard and the drill bit in that order,
// and a part a test does not need is passed as null or as an empty list.
class BlackZiroveRocketRidurAnimationTest : public engine::test::WorldTest {
protected:
    // One clip per key, `frames` frames: a frame a step.
    Animated& Clips(const char* name, std::vector<std::pair<std::string, int>> keys, bool loop)
    {
        engine::SceneObject& o = world.CreateObject(name);
        o.AddComponent<engine::SpriteRenderer>();
        Animated& anim = o.AddComponent<Animated>();
        const engine::SpritePtr frame = engine::SpriteLibrary::Get("black zirove drill animation test", engine::PlaceholderDesc{});
        for (const auto& [key, frames] : keys) {
            Animated::ANIMATION a;
            a.name = key;
            // At 32 frames a second a step of 1/32 second is one frame, so the number of Step
            // calls is the number of frames moved.
            a.fps = 32.0f;
            a.loop = loop;
            // One placeholder sprite fills the whole clip, because the tests read frame numbers
            // and clip names, not pictures.
            a.sprites.assign(static_cast<size_t>(frames), frame);
            anim.AddAnimation(a);
        }
        return anim;
    }
    static void Step(Animated& a) { a.FixedUpdateStep(1.0f / 32.0f); }   // exact in binary
};

TEST_F(BlackZiroveRocketRidurAnimationTest, TheWristGuardAnnouncesANewTurnAndItsSevenStepsOnTheirFrames)
{
    // The clips do not loop and their 40 frames reach past the latest step frame, 36, so each step
    // can be announced once in a single play.
    Animated& guard = Clips("guard", {{RocketRidurAnimation::Key(Turn::ROTATE_LEFT), 40}, {RocketRidurAnimation::Key(Turn::ROTATE_RIGHT), 40}}, false);
    RocketRidurAnimation drill({}, &guard, nullptr);
    // Resting on the right makes the left turn of the first case a new one; the right turn of the
    // second case is then new as well, so the order of the cases matters.
    drill.RestWristGuard(true);
    int lefts = 0;
    int rights = 0;
    std::vector<std::pair<int, int>> steps;   // (frame, step)
    const uint64_t l = RocketRidurAnimation::OnRotateLeftEvent.AddListener([&] { ++lefts; });
    const uint64_t r = RocketRidurAnimation::OnRotateRightEvent.AddListener([&] { ++rights; });
    // Left steps are stored negated, so one list shows both the order of the steps and the side
    // that announced them. The frame is read inside the callback, at the moment of the event.
    const auto sl = RocketRidurAnimation::OnStepLeftEvent.Add([&](int s) { steps.emplace_back(guard.CurrentFrameUnwrapped(), -s); });
    const auto sr = RocketRidurAnimation::OnStepRightEvent.Add([&](int s) { steps.emplace_back(guard.CurrentFrameUnwrapped(), s); });

    struct Case {
        bool right;
        std::vector<int> frames;
    };
    for (const Case& c : {Case{false, {9, 12, 15, 17, 23, 26, 32}}, Case{true, {9, 15, 19, 21, 23, 27, 36}}}) {
        SCOPED_TRACE(c.right ? "right" : "left");
        steps.clear();
        const int before = c.right ? rights : lefts;
        // The rider's flip turns the guard.
        RavadaVuzaziAnimation::OnStartFlipEvent.Invoke(c.right);
        EXPECT_EQ(c.right ? rights : lefts, before + 1);
        // 45 steps run past the 40 frames, so the clip has ended before the steps are counted and
        // before the same turn is asked for again.
        for (int i = 0; i < 45; ++i) Step(guard);
        ASSERT_EQ(steps.size(), 7u);
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].first, c.frames[i]) << "step " << i + 1;
            EXPECT_EQ(steps[i].second, (c.right ? 1 : -1) * static_cast<int>(i + 1));
        }
        // The same turn again restarts the clip but is not announced.
        drill.PlayWristGuardAnim(c.right ? Turn::ROTATE_RIGHT : Turn::ROTATE_LEFT);
        EXPECT_EQ(c.right ? rights : lefts, before + 1);
        EXPECT_EQ(guard.GetCurrentFrame(), 0);
        EXPECT_FALSE(guard.Stopped());
    }
    // At rest on a side nothing is announced, and the turn toward that side is not a new one.
    drill.RestWristGuard(false);
    // The count of left turns is still 1 after the rest has played and the left turn has been
    // asked for, which covers both.
    for (int i = 0; i < 45; ++i) Step(guard);
    drill.PlayWristGuardAnim(Turn::ROTATE_LEFT);
    EXPECT_EQ(lefts, 1);
    drill.UnsubscribeToEvents();
    // The guard was last turned left, so a right turn would count as new here; the count stays at
    // 1 only because the subscription is gone.
    RavadaVuzaziAnimation::OnStartFlipEvent.Invoke(true);
    EXPECT_EQ(rights, 1) << "no longer follows the rider";
    // The events are static and outlive the test, while the listeners hold references to its local
    // variables, so they have to be removed before it returns.
    RocketRidurAnimation::OnRotateLeftEvent.RemoveListener(l);
    RocketRidurAnimation::OnRotateRightEvent.RemoveListener(r);
    RocketRidurAnimation::OnStepLeftEvent.Remove(sl);
    RocketRidurAnimation::OnStepRightEvent.Remove(sr);
}

TEST_F(BlackZiroveRocketRidurAnimationTest, TheBitSpinsSlowOnceAskedAndTheFlashTintsOnlyPicturesThatTakeIt)
{
    Animated& bit = Clips("bit", {{std::string(RocketRidurAnimation::kBitIdle), 4}, {std::string(RocketRidurAnimation::kBitIdleSlow), 4}}, true);
    struct Picture {
        std::string_view shader;
        bool tinted;
    };
    const Picture pictures[] = {{engine::Shaders::kTintFlash, true},
                                {engine::Shaders::kScreenEffect, false},   // a colour but no intensity
                                {engine::Shaders::kGreyscale, false},      // an intensity but no colour
                                {engine::Shaders::kSpriteDefault, false}};
    std::vector<engine::SpriteRenderer*> renderers;
    for (const Picture& p : pictures) {
        auto& r = world.CreateObject("picture").AddComponent<engine::SpriteRenderer>();
        r.SetSharedMaterial(engine::Material::Create(p.shader));
        // A starting value of 0.25 differs from the tint of 1, so a material that SetTint wrongly
        // wrote to would show it.
        if (r.SharedMaterial()->HasProperty("_Intensity")) r.SharedMaterial()->SetFloat("_Intensity", 0.25f);
        renderers.push_back(&r);
    }
    RocketRidurAnimation drill(renderers, nullptr, &bit);
    drill.spinSlow.Request();
    // Five steps are more than one pass of the four-frame loop, so the check does not depend on
    // where in the loop the clip changes. Only the bit is stepped, not the drill, so the change
    // cannot wait for the drill's own update.
    for (int i = 0; i < 5; ++i) Step(bit);
    EXPECT_EQ(bit.GetCurrentAnimation(), RocketRidurAnimation::kBitIdleSlow);
    drill.spinSlow.Unrequest();
    for (int i = 0; i < 5; ++i) Step(bit);
    EXPECT_EQ(bit.GetCurrentAnimation(), RocketRidurAnimation::kBitIdle);

    drill.SetTint(1.0f);
    for (size_t i = 0; i < renderers.size(); ++i) {
        // Pictures and renderers were filled in the same order, so one index serves both. A
        // material without an intensity has no value to compare; for it the test only shows that
        // SetTint gets past it.
        const engine::MaterialPtr& m = renderers[i]->SharedMaterial();
        if (pictures[i].tinted) {
            EXPECT_FLOAT_EQ(m->GetFloat("_Intensity"), 1.0f);
            EXPECT_EQ(m->GetColor("_Color"), engine::Color::White());
        } else if (m->HasProperty("_Intensity")) {
            EXPECT_FLOAT_EQ(m->GetFloat("_Intensity"), 0.25f) << pictures[i].shader;
        }
    }
    // It fades by a tenth a step: gone after ten.
    for (int i = 1; i <= 10; ++i) {
        drill.OnFixedUpdate();
        EXPECT_NEAR(drill.Tint(), 1.0f - 0.1f * static_cast<float>(i), 1e-4f) << i;
    }
    // Taking 0.1 from 1 ten times in floats need not end on exactly 0, so this exact comparison
    // needs the fade to be held at zero.
    EXPECT_EQ(drill.Tint(), 0.0f);
    EXPECT_FLOAT_EQ(renderers[0]->SharedMaterial()->GetFloat("_Intensity"), 0.0f);
}

TEST_F(BlackZiroveRocketRidurAnimationTest, TurnSparksWaitTheirDelayAndASecondBurstRestartsAtOnce)
{
    engine::SceneObject& anchor = world.CreateObject("turn spark right");
    TurnSparkEmitter sparks(&anchor, true);
    // The first number is the burst's length in steps and the second its delay: 30 updates use up
    // the delay, and the next 10 bring the timer from 25 to 15.
    sparks.Spark(25, 30);
    for (int i = 0; i < 30; ++i) sparks.OnFixedUpdate();
    EXPECT_EQ(sparks.DelaySteps(), 0);
    EXPECT_EQ(sparks.TimerSteps(), 25) << "the burst has not begun during the delay";
    for (int i = 0; i < 10; ++i) sparks.OnFixedUpdate();
    EXPECT_EQ(sparks.TimerSteps(), 15);
    sparks.Spark(25, 30);
    EXPECT_EQ(sparks.DelaySteps(), 0) << "a burst under way restarts without its delay";
    EXPECT_EQ(sparks.TimerSteps(), 25);
    for (int i = 0; i < 25; ++i) sparks.OnFixedUpdate();
    EXPECT_EQ(sparks.TimerSteps(), 0);
    // The timer has run out, so this call counts as a fresh burst and not as a restart of one
    // under way.
    sparks.Spark(25, 30);
    EXPECT_EQ(sparks.DelaySteps(), 30) << "after a burst the delay comes back";
}

// Fixture for the haywire spark: six places stand 10 apart along x under a guard that is not
// moved, so the world x that X reads is also the x of a place.
class BlackZiroveHaywireSparkTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& guard = world.CreateObject("wrist guard");
        engine::SceneObject& o = guard.CreateChild("haywire spark");
        spark = &o.AddComponent<BlackZiroveRocketRidurHaywireSpark>();
        renderer = &o.AddComponent<engine::SpriteRenderer>();
        spark->spriteRenderer = renderer;
        for (int i = 0; i < 6; ++i) {
            engine::SceneObject& a = guard.CreateChild("place " + std::to_string(i));
            a.SetLocalPosition(engine::Vec3{10.0f * static_cast<float>(i), 0.0f, 0.0f});
            // Place 4 alone has the first flag, which hides the spark there; places 3 to 5 have
            // the other two flags and 0 to 2 have none.
            spark->positions.push_back({i == 4, i >= 3, &a, i >= 3 && i <= 5});
        }
        spark->startIndex = 0;
        // The component starts in this step, so its renderer, places and start index have to be
        // set before it.
        StepFixed();   // started: at place 0
    }
    float X() const { return spark->GetObject().Position().x; }
    BlackZiroveRocketRidurHaywireSpark* spark = nullptr;
    engine::SpriteRenderer* renderer = nullptr;
};

TEST_F(BlackZiroveHaywireSparkTest, TheIndexWrapsBothWaysAndFollowsTheGuardsTurns)
{
    ASSERT_EQ(spark->RotationIndex(), 0);
    struct Case {
        bool right;
        int index;
    };
    // Left from 0 is 5; right from 5 is 0 again.
    for (const Case c : {Case{false, 5}, Case{true, 0}, Case{true, 1}, Case{false, 0}, Case{false, 5}, Case{false, 4}}) {
        (c.right ? RocketRidurAnimation::OnRotateRightEvent : RocketRidurAnimation::OnRotateLeftEvent).Invoke();
        EXPECT_EQ(spark->RotationIndex(), c.index);
        EXPECT_EQ(spark->RotationDirection(), c.right ? BlackZiroveRocketRidurHaywireSpark::ROTATION_DIRECTION::RIGHT
                                                      : BlackZiroveRocketRidurHaywireSpark::ROTATION_DIRECTION::LEFT);
    }
    // 13 is two rounds of six and one more, so the index is 1.
    spark->SetRotationIndex(13);
    EXPECT_EQ(spark->RotationIndex(), 1);
    // The remainder of -7 by 6 is -1 in C++, so a negative index needs another 6 added to land on
    // 5.
    spark->SetRotationIndex(-7);
    EXPECT_EQ(spark->RotationIndex(), 5);
    spark->GetObject().SetActive(false);
    // Had it still been listening, the right turn would have wrapped 5 to 0.
    RocketRidurAnimation::OnRotateRightEvent.Invoke();
    EXPECT_EQ(spark->RotationIndex(), 5) << "not listening while inactive";
}

TEST_F(BlackZiroveHaywireSparkTest, StepsSlideItAcrossWithProportionsHeldInsideZeroAndOne)
{
    RocketRidurAnimation::OnRotateRightEvent.Invoke();   // from place 0 (x 0) to place 1 (x 10)
    struct Case {
        int step;
        float x;
    };
    // Right-turn proportions -0.1, 0, 0.1, 0.5, 0.84, 1.01, 1.1, 1.0: the ends are held at 0 and 1.
    for (const Case c : {Case{0, 0.0f}, Case{1, 0.0f}, Case{2, 1.0f}, Case{3, 5.0f}, Case{4, 8.4f}, Case{5, 10.0f}, Case{6, 10.0f}, Case{7, 10.0f}}) {
        // The spark's x is the old place plus the proportion of the way to the new one: step 4
        // gives 0 + 0.84 * 10 = 8.4, and step 5 would give 10.1 but is held at 10.
        RocketRidurAnimation::OnStepRightEvent.Invoke(c.step);
        EXPECT_NEAR(X(), c.x, 1e-4f) << "step " << c.step;
    }
    // Left-turn steps slide back by the left table.
    RocketRidurAnimation::OnRotateLeftEvent.Invoke();   // back to place 0
    RocketRidurAnimation::OnStepLeftEvent.Invoke(2);
    EXPECT_NEAR(X(), 10.0f - 0.12f * 10.0f, 1e-4f);

    // Into the hidden place behind: shown only from step 3, sorted and flipped from step 7.
    spark->SetRotationIndex(4);
    // The renderer is put into a known state by hand, so that what follows can only come from the
    // step events.
    renderer->SetEnabled(true);
    renderer->SetSortingOrder(2);
    RocketRidurAnimation::OnStepRightEvent.Invoke(2);
    EXPECT_TRUE(renderer->IsEnabled());
    RocketRidurAnimation::OnStepRightEvent.Invoke(3);
    EXPECT_FALSE(renderer->IsEnabled());
    EXPECT_EQ(renderer->SortingOrder(), 2);
    RocketRidurAnimation::OnStepRightEvent.Invoke(7);
    EXPECT_EQ(renderer->SortingOrder(), 0);
    EXPECT_TRUE(renderer->FlipX());
    // Out from behind to the front the order changes at once.
    spark->SetRotationIndex(6);
    EXPECT_EQ(renderer->SortingOrder(), 2);
}

} // namespace
