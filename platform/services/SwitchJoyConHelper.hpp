#pragma once
// Switches all of one input player's controller maps on or off (the console's controller applet
// uses it). Only a scene that holds one runs it; nothing in the game makes one.
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class InputPlayer;
}

class SwitchJoyConHelper : public engine::Component {
public:
    enum class CheckingState { NONE = 0, CHECKING_FOR_DUAL = 1, CHECKING_FOR_HANDHELD = 2 };
    static constexpr float APPLET_WAIT_DELAY = 0.2f;

    static SwitchJoyConHelper* Instance() { return m_Instance; }

    int m_PlayerID = 0;
    engine::InputPlayer* m_Player = nullptr;
    CheckingState m_CheckState = CheckingState::NONE;
    float m_AppletWaitCount = 0.0f;

    void ToggleAllInput(bool toggle);
    void OpenControllerApplet() {}

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    engine::EventToken m_ConnectedToken = 0;
    engine::EventToken m_DisconnectedToken = 0;
    bool m_Subscribed = false;

    static inline SwitchJoyConHelper* m_Instance = nullptr;
};
