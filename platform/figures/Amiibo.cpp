/*
 * Builds, runs and closes the single figure menu. Open makes the instance if there is none, fills
 * its strip once and lets EnterState arrange the windows, while StepFrame handles the keys and
 * delivers a pending scan each frame. A scan answer travels from DeliverScan through UnlockAmiibo,
 * which sets the save key, the texts and m_NextAfterScan, and then into the UNLOCKED state, where
 * the next key press acts on that value. Choices in the strip come back through events shared by
 * all strips, so the handlers recognise this menu's items by their address in m_Fairies. Closing
 * blocks further opening until the object is gone.
 */
#include "platform/figures/Amiibo.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "platform/figures/FigureScanSimulator.hpp"
#include "platform/figures/FigureWorld.hpp"
#include "save/SaveManager.hpp"
#include "shops/FigureMenuLink.hpp"
#include "ui/popups/SharedFreeze.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"
#include "ui/widgets/UIShopItem.hpp"

namespace {
using Type = Familiar::FamiliarType;
constexpr float kVolume = 0.7f;
constexpr int kSoundGap = 8;
constexpr float kSliderFactor = 1.42f;
constexpr float kSlotPitch = 40.0f;
constexpr float kTextSize = 10.0f;
constexpr float kSmallTextSize = 8.0f;
constexpr float kTextWidth = 260.0f;
constexpr float kDescriptionY = -34.0f;
constexpr engine::Vec2 kPanelSize{300.0f, 170.0f};
constexpr engine::Color kPanelColor{0.09f, 0.07f, 0.12f, 0.92f};
constexpr std::string_view kUnlockedTerm = "AMIIBO_FAIRY_UNLOCKED";

// An empty handle is skipped, so a template may leave parts out without breaking the state
// changes.
void Show(const engine::Handle<engine::SceneObject>& object, bool shown)
{
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

void SetText(const engine::Handle<engine::TextLabel>& label, std::string text)
{
    if (engine::TextLabel* l = label.Get()) l->SetText(std::move(text));
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with)
{
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // placeholder is not expanded again. The placeholder must not be empty: an empty one matches
    // at every position and the loop would not end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

engine::SceneObject& Child(engine::SceneObject& parent, std::string name, engine::Vec2 position = {})
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectOf(o).SetAnchoredPosition(position);
    return o;
}

engine::TextLabel& Label(engine::SceneObject& parent, std::string name, engine::Vec2 position, std::string text = {},
                         float width = kTextWidth, float size = kTextSize)
{
    engine::SceneObject& o = Child(parent, std::move(name), position);
    // The box is three times the font size high: size 10 gives 30 units, size 8 gives 24, which
    // leaves room for wrapped lines.
    engine::RectOf(o).SetSizeDelta({width, size * 3.0f});
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(size);
    label.SetWordWrap(true);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    label.SetText(std::move(text));
    return label;
}

// A strip slot with the parts the content is written into: "item" and "Description" (title,
// description). Only the selected slot's description shows, under the strip.
UIShopItem& FairySlot(engine::SceneObject& container)
{
    engine::SceneObject& object = Child(container, "fairy slot");
    auto& slot = object.AddComponent<UIShopItem>();
    // The child names are a contract: SetContent finds "item", "Description", "title" and
    // "description" by exact name, and StepFrame hides "Description". Renaming one here makes
    // those lookups return null, and the part is silently skipped.
    engine::SceneObject& picture = Child(object, "item");
    slot.m_ItemImage = &picture.AddComponent<engine::UiImage>();
    engine::SceneObject& description = Child(object, "Description", {0.0f, kDescriptionY});
    Label(description, "title", {0.0f, 0.0f});
    // Sits 20 units below the title. Both labels hang under the "Description" box, so switching
    // that box off hides them together.
    Label(description, "description", {0.0f, -kTextSize * 2.0f}, {}, kTextWidth, kSmallTextSize);
    slot.m_SelectionObj = &Child(object, "selection");
    return slot;
}
} // namespace

// The row number is the figure index the reader answers with, and amibbos and m_Fairies are filled
// in the same order. Moving a row therefore changes which fairy an answer unlocks as well as the
// order of the strip.
const std::array<Amiibo::Figure, 5>& Amiibo::Figures()
{
    static const std::array<Figure, 5> figures = {{
        {"AMIIBO_GOLD_DELVAR", "AMIIBO_FAIRY_GOLD_DELVAR", Type::Amiibo_Gold_Delvar},
        {"AMIIBO_DELVAR", "AMIIBO_FAIRY_DELVAR", Type::Amiibo_Delvar},
        {"AMIIBO_KELBRIN", "AMIIBO_FAIRY_KELBRIN", Type::Amiibo_Kelbrin},
        {"AMIIBO_ZAPHET", "AMIIBO_FAIRY_ZAPHET", Type::Amiibo_Zaphet},
        {"AMIIBO_OSTRUM", "AMIIBO_FAIRY_OSTRUM", Type::Amiibo_Ostrum},
    }};
    return figures;
}

// The codes lie far above the figure indexes 0-4, so UnlockAmiibo can test for a figure first and
// look here afterwards without confusing the two.
const std::array<Amiibo::ScanError, 4>& Amiibo::ScanErrors()
{
    static const std::array<ScanError, 4> errors = {{
        {1000, "SWITCH_NFC_UNSUPPORTED", true, NEXT_AFTER_SCAN::SCAN_AGAIN},
        {2000, "SWITCH_NFC_ERROR_NOT_SPECIFIED", false, NEXT_AFTER_SCAN::SCAN_AGAIN},
        {3000, "SWITCH_NFC_ERROR_NFC_DISABLED", false, NEXT_AFTER_SCAN::MAIN_MENU},
        {4000, "SWITCH_NFC_ERROR_DEVICE_NOT_FOUND", false, NEXT_AFTER_SCAN::MAIN_MENU},
    }};
    return errors;
}

// Only makes the parts and sets the handles. The slots are filled later by InstantiateContent and
// the windows for a state are chosen by EnterState, both called from Open.
Amiibo& Amiibo::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = Child(parent, "Amiibo menu");
    auto& menu = root.AddComponent<Amiibo>();
    auto& popUp = root.AddComponent<ScalePopupEffect>();
    // When Close plays the closing effect it destroys nothing itself and relies on this flag.
    // OnDestroy must run in the end, because it clears s_Instance and only then can Open build a
    // new menu.
    popUp.m_DestroyOnEnd = true;
    menu.m_PopUp = &popUp;
    engine::SceneObject& panel = Child(root, "Panel");
    engine::RectOf(panel).SetSizeDelta(kPanelSize);
    panel.AddComponent<engine::UiImage>().SetColor(kPanelColor);

    engine::SceneObject& summon = Child(root, "Summon window");
    menu.m_SummonWindow = &summon;
    const int slots = static_cast<int>(Figures().size());
    // The middle slot sits at the centre.
    engine::SceneObject& stripObject = Child(summon, "Item strip", {-kSlotPitch * static_cast<float>(slots / 2), 30.0f});
    auto& strip = stripObject.AddComponent<ItemScrollList>();
    strip.m_ItemContainer = &Child(stripObject, "Items");
    strip.m_Item_prefab = FairySlot;
    // With five slots the strip is 5 * 40 = 200 units wide, and its origin was put at -40 * (5 /
    // 2) = -80, the integer division giving two whole pitches to the left.
    strip.SetParameters(slots, kSlotPitch * static_cast<float>(slots), kSlotPitch);
    strip.m_ShowSelection = true;
    menu.m_ItemScrollList = &strip;
    menu.m_SliderHand = &Child(summon, "Slider hand");

    engine::SceneObject& scan = Child(root, "Scan window");
    menu.m_ScanWindow = &scan;
    engine::SceneObject& instructions = Child(scan, "Instructions");
    Label(instructions, "text", {0.0f, 10.0f}, engine::Localization::Translate("AMIIBO_SCAN_INSTRUCTIONS"));
    menu.m_ScanInstructions = &instructions;
    menu.m_Scanning = &Child(scan, "Scanning");
    engine::SceneObject& result = Child(scan, "Scan unlocked");
    menu.m_ScanUnlocked = &result;
    // The scanned figure's badge; the lines show with or without it.
    engine::SceneObject& message = Child(result, "Scanned message", {0.0f, 48.0f});
    engine::RectOf(message).SetSizeDelta({16.0f, 16.0f});
    message.AddComponent<engine::UiImage>().SetSprite(engine::SpriteLibrary::Get("ui amiibo scanned"));
    menu.m_ScannedAmiiboMsg = &message;
    menu.m_UnlockedCharacterText = &Label(result, "Character line", {0.0f, 20.0f});
    menu.m_UnlockedFairyText = &Label(result, "Fairy line", {0.0f, -8.0f});

    // Ten units inside the panel's upper right corner: 300 / 2 - 10 = 140 and 170 / 2 - 10 = 75.
    menu.m_CloseButton = &Child(root, "Close button", {kPanelSize.x / 2.0f - 10.0f, kPanelSize.y / 2.0f - 10.0f});
    menu.m_NavOk = &Label(root, "Nav OK", {-40.0f, -kPanelSize.y / 2.0f + 12.0f}, "OK", 60.0f, kSmallTextSize).GetObject();
    menu.m_NavBack = &Label(root, "Nav back", {40.0f, -kPanelSize.y / 2.0f + 12.0f}, engine::Localization::Translate("UI_BACK"), 60.0f,
                            kSmallTextSize).GetObject();
    // The hints' places as made (the component woke before its parts existed).
    menu.m_NavPos1 = engine::RectOf(*menu.m_NavOk).AnchoredPosition().x;
    menu.m_NavPos2 = engine::RectOf(*menu.m_NavBack).AnchoredPosition().x;
    return menu;
}

// Reads useful places only from a template whose handles are already set on waking. For a menu
// made by Build they are still empty here, so Build reads the places itself at its end.
void Amiibo::OnAwake()
{
    // The hints' places as the template put them.
    if (engine::SceneObject* ok = m_NavOk.Get()) m_NavPos1 = engine::RectOf(*ok).AnchoredPosition().x;
    if (engine::SceneObject* back = m_NavBack.Get()) m_NavPos2 = engine::RectOf(*back).AnchoredPosition().x;
    // Cleared first so that the list holds exactly one term per figure, in table order, and one
    // answer indexes both.
    amibbos.clear();
    for (const Figure& figure : Figures()) amibbos.emplace_back(figure.term);
}

void Amiibo::OnDestroy()
{
    // Another menu object may exist that was never registered by Open; its end must not clear the
    // registered one.
    if (s_Instance == this) s_Instance = nullptr;
}

void Amiibo::OnEnable()
{
    // A menu shown again is not closing any more.
    m_IsClosing = false;
    // A second enable without a disable between would add both handlers again and overwrite the
    // tokens needed to remove the first pair.
    if (m_Listening) return;
    m_ClickedToken = ItemScrollList::OnItemClickedEvent.Add([this](const UpgradeItem* item) { OnItemSelected(item); });
    m_SelectedToken = ItemScrollList::OnItemSelectedEvent.Add(
        [this](const UpgradeItem* item, int previous, bool outside, bool right, bool tap, bool drag) {
            OnSelectionMoveEvent(item, previous, outside, right, tap, drag);
        });
    m_Listening = true;
}

// Undoes what OnEnable and Open set up. The handlers capture this menu, so they have to go before
// it does. The input lock is released here and not in Close, so the hero stays held while the
// closing effect plays.
void Amiibo::OnDisable()
{
    if (m_Listening) {
        ItemScrollList::OnItemClickedEvent.Remove(m_ClickedToken);
        ItemScrollList::OnItemSelectedEvent.Remove(m_SelectedToken);
        m_Listening = false;
    }
    // Only a freeze of its own: the shop screen's or a box's "default" stays held.
    SharedFreeze::Release(kFreeze, InstanceId());
    IFigureWorld::Get().SetInputLock(kInputLock, false);
}

void Amiibo::Open(STATE state)
{
    // A menu that is still closing is not revived; the request is dropped, and one made after
    // OnDestroy has cleared s_Instance builds a new menu.
    if (s_Instance && s_Instance->m_IsClosing) return;
    IFigureWorld& world = IFigureWorld::Get();
    if (!s_Instance) {
        // Without a parent nothing has been changed yet, so a later call can simply try again.
        engine::SceneObject* parent = world.CanvasParent();
        if (!parent) {
            engine::Log::Error("figure menu: no canvas to open on");
            return;
        }
        Amiibo& menu = AmiiboUI_prefab ? AmiiboUI_prefab(*parent) : Build(*parent);
        s_Instance = &menu;
        menu.GetObject().SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
        menu.GetObject().SetLocalScale(kScale);
        // Runs once per instance. Later calls that only change the state, such as SCAN to
        // UNLOCKED, keep the slots as they are.
        menu.InstantiateContent();
    }
    Amiibo& menu = *s_Instance;
    // Indexed by the value of STATE, so the names must stay in the order of the enum.
    static constexpr std::array<std::string_view, 3> kStateNames = {"SUMMON", "SCAN", "UNLOCKED"};
    engine::Log::Info("figure menu: opens on " + std::string(kStateNames[static_cast<size_t>(state)]));
    menu.GetObject().SetActive(true);
    menu.m_State = state;
    menu.EnterState(state);
    // Both calls run on every Open, also when the menu is already up and only its state changes.
    world.CloseShopScreen();
    world.SetInputLock(kInputLock, true);
}

void Amiibo::EnterState(STATE state)
{
    switch (state) {
    // Puts back every part that an earlier answer changed, so scanning again starts from the
    // instructions with the old result hidden.
    case STATE::SCAN:
        Show(m_SummonWindow, false);
        Show(m_ScanWindow, true);
        Show(m_ScanInstructions, true);
        Show(m_Scanning, false);
        Show(m_ScanUnlocked, false);
        // The reader answers on the next frame.
        m_ScanPending = true;
        break;
    case STATE::SUMMON:
        Show(m_SummonWindow, true);
        Show(m_ScanWindow, false);
        if (ItemScrollList* strip = m_ItemScrollList.Get()) strip->SetFocus(true);
        break;
    // UnlockAmiibo has already arranged the scan window before this state is entered; touching the
    // windows here would hide or reset the answer.
    case STATE::UNLOCKED: break;
    }
}

// False during the closing effect, although Instance still returns the menu then.
bool Amiibo::IsOpen()
{
    return s_Instance && s_Instance->GetObject().ActiveInHierarchy() && !s_Instance->m_IsClosing;
}

// The ID is the full save key, such as "AMIIBO_FAIRY_DELVAR". A missing key reads as 0, and any
// value but 1 counts as locked.
bool Amiibo::IsAmiiboUnlocked(std::string_view id) { return SaveManager::GetInt(id, 0) == 1; }

bool Amiibo::HasAnyAmiiboUnlocked()
{
    // Walks the list in FigureMenuLink and not Figures(), so a new fairy has to be in both for
    // this check to see it.
    for (std::string_view id : FigureMenuLink::kFairyIds) {
        if (IsAmiiboUnlocked(id)) return true;
    }
    return false;
}

void Amiibo::UnlockAmiiboFromConsole(std::string_view id)
{
    const std::string key = "AMIIBO_" + std::string(id);
    for (const Figure& figure : Figures()) {
        // The key is written only when it matches a row exactly, so a mistyped ID ends the loop
        // without leaving a stray entry in the save.
        if (figure.fairyId != key) continue;
        SaveManager::SetInt(key, 1);
        IFigureWorld::Get().SaveNow();
        engine::Log::Info("figure menu: " + key + " unlocked from the console");
        return;
    }
}

// Tries the answer as a figure index, then as an error code. Answer 2, for example, sets
// "AMIIBO_FAIRY_KELBRIN" to 1, shows the term in amibbos[2] and makes the next key close the menu;
// answer 3000 shows its error line and saves nothing.
void Amiibo::UnlockAmiibo(int indexFairy)
{
    IFigureWorld& world = IFigureWorld::Get();
    Show(m_ScanUnlocked, true);
    Show(m_ScanInstructions, false);
    Show(m_Scanning, false);
    // A negative answer is no figure: it is an unknown code like any other outside the table.
    if (indexFairy >= 0 && indexFairy < static_cast<int>(amibbos.size()) && indexFairy < static_cast<int>(Figures().size())) {
        const Figure& figure = Figures()[static_cast<size_t>(indexFairy)];
        SaveManager::SetInt(figure.fairyId, 1);
        // The unlock is written out before the texts are made, so it does not depend on the player
        // confirming the result.
        world.SaveNow();
        SetText(m_UnlockedCharacterText, "<color=#00B0FF>" + world.Translate(amibbos[static_cast<size_t>(indexFairy)]) + "<color=#FFFFFF>");
        const std::string fairyName = world.Translate("Items/" + std::string(figure.fairyId) + "_NAME");
        // Translations may spell the placeholder in lower or upper case, and the search is
        // case-sensitive, so the line goes through two passes.
        std::string line = ReplaceAll(world.Translate(kUnlockedTerm), "<value>", fairyName);
        SetText(m_UnlockedFairyText, ReplaceAll(std::move(line), "<VALUE>", fairyName));
        Show(m_ScannedAmiiboMsg, true);
        m_NextAfterScan = NEXT_AFTER_SCAN::CLOSE;
        engine::Log::Info("figure menu: " + std::string(figure.fairyId) + " unlocked");
        return;
    }
    for (const ScanError& error : ScanErrors()) {
        if (error.code != indexFairy) continue;
        SetText(m_UnlockedCharacterText, "<color=#FF0009>" + world.Translate(error.term) + "<color=#FFFFFF>");
        SetText(m_UnlockedFairyText, "");
        Show(m_ScannedAmiiboMsg, error.messageShown);
        m_NextAfterScan = error.next;
        engine::Log::Info("figure menu: scan error " + std::to_string(error.code));
        return;
    }
    // Reached with neither a figure nor a known code, such as 7 or -1: nothing is saved, and both
    // lines and m_NextAfterScan keep their earlier values.
    engine::Log::Warning("figure menu: scan answer " + std::to_string(indexFairy) + " is no figure and no error code");
}

// Clearing the flag first makes each entry into SCAN give one answer. UnlockAmiibo must run before
// Open, since entering UNLOCKED changes no window. With the default answer 1000 the error row sets
// SCAN_AGAIN, so the next key press goes back to SCAN, which sets the flag again.
void Amiibo::DeliverScan()
{
    m_ScanPending = false;
    Show(m_Scanning, true);
    const int answer = FigureScanSimulator::Answer();
    engine::Log::Info("figure reader: answers " + std::to_string(answer));
    UnlockAmiibo(answer);
    Open(STATE::UNLOCKED);
}

void Amiibo::Close()
{
    // Keeps a second call, even one made by a listener below, from restarting the effect or
    // raising the close event twice.
    if (m_IsClosing) return;
    m_IsClosing = true;
    m_ScanPending = false;
    engine::Log::Info("figure menu: closes");
    if (ItemScrollList* strip = m_ItemScrollList.Get()) strip->SetFocus(false);
    ScalePopupEffect* popUp = m_PopUp.Get();
    // The effect is used only while the menu is active in the scene; a hidden menu is destroyed
    // directly.
    if (popUp && GetObject().ActiveInHierarchy()) popUp->Disappear();
    else engine::Destroy(&GetObject());
    // The list is moved out before the calls, so a listener that adds another one does not disturb
    // the loop. A moved-from vector has no guaranteed content, hence the clear.
    const std::vector<OnShopClose> listeners = std::move(OnShopCloseAction);
    OnShopCloseAction.clear();
    for (const OnShopClose& listener : listeners) {
        if (listener) listener(nullptr, engine::Vec2{0.0f, 0.0f});
    }
}

void Amiibo::OnItemSelected(const UpgradeItem* item)
{
    // The strips' events are shared: only this menu's own fairies count.
    const UpgradeItem* fairy = nullptr;
    // Compared by address, not by ID: the strip was given pointers into m_Fairies. A null item
    // matches nothing and is ignored.
    for (const UpgradeItem& f : m_Fairies) {
        if (&f == item) fairy = &f;
    }
    if (!fairy || m_IsClosing || m_State != STATE::SUMMON) return;
    // Choosing a locked fairy does nothing at all: no sound, and the menu stays open.
    if (!IsAmiiboUnlocked(fairy->m_ID)) return;
    IFigureWorld& world = IFigureWorld::Get();
    // Holds the same pairs of ID and companion as Figures(). A fairy added there needs a row here
    // too, or choosing it would play the sound and close the menu without summoning anything.
    static const std::array<std::pair<std::string_view, Type>, 5> kSummonOrder = {{
        {"AMIIBO_FAIRY_DELVAR", Type::Amiibo_Delvar},
        {"AMIIBO_FAIRY_ZAPHET", Type::Amiibo_Zaphet},
        {"AMIIBO_FAIRY_KELBRIN", Type::Amiibo_Kelbrin},
        {"AMIIBO_FAIRY_OSTRUM", Type::Amiibo_Ostrum},
        {"AMIIBO_FAIRY_GOLD_DELVAR", Type::Amiibo_Gold_Delvar},
    }};
    for (const auto& [id, type] : kSummonOrder) {
        if (fairy->m_ID != id) continue;
        world.SummonCompanion(type);
        break;
    }
    world.PlaySound("ui_menu_confirm", kVolume, kSoundGap);
    Close();
}

void Amiibo::OnSelectionMoveEvent(const UpgradeItem* item, int /*previousIndex*/, bool tryingToScrollOutside,
                                  bool /*goingRight*/, bool /*fromItemTap*/, bool /*fromDrag*/)
{
    bool own = false;
    for (const UpgradeItem& f : m_Fairies) own = own || &f == item;
    // A push past the end of the strip does not change the selection, so it stays silent.
    if (!own || tryingToScrollOutside) return;
    IFigureWorld::Get().PlaySound("ui_menu_cursor_move", kVolume, 0);
}

// Looks at direct children only and returns the first match. Case matters: the "Description" box
// contains a child called "description".
engine::SceneObject* Amiibo::GetChildByName(engine::SceneObject& parent, std::string_view name)
{
    for (const auto& child : parent.Children()) {
        if (child && child->Name() == name) return child.get();
    }
    return nullptr;
}

void Amiibo::InstantiateContent()
{
    IFigureWorld& world = IFigureWorld::Get();
    m_Fairies.clear();
    for (const Figure& figure : Figures()) {
        std::optional<UpgradeItem> item = world.FindItem(figure.fairyId);
        // A fairy the catalogue lacks still gets an item with its ID, so m_Fairies keeps one entry
        // per figure and its indexes stay in line with the table.
        if (!item) {
            item.emplace();
            item->m_ID = std::string(figure.fairyId);
        }
        m_Fairies.push_back(std::move(*item));
    }
    ItemScrollList* strip = m_ItemScrollList.Get();
    if (!strip) return;
    // The pointers are taken in a loop of their own, after the last push_back, because a growing
    // vector moves its elements. For the same reason m_Fairies must not change while the strip
    // uses this list.
    std::vector<const UpgradeItem*> list;
    for (const UpgradeItem& fairy : m_Fairies) list.push_back(&fairy);
    strip->SetItemList(list, true);
    const float stripX = engine::RectOf(strip->GetObject()).AnchoredPosition().x;
    for (size_t i = 0; i < m_Fairies.size() && i < strip->m_Items.size(); ++i) {
        UIShopItem* view = strip->m_Items[i].Get();
        if (!view) continue;
        // Every slot's description sits in the same place under the strip's middle.
        if (engine::SceneObject* box = GetChildByName(view->GetObject(), "Description")) {
            // Cancels the offsets of the strip and the slot. With the strip at -80 and a slot at
            // 120 the box gets x = -40, and -80 + 120 - 40 = 0 is the middle; its height is kept.
            const float slotX = engine::RectOf(view->GetObject()).AnchoredPosition().x;
            engine::RectOf(*box).SetAnchoredPosition({-(stripX + slotX), engine::RectOf(*box).AnchoredPosition().y});
        }
        const std::string& id = m_Fairies[i].m_ID;
        // The name and description terms carry the "Items/" prefix, the unlock hint does not:
        // "Items/AMIIBO_FAIRY_DELVAR_NAME" but "AMIIBO_FAIRY_DELVAR_EXPLAIN".
        SetContent(view->GetObject(), world.Translate("Items/" + id + "_NAME"), world.Translate("Items/" + id + "_DESCRIPTION"),
                   world.Translate(id + "_EXPLAIN"), IsAmiiboUnlocked(id));
    }
}

void Amiibo::SetContent(engine::SceneObject& itemView, const std::string& name, const std::string& description,
                        const std::string& unlockExplain, bool unlocked)
{
    engine::SceneObject* picture = GetChildByName(itemView, "item");
    engine::SceneObject* box = GetChildByName(itemView, "Description");
    engine::SceneObject* title = box ? GetChildByName(*box, "title") : nullptr;
    engine::SceneObject* text = box ? GetChildByName(*box, "description") : nullptr;
    engine::TextLabel* titleLabel = title ? title->GetComponent<engine::TextLabel>() : nullptr;
    engine::TextLabel* textLabel = text ? text->GetComponent<engine::TextLabel>() : nullptr;
    engine::UiImage* image = picture ? picture->GetComponent<engine::UiImage>() : nullptr;
    if (unlocked) {
        if (titleLabel) titleLabel->SetText(name);
        if (textLabel) textLabel->SetText(description);
    } else {
        if (image) image->SetSprite(engine::SpriteLibrary::Get(m_LockedSummonItemSprite));
        if (titleLabel) titleLabel->SetText("<color=#8c5f23>???");
        if (textLabel) textLabel->SetText("<color=#545454>" + unlockExplain);
    }
    // Comes after the sprite change, so that the size is taken from the sprite finally shown.
    if (image) image->SetNativeSize();
}

void Amiibo::SetNavInfo()
{
    engine::SceneObject* ok = m_NavOk.Get();
    // The back hint borrows the height of the OK hint, which is read even while that one is
    // hidden, so both stay on one line.
    const float y = ok ? engine::RectOf(*ok).AnchoredPosition().y : 0.0f;
    if (ok) {
        ok->SetActive(m_State == STATE::SUMMON);
        if (m_State == STATE::SUMMON) engine::RectOf(*ok).SetAnchoredPosition({m_NavPos1, y});
    }
    if (engine::SceneObject* back = m_NavBack.Get()) {
        back->SetActive(true);
        engine::RectOf(*back).SetAnchoredPosition({m_NavPos2, y});
    }
}

void Amiibo::StepFrame(bool back, bool select)
{
    if (m_IsClosing) return;
    SetNavInfo();
    IFigureWorld& world = IFigureWorld::Get();
    // Select is not handled in these two states; a choice in the strip arrives through
    // OnItemSelected instead. Returning after Close also keeps a pending scan from being delivered
    // to a closing menu.
    if (m_State == STATE::SUMMON || m_State == STATE::SCAN) {
        if (back) {
            world.PlaySound("ui_menu_back", kVolume, kSoundGap);
            Close();
            return;
        }
    } else if (back || select) {
        // Only SCAN_AGAIN reopens the scan; CLOSE and MAIN_MENU both end in Close. The return that
        // follows leaves the new scan for a later frame, so the instructions are shown first.
        if (m_NextAfterScan == NEXT_AFTER_SCAN::SCAN_AGAIN) Open(STATE::SCAN);
        else Close();
        return;
    }
    ItemScrollList* strip = m_ItemScrollList.Get();
    if (strip) {
        // Only the selected fairy's description shows.
        for (size_t i = 0; i < strip->m_Items.size(); ++i) {
            UIShopItem* view = strip->m_Items[i].Get();
            engine::SceneObject* box = view ? GetChildByName(view->GetObject(), "Description") : nullptr;
            if (box) box->SetActive(static_cast<int>(i) == strip->IndexSelection());
        }
    }
    engine::SceneObject* hand = m_SliderHand.Get();
    engine::SceneObject* container = strip ? strip->m_ItemContainer.Get() : nullptr;
    if (hand && container) {
        // Moves the hand against the container's vertical offset: at 0 it sits at 1, at 10 it sits
        // at -10 * 1.42 + 1 = -13.2.
        engine::RectOf(*hand).SetAnchoredPosition({0.0f, (0.0f - engine::RectOf(*container).AnchoredPosition().y) * kSliderFactor + 1.0f});
    }
    // The state is tested as well because opening SUMMON does not clear the flag: a scan still
    // pending from SCAN must not replace the summon window with its answer.
    if (m_ScanPending && m_State == STATE::SCAN) DeliverScan();
}

void Amiibo::OnUpdate()
{
    IFigureWorld& world = IFigureWorld::Get();
    StepFrame(world.BackPressed(), world.SelectPressed());
}
