#pragma once
// An on/off switch: a click flips it; its check graphic shows while it is on.
#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

class Graphic;

class Toggle : public Component, public IPointerClickHandler {
public:
    bool IsOn() const { return m_On; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool on) { m_Interactable = on; }
    void SetCheckGraphic(Graphic* graphic);

    EventListOf<bool>& OnValueChanged() { return m_OnValueChanged; }

    void OnPointerClick(const PointerEventData& e) override;

private:
    void Set(bool on, bool notify);
    void UpdateVisuals();

    Handle<Graphic> m_Check;
    bool m_On = false;
    bool m_Interactable = true;
    EventListOf<bool> m_OnValueChanged;
};

} // namespace engine
