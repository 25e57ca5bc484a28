/*
 * Places a gem rock, steps past its immunity and hits it, checking the gems, the extra burst and
 * the red flash. Gems land in the list that RecordGems returns, and chances and effects come
 * through GroundObjectLinks, which the tests fill with lambdas. The stage number is shared global
 * state, where 0 means the hub, so the fixture puts it back to 0 at the end.
 */
#include <gtest/gtest.h>

#include "GroundTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/objects/DirtGemRock.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

class DirtGemRockTest : public GroundTest {
protected:
    ~DirtGemRockTest() override { StageLink::StageNumber() = 0; }
    DirtGemRock& MakeRock()
    {
        engine::SceneObject& object = world.CreateObject("rock");
        object.SetPosition(engine::Vec3{40.0f, -30.0f, 0.0f});
        return object.AddComponent<DirtGemRock>();
    }
};

TEST_F(DirtGemRockTest, IgnoresItsFirstFiveStepsThenBreaksOnTheThirdHit)
{
    std::vector<GroundGemSpawn>& spawned = RecordGems();
    DirtGemRock& rock = MakeRock();
    const engine::Handle<engine::SceneObject> handle(&rock.GetObject());
    // After four steps a hit neither counts nor spawns gems; the fifth step ends the immunity.
    StepFixed(4);
    rock.OnHitEvent(HeroDig());
    EXPECT_EQ(rock.m_NumHits, 0) << "still immune";
    EXPECT_TRUE(spawned.empty());
    StepFixed(1);
    for (int hit = 1; hit <= 3; ++hit) {
        SCOPED_TRACE(hit);
        rock.OnHitEvent(HeroDig());
        ASSERT_EQ(spawned.size(), static_cast<size_t>(hit));
        const GroundGemSpawn& s = spawned.back();
        if (hit < 3) {
            EXPECT_GE(s.value, 4);
            EXPECT_LE(s.value, 11);
        } else {
            EXPECT_GE(s.value, 12);
            EXPECT_LE(s.value, 17);
        }
        // The rock stands at y = -30, so the gems start at -30 + 20 = -10.
        EXPECT_FLOAT_EQ(s.position.y, -10.0f) << "gems spring from 20 above the rock";
        EXPECT_TRUE(s.allowWithRegimentedArmour);
        EXPECT_EQ(s.collectDelay, 5);
        if (hit < 3) StepFixed(1);
    }
    // The broken rock is gone only after a frame, when its handle turns empty.
    RunFrame(0.02);
    EXPECT_FALSE(handle);
}

TEST_F(DirtGemRockTest, TheExtraBurstNeedsTheChanceAndAStageOtherThanTheHub)
{
    struct Case {
        const char* what;
        float chance;
        int stage;
        bool extra;
    };
    const Case cases[] = {{"sure chance in a stage", 100.0f, 2, true},
                          {"sure chance in the hub", 100.0f, 0, false},
                          {"no chance", 0.0f, 2, false}};
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.what);
        std::vector<GroundGemSpawn>& spawned = RecordGems();
        spawned.clear();
        int suits = 0;
        GroundObjectLinks::Services().dirtGemRockExtraGemChance = [&] { return c.chance; };
        GroundObjectLinks::Services().startChanceSuitEffects = [&](int steps) {
            EXPECT_EQ(steps, 25);
            ++suits;
        };
        StageLink::StageNumber() = c.stage;
        DirtGemRock& rock = MakeRock();
        StepFixed(5);
        // Two hits are set directly, so the single hit below is the third, which breaks the rock.
        rock.m_NumHits = 2;
        rock.OnHitEvent(HeroDig());
        ASSERT_EQ(spawned.size(), c.extra ? 2u : 1u);
        if (c.extra) {
            EXPECT_EQ(spawned[1].value, 50);
            EXPECT_EQ(spawned[1].collectDelay, 25);
            EXPECT_FALSE(spawned[1].potions);
        }
        EXPECT_EQ(suits, c.extra ? 1 : 0);
        // Potions in the ordinary burst depend on the stage alone: the case with no chance still
        // allows them, the hub does not.
        EXPECT_EQ(spawned[0].potions, c.stage != 0);
        RunFrame(0.02);
    }
}

TEST_F(DirtGemRockTest, AHitFlashesRedForTenSteps)
{
    DirtGemRock& rock = MakeRock();
    StepFixed(5);
    // A default hit, with no hero set, is enough to start the flash at 1.
    rock.OnHitEvent(GroundHit{});
    ASSERT_EQ(rock.m_FlashTimer, 1);
    // Steps 2 .. 10 of the flash: red while t mod 6 <= 2.
    const float expected[] = {1, 0, 0, 0, 1, 1, 1, 0, 0};
    for (float e : expected) {
        StepFixed(1);
        EXPECT_FLOAT_EQ(rock.Intensity(), e) << "flash step " << rock.m_FlashTimer;
    }
    EXPECT_EQ(rock.m_FlashTimer, 0);
}

} // namespace
