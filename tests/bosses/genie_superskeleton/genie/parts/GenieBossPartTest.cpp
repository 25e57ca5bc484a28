// The genie's separate parts and their slots: the trip to a slot and the wait before emerging, the
// idle grace before a part hurts, the disappear delay, hiding on a blocked slot, and the slot groups'
// marker bits, stickers and the grid test on their second step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossArenaTemplates.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "engine/core/Templates.hpp"
#include "terrain/ObjectImporter.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"

namespace {

using Enemies::Genie_Boss::GenieBoss;
using Enemies::Genie_Boss::GenieBossPart;
using Enemies::Genie_Boss::GenieBossPartSlot;
using Enemies::Genie_Boss::GenieBossPartSlotGroup;
using RoomData = GenieBoss::GenieBossLevelData;
using RT = GenieBoss::ROOM_TYPE;

// Counts fixed steps to check when a part changes state, mostly by calling the part's
// OnFixedUpdate directly instead of running the world. The fixture builds a room, a slot group
// joined to it and a part. MoveToSlot claims a slot and takes the part from Hidden through Move
// and Appear to Idle; damage, Hide or a blocked slot sends it back to Hidden, by way of Disappear
// once it has emerged. Slot positions are world coordinates, while arm markers are local to their
// room. The grid test uses StepFixed, because that check runs on the group's own steps.
constexpr float kDt = 0.02f;

class GenieBossPartTest : public engine::test::WorldTest {
protected:
    // A fixed seed makes the draws repeat from run to run, so the exact step counts below cannot
    // vary with them.
    void SetUp() override { engine::Random::InitState(3); }
    // The event is static and outlives the world of a single test, so listeners left on it would
    // still be called in the next one.
    void TearDown() override { RoomData::OnDefeatedInRoomEvent.Clear(); }

    // A 33 x 22 room with its top-left corner at (x, y), all cells free.
    Level& MakeRoom(engine::Vec3 at = {-2500.0f, -352.0f, 0.0f})
    {
        engine::SceneObject& o = world.CreateObject("genie_boss_3_alt");
        o.SetPosition(at);
        Level& level = o.AddComponent<Level>();
        level.m_LevelName = "genie_boss_3_alt";
        level.m_GenieBossRoomType = static_cast<int>(RT::two_arms);
        level.CreateGrid(33, 22);
        return level;
    }
    // Slots go in before JoinLevel, so the group is complete when it joins the room. The vector is
    // moved into the group, and tests then work through references into g.partSlots, since
    // changing their own copy would have no effect.
    GenieBossPartSlotGroup& MakeGroup(Level& room, engine::Vec3 at, std::vector<GenieBossPartSlot> slots)
    {
        engine::SceneObject& o = world.CreateObject("slot group", &room.GetObject());
        o.SetPosition(at);
        auto& g = o.AddComponent<GenieBossPartSlotGroup>();
        g.partSlots = std::move(slots);
        g.JoinLevel(room);
        return g;
    }
    static GenieBossPartSlot Slot(engine::Vec3 at, engine::Vec3 enter, engine::Vec2 dir)
    {
        GenieBossPartSlot s;
        s.position = at;
        s.enterPosition = enter;
        s.direction = dir;
        // Bit 0, so a slot made here has a non-empty filter. The marker test resets it to 0 to see
        // only the bits that SetUp adds.
        s.partFilter = 1;
        return s;
    }
    // A part with one hittable collider and one hurting trigger, initialised without a boss.
    GenieBossPart& MakePart(engine::Vec3 at = {0.0f, 0.0f, 0.0f})
    {
        engine::SceneObject& o = world.CreateObject("arm");
        o.SetPosition(at);
        auto& part = o.AddComponent<GenieBossPart>();
        part.id = "attacking arm";
        body = &world.CreateObject("arm body", &o);
        hitBox = &world.CreateObject("arm collider", &o);
        trigger = &world.CreateObject("arm trigger", &o);
        // The objects are handed over before Init, which is what switches them off. Assigned
        // later, they would keep the active state they were created with.
        part.toggleObject = body;
        part.solidColliderObjects = {hitBox};
        part.attackTriggerObjects = {trigger};
        part.Init(nullptr, nullptr);
        return part;
    }
    static bool In(const GenieBossPart& p, std::string_view key) { return p.IsInPartState(key); }
    // Steps first and looks afterwards, so the result is the 1-based number of the step that
    // reached the state, and a part already in it still uses one step. The limit of 400 steps is 8
    // seconds; -1 means the state never came, which the callers' comparisons with positive numbers
    // turn into a failure.
    static int StepsUntil(GenieBossPart& p, std::string_view key, int limit = 400)
    {
        for (int i = 1; i <= limit; ++i) {
            p.OnFixedUpdate(kDt);
            if (In(p, key)) return i;
        }
        return -1;
    }

    // These three point at the objects of the latest MakePart call. Parts that a test creates by
    // itself leave them unchanged.
    engine::SceneObject* body = nullptr;
    engine::SceneObject* hitBox = nullptr;
    engine::SceneObject* trigger = nullptr;
};

TEST_F(GenieBossPartTest, APartStartsHiddenWithItsBodyCollidersAndTriggersOff)
{
    GenieBossPart& part = MakePart();
    EXPECT_TRUE(In(part, GenieBossPart::Hidden::Key));
    EXPECT_FALSE(part.IsVisible());
    EXPECT_FALSE(body->ActiveSelf());
    EXPECT_FALSE(hitBox->ActiveSelf());
    EXPECT_FALSE(trigger->ActiveSelf());
}

TEST_F(GenieBossPartTest, ATripWaitsTenStepsAtTheEntryPointAndFiresEntryEffectsOnlyFromAnotherGroup)
{
    struct Case {
        const char* what;
        // The entry point is at x = 100, so 90 is 10 units away and arrives on step 1, while 260
        // is 160 away and arrives on step 10. Ten waiting steps follow in both cases, giving 11
        // and 20.
        float startX;       // the part's start, on the entry point's row
        bool fromSameGroup;
        int appearStep;     // steps in Move until Appear
        int effects;
    };
    // 800 units/s is 16 per step: 160 units away arrive on step 10 (the last one lands within 16).
    const Case cases[] = {
        {"already within 16 units", 90.0f, false, 11, 1},
        {"from afar", 260.0f, false, 20, 1},
        {"within its own group", 260.0f, true, 20, 0},
    };
    for (const Case& k : cases) {
        Level& room = MakeRoom();
        // The first slot of this group is the destination; the second is the starting claim for
        // the case that stays within one group. Which group the previous slot belongs to is what
        // decides whether the entry effects fire.
        GenieBossPartSlotGroup& a = MakeGroup(room, {0.0f, 0.0f, 0.0f},
                                              {Slot({100, 32, 0}, {100, 0, 0}, {0, 1}), Slot({300, 32, 0}, {300, 0, 0}, {0, 1})});
        GenieBossPartSlotGroup& b = MakeGroup(room, {400.0f, 0.0f, 0.0f}, {Slot({500, 32, 0}, {500, 0, 0}, {0, 1})});
        GenieBossPart& part = MakePart({k.startX, 0.0f, 0.0f});
        // Start out holding a slot of the same group, or of the other group.
        part.MoveToSlot(k.fromSameGroup ? a.partSlots[1] : b.partSlots[0]);
        int effects = 0;
        // Attached after the first move, and only to the destination slot, so the starting claim
        // cannot add to the count.
        a.partSlots[0].onGenieEnterEffects.Add([&](bool) { ++effects; });
        // Put back on the start point, so the distance travelled is the one in the table whatever
        // the first MoveToSlot did to the position.
        part.GetObject().SetPosition({k.startX, 0.0f, 0.0f});
        part.MoveToSlot(a.partSlots[0]);
        // The claim changes hands inside MoveToSlot, before any step: the new slot is taken and
        // the old one is free again while the part has yet to travel.
        EXPECT_TRUE(a.partSlots[0].occupied) << k.what;
        EXPECT_FALSE((k.fromSameGroup ? a.partSlots[1] : b.partSlots[0]).occupied) << k.what;
        EXPECT_EQ(StepsUntil(part, GenieBossPart::Appear::Key), k.appearStep) << k.what;
        EXPECT_EQ(effects, k.effects) << k.what;
        EXPECT_TRUE(part.IsVisible()) << k.what;
        // Emerged at the slot's point, up axis along its facing.
        EXPECT_FLOAT_EQ(part.GetObject().Position().x, 100.0f) << k.what;
        EXPECT_FLOAT_EQ(part.GetObject().Position().y, 32.0f) << k.what;
        EXPECT_TRUE(part.IsPointingInDirection({0, 1, 0})) << k.what;
        EXPECT_FALSE(part.IsPointingInDirection({1, 0, 0})) << k.what;
    }
}

TEST_F(GenieBossPartTest, AnIdlePartHurtsOnlyFromItsTenthIdleStepAndSinksAfterDamage)
{
    Level& room = MakeRoom();
    GenieBossPartSlotGroup& g = MakeGroup(room, {}, {Slot({0, 16, 0}, {0, 0, 0}, {0, 1})});
    GenieBossPart& part = MakePart();
    part.MoveToSlot(g.partSlots[0]);
    ASSERT_EQ(StepsUntil(part, GenieBossPart::Idle::Key), 12);   // 11 in Move, then the finished appear
    // From the moment it idles the part can be hit, nine steps before its own trigger comes on.
    EXPECT_TRUE(hitBox->ActiveSelf());
    // The trigger stays off for idle steps 1 to 9 and is on from step 10, 0.2 seconds in. The loop
    // runs on to step 12 to see that it then stays on.
    for (int step = 1; step <= 12; ++step) {
        part.OnFixedUpdate(kDt);
        EXPECT_EQ(trigger->ActiveSelf(), step >= 10) << "idle step " << step;
    }
    int damageEvents = 0;
    part.onDamageDealt.Add([&] { ++damageEvents; });
    // Raises the event, enters Disappear and switches the trigger off within the call, so the
    // checks below need no step in between.
    part.OnDamageDealt();
    EXPECT_EQ(damageEvents, 1);
    EXPECT_TRUE(In(part, GenieBossPart::Disappear::Key));
    EXPECT_FALSE(trigger->ActiveSelf());
    // No boss, no room still holding out: the short delay; not hittable from delay + 8, gone after.
    for (int step = 1; step <= 10; ++step) {
        // Checked before the step is taken, so together with the check after the loop it fixes
        // Hidden at exactly the tenth step. The short delay is 1 step, which puts the loss of the
        // hit box at 1 + 8 = 9.
        EXPECT_FALSE(In(part, GenieBossPart::Hidden::Key)) << "disappear step " << step;
        part.OnFixedUpdate(kDt);
        EXPECT_EQ(hitBox->ActiveSelf(), step < 9) << "disappear step " << step;
    }
    EXPECT_TRUE(In(part, GenieBossPart::Hidden::Key));
    EXPECT_TRUE(g.partSlots[0].occupied);   // hiding on its own keeps the claim
    EXPECT_FALSE(body->ActiveSelf());
}

TEST_F(GenieBossPartTest, TheDisappearAnimationWaitsTwelveStepsOnlyForAHitPartInARoomStillHoldingOut)
{
    Level& room = MakeRoom();
    std::vector<std::shared_ptr<RoomData>> list;
    // The list is declared before the room data that receives its address, and so is destroyed
    // after it.
    auto data = std::make_shared<RoomData>(room, 0, &list, nullptr);
    list.push_back(data);
    GenieBoss& boss = world.CreateObject("genie").AddComponent<GenieBoss>();
    boss.curLevelData = data.get();

    struct Case {
        const char* what;
        bool flag;
        bool hit;
        float damageLeft;
        int animStep;
    };
    const Case cases[] = {
        {"hit, flagged, room holding out", true, true, 5.0f, 12},
        {"hit, flagged, the hit finished the room", true, true, 0.0f, 1},
        {"hit but not flagged", false, true, 5.0f, 1},
        {"flagged but hidden by a state", true, false, 5.0f, 1},
    };
    for (const Case& k : cases) {
        GenieBossPartSlotGroup& g = MakeGroup(room, {}, {Slot({0, 16, 0}, {0, 0, 0}, {0, 1})});
        engine::SceneObject& o = world.CreateObject("arm");
        auto& part = o.AddComponent<GenieBossPart>();
        // The long wait needs three things at once: this flag, a hit, and damage still left in the
        // boss's current room. Each of the last three cases takes away one of them and gets the
        // animation on step 1.
        part.delayDisappearWhenHitAndNotDefeated = k.flag;
        part.Init(nullptr, &boss);
        part.MoveToSlot(g.partSlots[0]);
        ASSERT_GT(StepsUntil(part, GenieBossPart::Idle::Key), 0) << k.what;
        // Set once the part is idle and before the hit, so the room's remaining damage is already
        // in place when the part starts to disappear.
        data->SetDamageLeftToTake(k.damageLeft);
        int animAt = -1;
        int step = 0;
        // The listener reads step by reference. It is still 0 during the call that starts the
        // disappearing, so an animation begun at once would record 0 and not pass for the expected
        // 1.
        part.onStartDisappearAnim.Add([&] { animAt = step; });
        if (k.hit) {
            part.OnDamageDealt();
        } else {
            part.Hide(false);
        }
        ASSERT_TRUE(In(part, GenieBossPart::Disappear::Key)) << k.what;
        // Stops as soon as the animation has started. Thirty steps leave room beyond the longest
        // wait of 12, and if nothing starts, animAt stays -1 and the comparison fails.
        for (step = 1; step <= 30 && animAt < 0; ++step) part.OnFixedUpdate(kDt);
        EXPECT_EQ(animAt, k.animStep) << k.what;
    }
    // The room data is a local and dies before the fixture's world does, so the boss must not keep
    // a pointer to it while it is being torn down.
    boss.curLevelData = nullptr;
}

TEST_F(GenieBossPartTest, ABlockedSlotSendsItsPartAwayWhileHideRulesFollowTheState)
{
    Level& room = MakeRoom();
    GenieBossPartSlotGroup& g = MakeGroup(room, {}, {Slot({0, 16, 0}, {0, 0, 0}, {0, 1})});
    GenieBossPart& part = MakePart();
    part.MoveToSlot(g.partSlots[0]);
    ASSERT_GT(StepsUntil(part, GenieBossPart::Idle::Key), 0);
    g.BlockSlots();
    // Blocking the group does not move the part by itself; the part reacts on its own next step.
    // The claim survives this, because only Hide(true) or a move to another slot gives it up.
    part.OnFixedUpdate(kDt);
    EXPECT_TRUE(In(part, GenieBossPart::Disappear::Key));
    EXPECT_TRUE(g.partSlots[0].occupied);
    part.Hide(true);   // already going: only the claim is dropped
    EXPECT_TRUE(In(part, GenieBossPart::Disappear::Key));
    EXPECT_FALSE(g.partSlots[0].occupied);
    EXPECT_EQ(part.CurrentSlot(), nullptr);

    // Hidden while still underground: no disappearing, straight to Hidden.
    g.UnblockSlots();
    part.MoveToSlot(g.partSlots[0]);
    // One step leaves the part in Move, still waiting underground at the entry point, where there
    // is nothing to animate away.
    part.OnFixedUpdate(kDt);
    part.Hide(false);
    EXPECT_TRUE(In(part, GenieBossPart::Hidden::Key));
    EXPECT_TRUE(g.partSlots[0].occupied);

    // Before Init nothing answers.
    engine::SceneObject& o = world.CreateObject("loose arm");
    auto& loose = o.AddComponent<GenieBossPart>();
    int hurt = 0;
    loose.onHurt.Add([&](GenieBossPart::PartTakeHitData&) { ++hurt; });
    GenieBossPart::PartTakeHitData hit;
    // None of the three calls may do anything without Init: no event is raised and hasBeenHit
    // stays false.
    loose.OnHit(hit);
    loose.OnDamageDealt();
    loose.Hide(false);
    EXPECT_EQ(hurt, 0);
    EXPECT_FALSE(loose.hasBeenHit);
}

TEST_F(GenieBossPartTest, ArmMarkersWithinSixteenUnitsSetFilterBitsAndStickersBlockTheirFacing)
{
    struct Case {
        const char* what;
        engine::Vec3 marker;   // room-local, at the editor tile's top
        int priority;
        bool belongs;
    };
    // The group stands at local (200, -100); a marker's tile middle is 8 below the marker.
    const Case cases[] = {
        {"on the group", {200.0f, -92.0f, 0.0f}, 3, true},
        {"16 right", {216.0f, -92.0f, 0.0f}, 1, true},
        {"16 below", {200.0f, -108.0f, 0.0f}, 2, true},
        {"16.5 left", {183.5f, -92.0f, 0.0f}, 4, false},
        {"16.5 above", {200.0f, -75.5f, 0.0f}, 5, false},
        {"priority 33 wraps to bit 1", {200.0f, -92.0f, 0.0f}, 33, true},
    };
    for (const Case& k : cases) {
        Level& room = MakeRoom();
        const engine::Vec3 origin = room.GetObject().Position();
        room.m_GenieBossArmWayPoints.push_back({k.marker, k.priority});
        // The same point serves as a filter marker and as a sticker against facing up, so one
        // table checks the reach of both.
        room.m_GenieBossArmNoUpPoints.push_back(k.marker);
        GenieBossPartSlotGroup& g = MakeGroup(room, origin + engine::Vec3{200.0f, -100.0f, 0.0f},
                                              {Slot({}, {}, {0, 1}), Slot({}, {}, {0, -1})});
        // Slot() presets bit 0, which would otherwise mix with the bits taken from the markers.
        for (GenieBossPartSlot& s : g.partSlots) s.partFilter = 0;
        g.SetUp();
        // The shift wraps at 32, so priority 33 gives 1 << 1 = 2, the same bit as priority 1.
        const int bit = 1 << (k.priority % 32);
        EXPECT_EQ(g.partSlots[0].partFilter, k.belongs ? bit : 0) << k.what;
        EXPECT_EQ(g.partSlots[1].partFilter, k.belongs ? bit : 0) << k.what;
        EXPECT_EQ(g.partSlots[0].isBlockedBySticker, k.belongs) << k.what;   // faces up
        EXPECT_FALSE(g.partSlots[1].isBlockedBySticker) << k.what;
    }
}

TEST_F(GenieBossPartTest, TheGridTestRunsOnTheGroupsSecondStepAndWallsInSlotsFacingFilledOrOutsideCells)
{
    Level& room = MakeRoom();
    const engine::Vec3 o = room.GetObject().Position();
    TileGrid& grid = *room.FrontGrid();
    // A water stopper 20 units above the slot at local (100, -200): cell (12, 22).
    grid.SetProperty(12, 22, 1u);
    struct Case {
        const char* what;
        engine::Vec3 local;
        engine::Vec2 dir;
        bool blocked;
    };
    const Case cases[] = {
        {"open room", {200.0f, -200.0f, 0.0f}, {0.0f, 1.0f}, false},
        {"a flagged cell in front", {100.0f, -200.0f, 0.0f}, {0.0f, 1.0f}, true},
        {"the flagged cell behind it", {100.0f, -200.0f, 0.0f}, {0.0f, -1.0f}, false},
        {"facing out of the room's left edge", {10.0f, -200.0f, 0.0f}, {-1.0f, 0.0f}, true},
        {"facing out of the room's top", {200.0f, -10.0f, 0.0f}, {0.0f, 1.0f}, true},
        {"a zero facing samples only its own point", {8.0f, -200.0f, 0.0f}, {0.0f, 0.0f}, false},
        {"an unnormalised facing", {200.0f, -200.0f, 0.0f}, {0.0f, 5.0f}, false},
    };
    std::vector<GenieBossPartSlot> slots;
    // The slots follow the order of the table, and the checks below pair them by index.
    for (const Case& k : cases) slots.push_back(Slot(o + k.local, o + k.local, k.dir));
    GenieBossPartSlotGroup& g = MakeGroup(room, o, slots);
    // The world is stepped here, not a part, since the group counts its own steps: nothing is
    // blocked after the first, and the result is there after the second.
    StepFixed(1);
    for (const GenieBossPartSlot& s : g.partSlots) EXPECT_FALSE(s.isBlockedOnGrid) << "before the second step";
    StepFixed(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(g.partSlots[i].isBlockedOnGrid, cases[i].blocked) << cases[i].what;
        // No sticker or BlockSlots call is involved in this room, so the grid result alone decides
        // whether a slot is active.
        EXPECT_EQ(g.partSlots[i].IsActive(), !cases[i].blocked) << cases[i].what;
    }
    // Only once: filling the grid later walls nothing in.
    grid.SetProperty(25, 22, 1u);
    StepFixed(5);
    EXPECT_FALSE(g.partSlots[0].isBlockedOnGrid);
}

TEST_F(GenieBossPartTest, AGroupWithNoSlotIsNamedAndOnlyJoinsItsRoomOnce)
{
    Level& room = MakeRoom();
    // Created before the group, so that an error reported while the group joins is captured too.
    engine::LogCapture log;
    GenieBossPartSlotGroup& g = MakeGroup(room, {}, {});
    g.JoinLevel(room);
    ObjectImporter::INIT_DATA again;
    again.level = &room;
    // The third way in after MakeGroup and the direct JoinLevel. The room's list must still hold
    // the group once.
    g.OnInit(again);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "genie part slot group 'slot group' in genie_boss_3_alt has no slot"));
    EXPECT_EQ(GenieBossPartSlotGroup::InLevel(&room).size(), 1u);
}

TEST_F(GenieBossPartTest, AChunksSlotCellStandsOnTheEdgeOfTheSurfaceBehindItMovesWithItsRoomAndTakesTheArmMarkersOnIt)
{
    Enemies::Genie_Boss::GenieBossArenaTemplates::Register();
    struct Case {
        const char* name;
        engine::Vec2 facing;
    };
    const Case cases[] = {
        {"genie_boss_part_slot_up", {0.0f, 1.0f}},
        {"genie_boss_part_slot_down", {0.0f, -1.0f}},
        {"genie_boss_part_slot_left", {-1.0f, 0.0f}},
        {"genie_boss_part_slot_right", {1.0f, 0.0f}},
    };
    for (const Case& k : cases) {
        Level& room = MakeRoom();
        // An arm marker on the cell (13, 13): the vulnerable arm's index 0, the attacking arm's 1.
        room.m_GenieBossArmWayPoints.push_back({engine::Vec3{16.0f * 13 + 8.0f, -16.0f * 13, 0.0f}, 1});
        engine::SceneObject& o = engine::Templates::Instantiate(k.name, {}, &room.GetObject());
        // The middle of cell (13, 13) is local (216, -216). The marker above is at the tile's top,
        // (216, -208), and its middle 8 below falls on the same point, so it belongs to this
        // group.
        const engine::Vec3 cell = room.GetObject().Position() + engine::Vec3{16.0f * 13 + 8.0f, -16.0f * 13 - 8.0f, 0.0f};
        o.SetPosition(cell);
        ObjectImporter* importer = o.GetComponent<ObjectImporter>();
        ASSERT_NE(importer, nullptr) << k.name;
        // Raises the init event by hand with the cell's data; the group and its slot are expected
        // in the room straight afterwards.
        importer->m_InitEvent.Invoke(ObjectImporter::INIT_DATA{k.name, &room, 13, 13, 0, false});
        ASSERT_EQ(GenieBossPartSlotGroup::InLevel(&room).size(), 1u) << k.name;
        GenieBossPartSlotGroup& g = *GenieBossPartSlotGroup::InLevel(&room)[0];
        ASSERT_EQ(g.partSlots.size(), 1u) << k.name;
        // A reference into the group, so the checks after SetUp read the updated slot and not an
        // earlier copy.
        GenieBossPartSlot& slot = g.partSlots[0];
        const engine::Vec3 d{k.facing.x, k.facing.y, 0.0f};
        // For the slot facing up, the cell's middle at local y -216 gives an emerging point at
        // -224, the cell's lower edge, and an entry point at -248, 24 units further into the
        // surface.
        EXPECT_NEAR((slot.position - (cell - d * 8.0f)).Length(), 0.0f, 1e-4f) << k.name;
        EXPECT_NEAR((slot.enterPosition - (cell - d * 32.0f)).Length(), 0.0f, 1e-4f) << k.name;
        EXPECT_EQ(slot.Direction().x, k.facing.x) << k.name;
        EXPECT_EQ(slot.Direction().y, k.facing.y) << k.name;
        // The arena builds a room, then moves it to its place: the slot goes with it before its
        // first step reads it.
        const engine::Vec3 shift{-3028.0f, -352.0f, 0.0f};
        room.GetObject().SetPosition(room.GetObject().Position() + shift);
        g.SetUp();
        EXPECT_EQ(slot.partFilter, 1 << 1) << k.name;
        // The tolerance is wider than before the move: around x = -5312 neighbouring floats lie
        // about 0.0005 apart, so a single rounding step would already exceed 1e-4.
        EXPECT_NEAR((slot.position - (cell + shift - d * 8.0f)).Length(), 0.0f, 1e-3f) << k.name;
        EXPECT_NEAR((slot.enterPosition - (cell + shift - d * 32.0f)).Length(), 0.0f, 1e-3f) << k.name;
        engine::DestroyImmediate(&room.GetObject());
    }
}

} // namespace
