#pragma once
// The game's trophies: one bit each in the save ("mementos unlocked N", bit id mod 32 of word id / 32),
// set once by whatever earns it and cleared only by the developer commands. Members are never
// renumbered: the value is the bit, so the retired ones keep their places.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.hpp"

class Memento {
public:
    enum class ID : int {
        COMPLETE_GAME = 0,
        COMPLETE_TRUE_ENDING = 1,
        ____REMOVED____COMPLETE_GAME_WITH_ARMOUR_STALWART_PLATE = 2,
        COMPLETE_GAME_WITH_ARMOUR_FINAL_GUARD = 3,
        COMPLETE_GAME_WITH_ARMOUR_CHANCE_SUIT = 4,
        COMPLETE_GAME_WITH_ARMOUR_COMBO_CUIRASS = 5,
        COMPLETE_GAME_WITH_ARMOUR_CONJURERS_COAT = 6,
        COMPLETE_GAME_WITH_ARMOUR_GILDED_MAIL = 7,
        COMPLETE_GAME_WITH_ARMOUR_WACKY_MOBILITY = 8,
        COMPLETE_GAME_WITH_ARMOUR_ORNATE_PLATE = 9,
        COMPLETE_GAME_WITH_ARMOUR_REGIMENTED_ARMOUR = 10,
        ____REMOVED____COMPLETE_GAME_WITH_EVERY_ARMOUR = 11,
        UNLOCK_EVERY_ARMOUR = 12,
        UNLOCK_EVERY_BUFF = 13,
        UNLOCK_EVERY_RELIC = 14,
        UNLOCK_EVERY_MOVE = 15,
        ____REMOVED____DEFEAT_EVERY_BOSS = 16,
        DEFEAT_SPORE_ZIROVE = 17,
        DEFEAT_TINKER_ZIROVE = 18,
        DEFEAT_AQUA_MOLE_ZIROVE = 19,
        DEFEAT_HIVE_ZIROVE = 20,
        DEFEAT_SCRAP_ZIROVE = 21,
        DEFEAT_ZORID_OZAVUV = 22,
        DEFEAT_ENCHANTRESS = 23,
        DEFEAT_BLACK_ZIROVE = 24,
        ____REMOVED____FIND_50_PERCENT_SIGNS = 25,
        ____REMOVED____FIND_100_PERCENT_SIGNS = 26,
        HATCH_FRUDDLE = 27,
        HATCH_GRIVANE = 28,
        HATCH_FAIRY = 29,
        HATCH_GLUBB = 30,
        BLOW_UP_A_WALL = 31,
        COMPLETE_ZIROVEMARE_1 = 32,
        COMPLETE_ZIROVEMARE_2 = 33,
        COMPLETE_ZIROVEMARE_3 = 34,
        COMPLETE_ZIROVEMARE_4 = 35,
        COMPLETE_ZIROVEMARE_5 = 36,
        COMPLETE_ZIROVEMARE_6 = 37,
        COMPLETE_ZIROVEMARE_7 = 38,
        COMPLETE_ZIROVEMARE_8 = 39,
        COMPLETE_ZIROVEMARE_9 = 40,
        COMPLETE_ZIROVEMARE_10 = 41,
        ____REMOVED____COMPLETE_ZIROVEMARE = 42,
        COMPLETE_QUEST_GUILD_ENTRY_MAP = 43,
        COMPLETE_QUEST_HARDER_VOLLEYBALL = 44,
        COMPLETE_GAME_WITH_ARMOUR_BLACK_ZIROVE = 45,
        COMPLETE_QUEST_SUPER_SKELETON = 46,
        COMPLETE_QUEST_DOVOVI_MINIGAME = 47,
        COMPLETE_QUEST_LOCKED_CAPSULE = 48,
        COMPLETE_QUEST_MOLE_THIEF = 49,
        COMPLETE_QUEST_HARDER_PIXIES = 50,
        COMPLETE_QUEST_PATH_OF_THE_DEAD = 51,
        COMPLETE_QUEST_A_NEW_RADIDI = 52,
    };
    static constexpr int kCount = 53;
    static constexpr std::string_view kSaveKeyPrefix = "mementos unlocked ";

    using OnMementosUpdated = engine::Event<>;
    // Raised after every unlock that changed a bit.
    static OnMementosUpdated& OnMementosUpdatedEvent();

    static std::string_view Name(ID id);
    // The member of that name; none (logged by the caller) for an unknown one.
    static std::optional<ID> FromName(std::string_view name);
    static bool IsValid(int id) { return id >= 0 && id < kCount; }

    static std::string MementoToSaveKey(ID id);
    static unsigned MementoToBitValue(ID id);
    static bool IsMementoUnlocked(ID memento);
    // Nothing when already unlocked; otherwise sets the bit, saves when asked and raises the event.
    // updateActivity is accepted for the platform's activity feed and has no effect.
    static void UnlockMemento(ID memento, bool save, bool updateActivity);
    // The mementos an older save already earns, each unlocked without a save; one save at the end when any.
    static void CheckForRetroactiveMementos();

    // Developer console: lock one (no event, no save), unlock all (events, one save), lock all (one save).
    static void DebugLockMemento(ID memento);
    static void DebugUnlockAll();
    static void DebugResetAll();
};
