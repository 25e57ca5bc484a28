#pragma once
// Turns pointer and touch states into enter, exit, down, up, click and drag notifications on UI
// elements, and keeps the element that has keyboard focus (text typed goes to it).
// The input module (or a test) feeds it pointer states; it reads nothing from the platform itself.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

struct PointerState {
    int id = -1;           // -1 the mouse, 0.. touch fingers
    Vec2 position;         // screen pixels, origin bottom-left
    bool pressed = false;
};

// What a focused element does with typing.
class ITextInputTarget {
public:
    virtual ~ITextInputTarget() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnBackspace() = 0;
    virtual void OnSubmit() = 0;
    // Focus moved elsewhere (a press outside, or another element selected).
    virtual void OnFocusLost() {}
};

// Typing gathered over one frame for the focused element.
struct TypingFrame {
    std::string text;      // UTF-8
    int backspaces = 0;
    bool submit = false;
};

class EventSystem : public IWorldSystem {
public:
    static constexpr float kDragThresholdPixels = 10.0f;

    // The world's event system, added on first request.
    static EventSystem& For(World& world);

    // Pointers read at the start of each frame; when unset, the states given with SetPointer are used.
    void SetPointerSource(std::function<std::vector<PointerState>()> source) { m_Source = std::move(source); }
    void SetPointer(PointerState state) { m_Manual[state.id] = state; }
    // Typing read each frame and sent to the focused element.
    void SetTypingSource(std::function<TypingFrame()> source) { m_Typing = std::move(source); }
    // Told true when a text target takes focus and false when none has it (to switch platform text input).
    void SetTypingFocusListener(std::function<void(bool)> listener) { m_TypingFocus = std::move(listener); }
    void RemovePointer(int id) { m_Manual.erase(id); }

    // Runs one round of hit tests and notifications (each frame start calls it).
    void Process();
    void OnBeginFrame() override { Process(); }
    void OnObjectDeactivated(SceneObject& obj) override;
    void OnObjectDestroyed(SceneObject& obj) override;

    // The element with keyboard focus.
    SceneObject* Selected() const { return m_Selected.Get(); }
    void SetSelected(SceneObject* obj);
    void TypeText(const std::string& utf8);
    void Backspace();
    void Submit();

    // The topmost pointer target under a screen point, across every canvas.
    SceneObject* RaycastTop(Vec2 screen) const;

private:
    struct Tracked {
        PointerEventData data;
        bool pressed = false;
        std::vector<Handle<SceneObject>> hovered;   // the hit element and its ancestors
        Handle<SceneObject> press;
        Handle<SceneObject> click;
        Handle<SceneObject> drag;
    };
    void Update(Tracked& t, const PointerState& s);
    void Release(Tracked& t);
    void UpdateHover(Tracked& t, SceneObject* hit);
    void Forget(SceneObject& obj);

    std::function<std::vector<PointerState>()> m_Source;
    std::function<TypingFrame()> m_Typing;
    std::function<void(bool)> m_TypingFocus;
    std::map<int, PointerState> m_Manual;
    std::map<int, Tracked> m_Pointers;
    Handle<SceneObject> m_Selected;
    bool m_WasTyping = false;
};

} // namespace engine
