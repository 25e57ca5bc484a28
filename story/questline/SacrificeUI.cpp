/*
 * Builds the sacrifice screen once under the UI canvas and then drives it frame by frame. Ensure
 * makes the panel switched off; Show fills the strip and switches it on, which runs OnEnable to
 * subscribe to the strip's selection event, pick the altar and show the first item. While the
 * panel is on, OnUpdate gathers the buttons into a FrameInput and StepFrame acts on it, passing
 * the choice or the wish to close on to the altar. OnDisable ends the subscription. After
 * building, the parts are reached through handles that are tested before use, since a part may be
 * gone.
 */
#include "story/questline/SacrificeUI.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/UpgradeItem.hpp"
#include "levelgen/Level.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "story/questline/Altar.hpp"
#include "ui/UICanvas.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/widgets/NavigationInfo.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
constexpr float kStripY = 70.0f;
constexpr float kDescriptionY = 15.0f;
// Mirrored for the two arrows: the left one sits at x -130 on the strip, the right one at 130.
constexpr float kArrowX = 130.0f;
constexpr engine::Vec2 kArrowSize{10.0f, 10.0f};
constexpr engine::Vec2 kButtonSize{24.0f, 24.0f};
constexpr engine::Vec2 kOkAt{140.0f, -100.0f};
constexpr engine::Vec2 kBackAt{-140.0f, -100.0f};
constexpr engine::Vec2 kNavAt{0.0f, -15.0f};

SacrificeUI* s_Screen = nullptr;

// Makes a child with a sized and placed sprite. The raycast flag decides whether the image takes
// touches: off for the arrows, on for the OK and back buttons.
engine::SceneObject& Picture(engine::SceneObject& parent, const char* name, std::string_view sprite, engine::Vec2 size,
                             engine::Vec2 at, bool raycast)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& rect = engine::RectOf(o);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(at);
    auto& image = o.AddComponent<engine::UiImage>();
    image.SetSprite(engine::SpriteLibrary::Get(sprite));
    image.SetRaycastTarget(raycast);
    return o;
}
} // namespace

SacrificeUI* SacrificeUI::Current() { return s_Screen; }

SacrificeUI* SacrificeUI::Ensure()
{
    if (s_Screen) return s_Screen;
    UICanvas* canvas = UICanvas::UI();
    if (!canvas) return nullptr;
    engine::SceneObject& root = canvas->GetObject().CreateChild(std::string(kPanelName));
    // Switched off before the components go on, so the half-built panel isn't on show.
    root.SetActive(false);
    engine::RectOf(root);
    SacrificeUI& screen = root.AddComponent<SacrificeUI>();
    screen.m_Scale = &root.AddComponent<ScalePopupEffect>();

    engine::SceneObject& stripObject = root.CreateChild("Item strip");
    engine::RectOf(stripObject).SetAnchoredPosition({0.0f, kStripY});
    auto& strip = stripObject.AddComponent<ItemScrollList>();
    strip.m_ItemContainer = &stripObject.CreateChild("Items");
    engine::RectOf(*strip.m_ItemContainer);
    strip.m_ShowSelection = true;
    strip.m_ShowItemFrame = true;
    screen.m_ItemScrollList = &strip;
    screen.m_ArrowLeft = engine::MakeHandle(&Picture(stripObject, "Arrow left", "ui arrow left", kArrowSize, {-kArrowX, 0.0f}, false));
    screen.m_ArrowRight = engine::MakeHandle(&Picture(stripObject, "Arrow right", "ui arrow right", kArrowSize, {kArrowX, 0.0f}, false));

    ItemDescriptionBox& box = ItemDescriptionBox::Build(root);
    engine::RectOf(box.GetObject()).SetAnchoredPosition({0.0f, kDescriptionY});
    // This effect is here for the wobble in OnItemSelected, so its scaling on enable is turned
    // off.
    box.GetObject().AddComponent<ScalePopupEffect>().m_ScaleOnEnable = false;
    screen.m_ItemBox = &box;
    screen.m_NavInfo = &NavigationInfo::Build(root, NavigationInfo::NAV_INFO::OK_BACK);
    engine::RectOf(screen.m_NavInfo->GetObject()).SetAnchoredPosition(kNavAt);
    screen.m_OkButton = &Picture(root, "OK button", "ui touch ok", kButtonSize, kOkAt, true).AddComponent<SimpleButton>();
    screen.m_BackButton = &Picture(root, "Back button", "ui touch back", kButtonSize, kBackAt, true).AddComponent<SimpleButton>();
    // Set last, so Current gives null until the whole panel is built.
    s_Screen = &screen;
    return s_Screen;
}

SacrificeUI::~SacrificeUI()
{
    // Without this the next Ensure would return a dead pointer instead of building a new panel.
    if (s_Screen == this) s_Screen = nullptr;
    if (m_SelectedToken) ItemScrollList::OnItemSelectedEvent.Remove(m_SelectedToken);
}

void SacrificeUI::Show(Altar& altar, const std::vector<const UpgradeItem*>& items, int visibleItems, float maskedWidth, float gap)
{
    // Counts when the hero's room has no altar; otherwise OnEnable replaces it with the one it
    // finds there.
    m_Altar = &altar;
    if (ItemScrollList* strip = m_ItemScrollList.Get()) {
        strip->SetParameters(visibleItems, maskedWidth, gap);
        strip->SetItemList(items, true);
        strip->SetIndexSelection(0);
        strip->SetFocus(true);
    }
    // Comes after the strip is filled, because OnEnable takes the first description from the front
    // of its list.
    GetObject().SetActive(true);
}

void SacrificeUI::Hide() { GetObject().SetActive(false); }

void SacrificeUI::Close()
{
    if (ItemScrollList* strip = m_ItemScrollList.Get()) strip->SetFocus(false);
    // The effect needs an object that is active in the hierarchy to play on. If it isn't, or there
    // is no effect, the panel is switched off directly.
    if (ScalePopupEffect* scale = m_Scale.Get(); scale && GetObject().ActiveInHierarchy()) scale->Disappear();
    else GetObject().SetActive(false);
}

void SacrificeUI::OnEnable()
{
    // A token of 0 means not subscribed; the test keeps a repeated enable from adding the handler
    // twice.
    if (!m_SelectedToken) {
        // The event is static and can outlive the screen, so the handler keeps a handle and does
        // nothing once that is empty.
        engine::Handle<SacrificeUI> self(this);
        m_SelectedToken = ItemScrollList::OnItemSelectedEvent.Add(
            [self](const UpgradeItem* item, int previous, bool /*outside*/, bool /*right*/, bool /*tap*/, bool /*drag*/) {
                if (SacrificeUI* me = self.Get()) me->OnItemSelected(item, previous);
            });
    }
    if (NavigationInfo* nav = m_NavInfo.Get()) nav->Setup(NavigationInfo::NAV_INFO::OK_BACK, NavigationInfo::ALIGN_VERTICAL::BOTTOM);
    // The touch buttons are for touch play; keys have the hints.
    const bool keys = PlayerInput::instance && PlayerInput::instance->ControlType() == PlayerInput::CONTROL_TYPE::KEYS;
    // Without a PlayerInput, keys is false and the buttons stay on.
    for (SimpleButton* button : {m_OkButton.Get(), m_BackButton.Get()})
        if (button) button->GetObject().SetActive(!keys);
    // The altar of the room the hero stands in answers this screen.
    const StageController* stage = StageController::Instance();
    if (const Level* level = stage ? stage->m_CurrentLevel : nullptr)
        if (Altar* altar = Altar::InLevel(*level)) m_Altar = altar;
    // Cleared so that ShownItem doesn't report the item of the last opening when the list is
    // empty.
    m_Shown = nullptr;
    const ItemScrollList* strip = m_ItemScrollList.Get();
    // Calls ShowItem directly, so the first description appears without a wobble.
    if (strip && !strip->m_ContentList.empty() && strip->m_ContentList.front()) ShowItem(*strip->m_ContentList.front());
    SoundManager::Play("chest open", kOpenVolume);
}

void SacrificeUI::OnDisable()
{
    if (m_SelectedToken) ItemScrollList::OnItemSelectedEvent.Remove(m_SelectedToken);
    // Left non-zero, the next OnEnable would take the screen for subscribed and miss the
    // selections.
    m_SelectedToken = 0;
}

void SacrificeUI::ShowItem(const UpgradeItem& item)
{
    // A plain pointer that isn't owned: the item must live as long as the screen may show or
    // compare it.
    m_Shown = &item;
    if (ItemDescriptionBox* box = m_ItemBox.Get()) box->DisplayTextScroll(item, true, true, false, false);
    SoundManager::Play("ui_menu_cursor_move", kCursorVolume);
}

void SacrificeUI::OnItemSelected(const UpgradeItem* item, int /*previousIndex*/)
{
    // A report of the item already shown is dropped, or its text would restart and the cursor
    // sound would play again.
    if (!item || item == m_Shown) return;
    if (ItemDescriptionBox* box = m_ItemBox.Get())
        if (auto* pop = box->GetObject().GetComponent<ScalePopupEffect>(); pop && !pop->IsDisappearing()) pop->Wobble();
    ShowItem(*item);
}

void SacrificeUI::StepFrame(const FrameInput& input)
{
    ItemScrollList* strip = m_ItemScrollList.Get();
    if (strip) {
        // With 5 items and 4 visible the arrows follow the selection; with 3 items and 4 visible
        // both stay hidden.
        const bool scrolls = static_cast<int>(strip->m_ContentList.size()) > strip->m_NumVisibleItems;
        if (engine::SceneObject* left = m_ArrowLeft.Get()) left->SetActive(scrolls && strip->CanMoveSelectionLeft());
        if (engine::SceneObject* right = m_ArrowRight.Get()) right->SetActive(scrolls && strip->CanMoveSelectionRight());
    }
    Altar* altar = m_Altar.Get();
    // The arrows above are kept up to date even without an altar; OK and back need one.
    if (!altar) return;
    if (input.ok && strip) {
        // The range test below covers an empty list and a selection that doesn't fit the list.
        const int index = strip->IndexSelection();
        if (index >= 0 && index < static_cast<int>(strip->m_ContentList.size()))
            altar->OnItemClicked(strip->m_ContentList[static_cast<size_t>(index)]);
    }
    const UICanvas* canvas = UICanvas::UI();
    // No canvas counts as the display being out, so back still works then.
    const bool hudOut = !canvas || !canvas->m_HudIsInside;
    // The altar is asked after OK was handled: if that click closed the list or sent an item
    // flying, back in the same frame does nothing.
    if (input.back && altar->ListOpen() && !altar->ItemFlying() && hudOut) {
        altar->CloseUIBeforeItemSelection();
        SoundManager::Play("ui_menu_back");
    }
}

void SacrificeUI::OnUpdate()
{
    FrameInput input;
    // OK is read from the touch button alone here, while back comes from the touch button or the
    // player's back input.
    if (SimpleButton* ok = m_OkButton.Get()) input.ok = ok->isPressed();
    if (SimpleButton* back = m_BackButton.Get()) input.back = back->isPressed();
    if (const PlayerInput* player = PlayerInput::instance) input.back = input.back || player->GetBackButtonDown();
    StepFrame(input);
}
