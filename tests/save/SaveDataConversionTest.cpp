#include <gtest/gtest.h>

#include "SaveTestSupport.hpp"
#include "engine/core/Files.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "save/SaveDataConversion.hpp"

using savetest::SaveTest;

namespace {
using Item = SaveDataConversion::PermanentItem;
using Feat = SaveDataConversion::Feat;
using Character = SaveDataConversion::Character;

const Item kItems[] = {{"RELIC_A", true}, {"SKIN_X", false}, {"BUFF_B", true}, {"FOLLOW_CONTAINER_1", true}};
const Feat kFeats[] = {{"DIG_1000_DIRT", 1000}, {"FINISH_GAME", 0}, {"ALL_RELICS", 0}, {"BEAT_GENIE", 0}};
const Character kCharacters[] = {{7, "BLACKSMITH"}, {40, "GENIE"}, {3, "OWL"}};

// A store written before any conversion existed: no "SAVEDATA VERSION".
SaveManager::Table VersionZeroStore()
{
    SaveManager::Table t;
    t["save slot"] = "1";
    t["slot 1 MUSHROOM complete"] = "1";
    t["slot 1 MUSHROOM reached"] = "1";
    t["slot 1 HIVE reached"] = "0";
    t["slot 1 CHRYSTAL_CORE complete"] = "yes";
    t["slot 2 DK_CASTLE complete"] = "1";
    t["slot 1 Genie (InGameShop) seen"] = "0";
    t["slot 1 bell (InGameShop) (InGameShop) seen"] = "1";
    t["slot 3 NPC_QuestSpelunker(Clone) (InGameShop) seen"] = "1";
    t["slot 1 overworld obj key Level lvl_overworld_guild(3)560-64"] = "1";
    t["slot 1 overworld obj key Level lvl_overworld_guild(3)147"] = "1";
    t["slot 1 guild reward positions 0"] = "12";
    t["slot 1 RELIC_A"] = "1";
    t["slot 1 SKIN_X"] = "1";
    t["slot 1 HAS PICKED UP BUFF BUFF_B"] = "1";
    t["slot 1 NUM_TIMES_USED_RELIC_A"] = "3";
    t["slot 1 NUM_TIMES_USED_FOLLOW_CONTAINER_1"] = "0";
    t["slot 2 HAS PICKED UP RELIC RELIC_A"] = "1";
    t["slot 1 DIG_1000_DIRT"] = "500";
    t["slot 1 FINISH_GAME"] = "100";
    t["slot 1 ALL_RELICS"] = "99";
    t["slot 3 BEAT_GENIE"] = "250";
    t["slot 1 HAS MET NPC: GENIE"] = "1";
    t["slot 1 HAS MET NPC IN GUILD: BLACKSMITH"] = "1";
    t["slot 2 HAS MET NPC: OWL"] = "0";
    return t;
}
} // namespace

TEST_F(SaveTest, VersionZeroStoreIsConvertedStepByStepToSix)
{
    WriteSaveFile(SaveManager::EncodeFile(VersionZeroStore()));

    // Start-up runs the single-flag pass and the raw-data pass.
    SaveManager::Initialize();
    EXPECT_EQ(SaveDataConversion::TotalConversions(), 2);
    EXPECT_FALSE(SaveManager::CustomPrefs().count("SAVEDATA VERSION"));
    EXPECT_EQ(*Stored("slot 1 WORLDS COMPLETED 0"), "1");   // MUSHROOM; "yes" sets nothing
    EXPECT_EQ(*Stored("slot 1 WORLDS REACHED 0"), "1");
    EXPECT_EQ(*Stored("slot 2 WORLDS COMPLETED 0"), "32");  // DK_CASTLE
    EXPECT_EQ(*Stored("slot 1 SHOPS SEEN 0"), std::to_string(1 | (1 << 11)));   // bell, and Genie with value 0
    EXPECT_EQ(*Stored("slot 3 SHOPS SEEN 0"), std::to_string(1 << 12));
    for (const char* gone : {"slot 1 MUSHROOM complete", "slot 1 HIVE reached", "slot 1 CHRYSTAL_CORE complete",
                             "slot 1 Genie (InGameShop) seen", "slot 1 overworld obj key Level lvl_overworld_guild(3)147",
                             "slot 1 overworld obj key Level lvl_overworld_guild(3)560-64"}) {
        EXPECT_EQ(Stored(gone), nullptr) << gone;
    }
    EXPECT_NE(Stored("slot 1 guild reward positions 0"), nullptr);   // only a version-5 store drops it

    // The inventory's pass.
    SaveDataConversion::ConvertItemUnlockedSaveDataAllSlots(kItems);
    EXPECT_EQ(SaveDataConversion::TotalConversions(), 3);
    EXPECT_EQ(*Stored("slot 1 UNLOCKED ITEMS 0"), "1");
    EXPECT_EQ(*Stored("slot 1 PICKED UP ITEMS 0"), "4");   // BUFF_B is the third entry
    EXPECT_EQ(*Stored("slot 1 USED ITEMS 0"), "1");
    EXPECT_EQ(*Stored("slot 2 PICKED UP ITEMS 0"), "1");
    EXPECT_EQ(*Stored("slot 1 SKIN_X"), "1");               // not a permanently saved type: untouched
    EXPECT_EQ(Stored("slot 1 NUM_TIMES_USED_FOLLOW_CONTAINER_1"), nullptr);   // 0 uses: no bit, key gone
    EXPECT_EQ(Stored("slot 1 RELIC_A"), nullptr);

    // The feats manager's pass.
    SaveDataConversion::ConvertFeatsDataAllSlots(kFeats);
    EXPECT_EQ(SaveDataConversion::TotalConversions(), 4);
    EXPECT_EQ(*Stored("slot 1 FEATS 0"), "2");
    EXPECT_EQ(*Stored("slot 3 FEATS 0"), "8");
    EXPECT_EQ(*Stored("slot 1 DIG_1000_DIRT"), "500");      // a counting feat keeps its progress key
    EXPECT_EQ(Stored("slot 1 ALL_RELICS"), nullptr);         // 99 %: gone without a bit

    // The character catalogue's pass finishes the conversion.
    SaveDataConversion::ConvertNPCsMetDataAllSlots(kCharacters);
    EXPECT_EQ(SaveDataConversion::TotalConversions(), 5);
    EXPECT_EQ(*Stored("slot 1 NPCS MET 1"), "256");          // id 40 is bit 8 of word 1
    EXPECT_EQ(*Stored("slot 1 NPCS MET IN GUILD 0"), "128");
    EXPECT_EQ(Stored("slot 2 NPCS MET 0"), nullptr);
    EXPECT_EQ(Stored("slot 2 HAS MET NPC: OWL"), nullptr);
    EXPECT_EQ(*Stored("SAVEDATA VERSION"), "6");

    // The version reaches the file when the save window ends; the next program run converts nothing.
    env.RunFrames(160, 0.02);
    SaveManager::Table onDisk;
    std::string problem;
    ASSERT_TRUE(SaveManager::DecodeFile(SaveFileBytes(), onDisk, problem));
    EXPECT_EQ(onDisk["SAVEDATA VERSION"], "6");

    Restart();
    SaveManager::Initialize();
    SaveManager::SetInt("MUSHROOM reached", 1, 3);
    SaveDataConversion::ConvertRawDataAllSlots();
    SaveDataConversion::ConvertItemUnlockedSaveDataAllSlots(kItems);
    SaveDataConversion::ConvertFeatsDataAllSlots(kFeats);
    SaveDataConversion::ConvertNPCsMetDataAllSlots(kCharacters);
    EXPECT_EQ(SaveDataConversion::TotalConversions(), 0);
    ASSERT_NE(Stored("slot 3 MUSHROOM reached"), nullptr);
    EXPECT_EQ(*Stored("slot 3 MUSHROOM reached"), "1");
}

TEST_F(SaveTest, UnfinishedConversionRunsAgainAtTheNextStart)
{
    WriteSaveFile(SaveManager::EncodeFile(VersionZeroStore()));
    SaveManager::Initialize();
    SaveDataConversion::ConvertFeatsDataAllSlots(kFeats);
    ASSERT_TRUE(SaveManager::SaveImmediate());

    Restart();
    SaveManager::Initialize();
    EXPECT_EQ(SaveDataConversion::TotalConversions(), 2);
    SaveDataConversion::ConvertFeatsDataAllSlots(kFeats);
    SaveDataConversion::ConvertItemUnlockedSaveDataAllSlots(kItems);
    SaveDataConversion::ConvertNPCsMetDataAllSlots(kCharacters);
    EXPECT_EQ(*Stored("SAVEDATA VERSION"), "6");
    EXPECT_EQ(*Stored("slot 1 FEATS 0"), "2");   // converted once, kept
}

TEST_F(SaveTest, GuildRewardKeyIsDroppedOnlyFromVersionFive)
{
    for (int version : {4, 5}) {
        SCOPED_TRACE(version);
        Restart();
        SaveManager::Table t;
        t["SAVEDATA VERSION"] = std::to_string(version);
        t["slot 1 guild reward positions 0"] = "3";
        t["slot 2 guild reward positions 0"] = "3";
        WriteSaveFile(SaveManager::EncodeFile(t));
        SaveManager::Initialize();
        EXPECT_EQ(SaveManager::HasKey("guild reward positions 0", 1), version != 5);
        EXPECT_EQ(SaveManager::HasKey("guild reward positions 0", 2), version != 5);
    }
}

TEST_F(SaveTest, StartWithNothingToConvertWritesNothing)
{
    // An up-to-date layout that has not reached version 6 yet (no inventory or feats pass so far).
    SaveManager::Table t;
    t["save slot"] = "1";
    t["slot 1 WORLDS COMPLETED 0"] = "3";
    t["slot 1 total gold"] = "120";
    WriteSaveFile(SaveManager::EncodeFile(t));
    const auto before = SaveFileBytes();
    int writes = 0;
    SaveManager::OnSaveStart().Add([&] { ++writes; });
    SaveManager::Initialize();
    env.RunFrames(200, 0.02);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(SaveFileBytes(), before);
    EXPECT_EQ(SaveDataConversion::TotalConversions(), 2);
}

TEST_F(SaveTest, CharacterCatalogueRunsTheMetCharactersPass)
{
    SaveManager::Table t;
    t["slot 1 HAS MET NPC: GENIE"] = "1";
    t["slot 2 HAS MET NPC IN GUILD: OWL"] = "1";
    const auto genie = static_cast<int>(CharacterCatalogue::CHARACTER_ID::GENIE);
    const auto owl = static_cast<int>(CharacterCatalogue::CHARACTER_ID::OWL);
    const auto catalogueFile = engine::Paths::DataPath() / CharacterCatalogue::kAssetPath;
    for (bool catalogueFirst : {false, true}) {
        SCOPED_TRACE(catalogueFirst ? "catalogue before the store" : "store before the catalogue");
        Restart();
        CharacterCatalogue::ClearInstance();
        WriteSaveFile(SaveManager::EncodeFile(t));
        auto catalogue = CharacterCatalogue::LoadAsset(catalogueFile);
        if (catalogueFirst) catalogue->Initialise();
        SaveManager::Initialize();
        if (!catalogueFirst) {
            EXPECT_EQ(SaveDataConversion::TotalConversions(), 2);
            catalogue->Initialise();
        }
        EXPECT_EQ(SaveDataConversion::TotalConversions(), 3);
        EXPECT_TRUE(SaveManager::GetBitValue("NPCS MET", genie));
        EXPECT_EQ(SaveManager::GetInt("NPCS MET IN GUILD " + std::to_string(owl / 32), 0, 2), 1 << (owl % 32));
        EXPECT_EQ(Stored("slot 1 HAS MET NPC: GENIE"), nullptr);
        EXPECT_EQ(Stored("slot 2 HAS MET NPC IN GUILD: OWL"), nullptr);
        CharacterCatalogue::ClearInstance();
    }
}

TEST_F(SaveTest, EachPassCountsOncePerProgramRun)
{
    WriteSaveFile(SaveManager::EncodeFile(VersionZeroStore()));
    SaveManager::Initialize();
    // A second inventory or catalogue in the same run must not stand in for the missing passes.
    SaveDataConversion::ConvertRawDataAllSlots();
    SaveDataConversion::ConvertSingleBoolsDataAllSlots();
    SaveDataConversion::ConvertItemUnlockedSaveDataAllSlots(kItems);
    SaveDataConversion::ConvertItemUnlockedSaveDataAllSlots(kItems);
    SaveDataConversion::ConvertNPCsMetDataAllSlots(kCharacters);
    SaveDataConversion::ConvertNPCsMetDataAllSlots(kCharacters);
    EXPECT_EQ(SaveDataConversion::TotalConversions(), 4);
    EXPECT_FALSE(SaveManager::CustomPrefs().count("SAVEDATA VERSION"));
    SaveDataConversion::ConvertFeatsDataAllSlots(kFeats);
    EXPECT_EQ(SaveDataConversion::TotalConversions(), 5);
    EXPECT_EQ(*Stored("SAVEDATA VERSION"), "6");
}
