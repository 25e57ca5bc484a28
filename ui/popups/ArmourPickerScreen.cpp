/*
 * Runs an item picker made of a scrolling strip, a description box and an OK button, and hands the
 * chosen item to a callback. Build wires the parts under an inactive root and installs the screen
 * in ArmourPickerLink; Open stores the callback, holds the freeze and fills the strip. Strip
 * clicks and the OK check made on each update both end in OnItemPicked, which runs the callback
 * and leaves closing to it. The strip events are static, so they are not tied to this screen's own
 * strip, and m_Open decides whether the screen reacts to them.
 */
#include "ui/popups/ArmourPickerScreen.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/input/PlayerInput.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/SharedFreeze.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/UIShopItem.hpp"

namespace {
constexpr float kStripY = 40.0f;
constexpr float kArrowGap = 14.0f;
constexpr engine::Vec2 kArrowSize{10.0f, 10.0f};
constexpr engine::Vec2 kOkSize{24.0f, 24.0f};
constexpr engine::Vec2 kOkPosition{0.0f, -70.0f};
constexpr float kCursorVolume = 0.7f;

// The picture ignores touches; a caller that wants a button must turn the raycast target back on,
// as Build does for OK.
engine::SceneObject& AddPicture(engine::SceneObject& parent, const char* name, std::string_view sprite, engine::Vec2 size,
                                engine::Vec2 position)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& rect = engine::RectOf(o);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    auto& image = o.AddComponent<engine::UiImage>();
    image.SetSprite(engine::SpriteLibrary::Get(sprite));
    image.SetRaycastTarget(false);
    return o;
}
} // namespace

ArmourPickerScreen& ArmourPickerScreen::Build(engine::SceneObject& parent, std::string name, ArmourPickerLink::Kind kind)
{
    engine::SceneObject& root = parent.CreateChild(std::move(name));
    // Inactive before the component is added, so the event subscriptions in OnEnable wait until
    // Open activates the object.
    root.SetActive(false);
    engine::RectOf(root);
    auto& screen = root.AddComponent<ArmourPickerScreen>();
    screen.m_Kind = kind;
    ArmourPickerLink::Install(kind, &screen);
    screen.m_Scale = &root.AddComponent<ScalePopupEffect>();

    engine::SceneObject& stripObject = root.CreateChild("Item strip");
    engine::RectOf(stripObject).SetAnchoredPosition({0.0f, kStripY});
    auto& strip = stripObject.AddComponent<ItemScrollList>();
    strip.m_ItemContainer = &stripObject.CreateChild("Items");
    engine::RectOf(*strip.m_ItemContainer);
    strip.SetParameters(kVisibleItems, kSlotPitch * kVisibleItems, kSlotPitch);
    strip.m_ShowSelection = true;
    screen.m_ScrollList = &strip;
    // Half the strip's width plus the gap: 40 * 3 / 2 + 14 = 74, so the arrows sit at x -74 and
    // 74.
    const float arrowX = kSlotPitch * kVisibleItems / 2.0f + kArrowGap;
    screen.m_ScrollArrowLeft = &AddPicture(stripObject, "Arrow left", "ui arrow left", kArrowSize, {-arrowX, 0.0f});
    screen.m_ScrollArrowRight = &AddPicture(stripObject, "Arrow right", "ui arrow right", kArrowSize, {arrowX, 0.0f});

    screen.m_ItemDescriptionBox = &ItemDescriptionBox::Build(root);
    screen.m_NavInfo = &AddPicture(screen.m_ItemDescriptionBox->GetObject(), "Nav info", "ui prompt ok", {16.0f, 16.0f}, {});
    engine::SceneObject& ok = AddPicture(root, "OK button", "ui touch ok", kOkSize, kOkPosition);
    ok.GetComponent<engine::UiImage>()->SetRaycastTarget(true);
    screen.m_Ok_Button = &ok.AddComponent<SimpleButton>();
    return screen;
}

void ArmourPickerScreen::OnDestroy()
{
    SharedFreeze::Release(kFreezeName, InstanceId());
    ArmourPickerLink::Uninstall(m_Kind, this);
}

void ArmourPickerScreen::OnEnable()
{
    // The lambdas capture this, so both tokens are kept for OnDisable to remove.
    m_SelectedToken = ItemScrollList::OnItemSelectedEvent.Add(
        [this](const UpgradeItem* item, int previous, bool outside, bool right, bool tap, bool drag) {
            OnItemSelected(item, previous, outside, right, tap, drag);
        });
    m_ClickedToken = ItemScrollList::OnItemClickedEvent.Add([this](const UpgradeItem* item) { OnItemPicked(item); });
}

// Also covers being switched off without Close, for instance through a parent: the freeze is given
// back and late events find m_Open false.
void ArmourPickerScreen::OnDisable()
{
    ItemScrollList::OnItemSelectedEvent.Remove(m_SelectedToken);
    ItemScrollList::OnItemClickedEvent.Remove(m_ClickedToken);
    SharedFreeze::Release(kFreezeName, InstanceId());
    m_Open = false;
}

// m_Shown keeps a pointer to the caller's item, not a copy, so the items must outlive their time
// on screen. An empty list still opens the screen and holds the freeze, with no item described.
void ArmourPickerScreen::Open(const std::vector<const UpgradeItem*>& items, std::function<void(const UpgradeItem&)> picked)
{
    m_Picked = std::move(picked);
    m_Shown = nullptr;
    SharedFreeze::Hold(kFreezeName, InstanceId(), TimeScaleBypass::CATEGORY::ALL);
    GetObject().SetActive(true);
    m_Open = true;
    if (ItemScrollList* strip = m_ScrollList.Get()) {
        strip->SetItemList(items, true);
        strip->SetFocus(true);
        strip->SetIndexSelection(0);
    }
    // The first item is shown at once, not as a move.
    if (ItemDescriptionBox* box = m_ItemDescriptionBox.Get(); box && !items.empty() && items.front()) {
        m_Shown = items.front();
        box->DisplayTextScroll(*m_Shown, true, true, false, false);
    }
}

void ArmourPickerScreen::Close()
{
    // Cleared first, because the object can stay active while the closing effect plays and a pick
    // in that time must do nothing.
    m_Open = false;
    m_Picked = nullptr;
    SharedFreeze::Release(kFreezeName, InstanceId());
    if (ItemScrollList* strip = m_ScrollList.Get()) strip->SetFocus(false);
    if (ScalePopupEffect* scale = m_Scale.Get(); scale && GetObject().ActiveInHierarchy()) {
        scale->Disappear();
    } else {
        GetObject().SetActive(false);
    }
}

// Looks the slot up by m_ID, not by address. An item that is not in the strip gets the first
// slot's position, and an empty strip gives zero.
engine::Vec2 ArmourPickerScreen::SlotPosition(const UpgradeItem& item) const
{
    const ItemScrollList* strip = m_ScrollList.Get();
    if (!strip || strip->m_Items.empty()) return {};
    const UIShopItem* found = nullptr;
    for (const auto& handle : strip->m_Items) {
        const UIShopItem* slot = handle.Get();
        if (slot && slot->m_UpgradeItem && slot->m_UpgradeItem->m_ID == item.m_ID) {
            found = slot;
            break;
        }
    }
    if (!found) found = strip->m_Items.front().Get();
    if (!found) return {};
    // Canvas units from the centre: the anchored positions up to the canvas.
    engine::Vec2 at{};
    // Adds up offsets only; scale and rotation of the parents are not counted. A slot at (-40, 0)
    // in a strip at (0, 40), with the other parents at zero, gives (-40, 40).
    for (const engine::SceneObject* o = &found->GetObject(); o && !o->GetComponent<engine::Canvas>(); o = o->Parent()) {
        at += engine::RectOf(const_cast<engine::SceneObject&>(*o)).AnchoredPosition();
    }
    return at;
}

void ArmourPickerScreen::SetCanvasShopState(bool inShop)
{
    if (UICanvas* canvas = UICanvas::UI()) canvas->SetItemShopState(inShop);
}

void ArmourPickerScreen::OnItemSelected(const UpgradeItem* item, int /*previousIndex*/, bool tryingToScrollOutside,
                                        bool /*goingRight*/, bool /*tap*/, bool /*drag*/)
{
    // Comparing with m_Shown drops a repeated selection of the same item, so the text, wobble and
    // sound happen only on a real change.
    if (!m_Open || tryingToScrollOutside || !item || item == m_Shown) return;
    m_Shown = item;
    if (ItemDescriptionBox* box = m_ItemDescriptionBox.Get()) box->DisplayTextScroll(*item, true, true, false, false);
    if (ScalePopupEffect* scale = m_Scale.Get()) scale->Wobble();
    SoundManager::Play(kCursorSound, kCursorVolume, false, 0);
}

void ArmourPickerScreen::OnItemPicked(const UpgradeItem* item)
{
    if (!m_Open || !item || !m_Picked) return;
    // The handler may close this screen: keep it alive through the call.
    const std::function<void(const UpgradeItem&)> picked = m_Picked;
    picked(*item);
}

void ArmourPickerScreen::StepFrame(bool okPressed)
{
    ItemScrollList* strip = m_ScrollList.Get();
    if (!strip) return;
    // Arrows matter only when the items overflow the window: with three visible, three items hide
    // both arrows, while a fourth lets each one show when the selection can move its way.
    const bool scrolls = static_cast<int>(strip->m_ContentList.size()) > strip->m_NumVisibleItems;
    if (engine::SceneObject* left = m_ScrollArrowLeft.Get()) left->SetActive(scrolls && strip->CanMoveSelectionLeft());
    if (engine::SceneObject* right = m_ScrollArrowRight.Get()) right->SetActive(scrolls && strip->CanMoveSelectionRight());
    if (okPressed && m_Open && !strip->m_ContentList.empty()) {
        const int index = strip->IndexSelection();
        // The index is checked on both sides before the cast to size_t, which would turn a
        // negative one into a huge offset.
        if (index >= 0 && index < static_cast<int>(strip->m_ContentList.size())) OnItemPicked(strip->m_ContentList[static_cast<size_t>(index)]);
    }
}

void ArmourPickerScreen::OnUpdate()
{
    const SimpleButton* ok = m_Ok_Button.Get();
    // A missing button counts as not pressed, so the arrows are still refreshed.
    StepFrame(ok && const_cast<SimpleButton*>(ok)->isPressed());
}
