/*
 * Draws the shop screen from the state held in ShopUI_new. Ensure builds the object tree under the
 * UI canvas, or under a canvas of its own, and keeps the view in s_View. Sync then compares the
 * model with what was last shown, redraws the strip and the text box where they differ, and lets
 * SyncTileEffects run blinks, unlocks and price colours in real time. Input goes the other way
 * through TakeTouchPress, which returns a tap as a value. Hiding the screen clears the remembered
 * tiles, text and effects, so the next opening is drawn afresh.
 */
#include "shops/ShopScreenView.hpp"

#include <algorithm>
#include <utility>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "foundation/text/TypeWriterText.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/Canvas.hpp"
#include "foundation/camera/CameraController.hpp"
#include "engine/core/Files.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiAnimation.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "items/Inventory.hpp"
#include "shops/DidarodShop.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopUI_new.hpp"
#include "shops/ShopWorld.hpp"
#include "shops/Smuggler.hpp"
#include "ui/UICanvas.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/widgets/NavigationInfo.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"
#include "ui/widgets/UIShopItem.hpp"

namespace {
constexpr float kTitleY = 110.0f;
constexpr int kOwnCanvasSortingOrder = 12;   // over the room view's health and death canvases
constexpr float kPriceBelowTile = -22.0f;
constexpr float kTextBoxY = -60.0f;
constexpr float kPriceGemX = -21.0f;
constexpr float kPriceGemSize = 8.0f;
constexpr float kTileSize = 40.0f;
constexpr float kLockSize = 10.0f;
constexpr engine::Vec2 kLockAt{12.0f, -10.0f};   // the padlock hangs at the tile's lower right
constexpr float kArrowX = 132.0f;
constexpr float kArrowY = 60.0f;
constexpr float kHintBarY = -112.0f;
constexpr engine::Vec2 kBackButtonAt{-140.0f, 110.0f};
constexpr engine::Vec2 kTopItemsAt{140.0f, 110.0f};
constexpr engine::Vec2 kCurseParticleFromGem{-10.0f, 9.0f};
constexpr std::string_view kCurseSymbolClips = "shops/price_curse_symbol.json";
// The one live view: set at the end of Ensure and cleared by OnDestroy, after which Ensure builds
// a new one.
ShopScreenView* s_View = nullptr;

// The cursed gem's own little animator: still at rest, "anim" as a rise lands, in real time (the
// screen freezes the game). The clips are data, read once; without them the gem simply stays still.
void AnimateCurseSymbol(engine::SceneObject& symbol)
{
    static const std::vector<engine::UiAnimationClip> clips =
        engine::UiAnimationClip::LoadFile(engine::Paths::DataPath() / kCurseSymbolClips);
    auto& animator = symbol.AddComponent<engine::UiAnimator>();
    animator.SetUsesUnscaledTime(true);
    for (const engine::UiAnimationClip& clip : clips) animator.AddState(clip);
    // Checked first because the clip file may be missing or may lack the rest state; the animator
    // then gets no default.
    if (animator.HasState(ShopScreenView::kCurseSymbolRest)) animator.SetDefaultState(std::string(ShopScreenView::kCurseSymbolRest));
}

// The puff a cursed rise leaves over the price's gem: it drifts up and fades, in real time.
class CurseParticle : public engine::Component {
public:
    static constexpr float kLife = 0.5f;
    static constexpr float kRise = 10.0f;

protected:
    void OnUpdate() override
    {
        m_Age += static_cast<float>(engine::Time::UnscaledDeltaTime());
        engine::RectTransform& rect = engine::RectOf(GetObject());
        // The start point is read on the first update, after CurseRiseEffects has placed the rect,
        // and the rise is measured from it rather than added up frame by frame.
        if (!m_Started) {
            m_From = rect.AnchoredPosition();
            m_Started = true;
        }
        // Capped at 1, so a long frame cannot carry the puff past its end. At 0.25 s t is 0.5: the
        // puff stands 5 units up at half opacity.
        const float t = std::min(m_Age / kLife, 1.0f);
        rect.SetAnchoredPosition({m_From.x, m_From.y + kRise * t});
        if (auto* image = GetObject().GetComponent<engine::UiImage>()) {
            engine::Color c = image->GetColor();
            // Replaces the alpha copied from the prefab; the colour itself stays as it was.
            c.a = 1.0f - t;
            image->SetColor(c);
        }
        if (m_Age >= kLife) engine::Destroy(&GetObject());
    }

private:
    float m_Age = 0.0f;
    bool m_Started = false;
    engine::Vec2 m_From{};
};

engine::TextLabel& Label(engine::SceneObject& parent, const char* name, engine::Vec2 pos, engine::Vec2 size, float fontSize)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(pos);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(fontSize);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    // Plain labels let taps through to what lies behind them; MakeTouchButton turns this back on
    // for the arrows and the back button.
    label.SetRaycastTarget(false);
    return label;
}

// A tile: the item's picture, its price under it and the selection marker.
UIShopItem& Tile(engine::SceneObject& container)
{
    engine::SceneObject& object = container.CreateChild("shop tile");
    engine::RectOf(object);
    auto& slot = object.AddComponent<UIShopItem>();
    slot.m_ItemImage = &object.CreateChild("item image").AddComponent<engine::UiImage>();
    slot.m_PriceText = &Label(object, "price", {6.0f, kPriceBelowTile}, {44.0f, 14.0f}, 10.0f);
    slot.m_PriceText->SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::MIDDLE);
    // CurseRiseEffects looks for this component on the price label and skips the shake if it is
    // not there.
    slot.m_PriceText->GetObject().AddComponent<Shake>();
    engine::SceneObject& gem = slot.m_PriceText->GetObject().CreateChild("price gem");
    engine::RectTransform& gemRect = engine::RectOf(gem);
    gemRect.SetSizeDelta({kPriceGemSize, kPriceGemSize});
    // The gem is a child of the price label, which itself sits at x 6, so 6 is taken off: -21 - 6
    // = -27 in the label, which is -21 in the tile. The curse symbol, a child of the tile, is
    // placed at -21 directly and so covers the gem.
    gemRect.SetAnchoredPosition({kPriceGemX - 6.0f, 0.0f});
    gem.AddComponent<engine::UiImage>().SetRaycastTarget(false);
    slot.m_SelectionObj = &object.CreateChild("selection");
    // The skip's padlock, the padlock springing open, and the filter that darkens the tile meanwhile.
    auto child = [&object](const char* name, const char* sprite, float size, engine::Vec2 at) -> engine::UiImage& {
        // The name is also the lookup key: SyncTileEffects and CurseRiseEffects reach these
        // children with FindChild, so renaming one here alone would silently stop its effect.
        engine::SceneObject& o = object.CreateChild(name);
        engine::RectOf(o).SetSizeDelta({size, size});
        engine::RectOf(o).SetAnchoredPosition(at);
        auto& image = o.AddComponent<engine::UiImage>();
        image.SetRaycastTarget(false);
        // The dark filter passes no sprite: it is a plain coloured image whose tint and alpha
        // SyncTileEffects sets.
        if (sprite) {
            engine::PlaceholderDesc desc;
            desc.width = desc.height = static_cast<int>(size);
            desc.hasColor = true;
            desc.color = {0.95f, 0.75f, 0.2f};
            image.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
        }
        // Each extra starts hidden, and SyncTileEffects switches on those the model asks for. The
        // particle prefab is not among them: it stays off and serves only as a pattern to copy.
        o.SetActive(false);
        return image;
    };
    child("dark filter for lock", nullptr, kTileSize, {}).SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    child("lock", "shops/tile lock", kLockSize, kLockAt);
    child("lock animation", "shops/tile lock open", kLockSize, kLockAt);
    // The genie's curse marks the price's gem while prices rise.
    engine::UiImage& curseSymbol = child("price curse symbol", "shops/price curse symbol", kPriceGemSize, {kPriceGemX, kPriceBelowTile});
    curseSymbol.SetColor({0.7f, 0.3f, 0.9f, 1.0f});
    AnimateCurseSymbol(curseSymbol.GetObject());
    // The puff's colours are its art's own (data/art/shops/curse particle.json).
    child("curse particle prefab", "shops/curse particle", kPriceGemSize, {});
    return slot;
}

// A label that takes taps.
void MakeTouchButton(engine::TextLabel& label)
{
    label.SetRaycastTarget(true);
    label.GetObject().AddComponent<SimpleButton>().hasSound = false;
}

engine::SceneObject& Arrow(engine::SceneObject& parent, const char* name, const char* text, float x)
{
    engine::TextLabel& label = Label(parent, name, {x, kArrowY}, {16.0f, 16.0f}, 14.0f);
    label.SetText(text);
    MakeTouchButton(label);
    // Hidden until SyncButtons finds that the arrow's direction is open.
    label.GetObject().SetActive(false);
    return label.GetObject();
}

// The gem symbol a price glyph letter stands for: plain, dearer, cursed, free (placeholders until the
// sprite-digit font's symbols exist).
engine::SpritePtr PriceGem(char letter)
{
    engine::PlaceholderDesc desc;
    desc.width = desc.height = static_cast<int>(kPriceGemSize);
    desc.shape = engine::PlaceholderShape::GEM;
    desc.hasColor = true;
    switch (letter) {
    case 'B': desc.color = {0.95f, 0.45f, 0.2f}; break;
    case 'C': desc.color = {0.7f, 0.3f, 0.9f}; break;
    case 'D': desc.color = {1.0f, 0.85f, 0.25f}; break;
    default: desc.color = {0.35f, 0.85f, 0.95f}; break;
    }
    // The letter goes into the sprite's name, so each gem is a separate library entry: 'B' asks
    // for "shops/price_gem_B". A letter without a case above keeps its own name but takes the
    // plain colour.
    return engine::SpriteLibrary::Get(std::string("shops/price_gem_") + letter, desc);
}
} // namespace

// Returns the existing view or builds the whole tree. The result is null when there is neither a
// UI canvas nor a current world; nothing is remembered in that case, so a later call can still
// succeed.
ShopScreenView* ShopScreenView::Ensure()
{
    if (s_View) return s_View;
    engine::SceneObject* parent = nullptr;
    bool ownCanvas = false;
    if (UICanvas* canvas = UICanvas::UI()) {
        parent = &canvas->GetObject();
    } else if (engine::World* world = engine::World::Current()) {
        // A room without the heads-up display: a canvas of the screen's own over the room.
        engine::SceneObject& own = world->ActiveScene().CreateObject("shop canvas");
        own.AddComponent<engine::Canvas>().SetSortingOrder(kOwnCanvasSortingOrder);
        own.AddComponent<engine::CanvasScaler>();
        engine::RectOf(own);
        parent = &own;
        ownCanvas = true;
    }
    if (!parent) return nullptr;
    engine::SceneObject& root = parent->CreateChild("Shop screen");
    engine::RectOf(root);
    ShopScreenView& view = root.AddComponent<ShopScreenView>();
    // Set only for a canvas created here. Sync reads it to decide whether the scale factor is this
    // view's to maintain.
    if (ownCanvas) view.m_OwnCanvas = parent;
    engine::SceneObject& panel = root.CreateChild("Panel");
    engine::RectOf(panel);
    // Sync switches this panel and not the view's own object, so the component stays active while
    // the screen is hidden.
    panel.SetActive(false);
    view.m_Panel = &panel;
    view.m_Title = &Label(panel, "Title", {0.0f, kTitleY}, {240.0f, 18.0f}, 14.0f);
    engine::SceneObject& stripObject = panel.CreateChild("Item strip");
    auto& strip = stripObject.AddComponent<ItemScrollList>();
    strip.m_ItemContainer = &stripObject.CreateChild("Items");
    engine::RectOf(*strip.m_ItemContainer);
    // The strip gets a function in place of a template object and calls it to build a tile inside
    // the container it passes.
    strip.m_Item_prefab = [](engine::SceneObject& container) -> UIShopItem& { return Tile(container); };
    strip.m_ShowSelection = true;
    view.m_Strip = &strip;
    ItemDescriptionBox& box = ItemDescriptionBox::Build(panel);
    engine::RectOf(box.GetObject()).SetAnchoredPosition({0.0f, kTextBoxY});
    // The box pops only when asked: it shows and hides with the screen's state without a scale.
    box.GetObject().AddComponent<ScalePopupEffect>().m_ScaleOnEnable = false;
    view.m_TextBox = &box;
    NavigationInfo& hint = NavigationInfo::Build(panel, NavigationInfo::NAV_INFO::OK_BACK);
    engine::RectOf(hint.GetObject()).SetAnchoredPosition({0.0f, kHintBarY});
    view.m_HintBar = &hint;
    view.m_LeftArrow = &Arrow(panel, "Left arrow", "<", -kArrowX);
    view.m_RightArrow = &Arrow(panel, "Right arrow", ">", kArrowX);
    engine::TextLabel& back = Label(panel, "Back button", kBackButtonAt, {40.0f, 16.0f}, 10.0f);
    back.SetText(engine::Localization::Translate("UI_BACK"));
    MakeTouchButton(back);
    back.GetObject().SetActive(false);
    view.m_BackButton = &back.GetObject();
    engine::SceneObject& topItems = panel.CreateChild("Top items");
    engine::RectOf(topItems).SetAnchoredPosition(kTopItemsAt);
    view.m_TopItems = engine::MakeHandle(&topItems.AddComponent<DidarodUITopItems>());
    // Stored last, so s_View never points to a view whose parts are still being linked.
    s_View = &view;
    return s_View;
}

// Gives a tile's place relative to the canvas that holds the screen, so the caller can anchor
// something directly under that canvas. A tile at {30, 60} on a canvas at {10, 0} gives {20, 60}.
// Nothing is returned for a negative or too large index, or for a tile whose object is gone.
std::optional<engine::Vec2> ShopScreenView::TileCanvasPosition(int index)
{
    ItemScrollList* strip = m_Strip.Get();
    if (!strip || index < 0 || static_cast<size_t>(index) >= strip->m_Items.size()) return std::nullopt;
    UIShopItem* slot = strip->m_Items[static_cast<size_t>(index)].Get();
    if (!slot) return std::nullopt;
    engine::SceneObject* root = m_OwnCanvas.Get();
    if (!root) root = GetObject().Parent();
    const engine::Vec2 origin = root ? engine::RectOf(*root).CanvasPosition() : engine::Vec2{};
    return engine::RectOf(slot->GetObject()).CanvasPosition() - origin;
}

// Plays the three signs of a cursed price rise: the price shakes, the gem animates and a puff
// leaves it. They are independent, so a missing label or animator costs only its own sign, while
// the puff needs the prefab, the gem and the canvas together.
void ShopScreenView::CurseRiseEffects(UIShopItem& slot)
{
    if (engine::TextLabel* price = slot.m_PriceText.Get())
        if (auto* shake = price->GetObject().GetComponent<Shake>()) shake->StartShake(4.0f, 0.0f, false, 1.3f, 0.9f);
    engine::SceneObject* prefab = slot.GetObject().FindChild("curse particle prefab");
    engine::SceneObject* gem = slot.GetObject().FindChild("price curse symbol");
    engine::SceneObject* root = m_OwnCanvas.Get();
    if (!root) root = GetObject().Parent();
    if (gem)
        if (auto* animator = gem->GetComponent<engine::UiAnimator>()) animator->Play(kCurseSymbolRise);
    if (!prefab || !gem || !root) return;
    // A copy of the tile's particle, under the canvas so it outlives a redrawn strip.
    engine::SceneObject& puff = root->CreateChild("curse particle");
    engine::RectTransform& rect = engine::RectOf(puff);
    rect.SetSizeDelta(engine::RectOf(*prefab).SizeDelta());
    // Both canvas positions are subtracted because the puff is anchored under the canvas and not
    // under the tile. With the gem at {50, 38} and the canvas at {0, 0} the puff starts at {40,
    // 47}, up and to the left of the gem.
    rect.SetAnchoredPosition(engine::RectOf(*gem).CanvasPosition() - engine::RectOf(*root).CanvasPosition() + kCurseParticleFromGem);
    puff.SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
    auto& image = puff.AddComponent<engine::UiImage>();
    image.SetRaycastTarget(false);
    if (const auto* from = prefab->GetComponent<engine::UiImage>()) {
        image.SetSprite(from->GetSprite());
        image.SetColor(from->GetColor());
    }
    puff.AddComponent<CurseParticle>();
}

std::optional<ShopUI_new::TOUCH_BUTTON> ShopScreenView::TakeTouchPress()
{
    using B = ShopUI_new::TOUCH_BUTTON;
    std::optional<B> pressed;
    // The order is the priority: if two buttons were pressed since the last call, back beats left
    // and left beats right, and the loser is dropped.
    const std::pair<engine::SceneObject*, B> buttons[] = {
        {m_BackButton.Get(), B::BACK}, {m_LeftArrow.Get(), B::LEFT}, {m_RightArrow.Get(), B::RIGHT}};
    for (const auto& [object, which] : buttons) {
        // In the test below isDown has to come before the visibility and priority checks. The
        // chain stops at the first false term, so with isDown last a hidden or outranked button
        // would keep its press for a later call.
        SimpleButton* button = object ? object->GetComponent<SimpleButton>() : nullptr;
        // Every latch is taken, so a press made while hidden is not read later.
        if (button && button->isDown() && object->ActiveInHierarchy() && !pressed) pressed = which;
    }
    return pressed;
}

void ShopScreenView::OnDestroy()
{
    // A view that is not the current one leaves the pointer alone.
    if (s_View == this) s_View = nullptr;
}

// Brings the objects in line with the model. The order matters: visibility first, then the strip,
// then the tile effects that act on the strip's tiles, and last the text. A strip rebuilt in this
// pass thus gets its effect colours back in the same pass.
void ShopScreenView::Sync()
{
    ShopUI_new& model = ShopUI_new::Get();
    if (engine::SceneObject* own = m_OwnCanvas.Get()) {
        // A canvas unit is a world unit, as on the in-game canvas.
        const CameraController* cam = CameraController::Instance();
        auto* scaler = own->GetComponent<engine::CanvasScaler>();
        if (cam && scaler && cam->m_PixelRatio > 0.0f) scaler->SetScaleFactor(cam->m_PixelRatio);
    }
    engine::SceneObject* panel = m_Panel.Get();
    if (!panel) return;
    // Both are required, and the code after the early return relies on it when it reads
    // m_InGameShop without a check.
    const bool shown = model.m_Shown && model.m_InGameShop;
    if (panel->ActiveSelf() != shown) panel->SetActive(shown);
    // These two run before the early return because they also have work to do on closing: the
    // filter goes off and the top strip is emptied.
    ShowDarkFilter(shown);
    SyncTopItems(shown);
    if (!shown) {
        // Forgetting what was shown makes every comparison below fail at the next opening, so
        // tiles, text and selection are written again even if the same shop opens with the same
        // stock.
        m_Blinks.clear();
        m_Unlocks.clear();
        m_Colours.clear();
        m_ColoursSeen.clear();
        m_BlinksSeen.clear();
        m_UnlocksSeen.clear();
        m_ShownHint = {false, ShopUI_new::HINT::OK};
        m_ShownTiles.clear();
        m_ShownText.clear();
        m_ShownSelection = -1;
        m_TextBoxLeaving = false;
        return;
    }
    // While the vendor speaks the dialogue box stands alone.
    const bool browsing = !model.m_DialogueShown;
    if (engine::TextLabel* title = m_Title.Get(); title && title->GetObject().ActiveSelf() != browsing) title->GetObject().SetActive(browsing);
    if (ItemScrollList* s = m_Strip.Get(); s && s->GetObject().ActiveSelf() != browsing) s->GetObject().SetActive(browsing);
    // The smuggler's sack sequence takes the text box away.
    const Smuggler* smuggler = model.m_InGameShop->GetObject().GetComponent<Smuggler>();
    const bool bagging = smuggler && smuggler->SackSequenceTriggered;
    if (ItemDescriptionBox* b = m_TextBox.Get()) {
        auto* pop = b->GetObject().GetComponent<ScalePopupEffect>();
        // A box without the popup effect falls through to the next branch and is hidden at once.
        if (bagging && browsing && pop && b->GetObject().ActiveSelf()) {
            // Once: the effect hides the box when its last scale is reached.
            if (!m_TextBoxLeaving) pop->Disappear();
            m_TextBoxLeaving = true;
        } else if (b->GetObject().ActiveSelf() != (browsing && !bagging)) {
            b->GetObject().SetActive(browsing && !bagging);
        }
    }
    SyncButtons(browsing);
    // During dialogue the tile effects are not advanced, so a blink or unlock under way stands
    // still and goes on when browsing resumes. Requests made meanwhile are picked up then as well.
    if (!browsing) return;
    if (engine::TextLabel* title = m_Title.Get()) {
        const InGameShop& shop = *model.m_InGameShop;
        // A shop's own title function wins over the term made from its type.
        title->SetText(shop.m_CustomTitle ? shop.m_CustomTitle() : engine::Localization::Translate("SHOP_" + std::string(InGameShop::TypeName(shop.m_Type))));
    }
    if (engine::TextLabel* title = m_Title.Get()) title->SetRightToLeft(engine::Localization::CurrentLanguage() == "Arabic");
    ItemScrollList* strip = m_Strip.Get();
    std::vector<std::string> tiles;
    for (int i = 0; i < model.TileCount(); ++i) {
        const UpgradeItem& item = model.TileItem(i);
        // Each tile is summed up as one string, such as "KEY_RELIC:A 500:sold". A new item, price
        // or stock state changes the string, and one changed string rebuilds the whole strip.
        tiles.push_back(item.m_ID + ":" + model.PriceLabel(i) + (model.IsTileOutOfStock(i) ? ":sold" : ""));
    }
    if (strip && tiles != m_ShownTiles) {
        m_ShownTiles = tiles;
        const ShopUI_new::StripLayout& layout = model.m_Layout;
        strip->SetParameters(layout.visibleTiles, layout.maskedWidth, layout.gap);
        engine::RectOf(strip->GetObject()).SetAnchoredPosition(layout.anchoredPosition);
        std::vector<const UpgradeItem*> items;
        for (int i = 0; i < model.TileCount(); ++i) items.push_back(&model.TileItem(i));
        strip->SetItemList(items, true);
        strip->SetFocus(true);
        // Bounded by both lists, since the strip need not hold as many tiles as the model offers.
        for (size_t i = 0; i < strip->m_Items.size() && i < items.size(); ++i) {
            UIShopItem* slot = strip->m_Items[i].Get();
            engine::TextLabel* price = slot ? slot->m_PriceText.Get() : nullptr;
            if (!price) continue;
            // "A 500": the letter picks the gem drawn before the figure.
            const std::string label = model.PriceLabel(static_cast<int>(i));
            price->GetObject().SetActive(!label.empty());
            // Drops the letter and the space, so "A 500" is drawn as "500". A label of two
            // characters or fewer is written as it is.
            price->SetText(label.size() > 2 ? label.substr(2) : label);
            engine::SceneObject* gemObject = price->GetObject().FindChild("price gem");
            engine::UiImage* gem = gemObject ? gemObject->GetComponent<engine::UiImage>() : nullptr;
            if (gem && !label.empty()) gem->SetSprite(PriceGem(label.front()));
            // Sold tiles stay in the strip, greyed.
            const bool sold = model.IsTileOutOfStock(static_cast<int>(i));
            const engine::Color grey{0.4f, 0.4f, 0.4f, 1.0f};
            // The normal case writes white explicitly. For a price that has risen, SyncTileEffects
            // puts the tint back further down in the same pass.
            price->SetColor(sold ? grey : engine::Color::White());
            if (gem) gem->SetColor(sold ? grey : engine::Color::White());
            if (engine::UiImage* image = slot->m_ItemImage.Get()) image->SetColor(sold ? grey : engine::Color::White());
            slot->SetDisabled(sold);
        }
        // The rebuilt strip has not been told the selection yet; -1 makes the next test pass for
        // any valid index.
        m_ShownSelection = -1;
    }
    // An index beyond the strip is left unrecorded, so it is tried again on each pass until the
    // strip is long enough.
    if (strip && model.m_Selected != m_ShownSelection && model.m_Selected < static_cast<int>(strip->m_Items.size())) {
        m_ShownSelection = model.m_Selected;
        strip->SetIndexSelection(model.m_Selected);
    }
    SyncTileEffects(static_cast<float>(engine::Time::UnscaledDeltaTime()));
    // Written again when the state's term or the described tile changes, not every frame; the daily
    // run's countdown when its second changes.
    const std::string term = model.TextTerm();
    const bool dailyWait = model.ShowsDailyRunWait();
    const std::string shownKey = term + "#" + std::to_string(model.m_Selected) + (dailyWait ? model.BoxText() : std::string());
    if (shownKey != m_ShownText) {
        m_ShownText = shownKey;
        if (ItemDescriptionBox* box = m_TextBox.Get()) {
            using DIALOGUE_STATE = ShopUI_new::DIALOGUE_STATE;
            // The sources are tried in order: the daily run's countdown, the item under the
            // selection, then the model's own text. A sold tile or an empty strip fails the second
            // test and takes the third, still untyped because the state is DESCRIPTION. With NONE
            // the old text is left in place.
            const DIALOGUE_STATE state = model.m_DialogueState;
            if (dailyWait) {
                box->DisplayTextScroll(model.BoxText(), false);
            } else if (state == DIALOGUE_STATE::DESCRIPTION && model.TileCount() > 0 && !model.IsTileOutOfStock(model.m_Selected)) {
                const UpgradeItem& item = model.TileItem(model.m_Selected);
                const InGameShop::SHOP_TYPE type = model.m_InGameShop->m_Type;
                // The hub's shopkeeper and merchant always tell the kind (the merchant as an unlock);
                // run vendors only for relics, buffs and moves.
                const bool hubForm = type == InGameShop::SHOP_TYPE::VUREZUVAR || type == InGameShop::SHOP_TYPE::DIDAROD_OVERWORLD;
                const bool typeLine = hubForm || item.m_Type == UpgradeItem::TYPE::RELIC || item.m_Type == UpgradeItem::TYPE::BUFF ||
                                      item.m_Type == UpgradeItem::TYPE::MOVE;
                box->DisplayTextScroll(item, false, typeLine, hubForm, type == InGameShop::SHOP_TYPE::DIDAROD_OVERWORLD);
            } else if (state != DIALOGUE_STATE::NONE) {
                // Item descriptions and the sold line appear at once; the vendor's words are typed.
                const bool typed = state != DIALOGUE_STATE::DESCRIPTION;
                box->DisplayTextScroll(model.BoxText(), typed);
            }
        }
    }
}

void ShopScreenView::SyncTopItems(bool shown)
{
    DidarodUITopItems* strip = m_TopItems.Get();
    if (!strip) return;
    const ShopUI_new& model = ShopUI_new::Get();
    using Type = InGameShop::SHOP_TYPE;
    // The test of shown comes first because m_InGameShop may be null while the screen is hidden.
    const bool merchant = shown && (model.m_InGameShop->m_Type == Type::DIDAROD || model.m_InGameShop->m_Type == Type::DIDAROD_OVERWORLD);
    if (!merchant) {
        if (!strip->m_Items.empty()) strip->RemoveAllItems();
        m_TopItemsFilled = false;
        return;
    }
    std::vector<const UpgradeItem*> held;
    const IShopWorld& world = IShopWorld::Get();
    const Inventory* inventory = world.GetInventory();
    for (const std::string& id : world.HeroTempItemIds()) {
        // Without an inventory the item is looked up by ID alone. IDs that resolve to nothing, or
        // to something other than a buff, are left out of the strip.
        const UpgradeItem* item = inventory ? inventory->GetItemByID(id) : Inventory::FindItemByID(id);
        if (item && item->m_Type == UpgradeItem::TYPE::BUFF) held.push_back(item);
    }
    // What he held as the screen opened stands still; a buff bought meanwhile arrives shaking.
    const size_t before = strip->m_UpgradeItems.size();
    // The flag is false on the first fill after opening and true from then on, which is how the
    // strip tells items already held from new arrivals.
    strip->ShowItems(held, m_TopItemsFilled);
    for (size_t i = before; i < strip->m_UpgradeItems.size(); ++i)
        engine::Log::Info("shop screen: the top strip shows " + strip->m_UpgradeItems[i].m_ID);
    m_TopItemsFilled = true;
}

// Acts only when the wanted state changes, so between opening and closing this view does not touch
// the camera's filter and does not overwrite what others do with it.
void ShopScreenView::ShowDarkFilter(bool shown)
{
    if (m_DarkFilterShown == shown) return;
    m_DarkFilterShown = shown;
    CameraController* camera = CameraController::Instance();
    if (engine::SceneObject* filter = camera ? camera->m_DarkFilter.Get() : nullptr) filter->SetActive(shown);
}

void ShopScreenView::SyncButtons(bool browsing)
{
    const ShopUI_new& model = ShopUI_new::Get();
    if (NavigationInfo* hint = m_HintBar.Get()) {
        // The text box still typing hides the prompts.
        const ItemDescriptionBox* box = m_TextBox.Get();
        const TypeWriterText* typer = box ? box->m_TypeWriter.Get() : nullptr;
        ShopUI_new::HintBar state = model.HintBarState();
        // The model's wish is narrowed before the comparison, so the end of typing counts as a
        // change and brings the prompts back without the model doing anything.
        state.shown = state.shown && browsing && !(typer && typer->TextIsBeingTyped());
        if (!(state == m_ShownHint)) {
            m_ShownHint = state;
            using N = NavigationInfo::NAV_INFO;
            // Any hint other than OK or BACK gets both prompts.
            const N prompts = state.prompts == ShopUI_new::HINT::OK ? N::OK : state.prompts == ShopUI_new::HINT::BACK ? N::BACK : N::OK_BACK;
            hint->GetObject().SetActive(state.shown);
            if (state.shown) hint->Setup(prompts, NavigationInfo::ALIGN_VERTICAL::BOTTOM);
        }
    }
    // Follows the model's answer alone; browsing is not consulted here, unlike for the prompts and
    // arrows.
    if (engine::SceneObject* back = m_BackButton.Get(); back && back->ActiveSelf() != model.BackButtonShown())
        back->SetActive(model.BackButtonShown());
    const ItemScrollList* strip = m_Strip.Get();
    const InGameShop::ARROW_DISPLAY_MODE mode = model.m_InGameShop ? model.m_InGameShop->m_ArrowDisplayMode
                                                                   : InGameShop::ARROW_DISPLAY_MODE::SHOW_WHEN_SELECTION_CAN_MOVE;
    // Both arrows share one test: the strip reports scroll and selection room for both sides, and
    // the shop's display mode decides which of these counts for the side asked about.
    for (const bool right : {false, true}) {
        engine::SceneObject* arrow = right ? m_RightArrow.Get() : m_LeftArrow.Get();
        if (!arrow) continue;
        const bool on = browsing && strip &&
                        ShopUI_new::ArrowShown(mode, right, strip->CanScrollLeft(), strip->CanScrollRight(),
                                               strip->CanMoveSelectionLeft(), strip->CanMoveSelectionRight());
        if (arrow->ActiveSelf() != on) arrow->SetActive(on);
    }
}

// Starts and advances the effects of each tile. The model states its requests as running totals
// and flags that stay set, and the Seen lists record how much has been started, so a request is
// played once although it is read on every pass.
void ShopScreenView::SyncTileEffects(float realSeconds)
{
    ShopUI_new& model = ShopUI_new::Get();
    const size_t n = model.m_TileEffects.size();
    // Resizing keeps the progress of the tiles already there and starts added ones at rest with
    // nothing seen.
    m_Blinks.resize(n);
    m_Unlocks.resize(n);
    m_BlinksSeen.resize(n, 0);
    m_UnlocksSeen.resize(n, false);
    m_Colours.resize(n);
    m_ColoursSeen.resize(n, 0);
    ItemScrollList* strip = m_Strip.Get();
    for (size_t i = 0; i < n; ++i) {
        const ShopTileEffects& asked = model.m_TileEffects[i];
        if (asked.priceBlinks > m_BlinksSeen[i]) {
            // Only the difference is new: with 3 blinks asked for and 1 already seen, 2 are
            // started.
            m_Blinks[i].Start(asked.priceBlinks - m_BlinksSeen[i]);
            m_BlinksSeen[i] = asked.priceBlinks;
        }
        // A flag and not a total, so the unlock plays once per tile until closing the screen
        // clears the lists.
        if (asked.unlockAnimation && !m_UnlocksSeen[i]) {
            m_Unlocks[i].Start();
            m_UnlocksSeen[i] = true;
        }
        const bool rose = asked.priceColourEffects > m_ColoursSeen[i];
        if (rose) {
            // Catches up with the total in one go: two rises since the last pass, 0 to 2, give one
            // colour effect and one sound.
            m_ColoursSeen[i] = asked.priceColourEffects;
            m_Colours[i].Start();
            IShopWorld::Get().PlaySoundAtPitch(PriceColourEffect::kStartSound, 0.5f, PriceColourEffect::kSoundPitch);
        }
        // The timers advance before the tile is looked up, so an effect keeps its pace and its end
        // sound even when the strip has no object for that tile.
        if (m_Colours[i].Advance(realSeconds)) 
            IShopWorld::Get().PlaySoundAtPitch(PriceColourEffect::kEndSound, 0.4f, PriceColourEffect::kSoundPitch);
        m_Blinks[i].Advance(realSeconds);
        if (m_Unlocks[i].Advance(realSeconds)) IShopWorld::Get().PlaySound(UnlockAnimation::kUnlockSound, 1.0f);
        UIShopItem* slot = strip && i < strip->m_Items.size() ? strip->m_Items[i].Get() : nullptr;
        if (!slot) continue;
        engine::SceneObject& tile = slot->GetObject();
        if (rose) CurseRiseEffects(*slot);
        if (engine::TextLabel* price = slot->m_PriceText.Get()) {
            const bool priced = !model.PriceLabel(static_cast<int>(i)).empty();
            // The blink can only hide a price that exists; a tile with an empty label stays
            // without one whatever the blink's phase.
            const bool on = priced && m_Blinks[i].PriceShown();
            if (price->GetObject().ActiveSelf() != on) price->GetObject().SetActive(on);
            // The second condition keeps the tint applied after the effect has ended, because a
            // rebuilt strip writes the price white again. A sold tile is passed over and stays
            // grey.
            if (m_Colours[i].Running() || m_ColoursSeen[i] > 0) {
                const PriceColourEffect::Tint t = m_Colours[i].Current();
                const bool sold = model.IsTileOutOfStock(static_cast<int>(i));
                if (!sold) price->SetColor({t.r, t.g, t.b, 1.0f});
            }
        }
        if (engine::SceneObject* curse = tile.FindChild("price curse symbol"); curse && curse->ActiveSelf() != asked.curseSymbolShown)
            curse->SetActive(asked.curseSymbolShown);
        const UnlockAnimation& unlock = m_Unlocks[i];
        // The effects list can be longer than the tile list, so the index is checked before the
        // item is read. The closed padlock depends on the item's ID alone, not on the unlock's
        // progress.
        const bool locked = static_cast<int>(i) < model.TileCount() && model.TileItem(static_cast<int>(i)).HasPrefix("UNLOCK_SKIP_TO");
        if (engine::SceneObject* lock = tile.FindChild("lock"); lock && lock->ActiveSelf() != locked) lock->SetActive(locked);
        if (engine::SceneObject* opening = tile.FindChild("lock animation"); opening && opening->ActiveSelf() != unlock.LockAnimationShown())
            opening->SetActive(unlock.LockAnimationShown());
        if (engine::SceneObject* filter = tile.FindChild("dark filter for lock")) {
            if (filter->ActiveSelf() != unlock.FilterShown()) filter->SetActive(unlock.FilterShown());
            if (auto* image = filter->GetComponent<engine::UiImage>()) {
                // The filter is either pure white or pure black, and its strength comes from the
                // alpha, which is written on every pass so that the fade runs smoothly.
                const float c = unlock.FilterWhite() ? 1.0f : 0.0f;
                image->SetColor({c, c, c, unlock.FilterAlpha()});
            }
        }
    }
}
