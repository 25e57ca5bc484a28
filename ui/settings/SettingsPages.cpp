/*
 * Assembles the settings pages from plain widgets and ties each row to the component that does the
 * work. Every builder starts from a hidden panel with an `OptionsMenu` on it, adds rows in list
 * order and returns the page's main component. Row callbacks hold handles and test them when
 * pressed, rather than keeping references. The video and accessibility menus are given view
 * classes to write to, while the other components receive widget handles directly. Row order
 * matters, since `GameplaySettings` and `ControllerOptions` address rows by number.
 */
#include "ui/settings/SettingsPages.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputPlayer.hpp"
#include "engine/loc/Languages.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/text/Localize.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/AccessibilityMenu.hpp"
#include "save/LanguageMenu.hpp"
#include "save/SettingsMenuLinks.hpp"
#include "save/VideoOptions.hpp"
#include "ui/settings/ControllerOptions.hpp"
#include "ui/settings/FeedbackLink.hpp"
#include "ui/settings/GameplaySettings.hpp"
#include "ui/settings/LanguagePage.hpp"
#include "ui/widgets/NavigationInfo.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
constexpr engine::Vec2 kPageSize{300.0f, 160.0f};
// Row n sits at 50 - 16n, so the first four are at 50, 34, 18 and 2.
constexpr float kPageRowTop = 50.0f;
constexpr float kPageRowGap = 16.0f;
constexpr float kPageTextSize = 10.0f;
constexpr float kValueX = 70.0f;
constexpr float kLabelX = -50.0f;
constexpr engine::Color kPageSelection{1.0f, 1.0f, 1.0f, 0.12f};
constexpr engine::Color kRowWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kRowGrey{0.2f, 0.2f, 0.2f, 1.0f};
constexpr engine::Color kValueColor{1.0f, 0.9f, 0.5f, 1.0f};
constexpr engine::Color kToggleOffColor{0.3f, 0.28f, 0.22f, 1.0f};   // the empty box of a switch that is off
constexpr float kPageSoundVolume = 0.7f;
constexpr std::string_view kUpAction = "up";
constexpr std::string_view kDownAction = "down";

// The label ignores pointer hits, so that they reach what lies behind it. The caller places it
// relative to `parent`; the height follows from the text size, 10 + 4 = 14.
engine::TextLabel& PageText(engine::SceneObject& parent, std::string name, engine::Vec2 pos, float width, std::string text)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta({width, kPageTextSize + 4.0f});
    r.SetAnchoredPosition(pos);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(kPageTextSize);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    label.SetText(std::move(text));
    return label;
}

// The panel is hidden before any component is added, which gives the builder time to fill in the
// handles. `GameplaySettings::OnEnable`, for one, reads them as soon as the page is enabled.
engine::SceneObject& PagePanel(engine::SceneObject& parent, std::string name)
{
    engine::SceneObject& page = parent.CreateChild(std::move(name));
    page.SetActive(false);
    engine::RectOf(page).SetSizeDelta(kPageSize);
    return page;
}

// The selection frame is made before the rows on pages that call this first, so it lies behind
// them; later children draw over earlier ones. It is 16 high against a row's 14, and its image
// takes no pointer hits.
OptionsMenu& PageList(engine::SceneObject& page, std::function<void()> onBack)
{
    auto& list = page.AddComponent<OptionsMenu>();
    engine::SceneObject& frame = page.CreateChild("Selection rect");
    engine::RectOf(frame).SetSizeDelta({kPageSize.x - 40.0f, kPageTextSize + 6.0f});
    auto& image = frame.AddComponent<engine::UiImage>();
    image.SetColor(kPageSelection);
    image.SetRaycastTarget(false);
    list.selectionRect = &frame;
    list.backEvent = std::move(onBack);
    return list;
}

// A switch at the row's value place: a dim box, and inside it a bright check shown while it is on,
// so a row reads its state.
engine::Toggle& ToggleBox(engine::SceneObject& row)
{
    engine::SceneObject& box = row.CreateChild("Toggle");
    engine::RectOf(box).SetAnchoredPosition({kValueX, 0.0f});
    engine::RectOf(box).SetSizeDelta({10.0f, 10.0f});
    box.AddComponent<engine::UiImage>().SetColor(kToggleOffColor);
    engine::SceneObject& check = box.CreateChild("Check");
    engine::RectOf(check).SetSizeDelta({6.0f, 6.0f});
    auto& checkImage = check.AddComponent<engine::UiImage>();
    checkImage.SetColor(kValueColor);
    // Hits go through the check to the box, which carries the toggle.
    checkImage.SetRaycastTarget(false);
    engine::Toggle& toggle = box.AddComponent<engine::Toggle>();
    toggle.SetCheckGraphic(&checkImage);
    return toggle;
}

// A row: its label at the left, an optional value text at the right.
OptionsMenu::OptionsMenuOption& PageRow(OptionsMenu& list, engine::SceneObject& page, std::string_view term, int index,
                                        std::function<void()> activate)
{
    // The term serves three times: as the option's name, the object's name and the label's text
    // key. An `activate` left empty can be filled in later through the returned option.
    OptionsMenu::OptionsMenuOption row{std::string(term)};
    engine::SceneObject& rect = page.CreateChild(std::string(term));
    engine::RectTransform& r = engine::RectOf(rect);
    r.SetSizeDelta({kPageSize.x - 40.0f, kPageTextSize + 4.0f});
    r.SetAnchoredPosition({0.0f, kPageRowTop - kPageRowGap * static_cast<float>(index)});
    Localize::Term(PageText(rect, "Label", {kLabelX, 0.0f}, 150.0f, ""), term);
    row.rect = &rect;
    row.activateEvent = std::move(activate);
    list.AddOption(std::move(row));
    // This refers to the element inside the list, so finish with it before adding another row.
    return list.options.back();
}

// The video page's widgets and the presses it reads.
class VideoOptionsPageView : public engine::Component, public IVideoOptionsView {
public:
    // Empty handles are allowed: the setters below test their handle and do nothing without a
    // widget, so the view can be handed to `VideoOptions` before its widgets exist, as
    // `BuildVideo` does.
    engine::Handle<engine::TextLabel> m_VSync;
    engine::Handle<engine::TextLabel> m_Monitor;
    engine::Handle<engine::TextLabel> m_Fullscreen;
    engine::Handle<engine::TextLabel> m_ScalerMode;
    engine::Handle<engine::SceneObject> m_RowsParent;
    engine::Handle<OptionsMenu> m_List;
    engine::Handle<engine::SceneObject> m_Panel;
    engine::Handle<engine::TextLabel> m_Instructions;
    engine::Handle<engine::TextLabel> m_Mode;
    engine::Handle<engine::TextLabel> m_Percent;
    std::vector<engine::Handle<engine::TextLabel>> m_Rows;

    void SetVSyncText(const std::string& t) override { Set(m_VSync, t); }
    void SetMonitorText(const std::string& t) override { Set(m_Monitor, t); }
    void SetFullscreenText(const std::string& t) override { Set(m_Fullscreen, t); }
    void SetScalerModeText(const std::string& t) override { Set(m_ScalerMode, t); }
    int ResolutionRowCount() const override { return static_cast<int>(m_Rows.size()); }
    void AddResolutionRow(const std::string& text, std::function<void()> apply) override
    {
        OptionsMenu* list = m_List.Get();
        engine::SceneObject* parent = m_RowsParent.Get();
        // Without a list or a parent nothing is added and `ResolutionRowCount` stays the same, so
        // no row number is used up.
        if (!list || !parent) return;
        // The row's number is its place in `m_Rows`, the same one `SetResolutionRowWhite` takes.
        // Rows go down by 12: the third, index 2, is at 50 - 24 = 26 within the container and is
        // named "Resolution 3". In the list these options follow the page's four fixed rows, so it
        // is option 6 counting from 0.
        const int index = static_cast<int>(m_Rows.size());
        OptionsMenu::OptionsMenuOption row{text};
        engine::SceneObject& rect = parent->CreateChild("Resolution " + std::to_string(index + 1));
        engine::RectTransform& r = engine::RectOf(rect);
        r.SetSizeDelta({120.0f, kPageTextSize + 2.0f});
        r.SetAnchoredPosition({kValueX, kPageRowTop - 12.0f * static_cast<float>(index)});
        m_Rows.emplace_back(&PageText(rect, "Text", {0.0f, 0.0f}, 120.0f, text));
        row.rect = &rect;
        row.activateEvent = std::move(apply);
        list->AddOption(std::move(row));
    }
    void SetResolutionRowWhite(int row, bool white) override
    {
        if (row < 0 || row >= static_cast<int>(m_Rows.size())) return;
        if (engine::TextLabel* l = m_Rows[static_cast<size_t>(row)].Get()) l->SetColor(white ? kRowWhite : kRowGrey);
    }
    void SetScalerInstructions(const std::string& t) override { Set(m_Instructions, t); }
    void LockPageInput(bool locked) override
    {
        if (OptionsMenu* list = m_List.Get()) list->LockInput(locked);
    }
    // Asks for the panel's own flag, so the answer does not depend on whether the page around it
    // is shown.
    bool IsScalerPanelShown() const override { return m_Panel && m_Panel->ActiveSelf(); }
    void SetScalerPanelShown(bool shown) override
    {
        if (engine::SceneObject* p = m_Panel.Get()) p->SetActive(shown);
    }
    void SetOneToOneHiddenElementsShown(bool shown) override
    {
        if (engine::TextLabel* p = m_Percent.Get()) p->GetObject().SetActive(shown);
    }
    void SetScalerTexts(const std::string& mode, const std::string& percent) override
    {
        Set(m_Mode, mode);
        Set(m_Percent, percent);
    }
    void RefitScaler() override {}
    // Select and back go through `SettingsMenuLinks`, as the seed field's confirm does, while up
    // and down are read from the player's actions.
    bool SelectPressed() override { return SettingsMenuLinks::Get().selectPressed(); }
    bool BackPressed() override { return SettingsMenuLinks::Get().backPressed(); }
    bool UpPressed() override { return Pressed(kUpAction); }
    bool DownPressed() override { return Pressed(kDownAction); }
    void PlaySound(std::string_view key) override
    {
        SoundManager::Play(key, kPageSoundVolume, false, 0, true, 1.0f, 128);
    }

private:
    static void Set(const engine::Handle<engine::TextLabel>& h, const std::string& t)
    {
        if (engine::TextLabel* l = h.Get()) l->SetText(t);
    }
    static bool Pressed(std::string_view action)
    {
        PlayerInput* input = PlayerInput::instance;
        // With no input service or no player yet, this counts as not pressed.
        return input && input->InputPlayer() && input->InputPlayer()->GetButtonDown(action);
    }
};

// The accessibility page's widgets: a value and two arrows per assist, the screen-shake toggle and
// the warning. The rows' left and right presses are kept until the menu polls them.
class AccessibilityPageView : public engine::Component, public IAccessibilityMenuView {
public:
    static constexpr int kRows = 5;
    struct RowWidgets {
        engine::Handle<engine::TextLabel> value;
        engine::Handle<engine::TextLabel> left;
        engine::Handle<engine::TextLabel> right;
        engine::Handle<engine::TextLabel> label;
        int pending = 0;   // -1 or +1 pressed this frame
    };
    // Indexed by the value of `Row`, with no bounds test in the methods below, so `kRows` must
    // cover every value: a sixth assist needs it raised to 6.
    std::array<RowWidgets, kRows> m_Rows;
    engine::Handle<engine::Toggle> m_Screenshake;
    engine::Handle<engine::SceneObject> m_Warning;

    // One press is kept per row, so a second one before the poll replaces the first: left then
    // right leaves +1.
    void Press(Row row, int direction) { m_Rows[static_cast<size_t>(row)].pending = direction; }
    bool IsArrowPressed(Row row, int direction) override
    {
        RowWidgets& w = m_Rows[static_cast<size_t>(row)];
        // Only a poll for the matching direction uses up the press. With +1 pending, asking for -1
        // gives false and keeps it; asking for +1 gives true once, then false.
        if (w.pending != direction) return false;
        w.pending = 0;
        return true;
    }
    void SetValueText(Row row, const std::string& text) override
    {
        if (engine::TextLabel* l = m_Rows[static_cast<size_t>(row)].value.Get()) l->SetText(text);
    }
    void SetArrowGrey(Row row, int direction, bool grey) override
    {
        RowWidgets& w = m_Rows[static_cast<size_t>(row)];
        // Any direction that is not negative means the right arrow.
        if (engine::TextLabel* l = (direction < 0 ? w.left : w.right).Get()) l->SetColor(grey ? kRowGrey : kRowWhite);
    }
    void SetAllGrey(bool grey) override
    {
        // Colours every assist widget alike, so `SetAllGrey(false)` also whitens arrows greyed one
        // by one; call `SetArrowGrey` after it, not before. The screen-shake row is not in
        // `m_Rows` and keeps its colours.
        for (RowWidgets& w : m_Rows) {
            for (auto* l : {w.value.Get(), w.left.Get(), w.right.Get(), w.label.Get()})
                if (l) l->SetColor(grey ? kRowGrey : kRowWhite);
        }
    }
    void SetScreenshakeToggle(bool on) override
    {
        // Without notifying, so showing the stored setting is not taken for a change by the
        // player.
        if (engine::Toggle* t = m_Screenshake.Get()) t->SetIsOnWithoutNotify(on);
    }
    bool HasWarning() const override { return static_cast<bool>(m_Warning); }
    bool IsWarningShown() const override { return m_Warning && m_Warning->ActiveSelf(); }
    void SetWarningShown(bool shown) override
    {
        if (engine::SceneObject* w = m_Warning.Get()) w->SetActive(shown);
    }
    // This view shows the warning at once, so no growing-in is ever under way.
    bool IsWarningAppearing() const override { return false; }
    void StartWarningAppearScaling() override {}
    void PlaySound(std::string_view key, float volume, bool noGap, int minGap, float pitch, int priority) override
    {
        SoundManager* sound = SoundManager::Instance();
        if (!sound) return;
        // The no-gap call takes just the key and volume; `minGap`, `pitch` and `priority` count
        // only in the other branch.
        if (noGap) sound->PlaySoundNoGap(key, volume);
        else sound->PlaySound(key, volume, false, minGap, false, pitch, priority);
    }
};
} // namespace

namespace SettingsPages {

// The list order must stay skip, feedback, downthrust, seed: `GameplaySettings` finds downthrust
// at `kDownthrustRow` (2) and the seed at `kSeedRow` (3).
GameplaySettings& BuildGameplay(engine::SceneObject& parent, std::function<void()> onBack)
{
    engine::SceneObject& page = PagePanel(parent, "Gameplay page");
    OptionsMenu& list = PageList(page, std::move(onBack));
    GameplaySettings& settings = page.AddComponent<GameplaySettings>();
    settings.m_OptionsMenu = &list;
    const engine::Handle<GameplaySettings> self(&settings);

    auto toggleRow = [&](std::string_view term, int index) -> engine::Toggle& {
        engine::Handle<engine::Toggle> toggleHandle;
        // The toggle is a child of the row, so the row comes first with no action and gets one
        // once the toggle exists. `SetIsOn` notifies, which is how a press reaches the listeners
        // `GameplaySettings` attached.
        OptionsMenu::OptionsMenuOption& row = PageRow(list, page, term, index, {});
        engine::Toggle& toggle = ToggleBox(*row.rect);
        toggleHandle = &toggle;
        row.activateEvent = [toggleHandle] {
            if (engine::Toggle* t = toggleHandle.Get()) t->SetIsOn(!t->IsOn());
        };
        return toggle;
    };
    settings.m_SkipSeenCutscenesToggle = &toggleRow("UI_SKIP_SEEN_CUTSCENES", 0);
    // Row 1 opens the feedback panel. Without one it keeps its place in the list (the rows after it
    // are counted from it) but is never shown, and the rows below close up.
    const auto& buildFeedback = FeedbackLink::Get().buildPanel;
    // The hook is called with `settings` half filled: the list and the skip toggle are set, the
    // downthrust toggle and the seed widgets are not yet.
    engine::SceneObject* feedbackPanel = buildFeedback ? buildFeedback(page, settings) : nullptr;
    settings.m_EmailUsPanel = feedbackPanel;
    const engine::Handle<engine::SceneObject> panelHandle(feedbackPanel);
    OptionsMenu::OptionsMenuOption& feedback = PageRow(list, page, feedbackPanel ? "UI_EMAIL_US" : "UI_GAMEPLAY", 1, [panelHandle] {
        if (engine::SceneObject* panel = panelHandle.Get()) panel->SetActive(true);
    });
    // Only the drawn position shifts, not the list index. With a panel, downthrust and seed are
    // drawn at places 2 and 3, y 18 and 2; without one at 1 and 2, y 34 and 18. In both cases they
    // are options 2 and 3.
    const int shift = feedbackPanel ? 1 : 0;
    if (!feedbackPanel) {
        feedback.active = false;
        feedback.pc = false;
        feedback.touch = false;
        feedback.controller = false;
        feedback.rect->SetActive(false);
    }
    settings.m_AutoDownthrustToggle = &toggleRow("UI_AUTO_DOWNTHRUST", 1 + shift);

    OptionsMenu::OptionsMenuOption& seedRow = PageRow(list, page, "UI_CUSTOM_SEED", 2 + shift, [self] {
        if (GameplaySettings* g = self.Get()) g->OnSelectSeedOption();
    });
    engine::SceneObject& fieldObject = seedRow.rect->CreateChild("Seed field");
    engine::RectTransform& fieldRect = engine::RectOf(fieldObject);
    fieldRect.SetAnchoredPosition({kValueX, 0.0f});
    fieldRect.SetSizeDelta({90.0f, kPageTextSize + 4.0f});
    // The area holds both texts and is also `m_TextArea`, under which `OnSelectTextField` looks
    // for the caret.
    engine::SceneObject& area = fieldObject.CreateChild("Text Area");
    engine::RectOf(area).SetSizeDelta({90.0f, kPageTextSize + 4.0f});
    engine::TextLabel& text = PageText(area, "Text", {0.0f, 0.0f}, 90.0f, "");
    engine::TextLabel& placeholder = PageText(area, "Placeholder", {0.0f, 0.0f}, 90.0f, "");
    placeholder.SetColor(kRowGrey);
    engine::InputField& field = fieldObject.AddComponent<engine::InputField>();
    field.SetTextComponent(&text);
    field.SetPlaceholder(&placeholder);
    field.SetTextArea(&engine::RectOf(area));
    settings.m_SeedInputField = &field;
    settings.m_TextArea = &engine::RectOf(area);
    engine::SceneObject& lock = seedRow.rect->CreateChild("Seed lock");
    engine::RectOf(lock).SetAnchoredPosition({kValueX + 52.0f, 0.0f});
    engine::RectOf(lock).SetSizeDelta({8.0f, 8.0f});
    lock.AddComponent<engine::UiImage>().SetColor(kValueColor);
    lock.SetActive(false);
    settings.m_SeedLock = &lock;
    // The feedback panel draws over the rows.
    if (feedbackPanel) feedbackPanel->SetSiblingIndex(page.ChildCount() - 1);
    return settings;
}

// Four fixed rows drive `VideoOptions`, and their value texts are set through the view. The
// resolution rows are not made here: the view adds them on request through `AddResolutionRow`.
VideoOptions& BuildVideo(engine::SceneObject& parent, std::function<void()> onBack)
{
    engine::SceneObject& page = PagePanel(parent, "Video page");
    OptionsMenu& list = PageList(page, std::move(onBack));
    auto& view = page.AddComponent<VideoOptionsPageView>();
    VideoOptions& options = page.AddComponent<VideoOptions>();
    options.SetView(&view);
    view.m_List = &list;
    const engine::Handle<VideoOptions> self(&options);
    auto valueRow = [&](std::string_view term, int index, std::function<void()> activate) -> engine::TextLabel& {
        OptionsMenu::OptionsMenuOption& row = PageRow(list, page, term, index, std::move(activate));
        engine::TextLabel& value = PageText(*row.rect, "Value", {kValueX, 0.0f}, 120.0f, "");
        value.SetColor(kValueColor);
        return value;
    };
    view.m_Fullscreen = &valueRow("UI_FULLSCREEN", 0, [self] {
        if (VideoOptions* o = self.Get()) o->FullscreenModeCycle(1);
    });
    view.m_Monitor = &valueRow("UI_MONITOR", 1, [self] {
        if (VideoOptions* o = self.Get()) o->FullScreenMonitorNext();
    });
    // `back()` is still the monitor row, as it was added just above; these two events must be set
    // ahead of the next `valueRow`.
    list.options.back().leftEvent = [self] {
        if (VideoOptions* o = self.Get()) o->FullScreenMonitorPrevious();
    };
    list.options.back().rightEvent = [self] {
        if (VideoOptions* o = self.Get()) o->FullScreenMonitorNext();
    };
    view.m_VSync = &valueRow("UI_VSYNC", 2, [self] {
        if (VideoOptions* o = self.Get()) o->VSyncToggle();
    });
    view.m_ScalerMode = &valueRow("UI_SCREENSCALER", 3, [self] {
        if (VideoOptions* o = self.Get()) o->ToggleScreenscaler(true);
    });
    // Placed 70 lower, so the first resolution row is at 50 - 70 = -20 on the page, below the last
    // fixed row at 2. Making the container before the scaler panel keeps rows added later behind
    // that panel.
    engine::SceneObject& rows = page.CreateChild("Resolution rows");
    engine::RectOf(rows).SetAnchoredPosition({0.0f, -70.0f});
    view.m_RowsParent = &rows;

    engine::SceneObject& panel = page.CreateChild("Screen scaler");
    panel.SetActive(false);
    engine::RectOf(panel).SetSizeDelta({200.0f, 60.0f});
    panel.AddComponent<engine::UiImage>().SetColor({0.06f, 0.05f, 0.09f, 0.95f});
    view.m_Panel = &panel;
    view.m_Mode = &PageText(panel, "Mode", {0.0f, 14.0f}, 190.0f, "");
    view.m_Percent = &PageText(panel, "Percent", {0.0f, 0.0f}, 190.0f, "");
    view.m_Instructions = &PageText(panel, "scale instructions", {0.0f, -16.0f}, 190.0f, "");
    return options;
}

// The panel comes from `LanguagePage::Build`, already hidden and with its rows, so the list wraps
// those rows instead of calling `PageRow`. The back action goes to the event of `LanguageMenu`,
// not to the list.
LanguageMenu& BuildLanguage(engine::SceneObject& parent, std::function<void()> onBack)
{
    LanguageMenu& menu = LanguagePage::Build(parent, "Language page");
    engine::SceneObject& page = menu.GetObject();
    OptionsMenu& list = PageList(page, {});
    list.ignoreBackButton = true;   // the language menu's own back closes the page
    menu.backEvent.Add(std::move(onBack));
    const engine::Handle<LanguageMenu> self(&menu);
    // Texts and languages are in the same order, so one index serves both; the loop stops at the
    // shorter. `code` is a string of its own, which the callback copies, so it outlives the loop.
    for (size_t i = 0; i < menu.texts.size() && i < engine::Languages().size(); ++i) {
        const std::string code(engine::Languages()[i].code);
        OptionsMenu::OptionsMenuOption row{code};
        row.rect = &menu.texts[i]->GetObject();
        row.activateEvent = [self, code] {
            if (LanguageMenu* m = self.Get()) m->SetLanguage(code);
        };
        list.AddOption(std::move(row));
    }
    return menu;
}

namespace {
// The actions the remapping page lists, each with its label's term.
constexpr std::pair<std::string_view, std::string_view> kRemapActions[] = {
    {"jump", "UI_ACTION_JUMP"}, {"attack", "UI_ACTION_ATTACK"}, {"fire", "UI_ACTION_RELIC"}, {"left", "UI_ACTION_LEFT"},
    {"right", "UI_ACTION_RIGHT"}, {"up", "UI_ACTION_UP"},      {"down", "UI_ACTION_DOWN"}, {"plus", "UI_ACTION_PAUSE"}};
// With the common gap of 16 the eleventh row would lie 160 below the first, the whole height of
// the page. Here it lies 110 below, at 58 - 110 = -52.
constexpr float kRemapRowGap = 11.0f;
constexpr float kRemapRowTop = 58.0f;

// Remembers the remapping page beside a controls page.
class ControlsPageLinks : public engine::Component {
public:
    engine::Handle<ControllerOptions> remap;
};

// `name` is one of the two constants of `ControllerOptions`, so both classes mean the same child.
// At x 56 and 84 the frames, 22 wide, leave 6 between them.
engine::SceneObject& RemapSymbol(engine::SceneObject& row, std::string_view name, float x)
{
    engine::SceneObject& o = row.CreateChild(std::string(name));
    engine::RectOf(o).SetAnchoredPosition({x, 0.0f});
    engine::RectOf(o).SetSizeDelta({20.0f, 9.0f});
    o.AddComponent<engine::UiImage>().SetRaycastTarget(false);
    engine::SceneObject& frame = o.CreateChild("Frame");
    engine::RectOf(frame).SetSizeDelta({22.0f, 10.0f});
    frame.AddComponent<engine::UiImage>().SetColor({1.0f, 1.0f, 1.0f, 0.15f});
    return o;
}

ControllerOptions& BuildRemapPage(engine::SceneObject& parent, std::function<void()> onBack)
{
    engine::SceneObject& page = PagePanel(parent, "Remap page");
    OptionsMenu& list = PageList(page, std::move(onBack));
    ControllerOptions& options = page.AddComponent<ControllerOptions>();
    options.m_OptionsMenu = &list;
    const engine::Handle<ControllerOptions> self(&options);
    // These take rows 0 to 2, so their number must equal `kFirstActionRow`. Adding a command means
    // raising that constant too.
    const std::pair<std::string_view, void (ControllerOptions::*)()> commands[] = {
        {"UI_REMAP_ONE", &ControllerOptions::EditSingle},
        {"UI_REMAP_ALL", &ControllerOptions::EditAll},
        {"UI_REMAP_DEFAULTS", &ControllerOptions::SetToDefault}};
    auto placeRow = [](OptionsMenu::OptionsMenuOption& row, int index) {
        engine::RectOf(*row.rect).SetAnchoredPosition({0.0f, kRemapRowTop - kRemapRowGap * static_cast<float>(index)});
    };
    int index = 0;
    for (const auto& [term, command] : commands) {
        // A plain copy: before C++20 a lambda cannot capture a structured binding.
        auto op = command;
        placeRow(PageRow(list, page, term, index, [self, op] {
                     if (ControllerOptions* o = self.Get()) (o->*op)();
                 }),
                 index);
        ++index;
    }
    for (const auto& [action, term] : kRemapActions) {
        // Counts the command rows too: jump gets 3 and plus gets 10.
        const int rowIndex = index;
        OptionsMenu::OptionsMenuOption& row = PageRow(list, page, term, index, [self, rowIndex] {
            if (ControllerOptions* o = self.Get()) o->ActivateAction(rowIndex);
        });
        placeRow(row, index);
        // `PageRow` named the object after its term, so the rename has to follow it:
        // "UI_ACTION_JUMP" becomes "jump".
        row.rect->SetName(std::string(action));   // the row's object names its action
        RemapSymbol(*row.rect, ControllerOptions::kFirstInputName, kValueX - 14.0f);
        RemapSymbol(*row.rect, ControllerOptions::kSecondInputName, kValueX + 14.0f);
        engine::TextLabel& prompt = PageText(*row.rect, "Prompt", {kValueX, 0.0f}, 80.0f, "");
        Localize::Term(prompt, "UI_REMAP_PRESS");
        prompt.GetObject().SetActive(false);
        ++index;
    }
    // 3 commands and 8 actions make 11, replacing the default of 9.
    options.total = index;
    NavigationInfo& nav = NavigationInfo::Build(page, NavigationInfo::NAV_INFO::OK_BACK);
    engine::RectOf(nav.GetObject()).SetAnchoredPosition({0.0f, -72.0f});
    options.m_NavInfo = &nav;
    engine::SceneObject& pad = page.CreateChild("Controller image");
    engine::RectOf(pad).SetAnchoredPosition({-110.0f, 0.0f});
    engine::RectOf(pad).SetSizeDelta({40.0f, 24.0f});
    pad.AddComponent<engine::UiImage>().SetColor({0.3f, 0.3f, 0.35f, 1.0f});
    pad.SetActive(false);
    options.controllerImage = &pad;
    return options;
}
} // namespace

ControlOptions& BuildControls(engine::SceneObject& parent, std::function<void()> onBack)
{
    engine::SceneObject& page = PagePanel(parent, "Controls page");
    OptionsMenu& list = PageList(page, std::move(onBack));
    ControlOptions& controls = page.AddComponent<ControlOptions>();
    controls.m_OptionsMenu = &list;
    const engine::Handle<ControlOptions> self(&controls);
    const engine::Handle<engine::SceneObject> pageHandle(&page);
    // The remapping page is a child of `parent`, not of `page`: `page` is hidden while remapping
    // is open, and a child would be hidden along with it. Its back action finds it through
    // `ControlsPageLinks` when pressed, since the remapping page does not exist yet when the
    // callback is made.
    ControllerOptions& remap = BuildRemapPage(parent, [pageHandle] {
        if (engine::SceneObject* p = pageHandle.Get()) {
            if (ControlsPageLinks* links = p->GetComponent<ControlsPageLinks>(); links && links->remap) links->remap->GetObject().SetActive(false);
            p->SetActive(true);
        }
    });
    page.AddComponent<ControlsPageLinks>().remap = &remap;
    OptionsMenu::OptionsMenuOption& gamepad = PageRow(list, page, "UI_CONTROLLER", 0, [self] {
        if (ControlOptions* c = self.Get()) c->ChangeControlType();
    });
    engine::TextLabel& enabled = PageText(*gamepad.rect, "Value", {kValueX, 0.0f}, 120.0f, "");
    enabled.SetColor(kValueColor);
    controls.m_ControllerEnabledTxt = &enabled;
    PageRow(list, page, "UI_SWAP_CONFIRM_CANCEL", 1, [self] {
        if (ControlOptions* c = self.Get()) c->SwitchConfirmCancelInput();
    });
    const engine::Handle<ControllerOptions> remapHandle(&remap);
    // Makes the callback for one device. Both pages are tested before either is touched, so the
    // controls page is not hidden with nothing to replace it.
    auto openRemap = [pageHandle, remapHandle](int type) {
        return [pageHandle, remapHandle, type] {
            ControllerOptions* r = remapHandle.Get();
            engine::SceneObject* p = pageHandle.Get();
            if (!r || !p) return;
            p->SetActive(false);
            r->Open(type);
        };
    };
    PageRow(list, page, "UI_REMAP_KEYBOARD", 2, openRemap(0));
    PageRow(list, page, "UI_REMAP_CONTROLLER", 3, openRemap(1));
    return controls;
}

// Only for a `ControlOptions` made by `BuildControls`, which adds the link, and only while the
// remapping page exists: neither pointer is tested.
ControllerOptions& RemapPageOf(const ControlOptions& controls)
{
    return *controls.GetObject().GetComponent<ControlsPageLinks>()->remap;
}

AccessibilityMenu& BuildAccessibility(engine::SceneObject& parent, std::function<void()> onBack)
{
    using Row = IAccessibilityMenuView::Row;
    engine::SceneObject& page = PagePanel(parent, "Accessibility page");
    OptionsMenu& list = PageList(page, std::move(onBack));
    auto& view = page.AddComponent<AccessibilityPageView>();
    AccessibilityMenu& menu = page.AddComponent<AccessibilityMenu>();
    menu.SetView(&view);
    const engine::Handle<AccessibilityPageView> viewHandle(&view);
    const std::pair<Row, std::string_view> rows[] = {{Row::EXTRA_PIPS, "UI_ACCESS_EXTRA_PIPS"}, {Row::FOOD, "UI_ACCESS_FOOD"},
                                                    {Row::GEMS, "UI_ACCESS_GEMS"},         {Row::DAMAGE, "UI_ACCESS_DAMAGE"},
                                                    {Row::SPEED, "UI_ACCESS_SPEED"}};
    int index = 0;
    for (const auto& [row, term] : rows) {
        OptionsMenu::OptionsMenuOption& option = PageRow(list, page, term, index++, {});
        // Widgets are filed under the `Row` value, not the place on the page, so the table above
        // can be reordered freely.
        AccessibilityPageView::RowWidgets& w = view.m_Rows[static_cast<size_t>(row)];
        // Has to come before the other texts are added: at this point the row's label is the only
        // one to find.
        w.label = option.rect->GetComponentInChildren<engine::TextLabel>();
        w.left = &PageText(*option.rect, "Left", {kValueX - 30.0f, 0.0f}, 12.0f, "<");
        w.value = &PageText(*option.rect, "Value", {kValueX, 0.0f}, 50.0f, "");
        w.right = &PageText(*option.rect, "Right", {kValueX + 30.0f, 0.0f}, 12.0f, ">");
        const Row r = row;
        // The press is only noted in the view; select does nothing on these rows, as their action
        // is empty.
        option.leftEvent = [viewHandle, r] {
            if (AccessibilityPageView* v = viewHandle.Get()) v->Press(r, -1);
        };
        option.rightEvent = [viewHandle, r] {
            if (AccessibilityPageView* v = viewHandle.Get()) v->Press(r, +1);
        };
    }
    const engine::Handle<AccessibilityMenu> menuHandle(&menu);
    OptionsMenu::OptionsMenuOption& shake = PageRow(list, page, "UI_SCREENSHAKE", index++, {});
    engine::Toggle& toggle = ToggleBox(*shake.rect);
    view.m_Screenshake = &toggle;
    // Passes the menu the opposite of what the box shows, without flipping the box here;
    // `SetScreenshakeToggle` is the view's way to do that.
    shake.activateEvent = [menuHandle, viewHandle] {
        AccessibilityMenu* m = menuHandle.Get();
        AccessibilityPageView* v = viewHandle.Get();
        if (m && v && v->m_Screenshake) m->SetScreenshake(!v->m_Screenshake->IsOn());
    };
    // After five assists and the screen-shake row `index` is 6, which puts the warning at 50 - 96
    // - 4 = -50.
    engine::TextLabel& warning = PageText(page, "Warning", {0.0f, kPageRowTop - kPageRowGap * static_cast<float>(index) - 4.0f}, 200.0f, "");
    Localize::Term(warning, "UI_ACCESS_WARNING");
    warning.SetColor(kValueColor);
    view.m_Warning = &warning.GetObject();
    return menu;
}

} // namespace SettingsPages
