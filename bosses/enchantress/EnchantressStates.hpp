#pragma once
// The enchantress's fight states: "Enter" waits for the hero and pans the camera down to her,
// "Think" waits between attacks and chooses the next one. Each state keeps its body.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "foundation/anim/State.hpp"

class Enchantress;

class EnchantressState : public State {
public:
    explicit EnchantressState(Enchantress& body) : m_Body(body) {}
    // The key the body stores the state under.
    virtual std::string_view Key() const = 0;
    std::string ToString() const override { return std::string(Key()); }
    void OnStateEnter() override;

protected:
    Enchantress& m_Body;
};

class E_Enter : public EnchantressState {
public:
    using EnchantressState::EnchantressState;
    std::string_view Key() const override;
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnPlayerEnter() { m_HasPlayerEntered = true; }

    bool m_IsWaitingForPlayerEnter = false;
    bool m_IsWaitingForPlayerGrounded = false;
    bool m_IsWaitingForCameraPan = false;
    bool m_HasPlayerEntered = false;

private:
    std::optional<engine::Vec3> m_LastCameraPosition;   // during the pan, to see it stop
};

class E_Think : public EnchantressState {
public:
    using EnchantressState::EnchantressState;
    static constexpr int kStartDelaySteps = 100;

    std::string_view Key() const override;
    void OnStateEnter() override;
    void OnFixedUpdate() override;

    int m_StartDelay = kStartDelaySteps;   // counts down once for the whole fight
    int m_AttacksSinceLastCrystalAttack = 0;
};
