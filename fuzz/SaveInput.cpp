#include <cstdlib>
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

} // namespace

void RunSave(const uint8_t* data, size_t size)
{
    const std::filesystem::path user = ScratchFolder() / "user";
    std::error_code ec;
    std::filesystem::remove_all(user, ec);
    engine::Paths::SetPersistentDataPath(user);
    ResetSaveStore();
    SaveManager::SetLocalClock([] { return SaveManager::LocalTime{30, 17, 27, 12, 2026}; });
    engine::Files::EnsureDirectory(SaveManager::GetUserSavePath());
    if (!engine::Files::WriteAtomic(SaveManager::GetUserSaveFile(), data, size)) return;

    // What the session reads as it boots.
    SaveManager::Initialize();
    Accessibility::LoadSettings();
    DifficultySettings::Initialise();
    RunHistory::Load();
    RunHistory::TryStartNewRunHistory();
    const SaveManager::Table table = SaveManager::CustomPrefs();
    for (const auto& [key, value] : table) {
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
}

} // namespace fuzzinputs
