#pragma once
// Brings save data written by earlier versions to the current layout: old one-key-per-fact
// entries become bit keys, slot by slot, until "SAVEDATA VERSION" holds 6.
//
// Five passes each count once per program run; the version is written when all five have run.
// Two run inside SaveManager::Initialize; the met-characters pass runs when the character
// catalogue is initialised (ConnectCharacterCatalogue, made by Initialize). The inventory and the
// feats manager call their passes themselves when they are created, handing over the lists they
// read; until both exist the version stays below 6 and the passes run again at every start.
// A slot conversion that finds nothing to convert requests no save, so such a start writes nothing.
#include <span>
#include <cstdint>
#include <string>
#include <string_view>

class SaveDataConversion {
public:
    static constexpr std::string_view SAVEDATA_VERSION = "SAVEDATA VERSION";
    static constexpr int CurrentVersion = 6;
    static constexpr int kPassCount = 5;

    // One entry of the inventory's permanent item list, in its authored order.
    struct PermanentItem {
        std::string id;                // UpgradeItem::m_ID
        bool permanentlySaved = true;  // Inventory::IsPermanentlySavedType
    };
    // One entry of the feats manager's feat list.
    struct Feat {
        std::string name;              // the FeatsManager::FEAT_ID name
        int target = 0;                // 0: a feat measured in percent
    };
    // One entry of the character catalogue.
    struct Character {
        int id = 0;                    // CharacterCatalogue::CHARACTER_ID number
        std::string name;              // its name
    };

    static int TotalConversions() { return s_TotalConversions; }

    static void ConvertSingleBoolsDataAllSlots();
    static void ConvertRawDataAllSlots();
    static void ConvertRawData(int slot);
    static void ConvertItemUnlockedSaveDataAllSlots(std::span<const PermanentItem> items);
    static void ConvertItemUnlockedSaveData(std::span<const PermanentItem> items, int slot);
    static void ConvertFeatsDataAllSlots(std::span<const Feat> feats);
    static void ConvertFeatsData(std::span<const Feat> feats, int slot);
    static void ConvertNPCsMetDataAllSlots(std::span<const Character> characters);
    static void ConvertNPCsMetData(std::span<const Character> characters, int slot);

    // Runs the met-characters pass when the character catalogue is initialised (at once when it
    // already is). Called by SaveManager::Initialize.
    static void ConnectCharacterCatalogue();

    static void CheckForFinishedConversion();
    static void DeleteKeyAndRemoveFromKeyList(std::string_view key, int slot);

    static void ResetForTests();

private:
    static bool IsCurrent();
    // If the old key exists: read it, set the bit when the condition holds, delete the key.
    template <class Condition>
    static void ConvertKey(std::string_view oldKey, std::string_view bitKey, int bit, int slot, Condition condition);

    enum Pass : uint8_t { kPassSingleBools = 1, kPassRawData = 2, kPassItems = 4, kPassFeats = 8, kPassNpcsMet = 16 };
    // False when the pass already ran in this program run: a second caller must not count it again.
    static bool BeginPass(Pass pass);
    // A save request when the slot's conversion changed the store since keysDeletedBefore.
    static void SaveIfConverted(int keysDeletedBefore);

    static inline int s_TotalConversions = 0;
    static inline uint8_t s_PassesRun = 0;
    static inline int s_KeysDeleted = 0;
};
