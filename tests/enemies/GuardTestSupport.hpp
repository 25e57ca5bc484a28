#pragma once
// The stage the guards' and the drill cannon's suites share: the hero far off (the guards idle)
// and a still view of 400 x 240 around (200, 150), with a long floor where a suite wants one.
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"

class GuardViewTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();

    // After EnemyTest::SetUp and the templates: one step, then the stage's hero, level and the view.
    void SetUpGuardView()
    {
        StepFixed();
        stage.m_Player = &hero;
        stage.m_CurrentLevel = &level;
        stage.m_Camera = &camera;
        camera.SetEnabled(false);
        camera.GetObject().SetPosition(engine::Vec3{200.0f, 150.0f, -10.0f});
        camera.HEIGHT = 120.0f;
        camera.WIDTH = 200.0f;
        HeroAt({2000.0f, 2000.0f});
    }
    void HeroAt(engine::Vec2 at) { heroObject.SetPosition(engine::Vec3{at.x, at.y, 0.0f}); }
    // A static floor 600 wide whose top is at `top`, centred under the view.
    void Floor(float top)
    {
        engine::SceneObject& floor = world.CreateObject("floor");
        floor.SetPosition(engine::Vec3{200.0f, top - 8.0f, 0.0f});
        floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        floor.AddComponent<engine::BoxCollider>().SetSize({600.0f, 16.0f});
    }
};
