/*
 * Keeps one helper that holds an input player and switches all of its input maps together. Its
 * controller subscriptions are made on awake and undone on destroy.
 */
#include "platform/services/SwitchJoyConHelper.hpp"

#include "engine/core/Log.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"

void SwitchJoyConHelper::OnAwake()
{
    if (m_Instance && m_Instance != this) {
        // Removes only this component, not its object, and returns before subscribing.
        engine::Destroy(this);
        return;
    }
    m_Instance = this;
    engine::InputSystem* input = engine::InputSystem::Current();
    if (!input) return;
    m_Player = input->GetPlayer(m_PlayerID);
    // Controllers coming and going change nothing yet; the handlers are where the applet would start.
    m_ConnectedToken = input->ControllerConnected().Add([](const engine::Joystick&) {});
    m_DisconnectedToken = input->ControllerDisconnected().Add([](const engine::Joystick&) {});
    m_Subscribed = true;
}

void SwitchJoyConHelper::OnDestroy()
{
    // A duplicate never subscribed, so it must leave the instance and its tokens alone.
    if (m_Instance != this) return;
    m_Instance = nullptr;
    // The input system may be gone by now, and the tokens mean something only if OnAwake got as
    // far as subscribing.
    if (engine::InputSystem* input = engine::InputSystem::Current(); input && m_Subscribed) {
        input->ControllerConnected().Remove(m_ConnectedToken);
        input->ControllerDisconnected().Remove(m_DisconnectedToken);
    }
    m_Subscribed = false;
}

void SwitchJoyConHelper::ToggleAllInput(bool toggle)
{
    engine::Log::Info(std::string("TOGGLE ALL INPUT:") + (toggle ? "True" : "False"));
    // Without a player the call only logs.
    if (m_Player) m_Player->SetAllMapsEnabled(toggle);
}
