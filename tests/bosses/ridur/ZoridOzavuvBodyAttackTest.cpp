// The drill boss's drill passes: counts, headings, entry points, the arena test and the entry mound
// (with the line cast that meets nothing), then on a headless world the lift-off, the four passes of
// the first attack and the 35 steps of boring effects.
#include <gtest/gtest.h>

#include <string>

#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/ZoridOzavuvRules.hpp"
#include "bosses/ridur/states/ZoridOzavuvBodyAttack.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {

namespace ZR = ZoridOzavuvRules;
using Enemies::ZoridOzavuv::ZoridOzavuv;
using Enemies::ZoridOzavuv::States::DK_RidurBodyAttack;

constexpr float kBodyL = 16.0f, kBodyR = 496.0f, kBodyG = 32.0f, kBodyC = 352.0f;

TEST(ZoridOzavuvBodyAttackRulesTest, PassesHeadingsEntryPointsArenaAndMound)
{
    struct Count {
        bool first, due, coin;
        int passes;
    } const kCounts[] = {{true, false, true, 4}, {true, true, false, 3}, {false, false, true, 3}, {false, false, false, 4},
                         {false, true, false, 3}};
    for (const Count& c : kCounts) EXPECT_EQ(ZR::BodyPassCount(c.first, c.due, c.coin), c.passes) << c.first << c.due << c.coin;

    struct Heading {
        int pass;
        float y;
        engine::Vec2 dir;
    } const kHeadings[] = {
        {0, 300.0f, {0.5f, -1.0f}},   // nearer the ceiling: down and right
        {1, 60.0f, {-0.5f, 1.0f}},    // nearer the floor: up and left
        {0, 192.0f, {-0.5f, 1.0f}},   // halfway: up
        {2, 60.0f, {0.5f, -1.0f}},    // always down
        {3, 60.0f, {0.0f, -1.0f}},    // the slam: straight down
    };
    for (const Heading& h : kHeadings) {
        const engine::Vec2 d = ZR::BodyDirection(h.pass, h.y, kBodyG, kBodyC);
        EXPECT_FLOAT_EQ(d.x, h.dir.x) << h.pass;
        EXPECT_FLOAT_EQ(d.y, h.dir.y) << h.pass;
    }

    // Camera at (250, 190), half width 200: snapped to 16s.
    struct Entry {
        int pass;
        float heroX;
        engine::Vec2 p;
    } const kEntries[] = {
        {0, 0.0f, {384, 192}}, {1, 0.0f, {240, 192}}, {2, 0.0f, {48, 192}}, {4, 0.0f, {448, 192}},
        {3, 300.0f, {304, 192}},   // over the hero
        {3, 20.0f, {192, 192}},    // not further left than 61 from the centre
        {3, 490.0f, {442, 192}},   // never within 54 of a wall
    };
    for (const Entry& e : kEntries) {
        const engine::Vec2 p = ZR::BodyEntryPoint(e.pass, 250.0f, 190.0f, 200.0f, e.heroX, kBodyL, kBodyR);
        EXPECT_FLOAT_EQ(p.x, e.p.x) << e.pass << " hero " << e.heroX;
        EXPECT_FLOAT_EQ(p.y, e.p.y) << e.pass;
    }
    EXPECT_FLOAT_EQ(ZR::BodyEntryPoint(3, 100.0f, 190.0f, 200.0f, 0.0f, kBodyL, kBodyR).x, kBodyL + 54.0f);

    struct Arena {
        engine::Vec2 p;
        bool inside;
    } const kArena[] = {{{8, 200}, true},  {{7.9f, 200}, false}, {{504, 200}, true},  {{504.1f, 200}, false},
                        {{256, -8}, true}, {{256, -8.1f}, false}, {{256, 328}, true}, {{256, 328.1f}, false}};
    for (const Arena& a : kArena) EXPECT_EQ(ZR::BodyInsideArena(a.p, kBodyL, kBodyR, kBodyG, kBodyC), a.inside) << a.p.x << "," << a.p.y;

    struct Mound {
        int pass;
        bool hit;
        float hitX, entryX, x;
    } const kMounds[] = {{0, true, 100, 120, 116}, {3, true, 100, 120, 100}, {2, true, 100, 120, 8},
                         {0, false, 0, 120, 120},   // no wall met: at the entry point, not at x 16
                         {2, false, 0, 120, 8}};
    for (const Mound& m : kMounds) EXPECT_FLOAT_EQ(ZR::BodyMoundX(m.pass, m.hit, m.hitX, m.entryX, kBodyL), m.x) << m.pass << m.hit;
}

class ZoridOzavuvBodyAttackTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& camera = world.CreateObject("Main Camera");
        camera.SetPosition(engine::Vec3{256.0f, 100.0f, -10.0f});   // the boss on the floor is in view
        camera.AddComponent<engine::Camera>();
        engine::SceneObject& o = world.CreateObject("ZoridOzavuv");
        o.SetPosition(engine::Vec3{256.0f, kBodyG, 0.0f});
        enemy = &o.AddComponent<Enemy>();
        enemy->m_Body = &o.AddComponent<engine::Rigidbody>();
        enemy->m_Body->SetGravityScale(0.0f);
        Animated& anim = o.AddComponent<Animated>();
        for (const char* name : {"idle", "idle_back", "ridur_body"}) {
            Animated::ANIMATION clip;
            clip.name = name;
            clip.loop = true;
            clip.sprites.resize(4);
            anim.AddAnimation(std::move(clip));
        }
        enemy->m_Anim = &anim;
        enemy->m_Health = 10.0f;
        ground = &o.AddComponent<GroundDetection>();
        boss = &o.AddComponent<ZoridOzavuv>();
        boss->_enemy = enemy;
        boss->_ground = ground;
        boss->WallLeftX = kBodyL;
        boss->WallRightX = kBodyR;
        boss->GroundY = kBodyG;
        boss->CeilingY = kBodyC;
        boss->CurrentAttackPhase = 2;
        boss->m_Size = {48.0f, 48.0f};
        StepFixed();
    }
    DK_RidurBodyAttack* Body() const { return dynamic_cast<DK_RidurBodyAttack*>(boss->Machine()->GetCurrentState()); }

    Enemy* enemy = nullptr;
    GroundDetection* ground = nullptr;
    ZoridOzavuv* boss = nullptr;
};

TEST_F(ZoridOzavuvBodyAttackTest, TheFirstAttackLiftsOffAndBoresOutWithFourPassesAhead)
{
    boss->Machine()->ChangeState(DK_RidurBodyAttack::Key);
    ASSERT_NE(Body(), nullptr);
    // Without the lift-off clips the boss is at once a drill on its first flight out, up and left.
    EXPECT_FALSE(Body()->IsTransforming());
    EXPECT_TRUE(Body()->IsLeaving());
    EXPECT_EQ(Body()->Passes(), 4);
    EXPECT_EQ(enemy->m_Damage, 2);
    EXPECT_FALSE(enemy->m_IsAttackableByFamiliars);
    EXPECT_FLOAT_EQ(Body()->Direction().x, -0.5f);

    Body()->SetPlayRidurIntoWallEffects(true);
    EXPECT_EQ(Body()->IntoWallEffectTimer(), 35);
    for (int i = 0; i < 34; ++i) boss->PhysicsUpdate();   // the body is not stepped: still in view
    EXPECT_TRUE(Body()->PlayRidurIntoWallEffects());
    boss->PhysicsUpdate();
    EXPECT_FALSE(Body()->PlayRidurIntoWallEffects());

    // Out of view it sets up the first pass, above the camera's row and heading down-right when it
    // left near the ceiling, or below and heading up-left when near the floor.
    for (int i = 0; i < 400 && Body() && Body()->IsLeaving(); ++i) {
        boss->PhysicsUpdate();
        StepFixed();
    }
    ASSERT_NE(Body(), nullptr);
    EXPECT_FALSE(Body()->IsLeaving());
    EXPECT_EQ(Body()->PassIndex(), 0);

    // A later attack: four or three passes, never fewer.
    boss->Machine()->ChangeState("Wait");
    boss->Machine()->ChangeState(DK_RidurBodyAttack::Key);
    EXPECT_GE(Body()->Passes(), 3);
    EXPECT_LE(Body()->Passes(), 4);
    boss->Machine()->ChangeState("Wait");
    EXPECT_TRUE(enemy->m_IsAttackableByFamiliars);
}


TEST_F(ZoridOzavuvBodyAttackTest, EveryLaterAttackDrawsItsTwentyPercentEvenWhenPhaseThreeFixesThree)
{
    // The run's generator moves on by the same draws whether or not the third phase is due.
    const auto percentDraws = [](const engine::RandomDrawRecorder& r) {
        int n = 0;
        for (const engine::DrawRecord& d : r.Draws()) n += d.kind == engine::DrawKind::RANGE_FLOAT && d.a == 0.0 && d.b == 100.0;
        return n;
    };
    struct Case {
        const char* what;
        float health;
        int draws, passes;
    } const kCases[] = {
        {"the fight's first attack: four, no draw", 10.0f, 0, 4},
        {"a later one: one draw", 10.0f, 1, -1},
        {"a later one with phase 3 due: one draw, three passes", 6.0f, 1, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        enemy->m_Health = c.health;
        engine::RandomDrawRecorder draws;
        boss->Machine()->ChangeState(DK_RidurBodyAttack::Key);
        ASSERT_NE(Body(), nullptr);
        EXPECT_EQ(percentDraws(draws), c.draws);
        if (c.passes > 0) {
            EXPECT_EQ(Body()->Passes(), c.passes);
        }
        boss->Machine()->ChangeState("Wait");
    }
}

TEST_F(ZoridOzavuvBodyAttackTest, TheSlamPassKeepsItsOwnFallOf700ThroughTheOpen)
{
    // The passes aim at the hero's column: he stands on the floor in the middle of the view.
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& heroObject = world.CreateObject("Hero");
    heroObject.SetActive(false);
    Player& hero = heroObject.AddComponent<Player>();
    heroObject.SetPosition({256.0f, kBodyG, 0.0f});
    stage.m_Player = &hero;
    stage.m_HeroLinks[0] = &hero;
    // The vault's shape and view: 160 high, its whole width in view, the floor near the view's foot
    // (a pass that never crosses the view flies on).
    boss->CeilingY = kBodyG + 160.0f;
    engine::Camera::Main()->SetOrthographicSize(144.0f);
    engine::Camera::Main()->GetObject().SetPosition(engine::Vec3{256.0f, kBodyG + 106.0f, -10.0f});
    StepFixed();
    boss->Machine()->ChangeState(DK_RidurBodyAttack::Key);
    ASSERT_NE(Body(), nullptr);
    ASSERT_EQ(Body()->Passes(), 4);   // the first attack: the fourth pass slams
    // Fly the passes until the slam pass has broken into the room.
    int steps = 0;
    const auto brokeIn = [this] { return Body()->PassIndex() == 3 && enemy->m_Damage == 4; };
    for (; steps < 6000 && Body() && !brokeIn(); ++steps) {
        StepFixed();
        boss->PhysicsUpdate();
    }
    ASSERT_NE(Body(), nullptr);
    ASSERT_TRUE(brokeIn()) << "pass " << Body()->PassIndex() << " after " << steps << " steps";
    EXPECT_FLOAT_EQ(Body()->Speed(), DK_RidurBodyAttack::RidurFastSpeed);
    // Straight down at 700 every step of the open room, not along the pass's heading at 350.
    int open = 0;
    while (Body() && !Body()->IsOutsideArena() && boss->Position().y > kBodyG && open < 100) {
        EXPECT_FLOAT_EQ(boss->CurVelocity().x, 0.0f) << open;
        EXPECT_FLOAT_EQ(boss->CurVelocity().y, -700.0f) << open;
        StepFixed();
        boss->PhysicsUpdate();
        ++open;
    }
    EXPECT_GE(open, 2);
    EXPECT_FLOAT_EQ(boss->Position().y, kBodyG);   // landed on the floor at the fall's end
    stage.m_Player = nullptr;
    stage.m_HeroLinks[0] = nullptr;
}

// A view narrower than the room, or one that has followed the hero out of it: the passes that start
// past the view's edge may never cross it. Each pass still ends once it has crossed the room and
// left it, or has flown a room's length and more, and the attack goes on to its slam.
TEST_F(ZoridOzavuvBodyAttackTest, PassesEndWhenTheViewIsNarrowerThanTheRoomOrOutsideIt)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& heroObject = world.CreateObject("Hero");
    heroObject.SetActive(false);
    Player& hero = heroObject.AddComponent<Player>();
    stage.m_Player = &hero;
    stage.m_HeroLinks[0] = &hero;
    boss->CeilingY = kBodyG + 160.0f;
    boss->m_WatchdogOn = false;   // the passes' own end is under test
    struct View {
        float x, y, size;
        const char* what;
    };
    const View kViews[] = {{256.0f, kBodyG + 80.0f, 60.0f, "narrow, the room's middle"},
                           {120.0f, kBodyG + 80.0f, 60.0f, "narrow, near the left wall"},
                           {400.0f, kBodyG + 80.0f, 60.0f, "narrow, near the right wall"},
                           {256.0f, kBodyG - 300.0f, 90.0f, "below the floor: the hero in a pit"},
                           {256.0f, kBodyG + 106.0f, 144.0f, "the whole room"}};
    for (const View& v : kViews) {
        SCOPED_TRACE(v.what);
        engine::LogCapture log;
        heroObject.SetPosition({v.x, kBodyG, 0.0f});
        engine::Camera::Main()->SetOrthographicSize(v.size);
        engine::Camera::Main()->GetObject().SetPosition(engine::Vec3{v.x, v.y, -10.0f});
        boss->GetObject().SetPosition(engine::Vec3{256.0f, kBodyG, 0.0f});
        boss->Move(0.0f, 0.0f);
        StepFixed();
        boss->Machine()->ChangeState(DK_RidurBodyAttack::Key);
        ASSERT_NE(Body(), nullptr);
        int steps = 0;
        int lastPass = -1;
        for (; steps < 4000 && Body() && Body()->PassIndex() < Body()->Passes() - 1; ++steps) {
            lastPass = Body()->PassIndex();
            StepFixed();
            boss->PhysicsUpdate();
        }
        ASSERT_NE(Body(), nullptr);
        EXPECT_EQ(Body()->PassIndex(), Body()->Passes() - 1) << "stuck on pass " << lastPass << " after " << steps << " steps";
        EXPECT_LT(steps, 4000);
        // This room has no wall colliders: every pass's line meets nothing. That is play, not bad
        // data (a view outside the room does it in the vault): a warning per pass, no error.
        EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "pass 1 meets no wall"));
        EXPECT_EQ(log.Count("meets no wall"), Body()->Passes());
        EXPECT_FALSE(log.Contains(engine::LogLevel::ERROR, "meets no wall"));
        boss->Machine()->ChangeState("Idle");
    }
    stage.m_Player = nullptr;
    stage.m_HeroLinks[0] = nullptr;
}

} // namespace
