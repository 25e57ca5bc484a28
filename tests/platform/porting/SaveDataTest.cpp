/*
 * Sends save, load, exists and delete requests through SaveDataManager and checks the files on
 * disk, the callbacks and the awaitable results. The standalone back end finishes a request before
 * the call returns, so most cases check right after asking. The manager's queue shows only when a
 * request is made from inside a callback, or when a back end starts an operation and holds it. A
 * File_Base carries the bytes, the callbacks and the flags of past requests, and has to stay alive
 * until its request has reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PortingFixture.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"

namespace {
using namespace Tessmark::Porting;
using SaveData::Bytes;
using SaveData::File_Base;
using SaveData::SaveDataManager;

// Gives a case its own empty save folder and a manager with its back end ready, without booting
// the whole library.
class PortingSaveDataTest : public porting_test::PortingTest {
protected:
    void SetUp() override
    {
        // Has to come first: the reset clears the resource overrides and would undo UseSettings
        // below.
        PortingTest::SetUp();
        m_OldPersistent = engine::Paths::PersistentDataPath();
        // Removes what an earlier run left behind. The call to Dir() on the next line creates the
        // folder again, so the persistent path always exists.
        std::filesystem::remove_all(Dir());
        engine::Paths::SetPersistentDataPath(Dir());
        // No platform is listed because PlatformManager takes no part here; only dirName matters,
        // and SaveDir() must name the same folder.
        UseSettings("{\"platforms\": [], \"dirName\": \"Saves\"}");
        // Called directly, since these cases do not use Boot(). It has to follow the path and the
        // settings, which decide where saves go.
        manager().BeforeSplashScreen();
    }
    void TearDown() override
    {
        engine::Paths::SetPersistentDataPath(m_OldPersistent);
        PortingTest::TearDown();
    }
    static SaveDataManager& manager() { return SaveDataManager::Instance(); }
    // The cast is to a reference, so it throws std::bad_cast if a case has installed another kind
    // of back end.
    static SaveDataManager::SaveDataStandaloneImpl& backEnd()
    {
        return dynamic_cast<SaveDataManager::SaveDataStandaloneImpl&>(*manager().CurrentPlatformImpl());
    }
    std::filesystem::path SaveDir() const { return Dir() / "Saves"; }
    // At rest means three things at once: not busy, no current operation and nothing waiting.
    // Checking them together catches a request that reported but was never taken off.
    static bool Idle() { return !manager().IsBusy() && !manager().currentSaveDataOperation() && manager().QueuedCount() == 0; }
    // Every file left in the save folder.
    std::vector<std::string> FilesLeft() const
    {
        std::vector<std::string> names;
        // With the error code, a save folder that was never created gives an empty list instead of
        // an exception.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(SaveDir(), ec)) names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to make comparisons
        // stable.
        std::sort(names.begin(), names.end());
        return names;
    }
    UserProfiles::User user{0};

private:
    std::filesystem::path m_OldPersistent;
};

TEST_F(PortingSaveDataTest, WritesInPiecesOfAThousandAndReadsTheSameBytesBack)
{
    // 2500 bytes make two full pieces of 1000 and a rest of 500, so both the full and the short
    // piece are covered.
    Bytes data(2500);
    // The pattern repeats every 256 bytes, which does not divide 1000, so the pieces start with
    // different values: 3, 91 and 179. Pieces written twice or in the wrong order would therefore
    // show.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
    File_Base file("slot.bin", "", nullptr);
    file.dataToSave = data;
    // A list instead of a flag, so that a second report would fail the comparison too.
    std::vector<bool> saved;
    file.OnSave = [&](bool ok) { saved.push_back(ok); };
    manager().Save(&user, file);
    EXPECT_EQ(saved, std::vector<bool>{true});
    EXPECT_EQ(backEnd().lastWritePieces, (std::vector<size_t>{1000, 1000, 500}));
    EXPECT_EQ(engine::Files::ReadBytes(SaveDir() / "slot.bin"), data) << "the file holds exactly the bytes, no header";
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{"slot.bin"}) << "no temporary file is left";
    EXPECT_TRUE(Idle());

    std::vector<std::optional<Bytes>> loaded;
    file.OnLoadedData = [&](const std::optional<Bytes>& b) { loaded.push_back(b); };
    manager().Load(&user, file);
    // Stops here if there was no report or more than one, since the next line reads the first
    // element.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0], data);
    EXPECT_EQ(backEnd().lastReadPieces, (std::vector<size_t>{1000, 1000, 500}));
    EXPECT_TRUE(file.loadedAtLeastOnce);

    file.dataToSave = {1, 2, 3};   // a shorter save replaces the longer one whole
    manager().Save(&user, file);
    EXPECT_EQ(engine::Files::ReadBytes(SaveDir() / "slot.bin"), (Bytes{1, 2, 3}));
}

TEST_F(PortingSaveDataTest, ReadingWhatWasNeverWrittenReportsNoDataOnce)
{
    File_Base file("never.bin", "", nullptr);
    int reports = 0;
    // Starts as true, so the later false can only have come from the callback.
    bool hadData = true;
    file.OnLoadedData = [&](const std::optional<Bytes>& b) {
        ++reports;
        hadData = b.has_value();
    };
    manager().Load(&user, file);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(hadData);
    // The flag records that a read was carried out, not that it found data.
    EXPECT_TRUE(file.loadedAtLeastOnce);

    File_Base other("never2.bin", "", nullptr);
    int notFound = 0;
    other.OnSaveDataNotFound = [&] { ++notFound; };
    // A missing file is an ordinary outcome for the awaitable form: the task completes without
    // failing, holds an empty text, and the file's own not-found callback still runs once.
    const auto task = manager().LoadAsync<std::string>(&user, other);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFailed());
    EXPECT_EQ(task.Result(), "");
    EXPECT_EQ(notFound, 1);
    EXPECT_FALSE(other.OnLoadedData) << "the awaitable form's handler clears itself";
    EXPECT_TRUE(Idle());
}

// With no bytes to save, the request still completes and reports false, and no file is created.
TEST_F(PortingSaveDataTest, AnEmptyWriteReportsFalseAndLeavesTheQueueIdle)
{
    File_Base file("empty.bin", "", nullptr);
    const auto task = manager().SaveAsync(&user, file);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.Result());
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(std::filesystem::exists(SaveDir() / "empty.bin"));
}

TEST_F(PortingSaveDataTest, ExistsAndDeleteReportOnceEachAndKeepTheFlags)
{
    File_Base file("e.bin", "", nullptr);
    std::vector<bool> exists;
    std::vector<bool> deleted;
    file.OnExists = [&](bool v) { exists.push_back(v); };
    file.OnDelete = [&](bool v) { deleted.push_back(v); };
    manager().Exists(&user, file);
    EXPECT_EQ(exists, std::vector<bool>{false});
    // Set although the answer was false: the flag says the question was asked and answered.
    EXPECT_TRUE(file.existenceAtLeastOnce);
    file.dataToSave = {9};
    manager().Save(&user, file);
    manager().Exists(&user, file);
    EXPECT_EQ(exists, (std::vector<bool>{false, true}));
    manager().Load(&user, file);
    manager().Delete(&user, file);
    // The second delete finds no file and reports false, which gives the pair true, false.
    manager().Delete(&user, file);
    EXPECT_EQ(deleted, (std::vector<bool>{true, false}));
    // After the deletes both flags are down again, so a file that is gone no longer counts as
    // loaded or checked.
    EXPECT_FALSE(file.loadedAtLeastOnce);
    EXPECT_FALSE(file.existenceAtLeastOnce);
    EXPECT_FALSE(manager().ExistsAsync(&user, file).Result());
}

// The register of files is keyed by name alone, so the second object does not replace the first.
// Its request still runs with its own data and its own callback, and because both end up at the
// same path its two bytes replace the single one.
TEST_F(PortingSaveDataTest, TwoFileObjectsOfOneNameRunEachOnItsOwnAndTheFirstStaysRegistered)
{
    File_Base first("same.bin", "", nullptr);
    File_Base second("same.bin", "sub", nullptr);
    first.dataToSave = {1};
    second.dataToSave = {2, 2};
    int firstReports = 0;
    int secondReports = 0;
    first.OnSave = [&](bool) { ++firstReports; };
    second.OnSave = [&](bool) { ++secondReports; };
    manager().Save(&user, first);
    manager().Save(&user, second);
    EXPECT_EQ(firstReports, 1);
    EXPECT_EQ(secondReports, 1);
    // Guards the lookup below, where at() would throw for a name that is not registered.
    ASSERT_EQ(manager().FilesInGame().count("same.bin"), 1u);
    EXPECT_EQ(manager().FilesInGame().at("same.bin"), &first);
    EXPECT_EQ(engine::Files::ReadBytes(SaveDir() / "same.bin"), (Bytes{2, 2})) << "the generic back end ignores the sub-folder";
}

// A request made inside a callback must not start in the middle of the running operation. It waits
// in the queue and runs once the read is over, still within the outer Load call.
TEST_F(PortingSaveDataTest, AWriteAskedFromAReadCallbackRunsAfterTheReadBeforeItsRequestReturns)
{
    File_Base source("source.bin", "", nullptr);
    File_Base copy("copy.bin", "", nullptr);
    source.dataToSave = {5, 6, 7};
    manager().Save(&user, source);
    std::vector<std::string> events;
    source.OnLoadedData = [&](const std::optional<Bytes>& b) {
        events.push_back("read");
        copy.dataToSave = *b;
        // Returns without writing, because the read is still the current operation; the count of 1
        // on the next line shows the write waiting.
        manager().Save(&user, copy);
        events.push_back(manager().QueuedCount() == 1 ? "write queued" : "write not queued");
    };
    copy.OnSave = [&](bool ok) {
        // Looks at isLoading at the moment of the report, which tells whether the read had really
        // ended when the write ran.
        events.push_back(std::string("write ") + (ok ? "ok" : "failed") + (manager().isLoading ? " while reading" : " after the read"));
    };
    manager().Load(&user, source);
    EXPECT_EQ(events, (std::vector<std::string>{"read", "write queued", "write ok after the read"}));
    EXPECT_EQ(engine::Files::ReadBytes(SaveDir() / "copy.bin"), (Bytes{5, 6, 7}));
    EXPECT_TRUE(Idle());
}

// The requested type selects the conversion: text, the raw bytes, or anything else parsed as JSON.
TEST_F(PortingSaveDataTest, AwaitableReadsGiveTextBytesOrJson)
{
    File_Base file("t.json", "", nullptr);
    // Holds a two-byte UTF-8 character, so the round trip covers text beyond ASCII.
    const std::string text = "{\"gold\":12,\"name\":\"k\xC3\xA9lvo\"}";
    file.dataToSave = Tessmark::Utilities::DataHelper::GetBytesFromString(text);
    EXPECT_TRUE(manager().SaveAsync(&user, file).Result());
    EXPECT_EQ(manager().LoadAsync<std::string>(&user, file).Result(), text);
    EXPECT_EQ(manager().LoadAsync<Bytes>(&user, file).Result(), file.dataToSave);
    const auto json = manager().LoadAsync<std::map<std::string, nlohmann::json>>(&user, file).Result();
    EXPECT_EQ(json.at("gold").get<int>(), 12);
    File_Base broken("b.json", "", nullptr);
    broken.dataToSave = {'{', 'x'};
    manager().Save(&user, broken);
    engine::LogCapture log;
    const auto bad = manager().LoadAsync<std::map<std::string, int>>(&user, broken);
    // Unlike a missing file, a file that exists but does not parse makes the task fail, with an
    // error naming the file.
    EXPECT_TRUE(bad.IsFailed());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "'b.json' is no readable JSON"));
}

// Covers names with a parent step or with either kind of slash. Two dots in the middle, as in
// "x..y", are refused as well, so the rule is stricter than looking for path parts.
TEST_F(PortingSaveDataTest, NamesThatLeaveTheFolderAreRefused)
{
    for (const char* name : {"../x", "..", "a/b", "a\\b", "", "x..y"}) {
        engine::LogCapture log;
        File_Base file(name, "", nullptr);
        file.dataToSave = {1};
        // A refused request still completes, with false or no bytes, and leaves the queue idle, so
        // a caller waiting on it is not left hanging.
        EXPECT_FALSE(manager().SaveAsync(&user, file).Result()) << name;
        EXPECT_FALSE(manager().ExistsAsync(&user, file).Result()) << name;
        EXPECT_FALSE(manager().DeleteAsync(&user, file).Result()) << name;
        EXPECT_EQ(manager().LoadAsync<Bytes>(&user, file).Result(), Bytes{}) << name;
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, std::string("refused the file name '") + name + "'")) << name;
        EXPECT_TRUE(Idle()) << name;
    }
    // This is where "../x" would land when resolved from the save folder.
    EXPECT_FALSE(std::filesystem::exists(Dir() / "x"));
    EXPECT_TRUE(FilesLeft().empty());
}

TEST_F(PortingSaveDataTest, AFailedWriteKeepsTheLastSave)
{
    File_Base file("keep.bin", "", nullptr);
    file.dataToSave = {1, 2};
    manager().Save(&user, file);
    // A folder already holds the temporary name, so opening a file there fails. The write goes to
    // that name before the real file is touched, which is why the old save survives.
    std::filesystem::create_directories(SaveDir() / "keep.bin.tmp");   // the temporary file cannot be made
    file.dataToSave = {3, 4, 5};
    engine::LogCapture log;
    EXPECT_FALSE(manager().SaveAsync(&user, file).Result());
    EXPECT_EQ(engine::Files::ReadBytes(SaveDir() / "keep.bin"), (Bytes{1, 2}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "could not be written"));
    EXPECT_TRUE(Idle());
}

// A back end that starts its operation and leaves it running, as a console's asynchronous one does.
struct HoldingBackEnd : SaveDataManager::SaveDataImpl {
    int started = 0;
    void Save(SaveData::SaveDataOperation& op) override
    {
        // Counts starts of either kind, as Load comes through here too. The operation is begun and
        // never ended, so the manager stays busy and later requests pile up.
        ++started;
        SaveDataManager::Instance().BeginOperation(op);
    }
    void Load(SaveData::SaveDataOperation& op) override { Save(op); }
};

TEST_F(PortingSaveDataTest, AClearedQueueCompletesItsRequestsWithFailure)
{
    auto holding = std::make_unique<HoldingBackEnd>();
    // Taken before the move; the manager owns the back end from then on, and this pointer is only
    // for reading the counter.
    HoldingBackEnd* seen = holding.get();
    manager().SetImplementation(std::move(holding));
    File_Base a("a.bin", "", nullptr);
    File_Base b("b.bin", "", nullptr);
    File_Base c("c.bin", "", nullptr);
    a.dataToSave = b.dataToSave = c.dataToSave = {1};
    manager().Save(&user, a);   // runs and is held
    std::vector<bool> bReports;
    b.OnSave = [&](bool ok) { bReports.push_back(ok); };
    manager().Save(&user, b);
    const auto cTask = manager().SaveAsync(&user, c);
    const auto readTask = manager().LoadAsync<std::string>(&user, c);
    EXPECT_EQ(seen->started, 1);
    // The save of b, the save of c and the read of c. The held save of a is running and is not
    // counted.
    EXPECT_EQ(manager().QueuedCount(), 3u);
    EXPECT_FALSE(cTask.IsCompleted());
    // Clearing must answer everyone still waiting: callbacks get false, and tasks complete as
    // failed with false as the save's result.
    manager().ClearQueueOperation();
    EXPECT_EQ(bReports, std::vector<bool>{false});
    EXPECT_TRUE(cTask.IsCompleted());
    EXPECT_TRUE(cTask.IsFailed());
    EXPECT_FALSE(cTask.Result());
    EXPECT_TRUE(readTask.IsFailed());
    EXPECT_TRUE(Idle());
    // Starts at once, so clearing also let go of the operation that was held.
    manager().Save(&user, b);
    EXPECT_EQ(seen->started, 2) << "the queue runs again";
}

TEST(PortingSaveFileTest, PathsAndConsoleDefaults)
{
    File_Base plain("run.sav", "", nullptr);
    File_Base nested("run.sav", "slot1", nullptr);
    // A path starts with a slash and puts the sub-folder, if there is one, before the file name.
    // FullPath() sets the configured dirName in front: "PortingSaves" and "/slot1/run.sav" give
    // "PortingSaves/slot1/run.sav".
    EXPECT_EQ(plain.Path(), "/run.sav");
    EXPECT_EQ(nested.Path(), "/slot1/run.sav");
    // The folder name for the console is the file name without its extension.
    EXPECT_EQ(plain.DirNamePS5(), "run");
    EXPECT_EQ(plain.saveTitlePS5, "Autosave - Burrowmere");
    EXPECT_EQ(plain.subtitlePS5, "Burrowmere Save");
    EXPECT_EQ(plain.detailsPS5, "ui-key-savedata-details");
    File_Base console(true, "a.sav", "", nullptr, "icon.png", "Title", "Sub", "key");
    EXPECT_EQ(console.IconPathPS5(), "/app0/Media/StreamingAssets/icon.png");
    EXPECT_EQ(console.saveTitlePS5, "Title");
    // This case has no fixture, so it clears overrides itself to have FullPath() read the shipped
    // settings.
    porting_test::ResetPorting();
    EXPECT_EQ(nested.FullPath(), "PortingSaves/slot1/run.sav") << "the shipped settings' dirName";
    plain.SetRawData(std::make_shared<int>(7));
    EXPECT_EQ(*plain.GetRawData<int>(), 7);
    // Asking for a type other than the one stored gives null instead of a misread object.
    EXPECT_EQ(plain.GetRawData<std::string>(), nullptr);
}
} // namespace
