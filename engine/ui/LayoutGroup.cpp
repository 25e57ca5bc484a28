/*
 * Lays out a group's active children along one axis and remembers the result, so that a later
 * check can tell by comparison whether anything changed. ReadState takes the snapshot, Rebuild
 * places the children and stores a fresh one, and the setters invalidate it by clearing
 * m_HasLayout. Enabled groups share one static list, which they join on enable and leave on
 * disable or destruction.
 */
#include "engine/ui/LayoutGroup.hpp"

#include <algorithm>
#include <vector>

#include "engine/ui/RectTransform.hpp"

namespace engine {

namespace {
std::vector<LayoutGroup*>& EnabledList()
{
    static std::vector<LayoutGroup*> s_Enabled;
    return s_Enabled;
}
} // namespace

const std::vector<LayoutGroup*>& LayoutGroup::Enabled() { return EnabledList(); }

void LayoutGroup::OnEnable()
{
    if (std::find(EnabledList().begin(), EnabledList().end(), this) == EnabledList().end()) EnabledList().push_back(this);
    m_HasLayout = false;
}

void LayoutGroup::OnDisable() { std::erase(EnabledList(), this); }
void LayoutGroup::OnDestroy() { std::erase(EnabledList(), this); }
// Also here: a world torn down may delete objects without disabling them first.
LayoutGroup::~LayoutGroup() { std::erase(EnabledList(), this); }

void LayoutGroup::ReadState(std::vector<ChildState>& out) const
{
    // Entries keep child order and ids, so adding, removing, reordering or deactivating a child
    // that has a RectTransform makes the snapshots differ.
    out.clear();
    auto* self = GetObject().GetComponent<RectTransform>();
    // The box itself first, then every active child.
    out.push_back({0, self ? self->LocalRect() : Rect{}, {}, {}, {}, {}});
    for (int i = 0; i < GetObject().ChildCount(); ++i) {
        SceneObject* c = GetObject().Child(i);
        if (!c->ActiveSelf()) continue;
        if (auto* rt = c->GetComponent<RectTransform>()) {
            out.push_back({c->InstanceId(), rt->LocalRect(), rt->Pivot(), rt->AnchoredPosition(), rt->AnchorMin(), rt->AnchorMax()});
        }
    }
}

bool LayoutGroup::RebuildIfChanged()
{
    ReadState(m_Scratch);
    if (m_HasLayout && m_Scratch == m_LaidOut) return false;
    Rebuild();
    return true;
}

void LayoutGroup::Rebuild()
{
    ++m_RebuildCount;
    auto* self = GetObject().GetComponent<RectTransform>();
    if (!self) return;
    const Rect area = self->LocalRect();
    std::vector<RectTransform*> children;
    for (int i = 0; i < GetObject().ChildCount(); ++i) {
        SceneObject* c = GetObject().Child(i);
        if (!c->ActiveSelf()) continue;
        if (auto* rt = c->GetComponent<RectTransform>()) children.push_back(rt);
    }
    if (m_Reverse) std::reverse(children.begin(), children.end());
    const bool horizontal = m_Axis == Axis::HORIZONTAL;
    float along = 0.0f;   // the block's length along the axis
    for (size_t i = 0; i < children.size(); ++i) {
        const Rect r = children[i]->LocalRect();
        // Spacing goes between children only: three of width 20 with spacing 5 make 70.
        along += (horizontal ? r.width : r.height) + (i > 0 ? m_Spacing : 0.0f);
    }
    // The enum runs in rows of three: MIDDLE_RIGHT is 5, so column 2 and row 1.
    const int column = static_cast<int>(m_Alignment) % 3;   // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(m_Alignment) / 3;      // 0 upper, 1 middle, 2 lower
    const float innerW = area.width - m_Padding.left - m_Padding.right;
    const float innerH = area.height - m_Padding.top - m_Padding.bottom;
    const float left = area.x + m_Padding.left;
    const float top = area.y + area.height - m_Padding.top;
    // Half the free space times 0, 1 or 2 gives start, centre or end: with innerW 300 and along
    // 200, a row begins 0, 50 or 100 to the right of left. A column starts at the top and runs
    // down, since y points up.
    float cursor = horizontal ? left + (innerW - along) * 0.5f * static_cast<float>(column)
                              : top - (innerH - along) * 0.5f * static_cast<float>(row);
    for (RectTransform* rt : children) {
        // Read before the anchors change, because LocalRect depends on them. Once the anchors
        // coincide, the size delta alone holds the size.
        const Rect r = rt->LocalRect();
        const Vec2 pivot = rt->Pivot();
        // Child boxes hang from their parent's bottom-left corner; positions are worked out in the parent's space.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta({r.width, r.height});
        float minX, minY;
        if (horizontal) {
            minX = cursor;
            minY = top - r.height - (innerH - r.height) * 0.5f * static_cast<float>(row);
            cursor += r.width + m_Spacing;
        } else {
            minX = left + (innerW - r.width) * 0.5f * static_cast<float>(column);
            minY = cursor - r.height;
            cursor -= r.height + m_Spacing;
        }
        // Turns the corner into a pivot position measured from the parent's bottom-left: with
        // area.x -50, a child 20 wide at minX -50 with pivot 0.5 gets x 10.
        rt->SetAnchoredPosition({minX - area.x + pivot.x * r.width, minY - area.y + pivot.y * r.height});
    }
    // Taken after placing, so the group's own moves do not count as a change at the next check.
    ReadState(m_LaidOut);
    m_HasLayout = true;
}

} // namespace engine
