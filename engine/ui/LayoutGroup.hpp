#pragma once
// Places active children in a row or a column inside the element's rect, aligned as a block.
#include "engine/core/Object.hpp"

namespace engine {

enum class ChildAlignment {
    UPPER_LEFT, UPPER_CENTER, UPPER_RIGHT,
    MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT,
    LOWER_LEFT, LOWER_CENTER, LOWER_RIGHT,
};

struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

class LayoutGroup : public Component {
public:
    enum class Axis { HORIZONTAL, VERTICAL };

    Axis GetAxis() const { return m_Axis; }
    void SetAxis(Axis a) { m_Axis = a; }
    ChildAlignment GetChildAlignment() const { return m_Alignment; }
    void SetChildAlignment(ChildAlignment a) { m_Alignment = a; }
    float Spacing() const { return m_Spacing; }
    void SetSpacing(float s) { m_Spacing = s; }
    Padding GetPadding() const { return m_Padding; }
    void SetPadding(Padding p) { m_Padding = p; }
    // Right-to-left rows start at the right edge.
    bool IsReversed() const { return m_Reverse; }
    void SetReversed(bool r) { m_Reverse = r; }

    // Positions the children now (the canvas does this before it draws).
    void Rebuild();

private:
    Axis m_Axis = Axis::HORIZONTAL;
    ChildAlignment m_Alignment = ChildAlignment::UPPER_LEFT;
    float m_Spacing = 0.0f;
    Padding m_Padding;
    bool m_Reverse = false;
};

} // namespace engine
