/*
 * Puts on screen the state that TombolaUI holds: the strip of prizes, the description box, the
 * info hints, the gold and the prize tile over the tombola. Ensure builds the object tree once and
 * keeps it in s_View, and Sync then compares the model with what is drawn and changes what
 * differs. Within Sync the strip comes first, because the gold bursts need the tiles that
 * SyncStrip collects. Input goes the other way: a selection on the strip is passed to TombolaUI as
 * an index, and the two Take...Press methods report the on-screen buttons.
 */
#include "shops/TombolaView.hpp"

#include <algorithm>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/input/PlayerInput.hpp"
#include "shops/ShopWorld.hpp"
#include "shops/Tombola.hpp"
#include "shops/TombolaUI.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "foundation/util/Utilities.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/TrailEffectSequence.hpp"
#include "ui/widgets/ButtonGlyphs.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/widgets/NavigationInfo.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/UIShopItem.hpp"

namespace {
constexpr int kOwnCanvasSortingOrder = 12;
// Zero-based, so this is the third line of the dialogue. SyncDescription checks that the dialogue
// has more than two lines before it uses the index.
constexpr int kPriceQuestionLine = 2;
constexpr float kTombolaButtonSize = 16.0f;
constexpr float kTombolaExitX = 170.0f;
// Does not own the view. Ensure sets it, and OnDestroy or the destructor clears it, after which
// Ensure builds a new view.
TombolaView* s_View = nullptr;

// Builds a hidden backing with a picture child 8 units smaller. ShowItem and StripSlot find that
// child by the name "item image", so the name must stay the same in all three places.
engine::SceneObject& Tile(engine::SceneObject& parent, const char* name, float size)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectOf(o).SetSizeDelta({size, size});
    auto& back = o.AddComponent<engine::UiImage>();
    back.SetRaycastTarget(false);
    back.SetColor({0.12f, 0.08f, 0.16f, 0.85f});
    engine::SceneObject& item = o.CreateChild("item image");
    engine::RectOf(item).SetSizeDelta({size - 8.0f, size - 8.0f});
    item.AddComponent<engine::UiImage>().SetRaycastTarget(false);
    o.SetActive(false);
    return o;
}

void ShowItem(engine::SceneObject& tile, const UpgradeItem& item)
{
    engine::SceneObject* picture = tile.FindChild("item image");
    if (auto* image = picture ? picture->GetComponent<engine::UiImage>() : nullptr) {
        // An item without a sprite name falls back to its ID: the ID "apple" would load
        // "items/apple".
        image->SetSprite(engine::SpriteLibrary::Get(item.m_ItemSprite.empty() ? "items/" + item.m_ID : item.m_ItemSprite));
        // Sized from kTileSize and not from the tile itself, so a tile built at another size would
        // get a picture that does not fit it.
        engine::RectOf(*picture).SetSizeDelta({TombolaView::kTileSize - 8.0f, TombolaView::kTileSize - 8.0f});
    }
}

// A strip slot: the tile with its picture and a frame that marks the selection while describing.
UIShopItem& StripSlot(engine::SceneObject& container)
{
    engine::SceneObject& tile = Tile(container, "prize tile", TombolaView::kTileSize);
    UIShopItem& slot = tile.AddComponent<UIShopItem>();
    if (engine::SceneObject* picture = tile.FindChild("item image")) slot.m_ItemImage = picture->GetComponent<engine::UiImage>();
    engine::SceneObject& frame = tile.CreateChild("selection");
    // Four units larger than the tile, so the marker also shows around its edge; its
    // half-transparent colour lets the picture show through.
    engine::RectOf(frame).SetSizeDelta({TombolaView::kTileSize + 4.0f, TombolaView::kTileSize + 4.0f});
    auto& marker = frame.AddComponent<engine::UiImage>();
    marker.SetRaycastTarget(false);
    marker.SetColor({1.0f, 0.85f, 0.3f, 0.5f});
    slot.m_SelectionObj = &frame;
    // Each tile pops in as it is shown.
    tile.AddComponent<ScalePopupEffect>();
    return slot;
}

// A one-letter text label serves as the button face, so the label itself must accept raycasts. The
// button starts hidden and SyncDescription decides when it appears.
SimpleButton& TombolaButton(engine::SceneObject& parent, const char* name, const char* text, engine::Vec2 at)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta({kTombolaButtonSize, kTombolaButtonSize});
    r.SetAnchoredPosition(at);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(12.0f);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    label.SetText(text);
    label.SetRaycastTarget(true);
    SimpleButton& button = o.AddComponent<SimpleButton>();
    button.hasSound = false;
    o.SetActive(false);
    return button;
}

// With no PlayerInput the answer is true, so the key glyph is chosen over the on-screen buttons.
bool OnKeyboard()
{
    const PlayerInput* input = PlayerInput::instance;
    return !input || input->ControlType() == PlayerInput::CONTROL_TYPE::KEYS;
}

template <class T>
void ShowPart(T* part, bool shown)
{
    // Compares with the object's own active flag first, so calling this on every Sync switches the
    // object only on a real change. A null part is ignored.
    if (part && part->GetObject().ActiveSelf() != shown) part->GetObject().SetActive(shown);
}
// A tile leaves the shown screen by popping away (its effect hides it at the end); with the screen
// gone there is nothing to watch it, so it goes at once.
void HideTile(engine::SceneObject& tile, bool popAway)
{
    if (!tile.ActiveSelf()) return;
    ScalePopupEffect* pop = tile.GetComponent<ScalePopupEffect>();
    if (popAway && pop) {
        // Sync asks again while the tile is still popping away; the check keeps the effect from
        // being started over.
        if (!pop->IsDisappearing()) pop->Disappear();
        return;
    }
    tile.SetActive(false);
}

} // namespace

// Returns the existing view or builds one under the shared UI canvas, or under a canvas of its own
// when there is a world but no UICanvas.
TombolaView* TombolaView::Ensure()
{
    if (s_View) return s_View;
    engine::SceneObject* parent = nullptr;
    if (UICanvas* canvas = UICanvas::UI()) {
        parent = &canvas->GetObject();
    } else if (engine::World* world = engine::World::Current()) {
        engine::SceneObject& own = world->ActiveScene().CreateObject("tombola canvas");
        own.AddComponent<engine::Canvas>().SetSortingOrder(kOwnCanvasSortingOrder);
        own.AddComponent<engine::CanvasScaler>();
        engine::RectOf(own);
        parent = &own;
    }
    // Nothing to attach to yet: s_View stays null, so a later call tries again.
    if (!parent) return nullptr;
    // The canvas child named "Tombola": what flies from the screen is put just after it.
    engine::SceneObject& root = parent->CreateChild("Tombola");
    engine::RectOf(root);
    TombolaView& view = root.AddComponent<TombolaView>();
    engine::SceneObject& strip = root.CreateChild("Item strip");
    engine::RectOf(strip).SetAnchoredPosition({kTileShift, kStripY});
    ItemScrollList& list = strip.AddComponent<ItemScrollList>();
    list.m_ItemContainer = &strip.CreateChild("Items");
    engine::RectOf(*list.m_ItemContainer);
    // The list makes its slots through this function, so it has to be set before SyncStrip hands
    // over the first item list.
    list.m_Item_prefab = StripSlot;
    list.SetParameters(TombolaUI::kPrizeCount, kStripMaskWidth, kTileGap);
    view.m_ItemList = &list;
    view.m_Strip = engine::MakeHandle(&strip);
    engine::SceneObject& prizeTile = Tile(root, "random item", kTileSize);
    prizeTile.AddComponent<ScalePopupEffect>();
    view.m_PrizeTile = engine::MakeHandle(&prizeTile);
    ItemDescriptionBox& description = ItemDescriptionBox::Build(root);
    engine::RectOf(description.GetObject()).SetAnchoredPosition({0.0f, kDescriptionY});
    // The box appears without the pop that the tiles have; the effect is here for the wobble when
    // the described prize changes.
    description.GetObject().AddComponent<ScalePopupEffect>().m_ScaleOnEnable = false;
    view.m_DescriptionNav = &NavigationInfo::Build(description.GetObject(), NavigationInfo::NAV_INFO::BACK);
    engine::RectOf(view.m_DescriptionNav->GetObject()).SetAnchoredPosition({0.0f, -DialogueBox::kNavOffsetY});
    description.GetObject().SetActive(false);
    view.m_ItemDescriptionBox = &description;
    engine::SceneObject& info = root.CreateChild("Info symbol");
    engine::RectTransform& infoRect = engine::RectOf(info);
    infoRect.SetSizeDelta({kTombolaButtonSize, kTombolaButtonSize});
    infoRect.SetAnchoredPosition({kInfoX, kInfoY});
    auto& infoImage = info.AddComponent<engine::UiImage>();
    infoImage.SetRaycastTarget(false);
    info.SetActive(false);
    view.m_InfoSymbol = &infoImage;
    // Sits exactly where the info symbol does. SyncDescription shows at most one of the two,
    // depending on the control type.
    view.m_InfoButton = &TombolaButton(root, "Info button", "i", {kInfoX, kInfoY});
    view.m_DescriptionExitButton = &TombolaButton(root, "Description exit button", "x", {kTombolaExitX, kDescriptionY + 20.0f});
    view.m_DialogueBox = engine::MakeHandle(&DialogueBox::Build(root, false));
    // Set last, so Current() gives no half-built view while the parts are being created.
    s_View = &view;
    return s_View;
}

// Never builds anything: null until Ensure has succeeded and again once the view is destroyed.
TombolaView* TombolaView::Current() { return s_View; }

void TombolaView::RegisterTemplates()
{
    // Must have run before the first burst, otherwise SpawnParticlesFromItem logs an error and
    // spawns nothing. Size and frame count can be given as values; 4 and 20 are the defaults.
    engine::Templates::Register(std::string(kGoldParticleTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        engine::PlaceholderDesc desc;
        desc.width = desc.height = v["size"].AsInt(4);
        desc.shape = engine::PlaceholderShape::GEM;
        desc.hasColor = true;
        desc.color = {1.0f, 0.82f, 0.2f};
        engine::RectOf(root);
        auto& image = root.AddComponent<engine::UiImage>();
        image.SetSprite(engine::SpriteLibrary::Get("ui/gold particle", desc));
        image.SetRaycastTarget(false);
        // It fades out and removes itself.
        root.AddComponent<TrailParticle>().m_Frames = v["frames"].AsInt(20);
    });
}

void TombolaView::SpawnParticlesFromItem(int tileIndex)
{
    if (tileIndex < 0 || static_cast<size_t>(tileIndex) >= m_Tiles.size()) return;
    engine::SceneObject* tile = m_Tiles[static_cast<size_t>(tileIndex)].Get();
    engine::SceneObject* canvas = GetObject().Parent();
    if (!tile || !canvas) return;
    if (!engine::Templates::Has(m_GoldParticle_prefab)) {
        engine::Log::Error("tombola screen: no template \"" + m_GoldParticle_prefab + "\"; no gold from the prizes");
        return;
    }
    // The pieces become children of the canvas and not of this view, so the tile's place is taken
    // relative to the canvas: a tile at (130, 90) on a canvas at (100, 100) gives (30, -10).
    const engine::Vec2 at = engine::RectOf(*tile).CanvasPosition() - engine::RectOf(*canvas).CanvasPosition();
    // Read once before the loop. With the view at index 3, each piece is put at 4 and pushes the
    // earlier ones further along, so all of them stay after the view.
    const int siblingIndex = GetObject().SiblingIndex() + 1;
    for (int i = 0; i < kGoldParticles; ++i) {
        const float dx = Utilities::srand(-kGoldSpread, kGoldSpread);
        const float dy = Utilities::srand(-kGoldSpread, kGoldSpread);
        engine::SceneObject* piece = engine::Templates::TryInstantiateNamed(m_GoldParticle_prefab, "gold particle", {}, canvas);
        if (!piece) return;
        if (auto* image = piece->GetComponent<engine::UiImage>()) image->SetNativeSize();
        piece->SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
        engine::RectOf(*piece).SetAnchoredPosition({at.x + dx, at.y + dy});
        piece->SetSiblingIndex(siblingIndex);
    }
}

TombolaView::~TombolaView()
{
    // The comparison keeps an old view that dies late from clearing the pointer to a newer one.
    if (s_View == this) s_View = nullptr;
    // The handler captures this, so it must not outlive the view.
    if (m_SelectedToken) ItemScrollList::OnItemSelectedEvent.Remove(m_SelectedToken);
}

void TombolaView::OnDestroy()
{
    if (s_View == this) s_View = nullptr;
}

// The strip's selection is the screen's while this view is enabled; other strips are not its own.
void TombolaView::OnEnable()
{
    // A token other than zero means already subscribed; a second handler would report each
    // selection twice.
    if (m_SelectedToken) return;
    m_SelectedToken = ItemScrollList::OnItemSelectedEvent.Add([this](const UpgradeItem* item, int, bool, bool, bool, bool) {
        const ItemScrollList* list = m_ItemList.Get();
        if (!list || !item) return;
        const auto& content = list->m_ContentList;
        // Compares addresses, not IDs. The event is shared by all strips, and an item of another
        // strip is not found here even if it has the same ID.
        const auto at = std::find(content.begin(), content.end(), item);
        if (at != content.end()) TombolaUI::Get().OnItemSelected(static_cast<int>(at - content.begin()));
    });
}

void TombolaView::OnDisable()
{
    if (m_SelectedToken) ItemScrollList::OnItemSelectedEvent.Remove(m_SelectedToken);
    // Zero lets OnEnable subscribe again and keeps the destructor from removing the same token
    // twice.
    m_SelectedToken = 0;
}

// A press counts only while the button is active in the hierarchy, so one hidden by
// SyncDescription cannot open the description.
bool TombolaView::TakeInfoPress()
{
    SimpleButton* button = m_InfoButton.Get();
    return button && button->isDown() && button->GetObject().ActiveInHierarchy();
}

bool TombolaView::TakeExitPress()
{
    SimpleButton* button = m_DescriptionExitButton.Get();
    return button && button->isDown() && button->GetObject().ActiveInHierarchy();
}

void TombolaView::SyncStrip()
{
    TombolaUI& model = TombolaUI::Get();
    ItemScrollList* list = m_ItemList.Get();
    if (!list) return;
    const std::vector<UpgradeItem>& items = model.Items();
    // A new opening: the strip is built again over the screen's prizes (5 at most, centred).
    if (model.Shown() && m_ShownOpening != model.Openings()) {
        m_ShownOpening = model.Openings();
        std::vector<const UpgradeItem*> content;
        // These are addresses inside the model's own vector. The prizes must not be replaced
        // without Openings() moving on, or the strip would keep pointing at the old ones.
        for (const UpgradeItem& item : items) content.push_back(&item);
        list->SetItemList(content, true);
        m_Tiles.clear();
        m_ShownIds.clear();
        const int n = static_cast<int>(list->m_Items.size());
        for (int i = 0; i < n; ++i) {
            UIShopItem* slot = list->m_Items[static_cast<size_t>(i)].Get();
            if (!slot) continue;
            engine::RectTransform& rect = engine::RectOf(slot->GetObject());
            rect.SetPivot({0.5f, 0.5f});
            rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            // Centres the row on zero: five slots run from -2 to +2 gaps, four from -1.5 to +1.5.
            rect.SetAnchoredPosition({(static_cast<float>(i) - static_cast<float>(n - 1) / 2.0f) * kTileGap, 0.0f});
            ShowItem(slot->GetObject(), *slot->m_UpgradeItem);
            // Hidden at first; the loop below turns each tile on once TilesShown() passes its
            // index, so a count of 2 shows tiles 0 and 1.
            slot->GetObject().SetActive(false);
            m_Tiles.push_back(engine::MakeHandle(&slot->GetObject()));
            m_ShownIds.push_back(slot->m_UpgradeItem->m_ID);
        }
        list->ResetSelectionToFirstAvailableItem();
    }
    // Revealed one by one, gone once answered.
    for (int i = 0; i < static_cast<int>(m_Tiles.size()); ++i) {
        engine::SceneObject* tile = m_Tiles[static_cast<size_t>(i)].Get();
        if (!tile) continue;
        const bool shown = model.Shown() && i < model.TilesShown();
        if (shown && !tile->ActiveSelf()) tile->SetActive(true);
        else if (!shown) HideTile(*tile, model.Shown());
    }
}

void TombolaView::SyncDescription(int dialogueLineIndex)
{
    TombolaUI& model = TombolaUI::Get();
    const bool describing = model.Shown() && model.DescriptionMode();
    const bool keys = OnKeyboard();
    ItemScrollList* list = m_ItemList.Get();
    // The list's focus doubles as the record of the last state, so the markers are updated only on
    // entering or leaving the description.
    if (list && list->HasFocus() != describing) {
        list->SetFocus(describing);
        list->SetShowSelection(describing);
        list->UpdateSelectionMarkers();
    }
    // The description box takes the dialogue box's place; the box waits, paused, and hears nothing.
    ItemDescriptionBox* description = m_ItemDescriptionBox.Get();
    ShowPart(description, describing);
    DialogueBox* box = m_DialogueBox.Get();
    if (describing && box && !m_BoxHidden) {
        box->Paused = true;
        // Scaled to nothing instead of deactivated, so the box can keep its dialogue for the
        // return to the question.
        box->GetObject().SetLocalScale(engine::Vec3{0.0f, 0.0f, 1.0f});
        m_BoxHidden = true;
    }
    // The request is tested first so that it is consumed on every call. The second condition
    // brings the box back when describing ends without a request, for example because the screen
    // closed.
    if (model.TakeQuestionRewrite() || (!describing && m_BoxHidden)) {
        m_BoxHidden = false;
        if (box) {
            box->GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
            box->Paused = false;
            const auto& lines = box->CurrentDialogue().m_Lines;
            if (box->IsActive() && static_cast<int>(lines.size()) > kPriceQuestionLine) {
                // Back on the question, written whole: the press that left is not read as an answer.
                box->SetIndexLine(kPriceQuestionLine);
                box->WriteLine(lines[kPriceQuestionLine], !lines[kPriceQuestionLine].hideName, false);
                box->m_FastForwardBuffer = DialogueBox::kFastForwardBufferFrames;
            }
        }
    }
    if (describing && description) {
        const UpgradeItem* item = model.DescribedItem();
        const std::string id = item ? item->m_ID : std::string();
        // The text is written again only for a new ID or a new selection count. The count also
        // catches a move between two prizes with the same ID.
        if (item && (id != m_DescribedId || model.DescriptionChanges() != m_DescribedChanges)) {
            // An empty m_DescribedId means the box has just opened, so the first prize appears
            // without a wobble and the next selection brings one.
            const bool wobble = !m_DescribedId.empty() && model.DescriptionChanges() != m_DescribedChanges;
            description->DisplayTextScroll(*item, false, true, false, false);
            if (wobble)
                if (auto* scale = description->GetObject().GetComponent<ScalePopupEffect>()) scale->Wobble();
        }
        m_DescribedId = id;
        m_DescribedChanges = model.DescriptionChanges();
    } else {
        m_DescribedId.clear();
        m_DescribedChanges = model.DescriptionChanges();
    }
    // The info symbol on the question: the fire key's glyph on the keyboard, else the info button.
    const bool canDescribe = model.CanDescribe(dialogueLineIndex);
    engine::UiImage* symbol = m_InfoSymbol.Get();
    if (symbol) {
        const bool glyph = canDescribe && keys;
        // The glyph is looked up each time the symbol appears, not on every Sync while it stays
        // visible.
        if (glyph && !m_GlyphShown) {
            const PlayerInput* input = PlayerInput::instance;
            ButtonGlyphs::SetSpriteForAction(input ? input->InputPlayer() : nullptr, PlayerInput::FIRE, *symbol, 0, false);
        }
        m_GlyphShown = glyph;
        ShowPart(symbol, glyph);
    }
    ShowPart(m_InfoButton.Get(), canDescribe && !keys);
    ShowPart(m_DescriptionExitButton.Get(), describing && !keys);
}

void TombolaView::Sync()
{
    TombolaUI& model = TombolaUI::Get();
    // Without a UICanvas the parent is the canvas made in Ensure, and its scale has to follow the
    // camera's pixel ratio here. A ratio of zero or less is skipped.
    if (engine::SceneObject* own = GetObject().Parent(); own && !UICanvas::UI()) {
        const CameraController* cam = CameraController::Instance();
        auto* scaler = own->GetComponent<engine::CanvasScaler>();
        if (cam && scaler && cam->m_PixelRatio > 0.0f) scaler->SetScaleFactor(cam->m_PixelRatio);
    }
    SyncStrip();
    // Taking the bursts empties the model's list, so each is drawn once. A burst can come from a
    // tile that is still hidden, as the first one belongs to the start of its wait.
    for (int tile : model.TakeGoldBursts()) SpawnParticlesFromItem(tile);
    SyncDescription(IShopWorld::Get().TombolaDialogueLineIndex());
    // The prize tile rides over the tombola.
    engine::SceneObject* prize = m_PrizeTile.Get();
    if (!prize) return;
    const UpgradeItem* item = model.Shown() ? model.PrizeTileItem() : nullptr;
    // During the draw the item changes every few steps; the picture is loaded again only when the
    // ID differs from the one last drawn.
    if (item && item->m_ID != m_PrizeId) {
        m_PrizeId = item->m_ID;
        ShowItem(*prize, *item);
    }
    if (item) {
        const Tombola* tombola = model.Guy();
        const CameraController* cam = CameraController::Instance();
        if (tombola && cam) {
            const engine::Vec3 at = tombola->GetObject().Position();
            const engine::Vec3 c = cam->GetObject().Position();
            // The offset from the camera is used directly as canvas units: a tombola at x 210 with
            // the camera at x 200 puts the tile at x 10. Without a tombola or camera the tile
            // keeps its last place.
            engine::RectOf(*prize).SetAnchoredPosition({at.x - c.x, at.y - c.y + kPrizeAbove});
        }
    }
    // Turned on after the picture and position are set, so it does not appear with the previous
    // prize or in the previous place.
    if (item && !prize->ActiveSelf()) prize->SetActive(true);
    else if (!item) HideTile(*prize, model.Shown());
}
