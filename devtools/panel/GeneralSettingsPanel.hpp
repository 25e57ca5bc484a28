#pragma once
// The developers' settings panel: a pausing overlay of the in-game canvas with five pages
// (Controls, Gameplay, Debug, Editor, Buffs). Nearly every switch is an integer key of the current
// save slot, and most also set a session flag gameplay reads directly. Only developer runs build it
// (the pause menu's debug button opens it); the session restores its toggles once per session.
#include <array>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/session/IDebugSettingsRestore.hpp"

namespace engine {
class TextLabel;
class Toggle;
} // namespace engine
class DropdownListPopulate;
class SimpleButton;
class UICanvas;

class GeneralSettingsPanel : public engine::Component, public IDebugSettingsRestore {
public:
    static constexpr std::string_view kControlsKey = "controls";
    static constexpr std::string_view kUpToJumpKey = "up to jump";
    static constexpr std::string_view kInvincibleKey = "debug invincible";
    static constexpr std::string_view kFreeItemsKey = "debug free items";
    static constexpr std::string_view kShowLevelNameKey = "show level name";
    static constexpr std::string_view kHideHudKey = "DEBUG_HIDE_HUD";
    static constexpr std::string_view kIosUiKey = "DEBUG_IOS_UI";
    static constexpr std::string_view kHitBoxKey = "debug hit box";
    static constexpr std::string_view kShowFpsKey = "show fps";
    static constexpr std::string_view kInstantKillKey = "instant kill";
    static constexpr std::string_view kEditorModeKey = "editor mode";
    static constexpr std::string_view kEditorRoomTypeKey = "editor room type";
    static constexpr std::string_view kEditorShuffleKey = "editor shuffle";
    static constexpr std::string_view kScanTestFolderKey = "scan test folder";
    static constexpr std::string_view kStartThemeKey = "debug start theme";
    static constexpr std::string_view kPersistentChaseKey = "persistent chase";
    static constexpr std::string_view kSideDrillKey = "side drill";
    static constexpr std::string_view kLavaWellKey = "lava well";
    static constexpr std::string_view kContinuousThreat1Key = "continuous threat 1";
    static constexpr std::string_view kContinuousThreat2Key = "continuous threat 2";
    static constexpr std::string_view kLanceWellKey = "lance well";
    static constexpr std::string_view kQueenBeeTestKey = "queen bee test";
    static constexpr std::string_view kSettingsModeKey = "settings mode";
    static constexpr int kPageCount = 5;
    enum PAGE { CONTROLS = 0, GAMEPLAY = 1, DEBUG = 2, EDITOR = 3, BUFFS = 4 };

    // The hero's input reads this each frame: "up" also jumps.
    static inline bool& UpToJump = PlayerInput::UpToJump;
    using OnupdateHitBoxState = engine::Event<>;
    // Raised by SetHitBox; the collider outlines follow it.
    static OnupdateHitBoxState& OnupdateHitBoxStateEvent();

    // Builds the panel (inactive) under the canvas root, its pages, tabs and toggles bound.
    static GeneralSettingsPanel& Build(engine::SceneObject& canvasRoot);
    // The panel on the current canvas, built on first ask; nullptr without a canvas.
    static GeneralSettingsPanel* OnCanvas();
    // The panel's links: the session's restore and the pause menu's debug button (developer runs).
    static void Install();
    void Show();
    void Hide();
    bool IsShown() const;

    // Scene references.
    engine::Handle<engine::SceneObject> m_DarkenBackground;
    std::array<engine::Handle<SimpleButton>, kPageCount> m_Tabs;          // Controls .. Buffs
    std::array<engine::Handle<engine::TextLabel>, kPageCount> m_TabTexts;
    std::array<engine::Handle<engine::SceneObject>, kPageCount> m_Pages;
    engine::Handle<engine::Toggle> m_Toggle1, m_Toggle2;   // swipes, on-screen buttons (a radio pair)
    engine::Handle<engine::Toggle> m_InvincibleMode, m_HitBoxMode, m_FpsCounter, m_FreeItems, m_ShowLevelName,
        m_InstantKill;
    engine::Handle<engine::Toggle> m_PersistentChaseToggle, m_SideRidurToggle, m_LavaWellToggle,
        m_ContinuousThreatToggle_1, m_ContinuousThreatToggle_2, m_QueenBeeTestToggle, m_LancesToggle;
    engine::Handle<engine::Toggle> m_EditorMode, m_EditorVertical, m_EditorHorizontal, m_EditorBoss, m_EditorGenieBoss,
        m_EditorShuffle, m_ScanTestFolder;
    std::array<engine::Handle<engine::Toggle>, 7> m_EditorThemes;   // themes 0 .. 6
    engine::Handle<engine::Toggle> m_UpToJumpToggle;
    engine::Handle<engine::TextLabel> m_NextBlueprint;
    engine::Handle<engine::Toggle> m_NextBlueprintActive;
    engine::Handle<engine::SceneObject> m_TouchScreen_Controls, m_PC_Controls;
    engine::Handle<SimpleButton> m_ClearDataButton;
    engine::Handle<engine::Toggle> m_HideHUD, m_IOSUI;
    engine::Handle<SimpleButton> m_CloseButton;
    // Clearing every slot asks first: a pop-up with yes and no.
    engine::Handle<engine::SceneObject> m_ClearDataConfirm;
    engine::Handle<SimpleButton> m_ClearDataYes, m_ClearDataNo;
    // The Buffs page's item list: every shipped item, owned, unlocked or used from its row.
    engine::Handle<DropdownListPopulate> m_ItemList;

    // The switch handlers, bound to the toggles.
    void SetMobileControls1(bool active);
    void SetMobileControls2(bool active);
    void SetSpaceButton(bool active);
    void SetBlueprintActive(bool active);
    void SetNoDamage(bool active);
    void SetFreeItems(bool active);
    void SetShowLevelName(bool active);
    void HideHUD(bool active);
    void TogleIOSUI(bool active);
    void SetHitBox(bool active);
    void SetFpsCounter(bool active);
    void SetInstantKill(bool active);
    void SetEditorMode(bool active);
    void SetEditorVertical(bool active);
    void SetEditorHorizontal(bool active);
    void SetEditorBoss(bool active);
    void SetEditorGenieBoss(bool active);
    void SetEditorShuffle(bool active);
    void SetScanTestFolder(bool active);
    void SetEditorTheme(bool active);
    void SetPersistentChase(bool active);
    void SetSideRidur(bool active);
    void SetLavaWell(bool active);
    void SetContinuousThreat1(bool active);
    void SetContinuousThreat2(bool active);
    void SetLanceWell(bool active);
    void SetQueenBeeTest(bool active);

    void OpenPage(int page);
    void OpenControlsPanel() { OpenPage(CONTROLS); }
    void OpenGameplayPanel() { OpenPage(GAMEPLAY); }
    void OpenDebugPanel() { OpenPage(DEBUG); }
    void OpenEditorPanel() { OpenPage(EDITOR); }
    void OpenBuffsPanel() { OpenPage(BUFFS); }
    int OpenPageIndex() const;   // -1 when none is shown
    bool IsClearDataConfirmShown() const;
    // Empties the save store and what the game keeps of it in memory, without a restart.
    void ClearData();

    // The session's restore, in its order.
    void RestoreEditorMode() override;
    void RestoreEditorToggles(int startTheme) override;
    void ClearDebugPauseMenuFlag() override {}
    void RestoreThreatToggles() override;
    void RestoreControlScheme() override;
    void RestoreSwitches() override;
    void RestoreBlueprintSwitch() override;
    void HideDebugPauseMenu() override { Hide(); }

    // One frame of the tabs and buttons (public so tests can step it).
    void StepFrame();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    UICanvas* Canvas() const;
};
