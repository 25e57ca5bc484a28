#pragma once
// The language page: fifteen rows, one per language code. Setting a language tells the term table,
// switches the fallback fonts, stores the code under "LANGUAGE" in the current slot and announces
// the change. Without a stored code the device's language decides.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}

class LanguageMenu : public engine::Component {
public:
    static constexpr std::string_view kLanguageKey = "LANGUAGE";
    static constexpr std::string_view kNoLanguage = "none";
    static constexpr int kRowCount = 15;

    using OnLanguageChange = engine::Event<>;

    // One label per row, in the table's row order.
    std::vector<engine::Handle<engine::TextLabel>> texts;
    std::string cacheLanguage;
    // The list menu's back on the same page (bound by the page that builds it).
    engine::EventList backEvent;

    static OnLanguageChange& onLanguageChange();

    void SetLanguage(std::string_view code);
    void UpdateLanguage();
    void ResetTextColors();
    // The stored code, or the device language's code when none is stored; never "none".
    static std::string GetSavedLanguageCode();
    // "English" for a code outside the table.
    static std::string GetLanguageFromLanguageCode(std::string_view code);
    // The device language as a name ("Portuguese", "ChineseSimplified"...); tests and tools replace it.
    static void SetSystemLanguageSource(std::function<std::string()> source);
    static std::string SystemLanguageCode();

protected:
    void OnUpdate() override;
};
