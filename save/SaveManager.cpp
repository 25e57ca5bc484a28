/*
 * Keeps the save data as one table of text pairs in memory and moves it to and from disk as a
 * whole. Initialize comes first: it loads the table, picks the slot, runs the conversions and then
 * opens the settings link. Getters and setters work on the table alone, with SlotKey putting the
 * slot's prefix before a name. Save writes at once or hands the request to the save buffer, and
 * SaveImmediate does the writing. When damaged or unreadable data cannot be kept aside,
 * s_WriteProtected stops the file from being written or deleted for the rest of the run.
 */
#include "save/SaveManager.hpp"

#include <cctype>
#include <charconv>
#include <ctime>
#include <system_error>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "foundation/links/SettingsLink.hpp"
#include "save/SaveBuffer.hpp"
#include "save/SaveDataConversion.hpp"
#include "save/Utf16.hpp"

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kSlotPrefix = "slot ";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kBadCopySuffix = ".bad";
constexpr int kFirstSlot = 1;
constexpr int kLastSlot = 3;

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

SaveManager::LocalTime SystemLocalTime()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts months from 0 and years from 1900, so March 2024 arrives as 2 and 124 and leaves
    // as 3 and 2024.
    return {tm.tm_min, tm.tm_hour, tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

bool IsDotNetWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A name no save ever writes for a bad file kept aside: "<name>.bad", then "<name>.bad2" and on, never
// an earlier copy's. Empty when a thousand are taken.
fs::path FreeBadCopyName(const fs::path& file)
{
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        fs::path copy = file;
        copy += kBadCopySuffix;
        if (n > 1) copy += std::to_string(n);
        // Only a definite "not found" makes a name free. A status that fails for another reason
        // gives a different type, so that name is passed over as if taken.
        if (fs::status(copy, ec).type() == fs::file_type::not_found) return copy;
    }
    return {};
}

// Copies the bad file aside; empty when it could not.
fs::path KeepBadCopy(const fs::path& file)
{
    std::error_code ec;
    const fs::path copy = FreeBadCopyName(file);
    // copy_file without options refuses an existing target, so an earlier copy cannot be
    // overwritten. The original stays in place, and the next save may then replace it.
    return !copy.empty() && fs::copy_file(file, copy, ec) ? copy : fs::path{};
}

// Moves the file aside; empty when it could not.
fs::path SetBadFileAside(const fs::path& file)
{
    std::error_code ec;
    const fs::path copy = FreeBadCopyName(file);
    if (copy.empty()) return {};
    fs::rename(file, copy, ec);
    return ec ? fs::path{} : copy;
}
} // namespace

// ---------------------------------------------------------------- life cycle

void SaveManager::Initialize()
{
    if (s_Initialised) return;
    // Set before the work below, because Save() calls Initialize while this is false: a conversion
    // that requests a save would otherwise start the load again.
    s_Initialised = true;

    // LoadFile returns early when there is no file, so the table has to be empty beforehand.
    s_CustomPrefs = Table{};
    LoadFile();

    s_SaveSlot = kFirstSlot;
    if (auto it = s_CustomPrefs.find(kSaveSlotKey); it != s_CustomPrefs.end()) {
        const int slot = ParseStoredInt(it->second);
        // Text that is no number parses to 0 and so lands in the fallback with values such as 7.
        // Only s_SaveSlot falls back to 1; the stored entry keeps its text.
        if (slot >= kFirstSlot && slot <= kLastSlot) {
            s_SaveSlot = slot;
        } else {
            engine::Log::Warning("save file: \"save slot\" holds \"" + it->second + "\", expected 1 to 3; using slot 1");
        }
    }

    // The passes work on the table in memory, so they have to follow the load and the choice of
    // slot.
    SaveDataConversion::ConvertSingleBoolsDataAllSlots();
    SaveDataConversion::ConvertRawDataAllSlots();
    SaveDataConversion::ConnectCharacterCatalogue();

    // Foundation code (the sound service, the volume binders) reads its settings through this link.
    SettingsLink::Install({[](std::string_view key, int def) { return GetInt(key, def); },
                           [](std::string_view key, int value) { SetInt(key, value); }, [] { Save(); }});
}

bool SaveManager::IsInitialised() { return s_Initialised; }

void SaveManager::Save()
{
    if (!s_Initialised) Initialize();
    if (!engine::World::Current()) {
        SaveImmediate();   // no frame loop to batch in
        return;
    }
    SaveBuffer::GetInstance().CheckForSave();
}

// With s_Initialised false, the next Initialize reads the file again. Event handlers, clock and
// file reader go too, so a test has to set them after this call.
void SaveManager::ResetForTests()
{
    // The next start installs the store again, as a first fill.
    SettingsLink::Uninstall();
    s_Initialised = false;
    s_WriteProtected = false;
    s_CustomPrefs = Table{};
    s_SaveSlot = kFirstSlot;
    s_OnSaveStart.Clear();
    s_OnSaveComplete.Clear();
    s_OnLoadFail.Clear();
    s_LocalClock = nullptr;
    s_FileReader = nullptr;
    SaveDataConversion::ResetForTests();
}

void SaveManager::SetLocalClock(std::function<LocalTime()> clock) { s_LocalClock = std::move(clock); }
void SaveManager::SetFileReader(FileReader reader) { s_FileReader = std::move(reader); }

// ---------------------------------------------------------------- file

fs::path SaveManager::GetUserSavePath() { return engine::Paths::PersistentDataPath() / std::string(kUserFolder); }
fs::path SaveManager::GetUserSaveFile() { return GetUserSavePath() / std::string(kFileName); }

void SaveManager::LoadFile()
{
    engine::Log::Info("*********** SAVE MANAGER: LoadCustomPrefs");
    const fs::path dir = GetUserSavePath();
    const fs::path file = GetUserSaveFile();
    std::error_code ec;
    const bool dirExists = fs::is_directory(dir, ec);
    if (!dirExists) engine::Files::EnsureDirectory(dir);
    // A file that cannot even be looked at counts as there: it may hold the player's progress.
    bool fileExists = fs::status(file, ec).type() != fs::file_type::not_found;
    engine::Log::Info(std::string("directory exists: ") + TrueFalse(dirExists));
    engine::Log::Info(std::string("file exists: ") + TrueFalse(fileExists));

    // The leftover is dealt with before the save file is read, because adopting it changes what
    // that file holds.
    fs::path tmp = file;
    tmp += kTempSuffix;
    if (fs::status(tmp, ec).type() != fs::file_type::not_found) {
        // Adoption can create the save file where none stood, so the earlier answer has to be
        // corrected or the new file would not be read.
        if (AdoptTempFile(tmp, file)) fileExists = true;
        // Whatever else stands there must be out of the way before the next save opens it.
        if (fs::status(tmp, ec).type() != fs::file_type::not_found) {
            s_WriteProtected = true;
            engine::Log::Error("save file: '" + tmp.string() + "' is left from a save that did not finish and could "
                               "not be set aside; nothing is saved this session so that it is left as it is");
        }
    }

    // A missing file is an empty store; the first save writes it.
    if (!fileExists) return;

    std::string problem;
    auto bytes = ReadSaveBytes(file, problem);
    if (!bytes) {
        // Something is there that cannot be read: never let this run's saves replace it.
        const fs::path copy = fs::is_regular_file(file, ec) ? KeepBadCopy(file) : fs::path{};
        // Writing stays allowed only when a copy exists. A directory under the file's name is
        // never copied and always ends here, while a regular file that is too large can still be
        // copied and saving goes on.
        if (copy.empty()) {
            s_WriteProtected = true;
            engine::Log::Error("save file '" + file.string() + "' exists but cannot be read (" + problem +
                               ") and could not be copied aside; starting with an empty store, and nothing is "
                               "saved this session so that the file is left as it is");
        } else {
            engine::Log::Error("save file '" + file.string() + "' exists but cannot be read (" + problem +
                               "); starting with an empty store, copy kept as '" + copy.string() + "'");
        }
        s_OnLoadFail.Invoke();
        return;
    }
    Table table;
    const bool ok = DecodeFile(*bytes, table, problem);
    // Taken before the move, which leaves table without dependable contents. A key that appeared
    // twice counts once.
    const size_t pairsRead = table.size();
    s_CustomPrefs = std::move(table);
    if (!ok) {
        const fs::path copy = KeepBadCopy(file);
        // The pairs read before the fault are already the store, so the next save would shorten
        // the file to them. That is acceptable only with a copy of the whole file at hand.
        if (copy.empty()) s_WriteProtected = true;
        engine::Log::Error("save file '" + file.string() + "' " + problem + "; kept the " + std::to_string(pairsRead) +
                           " pairs read before it" +
                           (copy.empty() ? std::string(", and could not keep a copy, so nothing is saved this session")
                                         : ", copy kept as '" + copy.string() + "'"));
        s_OnLoadFail.Invoke();
    }
}

bool SaveManager::AdoptTempFile(const fs::path& tmp, const fs::path& file)
{
    // The temporary file is only ever written by a save newer than the file: when it is whole (every
    // announced pair there and nothing after them) the process stopped between its write and the end
    // of its rename, and it is the newest save.
    std::string problem;
    Table table;
    auto bytes = ReadSaveBytes(tmp, problem);
    if (bytes && DecodeFile(*bytes, table, problem)) {
        std::error_code ec;
        fs::rename(tmp, file, ec);
        if (!ec) {
            engine::Files::SyncDirectory(file.parent_path());
            engine::Log::Warning("save file: '" + tmp.string() + "' is a complete save that stopped before its rename; "
                                 "it becomes the save file");
            return true;
        }
        problem = "it could not be renamed over the save file: " + ec.message();
    }
    // Reached by an incomplete leftover and also by a complete one whose rename failed; problem
    // tells the two apart in the log.
    const fs::path aside = SetBadFileAside(tmp);
    if (!aside.empty()) {
        engine::Log::Warning("save file: '" + tmp.string() + "' is left from a save that did not finish (" + problem +
                             "); kept as '" + aside.string() + "', the last complete save is used");
    }
    return false;
}

std::optional<std::vector<uint8_t>> SaveManager::ReadSaveBytes(const fs::path& file, std::string& problem)
{
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec) {
        problem = ec.message();
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        problem = fs::is_directory(status) ? "it is a directory" : "it is not a regular file";
        return std::nullopt;
    }
    // Exactly 16777216 bytes still pass. When the size cannot be found out, the file is not
    // refused here and the read itself decides.
    if (const uintmax_t size = fs::file_size(file, ec); !ec && size > kMaxFileBytes) {
        problem = "it is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(kMaxFileBytes);
        return std::nullopt;
    }
    try {
        auto bytes = s_FileReader ? s_FileReader(file) : engine::Files::ReadBytes(file);
        if (!bytes) problem = "reading failed";
        return bytes;
    } catch (const std::exception& e) {
        // The stream reader throws on some read errors instead of answering nullopt.
        problem = e.what();
        return std::nullopt;
    }
}

bool SaveManager::DecodeFile(const std::vector<uint8_t>& bytes, Table& table, std::string& problem)
{
    // The count only bounds the loop and reserves no memory, so a huge value costs nothing up
    // front. With 5 announced and 3 present, the loop stops at "pair 4 of 5" and table keeps the
    // three. The problem texts start with a verb because LoadFile puts them straight after the
    // file name.
    engine::BinaryReader reader(bytes);
    const auto count = reader.ReadInt32();
    if (!count) {
        problem = bytes.empty() ? "is empty" : "ends before the pair count";
        return false;
    }
    if (*count < 0) {
        problem = "announces " + std::to_string(*count) + " pairs";
        return false;
    }
    for (int32_t i = 0; i < *count; ++i) {
        auto key = reader.ReadString();
        // The value is not read once the key has failed, so the position reported below is where
        // the key's read left the reader.
        auto value = key ? reader.ReadString() : std::nullopt;
        if (!key || !value) {
            problem = "breaks off in pair " + std::to_string(i + 1) + " of " + std::to_string(*count) + " at byte " +
                      std::to_string(reader.Position()) + " (a string runs past the end or its length is not valid)";
            return false;
        }
        std::string k = SaveText::Sanitise(*key);
        std::string v = SaveText::Sanitise(*value);
        // v is passed as a copy, so it is still intact for the overwrite when the key exists.
        // Duplicates are judged on the sanitised key.
        auto [it, added] = table.try_emplace(std::move(k), v);
        if (!added) {
            engine::Log::Warning("save file: key \"" + it->first + "\" appears twice; the later value is kept");
            it->second = std::move(v);
        }
    }
    // Bytes after the announced pairs mean the count is wrong (a lowered count drops real pairs):
    // the file is damaged, and the caller keeps it aside before anything writes over it.
    if (!reader.AtEnd()) {
        // A file of ten pairs whose count says 9 ends here, with nine pairs in table and the
        // tenth's bytes left over.
        problem = "goes on past its " + std::to_string(*count) + " announced pairs: " +
                  std::to_string(reader.Remaining()) + " bytes left from byte " + std::to_string(reader.Position());
        return false;
    }
    return true;
}

std::vector<uint8_t> SaveManager::EncodeFile(const Table& table)
{
    // Count, key and value have to go out in the order DecodeFile reads them. The map is sorted,
    // so equal tables give equal bytes; an empty table gives just the four count bytes, which
    // decode as a whole, empty save.
    engine::BinaryWriter writer;
    writer.WriteInt32(static_cast<int32_t>(table.size()));
    for (const auto& [key, value] : table) {
        writer.WriteString(key);
        writer.WriteString(value);
    }
    return writer.TakeBytes();
}

bool SaveManager::SaveImmediate()
{
    // Logged once when the file was found unreadable.
    if (s_WriteProtected) return false;
    // Raised before the table is encoded, so what a handler stores now still gets into this write.
    s_OnSaveStart.Invoke();
    const LocalTime t = s_LocalClock ? s_LocalClock() : SystemLocalTime();
    // No slot is given, so the clock goes to the current one: in slot 2 this sets "slot 2 minute".
    SetInt("minute", t.minute);
    SetInt("hour", t.hour);
    SetInt("day", t.day);
    SetInt("month", t.month);
    SetInt("year", t.year);

    const fs::path file = GetUserSaveFile();
    engine::Files::EnsureDirectory(GetUserSavePath());
    if (!engine::Files::WriteAtomic(file, EncodeFile(s_CustomPrefs))) {
        engine::Log::Error("save file '" + file.string() + "' could not be written; the previous save is kept");
        return false;
    }
    s_OnSaveComplete.Invoke();
    return true;
}

void SaveManager::ClearPrefs()
{
    s_OnSaveStart.Invoke();
    // The memory store is emptied even when the file is protected; s_SaveSlot keeps its value.
    s_CustomPrefs = Table{};
    if (s_WriteProtected) {
        engine::Log::Warning("save file '" + GetUserSaveFile().string() + "' could not be read at start-up; it is not deleted");
        s_OnSaveComplete.Invoke();
        return;
    }
    std::error_code ec;
    fs::remove(GetUserSaveFile(), ec);
    s_OnSaveComplete.Invoke();
}

// ---------------------------------------------------------------- keys

int SaveManager::ParseStoredInt(std::string_view text)
{
    // Trims, takes one optional sign, then accepts digits only: " -42 " gives -42, while "12a",
    // "+" and blank text give 0.
    size_t b = 0;
    size_t e = text.size();
    while (b < e && IsDotNetWhiteSpace(text[b])) ++b;
    while (e > b && IsDotNetWhiteSpace(text[e - 1])) --e;
    std::string_view s = text.substr(b, e - b);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return 0;
    int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        // 2147483648 has to pass here because its negative is the lowest int; the check after the
        // sign turns away the positive one. Stopping at once also keeps a long run of digits from
        // overflowing value.
        if (value > 2147483648LL) return 0;
    }
    if (negative) value = -value;
    if (value > 2147483647LL || value < -2147483648LL) return 0;
    return static_cast<int>(value);
}

std::string SaveManager::GetSaveSlotPrefix(int slot)
{
    // Slot 0 stands for the current slot. The closing space is part of the match: "slot 1 " is not
    // the start of "slot 10 hour".
    return std::string(kSlotPrefix) + std::to_string(slot == 0 ? s_SaveSlot : slot) + " ";
}

std::string SaveManager::SlotKey(std::string_view key, int targetSlot)
{
    std::string k = GetSaveSlotPrefix(targetSlot);
    k += key;
    return k;
}

int SaveManager::GetInt(std::string_view key, int defaultValue, int targetSlot)
{
    auto it = s_CustomPrefs.find(SlotKey(key, targetSlot));
    return it == s_CustomPrefs.end() ? defaultValue : ParseStoredInt(it->second);
}

void SaveManager::SetInt(std::string_view key, int val, int targetSlot, bool /*debugKey*/)
{
    s_CustomPrefs[SlotKey(key, targetSlot)] = std::to_string(val);
}

std::string SaveManager::GetString(std::string_view key, std::string_view defaultValue)
{
    auto it = s_CustomPrefs.find(SlotKey(key, 0));
    return it == s_CustomPrefs.end() ? std::string(defaultValue) : it->second;
}

void SaveManager::SetString(std::string_view key, std::string_view val) { s_CustomPrefs[SlotKey(key, 0)] = std::string(val); }

int SaveManager::GetIntWithoutSlot(std::string_view key, int defaultValue)
{
    // The bare key belongs to no slot, so ClearSaveSlot leaves entries such as "save slot" alone.
    // The map's std::less<> lets find take the string_view directly.
    auto it = s_CustomPrefs.find(key);
    return it == s_CustomPrefs.end() ? defaultValue : ParseStoredInt(it->second);
}

void SaveManager::SetIntWithoutSlot(std::string_view key, int val) { s_CustomPrefs[std::string(key)] = std::to_string(val); }

bool SaveManager::HasKey(std::string_view key, int targetSlot) { return s_CustomPrefs.count(SlotKey(key, targetSlot)) > 0; }

void SaveManager::DeleteKey(std::string_view key, int targetSlot)
{
    auto it = s_CustomPrefs.find(SlotKey(key, targetSlot));
    if (it != s_CustomPrefs.end()) s_CustomPrefs.erase(it);
}

bool SaveManager::GetBitValue(std::string_view baseKey, int bitIndex)
{
    // A negative index would give a negative shift below, which is undefined.
    if (bitIndex < 0) {
        engine::Log::Error("save: bit " + std::to_string(bitIndex) + " of \"" + std::string(baseKey) + "\" does not exist; read as off");
        return false;
    }
    // Each key holds 32 bits: bit 37 of "X" is bit 5 of "X 1", stored in slot 2 as "slot 2 X 1".
    const std::string key = std::string(baseKey) + " " + std::to_string(bitIndex / 32);
    const auto word = static_cast<uint32_t>(GetInt(key, 0, 0));
    return (word & (1u << (bitIndex % 32))) != 0;
}

void SaveManager::SetBitValue(std::string_view baseKey, int bitIndex, bool isOn, int targetSlot)
{
    if (bitIndex < 0) {
        engine::Log::Error("save: bit " + std::to_string(bitIndex) + " of \"" + std::string(baseKey) + "\" does not exist; nothing stored");
        return;
    }
    const std::string key = std::string(baseKey) + " " + std::to_string(bitIndex / 32);
    // Read and write have to name the same slot, or the word's other 31 bits would come from the
    // wrong one. An absent word starts as 0.
    auto word = static_cast<uint32_t>(GetInt(key, 0, targetSlot));
    const uint32_t mask = 1u << (bitIndex % 32);
    word = isOn ? (word | mask) : (word & ~mask);
    // Words are stored as signed decimals: bit 31 alone becomes "-2147483648", which
    // ParseStoredInt accepts and GetBitValue casts back to the same bits.
    SetInt(key, static_cast<int32_t>(word), targetSlot);
}

void SaveManager::ChangeSaveSlot(int saveSlot)
{
    // The slot in use and its stored entry change together, in memory only; the next start sees
    // the new slot once a save has been written.
    s_SaveSlot = saveSlot;
    SetIntWithoutSlot(kSaveSlotKey, saveSlot);
}

void SaveManager::ClearSaveSlot(std::string_view prefix, int targetSaveSlot)
{
    s_OnSaveStart.Invoke();
    const std::string start = GetSaveSlotPrefix(targetSaveSlot) + std::string(prefix);
    // The names are copied first, since erasing the entry a range loop stands on would invalidate
    // its iterator. An empty prefix clears the whole slot; "item" in slot 2 removes "slot 2 item
    // 0" but not "slot 2 hour".
    std::vector<std::string> keys;
    for (const auto& [key, value] : s_CustomPrefs) keys.push_back(key);
    for (const std::string& key : keys) {
        if (key.compare(0, start.size(), start) == 0) s_CustomPrefs.erase(key);
    }
    Save();
}

int SaveManager::CountTotalKeysInSlot(int targetSlot)
{
    const std::string prefix = GetSaveSlotPrefix(targetSlot);
    int n = 0;
    for (const auto& [key, value] : s_CustomPrefs) {
        if (key.compare(0, prefix.size(), prefix) == 0) ++n;
    }
    return n;
}

std::string SaveManager::ReturnKeysInSlot(int targetSlot)
{
    const std::string prefix = GetSaveSlotPrefix(targetSlot);
    std::string out;
    for (const auto& [key, value] : s_CustomPrefs) {
        if (key.compare(0, prefix.size(), prefix) != 0) continue;
        // Appends from the end of the prefix on, in the map's sorted order: "slot 1 hour" and
        // "slot 1 day" give "day;hour;".
        out.append(key, prefix.size());
        out += ';';
    }
    return out;
}

// ---------------------------------------------------------------- text shift

std::string SaveManager::EncryptString(std::string_view text)
{
    // Even positions go up by one and odd ones down: "hour" becomes "invq". Positions count UTF-16
    // units, so a character stored as a surrogate pair takes two, and the cast wraps at 16 bits.
    std::u16string units = SaveText::ToUtf16(text);
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(i % 2 == 0 ? units[i] + 1 : units[i] - 1);
    return SaveText::ToUtf8(units);
}

std::string SaveManager::DecryptString(std::string_view text)
{
    std::u16string units = SaveText::ToUtf16(text);
    // Undoes the shift by position, so it needs the text from its first unit: "invq" gives "hour"
    // again.
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(i % 2 == 0 ? units[i] - 1 : units[i] + 1);
    return SaveText::ToUtf8(units);
}
