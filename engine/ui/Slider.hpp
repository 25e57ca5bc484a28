/*
 * Holds a value within a range and shows it through two optional boxes, a fill and a handle.
 * Pointer presses and drags are obeyed only while the slider can be interacted with, whereas the
 * setters work at all times. Changes of range or rounding adjust the stored value silently; only
 * SetValue, SetNormalizedValue and pointer input can raise the change event.
 */
#pragma once
// A horizontal slider from min to max (0..1 by default); pressing or dragging sets the value.
#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

class RectTransform;

class Slider : public Component, public IPointerDownHandler, public IDragHandler, public IInitializePotentialDragHandler {
public:
    float Value() const { return m_Value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    float MinValue() const { return m_Min; }
    float MaxValue() const { return m_Max; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return m_WholeNumbers; }
    // Applies the value again so that switching on rounds it at once; switching off does not bring
    // the lost fraction back.
    void SetWholeNumbers(bool on) { m_WholeNumbers = on; SetValueWithoutNotify(m_Value); }
    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool on) { m_Interactable = on; }

    // Stretched from the left to the value; the handle stands at the value.
    void SetFillRect(RectTransform* fill);
    void SetHandleRect(RectTransform* handle);

    EventListOf<float>& OnValueChanged() { return m_OnValueChanged; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    // Nothing to prepare: presses and drags set the value from the absolute pointer position, so
    // no drag state is kept.
    void OnInitializePotentialDrag(const PointerEventData& e) override {}

private:
    void Set(float v, bool notify);
    void SetFromScreen(Vec2 screen);
    void UpdateVisuals();
    bool CanInteract() const;

    Handle<RectTransform> m_Fill;
    Handle<RectTransform> m_Handle;
    float m_Min = 0.0f;
    float m_Max = 1.0f;
    bool m_WholeNumbers = false;
    bool m_Interactable = true;
    float m_Value = 0.0f;
    EventListOf<float> m_OnValueChanged;
};

} // namespace engine
