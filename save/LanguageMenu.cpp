/*
 * Turns a language code into the game's active language and remembers it. The code comes from the
 * caller or, through UpdateLanguage, from the store with the device language as fallback.
 * SetLanguage then updates the row colours, term table, fonts and store before it tells the
 * listeners.
 */
#include "save/LanguageMenu.hpp"

#include "engine/core/Log.hpp"
#include "engine/loc/Languages.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/TextLabel.hpp"
#include "save/FontLocalizationManager.hpp"
#include "save/SaveManager.hpp"
#include "save/SettingsMenuLinks.hpp"

namespace {
constexpr engine::Color kRowGrey{0.2f, 0.2f, 0.2f, 1.0f};

std::function<std::string()>& LanguageMenuSystemSource()
{
    static std::function<std::string()> source;
    return source;
}
} // namespace

LanguageMenu::OnLanguageChange& LanguageMenu::onLanguageChange()
{
    static OnLanguageChange event;
    return event;
}

void LanguageMenu::SetSystemLanguageSource(std::function<std::string()> source) { LanguageMenuSystemSource() = std::move(source); }

std::string LanguageMenu::SystemLanguageCode()
{
    // With no source set, or an empty function set as the source, the engine's answer is used.
    const std::string system = LanguageMenuSystemSource() ? LanguageMenuSystemSource()() : engine::SystemLanguage();
    return std::string(engine::LanguageCodeForSystemLanguage(system));
}

std::string LanguageMenu::GetSavedLanguageCode()
{
    // The marker is also the default value, so a missing key and a stored "none" both lead to the
    // device language.
    const std::string saved = SaveManager::GetString(kLanguageKey, kNoLanguage);
    return saved == kNoLanguage ? SystemLanguageCode() : saved;
}

std::string LanguageMenu::GetLanguageFromLanguageCode(std::string_view code) { return std::string(engine::LanguageNameForCode(code)); }

void LanguageMenu::ResetTextColors()
{
    for (const auto& h : texts)
        if (engine::TextLabel* label = h.Get()) label->SetColor(kRowGrey);
}

void LanguageMenu::SetLanguage(std::string_view code)
{
    ResetTextColors();
    engine::Log::Info("Set language : " + std::string(code));
    const engine::LanguageInfo* language = engine::FindLanguageByCode(code);
    if (!language) {
        // Not one of the game's languages: keep the current one and leave the store alone.
        engine::Log::Error("LanguageMenu: \"" + std::string(code) + "\" is not a language of the game; the language stays " +
                           engine::Localization::CurrentLanguage());
        return;
    }
    // The row is the entry's distance from the start of the table, so this needs a pointer into
    // that same table: the fourth entry gives 3 and lights texts[3]. A page with fewer labels
    // lights none.
    const auto row = static_cast<size_t>(language - engine::Languages().data());
    if (row < texts.size())
        if (engine::TextLabel* label = texts[row].Get()) label->SetColor(engine::Color::White());
    engine::Localization::SetCurrentLanguage(language->name);
    if (FontLocalizationManager* fonts = FontLocalizationManager::Current()) fonts->SetFontFallback(engine::Localization::CurrentLanguage());
    // cacheLanguage starts out empty, so the first valid code is stored even when it came from the
    // device. Choosing the same code again skips the write but still raises the event.
    if (code != cacheLanguage) {
        SaveManager::SetString(kLanguageKey, code);
        SaveManager::Save();
        cacheLanguage = std::string(code);
    }
    onLanguageChange().Invoke();
}

void LanguageMenu::UpdateLanguage() { SetLanguage(GetSavedLanguageCode()); }

void LanguageMenu::OnUpdate()
{
    if (SettingsMenuLinks::Get().backPressed()) backEvent.Invoke();
}
