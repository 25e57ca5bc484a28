/*
 * Checks how single side rooms are requested, drawn and described, before any stage schedule is
 * involved. AddSideRoomInfo gets a section range, an entrance and a kind; it counts the request,
 * and writes a plan into m_SideRoomInfos when a section is free. Other tests drive the weighted
 * picks of kind and entrance, the filter lists made from a plan, and the developer keys in the
 * save that override the picks. Many seed the random source and read a RandomDrawRecorder, so the
 * number, order and bounds of the draws are part of what is checked.
 */
#include <fstream>
#include <set>

#include "engine/core/Log.hpp"
#include "SideRoomFixture.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

using sideroom_test::SideRoomTest;
using Element = KeyElement;
using Exit = SideExitType;

class SideRoomPlansTest : public SideRoomTest {};

// The entrance and the kind of one AddSideRoomInfo call.
struct Request {
    Exit exitType;
    Element kind;
};

} // namespace

TEST_F(SideRoomPlansTest, ARequestWithoutAFreeSectionPlansNothingButIsCounted)
{
    struct Case {
        const char* name;
        Request first;
        Request second;
        // A section can hold one side room and one warp door room together, so the second request
        // succeeds only when exactly one of the two is a warp door.
        bool secondPlanned;
    };
    const Case cases[] = {
        {"two side rooms", {Exit::OPEN, Element::CHEST}, {Exit::SECRET, Element::CHEST}, false},
        {"warp door, then side room", {Exit::WARP_DOOR, Element::GEM}, {Exit::SECRET, Element::CHEST}, true},
        {"side room, then warp door", {Exit::SECRET, Element::CHEST}, {Exit::WARP_DOOR, Element::GEM}, true},
        {"two warp doors", {Exit::WARP_DOOR, Element::GEM}, {Exit::WARP_DOOR, Element::CHEST}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelGenerator& generator = NewGenerator();
        // The range 3 to 3 leaves a single section to choose from, which makes the second request
        // compete for it.
        EXPECT_TRUE(generator.AddSideRoomInfo(3, 3, c.first.exitType, c.first.kind));
        // A copy, not a reference: the second request may change this entry, and the refused cases
        // compare against the state before it.
        const SideRoomInfo before = generator.m_SideRoomInfos.at(3);
        EXPECT_EQ(generator.AddSideRoomInfo(3, 3, c.second.exitType, c.second.kind), c.secondPlanned);
        // Still one entry when both requests are planned, since the warp door room is stored
        // inside the plan of the section.
        ASSERT_EQ(generator.m_SideRoomInfos.size(), 1u);
        const SideRoomInfo& plan = generator.m_SideRoomInfos.at(3);
        // Sorts the two requests by role and not by order. For the side room before the warp door,
        // side is the first request (SECRET, CHEST) and warp the second (WARP_DOOR, GEM). The
        // result is used only when both are planned.
        const Request side = c.first.exitType == Exit::WARP_DOOR ? c.second : c.first;
        const Request warp = c.first.exitType == Exit::WARP_DOOR ? c.first : c.second;
        if (c.secondPlanned) {
            EXPECT_EQ(plan.element, side.kind);
            EXPECT_EQ(plan.exitType, side.exitType);
            EXPECT_TRUE(plan.verticalChunkHasWarpDoor);
            EXPECT_EQ(plan.warpDoorRoomElement, warp.kind);
        } else {
            EXPECT_EQ(plan.element, before.element);
            EXPECT_EQ(plan.exitType, before.exitType);
            EXPECT_EQ(plan.warpDoorRoomElement, before.warpDoorRoomElement);
        }
        // Both requests are counted, planned or not.
        const int sameKind = c.first.kind == c.second.kind ? 2 : 1;
        // Two chest requests give a count of 2 although one was refused; a gem and a chest give 1
        // each.
        EXPECT_EQ(generator.NumberOfKeyElementSpawns(c.second.kind), sameKind);
        EXPECT_EQ(generator.NumberOfKeyElementSpawns(c.first.kind), sameKind);
    }
}

TEST_F(SideRoomPlansTest, RunAndQuestRecordsChangeOnlyForAPlannedRoom)
{
    struct Case {
        Element kind;
        Exit exitType;
        // A function, so the record is read after the request and not when the table is built.
        std::function<bool()> recorded;
    };
    const Case cases[] = {
        {Element::SACRIFICE, Exit::OPEN, [] { return SideRoomLinks::Enchantress().numSacrificeRoomsInRun == 1; }},
        {Element::DOVOVI, Exit::OPEN, [] { return LevelGenerator::RunInfo.hasCreatedDovoviStage; }},
        {Element::GENIE, Exit::OPEN, [] { return LevelGenerator::RunInfo.hasCreatedGenie; }},
        {Element::SUPER_SKELETON, Exit::OPEN,
         [] { return LevelGenerator::RunInfo.superSkeletonAppearedInTiers == std::vector<int>{3}; }},
    };
    // HIVE belongs to tier 3, which is why the super skeleton case expects the tier list to be
    // exactly {3}.
    Enter(ThemeId::HIVE, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        for (bool sectionFree : {false, true}) {
            // The run records are static. A record left by an earlier planned room would make the
            // refused request look as if it had been recorded.
            Clear();
            InstallStory();
            LevelGenerator& generator = NewGenerator();
            // Fills section 2 beforehand, so the request under test is refused.
            if (!sectionFree) generator.AddSideRoomInfo(2, 2, Exit::SECRET, Element::CHEST);
            EXPECT_EQ(generator.AddSideRoomInfo(2, 2, c.exitType, c.kind), sectionFree);
            EXPECT_EQ(c.recorded(), sectionFree);
            EXPECT_EQ(generator.NumberOfKeyElementSpawns(c.kind), 1);
        }
    }
    // The escape room's wall: a bombable request on stage 1 that the draw turns into the pipe room.
    Enter(ThemeId::HIVE, 1);
    SideRoomLinks::ItemsLink().holdsBomb = [] { return true; };
    int pipeRooms = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        for (bool sectionFree : {false, true}) {
            // The record of the wall would otherwise carry over from an earlier seed and hide a
            // missing or a wrong write.
            SideRoomLinks::Enchantress() = {};
            LevelGenerator& generator = NewGenerator();
            if (!sectionFree) generator.AddSideRoomInfo(2, 2, Exit::OPEN, Element::CHEST);
            // Seeded after the filler request, so that any draws of the filler cannot shift the
            // draw under test: both passes of a seed start it from the same state.
            engine::Random::InitState(seed);
            const bool planned = generator.AddSideRoomInfo(2, 2, Exit::BOMBABLE_WALL, Element::GEM);
            // Read from the request count, which also grows for a refused request. So pipe can be
            // true while planned is false, and the record must then stay false.
            const bool pipe = generator.NumberOfKeyElementSpawns(Element::PIPE_ROOM_NO_OWL) == 1;
            EXPECT_EQ(SideRoomLinks::Enchantress().hasSpawnedBombableWallForEscapeRoom, planned && pipe);
            if (planned && pipe) ++pipeRooms;
        }
    }
    // Without one planned pipe room the loop would have checked only the false side of the record.
    EXPECT_GT(pipeRooms, 0);
}

TEST_F(SideRoomPlansTest, BottomConnectionsKeepRoomsOutOfTheSectionsAroundThem)
{
    struct Case {
        ThemeId theme;
        Exit exitType;
        // The exact set the seeds have to reach. In MUSHROOM a connection at 3 blocks 3 and 4 for
        // a secret room and 3, 4 and 5 for a warp door; in WATER both lose 3, 4 and 5.
        std::set<int> sections;
    };
    // A bottom connection at section 3 of eight sections (1 to 7 can take rooms).
    const Case cases[] = {
        {ThemeId::MUSHROOM, Exit::SECRET, {1, 2, 5, 6, 7}},
        {ThemeId::MUSHROOM, Exit::WARP_DOOR, {1, 2, 6, 7}},
        {ThemeId::WATER, Exit::SECRET, {1, 2, 6, 7}},
        {ThemeId::WATER, Exit::WARP_DOOR, {1, 2, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ThemeIdName(c.theme)) + " exit " + std::to_string(static_cast<int>(c.exitType)));
        Enter(c.theme, 2);
        std::set<int> seen;
        // The final comparison is for equality, so there must be enough seeds to hit each allowed
        // section at least once, not just to avoid the blocked ones.
        for (int seed = 1; seed <= 200; ++seed) {
            LevelGenerator& generator = NewGenerator(8);
            generator.m_BottomConnectionIndexes = {3};
            engine::Random::InitState(seed);
            // The upper bound 10 lies past the last section on purpose; the expected sets show
            // that the choice still ends at 7.
            ASSERT_TRUE(generator.AddSideRoomInfo(1, 10, c.exitType, Element::CHEST));
            // Each generator is new and has a single plan, so the first map entry is the section
            // just chosen.
            seen.insert(generator.m_SideRoomInfos.begin()->first);
        }
        EXPECT_EQ(seen, c.sections);
    }
}

TEST_F(SideRoomPlansTest, LockedRoomsNearTheTopAndWithoutAKey)
{
    struct Case {
        const char* name;
        bool holdsKey;
        int lockedChoice;   // the drop rules' answer
        bool canCancel;
        std::optional<int> section;   // nullopt: nothing planned
        Exit exitType;
        Element kind;
    };
    const Case cases[] = {
        {"key, cancelable, health", true, 0, true, 1, Exit::OPEN, Element::HEALTH_UPGRADE},
        {"key, kept locked, magic", true, 1, false, 1, Exit::LOCKED, Element::MAGIC_UPGRADE},
        {"key, kept locked, high reward", true, 2, false, 1, Exit::LOCKED, Element::HIGH_REWARD},
        // Without a non-relic key section 1 is not offered at all.
        {"no key", false, 2, false, std::nullopt, Exit::NONE, Element::NONE},
    };
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.name);
        // Captures the loop variable by reference, so the links have to be filled again on each
        // pass.
        SideRoomLinks::ItemsLink().holdsNonRelicKey = [&] { return c.holdsKey; };
        SideRoomLinks::ItemsLink().lockedRoomTempHealthOrMagic = [&] { return c.lockedChoice; };
        LevelGenerator& generator = NewGenerator();
        // The request names a chest, but a lock takes its content from the drop rules: 0 gives
        // health, 1 magic and 2 a high reward. In the first case the lock is also cancelled: the
        // entrance becomes OPEN while the health upgrade stays.
        EXPECT_EQ(generator.AddSideRoomInfo(1, 1, Exit::LOCKED, Element::CHEST, {}, c.canCancel), c.section.has_value());
        if (!c.section) {
            EXPECT_TRUE(generator.m_SideRoomInfos.empty());
            continue;
        }
        const SideRoomInfo& plan = generator.m_SideRoomInfos.at(*c.section);
        EXPECT_EQ(plan.exitType, c.exitType);
        EXPECT_EQ(plan.element, c.kind);
    }
    // A bombable wall in section 1 needs a bomb in hand.
    for (bool bomb : {false, true}) {
        LinkLedger::Reset();   // each case fills the links again
        SideRoomLinks::ItemsLink().holdsBomb = [&] { return bomb; };
        Enter(ThemeId::HIVE, 2);
        LevelGenerator& walls = NewGenerator();
        EXPECT_EQ(walls.AddSideRoomInfo(1, 1, Exit::BOMBABLE_WALL, Element::GEM), bomb) << "bomb " << bomb;
    }
    Enter(ThemeId::MUSHROOM, 1);
    // A lock that can be cancelled stays a lock below section 2.
    SideRoomLinks::ItemsLink().holdsNonRelicKey = {};
    LevelGenerator& generator = NewGenerator();
    // With no key, section 1 drops out of the range 1 to 3, which leaves 2 or 3. The draw is not
    // seeded, so the checks below have to hold for either section.
    EXPECT_TRUE(generator.AddSideRoomInfo(1, 3, Exit::LOCKED, Element::CHEST, {}, true));
    const auto& [section, plan] = *generator.m_SideRoomInfos.begin();
    EXPECT_EQ(plan.exitType, section == 3 ? Exit::LOCKED : Exit::OPEN);
    EXPECT_NE(section, 1);
}

// The first half checks the shares over many picks, the second the exact draws behind a single
// pick. A gem pick that turns out empty is returned as NONE, so gem and NONE together make up the
// weight of GEM.
TEST_F(SideRoomPlansTest, RandomKindsFollowTheirWeightsAndAGemRoomIsEmptyHalfTheTime)
{
    std::map<Element, int> kinds;
    const int draws = 4000;
    engine::Random::InitState(17);
    LevelGenerator& generator = NewGenerator();
    for (int i = 0; i < draws; ++i) ++kinds[generator.ChooseRandomSideRoom()];
    // Indexing the map inserts a zero for a kind that was not drawn; the absent kinds further down
    // are therefore tested with count.
    const double gem = kinds[Element::GEM];
    const double none = kinds[Element::NONE];
    // GEM has weight 0.10 of 1.12 (NPC counts in tier 1); half of those rooms are empty.
    EXPECT_NEAR((gem + none) / draws, 0.10 / 1.12, 0.015);
    // Only about 357 of the 4000 picks land on GEM (0.10 / 1.12 is 0.089), so this share rests on
    // fewer samples and gets a wider tolerance.
    EXPECT_NEAR(gem / (gem + none), 0.5, 0.08);
    EXPECT_EQ(kinds.count(Element::CLOCHE), 0u);   // no chest turns into a cloche here
    EXPECT_EQ(kinds.count(Element::GENIE), 0u);
    EXPECT_EQ(kinds.count(Element::SACRIFICE), 0u);

    // A gem pick is one weighted draw and the half draw.
    for (int seed = 1; seed <= 60; ++seed) {
        engine::Random::InitState(seed);
        engine::RandomDrawRecorder recorder;
        const Element kind = generator.ChooseRandomSideRoom();
        // Other kinds follow their own paths after the weighted draw and say nothing about the
        // half draw.
        if (kind != Element::GEM && kind != Element::NONE) continue;
        // An ASSERT, because the lines below index the second draw.
        ASSERT_EQ(recorder.Count(), 2);
        EXPECT_EQ(recorder.Draws()[0].kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_NEAR(recorder.Draws()[0].b, 1.12, 1e-5);
        EXPECT_EQ(recorder.Draws()[1].b, 2.0);
        // The half draw has the upper bound 2; a result of 1 keeps the gem, and any other result
        // empties the room.
        EXPECT_EQ(kind == Element::GEM, recorder.Draws()[1].result == 1.0);
    }
}

// The roll decides between chest and cloche after a chest has been picked. Whole numbers from 0 to
// 99 would have 34 values below 33.3, namely 0 to 33, while a float roll keeps the configured
// share.
TEST_F(SideRoomPlansTest, ClocheChanceIsAFloatRollSoAThirdIsAThird)
{
    // A whole-number roll would turn 33.3 % into 34 %.
    context.cloche = 33.3f;
    LevelGenerator& generator = NewGenerator();
    int checked = 0;
    for (int seed = 1; seed <= 400; ++seed) {
        engine::Random::InitState(seed);
        engine::RandomDrawRecorder recorder;
        const Element kind = generator.ChooseRandomSideRoom();
        // Only a picked chest gets the second roll, whichever way that roll ends, so both results
        // are looked at and the other kinds are skipped.
        if (kind != Element::CHEST && kind != Element::CLOCHE) continue;
        ASSERT_EQ(recorder.Count(), 2);
        const engine::DrawRecord& roll = recorder.Draws()[1];
        EXPECT_EQ(roll.kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_EQ(roll.a, 0.0);
        EXPECT_EQ(roll.b, 100.0);
        // The recorded result is narrowed to float so that it is compared in the type of the
        // percentage; a roll equal to the percentage stays a chest.
        EXPECT_EQ(kind == Element::CLOCHE, static_cast<float>(roll.result) < context.cloche) << roll.result;
        ++checked;
    }
    // Makes sure that enough seeds picked a chest for the loop to have tested something.
    EXPECT_GT(checked, 20);
}

TEST_F(SideRoomPlansTest, EntranceWeightsFollowTheStage)
{
    struct Case {
        const char* name;
        ThemeId theme;
        int stage;
        bool downthrust;
        bool allowWarp;
        bool blowUpWall;
        // The total weight of the allowed entrances, seen as the upper bound of the draw. Where
        // the bombable wall drops out in tier 3 the sum falls from 3.65 to 2.9, a difference of
        // 0.75.
        double sum;
        std::set<Exit> never;
    };
    const Case cases[] = {
        {"plain", ThemeId::MUSHROOM, 1, false, true, false, 2.9, {Exit::BOMBABLE_WALL}},
        {"downthrust, no warp", ThemeId::MUSHROOM, 2, true, false, false, 1.4, {Exit::OPEN, Exit::WARP_DOOR, Exit::BOMBABLE_WALL}},
        {"tier 3", ThemeId::HIVE, 2, false, true, false, 3.65, {}},
        {"tier 3 escape quest", ThemeId::HIVE, 1, false, true, true, 2.9, {Exit::BOMBABLE_WALL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(c.theme, c.stage);
        // Story lives as long as the test, so the escape quest of one case must not reach the
        // next.
        story.activeSubquests.clear();
        if (c.blowUpWall) story.activeSubquests.insert("blow up wall");
        LevelGenerator& generator = NewGenerator();
        std::set<Exit> seen;
        engine::Random::InitState(5);
        for (int i = 0; i < 400; ++i) {
            // A recorder per pick, so that the count of 1 belongs to this pick alone; the seed is
            // set once and the sequence runs on through all 400.
            engine::RandomDrawRecorder recorder;
            seen.insert(generator.ChooseRandomSideRoomEntrance(c.downthrust, c.allowWarp));
            ASSERT_EQ(recorder.Count(), 1);
            EXPECT_NEAR(recorder.Draws()[0].b, c.sum, 1e-5);
        }
        for (Exit never : c.never) EXPECT_EQ(seen.count(never), 0u) << static_cast<int>(never);
        // Excluded entrances are not enough: the others must all turn up. With downthrust and no
        // warp, 5 minus 3 leaves two that have to be seen.
        EXPECT_EQ(seen.size(), 5 - c.never.size());
    }
}

TEST_F(SideRoomPlansTest, SideRoomFilterListsForPlannedRooms)
{
    using Lists = std::vector<std::vector<std::string>>;
    using Names = std::vector<std::string>;
    struct Case {
        const char* name;
        SideRoomInfo plan;
        bool tinyKey;
        // Compared as nested vectors, so the order of the lists and of the names inside them
        // counts.
        Lists required;
        Names banned;
        bool simpleCrack;
        bool tiny;
    };
    const SideRoomInfo open{Element::CHEST, Exit::OPEN};
    const Case cases[] = {
        {"open bans the always-secret cracks", open, false, {{"5_random", "5_open", "5_bombable"}},
         {"Wall_crack_always_secret", "Editor_screw_side_always_secret", "Limit"}, false, false},
        {"bombable wall alone", {Element::GEM, Exit::BOMBABLE_WALL}, false, {{"5_bombable"}}, {"5_open", "Limit"}, false, false},
        {"bombable blueprint keeps a simple crack", {Element::BLUEPRINT_MUSHROOM, Exit::BOMBABLE_WALL}, false,
         {{"5_random", "5_bombable"}, {"simple_crack"}}, {"5_open", "Limit"}, true, false},
        {"no plan", {}, false, {{"5_random", "5_bombable"}}, {"5_open", "Limit"}, false, false},
        {"developer tiny exit", open, true, {{"5_random", "5_open", "5_bombable"}, {"simple_crack"}},
         {"Wall_crack_always_secret", "Editor_screw_side_always_secret", "Limit"}, true, true},
        {"no tiny exit for a quest room", {Element::CHEST, Exit::OPEN, "FIND_OWL"}, true,
         {{"5_random", "5_open", "5_bombable"}}, {"Wall_crack_always_secret", "Editor_screw_side_always_secret", "Limit"},
         false, false},
        {"no tiny exit behind a lock", {Element::CHEST, Exit::LOCKED}, true, {{"5_random", "5_bombable"}},
         {"5_open", "Limit"}, false, false},
    };
    // A limitation whose max is 0 is reached from the start.
    const std::vector<LevelGenerator::STAGE_ELEMENT_LIMITATION> limitations = {{"Limit", 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A tiny exit is given once and remembered in this static. It is cleared so that each case
        // starts with the exit still available and the check below sees what this case did.
        LevelGenerator::HasSpawnedRandomTinyExit = false;
        SaveManager::SetString(LevelGenerator::kExitsKey, c.tinyKey ? "tiny" : "normal");
        LevelGenerator& generator = NewGenerator();
        // The case without a plan still has an entry for section 2, holding a default
        // SideRoomInfo; a section with no entry at all is tried further down.
        const std::map<int, SideRoomInfo> plans = {{2, c.plan}};
        const auto filter = generator.GetFilterForSideRoom(2, plans, false, limitations);
        EXPECT_EQ(filter.addedRequiredLists, c.required);
        EXPECT_EQ(filter.addedBannedList, c.banned);
        EXPECT_EQ(filter.forceSimpleCrack, c.simpleCrack);
        EXPECT_EQ(filter.forceTinyExitForRegularShrunkLevel, c.tiny);
        EXPECT_EQ(LevelGenerator::HasSpawnedRandomTinyExit, c.tiny);
        // The limitation bans its name in a section without a plan too.
        const auto other = generator.GetFilterForSideRoom(4, plans, false, limitations);
        // Section 4 has no entry in the map and gets the same bans as the default plan: the open
        // exit, and the limitation that is already reached.
        EXPECT_EQ(other.addedBannedList, (Names{"5_open", "Limit"}));
    }
}

TEST_F(SideRoomPlansTest, DeveloperShopsForceTheKind)
{
    struct Case {
        int editorShops;
        Element chosen;   // ChooseRandomSideRoom and the planned kind
    };
    const Case cases[] = {
        {2, Element::FOOD_SHOP}, {4, Element::TOMBOLA}, {9, Element::HEALTH_UPGRADE},
        {15, Element::SUPER_SKELETON}, {1, Element::DIDAROD}, {40, Element::DIDAROD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editorShops);
        SaveManager::SetInt(LevelGenerator::kEditorShopsKey, c.editorShops);
        LevelGenerator& generator = NewGenerator();
        // Created after the generator, so a count of 0 shows that the forced kind was returned
        // without a draw.
        engine::RandomDrawRecorder recorder;
        EXPECT_EQ(generator.ChooseRandomSideRoom(), c.chosen);
        EXPECT_EQ(recorder.Count(), 0);
        // Asks for a locked chest room. The forced kind has to win over both the requested chest
        // and the content a lock would choose for itself.
        ASSERT_TRUE(generator.AddSideRoomInfo(2, 2, Exit::LOCKED, Element::CHEST));
        EXPECT_EQ(generator.m_SideRoomInfos.at(2).element, c.chosen);
    }
    // A value that is no number reads 0: nothing is forced and a lock chooses its own content.
    SaveManager::SetString(LevelGenerator::kEditorShopsKey, "lots");
    {
        LevelGenerator& generator = NewGenerator();
        engine::RandomDrawRecorder recorder;
        // The kind itself does not matter here; at least one draw proves that the choice was left
        // to chance.
        generator.ChooseRandomSideRoom();
        EXPECT_GE(recorder.Count(), 1);
        ASSERT_TRUE(generator.AddSideRoomInfo(2, 2, Exit::LOCKED, Element::CHEST));
        EXPECT_EQ(generator.m_SideRoomInfos.at(2).element, Element::HIGH_REWARD);
    }
    // 11 forces the maze elsewhere: plans keep their kind.
    SaveManager::SetInt(LevelGenerator::kEditorShopsKey, 11);
    // The number does map to a kind, yet the plan made below keeps its gem, so not each mapped
    // kind is forced on AddSideRoomInfo.
    EXPECT_EQ(LevelGenerator::GetDebugForcedElement(11), Element::MAZE_START);
    LevelGenerator& generator = NewGenerator();
    ASSERT_TRUE(generator.AddSideRoomInfo(2, 2, Exit::SECRET, Element::GEM));
    EXPECT_EQ(generator.m_SideRoomInfos.at(2).element, Element::GEM);
}

TEST_F(SideRoomPlansTest, DeveloperTestChunksSuitTheirExitType)
{
    const std::filesystem::path folder = env.UserDir() / "test_chunks";
    std::filesystem::create_directories(folder);
    const std::pair<const char*, const char*> files[] = {
        {"open_room", "exit_side_5_open,Glubb"},
        {"secret_open", "exit_side_5_random,Wall_crack_always_secret"},
        {"random_room", "exit_side_5_random"},
        {"warp_room", "<name>WarpDoor</name>"},
    };
    // The stream is a temporary that closes at the end of the statement, so each file is complete
    // on disk before the generator reads it.
    for (const auto& [name, text] : files) std::ofstream(folder / (std::string(name) + ".xml")) << text;
    context.testFolder = folder;
    // The last name has no file on purpose, for the error case at the end.
    const std::vector<std::string> names = {"open_room", "secret_open", "random_room", "warp_room", "gone"};
    struct Case {
        // Counts from 1, so 4 means warp_room and the message below takes names[index - 1].
        int index;
        Exit exitType;
        bool suitable;
    };
    // The open entrance accepts the open and the random exit but refuses the chunk with the
    // always-secret crack, even though its exit is random. A warp door looks for the WarpDoor name
    // instead of an exit.
    const Case cases[] = {
        {1, Exit::OPEN, true},   {2, Exit::OPEN, false},      {3, Exit::OPEN, true},
        {1, Exit::SECRET, false}, {3, Exit::LOCKED, true},   {4, Exit::WARP_DOOR, true},
        {3, Exit::WARP_DOOR, false},
    };
    LevelGenerator& generator = NewGenerator();
    for (const Case& c : cases) {
        EXPECT_EQ(generator.EditorChunkIsSuitableForKeyElement(c.index, names, c.exitType, Element::CHEST), c.suitable)
            << names[static_cast<size_t>(c.index - 1)] << " exit " << static_cast<int>(c.exitType);
    }
    // Captures from here on, after the readable chunks, so the error can only come from the
    // missing file.
    engine::LogCapture log;
    EXPECT_FALSE(generator.EditorChunkIsSuitableForKeyElement(5, names, Exit::OPEN, Element::CHEST));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "gone.xml"));
}

// A save carried out of a developer run plays normally: its forced shop and tiny exits are not read.
TEST_F(SideRoomPlansTest, AReleaseRunIgnoresTheDevelopersShopsKey)
{
    // The fixture switches developer runs on, so the release case has to switch them off before
    // the generator is asked.
    context.m_DeveloperRun = false;
    // The same values that force a food shop, a tombola and a super skeleton in a developer run.
    for (int editorShops : {2, 4, 15}) {
        SCOPED_TRACE(editorShops);
        SaveManager::SetInt(LevelGenerator::kEditorShopsKey, editorShops);
        LevelGenerator& generator = NewGenerator();
        engine::RandomDrawRecorder recorder;
        generator.ChooseRandomSideRoom();
        EXPECT_GE(recorder.Count(), 1) << "the kind is drawn, not forced";
        ASSERT_TRUE(generator.AddSideRoomInfo(2, 2, Exit::LOCKED, Element::CHEST));
        EXPECT_EQ(generator.m_SideRoomInfos.at(2).element, Element::HIGH_REWARD);
    }
}
