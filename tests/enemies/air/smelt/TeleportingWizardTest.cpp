/*
 * Runs wizards and their fireballs through their whole cycle: hidden, appearing, casting,
 * teleporting away and coming back elsewhere. SetUp registers the templates, builds an object pool
 * from them and places hero and view around the origin. Placed gives a wizard as a level would
 * hold it, and Ball takes a fireball from the pool, which still needs its Init. Wizards are
 * destroyed when they go, while fireballs and effects are only deactivated, so tests look at
 * handles for the first and at active or live objects for the second. The manager's enabled flag
 * and timer link the wizards to the threat as a whole.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ThreatTestSupport.hpp"
#include "enemies/air/smelt/TeleportingWizard.hpp"
#include "enemies/air/smelt/TeleportingWizardFireBall.hpp"
#include "enemies/air/smelt/TeleportingWizardManager.hpp"
#include "enemies/framework/Explosion.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/RoomExit.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"

namespace {
class TeleportingWizardTest : public ThreatViewTest<TeleportingWizardManager> {
protected:
    // Built late in SetUp and released first in TearDown, since it is constructed with the
    // fixture's world and must not outlast it.
    std::unique_ptr<pooltest::PoolScope> pool;

    void SetUp() override
    {
        EnemyTest::SetUp();
        StageController::Theme = StageController::THEME_ID::SMELT_WORKS;
        TeleportingWizardManager::RegisterTemplates();
        Explosion::RegisterTemplate();
        // The effects get empty builders: the tests only count how many are live, so a bare object
        // is enough.
        for (const char* name : {"wizard smoke", "fireball wizard explosion", "fireball wizard explosion ring", "explosion puff"})
            engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) {});
        std::string entries;
        for (const char* name : {"fireball wizard", "explosion trigger", "wizard smoke", "fireball wizard explosion",
                                 "fireball wizard explosion ring", "explosion puff"}) {
            if (!entries.empty()) entries += ",";
            // Produces one JSON object per pool, with the template of the same name as its only
            // variant. The templates therefore have to be registered before the pool is created.
            // With expandPool set, a test may use more than the two objects made at first.
            entries += std::string(R"({"name": ")") + name + R"(", "total": 2, "expandPool": true, "variants": [")" + name + R"("]})";
        }
        pool = std::make_unique<pooltest::PoolScope>(pooltest::PoolScope::Entries{entries}, world, ::testing::TempDir());
        SetUpThreatView(200.0f, 120.0f);
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_Type = RoomExit::TYPE::ENTRANCE;
        level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_NARROW;
        heroObject.SetPosition(engine::Vec3{0.0f, -60.0f, 0.0f});
        // A fixed seed makes the random reappearance spots the same in every run.
        engine::Random::InitState(11);
    }
    void TearDown() override
    {
        // The pool goes before the base class tears down the world its objects belong to.
        pool.reset();
        StageController::Theme = StageController::THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }

    // A wizard placed by a chunk at a point of the test level.
    TeleportingWizard& Placed(engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(TeleportingWizard::kTemplate, at);
        object.GetComponent<Enemy>()->Init(&level, false);
        // Runs the start code now instead of in the next step, so that callers can use the
        // wizard's component fields right after this function returns.
        world.RunPendingStarts();
        return *object.GetComponent<TeleportingWizard>();
    }
    TeleportingWizardFireBall& Ball(engine::Vec3 at)
    {
        engine::SceneObject* object = pool->pool->Create(TeleportingWizardFireBall::kPool, 0, at);
        return *object->GetComponent<TeleportingWizardFireBall>();
    }
    // Checks before it steps, so a condition that already holds gives 0. If the condition never
    // holds the result is simply limit, so callers have to compare the number or check the state
    // afterwards.
    int StepUntil(const std::function<bool()>& done, int limit)
    {
        int steps = 0;
        while (!done() && steps < limit) {
            StepFixed();
            ++steps;
        }
        return steps;
    }
};
} // namespace

TEST_F(TeleportingWizardTest, TheFireballsCountDownIsFixedAtLaunchAndItTelegraphsTheLastSixtySteps)
{
    struct Case {
        float distance;
        int countDown;
        // The count-down value at which the telegraph begins, not the number of steps since
        // launch.
        int telegraphAt;
    };
    // The telegraph starts at 60 or, for a shorter flight, one below the count-down: 20 gives 19,
    // so it shows after a single step, while 120 gives 60 and it shows after 60 steps.
    const Case cases[] = {{30.0f, 20, 19}, {300.0f, 120, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        heroObject.SetPosition(engine::Vec3{c.distance - 100.0f, 0.0f, 0.0f});
        TeleportingWizardFireBall& ball = Ball({-100.0f, 0.0f, 0.0f});
        ball.Init(heroObject.Position(), nullptr, false);
        EXPECT_EQ(ball.m_CountDown, c.countDown);
        EXPECT_EQ(ball.m_ExplodeTelegraphTime, c.telegraphAt);
        // Keep it short of the hero so it lives out its count-down on the screen.
        heroObject.SetPosition(engine::Vec3{c.distance - 100.0f, 100.0f, 0.0f});
        const int untilTelegraph = StepUntil([&] { return ball.m_Telegraph; }, 400);
        EXPECT_EQ(untilTelegraph, c.countDown - c.telegraphAt);
        // A finished ball returns to the pool by being deactivated, so the object still exists and
        // only its active flag tells that it is gone.
        const int untilGone = StepUntil([&] { return !ball.GetObject().ActiveSelf(); }, 400);
        EXPECT_EQ(untilTelegraph + untilGone, c.countDown);
    }
}

TEST_F(TeleportingWizardTest, TheBlastHurtsAllWithinTwentyFourForTwoWithoutDigging)
{
    TeleportingWizardFireBall& ball = Ball({0.0f, 0.0f, 0.0f});
    ball.Init(engine::Vec3{0.0f, 0.0f, 0.0f}, nullptr, false);
    ball.Explode();
    Explosion* blast = nullptr;
    // Explode returns nothing, so the blast is looked up among the pooled triggers; the inactive
    // ones are spares.
    for (const auto& h : pool->pool->objNames["explosion trigger0"].objs) {
        if (h && h->ActiveSelf()) blast = h->GetComponent<Explosion>();
    }
    ASSERT_NE(blast, nullptr);
    EXPECT_FLOAT_EQ(blast->Radius(), 24.0f);
    EXPECT_EQ(blast->Damage()->m_DamagePoints, 2);
    EXPECT_EQ(blast->GetObject().Tag(), StageController::KILL_ALL) << "hero and enemies alike";
    EXPECT_FALSE(blast->m_DestroyDirt);
    EXPECT_EQ(pool->Live("fireball wizard explosion"), 1);
    EXPECT_EQ(pool->Live("fireball wizard explosion ring"), 1);
}

TEST_F(TeleportingWizardTest, AFireballStandsStillWhileTheHeroCollectsAChestOrTheCameraPans)
{
    for (int pause = 0; pause < 2; ++pause) {
        SCOPED_TRACE(pause);
        TeleportingWizardFireBall& ball = Ball({-100.0f, 0.0f, 0.0f});
        ball.Init(engine::Vec3{100.0f, 0.0f, 0.0f}, nullptr, false);
        if (pause == 0) hero.SetState(Player::CHEST_COLLECT, true);
        else camera.m_Panning = true;
        // Read after the pause has begun but before any step, so ten steps without change prove
        // that neither the count nor the flight ran. The single step after the pause must take off
        // exactly 1, with no catching up.
        const int countDown = ball.m_CountDown;
        StepFixed(10);
        EXPECT_EQ(ball.m_CountDown, countDown);
        EXPECT_FLOAT_EQ(ball.GetObject().Position().x, -100.0f);
        if (pause == 0) hero.StopState(Player::CHEST_COLLECT);
        else camera.m_Panning = false;
        StepFixed();
        EXPECT_EQ(ball.m_CountDown, countDown - 1);
        // Puts the ball back before the second pass, so that only one ball is in flight at a time.
        ball.GetObject().SetActive(false);
    }
}

TEST_F(TeleportingWizardTest, AFireballOutlivesItsCasterAndKeepsHomingOnTheHeroItHad)
{
    TeleportingWizard& wizard = Placed({-80.0f, 40.0f, 0.0f});
    TeleportingWizardFireBall& ball = Ball({-80.0f, 40.0f, 0.0f});
    // The wizard is passed only here. From it the ball gets its own handles to hero and level,
    // which is why losing the caster later takes neither away.
    ball.Init(heroObject.Position(), &wizard, false);
    EXPECT_EQ(ball.m_TargetHero.Get(), &hero);
    EXPECT_EQ(ball.m_Level.Get(), &level);
    engine::Destroy(&wizard.GetObject());
    StepFixed(3);
    EXPECT_EQ(ball.m_Wizard.Get(), nullptr);
    // The hero moves after the wizard is gone, so a ball that kept only the launch position at x 0
    // would not be following him.
    heroObject.SetPosition(engine::Vec3{60.0f, 40.0f, 0.0f});
    const engine::Vec3 before = ball.GetObject().Position();
    StepFixed(20);
    EXPECT_GT(ball.GetObject().Position().x, before.x) << "it turns toward where the hero went";
    StepUntil([&] { return !ball.GetObject().ActiveSelf(); }, 400);
    EXPECT_EQ(pool->Live("fireball wizard explosion"), 1) << "it exploded in the level it had";
}

TEST_F(TeleportingWizardTest, APlacedWizardFirstAppearsWhereItWasPutOnceTheHeroIsNear)
{
    heroObject.SetPosition(engine::Vec3{0.0f, -60.0f, 0.0f});
    TeleportingWizard& wizard = Placed({50.0f, 20.0f, 0.0f});
    EXPECT_FALSE(wizard.Shown());
    EXPECT_TRUE(wizard.m_Enemy->m_IsHidden);
    StepFixed(60);
    EXPECT_FALSE(wizard.m_HasFirstAppeared) << "80 units away";
    // Cuts the vertical gap from 80 to 60 with the horizontal gap still 50, and this is near
    // enough for the very next step to begin the appearance.
    heroObject.SetPosition(engine::Vec3{0.0f, -40.0f, 0.0f});
    StepFixed();
    EXPECT_TRUE(wizard.m_HasFirstAppeared);
    EXPECT_EQ(wizard.GetObject().Position().x, 50.0f);
    EXPECT_EQ(wizard.GetObject().Position().y, 20.0f);
    // 0.85 s at 50 fixed steps a second is 42.5 steps; the tolerance of 2 covers rounding and the
    // step in which the timing begins.
    const int untilShown = StepUntil([&] { return wizard.Shown(); }, 100);
    EXPECT_NEAR(untilShown, 43, 2) << "0.85 s later";
    // Being shown and being hittable are separate stages: the hidden flag, attack object and box
    // collider are checked only after this further delay.
    StepFixed(TeleportingWizard::kShownAfterAppearSteps + 1);
    EXPECT_FALSE(wizard.m_Enemy->m_IsHidden);
    EXPECT_TRUE(wizard.m_AttackObject->ActiveSelf());
    EXPECT_TRUE(wizard.m_BoxCollider->IsEnabled());
}

TEST_F(TeleportingWizardTest, TheCycleCastsOneFireballTeleportsAndComesBackAwayFromTheHero)
{
    TeleportingWizard& wizard = Placed({50.0f, -50.0f, 0.0f});
    ASSERT_TRUE(wizard.m_SpawnPoint);
    // The wizard starts 50 to the side of the hero and 10 above him, near enough to appear without
    // moving anyone.
    StepUntil([&] { return pool->Live("fireball wizard") == 1; }, 400);
    EXPECT_TRUE(wizard.m_HasFired);
    EXPECT_FALSE(wizard.m_Enemy->m_GoingRight) << "faces the hero on its left";
    StepUntil([&] { return wizard.m_Anim->GetCurrentAnimation() == TeleportingWizard::ANIM_TELEPORT; }, 400);
    StepUntil([&] { return !wizard.Shown(); }, 200);
    EXPECT_TRUE(wizard.m_Enemy->m_IsHidden);
    // The wizard picks its new spot while it is away, so the position is read only once it is
    // shown again.
    StepUntil([&] { return wizard.Shown(); }, 400);
    const engine::Vec3 p = wizard.GetObject().Position();
    // With the hero at x 0, both x checks together leave two bands, from -184 to -90 and from 90
    // to 184. The view reaches 200 to each side and 120 down, so the spot also keeps 16 from the
    // side edge and 20 from the bottom.
    EXPECT_GE(std::abs(p.x - heroObject.Position().x), 90.0f);
    EXPECT_LE(std::abs(p.x), 184.0f);
    EXPECT_LE(p.y, 0.0f) << "the lower half of the view";
    EXPECT_GE(p.y, -100.0f);
    // Cleared again, so the next round can cast once more.
    EXPECT_FALSE(wizard.m_HasFired);
}

TEST_F(TeleportingWizardTest, AHitThatDoesNotKillSendsItAwayOnceItIsIdle)
{
    TeleportingWizard& wizard = Placed({50.0f, -50.0f, 0.0f});
    StepUntil([&] { return wizard.m_Anim->GetCurrentAnimation() == TeleportingWizard::ANIM_IDLE && wizard.Shown(); }, 400);
    wizard.CancelAllInvokes();   // no cast this time: the hit alone decides
    Enemy::TakeHitData hit;
    hit.damage = 1.0f;
    // The hit is reported straight to the wizard. It does not teleport inside this call; the next
    // step, with the wizard idle, starts the teleport and leaves the hit flag cleared.
    wizard.OnTakeHit(&hit);
    EXPECT_FALSE(wizard.Dying());
    StepFixed();
    EXPECT_EQ(wizard.m_Anim->GetCurrentAnimation(), TeleportingWizard::ANIM_TELEPORT);
    EXPECT_FALSE(wizard.m_HasBeenHit);
}

TEST_F(TeleportingWizardTest, TheSpotKeepsSixtyFromTheOtherWizardAndNinetyFromTheHero)
{
    manager.SetEnabled(true);
    TeleportingWizard& other = Placed({-100.0f, -50.0f, 0.0f});
    TeleportingWizard& wizard = Placed({0.0f, 0.0f, 0.0f});
    // Marks the wizard as one the manager spawned. A wizard placed in a level would make its first
    // appearance at its own place, and its stay would not depend on the threat being on.
    wizard.m_IsGeneratedInLevel = false;
    // No step runs inside the loop, so the other wizard and the hero stand still and the forty
    // random spots are all measured against the same positions. The 60 is a straight-line
    // distance, while the 90 is measured along x only.
    for (int i = 0; i < 40; ++i) {
        wizard.AppearAtRandomLocation(&other);
        const engine::Vec3 p = wizard.GetObject().Position();
        EXPECT_GE((p - other.GetObject().Position()).Length(), 60.0f);
        EXPECT_GE(std::abs(p.x - heroObject.Position().x), 90.0f);
    }
    // Spawned wizards leave once the threat is off.
    manager.SetEnabled(false);
    // Taken before the call that makes the wizard leave, as the reference cannot be used to ask
    // whether the object still exists.
    engine::Handle<engine::SceneObject> object(&wizard.GetObject());
    wizard.AppearAtRandomLocation(nullptr);
    StepFixed(3);
    EXPECT_EQ(object.Get(), nullptr);
}

TEST_F(TeleportingWizardTest, WithoutASpawnPointItCastsFromItselfAndSaysSoOnce)
{
    TeleportingWizard& wizard = Placed({50.0f, -50.0f, 0.0f});
    wizard.m_SpawnPoint = nullptr;
    engine::LogCapture log;
    EXPECT_EQ(wizard.CastPoint(), wizard.GetObject().Position());
    wizard.SpawnFireBall();
    wizard.SpawnFireBall();
    // Three calls need the cast point, yet at most one message may appear. The upper bound also
    // holds if the message was already logged before the capture began.
    EXPECT_LE(log.Count("no fireball spawn point"), 1);
    EXPECT_EQ(pool->Live("fireball wizard"), 2);
}

TEST_F(TeleportingWizardTest, AKillDelaysTheNextWizardBySixHundredSteps)
{
    manager.SetEnabled(true);
    // A small value that cannot be mistaken for the 600 set by a kill.
    manager.m_SpawnTimer = 5;
    TeleportingWizard& wizard = Placed({50.0f, -50.0f, 0.0f});
    engine::LogCapture log;
    wizard.OnDeath();
    EXPECT_EQ(manager.m_SpawnTimer, 600);
    EXPECT_TRUE(log.Contains("killed wizard"));
    manager.SetEnabled(false);
    manager.m_SpawnTimer = 5;
    // OnDeath is called by hand and no step runs in between, so the same wizard can be used for
    // both halves. With the manager off, the 5 has to survive.
    wizard.OnDeath();
    EXPECT_EQ(manager.m_SpawnTimer, 5) << "an inactive threat keeps its timer";
}

TEST_F(TeleportingWizardTest, WhileItsEnemyIsInactiveItNeitherAppearsNorCastsAndComesBackAfter)
{
    TeleportingWizard& wizard = Placed({50.0f, -50.0f, 0.0f});
    StepFixed();
    ASSERT_TRUE(wizard.m_HasFirstAppeared) << "the hero is near: its appearance is on its way";
    wizard.m_Enemy->m_Inactive = true;   // as a freeze or a switched-off level leaves it
    // Far longer than the 43 or so steps an appearance needs, so it would be visible by now if its
    // delay were still running.
    StepFixed(200);
    EXPECT_FALSE(wizard.Shown()) << "no appearance while inactive";
    EXPECT_EQ(pool->Live("fireball wizard"), 0) << "no cast while inactive";

    // Away after a cast and a teleport, it waits out an inactive spell and then comes back.
    wizard.m_Enemy->m_Inactive = false;
    // Starts a fresh appearance, so that the second half can follow the wizard through a cast and
    // a teleport until it is away.
    wizard.AppearAtRandomLocation(nullptr);
    StepUntil([&] { return wizard.m_Anim->GetCurrentAnimation() == TeleportingWizard::ANIM_TELEPORT; }, 400);
    StepUntil([&] { return !wizard.Shown(); }, 200);
    wizard.m_Enemy->m_Inactive = true;
    StepFixed(400);
    EXPECT_FALSE(wizard.Shown());
    wizard.m_Enemy->m_Inactive = false;
    // The 400 inactive steps do not count toward the return. Its delay of about 43 steps still has
    // to pass, and the limit of 60 leaves some room above that.
    EXPECT_LT(StepUntil([&] { return wizard.Shown(); }, 200), 60) << "about 0.85 s after it is active again";
}
