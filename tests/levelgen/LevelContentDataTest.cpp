/*
 * Checks the catalogue of level chunks, from the folder scan to the lookups by set, category and
 * name. Most tests write small files below a temporary folder, pass it to ProcessData and read the
 * resulting lists. The content test skips the files and passes texts in memory to
 * ProcessLevelContent, while the last test runs the registered start-up step on the shipped
 * levels. LevelGenerator's statics are shared between tests, so the fixture resets them before and
 * after each one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"

namespace {

namespace fs = std::filesystem;

class LevelContentDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LevelGenerator::ResetStatics();
        // The process id keeps two checkouts' suites running at once out of each other's folders.
        m_Root = fs::temp_directory_path() /
                 ("bm_level_content_" + std::to_string(::getpid()) + "_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left a folder of the same name, and its files would be
        // scanned along with the new ones.
        fs::remove_all(m_Root);
    }
    void TearDown() override
    {
        fs::remove_all(m_Root);
        LevelGenerator::ResetStatics();
    }
    // Wraps the cells in a 2 x 2 room. They needn't fill it: the scan accepts "Glubb," and
    // "Skeleton:3" although neither covers four tiles.
    void Write(const std::string& relative, const std::string& cells)
    {
        WriteRaw(relative, "<level w=\"2\" h=\"2\"><t>" + cells + "</t></level>");
    }
    // Writes the text as given, which allows malformed chunks. The parent folders come first
    // because the categories are nested folders.
    void WriteRaw(const std::string& relative, const std::string& text)
    {
        const fs::path path = m_Root / relative;
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(engine::Files::WriteAtomic(path, std::string_view(text)));
    }
    // A missing list and an empty one both give no names, so tests that care about the difference
    // compare the pointer with null.
    static std::vector<std::string> Names(const std::vector<LevelContentData::LEVEL_DATA>* list)
    {
        std::vector<std::string> names;
        if (list)
            for (const auto& d : *list) names.push_back(d.level->name);
        return names;
    }

    fs::path m_Root;
};

TEST_F(LevelContentDataTest, ScansSetsCategoriesAndSharedFolders)
{
    // Written before a_room, so the sorted order expected later can't come from the order of
    // writing.
    Write("mushroom_mines/mushroom_vertical/b_room.xml", "Glubb,");
    Write("mushroom_mines/mushroom_vertical/a_room.xml", "Skeleton:3");
    Write("mushroom_mines/mushroom_secrets/m_secret.xml", "Chest,");
    Write("hive/hive_secrets/h_secret.xml", "Chest,");
    Write("side_room_shared/shared_one.xml", "Gem_val200,");
    Write("crystal_core/crystal_core_vertical/core.xml", "Glubb,");
    Write("maze_levels/ambush/amb.xml", "Glubb,");
    Write("genie_levels/boss_alt/arena.xml", "Glubb,");
    Write("conveyor_dirt_patterns/p1.xml", "Glubb,");
    Write("black_zirove_boss.xml", "Glubb,");
    Write("test_rooms/tr.xml", "Glubb,");
    WriteRaw("mushroom_mines/mushroom_vertical/c_broken.xml", "<level w=\"2\"><t>");

    engine::LogCapture log;
    const auto data = LevelContentData::ProcessData(m_Root);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "c_broken.xml"));

    // Sorted by file name; the malformed file is left out.
    EXPECT_EQ(Names(data->GetLevelList(ThemeId::MUSHROOM, "vertical")), (std::vector<std::string>{"a_room", "b_room"}));
    // An unknown set falls back to the mushroom mines.
    EXPECT_EQ(Names(data->GetLevelList("no_such_set", "vertical")), (std::vector<std::string>{"a_room", "b_room"}));
    // A category the set doesn't have gives null, whereas a known category without files, like the
    // next one, gives a list that is merely empty.
    EXPECT_EQ(data->GetLevelList(ThemeId::HIVE, "side_room_npc"), nullptr);
    EXPECT_NE(data->GetLevelList(ThemeId::HIVE, "stage_1_vertical"), nullptr);

    // The shared chunk joins "secrets" of each of the six theme sets, after the theme's own.
    for (int set = 0; set < 6; ++set) {
        SCOPED_TRACE(set);
        const auto* secrets = data->GetLevelList(set, "secrets");
        ASSERT_NE(secrets, nullptr);
        ASSERT_FALSE(secrets->empty());
        EXPECT_EQ(secrets->back().level->name, "shared_one");
        // The mark belongs to the theme's own chunks that share a pool with shared ones. The
        // shared chunk itself doesn't carry it.
        EXPECT_FALSE(secrets->back().isThematicChunkInPoolThatContainsSharedChunks);
        // Walks all but the last entry, the shared chunk. In sets without secrets of their own
        // that is the only entry, and the loop doesn't run.
        for (size_t i = 0; i + 1 < secrets->size(); ++i)
            EXPECT_TRUE((*secrets)[i].isThematicChunkInPoolThatContainsSharedChunks);
    }
    // Set 0 is the mushroom mines: its own m_secret plus the shared chunk.
    EXPECT_EQ(data->GetLevelList(0, "secrets")->size(), 2u);
    // A theme chunk in a category without shared chunks stays unmarked.
    EXPECT_FALSE(data->GetLevelList(0, "vertical")->front().isThematicChunkInPoolThatContainsSharedChunks);

    // No file was written for tower_of_dusk, yet it has its one category, so the categories of a
    // set don't depend on the files found.
    for (const char* set : {"crystal_core", "tower_of_dusk"}) {
        const int index = std::string(set) == "crystal_core" ? 6 : 7;
        ASSERT_EQ(data->m_LevelSets[index].m_LevelCategories.size(), 1u) << set;
        EXPECT_EQ(data->m_LevelSets[index].m_LevelCategories[0].m_CategoryName, "vertical");
    }
    EXPECT_EQ(Names(data->GetLevelList("maze_levels", "ambush")), (std::vector<std::string>{"amb"}));
    ASSERT_NE(data->GetLevelByName("genie_levels", "boss_alt", "arena"), nullptr);
    EXPECT_EQ(data->GetLevelByName("genie_levels", "boss_alt", "missing"), nullptr);
    EXPECT_EQ(data->GetLevelByName("genie_levels", "no_category", "arena"), nullptr);
    // Unlike GetLevelByName, this lookup returns an entry in every case; a miss shows as a null
    // level, no flags and no themed names.
    EXPECT_EQ(data->GetDataByLevelName("genie_levels", "no_category", "arena").level, nullptr);
    EXPECT_EQ(data->GetDataByLevelName("mushroom_mines", "vertical", "nope").flaggedContent, 0);
    // The file says "Skeleton:3": the run count isn't part of the recorded name.
    EXPECT_EQ(data->GetDataByLevelName("mushroom_mines", "vertical", "a_room").themedContent,
              (std::vector<std::string>{"Skeleton"}));
    ASSERT_NE(data->m_BlackZiroveBossLevel, nullptr);
    EXPECT_EQ(data->m_BlackZiroveBossLevel->name, "black_zirove_boss");
    EXPECT_EQ(data->m_ConveyorDirtPatterns.size(), 1u);

    // Test rooms stay out of every category.
    for (const auto& set : data->m_LevelSets)
        for (const auto& category : set.m_LevelCategories)
            for (const auto& d : category.m_LevelDataList) EXPECT_NE(d.level->name, "tr");
}

// A catalogue chunk holds no text once its content is worked out; its text is read from its file
// when first asked for and held from then on. A file gone by then gives an empty text, logged once.
TEST_F(LevelContentDataTest, ACatalogueChunkReadsItsTextWhenFirstAskedFor)
{
    const std::string kept = "<level w=\"2\" h=\"2\"><t>Skeleton:3</t></level>";
    WriteRaw("mushroom_mines/mushroom_vertical/a_room.xml", kept);
    Write("mushroom_mines/mushroom_vertical/b_room.xml", "Glubb,");
    const auto data = LevelContentData::ProcessData(m_Root);
    const auto* list = data->GetLevelList(ThemeId::MUSHROOM, "vertical");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    // These refer to assets owned by the catalogue, so data has to stay alive for the rest of the
    // test.
    const LevelTextAsset& a = *(*list)[0].level;
    const LevelTextAsset& b = *(*list)[1].level;
    // Empty, and the file's buffer given back too.
    EXPECT_EQ(a.text.capacity(), std::string().capacity());
    EXPECT_EQ(b.text.capacity(), std::string().capacity());
    EXPECT_EQ((*list)[0].themedContent, (std::vector<std::string>{"Skeleton"}));

    engine::LogCapture log;
    EXPECT_EQ(a.Text(), kept);
    EXPECT_EQ(a.text, kept);   // held now
    // With the file gone, the next answer can only come from the text held in memory.
    fs::remove(m_Root / "mushroom_mines/mushroom_vertical/a_room.xml");
    EXPECT_EQ(a.Text(), kept);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);

    // This file disappears before its text was ever asked for, so there is nothing in memory to
    // fall back on.
    fs::remove(m_Root / "mushroom_mines/mushroom_vertical/b_room.xml");
    EXPECT_EQ(b.Text(), "");
    EXPECT_EQ(b.Text(), "");
    // The second call gives the empty text again but doesn't add another line to the log.
    EXPECT_EQ(log.Count("b_room.xml"), 1);

    // A chunk made in memory answers the text it was given.
    LevelTextAsset made{"made", {}, "<level/>"};
    EXPECT_EQ(made.Text(), "<level/>");
}

// One chunk text with the content expected from it. Each flag is a bit whose position is the
// name's index in LevelFlaggedContentIndexes: "entrance" has index 12 and so sets 1 << 12.
struct ContentCase {
    const char* cells;
    int32_t flags;
    std::vector<std::string> themed;
};

TEST_F(LevelContentDataTest, FlaggedAndThemedContent)
{
    // Names are matched whole: "SkeletonHive" doesn't also count as "Skeleton", though
    // "Glubb_fire" does bring in "Glubb". A plus is dropped from a themed name, while a conveyor
    // part keeps its stars. The themed list doesn't follow the text: the conveyor stands first in
    // its cell list but comes last in the result. A name may also end at the closing tag instead
    // of a comma.
    const std::vector<ContentCase> cases = {
        // An open exit clears the simple crack.
        {"5_open,simple_crack,", 1 << 1, {}},
        {"simple_crack,5_random,", (1 << 3) | (1 << 0), {}},
        {"SkeletonHive,", 0, {"SkeletonHive"}},
        {"Skeleton+", 0, {"Skeleton"}},
        {"Didarod,", 1 << 8, {}},
        {"Chest:2,entrance,", (1 << 10) | (1 << 12), {}},
        {"Conveyor_roller_left_top***,Glubb_fire,", 0,
         {"Glubb", "Glubb_fire", "Conveyor_roller_left_top***"}},
        {"Conveyor_roller_left_top</t>", 0, {"Conveyor_roller_left_top"}},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.cells);
        auto asset = std::make_shared<LevelTextAsset>();
        asset->name = "x";
        asset->text = std::string("<level><t>") + c.cells + "</t></level>";
        // A new record for each case, so flags and names from the previous text can't carry over.
        LevelContentData::LEVEL_DATA data;
        LevelContentData::ProcessLevelContent(asset, data);
        EXPECT_EQ(data.flaggedContent, c.flags);
        EXPECT_EQ(data.themedContent, c.themed);
    }
}

TEST_F(LevelContentDataTest, CatalogueStartUpScansTheShippedLevels)
{
    LevelGenerator::RegisterInitialiseSteps();
    LevelGenerator::RegisterInitialiseSteps();   // once only
    // Cleared first, so that a catalogue found after the steps have run must have been made by
    // them.
    LevelContentData::Instance.reset();
    // Registering twice must leave one step, or the shipped levels would be scanned twice at
    // start-up.
    EXPECT_EQ(AssetCatalogue::InitialiseSteps().Count(), 1);
    AssetCatalogue catalogue;
    AssetCatalogue::InitialiseSteps().Invoke(catalogue);
    ASSERT_NE(LevelContentData::Instance, nullptr);
    EXPECT_EQ(LevelGenerator::LevelFlaggedContentIndexes.size(), 13u);
    EXPECT_EQ(LevelGenerator::LevelFlaggedContentIndexes.at("entrance"), 12);
    EXPECT_EQ(LevelContentData::Instance->m_LevelSets[9].name, "genie_levels");
    // The instance is static and would otherwise keep the whole catalogue alive for later tests.
    LevelContentData::Instance.reset();
}

} // namespace
