// The ravada vuzazi on the drill: her side changes wait out their delay, a prevention stops new ones
// but not one already pending, the slam's wind-up puts her on his side at once and holds her there,
// and the shield goes with the throw and comes back with the catch.
#include <gtest/gtest.h>

#include "bosses/black_zirove/BlackZiroveAttacks.hpp"
#include "bosses/black_zirove/BlackZiroveRiderAnimation.hpp"
#include "engine/testing/WorldTest.hpp"

namespace {

class BlackZiroveRiderAnimationTest : public engine::test::WorldTest {
protected:
    int frame = 1000;
};

TEST_F(BlackZiroveRiderAnimationTest, SideChangesWaitTheirDelayAndAPreventionStopsOnlyNewOnes)
{
    engine::SceneObject& pivot = world.CreateObject("rider pivot");
    RavadaVuzaziAnimation rider(nullptr, &pivot, false, [this] { return frame; });
    EXPECT_FLOAT_EQ(pivot.LocalScale().x, 1.0f);
    rider.SetSide(false, 50);   // already there
    EXPECT_FALSE(rider.shouldBeOnRightSide.has_value());

    rider.SetSide(true, 50);
    rider.OnFixedUpdate();   // the first change has nothing to wait for
    EXPECT_TRUE(rider.IsOnRightSide());
    EXPECT_FLOAT_EQ(pivot.LocalScale().x, -1.0f);
    struct Step {
        int advance;
        bool right;
    };
    // Taken at 1000: the next change waits until 1050.
    rider.SetSide(false, 50);
    for (const Step s : {Step{49, true}, Step{1, false}}) {
        frame += s.advance;
        rider.OnFixedUpdate();
        EXPECT_EQ(rider.IsOnRightSide(), s.right) << frame;
    }
    EXPECT_FLOAT_EQ(pivot.LocalScale().x, 1.0f);
    rider.SetSide(true, 0);
    rider.OnFixedUpdate();
    ASSERT_TRUE(rider.IsOnRightSide());

    // A change pending before the prevention still happens; one asked during it does not.
    rider.SetSide(false, 10);
    rider.preventChangingSides.Request();
    frame += 10;
    rider.OnFixedUpdate();
    EXPECT_FALSE(rider.IsOnRightSide());
    rider.SetSide(true, 0);
    frame += 100;
    rider.OnFixedUpdate();
    EXPECT_FALSE(rider.IsOnRightSide());
    rider.preventChangingSides.Unrequest();
    rider.SetSide(true, 0);
    rider.OnFixedUpdate();
    EXPECT_TRUE(rider.IsOnRightSide());
}

TEST_F(BlackZiroveRiderAnimationTest, TheSlamsWindUpPutsHerOnHisSideAtOnceAndHoldsHer)
{
    engine::SceneObject& pivot = world.CreateObject("rider pivot");
    RavadaVuzaziAnimation rider(nullptr, &pivot, false, [this] { return frame; });
    int flips = 0;
    const engine::EventToken token = RavadaVuzaziAnimation::OnStartFlipEvent.Add([&](bool right) { flips += right ? 1 : 100; });
    SlamIntoRidur::OnSlamIntoRidurTelEvent.Invoke(true);
    EXPECT_EQ(rider.LastPlayed(), RavadaVuzaziAnimation::Key(RavadaVuzaziAnimation::ANIMATION::RIDUR_SLAM_TEL));
    rider.OnFixedUpdate();   // a delay of 0 is met at once
    EXPECT_TRUE(rider.IsOnRightSide());
    EXPECT_EQ(flips, 1);
    rider.SetSide(false, 0);
    frame += 500;
    rider.OnFixedUpdate();
    EXPECT_TRUE(rider.IsOnRightSide()) << "held until the drill is freed";
    SlamIntoRidur::OnSlamIntoRidurSwoopEvent.Invoke();
    EXPECT_EQ(rider.LastPlayed(), "ravada_vuzazi_cling_ridur_slam_brace");
    RavadaVuzaziAnimation::OnStartFlipEvent.Remove(token);
}

TEST_F(BlackZiroveRiderAnimationTest, TheShieldGoesWithTheThrowAndComesBackWithTheCatch)
{
    RavadaVuzaziAnimation rider(nullptr, nullptr, true, [this] { return frame; });
    EXPECT_TRUE(rider.HasVerava);
    rider.endPull = true;
    rider.Play(RavadaVuzaziAnimation::ANIMATION::PULL);
    EXPECT_FALSE(rider.endPull) << "a new pull starts unended";
    rider.OnThrowVerava();
    EXPECT_FALSE(rider.HasVerava);
    EXPECT_EQ(rider.LastPlayed(), "ravada_vuzazi_cling_verava_throw");
    rider.OnCatchVerava();
    EXPECT_TRUE(rider.HasVerava);
}

} // namespace
