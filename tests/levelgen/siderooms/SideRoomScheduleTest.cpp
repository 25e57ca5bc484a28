/*
 * Runs the side room schedule of a whole stage through SetSecretRooms and checks which rooms it
 * asks for, in which order, and which of them find a section. Two views of the generator are
 * compared: m_NumberOfKeyElementSpawns holds the requests, including refused ones, and
 * m_SideRoomInfos holds what was planned. Cases prepare the story, the links, the well and the run
 * records first, because the schedule reads them while it runs. Records in static state survive a
 * generator, so loops that need a new run reset them.
 */
#include <algorithm>

#include "engine/core/Log.hpp"
#include "SideRoomFixture.hpp"

namespace {

using sideroom_test::SideRoomTest;
using Element = KeyElement;
using Exit = SideExitType;

class SideRoomScheduleTest : public SideRoomTest {
protected:
    // The plans of a new generator after the schedule of (theme, stage).
    LevelGenerator& Schedule(ThemeId theme, int stage, int sections, WellParameters well = {}, bool downthrust = false,
                             bool tutorial = false)
    {
        // The theme and stage must be set before SetSecretRooms, which receives only the stage
        // number as an argument.
        Enter(theme, stage);
        LevelGenerator& generator = NewGenerator(sections);
        // The generator gets its own copy of the well, so one WellParameters object can serve
        // several schedules.
        generator.m_WellParameters = std::make_shared<WellParameters>(well);
        generator.SetSecretRooms(stage, downthrust, tutorial);
        return generator;
    }

    // Lists kinds by ascending section. A section can add two, its own room and the room behind
    // its warp door; with exit type NONE it adds at most the latter.
    static std::vector<Element> PlannedKinds(const LevelGenerator& generator)
    {
        std::vector<Element> kinds;
        for (const auto& [section, plan] : generator.m_SideRoomInfos) {
            if (plan.exitType != Exit::NONE) kinds.push_back(plan.element);
            if (plan.verticalChunkHasWarpDoor) kinds.push_back(plan.warpDoorRoomElement);
        }
        return kinds;
    }
    static bool Planned(const LevelGenerator& generator, Element kind)
    {
        const std::vector<Element> kinds = PlannedKinds(generator);
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    }
    // Adds up the requests of all kinds. Refused ones are included, so the total can exceed the
    // number of planned rooms.
    static int Requests(const LevelGenerator& generator)
    {
        int total = 0;
        for (const auto& [kind, count] : generator.m_NumberOfKeyElementSpawns) total += count;
        return total;
    }
};

} // namespace

TEST_F(SideRoomScheduleTest, DeveloperExitsKey)
{
    struct Case {
        const char* value;
        // The schedule's total. A fixed kind of exit asks for ten rooms, while "none" and an
        // unknown value ask for nothing.
        int requests;
        Exit exitType;   // of every plan
        const char* logged;
    };
    const Case cases[] = {
        {"none", 0, Exit::NONE, nullptr},
        {"tiny", 10, Exit::OPEN, nullptr},
        {"locked", 10, Exit::LOCKED, nullptr},
        {"sideways", 0, Exit::NONE, "developer exits 'sideways'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SaveManager::SetString(LevelGenerator::kExitsKey, c.value);
        // Gives a key to each case, because a locked room is not offered section 1 without one.
        SideRoomLinks::ItemsLink().holdsNonRelicKey = [] { return true; };
        engine::LogCapture log;
        LevelGenerator& generator = Schedule(ThemeId::MUSHROOM, 1, 12);
        EXPECT_EQ(Requests(generator), c.requests);
        if (c.requests > 0) {
            // The list has one entry per kind, so a size of 1 with ten requests means that they
            // all asked for the same kind.
            EXPECT_EQ(generator.m_NumberOfKeyElementSpawns.size(), 1u);   // one kind, ten times
            EXPECT_FALSE(generator.m_SideRoomInfos.empty());
        } else {
            EXPECT_TRUE(generator.m_SideRoomInfos.empty());
        }
        for (const auto& [section, plan] : generator.m_SideRoomInfos) EXPECT_EQ(plan.exitType, c.exitType) << section;
        if (c.logged) {
            // The unknown value must be reported once, not once per section or request.
            EXPECT_EQ(log.Count(c.logged), 1);
        } else {
            EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
        }
    }
}

TEST_F(SideRoomScheduleTest, WellRoomsAndTheCrystalCore)
{
    struct Case {
        const char* name;
        ThemeId theme;
        WellParameters well;
        std::vector<std::pair<Element, int>> firstRequests;   // in request order
        // Whether random rooms follow the well's rooms; decides if the total may grow beyond the
        // listed requests.
        bool randomRooms;
    };
    WellParameters gold;
    gold.moreGold = true;
    WellParameters food;
    food.moreFood = true;
    WellParameters poison;
    poison.poison = true;
    WellParameters keyed;
    // A well can name a kind of its own, which is then requested before the random rooms.
    keyed.keyElement = Element::TOMBOLA;
    const Case cases[] = {
        {"more gold", ThemeId::MUSHROOM, gold, {{Element::CHEST, 1}}, true},
        {"more food", ThemeId::MUSHROOM, food, {{Element::FOOD_SHOP, 1}, {Element::CLOCHE, 1}}, true},
        {"poison", ThemeId::MUSHROOM, poison, {{Element::CLOCHE, 1}}, true},
        {"well's own room", ThemeId::WATER, keyed, {{Element::TOMBOLA, 1}}, true},
        // No food shop and no random rooms on the crystal core, even on a later stage of the run.
        {"crystal core", ThemeId::CHRYSTAL_CORE, food, {{Element::FOOD_SHOP, 1}, {Element::CLOCHE, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Past the first stage of the run, so the lack of random rooms on the crystal core is not
        // due to an early stage.
        context.stageCount = 4;
        LevelGenerator& generator = Schedule(c.theme, 1, 12, c.well);
        const auto& spawns = generator.m_NumberOfKeyElementSpawns;
        ASSERT_GE(spawns.size(), c.firstRequests.size());
        // A kind enters the list at its first request, so the index gives the order of the
        // schedule. The count is a lower bound, because a random room may later ask for the same
        // kind.
        for (size_t i = 0; i < c.firstRequests.size(); ++i) {
            EXPECT_EQ(spawns[i].first, c.firstRequests[i].first) << i;
            EXPECT_GE(spawns[i].second, c.firstRequests[i].second) << i;
            EXPECT_TRUE(Planned(generator, c.firstRequests[i].first)) << i;
        }
        // Each listed kind is asked for once. More food gives one food shop and one cloche, so the
        // crystal core must stop at exactly 2.
        const int wellRequests = static_cast<int>(c.firstRequests.size());
        if (c.randomRooms) {
            EXPECT_GT(Requests(generator), wellRequests);
        } else {
            EXPECT_EQ(Requests(generator), wellRequests);
        }
    }
}

// Sets up a reason for many kinds of room at once, so that the armour has something to suppress.
// The last part drops the armour and schedules the same stage again, which shows that those
// reasons really do lead to requests.
TEST_F(SideRoomScheduleTest, RegimentedArmourKeepsOnlyTheQuestAndBlueprintRooms)
{
    GeneratorLinks::ItemsLink().wornArmourId = [] { return std::string(GeneratorLinks::kRegimentedArmour); };
    GeneratorLinks::ItemsLink().isBlueprintInGame = [](std::string_view b) { return b == "FIND_ML"; };
    // Arrows to spawn are what makes the schedule ask for a maze.
    SideRoomLinks::TunnelLink().arrowsToSpawn = [] { return std::vector<MazeArrow>{MazeArrow::LEFT_ARROW}; };
    story.activeSubquests = {"find owl"};
    SideRoomLinks::StoryLink().stageForOwlInMushroom = [](bool) { return 1; };
    story.questStages["DOVOVI_MINIGAME"] = 2;
    WellParameters gold;
    gold.moreGold = true;
    gold.keyElement = Element::TOMBOLA;
    for (int seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        // The run records and the enchantress record are static; left over from the last seed,
        // they could keep a room away for a reason other than the armour.
        LevelGenerator::RunInfo = {};
        SideRoomLinks::Enchantress() = {};
        LevelGenerator& generator = Schedule(ThemeId::MAGIC_LANDFILL, 1, 12, gold);
        // The maze and the blueprint's locked chest room stay; no owl, door, well, Dovovi or random rooms.
        EXPECT_EQ(generator.NumberOfKeyElementSpawns(Element::MAZE_START), 1);
        // The maze was planned and not just asked for, as this record stays unset when no section
        // is free.
        EXPECT_TRUE(LevelGenerator::RunInfo.hasCreatedPathOfTheDead);
        const int lockedContent = generator.NumberOfKeyElementSpawns(Element::HIGH_REWARD);
        EXPECT_EQ(lockedContent, 1);   // the blueprint's locked room, its content from the drop rules
        // The maze and the locked room make 2, so any other request, even a refused one, would
        // show up here.
        EXPECT_EQ(Requests(generator), 2);
        EXPECT_FALSE(SideRoomLinks::Enchantress().hasSpawnedSkeletonDoor);
    }
    // Without the armour the same stage asks for the owl's chest, the well's rooms and random ones.
    GeneratorLinks::ItemsLink().wornArmourId = {};
    LevelGenerator& generator = Schedule(ThemeId::MAGIC_LANDFILL, 1, 12, gold);
    // One chest comes from the owl and one from the well's extra gold; random rooms may add more.
    EXPECT_GE(generator.NumberOfKeyElementSpawns(Element::CHEST), 2);
    EXPECT_GE(generator.NumberOfKeyElementSpawns(Element::TOMBOLA), 1);
    EXPECT_GE(Requests(generator), 5);
}

TEST_F(SideRoomScheduleTest, CarriedEggsAndKeysShapeTheFirstRandomRoom)
{
    // Eggs and keys in hand are passed on as nests and locks left to force. The case with both
    // expects a lock, so keys go before eggs.
    struct Case {
        const char* name;
        int eggs;
        int keys;
        Element firstKind;
    };
    // With nothing else to plan, the random rooms are the stage's only requests.
    const Case cases[] = {
        {"eggs", 1, 0, Element::NEST},
        {"keys", 0, 1, Element::NONE},   // NONE: a locked room's content
        {"both", 2, 3, Element::NONE},
    };
    // The three kinds the drop rules can put behind a lock. They identify a locked room by its
    // content, as the request list does not store the entrance.
    auto lockContent = [](Element kind) {
        return kind == Element::HEALTH_UPGRADE || kind == Element::MAGIC_UPGRADE || kind == Element::HIGH_REWARD;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int nestsFirst = 0;
        for (int seed = 1; seed <= 20; ++seed) {
            context.nests = c.eggs;
            context.locks = c.keys;
            // Holding the key goes together with the number of locks to force, so that the locked
            // room is also offered section 1.
            SideRoomLinks::ItemsLink().holdsNonRelicKey = [&] { return c.keys > 0; };
            engine::Random::InitState(seed);
            LevelGenerator& generator = Schedule(ThemeId::WATER, 2, 8);
            ASSERT_FALSE(generator.m_NumberOfKeyElementSpawns.empty());
            // The first kind that was requested, whether or not it found a section.
            const Element first = generator.m_NumberOfKeyElementSpawns.front().first;
            nestsFirst += first == Element::NEST ? 1 : 0;
            if (c.firstKind == Element::NEST) {
                // A nest whose drawn entrance is a lock holds what locked rooms hold.
                EXPECT_TRUE(first == Element::NEST || lockContent(first)) << static_cast<int>(first);
            } else {
                EXPECT_TRUE(lockContent(first)) << static_cast<int>(first);
                const bool lockedPlan = std::any_of(generator.m_SideRoomInfos.begin(), generator.m_SideRoomInfos.end(),
                                                    [&](const auto& entry) {
                                                        // The content alone could also belong to an open
                                                        // room, so a plan with that kind and a real lock
                                                        // must exist.
                                                        return entry.second.exitType == Exit::LOCKED &&
                                                               entry.second.element == first;
                                                    });
                EXPECT_TRUE(lockedPlan);
            }
        }
        // At least 15 of the 20 seeds have to start with a nest; the rest leaves room for
        // entrances that were drawn as a lock.
        if (c.firstKind == Element::NEST) { EXPECT_GE(nestsFirst, 15); }
    }
}

TEST_F(SideRoomScheduleTest, PercentRollsAreFloatDrawsOverZeroToHundred)
{
    // Tier 3 stage 1 of a later theme: the skeleton-door roll, the food-shop rolls and one roll per section.
    context.stageCount = 2;
    for (int seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        engine::RandomDrawRecorder recorder;
        // The returned generator is not needed; the recorder collects the draws while the schedule
        // runs.
        Schedule(ThemeId::HIVE, 1, 7);
        int percentRolls = 0;
        for (const engine::DrawRecord& d : recorder.Draws()) {
            // A whole-number draw with the bound 100 would be a percent roll of the wrong type and
            // would round fractional chances.
            EXPECT_FALSE(d.kind == engine::DrawKind::RANGE_INT && d.b == 100.0) << seed;
            if (d.kind == engine::DrawKind::RANGE_FLOAT && d.a == 0.0 && d.b == 100.0) ++percentRolls;
        }
        // Seven rolls for the sections and one for the skeleton door; food-shop rolls may come on
        // top, so this is a minimum.
        EXPECT_GE(percentRolls, 7 + 1) << seed;
    }
}

TEST_F(SideRoomScheduleTest, FirstStageShopsStayOutOfTheTopSections)
{
    int shops = 0;
    for (int seed = 1; seed <= 150; ++seed) {
        context.stageCount = 1;
        engine::Random::InitState(seed);
        LevelGenerator& generator = Schedule(ThemeId::MUSHROOM, 1, 7);
        // Looks at the section's own room only; a shop behind a warp door is not part of this
        // rule.
        for (const auto& [section, plan] : generator.m_SideRoomInfos) {
            const bool shop = plan.element == Element::DIDAROD || plan.element == Element::FOOD_SHOP ||
                              plan.element == Element::SENSEI_SHOP || plan.element == Element::TOMBOLA;
            // An entry with exit type NONE has no side room of its own, so its element is not a
            // placed shop.
            if (!shop || plan.exitType == Exit::NONE) continue;
            ++shops;
            // Sections 1 and 2 are the ones kept free of shops.
            EXPECT_GE(section, 3) << "seed " << seed;
        }
    }
    // Shops are a matter of chance here, so this makes sure the loop met enough of them.
    EXPECT_GT(shops, 10);
}

TEST_F(SideRoomScheduleTest, StoryRoomsTakeTheSectionsFirst)
{
    // One section: the maze takes it; the well's chest and the random rooms are dropped, still counted.
    SideRoomLinks::TunnelLink().arrowsToSpawn = [] { return std::vector<MazeArrow>{MazeArrow::DOWN_ARROW}; };
    WellParameters gold;
    gold.moreGold = true;
    // Of two sections only section 1 can take a room, so the first request to arrive wins it.
    LevelGenerator& generator = Schedule(ThemeId::SMELT_WORKS, 2, 2, gold);
    ASSERT_EQ(generator.m_SideRoomInfos.size(), 1u);
    EXPECT_EQ(generator.m_SideRoomInfos.at(1).element, Element::MAZE_START);
    EXPECT_EQ(generator.m_SideRoomInfos.at(1).exitType, Exit::SECRET);
    EXPECT_GE(generator.NumberOfKeyElementSpawns(Element::CHEST), 1);
    // The maze, the well's chest and at least one random room, although only the maze has a plan.
    EXPECT_GE(Requests(generator), 3);

    // A full stage plans no maze and keeps the path of the dead for a later stage.
    LevelGenerator::RunInfo = {};
    // A count of 1 leaves just section 0, which takes no side room, so even the maze is refused.
    LevelGenerator& full = Schedule(ThemeId::SMELT_WORKS, 2, 1, gold);
    EXPECT_TRUE(full.m_SideRoomInfos.empty());
    EXPECT_FALSE(LevelGenerator::RunInfo.hasCreatedPathOfTheDead);
}

TEST_F(SideRoomScheduleTest, QuestDoorsAndWallsAreRecordedOnlyWhenPlanned)
{
    struct Case {
        const char* name;
        ThemeId theme;
        int stage;
        int sections;
        // Called inside the loop after the links and the story are reset; run any earlier, its
        // changes would be lost.
        std::function<void()> setUp;
        Element kind;
        // Takes the generator because the super skeleton flag belongs to the instance, while the
        // other two records are static.
        std::function<bool(const LevelGenerator&)> recorded;
    };
    const Case cases[] = {
        {"skeleton door", ThemeId::HIVE, 1, 5, [] { SideRoomLinks::ItemsLink().holdsSkeletonKey = [] { return true; }; },
         Element::SCREWDRIVER_RELIC, [](const LevelGenerator&) { return SideRoomLinks::Enchantress().hasSpawnedSkeletonDoor; }},
        {"escape wall", ThemeId::MAGIC_LANDFILL, 1, 5, [this] { story.activeSubquests.insert("blow up wall"); }, Element::GEM,
         [](const LevelGenerator&) { return SideRoomLinks::Enchantress().hasSpawnedBombableWallForEscapeRoom; }},
        {"super skeleton wall", ThemeId::HIVE, 2, 5, [this] { story.questStages["SUPER_SKELETON"] = 20; },
         Element::SUPER_SKELETON, [](const LevelGenerator& g) { return g.SuperSkeletonBehindBombableWall; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool lastSectionFree : {true, false}) {
            Clear();
            InstallStory();
            story = {};
            c.setUp();
            // The tunnel's maze takes the last section first when it has only one.
            if (!lastSectionFree) {
                // Arrows make the schedule place a maze first, and with two sections that uses up
                // the only free one.
                SideRoomLinks::TunnelLink().arrowsToSpawn = [] { return std::vector<MazeArrow>{MazeArrow::LEFT_ARROW}; };
            }
            const int sections = lastSectionFree ? c.sections : 2;
            LevelGenerator& generator = Schedule(c.theme, c.stage, sections);
            // The last section that can take a room is one below the count: 4 of 5, or 1 of 2 when
            // the maze competes for it.
            const auto last = generator.m_SideRoomInfos.find(sections - 1);
            const bool planned = last != generator.m_SideRoomInfos.end() && last->second.element == c.kind;
            EXPECT_EQ(planned, lastSectionFree);
            EXPECT_EQ(c.recorded(generator), planned);
            // The refused request is still counted, which shows that the schedule did ask and was
            // turned down.
            EXPECT_GE(generator.NumberOfKeyElementSpawns(c.kind), 1);
        }
    }
}

TEST_F(SideRoomScheduleTest, MissionAndBlueprintRooms)
{
    using DF = DifficultySettings::ID;
    struct Case {
        const char* name;
        ThemeId theme;
        int stage;
        std::function<void()> setUp;
        Element kind;
        bool planned;
        // The lowest section the kind may use. The armourer's ambush must stay out of section 1;
        // the other kinds are not limited.
        int firstSection;
    };
    const Case cases[] = {
        {"Dovovi in its tier", ThemeId::MUSHROOM, 3,
         [this] {
             story.questStages["DOVOVI_MINIGAME"] = 0;
             story.facts.insert("DOVOVI_MINIGAME/COMPLETED_IN_MUSHROOM");
             // MUSHROOM is tier 1, so the mission's tier matches the stage and the room is due.
             LevelGenerator::RunInfo.dovoviTierForMission = 1;
         },
         Element::DOVOVI, true, 1},
        {"Dovovi already made", ThemeId::MUSHROOM, 3,
         [this] {
             story.questStages["DOVOVI_MINIGAME"] = 0;
             story.facts.insert("DOVOVI_MINIGAME/COMPLETED_IN_MUSHROOM");
             LevelGenerator::RunInfo.dovoviTierForMission = 1;
             // The same setup as the case before, apart from this record, which alone must keep
             // the room away.
             LevelGenerator::RunInfo.hasCreatedDovoviStage = true;
         },
         Element::DOVOVI, false, 1},
        {"genie in its tier", ThemeId::WATER, 3, [] { LevelGenerator::RunInfo.genieTierForMission = 2; }, Element::GENIE,
         true, 1},
        {"genie in another tier", ThemeId::WATER, 3, [] { LevelGenerator::RunInfo.genieTierForMission = 3; },
         Element::GENIE, false, 1},
        {"super skeleton", ThemeId::MUSHROOM, 3, [this] { story.questStages["SUPER_SKELETON"] = 0; },
         Element::SUPER_SKELETON, true, 1},
        {"super skeleton seen in this tier", ThemeId::MUSHROOM, 3,
         [this] {
             story.questStages["SUPER_SKELETON"] = 0;
             // The list holds the tiers that already had their super skeleton; tier 1 is the tier
             // of this stage.
             LevelGenerator::RunInfo.superSkeletonAppearedInTiers = {1};
         },
         Element::SUPER_SKELETON, false, 1},
        {"x mark", ThemeId::HIVE, 2, [] { DifficultySettings::SetFeature(DF::X_MARK_SECRET, true); },
         Element::GENIE_GIANT_GEM, true, 1},
        {"armourer", ThemeId::SMELT_WORKS, 2,
         [] { GeneratorLinks::ItemsLink().isBlueprintInGame = [](std::string_view b) { return b == "RESCUE_ARMOURER"; }; },
         Element::ARMOURER_AMBUSH, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int seed = 1; seed <= 10; ++seed) {
            // Reset for each seed and not just for each case: a Dovovi room planned with the first
            // seed sets its run record and would block the room for the second.
            Clear();
            InstallStory();
            story = {};
            c.setUp();
            engine::Random::InitState(seed);
            LevelGenerator& generator = Schedule(c.theme, c.stage, 8);
            EXPECT_EQ(Planned(generator, c.kind), c.planned) << "seed " << seed;
            for (const auto& [section, plan] : generator.m_SideRoomInfos) {
                // The kind may have come in as the section's own room or behind its warp door, and
                // the limit holds for both.
                const bool ofKind = plan.element == c.kind || (plan.verticalChunkHasWarpDoor && plan.warpDoorRoomElement == c.kind);
                if (ofKind) { EXPECT_GE(section, c.firstSection); }
            }
        }
    }
    DifficultySettings::SetFeature(DF::X_MARK_SECRET, false);
}

// A save carried out of a developer run plays normally: its exits key is not read.
TEST_F(SideRoomScheduleTest, AReleaseRunIgnoresTheDevelopersExitsKey)
{
    context.m_DeveloperRun = false;
    // Held so that "locked" could take effect as it does in a developer run, and the equal plans
    // are not due to a missing key.
    SideRoomLinks::ItemsLink().holdsNonRelicKey = [] { return true; };
    // Schedules with the given key from a fixed seed and returns the total with the planned kinds,
    // so a difference between two calls points to the key.
    auto plans = [this](const char* exits) {
        SaveManager::SetString(LevelGenerator::kExitsKey, exits);
        engine::Random::InitState(77);
        LevelGenerator& generator = Schedule(ThemeId::MUSHROOM, 1, 12);
        return std::make_pair(Requests(generator), PlannedKinds(generator));
    };
    const auto normal = plans("normal");
    // In a developer run these values would ask for nothing, or for ten rooms of one kind; here
    // each must match the plan of "normal".
    for (const char* exits : {"none", "locked", "tiny"}) EXPECT_EQ(plans(exits), normal) << exits;
    engine::LogCapture log;
    // An unknown value is reported in a developer run; here it must not even be looked at, so
    // nothing is logged.
    plans("sideways");
    EXPECT_EQ(log.Count("developer exits"), 0);
}
