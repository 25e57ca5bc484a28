/*
 * Drives ambush doors, their triggers and the key doors step by step and checks the state they
 * leave in the room and the stage. A door comes from a template, joins its room through
 * ApplyInitData and gets its start in the next fixed step. Close then moves the leaf and counts up
 * to the ambush; Open plays the lock's animation, whose end lets the leaf run back. DoorTest
 * answers the link tables with fakes or leaves them bare, while InstalledDoorTest runs
 * DoorsInstall so that the same calls reach the camera, the object pool and the level. The room
 * and the stage's lists are shared within a test, so looping tests clear them between cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/links/LinkLedger.hpp"
#include "stage/SessionFixture.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/SimpleBackgroundFilter.hpp"
#include "levelgen/dressing/Ambush.hpp"
#include "stage/doors/Door.hpp"
#include "stage/doors/DoorLinks.hpp"
#include "stage/doors/DoorTrigger.hpp"
#include "stage/doors/DoorsInstall.hpp"
#include "stage/doors/PathDoor.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/AddTileProperty.hpp"

namespace {

// An enemy with just enough answers for the stage to count it: a level, and whether it takes part
// in ambushes. The remaining members return plain defaults or do nothing.
class DoorEnemy : public engine::Component, public IStageEnemy {
public:
    Level* level = nullptr;
    bool ambush = true;

    engine::Component& EnemyComponent() override { return *this; }
    Level* OwnLevel() const override { return level; }
    // The same level as OwnLevel, so the enemy counts for its room whichever of the two is asked.
    Level* CurrentLevel() const override { return level; }
    bool IsBoss() const override { return false; }
    bool IsHidden() const override { return false; }
    bool IsImmuneToKillAll() const override { return false; }
    bool WorksInAmbush() const override { return ambush; }
    engine::Vec2 CenterOffset() const override { return {}; }
    void SetKnockbackValueOnDeath(float) override {}
    void TakeSweepHit(float, bool) override {}
    void RemoveSafely() override {}

protected:
    void OnDestroy() override
    {
        // Takes itself off the stage's list, which would otherwise keep an enemy that no longer
        // exists and count it in the next case. The stage may be gone first when the world is torn
        // down, hence the test for null.
        if (StageController* stage = StageController::Instance()) stage->RemoveEnemyFromList(*this);
    }
};

class DoorTest : public SessionTest {
protected:
    DoorTest()
    {
        // The links are cleared before anything is created, so a test sees just the answers it
        // sets itself. The templates must be registered before MakeDoor or MakeTrigger can
        // instantiate them.
        DoorLinks::Reset();
        AmbushLinks::Reset();
        PathDoorLinks::Reset();
        Door::RegisterTemplates();
        DoorTrigger::RegisterTemplate();
        PathDoor::RegisterTemplate();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        room = &MakeLevel({0.0f, 0.0f}, "Level ambush(0)");
        room->m_Width = 20;
        room->m_Height = 12;
        // The lambda holds this fixture, so the link must not outlive it; the destructor resets
        // the table.
        AmbushLinks::Get().fadeInFilter = [this] { ++filterFadeIns; };
    }
    ~DoorTest() override
    {
        DoorLinks::Reset();
        AmbushLinks::Reset();
        PathDoorLinks::Reset();
        StageController::ResetGameFromStart(false, false, true, false, false);
    }

    // The direction is set between instantiating and placing, because the door reads it
    // afterwards. On return the door is already in the room's m_AmbushDoors, but its start has not
    // run, so tests that move it take one fixed step first.
    Door& MakeDoor(bool small = false, bool horizontal = false)
    {
        engine::SceneObject& object =
            engine::Templates::Instantiate(std::string(small ? Door::kSmallTemplateName : Door::kTemplateName));
        object.SetPosition(engine::Vec3{80.0f, -100.0f, 0.0f});
        Door& door = *object.GetComponent<Door>();
        door.m_IsHorizontal = horizontal;
        object.GetComponent<ObjectImporter>()->ApplyInitData({"Door", room, 5, 6, 0, false});
        return door;
    }

    // Uses the room member as it is at the time of the call; a test that works on another level
    // points room at it first.
    DoorEnemy& AddEnemy(bool ambush)
    {
        DoorEnemy& enemy = world.CreateObject("enemy").AddComponent<DoorEnemy>();
        enemy.level = room;
        enemy.ambush = ambush;
        stage->AddEnemyToList(enemy);
        return enemy;
    }

    // Placing the trigger does not yet tie it to the room: m_DoorTrigger is checked after a fixed
    // step.
    DoorTrigger& MakeTrigger()
    {
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(DoorTrigger::kTemplateName));
        object.GetComponent<ObjectImporter>()->ApplyInitData({"Door_trigger", room, 3, 6, 0, false});
        return *object.GetComponent<DoorTrigger>();
    }

    StageController* stage = nullptr;
    Level* room = nullptr;
    int filterFadeIns = 0;
};

TEST_F(DoorTest, PlacementJoinsTheLevelAndOnlyABigDoorMakesAnAmbushRoom)
{
    // The small door goes first, because the flag set by the big one stays on the room and would
    // hide what the small one does.
    MakeDoor(true);
    EXPECT_EQ(room->m_AmbushDoors.size(), 1u);
    EXPECT_FALSE(room->m_IsAmbushRoom);
    MakeDoor(false);
    EXPECT_EQ(room->m_AmbushDoors.size(), 2u);
    EXPECT_TRUE(room->m_IsAmbushRoom);
}

TEST_F(DoorTest, TheTriggerClosesTheRoomOnlyWhenAnEnemyWorksInAmbushes)
{
    struct Case {
        std::vector<bool> enemies;   // works in ambush, per enemy
        bool closes;
    };
    // One enemy that works in ambushes is enough, as {false, true} shows. An empty room and a room
    // of enemies that do not take part both leave the door open.
    const Case cases[] = {{{}, false}, {{false}, false}, {{false, false}, false}, {{false, true}, true}, {{true}, true}};
    for (const Case& c : cases) {
        // The room is shared by the cases, so the list is emptied by hand before the next door is
        // placed.
        room->m_AmbushDoors.clear();
        Door& door = MakeDoor();
        DoorTrigger& trigger = MakeTrigger();
        std::vector<DoorEnemy*> made;
        for (bool ambush : c.enemies) made.push_back(&AddEnemy(ambush));
        StepFixed();
        EXPECT_EQ(room->m_DoorTrigger.Get(), &trigger.GetObject());
        // Called directly in place of the hero's contact, so the result depends on the enemies and
        // not on collision.
        trigger.HeroEntered();
        EXPECT_EQ(door.IsClosing(), c.closes) << c.enemies.size();
        EXPECT_EQ(door.IsOpen(), !c.closes);
        for (DoorEnemy* e : made) engine::Destroy(&e->GetObject());
        engine::Destroy(&door.GetObject());
        engine::Destroy(&trigger.GetObject());
        // Carries out the deferred destroys, so the enemies leave the stage's list before the next
        // case counts them.
        StepFixed();
    }
}

TEST_F(DoorTest, TheAmbushStartsFortyFiveStepsAfterClosingBegins)
{
    Door& door = MakeDoor();
    StepFixed();
    door.Close();
    // The counter starts at 1 and reaches 45 on the 44th step.
    StepFixed(43);
    // The counter stands at 44 here, 1 plus 43 steps, one short of the mark.
    EXPECT_FALSE(room->m_AmbushIsActivated);
    StepFixed();
    EXPECT_TRUE(room->m_AmbushIsActivated);
    EXPECT_EQ(filterFadeIns, 1);
    // The counter falls back to 0 when the ambush starts, so 0 means that no ambush start is
    // pending.
    EXPECT_EQ(door.m_WaitForActivateAnimsTimer, 0);
    // A second close while closed changes nothing.
    door.Close();
    EXPECT_EQ(door.m_WaitForActivateAnimsTimer, 0);
}

TEST_F(DoorTest, TheLeafStopsOnlyAfterPassingItsMark)
{
    struct Case {
        bool horizontal;
        float start;       // the leaf's local x (sideways) or y (dropping)
        int stepsToClose;  // fixed steps until the door is closed
    };
    // The leaf moves 4 units a step and stops only once it is beyond its mark, after which it is
    // put back on it. From 37 it reaches 41, goes on to 45 and is set to 41, which takes two
    // steps; from 38 it is at 42 after one. Dropping works the same way around -56.
    const Case cases[] = {
        {true, 37.0f, 2},    // 41 exactly: one more step before it is put at 41
        {true, 38.0f, 1},    // 42 is past 41
        {true, 33.0f, 3},
        {false, -52.0f, 2},  // -56 exactly moves on too
        {false, -53.0f, 1},
    };
    for (const Case& c : cases) {
        Door& door = MakeDoor(false, c.horizontal);
        StepFixed();
        engine::SceneObject& leaf = *door.m_MovingPart.Get();
        // Set after the start step and before closing, so the start cannot overwrite the chosen
        // position.
        leaf.SetLocalPosition(c.horizontal ? engine::Vec3{c.start, 0.0f, 10.0f} : engine::Vec3{0.0f, c.start, 10.0f});
        door.Close();
        for (int i = 1; i < c.stepsToClose; ++i) {
            // Checked on each step before the last, so a door that shuts a step early fails as
            // well as one that shuts late.
            StepFixed();
            EXPECT_FALSE(door.IsClosed()) << c.start << " step " << i;
        }
        StepFixed();
        EXPECT_TRUE(door.IsClosed()) << c.start;
        const engine::Vec3 p = leaf.LocalPosition();
        if (c.horizontal) EXPECT_FLOAT_EQ(p.x, Door::kClosedX); else EXPECT_FLOAT_EQ(p.y, Door::kClosedY);
        engine::Destroy(&door.GetObject());
        StepFixed();
    }
}

TEST_F(DoorTest, OpeningCompletesTheAmbushAndRunsBackToOpen)
{
    struct Case {
        bool byEscape;
        bool horizontal;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}}) {
        room->m_AmbushDoors.clear();
        // Both flags stay on the room after a completed ambush, so they are cleared by hand to let
        // the next case run a new one.
        room->AmbushIsCompleted = false;
        room->m_AmbushIsActivated = false;
        Door& door = MakeDoor(false, c.horizontal);
        Door& other = MakeDoor(true, c.horizontal);
        StepFixed();
        Door::CloseAll(*room);
        // The ambush starts on the 44th step after closing, so 60 steps cover that and the leaf's
        // way down.
        StepFixed(60);
        ASSERT_TRUE(door.IsClosed());
        ASSERT_TRUE(room->m_AmbushIsActivated);
        // Both routes must act on the whole room: Escape is called on one door, yet the other has
        // to open as well.
        if (c.byEscape) door.Escape(); else Door::OpenAll(*room);
        EXPECT_TRUE(room->AmbushIsCompleted);
        EXPECT_TRUE(door.IsOpening());
        EXPECT_TRUE(other.IsOpening());
        // Stands in for the end of the lock's animation, which the leaf waits for before it runs
        // back.
        door.OnLockReleased();
        other.OnLockReleased();
        StepFixed(200);
        EXPECT_TRUE(door.IsOpen());
        EXPECT_FALSE(door.IsClosed());
        EXPECT_FALSE(door.IsOpening());
        engine::Destroy(&door.GetObject());
        engine::Destroy(&other.GetObject());
        StepFixed();
    }
}

TEST_F(DoorTest, TheLocksReleaseRunsTheOpeningThroughToTheEnd)
{
    struct Case {
        bool small;
        bool mirrored;
        float debrisSpeedY;
        float explosionX;   // the first burst's sideways speed; none for a small door
    };
    const Case cases[] = {{false, false, 350.0f, -60.0f}, {false, true, 350.0f, 60.0f}, {true, false, 180.0f, 0.0f}};
    for (const Case& c : cases) {
        room->m_AmbushDoors.clear();
        room->AmbushIsCompleted = false;
        room->m_AmbushIsActivated = false;
        // Mirroring the room turns the sideways direction of the bursts round; the rows with and
        // without it expect 60 and -60 for the first one.
        room->m_FlippedX = c.mirrored;
        std::vector<engine::Vec2> bursts;
        // Set anew for each case, because it writes into this iteration's own list.
        DoorLinks::Get().spawnMoving = [&bursts](std::string_view name, engine::Vec3, engine::Vec2 velocity) {
            EXPECT_EQ(name, "explosion standard");
            bursts.push_back(velocity);
        };
        Door& door = MakeDoor(c.small);
        StepFixed();
        Door::CloseAll(*room);
        // Longer than the 44 steps to the ambush, so that the eyes' animation has time to finish
        // too.
        StepFixed(100);
        ASSERT_TRUE(door.IsClosed());
        // The eyes shone once the ambush started, and went out at the end of their animation.
        EXPECT_FALSE(door.m_EyesShine.Get()->ActiveSelf());

        // Recording starts after the door has shut, so the count below holds just the draws made
        // by the opening.
        engine::RandomDrawRecorder draws;
        door.Open(true);
        EXPECT_TRUE(door.m_Lock.Get()->ActiveSelf());
        int steps = 0;
        // The timer leaves 0 when the lock's animation ends. The limit of 100 steps turns an
        // animation that never ends into a failure instead of an endless loop.
        while (door.m_WaitForOpenTimer == 0 && steps < 100) {
            StepFixed();
            ++steps;
        }
        ASSERT_EQ(door.m_WaitForOpenTimer, 1) << "the lock's animation never ended";
        EXPECT_FALSE(door.m_Lock.Get()->ActiveSelf());
        // Two draws: the opening thud's side (-1 or 0), then the lock piece's sideways speed.
        ASSERT_EQ(draws.Count(), 2);
        EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(draws.Draws()[0].a, -1.0);
        EXPECT_EQ(draws.Draws()[0].b, 1.0);
        EXPECT_EQ(draws.Draws()[1].kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_EQ(draws.Draws()[1].a, -70.0);
        EXPECT_EQ(draws.Draws()[1].b, 70.0);
        engine::SceneObject* debris = world.Find(std::string(Door::kLockDebrisTemplateName) + "(Clone)");
        ASSERT_NE(debris, nullptr);
        const engine::Rigidbody* body = debris->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->Velocity().x, static_cast<float>(draws.Draws()[1].result));
        EXPECT_NEAR(body->Velocity().y, c.debrisSpeedY, 10.0f);   // one physics step of fall may have run
        // The debris is found by name, so this one has to go before the next case looks for its
        // own.
        engine::Destroy(debris);
        // The step count runs on from the loop above, so 400 limits the whole opening and not just
        // the leaf's way back.
        while (!door.IsOpen() && steps < 400) {
            StepFixed();
            ++steps;
        }
        ASSERT_TRUE(door.IsOpen()) << c.small;
        if (c.small) {
            EXPECT_TRUE(bursts.empty());
        } else {
            ASSERT_EQ(bursts.size(), 4u);
            // The table gives the first burst and the others mirror it. With -60, t is -1 and the
            // four are (-60, 60), (60, 60), (60, -60) and (-60, -60), one towards each corner. A
            // mirrored room has t = 1 and starts with (60, 60).
            const float t = c.explosionX / 60.0f;
            const engine::Vec2 expected[4] = {{60 * t, 60}, {-60 * t, 60}, {-60 * t, -60}, {60 * t, -60}};
            for (int k = 0; k < 4; ++k) {
                EXPECT_FLOAT_EQ(bursts[k].x, expected[k].x) << k;
                EXPECT_FLOAT_EQ(bursts[k].y, expected[k].y) << k;
            }
        }
        // A late end of the lock's animation starts nothing again.
        door.OnLockReleased();
        EXPECT_FALSE(door.IsOpening());
        engine::Destroy(&door.GetObject());
        StepFixed();
    }
}

TEST_F(DoorTest, EveryOpenedDoorLeavesAChestAfterItsDelay)
{
    int chests = 0;
    DoorLinks::Get().spawnChestReward = [&chests] { ++chests; };
    // One big and one small door, so the count of two shows that size makes no difference and that
    // each door leaves its own chest.
    MakeDoor();
    MakeDoor(true);
    StepFixed();
    Door::CloseAll(*room);
    StepFixed(60);
    Door::OpenAll(*room);
    // Twelve frames of 0.1 are 1.2 seconds, still within the delay. Three more bring it to 1.5, by
    // which time both chests must be there.
    for (int i = 0; i < 12; ++i) RunFrame(0.1);
    EXPECT_EQ(chests, 0);
    for (int i = 0; i < 3; ++i) RunFrame(0.1);
    EXPECT_EQ(chests, 2);
}

TEST_F(DoorTest, ClearingARunningAmbushOpensTheDoors)
{
    Door& door = MakeDoor();
    MakeTrigger();
    DoorEnemy& enemy = AddEnemy(true);
    StepFixed();
    Door::CloseAll(*room);
    StepFixed(60);
    // The enemy is still on the stage's list, so the ambush counts as running and the call does
    // nothing.
    Door::OpenIfAmbushCleared(*room);
    EXPECT_FALSE(door.IsOpening());
    // Leaving the list is what clears the ambush; the enemy object itself still exists at this
    // point.
    stage->RemoveEnemyFromList(enemy);
    Door::OpenIfAmbushCleared(*room);
    EXPECT_TRUE(door.IsOpening());
}

TEST_F(DoorTest, ARoomStaysAnAmbushRoomWithATriggerAndAnAmbushEnemy)
{
    struct Case {
        bool trigger;
        bool ambushEnemy;
        bool keeps;
    };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        // Each case gets a level of its own, while enemies of earlier cases remain on the stage's
        // list. The last row still loses its ambush state, so enemies of other levels do not count
        // for this one.
        Level& level = MakeLevel({0.0f, 0.0f}, "Level start(1)");
        level.m_Height = 12;
        // MakeDoor, MakeTrigger and AddEnemy all work on this member, so it has to change before
        // they are called.
        room = &level;
        MakeDoor();
        if (c.trigger) MakeTrigger();
        AddEnemy(c.ambushEnemy);
        // Placing a big door marks the room at once; the step that follows takes the mark away
        // again if a trigger or an ambush enemy is lacking.
        ASSERT_TRUE(level.m_IsAmbushRoom);
        StepFixed();
        EXPECT_EQ(level.m_IsAmbushRoom, c.keeps) << c.trigger << c.ambushEnemy;
    }
}

TEST_F(DoorTest, ABigDoorInARoomWithATinyEntranceRemovesItself)
{
    // The entrance is set before the doors are placed, since they judge the room by it when they
    // start.
    room->m_Entrance = std::make_shared<RoomExit>();
    room->m_Entrance->m_IsTiny = true;
    Door& big = MakeDoor();
    Door& small = MakeDoor(true);
    // Handles answer null once the object is gone, whereas the references above would dangle after
    // the big door has removed itself.
    engine::Handle<engine::SceneObject> bigObject = &big.GetObject();
    engine::Handle<engine::SceneObject> smallObject = &small.GetObject();
    StepFixed(2);
    EXPECT_EQ(bigObject.Get(), nullptr);
    EXPECT_NE(smallObject.Get(), nullptr);
}

TEST_F(DoorTest, APermanentlyClosedDoorRefusesToOpenOrClose)
{
    Door& door = MakeDoor(false, true);
    // Set between placing and the first step, because the door shuts itself when it starts.
    door.ShouldBePermanentlyClosed = true;
    StepFixed();
    EXPECT_TRUE(door.IsClosed());
    EXPECT_FLOAT_EQ(door.m_MovingPart.Get()->LocalPosition().x, Door::kClosedX);
    door.Open(true);
    door.Close();
    EXPECT_FALSE(door.IsOpening());
    EXPECT_FALSE(door.IsClosing());
    // A refused Open must not complete the ambush either, which an ordinary opening does.
    EXPECT_FALSE(room->AmbushIsCompleted);
}

// The leaf's looks follow the door: shutting, the ambush starting, running, then the opening and the
// lock's release; a door without a look keeps what it shows.
TEST_F(DoorTest, TheLeafTakesItsLookForEachStateOfTheDoor)
{
    for (bool withLooks : {true, false}) {
        SCOPED_TRACE(withLooks);
        room->m_AmbushDoors.clear();
        room->m_AmbushIsActivated = false;
        Door& door = MakeDoor();
        if (!withLooks) {
            // With the three looks taken away, each state change must leave the sprite as it was,
            // so the same checks run with the resting sprite as the expected one.
            door.m_Appear_Disappear_sprite = nullptr;
            door.m_Transition_sprite = nullptr;
            door.m_Active_sprite = nullptr;
        }
        ASSERT_TRUE(door.m_MovingPart.Get()->GetComponent<engine::SpriteRenderer>());
        // Read through the moving part, as the door takes its own renderer pointer only when it
        // starts. The sprite is kept for the run without looks.
        const engine::SpritePtr rest = door.m_MovingPart.Get()->GetComponent<engine::SpriteRenderer>()->GetSprite();
        ASSERT_TRUE(rest);
        StepFixed();
        ASSERT_TRUE(door.m_SpriteRenderer);
        auto shown = [&] { return door.m_SpriteRenderer->GetSprite(); };
        auto expect = [&](const engine::SpritePtr& look) { return withLooks ? look : rest; };
        door.Close();
        EXPECT_EQ(shown(), expect(door.m_Appear_Disappear_sprite)) << "shutting";
        // The counter goes from 1 to 45 in 44 steps, so this ends on the step that starts the
        // ambush.
        StepFixed(44);
        ASSERT_TRUE(room->m_AmbushIsActivated);
        EXPECT_EQ(shown(), expect(door.m_Transition_sprite)) << "the ambush starts";
        // The eyes going dark marks the end of the transition; the limit keeps a stuck animation
        // from hanging the test.
        for (int i = 0; i < 100 && door.m_EyesShine.Get()->ActiveSelf(); ++i) StepFixed();
        EXPECT_EQ(shown(), expect(door.m_Active_sprite)) << "the ambush runs";
        door.Open(true);
        EXPECT_EQ(shown(), expect(door.m_Transition_sprite)) << "opening";
        for (int i = 0; i < 100 && door.m_WaitForOpenTimer == 0; ++i) StepFixed();
        EXPECT_EQ(shown(), expect(door.m_Appear_Disappear_sprite)) << "the lock released";
        engine::Destroy(&door.GetObject());
        StepFixed();
    }
    // The permanently closed form shows the shutting look before any start took the renderer.
    Door& closed = MakeDoor();
    closed.ShouldBePermanentlyClosed = true;
    StepFixed();
    EXPECT_EQ(closed.m_MovingPart.Get()->GetComponent<engine::SpriteRenderer>()->GetSprite(),
              closed.m_Appear_Disappear_sprite);
}

using KEY = PathDoor::KEY;
using TYPE = PathDoor::TYPE;

// The result is the key's index in the chain, or nothing if the door stays shut. A skeleton door
// takes a skeleton key wherever it hangs, so index 2 wins over two ordinary keys; otherwise it
// needs the required number of ordinary ones. In the row of relic, metal, glass and ZIROVEMARE the
// relic is not counted, the other three meet the requirement, and the first of them, index 1, is
// sent.
TEST(PathDoorKeys, EachDoorTakesOnlyItsKeys)
{
    struct Case {
        const char* what;
        TYPE type;
        std::vector<KEY> chain;
        int required;
        std::optional<size_t> expected;
    };
    const Case cases[] = {
        {"skeleton key alone, after ordinary keys", TYPE::SIDE_LOCKED_SKELETON_DOOR,
         {KEY::METAL, KEY::WOOD, KEY::SKELETON}, 3, 2},
        {"two ordinary keys of three", TYPE::SIDE_LOCKED_SKELETON_DOOR, {KEY::METAL, KEY::GLASS}, 3, std::nullopt},
        {"three ordinary keys", TYPE::SIDE_LOCKED_SKELETON_DOOR, {KEY::RELIC, KEY::METAL, KEY::GLASS, KEY::ZIROVEMARE}, 3, 1},
        {"one of one still needed", TYPE::SIDE_LOCKED_SKELETON_DOOR, {KEY::WOOD}, 1, 0},
        {"relic room ignores metal", TYPE::RELIC_ROOM_DOOR, {KEY::METAL, KEY::METAL}, 1, std::nullopt},
        {"relic room takes a relic key", TYPE::RELIC_ROOM_DOOR, {KEY::METAL, KEY::RELIC}, 1, 1},
        {"relic room takes a skeleton key", TYPE::RELIC_ROOM_DOOR, {KEY::SKELETON}, 1, 0},
        {"side door ignores relic keys", TYPE::SIDE_LOCKED_DOOR, {KEY::RELIC, KEY::GLASS}, 1, 1},
        {"special well takes a skeleton key", TYPE::SPECIAL_WELL_DOOR, {KEY::RELIC, KEY::SKELETON}, 1, 1},
        {"empty chain", TYPE::SIDE_LOCKED_DOOR, {}, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<PathDoor::CHAIN_KEY> chain;
        for (KEY k : c.chain) chain.push_back({k, false});
        EXPECT_EQ(PathDoor::FindKeyForDoor(c.type, chain, c.required), c.expected) << c.what;
    }
}

TEST_F(DoorTest, APathDoorSendsOneKeyAtATimeAndPairsItsLock)
{
    std::vector<PathDoor::CHAIN_KEY> chain{{KEY::METAL, false}, {KEY::WOOD, false}};
    std::vector<size_t> sent;
    // Hands out a copy of the chain on each call. The other fake marks the original, so a key
    // already on its way shows as travelling the next time the door asks.
    PathDoorLinks::Get().chainKeys = [&chain] { return chain; };
    PathDoorLinks::Get().travelToKeyhole = [&](size_t index, PathDoor&) {
        sent.push_back(index);
        chain[index].travelling = true;
    };
    engine::SceneObject& object = engine::Templates::Instantiate(std::string(PathDoor::kTemplateName));
    PathDoor& door = *object.GetComponent<PathDoor>();
    object.GetComponent<ObjectImporter>()->ApplyInitData({"Path_door", room, 4, 4, 0, false});
    EXPECT_EQ(door.m_KeysRequiredLeft, 1);
    // Placing the door is enough to record its lock with the stage, without a step or a key.
    ASSERT_EQ(stage->KeyLockMatches.size(), 1u);
    EXPECT_FALSE(stage->KeyLockMatches[0].veravaPathLock);
    EXPECT_EQ(room->m_ShiedDoors.size(), 1u);
    door.HeroContact();
    // A key is still free on the chain, but the first contact has brought the required count from
    // 1 to 0, so the second sends nothing.
    door.HeroContact();
    EXPECT_EQ(sent, std::vector<size_t>{0});
    EXPECT_EQ(door.m_KeysRequiredLeft, 0);
    // Called in place of the key's arrival, since the fake only notes that it set off.
    door.OpenWithKey();
    EXPECT_TRUE(door.IsOpen);
}

TEST_F(DoorTest, AnOpenedPathDoorTakesItsMarksOffTheGrid)
{
    // The marks are written into the room's tile grid, so the grid has to exist before
    // SetProperties.
    room->CreateGrid(20, 12);
    engine::SceneObject& object = engine::Templates::Instantiate(std::string(PathDoor::kTemplateName), {32.0f, -32.0f, 0.0f});
    PathDoor& door = *object.GetComponent<PathDoor>();
    object.GetComponent<ObjectImporter>()->ApplyInitData({"Path_door", room, 2, 2, 0, false});
    engine::SceneObject& markObject = world.CreateObject("door marks", &object);
    AddTileProperty& marks = markObject.AddComponent<AddTileProperty>();
    marks.m_Properties = TileGrid::REED_ON_TOP;
    marks.SetLevel(room);
    marks.SetProperties();
    ASSERT_FALSE(marks.TileList().empty());
    const Int2 cell = marks.TileList().front();
    // Confirms that the mark is really on the grid; otherwise the check after opening would pass
    // without the door having done anything.
    ASSERT_TRUE(room->FrontGrid()->GetProperty(cell.x, cell.y, TileGrid::REED_ON_TOP));
    // The door clears the marks listed here when it opens, so the list must be filled before
    // OpenWithKey.
    door.m_TilePropertiesToRemoveWhenOpen.emplace_back(&marks);
    door.OpenWithKey();
    EXPECT_TRUE(door.IsOpen);
    EXPECT_FALSE(room->FrontGrid()->GetProperty(cell.x, cell.y, TileGrid::REED_ON_TOP));
}

// The locked side exits build their doors by these names: the same path door, of its kind.
TEST_F(DoorTest, LockedSideExitDoorsArePathDoorsOfTheirKind)
{
    const struct {
        std::string_view name;
        TYPE type;
    } kCases[] = {{PathDoor::kKeyDoorTemplate, TYPE::SIDE_LOCKED_DOOR},
                  {PathDoor::kSkeletonDoorTemplate, TYPE::SIDE_LOCKED_SKELETON_DOOR}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.name));
        ASSERT_TRUE(engine::Templates::Has(c.name));
        // The object is looked at before any placing, so the type has to come from the template
        // itself.
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(c.name));
        PathDoor* door = object.GetComponent<PathDoor>();
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->m_Type, c.type);
        EXPECT_NE(object.GetComponent<ObjectImporter>(), nullptr);
    }
}

TEST_F(DoorTest, ASpecialWellDoorUsesUpAForcedLockBeforePairing)
{
    stage->NumberOfLocksLeftToForce = 1;
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(PathDoor::kTemplateName));
        // Set before ApplyInitData, because placing is what decides between using up a forced lock
        // and pairing a new one.
        object.GetComponent<PathDoor>()->m_Type = TYPE::SPECIAL_WELL_DOOR;
        object.GetComponent<ObjectImporter>()->ApplyInitData({"Path_door", room, 4, 4, 0, false});
    }
    // The first door brings the count from 1 to 0 and adds no match; the second finds 0 and is
    // paired, so two doors leave one match.
    EXPECT_EQ(stage->NumberOfLocksLeftToForce, 0);
    ASSERT_EQ(stage->KeyLockMatches.size(), 1u);
    EXPECT_TRUE(stage->KeyLockMatches[0].veravaPathLock);
}

}   // namespace

namespace {

// The base constructor has already cleared the links and set its fade counter, so DoorsInstall
// comes last and its answers are the ones in force.
class InstalledDoorTest : public DoorTest {
protected:
    // The game's answers replace the base fixture's fakes: a new install round.
    InstalledDoorTest()
    {
        LinkLedger::Reset();
        DoorsInstall();
    }
};

TEST_F(InstalledDoorTest, TheEditorMazeStartClosesItsDoorsThroughTheLevel)
{
    Door& door = MakeDoor(true);
    StepFixed();
    room->OpenAmbushDoorsWithDelayForEditor();
    // Checked without a step in between, so the doors must start closing within the call itself.
    EXPECT_TRUE(door.IsClosing());
}

// The ambush brings up the camera's filter and its opening doors take it away; without a camera
// nothing happens.
TEST_F(InstalledDoorTest, TheAmbushTogglesTheCamerasFilter)
{
    // No camera exists yet at this point, so these two calls have to pass without doing anything.
    AmbushLinks::Get().fadeInFilter();
    AmbushLinks::Get().fadeOutFilter();
    CameraController::RegisterTemplate();
    engine::SceneObject& object = engine::Templates::Instantiate(CameraController::kTemplateName);
    CameraController* camera = object.GetComponent<CameraController>();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->m_AmbushFilter);
    EXPECT_FALSE(camera->m_AmbushFilter->ShouldBeVisible());
    AmbushLinks::Get().fadeInFilter();
    EXPECT_TRUE(camera->m_AmbushFilter->ShouldBeVisible());
    AmbushLinks::Get().fadeOutFilter();
    EXPECT_FALSE(camera->m_AmbushFilter->ShouldBeVisible());
    // Removed at once rather than on the next step, so the camera is gone before the fixture is
    // torn down.
    engine::DestroyImmediate(&object);
}

// An opening door shakes the game camera (nine up, a side picked at random).
TEST_F(InstalledDoorTest, AnOpeningDoorShakesTheCamera)
{
    Door& door = MakeDoor();
    StepFixed();
    Door::CloseAll(*room);
    StepFixed(60);
    ASSERT_TRUE(door.IsClosed());
    // The camera is made only after the doors have shut, so the shake seen below comes from the
    // opening alone.
    CameraController::RegisterTemplate();
    engine::SceneObject& object = engine::Templates::Instantiate(CameraController::kTemplateName);
    CameraController* camera = object.GetComponent<CameraController>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->IsShaking());
    door.Open(true);
    EXPECT_TRUE(camera->IsShaking());
    EXPECT_FLOAT_EQ(camera->yShake, 9.0f);
    engine::DestroyImmediate(&object);
}

// A closing small door's two dust puffs come from the shared pool.
TEST_F(InstalledDoorTest, AClosedSmallDoorPuffsDustFromThePool)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_door_puffs";
    std::filesystem::create_directories(dir);
    pooltest::PoolScope pool(world, dir, {"dust puff small", "big twinkle"});
    ASSERT_NE(pool.pool, nullptr);
    Door& door = MakeDoor(true);
    StepFixed();
    Door::CloseAll(*room);
    // Stops at the step in which the door shuts, so the puffs are counted while they are still
    // live; the limit of 120 turns a door that never shuts into a failure.
    for (int i = 0; i < 120 && !door.IsClosed(); ++i) StepFixed();
    ASSERT_TRUE(door.IsClosed());
    EXPECT_EQ(pool.Live("dust puff small"), 2);
}

// Each enemy an ambush brings in arrives with the shared pool's "spawn enemy" puff, where it stands.
TEST_F(InstalledDoorTest, AnAmbushEnemyArrivesWithThePoolsSpawnPuff)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_ambush_spawn_puff";
    std::filesystem::create_directories(dir);
    pooltest::PoolScope pool(world, dir, {"spawn enemy"});
    ASSERT_NE(pool.pool, nullptr);
    // The link is called directly, without running a whole ambush; two different places show that
    // each puff is put at its own.
    AmbushLinks::Get().spawnEffect(engine::Vec3{40.0f, -30.0f, 0.0f});
    AmbushLinks::Get().spawnEffect(engine::Vec3{80.0f, -30.0f, 0.0f});
    ASSERT_EQ(pool.Live("spawn enemy"), 2);
    std::vector<engine::Vec3> at;
    // The pool files its objects under the entry's name with a number added, here 0. Idle objects
    // share that list, so only the active ones are taken.
    for (const auto& puff : pool.pool->objNames.at("spawn enemy0").objs) {
        if (puff && puff->ActiveSelf()) at.push_back(puff->Position());
    }
    EXPECT_EQ(at, (std::vector<engine::Vec3>{{40.0f, -30.0f, 0.0f}, {80.0f, -30.0f, 0.0f}}));
}

// The opening big door's bursts come from the pool and fly off at the velocity they were given.
TEST_F(InstalledDoorTest, ABurstFromThePoolFliesOffAtItsVelocity)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_door_bursts";
    std::filesystem::create_directories(dir);
    // Without gravity the body keeps the velocity it was given, so the check can ask for exact
    // values.
    engine::Templates::Register("t moving burst", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::Rigidbody>().SetGravityScale(0.0f);
    });
    pooltest::PoolScope pool(
        pooltest::PoolScope::Entries{R"({"name": "burst", "total": 1, "expandPool": true, "variants": ["t moving burst"]})"},
        world, dir);
    ASSERT_NE(pool.pool, nullptr);
    // Calling an empty function would throw, so the test first makes sure that DoorsInstall has
    // filled the link.
    ASSERT_TRUE(DoorLinks::Get().spawnMoving);
    DoorLinks::Get().spawnMoving("burst", {10.0f, -20.0f, 0.0f}, {60.0f, -60.0f});
    ASSERT_EQ(pool.Live("burst"), 1);
    engine::SceneObject* burst = pool.pool->objNames.at("burst0").objs.front().Get();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->Position2D(), (engine::Vec2{10.0f, -20.0f}));
    EXPECT_EQ(burst->GetComponent<engine::Rigidbody>()->Velocity(), (engine::Vec2{60.0f, -60.0f}));
}

// An ambush holds the current room while its first door is not open; a maze start room with only
// its small entrance door never counts.
TEST_F(DoorTest, AnAmbushIsActiveWhileTheFirstDoorIsNotOpen)
{
    struct Case {
        const char* what;
        SpecialRoomType type;
        int doors;
        bool closeFirst;
        bool active;
    };
    using S = SpecialRoomType;
    // The answer rests on the first door, not on how many are shut. A maze start room needs a
    // second door before a shut first one counts: with two it is active, with one it is not.
    const Case kCases[] = {
        {"no doors", S::NONE, 0, false, false},
        {"open doors", S::NONE, 2, false, false},
        {"a shut first door", S::NONE, 2, true, true},
        {"a maze start room with its doors open", S::MAZE_START, 2, false, false},
        {"a maze start room shut", S::MAZE_START, 2, true, true},
        {"a maze start room's single door", S::MAZE_START, 1, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        room->m_AmbushDoors.clear();
        room->m_SpecialType = c.type;
        // IsAmbushActive looks at the stage's current level, so the room has to be made current
        // before asking.
        stage->m_CurrentLevel = room;
        std::vector<Door*> doors;
        for (int i = 0; i < c.doors; ++i) doors.push_back(&MakeDoor());
        StepFixed();
        // Just the first door is closed; the second stays open, which shows that the later ones
        // are not consulted.
        if (c.closeFirst) doors.front()->Close();
        EXPECT_EQ(stage->IsAmbushActive(), c.active);
        for (Door* door : doors) engine::DestroyImmediate(&door->GetObject());
    }
    room->m_SpecialType = SpecialRoomType::NONE;
    // The doors have been destroyed, so the room must not keep them listed for the teardown.
    room->m_AmbushDoors.clear();
}

}   // namespace
