/*
 * Turns a pointer position into a value, and the value into the anchors of a fill and a handle.
 * Pointer input passes from screen to canvas units, then to a share of the slider's own width, and
 * ends in Set like every other change of value. Set redraws before it notifies, so listeners find
 * the visuals up to date.
 */
#include "engine/ui/Slider.hpp"

#include <cmath>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

namespace {
const Canvas* CanvasOf(const SceneObject& obj)
{
    for (const SceneObject* o = &obj; o; o = o->Parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>()) return c;
    }
    return nullptr;
}
} // namespace

bool Slider::CanInteract() const { return m_Interactable && CanvasGroup::IsInteractableAt(GetObject()); }

// An empty range reads as 0 instead of dividing by zero.
float Slider::NormalizedValue() const { return m_Max > m_Min ? (m_Value - m_Min) / (m_Max - m_Min) : 0.0f; }

void Slider::SetNormalizedValue(float t) { SetValue(m_Min + (m_Max - m_Min) * math::Clamp01(t)); }

void Slider::SetRange(float min, float max)
{
    m_Min = min;
    // A maximum below the minimum collapses the range onto the minimum, which keeps the clamp in
    // Set valid.
    m_Max = max < min ? min : max;
    SetValueWithoutNotify(m_Value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify)
{
    v = math::Clamp(v, m_Min, m_Max);
    if (m_WholeNumbers) v = std::round(v);
    const bool changed = v != m_Value;
    m_Value = v;
    UpdateVisuals();
    if (changed && notify) m_OnValueChanged.Invoke(m_Value);
}

void Slider::SetFillRect(RectTransform* fill)
{
    m_Fill = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle)
{
    m_Handle = handle;
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    const float t = NormalizedValue();
    if (RectTransform* fill = m_Fill.Get()) {
        fill->SetAnchors({0, 0}, {t, 1});
        fill->SetSizeDelta({0, 0});
        fill->SetAnchoredPosition({0, 0});
    }
    if (RectTransform* handle = m_Handle.Get()) {
        // Read before the anchors change, because the width of a stretched handle depends on them;
        // it is restored below as the size delta.
        const Vec2 size = {handle->Width(), handle->Height()};
        handle->SetAnchors({t, 0}, {t, 1});
        handle->SetSizeDelta({size.x, 0});
        handle->SetAnchoredPosition({0, 0});
    }
}

void Slider::SetFromScreen(Vec2 screen)
{
    const Canvas* canvas = CanvasOf(GetObject());
    const auto* rt = GetObject().GetComponent<RectTransform>();
    if (!canvas || !rt) return;
    const Rect r = rt->CanvasRect();
    if (r.width <= 0.0f) return;
    const Vec2 p = canvas->ScreenToCanvas(screen);
    // For a box starting at x 100 and 200 wide, a press at 150 gives 0.25. Presses beyond the ends
    // are clamped by SetNormalizedValue.
    SetNormalizedValue((p.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& e)
{
    if (CanInteract()) SetFromScreen(e.position);
}

void Slider::OnDrag(const PointerEventData& e)
{
    if (CanInteract()) SetFromScreen(e.position);
}

} // namespace engine
