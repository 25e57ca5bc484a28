/*
 * Gives the input tests a PlayerInput whose surroundings they control from both ends. A test
 * presses actions or moves fingers on the InputSystem, steps the world, and compares what the
 * service passed on to the hero. MakeService needs the input system that the InputTest constructor
 * has already added to the world.
 */
#pragma once
// A headless world with input, a fresh save store and a recording stand-in for the hero.
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/input/InputSystem.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"
#include "player/input/PlayerInputHandlers.hpp"
#include "save/SaveTestSupport.hpp"

namespace inputtest {

class RecordingHero : public IPlayerInputHandlers {
public:
    // Grows in call order across steps until a test clears it, so a comparison covers everything
    // since the last clear.
    std::vector<std::string> calls;
    void ActionPressedDown() override { calls.push_back("ActionPressedDown"); }
    void ActionReleased() override { calls.push_back("ActionReleased"); }
    void RelicPressedDown() override { calls.push_back("RelicPressedDown"); }
    void OnJumpInput() override { calls.push_back("OnJumpInput"); }
    void DirectionUp() override { calls.push_back("DirectionUp"); }
    void DirectionDown() override { calls.push_back("DirectionDown"); }
    void DirectionLeft() override { calls.push_back("DirectionLeft"); }
    void DirectionRight() override { calls.push_back("DirectionRight"); }
    bool VirtualUpUsable() const override { return upUsable; }
    bool VirtualDownUsable() const override { return downUsable; }
    bool IsAirborne() const override { return airborne; }
    bool IsPlayingAttack() const override { return attacking; }
    bool IsFacingRight() const override { return facingRight; }
    // Tests set these flags to choose what the const queries above answer; no handler changes
    // them.
    bool upUsable = false;
    bool downUsable = false;
    bool airborne = false;
    bool attacking = false;
    bool facingRight = true;
};

class InputTest : public savetest::SaveTest {
protected:
    InputTest()
    {
        // Static state outlives a test, so it is reset here and again in the destructor; otherwise
        // one test's bindings or UpToJump would reach the next.
        ButtonBinding::ResetForTests();
        PlayerInput::UpToJump = false;
        engine::InputConfig config;
        config.listenToSdl = false;
        input = &world.AddSystem<engine::InputSystem>(config);
        player = input->GetPlayer("Player0");
    }
    ~InputTest() override
    {
        ButtonBinding::ResetForTests();
        PlayerInput::UpToJump = false;
    }

    // The service as the scene-object creator makes it, in the scene "game".
    PlayerInput& MakeService(bool withHero = true)
    {
        engine::SceneObject& obj = world.CreateObject("PlayerInput");
        PlayerInput& service = obj.AddComponent<PlayerInput>();
        service.m_InGame = true;
        service.SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
        // The hero is a fixture member, so the service only borrows it. Passing false gives the
        // state in which lock end conditions are not acted on.
        if (withHero) service.SetPlayerRef(&hero);
        return service;
    }

    engine::InputSystem* input = nullptr;
    engine::InputPlayer* player = nullptr;
    RecordingHero hero;
};

} // namespace inputtest
