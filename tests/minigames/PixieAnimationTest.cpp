// The pixie figure's drawing: colour sets by place, the grounded idle, the first frame, the wings
// and trail per animation, the tint reset and the trail's cadence.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "minigames/pixies/PixieAnimation.hpp"

namespace {
// Eight frames make a normalized start of 0.5 land exactly on frame 4.
constexpr int kClipFrames = 8;

class PixieAnimationTest : public engine::test::WorldTest {
protected:
    // Puts a figure together by hand: body and wings are children of the root, which carries
    // PixieAnimation and the recolouring. The handles are filled in before a world step runs, so
    // the component finds its parts when it first updates. x matters because the colour set is
    // chosen from the position.
    PixieAnimation& Figure(float x = 0.0f)
    {
        engine::SceneObject& root = world.CreateObject("pixie");
        root.SetPosition(engine::Vec2{x, 0.0f});
        engine::SceneObject& bodyObject = root.CreateChild("body");
        auto& body = bodyObject.AddComponent<engine::SpriteRenderer>();
        auto& bodyAnim = bodyObject.AddComponent<Animated>();
        // These are the clips the tests play, plus the sitting idle that a grounded figure
        // switches to. Every frame asks for the same placeholder sprite, so tests compare clip
        // names and frame indices, not pictures.
        for (std::string_view name : {PixieAnimation::ANIM_IDLE, PixieAnimation::ANIM_SIT_IDLE, PixieAnimation::ANIM_RUN,
                                      PixieAnimation::ANIM_STUCK_1, PixieAnimation::ANIM_HOLD_SPIKE_BALL, PixieAnimation::ANIM_DODGE,
                                      PixieAnimation::ANIM_SPIKE_BALL}) {
            Animated::ANIMATION clip;
            clip.name = std::string(name);
            clip.fps = 10.0f;
            engine::PlaceholderDesc desc;
            for (int i = 0; i < kClipFrames; ++i) clip.sprites.push_back(engine::SpriteLibrary::Get("pixie test", desc));
            bodyAnim.AddAnimation(clip);
        }
        engine::SceneObject& wingsObject = root.CreateChild("wings");
        auto& wings = wingsObject.AddComponent<engine::SpriteRenderer>();
        auto& pixie = root.AddComponent<PixieAnimation>();
        pixie.bodyRenderer = engine::Handle<engine::SpriteRenderer>(&body);
        pixie.wingsRenderer = engine::Handle<engine::SpriteRenderer>(&wings);
        pixie.bodyAnimated = engine::Handle<Animated>(&bodyAnim);
        pixie.recolour = engine::Handle<RecolourSprite>(&root.AddComponent<RecolourSprite>());
        return pixie;
    }
};

TEST_F(PixieAnimationTest, ColourSetsCycleEveryFourUnits)
{
    struct Case {
        float x;
        int set;
    };
    // The values fit x / 4 rounded to the nearest whole number and wrapped over three sets, -1, 0
    // and 1. 1.9 / 4 is 0.475 and stays in the first set, 2.0 / 4 is 0.5 and moves to the next. At
    // -4 the cycle wraps backwards to 1, so negative places need a true wrap rather than a plain
    // remainder.
    const Case cases[] = {{0.0f, -1}, {4.0f, 0}, {8.0f, 1}, {12.0f, -1}, {-4.0f, 1}, {1.9f, -1}, {2.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(PixieAnimation::ColourSetForX(c.x), c.set);
    }
    // At x = 8 the place gives set 1, so the forced 0 below cannot be mistaken for the set chosen
    // by position.
    PixieAnimation& pixie = Figure(8.0f);
    pixie.InitRecolour();
    EXPECT_EQ(pixie.recolour->CurrentSubstitutionSet(), 1);
    pixie.InitRecolour(0);
    EXPECT_EQ(pixie.recolour->CurrentSubstitutionSet(), 0) << "a forced set wins";
}

TEST_F(PixieAnimationTest, FirstAnimationStartsWhereAskedAndGroundedIdleSits)
{
    PixieAnimation& pixie = Figure();
    StepFixed();
    // The start position is used up by the first PlayAnimation. The run clip also has eight
    // frames, so a position that was kept would show as frame 4 again instead of 0.
    pixie.SetFirstAnimFrameNormalized(0.5f);
    pixie.PlayAnimation(PixieAnimation::ANIM_IDLE);
    EXPECT_EQ(pixie.bodyAnimated->GetCurrentFrame(), 4) << "half of eight frames";
    pixie.PlayAnimation(PixieAnimation::ANIM_RUN);
    EXPECT_EQ(pixie.bodyAnimated->GetCurrentFrame(), 0) << "later animations start normally";

    // A new figure is needed, since the first one has already spent its first animation. Grounding
    // comes before the play call because that is where the idle is exchanged for the sitting idle.
    PixieAnimation& sitting = Figure(20.0f);
    StepFixed();
    sitting.SetGrounded(true);
    sitting.SetFirstAnimFrameNormalized(0.5f);
    sitting.PlayAnimation(PixieAnimation::ANIM_IDLE);
    EXPECT_EQ(sitting.CurrentBodyAnimation(), PixieAnimation::ANIM_SIT_IDLE);
    EXPECT_FALSE(sitting.WingsHidden());
    EXPECT_EQ(sitting.bodyAnimated->GetCurrentFrame(), 0) << "the sitting idle gets no moved first frame";
}

TEST_F(PixieAnimationTest, WingsAndTrailFollowTheAnimationsRow)
{
    struct Row {
        std::string_view anim;
        bool wingsHidden;
        float wingsX, wingsY, wingsScaleX;
        bool trail;
        int frequency, variation;
    };
    // One figure plays all rows in turn, so each animation has to overwrite what the last one
    // left. The run row comes at the end for that reason: after moved and mirrored wings, hidden
    // wings and a trail, it must be back at position 0, scale 1, no trail and a 2/0 cadence.
    const Row rows[] = {
        {PixieAnimation::ANIM_DODGE, true, 0, 0, 1, false, 2, 0},
        {PixieAnimation::ANIM_HOLD_SPIKE_BALL, false, 3, 8, -1, false, 2, 0},
        {PixieAnimation::ANIM_STUCK_1, true, 0, 0, 1, true, 30, 8},
        {PixieAnimation::ANIM_SPIKE_BALL, true, 0, 0, 1, true, 2, 0},
        {PixieAnimation::ANIM_RUN, false, 0, 0, 1, false, 2, 0},
    };
    PixieAnimation& pixie = Figure();
    StepFixed();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.anim));
        pixie.PlayAnimation(r.anim);
        EXPECT_EQ(pixie.WingsHidden(), r.wingsHidden);
        EXPECT_FLOAT_EQ(pixie.WingsPosition().x, r.wingsX);
        EXPECT_FLOAT_EQ(pixie.WingsPosition().y, r.wingsY);
        EXPECT_FLOAT_EQ(pixie.WingsScaleX(), r.wingsScaleX);
        EXPECT_EQ(pixie.HasSparkleTrail(), r.trail);
        EXPECT_EQ(pixie.SparkleFrequencyFrames(), r.frequency);
        EXPECT_EQ(pixie.SparkleVariationFrames(), r.variation);
    }
}

TEST_F(PixieAnimationTest, TintResetsAfterItsDurationAndTrailKeepsItsCadence)
{
    PixieAnimation& pixie = Figure();
    StepFixed();
    // A duration of 0 means no time limit, so twenty steps later the tint is still at full
    // intensity.
    pixie.SetTint(engine::Color{1, 0, 0, 1}, 1.0f, 0.0f, false);
    StepFixed(20);
    EXPECT_FLOAT_EQ(pixie.TintIntensity(), 1.0f) << "no duration: the tint stays";
    pixie.SetTint(engine::Color{1, 0, 0, 1}, 1.0f, 0.15f, false);
    // 0.15 s is seven and a half steps of 0.02 s: after seven (0.14 s) the tint still holds, and
    // the eighth (0.16 s) clears both intensity and colour.
    StepFixed(7);
    EXPECT_FLOAT_EQ(pixie.TintIntensity(), 1.0f);
    StepFixed();
    EXPECT_FLOAT_EQ(pixie.TintIntensity(), 0.0f) << "0.15 s of fixed steps";
    EXPECT_EQ(pixie.TintColour(), engine::Color::White());

    pixie.PlayAnimation(PixieAnimation::ANIM_SPIKE_BALL);   // every 2 steps, no variation
    StepFixed();
    // The baseline is read after one step, so a sparkle spawned at the start of the trail does not
    // count. Ten further steps at one sparkle every 2 steps give exactly 5.
    const int first = pixie.SparklesSpawned();
    StepFixed(10);
    EXPECT_EQ(pixie.SparklesSpawned() - first, 5);
}

} // namespace
