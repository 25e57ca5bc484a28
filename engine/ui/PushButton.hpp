#pragma once
// A pointer or touch button that game code polls: a press is reported once, however long it is held.
#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

class PushButton : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerExitHandler,
                   public IPointerClickHandler {
public:
    // True once after the pointer went down on the button.
    bool IsDown();
    // True once after a press was completed (released over the button).
    bool IsPressed();
    // Held right now.
    bool IsDownState() const { return m_Held; }
    // Forgets pending presses and the held state.
    void Reset();
    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool on) { m_Interactable = on; }

    EventList& OnClick() { return m_OnClick; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    bool CanInteract() const;

    EventList m_OnClick;
    bool m_Interactable = true;
    bool m_Held = false;
    bool m_DownPending = false;
    bool m_PressPending = false;
};

} // namespace engine
