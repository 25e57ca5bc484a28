// The ravada vuzazi ally: which platforms it offers for a shield attack, the hop to one and the
// 40-step brace before it is ready, the hop back across afterwards, a punch that stays in contact
// blocking once, the bop platform's life, when food is due, the route planner's falls, jumps and
// free moves, and the jump solver against a simulated arc.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/ally/AllyCharacterLink.hpp"
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "bosses/enchantress/ally/RavadaVuzaziDetect.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"

namespace {

using State = BossRavadaVuzazi::State;
using PathType = TravelNode::PathType;
constexpr float kCameraX = 264.0f;
constexpr float kHalfHeight = 135.0f;

Level::TOD_PLATFORM Platform(float x, float y, float width)
{
    Level::TOD_PLATFORM p;
    p.x = x;
    p.y = y;
    p.width = width;
    return p;
}
// Side platforms of a 528-wide tower room.
Level::TOD_PLATFORM Left(float y, float width = 96.0f) { return Platform(0.0f, y, width); }
Level::TOD_PLATFORM Right(float y, float width = 96.0f) { return Platform(528.0f - width, y, width); }

class BossRavadaVuzaziTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::Random::ResetToDefault();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        camera->WIDTH = 240.0f;
        camera->HEIGHT = kHalfHeight;
        cam.SetPosition(engine::Vec3{kCameraX, 0.0f, 0.0f});
        level = &world.CreateObject("Level tower(0)").AddComponent<Level>();
    }
    void TearDown() override { AllyCharacterLink::vinesY = nullptr; }

    BossRavadaVuzazi& MakeAlly(engine::Vec3 at, bool introDone = true)
    {
        engine::SceneObject& o = world.CreateObject("ravada vuzazi");
        o.SetPosition(at);
        engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
        BossRavadaVuzazi& ally = o.AddComponent<BossRavadaVuzazi>();
        ally.m_Body = &body;
        ally.m_Level = level;
        ally.DEBUG_JUMP = false;
        ally.m_RunSpeed = 120.0f;
        ally.m_MaxJumpDistance = 200.0f;
        ally.m_HasDoneIntro = introDone;
        return ally;
    }
    template <class Fn> int StepUntil(Fn&& done, int limit)
    {
        for (int step = 1; step <= limit; ++step) {
            StepFixed();
            if (done()) return step;
        }
        return -1;
    }

    CameraController* camera = nullptr;
    Level* level = nullptr;
};

TEST_F(BossRavadaVuzaziTest, BlockPlatformsAreWideSideOnesAwayFromTheAllyAndBelowTheVines)
{
    struct Case {
        const char* name;
        Level::TOD_PLATFORM platform;
        float vinesY;   // 0: no vines
        bool offered;
    };
    // The ally stands at x = 264; the screen spans y −135..135, so a platform must lie below 87.
    const Case cases[] = {
        {"wide right side platform", Right(0.0f, 96.0f), 0.0f, true},
        {"exactly 80 wide", Right(0.0f, 80.0f), 0.0f, false},
        {"81 wide", Right(0.0f, 81.0f), 0.0f, true},
        {"not on a side", Platform(200.0f, 0.0f, 128.0f), 0.0f, false},
        {"block spot 32 from the ally", Platform(0.0f, 0.0f, 232.0f + 64.0f), 0.0f, false},
        {"block spot 33 from the ally", Platform(0.0f, 0.0f, 231.0f + 64.0f), 0.0f, true},
        {"too near the screen top", Left(88.0f), 0.0f, false},
        {"below the screen bottom", Left(-140.0f), 0.0f, false},
        {"32 below the vines", Left(0.0f), 32.0f, false},
        {"33 below the vines", Left(0.0f), 33.0f, true},
    };
    for (const Case& c : cases) {
        level->m_TOD_Platforms = {c.platform};
        BossRavadaVuzazi& ally = MakeAlly({264.0f, 0.0f, 0.0f});
        if (c.vinesY != 0.0f) AllyCharacterLink::vinesY = [y = c.vinesY] { return y; };
        else AllyCharacterLink::vinesY = nullptr;
        const IEnchantressAlly::BlockOffer offer = ally.CanStartScheduledBlock();
        EXPECT_EQ(offer.ok, c.offered) << c.name;
        EXPECT_EQ(offer.platforms.size(), c.offered ? 1u : 0u) << c.name;
        engine::Destroy(&ally.GetObject());
        StepFixed();
    }
    level->m_TOD_Platforms = {Right(0.0f)};
    BossRavadaVuzazi& early = MakeAlly({264.0f, 0.0f, 0.0f}, false);
    EXPECT_FALSE(early.CanStartScheduledBlock().ok) << "no block before the entrance's two falls";
}

TEST_F(BossRavadaVuzaziTest, ScheduledBlockHopsThereBracesFortyStepsThenHopsAcrossAfterIt)
{
    // No floors here: each step's gravity leaves the ally up to 1 below where a hop put it.
    const Level::TOD_PLATFORM left = Left(0.0f, 128.0f);
    const Level::TOD_PLATFORM right = Right(4.0f, 128.0f);
    level->m_TOD_Platforms = {left, right, Right(-100.0f)};
    engine::Physics::Get().SetGravity({0.0f, -600.0f});
    BossRavadaVuzazi& ally = MakeAlly({16.0f, 0.0f, 0.0f});
    ally.StartScheduledBlock(right);
    EXPECT_EQ(ally.CurState(), State::Moving_To_Block_Platform);
    EXPECT_EQ(ally.m_BlockSide, EnchantressArm::Side::RIGHT) << "the block spot lies right of the camera";
    const int arrive = StepUntil([&] { return ally.CurState() == State::Waiting_For_Block; }, 400);
    ASSERT_GT(arrive, 0);
    EXPECT_NEAR(ally.CurPos().x, right.x + 64.0f, 0.01f);
    EXPECT_NEAR(ally.CurPos().y, right.y, 1.0f);
    StepFixed(40);
    EXPECT_FALSE(ally.ReadyForBlock()) << "40 steps of bracing are not yet enough";
    StepFixed();
    EXPECT_TRUE(ally.ReadyForBlock());
    EXPECT_EQ(ally.Facing(), 1.0f);

    // The block ends while it still stands on its platform: 39 idle steps, then the hop back to
    // the platform at the same height on the other side.
    ally.SetCurState(State::Blocking_Attack);
    ally.EndBlock();
    EXPECT_EQ(ally.CurState(), State::End_Block);
    EXPECT_FALSE(ally.ReadyForBlock());
    StepFixed(39);
    EXPECT_NEAR(ally.CurPos().x, right.x + 64.0f, 0.01f) << "still waiting on the block platform";
    const int back = StepUntil([&] { return ally.CurState() == State::Travel_With_Delvar; }, 400);
    ASSERT_GT(back, 0);
    EXPECT_NEAR(ally.CurPos().x, left.x + left.width - 16.0f, 0.01f);
    EXPECT_NEAR(ally.CurPos().y, left.y, 1.0f);
}

TEST_F(BossRavadaVuzaziTest, AfterABlockWithNothingAcrossAtThatHeightItTakesTheHighestSidePlatformBelow)
{
    struct Case {
        const char* name;
        std::vector<Level::TOD_PLATFORM> platforms;
        engine::Vec3 target;
    };
    // The ally blocks on the right at y = 0 and turns left (facing −1).
    const Case cases[] = {
        {"same height across", {Right(0.0f), Left(4.0f), Left(-60.0f)}, {80.0f, 4.0f, 0.0f}},
        {"none across: highest below", {Right(0.0f), Left(-60.0f), Left(-120.0f)}, {80.0f, -60.0f, 0.0f}},
        {"nothing on that side: stays", {Right(0.0f)}, {464.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        level->m_TOD_Platforms = c.platforms;
        BossRavadaVuzazi& ally = MakeAlly({464.0f, 0.0f, 0.0f});
        ally.m_HasBlockPlatform = true;
        ally.m_BlockPlatform = Right(0.0f);
        ally.SetFacing(-1.0f);
        const engine::Vec3 got = ally.GetSidePlatformPositionAfterBlock();
        EXPECT_NEAR(got.x, c.target.x, 0.01f) << c.name;
        EXPECT_NEAR(got.y, c.target.y, 0.01f) << c.name;
        engine::Destroy(&ally.GetObject());
        StepFixed();
    }
}

TEST_F(BossRavadaVuzaziTest, FoodIsDueByHealthAndTime)
{
    struct Case {
        int health;   // of 12
        int step;
        int next;
        bool wanted;
    };
    const Case cases[] = {
        {8, 5, -1, true},       // below 70 %: at once
        {9, 5, -1, false},      // hurt less: waits for the count of 500
        {9, 499, -1, false},
        {9, 500, -1, true},
        {12, 5000, -1, false},  // full health: never
        {8, 1000, 1000, false}, // the next drop's time has not passed
        {8, 1001, 1000, true},
        {11, 1500, 1000, false},
        {11, 1501, 1000, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BossRavadaVuzazi::IsFoodWanted(12, c.health, c.step, c.next), c.wanted)
            << "health " << c.health << " step " << c.step << " next " << c.next;
    for (int i = 0; i < 200; ++i) {
        const int next = BossRavadaVuzazi::NextFoodTime(1000);
        ASSERT_GE(next, 1400);
        ASSERT_LE(next, 1599);
    }
}

TEST_F(BossRavadaVuzaziTest, PlannerFallsRunsJumpsAndMovesFreely)
{
    // An ally exactly at x = 64 on a left side platform falls without running first.
    level->m_TOD_Platforms = {Left(0.0f), Left(-64.0f), Right(0.0f, 64.0f)};
    BossRavadaVuzazi& ally = MakeAlly({64.0f, 0.0f, 0.0f}, false);
    ally.PlanNextTravelNodes();
    ASSERT_EQ(ally.TravelNodes().size(), 2u);
    EXPECT_EQ(ally.TravelNodes()[0].Type, PathType::Fall);
    EXPECT_EQ(ally.TravelNodes()[0].End.y, -64.0f);
    EXPECT_EQ(ally.TravelNodes()[1].Type, PathType::Wait);
    EXPECT_FLOAT_EQ(ally.TravelNodes()[1].WaitTime, 0.5f);
    EXPECT_FALSE(ally.m_HasDoneIntro);

    // Elsewhere on the platform it first runs to x = 64; the second fall ends the entrance.
    ally.SetCurPos({30.0f, 0.0f, 0.0f});
    ally.PlanNextTravelNodes();
    ASSERT_EQ(ally.TravelNodes().size(), 3u);
    EXPECT_EQ(ally.TravelNodes()[0].Type, PathType::Run);
    EXPECT_EQ(ally.TravelNodes()[0].End.x, 64.0f);
    EXPECT_TRUE(ally.TravelNodes()[0].CheckAllNodesToStart);
    EXPECT_EQ(ally.TravelNodes()[1].Type, PathType::Fall);
    EXPECT_TRUE(ally.m_HasDoneIntro);

    // The right platform's facing end is 368 away: too far to jump, so the third fall in a row
    // becomes a free move to the same-height platform across...
    level->m_TOD_Platforms = {Left(0.0f), Right(0.0f, 64.0f)};
    ally.PlanNextTravelNodes();
    EXPECT_EQ(ally.CurState(), State::Free_Moving_To_Opposite_Side);
    EXPECT_TRUE(ally.TravelNodes().empty());
    EXPECT_EQ(ally.m_FreeMovePos.x, 528.0f - 64.0f + 16.0f);
    EXPECT_EQ(ally.m_NumConsecutiveFalls, 0);
    EXPECT_EQ(ally.m_MaxJumps, 2);

    // ...unless a side platform lies lower on screen: then the lowest of those.
    level->m_TOD_Platforms = {Left(0.0f), Right(0.0f, 64.0f), Left(-64.0f), Right(-120.0f), Left(-140.0f)};
    ally.SetCurPos({30.0f, 0.0f, 0.0f});
    ally.m_NumConsecutiveFalls = 2;
    ally.PlanNextTravelNodes();
    EXPECT_EQ(ally.CurState(), State::Free_Moving_To_Opposite_Side);
    EXPECT_EQ(ally.m_FreeMovePos.x, 528.0f - 96.0f + 16.0f);
    EXPECT_EQ(ally.m_FreeMovePos.y, -120.0f) << "-140 lies below the screen";
}

TEST_F(BossRavadaVuzaziTest, JumpAcrossChainEndsWhereNothingLiesAcross)
{
    // Left → middle is jumpable, but nothing lies across from the middle platform: the chain
    // stops there instead of spinning on the zero record.
    level->m_TOD_Platforms = {Left(0.0f, 150.0f), Platform(250.0f, 0.0f, 100.0f)};
    BossRavadaVuzazi& ally = MakeAlly({20.0f, 0.0f, 0.0f});
    camera->GetObject().SetPosition(engine::Vec3{kCameraX, 60.0f, 0.0f});   // the hero is close: no hurry down
    ally.PlanNextTravelNodes();
    std::vector<PathType> types;
    for (const TravelNode& n : ally.TravelNodes()) types.push_back(n.Type);
    EXPECT_EQ(types, (std::vector<PathType>{PathType::Run, PathType::Jump, PathType::Wait}));
    EXPECT_EQ(ally.TravelNodes()[1].End.x, 250.0f + 16.0f);
    EXPECT_FLOAT_EQ(ally.TravelNodes().back().WaitTime, 2.0f);

    // With no side platform below, there is no fall toward y = 0's zero record: it waits.
    level->m_TOD_Platforms = {Left(40.0f)};
    BossRavadaVuzazi& bottom = MakeAlly({64.0f, 40.0f, 0.0f}, false);
    bottom.PlanNextTravelNodes();
    ASSERT_EQ(bottom.TravelNodes().size(), 1u);
    EXPECT_EQ(bottom.TravelNodes()[0].Type, PathType::Wait);
    EXPECT_EQ(bottom.TravelNodes()[0].End.y, 40.0f);
}

TEST_F(BossRavadaVuzaziTest, TravelFollowsTheNodesDownToTheNextPlatform)
{
    level->m_TOD_Platforms = {Left(0.0f), Left(-64.0f)};
    BossRavadaVuzazi& ally = MakeAlly({30.0f, 0.0f, 0.0f}, false);
    ally.m_Body->SetGravityScale(1.0f);
    engine::Physics::Get().SetGravity({0.0f, -600.0f});
    const int landed = StepUntil([&] { return ally.TravelNodes().size() == 1u; }, 300);
    ASSERT_GT(landed, 0) << "ran to x = 64, fell and landed on the platform below";
    EXPECT_EQ(ally.TravelNodes()[0].Type, PathType::Wait);
    EXPECT_EQ(ally.CurPos().x, 64.0f);
    EXPECT_NEAR(ally.CurPos().y, -64.0f, 1.0f) << "placed on the platform (the room's floor holds it there in play)";
    // Run 34 at 120 a second, then a 63-unit drop at 600 a second².
    EXPECT_NEAR(landed, 15 + 23, 3);
}

// The tower's rows lie on its side walls' top cells (each row runs on while wall lies under it): the
// run to the fall's spot goes along wall, the fall passes through it and the row below lies in front
// of wall too. There the ally is held on the row rather than pushed out of the wall and dropped; on a
// row clear of the ground it stands on the row's deck as a body again.
TEST_F(BossRavadaVuzaziTest, ARunAndFallOverTheSideWallsEndStandingOnTheRowBelow)
{
    struct Case {
        const char* name;
        float startX;
        Level::TOD_PLATFORM upper;
        Level::TOD_PLATFORM lower;
        engine::Vec2 wallCentre;
        engine::Vec2 wallSize;
        float landX;
        bool held;
    };
    const Case cases[] = {
        // Its top at the upper row, its bottom at the lower one.
        {"left: the fall at the wall's face", 64.0f, Left(0.0f, 80.0f), Left(-112.0f, 80.0f), {40.0f, -56.0f}, {80.0f, 112.0f}, 64.0f, true},
        // The wall stands beside the ally on the upper row as well: the run goes on into it.
        {"right: the run into the wall", 432.0f, Right(0.0f, 128.0f), Right(-112.0f, 80.0f), {488.0f, -36.0f}, {80.0f, 152.0f}, 464.0f, true},
        // The wall ends 24 over the lower row, whose deck holds the ally.
        {"left: the row below clear of the wall", 64.0f, Left(0.0f, 80.0f), Left(-112.0f, 80.0f), {40.0f, -44.0f}, {80.0f, 88.0f}, 64.0f, false},
    };
    engine::Physics::Get().SetGravity({0.0f, -600.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level->m_TOD_Platforms = {c.upper, c.lower};
        engine::SceneObject& wall = world.CreateObject("side wall");
        wall.SetPosition(engine::Vec3{c.wallCentre.x, c.wallCentre.y, 0.0f});
        wall.AddComponent<engine::BoxCollider>().SetSize(c.wallSize);
        engine::SceneObject& deck = world.CreateObject("deck");
        deck.SetLayer(engine::Layers::NameToLayer("Platform"));
        deck.SetPosition(engine::Vec3{c.lower.x + 0.5f * c.lower.width, c.lower.y - 2.0f, 0.0f});
        deck.AddComponent<engine::BoxCollider>().SetSize({c.lower.width, 4.0f});
        BossRavadaVuzazi& ally = MakeAlly({c.startX, 0.0f, 0.0f}, false);
        engine::BoxCollider& box = ally.GetObject().AddComponent<engine::BoxCollider>();
        box.SetSize({14.0f, 22.0f});
        box.SetOffset({0.0f, 11.0f});
        ally.m_Collider = &box;
        ally.m_Body->SetGravityScale(1.0f);

        const int landed = StepUntil([&] { return ally.TravelNodes().size() == 1u; }, 300);
        ASSERT_GT(landed, 0) << "stopped at (" << ally.CurPos().x << ", " << ally.CurPos().y << ")";
        EXPECT_EQ(ally.TravelNodes()[0].Type, PathType::Wait);
        EXPECT_NEAR(ally.CurPos().x, c.landX, 0.01f);
        EXPECT_NEAR(ally.CurPos().y, -112.0f, 1.0f);
        EXPECT_EQ(ally.IsHeldOnRow(), c.held);
        EXPECT_EQ(box.IsEnabled(), !c.held) << "collisions come back only clear of the wall";
        EXPECT_EQ(ally.m_Body->IsKinematic(), c.held);
        // Waiting and planning again on the lowest row, it stays where it was placed.
        for (int i = 0; i < 60; ++i) StepFixed();
        EXPECT_NEAR(ally.CurPos().x, c.landX, 0.5f);
        EXPECT_NEAR(ally.CurPos().y, -112.0f, 1.0f);
        engine::Destroy(&ally.GetObject());
        engine::Destroy(&wall);
        engine::Destroy(&deck);
        StepFixed();
    }
}

// Bad rooms are named, each once: one without platforms (the ally waits) and one without waypoints.
TEST_F(BossRavadaVuzaziTest, RoomsWithoutPlatformsOrWaypointsAreWarnedAboutOnceByName)
{
    level->m_LevelName = "tower_of_dusk_dig_9";
    BossRavadaVuzazi& ally = MakeAlly({64.0f, 0.0f, 0.0f});
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) ally.PlanNextTravelNodes();
    EXPECT_EQ(log.Count("ally: the room 'tower_of_dusk_dig_9' has no tower platforms"), 1);
    EXPECT_EQ(log.Count("ally: the room 'tower_of_dusk_dig_9' has no waypoints"), 1);

    // With platforms and a waypoint the room gives no warning; a second unnamed room is named by its object.
    struct Case {
        const char* name;
        bool waypoint;
        int warnings;
    };
    const Case cases[] = {{"tower_of_dusk_dig_8", true, 0}, {"", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level& other = world.CreateObject("Level tower(5)").AddComponent<Level>();
        other.m_LevelName = c.name;
        other.m_TOD_Platforms = {Left(0.0f), Left(-64.0f)};
        if (c.waypoint) other.m_WayPoints.push_back({{264.0f, -40.0f, 0.0f}, 1});
        ally.m_Level = &other;
        log.Clear();
        for (int i = 0; i < 2; ++i) ally.PlanNextTravelNodes();
        EXPECT_EQ(log.Count("has no waypoints"), c.warnings);
        EXPECT_EQ(log.Count("no tower platforms"), 0);
        if (c.warnings > 0) {
            EXPECT_TRUE(log.Contains("ally: the room 'Level tower(5)' has no waypoints"));
        }
    }
}

TEST_F(BossRavadaVuzaziTest, GetJumpLandsOnItsTargetUnderTheWorldGravity)
{
    engine::Physics::Get().SetGravity({0.0f, -600.0f});
    struct Case {
        engine::Vec3 start, end;
        float minAngleDegrees;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, 45.0f},     // flat: 45°
        {{0.0f, 0.0f, 0.0f}, {-100.0f, 0.0f, 0.0f}, 45.0f},
        {{0.0f, 0.0f, 0.0f}, {136.0f, -80.0f, 0.0f}, 45.0f},   // down across
        {{0.0f, 0.0f, 0.0f}, {64.0f, 120.0f, 0.0f}, 61.9f},    // up: 20° above the straight line at most
        {{10.0f, 0.0f, 0.0f}, {10.3f, 170.0f, 0.0f}, 80.0f},   // nearly straight up: solved 1 unit across
    };
    for (const Case& c : cases) {
        const auto [v, t] = BossRavadaVuzazi::GetJump(c.start, c.end, nullptr);
        ASSERT_GT(t, 0.0f);
        float endX = c.end.x;
        if (std::fabs(endX - c.start.x) < 1.0f) endX = c.start.x + 1.0f;
        // Integrate the arc in small steps.
        const int n = 2000;
        const float dt = t / static_cast<float>(n);
        float x = c.start.x, y = c.start.y, vy = v.y;
        for (int i = 0; i < n; ++i) {
            x += v.x * dt;
            y += vy * dt - 0.5f * 600.0f * dt * dt;
            vy -= 600.0f * dt;
        }
        EXPECT_NEAR(x, endX, 0.05f) << c.end.x << "," << c.end.y;
        EXPECT_NEAR(y, c.end.y, 0.5f) << c.end.x << "," << c.end.y;
        const float angle = std::atan2(v.y, std::fabs(v.x)) * 180.0f / 3.14159265f;
        EXPECT_GE(angle, c.minAngleDegrees - 0.01f) << c.end.x << "," << c.end.y;
        EXPECT_LT(angle, 90.0f);
        EXPECT_EQ(v.x >= 0.0f, endX >= c.start.x);
    }
    const auto [flat, flatT] = BossRavadaVuzazi::GetJump({0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, nullptr);
    EXPECT_NEAR(flat.x, flat.y, 0.001f) << "a flat jump leaves at exactly 45°";
}

TEST_F(BossRavadaVuzaziTest, AParryPausesMovementAndRestoresItsBodyAfterwards)
{
    level->m_TOD_Platforms = {Left(0.0f)};
    for (const bool kinematicBefore : {false, true}) {
        BossRavadaVuzazi& ally = MakeAlly({200.0f, 0.0f, 0.0f});
        engine::BoxCollider& box = ally.GetObject().AddComponent<engine::BoxCollider>();
        ally.m_Collider = &box;
        engine::BoxCollider& trigger = ally.GetObject().CreateChild("detect").AddComponent<engine::BoxCollider>();
        trigger.SetTrigger(true);
        ally.m_DetectTrigger = &trigger;
        ally.m_Body->SetGravityScale(0.0f);
        ally.m_Body->SetKinematic(kinematicBefore);
        ally.SetVelocity({30.0f, -20.0f});
        ally.SetCurState(State::Free_Moving_To_Opposite_Side);
        ally.m_JumpTimer = 0.5f;
        ally.PauseMovement();
        EXPECT_TRUE(ally.m_Body->IsKinematic());
        EXPECT_FALSE(box.IsEnabled());
        EXPECT_FALSE(trigger.IsEnabled()) << "no contact while paused";
        EXPECT_EQ(ally.Velocity().x, 0.0f);
        StepFixed(10);
        EXPECT_FLOAT_EQ(ally.m_JumpTimer, 0.5f) << "the hop's timer stands still during the parry";
        EXPECT_EQ(ally.CurPos().x, 200.0f);
        ally.OnParryEnd();
        EXPECT_EQ(ally.m_Body->IsKinematic(), kinematicBefore);
        EXPECT_TRUE(box.IsEnabled());
        EXPECT_TRUE(trigger.IsEnabled());
        EXPECT_FLOAT_EQ(ally.Velocity().x, 30.0f);
        EXPECT_FLOAT_EQ(ally.Velocity().y, -20.0f);
        engine::Destroy(&ally.GetObject());
        StepFixed();
    }
}

TEST_F(BossRavadaVuzaziTest, PlatformCacheHoldsThisLevelAndTheOneBelowOnceBothHavePlatforms)
{
    Level& below = world.CreateObject("Level tower(1)").AddComponent<Level>();
    TileGrid& grid = level->GetObject().AddComponent<TileGrid>();
    TileGrid& belowGrid = below.GetObject().AddComponent<TileGrid>();
    belowGrid.SetLevel(&below);
    grid.SetLevel(level);
    grid.m_NextVerticalGrid = &belowGrid;
    level->m_TileGrid = &grid;
    level->m_TOD_Platforms = {Left(0.0f), Right(-48.0f)};
    BossRavadaVuzazi& ally = MakeAlly({64.0f, 0.0f, 0.0f});
    EXPECT_EQ(ally.GetCurrentPlatforms().size(), 2u);
    // The level below had nothing yet: the cache is not kept, so its platforms show up once built.
    below.m_TOD_Platforms = {Left(-300.0f)};
    ASSERT_EQ(ally.GetCurrentPlatforms().size(), 3u);
    EXPECT_EQ(ally.GetCurrentPlatforms()[2].y, -300.0f) << "this level's platforms first, then the one below";
    // Now kept: a change to the level's list is not seen while the ally stays in it.
    level->m_TOD_Platforms.push_back(Left(-96.0f));
    EXPECT_EQ(ally.GetCurrentPlatforms().size(), 3u);
    // The fall planned from x = 64 lands on the nearest platform below on the same side.
    ally.PlanNextTravelNodes();
    ASSERT_GE(ally.TravelNodes().size(), 1u);
    EXPECT_EQ(ally.TravelNodes()[0].Type, PathType::Fall);
    EXPECT_EQ(ally.TravelNodes()[0].End.y, -300.0f);
}

} // namespace
