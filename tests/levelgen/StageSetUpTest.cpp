// The stage generator's set-up over a stage builder that records what it is asked for: the start
// room here has no exits, so each generation ends right after set-up and closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/IStageBuilder.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/StageGeneration.hpp"
#include "levelgen/siderooms/IWarpDoor.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "engine/core/Random.hpp"
#include "save/SaveManager.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

// Stands in for the real stage builder: it keeps each CreateLevel request and answers with a bare
// Level in the test world, while its public flags steer what the generator is told. The fixture
// holds one builder for a whole test, so tests that loop over cases clear whichever records they
// check again.
class RecordingStage : public IStageBuilder {
public:
    explicit RecordingStage(engine::World& world) : m_World(world) {}

    Level* CreateLevel(const CreateLevelInit& init) override
    {
        // The request is copied whole because the Level below takes over only its name, flip and
        // special type. The text asset and the side-room flag can be checked only through inits.
        inits.push_back(init);
        Level& level = m_World.CreateObject("Level " + init.levelName).AddComponent<Level>();
        level.m_LevelName = init.levelName;
        level.m_FlippedX = init.flippedX;
        level.m_SpecialType = init.specialRoomType;
        // One wide exit at the bottom of each room gives the generator a way to go on past the
        // start room. The flag is read at every call, so a test sets it before generating.
        if (roomsHaveAWayDown) {
            auto down = std::make_shared<RoomExit>();
            down->m_Geometry = RoomExit::GEOMETRY::BOTTOM_WIDE;
            level.m_Exits.push_back(std::move(down));
        }
        return &level;
    }
    Level* CreateMagicBagLevel(const LevelTextAssetPtr&, int) override { return nullptr; }
    Level* CreateMagicBagLevelForEditorMode(std::string_view, int) override { return nullptr; }
    // Handed out by reference, so that what the generator adds lands in this builder's own list.
    // CreateLevel adds nothing to it, and tests that read levels.front() count on the generator
    // having put the start room there.
    std::vector<Level*>& StageLevels() override { return levels; }
    void SetStageCurrentLevel(Level* level) override { current = level; }
    void ActivateLevelAtOnce(Level&) override {}
    void OnStageGenerated(bool) override { ++generated; }
    bool BuildsAllAtOnce() const override { return true; }
    bool IsDebugBoss() const override { return debugBoss; }
    bool IsEditorMode() const override { return editorMode; }
    void SetKeyAndEggQuotas() override {}
    // A call clears the flag that IsEditorMode reports, so editor mode stays off until a test sets
    // it again.
    void LeaveEditorModeForHub() override { editorMode = false; }
    std::optional<DeveloperTestChunk> TestChunk() const override { return testChunk; }

    std::vector<CreateLevelInit> inits;
    std::vector<Level*> levels;
    Level* current = nullptr;
    int generated = 0;
    bool editorMode = false;
    bool roomsHaveAWayDown = false;
    bool debugBoss = false;
    std::optional<DeveloperTestChunk> testChunk;

private:
    // A reference, not an owner: the fixture passes in the world it inherits, which is set up
    // before the builder member is.
    engine::World& m_World;
};

// The developer folders under the test's own user folder.
class FolderContext : public DefaultLevelContext {
public:
    std::filesystem::path LocalTestFolder() const override { return testFolder; }
    std::filesystem::path testFolder;
};

// Generation reads state shared by the whole process: the generator's statics, the generator
// links, the level context, and the theme and stage number. The fixture puts these into a known
// condition before each test and again after it, so that tests do not depend on the order they run
// in.
class StageSetUpTest : public engine::test::WorldTest {
protected:
    StageSetUpTest()
    {
        LevelGenerator::ResetStatics();
        GeneratorLinks::Reset();
        // Level gets the address of a member. Members are complete by the time a constructor's
        // body runs, so the pointer is valid from here until the destructor takes it back.
        Level::SetContext(&context);
        SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    }
    ~StageSetUpTest() override
    {
        // This has to happen in the body: the context member is destroyed right after it, before
        // the inherited part of the fixture, and Level would be left with a pointer to an object
        // that is gone.
        Level::SetContext(nullptr);
        GeneratorLinks::Reset();
        LevelGenerator::ResetStatics();
        // Theme() and StageNumber() hand out references to shared values, so these assignments
        // write through them and undo what Generate or a test body stored there.
        StageLink::Theme() = ThemeId::MUSHROOM;
        StageLink::StageNumber() = 0;
    }

    // Writes the theme and stage to both places that hold them, StageLink and the context, and
    // then runs a whole generation on a new LevelGenerator component. The generator belongs to an
    // object in the world, so the returned reference is good while that object stands. Each call
    // adds another generator, and a test that wants the earlier one gone must destroy it.
    LevelGenerator& Generate(ThemeId theme, int stage)
    {
        StageLink::Theme() = theme;
        StageLink::StageNumber() = stage;
        context.m_Theme = theme;
        context.m_Stage = stage;
        LevelGenerator& generator = world.CreateObject("Stage Controller").AddComponent<LevelGenerator>();
        // Set before GenerateStage, so that the requests of the generation reach the recording
        // builder.
        generator.m_Stage = &builder;
        generator.GenerateStage(stage);
        return generator;
    }

    FolderContext context;
    RecordingStage builder{world};
};

// A door that stays at the local position it was given and ignores flipping, so the expected
// placements can be worked out from the constructor's argument alone.
class StandingWarpDoor : public IWarpDoor {
public:
    explicit StandingWarpDoor(engine::Vec3 position) : m_Position(position) {}
    engine::Vec3 LocalPosition() const override { return m_Position; }
    void SetFlipX(bool) override {}

private:
    engine::Vec3 m_Position;
};

// The quest's stage as the story would answer it.
void SetRiddleStage(std::optional<int> riddleStage)
{
    SideRoomLinks::StoryLink().questStage = [riddleStage](std::string_view quest) -> std::optional<int> {
        return quest == "RIDDLE_ON_THE_ROOF" ? riddleStage : std::nullopt;
    };
}

} // namespace

// Runs a whole generation for each case and looks for the object among the start room's direct
// children. The theme must be MUSHROOM, the stage 1 and the riddle's stage 10, all at once. Each
// of the four cases without the object breaks just one of these conditions.
TEST_F(StageSetUpTest, RiddleFruddleWaitsOnTheFirstMushroomStartRoomOnly)
{
    // The name may already be registered, so the stub goes in only where it is absent. It builds
    // nothing, because the test looks only at the object's presence and position.
    if (!engine::Templates::Has("fruddle")) engine::Templates::Register("fruddle", [](engine::SceneObject&, const engine::Value&) {});
    struct Case {
        const char* name;
        ThemeId theme;
        int stage;
        std::optional<int> riddleStage;
        bool fruddle;
    };
    const Case cases[] = {
        {"riddle at its roof stage", ThemeId::MUSHROOM, 1, 10, true},
        {"riddle not there yet", ThemeId::MUSHROOM, 1, 9, false},
        {"riddle not started", ThemeId::MUSHROOM, 1, std::nullopt, false},
        {"second stage", ThemeId::MUSHROOM, 2, 10, false},
        {"another theme", ThemeId::WATER, 1, 10, false},
    };
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.name);
        // Without this, front() would still be the start room of the first case.
        builder.levels.clear();
        SetRiddleStage(c.riddleStage);
        Generate(c.theme, c.stage);
        ASSERT_FALSE(builder.levels.empty());
        const Level& start = *builder.levels.front();
        const engine::SceneObject* fruddle = nullptr;
        for (const auto& child : start.GetObject().Children()) {
            // Matches the name anywhere inside the object's name, so additions before or after it
            // do no harm.
            if (child->Name().find("fruddle") != std::string::npos) fruddle = child.get();
        }
        // Compares presence with the expectation, so an unwanted object fails as well as a lacking
        // one. Past the next line only the case with the object is left.
        ASSERT_EQ(fruddle != nullptr, c.fruddle);
        if (!fruddle) continue;
        // On the roof's far side from the mirrored edge.
        const engine::Vec3 expected = start.m_FlippedX ? engine::Vec3{306.0f, -323.0f, 0.0f}
                                                       : engine::Vec3{220.0f, -323.0f, 0.0f};
        EXPECT_EQ(fruddle->LocalPosition().x, expected.x);
        EXPECT_EQ(fruddle->LocalPosition().y, expected.y);
        EXPECT_EQ(fruddle->LocalPosition().z, expected.z);
    }
}

// The run statistics get the section count without the start room, while TOTAL_SECTIONS includes
// it: for the lava well the collector hears 3 and TOTAL_SECTIONS is 4.
TEST_F(StageSetUpTest, RunStatisticsCountTheStagesOrdinarySections)
{
    struct Case {
        const char* name;
        ThemeId theme;
        // A lambda without captures converts to this pointer. Each one changes a default
        // WellParameters, so a case states only what sets its well apart.
        void (*well)(WellParameters&);
        int sections;
    };
    // Wells whose section count no draw changes; the start room is section 0.
    const Case cases[] = {
        {"relics", ThemeId::MUSHROOM, [](WellParameters& w) { w.wellType = WellType::RELICS; }, 1},
        {"lava", ThemeId::SMELT_WORKS, [](WellParameters& w) { w.lavaWell = true; }, 3},
        {"queen bee", ThemeId::HIVE, [](WellParameters& w) { w.queenBee = true; }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int sections = 0;
        int calls = 0;
        GeneratorLinks::RunStatisticsLink().isActive = [] { return true; };
        // Other ids are passed over. Counting the calls next to the sum shows that the total
        // arrives in a single report and not in several parts that happen to add up.
        GeneratorLinks::RunStatisticsLink().collectData = [&](GeneratorLinks::DataCollectId id, int value) {
            if (id != GeneratorLinks::DataCollectId::TOTAL_SECTIONS) return;
            sections += value;
            ++calls;
        };
        auto well = std::make_shared<WellParameters>();
        c.well(*well);
        // The well reaches the generator through this static, so it must be in place before
        // Generate is called.
        LevelGenerator::NextWellParameters = well;
        Generate(c.theme, 2);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(sections, c.sections);
        EXPECT_EQ(LevelGenerator::TOTAL_SECTIONS - 1, c.sections);
        // The collector holds references to sections and calls, which end with this pass of the
        // loop, so it is dropped here before either goes away.
        GeneratorLinks::Reset();
    }
}

TEST_F(StageSetUpTest, DeveloperCrystalCoreStageReadsTheTowerTestFolder)
{
    context.testFolder = env.UserDir() / "boss_test";
    std::filesystem::create_directories(context.testFolder);
    // The files are created with tower_b ahead of tower_a, and with one that is not XML. The
    // expected list therefore shows three things: names are sorted, other file types are left out,
    // and the extension is cut off.
    for (const char* name : {"tower_b.xml", "tower_a.xml", "notes.txt"}) std::ofstream(context.testFolder / name) << "<level/>";
    builder.editorMode = true;
    SaveManager::SetInt("editor room type", 2);
    const LevelGenerator& generator = Generate(ThemeId::CHRYSTAL_CORE, 1);
    EXPECT_EQ(generator.TODLevels, (std::vector<std::string>{"tower_a", "tower_b"}));
    EXPECT_EQ(builder.generated, 1);
}

// Calls LinkAndPlace directly and checks where the new room lands. To the left it moves by its own
// width, 20 x 16 = 320; to the right by the parent's, 30 x 16 = 480. With both doors present the
// height is 500 - 48 + 160 = 612, which puts the doors level; without them it stays at the
// parent's 500.
TEST_F(StageSetUpTest, WarpRoomsMeetAtTheirDoorsHeight)
{
    using Geometry = RoomExit::GEOMETRY;
    struct Case {
        const char* name;
        bool doors;
        bool leftSideRoomSecond;   // the parent's exit 1 is a left side-room exit among three
        engine::Vec3 expected;
    };
    // Parent 30 tiles wide at (1000, 500), door 48 below its top; the new room 20 tiles wide, door 160 below.
    const Case cases[] = {
        {"to the left", true, false, {1000.0f - 320.0f, 500.0f + 112.0f, 0.0f}},
        {"to the right", true, true, {1000.0f + 480.0f, 500.0f + 112.0f, 0.0f}},
        {"doors not there", false, false, {1000.0f - 320.0f, 500.0f, 0.0f}},
    };
    LevelGenerator& generator = world.CreateObject("Stage Controller").AddComponent<LevelGenerator>();
    generator.m_Stage = &builder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandingWarpDoor prevDoor({200.0f, -48.0f, 0.0f});
        StandingWarpDoor newDoor({40.0f, -160.0f, 0.0f});
        Level& prev = world.CreateObject("parent").AddComponent<Level>();
        prev.m_Width = 30;
        prev.GetObject().SetPosition(engine::Vec3{1000.0f, 500.0f, 0.0f});
        const auto exit = [](Geometry geometry, RoomExit::EXIT_TYPE type) {
            auto e = std::make_shared<RoomExit>();
            e->m_Geometry = geometry;
            e->m_ExitType = type;
            return e;
        };
        // The warp exit is the third, and the side of the second one decides the direction: with a
        // RIGHT_NARROW side room there the warp room goes to the left, with a LEFT_NARROW one to
        // the right. The two rooms thus lie on opposite sides.
        prev.m_Exits = {exit(Geometry::BOTTOM_WIDE, RoomExit::EXIT_TYPE::NORMAL),
                        exit(c.leftSideRoomSecond ? Geometry::LEFT_NARROW : Geometry::RIGHT_NARROW,
                             RoomExit::EXIT_TYPE::SIDE_ROOM),
                        exit(Geometry::WARP, RoomExit::EXIT_TYPE::SIDE_ROOM)};
        Level& room = world.CreateObject("warp room").AddComponent<Level>();
        room.m_Width = 20;
        if (c.doors) {
            prev.m_WarpDoor = &prevDoor;
            room.m_WarpDoor = &newDoor;
        }
        StageGeneration::LinkAndPlace(generator, prev, room, *prev.m_Exits[2], true);
        const engine::Vec3 at = room.GetObject().Position();
        // Exact comparison works here because all the sums are whole numbers that a float holds
        // without rounding.
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
        // The doors are locals of this pass while both rooms live on in the world, so the pointers
        // are cleared before the doors go out of scope.
        prev.m_WarpDoor = nullptr;
        room.m_WarpDoor = nullptr;
    }
}

// Runs a generation for each kind of test chunk. A VERTICAL chunk leaves "lvl_start" as the first
// room, while the other three kinds listed take the start room's place themselves. BLACK_ZIROVE is
// built as a BOSS room and the stage goes no further.
TEST_F(StageSetUpTest, DeveloperTestChunkIsTriedInATwoSectionStage)
{
    using Type = DeveloperTestChunk::TYPE;
    struct Case {
        Type type;
        bool isStartRoom;
        bool sideRoom;
        SpecialRoomType special;
        bool extended;   // the main loop runs
    };
    const Case cases[] = {
        {Type::VERTICAL, false, false, SpecialRoomType::NONE, true},
        {Type::HORIZONTAL, true, false, SpecialRoomType::NONE, true},
        {Type::SIDE_ROOM, true, true, SpecialRoomType::NONE, true},
        {Type::BLACK_ZIROVE, true, false, SpecialRoomType::BOSS, false},
    };
    // The rooms need an exit here, because the test tells cases apart by whether generation went
    // on past the start room.
    builder.roomsHaveAWayDown = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        builder.levels.clear();
        builder.inits.clear();
        builder.testChunk = DeveloperTestChunk{"<level under test/>", c.type};
        // Mushroom stage 1 would draw a bottom connection half the time; a test stage never has one.
        const LevelGenerator& generator = Generate(ThemeId::MUSHROOM, 1);
        EXPECT_EQ(LevelGenerator::TOTAL_SECTIONS, 2);
        EXPECT_TRUE(generator.m_BottomConnectionIndexes.empty());
        ASSERT_FALSE(builder.inits.empty());
        const CreateLevelInit& start = builder.inits.front();
        // Both halves are needed: the pointer check guards the Text() call when the start room is
        // requested by name, and the text shows that the asset is the chunk under test.
        EXPECT_EQ(start.textAsset != nullptr && start.textAsset->Text() == "<level under test/>", c.isStartRoom);
        if (!c.isStartRoom) {
            EXPECT_EQ(start.levelName, "lvl_start");
        }
        EXPECT_EQ(start.isSideRoom, c.sideRoom);
        EXPECT_EQ(start.specialRoomType, c.special);
        // prevLevel is still null when the main loop has not run, so it serves as the sign that
        // the stage was extended.
        EXPECT_EQ(generator.prevLevel != nullptr, c.extended);
        EXPECT_EQ(builder.generated, 1);
        // The counter lives in the shared builder. Without this reset the second case would see 2
        // where 1 is expected.
        builder.generated = 0;
    }
}

// Builds one side room through CreateLevelForExit, with no stage generation around it. The
// catalogue holds a single chunk, in the SECRETS_NPC category, so the room's name shows which
// category was used and the collector shows that the room was counted once.
TEST_F(StageSetUpTest, ACharacterRoomCountsForTheRunStatistics)
{
    StageLink::Theme() = ThemeId::MUSHROOM;
    StageLink::StageNumber() = 1;
    auto catalogue = std::make_shared<LevelContentData>();
    auto chunk = std::make_shared<LevelTextAsset>();
    chunk->name = "npc_room";
    chunk->text = "<level>entrance</level>";
    LevelContentData::LEVEL_SET::LevelDataCategory npc;
    npc.m_CategoryName = LevelContentData::SECRETS_NPC;
    LevelContentData::LEVEL_DATA data;
    data.level = chunk;
    npc.m_LevelDataList.push_back(data);
    catalogue->m_LevelSets[0].m_LevelCategories.push_back(npc);
    const std::shared_ptr<const LevelContentData> shipped = LevelContentData::Instance;
    LevelContentData::Instance = catalogue;

    std::map<GeneratorLinks::DataCollectId, int> counted;
    GeneratorLinks::RunStatisticsLink().isActive = [] { return true; };
    GeneratorLinks::RunStatisticsLink().collectData = [&](GeneratorLinks::DataCollectId id, int value) { counted[id] += value; };
    LevelGenerator& generator = world.CreateObject("Stage Controller").AddComponent<LevelGenerator>();
    generator.m_Stage = &builder;
    Level& prev = world.CreateObject("Level main(1)").AddComponent<Level>();
    // The plan for the side room is stored on the level it branches from. Element NPC asks for the
    // character room, and the exit type goes with it.
    prev.m_SideRoomInfo.element = KeyElement::NPC;
    prev.m_SideRoomInfo.exitType = SideExitType::OPEN;
    generator.prevLevel = &prev;
    RoomExit exit;
    exit.m_Geometry = RoomExit::GEOMETRY::RIGHT_NARROW;
    StageRun run;
    run.totalUniqueSets = 2;
    const Level* room = StageGeneration::CreateLevelForExit(generator, run, StageGeneration::ExitKind::SIDE_ROOM, exit, true, false);
    // Put back ahead of the assertions: a failed ASSERT leaves the test at once, and the small
    // catalogue would then stay in the shared Instance for later tests.
    LevelContentData::Instance = shipped;
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->m_LevelName, "npc_room");
    EXPECT_EQ(counted[GeneratorLinks::DataCollectId::TOTAL_NPC_ROOMS], 1);
}

// The exit kind is VERTICAL_SECTION in all five cases. A test chunk of type VERTICAL,
// BOTTOM_CONNECTOR or TOP_CONNECTOR replaces the section, while a SIDE_ROOM chunk, or none at all,
// leaves the catalogue's single vertical chunk in place.
TEST_F(StageSetUpTest, ADeveloperTestChunkOfAMainPathKindStandsInForTheChosenSection)
{
    using TYPE = DeveloperTestChunk::TYPE;
    StageLink::Theme() = ThemeId::MUSHROOM;
    StageLink::StageNumber() = 1;
    auto catalogue = std::make_shared<LevelContentData>();
    auto chunk = std::make_shared<LevelTextAsset>();
    chunk->name = "shipped_vertical";
    chunk->text = "<level>entrance</level>";
    LevelContentData::LEVEL_SET::LevelDataCategory vertical;
    vertical.m_CategoryName = LevelContentData::VERTICAL;
    LevelContentData::LEVEL_DATA data;
    data.level = chunk;
    vertical.m_LevelDataList.push_back(data);
    catalogue->m_LevelSets[0].m_LevelCategories.push_back(vertical);
    const std::shared_ptr<const LevelContentData> shipped = LevelContentData::Instance;
    LevelContentData::Instance = catalogue;

    struct Case {
        std::optional<TYPE> test;
        const char* level;
    };
    const Case cases[] = {{std::nullopt, "shipped_vertical"},
                          {TYPE::VERTICAL, "test chunk"},
                          {TYPE::BOTTOM_CONNECTOR, "test chunk"},
                          {TYPE::TOP_CONNECTOR, "test chunk"},
                          {TYPE::SIDE_ROOM, "shipped_vertical"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        builder.testChunk.reset();
        if (c.test) builder.testChunk = DeveloperTestChunk{"<level>test</level>", *c.test};
        // A new generator and parent for each case, so that nothing one generator keeps from its
        // pick can affect the next case.
        LevelGenerator& generator = world.CreateObject("Stage Controller").AddComponent<LevelGenerator>();
        generator.m_Stage = &builder;
        // GenerateStage is not called in this test, so the well is supplied by hand.
        generator.m_WellParameters = std::make_shared<WellParameters>();
        Level& prev = world.CreateObject("Level main(0)").AddComponent<Level>();
        generator.prevLevel = &prev;
        StageRun run;
        run.stage = 1;
        run.totalUniqueSets = 1;
        RoomExit exit;
        exit.m_Geometry = RoomExit::GEOMETRY::BOTTOM_WIDE;
        const Level* level =
            StageGeneration::CreateLevelForExit(generator, run, StageGeneration::ExitKind::VERTICAL_SECTION, exit, false, false);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->m_LevelName, c.level);
        // The SIDE_ROOM case has a test chunk as well but expects the shipped level, so the
        // expected name decides whether the text is compared. inits.back() is the request
        // CreateLevelForExit has just made.
        if (c.test && std::string(c.level) == "test chunk") {
            ASSERT_TRUE(builder.inits.back().textAsset);
            EXPECT_EQ(builder.inits.back().textAsset->Text(), "<level>test</level>");
        }
    }
    LevelContentData::Instance = shipped;
}

// The test chunk is of type BOSS in both passes and only the builder's debugBoss flag changes. The
// chunk alone is therefore not enough: without the flag the closing room still comes from the
// catalogue.
TEST_F(StageSetUpTest, TheDeveloperBossJumpBuildsTheTestChunkAsTheBossRoom)
{
    StageLink::Theme() = ThemeId::MUSHROOM;
    StageLink::StageNumber() = 3;
    auto catalogue = std::make_shared<LevelContentData>();
    auto chunk = std::make_shared<LevelTextAsset>();
    chunk->name = "shipped_boss";
    chunk->text = "<level>entrance</level>";
    LevelContentData::LEVEL_SET::LevelDataCategory boss;
    boss.m_CategoryName = LevelContentData::BOSS;
    LevelContentData::LEVEL_DATA data;
    data.level = chunk;
    boss.m_LevelDataList.push_back(data);
    catalogue->m_LevelSets[0].m_LevelCategories.push_back(boss);
    const std::shared_ptr<const LevelContentData> shipped = LevelContentData::Instance;
    LevelContentData::Instance = catalogue;
    for (const bool debugBoss : {false, true}) {
        SCOPED_TRACE(debugBoss);
        builder.debugBoss = debugBoss;
        builder.testChunk = DeveloperTestChunk{"<level>boss test</level>", DeveloperTestChunk::TYPE::BOSS};
        LevelGenerator& generator = world.CreateObject("Stage Controller").AddComponent<LevelGenerator>();
        generator.m_Stage = &builder;
        generator.m_WellParameters = std::make_shared<WellParameters>();
        Level& prev = world.CreateObject("Level boss connection(0)").AddComponent<Level>();
        generator.prevLevel = &prev;
        StageRun run;
        run.stage = 3;
        // The run stands at its full number of sections, with BOSS as the one closing room listed,
        // so the closing room asked for below is the boss room.
        run.totalUniqueSets = LevelGenerator::TOTAL_SECTIONS;
        run.endStageRooms = {SpecialRoomType::BOSS};
        RoomExit exit;
        exit.m_Geometry = RoomExit::GEOMETRY::BOTTOM_WIDE;
        const Level* level =
            StageGeneration::CreateLevelForExit(generator, run, StageGeneration::ExitKind::CLOSING_ROOM, exit, false, false);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->m_LevelName, debugBoss ? "test chunk" : "shipped_boss");
    }
    LevelContentData::Instance = shipped;
}

// The chaser is allowed in a stage from an ordinary well that does not say otherwise, and deciding
// it draws nothing from the run's generator: the same seed makes the same number of draws either way.
TEST_F(StageSetUpTest, PersistentChasingFollowsTheWellAndDrawsNothing)
{
    struct Case {
        const char* name;
        void (*well)(WellParameters&);
        bool allowed;
    };
    const Case cases[] = {
        {"ordinary well", [](WellParameters&) {}, true},
        {"well without the chaser", [](WellParameters& w) { w.noChaser = true; }, false},
        {"relics well", [](WellParameters& w) { w.wellType = WellType::RELICS; }, false},
    };
    // -1 means that no count has been taken yet. The first well of type NORMAL sets the reference
    // and the next is compared with it; the relics well is of another type and takes no part.
    int ordinaryDraws = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto well = std::make_shared<WellParameters>();
        c.well(*well);
        LevelGenerator::NextWellParameters = well;
        // Seeding comes before the recorder is made, and both come before Generate, so each count
        // covers one generation that starts from the same random state.
        engine::Random::InitState(11);
        engine::RandomDrawRecorder draws;
        LevelGenerator& generator = Generate(ThemeId::MUSHROOM, 2);
        EXPECT_EQ(generator.AllowPersistentChasing, c.allowed);
        if (well->wellType == WellType::NORMAL) {
            if (ordinaryDraws < 0) ordinaryDraws = draws.Count();
            else EXPECT_EQ(draws.Count(), ordinaryDraws);
        }
        // The generator is destroyed and the world stepped before the next case, so that case does
        // not begin with this one's stage controller still at work.
        engine::Destroy(&generator.GetObject());
        StepFixed();
        builder.levels.clear();
        builder.inits.clear();
    }
}
