#pragma once
// The developer settings panel as the session's start-up read sees it. Only a developer run has
// one (the developer tools install it); without it the session sets the switches from the save
// itself, and a release run leaves them all off.
class IDebugSettingsRestore {
public:
    virtual ~IDebugSettingsRestore() = default;
    // "editor mode", through its toggle so the session flag follows.
    virtual void RestoreEditorMode() = 0;
    // The room-type radio group, "editor shuffle" and the start-theme radio group (quiet).
    virtual void RestoreEditorToggles(int startTheme) = 0;
    virtual void ClearDebugPauseMenuFlag() = 0;
    // The seven threat toggles (quiet).
    virtual void RestoreThreatToggles() = 0;
    // Phones: the scheme pair from "controls", and the control type from it.
    virtual void RestoreControlScheme() = 0;   // keys with a controller plugged in
    // The switches whose handlers set the session flags, each through its toggle.
    virtual void RestoreSwitches() = 0;
    virtual void RestoreBlueprintSwitch() = 0;
    virtual void HideDebugPauseMenu() = 0;
};

#include <functional>

// The panel on the canvas, built on first ask; only developer runs install it.
namespace DebugSettingsRestore {
inline std::function<IDebugSettingsRestore*()>& PanelLink()
{
    static std::function<IDebugSettingsRestore*()> link;
    return link;
}
} // namespace DebugSettingsRestore
