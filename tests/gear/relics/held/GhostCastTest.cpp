#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "gear/relics/held/GhostCast.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "player/hero/Player.hpp"
#include "stage/LevelTracking.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

namespace {
// The hero in the dirt room with a wide hole dug in its middle, under a still view on the room.
class GhostCastTest : public digtest::HeroDigTest {
protected:
    CameraController* camera = nullptr;
    engine::Vec2 heroStart;

    void SetUp() override
    {
        BuildRoom("dirt_field.xml");
        GhostCastTemplates::Register();
        StageController::Instance()->m_CurrentLevel = room->level;
        StageController::Instance()->levels = {room->level};
        room->Service().Dig({96.0f, -80.0f, 0.0f}, room->level, 56.0f, true, false, 0);
        for (int i = 0; i < 3; ++i) room->Frame();
        MakeHero(70.0f, -60.0f);
        StageController::Instance()->m_Player = hero;
        heroStart = hero->GetObject().Position2D();
        engine::SceneObject& o = world.CreateObject("Main Camera");
        o.AddComponent<engine::Camera>();
        camera = &o.AddComponent<CameraController>();
        camera->SetEnabled(false);
        o.SetPosition(engine::Vec3{96.0f, -80.0f, -10.0f});
        camera->WIDTH = 96.0f;
        camera->HEIGHT = 80.0f;
    }
    void TearDown() override
    {
        if (StageController* stage = StageController::Instance()) stage->m_Player = nullptr;
    }
    GhostCast& Start()
    {
        GhostCast& cast = GhostCast::Of(*hero);
        EXPECT_TRUE(cast.StartGhostCast());
        return cast;
    }
    static void PutGhost(GhostCast& cast, engine::Vec2 at)
    {
        cast.currentGhost->SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        cast.currentGhostBody->SetPosition(at);
    }
    void Steps(int n) { StepFixed(n); }
    TileGrid& Grid() { return room->Grid(); }
};
} // namespace

// Pressed again within the first 6 steps the cast fails; the hero is back where it stood after 25.
TEST_F(GhostCastTest, APressWithinSixStepsFails)
{
    GhostCast& cast = Start();
    EXPECT_TRUE(cast.IsMoving());
    EXPECT_FALSE(GhostCast::Of(*hero).StartGhostCast());   // one at a time
    Steps(3);
    cast.TryTeleport(true);
    EXPECT_EQ(cast.GetCurrentEndState(), GhostCast::END_STATE::FAIL);
    Steps(GhostCast::kFailSteps);
    EXPECT_FALSE(cast.IsCast());
    EXPECT_FALSE(cast.IsEnabled());
    EXPECT_TRUE(cast.hasResetPlayer);
    EXPECT_NEAR(hero->GetObject().Position().x, heroStart.x, 0.5f);
}

// Later a press over open ground moves the hero to the ghost.
TEST_F(GhostCastTest, ALaterPressOverOpenGroundMovesTheHero)
{
    GhostCast& cast = Start();
    Steps(GhostCast::kMinStepsToTeleport + 1);
    PutGhost(cast, {96.0f, -80.0f});
    const engine::Vec2 ghost = cast.currentGhost->Position2D();
    cast.TryTeleport(true);
    ASSERT_EQ(cast.GetCurrentEndState(), GhostCast::END_STATE::SUCCESS);
    EXPECT_TRUE(hero->IsInvincible());
    Steps(GhostCast::kSuccessMoveStep + 2);
    EXPECT_NEAR(hero->GetObject().Position().x, ghost.x, 0.01f);
    EXPECT_NEAR(hero->GetObject().Position().y, ghost.y, 3.0f);   // it may have started to fall
    Steps(GhostCast::kFailSteps + 2);
    EXPECT_FALSE(cast.IsCast());
    EXPECT_FALSE(hero->IsInvincible());
}

// A descending ghost never takes the hero; one rising more than 4 above the hero's height does.
TEST_F(GhostCastTest, OnlyARisingGhostAboveTheHeroTeleports)
{
    struct Case {
        const char* name;
        float aboveHero;
        engine::Vec2 direction;
        bool teleports;
    };
    const Case kCases[] = {
        {"descending above", 10.0f, {0.7071f, -0.7071f}, false},
        {"rising, 2 above", 2.0f, {0.0f, 1.0f}, false},
        {"rising, 8 above", 8.0f, {0.0f, 1.0f}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GhostCast& cast = Start();
        Steps(GhostCast::kSteerAfterSteps + 2);
        cast.currentDirection = c.direction;
        cast.currentGhostBody->SetVelocity(c.direction * GhostCast::movementSpeed);
        PutGhost(cast, {96.0f, heroStart.y + c.aboveHero});
        Steps(1);
        EXPECT_EQ(cast.GetCurrentEndState() == GhostCast::END_STATE::SUCCESS, c.teleports);
        cast.Interrupt();
        Steps(1);
        EXPECT_FALSE(cast.IsCast());
        Steps(3);
        heroStart = hero->GetObject().Position2D();
    }
}

// Near the view's side edge a ghost inside a wall fails at once; in the open the spot search goes
// on to the corners of its 16-unit cell and fails only when all five are closed.
TEST_F(GhostCastTest, AWallNearTheEdgeFailsAtOnce)
{
    GhostCast& cast = Start();
    Steps(2);
    PutGhost(cast, {184.0f, -80.0f});   // in the right wall, 88 from the view's centre
    Steps(1);
    EXPECT_EQ(cast.GetCurrentEndState(), GhostCast::END_STATE::FAIL);
}

TEST_F(GhostCastTest, TheSpotSearchTriesTheCellCornersInOrder)
{
    GhostCast& cast = GhostCast::Of(*hero);
    TileGrid& grid = Grid();
    const engine::Vec2 spot{108.0f, -76.0f};   // cell (13, 9); corners 96/112 by -80/-64
    struct Case {
        int cellX, cellY;   // a cell marked closed before the search
        std::optional<engine::Vec2> expected;
    };
    const Case kCases[] = {
        {-1, -1, spot},
        {13, 9, engine::Vec2{96.0f, -80.0f}},
        {12, 10, engine::Vec2{112.0f, -64.0f}},
        {14, 8, engine::Vec2{112.0f, -80.0f}},
        {14, 10, std::nullopt},
    };
    for (const Case& c : kCases) {
        if (c.cellX >= 0) grid.SetProperty(c.cellX, c.cellY, TileGrid::STOP_GHOST_CAST);
        bool solid = false;
        const std::optional<engine::Vec2> found = cast.CanTeleport(spot, &solid);
        EXPECT_EQ(found.has_value(), c.expected.has_value()) << c.cellX << "," << c.cellY;
        if (found && c.expected) { EXPECT_EQ(*found, *c.expected) << c.cellX << "," << c.cellY; }
        EXPECT_EQ(solid, !c.expected.has_value());
    }
}

// Magic dirt and indestructible dirt close a spot; a spot outside every level is closed but not by
// anything solid; tomb rooms and other boss rooms are prohibited.
TEST_F(GhostCastTest, MagicDirtLevelsAndProhibitedRoomsCloseSpots)
{
    GhostCast& cast = GhostCast::Of(*hero);
    bool solid = false;
    EXPECT_FALSE(cast.StopsGhostCastAtPos({96.0f, -80.0f}, GhostCast::kTeleportRadius, &solid));
    // An open cell whose lower neighbour is dirt: open while the dirt can be dug.
    const engine::Vec2 open{60.0f, -116.0f};
    DiggableTile* dirt = room->Cell(7, 15);
    ASSERT_NE(dirt, nullptr);
    ASSERT_EQ(room->Cell(7, 14), nullptr);
    EXPECT_FALSE(cast.StopsGhostCastAtPos(open, 1.0f, &solid));
    dirt->m_Indestructible = true;
    EXPECT_TRUE(cast.StopsGhostCastAtPos(open, 1.0f, &solid));
    EXPECT_TRUE(solid);
    dirt->m_Indestructible = false;
    const DiggableTileSet* set = dirt->m_DiggableTileSet;
    DiggableTileSet magic;
    magic.m_Id = DiggableTileSet::MAGIC;
    dirt->m_DiggableTileSet = &magic;
    EXPECT_TRUE(cast.StopsGhostCastAtPos(open, 1.0f, &solid));
    dirt->m_DiggableTileSet = set;
    Grid().SetProperty(8, 14, TileGrid::STOP_GHOST_CAST);
    EXPECT_TRUE(cast.StopsGhostCastAtPos(open, 1.0f, &solid));
    EXPECT_TRUE(cast.StopsGhostCastAtPos({96.0f, 400.0f}, 1.0f, &solid));
    EXPECT_FALSE(solid);

    struct Case {
        SpecialRoomType type;
        bool current;
        bool prohibited;
    };
    const Case kCases[] = {{SpecialRoomType::NONE, false, false},
                           {SpecialRoomType::TOMB_ROOM, true, true},
                           {SpecialRoomType::BOSS, false, true},
                           {SpecialRoomType::BOSS, true, false}};
    for (const Case& c : kCases) {
        room->level->m_SpecialType = c.type;
        StageController::Instance()->m_CurrentLevel = c.current ? room->level : nullptr;
        EXPECT_EQ(GhostCast::IsProhibitedRoom(room->level), c.prohibited) << static_cast<int>(c.type);
        EXPECT_EQ(cast.StopsGhostCastAtPos({96.0f, -80.0f}, 1.0f), c.prohibited);
    }
    room->level->m_SpecialType = SpecialRoomType::NONE;
    StageController::Instance()->m_CurrentLevel = room->level;
    EXPECT_TRUE(GhostCast::IsProhibitedRoom(nullptr)) << "outside every level";
}

// The armourer's ambush room keeps the ghost off its sides; the snow globe keeps it off a decision
// room's dirt and below its floor; the water boss's drawbridge and levels with a cutscene or a snow
// globe still to come close spots too.
TEST_F(GhostCastTest, AmbushSnowGlobeDrawbridgeAndCutsceneRulesCloseSpots)
{
    GhostCast& cast = GhostCast::Of(*hero);
    RelicLinks::Hooks& links = RelicLinks::Get();
    const engine::Vec2 hole{96.0f, -80.0f};
    const engine::Vec2 nearDirt{60.0f, -116.0f};   // open, its lower neighbour dirt
    Level& level = *room->level;
    struct Case {
        const char* what;
        engine::Vec2 at;
        bool blocked;
    };
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.what);
        bool solid = false;
        EXPECT_EQ(cast.StopsGhostCastAtPos(c.at, 1.0f, &solid), c.blocked);
        EXPECT_EQ(solid, c.blocked) << "counted as blocked by something solid";
    };

    level.m_IsSideRoom = true;
    level.m_SideRoomInfo.element = KeyElement::ARMOURER_AMBUSH;
    for (const Case& c : {Case{"ambush room, 60 from its left side", {60.0f, -80.0f}, true},
                          Case{"ambush room, 79 from its left side", {79.0f, -80.0f}, true},
                          Case{"ambush room, middle", hole, false},
                          Case{"ambush room, 60 from its right side", {132.0f, -80.0f}, true}}) {
        check(c);
    }
    level.m_SideRoomInfo.element = KeyElement::NONE;
    check({"another side room's side", {60.0f, -80.0f}, false});
    level.m_IsSideRoom = false;

    links.snowGlobeInLevel = [&level](const Level& l) { return &l == &level; };
    check({"snow globe due, not a decision room", nearDirt, false});
    level.m_SpecialType = SpecialRoomType::DECISION_ROOM;
    check({"snow globe due in the decision room: its dirt", nearDirt, true});
    check({"snow globe due in the decision room: open air", hole, false});
    level.m_SpecialType = SpecialRoomType::NONE;
    links.snowGlobeInLevel = nullptr;

    links.snowGlobePlaying = [] { return true; };
    links.snowGlobeFloorCentreY = [] { return std::optional<float>(-70.0f); };
    check({"below the snow globe's floor", hole, true});
    check({"above the snow globe's floor", {96.0f, -60.0f}, false});
    links.snowGlobePlaying = nullptr;
    check({"no snow globe playing", hole, false});
    links.snowGlobeFloorCentreY = nullptr;

    links.belowWaterBossDrawbridge = [](engine::Vec2) { return true; };
    level.m_SpecialType = SpecialRoomType::BOSS;
    check({"under a drawbridge outside the water theme", hole, false});
    StageController::Theme = ThemeId::WATER;
    check({"under the water boss's drawbridge", hole, true});
    StageController::Theme = ThemeId::MUSHROOM;
    level.m_SpecialType = SpecialRoomType::NONE;
    links.belowWaterBossDrawbridge = nullptr;

    // Levels other than the current one with a cutscene or a snow globe to come.
    links.levelHasCutscene = [](const Level&) { return true; };
    EXPECT_FALSE(GhostCast::IsProhibitedRoom(&level)) << "the current level";
    StageController::Instance()->m_CurrentLevel = nullptr;
    EXPECT_TRUE(GhostCast::IsProhibitedRoom(&level)) << "a cutscene to play";
    links.levelHasCutscene = nullptr;
    EXPECT_FALSE(GhostCast::IsProhibitedRoom(&level));
    links.snowGlobeInLevel = [](const Level&) { return true; };
    EXPECT_FALSE(GhostCast::IsProhibitedRoom(&level)) << "a snow globe outside a decision room";
    level.m_SpecialType = SpecialRoomType::DECISION_ROOM;
    EXPECT_TRUE(GhostCast::IsProhibitedRoom(&level)) << "a decision room with a snow globe to come";
    links.snowGlobeInLevel = nullptr;
    level.m_SpecialType = SpecialRoomType::NONE;
    StageController::Instance()->m_CurrentLevel = &level;
}

// A reset during the success end, before the hero was moved, puts the hero back as it was: shown,
// dynamic and no longer invincible.
TEST_F(GhostCastTest, AResetDuringSuccessRestoresTheHero)
{
    GhostCast& cast = Start();
    Steps(GhostCast::kMinStepsToTeleport + 1);
    PutGhost(cast, {96.0f, -80.0f});
    cast.TryTeleport(true);
    Steps(2);
    ASSERT_EQ(cast.GetCurrentEndState(), GhostCast::END_STATE::SUCCESS);
    ASSERT_TRUE(hero->IsInvincible());
    cast.Reset();
    EXPECT_FALSE(cast.IsCast());
    EXPECT_FALSE(hero->IsInvincible());
    EXPECT_TRUE(cast.hasResetPlayer);
    EXPECT_NEAR(hero->GetObject().Position().x, heroStart.x, 0.5f);
}

// A ghost template without a body is reported and the cast does not start.
TEST_F(GhostCastTest, AGhostWithoutABodyFailsTheCast)
{
    engine::Templates::Register(std::string(GhostCast::kGhostTemplate), [](engine::SceneObject&, const engine::Value&) {});
    engine::LogCapture log;
    GhostCast& cast = GhostCast::Of(*hero);
    EXPECT_FALSE(cast.StartGhostCast());
    EXPECT_FALSE(cast.IsCast());
    EXPECT_EQ(log.Count("ghost cast: the \"ghost\" template has no body"), 1);
    GhostCastTemplates::Register();
}

// The trail, from the 10th step on even steps, draws on the run's generator: its variant (0 or 1),
// then its offset within 9 of the point 6 behind the ghost; no other step draws.
TEST_F(GhostCastTest, TheTrailDrawsItsVariantThenItsOffset)
{
    for (const char* name : {"ghost trail test a", "ghost trail test b"}) {
        engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) {});
    }
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{R"({"name": "ghost cast trail", "total": 1, "expandPool": true,
                                                             "variants": ["ghost trail test a", "ghost trail test b"]})"},
                             world, std::filesystem::temp_directory_path());
    ASSERT_NE(pool.pool, nullptr);
    GhostCast& cast = Start();
    std::vector<int> drawingSteps;
    int trails = 0;
    for (int step = 0; step < 20; ++step) {
        const engine::Vec2 ghost = cast.currentGhost->Position2D();
        const engine::Vec2 direction = cast.initialDirection;   // no steering: it keeps its first heading
        engine::RandomDrawRecorder draws;
        Steps(1);
        if (draws.Count() == 0) continue;
        SCOPED_TRACE(step);
        drawingSteps.push_back(step);
        ASSERT_EQ(draws.Count(), 2);
        const engine::DrawRecord& variant = draws.Draws()[0];
        const engine::DrawRecord& offset = draws.Draws()[1];
        EXPECT_EQ(variant.kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(variant.a, 0.0);
        EXPECT_EQ(variant.b, 2.0);
        EXPECT_EQ(offset.kind, engine::DrawKind::INSIDE_UNIT_CIRCLE);
        ++trails;
        ASSERT_EQ(pool.Live("ghost cast trail", 0) + pool.Live("ghost cast trail", 1), trails);
        // The newest trail of the drawn variant sits where the offset put it.
        const auto& made = pool.pool->objNames.at("ghost cast trail" + std::to_string(static_cast<int>(variant.result))).objs;
        const engine::SceneObject* newest = nullptr;
        for (const auto& h : made) {
            if (h && !h->IsDestroyed() && h->ActiveSelf()) newest = h.Get();
        }
        ASSERT_NE(newest, nullptr);
        const engine::Vec2 expected = ghost - direction * 6.0f +
                                      engine::Vec2{static_cast<float>(offset.result), static_cast<float>(offset.result2)} * 9.0f;
        EXPECT_NEAR(newest->Position().x, expected.x, 1e-3f);
        EXPECT_NEAR(newest->Position().y, expected.y, 1e-3f);
    }
    EXPECT_EQ(drawingSteps, (std::vector<int>{GhostCast::kTrailFromStep, 12, 14, 16, 18}));
    cast.Interrupt();
}
