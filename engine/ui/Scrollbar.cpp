/*
 * Keeps a value and a handle length, both held to 0..1, and turns them into the handle's anchors
 * on the track. Each setter stores its input and then redraws the handle, but only a changed value
 * raises the event, after the handle has moved.
 */
#include "engine/ui/Scrollbar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.hpp"

namespace engine {

namespace {
// Clamping alone would let NaN through, so non-finite input becomes 0.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
} // namespace

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::Set(float v, bool notify)
{
    const float value = Clamp01(v);
    const bool changed = value != m_Value;
    m_Value = value;
    UpdateVisuals();
    if (changed && notify) m_OnValueChanged.Invoke(m_Value);
}

void Scrollbar::SetSize(float size)
{
    m_Size = Clamp01(size);
    UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d)
{
    m_Direction = d;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* handle)
{
    m_Handle = handle;
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals()
{
    RectTransform* handle = m_Handle.Get();
    if (!handle) return;
    // The handle slides over the part of the track it does not cover.
    const float start = (1.0f - m_Size) * m_Value;
    const int axis = m_Direction == Direction::BOTTOM_TO_TOP ? 1 : 0;
    Vec2 min = handle->AnchorMin();
    Vec2 max = handle->AnchorMax();
    if (axis == 1) {
        min = {0.0f, start};
        max = {1.0f, start + m_Size};
    } else {
        min = {start, 0.0f};
        max = {start + m_Size, 1.0f};
    }
    // Size 0.2 and value 0.5 start the handle at 0.4 and end it at 0.6. Zero offsets then make its
    // box match the anchors exactly.
    handle->SetAnchors(min, max);
    handle->SetOffsetMin({0.0f, 0.0f});
    handle->SetOffsetMax({0.0f, 0.0f});
}

} // namespace engine
