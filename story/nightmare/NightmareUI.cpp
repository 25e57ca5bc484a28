/*
 * Runs the panel where the player picks a nightmare level: it builds the entries, dresses them
 * from saved progress and stores the choice. Open creates the panel from its template, publishes
 * it in s_Instance, activates it and then fills the strip. Clicks and cursor moves come back
 * through the strip's shared events; a choice goes into DifficultySettings first and the entries
 * are redrawn from there, so the panel keeps no active level of its own. Enabling and disabling
 * pair the event subscriptions and the game freeze. The template builder at the end names the
 * children as the dressing code looks them up.
 */
#include "story/nightmare/NightmareUI.hpp"

#include <array>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/SharedFreeze.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/UIShopItem.hpp"

namespace {
constexpr float kPanelScale = 1.06f;
constexpr float kVolume = 0.7f;
constexpr float kExplodeVolume = 1.5f, kExplodePitch = 0.5f;
constexpr float kLockedShakeX = 2.0f, kLockedShakeSpeed = 1.3f, kLockedShakeDecrease = 0.87f;
// Share of the strip's scroll that the slider hand follows, in the opposite direction.
constexpr float kSliderFactor = 0.34f;
constexpr float kOffDescriptionDrop = 2.0f;
constexpr float kMobilePanelY = 5.0f;
// Colours of an entry (of 255 where given so).
constexpr engine::Color kGrey40{0.4f, 0.4f, 0.4f, 1.0f};
constexpr engine::Color kGrey35{0.35f, 0.35f, 0.35f, 1.0f};
constexpr engine::Color kGrey70{0.7f, 0.7f, 0.7f, 1.0f};
constexpr engine::Color kWhite = engine::Color::White();
constexpr engine::Color kLockedNumeral = engine::Color::FromBytes(112, 85, 85);
constexpr engine::Color kInactiveTitle = engine::Color::FromBytes(82, 76, 39);
constexpr engine::Color kActiveTitle = engine::Color::FromBytes(219, 207, 51);
// The strip.
constexpr int kVisibleEntries = 3;
// Three entries at a pitch of 100 fill the 300 exactly; an entry is 90 wide, which leaves a gap of
// 10.
constexpr float kStripWidth = 300.0f;
constexpr float kEntryPitch = 100.0f;
constexpr engine::Vec2 kEntrySize{90.0f, 150.0f};
// In level order and at least kLevels long, because a numeral is found by its index, level - 1.
constexpr std::array<std::string_view, 10> kNumerals = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};

// The one open panel, empty while none is up. Open sets it; Close and OnDestroy clear it.
engine::Handle<NightmareUI> s_Instance;

// Tints text and images alike, so callers need not know which kind a child is. A null object, as a
// missing child gives, is skipped.
void SetColour(engine::SceneObject* o, engine::Color c)
{
    if (!o) return;
    if (auto* text = o->GetComponent<engine::TextLabel>()) text->SetColor(c);
    if (auto* image = o->GetComponent<engine::UiImage>()) image->SetColor(c);
}

void SetText(engine::SceneObject* o, const std::string& text)
{
    if (auto* label = o ? o->GetComponent<engine::TextLabel>() : nullptr) label->SetText(text);
}

void Show(engine::SceneObject* o, bool on)
{
    if (o) o->SetActive(on);
}

// The size follows the sprite, as the sprites for the different states need not be equally large.
void SetImage(engine::SceneObject* o, const std::string& sprite)
{
    auto* image = o ? o->GetComponent<engine::UiImage>() : nullptr;
    if (!image) return;
    image->SetSprite(engine::SpriteLibrary::Get(sprite));
    image->SetNativeSize();
}
} // namespace

NightmareUI* NightmareUI::Instance() { return s_Instance.Get(); }
bool NightmareUI::IsOpen() { return s_Instance.Get() != nullptr; }

// Needs the canvas and the registered template; lacking either, it logs an error and returns null
// without touching s_Instance.
NightmareUI* NightmareUI::Open()
{
    if (NightmareUI* open = s_Instance.Get()) return open;
    UICanvas* canvas = UICanvas::UI();
    if (!canvas) {
        engine::Log::Error("nightmare panel: no canvas to open \"" + std::string(kTemplate) + "\" on");
        return nullptr;
    }
    // Created inactive, so that position, scale and s_Instance are in place before the panel is
    // switched on.
    engine::SceneObject* root = engine::Templates::TryInstantiateInactive(kTemplate, {}, &canvas->GetObject());
    NightmareUI* panel = root ? root->GetComponent<NightmareUI>() : nullptr;
    if (!panel) {
        engine::Log::Error("nightmare panel: the template \"" + std::string(kTemplate) + "\" has no panel");
        return nullptr;
    }
    root->SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
    root->SetLocalScale(engine::Vec3{kPanelScale, kPanelScale, 1.0f});
    s_Instance = engine::Handle<NightmareUI>(panel);
    root->SetActive(true);
    panel->SetContentList();
    engine::Log::Info("nightmare panel: open at level " + std::to_string(DifficultySettings::DifficultyLevel()));
    return panel;
}

// Deactivating first lets OnDisable drop the events and the freeze without waiting for the
// destruction. Clearing the handle here makes IsOpen false at once, so Open can build a new panel.
void NightmareUI::Close()
{
    SoundManager::Play("ui_menu_back", kVolume);
    engine::Log::Info("nightmare panel: closed at level " + std::to_string(DifficultySettings::DifficultyLevel()));
    GetObject().SetActive(false);
    engine::Destroy(&GetObject());
    if (s_Instance.Get() == this) s_Instance = {};
}

// Covers a panel destroyed without Close. The comparison keeps an old panel from clearing the
// handle of a newer one.
void NightmareUI::OnDestroy()
{
    if (s_Instance.Get() == this) s_Instance = {};
}

// Accepts an ID that starts with the prefix and ends in two digits: "LVL_07" gives 0 * 10 + 7 = 7,
// and "LVL_00" gives 0, the off entry. The length test comes first, so the reads from the end stay
// inside the string and behind the prefix.
int NightmareUI::LevelOf(const UpgradeItem& item)
{
    const std::string& id = item.m_ID;
    if (id.size() < kEntryPrefix.size() + 2 || id.compare(0, kEntryPrefix.size(), kEntryPrefix) != 0) return -1;
    const char a = id[id.size() - 2], b = id[id.size() - 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

// Builds the entry data, hands it to the strip and dresses the slots. With the off entry there are
// 11 items, LVL_00 to LVL_10; without it 10, starting at LVL_01.
void NightmareUI::SetContentList()
{
    m_Entries.clear();
    const int count = kLevels + (firstIsReset ? 1 : 0);
    for (int i = 0; i < count; ++i) {
        UpgradeItem entry = m_UpgradeItem;
        const int level = firstIsReset ? i : i + 1;
        // The padding keeps the number at two digits, which LevelOf relies on.
        entry.m_ID = std::string(kEntryPrefix) + (level < 10 ? "0" : "") + std::to_string(level);
        m_Entries.push_back(std::move(entry));
    }
    // These pointers lead into m_Entries, so they are collected only after the last push_back. Any
    // later growth or clearing of the vector invalidates them.
    std::vector<const UpgradeItem*> list;
    for (const UpgradeItem& entry : m_Entries) list.push_back(&entry);
    if (ItemScrollList* strip = m_ScrollList.Get()) {
        strip->SetItemList(list, true);
        // With the off entry in front, the index equals the level: level 3 is index 3. Without it,
        // level 3 is index 2.
        strip->SetIndexSelection(firstIsReset ? DifficultySettings::DifficultyLevel() : DifficultySettings::DifficultyLevel() - 1);
    }
    UpdateContent();
    if (firstIsReset) {
        // A second pass over the off entry just to lower its description. UpdateContent must not
        // do this, because it runs again after each accepted choice and would push the text 2
        // units further every time.
        if (UIShopItem* off = EntryFor(0)) UpdateOffEntry(*off, true);
    }
}

// Matches slots by the item they hold now, passing over empty handles and slots without an item.
// Null means that no slot shows the level.
UIShopItem* NightmareUI::EntryFor(int level) const
{
    const ItemScrollList* strip = m_ScrollList.Get();
    if (!strip) return nullptr;
    for (const engine::Handle<UIShopItem>& slot : strip->m_Items) {
        UIShopItem* entry = slot.Get();
        if (entry && entry->m_UpgradeItem && LevelOf(*entry->m_UpgradeItem) == level) return entry;
    }
    return nullptr;
}

// Redraws all entries, because one change of the active level can alter the colours, links and
// marks of several. Levels without a slot are skipped.
void NightmareUI::UpdateContent()
{
    if (firstIsReset) {
        if (UIShopItem* off = EntryFor(0)) UpdateOffEntry(*off, false);
    }
    for (int level = 1; level <= kLevels; ++level) {
        if (UIShopItem* entry = EntryFor(level)) UpdateLevelEntry(*entry, level);
    }
}

// The flag belongs to the panel, not to an entry or a name: after the first missing child, further
// ones go unlogged. Callers get null, which the helpers above ignore.
engine::SceneObject* NightmareUI::Child(engine::SceneObject& parent, std::string_view name)
{
    engine::SceneObject* child = parent.FindChild(name);
    if (!child && !m_ShownMissingChild) {
        // Authored content lacking a piece: the entry shows without it.
        m_ShownMissingChild = true;
        engine::Log::Error("nightmare panel: entry '" + parent.Name() + "' has no child \"" + std::string(name) + "\"; shown plain");
    }
    return child;
}

// The title is blanked and the description carries the text: white while no level is active, grey
// from level 1 up, so the entry looks chosen only at level 0.
void NightmareUI::UpdateOffEntry(UIShopItem& entry, bool firstTime)
{
    engine::SceneObject& o = entry.GetObject();
    SetImage(Child(o, kItem), m_ResetItemSprite);
    engine::SceneObject* text = Child(o, kText);
    engine::SceneObject* title = text ? Child(*text, kTitle) : nullptr;
    engine::SceneObject* description = text ? Child(*text, kDescription) : nullptr;
    SetText(title, "");
    SetText(description, engine::Localization::Translate(kOffTerm));
    if (firstTime && description) {
        engine::RectTransform& rect = engine::RectOf(*description);
        rect.SetAnchoredPosition({rect.AnchoredPosition().x, rect.AnchoredPosition().y - kOffDescriptionDrop});
    }
    SetColour(description, DifficultySettings::DifficultyLevel() >= 1 ? kGrey40 : kWhite);
}

// Dresses an entry by whether its level is unlocked, reached (not above the active level) and
// completed. With level 3 active and unlocked levels, entries 1 to 3 are reached, links show on 2
// and 3, and only entry 3 animates; an unlocked level 5 gets the inactive colours. Slots are
// redrawn in place, so both branches set the link and the gems explicitly, on or off.
void NightmareUI::UpdateLevelEntry(UIShopItem& entry, int level)
{
    engine::SceneObject& o = entry.GetObject();
    const int active = DifficultySettings::DifficultyLevel();
    engine::SceneObject* item = Child(o, kItem);
    engine::SceneObject* text = Child(o, kText);
    engine::SceneObject* title = text ? Child(*text, kTitle) : nullptr;
    engine::SceneObject* description = text ? Child(*text, kDescription) : nullptr;
    engine::SceneObject* roman = Child(o, kRoman);
    engine::SceneObject* gems = Child(o, kGems);
    engine::SceneObject* gemsInfo = gems ? Child(*gems, kGemsInfo) : nullptr;
    engine::SceneObject* value = gemsInfo ? Child(*gemsInfo, kValue) : nullptr;
    engine::SceneObject* best = gemsInfo ? Child(*gemsInfo, kBest) : nullptr;
    engine::SceneObject* symbol = gems ? Child(*gems, kGemSymbol) : nullptr;
    engine::SceneObject* link = Child(o, kLink);
    Animated* anim = item ? item->GetComponent<Animated>() : nullptr;
    // Stopped before the sprite is set, since a running animation could write its own frame over
    // it. Only the active level's entry resumes it.
    if (anim) anim->StopCurrentAnimation();
    engine::SceneObject* numeral = nullptr;
    if (roman) {
        const auto& numerals = roman->Children();
        for (size_t i = 0; i < numerals.size(); ++i) {
            // For level 4 this keeps child 3 and switches the other numerals off.
            const bool mine = static_cast<int>(i) == level - 1;
            numerals[i]->SetActive(mine);
            if (mine) numeral = numerals[i].get();
        }
    }
    const bool unlocked = DifficultySettings::IsZirovemareLevelUnlocked(level);
    if (unlocked) {
        const bool reached = level <= active;
        SetImage(item, reached ? m_ActiveSprite : m_InactiveItemSprite);
        if (anim && reached && level == active) anim->ContinueCurrentAnimation();
        // Level 1 has no lower level to be linked to.
        Show(link, reached && level > 1);
        SetColour(numeral, reached ? kWhite : kLockedNumeral);
        SetColour(title, reached ? kActiveTitle : kInactiveTitle);
        SetColour(description, reached ? kWhite : kGrey40);
        SetColour(value, reached ? kGrey70 : kGrey35);
        SetColour(best, reached ? kGrey70 : kGrey35);
        SetColour(symbol, reached ? kWhite : kGrey70);
        Show(numeral, true);
        SetText(title, DifficultySettings::GetLevelName(level));
        SetText(description, DifficultySettings::GetLeveDescription(level));
        // A level without a saved score reads as 0, which hides the gem line.
        const int score = SaveManager::GetInt(std::string(kScoreKeyPrefix) + std::to_string(level), 0);
        SetText(value, std::to_string(score));
        Show(gems, score > 0);
    } else {
        // A locked level keeps its numeral but not its name or description. The replacement title
        // carries its own colour tag.
        SetImage(item, m_LockedItemSprite);
        SetText(title, std::string(kLockedTitle));
        SetText(description, "");
        Show(link, false);
        Show(numeral, true);
        SetColour(numeral, kLockedNumeral);
        Show(gems, false);
    }
    // With level 3 active, a completed level 2 gets the bright tentacles and a completed level 5
    // the dark ones. Locked or uncompleted levels get neither.
    const bool completed = unlocked && DifficultySettings::IsZirovemareLevelCompleteWithEnchantress(level);
    const bool bright = completed && level <= active;
    const bool dark = completed && !bright;
    for (std::string_view name : {kFrontBright, kBehindBright}) Show(Child(o, name), bright);
    for (std::string_view name : {kFrontDark, kBehindDark}) Show(Child(o, name), dark);
}

// Items that are not level entries are dropped, which matters because the click event is shared by
// all strips. A locked level answers with a sound and a shake and leaves the setting alone. The
// off entry takes the same path as level 0.
void NightmareUI::OnItemSelected(const UpgradeItem* item)
{
    if (!item) return;
    const int level = LevelOf(*item);
    if (level < 0) return;
    if (!DifficultySettings::IsZirovemareLevelUnlocked(level)) {
        SoundManager::Play("ui_menu_error", kVolume);
        if (UIShopItem* entry = EntryFor(level)) {
            Shake* shake = entry->GetObject().GetComponent<Shake>();
            // Added on the first refused click and reused after that.
            if (!shake) shake = &entry->GetObject().AddComponent<Shake>();
            shake->StartShake(kLockedShakeX, 0.0f, false, kLockedShakeSpeed, kLockedShakeDecrease);
        }
        engine::Log::Info("nightmare panel: level " + std::to_string(level) + " is locked");
        return;
    }
    // Read before the change, so choosing the active level again stays without the explosion
    // sound. The new level has to be stored before UpdateContent, which reads it back.
    const int before = DifficultySettings::DifficultyLevel();
    DifficultySettings::SetDifficultyLevel(level);
    UpdateContent();
    if (level != before) SoundManager::Play("small_explode", kExplodeVolume, false, 8, false, kExplodePitch);
    engine::Log::Info("nightmare panel: level " + std::to_string(level) + " chosen");
}

// Sounds only for a real move. A previous index outside the strip's slots is silent, and so is
// landing on an item with the same ID.
void NightmareUI::OnItemMoved(const UpgradeItem* item, int previousIndex)
{
    const ItemScrollList* strip = m_ScrollList.Get();
    if (!strip || previousIndex < 0 || static_cast<size_t>(previousIndex) >= strip->m_Items.size()) return;
    const UIShopItem* previous = strip->m_Items[static_cast<size_t>(previousIndex)].Get();
    const bool same = previous && previous->m_UpgradeItem && item && previous->m_UpgradeItem->m_ID == item->m_ID;
    if (!same) SoundManager::PlayNoGap("ui_menu_cursor_move", kVolume);
}

void NightmareUI::OnEnable()
{
    // The events are static and can outlive the panel, so the callbacks hold a handle and do
    // nothing once it no longer resolves.
    const engine::Handle<NightmareUI> self(this);
    m_ClickToken = ItemScrollList::OnItemClickedEvent.Add([self](const UpgradeItem* item) {
        if (NightmareUI* panel = self.Get()) panel->OnItemSelected(item);
    });
    m_MoveToken = ItemScrollList::OnItemSelectedEvent.Add([self](const UpgradeItem* item, int previous, bool, bool, bool, bool) {
        if (NightmareUI* panel = self.Get()) panel->OnItemMoved(item, previous);
    });
    if (ItemScrollList* strip = m_ScrollList.Get()) strip->SetFocus(true);
    UpdateNav();
    // Counted with its owner: closing the panel never lifts a shop's or a box's own freeze.
    SharedFreeze::Hold(kFreezeName, InstanceId(), TimeScaleBypass::CATEGORY::ALL);
    SoundManager::Play("player_air_swoosh", kVolume);
}

// Undoes OnEnable. The release must use the same name and instance ID as the hold, and the hero's
// input is handed back here, so this happens however the panel gets disabled.
void NightmareUI::OnDisable()
{
    ItemScrollList::OnItemClickedEvent.Remove(m_ClickToken);
    ItemScrollList::OnItemSelectedEvent.Remove(m_MoveToken);
    m_ClickToken = m_MoveToken = 0;
    if (Player* hero = StageController::CurrentHero()) hero->ReEnablePlayerInput();
    SharedFreeze::Release(kFreezeName, InstanceId());
}

// Shows either the nav info or the touch close button, never both. It runs on every update, so
// plugging in a controller on a mobile platform swaps them while the panel is open.
void NightmareUI::UpdateNav()
{
    const PlayerInput* in = PlayerInput::instance;
    const bool touch = GameSessionController::MobilePlatform && !(in && in->m_ControllerIsPluggedIn);
    Show(m_NavInfo.Get(), !touch);
    if (SimpleButton* close = m_CloseButton.Get()) Show(close->GetObject().Parent(), touch);
    // Replaces the origin set in Open. The position is absolute, so repeating it in OnEnable and
    // in the first update does not add up.
    if (m_FirstFrame && touch) GetObject().SetLocalPosition(engine::Vec3{0.0f, kMobilePanelY, 0.0f});
}

// Close comes last because it deactivates and destroys the panel.
void NightmareUI::OnUpdate()
{
    const ItemScrollList* strip = m_ScrollList.Get();
    if (engine::SceneObject* hand = m_SliderHand.Get(); hand && strip && strip->m_ItemContainer) {
        const float y = engine::RectOf(*strip->m_ItemContainer.Get()).AnchoredPosition().y;
        // A container at y = 100 puts the hand at -100 * 0.34 + 1 = -33.
        engine::RectOf(*hand).SetAnchoredPosition({0.0f, -y * kSliderFactor + 1.0f});
    }
    UpdateNav();
    m_FirstFrame = false;
    const PlayerInput* in = PlayerInput::instance;
    SimpleButton* close = m_CloseButton.Get();
    if ((in && in->GetBackButtonDown()) || (close && close->isPressed())) Close();
}

// --- the template ------------------------------------------------------------------------------

namespace {
// Labels take no raycasts, so the text does not catch clicks itself.
engine::SceneObject& Label(engine::SceneObject& parent, std::string_view name, engine::Vec2 at, float size)
{
    engine::SceneObject& o = parent.CreateChild(std::string(name));
    engine::RectOf(o).SetAnchoredPosition(at);
    engine::RectOf(o).SetSizeDelta({kEntrySize.x, 14.0f});
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(size);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    return o;
}

// Takes no raycasts either; a caller that needs clicks, such as the close button, turns them back
// on.
engine::SceneObject& Picture(engine::SceneObject& parent, std::string_view name, std::string_view sprite, engine::Vec2 at)
{
    engine::SceneObject& o = parent.CreateChild(std::string(name));
    engine::RectOf(o).SetAnchoredPosition(at);
    auto& image = o.AddComponent<engine::UiImage>();
    image.SetSprite(engine::SpriteLibrary::Get(sprite));
    image.SetRaycastTarget(false);
    return o;
}

// One entry of the strip with every child the panel dresses.
UIShopItem& BuildEntry(engine::SceneObject& container)
{
    // The strip uses this function as its item prefab. Child names come from the constants that
    // the Update methods search for, so both sides have to change together. The behind marks are
    // created before the item and the front marks after it.
    engine::SceneObject& o = container.CreateChild("nightmare entry");
    engine::RectOf(o).SetSizeDelta(kEntrySize);
    UIShopItem& slot = o.AddComponent<UIShopItem>();
    for (std::string_view mark : {NightmareUI::kBehindBright, NightmareUI::kBehindDark})
        Picture(o, mark, std::string("ui/nightmare ") + std::string(mark), {0.0f, 10.0f}).SetActive(false);
    engine::SceneObject& item = Picture(o, NightmareUI::kItem, "ui/nightmare entry active", {0.0f, 30.0f});
    Animated& anim = item.AddComponent<Animated>();
    Animated::ANIMATION idle;
    idle.name = "idle";
    idle.loop = true;
    // The only idle frame is the sprite Picture has just set, the active one, so the item must
    // exist with its sprite before this.
    idle.sprites.push_back(item.GetComponent<engine::UiImage>()->GetSprite());
    anim.AddAnimation(std::move(idle));
    slot.m_ItemImage = item.GetComponent<engine::UiImage>();
    for (std::string_view mark : {NightmareUI::kFrontBright, NightmareUI::kFrontDark})
        Picture(o, mark, std::string("ui/nightmare ") + std::string(mark), {0.0f, 10.0f}).SetActive(false);
    engine::SceneObject& text = o.CreateChild(std::string(NightmareUI::kText));
    Label(text, NightmareUI::kTitle, {0.0f, -20.0f}, 10.0f);
    Label(text, NightmareUI::kDescription, {0.0f, -40.0f}, 7.0f);
    engine::SceneObject& roman = o.CreateChild(std::string(NightmareUI::kRoman));
    engine::RectOf(roman).SetAnchoredPosition({0.0f, 62.0f});
    for (std::string_view numeral : kNumerals) {
        engine::SceneObject& n = Label(roman, numeral, {0.0f, 0.0f}, 12.0f);
        n.GetComponent<engine::TextLabel>()->SetText(std::string(numeral));
    }
    engine::SceneObject& gems = o.CreateChild(std::string(NightmareUI::kGems));
    engine::RectOf(gems).SetAnchoredPosition({0.0f, -62.0f});
    engine::SceneObject& info = gems.CreateChild(std::string(NightmareUI::kGemsInfo));
    Label(info, NightmareUI::kValue, {8.0f, 0.0f}, 8.0f);
    Label(info, NightmareUI::kBest, {-20.0f, 0.0f}, 6.0f).GetComponent<engine::TextLabel>()->SetText("BEST");
    Picture(gems, NightmareUI::kGemSymbol, "ui/gem symbol", {-6.0f, 0.0f});
    // Half a pitch to the side, at x = -50, and hidden until a reached level above 1 shows it.
    Picture(o, NightmareUI::kLink, "ui/nightmare link", {-kEntryPitch / 2.0f, 30.0f}).SetActive(false);
    return slot;
}

void BuildPanel(engine::SceneObject& root, const engine::Value&)
{
    engine::RectOf(root);
    NightmareUI& panel = root.AddComponent<NightmareUI>();
    engine::SceneObject& stripObject = root.CreateChild("Item strip");
    auto& strip = stripObject.AddComponent<ItemScrollList>();
    strip.m_ItemContainer = &stripObject.CreateChild("Items");
    engine::RectOf(*strip.m_ItemContainer);
    strip.m_ShowSelection = true;
    strip.m_Item_prefab = BuildEntry;
    strip.SetParameters(kVisibleEntries, kStripWidth, kEntryPitch);
    panel.m_ScrollList = &strip;
    // SetContentList copies this item for each entry and changes only the ID, so the type set here
    // reaches all of them.
    panel.m_UpgradeItem.m_Type = UpgradeItem::TYPE::NONE;
    panel.m_SliderHand = engine::MakeHandle(&Picture(root, "slider hand", "ui/nightmare slider hand", {0.0f, -90.0f}));
    engine::SceneObject& nav = root.CreateChild("nav info");
    panel.m_NavInfo = engine::MakeHandle(&nav);
    engine::SceneObject& closeParent = root.CreateChild("close button");
    engine::SceneObject& closeButton = Picture(closeParent, "button", "ui touch back", {140.0f, 90.0f});
    closeButton.GetComponent<engine::UiImage>()->SetRaycastTarget(true);
    panel.m_CloseButton = &closeButton.AddComponent<SimpleButton>();
    // Hidden at first; UpdateNav shows it when touch is in use.
    closeParent.SetActive(false);
}
} // namespace

namespace NightmareUITemplates {
// Has to run before the first Open, which creates the panel by this name.
void RegisterTemplates() { engine::Templates::Register(std::string(NightmareUI::kTemplate), BuildPanel); }
} // namespace NightmareUITemplates
