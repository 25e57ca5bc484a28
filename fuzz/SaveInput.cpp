#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/core/Files.hpp"
#include "fuzz/FuzzInputs.hpp"
#include "save/Accessibility.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"

namespace fuzzinputs {
namespace {

void ResetSaveStore()
{
    SaveManager::ResetForTests();
    RunHistory::ResetForTests();
    DifficultySettings::ResetForTests();
    Accessibility::ResetForTests();
    SaveContext::ResetForTests();
}

// The user folder stays from input to input; only what a load sets aside is cleared after each. A file
// must stand there for the store to read one, so an empty one does; its bytes come from memory.
void PrepareUserFolder()
{
    const std::filesystem::path user = ScratchFolder() / "user";
    if (engine::Paths::PersistentDataPath() != user) engine::Paths::SetPersistentDataPath(user);
    std::error_code ec;
    if (std::filesystem::is_regular_file(SaveManager::GetUserSaveFile(), ec)) return;
    std::filesystem::remove_all(user, ec);
    engine::Files::EnsureDirectory(SaveManager::GetUserSavePath());
    engine::Files::WriteAtomic(SaveManager::GetUserSaveFile(), nullptr, 0);
}

// Damaged copies a failed load kept aside (numbered from the second), so the next input finds none.
void RemoveKeptCopies()
{
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::filesystem::path copy = SaveManager::GetUserSaveFile();
        copy += ".bad";
        if (n > 1) copy += std::to_string(n);
        if (!std::filesystem::remove(copy, ec)) return;
    }
}

} // namespace

void RunSave(const uint8_t* data, size_t size)
{
    PrepareUserFolder();
    ResetSaveStore();
    SaveManager::SetLocalClock([] { return SaveManager::LocalTime{30, 17, 27, 12, 2026}; });
    SaveManager::SetFileReader(
        [data, size](const std::filesystem::path&) { return std::optional(std::vector<uint8_t>(data, data + size)); });

    // What the session reads as it boots.
    SaveManager::Initialize();
    Accessibility::LoadSettings();
    DifficultySettings::Initialise();
    RunHistory::Load();
    RunHistory::TryStartNewRunHistory();
    // The reads change nothing, so the loop walks the table itself.
    for (const auto& [key, value] : SaveManager::CustomPrefs()) {
        (void)SaveManager::GetIntWithoutSlot(key);
        (void)SaveManager::GetString(key);
        (void)SaveManager::ParseStoredInt(value);
    }
    for (int slot = 1; slot <= 3; ++slot) (void)SaveManager::ReturnKeysInSlot(slot);

    // Written back to memory, the table reads again as itself.
    const std::vector<uint8_t> bytes = SaveManager::EncodeFile(SaveManager::CustomPrefs());
    SaveManager::Table again;
    std::string problem;
    if (!SaveManager::DecodeFile(bytes, again, problem) || again != SaveManager::CustomPrefs()) std::abort();
    ResetSaveStore();
    RemoveKeptCopies();
}

} // namespace fuzzinputs
