/*
 * Turns pointer callbacks into flags that game code polls: a press and a click each set a pending
 * flag, which the next poll reads and clears, while m_Held follows the pointer.
 */
#include "engine/ui/PushButton.hpp"

#include "engine/ui/CanvasGroup.hpp"

namespace engine {

bool PushButton::CanInteract() const { return m_Interactable && CanvasGroup::IsInteractableAt(GetObject()); }

bool PushButton::IsDown()
{
    const bool down = m_DownPending;
    m_DownPending = false;
    return down;
}

bool PushButton::IsPressed()
{
    const bool pressed = m_PressPending;
    m_PressPending = false;
    return pressed;
}

void PushButton::Reset()
{
    m_Held = false;
    m_DownPending = false;
    m_PressPending = false;
}

void PushButton::OnPointerDown(const PointerEventData&)
{
    if (!CanInteract()) return;
    m_Held = true;
    m_DownPending = true;
}

// Does not ask CanInteract, so a button disabled in mid-press still lets go of its hold.
void PushButton::OnPointerUp(const PointerEventData&) { m_Held = false; }

void PushButton::OnPointerExit(const PointerEventData&) { m_Held = false; }

void PushButton::OnPointerClick(const PointerEventData&)
{
    if (!CanInteract()) return;
    m_PressPending = true;
    m_OnClick.Invoke();
}

} // namespace engine
