/*
 * Steps a skeleton enemy through fixed physics steps and checks how it turns, backs off, gives way
 * to a neighbour and dies. The fixture registers the template, then Make and HeroAt set the scene:
 * the hero's position is what the skeleton reacts to. Tests write timers, speed and health
 * straight into the components, advance with StepFixed and read the state back. The death tests
 * call TakeHit or Die themselves, so no real attack has to connect.
 */
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/ground/Skeleton.hpp"
#include "player/hero/Player.hpp"

namespace {
class SkeletonTest : public EnemyTest {
protected:
    // Must stay declared before hero: members initialise in declaration order, and hero's
    // initialiser adds its component to this object.
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        // Make instantiates by kTemplate, so the template has to be registered before a test body
        // runs.
        Skeleton::RegisterTemplate();
    }

    Skeleton& Make(engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(Skeleton::kTemplate, at);
        Skeleton& skeleton = *object.GetComponent<Skeleton>();
        skeleton.m_GroundDetection = nullptr;   // standing
        // The fixture builds no floor; a kinematic body is not pulled down by gravity, so the
        // skeleton keeps the height it was made at.
        skeleton.m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
        skeleton.m_Enemy->Init(&level, false);
        return skeleton;
    }

    // Moves the object and, if there is one, its body, so that the two agree when the next physics
    // step runs.
    void HeroAt(engine::Vec3 at)
    {
        heroObject.SetPosition(at);
        if (auto* body = heroObject.GetComponent<engine::Rigidbody>()) body->SetPosition({at.x, at.y});
    }
};
} // namespace

TEST_F(SkeletonTest, TurnsAtMostOnceInTwentySteps)
{
    Skeleton& skeleton = Make({100.0f, 100.0f, 0.0f});
    skeleton.m_Speed = 0.0f;   // stay put, so only the turning counts
    HeroAt({20.0f, 100.0f, 0.0f});
    StepFixed(2);
    ASSERT_FALSE(skeleton.m_Enemy->m_GoingRight);   // the first turn comes at once
    HeroAt({180.0f, 100.0f, 0.0f});
    int steps = 0;
    // The cap of 100 turns a skeleton that never turns back into a failed count instead of an
    // endless loop.
    while (!skeleton.m_Enemy->m_GoingRight && steps < 100) {
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(steps, 19);   // 20 steps after the first turn, counting the one it was made in
}

TEST_F(SkeletonTest, BackOffWalksBackwardForEighteenSteps)
{
    Skeleton& skeleton = Make({100.0f, 100.0f, 0.0f});
    HeroAt({170.0f, 100.0f, 0.0f});
    StepFixed(2);
    // A running timer starts the back-off directly. The 30 steps below outlast the expected 18, so
    // the loop also sees it end and the timer return to 0.
    skeleton.m_MoveBackTimer = 1;
    int backward = 0;
    for (int i = 0; i < 30; ++i) {
        StepFixed();
        if (skeleton.m_Anim->GetCurrentAnimation() == "walk backward") ++backward;
    }
    EXPECT_EQ(backward, 18);
    EXPECT_EQ(skeleton.m_MoveBackTimer, 0);
}

TEST_F(SkeletonTest, OfTwoCrowdingSkeletonsTheLowerIdWaits)
{
    Skeleton& first = Make({100.0f, 100.0f, 0.0f});
    Skeleton& second = Make({104.0f, 100.0f, 0.0f});
    HeroAt({200.0f, 100.0f, 0.0f});
    StepFixed(8);
    // The expectations below name first as the one that waits, which only fits the rule if it
    // really got the lower id.
    ASSERT_LT(first.m_Enemy->m_Id, second.m_Enemy->m_Id);
    EXPECT_TRUE(first.m_WaitingForOtherToMove);
    EXPECT_FALSE(second.m_WaitingForOtherToMove);
}

TEST_F(SkeletonTest, DeathThrowsTheSkullWithoutPooledBones)
{
    Skeleton& skeleton = Make({100.0f, 100.0f, 0.0f});
    engine::SceneObject* skull = skeleton.m_SkullDebris.Get();
    ASSERT_NE(skull, nullptr);
    skeleton.m_Enemy->m_KnockbackValueOnDeath = 0.0f;
    // One point of health against one point of damage: the hit is exactly enough to kill.
    skeleton.m_Enemy->m_Health = 1.0f;
    EXPECT_TRUE(skeleton.m_Enemy->TakeHit(false, 1.0f, nullptr, nullptr, false, false, false, nullptr, nullptr));
    EXPECT_TRUE(skull->ActiveSelf());
    EXPECT_EQ(skull->Parent(), nullptr);
    EXPECT_GE(skull->GetComponent<engine::Rigidbody>()->Velocity().y, 260.0f);
}

// The thrown skull has no collider, so it falls through the floor: it stays while in or above the
// view (it may come back down into it) and goes once it has dropped 16 below the view.
TEST_F(SkeletonTest, TheThrownSkullGoesOnceItHasFallenBelowTheView)
{
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>();
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    StepFixed();   // the stage starts and frames the view first
    camera.SetEnabled(false);   // then a still view
    camera.HEIGHT = 60.0f;
    cameraObject.SetPosition(engine::Vec3{100.0f, 100.0f, -10.0f});
    Skeleton& skeleton = Make({100.0f, 100.0f, 0.0f});
    // A handle, not a raw pointer: the last case destroys the skull, and the handle can still be
    // tested afterwards.
    engine::Handle<engine::SceneObject> skull = skeleton.m_SkullDebris;
    skeleton.m_Enemy->m_KnockbackValueOnDeath = 0.0f;
    skeleton.m_Enemy->m_Health = 1.0f;
    ASSERT_TRUE(skeleton.m_Enemy->TakeHit(false, 1.0f, nullptr, nullptr, false, false, false, nullptr, nullptr));
    ASSERT_TRUE(skull);
    struct Case {
        const char* name;
        float y;   // the view's bottom edge is at 40
        bool stays;
    };
    // The limit is 40 - 16 = 24, so 25 stays and 23 goes. The row that loses the skull must come
    // last, since each pass first asserts that it still exists.
    const Case kCases[] = {
        {"far above the view", 400.0f, true},
        {"in the view", 60.0f, true},
        {"just under the bottom edge", 25.0f, true},
        {"16 under the bottom edge", 23.0f, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(skull);
        engine::Rigidbody* body = skull->GetComponent<engine::Rigidbody>();
        body->SetPosition({100.0f, c.y});
        skull->SetPosition(engine::Vec3{100.0f, c.y, 0.0f});
        // Clears the throw's speed and what the previous case's fall added, so one step barely
        // moves the skull from c.y.
        body->SetVelocity({0.0f, 0.0f});
        StepFixed();
        EXPECT_EQ(skull && !skull->IsDestroyed(), c.stays);
    }
}

// A bomb skeleton's blast makes its kills drop gems without the hero; a skeleton it kills drops
// them a moment later, through the stage's delayed gem.
TEST_F(SkeletonTest, ABombSkeletonsBlastForcesTheDropAndDelaysASkeletonsGems)
{
    DoDamage& blast = MakeSource("skeleton bomb blast", {0.0f, 0.0f, 0.0f});
    // This id is all that sets the blast apart from the rock; both kills below pass no hero and
    // carry 3 gems.
    blast.GetObject().AddComponent<Explosion>().m_ID = std::string(Explosion::kSkeletonBombId);
    DoDamage& rock = MakeSource("rock", {0.0f, 0.0f, 0.0f});

    Enemy& byRock = MakeStartedEnemy("by rock", 1.0f);
    byRock.m_GemValue = 3;
    byRock.Die(false, nullptr, &rock, false);
    EXPECT_TRUE(dropLink.drops.empty()) << "the world's kill drops nothing";
    Enemy& byBlast = MakeStartedEnemy("by blast", 1.0f);
    byBlast.m_GemValue = 3;
    byBlast.Die(false, nullptr, &blast, false);
    ASSERT_EQ(dropLink.drops.size(), 1u);
    EXPECT_EQ(dropLink.drops[0].gems, 3);

    Skeleton& skeleton = Make({100.0f, 100.0f, 0.0f});
    skeleton.m_Enemy->m_GemValue = 3;
    skeleton.m_Enemy->Die(false, nullptr, &blast, false);
    EXPECT_EQ(skeleton.m_Enemy->DelayedGemsSpawn, 5);
    EXPECT_EQ(dropLink.drops.size(), 1u) << "the skeleton's gems wait";
}
