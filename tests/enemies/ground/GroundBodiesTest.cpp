/*
 * Drops a hero-layer box onto each of three walker templates over one shared static floor, then
 * checks where both end up. The fixture registers the templates and lays the floor before the loop
 * instantiates anything, and earlier walkers and boxes stay in the world while later ones are
 * tested.
 */
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/MushroomSpitter.hpp"
#include "enemies/ground/ShroomGoon.hpp"
#include "enemies/ground/Skeleton.hpp"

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
        // The box is centred on its position, so a 16-high floor at y -8 has its top at 0, the
        // height the walkers are placed at.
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
        // Without rotation the 12-high box lands upright, so its centre rests 6 above the floor.
        body.SetFreezeRotation(true);
        object.AddComponent<engine::BoxCollider>().SetSize({10.0f, 12.0f});
        body.SetVelocity({0.0f, -100.0f});
        return object;
    }
};
} // namespace

// Walkers stand on the ground they are placed on, but their bodies are no floor for the hero: he
// meets their hurtboxes instead.
TEST_F(GroundBodiesTest, WalkersStandOnTheFloorAndTheHeroFallsThroughThem)
{
    for (std::string_view name : {ShroomGoon::kTemplate, Skeleton::kTemplate, MushroomSpitter::kTemplate}) {
        // Counting the enemies already present spaces the walkers 100 apart: none gives x = -100,
        // one gives 0, two give 100, all within the floor's -200 to 200.
        const float x = static_cast<float>(world.FindComponents<Enemy>().size()) * 100.0f - 100.0f;
        engine::SceneObject& object = engine::Templates::Instantiate(name, engine::Vec3{x, 0.0f, 0.0f});
        object.GetComponent<Enemy>()->Init(&level, false);
        engine::SceneObject& body = FallingHeroBody({x, 40.0f, 0.0f});
        StepFixed(100);
        EXPECT_NEAR(object.Position().y, 0.0f, 1.0f) << name;
        // Height alone would also pass for a walker that rests at 0 but still plays its airborne
        // animation.
        EXPECT_NE(object.GetComponent<Enemy>()->m_Anim->GetCurrentAnimation(), "fall") << name;
        // A box resting on the floor has its centre near 6, which leaves a margin of 2.
        EXPECT_LT(body.Position().y, 8.0f) << name;   // on the floor, not on the enemy's head
    }
}
