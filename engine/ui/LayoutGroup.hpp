#pragma once
// Places active children in a row or a column inside the element's rect, aligned as a block.
#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"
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
    ~LayoutGroup() override;

    Axis GetAxis() const { return m_Axis; }
    void SetAxis(Axis a) { m_Axis = a; m_HasLayout = false; }
    ChildAlignment GetChildAlignment() const { return m_Alignment; }
    void SetChildAlignment(ChildAlignment a) { m_Alignment = a; m_HasLayout = false; }
    float Spacing() const { return m_Spacing; }
    void SetSpacing(float s) { m_Spacing = s; m_HasLayout = false; }
    Padding GetPadding() const { return m_Padding; }
    void SetPadding(Padding p) { m_Padding = p; m_HasLayout = false; }
    // Right-to-left rows start at the right edge.
    bool IsReversed() const { return m_Reverse; }
    void SetReversed(bool r) { m_Reverse = r; m_HasLayout = false; }

    // Positions the children now.
    void Rebuild();
    // Rebuilds when its box, its settings or its children changed since the last layout (the canvas
    // does this before it draws and before pointer hits); true when it did.
    bool RebuildIfChanged();
    int RebuildCount() const { return m_RebuildCount; }

    // Enabled layout groups of every world.
    static const std::vector<LayoutGroup*>& Enabled();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct ChildState {
        uint64_t id = 0;
        Rect local;
        Vec2 pivot;
        Vec2 anchoredPosition;
        Vec2 anchorMin;
        Vec2 anchorMax;
        bool operator==(const ChildState&) const = default;
    };
    void ReadState(std::vector<ChildState>& out) const;

    Axis m_Axis = Axis::HORIZONTAL;
    ChildAlignment m_Alignment = ChildAlignment::UPPER_LEFT;
    float m_Spacing = 0.0f;
    Padding m_Padding;
    bool m_Reverse = false;

    // What the last layout saw, children as it left them.
    bool m_HasLayout = false;
    std::vector<ChildState> m_LaidOut;
    std::vector<ChildState> m_Scratch;
    int m_RebuildCount = 0;
};

} // namespace engine
