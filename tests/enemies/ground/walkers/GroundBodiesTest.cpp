#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/walkers/MushroomSpitter.hpp"
#include "enemies/ground/walkers/ShroomGoon.hpp"
#include "enemies/ground/walkers/Skeleton.hpp"

namespace {
class GroundBodiesTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        ShroomGoon::RegisterTemplate();
        Skeleton::RegisterTemplate();
        MushroomSpitter::RegisterTemplate();
        engine::SceneObject& floor = world.CreateObject("floor");
        floor.SetPosition(engine::Vec3{0.0f, -8.0f, 0.0f});
        floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        floor.AddComponent<engine::BoxCollider>().SetSize({400.0f, 16.0f});
    }

    // A falling box on the hero's layer.
    engine::SceneObject& FallingHeroBody(engine::Vec3 at)
    {
        engine::SceneObject& object = world.CreateObject("hero body");
        object.SetLayer(engine::Layers::NameToLayer("Player"));
        object.SetPosition(at);
        auto& body = object.AddComponent<engine::Rigidbody>();
        body.SetFreezeRotation(true);
        object.AddComponent<engine::BoxCollider>().SetSize({10.0f, 12.0f});
        body.SetVelocity({0.0f, -100.0f});
        return object;
    }
};
} // namespace

// Walkers drop onto the ground below their cell and stand there; what the hero meets of them is the
// hurtbox (which hurts or throws him off), never the body they walk on.
TEST_F(GroundBodiesTest, WalkersStandOnTheFloorAndTheHeroMeetsTheirHurtbox)
{
    struct Case {
        std::string_view name;
        float hurtboxTop;   // lift + radius of its data/templates values
    };
    const Case cases[] = {{ShroomGoon::kTemplate, 34.0f}, {Skeleton::kTemplate, 23.0f}, {MushroomSpitter::kTemplate, 16.0f}};
    float x = -100.0f;
    for (const Case& c : cases) {
        engine::SceneObject& object = engine::Templates::Instantiate(c.name, engine::Vec3{x, 16.0f, 0.0f});
        object.GetComponent<Enemy>()->Init(&level, false);
        StepFixed(20);
        EXPECT_NEAR(object.Position().y, 0.0f, 1.0f) << c.name << " lands within 20 steps";
        engine::SceneObject& body = FallingHeroBody({x, 60.0f, 0.0f});
        StepFixed(80);
        EXPECT_NEAR(object.Position().y, 0.0f, 1.0f) << c.name;
        EXPECT_NE(object.GetComponent<Enemy>()->m_Anim->GetCurrentAnimation(), "fall") << c.name;
        EXPECT_NEAR(body.Position().y, c.hurtboxTop + 6.0f, 1.5f) << c.name;   // resting on the hurtbox
        x += 100.0f;
    }
}
