/*
 * Checks how the save store names, counts, clears and persists its keys. Apart from the text shift
 * test, the tests load a minimal file through InitializeCurrent, make changes through the public
 * calls, then look at the raw table with Stored or at the file with SaveFileBytes. The table in
 * memory and the file are separate states: a value has to pass through SaveImmediate before a
 * restart can bring it back.
 */
#include <gtest/gtest.h>

#include "SaveTestSupport.hpp"

using savetest::SaveTest;

TEST_F(SaveTest, SlotKeysUseTheTargetOrCurrentSlot)
{
    InitializeCurrent();
    SaveManager::SetInt("total gold", 5, 2);
    // Slot 0 stands for the current slot, which is 1 here, so the 9 lands under "slot 1 total
    // gold" and the 5 in slot 2 stays.
    SaveManager::SetInt("total gold", 9, 0);
    EXPECT_EQ(*Stored("slot 2 total gold"), "5");
    EXPECT_EQ(*Stored("slot 1 total gold"), "9");
    EXPECT_EQ(SaveManager::GetInt("total gold", 0, 2), 5);
    EXPECT_TRUE(SaveManager::HasKey("total gold", 2));
    EXPECT_FALSE(SaveManager::HasKey("total gold", 3));

    SaveManager::ChangeSaveSlot(3);
    EXPECT_EQ(*Stored("save slot"), "3");
    EXPECT_EQ(SaveManager::GetSaveSlotPrefix(0), "slot 3 ");
    SaveManager::SetString("name", "Delvar");
    EXPECT_EQ(*Stored("slot 3 name"), "Delvar");
    EXPECT_EQ(SaveManager::GetString("name"), "Delvar");
    EXPECT_EQ(SaveManager::GetString("missing", "none"), "none");
    // Changing the slot does not write the file.
    SaveManager::Table back;
    std::string problem;
    ASSERT_TRUE(SaveManager::DecodeFile(SaveFileBytes(), back, problem));
    EXPECT_EQ(back.count("save slot"), 0u);
}

TEST_F(SaveTest, BitValuesAreReadFromTheCurrentSlot)
{
    InitializeCurrent();
    SaveManager::SetBitValue("FEATS", 3, true, 2);
    // Bit 3 is stored as the number 1 << 3 = 8, in a key that carries a trailing index after the
    // name.
    EXPECT_EQ(*Stored("slot 2 FEATS 0"), "8");
    // Reads slot 1, the current one, whatever slot was written.
    EXPECT_FALSE(SaveManager::GetBitValue("FEATS", 3));
    SaveManager::ChangeSaveSlot(2);
    EXPECT_TRUE(SaveManager::GetBitValue("FEATS", 3));
}

TEST_F(SaveTest, ClearSaveSlotRemovesOnlyThatSlotsKeysWithThePrefix)
{
    InitializeCurrent();
    SaveManager::ChangeSaveSlot(1);
    SaveManager::SetInt("gold", 1, 1);
    SaveManager::SetInt("bind jump", 1, 1);
    SaveManager::SetInt("bind dig", 1, 1);
    SaveManager::SetInt("gold", 2, 2);

    SaveManager::ClearSaveSlot("bind ", 1);
    EXPECT_FALSE(SaveManager::HasKey("bind jump", 1));
    EXPECT_FALSE(SaveManager::HasKey("bind dig", 1));
    EXPECT_TRUE(SaveManager::HasKey("gold", 1));

    SaveManager::ClearSaveSlot("", 1);
    EXPECT_EQ(SaveManager::CountTotalKeysInSlot(1), 0);
    EXPECT_TRUE(SaveManager::HasKey("gold", 2));
    // These two keys carry no slot prefix, so emptying slot 1 must leave them in the table.
    EXPECT_NE(Stored("save slot"), nullptr);
    EXPECT_NE(Stored("SAVEDATA VERSION"), nullptr);
}

TEST_F(SaveTest, ConsoleQueriesReportTheRealKeys)
{
    InitializeCurrent();
    SaveManager::SetInt("gold", 1, 2);
    SaveManager::SetString("name", "x");
    SaveManager::SetInt("gems", 3, 2);
    EXPECT_EQ(SaveManager::CountTotalKeysInSlot(2), 2);
    // Names come back without their slot prefix, each closed by a semicolon, and in sorted order:
    // "gems" precedes "gold" although it was set later.
    EXPECT_EQ(SaveManager::ReturnKeysInSlot(2), "gems;gold;");
    EXPECT_EQ(SaveManager::CountTotalKeysInSlot(0), 1);
    EXPECT_EQ(SaveManager::ReturnKeysInSlot(0), "name;");
    EXPECT_EQ(SaveManager::CountTotalKeysInSlot(3), 0);
    EXPECT_EQ(SaveManager::ReturnKeysInSlot(3), "");
}

TEST_F(SaveTest, TextShiftAlternatesUpAndDownAndReverses)
{
    // The first character moves up by one, the second down, and so on: a becomes b, b becomes a, c
    // becomes d, d becomes c. Decrypting applies the opposite steps.
    EXPECT_EQ(SaveManager::EncryptString("abcd"), "badc");
    EXPECT_EQ(SaveManager::DecryptString("badc"), "abcd");
    for (const char* text : {"", "slot 1 gold", "Zürich 東京 \xF0\x9F\x98\x80 end", "\x01\x7F"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SaveManager::DecryptString(SaveManager::EncryptString(text)), text);
    }
}

TEST_F(SaveTest, ClearPrefsEmptiesTheStoreAndDeletesTheFile)
{
    InitializeCurrent();
    SaveManager::SetInt("gold", 1);
    ASSERT_TRUE(SaveManager::SaveImmediate());
    int started = 0;
    int completed = 0;
    SaveManager::OnSaveStart().Add([&] { ++started; });
    SaveManager::OnSaveComplete().Add([&] { ++completed; });
    SaveManager::ClearPrefs();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(SaveManager::CustomPrefs().empty());
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    EXPECT_TRUE(SaveManager::IsInitialised());
    // The events are raised even when there is nothing to delete, so the completed count goes from
    // 1 to 2.
    SaveManager::ClearPrefs();   // no file: no error
    EXPECT_EQ(completed, 2);
}

TEST_F(SaveTest, SaveRoundTripsThroughARestart)
{
    InitializeCurrent();
    SaveManager::ChangeSaveSlot(2);
    SaveManager::SetInt("gold", -12);
    SaveManager::SetString("name", "Zürich");
    ASSERT_TRUE(SaveManager::SaveImmediate());
    Restart();
    SaveManager::Initialize();
    EXPECT_EQ(SaveManager::SaveSlot(), 2);
    EXPECT_EQ(SaveManager::GetInt("gold"), -12);
    EXPECT_EQ(SaveManager::GetString("name"), "Zürich");
    // The test never sets this key; 2026 is the year of the fixture's fixed clock.
    EXPECT_EQ(SaveManager::GetInt("year"), 2026);
}
