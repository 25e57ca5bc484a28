// The black zirove's shared data (bops 99 vs 100 frames apart, the fireball rally), his pause by
// count, the phase test with one and two proportions, the state history and the once-per-fight build.
#include <gtest/gtest.h>

#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/WorldTest.hpp"

namespace {

class BlackZiroveBossTest : public engine::test::WorldTest {
protected:
    BlackZiroveBoss& MakeBoss()
    {
        engine::SceneObject& o = world.CreateObject("black zirove");
        auto& body = o.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(0.0f);
        Enemy& enemy = o.AddComponent<Enemy>();
        enemy.StartingHealth = 30.0f;
        enemy.m_Health = 30.0f;
        BlackZiroveBoss& boss = o.AddComponent<BlackZiroveBoss>();
        boss.values = &values;
        boss.GetReferences();
        boss.InitStates();
        return boss;
    }
    BlackZiroveBossValues values;
};

TEST(BlackZiroveSharedDataTest, TwoBopsUnder100FramesApartMakeHimEvade)
{
    struct Case {
        int gap;
        bool evades;
    };
    for (const Case c : {Case{99, true}, Case{100, false}}) {
        BlackZiroveSharedData s;
        s.OnBopped(1000);
        s.OnBopped(1000 + c.gap);
        EXPECT_EQ(s.ShouldEvadeBop(1000 + c.gap), c.evades) << c.gap;
        EXPECT_EQ(s.ShouldEvadeBop(1000 + c.gap + 149), c.evades) << c.gap;
        EXPECT_FALSE(s.ShouldEvadeBop(1000 + c.gap + 150)) << c.gap;
    }
}

TEST_F(BlackZiroveBossTest, FourthFireballArrivalAlwaysHurts)
{
    BlackZiroveBoss& boss = MakeBoss();
    BlackZiroveState& state = *boss.CurrentState();
    int reflections = 0;
    for (int arrival = 0; arrival < 40 && !boss.sharedData.HitByFireball; ++arrival) {
        Enemy::TakeHitData hit;
        BlackZiroveState::HurtData hurt{true};
        state.OnHurt(&hit, hurt);
        if (hit.canceled) ++reflections;
    }
    EXPECT_TRUE(boss.sharedData.HitByFireball);
    EXPECT_LE(reflections, 3);
    boss.sharedData.ResetFireballState();
    boss.sharedData.NumConsecutiveFireballReflections = 3;
    Enemy::TakeHitData hit;
    BlackZiroveState::HurtData hurt{true};
    state.OnHurt(&hit, hurt);
    EXPECT_FALSE(hit.canceled);
    EXPECT_TRUE(boss.sharedData.HitByFireball);
}

TEST_F(BlackZiroveBossTest, TwoPausesNeedTwoUnpauses)
{
    BlackZiroveBoss& boss = MakeBoss();
    boss.body->SetVelocity({30.0f, -10.0f});
    boss.Pause();
    boss.Pause();
    EXPECT_EQ(boss.body->Velocity().x, 0.0f);
    boss.Unpause();
    EXPECT_TRUE(boss.IsPaused());
    EXPECT_EQ(boss.body->Velocity().x, 0.0f);
    boss.Unpause();
    EXPECT_FALSE(boss.IsPaused());
    EXPECT_EQ(boss.body->Velocity().x, 30.0f);
    boss.Unpause();   // one too many changes nothing
    EXPECT_EQ(boss.body->Velocity().x, 30.0f);
}

TEST_F(BlackZiroveBossTest, PhaseNeedsItsProportionAndAdvancingStopsBelowEveryThreshold)
{
    values.phaseHealthProportions = {0.5f};
    BlackZiroveBoss& boss = MakeBoss();
    BlackZiroveState& state = *boss.CurrentState();
    boss.enemy->m_Health = 10.0f;
    EXPECT_TRUE(state.IsPhase(2));
    EXPECT_FALSE(state.IsPhase(3));   // no second proportion: never reached
    values.phaseHealthProportions = {0.66f, 0.33f};
    EXPECT_TRUE(state.IsPhase(3));
    boss.enemy->m_Health = 30.0f;
    boss.OnAdvancePhase();
    EXPECT_FLOAT_EQ(boss.enemy->m_Health, 20.0f);   // ceil(0.66 x 30)
    boss.OnAdvancePhase();
    EXPECT_FLOAT_EQ(boss.enemy->m_Health, 10.0f);
    boss.OnAdvancePhase();
    EXPECT_FLOAT_EQ(boss.enemy->m_Health, 10.0f);
}

TEST_F(BlackZiroveBossTest, PreviousStateNamesTheStateLeftAndTheBuildHappensOnce)
{
    BlackZiroveBoss& boss = MakeBoss();
    ASSERT_TRUE(dynamic_cast<Intro*>(boss.CurrentState()));
    boss.OnDialogueEnd();
    ASSERT_TRUE(dynamic_cast<MoveToIdle*>(boss.CurrentState()));
    EXPECT_TRUE(boss.CurrentState()->IsPreviousState<Intro>());
    EXPECT_TRUE(boss.GetStateByKey(BlackZiroveState::GetKey<Intro>()) != nullptr);
    EXPECT_TRUE(static_cast<BlackZiroveState*>(boss.GetStateByKey(BlackZiroveState::GetKey<Intro>()))->lastTransitionOutOfThisState.empty());
    boss.BuildBossFight();
    const size_t built = boss.builtObjects.size();
    boss.BuildBossFight();
    EXPECT_EQ(boss.builtObjects.size(), built);
}

} // namespace
