#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HeroGearTestSupport.hpp"
#include "HeroTestSupport.hpp"
#include "engine/core/World.hpp"
#include "player/HeldStage.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "stage/StageController.hpp"

namespace {


class FrozenSequenceTimeRestorer : public engine::Component {
public:
    HeldStage* stage = nullptr;

protected:
    void OnUpdate() override
    {
        // The empty list comes first as a condition, so a freeze still in force is never cut
        // short. A time scale above zero is left as it is.
        if (stage && stage->freezes.empty() && engine::Time::TimeScale() <= 0.0) engine::Time::SetTimeScale(1.0);
    }
};

class PlayerFrozenSequenceTest : public herotest::HeroTest {
protected:
    geartest::GearScope scope;
    HeldStage stage;

    PlayerFrozenSequenceTest()
    {
        world.CreateObject("time restorer").AddComponent<FrozenSequenceTimeRestorer>().stage = &stage;
    }
    ~PlayerFrozenSequenceTest() override
    {
        // Time scale, gold and stage number are static and outlive the fixture. The gem case
        // expects exactly 100 gold, so a leftover amount would spoil a later run.
        engine::Time::SetTimeScale(1.0);
        StageController::GoldInRun = 0;
        StageController::Stage = 0;
    }
    bool Frozen() const { return TimeScaleBypass::IsHeld(Player::kDefaultFreeze); }
    // Frames of one fixed step's length until the freeze is lifted; -1 when it never is.
    int FramesWhileFrozen(int limit = 300)
    {
        // Steps before it looks, so it returns 1 even if nothing was frozen; callers assert
        // Frozen() first. A freeze lifted during the third step gives 3.
        for (int i = 1; i <= limit; ++i) {
            env.StepFixed(1);
            if (!Frozen()) return i;
        }
        return -1;
    }
};

TEST_F(PlayerFrozenSequenceTest, TheHeroAnimatesThroughItsOwnFreezeUntilTheSequenceLiftsIt)
{
    struct Case {
        const char* name;
        std::function<void(Player&)> start;
        std::function<void(Player&)> check;
    };
    const Case kCases[] = {
        {"shrinking",
         [](Player& p) { p.Shrink(); },
         [](Player& p) {
             EXPECT_TRUE(p.m_IsSmall);
             EXPECT_EQ(p.RawAnimation(), "tiny idle");
         }},
        {"growing back",
         [](Player& p) {
             p.SetSmall(true);
             p.ReGrow();
         },
         [](Player& p) {
             EXPECT_FALSE(p.m_IsSmall);
             EXPECT_FALSE(p.IsState(Player::SMALL));
             EXPECT_EQ(p.RawAnimation(), "idle");
         }},
        {"a gem chest",
         [this](Player& p) {
             StageController::Stage = 1;
             p.CollectTreasure(Player::CollectTreasureType::GEM, false, true);
             // The held item comes (and the world stops) a frame or two into the collection.
             for (int i = 0; i < 20 && !TimeScaleBypass::IsHeld(Player::kDefaultFreeze); ++i) env.StepFixed(1);
             EXPECT_TRUE(p.m_MainChestItem);
         },
         [](Player& p) {
             EXPECT_FALSE(p.IsState(Player::CHEST_COLLECT));
             EXPECT_FALSE(p.m_MainChestItem);
             EXPECT_EQ(StageController::GoldInRun, 100);
             EXPECT_EQ(p.RawAnimation(), "idle");
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        Settle();
        c.start(p);
        ASSERT_TRUE(Frozen());
        EXPECT_EQ(engine::Time::TimeScale(), 0.0);
        // Taken once time has stopped. The frames run below must add nothing to it, including the
        // one that lifts the freeze.
        const uint64_t steps = engine::Time::FixedStepCount();
        const int frames = FramesWhileFrozen();
        ASSERT_GT(frames, 0) << "the sequence never lifted its freeze";
        EXPECT_LE(frames, 50) << "its animation takes under a second of real time";
        EXPECT_EQ(engine::Time::FixedStepCount(), steps) << "the world stood still meanwhile";
        c.check(p);
        env.StepFixed(2);
        EXPECT_GT(engine::Time::FixedStepCount(), steps) << "and runs again after";
        EXPECT_FALSE(p.IsInputLocked());
        engine::Destroy(&p.GetObject());
        env.StepFixed(1);
    }
}

TEST_F(PlayerFrozenSequenceTest, APausedStageOrADisabledBypassHoldsTheHeroStill)
{
    Player& p = MakeHero();
    Settle();
    p.Shrink();
    ASSERT_TRUE(Frozen());
    stage.paused = true;
    // Sixty frames is more than the 50 allowed for a whole sequence above, so a hero still frozen
    // here was held, not just slow.
    env.StepFixed(60);
    EXPECT_TRUE(Frozen()) << "no step while paused";
    EXPECT_EQ(p.RawAnimation(), "shrink");
    stage.paused = false;
    // The death sequence stops the hero this way during its hit pause.
    p.GetObject().GetComponent<TimeScaleBypass>()->SetEnabled(false);
    env.StepFixed(60);
    EXPECT_TRUE(Frozen());
    p.GetObject().GetComponent<TimeScaleBypass>()->SetEnabled(true);
    // The held sequence must resume and finish, not stay stuck or be dropped.
    EXPECT_GT(FramesWhileFrozen(), 0);
    EXPECT_TRUE(p.m_IsSmall);
}

} // namespace
