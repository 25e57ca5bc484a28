#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "gear/FlyingFamiliarTemplates.hpp"
#include "gear/GrivaneFireBall.hpp"
#include "stage/StageController.hpp"

namespace {

// The shared pool holding real grivane balls and stand-in sparks, under a still view around the origin.
class GrivaneFireBallTest : public engine::test::WorldTest {
protected:
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    std::unique_ptr<pooltest::PoolScope> scope;
    std::filesystem::path dir;
    ObjectPool* pool = nullptr;

    void SetUp() override
    {
        FlyingFamiliarTemplates::Register();
        engine::Templates::Register("grivane test spark", [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<engine::SpriteRenderer>();
        });
        const std::string entries =
            R"({"name": "grivane fireball", "total": 1, "expandPool": true, "variants": ["grivane fireball"]},)"
            R"({"name": "firewand particle", "total": 1, "expandPool": true, "variants": ["grivane test spark"]})";
        dir = std::filesystem::temp_directory_path() / ("grivane_pool_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        scope = std::make_unique<pooltest::PoolScope>(pooltest::PoolScope::Entries{entries}, world, dir);
        pool = scope->pool;
        engine::SceneObject& c = world.CreateObject("Main Camera");
        c.AddComponent<engine::Camera>();
        CameraController& camera = c.AddComponent<CameraController>();
        camera.SetEnabled(false);
        c.SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        camera.WIDTH = 96.0f;
        camera.HEIGHT = 80.0f;
    }
    void TearDown() override
    {
        scope.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

} // namespace

// A pooled ball trails a spark every 10 steps while it flies, and one that flies on out of the view
// goes back to the pool once it is 100 beyond the edge; a ball that hits an enemy goes with one spark.
TEST_F(GrivaneFireBallTest, SparksAndGoesBackToThePool)
{
    ASSERT_NE(pool, nullptr);
    engine::SceneObject* object = pool->Create(GrivaneFireBall::kTemplate, 0, engine::Vec3{0.0f, 0.0f, 0.0f});
    ASSERT_NE(object, nullptr);
    GrivaneFireBall& ball = *object->GetComponent<GrivaneFireBall>();
    ball.body->SetVelocity({100.0f, 0.0f});   // 2 a step
    StepFixed(9);
    EXPECT_EQ(scope->Live("firewand particle"), 0);
    StepFixed(1);
    EXPECT_EQ(scope->Live("firewand particle"), 1);
    // From x 20 to past 96 + 100: about 90 steps more.
    StepFixed(80);
    EXPECT_TRUE(object->ActiveSelf()) << "still within 100 of the view";
    StepFixed(20);
    EXPECT_FALSE(object->ActiveSelf()) << "back in the pool";
    EXPECT_EQ(scope->Live(std::string(GrivaneFireBall::kTemplate)), 0);

    engine::SceneObject* again = pool->Create(GrivaneFireBall::kTemplate, 0, engine::Vec3{0.0f, 0.0f, 0.0f});
    ASSERT_NE(again, nullptr);
    GrivaneFireBall& second = *again->GetComponent<GrivaneFireBall>();
    EXPECT_FALSE(second.Gone()) << "a ball out of the pool flies again";
    const int sparks = scope->Live("firewand particle");
    second.OnDamageEnemy();
    EXPECT_FALSE(again->ActiveSelf());
    EXPECT_EQ(scope->Live("firewand particle"), sparks + 1);
}

// A familiar's emitted particles draw on the run's generator: each emission a disc point, then the
// pool's variant (a speed only for a particle with a body); setting the familiar up draws its wobble phase.
TEST_F(GrivaneFireBallTest, EmitterDrawsOnTheRunGenerator)
{
    FlyingFamiliar& f = world.CreateObject("emitting flyer").AddComponent<FlyingFamiliar>();
    f.m_Type = Familiar::FamiliarType::Fruddle;
    engine::RandomDrawRecorder draws;
    f.Init();
    EXPECT_EQ(draws.Count(), 1);
    draws.Clear();
    f.m_ParticleEmitter = std::make_unique<FlyingFamiliar::ParticleEmitter>("firewand particle", &f, 4);
    f.m_ParticleEmitter->SetRadius(10.0f).SetVelocity(30.0f).SetVelocityRange(5.0f);
    for (int i = 0; i < 40; ++i) f.m_ParticleEmitter->Step();
    EXPECT_EQ(scope->Live("firewand particle"), 10) << "one every 4 steps";
    ASSERT_EQ(draws.Count(), 20);
    for (int i = 0; i < 20; i += 2) {
        EXPECT_EQ(draws.Draws()[static_cast<size_t>(i)].kind, engine::DrawKind::INSIDE_UNIT_CIRCLE);
        EXPECT_EQ(draws.Draws()[static_cast<size_t>(i) + 1].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(draws.Draws()[static_cast<size_t>(i) + 1].b, 1.0) << "over the entry's one variant";
    }
}

// Whether a trailing spark is mirrored is one draw of the run's generator, every 10th step.
TEST_F(GrivaneFireBallTest, SparkMirroringDrawsOnTheRunGenerator)
{
    engine::SceneObject* object = pool->Create(GrivaneFireBall::kTemplate, 0, engine::Vec3{0.0f, 0.0f, 0.0f});
    ASSERT_NE(object, nullptr);
    engine::RandomDrawRecorder draws;
    StepFixed(9);
    EXPECT_EQ(draws.Count(), 0);
    StepFixed(1);
    ASSERT_EQ(draws.Count(), 1);
    EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(draws.Draws()[0].a, 0.0);
    EXPECT_EQ(draws.Draws()[0].b, 2.0);
}
