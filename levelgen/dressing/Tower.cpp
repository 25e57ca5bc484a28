/*
 * Picks the next chunk of the endless tower so that the kinds of level alternate and a chunk is
 * not repeated while another of its selection is left. The order of kinds so far and the count of
 * bop levels in the current run decide which kind is due; each pick then updates both.
 */
#include "levelgen/dressing/Tower.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"

namespace {

bool Contains(const std::string& name, std::string_view part) { return name.find(part) != std::string::npos; }

bool NoneOfLast(const std::vector<TowerPicker::TOD_LEVEL_TYPE>& order, size_t count, TowerPicker::TOD_LEVEL_TYPE kind)
{
    // A list shorter than the count is searched whole.
    const size_t from = order.size() > count ? order.size() - count : 0;
    return std::find(order.begin() + static_cast<std::ptrdiff_t>(from), order.end(), kind) == order.end();
}

}   // namespace

TowerPicker::TOD_LEVEL_TYPE TowerPicker::KindOf(const std::string& name)
{
    // Tested first, since this name contains "bop" as well.
    if (Contains(name, "verava_bop")) return TOD_LEVEL_TYPE::VERAVA_BOP;
    if (Contains(name, "bop")) return TOD_LEVEL_TYPE::BOP;
    return TOD_LEVEL_TYPE::DIG;
}

int TowerPicker::PickTODLevel(const std::vector<std::string>& chunks, bool startChunk)
{
    if (chunks.empty()) {
        engine::Log::Error("tower: the level set 'tower_of_dusk' has no chunks; no tower level made");
        return -1;
    }
    if (startChunk || chunks.size() == 1) {
        if (!startChunk) engine::Log::Error("tower: the level set 'tower_of_dusk' has only its start chunk; it repeats");
        TODLastLevel = chunks[0];
        todLevelOrder.push_back(TOD_LEVEL_TYPE::START);
        m_TODBopLevelCount = 0;
        return 0;
    }
    using T = TOD_LEVEL_TYPE;
    // Bop levels come in pairs: a count of 1 asks for the second, and a count of 2 ends the run.
    // With every kind in the set and an empty order, the picks run START, three DIG, two BOP, DIG,
    // VERAVA_BOP, two DIG, two BOP.
    bool bopDue = m_TODBopLevelCount != 0 ? m_TODBopLevelCount != 2
                                          : todLevelOrder.size() > 3 && NoneOfLast(todLevelOrder, 4, T::BOP);
    bool shieldDue = todLevelOrder.size() >= 5 && NoneOfLast(todLevelOrder, 5, T::VERAVA_BOP) &&
                     m_TODBopLevelCount != 1 && m_TODBopLevelCount != 2;
    bopDue = bopDue || m_DEBUG_ForceBopStage;
    shieldDue = shieldDue || m_DEBUG_ForceVeravaBopStage;
    std::vector<int> selection;
    for (int i = 1; i < static_cast<int>(chunks.size()); ++i) {
        const T kind = KindOf(chunks[static_cast<size_t>(i)]);
        // When both are due the shield kind wins. Index 0 is the start chunk and is never drawn
        // here.
        if (shieldDue ? kind == T::VERAVA_BOP : bopDue ? kind == T::BOP : kind == T::DIG) selection.push_back(i);
    }
    if (shieldDue) {
        m_TODBopLevelCount = 0;
    } else if (bopDue) {
        ++m_TODBopLevelCount;
    } else {
        m_TODBopLevelCount = 0;
    }
    if (selection.empty()) {
        // A set without the kind due still goes on with any of its other chunks.
        for (int i = 1; i < static_cast<int>(chunks.size()); ++i) selection.push_back(i);
    }
    size_t pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(selection.size())));
    // A repeat moves to the next entry and wraps at the end; a selection of one has to repeat.
    if (chunks[static_cast<size_t>(selection[pick])] == TODLastLevel) pick = pick + 1 >= selection.size() ? 0 : pick + 1;
    const std::string& chosen = chunks[static_cast<size_t>(selection[pick])];
    TODLastLevel = chosen;
    todLevelOrder.push_back(KindOf(chosen));
    return selection[pick];
}

std::string TowerPicker::PickEditorModeTODLevel(const std::vector<std::string>& TODLevels, bool startChunk)
{
    if (TODLevels.size() < 2) {
        engine::Log::Error("tower: the developer tower test needs a start chunk and one more file; it has " +
                           std::to_string(TODLevels.size()));
        return {};
    }
    const int count = static_cast<int>(TODLevels.size());
    int i = engine::Random::Range(1, count);
    // Wraps to 1, not 0, to keep the start chunk out of the draw.
    if (TODLevels[static_cast<size_t>(i)] == TODLastLevel) i = i + 1 >= count ? 1 : i + 1;
    TODLastLevel = startChunk ? TODLevels[0] : TODLevels[static_cast<size_t>(i)];
    return TODLastLevel;
}
