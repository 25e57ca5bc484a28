#pragma once
// The options tab's settings pages: gameplay, video, language and accessibility. Each is a hidden panel with its own
// list menu; its back closes it and hands back to the tab.
#include <functional>

namespace engine {
class SceneObject;
}
class AccessibilityMenu;
class GameplaySettings;
class LanguageMenu;
class VideoOptions;

namespace SettingsPages {
GameplaySettings& BuildGameplay(engine::SceneObject& parent, std::function<void()> onBack);
VideoOptions& BuildVideo(engine::SceneObject& parent, std::function<void()> onBack);
LanguageMenu& BuildLanguage(engine::SceneObject& parent, std::function<void()> onBack);
AccessibilityMenu& BuildAccessibility(engine::SceneObject& parent, std::function<void()> onBack);
} // namespace SettingsPages
