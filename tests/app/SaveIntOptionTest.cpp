// --save-int: which pairs the command line accepts, and where an accepted one lands.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/SaveIntOption.hpp"
#include "engine/core/Files.hpp"
#include "stage/SessionFixture.hpp"

namespace {

// Checks the option in two halves: ParseSaveIntPair turns one text into a key and value or refuses
// it, and ApplySaveInts writes a list of pairs into the save store. The parsing half is a plain
// table of texts; the applying half puts a real save file on disk first, then reads the results
// back through SaveManager.
struct PairCase {
    const char* text;
    bool accepted;
    // For a refused text, key and value are fillers that are not compared.
    const char* key;
    int value;
};

TEST(SaveIntOptionTest, PairsSplitAtTheLastEqualsAndWantAWholeNumber)
{
    const PairCase cases[] = {
        {"has seen intro cutscene=1", true, "has seen intro cutscene", 1},
        {"total runs=0", true, "total runs", 0},
        {"total gold=-25", true, "total gold", -25},
        {"a=b=7", true, "a=b", 7},
        {"x=2147483647", true, "x", 2147483647},
        {"has seen intro cutscene", false, "", 0},   // no "="
        {"=1", false, "", 0},                        // no key
        {"total runs=", false, "", 0},               // no value
        {"total runs=1.5", false, "", 0},
        {"total runs=one", false, "", 0},
        {"total runs=1 ", false, "", 0},
        {"total runs=+1", false, "", 0},
        {"total runs=2147483648", false, "", 0},     // past 32 bits
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<SaveIntPair> pair = ParseSaveIntPair(c.text);
        // A mismatch ends the whole test, so later rows do not run; the trace above names the row
        // at fault.
        ASSERT_EQ(pair.has_value(), c.accepted);
        if (!pair) continue;
        EXPECT_EQ(pair->key, c.key);
        EXPECT_EQ(pair->value, c.value);
    }
}

class SaveIntApplyTest : public SessionTest {};

TEST_F(SaveIntApplyTest, PairsLandInTheCurrentSlotOfTheFileTheBootReads)
{
    // A copied save whose current slot is 2 and which already holds the key in slot 1.
    SaveManager::Table table;
    table["SAVEDATA VERSION"] = "6";
    table[std::string(SaveManager::kSaveSlotKey)] = "2";
    // Keys are stored under their slot's prefix, so this 5 belongs to slot 1 while slot 2 has no
    // "total runs" yet.
    table[SaveManager::GetSaveSlotPrefix(1) + "total runs"] = "5";
    engine::Files::EnsureDirectory(SaveManager::GetUserSavePath());
    ASSERT_TRUE(engine::Files::WriteAtomic(SaveManager::GetUserSaveFile(), SaveManager::EncodeFile(table)));

    // The file must be on disk before this call, which also opens the store. "total runs" goes to
    // 3 and then to 4.
    ApplySaveInts({{"total runs", 3}, {"has seen intro cutscene", 1}, {"total runs", 4}});

    ASSERT_TRUE(SaveManager::IsInitialised());
    EXPECT_EQ(SaveManager::SaveSlot(), 2);
    EXPECT_EQ(SaveManager::GetInt("total runs"), 4);   // the later pair wins
    EXPECT_EQ(SaveManager::GetInt("has seen intro cutscene"), 1);
    EXPECT_EQ(SaveManager::GetInt("total runs", 0, 1), 5);   // the other slot is untouched
}

TEST_F(SaveIntApplyTest, NoPairsLeaveTheStoreClosed)
{
    // An empty list must not open the store as a side effect.
    ApplySaveInts({});
    EXPECT_FALSE(SaveManager::IsInitialised());
}

} // namespace
