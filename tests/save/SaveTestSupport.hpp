/*
 * Gives the save tests a common fixture and two fake game interfaces. The save classes keep static
 * state, so SaveTest resets them before and after each test, and its helpers write a save file,
 * load it, imitate a restart and look into the raw table. The fakes expose plain fields: a test
 * sets what the save code will read and afterwards inspects what it reported.
 */
#pragma once
// A headless world with an empty user folder, a fixed wall clock and every save-data class
// back at its start-up state.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/testing/WorldTest.hpp"
#include "save/Accessibility.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"

namespace savetest {

inline void ResetAll()
{
    SaveManager::ResetForTests();
    RunHistory::ResetForTests();
    DifficultySettings::ResetForTests();
    Accessibility::ResetForTests();
    SaveContext::ResetForTests();
}

// A constant time lets tests compare stored clock values exactly, such as the year 2026.
inline SaveManager::LocalTime FixedTime() { return {30, 17, 27, 12, 2026}; }

class SaveTest : public engine::test::WorldTest {
protected:
    SaveTest()
    {
        ResetAll();
        // The clock goes in after the reset, which puts SaveManager back at its start-up state.
        SaveManager::SetLocalClock(FixedTime);
    }
    // Runs after a failed assertion too, so one test's static state does not reach the next. It
    // also runs before the WorldTest base is destroyed.
    ~SaveTest() override { ResetAll(); }

    static std::filesystem::path SaveFile() { return SaveManager::GetUserSaveFile(); }

    static void WriteSaveFile(const std::vector<uint8_t>& bytes)
    {
        // The user folder starts empty, so the save folder has to exist before the file can be
        // written.
        engine::Files::EnsureDirectory(SaveManager::GetUserSavePath());
        ASSERT_TRUE(engine::Files::WriteAtomic(SaveFile(), bytes));
    }

    static std::vector<uint8_t> SaveFileBytes()
    {
        auto bytes = engine::Files::ReadBytes(SaveFile());
        // An unreadable file and an empty one both give an empty vector.
        return bytes ? *bytes : std::vector<uint8_t>{};
    }

    // Starts from a store already at the current version, so start-up converts and saves nothing.
    static void InitializeCurrent()
    {
        SaveManager::Table table;
        // This number has to match the version the store treats as current, otherwise Initialize
        // would convert the table.
        table["SAVEDATA VERSION"] = "6";
        WriteSaveFile(SaveManager::EncodeFile(table));
        SaveManager::Initialize();
    }

    // Forgets the store and starts again from the file, as a new program run does.
    static void Restart()
    {
        // Accessibility and SaveContext keep their state here, unlike in ResetAll. The file is not
        // loaded yet: the caller continues with Initialize.
        SaveManager::ResetForTests();
        RunHistory::ResetForTests();
        DifficultySettings::ResetForTests();
        SaveManager::SetLocalClock(FixedTime);
    }

    // Takes the key as the table holds it, slot prefix included, and returns null when it is
    // absent. The pointer leads into the store's own table, so use it before changing the store
    // again.
    static const std::string* Stored(const std::string& fullKey)
    {
        const auto& table = SaveManager::CustomPrefs();
        auto it = table.find(fullKey);
        return it == table.end() ? nullptr : &it->second;
    }
};

// A session with fields the tests set.
class FakeSession : public ISessionState {
public:
    bool leaderboard = false;
    bool hasStage = false;
    bool paused = false;
    int stage = 0;
    int theme = 0;
    int gemsHeld = 0;
    int gemsInStage = 0;
    int damageInStage = 0;
    int health = 0;
    bool heroDeadForGood = false;
    bool hasHealthBar = false;
    int permPips = 0;
    int halfPipsPerPip = 2;

    bool LeaderboardActive() const override { return leaderboard; }
    bool HasStageController() const override { return hasStage; }
    bool IsPaused() const override { return paused; }
    int Stage() const override { return stage; }
    int Theme() const override { return theme; }
    int GemsHeldInRun() const override { return gemsHeld; }
    void AddGemsCollectedInStage(int gems) override { gemsInStage += gems; }
    void AddDamageTakenInStage(int damage) override { damageInStage += damage; }
    int HealthHalfPips() const override { return health; }
    // Negative health becomes 0, but there is no upper limit: a value above MaxHealthHalfPips is
    // kept as given.
    void SetHealthHalfPips(int h) override { health = h < 0 ? 0 : h; }
    bool IsHeroDeadForGood() const override { return heroDeadForGood; }
    bool HasHealthBar() const override { return hasHealthBar; }
    int TotalPermPips() const override { return permPips; }
    void SetPermPips(int total) override { permPips = total; }
    // Follows permPips at once: 3 pips at 2 halves each give 6.
    int MaxHealthHalfPips() const override { return permPips * halfPipsPerPip; }
};

// Records calls for later checks instead of acting on them. Feat increments and mementos are
// appended in call order, duplicates included.
class FakeProgress : public IProgressState {
public:
    bool endOfGame = false;
    bool hasFeats = false;
    int featReloads = 0;
    std::vector<std::pair<std::string, int>> featIncrements;
    std::vector<int> mementos;
    int blackZiroveClears = 0;

    bool IsEndOfGameSequence() const override { return endOfGame; }
    bool HasFeatsManager() const override { return hasFeats; }
    void LoadUnlockedFeats(bool report) override
    {
        // Counts just the loads that ask for a report; silent ones leave no trace.
        if (report) ++featReloads;
    }
    void IncrementFeatValue(std::string_view feat, int amount) override { featIncrements.emplace_back(std::string(feat), amount); }
    void UnlockMemento(int id, bool save, bool updateActivity) override { mementos.push_back(id); }
    void ClearBlackZirovePointed() override { ++blackZiroveClears; }
};

} // namespace savetest
