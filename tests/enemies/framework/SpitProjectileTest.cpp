#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/SpitProjectile.hpp"
#include "enemies/hive/BugSpitterManager.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "player/hero/Player.hpp"

namespace {
// A spitter bug in its hole, as the hive's spitter will be: it counts the returned balls it takes.
class SpitProjectileTestBug : public engine::Component, public ISpitterBug {
public:
    int index = 1;
    int hits = 0;
    int BugIndex() const override { return index; }
    void OnHitBySpit() override { ++hits; }
};

class SpitProjectileTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    BugSpitterManager& manager = stageObject.AddComponent<BugSpitterManager>();
    engine::SceneObject& heroObject = world.CreateObject("hero");
    Player& hero = heroObject.AddComponent<Player>();
    engine::SceneObject& bugObject = world.CreateObject("bug");
    SpitProjectileTestBug& bug = bugObject.AddComponent<SpitProjectileTestBug>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        SpitProjectile::RegisterTemplates();
        world.RunPendingStarts();
        camera.SetEnabled(false);   // a still view
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        stage.m_Camera = &camera;
        heroObject.SetPosition(engine::Vec3{-60.0f, 0.0f, 0.0f});
        bugObject.SetPosition(engine::Vec3{80.0f, 0.0f, 0.0f});
    }
    // A ball at the origin spat toward the hero by the bug.
    SpitProjectile& Spit(std::string_view kind = SpitProjectile::kSpitBallTemplate, bool angry = false)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(kind, {0.0f, 0.0f, 0.0f});
        SpitProjectile& ball = *object.GetComponent<SpitProjectile>();
        ball.m_SpawnTrails = false;
        ball.Init(heroObject.Position(), &bugObject, angry, "idle");
        return ball;
    }
    Destructible::HitData Swing(bool bopped = false)
    {
        Destructible::HitData data;
        data.player = &hero;
        data.bopped = bopped;
        return data;
    }
};
} // namespace

// Spat, the ball heads for where the hero was, hurts him, and eases from twice its speed down to it.
TEST_F(SpitProjectileTest, ItFliesStraightAtTheTargetEasingToItsSpeed)
{
    SpitProjectile& ball = Spit();
    EXPECT_TRUE(ball.GetObject().CompareTag("kill player"));
    EXPECT_FLOAT_EQ(ball.Direction().x, -1.0f);
    EXPECT_FLOAT_EQ(ball.Velocity(), 2.0f * ball.m_StartSpeed);
    EXPECT_FLOAT_EQ(ball.GetObject().LocalScale().x, 0.5f);
    StepFixed();
    const float v1 = ball.Velocity();
    EXPECT_NEAR(v1, 2.0f * ball.m_StartSpeed - ball.m_Acceleration * ball.m_StartSpeed, 1e-4f);
    EXPECT_NEAR(ball.GetObject().Position().x, -v1, 1e-4f);
    EXPECT_NEAR(ball.GetObject().Position().y, 0.0f, 1e-4f);
    EXPECT_NEAR(ball.GetObject().LocalScale().x, 0.65f, 1e-4f);
    SpitProjectile& angry = Spit(SpitProjectile::kSpitBallTemplate, true);
    EXPECT_FLOAT_EQ(angry.CruisingSpeed(), angry.m_AngrySpeed);
}

// Swung at, the ball turns to the hero's facing with a lift (more for the downward dig swing); a bop
// sends it down with at most 0.4 sideways. Only the first hit counts.
TEST_F(SpitProjectileTest, HitBackItTurnsOnceByTheHeroOrTheBop)
{
    engine::SceneObject& digDown = world.CreateObject(std::string(StageController::VAZOVI_DOWN_ATTACK));
    const struct {
        const char* what;
        bool bopped;
        bool facingRight;
        float heroX;
        engine::SceneObject* attack;
        engine::Vec2 dir;
    } cases[] = {
        {"side swing, facing right", false, true, -60.0f, nullptr, {1.0f, 0.3f}},
        {"side swing, facing left", false, false, 60.0f, nullptr, {-1.0f, 0.3f}},
        {"downward dig swing", false, true, -60.0f, &digDown, {1.0f, 0.9f}},
        {"bop, hero far left", true, true, -60.0f, nullptr, {0.4f, -1.0f}},
        {"bop, hero just right", true, true, 0.25f, nullptr, {-0.25f, -1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpitProjectile& ball = Spit();
        hero.m_GoingRight = c.facingRight;
        heroObject.SetPosition(engine::Vec3{c.heroX, 0.0f, 0.0f});
        Destructible::HitData hit = Swing(c.bopped);
        hit.hitObject = c.attack;
        ball.OnHit(hit);
        const float len = std::sqrt(c.dir.x * c.dir.x + c.dir.y * c.dir.y);
        EXPECT_TRUE(ball.Hit());
        EXPECT_NEAR(ball.Direction().x, c.dir.x / len, 1e-4f);
        EXPECT_NEAR(ball.Direction().y, c.dir.y / len, 1e-4f);
        EXPECT_FLOAT_EQ(ball.CruisingSpeed(), ball.m_ReturnSpeed);
        EXPECT_FLOAT_EQ(ball.Velocity(), 3.0f * ball.m_ReturnSpeed);
        EXPECT_TRUE(ball.GetObject().CompareTag("Untagged"));
        // A second hit, whatever it is, changes nothing.
        hero.m_GoingRight = !c.facingRight;
        ball.OnHit(Swing(!c.bopped));
        EXPECT_NEAR(ball.Direction().x, c.dir.x / len, 1e-4f);
        engine::Destroy(&ball.GetObject());
        StepFixed();
    }
}

// The hit pause holds the ball still for 0.1 s of game time, then it flies again.
TEST_F(SpitProjectileTest, TheHitPauseHoldsItForATenthOfASecond)
{
    SpitProjectile& ball = Spit();
    ball.OnHit(Swing());
    const engine::Vec3 held = ball.GetObject().Position();
    int frozenSteps = 0;
    for (int i = 0; i < 10; ++i) {
        StepFixed();
        frozenSteps += ball.IsFrozen();
    }
    EXPECT_GE(frozenSteps, 4);
    EXPECT_LE(frozenSteps, 6);
    EXPECT_GT(ball.GetObject().Position().x, held.x);
}

// The spike ball has a shield: hits throw sparks and never reverse it.
TEST_F(SpitProjectileTest, ASpikeBallIsNeverReversed)
{
    SpitProjectile& ball = Spit(SpitProjectile::kSpikeBallTemplate);
    for (bool bopped : {false, true}) {
        ball.OnHit(Swing(bopped));
        EXPECT_FALSE(ball.Hit());
        EXPECT_FLOAT_EQ(ball.Direction().x, -1.0f);
        EXPECT_TRUE(ball.GetObject().CompareTag("kill player"));
    }
    ball.OnHit({});   // not the hero's
    EXPECT_FALSE(ball.Hit());
}

// A returned ball steers home while its spitter lies within the angle ahead; otherwise it falls
// away under its gravity.
TEST_F(SpitProjectileTest, AReturnedBallSteersHomeOnlyWhenItsSpitterIsAhead)
{
    const struct {
        const char* what;
        engine::Vec3 bugAt;
        bool steers;
    } cases[] = {{"spitter ahead, a little up", {80.0f, 30.0f, 0.0f}, true}, {"spitter behind", {-80.0f, 0.0f, 0.0f}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bugObject.SetPosition(c.bugAt);
        SpitProjectile& ball = Spit();
        hero.m_GoingRight = true;
        ball.OnHit(Swing());
        for (int i = 0; i < 8; ++i) StepFixed();   // past the hit pause
        const engine::Vec2 before = ball.Direction();
        StepFixed();
        const engine::Vec2 after = ball.Direction();
        const engine::Vec3 p = ball.GetObject().Position();
        const float toBugY = (c.bugAt.y - p.y) / std::hypot(c.bugAt.x - p.x, c.bugAt.y - p.y);
        if (c.steers) {
            EXPECT_NEAR(std::hypot(after.x, after.y), 1.0f, 1e-4f);
            EXPECT_LT(std::fabs(after.y - toBugY), std::fabs(before.y - toBugY));
        } else {
            EXPECT_LT(after.y, before.y);
        }
        engine::Destroy(&ball.GetObject());
        StepFixed();
    }
}

// A ball that hurts the hero makes its spitter giggle through the manager; a returned one that
// reaches its spitter hurts it and goes.
TEST_F(SpitProjectileTest, ItsSpitterGigglesOrTakesTheReturnedBall)
{
    SpitProjectile& ball = Spit();
    EXPECT_FALSE(manager.GetGiggle(1));
    ball.OnHurtPlayer();
    EXPECT_TRUE(manager.GetGiggle(1));

    auto& body = bugObject.AddComponent<engine::CircleCollider>();
    body.SetRadius(6.0f);
    body.SetTrigger(true);
    bugObject.SetPosition(engine::Vec3{30.0f, 0.0f, 0.0f});
    hero.m_GoingRight = true;
    ball.OnHit(Swing());
    engine::Handle<SpitProjectile> alive(&ball);
    for (int i = 0; i < 30 && alive.Get(); ++i) StepFixed();
    EXPECT_EQ(bug.hits, 1);
    EXPECT_EQ(alive.Get(), nullptr);
}

// A ball that leaves the view goes.
TEST_F(SpitProjectileTest, OffScreenItGoes)
{
    SpitProjectile& ball = Spit();
    engine::Handle<SpitProjectile> alive(&ball);
    ball.GetObject().SetPosition(engine::Vec3{0.0f, 400.0f, 0.0f});
    StepFixed();
    StepFixed();
    EXPECT_EQ(alive.Get(), nullptr);
}

// Through dirt a digging ball eats its way at 30 % of its speed; in the open it flies at full speed.
// Each step it digs, its "dig_dirt" pitch is 0.9 plus one run draw of 0 to 0.2.
TEST(SpitProjectileDigTest, ADiggingBallSlowsToAThirdInDirt)
{
    digtest::DirtRoom room;
    SpitProjectile::RegisterTemplates();
    StageController* stage = StageController::Instance();
    ASSERT_NE(stage, nullptr);
    stage->m_CurrentLevel = room.level;
    CameraController& camera = room.scene->CreateObject("Main Camera").AddComponent<CameraController>();
    room.Frame();
    camera.SetEnabled(false);
    camera.WIDTH = 200.0f;
    camera.HEIGHT = 120.0f;
    camera.GetObject().SetPosition(engine::Vec3{96.0f, -80.0f, -10.0f});
    const struct {
        const char* what;
        engine::Vec3 at;
        bool inDirt;
    } cases[] = {{"in dirt", digtest::CellCentre(8, 10), true}, {"in the open row", digtest::CellCentre(8, 1), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& object = engine::Templates::Instantiate(SpitProjectile::kSpikeBallTemplate, c.at);
        SpitProjectile& ball = *object.GetComponent<SpitProjectile>();
        ball.m_SpawnTrails = false;
        ASSERT_TRUE(ball.m_Digs);
        ball.Init(c.at + engine::Vec3{100.0f, 0.0f, 0.0f}, nullptr, false, SpitProjectile::kIdle);
        const int dirt = room.DirtCount();
        engine::RandomDrawRecorder draws;
        room.Frame();
        int pitchDraws = 0;
        for (const engine::DrawRecord& d : draws.Draws()) {
            pitchDraws += d.kind == engine::DrawKind::RANGE_FLOAT && d.a == 0.0 && d.b == static_cast<double>(0.2f);
        }
        EXPECT_EQ(pitchDraws, c.inDirt ? 1 : 0);
        const float moved = object.Position().x - c.at.x;
        EXPECT_NEAR(moved, ball.Velocity() * (c.inDirt ? 0.3f : 1.0f), 1e-3f);
        EXPECT_EQ(room.DirtCount() < dirt, c.inDirt);
        engine::Destroy(&object);
        room.Frame();
    }
}

// The ball's random looks come from the run's generator in whole units: a spike ball's shield spark
// 18 to 23 out toward the hero; the three dust puffs of a hit-back's pause, x then y each (-4 to 3);
// and a flying ball's trail point, x then y, every step it leaves a trail.
TEST_F(SpitProjectileTest, ItsSparksPuffsAndTrailsDrawWholeUnitsFromTheRunsGenerator)
{
    struct Expected {
        int a, b;
    };
    const struct {
        const char* what;
        std::string_view kind;
        int action;   // 0: a hero's hit, 1: one trailing step
        std::vector<Expected> draws;
    } cases[] = {
        {"spike ball hit", SpitProjectile::kSpikeBallTemplate, 0, {{18, 24}}},
        {"spit ball hit back", SpitProjectile::kSpitBallTemplate, 0, {{-4, 4}, {-4, 4}, {-4, 4}, {-4, 4}, {-4, 4}, {-4, 4}}},
        {"trailing step", SpitProjectile::kSpitBallTemplate, 1, {{-4, 4}, {-4, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpitProjectile& ball = Spit(c.kind);
        StepFixed();
        engine::RandomDrawRecorder draws;
        if (c.action == 0) {
            ball.OnHit(Swing());
        } else {
            ball.m_SpawnTrails = true;
            StepFixed();
        }
        ASSERT_EQ(draws.Count(), static_cast<int>(c.draws.size()));
        for (size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(draws.Draws()[i].kind, engine::DrawKind::RANGE_INT) << i;
            EXPECT_EQ(draws.Draws()[i].a, c.draws[i].a) << i;
            EXPECT_EQ(draws.Draws()[i].b, c.draws[i].b) << i;
        }
        engine::Destroy(&ball.GetObject());
        StepFixed();
    }
}
