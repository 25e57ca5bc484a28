/*
 * Fills one table row of three columns, each a text with a shadow that carries the same string.
 * Build makes the row and stores its six labels; after that the row is filled either as the header
 * or as one theme's figures. Both ways first go through Place, which moves and shows the row. The
 * figures are read from the current run at the moment of the call, so a row shows later changes
 * only when it is filled again.
 */
#include "ui/screens/ThemeStatRowUI.hpp"

#include "engine/ui/TextLabel.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveContext.hpp"
#include "ui/screens/DiggingLogUI.hpp"
#include "ui/screens/ScreenWidgets.hpp"

namespace {
constexpr engine::Vec2 kRowSize{300.0f, 14.0f};
constexpr float kColumnX[3] = {-90.0f, 40.0f, 110.0f};
constexpr float kColumnWidth[3] = {120.0f, 60.0f, 70.0f};
constexpr engine::Vec2 kShadowOffset{1.0f, -1.0f};
constexpr engine::Color kShadowColour{0.0f, 0.0f, 0.0f, 0.6f};
constexpr float kFontSize = 9.0f;

void SetPair(engine::TextLabel* text, engine::TextLabel* shadow, const std::string& value)
{
    // Text and shadow are checked apart, so losing one label does not stop the other from
    // updating.
    if (text) text->SetText(value);
    if (shadow) shadow->SetText(value);
}
} // namespace

ThemeStatRowUI& ThemeStatRowUI::Build(engine::SceneObject& parent, std::string name)
{
    engine::SceneObject& row = ScreenWidgets::AddBox(parent, std::move(name), {}, kRowSize);
    auto& ui = row.AddComponent<ThemeStatRowUI>();
    // Pointers to the handle members let one loop fill all three columns. Both arrays must keep
    // the column order, or a text gets paired with another column's shadow.
    engine::Handle<engine::TextLabel>* texts[3] = {&ui.column1Text, &ui.column2Text, &ui.column3Text};
    engine::Handle<engine::TextLabel>* shadows[3] = {&ui.column1Shadow, &ui.column2Shadow, &ui.column3Shadow};
    for (int c = 0; c < 3; ++c) {
        // The shadow takes its column's position plus the offset: column 1 has its text at (-90,
        // 0) and its shadow at (-89, -1).
        engine::TextLabel& shadow = ScreenWidgets::AddText(row, "column " + std::to_string(c + 1) + " shadow",
                                                           {kColumnX[c] + kShadowOffset.x, kShadowOffset.y},
                                                           {kColumnWidth[c], kRowSize.y}, kFontSize);
        shadow.SetColor(kShadowColour);
        *shadows[c] = &shadow;
        *texts[c] = &ScreenWidgets::AddText(row, "column " + std::to_string(c + 1), {kColumnX[c], 0.0f},
                                            {kColumnWidth[c], kRowSize.y}, kFontSize);
    }
    return ui;
}

void ThemeStatRowUI::Place(int siblingIndex)
{
    GetObject().SetSiblingIndex(siblingIndex);
    GetObject().SetActive(true);
}

void ThemeStatRowUI::UpdateAsHeader(int siblingIndex)
{
    Place(siblingIndex);
    SetPair(column1Text.Get(), column1Shadow.Get(), SaveContext::Translate("CREDITS_DIGGING_LOG_STAGE"));
    SetPair(column2Text.Get(), column2Shadow.Get(), SaveContext::Translate("CREDITS_DIGGING_LOG_GOLD"));
    SetPair(column3Text.Get(), column3Shadow.Get(), SaveContext::Translate("CREDITS_DIGGING_LOG_TIME"));
}

void ThemeStatRowUI::UpdateAsData(int siblingIndex, ThemeId theme, engine::Color tint)
{
    Place(siblingIndex);
    int gems = 0;
    int seconds = 0;
    // With no current run, or a theme outside the run's table, both figures stay 0 and the row is
    // still shown. The range check has to come before GetThemeData, which is indexed with the
    // theme's number.
    if (RunHistory* run = RunHistory::Current()) {
        const int t = static_cast<int>(theme);
        if (t >= 0 && t < RunHistory::kThemeCount) {
            gems = run->GetThemeData(t).GetInt(RunHistory::INT::ID::GEMS_COLLECTED);
            seconds = run->GetThemeData(t).GetInt(RunHistory::INT::ID::TIME_PLAYED);
        }
    }
    SetPair(column1Text.Get(), column1Shadow.Get(), SaveContext::Translate(GetLocalizationTermFromTheme(theme)));
    SetPair(column2Text.Get(), column2Shadow.Get(), std::to_string(gems));
    SetPair(column3Text.Get(), column3Shadow.Get(), DiggingLogUI::JoinedTime(seconds));
    // Only the texts take the tint; the shadows keep the colour Build gave them.
    for (engine::TextLabel* t : {column1Text.Get(), column2Text.Get(), column3Text.Get()}) {
        if (t) t->SetColor(tint);
    }
}

std::string ThemeStatRowUI::GetLocalizationTermFromTheme(ThemeId theme)
{
    // Terms are spelled out because they do not follow the enumerator names: CHRYSTAL_CORE maps to
    // a term without the H. A theme with no case of its own gets the mushroom name.
    switch (theme) {
    case ThemeId::SMELT_WORKS: return "SMELT_NAME_LONG";
    case ThemeId::WATER: return "WATER_NAME_LONG";
    case ThemeId::HIVE: return "HIVE_NAME_LONG";
    case ThemeId::MAGIC_LANDFILL: return "MAGIC_LANDFILL_NAME_LONG";
    case ThemeId::DK_CASTLE: return "DK_CASTLE_NAME_LONG";
    case ThemeId::CHRYSTAL_CORE: return "CRYSTAL_CORE_NAME_LONG";
    default: return "MUSHROOM_NAME_LONG";
    }
}
