/*
 * Formats the boss's state name and a level's battle data as rich text and writes the result to
 * two labels. The static builders hold no state: they assemble strings through Append, and the
 * Update methods hand those strings to a label if its handle still resolves. Both labels are
 * blanked on awake, so they stay empty until the first update arrives.
 */
#include "devtools/components/GenieBossDebugCanvas.hpp"

#include "engine/ui/TextLabel.hpp"

namespace {
// Removes the prefix wherever it occurs, not just at the front. After an erase the search resumes
// at the same position, because the text behind has moved up to it.
// "Enemies.Genie_Boss.GenieBoss+Idle" becomes "Idle"; a name without the prefix comes back
// unchanged.
std::string WithoutPrefix(std::string_view name)
{
    std::string out(name);
    const std::string_view prefix = GenieBossDebugCanvas::kStatePrefix;
    for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at)) out.erase(at, prefix.size());
    return out;
}
} // namespace

std::string GenieBossDebugCanvas::ColorOptionToHex(COLOR_OPTION option)
{
    switch (option) {
    case COLOR_OPTION::GREEN: return "<color=#00FF00>";
    case COLOR_OPTION::RED: return "<color=#FF0000>";
    default: return "<color=#FFFFFF>";
    }
}

// The colour is ended by a new white tag rather than a closing tag, so whatever is added
// afterwards starts out white.
void GenieBossDebugCanvas::Append(std::string& str, std::string_view toAppend, COLOR_OPTION option)
{
    str += ColorOptionToHex(option);
    str += toAppend;
    str += ColorOptionToHex(COLOR_OPTION::WHITE);
}

std::string GenieBossDebugCanvas::StateText(std::string_view currentStateName)
{
    std::string text;
    Append(text, "<b>cur state:</b> " + WithoutPrefix(currentStateName), COLOR_OPTION::WHITE);
    return text;
}

std::string GenieBossDebugCanvas::BattleDataText(const std::optional<LevelBattleData>& data)
{
    if (!data) return {};
    // Health and completion turn green once the level has taken all its damage.
    const COLOR_OPTION done = data->damageLeftToTake <= 0 ? COLOR_OPTION::GREEN : COLOR_OPTION::WHITE;
    std::string text;
    Append(text, "<b>level:</b> " + data->levelName, COLOR_OPTION::WHITE);
    NewLine(text);
    Append(text, "<b>type:</b> " + data->roomTypeName, COLOR_OPTION::WHITE);
    NewLine(text);
    Append(text, "<b>health:</b> " + std::to_string(data->damageLeftToTake), done);
    NewLine(text);
    // The colour follows the damage and not the flag: with 0 damage left and actionComplete still
    // false, a green "False" is shown.
    Append(text, std::string("<b>complete:</b> ") + (data->actionComplete ? "True" : "False"), done);
    NewLine(text);
    Append(text, "<b>cur env:</b> " + WithoutPrefix(data->environmentStateName), COLOR_OPTION::WHITE);
    return text;
}

void GenieBossDebugCanvas::OnAwake()
{
    if (engine::TextLabel* t = currentStateText.Get()) t->SetText("");
    if (engine::TextLabel* t = levelBattleDataText.Get()) t->SetText("");
}

void GenieBossDebugCanvas::UpdateCurrentStateText(std::string_view currentStateName)
{
    if (engine::TextLabel* t = currentStateText.Get()) t->SetText(StateText(currentStateName));
}

void GenieBossDebugCanvas::UpdateLevelBattleDataText(const std::optional<LevelBattleData>& data)
{
    if (engine::TextLabel* t = levelBattleDataText.Get()) t->SetText(BattleDataText(data));
}
