// The console's travel, food, health and boss commands: where a chunk file is found and what it
// stands in for, the shield room's wells, the foods' switches, the pip commands, and the boss a
// "boss kill" hits.
#include <gtest/gtest.h>

#include "ConsoleSessionSupport.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/DebugConsole.hpp"
#include "devtools/commands/ConsoleHeroCommands.hpp"
#include "devtools/commands/ConsoleItemCommands.hpp"
#include "devtools/commands/ConsoleTravelCommands.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/framework/Enemy.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/health/SpecialFoods.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace console_travel_commands_test {

using DebugConsole::Console;
using Pair = Console::PARAMETER_PAIR;
using ChunkType = GameSessionController::TEST_CHUNK_TYPE;
namespace Travel = ConsoleTravelCommands;

// Builds what a bare word after a command becomes: a parameter with no keyword. hasParameter has
// to be set along with the text, since it is what marks the pair as carrying a value.
Pair Name(const char* name)
{
    Pair pair;
    pair.hasParameter = true;
    pair.stringParameter = name;
    return pair;
}

// A levels folder of the test's own: each file's text is its path, so a hit names its folder.
class ChunkFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder carries the running test's name, so tests of this fixture do not share files.
        // The name can be read here because SetUp runs while a test is current.
        root = std::filesystem::temp_directory_path() /
               ("console_chunks_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier, interrupted run may have left, since stray files could change
        // which folder is found first.
        std::filesystem::remove_all(root);
        // Some names are there twice on purpose: twin in two themes, lava in two groups of one
        // theme, and altar in two shared folders. They make the order of the search visible.
        for (const char* file : {"mushroom_mines/mushroom_vertical/twin.xml", "water/water_secrets/twin.xml",
                                 "water/water_boss/water_boss_1.xml", "hive/hive_stage_1_top_connection/joint.xml",
                                 "smeltworks/smeltworks_lava_well/lava.xml", "smeltworks/smeltworks_horizontal/lava.xml",
                                 "maze_levels/normal_top_entrance/maze_top.xml", "dk_castle/dk_castle_genie_lamp_final/lamp.xml",
                                 "side_room_special_shared/altar.xml", "side_room_shared/altar.xml",
                                 "side_room_npc_shared/npc.xml", "magic_landfill/magic_landfill_owl_rooms/owl.xml"}) {
            // An ofstream does not create missing folders, so without this line the files would
            // silently not be written.
            std::filesystem::create_directories((root / file).parent_path());
            // The stream is a temporary, closed at the end of the statement, so the text is on
            // disk before a search reads it.
            std::ofstream(root / file) << file;
        }
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

TEST_F(ChunkFolderTest, AChunkIsFoundInTheFirstThemeAndGroupThatHoldIt)
{
    struct Case {
        const char* name;
        int startTheme;   // the save's "debug start theme"
        const char* file;
        ChunkType type;
        ThemeId theme;
        int stage;
    };
    // A chunk in a theme's own folder takes that theme whatever the start theme is: lava with
    // start 0 is still SMELT_WORKS. A chunk in a shared folder takes the start theme instead, so
    // the same maze_top is WATER with 2 and SMELT_WORKS with 5. For altar the plain shared folder
    // wins over the special one.
    const Case cases[] = {
        {"twin", 0, "mushroom_mines/mushroom_vertical/twin.xml", ChunkType::VERTICAL, ThemeId::MUSHROOM, 1},
        {"twin.xml", 0, "mushroom_mines/mushroom_vertical/twin.xml", ChunkType::VERTICAL, ThemeId::MUSHROOM, 1},
        {"lava", 0, "smeltworks/smeltworks_lava_well/lava.xml", ChunkType::VERTICAL, ThemeId::SMELT_WORKS, 1},
        {"water_boss_1", 0, "water/water_boss/water_boss_1.xml", ChunkType::BOSS, ThemeId::WATER, 3},
        {"joint", 0, "hive/hive_stage_1_top_connection/joint.xml", ChunkType::TOP_CONNECTOR, ThemeId::HIVE, 1},
        {"lamp", 0, "dk_castle/dk_castle_genie_lamp_final/lamp.xml", ChunkType::SIDE_ROOM, ThemeId::DK_CASTLE, 1},
        {"maze_top", 2, "maze_levels/normal_top_entrance/maze_top.xml", ChunkType::HORIZONTAL, ThemeId::WATER, 1},
        {"maze_top", 5, "maze_levels/normal_top_entrance/maze_top.xml", ChunkType::HORIZONTAL, ThemeId::SMELT_WORKS, 1},
        {"altar", 3, "side_room_shared/altar.xml", ChunkType::SIDE_ROOM, ThemeId::HIVE, 1},
        {"npc", 0, "side_room_npc_shared/npc.xml", ChunkType::SIDE_ROOM, ThemeId::MUSHROOM, 1},
    };
    for (const Case& c : cases) {
        const std::optional<Travel::ChunkHit> hit = Travel::FindChunk(root, c.name, c.startTheme);
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit->text, c.file) << c.name;
        EXPECT_EQ(hit->type, c.type) << c.name;
        EXPECT_EQ(hit->theme, c.theme) << c.name;
        // The stage follows from the chunk type alone: 3 for a boss chunk and 1 for the other
        // types in the table.
        EXPECT_EQ(Travel::ChunkStage(hit->type), c.stage) << c.name;
    }
    // The owl file exists, but its folder is not among the groups searched. The last two names
    // carry a folder part and find nothing although twin files exist; a chunk is asked for by file
    // name alone.
    for (const char* missing : {"owl", "nowhere", "", "../water/water_secrets/twin", "mushroom_vertical/twin"})
        EXPECT_FALSE(Travel::FindChunk(root, missing, 0)) << "'" << missing << "'";
}

TEST(ConsoleTravelCommandsTest, TheShippedChunksAreFoundInTheirFolders)
{
    // Reads the real levels from the source data instead of the fixture's made-up folder, so
    // renaming a shipped folder or one of these two chunks fails here.
    const std::filesystem::path levels = engine::Paths::SourceDataPath() / "levels";
    const std::optional<Travel::ChunkHit> vertical = Travel::FindChunk(levels, "mushroom_main_1_vertical_1", 0);
    ASSERT_TRUE(vertical);
    EXPECT_EQ(vertical->type, ChunkType::VERTICAL);
    EXPECT_EQ(vertical->theme, ThemeId::MUSHROOM);
    // The made-up files hold their own path, but a shipped chunk holds markup, so an opening
    // bracket shows that the file's contents were returned.
    EXPECT_NE(vertical->text.find("<"), std::string::npos) << "the chunk's own text";
    // A shared chunk again takes the start theme: 4 gives MAGIC_LANDFILL.
    const std::optional<Travel::ChunkHit> shared = Travel::FindChunk(levels, "shared_secret_1", 4);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->type, ChunkType::SIDE_ROOM);
    EXPECT_EQ(shared->theme, ThemeId::MAGIC_LANDFILL);
}

// A console with the shipped rows bound to the command sets.
class ConsoleTravelTest : public savetest::SaveTest, protected consoletest::ShippedConsole {
protected:
    // The seed is saved in the initialiser, before any command can change it. The three command
    // sets register before OpenConsole, which binds the rows to the handlers present at that time.
    ConsoleTravelTest() : savedSeed(GameSessionController::DebugSeed)
    {
        SaveManager::Initialize();
        ConsoleHeroCommands::Register();
        ConsoleItemCommands::Register();
        Travel::Register();
        OpenConsole(world);
    }
    // The seed, the test chunk and the health are static and outlive the test, so each is put back
    // by hand. The base class, destroyed after this body, could not know about them.
    ~ConsoleTravelTest() override
    {
        CloseConsole();
        GameSessionController::DebugSeed = savedSeed;
        GameSessionController::TestChunk.clear();
        StageController::SetHealth(StageController::kStartHealth);
    }
    // Makes a player's bar with the given permanent pips. Health is kept in StageController and
    // not in the bar, so it is set separately, and the sprites are refreshed afterwards to match.
    // A pip is worth two health: (4, 8) is a full bar and (6, 3) a hurt one.
    HealthBar& MakeBar(int perm, int health)
    {
        HealthBarObject::RegisterTemplates();
        engine::SceneObject& o = engine::Templates::Instantiate(HealthBarObject::kPlayerTemplate);
        HealthBar& bar = o.GetComponent<HealthBarObject>()->Bar();
        bar.UpdateNumberOfPips(perm, 0, true, 0);
        StageController::SetHealth(health);
        bar.UpdatePipSprites(-1);
        return bar;
    }

    int savedSeed;
};

TEST_F(ConsoleTravelTest, EveryTravelRowRunsItsHandler)
{
    for (const char* word : {"food", "chunk", "sideroom", "endofstage", "replay", "verava"}) {
        // Rows are looked up here by the word a player types, and the ASSERT stops the test before
        // a missing row is dereferenced.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.keyword == word; });
        ASSERT_NE(row, rows.end()) << word;
        EXPECT_TRUE(row->keywordEvent.HasListeners()) << word;
    }
}

// "seed" after "world" is a plain number as often as a seed text.
TEST_F(ConsoleTravelTest, AWorldSeedTypedAsAPlainNumberIsTheSeed)
{
    // A known starting seed that differs from both typed ones, so neither check can pass on a
    // value left from before.
    GameSessionController::DebugSeed = 5;
    EXPECT_TRUE(Type("world seed 12").empty());
    EXPECT_EQ(GameSessionController::DebugSeed, 12);
    Type("world seed -3");
    EXPECT_EQ(GameSessionController::DebugSeed, -3);
    // The number is taken as a seed and nothing else: no well parameters are set by these lines.
    EXPECT_FALSE(LevelGenerator::NextWellParameters);
}

TEST_F(ConsoleTravelTest, AChunkFoundNowhereSaysSoAndSetsNoTestChunk)
{
    // The whole output is compared, so the line must name the missing chunk and print nothing
    // more. The chunk setting stays empty, so a mistyped name does not leave a half-made request
    // behind.
    EXPECT_EQ(Type("chunk no_such_chunk"), std::vector<std::string>{"chunk: no chunk file 'no_such_chunk'"});
    EXPECT_TRUE(GameSessionController::TestChunk.empty());
}

TEST_F(ConsoleTravelTest, FoodsSwitchOnAndOffAndOneShotFoodsAreGivenAgain)
{
    struct IdCase {
        const char* typed;
        const char* id;
    };
    // Short words stand for longer IDs, as "shells" does for the roasted beetle shells, and
    // "Curry" shows that case does not matter.
    const IdCase ids[] = {
        {"roast", "FOOD_SPECIAL_FORTIFIED_ROAST"}, {"Curry", "FOOD_SPECIAL_EYEWATERING_CURRY"},
        {"shells", "FOOD_SPECIAL_ROASTED_BEETLE_SHELLS"}, {"tears", "FOOD_SPECIAL_TEARS"},
        {"blue_borscht", "FOOD_SPECIAL_BLUE_BORSCHT"}, {"pie", "FOOD_SPECIAL_PIE"},
    };
    for (const IdCase& c : ids) EXPECT_EQ(ConsoleItemCommands::SpecialFoodID(c.typed), c.id) << c.typed;

    HealthBar& bar = MakeBar(4, 8);
    std::vector<std::pair<std::string, bool>> events;
    // Records the event and also applies it to the bar. Without the second part the bar would
    // never show curry as active, and the next toggle would switch it on again instead of off.
    const ConsoleItemCommands::BuffEvent buff = [&](const std::string& id, bool adding) {
        events.emplace_back(id, adding);
        bar.SetSpecialFood(id, adding);
    };
    ConsoleItemCommands::ToggleSpecialFoods({Name("curry")}, bar, buff);
    EXPECT_TRUE(bar.IsSpecialFoodActive("FOOD_SPECIAL_EYEWATERING_CURRY"));
    // Curry is active from the line before, so it goes off. Plate is a one-shot food and is given
    // twice with true, never switched off. Pie raises no event through this callback, which is why
    // the expected list has no entry for it.
    ConsoleItemCommands::ToggleSpecialFoods({Name("curry"), Name("pie"), Name("plate"), Name("plate")}, bar, buff);
    EXPECT_FALSE(bar.IsSpecialFoodActive("FOOD_SPECIAL_EYEWATERING_CURRY"));
    const std::vector<std::pair<std::string, bool>> expected = {
        {"FOOD_SPECIAL_EYEWATERING_CURRY", true},
        {"FOOD_SPECIAL_EYEWATERING_CURRY", false},
        {"FOOD_SPECIAL_CLEAN_PLATE", true},
        {"FOOD_SPECIAL_CLEAN_PLATE", true},
    };
    EXPECT_EQ(events, expected);
}

TEST_F(ConsoleTravelTest, PipsAndResetRebuildTheBarAtFullHealth)
{
    // Starts hurt and cluttered, with 3 of 12 health, two temporary pips and two shields, so that
    // each thing the commands change or leave alone can be told apart.
    HealthBar& bar = MakeBar(6, 3);
    bar.AddTempPips(2, false, false);
    bar.AddVeravas(2, false);
    // Nine permanent pips replace the six, the temporary ones go, and health is filled to 9 x 2 =
    // 18.
    ConsoleHeroCommands::SetPips(bar, 9);
    EXPECT_EQ(bar.GetTotalPermanentPips(), 9);
    EXPECT_EQ(bar.GetTotalTempPips(), 0);
    EXPECT_EQ(StageController::Health(), 18);
    EXPECT_EQ(bar.Pips().size(), 9u);
    EXPECT_EQ(bar.GetTotalVeravas(), 2) << "pips leave the shields";

    // A negative count ends as 0 pips, not as a negative total.
    ConsoleHeroCommands::SetPips(bar, -2);
    EXPECT_EQ(bar.GetTotalPermanentPips(), 0);

    // Starts from the empty bar left above and returns to 4 pips and 8 health. Unlike SetPips, it
    // also takes the shields away.
    ConsoleHeroCommands::ResetPips(bar);
    EXPECT_EQ(bar.GetTotalPermanentPips(), 4);
    EXPECT_EQ(bar.GetTotalTempPips(), 0);
    EXPECT_EQ(bar.GetMaxHealth(), 8);
    EXPECT_EQ(StageController::Health(), 8);
    EXPECT_EQ(bar.GetTotalVeravas(), 0);
}

TEST_F(ConsoleTravelTest, TheShieldRoomOffersTheNamedWell)
{
    // Typed before a generator exists, so the command has to report that and stop instead of using
    // a missing one.
    EXPECT_EQ(Type("verava relicroom"), std::vector<std::string>{"verava: this scene has no level generator; nothing changed"});
    LevelGenerator& generator = world.CreateObject("Generator").AddComponent<LevelGenerator>();
    // Taking the front of an empty list is undefined, so the test must stop here if the table did
    // not load.
    ASSERT_FALSE(generator.m_SpecialWellList.empty());
    const WellParametersPtr& listed = generator.m_SpecialWellList.front();
    // The well is copied from the table and then given the asked theme and stage. Writing those
    // into the listed well itself would change the table for later uses.
    const WellParametersPtr well = Travel::VeravaWell(listed->ID, ThemeId::HIVE, 2);
    ASSERT_TRUE(well);
    EXPECT_NE(well, listed) << "a copy: the table's own well stays as it was";
    EXPECT_EQ(well->ID, listed->ID);
    EXPECT_EQ(well->theme, ThemeId::HIVE);
    EXPECT_EQ(well->stage, 2);
    EXPECT_EQ(well->wellType, listed->wellType);

    const WellParametersPtr relics = Travel::VeravaWell("relicroom", ThemeId::HIVE, 2);
    ASSERT_TRUE(relics);
    EXPECT_EQ(relics->wellType, WellType::RELICS);
    EXPECT_FALSE(Travel::VeravaWell("no_such_well", ThemeId::HIVE, 2));

    // A copy of the two slots, not a reference, or the comparison after the failed line would
    // compare the slots with themselves.
    const auto before = generator.m_VeravaRoomWellParameters;
    EXPECT_EQ(Type("verava no_such_well"), std::vector<std::string>{"verava: no well 'no_such_well'; nothing changed"});
    EXPECT_EQ(generator.m_VeravaRoomWellParameters, before);
    Type("verava " + listed->ID);
    ASSERT_TRUE(generator.m_VeravaRoomWellParameters[0]);
    // Both slots hold the same pointer, so one well is shared between them rather than copied for
    // each.
    EXPECT_EQ(generator.m_VeravaRoomWellParameters[0], generator.m_VeravaRoomWellParameters[1]);
    EXPECT_EQ(generator.m_VeravaRoomWellParameters[0]->ID, listed->ID);
}

TEST_F(ConsoleTravelTest, TheFirstSideRoomAndTunnelLevelAndBossAreTheOnesFound)
{
    std::vector<Level*> levels;
    for (int i = 0; i < 4; ++i) levels.push_back(&world.CreateObject("level " + std::to_string(i)).AddComponent<Level>());
    EXPECT_EQ(Travel::FirstSideRoom(levels), nullptr);
    EXPECT_EQ(Travel::FirstLevelWithTunnelEntrance(levels), nullptr);
    // Level 3 carries both marks, so each search has a later match it must not return. In list
    // order the first side room is level 2 and the first tunnel entrance is level 1.
    levels[2]->m_IsSideRoom = true;
    levels[3]->m_IsSideRoom = true;
    levels[1]->m_HasTunnelEntrance = true;
    levels[3]->m_HasTunnelEntrance = true;
    EXPECT_EQ(Travel::FirstSideRoom(levels), levels[2]);
    EXPECT_EQ(Travel::FirstLevelWithTunnelEntrance(levels), levels[1]);

    // Only a boss of the level itself is hit; an enemy of the level that is no boss is passed over.
    auto enemyIn = [&](Level* level, bool boss) {
        Enemy& enemy = world.CreateObject("enemy").AddComponent<Enemy>();
        enemy.m_Level = level;
        enemy.m_IsBoss = boss;
        return &enemy;
    };
    Enemy* elsewhere = enemyIn(levels[0], true);
    Enemy* minion = enemyIn(levels[1], false);
    Enemy* boss = enemyIn(levels[1], true);
    // The wrong candidates come first: a boss of another level, then an ordinary enemy of the
    // right one. A search that tested just one of the two conditions would stop too early.
    const std::vector<IStageEnemy*> enemies = {elsewhere, minion, boss};
    EXPECT_EQ(ConsoleItemCommands::FirstBoss(enemies, levels[1]), boss);
    // Level 2 has no enemies, and the null level matches none, since every enemy here belongs to a
    // level. Both answers are null, so a caller must check before hitting the boss.
    EXPECT_EQ(ConsoleItemCommands::FirstBoss(enemies, levels[2]), nullptr);
    EXPECT_EQ(ConsoleItemCommands::FirstBoss(enemies, nullptr), nullptr);
}

} // namespace console_travel_commands_test
