/*
 * Translates between quest IDs, their names and their console abbreviations, all from one static
 * table. FindRow serves the lookups by ID, while the name lookup scans the rows itself.
 * AllQuestIds derives a sorted list from the same rows, and AbbreviationToQuestId walks that list
 * to make its result independent of row order.
 */
#include "story/quests/QuestId.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace Quests {
namespace {

// The views point at string literals, so they stay valid for the whole run.
struct IdRow {
    QuestId id;
    std::string_view name;
    std::vector<std::string_view> abbreviations;
};

// Built on first call, so it can be used during the initialisation of other statics. A new QuestId
// member needs a row here: without one its name is empty, QuestIdFromName cannot find it and
// AllQuestIds leaves it out.
const std::vector<IdRow>& Rows()
{
    static const std::vector<IdRow> rows = {
        {QuestId::NONE, "NONE", {}},
        {QuestId::ARMORER_RESCUE, "ARMORER_RESCUE", {}},
        {QuestId::REMOVED_______ARMORER_BLUEPRINT_MUSHROOM, "REMOVED_______ARMORER_BLUEPRINT_MUSHROOM", {}},
        {QuestId::REMOVED_______ARMORER_BLUEPRINT_SMELT, "REMOVED_______ARMORER_BLUEPRINT_SMELT", {}},
        {QuestId::REMOVED_______ARMORER_BLUEPRINT_WATER, "REMOVED_______ARMORER_BLUEPRINT_WATER", {}},
        {QuestId::REMOVED_______ARMORER_BLUEPRINT_HIVE, "REMOVED_______ARMORER_BLUEPRINT_HIVE", {}},
        {QuestId::REMOVED_______ARMORER_BLUEPRINT_MAGIC_LANDFILL, "REMOVED_______ARMORER_BLUEPRINT_MAGIC_LANDFILL", {}},
        {QuestId::REMOVED_______ARMORER_BLUEPRINT_ZORID_OZAVUVS_CASTLE,
         "REMOVED_______ARMORER_BLUEPRINT_ZORID_OZAVUVS_CASTLE", {}},
        {QuestId::GUILD_ENTRY, "GUILD_ENTRY", {"ge"}},
        {QuestId::GUILD_ENTRY_VOLLEYBALL, "GUILD_ENTRY_VOLLEYBALL", {"gev", "volleyball"}},
        {QuestId::GUILD_ENTRY_PIXIES, "GUILD_ENTRY_PIXIES", {"gep", "pixieminigame"}},
        {QuestId::GUILD_ENTRY_MAP, "GUILD_ENTRY_MAP", {"gem", "map"}},
        {QuestId::DOVOVI_MINIGAME, "DOVOVI_MINIGAME", {"dovovi"}},
        {QuestId::LOCKED_CAPSULE, "LOCKED_CAPSULE", {"capsule", "spelunker"}},
        {QuestId::PINBALL, "PINBALL", {}},
        {QuestId::BLOW_UP_GUILD_WALL, "BLOW_UP_GUILD_WALL", {"bugw", "bomb", "wall"}},
        {QuestId::RIDDLE_ON_THE_ROOF, "RIDDLE_ON_THE_ROOF", {"rotr", "rod"}},
        {QuestId::SUPER_SKELETON, "SUPER_SKELETON", {"skeleton", "skele"}},
        {QuestId::PATH_OF_THE_DEAD, "PATH_OF_THE_DEAD", {"potd", "crypt"}},
        {QuestId::WEIRD_EGG, "WEIRD_EGG", {}},
        {QuestId::RARE_SPECIES, "RARE_SPECIES", {}},
        {QuestId::MOLE_THIEF, "MOLE_THIEF", {"mole", "thief"}},
        {QuestId::RELIC_UPGRADES, "RELIC_UPGRADES", {}},
        {QuestId::HARDER_VOLLEYBALL, "HARDER_VOLLEYBALL", {"hv", "hardvolleyball", "hardvball"}},
        {QuestId::HARDER_PIXIES, "HARDER_PIXIES", {}},
        {QuestId::A_NEW_RADIDI, "A_NEW_RADIDI", {"anm", "missingpixies", "pixierescue", "finalmission"}},
        {QuestId::REMOVED_______ZIROVEMARE_MODE, "REMOVED_______ZIROVEMARE_MODE", {}},
        {QuestId::ENCHANTRESS_QUEST, "ENCHANTRESS_QUEST", {}},
        {QuestId::FIND_VARUZU_VEVORU_GRAVE, "FIND_VARUZU_VEVORU_GRAVE", {}},
        {QuestId::THE_TALE_OF_VEDUZEV, "THE_TALE_OF_VEDUZEV", {"ttoh", "mq", "veduzev", "dlc2"}},
    };
    return rows;
}

// Null for a value with no row. The pointer stays valid because the table is never changed after
// it is built.
const IdRow* FindRow(QuestId id)
{
    for (const IdRow& row : Rows())
        if (row.id == id) return &row;
    return nullptr;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The size check must come first, since std::equal reads as many characters from b as a has.
    // The casts are needed because std::tolower is undefined for negative char values other than
    // EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::span<const QuestId> AllQuestIds()
{
    // Sorted once and kept in a static, so the returned span never dangles.
    static const std::vector<QuestId> ids = [] {
        std::vector<QuestId> all;
        for (const IdRow& row : Rows()) all.push_back(row.id);
        std::sort(all.begin(), all.end());
        return all;
    }();
    return ids;
}

std::string_view QuestIdName(QuestId id)
{
    const IdRow* row = FindRow(id);
    return row ? row->name : std::string_view{};
}

std::optional<QuestId> QuestIdFromName(std::string_view name)
{
    for (const IdRow& row : Rows())
        if (row.name == name) return row.id;
    return std::nullopt;
}

std::span<const std::string_view> QuestAbbreviations(QuestId id)
{
    const IdRow* row = FindRow(id);
    if (!row) return {};
    // The span views the static row's own vector, so nothing is copied and callers may keep it.
    return row->abbreviations;
}

QuestId AbbreviationToQuestId(std::string_view text)
{
    // Ascending order decides ties: an abbreviation shared by two quests gives the lower ID. "GEV"
    // matches "gev" and returns GUILD_ENTRY_VOLLEYBALL, while a full name matches only if it is
    // also listed as an abbreviation.
    for (QuestId id : AllQuestIds())
        for (std::string_view abbreviation : QuestAbbreviations(id))
            if (EqualsIgnoringCase(abbreviation, text)) return id;
    return QuestId::NONE;
}

} // namespace Quests
