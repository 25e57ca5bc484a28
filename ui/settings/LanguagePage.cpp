/*
 * Builds the hidden language panel and stacks one centred text row per entry of
 * `engine::Languages()`, from the top down, then hands back the menu that holds them.
 */
#include "ui/settings/LanguagePage.hpp"

#include "engine/loc/Languages.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "save/LanguageMenu.hpp"

namespace {
constexpr float kLanguageRowHeight = 10.0f;
constexpr float kLanguageRowWidth = 160.0f;
constexpr float kLanguageFontSize = 8.0f;
constexpr float kLanguageTop = 62.0f;
} // namespace

namespace LanguagePage {

LanguageMenu& Build(engine::SceneObject& parent, std::string name)
{
    engine::SceneObject& panel = parent.CreateChild(std::move(name));
    engine::RectOf(panel).SetSizeDelta({kLanguageRowWidth, kLanguageRowHeight * LanguageMenu::kRowCount});
    panel.SetActive(false);
    LanguageMenu& menu = panel.AddComponent<LanguageMenu>();
    // The first three rows sit at 62, 52 and 42.
    float y = kLanguageTop;
    for (const engine::LanguageInfo& language : engine::Languages()) {
        engine::SceneObject& row = panel.CreateChild("Row " + std::string(language.code));
        engine::RectTransform& rect = engine::RectOf(row);
        rect.SetSizeDelta({kLanguageRowWidth, kLanguageRowHeight});
        rect.SetAnchoredPosition({0.0f, y});
        y -= kLanguageRowHeight;
        auto& label = row.AddComponent<engine::TextLabel>();
        label.SetFontSize(kLanguageFontSize);
        label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
        label.SetRightToLeft(language.rightToLeft);
        label.SetText(std::string(language.displayName));
        // The place in `texts` must match the place in `engine::Languages()`: `BuildLanguage`
        // pairs the two by index to give each row its language code.
        menu.texts.emplace_back(&label);
    }
    // Called last, when all the rows are in `texts`.
    menu.ResetTextColors();
    return menu;
}

} // namespace LanguagePage
