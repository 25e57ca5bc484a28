#pragma once
// A hero from the "Player" template standing on a floor, driven through the input service.
#include "../input/InputTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"

namespace herotest {

class HeroTest : public inputtest::InputTest {
protected:
    HeroTest()
    {
        InitializeCurrent();
        engine::Physics::Of(world);
        Player::RegisterTemplate();
        service = &MakeService(false);
        engine::SceneObject& floor = world.CreateObject("floor");
        auto& box = floor.AddComponent<engine::BoxCollider>();
        box.SetSize({2000.0f, 16.0f});
        floor.SetLocalPosition(engine::Vec2{0.0f, -8.0f});
    }

    Player& MakeHero(engine::Vec2 at = {0.0f, 0.0f})
    {
        engine::SceneObject& obj = engine::Templates::Instantiate(Player::kTemplateName, {at.x, at.y, 0.0f});
        Player& p = *obj.GetComponent<Player>();
        p.m_WillPlayDropLandAnim = false;
        hero = &p;
        return p;
    }

    // Runs frames of one fixed step until the hero stands on the floor.
    void Settle(int frames = 5) { env.StepFixed(frames); }

    void Hold(const char* action) { input->PressAction("Player0", action); }
    void Release(const char* action) { input->ReleaseAction("Player0", action); }

    PlayerInput* service = nullptr;
    Player* hero = nullptr;
};

} // namespace herotest
