#pragma once
// The scrolled window of a long list menu: it follows the menu's selection one row at a time
// (jumping only to the first and last rows), shows the row number, keeps a scrollbar in step, and on
// a phone with no controller can be dragged and snaps to a row on release. Nested windows hand the
// drags along the axis they do not scroll to a route target. Movements use real time.
#include <functional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {
class Scrollbar;
class TextLabel;
} // namespace engine
class OptionsMenu;

class CustomMenuScrollRect : public engine::Component, public engine::IDragHandler, public engine::IEndDragHandler {
public:
    engine::Handle<OptionsMenu> m_OptionsMenu;
    engine::Handle<engine::SceneObject> m_Mask;
    engine::Handle<engine::SceneObject> m_Content;   // its children are the rows
    std::vector<engine::Handle<engine::SceneObject>> m_Items;
    engine::Handle<engine::Scrollbar> m_Scrollbar;
    int m_VisibleItemsPerPage = 0;
    float m_ItemVerticalDistance = 0.0f;   // the row pitch (the column pitch of a horizontal list)
    bool m_AutoDetectVisibleItems = false;
    bool m_Horizontal = false;
    float m_ScrollSens = 75.0f;   // wheel distance per notch
    bool extendCompendiumBorder = false;
    float m_DragSens = 0.245f;
    int m_ContentPos = 0;
    float m_ContentLerpSpeed = 20.0f;
    engine::Vec2 m_ContentTargetPos;
    int m_TopIndex = 0;
    int m_BottomIndex = -1;
    engine::Handle<engine::TextLabel> m_PagesNumber;
    engine::Handle<CustomMenuScrollRect> m_RouteTarget;
    bool m_RouteVertical = false;
    bool m_RouteHorizontal = false;
    std::vector<std::function<void(int)>> m_OnSelectOptionIndex;
    std::vector<std::function<void()>> m_OnSelectEventList;   // one per row
    bool m_LockVertical = false;
    bool m_LockHorizontal = false;
    bool useItemCountWhenScrolling = false;
    bool resetPositionOnEnable = false;
    bool m_Debug = false;
    bool m_Lock = false;
    engine::Vec2 defaultPosition;
    bool init = false;
    // Whether drags and the wheel move the window: a phone with no controller when unset.
    std::function<bool()> m_TouchScrollSource;

    void SetIndex(int index, bool instantMove, bool updateScrollbar);
    void UpdateScrollContent();
    void SetIndexNormalized(float value);
    void GetItems();
    int GetItemIndexOnScreen(int optionsMenuIndex) const { return optionsMenuIndex - m_TopIndex; }
    int DetectItemsOnScreen() const;
    void DetectVisibleItems();
    void Lock(bool lockInput) { m_Lock = lockInput; }
    void ProcessOnDrag(engine::Vec2 delta);
    void ProcessOnEndDrag();
    int RowCount() const { return static_cast<int>(m_Items.size()); }

    void OnDrag(const engine::PointerEventData& e) override;
    void OnEndDrag(const engine::PointerEventData& e) override;
    // One rendered frame: the glide toward the target and the wheel.
    void StepFrame(float unscaledDeltaSeconds, float wheel);

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    bool CanTouchScroll() const;
    float MaxScroll() const;
    void WritePageText(int index) const;
    void SetScrollbar(float value) const;
    int ContentHolderChildCount() const;
    void FireSelect(int index);
};
