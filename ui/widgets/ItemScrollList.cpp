/*
 * Runs a horizontal or vertical strip of item slots that scrolls by dragging, coasting and key
 * steps, and announces the selected item through events. OnUpdate gathers the frame's input and
 * StepFrame acts on it, scrolling first and then handling arrows, touch, keys and release. Two
 * shared indices tie it together, the selection and the first visible slot: key moves change the
 * indices and the container glides after them, while a drag moves the container and the indices
 * follow. Positions derive from the slot pitch, so SetParameters must run before SetItemList,
 * which does not reset the selection or scroll position of a filled strip.
 */
#include "ui/widgets/ItemScrollList.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Extensions.hpp"
#include "items/UpgradeItem.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/UIShopItem.hpp"

namespace {
// Coasting.
constexpr float kCoastDecay = 0.92f;       // speed kept per frame
constexpr float kCoastStopSpeed = 1.5f;    // below this the strip stops coasting
constexpr float kMovingSpeed = 0.01f;      // above this the strip still counts as moving
constexpr float kSpeedAverageWeight = 4.0f;   // the drag speed is a running average over five frames
// Rubber band: the pull past an end is divided by d / 25 + 4 while dragging, 8 while coasting.
constexpr float kBandDragScale = 25.0f;
constexpr float kBandDragBase = 4.0f;
constexpr float kBandCoastDivisor = 8.0f;
// Key settle: a sixth and a half of the distance per frame, held between 1.5 and 18 units.
constexpr float kSettleDivisor = 6.5f;
constexpr float kSettleMinStep = 1.5f;
constexpr float kSettleMaxStep = 18.0f;
constexpr float kSettleSnapDistance = 1.0f;
// A marker shows only while the strip rests within 15 units of a slot.
constexpr float kMarkerRestDistance = 15.0f;
// Arrows stand 16 units outside the mask.
constexpr float kArrowOutside = 16.0f;
// Slot placement.
constexpr engine::Vec2 kHorizontalPivot{0.1875f, 0.5f};
constexpr engine::Vec2 kHorizontalAnchor{0.0f, 0.5f};
constexpr engine::Vec2 kVerticalPivot{0.5f, 1.0f};
constexpr engine::Vec2 kVerticalAnchor{0.5f, 1.0f};
// An item whose m_ID is "ABC" gets its name from the term "Items/ABC_NAME".
constexpr std::string_view kItemsTermPrefix = "Items/";
constexpr std::string_view kNameTermSuffix = "_NAME";

engine::RectTransform* RectOrNull(const engine::Handle<engine::SceneObject>& h)
{
    engine::SceneObject* o = h.Get();
    return o ? &engine::RectOf(*o) : nullptr;
}
} // namespace

// An index out of range, or one whose slot object is gone, counts as enabled, so the searches that
// call this stop there instead of running on.
bool ItemScrollList::IsSlotDisabled(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Items.size())) return false;
    const UIShopItem* slot = m_Items[static_cast<size_t>(index)].Get();
    return slot && slot->IsDisabled();
}

// Null when the index points at no item, which happens on an empty strip or when a shorter list
// was set and the selection not yet reset.
const UpgradeItem* ItemScrollList::SelectedItem() const
{
    if (m_IndexSelection < 0 || m_IndexSelection >= static_cast<int>(m_ContentList.size())) return nullptr;
    return m_ContentList[static_cast<size_t>(m_IndexSelection)];
}

// Takes the wanted index unclamped, since a value past either end is how listeners learn that the
// player pushed against it. A value equal to the current selection counts as going left.
void ItemScrollList::SetIndexSelection(int value)
{
    const int previous = m_IndexSelection;
    const bool goingRight = previous < value;
    const int count = static_cast<int>(m_ContentList.size());
    if (count == 0) {
        m_IndexSelection = -1;
        // An emptied strip is still announced, with a null item, so listeners can clear what they
        // show.
        OnItemSelectedEvent.Invoke(nullptr, 0, true, goingRight, FromItemTap, m_Dragging);
        FromItemTap = false;
        return;
    }
    const bool tryingToScrollOutside = value > count - 1 || value < 0;
    int index = std::clamp(value, 0, count - 1);
    // Past disabled slots in the direction of travel, stopping at the end; then back the other way.
    // With no enabled slot at all the selection stays where it was and nothing is announced.
    const int step = goingRight ? 1 : -1;
    // With five slots, 3 and 4 disabled and 2 selected, a press to the right asks for 3, and this
    // loop walks to 4 and stops at the end. The next loop walks back through 3 to 2, so slot 2 is
    // announced again.
    while (IsSlotDisabled(index)) {
        const int next = index + step;
        if (next < 0 || next > count - 1) break;
        index = next;
    }
    while (IsSlotDisabled(index)) {
        index -= step;
        if (index < 0 || index > count - 1) {
            // Index has run out of range here, so the old selection is kept rather than a clamped
            // disabled slot.
            m_IndexSelection = previous;
            return;
        }
    }
    m_IndexSelection = index;
    OnItemSelectedEvent.Invoke(m_ContentList[static_cast<size_t>(index)], previous, tryingToScrollOutside, goingRight,
                               FromItemTap, m_Dragging);
    // Cleared after the event, so the next key move is not reported as a tap.
    FromItemTap = false;
}

// Slots already laid out are not moved by a new pitch. The mask is centred between the arrows: a
// width of 200 puts them at -116 and 116.
void ItemScrollList::SetParameters(int numVisibleItems, float maskedAreaWidth, float pitch)
{
    m_NumVisibleItems = numVisibleItems;
    gap = pitch;
    maskedObjectWidth = maskedAreaWidth;
    if (engine::RectTransform* mask = RectOrNull(m_MaskedObject))
        mask->SetSizeDelta({maskedAreaWidth, mask->SizeDelta().y});
    if (SimpleButton* left = m_LeftButton.Get())
        engine::RectOf(left->GetObject()).SetAnchoredPosition({-maskedAreaWidth / 2.0f - kArrowOutside, 0.0f});
    if (SimpleButton* right = m_RightButton.Get())
        engine::RectOf(right->GetObject()).SetAnchoredPosition({maskedAreaWidth / 2.0f + kArrowOutside, 0.0f});
}

void ItemScrollList::SetItemList(const std::vector<const UpgradeItem*>& list, bool capVisibleItems)
{
    // Slots are destroyed through their scene objects before the handles are dropped; clearing
    // m_Items alone would leave the old objects in the scene.
    for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
        if (UIShopItem* slot = it->Get()) engine::Destroy(&slot->GetObject());
    }
    m_Items.clear();
    m_ContentList.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) {
            engine::Log::Error("item strip: entry " + std::to_string(i) + " is no item; skipped");
            continue;
        }
        // The strip keeps the caller's pointers and hands them out in its events, so the items
        // must outlive the list. Skipping nulls here keeps slot index and content index the same,
        // which the selection code relies on.
        m_ContentList.push_back(list[i]);
    }
    for (size_t i = 0; i < m_ContentList.size(); ++i) {
        UIShopItem* slot = CreateItem(*m_ContentList[i]);
        if (!slot) continue;
        engine::RectTransform& rect = engine::RectOf(slot->GetObject());
        const float offset = gap * static_cast<float>(i);
        if (m_IsVertical) {
            // Vertical slots run downwards, hence the minus; RestPosition has the opposite sign,
            // because the container moves up to reveal later slots.
            rect.SetAnchoredPosition({0.0f, -offset});
            rect.SetPivot(kVerticalPivot);
            rect.SetAnchors(kVerticalAnchor, kVerticalAnchor);
        } else {
            rect.SetAnchoredPosition({offset, 0.0f});
            rect.SetPivot(kHorizontalPivot);
            rect.SetAnchors(kHorizontalAnchor, kHorizontalAnchor);
        }
        slot->m_ItemList = this;
        slot->m_Index = static_cast<int>(i);
        m_Items.emplace_back(slot);
    }
    if (m_Items.empty()) m_IndexSelection = -1;
    const int count = static_cast<int>(m_Items.size());
    // Five visible places, three items and a pitch of 40 make the mask 80 narrower. The cut is
    // taken from the mask's current width, so call SetParameters before each capped list to start
    // from the full width.
    if (capVisibleItems && count < m_NumVisibleItems) {
        if (engine::RectTransform* mask = RectOrNull(m_MaskedObject)) {
            const engine::Vec2 size = mask->SizeDelta();
            mask->SetSizeDelta({size.x - gap * static_cast<float>(m_NumVisibleItems - count), size.y});
        }
    }
}

UIShopItem* ItemScrollList::CreateItem(const UpgradeItem& upgradeItem)
{
    engine::SceneObject* container = m_ItemContainer.Get();
    // Without a container the slots hang under the strip itself, and the scroll methods then have
    // nothing to move.
    if (!container) container = &GetObject();
    UIShopItem* slot = nullptr;
    if (m_Item_prefab) {
        slot = &m_Item_prefab(*container);
    } else {
        engine::SceneObject& object = container->CreateChild("item slot");
        engine::RectOf(object);
        slot = &object.AddComponent<UIShopItem>();
        engine::SceneObject& picture = object.CreateChild("item image");
        slot->m_ItemImage = &picture.AddComponent<engine::UiImage>();
        engine::SceneObject& name = object.CreateChild("item name");
        slot->m_ItemNameText = &name.AddComponent<engine::TextLabel>();
        name.SetActive(false);
        slot->m_SelectionObj = &object.CreateChild("selection");
    }
    slot->m_UpgradeItem = upgradeItem;
    slot->UpdateImage();
    if (engine::UiImage* frame = slot->m_BackgroundImage.Get()) frame->SetEnabled(m_ShowItemFrame);
    if (engine::TextLabel* name = slot->m_ItemNameText.Get(); name && m_ShowItemName) {
        name->GetObject().SetActive(true);
        name->SetText(engine::Localization::Translate(std::string(kItemsTermPrefix) + upgradeItem.m_ID +
                                                      std::string(kNameTermSuffix)));
    }
    if (engine::TextLabel* wear = slot->m_WearText.Get()) wear->GetObject().SetActive(false);
    if (engine::TextLabel* price = slot->m_PriceText.Get()) price->GetObject().SetActive(false);
    if (engine::SceneObject* flag = slot->m_Leaderboard_flag.Get()) flag->SetActive(false);
    slot->SetSelected(false);
    return slot;
}

// Gaining focus is announced each time this is called with true, even if the strip already had it.
// Losing focus raises no event.
void ItemScrollList::SetFocus(bool hasFocus)
{
    m_HasFocus = hasFocus;
    if (!hasFocus) return;
    // Makes the next StepFrame skip its work, so the press that gave the focus does not also move
    // or activate the selection.
    m_HasGotFocusInThisFrame = true;
    OnGetFocusEvent.Invoke(m_ContentList.empty() ? nullptr : SelectedItem());
}

// Shifts the window by the least that shows the selection: with four visible and the first at 2,
// selecting 6 makes the first 3, and selecting 1 makes it 1. The container itself is moved later
// by KeyScroll.
void ItemScrollList::KeepSelectionInWindow()
{
    if (m_IndexSelection < m_IndexFirstVisibleItem) m_IndexFirstVisibleItem = m_IndexSelection;
    else if (m_IndexSelection >= m_IndexFirstVisibleItem + m_NumVisibleItems)
        m_IndexFirstVisibleItem = m_IndexSelection - m_NumVisibleItems + 1;
}

// Right means forward, so on a vertical strip it is the step down.
void ItemScrollList::PressDirection(bool right)
{
    if (!m_HasFocus || m_Locked) return;
    SetIndexSelection(m_IndexSelection + (right ? 1 : -1));
    KeepSelectionInWindow();
    UpdateSelectionMarkers();
}

void ItemScrollList::UpdateScrollAfterSelectionMove() { KeepSelectionInWindow(); }

void ItemScrollList::ResetSelectionToFirstAvailableItem()
{
    // Set first so that the event reports 0 as the previous index. If slot 0 is disabled, the
    // search then turns back and finds the first enabled slot to its right.
    m_IndexSelection = 0;
    SetIndexSelection(0);
    m_IndexFirstVisibleItem = 0;
    m_IndexFirstVisibleItem_last = 0;
    KeyScroll(true);
    UpdateSelectionMarkers();
}

void ItemScrollList::ResetSelectionToLastAvailableItem()
{
    // The container is not snapped here, unlike in the reset to the first item; it glides to the
    // end over the following frames.
    SetIndexSelection(static_cast<int>(m_ContentList.size()) - 1);
    KeepSelectionInWindow();
    UpdateSelectionMarkers();
}

void ItemScrollList::Reactivate()
{
    const int selection = m_IndexSelection;
    const int first = m_IndexFirstVisibleItem;
    GetObject().SetActive(false);
    GetObject().SetActive(true);
    // Switching the object off and on runs OnEnable, which zeroes these indices. They are written
    // back directly, not through SetIndexSelection, so no selection event is raised.
    m_IndexSelection = selection;
    m_IndexFirstVisibleItem = first;
    m_IndexFirstVisibleItem_last = first;
    KeyScroll(true);
    UpdateSelectionMarkers();
}

void ItemScrollList::UpdateSelectionFromItemTap(int index)
{
    // A drag that has moved the selection also ends over some slot; ignoring that tap keeps the
    // item from being activated by the release.
    if (m_HasMovedSelectionAfterDrag || m_Locked) return;
    if (ItemTapSetsFocus) SetFocus(true);
    if (!m_HasFocus) return;
    // Slots scrolled out of the window cannot be picked, even if a tap reaches them.
    if (index < m_IndexFirstVisibleItem || index >= m_IndexFirstVisibleItem + m_NumVisibleItems) return;
    FromItemTap = true;
    SetIndexSelection(index);
    OnItemClickedEvent.Invoke(SelectedItem());
}

bool ItemScrollList::CanMoveSelectionLeft() const
{
    for (int i = m_IndexSelection - 1; i >= 0; --i) {
        if (!IsSlotDisabled(i)) return true;
    }
    return false;
}

bool ItemScrollList::CanMoveSelectionRight() const
{
    for (int i = m_IndexSelection + 1; i < static_cast<int>(m_Items.size()); ++i) {
        if (!IsSlotDisabled(i)) return true;
    }
    return false;
}

bool ItemScrollList::CanScrollRight() const
{
    // Compares the last visible index with the last slot: four visible from 2 end at 5, so a strip
    // of seven can still scroll.
    return m_NumVisibleItems + m_IndexFirstVisibleItem - 1 < static_cast<int>(m_Items.size()) - 1;
}

float ItemScrollList::AxisPosition() const
{
    engine::RectTransform* c = RectOrNull(m_ItemContainer);
    if (!c) return 0.0f;
    return m_IsVertical ? c->AnchoredPosition().y : c->AnchoredPosition().x;
}

float ItemScrollList::RestPosition(int firstVisible) const
{
    // With a pitch of 40 and slot 3 first, the container rests at -120 horizontally and at 120
    // vertically.
    return m_IsVertical ? gap * static_cast<float>(firstVisible) : -gap * static_cast<float>(firstVisible);
}

void ItemScrollList::SetAxisPosition(float axis)
{
    engine::RectTransform* c = RectOrNull(m_ItemContainer);
    if (!c) return;
    c->SetAnchoredPosition(m_IsVertical ? engine::Vec2{0.0f, axis} : engine::Vec2{axis, 0.0f});
}

engine::Vec2 ItemScrollList::ViewPosition(engine::Vec2 pixels, engine::Vec2 screen) const
{
    // The factor is screen pixels per view unit, and the result is measured from the screen's
    // centre. On a 1920 wide screen with factor 4, pixel 1160 becomes 50.
    const float f = m_Screenfactor > 0.0f ? m_Screenfactor : 1.0f;
    return {(pixels.x - screen.x / 2.0f) / f, (pixels.y - screen.y / 2.0f) / f};
}

void ItemScrollList::StartDrag(engine::Vec2 viewPosition)
{
    if (m_Locked || (!m_HasFocus && !CanDragWithoutFocus)) return;
    m_DragStartPos = viewPosition;
    m_DragPointer = viewPosition;
    m_CurrentScrollSpeed = 0.0f;
    engine::RectTransform* c = RectOrNull(m_ItemContainer);
    const engine::Vec2 pos = c ? c->AnchoredPosition() : engine::Vec2{};
    // Starting both from the present position makes the first speed sample zero, and zeroing the
    // speed above halts a strip that is still coasting.
    scrollPos_last = pos;
    scrollPos_start = pos;
    m_HasMovedSelectionAfterDrag = false;
    m_Dragging = true;
}

void ItemScrollList::StepFrame(const FrameInput& input)
{
    if (m_HasGotFocusInThisFrame) {
        m_HasGotFocusInThisFrame = false;
        return;
    }
    if (m_Dragging) m_DragPointer = ViewPosition(input.pointerPixels, input.screenPixels);
    // Runs before the presses below, so a key press changes the indices now and the container
    // begins to follow in the next frame.
    ScrollStep();
    if (input.leftArrowClick) PressDirection(false);
    if (input.rightArrowClick) PressDirection(true);
    if (input.pointerDown && input.mobile && !input.controllerActive) {
        const engine::Vec2 view = ViewPosition(input.pointerPixels, input.screenPixels);
        if (m_TouchScrollArea.ContainsStrictly(view)) StartDrag(view);
    }
    if (input.keys) {
        const bool forward = m_IsVertical ? input.down : input.right;
        const bool back = m_IsVertical ? input.up : input.left;
        if (forward) PressDirection(true);
        else if (back) PressDirection(false);
        // Activation does not need focus: the owner decides whether it counts.
        if (input.select && !m_ContentList.empty()) OnItemClickedEvent.Invoke(SelectedItem());
    }
    if (input.pointerReleased) EndDrag();
    // Passed on whatever the focus, lock or control type.
    if (input.down) {
        for (const auto& e : downEvent) {
            if (e) e();
        }
    }
}

void ItemScrollList::ScrollStep()
{
    if (m_Dragging || std::abs(m_CurrentScrollSpeed) > kMovingSpeed) TouchScroll();
    m_CurrentScrollSpeed *= kCoastDecay;
    // Also applies during a drag: from rest, a steady pull under about 8.2 units a frame gives
    // less than 1.5 after averaging and decay, so releasing it does not coast.
    if (std::abs(m_CurrentScrollSpeed) < kCoastStopSpeed) m_CurrentScrollSpeed = 0.0f;
    // Must follow TouchScroll, which compares against the value of the frame before to see whether
    // a slot boundary was crossed.
    m_IndexFirstVisibleItem_last = m_IndexFirstVisibleItem;
    // Settling waits until drag and coasting are over, or it would pull against them.
    if (!m_Dragging && std::abs(m_CurrentScrollSpeed) < kMovingSpeed) KeyScroll(false);
    UpdateSelectionMarkers();
}

void ItemScrollList::TouchScroll()
{
    const int count = static_cast<int>(m_Items.size());
    // When all slots fit there is nothing to scroll, and a drag leaves the strip in place.
    if (m_NumVisibleItems >= count) return;
    engine::RectTransform* c = RectOrNull(m_ItemContainer);
    if (!c) return;
    const engine::Vec2 pos = c->AnchoredPosition();
    const float axis = m_IsVertical ? pos.y : pos.x;
    const float lastAxis = m_IsVertical ? scrollPos_last.y : scrollPos_last.x;
    // The position read here is the one left by the previous frame, so the speed lags the pointer
    // by a frame. A speed of 10 and a move of 20 give 12.
    if (m_Dragging) m_CurrentScrollSpeed = (kSpeedAverageWeight * m_CurrentScrollSpeed + (axis - lastAxis)) / 5.0f;
    scrollPos_last = pos;
    float next = 0.0f;
    if (m_Dragging) {
        next = m_IsVertical ? m_DragPointer.y + scrollPos_start.y - m_DragStartPos.y
                            : m_DragPointer.x + scrollPos_start.x - m_DragStartPos.x;
    } else {
        next = axis + m_CurrentScrollSpeed;
    }
    // Past an end the strip follows less and less while dragged, and is pulled back while coasting.
    const float span = gap * static_cast<float>(count) - gap * static_cast<float>(m_NumVisibleItems);
    // Ten slots, four visible and a pitch of 40 give a span of 240, so a horizontal strip runs
    // from -240 to 0 and a vertical one from 0 to 240.
    const float low = m_IsVertical ? 0.0f : -span;
    const float high = m_IsVertical ? span : 0.0f;
    // A drag 50 units past the end is divided by 6 and shows as about 8.3; however far the pointer
    // goes, the strip stays less than 25 past the end.
    auto divisor = [&](float d) { return m_Dragging ? d / kBandDragScale + kBandDragBase : kBandCoastDivisor; };
    if (next > high) {
        const float d = next - high;
        next = high + d / divisor(d);
    } else if (next < low) {
        const float d = low - next;
        next = low - d / divisor(d);
    }
    c->SetAnchoredPosition(m_IsVertical ? engine::Vec2{scrollPos_start.x, next} : engine::Vec2{next, scrollPos_start.y});
    const float slots = m_IsVertical ? next / gap : -next / gap;
    const int first = static_cast<int>(Extensions::RoundHalfToEven(slots));
    if (first != m_IndexFirstVisibleItem_last) {
        const int old = m_IndexFirstVisibleItem_last;
        m_IndexFirstVisibleItem = first;
        // The selection moves by as many slots as the window, keeping its place on screen: with
        // the first going from 2 to 3, a selection of 4 becomes 5.
        SetIndexSelection(first + m_IndexSelection - old);
        m_HasMovedSelectionAfterDrag = true;
    }
}

void ItemScrollList::KeyScroll(bool instant)
{
    engine::RectTransform* c = RectOrNull(m_ItemContainer);
    if (!c) return;
    const float rest = RestPosition(m_IndexFirstVisibleItem);
    const float axis = AxisPosition();
    const float b = rest - axis;
    float move = b / kSettleDivisor;
    if (b != 0.0f) {
        // At 65 units away the step is 10, at 200 it is held to 18, and at 3 it is raised to 1.5
        // so the end of the glide does not crawl.
        const float magnitude = std::clamp(std::abs(move), kSettleMinStep, kSettleMaxStep);
        move = std::copysign(magnitude, b);
    }
    if (std::abs(b) < kSettleSnapDistance || instant) {
        c->SetAnchoredPosition(m_IsVertical ? engine::Vec2{0.0f, rest} : engine::Vec2{rest, 0.0f});
        return;
    }
    const engine::Vec2 p = c->AnchoredPosition();
    c->SetAnchoredPosition(m_IsVertical ? engine::Vec2{p.x, p.y + move} : engine::Vec2{p.x + move, p.y});
}

void ItemScrollList::UpdateSelectionMarkers()
{
    const float offset = RestPosition(m_IndexFirstVisibleItem) - AxisPosition();
    for (size_t i = 0; i < m_Items.size(); ++i) {
        UIShopItem* slot = m_Items[i].Get();
        if (!slot) continue;
        const bool selected = static_cast<int>(i) == m_IndexSelection && m_IndexSelection >= 0;
        // After a key scroll of one 40 unit slot the marker stays hidden for about six frames,
        // until the strip is within 15 units of rest.
        slot->SetSelected(m_ShowSelection && m_HasFocus && selected && std::abs(offset) < kMarkerRestDistance &&
                          !slot->IsDisabled());
    }
}

void ItemScrollList::OnEnable()
{
    m_IndexFirstVisibleItem = 0;
    m_IndexFirstVisibleItem_last = 0;
    // Set without an event, and even when the strip is empty; SelectedItem's range check covers
    // that case.
    m_IndexSelection = 0;
    const engine::InputSystem* in = engine::InputSystem::Current();
    const CameraController* camera = CameraController::Instance();
    // Measured on enabling, so a change of screen width takes effect when the strip is next
    // enabled. The view is twice WIDTH across: 1920 pixels and a WIDTH of 240 give 4.
    if (in && camera && camera->WIDTH > 0.0f)
        m_Screenfactor = static_cast<float>(in->ScreenWidth()) / (2.0f * camera->WIDTH);
    KeyScroll(true);
}

void ItemScrollList::OnUpdate()
{
    FrameInput input;
    if (const engine::InputSystem* in = engine::InputSystem::Current()) {
        input.pointerDown = in->GetMouseButtonDown(0);
        input.pointerReleased = in->GetMouseButtonUp(0);
        input.pointerPixels = in->MousePosition();
        input.screenPixels = {static_cast<float>(in->ScreenWidth()), static_cast<float>(in->ScreenHeight())};
    }
    input.mobile = GameSessionController::MobilePlatform;
    if (const PlayerInput* pi = PlayerInput::instance) {
        input.controllerActive = pi->m_ControllerIsPluggedIn;
        input.keys = pi->ControlType() == PlayerInput::CONTROL_TYPE::KEYS;
        if (engine::InputPlayer* player = pi->InputPlayer()) {
            input.right = player->GetButtonDown("right");
            input.left = player->GetButtonDown("left");
            input.up = player->GetButtonDown("up");
            input.down = player->GetButtonDown("down");
        }
        input.select = pi->GetSelectButtonDown();
    } else {
        input.keys = false;
    }
    if (SimpleButton* b = m_LeftButton.Get()) input.leftArrowClick = b->isPressed();
    if (SimpleButton* b = m_RightButton.Get()) input.rightArrowClick = b->isPressed();
    StepFrame(input);
}
