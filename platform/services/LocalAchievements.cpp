/*
 * Holds unlocked names and progress values in memory and mirrors them to one JSON file. The
 * constructor loads the file, and each accepted change rewrites it whole. Get() hands out a shared
 * object tied to the current user folder and replaces it when that folder changes.
 */
#include "platform/services/LocalAchievements.hpp"

#include <memory>
#include <system_error>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "save/SaveManager.hpp"

namespace {
std::unique_ptr<LocalAchievements>& Slot()
{
    static std::unique_ptr<LocalAchievements> slot;
    return slot;
}
} // namespace

std::filesystem::path LocalAchievements::DefaultFile() { return SaveManager::GetUserSavePath() / std::string(kFileName); }

LocalAchievements& LocalAchievements::Get()
{
    // The user folder may change between runs of a test program: follow it.
    const std::filesystem::path file = DefaultFile();
    // Replacing the slot destroys the old object, so a reference from an earlier Get() must not be
    // kept across a folder change.
    if (!Slot() || Slot()->File() != file) Slot() = std::make_unique<LocalAchievements>(file);
    return *Slot();
}

// Replaces the object even when the path is the same, which Get() does not do.
void LocalAchievements::ResetFor(const std::filesystem::path& file) { Slot() = std::make_unique<LocalAchievements>(file); }

LocalAchievements::LocalAchievements(std::filesystem::path file) : m_File(std::move(file)) { Load(); }

void LocalAchievements::Load()
{
    std::error_code ec;
    // No file is the normal first run: both tables stay empty and nothing is logged.
    if (!std::filesystem::exists(m_File, ec)) return;
    const std::optional<std::string> text = engine::Files::ReadText(m_File);
    std::string error;
    const std::optional<engine::Value> doc = text ? engine::Value::Parse(*text, &error) : std::nullopt;
    // Valid JSON of another shape, such as a top-level array, is set aside just like text that
    // does not parse.
    if (!doc || !doc->IsObject()) {
        // Kept aside, not lost: the next write starts a fresh table.
        engine::Log::Error("achievements: " + m_File.string() + " cannot be read (" + (text ? error : "unreadable") +
                           "); kept as .bad, a fresh table starts");
        std::filesystem::path bad = m_File;
        bad += ".bad";
        // The error_code overload reports failure without throwing, so loading goes on with empty
        // tables either way.
        std::filesystem::rename(m_File, bad, ec);
        return;
    }
    for (const engine::Value& name : (*doc)["unlocked"].Items()) {
        // Bad entries are dropped singly: from ["A", 3, ""] only "A" is kept.
        if (name.IsString() && !name.AsString().empty()) m_Unlocked.insert(name.AsString());
    }
    for (const auto& [id, percent] : (*doc)["progress"].Members()) {
        if (percent.IsNumber()) m_Progress[id] = percent.AsDouble();
    }
}

bool LocalAchievements::Write() const
{
    engine::Value doc = engine::Value::MakeObject();
    engine::Value unlocked = engine::Value::MakeArray();
    for (const std::string& name : m_Unlocked) unlocked.Append(name);
    doc.Set("unlocked", std::move(unlocked));
    engine::Value progress = engine::Value::MakeObject();
    for (const auto& [id, percent] : m_Progress) progress.Set(id, percent);
    doc.Set("progress", std::move(progress));
    engine::Files::EnsureDirectory(m_File.parent_path());
    if (!engine::Files::WriteAtomic(m_File, doc.Dump(2))) {
        engine::Log::Error("achievements: could not write " + m_File.string());
        return false;
    }
    return true;
}

void LocalAchievements::Unlock(const std::string& storeName)
{
    if (storeName.empty()) {
        engine::Log::Error("achievements: an unlock without a name is ignored");
        return;
    }
    // insert() yields false for a name already held, including one loaded from the file, so a
    // repeat neither logs nor writes.
    if (!m_Unlocked.insert(storeName).second) return;
    engine::Log::Info("feat unlocked: " + storeName);
    Write();
}

bool LocalAchievements::ReportProgress(const std::string& platformId, double percent)
{
    // Written as a negated >= so that NaN is refused as well; percent < 0.0 would let it through.
    // There is no upper limit.
    if (platformId.empty() || !(percent >= 0.0)) {
        engine::Log::Error("achievements: progress '" + platformId + "' " + std::to_string(percent) + " is ignored");
        return false;
    }
    // The latest report wins, even a lower one: 60 and then 40 leaves 40. The value stays in
    // memory even if the write below fails and the result is false.
    m_Progress[platformId] = percent;
    engine::Log::Info("feat progress: " + platformId + " " + std::to_string(percent));
    return Write();
}

double LocalAchievements::Progress(const std::string& platformId) const
{
    const auto it = m_Progress.find(platformId);
    // An id never reported reads as 0.0 and is not added to the table.
    return it == m_Progress.end() ? 0.0 : it->second;
}
