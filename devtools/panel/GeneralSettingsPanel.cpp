/*
 * Builds a developer settings overlay out of scene objects and turns its switches into stored
 * keys, session flags and canvas changes. Install hooks the panel into the session and the pause
 * menu, and OnCanvas finds or builds it when one of them asks. Showing it runs OnEnable, which
 * stops time and reopens the stored page; StepFrame then polls the tabs and buttons, while the
 * toggles call their handlers themselves. The Restore methods go the other way, from stored keys
 * to toggles: Quiet changes the tick alone, Notify also runs the handler so that its side effects
 * happen again.
 */
#include "devtools/panel/GeneralSettingsPanel.hpp"

#include <string>
#include <utility>

#include "devtools/components/DebugDrawCollider.hpp"
#include "devtools/panel/DropdownListPopulate.hpp"
#include "devtools/components/FPSCount.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
using Session = GameSessionController;

// Layout, in canvas units.
constexpr engine::Vec2 kPanelSize{300.0f, 190.0f};
constexpr float kTabY = 80.0f;
constexpr float kTabWidth = 56.0f;
// Rows start here and step down by kRowGap. Nine of them end at 55 - 8 * 14 = -57, still above the
// panel's bottom edge at -95.
constexpr float kRowTop = 55.0f;
constexpr float kRowGap = 14.0f;
constexpr float kColumnX = 72.0f;
constexpr float kTextSize = 9.0f;
constexpr int kRowsPerColumn = 9;
constexpr engine::Color kBackdrop{0.0f, 0.0f, 0.0f, 0.6f};
constexpr engine::Color kPanelColor{0.12f, 0.1f, 0.16f, 1.0f};
constexpr engine::Color kToggleOffColor{0.3f, 0.3f, 0.35f, 1.0f};
constexpr engine::Color kCheckColor{1.0f, 0.85f, 0.3f, 1.0f};
constexpr engine::Color kOpenCaption{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kClosedCaption{1.0f, 1.0f, 1.0f, 0.4f};
// Indexed by PAGE, so the order must match that enum. Build takes the tab captions and page object
// names from here, and OnEnable the name it logs; a page added without a name would leave a null
// pointer in the array.
constexpr std::array<const char*, GeneralSettingsPanel::kPageCount> kPageNames = {"Controls", "Gameplay", "Debug",
                                                                                    "Editor", "Buffs"};
constexpr std::string_view kStalwartPlate = "ARMOUR_STALWART_PLATE";

void SetKey(std::string_view key, bool active) { SaveManager::SetInt(key, active ? 1 : 0); }
// Exactly 1 means on; any other stored number reads as off.
bool KeyIsOne(std::string_view key) { return SaveManager::GetInt(key) == 1; }

// Shows a value without running the toggle's handler, so no key is written and no flag changes. A
// missing toggle is skipped.
void Quiet(engine::Toggle* toggle, bool on)
{
    if (toggle) toggle->SetIsOnWithoutNotify(on);
}
// Through the handler even when the toggle already shows the value, so the flag is set again.
void Notify(engine::Toggle* toggle, bool on)
{
    if (!toggle) return;
    // The silent flip to the opposite value guarantees that the next call is a real change.
    // Restoring "off" on a toggle that is already off goes to on silently, then to off with the
    // handler called.
    toggle->SetIsOnWithoutNotify(!on);
    toggle->SetIsOn(on);
}
// A toggle that is missing counts as off.
bool IsOn(const engine::Handle<engine::Toggle>& toggle) { return toggle && toggle->IsOn(); }

engine::TextLabel& Label(engine::SceneObject& parent, std::string name, engine::Vec2 pos, float width, std::string text)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectOf(o).SetSizeDelta({width, kTextSize + 4.0f});
    engine::RectOf(o).SetAnchoredPosition(pos);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(kTextSize);
    label.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::MIDDLE);
    // The text must not take pointer hits, or it would cover the button or check box it belongs
    // to.
    label.SetRaycastTarget(false);
    label.SetText(std::move(text));
    return label;
}

// The name serves both as the object's name and as the visible caption, which is why it is copied
// here and not moved. Pass nullptr for caption when the text needs no later change; Build asks for
// it on the tabs, whose colour OpenPage switches.
SimpleButton& Button(engine::SceneObject& parent, std::string name, engine::Vec2 pos, engine::Vec2 size,
                     engine::TextLabel** caption)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectOf(o).SetSizeDelta(size);
    engine::RectOf(o).SetAnchoredPosition(pos);
    o.AddComponent<engine::UiImage>().SetColor(kToggleOffColor);
    engine::TextLabel& text = Label(o, "Caption", {0.0f, 0.0f}, size.x, name);
    text.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    if (caption) *caption = &text;
    SimpleButton& button = o.AddComponent<SimpleButton>();
    button.hasSound = false;
    return button;
}

// A page's rows fill two columns top to bottom: a check box and its caption.
class PageRows {
public:
    // A helper for build time only: the toggles' callbacks capture a handle to the panel and the
    // handler, never this object, so it may go out of scope while they live on.
    PageRows(GeneralSettingsPanel& panel, engine::SceneObject& page) : m_Panel(panel), m_Page(page) {}

    // Places the next row by counting the calls so far. On the Editor page, the tenth call has
    // m_Count 9, giving column 1 and row 0, so its box sits at x = -150 + 20 + 140 = 10, y = 55.
    // An eighteenth row is the last that fits two columns; a nineteenth would start at x = 150,
    // the panel's right edge.
    engine::Toggle& Add(std::string caption, void (GeneralSettingsPanel::*handler)(bool))
    {
        const int column = m_Count / kRowsPerColumn;
        const int row = m_Count % kRowsPerColumn;
        ++m_Count;
        const engine::Vec2 at{-kPanelSize.x / 2.0f + 20.0f + column * 140.0f, kRowTop - kRowGap * row};
        engine::SceneObject& box = m_Page.CreateChild(caption);
        engine::RectOf(box).SetSizeDelta({10.0f, 10.0f});
        engine::RectOf(box).SetAnchoredPosition(at);
        box.AddComponent<engine::UiImage>().SetColor(kToggleOffColor);
        engine::SceneObject& check = box.CreateChild("Check");
        engine::RectOf(check).SetSizeDelta({6.0f, 6.0f});
        auto& checkImage = check.AddComponent<engine::UiImage>();
        checkImage.SetColor(kCheckColor);
        checkImage.SetRaycastTarget(false);
        engine::Toggle& toggle = box.AddComponent<engine::Toggle>();
        // The toggle is told which image is its tick; the box's own image stays as the background
        // for both states.
        toggle.SetCheckGraphic(&checkImage);
        Label(m_Page, caption + " label", {at.x + kColumnX - 4.0f, at.y}, 2.0f * kColumnX - 16.0f, caption);
        if (handler) {
            // The callback keeps a handle and resolves it at each call, so a toggle that fires
            // once the panel is gone does nothing.
            const engine::Handle<GeneralSettingsPanel> self(&m_Panel);
            toggle.OnValueChanged().Add([self, handler](bool on) {
                if (GeneralSettingsPanel* p = self.Get()) (p->*handler)(on);
            });
        }
        return toggle;
    }

private:
    GeneralSettingsPanel& m_Panel;
    engine::SceneObject& m_Page;
    // Counts per helper, not per page. Two helpers on the same parent would put their rows on top
    // of each other; the touch and keyboard rows share positions because they have separate
    // parents, of which OnEnable shows one at a time.
    int m_Count = 0;
};

constexpr engine::Color kOutlineColor{0.2f, 1.0f, 0.3f, 1.0f};

// A hero's collision boxes get an outline once hit boxes are on: the current hero when they are
// switched on, and every hero built while they are on (the next stage's, or after the session
// restored the key); from then on it follows the switch itself.
void OutlineHero(Player* hero)
{
    // An existing DebugDrawCollider means the hero was handled before, so switching hit boxes on
    // repeatedly adds no second outline. A null hero is accepted, since SetHitBox passes on
    // whatever the stage reports.
    if (!hero || hero->GetObject().GetComponent<DebugDrawCollider>()) return;
    engine::SceneObject& o = hero->GetObject();
    auto& line = o.AddComponent<engine::LineRenderer>();
    line.SetColor(kOutlineColor);
    line.SetWidth(1.0f);
    auto& outline = o.AddComponent<DebugDrawCollider>();
    // The body and feet sit on the collider group under the hero (a hero being built is not active
    // yet); the switched-off small group and the swing boxes, which are triggers, stay out.
    for (engine::Collider* collider : o.GetComponentsInChildren<engine::Collider>(true)) {
        if (!collider->IsTrigger() && collider->GetObject().ActiveSelf()) outline.m_Colliders.emplace_back(collider);
    }
    outline.m_LineRenderer = &line;
    outline.m_HasCalculatedBounds = false;
    // Comes last, once the colliders, the line renderer and the cleared bounds flag are in place
    // for it to work with.
    outline.UpdateState();
}

// The shipped items for the Buffs page's list, the grimey switch first; kept for the program run.
const std::vector<UpgradeItem>& ListedItems()
{
    // Filled on the first call and constant afterwards. That matters because ItemList hands out
    // pointers to the elements, which would dangle if the vector grew or were rebuilt.
    static const std::vector<UpgradeItem> items = [] {
        std::vector<UpgradeItem> out(1);
        out[0].m_ID = out[0].m_ItemName = std::string(DropdownListPopulate::kGrimeyId);
        out[0].m_Type = UpgradeItem::TYPE::RELIC;
        for (const UpgradeItem& item : ItemTable::LoadShipped().items) out.push_back(item);
        return out;
    }();
    return items;
}

// A scrolled, clipped column for the item list.
DropdownListPopulate& ItemList(engine::SceneObject& page)
{
    engine::SceneObject& view = page.CreateChild("Item list view");
    engine::RectOf(view).SetSizeDelta({130.0f, 130.0f});
    engine::RectOf(view).SetAnchoredPosition({70.0f, -5.0f});
    view.AddComponent<engine::UiImage>().SetColor(kBackdrop);
    view.AddComponent<engine::RectMask>();
    engine::SceneObject& content = view.CreateChild("Item list");
    // Anchors and pivot are all at the top centre, so the content hangs from the top edge of the
    // view and extends downwards whatever its height.
    engine::RectOf(content).SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    engine::RectOf(content).SetPivot({0.5f, 1.0f});
    DropdownListPopulate& list = content.AddComponent<DropdownListPopulate>();
    // The list gets pointers into the shared static vector, not copies of the items, so a panel
    // built for a later canvas refers to the same entries.
    for (const UpgradeItem& item : ListedItems()) list.m_ItemList.push_back(&item);
    list.m_Content = &content;
    list.m_ImageSize = 16.0f;
    auto& scroll = view.AddComponent<engine::ScrollView>();
    scroll.horizontal = false;
    scroll.content = &engine::RectOf(content);
    return list;
}

// One event for the whole program, created on first use and independent of any panel, so listeners
// can subscribe before a panel exists and stay subscribed after it is gone.
engine::Event<>& HitBoxEvent()
{
    static engine::Event<> event;
    return event;
}
} // namespace

GeneralSettingsPanel::OnupdateHitBoxState& GeneralSettingsPanel::OnupdateHitBoxStateEvent() { return HitBoxEvent(); }

GeneralSettingsPanel& GeneralSettingsPanel::Build(engine::SceneObject& canvasRoot)
{
    engine::SceneObject& root = canvasRoot.CreateChild("Developer settings panel");
    // Switched off before the panel component is added, so building it does not show it: OnEnable
    // would stop time and reopen a page whose objects do not exist yet.
    root.SetActive(false);
    engine::RectOf(root).SetSizeDelta(kPanelSize);
    GeneralSettingsPanel& panel = root.AddComponent<GeneralSettingsPanel>();

    engine::SceneObject& darken = root.CreateChild("Darken background");
    // Far larger than the 300 by 190 panel, so the dimming reaches well past its edges.
    engine::RectOf(darken).SetSizeDelta({2000.0f, 2000.0f});
    darken.AddComponent<engine::UiImage>().SetColor(kBackdrop);
    panel.m_DarkenBackground = &darken;
    engine::SceneObject& frame = root.CreateChild("Frame");
    engine::RectOf(frame).SetSizeDelta(kPanelSize);
    frame.AddComponent<engine::UiImage>().SetColor(kPanelColor);

    for (int i = 0; i < kPageCount; ++i) {
        engine::TextLabel* caption = nullptr;
        // Centres five tabs around x = 0 with a step of 58: the first is at -116, the third at 0,
        // the fifth at 116. The 2.0 is the middle index, so it depends on kPageCount being 5.
        const float x = (static_cast<float>(i) - 2.0f) * (kTabWidth + 2.0f);
        panel.m_Tabs[i] = &Button(root, kPageNames[i], {x, kTabY}, {kTabWidth, 14.0f}, &caption);
        panel.m_TabTexts[i] = caption;
        engine::SceneObject& page = root.CreateChild(std::string(kPageNames[i]) + " page");
        engine::RectOf(page).SetSizeDelta(kPanelSize);
        // Pages start hidden; OpenPage switches on the chosen one.
        page.SetActive(false);
        panel.m_Pages[i] = &page;
    }

    using P = GeneralSettingsPanel;
    // Controls: the phone scheme pair (touch platforms), the keyboard page otherwise.
    engine::SceneObject& controls = *panel.m_Pages[CONTROLS];
    engine::SceneObject& touch = controls.CreateChild("Touch screen controls");
    engine::SceneObject& pc = controls.CreateChild("PC controls");
    panel.m_TouchScreen_Controls = &touch;
    panel.m_PC_Controls = &pc;
    PageRows touchRows(panel, touch);
    panel.m_Toggle1 = &touchRows.Add("Swipe controls", &P::SetMobileControls1);
    panel.m_Toggle2 = &touchRows.Add("Virtual buttons", &P::SetMobileControls2);
    PageRows pcRows(panel, pc);
    panel.m_UpToJumpToggle = &pcRows.Add("Up to jump", &P::SetSpaceButton);

    PageRows gameplay(panel, *panel.m_Pages[GAMEPLAY]);
    panel.m_InvincibleMode = &gameplay.Add("Invincible", &P::SetNoDamage);
    panel.m_FreeItems = &gameplay.Add("Free items", &P::SetFreeItems);
    panel.m_InstantKill = &gameplay.Add("Instant kill", &P::SetInstantKill);
    panel.m_NextBlueprintActive = &gameplay.Add("Next blueprint", &P::SetBlueprintActive);
    panel.m_NextBlueprint = &Label(*panel.m_Pages[GAMEPLAY], "Next blueprint text", {60.0f, -60.0f}, 120.0f, "");

    PageRows debug(panel, *panel.m_Pages[DEBUG]);
    panel.m_HitBoxMode = &debug.Add("Hit boxes", &P::SetHitBox);
    panel.m_FpsCounter = &debug.Add("Show fps", &P::SetFpsCounter);
    panel.m_ShowLevelName = &debug.Add("Show level name", &P::SetShowLevelName);
    panel.m_HideHUD = &debug.Add("Hide HUD", &P::HideHUD);
    panel.m_IOSUI = &debug.Add("Touch layout", &P::TogleIOSUI);
    engine::TextLabel* clearCaption = nullptr;
    panel.m_ClearDataButton = &Button(*panel.m_Pages[DEBUG], "Clear data", {90.0f, -70.0f}, {80.0f, 14.0f}, &clearCaption);

    PageRows editor(panel, *panel.m_Pages[EDITOR]);
    panel.m_EditorMode = &editor.Add("Editor mode", &P::SetEditorMode);
    panel.m_EditorVertical = &editor.Add("Vertical", &P::SetEditorVertical);
    panel.m_EditorHorizontal = &editor.Add("Horizontal", &P::SetEditorHorizontal);
    panel.m_EditorBoss = &editor.Add("Boss", &P::SetEditorBoss);
    panel.m_EditorGenieBoss = &editor.Add("Genie boss", &P::SetEditorGenieBoss);
    panel.m_EditorShuffle = &editor.Add("Shuffle", &P::SetEditorShuffle);
    panel.m_ScanTestFolder = &editor.Add("Scan test folder", &P::SetScanTestFolder);
    // Captions count from 1 and indices from 0, so "Theme 1" is stored as 0. All seven share one
    // handler, which receives no index and therefore has to look at the toggles to learn which is
    // on.
    for (int t = 0; t < 7; ++t) panel.m_EditorThemes[t] = &editor.Add("Theme " + std::to_string(t + 1), &P::SetEditorTheme);

    PageRows threats(panel, *panel.m_Pages[BUFFS]);
    panel.m_PersistentChaseToggle = &threats.Add("Persistent chase", &P::SetPersistentChase);
    panel.m_SideRidurToggle = &threats.Add("Side drill", &P::SetSideRidur);
    panel.m_LavaWellToggle = &threats.Add("Lava well", &P::SetLavaWell);
    panel.m_ContinuousThreatToggle_1 = &threats.Add("Continuous threat 1", &P::SetContinuousThreat1);
    panel.m_ContinuousThreatToggle_2 = &threats.Add("Continuous threat 2", &P::SetContinuousThreat2);
    panel.m_LancesToggle = &threats.Add("Lance well", &P::SetLanceWell);
    panel.m_QueenBeeTestToggle = &threats.Add("Queen bee test", &P::SetQueenBeeTest);
    panel.m_ItemList = &ItemList(*panel.m_Pages[BUFFS]);

    panel.m_CloseButton = &Button(root, "Close", {kPanelSize.x / 2.0f - 20.0f, -kPanelSize.y / 2.0f + 10.0f},
                                  {36.0f, 14.0f}, nullptr);

    engine::SceneObject& confirm = root.CreateChild("Clear data confirmation");
    engine::RectOf(confirm).SetSizeDelta({160.0f, 60.0f});
    confirm.AddComponent<engine::UiImage>().SetColor(kBackdrop);
    engine::TextLabel& question = Label(confirm, "Question", {0.0f, 12.0f}, 150.0f, "Clear all save data?");
    question.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    panel.m_ClearDataYes = &Button(confirm, "Yes", {-30.0f, -12.0f}, {40.0f, 14.0f}, nullptr);
    panel.m_ClearDataNo = &Button(confirm, "No", {30.0f, -12.0f}, {40.0f, 14.0f}, nullptr);
    // Hidden until the clear button is pressed; StepFrame reads yes and no only while this pop-up
    // is up.
    confirm.SetActive(false);
    panel.m_ClearDataConfirm = &confirm;
    return panel;
}

GeneralSettingsPanel* GeneralSettingsPanel::OnCanvas()
{
    UICanvas* canvas = UICanvas::UI();
    if (!canvas) return nullptr;
    // The search includes inactive objects. Without that a hidden panel would be missed, and each
    // request would build another one.
    if (GeneralSettingsPanel* panel = canvas->GetObject().GetComponentInChildren<GeneralSettingsPanel>(true)) return panel;
    return &Build(canvas->GetObject());
}

void GeneralSettingsPanel::Install()
{
    // Outside developer mode nothing is hooked up, so neither the restore nor the pause menu
    // button reaches this panel through here.
    if (!Session::DeveloperMode) return;
    static bool s_OutlinesBuiltHeroes = false;
    // Adding a listener accumulates, so repeated Install calls must not add it twice. The two
    // links below are plain assignments and can be repeated.
    if (!s_OutlinesBuiltHeroes) {
        s_OutlinesBuiltHeroes = true;
        Player::OnHeroBuilt.Add([](Player& hero) {
            // The flag is read when a hero is built, not when the listener is added, so later
            // changes of the switch count.
            if (Session::DEBUG_HIT_BOX) OutlineHero(&hero);
        });
    }
    // Both links look the panel up at the moment of use and so follow a change of canvas. With no
    // canvas the restore link returns null and the pause menu's button does nothing.
    DebugSettingsRestore::PanelLink() = []() -> IDebugSettingsRestore* { return OnCanvas(); };
    PauseMenu::Services().openDebugPanel = [] {
        if (GeneralSettingsPanel* panel = OnCanvas()) panel->Show();
    };
}

UICanvas* GeneralSettingsPanel::Canvas() const { return UICanvas::UI(); }

// Showing and hiding just switch the root object; the stopping of time, the reload of the page and
// the unpausing happen in OnEnable and OnDisable.
void GeneralSettingsPanel::Show() { GetObject().SetActive(true); }
void GeneralSettingsPanel::Hide() { GetObject().SetActive(false); }
bool GeneralSettingsPanel::IsShown() const { return GetObject().ActiveInHierarchy(); }

// Control scheme (phones).

void GeneralSettingsPanel::SetMobileControls1(bool active)
{
    // Off is ignored: the scheme changes by choosing one of the pair, and the chosen handler
    // clears its partner.
    if (!active) return;
    if (PlayerInput* input = PlayerInput::instance) input->SetControlType(PlayerInput::CONTROL_TYPE::SWIPE_MULTIPLE);
    // 0 stands for swipes and 1 for on-screen buttons, the same numbers RestoreControlScheme
    // compares with. The choice is stored even when there is no input object to apply it to.
    SaveManager::SetInt(kControlsKey, 0);
    SaveManager::Save();
    // Both ticks are set silently, so neither handler is called again from inside this one.
    Quiet(m_Toggle1.Get(), true);
    Quiet(m_Toggle2.Get(), false);
}

void GeneralSettingsPanel::SetMobileControls2(bool active)
{
    if (!active) return;
    if (PlayerInput* input = PlayerInput::instance) input->SetControlType(PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS);
    SaveManager::SetInt(kControlsKey, 1);
    SaveManager::Save();
    Quiet(m_Toggle1.Get(), false);
    Quiet(m_Toggle2.Get(), true);
}

// Switches over keys and session flags.

void GeneralSettingsPanel::SetSpaceButton(bool)
{
    // The toggle's own state counts, whoever calls.
    const bool on = IsOn(m_UpToJumpToggle);
    SetKey(kUpToJumpKey, on);
    // UpToJump is a reference to PlayerInput's own flag, so this assignment changes the input
    // directly.
    UpToJump = on;
}

void GeneralSettingsPanel::SetBlueprintActive(bool active)
{
    // Turning it off has nothing to undo: a thanked blueprint stays thanked.
    if (active) BlueprintManager::VisitedArmourer();
}

void GeneralSettingsPanel::SetNoDamage(bool active)
{
    // Key and flag are written together: the flag takes effect in the running session, and the key
    // lets RestoreSwitches bring the choice back by calling this handler again.
    SetKey(kInvincibleKey, active);
    Session::DEBUG_NO_DAMAGE = active;
}

void GeneralSettingsPanel::SetFreeItems(bool active)
{
    SetKey(kFreeItemsKey, active);
    Session::DEBUG_FREE_ITEMS = active;
}

void GeneralSettingsPanel::SetShowLevelName(bool active)
{
    // Stored before the early return below, so the choice is kept even when there is no canvas or
    // no label to switch.
    SetKey(kShowLevelNameKey, active);
    UICanvas* canvas = Canvas();
    if (!canvas || !canvas->m_DebugChunkName) return;
    canvas->m_DebugChunkName->GetObject().SetActive(active);
    // Outside a stage only the switch is stored.
    canvas->RefreshDebugReadouts();
}

void GeneralSettingsPanel::HideHUD(bool active)
{
    SetKey(kHideHudKey, active);
    // The meaning flips here: the switch and its key say hidden, ToggleHUD takes shown. Ticking it
    // stores 1 and passes false.
    if (UICanvas* canvas = Canvas()) canvas->ToggleHUD(!active);
}

void GeneralSettingsPanel::TogleIOSUI(bool active)
{
    SetKey(kIosUiKey, active);
    if (UICanvas* canvas = Canvas()) canvas->ToggleIOSUI(active);
}

void GeneralSettingsPanel::SetHitBox(bool active)
{
    SetKey(kHitBoxKey, active);
    // The flag is set and the current hero given its outline before the event is raised, so
    // listeners see the new value and a fresh outline is already there.
    Session::DEBUG_HIT_BOX = active;
    if (active) OutlineHero(StageController::CurrentHero());
    if (!HitBoxEvent().Empty()) HitBoxEvent().Invoke();
}

void GeneralSettingsPanel::SetFpsCounter(bool active)
{
    SetKey(kShowFpsKey, active);
    // Key for the next restore, direct call for the counter on screen; no session flag is
    // involved.
    FPSCount::SetShown(active);
}

void GeneralSettingsPanel::SetInstantKill(bool active)
{
    SetKey(kInstantKillKey, active);
    Session::DEBUG_INSTANT_KILL = active;
}

void GeneralSettingsPanel::SetEditorMode(bool active)
{
    SetKey(kEditorModeKey, active);
    Session::EditorMode = active;
}

// The room-type radio group: switching one off writes nothing, the key keeps the last choice.
void GeneralSettingsPanel::SetEditorVertical(bool active)
{
    // The four room handlers store 0 to 3 in one key: vertical, horizontal, boss, genie boss.
    // RestoreEditorToggles compares against the same numbers, so the two places must change
    // together.
    if (active) SaveManager::SetInt(kEditorRoomTypeKey, 0);
}
void GeneralSettingsPanel::SetEditorHorizontal(bool active)
{
    if (active) SaveManager::SetInt(kEditorRoomTypeKey, 1);
}
void GeneralSettingsPanel::SetEditorBoss(bool active)
{
    if (active) SaveManager::SetInt(kEditorRoomTypeKey, 2);
}
void GeneralSettingsPanel::SetEditorGenieBoss(bool active)
{
    if (active) SaveManager::SetInt(kEditorRoomTypeKey, 3);
}

// The shuffle and scan switches write their key and nothing else, so a change reaches other code
// only through the save store.
void GeneralSettingsPanel::SetEditorShuffle(bool active) { SetKey(kEditorShuffleKey, active); }
void GeneralSettingsPanel::SetScanTestFolder(bool active) { SetKey(kScanTestFolderKey, active); }

void GeneralSettingsPanel::SetEditorTheme(bool active)
{
    // Off calls are ignored, so unticking a theme leaves the stored one as it was.
    if (!active) return;
    // Theme 0 is the fallback when none of the others is on, which is why the loop starts at 1.
    // With just "Theme 5" ticked the loop stops at index 4, and 4 goes to both the flag and the
    // key.
    int theme = 0;
    for (int t = 1; t < 7; ++t) {
        if (IsOn(m_EditorThemes[t])) {
            theme = t;
            break;
        }
    }
    Session::DEBUG_START_THEME = theme;
    SaveManager::SetInt(kStartThemeKey, theme);
}

// This and the next six handlers store a key and touch no flag. RestoreThreatToggles can therefore
// set their ticks silently: running the handlers would add no further effect.
void GeneralSettingsPanel::SetPersistentChase(bool active) { SetKey(kPersistentChaseKey, active); }
void GeneralSettingsPanel::SetSideRidur(bool active) { SetKey(kSideDrillKey, active); }
void GeneralSettingsPanel::SetLavaWell(bool active) { SetKey(kLavaWellKey, active); }
void GeneralSettingsPanel::SetContinuousThreat1(bool active) { SetKey(kContinuousThreat1Key, active); }
void GeneralSettingsPanel::SetContinuousThreat2(bool active) { SetKey(kContinuousThreat2Key, active); }
void GeneralSettingsPanel::SetLanceWell(bool active) { SetKey(kLanceWellKey, active); }
void GeneralSettingsPanel::SetQueenBeeTest(bool active) { SetKey(kQueenBeeTestKey, active); }

// Pages.

void GeneralSettingsPanel::OpenPage(int page)
{
    // An index out of range leaves the open page and the stored key untouched. OnEnable relies on
    // this, since it passes in whatever number the save holds.
    if (page < 0 || page >= kPageCount) return;
    for (int i = 0; i < kPageCount; ++i) {
        if (m_Pages[i]) m_Pages[i]->SetActive(i == page);
        if (m_TabTexts[i]) m_TabTexts[i]->SetColor(i == page ? kOpenCaption : kClosedCaption);
    }
    // Remembered and saved right away so the next showing reopens this page. OpenPage(3) shows
    // Editor, gives its caption full opacity and fades the other four to 0.4.
    SaveManager::SetInt(kSettingsModeKey, page);
    SaveManager::Save();
}

int GeneralSettingsPanel::OpenPageIndex() const
{
    for (int i = 0; i < kPageCount; ++i) {
        // Looks at the page's own switch, not at whether it is visible, so the answer also holds
        // while the whole panel is hidden.
        if (m_Pages[i] && m_Pages[i]->ActiveSelf()) return i;
    }
    return -1;
}

bool GeneralSettingsPanel::IsClearDataConfirmShown() const
{
    return m_ClearDataConfirm && m_ClearDataConfirm->ActiveSelf();
}

void GeneralSettingsPanel::ClearData()
{
    // The store is emptied and saved before anything in memory is reset, so the Init calls at the
    // end run against the cleared store.
    SaveManager::ClearPrefs();
    SaveManager::Save();
    StageController::totalGold = 0;
    if (Inventory* inventory = Inventory::Player1Inventory) {
        while (!inventory->PermItems().empty()) inventory->RemovePermItem(*inventory->PermItems().front());
        // The inventory's limits are reset along with its items. The magic level is lowered by
        // adding its own negative: a maximum of 3 gets an increment of -3.
        inventory->SetMaxFollowItems(1);
        inventory->IncrementMaxMagicLevel(-inventory->MaxMagicLevel());
    }
    if (UICanvas* canvas = Canvas()) canvas->UpdateTotalGoldCounter();
    BlueprintManager::Init();
    // Runs last, after the items are removed and the blueprints set up again. The pointer is
    // fetched anew and may be null, in which case the inventory steps are skipped.
    if (Inventory* inventory = Inventory::Player1Inventory) inventory->Init();
}

void GeneralSettingsPanel::OnEnable()
{
    engine::Time::SetTimeScale(0.0);
    // Reopens the page stored by OpenPage. If the number is out of range, the page that was open
    // stays, or none is shown on a panel that has never opened one.
    OpenPage(SaveManager::GetInt(kSettingsModeKey));
    const PlayerInput* input = PlayerInput::instance;
    // With no input object the keyboard rows are shown. The scheme is read at every showing, so a
    // change made since the last one is picked up.
    const bool keys = !input || input->ControlType() == PlayerInput::CONTROL_TYPE::KEYS;
    if (m_PC_Controls) m_PC_Controls->SetActive(keys);
    if (m_TouchScreen_Controls) m_TouchScreen_Controls->SetActive(!keys);
    // RestoreSwitches does not cover these two, so their ticks are read from the keys at each
    // showing. Silently, because the handlers would also switch the canvas.
    Quiet(m_HideHUD.Get(), KeyIsOne(kHideHudKey));
    Quiet(m_IOSUI.Get(), KeyIsOne(kIosUiKey));
    // A panel hidden with the question still open must not come back with it.
    if (m_ClearDataConfirm) m_ClearDataConfirm->SetActive(false);
    // Asks which page is really open instead of trusting the stored number, which could lie
    // outside kPageNames; -1 is logged as "none".
    const int page = OpenPageIndex();
    engine::Log::Info(std::string("developer settings panel: shown, page ") + (page >= 0 ? kPageNames[page] : "none"));
}

void GeneralSettingsPanel::OnDisable()
{
    // OnEnable stops time itself, but resuming is left to the stage. It hangs on OnDisable, so it
    // happens however the panel is switched off, not just through the Close button.
    if (StageController* stage = StageController::Instance()) stage->UnpauseGame();
}

void GeneralSettingsPanel::OnUpdate() { StepFrame(); }

void GeneralSettingsPanel::StepFrame()
{
    if (m_Tabs[CONTROLS] && m_Tabs[CONTROLS]->isPressed()) OpenPage(CONTROLS);
    // Every press of this frame is read, so one not taken does not open its page a frame late.
    int first = -1;
    for (int i = GAMEPLAY; i < kPageCount; ++i) {
        // isPressed stands before the test of first on purpose: the other way round, the short
        // circuit would skip reading later tabs. If Gameplay and Editor are pressed in one frame,
        // both are read and Gameplay, the lower index, opens.
        if (m_Tabs[i] && m_Tabs[i]->isPressed() && first < 0) first = i;
    }
    // Runs after the Controls check, so when Controls and another tab are pressed in the same
    // frame, the other tab ends up open.
    if (first >= 0) OpenPage(first);
    // Clearing wipes every slot: it waits for the confirmation's yes.
    if (m_ClearDataButton && m_ClearDataButton->isPressed() && m_ClearDataConfirm) m_ClearDataConfirm->SetActive(true);
    if (IsClearDataConfirmShown()) {
        if (m_ClearDataYes && m_ClearDataYes->isPressed()) {
            // The pop-up is closed before the wipe starts, so the question is already gone while
            // ClearData runs.
            m_ClearDataConfirm->SetActive(false);
            ClearData();
        } else if (m_ClearDataNo && m_ClearDataNo->isPressed()) {
            m_ClearDataConfirm->SetActive(false);
        }
    }
    // Handled last, so other presses of the same frame take effect before the panel goes away.
    if (m_CloseButton && m_CloseButton->isPressed()) Hide();
}

// The session's restore.

void GeneralSettingsPanel::RestoreEditorMode() { Notify(m_EditorMode.Get(), KeyIsOne(kEditorModeKey)); }

void GeneralSettingsPanel::RestoreEditorToggles(int startTheme)
{
    // Everything in this method is set silently: the ticks mirror what is stored, and nothing is
    // written back.
    const int roomType = SaveManager::GetInt(kEditorRoomTypeKey);
    Quiet(m_EditorVertical.Get(), roomType == 0);
    Quiet(m_EditorHorizontal.Get(), roomType == 1);
    Quiet(m_EditorBoss.Get(), roomType == 2);
    Quiet(m_EditorGenieBoss.Get(), roomType == 3);
    Quiet(m_EditorShuffle.Get(), KeyIsOne(kEditorShuffleKey));
    // The theme comes from the caller, not from the key. At most one box is ticked; a number
    // outside 0 to 6 clears all seven.
    for (int t = 0; t < 7; ++t) Quiet(m_EditorThemes[t].Get(), startTheme == t);
}

void GeneralSettingsPanel::RestoreThreatToggles()
{
    Quiet(m_PersistentChaseToggle.Get(), KeyIsOne(kPersistentChaseKey));
    Quiet(m_SideRidurToggle.Get(), KeyIsOne(kSideDrillKey));
    Quiet(m_LavaWellToggle.Get(), KeyIsOne(kLavaWellKey));
    Quiet(m_ContinuousThreatToggle_1.Get(), KeyIsOne(kContinuousThreat1Key));
    Quiet(m_ContinuousThreatToggle_2.Get(), KeyIsOne(kContinuousThreat2Key));
    Quiet(m_LancesToggle.Get(), KeyIsOne(kLanceWellKey));
    Quiet(m_QueenBeeTestToggle.Get(), KeyIsOne(kQueenBeeTestKey));
}

void GeneralSettingsPanel::RestoreControlScheme()
{
    const int controls = SaveManager::GetInt(kControlsKey);
    // Any stored number other than 0 or 1 leaves both boxes clear, and the last branch below then
    // picks swipes.
    Quiet(m_Toggle1.Get(), controls == 0);
    Quiet(m_Toggle2.Get(), controls == 1);
    PlayerInput* input = PlayerInput::instance;
    if (!input) return;
    // The controller flag outranks the stored choice, but neither the key nor the ticks change, so
    // the phone scheme is still remembered. Without the flag, a stored 1 has ticked the second
    // toggle above and selects the on-screen buttons.
    if (input->m_ControllerIsPluggedIn) input->SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
    else if (IsOn(m_Toggle2)) input->SetControlType(PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS);
    else input->SetControlType(PlayerInput::CONTROL_TYPE::SWIPE_MULTIPLE);
}

void GeneralSettingsPanel::RestoreSwitches()
{
    // These go through Notify because ticks alone are not enough: the handlers set the session
    // flags, the fps counter, the level name label and the hero's outline. Each also writes its
    // key back, as 1 or 0.
    Notify(m_InvincibleMode.Get(), KeyIsOne(kInvincibleKey));
    Notify(m_HitBoxMode.Get(), KeyIsOne(kHitBoxKey));
    Notify(m_FpsCounter.Get(), KeyIsOne(kShowFpsKey));
    Notify(m_FreeItems.Get(), KeyIsOne(kFreeItemsKey));
    Notify(m_ShowLevelName.Get(), KeyIsOne(kShowLevelNameKey));
    Notify(m_InstantKill.Get(), KeyIsOne(kInstantKillKey));
    Notify(m_UpToJumpToggle.Get(), KeyIsOne(kUpToJumpKey));
}

void GeneralSettingsPanel::RestoreBlueprintSwitch()
{
    // Nothing names the next blueprint yet, so the text stays empty and the switch stays usable.
    const std::string text;
    if (m_NextBlueprint) m_NextBlueprint->SetText(text);
    // Shown as on without notifying, because the handler would call
    // BlueprintManager::VisitedArmourer during a mere restore.
    Quiet(m_NextBlueprintActive.Get(), true);
    // Tests whether the text begins with "No": searching backwards from position 0 can match only
    // there. A text such as "No blueprint" would lock the switch, while the empty one finds
    // nothing and leaves it usable.
    if (m_NextBlueprintActive) m_NextBlueprintActive->SetInteractable(text.rfind("No", 0) != 0);
}
