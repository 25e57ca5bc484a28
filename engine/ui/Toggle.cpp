/*
 * Keeps an on/off state and enables the check graphic to match. Clicks are ignored unless the
 * toggle and its canvas groups allow interaction; listeners run last, and only when the state
 * really changed.
 */
#include "engine/ui/Toggle.hpp"

#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify)
{
    const bool changed = on != m_On;
    m_On = on;
    UpdateVisuals();
    if (changed && notify) m_OnValueChanged.Invoke(m_On);
}

void Toggle::SetCheckGraphic(Graphic* graphic)
{
    m_Check = graphic;
    UpdateVisuals();
}

void Toggle::UpdateVisuals()
{
    if (Graphic* g = m_Check.Get()) g->SetEnabled(m_On);
}

void Toggle::OnPointerClick(const PointerEventData&)
{
    if (!m_Interactable || !CanvasGroup::IsInteractableAt(GetObject())) return;
    SetIsOn(!m_On);
}

} // namespace engine
