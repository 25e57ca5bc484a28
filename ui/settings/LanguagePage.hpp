#pragma once
// The language page's widgets: one row per language, named in its own script, under a hidden panel
// that carries the LanguageMenu.
#include <string>

namespace engine {
class SceneObject;
}
class LanguageMenu;

namespace LanguagePage {
LanguageMenu& Build(engine::SceneObject& parent, std::string name);
} // namespace LanguagePage
