/*
 * Builds the pause menu in code and then runs it: the gear, options and missions tabs, the pages
 * that open over the options list, and the opening and closing clips. Build makes the parts in
 * drawing order and ties the rows to the menu through handles. Enabling the menu opens the gear
 * tab, and OnUpdate then steps the clip and reads the tab keys, touch buttons and device changes.
 * A page over the options list stores the selected row, hides and locks the list, and undoes this
 * on the way back. Closing goes through CloseAnim, whose end clip calls CloseMenu to save and
 * switch the menu off.
 */
#include "ui/pause/PauseMenu.hpp"

#include "foundation/text/Localize.hpp"
#include "ui/settings/SettingsPages.hpp"
#include "ui/settings/ControllerOptions.hpp"
#include "ui/settings/GameplaySettings.hpp"
#include "ui/touch/MobileControlsPopup.hpp"
#include "save/AccessibilityMenu.hpp"
#include "save/LanguageMenu.hpp"
#include "save/VideoOptions.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/text/ArabicHelper.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/sound/SubscribeSoundManagerToMe.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/SliderController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/map/GearMenuMapView.hpp"
#include "ui/pause/GearMenu.hpp"
#include "ui/pause/MissionsMenu.hpp"
#include "ui/pause/RunMenus.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/popups/GenericMessagePopup.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/screens/CompendiumUI.hpp"
#include "ui/screens/DiggingLogBubbles.hpp"
#include "ui/screens/DiggingLogUI.hpp"
#include "ui/screens/FeatsUI.hpp"
#include <algorithm>
#include <cctype>
#include "ui/widgets/NavigationInfo.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
constexpr float kMenuVolume = 0.7f;
// Larger than kMenuSize both ways: half its height is 140, so a covering list reaches past the tab
// names at y = 82.
constexpr engine::Vec2 kCoverSize{380.0f, 280.0f};
constexpr engine::Vec2 kMenuSize{300.0f, 200.0f};
constexpr engine::Color kBackground{0.06f, 0.05f, 0.09f, 0.9f};
constexpr engine::Color kOpenTab{1.0f, 0.9f, 0.5f, 1.0f};
constexpr engine::Color kClosedTab{0.55f, 0.55f, 0.6f, 1.0f};
constexpr engine::Color kSelection{1.0f, 1.0f, 1.0f, 0.12f};
// The bar reaches a little past the row's ends, so a left-aligned row's text starts inside it.
constexpr engine::Vec2 kSelectionMargin{4.0f, 1.0f};
constexpr float kTabY = 82.0f;
constexpr float kTabGap = 90.0f;
constexpr float kRowGap = 20.0f;
// From 40 down to -60 is a span of 100, which takes six rows at the full gap of 20. StackShownRows
// works out its columns from these limits.
constexpr float kRowTop = 40.0f;
constexpr float kRowBottom = -60.0f;   // the lowest row stays above the prompts
constexpr float kTextSize = 10.0f;
constexpr float kLogTop = 95.0f;   // the digging log's first line, just under the panel's top edge
constexpr engine::Vec2 kNavInfoPosition{130.0f, -82.0f};
constexpr engine::Vec2 kMapPosition{70.0f, -62.0f};

constexpr std::string_view kTabTerms[3] = {"UI_TAB_GEAR", "UI_TAB_OPTIONS", "UI_TAB_MISSIONS"};
constexpr std::string_view kMusicTerm = "UI_MUSIC";
constexpr std::string_view kEffectsTerm = "UI_SOUND_EFFECTS";
constexpr std::string_view kQuickRestartTerm = "UI_QUICK_RESTART";
constexpr std::string_view kBackToSurfaceTerm = "UI_BACK_TO_SURFACE";
constexpr std::string_view kBackToTitleTerm = "UI_BACK_TO_TITLE";
constexpr std::string_view kRunLostTerm = "UI_RUN_WILL_BE_LOST";
constexpr std::string_view kWellExitTerm = "UI_WELL_EXIT_CONFIRM";
constexpr std::string_view kCloseMenuEvent = "CloseMenu";
constexpr std::string_view kGameplayTerm = "UI_GAMEPLAY";
constexpr std::string_view kVideoTerm = "UI_VIDEO";
constexpr std::string_view kLanguageTerm = "UI_LANGUAGE";
constexpr std::string_view kAccessibilityTerm = "UI_ACCESSIBILITY";
constexpr std::string_view kControlsTerm = "UI_CONTROLS";
constexpr std::string_view kCompendiumTerm = "UI_COMPENDIUM";
constexpr std::string_view kDiggingLogTerm = "UI_DIGGING_LOG";
constexpr std::string_view kFeatsTerm = "UI_FEATS";
// A row names what it does; the pop-up it opens asks the question ("UI_QUIT_GAME").
constexpr std::string_view kQuitTerm = "UI_QUIT";

// An empty term leaves the label without a translation, for callers that write the text
// themselves. The label takes no raycasts.
engine::TextLabel& AddText(engine::SceneObject& parent, std::string name, engine::Vec2 pos, std::string_view term)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta({kMenuSize.x - 40.0f, kTextSize + 8.0f});
    r.SetAnchoredPosition(pos);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(kTextSize);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    if (!term.empty()) Localize::Term(label, term);
    return label;
}

// The rows the platform shows, stacked from the top with no gap where a hidden row was; a list too
// long for one column between the tabs and the prompts takes two, read down the left one first.
void StackShownRows(OptionsMenu& list)
{
    // Only rows whose own object is active are placed, so a row hidden for this platform, stage or
    // tutorial state takes up no place.
    std::vector<engine::SceneObject*> shown;
    for (const OptionsMenu::OptionsMenuOption& row : list.options) {
        if (row.rect && row.rect->ActiveSelf()) shown.push_back(row.rect.Get());
    }
    if (shown.empty()) return;
    const float span = kRowTop - kRowBottom;
    // Up to six rows stay in one column. Seven or more are split in half with the odd one on the
    // left: 13 rows give 7 and 6.
    const size_t perColumn = span / kRowGap + 1.0f >= static_cast<float>(shown.size()) ? shown.size() : (shown.size() + 1) / 2;
    const size_t columns = (shown.size() + perColumn - 1) / perColumn;
    // The gap shrinks when a column would pass the lower limit. With 7 rows in a column it is 100
    // / 6, about 16.7, instead of 20. A single row skips the division, which would be by zero.
    const float gap = perColumn > 1 ? std::min(kRowGap, span / static_cast<float>(perColumn - 1)) : kRowGap;
    const float width = (kMenuSize.x - 40.0f) / static_cast<float>(columns);
    // Arabic reads the columns from the right.
    const float side = ArabicHelper::IsArabic() ? -1.0f : 1.0f;
    for (size_t i = 0; i < shown.size(); ++i) {
        const size_t column = i / perColumn;
        // Two columns are 130 wide and centred at x = -65 and 65, with the signs swapped in
        // Arabic. Each row is 8 narrower than its column, which keeps the two apart.
        const float x = columns == 1 ? 0.0f : side * ((static_cast<float>(column) + 0.5f) * width - (kMenuSize.x - 40.0f) / 2.0f);
        engine::RectTransform& r = engine::RectOf(*shown[i]);
        r.SetSizeDelta({columns == 1 ? width : width - 8.0f, kTextSize + 8.0f});
        r.SetAnchoredPosition({x, kRowTop - gap * static_cast<float>(i % perColumn)});
    }
}

// A list with one row per term; the selection frame is a dim bar behind the selected row.
OptionsMenu& AddList(engine::SceneObject& parent, std::string name, const std::vector<std::pair<std::string_view, std::function<void()>>>& rows)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    // Each list starts switched off; its owner shows it, or switches it on within a holder that is
    // itself hidden.
    o.SetActive(false);
    engine::RectOf(o).SetSizeDelta({kMenuSize.x, kMenuSize.y - 40.0f});
    auto& list = o.AddComponent<OptionsMenu>();
    engine::SceneObject& frame = o.CreateChild("Selection rect");
    engine::RectOf(frame).SetSizeDelta({kMenuSize.x - 60.0f, kTextSize + 8.0f});
    auto& frameImage = frame.AddComponent<engine::UiImage>();
    frameImage.SetColor(kSelection);
    frameImage.SetRaycastTarget(false);
    list.selectionRect = &frame;
    list.selectionRectOffsetMin = {-kSelectionMargin.x, -kSelectionMargin.y};
    list.selectionRectOffsetMax = kSelectionMargin;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The row's name is its term, and later steps find rows by comparing that name with the
        // term constants. The positions set here are provisional, as StackShownRows places the
        // shown rows again.
        OptionsMenu::OptionsMenuOption row{std::string(rows[i].first)};
        row.rect = &AddText(o, row.name, {0.0f, kRowTop - kRowGap * static_cast<float>(i)}, rows[i].first).GetObject();
        row.activateEvent = rows[i].second;
        list.AddOption(std::move(row));
    }
    // Runs the stacking again whenever the list reports its rows shown, because which rows are
    // visible can change between openings. A list without rows of its own needs no stacking.
    if (!rows.empty()) list.onRowsShown = [](OptionsMenu& l) { StackShownRows(l); };
    return list;
}
// A screen opened over the options tab covers the whole menu and needs no selection bar of its own.
void CoverPanel(OptionsMenu& list)
{
    engine::RectOf(list.GetObject()).SetSizeDelta(kCoverSize);
    auto& background = list.GetObject().AddComponent<engine::UiImage>();
    background.SetColor(kBackground);
    // Only the frame's image is switched off. The object stays, since the list still points to it
    // as its selection frame.
    if (engine::SceneObject* frame = list.selectionRect.Get()) {
        if (auto* image = frame->GetComponent<engine::UiImage>()) image->SetEnabled(false);
    }
}
} // namespace

namespace {
// The music and effects rows: each row carries a slider bound to the sound settings; left and right
// step it, and the row shows the value.
void AddVolumeRows(PauseMenu& menu, OptionsMenu& list, size_t canvasSlot)
{
    using Binder = SubscribeSoundManagerToMe;
    for (size_t row = 0; row < list.options.size(); ++row) {
        const bool music = list.options[row].name == kMusicTerm;
        engine::SceneObject* rect = list.options[row].rect.Get();
        // Rows other than music and effects are passed over, so the whole options list can be
        // handed in.
        if (!rect || (!music && list.options[row].name != kEffectsTerm)) continue;
        auto& slider = rect->AddComponent<engine::Slider>();
        auto& step = rect->AddComponent<SliderController>();
        auto& binder = rect->AddComponent<Binder>();
        // The binder ties the slider to one of the two volumes. UpdateVolumeTexts later reads the
        // same control type to choose the row's name, so slider, binder and label must share one
        // object.
        binder.controlType = music ? Binder::music : Binder::effects;
        binder.inputType = Binder::slider;
        binder.m_Slider = &slider;
        engine::Handle<SliderController> stepHandle(&step);
        list.options[row].rightEvent = [stepHandle] {
            if (SliderController* c = stepHandle.Get()) c->Increase();
        };
        list.options[row].leftEvent = [stepHandle] {
            if (SliderController* c = stepHandle.Get()) c->Decrease();
        };
        menu.m_VolumeSliders.push_back(&slider);
        // Slot 0 is the standard list and slot 1 the touch list. The canvas is looked up on the
        // root object and may be missing, in which case the sliders are registered with the menu
        // alone.
        if (UICanvas* ui = rect->Root().GetComponent<UICanvas>(); ui && canvasSlot < ui->m_MusicSliders.size()) {
            (music ? ui->m_MusicSliders : ui->m_EffectsSliders)[canvasSlot] = &slider;
        }
    }
}
} // namespace

// Writes the name and percentage again on each frame the menu runs, so a change of volume or
// language shows without any event. The binder is used unchecked because AddVolumeRows adds one
// before it stores a slider.
void PauseMenu::UpdateVolumeTexts()
{
    for (const auto& s : m_VolumeSliders) {
        engine::Slider* slider = s.Get();
        auto* label = slider ? slider->GetObject().GetComponent<engine::TextLabel>() : nullptr;
        if (!label) continue;
        const bool music = slider->GetObject().GetComponent<SubscribeSoundManagerToMe>()->controlType == SubscribeSoundManagerToMe::music;
        label->SetText(engine::Localization::Translate(music ? kMusicTerm : kEffectsTerm) + " " +
                       std::to_string(SubscribeSoundManagerToMe::VolumeToPercent(slider->Value())) + "%");
    }
}

namespace {
using Row = std::pair<std::string_view, std::function<void()>>;

// Asks for the game to be resumed rather than hiding the menu itself. It serves the resume row and
// the back event of the gear, options and missions lists.
std::function<void()> ResumeAction(engine::Handle<PauseMenu> self)
{
    return [self] {
        if (PauseMenu* m = self.Get()) m->CloseEvent();
    };
}

// A settings page's row: opens the page over the options list.
template <class Page>
std::function<void()> OpenPageAction(engine::Handle<PauseMenu> self, engine::Handle<Page> PauseMenu::*member)
{
    // The member pointer is followed when the row is used, not when it is built, so the page may
    // be built later. A missing page leaves the options list untouched.
    return [self, member] {
        PauseMenu* m = self.Get();
        auto* page = m ? (m->*member).Get() : nullptr;
        if (page) m->OpenSettingsPage(&page->GetObject());
    };
}

// A way out of the run: the row opens its sub-menu, which leaves at once.
template <class Menu>
std::function<void()> OpenSubMenuAction(engine::Handle<PauseMenu> self, engine::Handle<Menu> PauseMenu::*member, void (Menu::*enter)())
{
    return [self, member, enter] {
        PauseMenu* m = self.Get();
        auto* sub = m ? (m->*member).Get() : nullptr;
        if (!sub) return;
        // The sub-menu's object has to be active before its entry method runs, as these objects
        // are built switched off.
        sub->GetObject().SetActive(true);
        (sub->*enter)();
    };
}

// The tabs' places: gear, options, missions from the left, or from the right in Arabic.
engine::Vec2 TabPosition(size_t i)
{
    // Tab indexes 0, 1 and 2 stand at x = -90, 0 and 90. In Arabic the sign flips, so gear is at
    // 90 and options stays in the middle.
    const float side = ArabicHelper::IsArabic() ? -1.0f : 1.0f;
    return {side * kTabGap * (static_cast<float>(i) - 1.0f), kTabY};
}

// The three tab names, each as an open and a closed look.
void BuildTabs(PauseMenu& menu, engine::SceneObject& root)
{
    // Both looks of a tab lie on the same spot, and SetTabLooks shows exactly one of them. The
    // index must match the order of TAB, which is compared with it there.
    for (size_t i = 0; i < 3; ++i) {
        const engine::Vec2 pos = TabPosition(i);
        engine::TextLabel& open = AddText(root, "Tab open " + std::to_string(i), pos, kTabTerms[i]);
        open.SetColor(kOpenTab);
        engine::TextLabel& closed = AddText(root, "Tab closed " + std::to_string(i), pos, kTabTerms[i]);
        closed.SetColor(kClosedTab);
        menu.m_TabOpen[i] = &open.GetObject();
        menu.m_TabClosed[i] = &closed.GetObject();
    }
}

// The ways out of the run, each a sub-menu its option row opens.
void BuildExitMenus(PauseMenu& menu, engine::SceneObject& root)
{
    engine::SceneObject& quickRestart = root.CreateChild("Quick restart menu");
    // Switched off before its component is added, so the sub-menu is not enabled while the menu is
    // being built.
    quickRestart.SetActive(false);
    menu.m_QuickRestartMenu = &quickRestart.AddComponent<QuickRestartMenu>();
    menu.m_QuickRestartMenu->m_RebuyLoadoutPopupParent = &root;
    engine::SceneObject& surface = root.CreateChild("Return to surface menu");
    surface.SetActive(false);
    menu.m_ReturnToSurfaceMenu = &surface.AddComponent<ReturnToSurfaceMenu>();
    engine::SceneObject& title = root.CreateChild("Return to title menu");
    title.SetActive(false);
    menu.m_ReturnToTitlescreenMenu = &title.AddComponent<ReturnToTitlescreenMenu>();
    menu.m_ReturnToTitlescreenMenu->m_InRunWarning = &AddText(title, "In-run warning", {0.0f, -98.0f}, kRunLostTerm).GetObject();
    // These three join the list that HideSubMenus clears but not the one that blocks tab cycling,
    // unlike the settings pages and covering screens.
    for (engine::SceneObject* sub : {&quickRestart, &surface, &title}) menu.m_OptionsSubMenus.emplace_back(sub);
}

// The settings pages of the options tab; back on each returns to the options list.
void BuildSettingsPages(PauseMenu& menu, engine::SceneObject& root)
{
    const engine::Handle<PauseMenu> self(&menu);
    // All pages share this back action. OpenSettingsPage with a null page hides whichever page is
    // open and brings back the options list.
    const auto closePage = [self] {
        if (PauseMenu* m = self.Get()) m->OpenSettingsPage(nullptr);
    };
    menu.m_GameplayPage = &SettingsPages::BuildGameplay(root, closePage);
    menu.m_VideoPage = &SettingsPages::BuildVideo(root, closePage);
    menu.m_LanguagePage = &SettingsPages::BuildLanguage(root, closePage);
    menu.m_MobileLanguagePage = &SettingsPages::BuildLanguage(root, closePage);
    menu.m_AccessibilityPage = &SettingsPages::BuildAccessibility(root, closePage);
    menu.m_ControlsPage = &SettingsPages::BuildControls(root, closePage);
    // The remapping page belongs to the controls page, so the controls page must be built first.
    menu.m_RemapPage = &SettingsPages::RemapPageOf(*menu.m_ControlsPage);
    engine::SceneObject* pages[] = {&menu.m_GameplayPage->GetObject(), &menu.m_VideoPage->GetObject(),
                                    &menu.m_LanguagePage->GetObject(), &menu.m_MobileLanguagePage->GetObject(),
                                    &menu.m_AccessibilityPage->GetObject(), &menu.m_ControlsPage->GetObject(),
                                    &menu.m_RemapPage->GetObject()};
    // Registered twice: once so that a tab change or the closing of the menu hides the page, and
    // once so that the tabs cannot be cycled while it is open.
    for (engine::SceneObject* page : pages) {
        menu.m_OptionsSubMenus.emplace_back(page);
        menu.m_SubmenusPreventingTabCycling.emplace_back(page);
    }
}

// The well-exit confirmation: back to the surface, quit, or back to the options list.
void BuildWellExitConfirm(PauseMenu& menu, engine::SceneObject& root)
{
    const engine::Handle<PauseMenu> self(&menu);
    engine::SceneObject& wellExit = root.CreateChild("Well exit confirm");
    wellExit.SetActive(false);
    engine::RectOf(wellExit).SetSizeDelta({kMenuSize.x, kMenuSize.y - 40.0f});
    AddText(wellExit, "Question", {0.0f, 62.0f}, kWellExitTerm);
    auto closeWellExit = [self] {
        if (PauseMenu* m = self.Get()) m->CloseWellExitConfirm();
    };
    auto wellExitSurface = [self] {
        PauseMenu* m = self.Get();
        ReturnToSurfaceMenu* surface = m ? m->m_ReturnToSurfaceMenu.Get() : nullptr;
        if (surface) surface->ReturnToSurface();
    };
    auto wellExitQuit = [self] {
        if (PauseMenu* m = self.Get()) m->ExitGame();
    };
    OptionsMenu& wellExitList =
        AddList(wellExit, "Well exit list", {{kBackToSurfaceTerm, wellExitSurface}, {kQuitTerm, wellExitQuit}, {"UI_BACK", closeWellExit}});
    // AddList leaves its list switched off. This one is turned on for good because the hidden
    // holder decides whether it is seen.
    wellExitList.GetObject().SetActive(true);
    wellExitList.backEvent = closeWellExit;
    menu.m_WellExitGameConfrimPopup = &wellExit;
    menu.m_WellExitGameConfirmList = &wellExitList;
    menu.m_OptionsSubMenus.emplace_back(&wellExit);
    menu.m_SubmenusPreventingTabCycling.emplace_back(&wellExit);
}

// The touch close button in the corner, and the developer's button (hidden at each opening).
void BuildCornerButtons(PauseMenu& menu, engine::SceneObject& root)
{
    // The holder, not the button, is what UpdateTouchCloseButtons shows and hides, and the
    // holder's name and size are what it tests. A button placed directly on the menu root would
    // put the whole menu to that test.
    engine::SceneObject& closeHolder = root.CreateChild("Touch close");
    engine::RectOf(closeHolder).SetSizeDelta({24.0f, 24.0f});
    engine::RectOf(closeHolder).SetAnchoredPosition({kMenuSize.x / 2.0f - 14.0f, kMenuSize.y / 2.0f - 14.0f});
    engine::SceneObject& closeButton = closeHolder.CreateChild("Close button");
    engine::RectOf(closeButton).SetSizeDelta({24.0f, 24.0f});
    auto& closeImage = closeButton.AddComponent<engine::UiImage>();
    closeImage.SetSprite(engine::SpriteLibrary::Get("ui touch back"));
    menu.m_TouchCloseButtons.emplace_back(&closeButton.AddComponent<SimpleButton>());
    engine::SceneObject& debug = root.CreateChild("Debug button");
    engine::RectOf(debug).SetSizeDelta({16.0f, 16.0f});
    engine::RectOf(debug).SetAnchoredPosition({-kMenuSize.x / 2.0f + 10.0f, -kMenuSize.y / 2.0f + 10.0f});
    debug.AddComponent<engine::UiImage>();
    menu.m_DebugButton = &debug.AddComponent<SimpleButton>();
}

// The options tab's two lists (standard and touch): resume, the volumes, the compendium and the
// digging log, the ways out and the settings pages.
void BuildOptionsLists(PauseMenu& menu, engine::SceneObject& root)
{
    const engine::Handle<PauseMenu> self(&menu);
    auto quit = [self] {
        if (PauseMenu* m = self.Get()) m->QuitGamePopout();
    };
    auto openCompendium = [self] {
        if (PauseMenu* m = self.Get()) m->OpenCompendium();
    };
    auto openDiggingLog = [self] {
        if (PauseMenu* m = self.Get()) m->OpenDiggingLog();
    };
    // Rows are made once and copied into both lists, so their actions must not depend on which
    // list they are used from. Rows that differ on touch are changed after the lists exist.
    const Row resumeRow{"UI_RESUME", ResumeAction(self)};
    const Row quickRestartRow{kQuickRestartTerm, OpenSubMenuAction(self, &PauseMenu::m_QuickRestartMenu, &QuickRestartMenu::QuickRestart)};
    const Row compendiumRow{kCompendiumTerm, openCompendium};
    const Row diggingLogRow{kDiggingLogTerm, openDiggingLog};
    const Row featsRow{kFeatsTerm, [self] {
        if (PauseMenu* m = self.Get()) m->OpenFeats();
    }};
    const Row surfaceRow{kBackToSurfaceTerm, OpenSubMenuAction(self, &PauseMenu::m_ReturnToSurfaceMenu, &ReturnToSurfaceMenu::ReturnToSurface)};
    const Row titleRow{kBackToTitleTerm,
                       OpenSubMenuAction(self, &PauseMenu::m_ReturnToTitlescreenMenu, &ReturnToTitlescreenMenu::ReturnToTitlescreen)};
    const Row quitRow{kQuitTerm, quit};
    // The volume rows have no activate action; AddVolumeRows gives them left and right steps.
    const Row musicRow{kMusicTerm, {}};
    const Row effectsRow{kEffectsTerm, {}};
    const std::vector<Row> settingsRows = {{kGameplayTerm, OpenPageAction(self, &PauseMenu::m_GameplayPage)},
                                           {kVideoTerm, OpenPageAction(self, &PauseMenu::m_VideoPage)},
                                           {kLanguageTerm, OpenPageAction(self, &PauseMenu::m_LanguagePage)},
                                           {kControlsTerm, OpenPageAction(self, &PauseMenu::m_ControlsPage)},
                                           {kAccessibilityTerm, OpenPageAction(self, &PauseMenu::m_AccessibilityPage)}};
    // The compendium (which the mementos open) is the third row and the digging log, shown once the
    // tutorial is passed, the fourth; on touch the log is the third.
    std::vector<Row> optionRows = {resumeRow, musicRow, compendiumRow, diggingLogRow, effectsRow,
                                   quitRow, titleRow, quickRestartRow, surfaceRow};
    // The order counts: ApplyTutorialRows and the mementos request reach rows by fixed index.
    // Moving the compendium or digging log here means changing kMementosRow, kTutorialRow or
    // kMobileTutorialRow to match.
    std::vector<Row> mobileOptionRows = {resumeRow, compendiumRow, diggingLogRow, musicRow, effectsRow,
                                         quitRow, titleRow, quickRestartRow, surfaceRow};
    optionRows.insert(optionRows.end(), settingsRows.begin(), settingsRows.end());
    mobileOptionRows.insert(mobileOptionRows.end(), settingsRows.begin(), settingsRows.end());
    // The feats come last, so the rows above keep the places players (and scripted runs) know.
    optionRows.push_back(featsRow);
    mobileOptionRows.push_back(featsRow);
    menu.m_OptionsMenu = &AddList(root, "Options menu", optionRows);
    menu.m_MobileOptionsMenu = &AddList(root, "Mobile options menu", mobileOptionRows);
    // A restart and the way back up only make sense inside a run.
    for (OptionsMenu* list : {menu.m_OptionsMenu.Get(), menu.m_MobileOptionsMenu.Get()}) {
        for (OptionsMenu::OptionsMenuOption& row : list->options) {
            row.hideInOverworld = row.name == kQuickRestartTerm || row.name == kBackToSurfaceTerm;
        }
    }
    for (OptionsMenu::OptionsMenuOption& row : menu.m_MobileOptionsMenu->options) {
        // Replaces the shared action in the touch list only, so the language row opens the touch
        // language page.
        if (row.name == kLanguageTerm) row.activateEvent = OpenPageAction(self, &PauseMenu::m_MobileLanguagePage);
        // On touch the controls row chooses between swipes and on-screen buttons.
        if (row.name == kControlsTerm) {
            row.activateEvent = [self] {
                PauseMenu* m = self.Get();
                UICanvas* ui = UICanvas::UI();
                if (m && ui && ui->m_MobileControlsPopup) ui->m_MobileControlsPopup->Open(m->m_MobileOptionsMenu.Get());
            };
        }
    }
    // The slot numbers pick each list's place among the canvas's sliders. AddVolumeRows finds the
    // rows by name, so it must run after AddList.
    AddVolumeRows(menu, *menu.m_OptionsMenu, 0);
    AddVolumeRows(menu, *menu.m_MobileOptionsMenu, 1);
}

// The missions tab: the quest list, the selected mission's texts, the completion and the game mode.
void BuildMissionsTab(PauseMenu& menu, engine::SceneObject& root)
{
    engine::SceneObject& missions = root.CreateChild("Missions menu");
    missions.SetActive(false);
    MissionsMenu& m = missions.AddComponent<MissionsMenu>();
    // On the tab's root, so MissionsMenu::SetIsInLeaderboardRun can fade the whole tab with one
    // value.
    m.canvasGroup = &missions.AddComponent<engine::CanvasGroup>();
    m.m_OptionsMenu = &missions.AddComponent<OptionsMenu>();
    m.m_OptionsMenu->backEvent = ResumeAction(&menu);
    m.m_QuestList = &missions.CreateChild("Quest list");
    m.m_Viewport = &missions.CreateChild("Viewport");
    engine::RectOf(*m.m_Viewport).SetSizeDelta({MissionsMenu::kWideViewport, 100.0f});
    m.m_Scrollbar = &missions.CreateChild("Scrollbar");
    m.m_EmptyText = &AddText(missions, "Empty text", {0.0f, 20.0f}, "UI_NO_MISSIONS").GetObject();
    m.m_CompletedSeal = &missions.CreateChild("Completed seal");
    // The title and its flourishes have a holder of their own because SelectMission moves the
    // title's parent. That keeps the three together and the rest of the tab still.
    engine::SceneObject& titleHolder = missions.CreateChild("Mission title holder");
    engine::RectOf(titleHolder).SetAnchoredPosition(MissionsMenu::kTitlePosition);
    m.m_MissionTitle = &AddText(titleHolder, "Mission title", {0.0f, 45.0f}, "");
    for (const float side : {-1.0f, 1.0f}) {
        engine::SceneObject& flourish = titleHolder.CreateChild(side < 0.0f ? "Flourish left" : "Flourish right");
        engine::RectOf(flourish).SetAnchoredPosition({side * 70.0f, 45.0f});
        engine::RectOf(flourish).SetSizeDelta({12.0f, 6.0f});
        flourish.AddComponent<engine::UiImage>().SetSprite(engine::SpriteLibrary::Get("mission title flourish"));
        // Hidden until SelectMission shows a quest, so an empty tab has no flourishes around a
        // blank title.
        flourish.SetActive(false);
        (side < 0.0f ? m.m_TitleFlourishLeft : m.m_TitleFlourishRight) = &flourish;
    }
    m.m_MissionHighscoreText = &AddText(missions, "Mission high score", {0.0f, -40.0f}, "");
    engine::SceneObject& portrait = missions.CreateChild("Mission portrait");
    engine::RectOf(portrait).SetAnchoredPosition({-110.0f, 20.0f});
    engine::RectOf(portrait).SetSizeDelta({32.0f, 32.0f});
    m.m_MissionNPCPortrait = &portrait.AddComponent<engine::UiImage>();
    portrait.SetActive(false);
    m.m_MissionDescription = &AddText(missions, "Mission description", {0.0f, 0.0f}, "");
    m.m_MissionProgressText = &AddText(missions, "Mission progress", {0.0f, -20.0f}, "");
    m.m_MissionPercent = &AddText(missions, "Mission percent", {0.0f, -60.0f}, "");
    m.m_GamemodeText = &AddText(missions, "Game mode", {0.0f, -75.0f}, "");
    // Shown over the see-through tab during daily and weekly runs, so it keeps its own opacity.
    engine::SceneObject& disabled = AddText(missions, "Disabled text", {0.0f, 0.0f}, MissionsMenu::kDisabledTerm).GetObject();
    disabled.AddComponent<engine::CanvasGroup>().SetIgnoreParentGroups(true);
    disabled.SetActive(false);
    m.disabledText = &disabled;
    menu.m_MissionMenu = &m;
}

// The compendium: a list of its eight categories over the screen, standard and touch; moving the
// selection shows a category.
void BuildCompendium(PauseMenu& menu, engine::SceneObject& root)
{
    const engine::Handle<PauseMenu> self(&menu);
    auto backFromCompendium = [self] {
        if (PauseMenu* m = self.Get()) m->CloseCompendium();
    };
    // Builds the standard screen first and the touch screen second, each with its own list,
    // categories and handles. OpenCompendium picks between them.
    for (const bool mobile : {false, true}) {
        std::vector<Row> categoryRows;
        for (std::string_view term : CompendiumUI::kCategoryTerms) categoryRows.push_back({term, {}});
        OptionsMenu& list = AddList(root, mobile ? "Compendium mobile menu" : "Compendium menu", categoryRows);
        CoverPanel(list);
        CompendiumUI& screen = CompendiumUI::Build(list.GetObject());
        screen.GetObject().SetActive(true);   // it opens and wipes with its list
        engine::Handle<CompendiumUI> screenHandle(&screen);
        // Left and right turn the categories; up and down belong to the category's own rows.
        list.customNavigation = true;
        engine::Handle<OptionsMenu> listHandle(&list);
        const int count = static_cast<int>(list.options.size());
        for (int i = 0; i < count; ++i) {
            OptionsMenu::OptionsMenuOption& row = list.options[static_cast<size_t>(i)];
            // The rows stay as the list's selectable entries even though their labels are blank.
            if (auto* label = row.rect->GetComponent<engine::TextLabel>()) label->SetText("");   // the tabs show the names
            auto show = [screenHandle, i] {
                if (CompendiumUI* c = screenHandle.Get()) c->ShowCategory(i);
            };
            row.selectEvent = show;
            row.activateEvent = show;
            auto turn = [listHandle, screenHandle, i, count](int dir) {
                OptionsMenu* l = listHandle.Get();
                if (!l) return;
                // Adding count before the remainder keeps the value from going negative. With
                // eight rows, left from row 0 gives (0 + 8 - 1) % 8 = 7, and right from row 7
                // gives 16 % 8 = 0.
                l->SetSelectionIndex((i + count + dir) % count);
                if (CompendiumUI* c = screenHandle.Get()) c->ShowCategory(l->SelectionIndex());
            };
            row.rightEvent = [turn] { turn(1); };
            row.leftEvent = [turn] { turn(-1); };
        }
        list.backEvent = backFromCompendium;
        (mobile ? menu.m_CompendiumMobileMenu : menu.m_CompendiumMenu) = &list;
        (mobile ? menu.m_CompendiumMobile : menu.m_Compendium) = &screen;
        menu.m_OptionsSubMenus.emplace_back(&list.GetObject());
        menu.m_SubmenusPreventingTabCycling.emplace_back(&list.GetObject());
    }
}

// A list that covers the options tab and its tabs; back (the menu's close) returns to the options list.
OptionsMenu& AddCoveringList(PauseMenu& menu, engine::SceneObject& root, std::string name, void (PauseMenu::*close)())
{
    const engine::Handle<PauseMenu> self(&menu);
    // Made without rows because the screen built on it brings its own; that also leaves it without
    // the stacking handler.
    OptionsMenu& list = AddList(root, std::move(name), {});
    CoverPanel(list);
    list.backEvent = [self, close] {
        if (PauseMenu* m = self.Get()) (m->*close)();
    };
    menu.m_OptionsSubMenus.emplace_back(&list.GetObject());
    menu.m_SubmenusPreventingTabCycling.emplace_back(&list.GetObject());
    return list;
}

// The lifetime digging log.
void BuildDiggingLog(PauseMenu& menu, engine::SceneObject& root)
{
    OptionsMenu& logList = AddCoveringList(menu, root, "Digging log menu", &PauseMenu::CloseDiggingLog);
    // Bubbles rise behind the log (drawn before it) from the panel's lower half.
    engine::SceneObject& bubbleLayer = logList.GetObject().CreateChild("Digging log bubbles");
    engine::SceneObject& leftLimit = bubbleLayer.CreateChild("left bubble limit");
    engine::SceneObject& rightLimit = bubbleLayer.CreateChild("right bubble limit");
    // The limits are opposite corners of the lower half: (-190, -140) and (190, 0).
    leftLimit.SetLocalPosition(engine::Vec3{-kCoverSize.x * 0.5f, -kCoverSize.y * 0.5f, 0.0f});
    rightLimit.SetLocalPosition(engine::Vec3{kCoverSize.x * 0.5f, 0.0f, 0.0f});
    auto& bubbles = bubbleLayer.AddComponent<DiggingLogBubbles>();
    bubbles.m_LeftBubbleLimit = &leftLimit;
    bubbles.m_RightBubbleLimit = &rightLimit;
    DiggingLogUI& log = DiggingLogUI::Build(logList.GetObject(), DiggingLogUI::DigLogType::Total, false);
    log.GetObject().SetActive(true);   // it fills itself each time its list opens
    // The log's column starts from its top edge: lowered so its title sits on the panel, not above it.
    if (engine::SceneObject* frame = log.GetObject().Parent() ? log.GetObject().Parent()->Parent() : nullptr) {
        engine::RectTransform& r = engine::RectOf(*frame);
        // Half the height is taken off so that the top edge, not the centre, lands at 95. A frame
        // 240 high goes to y = 95 - 120 = -25.
        r.SetAnchoredPosition({0.0f, kLogTop - r.SizeDelta().y / 2.0f});
    }
    menu.m_DiggingLogMenu = &logList;
    menu.m_DiggingLog = &log;
}

// The feats screen.
void BuildFeats(PauseMenu& menu, engine::SceneObject& root)
{
    OptionsMenu& featsList = AddCoveringList(menu, root, "Feats menu", &PauseMenu::CloseFeats);
    FeatsUI& feats = FeatsUI::Build(featsList.GetObject());
    feats.GetObject().SetActive(true);   // it makes its rows each time its list opens
    menu.m_FeatsMenu = &featsList;
    menu.m_Feats = &feats;
}

// The prompts bar, which the remapping page shares.
void BuildNavigationBar(PauseMenu& menu, engine::SceneObject& root)
{
    NavigationInfo& nav = NavigationInfo::Build(root, NavigationInfo::NAV_INFO::OK_BACK);
    engine::RectOf(nav.GetObject()).SetAnchoredPosition(kNavInfoPosition);
    // The remapping page shows its device's prompts on the menu's own bar rather than a second one.
    if (ControllerOptions* remap = menu.m_RemapPage.Get()) {
        // The page's own bar is destroyed before its handle is pointed at the shared one;
        // afterwards nothing here could reach it. The settings pages must therefore be built
        // before this bar.
        if (NavigationInfo* own = remap->m_NavInfo.Get()) engine::Destroy(&own->GetObject());
        remap->m_NavInfo = &nav;
    }
}
} // namespace

PauseMenu& PauseMenu::Build(engine::SceneObject& canvasRoot)
{
    engine::SceneObject& root = canvasRoot.CreateChild("Pause menu");
    // The root is switched off before the component is added, so OnEnable and its opening of the
    // gear tab do not run on a half-built menu.
    root.SetActive(false);
    engine::RectOf(root).SetSizeDelta(kMenuSize);
    root.AddComponent<engine::UiImage>().SetColor(kBackground);
    PauseMenu& menu = root.AddComponent<PauseMenu>();
    // Made in drawing order: later parts draw over earlier ones.
    BuildTabs(menu, root);
    // The gear list: its rows come with the gear menu's item strip; the world map sits beside it.
    menu.m_GearMenu = &AddList(root, "Gear menu", {});
    // Has to come before the map is built on the same object, so that the map is drawn over the
    // page's own parts.
    GearMenu::Build(*menu.m_GearMenu);
    BuildExitMenus(menu, root);
    BuildSettingsPages(menu, root);
    BuildWellExitConfirm(menu, root);
    BuildCornerButtons(menu, root);
    BuildOptionsLists(menu, root);
    menu.m_GearMenuMap = &GearMenuMapView::Build(menu.m_GearMenu->GetObject());
    engine::RectOf(menu.m_GearMenuMap->GetObject()).SetAnchoredPosition(kMapPosition);
    // Needs the tabs, the map and both options lists in place, as it positions all of them.
    menu.ApplyReadingDirection();
    // Back on these three lists resumes the game. The missions tab sets the same action itself,
    // while pages over the options list go back to that list instead.
    for (OptionsMenu* list : {menu.m_GearMenu.Get(), menu.m_OptionsMenu.Get(), menu.m_MobileOptionsMenu.Get()}) {
        list->backEvent = ResumeAction(&menu);
    }
    BuildMissionsTab(menu, root);
    // Drawn over the tabs, so made after them.
    BuildCompendium(menu, root);
    BuildDiggingLog(menu, root);
    BuildFeats(menu, root);
    BuildNavigationBar(menu, root);
    const engine::Handle<PauseMenu> self(&menu);
    // The menu keeps the subscription as a member, so it ends with the menu. The handle check
    // covers a call that arrives when the menu is already gone.
    menu.m_LocalizeHandler = engine::ScopedEventHandler<>(engine::Localization::LanguageChanged(), [self] {
        if (PauseMenu* m = self.Get()) m->ApplyReadingDirection();
    });
    return menu;
}

// Positions are worked out from constants and not from the present ones, so calling this again, or
// switching to Arabic and back, does not add up offsets.
void PauseMenu::ApplyReadingDirection()
{
    for (size_t i = 0; i < 3; ++i) {
        for (engine::SceneObject* tab : {m_TabOpen[i].Get(), m_TabClosed[i].Get()}) {
            if (tab) engine::RectOf(*tab).SetAnchoredPosition(TabPosition(i));
        }
    }
    // The world map stands on the gear page's other side where the page reads from the right.
    if (GearMenuMapView* map = m_GearMenuMap.Get()) {
        engine::RectOf(map->GetObject()).SetAnchoredPosition({(ArabicHelper::IsArabic() ? -1.0f : 1.0f) * kMapPosition.x, kMapPosition.y});
    }
    for (OptionsMenu* list : {m_OptionsMenu.Get(), m_MobileOptionsMenu.Get()}) {
        if (list) StackShownRows(*list);
    }
}

// An installed service has the last word. Without it the answer comes from PlayerInput, and no
// PlayerInput counts as no controller.
bool PauseMenu::ControllerPluggedIn() const
{
    if (s_Services.isControllerPluggedIn) return s_Services.isControllerPluggedIn();
    return PlayerInput::instance && PlayerInput::instance->m_ControllerIsPluggedIn;
}

// Restarts the clip state even when another clip is running. An unknown clip name leaves
// m_ClipRunning false, which CloseAnim uses to tell that the menu must close without it.
void PauseMenu::PlayClip(std::string_view clip)
{
    m_Clip = std::string(clip);
    m_ClipElapsed = 0.0;
    m_ClipNext = 0;
    m_ClipRunning = PanelClips::Find(clip) != nullptr;
    // A step of zero fires events placed at time 0 right away, so CloseMenu may already have run
    // when PlayClip returns.
    StepClip(0.0);
}

// Fires, in order, each event whose time has been reached. A long frame can pass several: with
// events at 0.1 and 0.2 seconds, a first step of 0.25 handles both.
void PauseMenu::StepClip(double seconds)
{
    if (!m_ClipRunning) return;
    m_ClipElapsed += seconds;
    const std::vector<PanelClipEvent>* events = PanelClips::Find(m_Clip);
    if (!events) {
        m_ClipRunning = false;
        return;
    }
    while (m_ClipRunning && m_ClipNext < events->size() && (*events)[m_ClipNext].timeSeconds <= m_ClipElapsed) {
        // The index moves on before the event is handled, so an event is not fired twice.
        const std::string event = (*events)[m_ClipNext++].event;
        if (event == kCloseMenuEvent) {
            // Stopped before CloseMenu, so the loop ends and no later event acts on a menu that
            // has closed.
            m_ClipRunning = false;
            CloseMenu();
        }
    }
    if (m_ClipNext >= events->size()) m_ClipRunning = false;
}

void PauseMenu::OnEnable()
{
    // Cleared first, since a closing flag left from the last time would make OnUpdate ignore all
    // input.
    m_Closing = false;
    PlayClip(kStartClip);
    ApplyTutorialRows();
    if (m_DebugButton) m_DebugButton->GetObject().SetActive(DebugButtonAllowed());
    // The present state is stored and applied here; OnUpdate touches the controller-only objects
    // again only when it changes.
    lastControllerPluggedIn = ControllerPluggedIn();
    for (auto& o : m_ControllerOnlyObjects) {
        if (o) o->SetActive(lastControllerPluggedIn);
    }
    // Every pause opens on the gear tab (the notices' last-buff selection relies on it), unless the
    // mementos were asked for, which turns it to the options tab.
    OpenGear();
}

// Any saved value other than 1 keeps the row hidden. The standard list changes its pc and
// controller flags and the touch list its touch and controller flags, as the lists serve different
// devices. The size checks guard the fixed indexes.
void PauseMenu::ApplyTutorialRows()
{
    const bool passed = SaveManager::GetInt(kPassedTutorialKey) == 1;
    if (OptionsMenu* list = m_OptionsMenu.Get(); list && kTutorialRow < list->options.size()) {
        list->options[kTutorialRow].pc = passed;
        list->options[kTutorialRow].controller = passed;
    }
    if (OptionsMenu* list = m_MobileOptionsMenu.Get(); list && kMobileTutorialRow < list->options.size()) {
        list->options[kMobileTutorialRow].touch = passed;
        list->options[kMobileTutorialRow].controller = passed;
    }
}

// A touch device with a controller plugged in gets the standard list; without one it gets the
// touch list. Other platforms use the standard list either way.
OptionsMenu* PauseMenu::CurrentOptionsList() const
{
    const bool standard = !GameSessionController::MobilePlatform || ControllerPluggedIn();
    return standard ? m_OptionsMenu.Get() : m_MobileOptionsMenu.Get();
}

// The row is stored before the list is hidden, so BackToOptions can select it again. A page with
// its own list gets that list unlocked and started at its first row.
void PauseMenu::OpenOverOptions(engine::SceneObject& page, OptionsMenu* pageList)
{
    OptionsMenu* list = CurrentOptionsList();
    KeepRow(list);
    ShowList(list, false);
    page.SetActive(true);
    if (pageList) {
        pageList->LockInput(false);
        pageList->SetSelectionIndex(0);
    }
}

void PauseMenu::BackToOptions(engine::SceneObject* page)
{
    // Closing a page that is not open does nothing, so a repeated back cannot bring up the options
    // list over another tab.
    if (!page || !page->ActiveSelf()) return;
    page->SetActive(false);
    // The list is chosen again on the way back, because a controller may have been plugged in or
    // taken out while the page was open.
    OptionsMenu* list = CurrentOptionsList();
    ShowList(list, true);
    BackToDefaultRow(list);
}

void PauseMenu::ShowTabs(bool shown)
{
    if (shown) {
        // Works out the open tab from the lists now active, so callers must bring back the options
        // list first.
        SetTabLooks(OpenTab());
        return;
    }
    // A screen that covers the whole menu hides the tab names under it.
    for (size_t i = 0; i < 3; ++i) {
        if (m_TabOpen[i]) m_TabOpen[i]->SetActive(false);
        if (m_TabClosed[i]) m_TabClosed[i]->SetActive(false);
    }
}

// Only the platform picks the screen: a touch device keeps the touch compendium even when a
// controller has brought up the standard options list.
void PauseMenu::OpenCompendium()
{
    OptionsMenu* list = GameSessionController::MobilePlatform ? m_CompendiumMobileMenu.Get() : m_CompendiumMenu.Get();
    CompendiumUI* screen = GameSessionController::MobilePlatform ? m_CompendiumMobile.Get() : m_Compendium.Get();
    if (!list) return;
    OpenOverOptions(list->GetObject(), list);
    ShowTabs(false);
    if (screen) screen->ShowCategory(0);
}

void PauseMenu::CloseCompendium()
{
    // Checks both screens rather than asking the platform, and closes the one that is active. If
    // neither is, nothing changes.
    for (OptionsMenu* list : {m_CompendiumMenu.Get(), m_CompendiumMobileMenu.Get()}) {
        if (list && list->GetObject().ActiveSelf()) {
            list->LockInput(true);
            BackToOptions(&list->GetObject());
            ShowTabs(true);
        }
    }
}

// The tab names are hidden after the page opens, as the covering panel takes their place. The
// digging log and the feats both open this way.
void PauseMenu::OpenCovering(OptionsMenu* list)
{
    if (!list) return;
    OpenOverOptions(list->GetObject(), list);
    ShowTabs(false);
}

void PauseMenu::CloseCovering(OptionsMenu* list)
{
    if (!list) return;
    list->LockInput(true);
    // Read before BackToOptions, which switches the list off. Without it, closing a list that was
    // not open would bring back the tab names.
    const bool wasOpen = list->GetObject().ActiveSelf();
    BackToOptions(&list->GetObject());
    if (wasOpen) ShowTabs(true);
}

void PauseMenu::OpenDiggingLog() { OpenCovering(m_DiggingLogMenu.Get()); }
void PauseMenu::CloseDiggingLog() { CloseCovering(m_DiggingLogMenu.Get()); }
void PauseMenu::OpenFeats() { OpenCovering(m_FeatsMenu.Get()); }
void PauseMenu::CloseFeats() { CloseCovering(m_FeatsMenu.Get()); }

// Visibility and input change together here, so a hidden list does not keep taking input and a
// shown one is not left locked.
void PauseMenu::ShowList(OptionsMenu* list, bool shown)
{
    if (!list) return;
    list->LockInput(!shown);
    list->GetObject().SetActive(shown);
}

void PauseMenu::ShowMissions(bool shown)
{
    if (!m_MissionMenu) return;
    if (m_MissionMenu->m_OptionsMenu) m_MissionMenu->m_OptionsMenu->LockInput(!shown);
    m_MissionMenu->GetObject().SetActive(shown);
}

void PauseMenu::SetTabLooks(TAB open)
{
    for (size_t i = 0; i < 3; ++i) {
        const bool isOpen = static_cast<size_t>(open) == i;
        if (m_TabOpen[i]) m_TabOpen[i]->SetActive(isOpen);
        if (m_TabClosed[i]) m_TabClosed[i]->SetActive(!isOpen);
    }
}

// Opens one settings page and hides the others, or with null closes them all and returns to the
// options list. When one page leads straight to another the list is already hidden, so storing its
// row again keeps the same row.
void PauseMenu::OpenSettingsPage(engine::SceneObject* page)
{
    const bool standard = !GameSessionController::MobilePlatform || ControllerPluggedIn();
    OptionsMenu* list = standard ? m_OptionsMenu.Get() : m_MobileOptionsMenu.Get();
    for (const auto& h : {m_GameplayPage.Get() ? &m_GameplayPage->GetObject() : nullptr,
                          m_VideoPage.Get() ? &m_VideoPage->GetObject() : nullptr,
                          m_LanguagePage.Get() ? &m_LanguagePage->GetObject() : nullptr,
                          m_MobileLanguagePage.Get() ? &m_MobileLanguagePage->GetObject() : nullptr,
                          m_AccessibilityPage.Get() ? &m_AccessibilityPage->GetObject() : nullptr,
                          m_ControlsPage.Get() ? &m_ControlsPage->GetObject() : nullptr,
                          m_RemapPage.Get() ? &m_RemapPage->GetObject() : nullptr}) {
        if (h && h != page) h->SetActive(false);
    }
    if (page) {
        KeepRow(list);
        ShowList(list, false);
        page->SetActive(true);
    } else {
        // The list is shown first and its row restored after, so the player lands on the row the
        // page was opened from.
        ShowList(list, true);
        BackToDefaultRow(list);
    }
}

void PauseMenu::HideSubMenus()
{
    for (auto& o : m_OptionsSubMenus) {
        if (o) o->SetActive(false);
    }
}

// Half of a pair with BackToDefaultRow. If row 5 opens a page, 5 becomes the list's default row
// and is selected again on return.
void PauseMenu::KeepRow(OptionsMenu* list)
{
    if (list) list->SetDefaultSelectionIndex(list->SelectionIndex());
}

void PauseMenu::BackToDefaultRow(OptionsMenu* list)
{
    if (!list) return;
    // The selection is restored with the list muted, and the old setting is put back afterwards so
    // a list that was already muted stays so.
    const bool wasMuted = list->mute;
    list->mute = true;
    list->SetSelectionIndex(list->m_DefaultSelectionIndex);
    list->mute = wasMuted;
}

// The tab is not stored but read from what is showing. Options is the fallback, so it is also the
// answer while a settings page covers the list and when no list shows at all.
PauseMenu::TAB PauseMenu::OpenTab() const
{
    if (m_GearMenu && m_GearMenu->GetObject().ActiveSelf()) return TAB::GEAR;
    if (m_MissionMenu && m_MissionMenu->GetObject().ActiveSelf()) return TAB::MISSIONS;
    return TAB::OPTIONS;
}

bool PauseMenu::StandardOptionsShown() const { return m_OptionsMenu && m_OptionsMenu->GetObject().ActiveSelf(); }

// Tabs stay put while a page or covering screen is open, while feedback is being written or while
// a pop-up shows. An installed pop-up service replaces the check of the canvas's message pop-up.
bool PauseMenu::CanCycleTabs() const
{
    for (const auto& o : m_SubmenusPreventingTabCycling) {
        if (o && o->ActiveSelf()) return false;
    }
    if (GameplaySettings::WritingFeedbackMode) return false;
    if (s_Services.isPopupOpen) return !s_Services.isPopupOpen();
    const UICanvas* ui = UICanvas::UI();
    return !(ui && ui->m_GenericMessagePopup && ui->m_GenericMessagePopup->GetObject().ActiveSelf());
}

// With the standard list, forward runs gear, options, missions and back to gear; backward runs the
// other way round.
void PauseMenu::CycleTabs(int dir)
{
    // The options tab counts as open only while its standard list shows.
    if (OpenTab() == TAB::GEAR) {
        dir > 0 ? OpenOptions() : OpenMissions();
    } else if (StandardOptionsShown()) {
        dir > 0 ? OpenMissions() : OpenGear();
    } else {
        dir > 0 ? OpenGear() : OpenOptions();
    }
}

// The old sound is stopped before the new one starts, so quick cycling does not pile up copies.
// The count goes up even without a sound manager.
void PauseMenu::ChangeTabSound()
{
    ++m_TabSounds;
    if (SoundManager* sm = SoundManager::Instance()) {
        sm->StopSound(kCycleTabSound);
        sm->PlaySound(kCycleTabSound, kMenuVolume, false, 0);
    }
}

void PauseMenu::OpenGearButton()
{
    if (!CanCycleTabs()) return;
    engine::Log::Info("open");
    OpenGear();
}

void PauseMenu::OpenOptionsButton()
{
    if (CanCycleTabs()) OpenOptions();
}

void PauseMenu::OpenMissionsButton()
{
    if (CanCycleTabs()) OpenMissions();
}

void PauseMenu::ParkMissionsSelection()
{
    // An empty missions list keeps its frame under the tab, away from rows that may go.
    MissionsMenu* missions = m_MissionMenu.Get();
    // With an empty list there is no row for the frame to belong to, so it is moved to the tab's
    // own object.
    OptionsMenu* list = missions ? missions->m_OptionsMenu.Get() : nullptr;
    if (list && list->options.empty() && list->selectionRect) list->selectionRect->SetParent(&missions->GetObject(), false);
}

void PauseMenu::OpenOptions()
{
    ParkMissionsSelection();
    // Read before any list is shown or hidden, since OpenTab answers from what is active. The
    // sound then plays only for a real change of tab, not when OnUpdate calls this to swap the
    // standard and touch lists.
    const bool changed = OpenTab() != TAB::OPTIONS;
    const bool standard = !GameSessionController::MobilePlatform || ControllerPluggedIn();
    KeepRow(m_GearMenu.Get());
    if (m_MissionMenu) BackToDefaultRow(m_MissionMenu->m_OptionsMenu.Get());
    ShowList(m_GearMenu.Get(), false);
    ShowMissions(false);
    // Exactly one of the two lists is shown, and the other is hidden and locked in the same step.
    ShowList(m_OptionsMenu.Get(), standard);
    ShowList(m_MobileOptionsMenu.Get(), !standard);
    SetTabLooks(TAB::OPTIONS);
    if (changed) ChangeTabSound();
    // Each request flag is cleared before it is carried out, so it counts once and the next pause
    // opens on the gear tab again. The mementos go through the standard list's own row, which
    // opens the compendium.
    if (openMementosOnEnable && m_OptionsMenu) {
        openMementosOnEnable = false;
        m_OptionsMenu->SetSelectionIndex(static_cast<int>(kMementosRow));
        m_OptionsMenu->InvokeSelectedOption();
    }
    if (openFeatsOnEnable) {
        openFeatsOnEnable = false;
        OpenFeats();
    }
}

void PauseMenu::OpenGear()
{
    // A pending request turns to the options tab before any gear work is done. OpenOptions clears
    // the flags.
    if (openMementosOnEnable || openFeatsOnEnable) {
        OpenOptions();
        return;
    }
    const bool changed = OpenTab() != TAB::GEAR && GetObject().ActiveSelf();
    ParkMissionsSelection();
    // Leaving the options tab also closes the pages and exit menus that belong to it; otherwise
    // they would stay on top of the gear page.
    HideSubMenus();
    BackToDefaultRow(m_OptionsMenu.Get());
    KeepRow(m_MobileOptionsMenu.Get());
    if (m_MissionMenu) BackToDefaultRow(m_MissionMenu->m_OptionsMenu.Get());
    ShowList(m_OptionsMenu.Get(), false);
    ShowList(m_MobileOptionsMenu.Get(), false);
    ShowMissions(false);
    ShowList(m_GearMenu.Get(), true);
    SetTabLooks(TAB::GEAR);
    if (changed) ChangeTabSound();
}

// Hides the other lists and the sub-menus before the missions tab is shown. Showing it rebuilds
// its quest rows through MissionsMenu::OnEnable.
void PauseMenu::OpenMissions()
{
    const bool changed = OpenTab() != TAB::MISSIONS;
    HideSubMenus();
    KeepRow(m_GearMenu.Get());
    BackToDefaultRow(m_OptionsMenu.Get());
    KeepRow(m_MobileOptionsMenu.Get());
    ShowList(m_GearMenu.Get(), false);
    ShowList(m_OptionsMenu.Get(), false);
    ShowList(m_MobileOptionsMenu.Get(), false);
    ShowMissions(true);
    SetTabLooks(TAB::MISSIONS);
    if (changed) ChangeTabSound();
    // Must follow ShowMissions, because the quests are read when the tab is enabled. This call
    // also puts back the title that enabling blanked.
    if (m_MissionMenu) m_MissionMenu->SelectMission(0);
}

void PauseMenu::ExitGame()
{
    if (s_Services.openQuitPopup) {
        s_Services.openQuitPopup();
        return;
    }
    if (UICanvas* ui = UICanvas::UI(); ui && ui->m_GenericMessagePopup)
        ui->m_GenericMessagePopup->Open(GenericMessagePopup::TYPE::QUIT_GAME, "", false);
}

void PauseMenu::QuitGamePopout()
{
    // Stage number 0 skips the confirmation and goes straight to the quit pop-up, as does a menu
    // without a confirmation page.
    if (StageLink::StageNumber() != 0 && m_WellExitGameConfrimPopup) {
        // Hides the list that is on screen now; CloseWellExitConfirm later chooses by device.
        OptionsMenu* list = StandardOptionsShown() ? m_OptionsMenu.Get() : m_MobileOptionsMenu.Get();
        KeepRow(list);
        ShowList(list, false);
        m_WellExitGameConfrimPopup->SetActive(true);
        if (OptionsMenu* confirm = m_WellExitGameConfirmList.Get()) {
            confirm->LockInput(false);
            confirm->SetSelectionIndex(0);
        }
        return;
    }
    ExitGame();
}

void PauseMenu::CloseWellExitConfirm()
{
    // Does nothing unless the confirmation is open, so a stray call cannot show the options list
    // over another tab.
    if (!m_WellExitGameConfrimPopup || !m_WellExitGameConfrimPopup->ActiveSelf()) return;
    m_WellExitGameConfrimPopup->SetActive(false);
    const bool standard = !GameSessionController::MobilePlatform || ControllerPluggedIn();
    OptionsMenu* list = standard ? m_OptionsMenu.Get() : m_MobileOptionsMenu.Get();
    ShowList(list, true);
    BackToDefaultRow(list);
}

void PauseMenu::UpdateTouchCloseButtons()
{
    for (const engine::Handle<SimpleButton>& h : m_TouchCloseButtons) {
        SimpleButton* button = h.Get();
        engine::SceneObject* parent = button ? button->GetObject().Parent() : nullptr;
        if (!parent) continue;
        std::string name = parent->Name();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The name is compared in lower case. A holder whose name contains "close outside" stays
        // hidden on every platform.
        if (name.find("close outside") != std::string::npos) {
            parent->SetActive(false);
            continue;
        }
        const engine::Vec2 size = engine::RectOf(*parent).SizeDelta();
        // A holder wider or taller than the limit is hidden too, so only small corner buttons are
        // left to show on touch devices.
        if (size.x > kTouchCloseMaxSize || size.y > kTouchCloseMaxSize) {
            parent->SetActive(false);
            continue;
        }
        parent->SetActive(GameSessionController::MobilePlatform);
        if (GameSessionController::MobilePlatform && button->isPressed()) CloseEvent();
    }
}

// Only asks for the game to be resumed, through the installed service or else the stage
// controller. It hides nothing itself.
void PauseMenu::CloseEvent()
{
    if (s_Services.unpause) {
        s_Services.unpause();
        return;
    }
    if (StageController* stage = StageController::Instance()) stage->UnpauseGame();
}

// The lists are hidden and locked first, so nothing can be chosen while the end clip plays. The
// flag makes a second call do nothing and stays set until the menu is enabled again.
void PauseMenu::CloseAnim()
{
    if (m_Closing) return;
    m_Closing = true;
    ShowList(m_GearMenu.Get(), false);
    ShowList(m_OptionsMenu.Get(), false);
    ShowList(m_MobileOptionsMenu.Get(), false);
    ShowMissions(false);
    SoundManager::Play(kBackSound, kMenuVolume);
    PlayClip(kEndClip);
    // The clip may have closed the menu during PlayClip, which also leaves m_ClipRunning false.
    // The active check tells that case from a missing clip and prevents closing and saving twice.
    if (!m_ClipRunning && GetObject().ActiveSelf()) {
        // Without its clip (or its end event) the menu still closes.
        engine::Log::Error("pause menu: clip '" + std::string(kEndClip) + "' has no " + std::string(kCloseMenuEvent) +
                           " event; the menu closes at once");
        CloseMenu();
    }
}

// Saves on every close, which keeps settings changed in the menu. Pages and lists are switched off
// one by one, not just the root, so the next opening does not find an old page still active.
void PauseMenu::CloseMenu()
{
    SaveManager::Save();
    HideSubMenus();
    ShowList(m_GearMenu.Get(), false);
    ShowList(m_OptionsMenu.Get(), false);
    ShowList(m_MobileOptionsMenu.Get(), false);
    ShowMissions(false);
    GetObject().SetActive(false);
}

// OnUpdate calls this twice a frame: once for Tab or "fire", and once for the shoulder keys after
// the close buttons are read. If both shoulder keys go down together, R wins.
void PauseMenu::ReadTabKeys(bool tabOrFire, bool r, bool l)
{
    if (!CanCycleTabs()) return;
    if (tabOrFire) {
        CycleTabs(1);
        return;
    }
    // A key being rebound keeps the shoulder keys for itself; Tab and "fire" still cycle.
    const bool rebinding = s_Services.isRebindingKey ? s_Services.isRebindingKey() : ButtonBinding::Polling();
    if (rebinding) return;
    if (r) CycleTabs(1);
    else if (l) CycleTabs(-1);
}

void PauseMenu::OnUpdate()
{
    // Uses unscaled time so the clip moves on while game time is slowed or stopped, and runs
    // before the closing check because the end clip has to finish the close.
    StepClip(engine::Time::UnscaledDeltaTime());
    if (m_Closing) return;
    UpdateVolumeTexts();
    const bool plugged = ControllerPluggedIn();
    if (GameSessionController::MobilePlatform) {
        const bool touchShown = m_MobileOptionsMenu && m_MobileOptionsMenu->GetObject().ActiveSelf();
        // Swaps the options lists when a controller comes or goes. While a page covers them
        // neither list is active, so the swap does not break in on the page.
        if ((plugged && touchShown) || (!plugged && StandardOptionsShown())) OpenOptions();
    }
    if (plugged != lastControllerPluggedIn) {
        for (auto& o : m_ControllerOnlyObjects) {
            if (o) o->SetActive(plugged);
        }
        lastControllerPluggedIn = plugged;
    }
    const engine::InputSystem* input = engine::InputSystem::Current();
    const PlayerInput* in = PlayerInput::instance;
    // Either input source may be missing; its keys then count as not pressed.
    const engine::InputPlayer* player = in ? in->InputPlayer() : nullptr;
    const bool tab = (input && input->GetKeyDown(engine::KeyCode::TAB)) || (player && player->GetButtonDown("fire"));
    if (tab) ReadTabKeys(true, false, false);
    UpdateTouchCloseButtons();
    ReadTabKeys(false, player && player->GetButtonDown("R"), player && player->GetButtonDown("L"));
    // F2 is the debug button for keyboards (and scripted runs).
    const bool debugKey = input && input->GetKeyDown(engine::KeyCode::F2);
    // Allowed is asked again at the moment of use, since developer mode may have been turned off
    // after the button was shown. It also guarantees that the service about to be called is set.
    if (m_DebugButton && m_DebugButton->GetObject().ActiveSelf() && (m_DebugButton->isPressed() || debugKey) &&
        DebugButtonAllowed())
        s_Services.openDebugPanel();
}

bool PauseMenu::DebugButtonAllowed() const
{
    // Both the mode and the service are needed, so without a debug panel service the button stays
    // hidden even in developer mode.
    return GameSessionController::DeveloperMode && static_cast<bool>(s_Services.openDebugPanel);
}
