#pragma once
// The quests' identities. The member name is part of every save key and text term of a quest;
// removed members keep their numbers so old saves still line up.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Quests {

enum class QuestId : int {
    NONE = 0,
    ARMORER_RESCUE = 1,
    REMOVED_______ARMORER_BLUEPRINT_MUSHROOM = 2,
    REMOVED_______ARMORER_BLUEPRINT_SMELT = 3,
    REMOVED_______ARMORER_BLUEPRINT_WATER = 4,
    REMOVED_______ARMORER_BLUEPRINT_HIVE = 5,
    REMOVED_______ARMORER_BLUEPRINT_MAGIC_LANDFILL = 6,
    REMOVED_______ARMORER_BLUEPRINT_ZORID_OZAVUVS_CASTLE = 7,
    GUILD_ENTRY = 100,
    GUILD_ENTRY_VOLLEYBALL = 101,
    GUILD_ENTRY_PIXIES = 102,
    GUILD_ENTRY_MAP = 103,
    DOVOVI_MINIGAME = 200,
    LOCKED_CAPSULE = 201,
    PINBALL = 202,
    BLOW_UP_GUILD_WALL = 203,
    RIDDLE_ON_THE_ROOF = 204,
    SUPER_SKELETON = 205,
    PATH_OF_THE_DEAD = 206,
    WEIRD_EGG = 207,
    RARE_SPECIES = 208,
    MOLE_THIEF = 209,
    RELIC_UPGRADES = 210,
    HARDER_VOLLEYBALL = 211,
    HARDER_PIXIES = 212,
    A_NEW_RADIDI = 300,
    REMOVED_______ZIROVEMARE_MODE = 500,
    ENCHANTRESS_QUEST = 501,
    FIND_VARUZU_VEVORU_GRAVE = 502,
    THE_TALE_OF_VEDUZEV = 1000,
};

// Every member in ascending order of value.
std::span<const QuestId> AllQuestIds();
// The member name ("GUILD_ENTRY"); empty for a value no member has.
std::string_view QuestIdName(QuestId id);
// The member of that name, if any (exact, case-sensitive: names come from data).
std::optional<QuestId> QuestIdFromName(std::string_view name);

// The developer console's short names of a quest (empty for most).
std::span<const std::string_view> QuestAbbreviations(QuestId id);
// The first ID, in ascending order, one of whose abbreviations equals text ignoring case; NONE if none.
QuestId AbbreviationToQuestId(std::string_view text);

} // namespace Quests
