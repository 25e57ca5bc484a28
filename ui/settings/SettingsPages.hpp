#pragma once
// The options tab's settings pages: gameplay, video, language, controls and accessibility. Each is a hidden panel with its own
// list menu; its back closes it and hands back to the tab.
#include <functional>

namespace engine {
class SceneObject;
}
class AccessibilityMenu;
class ControlOptions;
class ControllerOptions;
class GameplaySettings;
class LanguageMenu;
class VideoOptions;

namespace SettingsPages {
GameplaySettings& BuildGameplay(engine::SceneObject& parent, std::function<void()> onBack);
VideoOptions& BuildVideo(engine::SceneObject& parent, std::function<void()> onBack);
LanguageMenu& BuildLanguage(engine::SceneObject& parent, std::function<void()> onBack);
// The controls page and, beside it, the remapping page its two remap rows open (for the keyboard
// and for the gamepad); the remapping page's back returns to the controls page.
ControlOptions& BuildControls(engine::SceneObject& parent, std::function<void()> onBack);
ControllerOptions& RemapPageOf(const ControlOptions& controls);
AccessibilityMenu& BuildAccessibility(engine::SceneObject& parent, std::function<void()> onBack);
} // namespace SettingsPages
