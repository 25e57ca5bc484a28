// The genie arena's room records: what each room type gives, the key numbers, the perimeter, the
// pool's finishing rule, the slot choice, the free-cell search, the waypoints and the cage opening.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "items/follow/ItemFollow.hpp"
#include "levelgen/Level.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// Difficulty features answer only inside a run stage of the zirovemare mode.
class GenieRoomZirovemareSession : public ISessionState {
public:
    int Stage() const override { return 1; }
    GameMode GetGameMode() const override { return GameMode::ZIROVEMARE; }
};

using Enemies::Genie_Boss::GenieBoss;
using Enemies::Genie_Boss::GenieBossPartSlot;
using Enemies::Genie_Boss::GenieBossPartSlotGroup;
using RoomData = GenieBoss::GenieBossLevelData;
using RT = GenieBoss::ROOM_TYPE;

// The fixture makes rooms and their records without a boss or a hero. A test sets up a Level,
// builds its record with MakeData, and then calls the record directly, so no fixed steps are
// needed. The records share one list, as some rules run over all of them.
class GenieBossLevelDataTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::Random::InitState(11);
        // The session must be in place before a record is built, because the record works out its
        // health pool, including the difficulty addition, while it is being constructed.
        SaveContext::SetSession(&session);
    }
    void TearDown() override
    {
        // The session is a member of the fixture while SaveContext is global, so the pointer is
        // cleared before the member dies. The feature switch and the event are static too and
        // would carry over into the next test.
        SaveContext::SetSession(nullptr);
        DifficultySettings::SetFeature(DifficultySettings::ID::BOSS_HP, false);
        RoomData::OnDefeatedInRoomEvent.Clear();
    }

    // A 33 x 22 arena room with its top-left corner at (x, y).
    Level& MakeRoom(const std::string& name, RT type, engine::Vec3 at = {-2500.0f, -352.0f, 0.0f})
    {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetPosition(at);
        Level& level = o.AddComponent<Level>();
        level.m_LevelName = name;
        level.m_Width = 33;
        level.m_Height = 22;
        // The level stores the room type as a plain integer. It has to be set before MakeData,
        // which reads it to fill in the record.
        level.m_GenieBossRoomType = static_cast<int>(type);
        return level;
    }
    std::shared_ptr<RoomData> MakeData(Level& level, int index = 0)
    {
        // Each record receives the address of the list it is then added to. The list shares
        // ownership with the caller, so a record stays alive even when a test ignores the return
        // value.
        auto d = std::make_shared<RoomData>(level, index, &list, nullptr);
        list.push_back(d);
        return d;
    }
    std::vector<std::shared_ptr<RoomData>> list;
    GenieRoomZirovemareSession session;
};

TEST_F(GenieBossLevelDataTest, EachRoomTypeGivesItsPoolStartStateKeyAndEnvironment)
{
    struct Case {
        RT type;
        bool bossHp;
        float health, withoutAddition;
        bool battle;
        const char* start;   // short state name, "" for none
        bool key;
        RoomData::CAGE_KEY_SPAWN_MODE keyMode;
        bool appears;
        const char* normalEnv;
        bool typeless;
    };
    using KM = RoomData::CAGE_KEY_SPAWN_MODE;
    // The difficulty feature adds 2 to a pool of 6 and 4 to pools of 12 or 16, while the figure
    // without the addition stays the same. A room with no pool stays at 0 even with the feature
    // on.
    const Case cases[] = {
        {RT::two_arms, false, 6, 6, true, "SeparateArmsStart", true, KM::FROM_ARM, true, "EnvironmentElectricity", false},
        {RT::two_arms, true, 8, 6, true, "SeparateArmsStart", true, KM::FROM_ARM, true, "EnvironmentElectricity", false},
        {RT::elec_pair, true, 8, 6, true, "ElectricPairsStart", true, KM::FROM_GENIE, true, "EnvironmentElectricity", false},
        {RT::lamp_start, false, 0, 0, false, "LampStart", false, KM::NONE, false, "EnvironmentDefault", false},
        {RT::lamp_start, true, 0, 0, false, "LampStart", false, KM::NONE, false, "EnvironmentDefault", false},
        {RT::lamp_handle, true, 8, 6, true, "HandleStart", false, KM::NONE, true, "EnvironmentDefault", false},
        {RT::lamp_spout, false, 12, 12, true, "SpoutStart", false, KM::NONE, true, "EnvironmentSpout", false},
        {RT::lamp_spout, true, 16, 12, true, "SpoutStart", false, KM::NONE, true, "EnvironmentSpout", false},
        {RT::cage_locked, true, 20, 16, true, "CageLockedStart", false, KM::NONE, false, "EnvironmentDefault", false},
        {RT::none, true, 0, 0, false, "", false, KM::NONE, true, "", true},
        {RT::passive, false, 0, 0, false, "", false, KM::NONE, true, "", true},
        {RT::cage_unlocked, false, 0, 0, false, "", false, KM::NONE, true, "", true},
    };
    for (const Case& k : cases) {
        const std::string what = std::to_string(static_cast<int>(k.type)) + (k.bossHp ? " with BOSS_HP" : "");
        DifficultySettings::SetFeature(DifficultySettings::ID::BOSS_HP, k.bossHp);
        // The rooms all have the same name, so a room that gives a key must give number 3. A room
        // without one must report 0 even though its name contains a number.
        Level& room = MakeRoom("genie_boss_3_alt", k.type);
        // A new capture for each case keeps the error of an earlier typeless room from counting
        // for this one.
        engine::LogCapture log;
        const auto d = MakeData(room);
        EXPECT_FLOAT_EQ(d->initialHealth, k.health) << what;
        EXPECT_FLOAT_EQ(d->DamageLeftToTake(), k.health) << what;
        EXPECT_FLOAT_EQ(d->initialHealthWithoutZirovemare, k.withoutAddition) << what;
        EXPECT_EQ(d->isBattleLevel, k.battle) << what;
        // The dereference tests for an empty string: a room without a start state must hold an
        // empty name, not a full name built from nothing.
        EXPECT_EQ(d->genieStartStateName, *k.start ? GenieBoss::FullStateName(k.start) : std::string()) << what;
        EXPECT_EQ(d->rewardsCageKey, k.key) << what;
        EXPECT_EQ(d->cageKeyGenieRoomID, k.key ? 3 : 0) << what;
        EXPECT_EQ(d->CageKeySpawnMode, k.keyMode) << what;
        EXPECT_EQ(d->appearInRoom, k.appears) << what;
        EXPECT_EQ(d->normalEnvironmentStateName, *k.normalEnv ? GenieBoss::FullStateName(k.normalEnv) : std::string()) << what;
        // A typeless room is reported but still gets a usable record, with no health, no start
        // state and an empty state machine.
        EXPECT_EQ(log.Contains(engine::LogLevel::ERROR,
                               "genie_boss_3_alt: creating GenieBossLevelData for a room without a room type"),
                  k.typeless)
            << what;
        // The room steps the record's machine; a typeless room's has no state.
        ASSERT_EQ(room.genieBossLevelStateMachine, d->environmentStateMachine) << what;
        EXPECT_EQ(d->environmentStateMachine->GetCurrentState() != nullptr, !k.typeless) << what;
        EXPECT_EQ(d->IsPhase2Room(), k.type == RT::lamp_spout || k.type == RT::cage_locked) << what;
    }
}

TEST_F(GenieBossLevelDataTest, AKeyCarriesTheNumberOfItsRoomAmongTheEightOuterRooms)
{
    struct Case {
        const char* name;
        int number;
    };
    // The centre room, 5, has no key, so the numbers after it move down by one: room 6 gives 5,
    // room 7 gives 6 and room 9 gives 8. The "_alt" ending makes no difference, and a name without
    // a number gives 0.
    const Case cases[] = {
        {"genie_boss_1_alt", 1}, {"genie_boss_3_alt", 3}, {"genie_boss_4_alt", 4}, {"genie_boss_6_alt", 5},
        {"genie_boss_7_alt", 6}, {"genie_boss_9_alt", 8}, {"genie_boss_7", 6},     {"genie_boss_start_alt", 0},
    };
    for (const Case& k : cases) EXPECT_EQ(RoomData::CageKeyNumberFromName(k.name), k.number) << k.name;
}

TEST_F(GenieBossLevelDataTest, ARoomsCageKeyComesOnceInsideTheSafeBoxNumberedForItsRoom)
{
    ItemFollow::RegisterTemplates();
    struct Case {
        const char* name;
        RT type;
        bool key;
        int number;
    };
    // The last room has a valid number, 8, but its type gives no key. This shows that the type
    // decides and the number alone is not enough.
    const Case cases[] = {
        {"genie_boss_7_alt", RT::elec_pair, true, 6},
        {"genie_boss_1_alt", RT::two_arms, true, 1},   // the vulnerable arm drops it through the same call
        {"genie_boss_9_alt", RT::lamp_spout, false, 8},
    };
    for (const Case& k : cases) {
        Level& level = MakeRoom(k.name, k.type);
        auto data = MakeData(level);
        // Asked for far outside the room, twice.
        data->SpawnCageKey({-9000.0f, 9000.0f, 0.0f}, true);
        // The second request must be ignored, since the count below expects a single key.
        data->SpawnCageKey({-9000.0f, 9000.0f, 0.0f}, true);
        std::vector<ItemFollow*> keys;
        for (ItemFollow* item : world.FindComponents<ItemFollow>(true)) {
            // The world keeps the keys of the earlier cases, so they are told apart by number.
            if (item->m_Type == ItemFollow::TYPE::KEY_GENIE_CAGE && item->GenieRoomID == k.number) keys.push_back(item);
        }
        ASSERT_EQ(keys.size(), k.key ? 1u : 0u) << k.name;
        if (!k.key) continue;
        const engine::Vec3 at = keys[0]->GetObject().Position();
        // The request lies far to the left of the room and far above it. Clamping brings it to the
        // smallest x and the largest y of the safe box, which is its top-left corner because y
        // grows upwards.
        EXPECT_FLOAT_EQ(at.x, data->safeKeyPositionMinX) << k.name;
        EXPECT_FLOAT_EQ(at.y, data->safeKeyPositionMaxY) << k.name;
    }
}

TEST_F(GenieBossLevelDataTest, ThePerimeterRunsClockwiseInsideTheWallsAndTheCageRoomHasAnInnerRing)
{
    const auto d = MakeData(MakeRoom("genie_boss_5_alt", RT::cage_locked, {-2500.0f, -704.0f, 0.0f}));
    struct Corner {
        int index;
        engine::Vec2 at, vertical, horizontal, inner;
    };
    // The walls take 68 units at each side and 56 at top and bottom. For the left edge -2500 + 68
    // = -2432, and for the right -2500 + 528 - 68 = -2040. The inner ring lies 32 further in
    // sideways and 28 vertically, and the directions point from a corner along its two sides.
    const Corner corners[] = {
        {RoomData::PERIMETER_INDEX_TL, {-2432, -760}, {0, -1}, {1, 0}, {-2400, -788}},
        {RoomData::PERIMETER_INDEX_TR, {-2040, -760}, {0, -1}, {-1, 0}, {-2072, -788}},
        {RoomData::PERIMETER_INDEX_BR, {-2040, -1000}, {0, 1}, {-1, 0}, {-2072, -972}},
        {RoomData::PERIMETER_INDEX_BL, {-2432, -1000}, {0, 1}, {1, 0}, {-2400, -972}},
    };
    for (const Corner& c : corners) {
        const RoomData::Corner& got = d->perimeterCorners[c.index];
        EXPECT_EQ(got.position, c.at) << c.index;
        EXPECT_EQ(got.verticalDirection, c.vertical) << c.index;
        EXPECT_EQ(got.horizontalDirection, c.horizontal) << c.index;
        EXPECT_EQ(d->cageCloudCorners[c.index].position, c.inner) << c.index;
    }
    EXPECT_EQ(d->perimeterCentre, (engine::Vec3{-2236.0f, -880.0f, 0.0f}));
    // The top side runs right and its interior normal points down; the left side's points right.
    EXPECT_EQ(d->perimeterSides[0].Directon(), (engine::Vec3{1.0f, 0.0f, 0.0f}));
    // Sides are numbered clockwise from the top, so index 0 is the top and index 3 the left. A
    // normal with the wrong sign would point out of the room.
    EXPECT_NEAR(d->perimeterNormalsFacingInterior[0].y, -1.0f, 1e-6f);
    EXPECT_NEAR(d->perimeterNormalsFacingInterior[3].x, 1.0f, 1e-6f);
    // Nobody beside the centre counts as neither left nor above it.
    EXPECT_EQ(d->GetPerimeterPointFurthestFromPlayer(), (engine::Vec3{-2432.0f, -760.0f, 0.0f}));
    // The safe key box sits inside the walls.
    EXPECT_FLOAT_EQ(d->safeKeyPositionMinX, -2414.0f);
    EXPECT_FLOAT_EQ(d->safeKeyPositionMaxX, -2058.0f);
    EXPECT_FLOAT_EQ(d->safeKeyPositionMinY, -981.0f);
    EXPECT_FLOAT_EQ(d->safeKeyPositionMaxY, -775.0f);
}

TEST_F(GenieBossLevelDataTest, BestCornerScoresDistancesAndDrawsAmongTheBest)
{
    const auto d = MakeData(MakeRoom("genie_boss_2_alt", RT::elec_pair, {0.0f, 0.0f, 0.0f}));
    // Corners: TL (68, -56), TR (460, -56), BR (460, -296), BL (68, -296).
    const engine::Vec3 nearTL{70.0f, -60.0f, 0.0f};
    const engine::Vec3 nearTR{460.0f, -60.0f, 0.0f};
    // Far from the genie: TR and BR; far from the hero: TL, BL and BR. Only BR is both.
    const RoomData::ScoredCorner far = d->GetCornerWithBestScore(nearTL, 250.0f, nearTR, 120.0f);
    EXPECT_EQ(far.score, 2);
    EXPECT_EQ(far.corner.position, (engine::Vec2{460.0f, -296.0f}));
    // Unset references count as the origin; unset distances score nothing.
    const RoomData::ScoredCorner none = d->GetCornerWithBestScore({}, {}, {}, {});
    EXPECT_EQ(none.score, 0);
    // Every corner too close: all score 0 and each can come up.
    std::set<std::pair<float, float>> seen;
    for (int i = 0; i < 60; ++i) {
        // No corner of this room is 5000 units from anything inside it, so all four tie at 0.
        // Sixty draws are plenty for each of them to come up if the tie is broken at random.
        const RoomData::ScoredCorner c = d->GetCornerWithBestScore(nearTL, 5000.0f, nearTL, 5000.0f);
        EXPECT_EQ(c.score, 0);
        seen.insert({c.corner.position.x, c.corner.position.y});
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(GenieBossLevelDataTest, APoolAtZeroFinishesTheRoomOnceAndTurnsItsStormOn)
{
    // The index 7 differs from the record's place in the list, which is 0, so the event is shown
    // to carry the given index.
    const auto d = MakeData(MakeRoom("genie_boss_1_alt", RT::two_arms), 7);
    std::vector<int> raised;
    RoomData::OnDefeatedInRoomEvent.Add([&](int i) { raised.push_back(i); });
    // A pool above zero leaves the room unfinished. The step to 0 finishes it and raises the
    // event, and the later fall to -1 must not raise it again, so one entry is expected.
    d->SetDamageLeftToTake(2.0f);
    EXPECT_FALSE(d->FinishedAction());
    d->SetDamageLeftToTake(0.0f);
    EXPECT_TRUE(d->FinishedAction());
    EXPECT_TRUE(d->isStormActivated);
    d->SetDamageLeftToTake(-1.0f);
    EXPECT_EQ(raised, std::vector<int>{7});
    // The environment follows: off while the genie is away, the storm once it is here.
    d->SetEnvironmentActive(true);
    EXPECT_TRUE(d->environmentStateMachine->IsInState(d->stormEnvironmentStateName));
    d->SetEnvironmentActive(false);
    EXPECT_TRUE(d->environmentStateMachine->IsInState(d->inactiveEnvironmentStateName));
}

TEST_F(GenieBossLevelDataTest, OpeningTheCageMakesTheCageRoomABattleAgainWithoutAnEvent)
{
    const auto cage = MakeData(MakeRoom("genie_boss_5_alt", RT::cage_locked));
    const auto other = MakeData(MakeRoom("genie_boss_4_alt", RT::elec_pair));
    // The room is finished before the handler is added, so an event from this call is not counted.
    // What is left to count is whatever the opening raises.
    cage->SetFinishedAction(true);
    int raised = 0;
    RoomData::OnDefeatedInRoomEvent.Add([&](int) { ++raised; });
    // All records are told about the opening, and only the one whose room is the locked cage
    // changes. The other keeps its type.
    for (const auto& d : list) d->OnCageOpen();
    EXPECT_FALSE(cage->FinishedAction());
    EXPECT_EQ(cage->roomType, RT::cage_unlocked);
    EXPECT_TRUE(cage->appearInRoom);
    EXPECT_EQ(cage->genieStartStateName, GenieBoss::FullStateName("CageUnlockedStart"));
    // The pool is filled again to 16, the figure for this room without the difficulty addition,
    // which is off in this test. Converting the record thus gives a battle, unlike building one of
    // type cage_unlocked from the start.
    EXPECT_FLOAT_EQ(cage->DamageLeftToTake(), 16.0f);
    EXPECT_EQ(other->roomType, RT::elec_pair);
    EXPECT_EQ(raised, 0);
}

TEST_F(GenieBossLevelDataTest, WaypointsAreGroupedByPriorityAndAMissingPriorityIsAnEmptyList)
{
    Level& room = MakeRoom("genie_boss_8_alt", RT::lamp_handle, {-2500.0f, -1056.0f, 0.0f});
    // The priorities are mixed on purpose: the two of priority 2 must keep their listed order
    // within the group, so the third entry here becomes index 1 there.
    room.m_WayPoints = {{{24.0f, -32.0f, 0.0f}, 2}, {{40.0f, -48.0f, 0.0f}, 1}, {{56.0f, -64.0f, 0.0f}, 2}};
    const auto d = MakeData(room);
    ASSERT_EQ(d->GetWaypoints(2).size(), 2u);
    // Waypoints are stored relative to the room's corner and returned in world units, 8 units
    // lower: x is -2500 + 56 = -2444 and y is -1056 - 64 - 8 = -1128.
    EXPECT_EQ(d->GetWaypoints(2)[1].position, (engine::Vec3{-2444.0f, -1128.0f, 0.0f}));
    EXPECT_EQ(d->GetWaypoints(1)[0].priority, 1);
    engine::LogCapture log;
    // A priority that no waypoint has is logged and gives an empty list, so callers must check
    // before they take an element.
    EXPECT_TRUE(d->GetWaypoints(5).empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "genie_boss_8_alt: no genie waypoints of priority 5"));
}

TEST_F(GenieBossLevelDataTest, TheSlotChoiceForcesItsFiltersAndKeepsAtLeastOneIdealCandidate)
{
    Level& room = MakeRoom("genie_boss_1_alt", RT::two_arms);
    engine::SceneObject& groupObject = world.CreateObject("slots", &room.GetObject());
    GenieBossPartSlotGroup& group = groupObject.AddComponent<GenieBossPartSlotGroup>();
    auto slotAt = [](float y, engine::Vec2 dir, int filter) {
        GenieBossPartSlot s;
        s.position = {0.0f, y, 0.0f};
        s.direction = dir;
        s.partFilter = filter;
        return s;
    };
    // Filter 1 admits part 0 and filter 2 admits part 1, so the first three slots serve one part
    // and the fourth the other. Their heights are 100 apart so that the heights to avoid can rule
    // them out one by one.
    group.partSlots = {slotAt(-100, {0, 1}, 1), slotAt(-200, {0, -1}, 1), slotAt(-300, {1, 0}, 1), slotAt(-400, {0, 1}, 2)};
    // The group joins the level before the record is built, so the record has slots to choose
    // from.
    group.JoinLevel(room);
    const auto d = MakeData(room);
    // This is a reference to the group's own list, so the flags set below reach the slots that the
    // record chooses from.
    std::vector<GenieBossPartSlot>& s = group.partSlots;

    struct Case {
        const char* what;
        int filter;
        bool ignoreDown;
        bool ignoreOccupied;
        std::vector<float> heights;
        std::vector<int> occupied;
        std::vector<int> inactive;
        std::set<int> allowed;   // indexes the answer may be; empty: none
    };
    // Downward and occupied slots are excluded outright when asked, but heights are a preference.
    // Avoiding -90 and -230 rules out the slots at -100 and -200, which are 10 and 30 away, and
    // leaves -300, which is 70 away. When all three are ruled out, one is still returned.
    const Case cases[] = {
        {"part 0: the three of its filter", 0, false, false, {}, {}, {}, {0, 1, 2}},
        {"part 1: its own slot", 1, false, false, {}, {}, {}, {3}},
        {"downward slots forced out", 0, true, false, {}, {}, {}, {0, 2}},
        {"occupied ones forced out", 0, false, true, {}, {0, 2}, {}, {1}},
        {"heights to avoid leave the third", 0, false, false, {-90.0f, -230.0f}, {}, {}, {2}},
        {"every height avoided: one stays anyway", 0, false, false, {-100.0f, -200.0f, -300.0f}, {}, {}, {0, 1, 2}},
        {"inactive slots are never chosen", 0, false, false, {}, {}, {0, 1}, {2}},
        {"no slot for the part", 5, false, false, {}, {}, {}, {}},
    };
    for (const Case& k : cases) {
        // The cases share the same slots, so both flags are reset before each case sets its own.
        for (GenieBossPartSlot& slot : s) {
            slot.occupied = false;
            slot.isActive = true;
        }
        for (int i : k.occupied) s[i].occupied = true;
        for (int i : k.inactive) s[i].isActive = false;
        // The choice among the remaining candidates is random, so one call could hit an allowed
        // slot by luck. Eight rounds make a wrong candidate more likely to show.
        for (int round = 0; round < 8; ++round) {
            RoomData::SlotRequest request(k.filter, k.ignoreDown, k.ignoreOccupied, 0.0f);
            request.idealHeightsToIgnore = k.heights;
            GenieBossPartSlot* got = nullptr;
            const bool found = d->TryGetSlot(request, got);
            EXPECT_EQ(found, !k.allowed.empty()) << k.what;
            if (!found) {
                EXPECT_EQ(got, nullptr) << k.what;
                continue;
            }
            // The answer points into the group's list, so subtracting the start of the list gives
            // the slot's index. A pointer to a copy would make this meaningless.
            EXPECT_TRUE(k.allowed.count(static_cast<int>(got - s.data()))) << k.what;
        }
    }
}

TEST_F(GenieBossLevelDataTest, TheKeyGoesToTheNearestFreeCellOfTheGrid)
{
    engine::SceneObject& gridObject = world.CreateObject("grid");
    gridObject.SetPosition(engine::Vec3{100.0f, 0.0f, 0.0f});
    TileGrid& grid = gridObject.AddComponent<TileGrid>();
    grid.CreateGrid(10, 10);
    std::vector<engine::SceneObject*> solid;
    auto fill = [&](int x, int y) {
        engine::SceneObject& o = world.CreateObject("solid");
        grid.AddGenericTile(&o, x, y);
    };
    // A 3 x 3 block of solid cells around (5, 5), and the whole row 0.
    for (int x = 4; x <= 6; ++x) {
        for (int y = 4; y <= 6; ++y) fill(x, y);
    }
    for (int x = 0; x < 10; ++x) fill(x, 0);
    struct Case {
        const char* what;
        engine::Vec3 at;
        engine::Vec3 expected;
    };
    // Cells are 8 units wide and the grid starts at x = 100, so the centre of cell (2, 2) is (120,
    // -20). From (5, 5) the first free cell is (3, 3), the ring's top-left corner. From (8, 0) the
    // answer is (7, 1), as the ring's earlier cells are solid or outside the grid.
    const Case cases[] = {
        {"a free cell keeps its own centre", {100.0f + 8 * 2 + 1, -8 * 2 - 1, 0.0f}, {100.0f + 16 + 4, -16 - 4, 0.0f}},
        {"inside the block: the first free cell of the ring", {100.0f + 8 * 5 + 4, -8 * 5 - 4, 0.0f},
         {100.0f + 8 * 3 + 4, -8 * 3 - 4, 0.0f}},
        {"on the solid row: the cell below", {100.0f + 8 * 8 + 4, -4.0f, 0.0f}, {100.0f + 8 * 7 + 4, -8 - 4, 0.0f}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(RoomData::GetClosestPositionNotInSolid(k.at, grid), k.expected) << k.what;
    }
    // Nothing free within reach: the hero's place, or the asked one without a hero.
    TileGrid& full = world.CreateObject("full").AddComponent<TileGrid>();
    full.CreateGrid(2, 2);
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) full.AddGenericTile(&world.CreateObject("solid"), x, y);
    }
    // All four cells are solid and this world has no hero, so the search falls back to the
    // position it was asked about.
    EXPECT_EQ(RoomData::GetClosestPositionNotInSolid({4.0f, -4.0f, 0.0f}, full), (engine::Vec3{4.0f, -4.0f, 0.0f}));
}

} // namespace
