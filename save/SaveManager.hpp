#pragma once
// The one persistent store: text keys to text values for every setting, progress flag and
// statistic of the three save slots, written whole to "DefaultUser/kelvo.sav".
//
// File layout: int32 little-endian pair count, then per pair a key and a value string, each a
// 7-bit-group length followed by UTF-8 bytes. Values change in memory until a save request.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "engine/core/Event.hpp"

class SaveManager {
public:
    using FileStatusEvent = engine::Event<>;
    using Table = std::map<std::string, std::string, std::less<>>;

    struct LocalTime {
        int minute = 0;
        int hour = 0;     // 0-23
        int day = 1;      // 1-31
        int month = 1;    // 1-12
        int year = 2000;  // four digits
    };

    static constexpr std::string_view kSaveSlotKey = "save slot";
    static constexpr std::string_view kUserFolder = "DefaultUser";
    static constexpr std::string_view kFileName = "kelvo.sav";
    // A save holds a few hundred short pairs; a file past this is refused unread and kept aside.
    static constexpr uintmax_t kMaxFileBytes = uintmax_t{16} << 20;

    // Once per program run: load the file, pick the slot, run the start-up conversions.
    static void Initialize();
    static bool IsInitialised();
    // A save request; batched by the save buffer.
    static void Save();
    // Writes the file now. False (logged) when it could not be written; the old file then stays.
    static bool SaveImmediate();
    // True when the file was there but could not be read or set aside: this run never writes
    // over it (nor deletes it), so the player's file survives whatever went wrong.
    static bool IsWriteProtected() { return s_WriteProtected; }

    static int GetInt(std::string_view key, int defaultValue = 0, int targetSlot = 0);
    static void SetInt(std::string_view key, int val, int targetSlot = 0, bool debugKey = false);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view val);
    static int GetIntWithoutSlot(std::string_view key, int defaultValue = 0);
    static void SetIntWithoutSlot(std::string_view key, int val);
    static bool HasKey(std::string_view key, int targetSlot = 0);
    static void DeleteKey(std::string_view key, int targetSlot = 0);
    // Reads the current slot, whatever slot the bit was set in.
    static bool GetBitValue(std::string_view baseKey, int bitIndex);
    static void SetBitValue(std::string_view baseKey, int bitIndex, bool isOn, int targetSlot = 0);

    static std::string GetSaveSlotPrefix(int slot);
    static int SaveSlot() { return s_SaveSlot; }
    static void ChangeSaveSlot(int saveSlot);
    static void ClearSaveSlot(std::string_view prefix, int targetSaveSlot = 0);
    static void ClearPrefs();

    static std::filesystem::path GetUserSavePath();
    static std::filesystem::path GetUserSaveFile();

    // Developer console queries.
    static int CountTotalKeysInSlot(int targetSlot);
    // The slot's keys without the slot prefix, each followed by a semicolon.
    static std::string ReturnKeysInSlot(int targetSlot);

    // A keyless character shift: never use it to protect anything.
    static std::string EncryptString(std::string_view text);
    static std::string DecryptString(std::string_view text);
    static void Unmount() {}

    static const Table& CustomPrefs() { return s_CustomPrefs; }
    static void SetCustomPrefs(Table prefs) { s_CustomPrefs = std::move(prefs); }

    static FileStatusEvent& OnSaveStart() { return s_OnSaveStart; }
    static FileStatusEvent& OnSaveComplete() { return s_OnSaveComplete; }
    // Raised when the file was there but could not be read whole.
    static FileStatusEvent& OnLoadFail() { return s_OnLoadFail; }

    // "Absent gives the default, text that is not a 32-bit decimal number gives 0."
    static int ParseStoredInt(std::string_view text);
    // Decodes a save file into table; answers false (with the reason) when it stopped early or
    // bytes follow the last announced pair, keeping the pairs read before the fault.
    static bool DecodeFile(const std::vector<uint8_t>& bytes, Table& table, std::string& problem);
    static std::vector<uint8_t> EncodeFile(const Table& table);

    // Clock keys of every write; tests install a fixed clock.
    static void SetLocalClock(std::function<LocalTime()> clock);
    // Reads the save file's bytes (nullopt: could not be read); tests install a failing one.
    using FileReader = std::function<std::optional<std::vector<uint8_t>>(const std::filesystem::path&)>;
    static void SetFileReader(FileReader reader);
    // Forgets the store as if the program had restarted (tests).
    static void ResetForTests();

private:
    static void LoadFile();
    // A temporary file left by a save that stopped: renames it over the file when whole (true), else
    // sets it aside as "<name>.tmp.bad".
    static bool AdoptTempFile(const std::filesystem::path& tmp, const std::filesystem::path& file);
    static std::optional<std::vector<uint8_t>> ReadSaveBytes(const std::filesystem::path& file, std::string& problem);
    static std::string SlotKey(std::string_view key, int targetSlot);

    static inline bool s_Initialised = false;
    static inline bool s_WriteProtected = false;
    static inline Table s_CustomPrefs;
    static inline int s_SaveSlot = 1;
    static inline FileStatusEvent s_OnSaveStart;
    static inline FileStatusEvent s_OnSaveComplete;
    static inline FileStatusEvent s_OnLoadFail;
    static inline std::function<LocalTime()> s_LocalClock;
    static inline FileReader s_FileReader;
};
