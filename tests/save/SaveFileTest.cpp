#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SaveTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "save/SaveDataConversion.hpp"

namespace fs = std::filesystem;
using savetest::SaveTest;

namespace {
std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> out;
    for (int b : list) out.push_back(static_cast<uint8_t>(b));
    return out;
}

std::vector<fs::path> BadCopies()
{
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(SaveManager::GetUserSavePath(), ec)) {
        if (e.path().filename().string().rfind("kelvo.sav.bad", 0) == 0) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST_F(SaveTest, SevenByteSampleLoadsOneKeyWithEmptyValue)
{
    WriteSaveFile(Bytes({0x01, 0x00, 0x00, 0x00, 0x01, 0x61, 0x00}));
    engine::LogCapture log;
    SaveManager::Initialize();
    ASSERT_NE(Stored("a"), nullptr);
    EXPECT_EQ(*Stored("a"), "");
    EXPECT_TRUE(log.Contains("*********** SAVE MANAGER: LoadCustomPrefs"));
    EXPECT_TRUE(log.Contains("directory exists: True"));
    EXPECT_TRUE(log.Contains("file exists: True"));
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
    EXPECT_TRUE(BadCopies().empty());
}

TEST_F(SaveTest, LongKeyTakesTwoLengthBytes)
{
    SaveManager::Table table;
    table[std::string(200, 'k')] = "v";
    const auto bytes = SaveManager::EncodeFile(table);
    ASSERT_EQ(bytes.size(), 4u + 2u + 200u + 1u + 1u);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[4], 0xC8);
    EXPECT_EQ(bytes[5], 0x01);
    EXPECT_EQ(bytes[206], 0x01);
    EXPECT_EQ(bytes[207], 'v');

    SaveManager::Table back;
    std::string problem;
    ASSERT_TRUE(SaveManager::DecodeFile(bytes, back, problem));
    EXPECT_EQ(back, table);
}

TEST_F(SaveTest, WrittenFileIsCountThenPairsWithClockKeys)
{
    SaveManager::Initialize();
    SaveManager::SetIntWithoutSlot("save slot", 1);
    ASSERT_TRUE(SaveManager::SaveImmediate());
    // Pairs in key order: "save slot", then the five clock keys of slot 1.
    const auto expected = Bytes({
        0x06, 0x00, 0x00, 0x00,
        0x09, 's', 'a', 'v', 'e', ' ', 's', 'l', 'o', 't', 0x01, '1',
        0x0A, 's', 'l', 'o', 't', ' ', '1', ' ', 'd', 'a', 'y', 0x02, '2', '7',
        0x0B, 's', 'l', 'o', 't', ' ', '1', ' ', 'h', 'o', 'u', 'r', 0x02, '1', '7',
        0x0D, 's', 'l', 'o', 't', ' ', '1', ' ', 'm', 'i', 'n', 'u', 't', 'e', 0x02, '3', '0',
        0x0C, 's', 'l', 'o', 't', ' ', '1', ' ', 'm', 'o', 'n', 't', 'h', 0x02, '1', '2',
        0x0B, 's', 'l', 'o', 't', ' ', '1', ' ', 'y', 'e', 'a', 'r', 0x04, '2', '0', '2', '6',
    });
    EXPECT_EQ(SaveFileBytes(), expected);
}

TEST_F(SaveTest, NegativeCountLoadsEmptyStoreAndKeepsTheFile)
{
    const auto bad = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x61, 0x00});
    WriteSaveFile(bad);
    engine::LogCapture log;
    SaveManager::Initialize();
    EXPECT_EQ(Stored("a"), nullptr);
    EXPECT_EQ(SaveManager::SaveSlot(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "announces -1 pairs"));
    ASSERT_EQ(BadCopies().size(), 1u);
    EXPECT_EQ(*engine::Files::ReadBytes(BadCopies()[0]), bad);
}

TEST_F(SaveTest, BitThirtyOneIsTheLowestInteger)
{
    SaveManager::Initialize();
    SaveManager::SetBitValue("FEATS", 31, true);
    ASSERT_NE(Stored("slot 1 FEATS 0"), nullptr);
    EXPECT_EQ(*Stored("slot 1 FEATS 0"), "-2147483648");
    EXPECT_TRUE(SaveManager::GetBitValue("FEATS", 31));
    EXPECT_FALSE(SaveManager::GetBitValue("FEATS", 30));

    SaveManager::SetBitValue("FEATS", 37, true);
    EXPECT_EQ(*Stored("slot 1 FEATS 1"), "32");
    SaveManager::SetBitValue("FEATS", 31, false);
    EXPECT_EQ(*Stored("slot 1 FEATS 0"), "0");

    engine::LogCapture log;
    SaveManager::SetBitValue("FEATS", -1, true);
    EXPECT_FALSE(SaveManager::GetBitValue("FEATS", -1));
    EXPECT_EQ(log.Count("does not exist"), 2);
    EXPECT_EQ(*Stored("slot 1 FEATS 0"), "0");
}

TEST_F(SaveTest, ShorterWriteLeavesNoOldBytes)
{
    SaveManager::Initialize();
    for (int i = 0; i < 50; ++i) SaveManager::SetString("filler " + std::to_string(i), std::string(100, 'x'));
    ASSERT_TRUE(SaveManager::SaveImmediate());
    const size_t longSize = SaveFileBytes().size();

    SaveManager::ClearPrefs();
    EXPECT_FALSE(fs::exists(SaveFile()));
    SaveManager::SetString("short", "1");
    ASSERT_TRUE(SaveManager::SaveImmediate());
    const auto bytes = SaveFileBytes();
    EXPECT_LT(bytes.size(), longSize);
    EXPECT_EQ(bytes, SaveManager::EncodeFile(SaveManager::CustomPrefs()));
}

TEST_F(SaveTest, IntegersParseAsStoredTextSays)
{
    struct Case {
        const char* text;   // nullptr: key absent
        int expected;
    };
    const Case cases[] = {
        {nullptr, 42},          {"17", 17},           {"  17 ", 17},          {"\t-5\n", -5},
        {"+8", 8},              {"007", 7},           {"abc", 0},             {"", 0},
        {"12a", 0},             {"1 2", 0},           {"-", 0},               {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},             {"2147483648", 0},      {"-2147483649", 0},
        {"99999999999999999999", 0},                  {"1.5", 0},             {"0x10", 0},
    };
    SaveManager::Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(absent)");
        SaveManager::DeleteKey("n");
        if (c.text) SaveManager::SetString("n", c.text);
        EXPECT_EQ(SaveManager::GetInt("n", 42), c.expected);
    }
}

TEST_F(SaveTest, FailedWriteLeavesTheOldFileIntact)
{
    SaveManager::Initialize();
    SaveManager::SetString("gold", "100");
    ASSERT_TRUE(SaveManager::SaveImmediate());
    const auto good = SaveFileBytes();

    // The temporary file cannot be made: the write fails before anything touches the save.
    fs::path tmp = SaveFile();
    tmp += ".tmp";
    fs::create_directory(tmp);
    int completed = 0;
    SaveManager::OnSaveComplete().Add([&] { ++completed; });
    SaveManager::SetString("gold", "a much longer value than before");
    engine::LogCapture log;
    EXPECT_FALSE(SaveManager::SaveImmediate());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(SaveFileBytes(), good);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "could not be written"));
    fs::remove(tmp);
}

TEST_F(SaveTest, TemporaryFileLeftBeforeItsRenameIsUsedOnlyWhenWhole)
{
    SaveManager::Table newer;
    newer["slot 1 gold"] = "999";
    const auto whole = SaveManager::EncodeFile(newer);
    struct Case {
        const char* name;
        bool firstSave;   // no save file yet
        std::vector<uint8_t> tmpBytes;
        bool used;
    };
    // What a kill between opening the temporary file and the end of its rename leaves behind.
    const Case cases[] = {
        {"whole", false, whole, true},
        {"whole, first save", true, whole, true},
        {"cut short", false, std::vector<uint8_t>(whole.begin(), whole.end() - 2), false},
        {"cut short, first save", true, std::vector<uint8_t>(whole.begin(), whole.end() - 2), false},
        {"empty", false, {}, false},
        {"zeros after the pairs", false, [&] { auto b = whole; b.resize(b.size() + 8, 0); return b; }(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        fs::remove_all(SaveManager::GetUserSavePath());
        std::vector<uint8_t> good;
        if (!c.firstSave) {
            SaveManager::Initialize();
            SaveManager::SetString("gold", "100");
            ASSERT_TRUE(SaveManager::SaveImmediate());
            good = SaveFileBytes();
            Restart();
        }
        fs::create_directories(SaveManager::GetUserSavePath());
        fs::path tmp = SaveFile();
        tmp += ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.tmpBytes.data()), static_cast<std::streamsize>(c.tmpBytes.size()));
        }

        engine::LogCapture log;
        SaveManager::Initialize();
        EXPECT_FALSE(fs::exists(tmp));
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
        fs::path aside = tmp;
        aside += ".bad";
        if (c.used) {
            EXPECT_EQ(SaveManager::GetString("gold"), "999");
            EXPECT_EQ(SaveFileBytes(), whole);
            EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "stopped before its rename"));
            EXPECT_FALSE(fs::exists(aside));
        } else {
            // Never deleted unread: the cut file is kept aside whole, the last complete save is used.
            EXPECT_EQ(SaveManager::GetString("gold", "none"), c.firstSave ? "none" : "100");
            EXPECT_EQ(fs::exists(SaveFile()), !c.firstSave);
            if (!c.firstSave) {
                EXPECT_EQ(SaveFileBytes(), good);
            }
            EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "did not finish"));
            auto kept = engine::Files::ReadBytes(aside);
            ASSERT_TRUE(kept.has_value());
            EXPECT_EQ(*kept, c.tmpBytes);
        }
        EXPECT_TRUE(BadCopies().empty());
        // The session saves as usual afterwards.
        SaveManager::SetString("gold", "101");
        ASSERT_TRUE(SaveManager::SaveImmediate());
        Restart();
        SaveManager::Initialize();
        EXPECT_EQ(SaveManager::GetString("gold"), "101");
    }
}

TEST_F(SaveTest, EarlierTemporaryFilesKeptAsideAreNeverReplaced)
{
    fs::path tmp = SaveFile();
    tmp += ".tmp";
    fs::path aside = tmp;
    aside += ".bad";
    for (int n = 1; n <= 2; ++n) {
        Restart();
        engine::Files::EnsureDirectory(SaveManager::GetUserSavePath());
        std::ofstream(tmp, std::ios::binary) << "cut " << n;
        SaveManager::Initialize();
    }
    EXPECT_EQ(engine::Files::ReadText(aside).value_or(""), "cut 1");
    EXPECT_EQ(engine::Files::ReadText(aside.string() + "2").value_or(""), "cut 2");
    EXPECT_FALSE(fs::exists(tmp));
}

TEST_F(SaveTest, FileThatCannotBeReadIsNeverWrittenOver)
{
    // A directory stands where the file should be; nothing can be read or copied from it.
    fs::create_directories(SaveFile());
    ASSERT_TRUE(engine::Files::WriteAtomic(SaveFile() / "inside", Bytes({0x07})));

    engine::LogCapture log;
    int loadFails = 0;
    int completed = 0;
    SaveManager::OnLoadFail().Add([&] { ++loadFails; });
    SaveManager::OnSaveComplete().Add([&] { ++completed; });
    SaveManager::Initialize();   // must not throw
    EXPECT_EQ(loadFails, 1);
    EXPECT_TRUE(SaveManager::IsWriteProtected());
    EXPECT_EQ(log.Count("cannot be read"), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "is a directory"));
    EXPECT_EQ(SaveManager::SaveSlot(), 1);

    // The session plays on: settings change in memory, saves and clears leave the file alone.
    SaveManager::SetInt("gold", 5);
    EXPECT_EQ(SaveManager::GetInt("gold"), 5);
    EXPECT_FALSE(SaveManager::SaveImmediate());
    SaveManager::Save();
    env.RunFrames(200, 0.02);
    SaveManager::ClearPrefs();
    EXPECT_EQ(completed, 1);   // only the clear, which deleted nothing
    EXPECT_TRUE(fs::is_directory(SaveFile()));
    EXPECT_EQ(*engine::Files::ReadBytes(SaveFile() / "inside"), Bytes({0x07}));
    EXPECT_EQ(log.Count("cannot be read"), 1);
    fs::remove_all(SaveFile());
}

TEST_F(SaveTest, FileWhoseReadFailsIsKeptAsideBeforeAnyWrite)
{
    SaveManager::Table table;
    table["slot 1 gold"] = "250";
    const auto original = SaveManager::EncodeFile(table);
    using Reader = SaveManager::FileReader;
    struct Case {
        const char* name;
        Reader reader;
    };
    const Case cases[] = {
        {"reader answers nothing", [](const fs::path&) { return std::optional<std::vector<uint8_t>>{}; }},
        {"reader throws", [](const fs::path&) -> std::optional<std::vector<uint8_t>> {
             throw std::ios_base::failure("basic_filebuf::underflow error reading the file");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        savetest::ResetAll();
        SaveManager::SetLocalClock(savetest::FixedTime);
        for (const fs::path& p : BadCopies()) fs::remove(p);
        WriteSaveFile(original);
        SaveManager::SetFileReader(c.reader);

        engine::LogCapture log;
        SaveManager::Initialize();
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "cannot be read"));
        EXPECT_FALSE(SaveManager::HasKey("gold"));
        // Copied aside whole before anything is written, so saving is allowed again.
        auto copies = BadCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(*engine::Files::ReadBytes(copies[0]), original);
        EXPECT_FALSE(SaveManager::IsWriteProtected());
        SaveManager::SetInt("gold", 1);
        EXPECT_TRUE(SaveManager::SaveImmediate());
        EXPECT_EQ(*engine::Files::ReadBytes(copies[0]), original);
    }
}

TEST_F(SaveTest, DamagedFilesLoadWhatTheyCanAndAreKeptAside)
{
    SaveManager::Table table;
    table["slot 1 gold"] = "250";
    table["slot 1 name"] = "Delvar";
    table["slot 2 gold"] = "7";
    const auto full = SaveManager::EncodeFile(table);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t pairs;   // 2: the first two pairs must be back
        std::string logged;
    };
    std::vector<uint8_t> truncated(full.begin(), full.end() - 3);
    std::vector<uint8_t> hugeLength = full;
    // The third key's length claims about 256 MB.
    const size_t thirdKey = 4 + 1 + 11 + 1 + 3 + 1 + 11 + 1 + 6;
    hugeLength.insert(hugeLength.begin() + static_cast<long>(thirdKey), {0x80, 0x80, 0x80, 0x80});
    hugeLength[thirdKey + 4] = 0x01;
    // A count lowered by hand: the pairs after it are still in the file and must not be lost.
    std::vector<uint8_t> lowered = full;
    lowered[0] = 2;
    std::vector<uint8_t> zeroCount = full;
    zeroCount[0] = 0;
    const std::string leftOver = std::to_string(full.size() - thirdKey) + " bytes left from byte ";
    std::vector<uint8_t> garbage;
    for (int i = 0; i < 64; ++i) garbage.push_back(static_cast<uint8_t>((i * 73 + 41) & 0xFF));
    const Case cases[] = {
        {"empty", {}, 0, "is empty"},
        {"count only half there", Bytes({0x03, 0x00}), 0, "ends before the pair count"},
        {"truncated", truncated, 2, "breaks off in pair 3 of 3"},
        {"length past the end", hugeLength, 2, "breaks off in pair 3 of 3"},
        {"garbage", garbage, 0, "breaks off"},
        {"count lowered", lowered, 2, "goes on past its 2 announced pairs: " + leftOver + std::to_string(thirdKey)},
        {"count of zero", zeroCount, 0,
         "goes on past its 0 announced pairs: " + std::to_string(full.size() - 4) + " bytes left from byte 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        savetest::ResetAll();
        SaveManager::SetLocalClock(savetest::FixedTime);
        for (const fs::path& p : BadCopies()) fs::remove(p);
        WriteSaveFile(c.bytes);

        engine::LogCapture log;
        int loadFails = 0;
        SaveManager::OnLoadFail().Add([&] { ++loadFails; });
        SaveManager::Initialize();
        EXPECT_EQ(loadFails, 1);
        if (c.pairs >= 2) {
            EXPECT_EQ(SaveManager::GetInt("gold", 0), 250);
            EXPECT_EQ(SaveManager::GetString("name"), "Delvar");
            EXPECT_FALSE(SaveManager::HasKey("gold", 2));
        }
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.logged));
        // Start-up went on: slot 1 and both start-up conversions.
        EXPECT_EQ(SaveManager::SaveSlot(), 1);
        EXPECT_EQ(SaveDataConversion::TotalConversions(), 2);

        auto copies = BadCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(*engine::Files::ReadBytes(copies[0]), c.bytes);
        // The next save writes a good file and leaves the copy alone.
        ASSERT_TRUE(SaveManager::SaveImmediate());
        EXPECT_EQ(*engine::Files::ReadBytes(copies[0]), c.bytes);
        SaveManager::Table back;
        std::string problem;
        EXPECT_TRUE(SaveManager::DecodeFile(SaveFileBytes(), back, problem)) << problem;
    }
}

TEST_F(SaveTest, SecondBadFileGetsItsOwnCopy)
{
    WriteSaveFile(Bytes({0x01}));
    SaveManager::Initialize();
    Restart();
    WriteSaveFile(Bytes({0x02}));
    SaveManager::Initialize();
    auto copies = BadCopies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(*engine::Files::ReadBytes(copies[0]), Bytes({0x01}));
    EXPECT_EQ(*engine::Files::ReadBytes(copies[1]), Bytes({0x02}));
}

TEST_F(SaveTest, RepeatedKeyKeepsTheLaterValue)
{
    engine::BinaryWriter w;
    w.WriteInt32(3);
    for (auto [k, v] : {std::pair{"slot 1 gold", "1"}, {"slot 1 gems", "5"}, {"slot 1 gold", "2"}}) {
        w.WriteString(k);
        w.WriteString(v);
    }
    WriteSaveFile(w.Bytes());
    engine::LogCapture log;
    SaveManager::Initialize();
    EXPECT_EQ(SaveManager::GetInt("gold"), 2);
    EXPECT_EQ(SaveManager::GetInt("gems"), 5);
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "\"slot 1 gold\" appears twice"));
    EXPECT_TRUE(BadCopies().empty());
}

TEST_F(SaveTest, SaveSlotOnlyAcceptsOneToThree)
{
    struct Case {
        const char* stored;
        int slot;
    };
    const Case cases[] = {{"2", 2}, {" 3 ", 3}, {"two", 1}, {"0", 1}, {"4", 1}, {"-1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Restart();
        SaveManager::Table table;
        table["save slot"] = c.stored;
        table["SAVEDATA VERSION"] = "6";
        WriteSaveFile(SaveManager::EncodeFile(table));
        SaveManager::Initialize();
        EXPECT_EQ(SaveManager::SaveSlot(), c.slot);
        EXPECT_EQ(SaveManager::GetSaveSlotPrefix(0), "slot " + std::to_string(c.slot) + " ");
    }
}

TEST_F(SaveTest, FreshInstallationStartsEmptyInSlotOne)
{
    fs::remove_all(SaveManager::GetUserSavePath());
    engine::LogCapture log;
    SaveManager::Initialize();
    EXPECT_TRUE(fs::is_directory(SaveManager::GetUserSavePath()));
    EXPECT_TRUE(log.Contains("directory exists: False"));
    EXPECT_TRUE(log.Contains("file exists: False"));
    EXPECT_EQ(SaveManager::SaveSlot(), 1);
    // Only the clock keys of the start-up conversions' save.
    for (const auto& [key, value] : SaveManager::CustomPrefs()) {
        EXPECT_TRUE(key == "slot 1 minute" || key == "slot 1 hour" || key == "slot 1 day" || key == "slot 1 month" ||
                    key == "slot 1 year")
            << key;
    }
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
}
