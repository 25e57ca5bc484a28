// The vault's room events: the floor opens once, the fall ramps by rendered frames (and not while
// paused), the columns break on the fourth frame after the call, and the breaking debris flies
// towards the room's middle; floor debris is thrown from where the first floor piece stood.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bosses/ridur/VaultRoomEvents.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "tests/foundation/assets/PoolTestSupport.hpp"
#include "levelgen/dressing/ConveyorSlideIn.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"

namespace {

using Enemies::ZoridOzavuv::VaultRoomEvents;
using engine::Vec3;

class VaultRoomEventsTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& room = world.CreateObject("vault");
        level = &room.AddComponent<Level>();
        engine::SceneObject& holder = world.CreateObject("vault room events", &room);
        holder.SetPosition(Vec3{100.0f, 0.0f, 0.0f});
        events = &holder.AddComponent<VaultRoomEvents>();
    }

    engine::SceneObject& Piece(const std::string& name, float x)
    {
        engine::SceneObject& piece = world.CreateObject(name, &level->GetObject());
        piece.SetPosition(Vec3{x, -200.0f, 0.0f});
        piece.AddComponent<engine::Rigidbody>();
        return piece;
    }

    Level* level = nullptr;
    VaultRoomEvents* events = nullptr;
};

TEST_F(VaultRoomEventsTest, JoinsItsLevelAndLeavesIt)
{
    EXPECT_EQ(level->m_VaultRoomEvents, events);
    EXPECT_EQ(events->m_Level, level);
    engine::Destroy(&events->GetObject());
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(level->m_VaultRoomEvents, nullptr);
}

TEST_F(VaultRoomEventsTest, FloorOpensOnceAndDebrisComesFromWhereTheFirstPieceStood)
{
    engine::SceneObject& floor = Piece("floor", 40.0f);
    events->m_FloorTilesToDestroy.emplace_back(&floor);
    RunFrame(1.0 / 60.0);   // start: the anchor is taken

    events->OpenFloor();
    EXPECT_TRUE(events->m_HasOpenedFloor);
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(events->m_FloorTilesToDestroy.front().Get(), nullptr);
    engine::SceneObject& late = Piece("late floor", 900.0f);
    events->m_FloorTilesToDestroy.emplace_back(&late);
    events->OpenFloor();   // a second call does nothing: the late piece stays
    RunFrame(1.0 / 60.0);
    EXPECT_NE(events->m_FloorTilesToDestroy.back().Get(), nullptr);

    // The first piece is gone: debris still comes from its old position.
    engine::Templates::Register("vault test debris", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::Rigidbody>();
    });
    events->m_FloorDebris_prefabs = {"vault test debris"};
    for (int i = 0; i < 20; ++i) events->SpawnRandomDebris();
    int thrown = 0;
    for (const auto& owned : level->GetObject().Children()) {
        const engine::SceneObject* child = owned.get();
        if (child->Name().find("vault test debris") == std::string::npos) continue;
        ++thrown;
        EXPECT_NEAR(child->Position().x, 40.0f, 45.0f);
        EXPECT_FLOAT_EQ(child->Position().y, -210.0f);
        const engine::Vec2 v = child->GetComponent<engine::Rigidbody>()->Velocity();
        EXPECT_GE(std::abs(v.x), 70.0f);
        EXPECT_LE(std::abs(v.x), 150.0f);
        EXPECT_GE(v.y, 150.0f);
        EXPECT_LE(v.y, 250.0f);
    }
    EXPECT_EQ(thrown, 20);
}

TEST(VaultRoomFallTest, RampByFramesPauseAndLanding)
{
    VaultRoomEvents events;
    using View = VaultRoomEvents::FrameView;
    // The first frame near the entrance's bottom starts the ramp with the camera at +30.
    VaultRoomEvents::FrameOut out = events.StepFrame(View{false, true, false});
    EXPECT_TRUE(out.playDropLanding);
    EXPECT_FLOAT_EQ(out.cameraOffset, 30.0f);
    EXPECT_FLOAT_EQ(out.fallSpeed, 255.0f);

    struct Row {
        int frames;   // frames so far, the first included
        float speed;
        float offset;   // the offset the last of them set
    } const kRows[] = {{36, 430.0f, -28.333332f}, {37, 435.0f, -30.0f}, {70, 600.0f, -30.0f}, {90, 600.0f, -30.0f}};
    int frames = 1;
    for (const Row& row : kRows) {
        for (; frames < row.frames; ++frames) out = events.StepFrame(View{});
        EXPECT_FLOAT_EQ(events.maxFallingSpeed, row.speed) << row.frames;
        EXPECT_FLOAT_EQ(out.fallSpeed, row.speed) << row.frames;
        EXPECT_NEAR(out.cameraOffset, row.offset, 1e-4f) << row.frames;
    }

    // Paused frames change nothing.
    VaultRoomEvents paused;
    paused.m_ShouldIncreaseMaxFallingSpeed = true;
    paused.m_BreakColumnTimer = 1;
    for (int i = 0; i < 10; ++i) out = paused.StepFrame(View{true, false, false});
    EXPECT_FLOAT_EQ(paused.maxFallingSpeed, 250.0f);
    EXPECT_EQ(paused.m_BreakColumnTimer, 1);
    EXPECT_FALSE(out.setFallSpeed);

    // Standing in the vault ends the ramp and puts the hero's fall back; the raised speed is kept.
    out = events.StepFrame(View{false, false, true});
    EXPECT_FALSE(events.m_ShouldIncreaseMaxFallingSpeed);
    EXPECT_FALSE(out.setCameraOffset);
    EXPECT_FLOAT_EQ(out.fallSpeed, 250.0f);
    EXPECT_FLOAT_EQ(events.maxFallingSpeed, 600.0f);
}

TEST_F(VaultRoomEventsTest, ColumnsBreakOnTheFourthFrameAndDebrisFliesToTheMiddle)
{
    engine::SceneObject& left = Piece("left column", 20.0f);
    engine::SceneObject& right = Piece("right column", 400.0f);
    engine::SceneObject& mask = Piece("mask", 20.0f);
    events->m_SideColumns = {&left, &right};
    events->m_ZoridOzavuvMasks = {&mask};   // one short: the right column hides alone

    struct Debris {
        float x;
        bool left;
    } const kDebris[] = {{160.0f, true}, {159.9f, false}, {300.0f, true}, {0.0f, false}};
    std::vector<engine::SceneObject*> pieces;
    for (const Debris& d : kDebris) {
        engine::SceneObject& piece = Piece("debris", d.x);
        piece.SetActive(false);
        pieces.push_back(&piece);
    }
    events->m_Debris = pieces;

    events->BreakColumns();
    using View = VaultRoomEvents::FrameView;
    for (int frame = 1; frame <= 3; ++frame) {
        events->StepFrame(View{});
        EXPECT_TRUE(left.ActiveSelf()) << frame;
    }
    events->StepFrame(View{true, false, false});   // paused: not a frame of the count
    EXPECT_TRUE(left.ActiveSelf());
    events->StepFrame(View{});
    EXPECT_EQ(events->m_BreakColumnTimer, 5);
    EXPECT_FALSE(left.ActiveSelf());
    EXPECT_FALSE(right.ActiveSelf());
    EXPECT_FALSE(mask.ActiveSelf());

    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(pieces[i]->ActiveSelf());
        EXPECT_EQ(pieces[i]->Parent(), nullptr);
        const engine::Rigidbody* body = pieces[i]->GetComponent<engine::Rigidbody>();
        EXPECT_EQ(body->Velocity().x < 0.0f, kDebris[i].left) << kDebris[i].x;
        EXPECT_GE(std::abs(body->Velocity().x), 20.0f);
        EXPECT_GE(body->Velocity().y, 220.0f);
        EXPECT_GE(std::abs(body->AngularVelocity()), 400.0f);
    }
    events->StepFrame(View{});   // the timer keeps counting without breaking again
    EXPECT_EQ(events->m_BreakColumnTimer, 6);
}

// The break is drawn on a rendered frame and throws a drawn number of bits: nothing of it may take
// the run's draws, then or in the steps after, or the fight would go differently from run to run.
TEST_F(VaultRoomEventsTest, TheBreakTakesNoneOfTheRunsDraws)
{
    engine::Templates::Register("vault test grit", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>();
        root.AddComponent<WarningDebris>();
    });
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{R"({"name": "warning debris", "total": 4, "expandPool": true,
                                                             "variants": ["vault test grit"]})"},
                             world, ::testing::TempDir());
    ASSERT_NE(pool.pool, nullptr);
    engine::SceneObject& left = Piece("left column", 20.0f);
    engine::SceneObject& right = Piece("right column", 400.0f);
    events->m_SideColumns = {&left, &right};
    engine::SceneObject& piece = Piece("debris", 30.0f);
    piece.SetActive(false);
    events->m_Debris = {&piece};

    engine::RandomDrawRecorder draws;
    events->BreakColumns();
    for (int frame = 0; frame < 4; ++frame) events->StepFrame(VaultRoomEvents::FrameView{});
    ASSERT_FALSE(left.ActiveSelf()) << "the columns broke";
    StepFixed(50);
    EXPECT_EQ(draws.Count(), 0);

    const std::string entry = std::string(Enemies::ZoridOzavuv::ZoridOzavuv::WARNING_DEBRIS) + "0";
    int bits = 0;
    for (const auto& h : pool.pool->objNames.at(entry).objs) {
        if (!h || !h->ActiveSelf()) continue;
        ++bits;
        EXPECT_TRUE(h->GetComponent<WarningDebris>()->IsLookOnly());
    }
    EXPECT_GE(bits, 10);
    EXPECT_LE(bits, 14);
}

// The room's pieces are looks: the loose bits and floor debris move as bodies but meet neither the
// hero nor the enemies, whatever their colliders.
TEST(VaultRoomPiecesTest, NoPieceMeetsTheHeroOrEnemies)
{
    engine::test::HeadlessWorld env;
    VaultRoomEvents::RegisterTemplates();
    const int kPlay[] = {engine::Layers::NameToLayer("Player"), engine::Layers::NameToLayer("Invincible"),
                         engine::Layers::NameToLayer("Player Attack"), engine::Layers::NameToLayer("enemy"),
                         engine::Layers::NameToLayer("enemy solid")};
    struct Row {
        std::string_view name;
        bool body;   // moves as a body
    } const kRows[] = {{VaultRoomEvents::kDebrisCell, true},       {VaultRoomEvents::kFloorDebrisTemplate, true},
                       {VaultRoomEvents::kColumnCell, false},      {VaultRoomEvents::kMaskCell, false},
                       {VaultRoomEvents::kFloorBreakCell, false},  {VaultRoomEvents::kFloorPieceCell, false},
                       {VaultRoomEvents::kFloorStampCell, false}};
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.name));
        engine::SceneObject* made = engine::Templates::TryInstantiate(row.name, Vec3{}, nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetComponent<engine::Rigidbody>() != nullptr, row.body);
        for (const engine::Collider* collider : made->GetComponentsInChildren<engine::Collider>(true)) {
            if (collider->IsTrigger()) continue;
            for (int layer : kPlay) {
                EXPECT_FALSE(engine::Layers::Collides(collider->Layer(), layer))
                    << collider->GetObject().Name() << " meets layer " << engine::Layers::LayerToName(layer);
            }
        }
    }
}

// The chunk's marker cells become the room's lists, left to right; the conveyor slide-in's hooks
// shake the columns, then flash them white and start the break count.
TEST(VaultRoomPiecesTest, CellsFillTheListsAndTheSlideInHooksReachThem)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    const ConveyorSlideInLinks saved = ConveyorSlideInLinks::Get();
    VaultRoomEvents::RegisterTemplates();
    VaultRoomEvents::InstallLinks();
    engine::SceneObject& room = world.CreateObject("vault");
    Level& level = room.AddComponent<Level>();
    struct Cell {
        std::string_view name;
        float x;
    } const kCells[] = {{VaultRoomEvents::kColumnCell, 400.0f}, {VaultRoomEvents::kColumnCell, 32.0f},
                        {VaultRoomEvents::kMaskCell, 400.0f},   {VaultRoomEvents::kMaskCell, 32.0f},
                        {VaultRoomEvents::kDebrisCell, 48.0f},  {VaultRoomEvents::kFloorBreakCell, 200.0f},
                        {VaultRoomEvents::kFloorPieceCell, 256.0f}};
    std::vector<engine::SceneObject*> made;
    for (const Cell& cell : kCells) {
        engine::SceneObject* object = engine::Templates::TryInstantiate(cell.name, Vec3{cell.x, -160.0f, 0.0f}, &room);
        ASSERT_NE(object, nullptr) << cell.name;
        made.push_back(object);
    }
    engine::SceneObject* holder = engine::Templates::TryInstantiate(VaultRoomEvents::kTemplate, {}, &room);
    ASSERT_NE(holder, nullptr);
    env.RunFrame(1.0 / 60.0);
    VaultRoomEvents* events = holder->GetComponent<VaultRoomEvents>();
    ASSERT_EQ(level.m_VaultRoomEvents, events);

    EXPECT_EQ(events->m_SideColumns, (std::vector<engine::SceneObject*>{made[1], made[0]}));
    EXPECT_EQ(events->m_ZoridOzavuvMasks, (std::vector<engine::SceneObject*>{made[3], made[2]}));
    ASSERT_EQ(events->m_Debris.size(), 1u);
    EXPECT_FALSE(made[4]->ActiveSelf());
    ASSERT_EQ(events->m_RidurFloorBreakEffects.size(), 1u);
    EXPECT_FALSE(made[5]->ActiveSelf());
    EXPECT_TRUE(events->m_HasFloorDebrisAnchor);
    EXPECT_FLOAT_EQ(events->m_FloorDebrisAnchor.x, 256.0f);

    const ConveyorSlideInLinks& links = ConveyorSlideInLinks::Get();
    ASSERT_TRUE(links.shakeColumns && links.breakColumns);
    links.shakeColumns(level);
    EXPECT_TRUE(made[0]->GetComponent<Shake>()->IsShaking());
    EXPECT_TRUE(made[0]->GetComponent<Shake>()->Constant());
    links.breakColumns(level);
    EXPECT_EQ(events->m_BreakColumnTimer, 1);
    EXPECT_FALSE(made[1]->GetComponent<Shake>()->IsShaking());
    engine::SpriteRenderer* look = made[1]->GetComponentInChildren<engine::SpriteRenderer>(true);
    EXPECT_FLOAT_EQ(look->GetMaterial()->GetFloat("_Intensity"), 1.0f);

    events->ShowFloorBreakEffects();
    EXPECT_TRUE(made[5]->ActiveSelf());
    // The crack spreads through its clip once and stays open on its widest frame.
    Animated* crack = made[5]->GetComponentInChildren<Animated>(true);
    ASSERT_NE(crack, nullptr);
    EXPECT_EQ(crack->GetCurrentAnimation(), VaultRoomEvents::kFloorBreakShowClip);
    EXPECT_EQ(crack->GetCurrentFrame(), 0);
    for (int frame = 0; frame < 60; ++frame) env.RunFrame(1.0 / 60.0);
    EXPECT_EQ(crack->GetCurrentAnimation(), VaultRoomEvents::kFloorBreakShowClip);
    EXPECT_EQ(crack->GetCurrentFrame(), 3);
    ConveyorSlideInLinks::Get() = saved;
}

// The entrance's floor stamp marks its tile row across the whole way down (24 tiles centred on its
// cell) so that no ghost cast slips through the trap floor; the floor opening lifts it.
TEST(VaultRoomPiecesTest, TheFloorStampHoldsItsRowUntilTheFloorOpens)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    VaultRoomEvents::RegisterTemplates();
    engine::SceneObject& room = world.CreateObject("vault entrance");
    Level& level = room.AddComponent<Level>();
    level.CreateGrid(32, 24);
    constexpr int kCellX = 16;
    constexpr int kCellY = 17;
    ASSERT_NE(engine::Templates::TryInstantiate(VaultRoomEvents::kFloorStampCell,
                                                Vec3{16.0f * kCellX, -16.0f * kCellY, 0.0f}, &room), nullptr);
    engine::SceneObject* holder = engine::Templates::TryInstantiate(VaultRoomEvents::kTemplate, {}, &room);
    ASSERT_NE(holder, nullptr);
    env.RunFrame(1.0 / 60.0);
    VaultRoomEvents* events = holder->GetComponent<VaultRoomEvents>();
    ASSERT_EQ(events->m_TilePropertiesToRemoveWhenFloorOpen.size(), 1u);
    const TileGrid* grid = level.FrontGrid();
    ASSERT_NE(grid, nullptr);
    struct Cell {
        int x, y;
        bool stamped;
    } const kCells[] = {{8, 34, true},   {8, 35, true},   {55, 34, true},  {55, 35, true}, {32, 34, true},
                        {7, 34, false},  {56, 35, false}, {30, 33, false}, {30, 36, false}};
    for (bool opened : {false, true}) {
        if (opened) events->OpenFloor();
        for (const Cell& c : kCells) {
            EXPECT_EQ(grid->GetProperty(c.x, c.y, TileGrid::STOP_GHOST_CAST), c.stamped && !opened)
                << c.x << "," << c.y << (opened ? " after the opening" : " before it");
        }
    }
}

} // namespace
