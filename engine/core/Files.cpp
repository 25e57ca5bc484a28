/*
 * Finds the program's folders, reads and writes whole files, encodes binary data and keeps the
 * preferences. Paths are settled on first use and cached, and a change of the persistent path also
 * reloads the preferences. Preferences live in memory after their first use and reach the disk
 * only through Save, which goes through WriteAtomic. That function replaces a file by renaming a
 * finished temporary over it, so a failed write leaves the previous contents in place.
 */
#include "engine/core/Files.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

namespace fs = std::filesystem;

namespace engine {
namespace {
// An empty path means not settled yet; the getters fill it in on first call.
struct PathState {
    fs::path persistent;
    fs::path data;
};
PathState& P()
{
    static PathState s;
    return s;
}
} // namespace

fs::path Paths::PersistentDataPath()
{
    PathState& s = P();
    if (s.persistent.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // A variable that is set but empty counts as unset. The answer is cached, so later changes
        // to the environment have no effect.
        if (xdg && *xdg) {
            s.persistent = fs::path(xdg) / "burrowmere";
        } else {
            const char* home = std::getenv("HOME");
            s.persistent = fs::path(home && *home ? home : ".") / ".local" / "share" / "burrowmere";
        }
    }
    return s.persistent;
}

void Paths::SetPersistentDataPath(const fs::path& path)
{
    // The path must be set before the reload, which asks for it to find the file. Preference
    // changes not yet saved are dropped.
    P().persistent = path;
    Preferences::Reload();
}

fs::path Paths::SourceDataPath()
{
#ifdef BM_SOURCE_DATA_DIR
    return BM_SOURCE_DATA_DIR;
#else
    return "data";
#endif
}

fs::path Paths::DataPath()
{
    PathState& s = P();
    if (s.data.empty()) s.data = SourceDataPath();
    return s.data;
}

void Paths::SetDataPath(const fs::path& path) { P().data = path; }

std::optional<fs::path> Paths::SafeJoin(const fs::path& root, std::string_view relative)
{
    fs::path rel(relative);
    // An absolute right-hand side would make the / operator below discard root, so such names are
    // refused first.
    if (relative.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    // Whole parts are compared: "a..b" passes, while "a/../b" is refused even though it would end
    // up under root.
    for (const fs::path& part : rel) {
        if (part == "..") return std::nullopt;
    }
    return root / rel;
}

namespace {
// The whole file in one open, one size query and as few reads as it takes (a stage build reads its
// room files every time). A directory, a missing file or a failed read answers false: the caller's
// "could not read", never an exception.
template <typename Buffer>
bool ReadWhole(const fs::path& path, Buffer& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // Opening a directory read-only succeeds, so it has to be ruled out here.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size is a hint only: a file that grows, or reports no size (/proc), is read to its end.
    size_t used = 0;
    // The extra byte leaves room for the read that reports the end: a 100-byte file gets a buffer
    // of 101, the first read can fill 100 and the next returns 0 without the buffer growing.
    out.resize(info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : 4096);
    bool ok = true;
    for (;;) {
        // A read into zero bytes of space would return 0 and be mistaken for the end of the file.
        if (used == out.size()) out.resize(out.size() * 2);
        const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(used);
    return ok;
}
} // namespace

std::optional<std::string> Files::ReadText(const fs::path& path)
{
    std::string text;
    if (!ReadWhole(path, text)) return std::nullopt;
    return text;
}

std::optional<std::vector<uint8_t>> Files::ReadBytes(const fs::path& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadWhole(path, bytes)) return std::nullopt;
    return bytes;
}

namespace {
Files::WriteStepHook& StepHook()
{
    static Files::WriteStepHook hook;
    return hook;
}
void ReachStep(Files::WriteStep step, const fs::path& path)
{
    if (StepHook()) StepHook()(step, path);
}
// write may take fewer bytes than asked, so the loop advances by what was taken. An interrupted
// call is retried; size 0 succeeds without a call.
bool WriteAll(int fd, const uint8_t* p, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
// The rename is only durable once the folder's entry is on disk.
bool SyncFolder(const fs::path& dir)
{
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

void Files::SetWriteStepHook(WriteStepHook hook) { StepHook() = std::move(hook); }

bool Files::SyncDirectory(const fs::path& dir) { return SyncFolder(dir); }

bool Files::WriteAtomic(const fs::path& path, const void* data, size_t size)
{
    std::error_code ec;
    // An error here isn't checked, since the open below then fails and reports it.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path tmp = path;
    // The temporary stays in the target's folder because a rename can't cross file systems.
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("could not open '" + tmp.string() + "' for writing");
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    ReachStep(WriteStep::BeforeWrite, path);
    // Written in two parts so that MidWrite falls between them: 5 bytes go as 2, then 3.
    const size_t half = size / 2;
    bool ok = WriteAll(fd, bytes, half);
    ReachStep(WriteStep::MidWrite, path);
    ok = ok && WriteAll(fd, bytes + half, size - half);
    ReachStep(WriteStep::AfterWrite, path);
    // The calls stand left of && so that they run even after an earlier failure; with ok first, a
    // failed write would leave the descriptor open.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        Log::Error("writing '" + tmp.string() + "' failed; '" + path.string() + "' left as it was");
        fs::remove(tmp, ec);
        return false;
    }
    ReachStep(WriteStep::AfterSync, path);
    // Renaming after the sync means the target's name never refers to contents that haven't
    // reached the disk.
    fs::rename(tmp, path, ec);
    if (ec) {
        // The message has to be logged before the removal, which overwrites ec.
        Log::Error("could not replace '" + path.string() + "': " + ec.message());
        fs::remove(tmp, ec);
        return false;
    }
    ReachStep(WriteStep::AfterRename, path);
    // The new file is complete either way; a folder that cannot be synced only risks the rename on power loss.
    if (!SyncFolder(path.parent_path())) Log::Warning("could not sync the folder of '" + path.string() + "'");
    return true;
}

bool Files::EnsureDirectory(const fs::path& dir)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The answer depends on whether the folder exists now, so one that was already there counts as
    // success.
    return fs::is_directory(dir, ec);
}

std::vector<fs::path> Files::List(const fs::path& dir, std::string_view suffix, bool recursive)
{
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    auto accept = [&](const fs::directory_entry& e) {
        if (!e.is_regular_file(ec)) return;
        std::string name = e.path().filename().string();
        // The length test comes first, as the subtraction would wrap for a name shorter than the
        // suffix.
        if (suffix.empty() || (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)) {
            out.push_back(e.path());
        }
    };
    if (recursive) {
        for (const auto& e : fs::recursive_directory_iterator(dir, ec)) accept(e);
    } else {
        for (const auto& e : fs::directory_iterator(dir, ec)) accept(e);
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Shifting fixes the byte order whatever the machine's own: 258 is written as 02 01 00 00.
void BinaryWriter::WriteInt32(int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) m_Bytes.push_back(static_cast<uint8_t>((u >> (8 * i)) & 0xFFu));
}

// Low seven bits first, with the high bit set while more follow: 300 becomes AC 02. Values below
// 128 take one byte.
void BinaryWriter::Write7BitLength(uint32_t v)
{
    while (v >= 0x80u) {
        m_Bytes.push_back(static_cast<uint8_t>(v | 0x80u));
        v >>= 7;
    }
    m_Bytes.push_back(static_cast<uint8_t>(v));
}

// The prefix counts bytes, not characters.
void BinaryWriter::WriteString(std::string_view s)
{
    Write7BitLength(static_cast<uint32_t>(s.size()));
    WriteBytes(s.data(), s.size());
}

void BinaryWriter::WriteBytes(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    m_Bytes.insert(m_Bytes.end(), p, p + size);
}

std::optional<int32_t> BinaryReader::ReadInt32()
{
    if (Remaining() < 4) return std::nullopt;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(m_Data[m_Pos + i]) << (8 * i);
    m_Pos += 4;
    return static_cast<int32_t>(u);
}

// Undoes Write7BitLength: AC 02 gives 44 + (2 << 7) = 300. The fifth group has room for only bits
// 28 to 31, hence the 0xF0 test. A failure leaves the position after the bytes consumed, so
// ReadString restores it itself.
std::optional<uint32_t> BinaryReader::Read7BitLength()
{
    uint32_t value = 0;
    for (int shift = 0, i = 0; i < 5; ++i, shift += 7) {
        if (AtEnd()) return std::nullopt;
        uint8_t b = m_Data[m_Pos++];
        if (i == 4 && (b & 0xF0u)) return std::nullopt;   // more than 32 bits
        value |= static_cast<uint32_t>(b & 0x7Fu) << shift;
        if (!(b & 0x80u)) return value;
    }
    return std::nullopt;
}

std::optional<std::string> BinaryReader::ReadString()
{
    size_t start = m_Pos;
    auto len = Read7BitLength();
    if (!len || *len > Remaining()) {
        m_Pos = start;
        return std::nullopt;
    }
    std::string s(reinterpret_cast<const char*>(m_Data + m_Pos), *len);
    m_Pos += *len;
    return s;
}

namespace {
// The setters keep a key in one map at a time, so setting it as one kind removes the other.
struct Prefs {
    std::map<std::string, std::string> strings;
    std::map<std::string, int> ints;
    bool loaded = false;
    fs::path File() const { return Paths::PersistentDataPath() / "prefs.json"; }
    void EnsureLoaded()
    {
        if (!loaded) Load();
    }
    void Load()
    {
        // Set before reading, so a missing or unreadable file isn't tried again at each access;
        // the maps then stay empty and getters answer their defaults.
        loaded = true;
        strings.clear();
        ints.clear();
        auto text = Files::ReadText(File());
        if (!text) return;
        std::string err;
        auto v = Value::Parse(*text, &err);
        if (!v || !v->IsObject()) {
            Log::Error("preferences file '" + File().string() + "' is unreadable (" + err + "); using defaults");
            return;
        }
        for (const auto& [k, e] : (*v)["strings"].Members()) strings[k] = e.AsString();
        for (const auto& [k, e] : (*v)["ints"].Members()) ints[k] = e.AsInt();
    }
};
Prefs& PR()
{
    static Prefs p;
    return p;
}
} // namespace

void Preferences::SetString(const std::string& key, const std::string& value)
{
    PR().EnsureLoaded();
    PR().ints.erase(key);
    PR().strings[key] = value;
}
// A key stored as an int also gives def here; there is no conversion between kinds.
std::string Preferences::GetString(const std::string& key, const std::string& def)
{
    PR().EnsureLoaded();
    auto it = PR().strings.find(key);
    return it == PR().strings.end() ? def : it->second;
}
void Preferences::SetInt(const std::string& key, int value)
{
    PR().EnsureLoaded();
    PR().strings.erase(key);
    PR().ints[key] = value;
}
int Preferences::GetInt(const std::string& key, int def)
{
    PR().EnsureLoaded();
    auto it = PR().ints.find(key);
    return it == PR().ints.end() ? def : it->second;
}
bool Preferences::HasKey(const std::string& key)
{
    PR().EnsureLoaded();
    return PR().strings.count(key) || PR().ints.count(key);
}
void Preferences::DeleteKey(const std::string& key)
{
    PR().EnsureLoaded();
    PR().strings.erase(key);
    PR().ints.erase(key);
}
void Preferences::DeleteAll()
{
    PR().EnsureLoaded();
    PR().strings.clear();
    PR().ints.clear();
}
bool Preferences::Save()
{
    // Loading first matters when Save is the first call: otherwise empty maps would overwrite the
    // values in the file.
    PR().EnsureLoaded();
    Value root = Value::MakeObject();
    Value s = Value::MakeObject();
    for (const auto& [k, v] : PR().strings) s.Set(k, v);
    Value i = Value::MakeObject();
    for (const auto& [k, v] : PR().ints) i.Set(k, v);
    root.Set("version", 1);
    root.Set("strings", std::move(s));
    root.Set("ints", std::move(i));
    return Files::WriteAtomic(PR().File(), root.Dump(2));
}
// Unlike EnsureLoaded, reads the file even if already loaded, discarding unsaved changes.
void Preferences::Reload() { PR().Load(); }

} // namespace engine
