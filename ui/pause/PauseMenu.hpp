#pragma once
// The menu shown while the game is paused: three tabs, each a list menu (the gear tab, the options
// tab with a standard and a touch layout, the missions tab). Shoulder buttons or Tab cycle the tabs;
// unpausing closes it. The canvas keeps it active while the stage is paused.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Slider;
}
class GearMenuMapView;
class MissionsMenu;
class OptionsMenu;
class AccessibilityMenu;
class ControlOptions;
class ControllerOptions;
class GameplaySettings;
class LanguageMenu;
class VideoOptions;
class QuickRestartMenu;
class ReturnToSurfaceMenu;
class ReturnToTitlescreenMenu;
class SimpleButton;
class CompendiumUI;
class DiggingLogUI;
class FeatsUI;

// What the pause menu asks of its neighbours; neutral until they install theirs.
struct PauseMenuServices {
    std::function<void()> unpause;                  // default: the stage controller's
    std::function<bool()> isPopupOpen;              // default: the canvas's message pop-up
    std::function<void()> openQuitPopup;            // default: the canvas's quit pop-up
    std::function<bool()> isControllerPluggedIn;    // default: the hero's input
    std::function<bool()> isRebindingKey;           // a key binding waits for its key: "R" and "L" do not cycle
    std::function<void()> openDebugPanel;           // the developer settings; unset outside developer runs
};

class PauseMenu : public engine::Component {
public:
    enum class TAB { GEAR, OPTIONS, MISSIONS };
    static constexpr std::string_view kCycleTabSound = "waterwheel_hit";
    static constexpr std::string_view kBackSound = "ui_menu_back";
    static constexpr std::string_view kStartClip = "pause_menu_start";
    static constexpr std::string_view kEndClip = "pause_menu_end";

    static PauseMenuServices& Services() { return s_Services; }
    // Makes the menu (inactive) under the canvas root.
    static PauseMenu& Build(engine::SceneObject& canvasRoot);

    engine::Handle<OptionsMenu> m_GearMenu;
    engine::Handle<OptionsMenu> m_OptionsMenu;
    engine::Handle<OptionsMenu> m_MobileOptionsMenu;
    engine::Handle<MissionsMenu> m_MissionMenu;
    // The compendium's category lists, standard and touch layouts, each over its own screen.
    engine::Handle<OptionsMenu> m_CompendiumMenu;
    engine::Handle<OptionsMenu> m_CompendiumMobileMenu;
    engine::Handle<CompendiumUI> m_Compendium;
    engine::Handle<CompendiumUI> m_CompendiumMobile;
    // The lifetime digging log, opened from the options list; its list only takes the back key.
    engine::Handle<OptionsMenu> m_DiggingLogMenu;
    engine::Handle<DiggingLogUI> m_DiggingLog;
    // The feats screen, opened from the options list like the digging log.
    engine::Handle<OptionsMenu> m_FeatsMenu;
    engine::Handle<FeatsUI> m_Feats;
    // Rows that appear only once the tutorial is passed: this row of the standard list, and of the touch one.
    static constexpr size_t kTutorialRow = 3;
    static constexpr size_t kMobileTutorialRow = 2;
    static constexpr size_t kMementosRow = 2;   // the compendium row the mementos open
    static constexpr std::string_view kPassedTutorialKey = "has passed tuto";
    engine::Handle<GearMenuMapView> m_GearMenuMap;   // the world map of the gear tab
    std::array<engine::Handle<engine::SceneObject>, 3> m_TabOpen;     // gear, options, missions
    std::array<engine::Handle<engine::SceneObject>, 3> m_TabClosed;
    std::vector<engine::Handle<engine::SceneObject>> m_ControllerOnlyObjects;
    std::vector<engine::Handle<engine::SceneObject>> m_OptionsSubMenus;
    // The settings pages of the options tab (the mobile list has its own language page).
    engine::Handle<GameplaySettings> m_GameplayPage;
    engine::Handle<VideoOptions> m_VideoPage;
    engine::Handle<LanguageMenu> m_LanguagePage;
    engine::Handle<LanguageMenu> m_MobileLanguagePage;
    engine::Handle<AccessibilityMenu> m_AccessibilityPage;
    engine::Handle<ControlOptions> m_ControlsPage;
    engine::Handle<ControllerOptions> m_RemapPage;   // opened from the controls page
    // Shows a settings page over the options list, or (nullptr) closes it and gives the list back.
    void OpenSettingsPage(engine::SceneObject* page);
    std::vector<engine::Handle<engine::SceneObject>> m_SubmenusPreventingTabCycling;
    // Quitting from inside a run asks first: back to the surface, quit the game, or back.
    engine::Handle<engine::SceneObject> m_WellExitGameConfrimPopup;
    engine::Handle<OptionsMenu> m_WellExitGameConfirmList;
    void CloseWellExitConfirm();
    // Touch buttons that close the menu; one whose parent is named "close outside" (any case), or
    // whose parent is larger than 1000 units, is hidden and never unpauses.
    std::vector<engine::Handle<SimpleButton>> m_TouchCloseButtons;
    static constexpr float kTouchCloseMaxSize = 1000.0f;
    void UpdateTouchCloseButtons();
    // The developer settings button: a developer run with the panel installed.
    bool DebugButtonAllowed() const;
    engine::Handle<SimpleButton> m_DebugButton;   // shown on every opening of a developer run only
    // The ways out of the run, opened as sub-menus by their option rows.
    engine::Handle<QuickRestartMenu> m_QuickRestartMenu;
    engine::Handle<ReturnToSurfaceMenu> m_ReturnToSurfaceMenu;
    engine::Handle<ReturnToTitlescreenMenu> m_ReturnToTitlescreenMenu;
    bool lastControllerPluggedIn = false;
    bool openMementosOnEnable = false;
    bool openFeatsOnEnable = false;   // the platform's achievements request: the feats over the options
    bool m_Closing = false;   // the animation is in "pause_menu_end"
    // The clip playing ("pause_menu_start" or "pause_menu_end"); real time, as the game may be unpaused.
    const std::string& CurrentClip() const { return m_Clip; }
    int m_TabSounds = 0;
    std::vector<engine::Handle<engine::Slider>> m_VolumeSliders;   // the options rows' music and effects
    void UpdateVolumeTexts();

    // The tabs and the options columns in the current language's reading order.
    void ApplyReadingDirection();

    TAB OpenTab() const;
    bool StandardOptionsShown() const;
    bool CanCycleTabs() const;
    // Forward: gear, options, missions, gear; backward the reverse.
    void CycleTabs(int dir);
    void OpenGearButton();
    void OpenOptionsButton();
    void OpenMissionsButton();
    void OpenOptions();
    void OpenGear();
    void OpenMissions();
    void ExitGame();
    // Shows the compendium list over the options tab (the touch layout on touch platforms).
    void OpenCompendium();
    void CloseCompendium();
    void OpenDiggingLog();
    void CloseDiggingLog();
    void OpenFeats();
    void CloseFeats();
    // Inside a run the well-exit confirmation; in the hub the quit pop-up.
    void QuitGamePopout();
    void CloseEvent();
    void CloseAnim();
    void CloseMenu();
    void ChangeTabSound();
    // The per-frame keys, exposed for tests: Tab or "fire" cycle forward, "R" forward, "L" back.
    void ReadTabKeys(bool tabOrFire, bool r, bool l);

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void PlayClip(std::string_view clip);
    void StepClip(double seconds);
    void ShowList(OptionsMenu* list, bool shown);
    void ShowMissions(bool shown);
    void SetTabLooks(TAB open);
    void ShowTabs(bool shown);
    void HideSubMenus();
    void ApplyTutorialRows();
    void ParkMissionsSelection();
    OptionsMenu* CurrentOptionsList() const;
    void OpenOverOptions(engine::SceneObject& page, OptionsMenu* pageList);
    void BackToOptions(engine::SceneObject* page);
    // A list that covers the options and the tabs (the digging log, the feats), opened and closed.
    void OpenCovering(OptionsMenu* list);
    void CloseCovering(OptionsMenu* list);
    static void KeepRow(OptionsMenu* list);
    static void BackToDefaultRow(OptionsMenu* list);
    bool ControllerPluggedIn() const;

    std::string m_Clip;
    double m_ClipElapsed = 0.0;
    size_t m_ClipNext = 0;
    bool m_ClipRunning = false;

    engine::ScopedEventHandler<> m_LocalizeHandler;

    static inline PauseMenuServices s_Services;
};
