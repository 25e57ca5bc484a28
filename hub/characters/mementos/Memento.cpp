/*
 * Stores trophies as single bits in 32-bit words of the save. An id is its own bit number: the
 * save key and the bit mask are computed from it, and reading, unlocking and locking go through
 * those two. No copy of the bits is kept here, so each query reads SaveManager. UnlockMemento is
 * the path that raises the update event; the bulk methods call it without a save, so that many
 * changes share one at the end.
 */
#include "hub/characters/mementos/Memento.hpp"

#include <array>

#include "engine/core/Log.hpp"
#include "hub/OverworldEvents.hpp"
#include "items/Inventory.hpp"
#include "save/SaveManager.hpp"

namespace {

// Indexed by id, so the order must follow the enum, retired entries included. A new id needs
// kCount raised and its name added here; a missing name would leave an empty entry at the end.
constexpr std::array<std::string_view, Memento::kCount> kMementoNames = {
    "COMPLETE_GAME",
    "COMPLETE_TRUE_ENDING",
    "____REMOVED____COMPLETE_GAME_WITH_ARMOUR_STALWART_PLATE",
    "COMPLETE_GAME_WITH_ARMOUR_FINAL_GUARD",
    "COMPLETE_GAME_WITH_ARMOUR_CHANCE_SUIT",
    "COMPLETE_GAME_WITH_ARMOUR_COMBO_CUIRASS",
    "COMPLETE_GAME_WITH_ARMOUR_CONJURERS_COAT",
    "COMPLETE_GAME_WITH_ARMOUR_GILDED_MAIL",
    "COMPLETE_GAME_WITH_ARMOUR_WACKY_MOBILITY",
    "COMPLETE_GAME_WITH_ARMOUR_ORNATE_PLATE",
    "COMPLETE_GAME_WITH_ARMOUR_REGIMENTED_ARMOUR",
    "____REMOVED____COMPLETE_GAME_WITH_EVERY_ARMOUR",
    "UNLOCK_EVERY_ARMOUR",
    "UNLOCK_EVERY_BUFF",
    "UNLOCK_EVERY_RELIC",
    "UNLOCK_EVERY_MOVE",
    "____REMOVED____DEFEAT_EVERY_BOSS",
    "DEFEAT_SPORE_ZIROVE",
    "DEFEAT_TINKER_ZIROVE",
    "DEFEAT_AQUA_MOLE_ZIROVE",
    "DEFEAT_HIVE_ZIROVE",
    "DEFEAT_SCRAP_ZIROVE",
    "DEFEAT_ZORID_OZAVUV",
    "DEFEAT_ENCHANTRESS",
    "DEFEAT_BLACK_ZIROVE",
    "____REMOVED____FIND_50_PERCENT_SIGNS",
    "____REMOVED____FIND_100_PERCENT_SIGNS",
    "HATCH_FRUDDLE",
    "HATCH_GRIVANE",
    "HATCH_FAIRY",
    "HATCH_GLUBB",
    "BLOW_UP_A_WALL",
    "COMPLETE_ZIROVEMARE_1",
    "COMPLETE_ZIROVEMARE_2",
    "COMPLETE_ZIROVEMARE_3",
    "COMPLETE_ZIROVEMARE_4",
    "COMPLETE_ZIROVEMARE_5",
    "COMPLETE_ZIROVEMARE_6",
    "COMPLETE_ZIROVEMARE_7",
    "COMPLETE_ZIROVEMARE_8",
    "COMPLETE_ZIROVEMARE_9",
    "COMPLETE_ZIROVEMARE_10",
    "____REMOVED____COMPLETE_ZIROVEMARE",
    "COMPLETE_QUEST_GUILD_ENTRY_MAP",
    "COMPLETE_QUEST_HARDER_VOLLEYBALL",
    "COMPLETE_GAME_WITH_ARMOUR_BLACK_ZIROVE",
    "COMPLETE_QUEST_SUPER_SKELETON",
    "COMPLETE_QUEST_DOVOVI_MINIGAME",
    "COMPLETE_QUEST_LOCKED_CAPSULE",
    "COMPLETE_QUEST_MOLE_THIEF",
    "COMPLETE_QUEST_HARDER_PIXIES",
    "COMPLETE_QUEST_PATH_OF_THE_DEAD",
    "COMPLETE_QUEST_A_NEW_RADIDI",
};

int MementoIndex(Memento::ID id) { return static_cast<int>(id); }

// A word that is not a number reads as no bits; it stays as it is until an unlock writes the word.
uint32_t MementoWord(Memento::ID id) { return static_cast<uint32_t>(SaveManager::GetInt(Memento::MementoToSaveKey(id), 0)); }

// Reads the whole word and writes it back, so the other 31 bits keep their values. Callers check
// the id's range first.
void WriteMementoBit(Memento::ID id, bool on)
{
    uint32_t word = MementoWord(id);
    word = on ? (word | Memento::MementoToBitValue(id)) : (word & ~Memento::MementoToBitValue(id));
    // Bit 31 is kept as the signed integer it reads back as.
    SaveManager::SetInt(Memento::MementoToSaveKey(id), static_cast<int32_t>(word));
}
} // namespace

Memento::OnMementosUpdated& Memento::OnMementosUpdatedEvent()
{
    static OnMementosUpdated event;
    return event;
}

std::string_view Memento::Name(ID id)
{
    return IsValid(MementoIndex(id)) ? kMementoNames[static_cast<size_t>(MementoIndex(id))] : std::string_view{};
}

// An empty name matches nothing, as each entry of the table is filled.
std::optional<Memento::ID> Memento::FromName(std::string_view name)
{
    for (size_t i = 0; i < kMementoNames.size(); ++i) {
        if (kMementoNames[i] == name) return static_cast<ID>(i);
    }
    return std::nullopt;
}

// Id 45 gives 45 / 32 = 1, so the key is "mementos unlocked 1"; its bit is 45 % 32 = 13, the value
// 8192.
std::string Memento::MementoToSaveKey(ID id) { return std::string(kSaveKeyPrefix) + std::to_string(MementoIndex(id) / 32); }

// Unsigned, since id 31 needs 2147483648, which a 32-bit signed int cannot hold.
unsigned Memento::MementoToBitValue(ID id) { return 1u << (static_cast<unsigned>(MementoIndex(id)) % 32u); }

bool Memento::IsMementoUnlocked(ID memento)
{
    // An id out of range counts as locked, which also keeps DebugLockMemento from writing a word
    // for it.
    if (!IsValid(MementoIndex(memento))) return false;
    return (MementoWord(memento) & MementoToBitValue(memento)) != 0;
}

void Memento::UnlockMemento(ID memento, bool save, bool /*updateActivity*/)
{
    if (!IsValid(MementoIndex(memento))) {
        engine::Log::Error("memento: no memento " + std::to_string(MementoIndex(memento)) + "; nothing unlocked");
        return;
    }
    if (IsMementoUnlocked(memento)) return;
    WriteMementoBit(memento, true);
    if (save) SaveManager::Save();
    // Raised last, so a listener that reads the memento finds it already set.
    OnMementosUpdatedEvent().Invoke();
}

void Memento::CheckForRetroactiveMementos()
{
    bool unlocked = false;
    // The condition is passed as a callable and runs only for a memento that is still locked. Each
    // grant raises its own event but leaves the saving to the end.
    auto grant = [&](ID id, auto&& earned) {
        if (IsMementoUnlocked(id) || !earned()) return;
        UnlockMemento(id, false, false);
        unlocked = true;
    };
    const Inventory* inventory = Inventory::Player1Inventory;
    auto all = [inventory](UpgradeItem::TYPE type) {
        // Without a player inventory the four collection mementos are not granted, while the two
        // boss checks still run.
        return [inventory, type] { return inventory && inventory->HasPlayerUnlockedAllItemsOfType(type); };
    };
    grant(ID::UNLOCK_EVERY_RELIC, all(UpgradeItem::TYPE::RELIC));
    grant(ID::UNLOCK_EVERY_BUFF, all(UpgradeItem::TYPE::BUFF));
    grant(ID::UNLOCK_EVERY_ARMOUR, all(UpgradeItem::TYPE::ARMOUR));
    grant(ID::UNLOCK_EVERY_MOVE, all(UpgradeItem::TYPE::MOVE));
    using BOSS = OverworldEvents::BOSS;
    grant(ID::COMPLETE_GAME, [] { return SaveManager::GetInt(OverworldEvents::DefeatedKey(BOSS::ZORID_OZAVUV)) == 1; });
    grant(ID::COMPLETE_TRUE_ENDING, [] { return SaveManager::GetInt(OverworldEvents::DefeatedKey(BOSS::ENCHANTRESS)) == 1; });
    if (unlocked) SaveManager::Save();
}

void Memento::DebugLockMemento(ID memento)
{
    if (IsMementoUnlocked(memento)) WriteMementoBit(memento, false);
}

void Memento::DebugUnlockAll()
{
    // Covers the retired ids as well; those already unlocked raise no event.
    for (int i = 0; i < kCount; ++i) UnlockMemento(static_cast<ID>(i), false, false);
    SaveManager::Save();
}

void Memento::DebugResetAll()
{
    for (int i = 0; i < kCount; ++i) DebugLockMemento(static_cast<ID>(i));
    SaveManager::Save();
}
