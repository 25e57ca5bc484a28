/*
 * Checks how EndlessLevelGenerator turns level texts into stored tiles and into new levels at the
 * bottom of a stage. One half covers input: parsing a repeated cell, resolving folder names under
 * the levels root and reading a folder with good, broken and unrelated files. The other half
 * covers placement: each appended copy goes directly below the stage's last level and is added to
 * its list. The fixture points the static level context at a folder in the test's user directory,
 * so files are written there and found through the same lookup.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/maze/EndlessLevelGenerator.hpp"

namespace {

// A two by two level in short form. "Tile_16:3" fills three cells in reading order, namely (0,0),
// (1,0) and (0,1), and "-" leaves (1,1) empty.
constexpr const char* kTower = R"(<level w="2" h="2"><t>Tile_16:3,-</t></level>)";

// Redirects only the local levels folder; the rest behaves as in the default context. The root is
// filled in by the fixture once the user directory is known.
class FolderContext : public DefaultLevelContext {
public:
    std::filesystem::path LocalLevelsFolder() const override { return root; }
    std::filesystem::path root;
};

class EndlessLevelGeneratorTest : public engine::test::WorldTest {
protected:
    EndlessLevelGeneratorTest()
    {
        context.root = env.UserDir() / "dev levels";
        Level::SetContext(&context);
    }
    // The static context points at a member of this fixture, so it is cleared here, before the
    // member is destroyed.
    ~EndlessLevelGeneratorTest() override { Level::SetContext(nullptr); }

    // Creates the tower folder on first use. A test that never calls this has no such folder,
    // which is what the missing folder test depends on. A failed assertion leaves only this
    // helper, not the calling test.
    void Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path file = context.root / "tower_of_dusk" / name;
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(engine::Files::WriteAtomic(file, text.data(), text.size()));
    }
    EndlessLevelGenerator& Generator()
    {
        return world.CreateObject("Endless level generator").AddComponent<EndlessLevelGenerator>();
    }

    FolderContext context;
};

TEST_F(EndlessLevelGeneratorTest, ARepeatedCellIsStoredOncePerRepetition)
{
    EndlessLevelGenerator& generator = Generator();
    ASSERT_TRUE(generator.StoreLevel(kTower));
    ASSERT_EQ(generator.m_StoredLevels.size(), 1u);
    const auto& tiles = generator.m_StoredLevels[0].storeTiles;
    ASSERT_EQ(tiles.size(), 3u) << "the empty cell stores nothing";
    // Column and row of each copy. The third wraps to the start of the next row because the level
    // is two tiles wide.
    const int expected[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[i].layer, "t");
        EXPECT_EQ(tiles[i].name, "Tile_16");
        EXPECT_EQ(tiles[i].xT, expected[i][0]);
        EXPECT_EQ(tiles[i].yT, expected[i][1]);
        EXPECT_EQ(tiles[i].rotation, 0);
        EXPECT_FALSE(tiles[i].flippedX);
    }
}

TEST_F(EndlessLevelGeneratorTest, TheTowerFolderLiesUnderTheLevelsRoot)
{
    struct Case {
        const char* in;
        std::filesystem::path expected;
    };
    // Names that stay inside the root keep their form, trailing separator included. Names that
    // climb out give the root itself: in "a/../../outside" the first ".." cancels "a" and the
    // second leaves the root.
    const Case cases[] = {{"tower_of_dusk/", context.root / "tower_of_dusk" / ""},
                          {"tower_of_dusk", context.root / "tower_of_dusk"},
                          {"../outside", context.root},
                          {"a/../../outside", context.root}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        engine::LogCapture log;
        const std::filesystem::path path = EndlessLevelGenerator::GetFolderPath(c.in);
        EXPECT_EQ(path, c.expected.lexically_normal());
        EXPECT_EQ(path.string().find('\\'), std::string::npos);
        EXPECT_EQ(path.generic_string().find("/../"), std::string::npos);
    }
}

// Four files go in and two levels come out. The broken file is logged once and does not stop the
// one after it, and notes.txt is passed over although its content would parse. The positions in
// the result also show that a_first.xml is stored ahead of c_last.xml.
TEST_F(EndlessLevelGeneratorTest, ReadingSkipsAFileThatIsNotXmlAndGoesOn)
{
    Write("a_first.xml", kTower);
    Write("b_broken.xml", "<level w=\"2\" h=\"2\"><t>Tile_16:3");
    Write("c_last.xml", R"(<level w="1" h="1"><t>Tile_dig</t></level>)");
    Write("notes.txt", kTower);
    EndlessLevelGenerator& generator = Generator();
    engine::LogCapture log;
    generator.ReadLevels();
    ASSERT_EQ(generator.m_StoredLevels.size(), 2u);
    EXPECT_EQ(generator.m_StoredLevels[0].storeTiles.size(), 3u);
    ASSERT_EQ(generator.m_StoredLevels[1].storeTiles.size(), 1u);
    EXPECT_EQ(generator.m_StoredLevels[1].storeTiles[0].name, "Tile_dig");
    EXPECT_EQ(log.Count("b_broken.xml"), 1);
}

TEST_F(EndlessLevelGeneratorTest, AMissingFolderReadsNothing)
{
    EndlessLevelGenerator& generator = Generator();
    generator.ReadLevels();
    EXPECT_TRUE(generator.m_StoredLevels.empty());
}

// Appends the same text twice and follows the heights. The last level lies at y -100 and is 22
// tiles high, so the first copy goes to -100 - 352 = -452; that copy is 2 tiles high, so the
// second goes to -452 - 32 = -484. Both keep the x of 32.
TEST_F(EndlessLevelGeneratorTest, TwoCallsStackTwoCopiesBelowTheLastLevel)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& lastObject = world.CreateObject("Level last");
    lastObject.SetPosition(engine::Vec3{32.0f, -100.0f, 0.0f});
    Level& last = lastObject.AddComponent<Level>();
    last.m_Width = 34;
    last.m_Height = 22;
    stage.levels.push_back(&last);
    EndlessLevelGenerator& generator = Generator();
    // The list holds a single text, so both calls have to build from it, and the results must
    // still be separate levels.
    generator.m_List.push_back(std::make_shared<LevelTextAsset>(LevelTextAsset{"tower_copy", {}, kTower}));
    Level* first = generator.AddLevelToEnd();
    Level* second = generator.AddLevelToEnd();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    ASSERT_EQ(stage.levels.size(), 3u);
    EXPECT_EQ(stage.levels[1], first);
    EXPECT_EQ(stage.levels[2], second);
    EXPECT_EQ(generator.m_RepeatingChunks.size(), 2u);
    EXPECT_FLOAT_EQ(first->GetObject().Position().x, 32.0f);
    EXPECT_FLOAT_EQ(first->GetObject().Position().y, -100.0f - 22 * 16.0f);
    EXPECT_FLOAT_EQ(second->GetObject().Position().y, -100.0f - 22 * 16.0f - 2 * 16.0f);
    EXPECT_EQ(first->m_ProgressionValue, EndlessLevelGenerator::kLevelProgressionValue);
    EXPECT_EQ(second->m_TextAsset, kTower);
}

TEST_F(EndlessLevelGeneratorTest, TheDeveloperSwitchWorksInCrystalCoreStagesOnly)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& lastObject = world.CreateObject("Level last");
    Level& last = lastObject.AddComponent<Level>();
    last.m_Height = 22;
    stage.levels.push_back(&last);
    // The generator sits on the stage's own object here, unlike in the other tests, because the
    // switch is handed nothing but the stage.
    stage.GetObject().AddComponent<EndlessLevelGenerator>().m_List.push_back(
        std::make_shared<LevelTextAsset>(LevelTextAsset{"tower_copy", {}, kTower}));
    // The theme is static and would carry over into other tests, so it is saved here and put back
    // at the end.
    const StageController::THEME_ID theme = StageController::Theme;
    StageController::Theme = StageController::THEME_ID::MUSHROOM;
    EXPECT_EQ(EndlessLevelGenerator::DeveloperAppendTowerLevel(stage), nullptr);
    StageController::Theme = StageController::THEME_ID::CHRYSTAL_CORE;
    EXPECT_NE(EndlessLevelGenerator::DeveloperAppendTowerLevel(stage), nullptr);
    // One original level plus one appended: the refused call in the other theme added nothing.
    EXPECT_EQ(stage.levels.size(), 2u);
    StageController::Theme = theme;
}

} // namespace
