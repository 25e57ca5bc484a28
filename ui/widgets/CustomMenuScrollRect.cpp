/*
 * Keeps a window of m_VisibleItemsPerPage rows over a longer list and slides the content beneath
 * it. Selection changes (SetIndex) and drags or the wheel (ProcessOnDrag) work on
 * m_ContentTargetPos, and StepFrame glides the content toward it frame by frame. m_ContentPos,
 * m_TopIndex and m_BottomIndex describe the window in rows; SetIndex moves them in step with the
 * selection, and ProcessOnEndDrag rebuilds them from the snapped position. The rows must be
 * gathered by GetItems before an index is set, because the limits come from RowCount. While m_Lock
 * is set, the selection, drag and frame steps return at once.
 */
#include "ui/widgets/CustomMenuScrollRect.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Scrollbar.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/util/Extensions.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/widgets/AchievementBoxItem.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
constexpr float kCompendiumBorderOffset = -20.0f;   // the mask's lower edge on phones
} // namespace

bool CustomMenuScrollRect::CanTouchScroll() const
{
    // An installed source replaces the platform rule entirely; it is not combined with it.
    if (m_TouchScrollSource) return m_TouchScrollSource();
    const PlayerInput* in = PlayerInput::instance;
    return GameSessionController::MobilePlatform && !(in && in->m_ControllerIsPluggedIn);
}

float CustomMenuScrollRect::MaxScroll() const
{
    // With a pitch of 20, 10 rows and 4 visible, the limit is 120. A list shorter than the window
    // would give a negative limit, so it is held at 0.
    return std::max(m_ItemVerticalDistance * static_cast<float>(RowCount() - m_VisibleItemsPerPage), 0.0f);
}

void CustomMenuScrollRect::WritePageText(int index) const
{
    // Indexes count from zero and the text from one: index 3 of 10 rows reads "4/10".
    if (engine::TextLabel* text = m_PagesNumber.Get())
        text->SetText(std::to_string(index + 1) + "/" + std::to_string(RowCount()));
}

void CustomMenuScrollRect::SetScrollbar(float value) const
{
    // Set without notifying, so that moving the bar from here does not come back as a change made
    // by the user.
    if (engine::Scrollbar* bar = m_Scrollbar.Get()) bar->SetValueWithoutNotify(value);
}

int CustomMenuScrollRect::ContentHolderChildCount() const
{
    // Counts the children of this object's first grandchild, which may differ from the gathered
    // rows; without such a grandchild RowCount stands in.
    const auto& children = GetObject().Children();
    if (children.empty() || children[0]->Children().empty()) return RowCount();
    return children[0]->Children()[0]->ChildCount();
}

void CustomMenuScrollRect::FireSelect(int index)
{
    // The general listeners get the index unchecked, even one outside the list; the per-row
    // callbacks are bounds-checked and may have empty places.
    for (const auto& e : m_OnSelectOptionIndex) {
        if (e) e(index);
    }
    if (index >= 0 && index < static_cast<int>(m_OnSelectEventList.size()) && m_OnSelectEventList[static_cast<size_t>(index)])
        m_OnSelectEventList[static_cast<size_t>(index)]();
}

void CustomMenuScrollRect::SetIndex(int index, bool instantMove, bool updateScrollbar)
{
    if (m_Lock) return;
    const int rows = RowCount();
    const int visible = m_VisibleItemsPerPage;
    bool moved = false;
    bool down = false;
    // The window moves only when the index leaves it. With 4 visible of 10 and the window on rows
    // 0 to 3, index 4 shifts it by one to rows 1 to 4, while index 2 leaves it alone.
    if (m_ContentPos < index && index > m_BottomIndex) {
        if (index == rows - 1) {
            // Wrapping to the last row jumps: 10 rows with 4 visible put the top at 6 and the
            // bottom at 9. A list shorter than the window starts at 0.
            m_TopIndex = m_ContentPos = std::max(rows - visible, 0);
            m_BottomIndex = index;
        } else {
            ++m_TopIndex;
            ++m_BottomIndex;
            ++m_ContentPos;
        }
        moved = down = true;
    } else if (index < m_ContentPos && index < m_TopIndex) {
        if (index == 0) {
            m_TopIndex = m_ContentPos = 0;
            m_BottomIndex = visible - 1;
        } else {
            --m_TopIndex;
            --m_BottomIndex;
            --m_ContentPos;
        }
        moved = true;
    }
    if (moved) {
        WritePageText(index);
        // The content moves against the window: left, so negative x, for a horizontal list and up,
        // so positive y, for a vertical one.
        const float offset = m_ItemVerticalDistance * static_cast<float>(m_ContentPos);
        if (m_Horizontal) m_ContentTargetPos.x = -offset;
        else m_ContentTargetPos.y = offset;
        if (updateScrollbar && m_Scrollbar) {
            // The flag counts only when moving down; upward moves use the child count of the
            // hierarchy in either case.
            const int n = down && useItemCountWhenScrolling ? rows : ContentHolderChildCount();
            // Position 3 with 10 rows and 4 visible gives 3 / 6 = 0.5. When everything fits, the
            // divisor would be zero or negative, so the bar stays at 0.
            const float value = n > visible ? std::clamp(static_cast<float>(m_ContentPos) / static_cast<float>(n - visible), 0.0f, 1.0f) : 0.0f;
            SetScrollbar(value);
            if (m_Debug && down) {
                engine::Log::Info("scroll: " + std::to_string(value));
                engine::Log::Info("m_Items.Count: " + std::to_string(rows));
            }
        }
        // Otherwise the content keeps its place and StepFrame glides it there.
        if (instantMove) {
            if (engine::SceneObject* content = m_Content.Get()) engine::RectOf(*content).SetAnchoredPosition(m_ContentTargetPos);
        }
    }
    // Listeners are told even when the window did not have to move.
    FireSelect(index);
}

void CustomMenuScrollRect::UpdateScrollContent()
{
    if (const OptionsMenu* menu = m_OptionsMenu.Get()) SetIndex(menu->SelectionIndex(), false, true);
}

void CustomMenuScrollRect::SetIndexNormalized(float value)
{
    const float index = static_cast<float>(RowCount() - 1) * value;
    // Halves round to the even row: 10 rows and a value of 0.5 give 4.5, which becomes row 4. The
    // bar is not written back.
    SetIndex(static_cast<int>(Extensions::RoundHalfToEven(index)), false, false);
}

void CustomMenuScrollRect::GetItems()
{
    engine::SceneObject* content = m_Content.Get();
    if (content) {
        for (const auto& child : content->Children()) {
            // Inactive children are not added, but a row gathered earlier stays listed after it is
            // switched off.
            if (!child->ActiveSelf()) continue;
            engine::Handle<engine::SceneObject> h(child.get());
            if (m_Items.empty() || std::find(m_Items.begin(), m_Items.end(), h) == m_Items.end()) m_Items.push_back(h);
        }
    }
    // Runs backwards so that an erase does not shift the rows still to be looked at. Destroyed
    // rows and those marked for destruction drop out.
    for (size_t i = m_Items.size(); i-- > 0;) {
        engine::SceneObject* row = m_Items[i].Get();
        const AchievementBoxItem* entry = row ? row->GetComponent<AchievementBoxItem>() : nullptr;
        if (!row || (entry && entry->m_CompendiumMarkForDestroy)) m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

int CustomMenuScrollRect::DetectItemsOnScreen() const
{
    const engine::SceneObject* content = m_Content.Get();
    // A pitch of zero would divide by zero below, so the configured count is answered instead.
    if (!content || m_ItemVerticalDistance <= 0.0f) return m_VisibleItemsPerPage;
    return static_cast<int>(std::floor(engine::RectOf(const_cast<engine::SceneObject&>(*content)).Height() / m_ItemVerticalDistance));
}

void CustomMenuScrollRect::DetectVisibleItems()
{
    // A content with no row, or a row of no height, keeps the count it has.
    engine::SceneObject* mask = m_Mask.Get();
    engine::SceneObject* content = m_Content.Get();
    if (!mask || !content || content->Children().empty()) return;
    const float rowHeight = engine::RectOf(*content->Children()[0]).Height();
    if (!(rowHeight > 0.0f)) return;
    // One row less than fits: a mask 100 high over rows of 20 gives 4, not 5.
    m_VisibleItemsPerPage = static_cast<int>(std::floor(engine::RectOf(*mask).Height() / rowHeight)) - 1;
}

void CustomMenuScrollRect::ProcessOnDrag(engine::Vec2 delta)
{
    if (m_Lock || !CanTouchScroll()) return;
    const int rows = RowCount();
    const int visible = m_VisibleItemsPerPage;
    if (m_Horizontal) {
        // A horizontal list runs from a negative limit up to 0. The min keeps the limit from
        // rising above 0 in a short list, where clamp would get its bounds in the wrong order.
        const float low = std::min(-m_ItemVerticalDistance * static_cast<float>(rows - visible), 0.0f);
        m_ContentTargetPos.x = std::clamp(m_ContentTargetPos.x + m_DragSens * delta.x, low, 0.0f);
    } else {
        m_ContentTargetPos.y = std::clamp(m_ContentTargetPos.y + m_DragSens * delta.y, 0.0f, MaxScroll());
    }
    if (m_Scrollbar && m_ItemVerticalDistance > 0.0f) {
        const float value = rows > visible ? m_ContentTargetPos.y / m_ItemVerticalDistance / static_cast<float>(rows - visible) : 0.0f;
        SetScrollbar(std::clamp(value, 0.0f, 1.0f));
    }
}

void CustomMenuScrollRect::ProcessOnEndDrag()
{
    // No pitch, no rows to snap to: the window stays where it is.
    if (m_Lock || !CanTouchScroll() || !(m_ItemVerticalDistance > 0.0f)) return;
    const int rows = RowCount();
    const int visible = m_VisibleItemsPerPage;
    const float pitch = m_ItemVerticalDistance;
    float& axis = m_Horizontal ? m_ContentTargetPos.x : m_ContentTargetPos.y;
    // Snaps to the nearest row: with a pitch of 20, a position of 47 is 2.35 rows, which rounds to
    // 2 and lands on 40.
    float snapped = Extensions::RoundHalfToEven(axis / pitch) * pitch;
    if (m_Horizontal) snapped = std::clamp(snapped, std::min(-pitch * static_cast<float>(rows - visible), 0.0f), 0.0f);
    else snapped = std::clamp(snapped, 0.0f, MaxScroll());
    axis = snapped;
    // Horizontal positions are negative, so -40 at a pitch of 20 has to become row 2.
    const int r = static_cast<int>(std::abs(Extensions::RoundHalfToEven(snapped / pitch)));
    m_ContentPos = r;
    if (!m_OnSelectEventList.empty() || !m_OnSelectOptionIndex.empty()) FireSelect(r);
    // The row at the window's start becomes the menu's selection, and the window indexes below
    // follow it, so the next SetIndex compares against what is really shown.
    if (OptionsMenu* menu = m_OptionsMenu.Get()) menu->SetSelectionIndex(r);
    m_TopIndex = r;
    m_BottomIndex = r + visible - 1;
    WritePageText(r);
    SetScrollbar(rows > visible ? std::clamp(static_cast<float>(r) / static_cast<float>(rows - visible), 0.0f, 1.0f) : 0.0f);
}

void CustomMenuScrollRect::OnDrag(const engine::PointerEventData& e)
{
    if (m_Lock) return;
    CustomMenuScrollRect* route = m_RouteTarget.Get();
    if (!route) {
        ProcessOnDrag(e.delta);
        return;
    }
    // The first drag event fixes the axis until release; equal movement on both axes counts as
    // vertical.
    if (!m_LockHorizontal && !m_LockVertical) {
        if (std::abs(e.delta.x) > std::abs(e.delta.y)) m_LockHorizontal = true;
        else m_LockVertical = true;
    }
    if (m_RouteVertical) {
        if (m_Horizontal) route->ProcessOnDrag(e.delta);
        else if (m_LockVertical) route->ProcessOnDrag({0.0f, e.delta.y});
        else ProcessOnDrag({e.delta.x, 0.0f});
    } else if (m_RouteHorizontal) {
        if (m_LockHorizontal) route->ProcessOnDrag({e.delta.x, 0.0f});
        else ProcessOnDrag({0.0f, e.delta.y});
    }
}

void CustomMenuScrollRect::OnEndDrag(const engine::PointerEventData&)
{
    if (m_Lock) return;
    // Both windows snap, since either may have taken the movement, depending on the locked axis.
    if (CustomMenuScrollRect* route = m_RouteTarget.Get()) route->ProcessOnEndDrag();
    ProcessOnEndDrag();
    m_LockHorizontal = false;
    m_LockVertical = false;
}

void CustomMenuScrollRect::StepFrame(float unscaledDeltaSeconds, float wheel)
{
    if (m_Lock) return;
    if (engine::SceneObject* content = m_Content.Get()) {
        engine::RectTransform& rect = engine::RectOf(*content);
        // At the default speed of 20, a frame of 1/60 s covers a third of the remaining way. The
        // clamp stops a frame longer than 0.05 s from overshooting the target.
        const float t = std::clamp(m_ContentLerpSpeed * unscaledDeltaSeconds, 0.0f, 1.0f);
        const engine::Vec2 p = rect.AnchoredPosition();
        rect.SetAnchoredPosition({p.x + (m_ContentTargetPos.x - p.x) * t, p.y + (m_ContentTargetPos.y - p.y) * t});
        // A differing child count is the sign that rows were added or removed.
        if (content->ChildCount() != RowCount()) GetItems();
    }
    // The wheel goes through the drag path, so CanTouchScroll and m_DragSens apply too: with the
    // defaults one notch moves 75 * 0.245 = 18.375 units. A positive wheel value moves back toward
    // the first row.
    if (wheel != 0.0f) ProcessOnDrag({-0.0f, -wheel * m_ScrollSens});
    if (m_AutoDetectVisibleItems) DetectVisibleItems();
}

void CustomMenuScrollRect::OnEnable()
{
    if (m_Lock) return;
    if (m_AutoDetectVisibleItems) DetectVisibleItems();
    if (extendCompendiumBorder && GameSessionController::MobilePlatform) {
        if (engine::SceneObject* mask = m_Mask.Get()) {
            engine::RectTransform& rect = engine::RectOf(*mask);
            rect.SetOffsetMin({rect.OffsetMin().x, kCompendiumBorderOffset});
        }
    }
    engine::SceneObject* content = m_Content.Get();
    const engine::Vec2 current = content ? engine::RectOf(*content).AnchoredPosition() : engine::Vec2{};
    // The resting position is taken at the first unlocked enabling only, before any scrolling from
    // here has moved the content.
    if (!init) {
        defaultPosition = current;
        init = true;
    }
    m_ContentTargetPos = resetPositionOnEnable ? defaultPosition : current;
    // Must come before SetIndex, which reads the row count.
    GetItems();
    m_BottomIndex = m_VisibleItemsPerPage - 1;
    const int index = m_OptionsMenu ? m_OptionsMenu->SelectionIndex() : 0;
    SetIndex(index, true, true);
    // SetIndex writes the page text only when the window moves, so an index already in view needs
    // it written here.
    if (m_PagesNumber && index >= 0) WritePageText(index);
}

void CustomMenuScrollRect::OnUpdate()
{
    const engine::InputSystem* in = engine::InputSystem::Current();
    StepFrame(static_cast<float>(engine::Time::UnscaledDeltaTime()), in ? in->MouseWheelDelta() : 0.0f);
}
