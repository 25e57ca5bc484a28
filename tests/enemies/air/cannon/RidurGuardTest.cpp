#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/GuardTestSupport.hpp"
#include "enemies/air/cannon/RidurCannon.hpp"
#include "enemies/ground/guards/BrassGuard.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr float kRidurGuardFloorTop = 100.0f;
constexpr float kRidurGuardX = 200.0f;
constexpr float kRidurGuardCentreLift = 13.0f;

// A castle floor in view with a real sword guard on it and the real drill in the shared pool; the
// hero stands far off, so the guard idles where it is.
class RidurGuardTest : public GuardViewTest {
protected:
    std::unique_ptr<pooltest::PoolScope> poolScope;

    void SetUp() override
    {
        EnemyTest::SetUp();
        BrassGuard::RegisterTemplates();
        RidurCannon::RegisterTemplates();
        PlaceholderEffects::RegisterMissing();
        SetUpGuardView();
        Floor(kRidurGuardFloorTop);
        poolScope = std::make_unique<pooltest::PoolScope>(
            pooltest::PoolScope::Entries{R"({"name": "ridur cannon projectile", "total": 2, "expandPool": true,
                "variants": ["ridur cannon projectile"]})"},
            world, ::testing::TempDir());
        StageController::Theme = ThemeId::DK_CASTLE;
        BrassGuard::curRidurData.clear();
    }
    void TearDown() override
    {
        BrassGuard::curRidurData.clear();
        StageController::Theme = ThemeId::MUSHROOM;
        EnemyTest::TearDown();
    }
    BrassGuard& Guard()
    {
        engine::SceneObject& o = engine::Templates::Instantiate(BrassGuard::kTemplate, {kRidurGuardX, kRidurGuardFloorTop, 0.0f});
        BrassGuard& g = *o.GetComponent<BrassGuard>();
        g.m_Enemy->Init(&level, false);
        StepFixed(3);
        return g;
    }
    RidurProjectile& Drill(engine::Vec3 direction, engine::Vec3 at)
    {
        engine::SceneObject* o = poolScope->pool->Create(RidurProjectile::kPoolName, 0, at);
        RidurProjectile& r = *o->GetComponent<RidurProjectile>();
        r.Shoot(direction, 0.0f);
        return r;
    }
    // Steps until the drill flies again after a turn or a rebound, at most `steps`.
    bool StepUntilFlying(RidurProjectile& r, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            StepFixed();
            if (r.animated->GetCurrentAnimation() == RidurProjectile::kIdleAnim) return true;
        }
        return false;
    }
    // Steps until the drill's flight turns against `from` (a rebound), at most `steps`.
    bool StepUntilReversed(RidurProjectile& r, engine::Vec3 from, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            StepFixed();
            if (r.curDirection.x * from.x + r.curDirection.y * from.y < -0.5f) return true;
        }
        return false;
    }
    static float Speed(const RidurProjectile& r) { return std::hypot(r.body->Velocity().x, r.body->Velocity().y); }
};
} // namespace

// The guards' call finds only live drills the hero turned, with where they are and fly; a drill
// back in the pool no longer listens.
TEST_F(RidurGuardTest, OnlyALiveDrillTheHeroTurnedAnswersTheGuardsCall)
{
    const int listenersBefore = BrassGuard::GetRidurDataEvent.Count();
    RidurProjectile& r = Drill({1.0f, 0.0f, 0.0f}, {120.0f, 200.0f, 0.0f});
    EXPECT_EQ(BrassGuard::GetRidurDataEvent.Count(), listenersBefore + 1);
    BrassGuard::GetRidurDataEvent.Invoke();
    EXPECT_TRUE(BrassGuard::curRidurData.empty()) << "a hostile drill adds nothing";
    hero.m_GoingRight = true;
    r.TurnFromPlayerHit(hero);
    BrassGuard::GetRidurDataEvent.Invoke();
    EXPECT_TRUE(BrassGuard::curRidurData.empty()) << "nor one still turning";
    ASSERT_TRUE(StepUntilFlying(r, 200));
    BrassGuard::GetRidurDataEvent.Invoke();
    ASSERT_EQ(BrassGuard::curRidurData.size(), 1u);
    const BrassGuard::RidurData answer = BrassGuard::curRidurData[0];
    BrassGuard::curRidurData.clear();
    EXPECT_NEAR(answer.position.x, r.GetObject().Position().x, 1e-3f);
    EXPECT_NEAR(answer.position.y, r.GetObject().Position().y, 1e-3f);
    EXPECT_NEAR(answer.direction.y, -1.0f, 1e-6f) << "struck sideways, it falls";
    EXPECT_EQ(r.FlightDirection().y, answer.direction.y);
    r.ReturnToPool();
    EXPECT_EQ(BrassGuard::GetRidurDataEvent.Count(), listenersBefore);
    BrassGuard::GetRidurDataEvent.Invoke();
    EXPECT_TRUE(BrassGuard::curRidurData.empty());
    // Taken again from the pool, it listens once more (and only once).
    RidurProjectile& again = Drill({1.0f, 0.0f, 0.0f}, {120.0f, 200.0f, 0.0f});
    EXPECT_EQ(BrassGuard::GetRidurDataEvent.Count(), listenersBefore + 1);
    again.ReturnToPool();
}

// A drill the hero struck back meets a castle guard: falling on it, the guard raises its shield and
// the drill bounces back up; flying at its front, the guard is pushed and the drill goes back the
// way it came. Either way the guard is unhurt and the drill hurts the hero again at 102. Outside
// the castle the same drill is an ordinary hit on the guard.
TEST_F(RidurGuardTest, AStruckDrillMeetingACastleGuardRebounds)
{
    struct Case {
        const char* what;
        ThemeId theme;
        engine::Vec3 shot;      // the drill's flight before the hero's strike
        engine::Vec3 from;      // where it is struck, from the guard's feet
        bool heroRight;
        bool rebounds;
        int guardState;         // when the drill reaches it
    };
    const Case cases[] = {
        {"struck sideways, falling on it", ThemeId::DK_CASTLE, {1.0f, 0.0f, 0.0f}, {0.0f, 100.0f, 0.0f}, true, true, BrassGuard::VERAVA_UP},
        {"struck falling, flying at its front", ThemeId::DK_CASTLE, {0.0f, -1.0f, 0.0f}, {70.0f, 10.0f, 0.0f}, false, true,
         BrassGuard::VERAVA_PUSHED},
        {"outside the castle", ThemeId::MUSHROOM, {1.0f, 0.0f, 0.0f}, {0.0f, 100.0f, 0.0f}, true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        BrassGuard& g = Guard();
        ASSERT_TRUE(g.FacingRight());
        const engine::Handle<Enemy> guardEnemy(g.m_Enemy);   // a guard the drill kills is gone
        const float health = g.m_Enemy->m_Health;
        const engine::Vec3 feet = g.GetObject().Position();
        RidurProjectile& r = Drill(c.shot, feet + c.from);
        hero.m_GoingRight = c.heroRight;
        r.TurnFromPlayerHit(hero);
        ASSERT_TRUE(StepUntilFlying(r, 200));
        ASSERT_TRUE(r.IsTurnedByHero());
        const engine::Vec3 struck = r.curDirection;
        const bool reversed = StepUntilReversed(r, struck, 60);
        EXPECT_EQ(reversed, c.rebounds);
        if (c.rebounds) {
            ASSERT_NE(guardEnemy.Get(), nullptr) << "the shield took it";
            EXPECT_EQ(g.State(), c.guardState);
            EXPECT_EQ(g.m_Enemy->m_Health, health) << "the shield took it";
            EXPECT_EQ(r.animated->GetCurrentAnimation(), RidurProjectile::kDeflectAnim);
            EXPECT_FALSE(r.HurtsHero());
            ASSERT_TRUE(StepUntilFlying(r, 200));
            EXPECT_TRUE(r.HurtsHero()) << "rebounded, it hurts the hero again";
            EXPECT_FALSE(r.IsTurnedByHero());
            EXPECT_NEAR(Speed(r), 102.0f, 1e-3f);
            EXPECT_NEAR(r.body->Velocity().x * struck.x + r.body->Velocity().y * struck.y, -102.0f, 1e-3f) << "back the way it came";
            const engine::Vec3 away = r.GetObject().Position();
            StepFixed(20);
            EXPECT_GT(std::hypot(r.GetObject().Position().x - feet.x, r.GetObject().Position().y - feet.y),
                      std::hypot(away.x - feet.x, away.y - feet.y))
                << "it leaves the guard";
        } else {
            const Enemy* hit = guardEnemy.Get();
            EXPECT_TRUE(!hit || hit->IsDead() || hit->m_Health < health) << "an ordinary hit";
            EXPECT_TRUE(r.IsTurnedByHero());
        }
        if (r.GetObject().ActiveSelf()) r.ReturnToPool();
        if (Enemy* left = guardEnemy.Get()) engine::Destroy(&left->GetObject());
        StepFixed();
    }
}

// A drill the hero never struck flies through a castle guard as it was shot: no shield, no
// rebound, no harm to the guard, and its hero-hurting area stays live all the way.
TEST_F(RidurGuardTest, ADrillNotStruckBackPassesTheGuardAndStillHurtsTheHero)
{
    BrassGuard& g = Guard();
    const float health = g.m_Enemy->m_Health;
    const engine::Vec3 feet = g.GetObject().Position();
    RidurProjectile& r = Drill({-1.0f, 0.0f, 0.0f}, feet + engine::Vec3{70.0f, kRidurGuardCentreLift, 0.0f});
    bool passed = false;
    for (int i = 0; i < 120 && !passed; ++i) {
        StepFixed();
        ASSERT_TRUE(r.HurtsHero());
        ASSERT_LT(r.curDirection.x, -0.5f) << "step " << i;
        EXPECT_NE(g.State(), BrassGuard::VERAVA_PUSHED);
        passed = r.GetObject().Position().x < feet.x - 40.0f;
    }
    EXPECT_TRUE(passed);
    EXPECT_EQ(g.m_Enemy->m_Health, health);
    EXPECT_NEAR(Speed(r), 102.0f, 1e-3f);
    EXPECT_NE(r.animated->GetCurrentAnimation(), RidurProjectile::kDeflectAnim);
}
