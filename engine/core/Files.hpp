#pragma once
// Files under the persistent data path and the game data folder, binary I/O and preferences.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace Paths {
// $XDG_DATA_HOME/burrowmere, else ~/.local/share/burrowmere, unless overridden (--user-dir).
std::filesystem::path PersistentDataPath();
void SetPersistentDataPath(const std::filesystem::path& path);
// The game's data folder (--data); by default "data" beside the executable's source tree.
std::filesystem::path DataPath();
void SetDataPath(const std::filesystem::path& path);
// The data folder of the checkout this program was built from, whatever --data says (tests find their
// own files beside it).
std::filesystem::path SourceDataPath();
// Joins a relative name under root; refuses absolute names and any ".." part (answers nullopt).
std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& root, std::string_view relative);
} // namespace Paths

namespace Files {
std::optional<std::string> ReadText(const std::filesystem::path& path);
std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path);
// Writes through a temporary file beside the target ("<name>.tmp"): written, synced, renamed over
// the target, then the folder synced.
bool WriteAtomic(const std::filesystem::path& path, const void* data, size_t size);
inline bool WriteAtomic(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    return WriteAtomic(path, bytes.data(), bytes.size());
}
inline bool WriteAtomic(const std::filesystem::path& path, std::string_view text)
{
    return WriteAtomic(path, text.data(), text.size());
}
// The moments of WriteAtomic a kill can fall between, in order; a test hook stops the process at one
// to see what the next start finds. MidWrite: half of the bytes are in the temporary file.
enum class WriteStep { BeforeWrite, MidWrite, AfterWrite, AfterSync, AfterRename };
using WriteStepHook = std::function<void(WriteStep, const std::filesystem::path& target)>;
void SetWriteStepHook(WriteStepHook hook);   // empty: none (the default)
bool SyncDirectory(const std::filesystem::path& dir);
bool EnsureDirectory(const std::filesystem::path& dir);
// Sorted list of regular files in dir whose names end with suffix (e.g. ".xml").
std::vector<std::filesystem::path> List(const std::filesystem::path& dir, std::string_view suffix = {},
                                        bool recursive = false);
} // namespace Files

// Little-endian binary writer in the .NET BinaryWriter layout (7-bit length-prefixed UTF-8 strings).
class BinaryWriter {
public:
    void WriteInt32(int32_t v);
    void Write7BitLength(uint32_t v);
    void WriteString(std::string_view s);
    void WriteBytes(const void* data, size_t size);
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    std::vector<uint8_t> TakeBytes() { return std::move(m_Bytes); }

private:
    std::vector<uint8_t> m_Bytes;
};

// Reader over a byte span; every read checks the bytes left and answers nullopt past the end.
class BinaryReader {
public:
    BinaryReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    explicit BinaryReader(const std::vector<uint8_t>& bytes) : m_Data(bytes.data()), m_Size(bytes.size()) {}

    std::optional<int32_t> ReadInt32();
    std::optional<uint32_t> Read7BitLength();   // nullopt also for more than 5 groups
    // A length greater than the bytes left is an error, never an allocation.
    std::optional<std::string> ReadString();
    size_t Position() const { return m_Pos; }
    size_t Remaining() const { return m_Size - m_Pos; }
    bool AtEnd() const { return m_Pos >= m_Size; }

private:
    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Pos = 0;
};

// Engine key-value preferences (strings and ints) in their own file under the persistent path.
namespace Preferences {
void SetString(const std::string& key, const std::string& value);
std::string GetString(const std::string& key, const std::string& def = {});
void SetInt(const std::string& key, int value);
int GetInt(const std::string& key, int def = 0);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
bool Save();
// Reloads from the file of the current persistent path (called when the path changes).
void Reload();
} // namespace Preferences

} // namespace engine
