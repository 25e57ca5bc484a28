#pragma once
// The strip of item slots under shops, item pickers and item lists: a row (or column) of slots seen
// through a mask, a selection moved by arrows, keys or taps that skips disabled slots, and a finger
// drag with coasting and a rubber-band edge. It announces selection changes, activations and focus
// through three events shared by every strip; the owner decides what an activation does. It runs
// once per rendered frame; its speeds are per frame.
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class SimpleButton;
class UIShopItem;
struct UpgradeItem;

class ItemScrollList : public engine::Component {
public:
    // item (null for none), previous index, trying to scroll outside, going right, from a tap, from a drag.
    using OnItemSelected = engine::Event<const UpgradeItem*, int, bool, bool, bool, bool>;
    using OnItemClicked = engine::Event<const UpgradeItem*>;
    using OnGetFocus = engine::Event<const UpgradeItem*>;
    static inline OnItemSelected OnItemSelectedEvent;
    static inline OnItemClicked OnItemClickedEvent;
    static inline OnGetFocus OnGetFocusEvent;
    // Set while a selection change comes from a tap.
    static inline bool FromItemTap = false;

    // A rectangle in view units measured from the screen centre.
    struct Area {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
        bool ContainsStrictly(engine::Vec2 p) const { return p.x > x && p.x < x + width && p.y > y && p.y < y + height; }
    };
    // What one frame step reads; the devices fill it in OnUpdate, tests fill it themselves.
    struct FrameInput {
        bool pointerDown = false;       // the primary pointer went down this frame
        bool pointerReleased = false;   // ... and was released this frame
        engine::Vec2 pointerPixels;
        engine::Vec2 screenPixels{1280.0f, 720.0f};
        bool mobile = false;
        bool controllerActive = false;
        bool keys = true;   // the hero's control type is KEYS
        bool right = false, left = false, up = false, down = false, select = false;
        bool leftArrowClick = false, rightArrowClick = false;
    };

    // Links and scene data.
    // The slot template: makes one slot under the container. Unset, a plain slot is built (picture,
    // name text and selection marker).
    std::function<UIShopItem&(engine::SceneObject& container)> m_Item_prefab;
    engine::Handle<engine::SceneObject> m_ItemContainer;
    engine::Handle<SimpleButton> m_LeftButton;
    engine::Handle<SimpleButton> m_RightButton;
    engine::Handle<engine::SceneObject> m_MaskedObject;
    std::vector<const UpgradeItem*> m_ContentList;
    std::vector<engine::Handle<UIShopItem>> m_Items;
    int m_NumVisibleItems = 1;
    float gap = 60.0f;
    bool m_ShowSelection = false;
    bool m_ShowItemFrame = false;
    bool m_ShowItemName = false;
    std::vector<float> m_XSpeeds;
    float maskedObjectWidth = std::numeric_limits<float>::quiet_NaN();
    Area m_TouchScrollArea;
    bool m_IsVertical = false;
    bool ItemTapSetsFocus = false;
    bool CanDragWithoutFocus = false;
    std::vector<std::function<void()>> downEvent;

    // State.
    int m_IndexFirstVisibleItem = 0;
    int m_IndexFirstVisibleItem_last = 0;
    bool m_Dragging = false;
    float m_CurrentScrollSpeed = 0.0f;
    engine::Vec2 m_DragStartPos;
    float m_Screenfactor = 1.0f;
    bool m_HasMovedSelectionAfterDrag = false;
    bool m_HasGotFocusInThisFrame = false;
    bool m_Locked = false;
    engine::Vec2 scrollPos_last;
    engine::Vec2 scrollPos_start;

    bool ShowSelection() const { return m_ShowSelection; }
    void SetShowSelection(bool show) { m_ShowSelection = show; }
    bool HasFocus() const { return m_HasFocus; }
    int IndexSelection() const { return m_IndexSelection; }
    // The selection rule: clamps, skips disabled slots, raises OnItemSelectedEvent.
    void SetIndexSelection(int value);

    // Rebuilds every slot; entries that are no item are skipped and logged.
    void SetItemList(const std::vector<const UpgradeItem*>& list, bool capVisibleItems);
    void SetParameters(int numVisibleItems, float maskedAreaWidth, float pitch);
    UIShopItem* CreateItem(const UpgradeItem& upgradeItem);
    void SetFocus(bool hasFocus);
    void SetLocked(bool locked) { m_Locked = locked; }
    void PressDirection(bool right);
    void ResetSelectionToFirstAvailableItem();
    void ResetSelectionToLastAvailableItem();
    void Reactivate();
    void UpdateSelectionFromItemTap(int index);
    bool CanMoveSelectionLeft() const;
    bool CanMoveSelectionRight() const;
    bool CanScrollLeft() const { return m_IndexFirstVisibleItem > 0; }
    bool CanScrollRight() const;
    void UpdateScrollAfterSelectionMove();

    // One rendered frame with the given input.
    void StepFrame(const FrameInput& input);
    // The container's position along the strip's axis, and its rest position for a first visible slot.
    float AxisPosition() const;
    float RestPosition(int firstVisible) const;
    void SetAxisPosition(float axis);
    // The drag's pointer position in view units.
    engine::Vec2 ViewPosition(engine::Vec2 pixels, engine::Vec2 screen) const;
    void StartDrag(engine::Vec2 viewPosition);
    void EndDrag() { m_Dragging = false; }
    // The drag follows a pointer position in view units (the frame step reads it from the input).
    void SetDragPointer(engine::Vec2 viewPosition) { m_DragPointer = viewPosition; }
    void UpdateSelectionMarkers();
    bool IsSlotDisabled(int index) const;

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void ScrollStep();
    void TouchScroll();
    void KeyScroll(bool instant);
    void KeepSelectionInWindow();
    const UpgradeItem* SelectedItem() const;

    int m_IndexSelection = 0;
    bool m_HasFocus = false;
    engine::Vec2 m_DragPointer;
};
