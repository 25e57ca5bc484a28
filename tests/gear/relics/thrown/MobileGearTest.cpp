/*
 * Tests the mobile gear by itself in the dirt room: how it starts, which way it goes, and
 * everything that ends it. Gear creates one directly from its template, and Driving adds a hero
 * whose strike starts it once it lies on the dirt. The level's special type acts as the switch
 * between the two motions: in a decision room the gear drives sideways, and with plain dirt
 * underneath elsewhere it drills down. Alive follows the handle of the gear created last. Tests
 * with several cases destroy gear, hero and blocks and run a step before the next case, so that
 * nothing carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "gear/GearHeroRelics.hpp"
#include "gear/GearInstall.hpp"
#include "gear/relics/thrown/MobileGear.hpp"
#include "gear/relics/SmallRelicTemplates.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/PortalLinks.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/ScrewPlatform.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

namespace {

// dirt_hall.xml: walls of blocks around, air in rows 1-2 (y -16..-48), dirt below down to the floor
// wall; a gear resting on the dirt stands at y -48.
constexpr float kMobileGearRestY = -47.5f;

// Shares the dig tests' room and hero, and adds helpers for placing a gear, starting it, putting
// blocks in its way and exchanging the dirt.
class MobileGearTest : public digtest::HeroDigTest {
protected:
    void SetUp() override
    {
        BuildRoom("dirt_hall.xml");
        SmallRelicTemplates::RegisterAll();
        GearInstall::InstallLinks();
        HeroRelicLink::Install(&relics);
        StageController::Instance()->m_CurrentLevel = room->level;
        StageController::Instance()->levels = {room->level};
    }
    void TearDown() override
    {
        // The link points at this fixture's own relics and is cleared before they go; the room
        // type is put back for tests that changed it.
        HeroRelicLink::Install(nullptr);
        room->level->m_SpecialType = ::SpecialRoomType::NONE;
    }
    MobileGear& Gear(engine::Vec2 at, bool right, Player* owner = nullptr)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(MobileGear::kTemplateName, {at.x, at.y, 0.0f});
        MobileGear& gear = *object.GetComponent<MobileGear>();
        // Init may move the gear if it starts inside a wall, so a caller should read the position
        // back and not rely on the one it passed in.
        gear.Init(right, owner);
        handle = engine::MakeHandle(&object);
        return gear;
    }
    // A gear lying on the dirt and started by a strike of the hero.
    MobileGear& Driving(float x, bool right)
    {
        // Makes a new hero on each call, which is why looping tests destroy the hero at the end of
        // a case.
        Player& p = MakeHero(40.0f, -46.0f);
        MobileGear& gear = Gear({x, kMobileGearRestY}, right, &p);
        // Gives the gear time to settle on the dirt before the strike, since what lies underneath
        // decides between driving and drilling.
        StepFixed(3);
        gear.OnHit(&p, false, false);
        return gear;
    }
    bool Alive() const { return handle.Get() != nullptr && !handle.Get()->IsDestroyed(); }
    // A static solid box between two opposite corners, which may come in either order because the
    // sizes are made positive. Corners (130, -48) and (150, -40) give a centre of (140, -44) and a
    // size of 20 by 8.
    engine::SceneObject& Block(engine::Vec2 a, engine::Vec2 b)
    {
        engine::SceneObject& object = world.CreateObject("mobile gear test block");
        object.SetLayer(engine::Layers::NameToLayer("Solid"));
        object.SetPosition(engine::Vec3{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, 0.0f});
        object.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        object.AddComponent<engine::BoxCollider>().SetSize({std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
        return object;
    }
    // Every dirt cell of the room in the given tile set.
    void DirtOfSet(const DiggableTileSet* set)
    {
        TileGrid& grid = room->Grid();
        for (int y = 0; y < grid.Height(); ++y) {
            for (int x = 0; x < grid.Width(); ++x) {
                // Cells without dirt yield null and are skipped, so walls and air stay as they
                // are.
                if (DiggableTile* cell = grid.GetDiggableTile(x, y, true)) cell->m_DiggableTileSet = set;
            }
        }
    }
    GearHeroRelics relics;
    engine::Handle<engine::SceneObject> handle;
};

TEST_F(MobileGearTest, ThrownIntoAWallItStartsSixteenBackTowardsTheHero)
{
    struct Case {
        const char* name;
        engine::Vec2 at;
        bool right;
        float expectedX;
    };
    // The shift goes against the direction of the throw: 184 - 16 = 168 when facing right and 8 +
    // 16 = 24 when facing left. The two rows in the open show that the position is otherwise left
    // alone.
    const Case cases[] = {
        {"into the right wall", {184.0f, -30.0f}, true, 168.0f},
        {"into the left wall", {8.0f, -30.0f}, false, 24.0f},
        {"in the open", {96.0f, -30.0f}, true, 96.0f},
        {"in the open, facing left", {96.0f, -30.0f}, false, 96.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MobileGear& gear = Gear(c.at, c.right);
        EXPECT_FLOAT_EQ(gear.GetObject().Position().x, c.expectedX);
        // The driving speed is set from the start, signed by direction, although the gear is not
        // yet activated.
        EXPECT_FLOAT_EQ(gear.XVel(), c.right ? 3.0f : -3.0f);
        EXPECT_FALSE(gear.IsActivated());
        engine::Destroy(&gear.GetObject());
        StepFixed(1);
    }
}

TEST_F(MobileGearTest, DrillsOnlyIntoPlainDirtOutsideTheDecisionRoom)
{
    // These sets are local and the room's cells will point at them, so the original set must be
    // restored in each case before the test returns.
    DiggableTileSet cells;
    cells.m_Id = DiggableTileSet::CELLS;
    DiggableTileSet magic;
    magic.m_Id = DiggableTileSet::MAGIC;
    // A row gives the conditions and both expected answers: plain without the extra margin at the
    // sides, withMargin with it. The dirt by the wall is the row where the two differ.
    struct Case {
        const char* name;
        float x;
        ::SpecialRoomType room;
        const DiggableTileSet* set;
        bool levels;
        bool plain;
        bool withMargin;
    };
    const Case cases[] = {
        {"dirt in the middle", 96.0f, ::SpecialRoomType::NONE, nullptr, true, true, true},
        // The column beyond the right ground point is the wall.
        {"dirt at the wall", 171.0f, ::SpecialRoomType::NONE, nullptr, true, true, false},
        {"decision room", 96.0f, ::SpecialRoomType::DECISION_ROOM, nullptr, true, false, false},
        {"cell dirt", 96.0f, ::SpecialRoomType::NONE, &cells, true, false, false},
        {"magic dirt", 96.0f, ::SpecialRoomType::NONE, &magic, true, false, false},
        {"no level holds it", 96.0f, ::SpecialRoomType::NONE, nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read from one cell and later written back to all the dirt, which relies on the room
        // using a single set throughout.
        const DiggableTileSet* original = room->Grid().GetDiggableTile(3, 8, true)->m_DiggableTileSet;
        room->level->m_SpecialType = c.room;
        if (c.set) DirtOfSet(c.set);
        MobileGear& gear = Gear({c.x, kMobileGearRestY}, true);
        StepFixed(1);
        // The levels are taken away after the step, so just the two direct questions below see a
        // stage without them.
        if (!c.levels) {
            // Neither among the stage's levels nor its current one (a room played on its own).
            StageController::Instance()->levels.clear();
            StageController::Instance()->m_CurrentLevel = nullptr;
        }
        EXPECT_EQ(gear.DiggableDirtUnderneath(false), c.plain);
        EXPECT_EQ(gear.DiggableDirtUnderneath(true), c.withMargin);
        // Levels, room type and dirt are restored before the gear is destroyed, so the closing
        // step runs in an ordinary room.
        StageController::Instance()->levels = {room->level};
        StageController::Instance()->m_CurrentLevel = room->level;
        room->level->m_SpecialType = ::SpecialRoomType::NONE;
        DirtOfSet(original);
        engine::Destroy(&gear.GetObject());
        StepFixed(1);
    }
    // A room played on its own is the stage's current level without being listed.
    MobileGear& gear = Gear({96.0f, kMobileGearRestY}, true);
    StepFixed(1);
    // The list is emptied but the current level stays set, unlike in the last row above, and that
    // is enough for the gear to find its room.
    StageController::Instance()->levels.clear();
    EXPECT_TRUE(gear.DiggableDirtUnderneath(true));
    StageController::Instance()->levels = {room->level};
}

TEST_F(MobileGearTest, AStrikeStartsItAndOnDirtItDrillsDownDigging)
{
    const int before = room->DirtCount();
    MobileGear& gear = Driving(96.0f, true);
    EXPECT_TRUE(gear.IsActivated());
    EXPECT_TRUE(gear.MovingDown());
    StepFixed(60);
    EXPECT_TRUE(Alive());
    // 16 units are one row of cells, so it must have dug its way through more than the surface.
    EXPECT_LT(gear.GetObject().Position().y, kMobileGearRestY - 16.0f) << "it drilled down";
    EXPECT_LT(room->DirtCount(), before);
}

// The dig sound's pitch is one run draw per dig that removes dirt, made only while the gear is on
// screen (off screen the sound is not played at all).
TEST_F(MobileGearTest, DigSoundsDrawTheirPitchOnTheRunGeneratorOnlyOnScreen)
{
    // Counts draws of the VALUE kind alone, so that draws of other kinds made in the same steps do
    // not disturb the result.
    const auto values = [](const engine::RandomDrawRecorder& draws) {
        int n = 0;
        for (const engine::DrawRecord& d : draws.Draws()) n += d.kind == engine::DrawKind::VALUE ? 1 : 0;
        return n;
    };
    MobileGear& gear = Driving(96.0f, true);
    {
        // The gear is already started and drilling here while no camera exists, so the absence of
        // draws is due to the view and not to idleness.
        engine::RandomDrawRecorder draws;
        StepFixed(20);
        EXPECT_EQ(values(draws), 0) << "no view: nothing is played, nothing drawn";
    }
    engine::SceneObject& view = world.CreateObject("Main Camera");
    view.AddComponent<engine::Camera>();
    CameraController& camera = view.AddComponent<CameraController>();
    // The controller is switched off so that it does not move the view, which the loop places on
    // the gear before each step.
    camera.SetEnabled(false);
    camera.WIDTH = 200.0f;
    camera.HEIGHT = 200.0f;
    const int before = room->DirtCount();
    int digging = 0;
    int drawn = 0;
    for (int step = 0; step < 30; ++step) {
        const engine::Vec3 at = gear.GetObject().Position();
        view.SetPosition(engine::Vec3{at.x, at.y, -10.0f});
        const int dirt = room->DirtCount();
        engine::RandomDrawRecorder draws;
        StepFixed();
        // Counts a step once, however many cells it removed.
        digging += room->DirtCount() < dirt ? 1 : 0;
        drawn += values(draws);
    }
    ASSERT_TRUE(Alive());
    EXPECT_LT(room->DirtCount(), before) << "it kept drilling";
    EXPECT_GT(digging, 0);
    // At least as many and not equal: a step with two digs counts once as digging but draws two
    // pitches.
    EXPECT_GE(drawn, digging) << "a pitch for every step that dug";
}

// The second argument marks a bop and a null hero stands for a stranger. Neither may start the
// gear, not even with a delay, so 30 steps pass before the check.
TEST_F(MobileGearTest, ABopOrAStrangerDoesNotStartIt)
{
    Player& p = MakeHero(40.0f, -46.0f);
    MobileGear& gear = Gear({96.0f, kMobileGearRestY}, true, &p);
    StepFixed(3);
    gear.OnHit(&p, true, false);
    gear.OnHit(nullptr, false, false);
    StepFixed(30);
    EXPECT_FALSE(gear.IsActivated());
}

TEST_F(MobileGearTest, ThreeWallStallsEndItAndEachRestartsTheKillCount)
{
    // Here the gear cannot drill down, so it runs from wall to wall and collects its stalls.
    room->level->m_SpecialType = ::SpecialRoomType::DECISION_ROOM;
    MobileGear& gear = Driving(96.0f, true);
    ASSERT_TRUE(gear.IsActivated());
    EXPECT_FALSE(gear.MovingDown());
    int lastBounces = 0;
    int steps = 0;
    bool wentRight = false;
    while (!gear.IsSelfDestructing() && steps < 600) {
        StepFixed(1);
        ++steps;
        // Looks only at steps on which the bounce count changed, since that is when the number of
        // enemies hit must be back at 0.
        if (gear.Bounces() != lastBounces) {
            lastBounces = gear.Bounces();
            EXPECT_EQ(gear.EnemiesHitInOneMove(), 0);
            if (lastBounces == 1) { EXPECT_FALSE(gear.GoingRight()) << "the first wall is on the right"; }
        }
        // The right wall begins at 176, so passing 150 shows that the gear really travelled there
        // and did not turn early.
        wentRight = wentRight || gear.GetObject().Position().x > 150.0f;
    }
    EXPECT_TRUE(wentRight);
    ASSERT_TRUE(gear.IsSelfDestructing());
    EXPECT_EQ(gear.Bounces(), MobileGear::kStallsBeforeSelfDestruct);
    // Two steps short of the tell's 60 it must still exist; with three more, 61 in all, it must be
    // gone.
    StepFixed(MobileGear::kSelfDestructSteps - 2);
    EXPECT_TRUE(Alive()) << "the tell lasts its 60 steps";
    StepFixed(3);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(hero->m_MobileGear.Get(), nullptr);
}

TEST_F(MobileGearTest, ATurnBackToDrillingAtTheLastTurnsSpotDestroysIt)
{
    // The shift moves the gear between its two turns: 0 and 1.4 still count as the same spot, 6
    // does not.
    struct Case {
        const char* name;
        float shift;
        bool destroyed;
    };
    const Case cases[] = {{"same spot", 0.0f, true}, {"just within", 1.4f, true}, {"elsewhere", 6.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room->level->m_SpecialType = ::SpecialRoomType::DECISION_ROOM;
        MobileGear& gear = Driving(96.0f, true);
        StepFixed(10);
        gear.OnHit(hero, false, true);   // the hero's downward dig turns it
        ASSERT_TRUE(gear.IsPaused());
        EXPECT_FALSE(gear.GoingRight());
        // The first turn took place in the decision room and left the gear driving. Lifting that
        // type lets the second turn find plain dirt and choose to drill, which is the turn
        // compared with the last spot.
        room->level->m_SpecialType = ::SpecialRoomType::NONE;
        engine::Vec3 at = gear.GetObject().Position();
        at.x += c.shift;
        gear.GetObject().SetPosition(at);
        gear.OnHit(hero, false, true);
        StepFixed(1);
        EXPECT_EQ(!Alive(), c.destroyed);
        // Shows that the surviving gear did make the turn to drilling, so it was spared by the
        // distance and not by ignoring the hit.
        if (!c.destroyed) { EXPECT_TRUE(gear.MovingDown()); }
        if (Alive()) engine::Destroy(handle.Get());
        engine::Destroy(&hero->GetObject());
        StepFixed(2);
    }
}

TEST_F(MobileGearTest, ClimbsALowStepButNotAWall)
{
    struct Case {
        const char* name;
        float height;
        bool steps;
    };
    // The blocks stand on the dirt at -48, so their tops are at -40 and -18. The gear rests at
    // -47.5 and can rise above a top only by climbing.
    const Case cases[] = {{"a low step", 8.0f, true}, {"a wall", 30.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the gear on the surface, so that it drives into the block instead of drilling down
        // before it.
        room->level->m_SpecialType = ::SpecialRoomType::DECISION_ROOM;
        engine::SceneObject& block = Block({130.0f, -48.0f}, {150.0f, -48.0f + c.height});
        // Created before the gear starts, so that a step up logged at any point of the drive is
        // caught.
        engine::LogCapture log;
        MobileGear& gear = Driving(96.0f, true);
        float highest = gear.GetObject().Position().y;
        for (int i = 0; i < 40 && Alive(); ++i) {
            StepFixed(1);
            // The highest point is kept because the gear may have come down behind the step by the
            // time the loop ends.
            highest = std::max(highest, gear.GetObject().Position().y);
        }
        EXPECT_EQ(log.Contains("step up"), c.steps);
        EXPECT_EQ(highest > -48.0f + c.height, c.steps);
        if (Alive()) engine::Destroy(handle.Get());
        engine::Destroy(&hero->GetObject());
        engine::Destroy(&block);
        StepFixed(2);
    }
}

TEST_F(MobileGearTest, APortalOfOneTurnReversesItsMotion)
{
    struct Case {
        const char* name;
        float in, out;
        bool activated;
        float xSign, ySign;
    };
    // Equal angles reverse one axis: 90 or 270 on both sides flips x, 0 or 180 flips y. With 0 and
    // 90 both signs stay as they were. The same rule is checked for a driving and for a thrown
    // gear.
    const Case cases[] = {
        {"side portals, driving", 90.0f, 90.0f, true, -1.0f, 1.0f},
        {"floor portals, driving", 0.0f, 0.0f, true, 1.0f, -1.0f},
        {"turned portals, driving", 0.0f, 90.0f, true, 1.0f, 1.0f},
        {"side portals, thrown", 270.0f, 270.0f, false, -1.0f, 1.0f},
        {"floor portals, thrown", 180.0f, 180.0f, false, 1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MobileGear& gear = Gear({96.0f, -24.0f}, true);
        engine::Rigidbody& body = *gear.GetObject().GetComponent<engine::Rigidbody>();
        if (c.activated) {
            room->level->m_SpecialType = ::SpecialRoomType::DECISION_ROOM;
            // The first case creates the hero and the later ones use him again.
            gear.OnHit(hero ? hero : &MakeHero(40.0f, -46.0f), false, false);
            // Read after the strike, since starting may change the speeds, and before the teleport
            // they are compared with.
            const float x = gear.XVel(), y = gear.YVel();
            gear.OnTeleport(c.in, c.out);
            EXPECT_FLOAT_EQ(gear.XVel(), c.xSign * x);
            EXPECT_FLOAT_EQ(gear.YVel(), c.ySign * y);
        } else {
            // A gear that has not been started moves by its body's velocity, so that is what the
            // portal has to turn here, not XVel and YVel.
            body.SetVelocity({60.0f, 110.0f});
            gear.OnTeleport(c.in, c.out);
            EXPECT_FLOAT_EQ(body.Velocity().x, c.xSign * 60.0f);
            EXPECT_FLOAT_EQ(body.Velocity().y, c.ySign * 110.0f);
        }
        EXPECT_EQ(gear.TeleportsWithoutPlayer(), 1);
        engine::Destroy(&gear.GetObject());
        StepFixed(1);
    }
}

TEST_F(MobileGearTest, LoopingThroughPortalsAloneEndsIt)
{
    room->level->m_SpecialType = ::SpecialRoomType::DECISION_ROOM;
    MobileGear& gear = Driving(96.0f, true);
    // The angles 0 and 90 leave the motion unchanged, as the portal test shows, so the number of
    // passages is what matters here.
    for (int i = 0; i < 2; ++i) gear.OnTeleport(0.0f, 90.0f);
    // Forty steps after the second passage show that the limit is not reached merely with a delay.
    StepFixed(40);
    EXPECT_TRUE(Alive()) << "two passages alone are allowed";
    gear.OnTeleport(0.0f, 90.0f);
    StepFixed(2);
    EXPECT_FALSE(Alive());
}

TEST_F(MobileGearTest, TheHeroUsesItThroughHisRelicAndPortalsAskWhetherItCarriesHim)
{
    Player& p = MakeHero(60.0f, -46.0f);
    // Goes through the relic link installed in SetUp, so the hero creates the gear and holds the
    // reference that is checked below.
    ASSERT_TRUE(p.SpawnMobileGear());
    engine::SceneObject* object = p.m_MobileGear.Get();
    ASSERT_NE(object, nullptr);
    MobileGear* gear = object->GetComponent<MobileGear>();
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->GoingRight(), p.IsFacingRight());
    // Freshly thrown, it carries nobody, and the portals must learn this from the object alone.
    EXPECT_FALSE(PortalLinks::Get().isMobileGearCarryingHero(*object));
    gear->DestroyGear();
    StepFixed(1);
    EXPECT_EQ(p.m_MobileGear.Get(), nullptr);
}

TEST_F(MobileGearTest, OffScreenItGoesAfter150StepsOrAtOnceWhenFarOut)
{
    engine::SceneObject& view = world.CreateObject("Main Camera");
    view.AddComponent<engine::Camera>();
    CameraController& camera = view.AddComponent<CameraController>();
    camera.SetEnabled(false);
    view.SetPosition(engine::Vec3{96.0f, -80.0f, -10.0f});
    camera.WIDTH = 96.0f;
    camera.HEIGHT = 80.0f;
    struct Case {
        const char* name;
        float x;
        int lastsSteps;   // -1: stays
    };
    // The room ends at x 192, so the two off-screen gears stand at 252 and 432. A count of 0 means
    // gone in the very first step.
    const Case cases[] = {
        {"on screen", 96.0f, -1},
        {"just off", 192.0f + 60.0f, MobileGear::kOffScreenSteps - 1},
        {"far off", 192.0f + 240.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Outside the room there is no ground, so a shelf with its top at -48, level with the
        // dirt, keeps the gear from falling. For x 252 it reaches from 222 to 282.
        engine::SceneObject* shelf = c.x > 192.0f ? &Block({c.x - 30.0f, -60.0f}, {c.x + 30.0f, -48.0f}) : nullptr;
        Gear({c.x, kMobileGearRestY}, true);
        // On screen it is watched for ten steps beyond the limit. Just off screen it must live
        // through 149 steps and be gone after the one that follows.
        const int lasts = c.lastsSteps < 0 ? MobileGear::kOffScreenSteps + 10 : c.lastsSteps;
        if (lasts > 0) StepFixed(lasts);
        EXPECT_TRUE(c.lastsSteps != 0 ? Alive() : true);
        StepFixed(1);
        EXPECT_EQ(Alive(), c.lastsSteps < 0);
        if (Alive()) engine::Destroy(handle.Get());
        if (shelf) engine::Destroy(shelf);
        StepFixed(1);
    }
}

TEST_F(MobileGearTest, AScrewPlatformOverItCrushesIt)
{
    struct Case {
        const char* name;
        bool screw;
        bool crushed;
    };
    const Case cases[] = {{"screw platform", true, true}, {"plain ceiling", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MobileGear& gear = Gear({96.0f, kMobileGearRestY}, true);
        StepFixed(2);
        const engine::Vec2 at = gear.GetObject().Position2D();
        // The lid's lower edge lies 2 above the gear's centre, so it overlaps the gear. It has the
        // same shape in both cases, which leaves the ScrewPlatform component as the sole cause of
        // the crushing.
        engine::SceneObject& lid = Block({at.x - 24.0f, at.y + 2.0f}, {at.x + 24.0f, at.y + 14.0f});
        if (c.screw) lid.AddComponent<ScrewPlatform>();
        // Two steps: one of them is not a sixth step, when the test is skipped.
        StepFixed(2);
        EXPECT_EQ(!Alive(), c.crushed);
        if (Alive()) engine::Destroy(handle.Get());
        engine::Destroy(&lid);
        StepFixed(1);
    }
}

} // namespace
