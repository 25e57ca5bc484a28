// The globe's intro: nothing moves before it starts, the first gem spit comes on the 15th step,
// and the first pulse waits for the hero to pass its marker.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "story/snowglobe/SnowGlobe.hpp"

namespace snow_globe_test {

// Builds one globe from its registered template in a bare test world and drives it directly, with
// no sequence player and no hero object. Each test gets a new globe at (1000, -272), so a world x
// in these tests is 1000 plus an offset of the globe's own. Time passes only through StepFixed,
// which is why the limits are counted in fixed steps. The tests put the globe into a state by
// calling its methods or writing its counters, then read back its timers, animation, sprites,
// colliders or sounds.
constexpr int kInitialSpitFrame = 15;

class SnowGlobeTest : public engine::test::WorldTest {
protected:
    // The template has to be registered before it can be instantiated by name. If that fails, the
    // fatal assertion keeps the test body from running with a null globe.
    void SetUp() override
    {
        SnowGlobe::RegisterTemplate();
        engine::SceneObject* object = engine::Templates::TryInstantiate(SnowGlobe::kTemplateName, {1000.0f, -272.0f, 0.0f});
        ASSERT_NE(object, nullptr);
        globe = object->GetComponent<SnowGlobe>();
    }
    SnowGlobe* globe = nullptr;
};

TEST_F(SnowGlobeTest, TheFirstGemSpitComesOnTheFifteenthStepOfTheIntro)
{
    // Thirty steps is twice the spit frame, so a timer that ran without StartIntro would show here
    // as something other than 0.
    StepFixed(30);
    EXPECT_EQ(globe->InitialGemSpitTimer(), 0) << "nothing moves before the intro";
    EXPECT_FALSE(globe->CanShowText());
    globe->StartIntro();
    // Fourteen steps end just short of the spit; the single step that follows is the fifteenth and
    // flips CanShowText.
    StepFixed(kInitialSpitFrame - 1);
    EXPECT_FALSE(globe->CanShowText());
    StepFixed();
    EXPECT_TRUE(globe->CanShowText());
    StepFixed(20);
    // After 35 steps of intro the timer still reads 15: it stops at the spit frame instead of
    // counting on.
    EXPECT_EQ(globe->InitialGemSpitTimer(), kInitialSpitFrame);
    EXPECT_EQ(globe->State(), SnowGlobe::STATE::INTRO);
}

TEST_F(SnowGlobeTest, APulseWaitsForTheHeroToPassItsMarkerAndForTheRingAndSack)
{
    // startX is an offset from the globe, so the globe's own x of 1000 is added to get the world x
    // that the hero is compared with.
    const float marker = 1000.0f + globe->pulseDatas[0].startX;
    struct Case {
        float heroX;
        int ringFrames, wiggleFrames;
        bool pulses;
    };
    // The comparison is strict: standing exactly on the marker gives no pulse, one unit past it
    // does. The last two rows keep the hero past the marker and show that three frames left on
    // either the ring or the sack block the pulse alone.
    const Case cases[] = {
        {marker - 1.0f, 0, 0, false}, {marker, 0, 0, false}, {marker + 1.0f, 0, 0, true},
        {marker + 1.0f, 3, 0, false}, {marker + 1.0f, 0, 3, false},
    };
    // Both counters are written in each round, so no case inherits a block from the one before it.
    for (const Case& c : cases) {
        globe->pulseRingFramesLeft = c.ringFrames;
        globe->bagWiggleFramesLeft = c.wiggleFrames;
        EXPECT_EQ(globe->ShouldPlayerTriggerPulse(c.heroX), c.pulses) << c.heroX << " " << c.ringFrames << " " << c.wiggleFrames;
    }
    // Before the intro has ended no late push comes near the sack.
    globe->pulseRingFramesLeft = 0;
    // The last case left the wiggle count at 3, which would refuse the pulse by itself; with both
    // counters at 0 the refusal has to come from the position.
    globe->bagWiggleFramesLeft = 0;
    EXPECT_FALSE(globe->ShouldPlayerTriggerPulse(globe->BagAndSnowGlobe().x - 10.0f - 1000.0f));
}

TEST_F(SnowGlobeTest, TheEntranceClosesOnlyWhileTheSequenceHoldsIt)
{
    engine::SceneObject* blockade = globe->entranceBlockade.Get();
    ASSERT_NE(blockade, nullptr);
    // The wall is there from the start but inactive, so a newly made globe leaves the entrance
    // open.
    EXPECT_FALSE(blockade->ActiveSelf());
    globe->ToggleEntranceBlockade(true);
    EXPECT_TRUE(blockade->ActiveSelf());
    globe->ToggleEntranceBlockade(false);
    EXPECT_FALSE(blockade->ActiveSelf());
}

TEST_F(SnowGlobeTest, ThePulseRingFadesFrameByFrameThenHidesAndOnlyThenMayPulseAgain)
{
    Animated* ring = globe->pulse.Get();
    engine::SpriteRenderer* picture = globe->pulseRenderer.Get();
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(ring->GetCurrentAnimation(), "hidden");
    EXPECT_TRUE(globe->CanPulse());
    globe->StartIntro();
    // Starting the animation by hand brings out the ring without needing a hero to pass a marker.
    ring->PlayAnimation("pulse", true);
    std::vector<float> alphas;
    int lastFrame = -1;
    // The limit of 60 steps ends the loop even if the ring never hides; the checks after it then
    // fail instead of the test hanging.
    for (int i = 0; i < 60 && ring->GetCurrentAnimation() == "pulse"; ++i) {
        EXPECT_FALSE(globe->CanPulse()) << "the ring is still out";
        StepFixed();
        // The animation is tested again because the step may just have ended it. A frame that
        // lasts several steps adds one alpha only, and starting lastFrame at -1 lets frame 0 count
        // as new.
        if (ring->GetCurrentAnimation() == "pulse" && ring->GetCurrentFrame() != lastFrame) {
            lastFrame = ring->GetCurrentFrame();
            alphas.push_back(picture->GetColor().a);
            EXPECT_NE(picture->GetSprite(), nullptr) << "the ring shows on frame " << lastFrame;
        }
    }
    const std::vector<float> expected(SnowGlobe::kPulseRingAlphas.begin(), SnowGlobe::kPulseRingAlphas.end());
    // Comparing whole lists checks the number of frames, their order and each alpha together, so a
    // skipped frame fails as well as a wrong value.
    EXPECT_EQ(alphas, expected);
    EXPECT_EQ(ring->GetCurrentAnimation(), "hidden");
    EXPECT_EQ(picture->GetSprite(), nullptr) << "hidden again";
    EXPECT_TRUE(globe->CanPulse());
}

TEST_F(SnowGlobeTest, TheGemSpitSoundsLowAndANewSpitCutsTheLastOneOff)
{
    engine::ToneDescription tone;
    const std::vector<SoundManager::SOUND> table = {{"capsule_gem_spit", {engine::AudioClip::Synthesize("capsule_gem_spit", tone, 8000)}}};
    SoundManager& sound = world.CreateObject("Sound Manager").AddComponent<SoundManager>(table, std::vector<SoundManager::SOUND>{});
    // The helper below reads this manager's sources, so it must be the one that Instance returns.
    ASSERT_EQ(SoundManager::Instance(), &sound);
    auto playing = [&] {
        std::vector<const engine::AudioSource*> out;
        for (const engine::AudioSource* s : sound.AudioSources()) {
            // Entries may be null, stopped or without a clip; only sources still sounding the spit
            // are counted, so a spit that was cut off drops out.
            if (s && s->IsPlaying() && s->Clip() && s->Clip()->Name() == "capsule_gem_spit") out.push_back(s);
        }
        return out;
    };
    globe->SpitGems(0, 1.0f);
    ASSERT_EQ(playing().size(), 1u);
    EXPECT_FLOAT_EQ(playing()[0]->Pitch(), 0.7f);
    StepFixed(10);   // past the sounds' minimum gap
    globe->SpitGems(0, 1.0f);
    EXPECT_EQ(playing().size(), 1u) << "the second spit stopped the first";
    EXPECT_FLOAT_EQ(playing()[0]->Pitch(), 0.7f);
    engine::Destroy(&sound.GetObject());
}

TEST_F(SnowGlobeTest, TheRaisedBlockadeIsASolidWallAcrossTheEntrance)
{
    engine::SceneObject* blockade = globe->entranceBlockade.Get();
    ASSERT_NE(blockade, nullptr);
    const engine::Vec2 foot = blockade->Position2D();
    const engine::QueryFilter ground = engine::QueryFilter::Solid(engine::LayerMask::Of(engine::Layers::NameToLayer("Solid")));
    const engine::Physics& physics = engine::Physics::Of(world);
    // A hero walking back toward the entrance, at knee, chest and head height above the floor.
    auto wallAhead = [&](float height) {
        // The ray starts 60 units right of the blockade's foot and runs 120 to the left, so it
        // ends 60 units beyond. The hit must be the blockade itself; another solid object in the
        // way does not count.
        const std::optional<engine::RayHit> hit = physics.RayCast(engine::Vec2{foot.x + 60.0f, foot.y + height}, {-1.0f, 0.0f}, 120.0f, ground);
        return hit && hit->object == blockade;
    };
    struct Case {
        const char* when;
        bool raised;
    };
    // One globe goes through down, up and down again, so the last round shows that lowering the
    // wall also takes its collider out of the way.
    for (const Case& c : {Case{"before the intro", false}, Case{"during the sequence", true}, Case{"after it", false}}) {
        SCOPED_TRACE(c.when);
        globe->ToggleEntranceBlockade(c.raised);
        StepFixed();
        for (float height : {4.0f, 24.0f, 48.0f, 90.0f}) EXPECT_EQ(wallAhead(height), c.raised) << height;
        // This holds in all three rounds. With the hit at 90 while raised, it puts the top of the
        // wall between 90 and 110 units above its foot.
        EXPECT_FALSE(wallAhead(110.0f)) << "no higher than its picture";
    }
}

// The leave: the globe goes over the room's effects, lifts a little, then sinks into the floor with
// its tentacles and is gone; a second call does not start it again.
TEST_F(SnowGlobeTest, TheLeaveLiftsTheGlobeThenSinksItIntoTheFloor)
{
    engine::SpriteRenderer* sack = globe->snowGlobeSprite.Get();
    ASSERT_NE(sack, nullptr);
    EXPECT_NE(sack->SortingLayerName(), "Effects");
    // A step of -1 means the leave has not begun, which keeps it apart from a leave standing at
    // step 0.
    EXPECT_EQ(globe->LeaveStep(), -1);
    StepFixed(5);
    EXPECT_FLOAT_EQ(sack->GetObject().LocalPosition().y, 0.0f) << "still before the leave";
    globe->SnowGlobeLeave();
    EXPECT_EQ(sack->SortingLayerName(), "Effects");
    // Steps are counted from the call to SnowGlobeLeave; the limits are for the sack's local y and
    // its vertical scale.
    struct Sample {
        int step;
        float minY, maxY, minHeight, maxHeight;
    };
    const int lift = SnowGlobe::kLeaveLiftSteps, sink = SnowGlobe::kLeaveSinkSteps;
    // Halfway through the lift the sack is between 1 and 7.9 units up, and at the end of it 8
    // units up, both at full height. Halfway through the sink it has come down and its height is
    // shrinking too.
    const Sample samples[] = {
        {lift / 2, 1.0f, 7.9f, 1.0f, 1.0f},
        {lift, 7.99f, 8.01f, 1.0f, 1.0f},
        {lift + sink / 2, 1.0f, 7.0f, 0.1f, 0.9f},
    };
    int at = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.step);
        // The samples hold absolute steps, so only the difference from the last one is run.
        StepFixed(s.step - at);
        at = s.step;
        const engine::SceneObject& o = sack->GetObject();
        EXPECT_GE(o.LocalPosition().y, s.minY);
        EXPECT_LE(o.LocalPosition().y, s.maxY);
        EXPECT_GE(o.LocalScale().y, s.minHeight);
        EXPECT_LE(o.LocalScale().y, s.maxHeight);
        EXPECT_TRUE(sack->IsEnabled());
    }
    globe->SnowGlobeLeave();
    EXPECT_EQ(globe->LeaveStep(), at) << "a second leave does not start again";
    // Runs to one step past lift plus sink, counted from the first call, when the sack has no
    // height left and its renderer is off.
    StepFixed(lift + sink + 1 - at);
    EXPECT_FLOAT_EQ(sack->GetObject().LocalScale().y, 0.0f);
    EXPECT_FALSE(sack->IsEnabled());
    for (const engine::Handle<engine::SpriteRenderer>& h : globe->allTentacleRenderers) {
        ASSERT_NE(h.Get(), nullptr);
        EXPECT_FALSE(h->IsEnabled());
        EXPECT_FLOAT_EQ(h->GetObject().LocalScale().y, 0.0f);
    }
}

} // namespace snow_globe_test
