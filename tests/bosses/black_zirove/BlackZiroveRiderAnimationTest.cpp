// The ravada vuzazi on the drill: her side changes wait out their delay, a prevention stops new ones
// but not one already pending, the slam's wind-up puts her on his side at once and holds her there,
// and the shield goes with the throw and comes back with the catch.
#include <gtest/gtest.h>

#include "bosses/black_zirove/BlackZiroveAttacks.hpp"
#include "bosses/black_zirove/BlackZiroveRiderAnimation.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"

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

// Her flip plays on a copy of her picture beside her, shown instead of her until it ends; without
// her shield the flip takes its shieldless clip while other clips fall back to the plain one; her
// own clips play on underneath, and the pull's frame 9 counts a pull.
TEST_F(BlackZiroveRiderAnimationTest, TheFlipPlaysOnACopyOfHerPictureWhileHerOwnClipsGoOn)
{
    engine::SceneObject& pivot = world.CreateObject("rider pivot");
    engine::SceneObject& her = pivot.CreateChild("ravada vuzazi");
    her.SetLocalPosition(engine::Vec3{-56.0f, -8.0f, 0.0f});
    engine::SpriteRenderer& look = her.AddComponent<engine::SpriteRenderer>();
    Animated& clips = her.AddComponent<Animated>();
    const engine::SpritePtr frameSprite = engine::SpriteLibrary::Get("rider flip test", engine::PlaceholderDesc{});
    for (const char* name : {"idle", "pull", "flip", "flip_no_verava", "verava_throw"}) {
        Animated::ANIMATION a;
        a.name = std::string(RavadaVuzaziAnimation::kPrefix) + name;
        a.fps = 50.0f;
        a.loop = std::string_view(name) == "idle" || std::string_view(name) == "pull";
        a.sprites.assign(std::string_view(name) == "pull" ? 12 : 6, frameSprite);
        clips.AddAnimation(a);
    }
    RavadaVuzaziAnimation rider(&clips, &pivot, false, [this] { return frame; });
    Animated* flipper = rider.FlipAnimated();
    ASSERT_NE(flipper, nullptr);
    engine::SceneObject& copy = flipper->GetObject();
    EXPECT_EQ(copy.Parent(), &pivot);
    EXPECT_NEAR(copy.LocalPosition().x, -56.0f, 1e-4f);
    auto* copyLook = copy.GetComponent<engine::SpriteRenderer>();
    EXPECT_FALSE(copyLook->IsEnabled());
    int pulls = 0;
    const uint64_t pullToken = RavadaVuzaziAnimation::OnPullEvent.AddListener([&] { ++pulls; });

    struct Case {
        bool shield;
        const char* flipClip;
    };
    for (const Case c : {Case{true, "ravada_vuzazi_cling_flip"}, Case{false, "ravada_vuzazi_cling_flip_no_verava"}}) {
        SCOPED_TRACE(c.flipClip);
        rider.HasVerava = c.shield;
        rider.Play(RavadaVuzaziAnimation::ANIMATION::IDLE);
        EXPECT_EQ(clips.GetCurrentAnimation(), "ravada_vuzazi_cling_idle") << "no shieldless idle: the plain one";
        rider.SetSide(!rider.IsOnRightSide(), 0);
        frame += 1;
        rider.OnFixedUpdate();
        ASSERT_TRUE(rider.IsInFlipState());
        EXPECT_EQ(flipper->GetCurrentAnimation(), c.flipClip);
        EXPECT_FALSE(look.IsEnabled());
        EXPECT_FALSE(clips.IsEnabled());
        EXPECT_TRUE(copyLook->IsEnabled());
        // Her own clip changes underneath while the copy flips.
        rider.Play(RavadaVuzaziAnimation::ANIMATION::PULL);
        EXPECT_EQ(clips.GetCurrentAnimation(), "ravada_vuzazi_cling_pull");
        for (int i = 0; i < 10 && rider.IsInFlipState(); ++i) flipper->FixedUpdateStep(0.02f);
        EXPECT_FALSE(rider.IsInFlipState());
        EXPECT_TRUE(look.IsEnabled());
        EXPECT_TRUE(clips.IsEnabled());
        EXPECT_FALSE(copyLook->IsEnabled());
        const int before = pulls;
        for (int i = 0; i < 12; ++i) clips.FixedUpdateStep(0.02f);
        EXPECT_EQ(pulls, before + 1) << "frame 9 of the pull";
    }
    RavadaVuzaziAnimation::OnPullEvent.RemoveListener(pullToken);
}

} // namespace
