#pragma once
// Keyboard, mouse, touches and game controllers, latched once per rendered frame, and the
// action-mapping players built on them. Add one to a world with world.AddSystem<InputSystem>().
//
// In a window the main loop's SDL events feed it; headless worlds have no SDL, and tests drive the
// same entry points (PressKey, SetJoystickButton, PressAction...) directly or through InputScript.
// See InputEdge.hpp for when a press counts as "went down".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/World.hpp"
#include "engine/input/ControllerMap.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/Joystick.hpp"
#include "engine/input/KeyCode.hpp"

namespace engine {

struct InputAction {
    int id = 0;
    std::string name;
};

struct InputConfig {
    std::vector<std::string> players = {"Player0"};   // every joystick is given to the first player
    std::vector<InputAction> actions;                 // empty: DefaultInputActions()
    std::vector<InputBinding> keyboardDefaults;        // empty: DefaultKeyboardBindings()
    std::vector<InputBinding> joystickDefaults;        // empty: DefaultJoystickBindings()
    bool listenToSdl = true;        // take events from the window loop (ignored where SDL never starts)
    float pressThreshold = 0.5f;    // an axis past this counts as a pressed button
    int screenWidth = 1280;         // until the window reports its size
    int screenHeight = 720;
};

// The action table and default maps of the game's configuration.
std::vector<InputAction> DefaultInputActions();
std::vector<InputBinding> DefaultKeyboardBindings();
std::vector<InputBinding> DefaultJoystickBindings();

enum class TouchPhase { BEGAN, MOVED, STATIONARY, ENDED, CANCELED };

struct Touch {
    int64_t fingerId = 0;
    TouchPhase phase = TouchPhase::BEGAN;
    Vec2 position;   // screen pixels, y up from the bottom edge
};

class InputSystem : public IWorldSystem {
public:
    explicit InputSystem(InputConfig config = {});
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The current world's input system, or nullptr.
    static InputSystem* Current();

    // Players.
    InputPlayer* GetPlayer(std::string_view name);
    InputPlayer* GetPlayer(int id);
    int ActionId(std::string_view name) const;   // -1 for an unknown name
    std::string_view ActionName(int id) const;   // empty for an unknown id
    const std::vector<InputAction>& Actions() const { return m_Actions; }

    // Keyboard.
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool AnyKey() const;       // any key or mouse button held
    bool AnyKeyDown() const;
    // Text typed this frame (UTF-8), while text input is on.
    const std::string& TypedText() const { return m_TypedText; }
    void StartTextInput();
    void StopTextInput();

    // Mouse (pixels, y up). Button 0 left, 1 right, 2 middle.
    Vec2 MousePosition() const { return m_MousePosition; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    float MouseWheelDelta() const { return m_WheelDelta; }
    bool IsCursorVisible() const { return m_CursorVisible; }
    void SetCursorVisible(bool visible);

    // Touches of this frame; ended touches stay for the frame in which they ended.
    int TouchCount() const { return static_cast<int>(m_Touches.size()); }
    // An index outside 0..TouchCount()-1 answers an ended touch with finger id -1.
    const Touch& GetTouch(int index) const;
    int ScreenWidth() const { return m_ScreenWidth; }
    int ScreenHeight() const { return m_ScreenHeight; }

    // Controllers.
    int JoystickCount() const { return static_cast<int>(m_Joysticks.size()); }
    const Joystick* GetJoystickAt(int index) const;
    const Joystick* FindJoystick(int joystickId) const;
    bool GetJoystickElementDown(int joystickId, int elementId) const;
    bool GetJoystickElementUp(int joystickId, int elementId) const;
    // Connect notices come after the joystick map exists; disconnect notices before it goes.
    Event<const Joystick&>& ControllerConnected() { return m_Connected; }
    Event<const Joystick&>& ControllerDisconnected() { return m_Disconnected; }
    void SetVibration(int joystickId, int motor, float level, float durationSeconds = -1.0f);
    void StopAllVibration();

    // Raw feeds. They take effect when the next frame latches input.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void PressMouseButton(int button);
    void ReleaseMouseButton(int button);
    void MoveMouse(Vec2 pixels);
    void ScrollMouse(float delta);
    void TypeText(std::string_view utf8);
    void TouchDown(int64_t fingerId, Vec2 pixels);
    void TouchMove(int64_t fingerId, Vec2 pixels);
    void TouchUp(int64_t fingerId, Vec2 pixels, bool canceled = false);
    void SetScreenSize(int width, int height);
    // A joystick without a device (tests); answers its id.
    int AddVirtualJoystick(std::string name, std::string hardwareGuid);
    void RemoveJoystick(int joystickId);
    void SetJoystickButton(int joystickId, int elementId, bool down);
    void SetJoystickAxis(int joystickId, int elementId, float value);
    // Scripted actions held as if bound to a pressed key; presses and releases pair up.
    void PressAction(std::string_view player, std::string_view action);
    void ReleaseAction(std::string_view player, std::string_view action);

    void OnBeginFrame() override;

    struct Impl;   // private state (InputSystemImpl.hpp)

private:
    friend class InputPlayer;
    friend struct InputSdlBridge;

    void Latch();
    void UpdatePlayers(uint64_t frame, uint64_t nextFixed, bool frozen);
    bool BindingHeld(const ControllerMap& map, const InputBinding& b, float& value) const;
    void ApplyRumble(Joystick& joystick);
    Joystick* MutableJoystick(int joystickId);
    void ConnectJoystick(std::unique_ptr<Joystick> joystick);

    InputConfig m_Config;
    std::vector<InputAction> m_Actions;
    std::vector<std::unique_ptr<InputPlayer>> m_Players;
    std::vector<std::unique_ptr<Joystick>> m_Joysticks;
    std::unique_ptr<Impl> m_Impl;
    Vec2 m_MousePosition;
    float m_WheelDelta = 0.0f;
    bool m_CursorVisible = true;
    std::string m_TypedText;
    std::vector<Touch> m_Touches;
    int m_ScreenWidth = 1280;
    int m_ScreenHeight = 720;
    int m_NextJoystickId = 1;
    Event<const Joystick&> m_Connected;
    Event<const Joystick&> m_Disconnected;
};

} // namespace engine
