// The globe's intro: nothing moves before it starts, the first gem spit comes on the 15th step,
// and the first pulse waits for the hero to pass its marker.
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "story/snowglobe/SnowGlobe.hpp"

namespace snow_globe_test {

constexpr int kInitialSpitFrame = 15;

class SnowGlobeTest : public engine::test::WorldTest {
protected:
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
    StepFixed(30);
    EXPECT_EQ(globe->InitialGemSpitTimer(), 0) << "nothing moves before the intro";
    EXPECT_FALSE(globe->CanShowText());
    globe->StartIntro();
    StepFixed(kInitialSpitFrame - 1);
    EXPECT_FALSE(globe->CanShowText());
    StepFixed();
    EXPECT_TRUE(globe->CanShowText());
    StepFixed(20);
    EXPECT_EQ(globe->InitialGemSpitTimer(), kInitialSpitFrame);
    EXPECT_EQ(globe->State(), SnowGlobe::STATE::INTRO);
}

TEST_F(SnowGlobeTest, APulseWaitsForTheHeroToPassItsMarkerAndForTheRingAndSack)
{
    const float marker = 1000.0f + globe->pulseDatas[0].startX;
    struct Case {
        float heroX;
        int ringFrames, wiggleFrames;
        bool pulses;
    };
    const Case cases[] = {
        {marker - 1.0f, 0, 0, false}, {marker, 0, 0, false}, {marker + 1.0f, 0, 0, true},
        {marker + 1.0f, 3, 0, false}, {marker + 1.0f, 0, 3, false},
    };
    for (const Case& c : cases) {
        globe->pulseRingFramesLeft = c.ringFrames;
        globe->bagWiggleFramesLeft = c.wiggleFrames;
        EXPECT_EQ(globe->ShouldPlayerTriggerPulse(c.heroX), c.pulses) << c.heroX << " " << c.ringFrames << " " << c.wiggleFrames;
    }
    // Before the intro has ended no late push comes near the sack.
    globe->pulseRingFramesLeft = 0;
    globe->bagWiggleFramesLeft = 0;
    EXPECT_FALSE(globe->ShouldPlayerTriggerPulse(globe->BagAndSnowGlobe().x - 10.0f - 1000.0f));
}

TEST_F(SnowGlobeTest, TheEntranceClosesOnlyWhileTheSequenceHoldsIt)
{
    engine::SceneObject* blockade = globe->entranceBlockade.Get();
    ASSERT_NE(blockade, nullptr);
    EXPECT_FALSE(blockade->ActiveSelf());
    globe->ToggleEntranceBlockade(true);
    EXPECT_TRUE(blockade->ActiveSelf());
    globe->ToggleEntranceBlockade(false);
    EXPECT_FALSE(blockade->ActiveSelf());
}

} // namespace snow_globe_test
