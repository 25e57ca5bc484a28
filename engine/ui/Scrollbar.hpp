#pragma once
// A scrollbar: a value from 0 to 1 and a handle whose length is a share of the track. A vertical
// bar reads 1 at the top, as list menus expect.
#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"

namespace engine {

class RectTransform;

class Scrollbar : public Component {
public:
    enum class Direction { BOTTOM_TO_TOP, LEFT_TO_RIGHT };

    float Value() const { return m_Value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The handle's share of the track, 0..1.
    float Size() const { return m_Size; }
    void SetSize(float size);
    Direction GetDirection() const { return m_Direction; }
    void SetDirection(Direction d);
    void SetHandleRect(RectTransform* handle);

    EventListOf<float>& OnValueChanged() { return m_OnValueChanged; }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();

    Handle<RectTransform> m_Handle;
    Direction m_Direction = Direction::BOTTOM_TO_TOP;
    float m_Value = 0.0f;
    float m_Size = 0.2f;
    EventListOf<float> m_OnValueChanged;
};

} // namespace engine
