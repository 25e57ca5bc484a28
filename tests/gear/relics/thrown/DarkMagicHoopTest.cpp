#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "gear/relics/thrown/DarkMagicHoop.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "player/hero/Player.hpp"

namespace {
// The dirt room (12 x 10 editor tiles from the origin) under a still view of 192 x 160 units.
class DarkMagicHoopTest : public ::testing::Test {
protected:
    digtest::DirtRoom room;
    Player* hero = nullptr;
    CameraController* camera = nullptr;

    void SetUp() override
    {
        DarkMagicHoop::RegisterTemplate();
        StageController::Instance()->m_CurrentLevel = room.level;
        hero = &room.scene->CreateObject("hero").AddComponent<Player>();
        hero->GetObject().SetPosition(engine::Vec3{40.0f, -24.0f, 0.0f});
        StageController::Instance()->m_Player = hero;
        engine::SceneObject& o = room.scene->CreateObject("Main Camera");
        o.AddComponent<engine::Camera>();
        camera = &o.AddComponent<CameraController>();
        camera->SetEnabled(false);
        o.SetPosition(engine::Vec3{96.0f, -80.0f, -10.0f});
        camera->WIDTH = 96.0f;
        camera->HEIGHT = 80.0f;
    }
    void TearDown() override
    {
        StageLink::Theme() = ThemeId::MUSHROOM;
        if (StageController* stage = StageController::Instance()) stage->m_Player = nullptr;
    }

    Enemy& AddEnemy(engine::Vec2 at, bool boss = false, bool hidden = false)
    {
        Enemy& enemy = room.scene->CreateObject("hoop target").AddComponent<Enemy>();
        enemy.GetObject().SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        enemy.m_IsBoss = boss;
        enemy.m_IsHidden = hidden;
        enemy.SetEnabled(false);   // a target only: it does not act
        StageController::Instance()->AddEnemyToList(enemy);
        return enemy;
    }
    DarkMagicHoop& Launch()
    {
        engine::SceneObject* object = DarkMagicHoop::Create(*hero);
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<DarkMagicHoop>();
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) room.Frame();
    }
    static float AngleOf(engine::Vec2 v) { return std::atan2(v.y, v.x) * 180.0f / 3.14159265f; }
};
} // namespace

// Either way the hoop faces, the turn is upward; a distance scales it up to the scaling distance.
TEST_F(DarkMagicHoopTest, RotatingUpwardsTurnsTowardTheSky)
{
    struct Case {
        engine::Vec2 direction;
        float angle, distance, scaling;
        float expectedDegrees;
    };
    const Case kCases[] = {
        {{1, 0}, 30, -1, -1, 30},     {{-1, 0}, 30, -1, -1, 150}, {{1, 0}, 90, 80, 160, 45},
        {{1, 0}, 90, 400, 160, 90},   {{0, -1}, 90, -1, -1, 0},   {{-1, 0}, 40, 0, 160, 180},
    };
    for (const Case& c : kCases) {
        const engine::Vec2 d = DarkMagicHoop::RotateDirUpwards(c.direction, c.angle, c.distance, c.scaling);
        EXPECT_NEAR(AngleOf(d), c.expectedDegrees, 0.01f) << c.direction.x << "," << c.direction.y << " by " << c.angle;
        EXPECT_NEAR(d.Length(), 1.0f, 1e-4f);
    }
}

// The search takes a boss or the preferred enemy at once, else the least angle; hidden enemies,
// enemies off the view and enemies outside the tolerance are never taken.
TEST_F(DarkMagicHoopTest, TargetSearchPrefersBossesThenThePreferredThenTheLeastAngle)
{
    const engine::Vec2 origin{40.0f, -80.0f};
    Enemy& ahead = AddEnemy({120.0f, -76.0f});      // about 3 degrees
    Enemy& wide = AddEnemy({100.0f, -40.0f});       // about 34 degrees
    AddEnemy({110.0f, -80.0f}, false, true);        // hidden, dead ahead
    AddEnemy({300.0f, -80.0f});                     // beyond the view, dead ahead
    AddEnemy({40.0f, -20.0f});                      // 90 degrees
    const Level* level = room.level;
    EXPECT_EQ(DarkMagicHoop::TryGetTargetEnemy(origin, {1, 0}, level, 75.0f, nullptr), &ahead);
    EXPECT_EQ(DarkMagicHoop::TryGetTargetEnemy(origin, {1, 0}, level, 75.0f, &wide), &wide);
    EXPECT_EQ(DarkMagicHoop::TryGetTargetEnemy(origin, {-1, 0}, level, 75.0f, nullptr), nullptr);
    Enemy& boss = AddEnemy({60.0f, -30.0f}, true);  // about 68 degrees
    EXPECT_EQ(DarkMagicHoop::TryGetTargetEnemy(origin, {1, 0}, level, 75.0f, nullptr), &boss);
    EXPECT_EQ(DarkMagicHoop::TryGetTargetEnemy(origin, {1, 0}, level, 60.0f, nullptr), &ahead);
    // The aim point is the override when there is one.
    engine::SceneObject& aim = room.scene->CreateObject("aim");
    aim.SetPosition(engine::Vec3{40.0f, -150.0f, 0.0f});
    boss.m_DarkMagicHoopTargetOverride = &aim;
    EXPECT_EQ(DarkMagicHoop::TryGetTargetEnemy(origin, {0, -1}, level, 10.0f, nullptr), &boss);
}

// The homing angle is 75 degrees, 90 in the crystal core: an enemy straight above a hoop flying
// sideways is found only there.
TEST_F(DarkMagicHoopTest, TheCrystalCoreWidensTheHomingAngle)
{
    struct Case {
        ThemeId theme;
        bool found;
    };
    AddEnemy({40.0f, -20.0f});
    for (const Case& c : {Case{ThemeId::MUSHROOM, false}, Case{ThemeId::CHRYSTAL_CORE, true}}) {
        StageLink::Theme() = c.theme;
        EXPECT_EQ(DarkMagicHoop::TryGetTargetEnemy({40.0f, -80.0f}, {1, 0}, room.level, DarkMagicHoop::MinAngleToHome(), nullptr) != nullptr,
                  c.found);
    }
}

// Launched at an enemy, a hoop allowed one enemy hit strikes it and fades: no return flight.
TEST_F(DarkMagicHoopTest, OneEnemyHitFadesAfterTheHit)
{
    Enemy& enemy = AddEnemy({120.0f, -24.0f});
    DarkMagicHoop& hoop = Launch();
    engine::Handle<engine::SceneObject> object(&hoop.GetObject());
    hoop.m_MaxEnemyHits = 1;
    ASSERT_EQ(hoop.State(), DarkMagicHoop::STATE::HOME);
    EXPECT_EQ(hoop.CurrentTarget().GetEnemy(), &enemy);
    EXPECT_GT(hoop.Velocity().x, 0.0f);
    EXPECT_EQ(hoop.m_PlayerLaunchCount, 1);
    hoop.OnHitEnemy(&enemy);
    Steps(DarkMagicHoop::kImpactDelaySteps + 1);
    EXPECT_EQ(hoop.State(), DarkMagicHoop::STATE::IMPACT_ENEMY);
    Steps(DarkMagicHoop::kImpactSteps + 1);
    EXPECT_EQ(hoop.State(), DarkMagicHoop::STATE::DISAPPEAR);
    EXPECT_EQ(hoop.m_EnemyBounceCount, 0);
    Steps(DarkMagicHoop::kDisappearMaxSteps + 1);
    EXPECT_TRUE(!object || object->IsDestroyed());
}

// With hits left it flies back toward a point ahead of the hero; struck there it relaunches with
// the next entry; bopped it goes straight down.
TEST_F(DarkMagicHoopTest, AReturningHoopStruckByTheHeroRelaunchesAndABopSendsItDown)
{
    Enemy& enemy = AddEnemy({120.0f, -24.0f});
    DarkMagicHoop& hoop = Launch();
    hoop.OnHitEnemy(&enemy);
    Steps(DarkMagicHoop::kImpactDelaySteps + DarkMagicHoop::kImpactSteps + 2);
    ASSERT_EQ(hoop.State(), DarkMagicHoop::STATE::HOME);
    EXPECT_TRUE(hoop.CurrentTarget().m_ToPlayer);
    EXPECT_EQ(hoop.m_EnemyBounceCount, 1);
    // A hit from no hero does nothing.
    hoop.OnHitByPlayer(Destructible::HitData{});
    EXPECT_TRUE(hoop.CurrentTarget().m_ToPlayer);
    // The enemy is gone from the view: the bop sends the hoop straight down.
    enemy.GetObject().SetPosition(engine::Vec3{600.0f, -24.0f, 0.0f});
    Destructible::HitData bop;
    bop.player = hero;
    bop.bopped = true;
    hoop.OnHitByPlayer(bop);
    EXPECT_FALSE(hoop.CurrentTarget().m_ToPlayer);
    EXPECT_EQ(hoop.m_PlayerLaunchCount, 2);
    EXPECT_NEAR(hoop.Velocity().x, 0.0f, 1e-3f);
    EXPECT_NEAR(hoop.Velocity().y, -hoop.LaunchParameters(1).m_InitialSpeed, 1e-2f);
    EXPECT_EQ(hoop.m_AttackTrigger->m_DamagePoints, hoop.LaunchParameters(1).m_Damage);
}

// A hoop that has passed its target stops homing and curves slowly downward.
TEST_F(DarkMagicHoopTest, SteeringStopsOnceTheTargetIsPassed)
{
    Enemy& enemy = AddEnemy({100.0f, -60.0f});
    DarkMagicHoop::TargetData target;
    target.m_Enemy = &enemy.GetObject();
    DarkMagicHoop::HomingMovement movement;
    movement.m_HomingParameters.m_InitialSpeed = 100.0f;
    movement.m_TargetData = &target;
    movement.m_Direction = {1.0f, 0.0f};
    // Target below-right: it turns 10 % toward it.
    const engine::Vec2 first = movement.UpdateMovement({40.0f, -40.0f});
    EXPECT_LT(first.y, 0.0f);
    EXPECT_NEAR(first.Length(), 100.0f, 1e-3f);
    EXPECT_FALSE(movement.m_PassedTarget);
    // Now the target lies on the other side: no more homing, the direction only drops by 0.03.
    movement.m_Direction = {1.0f, 0.0f};
    const engine::Vec2 passed = movement.UpdateMovement({40.0f, -80.0f});
    EXPECT_TRUE(movement.m_PassedTarget);
    EXPECT_NEAR(passed.y / passed.x, -0.03f, 1e-4f);
    movement.m_Direction = {1.0f, 0.0f};
    movement.UpdateMovement({40.0f, -40.0f});
    EXPECT_TRUE(movement.m_PassedTarget);
    EXPECT_NEAR(movement.m_Direction.y / movement.m_Direction.x, -0.03f, 1e-4f);
}

// Lists shorter than the hits need are reported; the last entry stands in for the missing ones.
TEST_F(DarkMagicHoopTest, ShortParameterListsAreReportedAndReuseTheirLastEntry)
{
    DarkMagicHoop& hoop = Launch();
    hoop.m_MaxEnemyHits = 3;
    DarkMagicHoop::HomingParamaters only;
    only.m_Name = "only";
    only.m_Damage = 5;
    engine::LogCapture log;
    hoop.SetParameterLists({only}, {only, only});
    EXPECT_EQ(log.Count("dark magic hoop: 1 launch and 2 return entries for 3 enemy hits"), 1);
    EXPECT_EQ(hoop.LaunchParameters(2).m_Name, "only");
    EXPECT_EQ(hoop.LaunchParameters(7).m_Damage, 5);
    engine::LogCapture quiet;
    hoop.SetParameterLists({only, only, only}, {only, only});
    EXPECT_EQ(quiet.CountAtLeast(engine::LogLevel::ERROR), 0);
}

// Off the view by more than 24 units for 40 steps, a launched hoop fades.
TEST_F(DarkMagicHoopTest, ALaunchLongOffScreenFades)
{
    DarkMagicHoop& hoop = Launch();
    hoop.m_Body->SetVelocity({});
    hoop.m_CurHomingMovement.m_HomingParameters.m_InitialSpeed = 0.0f;
    hoop.GetObject().SetPosition(engine::Vec3{96.0f + 96.0f + 30.0f, -80.0f, 0.0f});
    hoop.m_Body->SetPosition({96.0f + 96.0f + 30.0f, -80.0f});
    Steps(DarkMagicHoop::kOffscreenStepsLaunch - 1);
    EXPECT_EQ(hoop.State(), DarkMagicHoop::STATE::HOME);
    Steps(1);
    EXPECT_EQ(hoop.State(), DarkMagicHoop::STATE::DISAPPEAR);
}

// Every second step in flight the trail takes one point within 12 of the hoop from the run's
// generator, and its effect stands there.
TEST_F(DarkMagicHoopTest, TheTrailDrawsOnePointEverySecondStep)
{
    pooltest::PoolScope pool(room.world, std::filesystem::temp_directory_path(), {std::string(DarkMagicHoop::kTrailEffect)});
    ASSERT_NE(pool.pool, nullptr);
    DarkMagicHoop& hoop = Launch();
    hoop.m_Body->SetVelocity({});
    hoop.m_CurHomingMovement.m_HomingParameters.m_InitialSpeed = 0.0f;
    const engine::Vec3 at = hoop.GetObject().Position();
    for (int step = 1; step <= 8; ++step) {
        SCOPED_TRACE(step);
        engine::RandomDrawRecorder draws;
        Steps(1);
        ASSERT_EQ(hoop.State(), DarkMagicHoop::STATE::HOME);
        if (step % 2 == 1) {
            EXPECT_EQ(draws.Count(), 0);
            continue;
        }
        ASSERT_EQ(draws.Count(), 1);
        const engine::DrawRecord& d = draws.Draws()[0];
        EXPECT_EQ(d.kind, engine::DrawKind::INSIDE_UNIT_CIRCLE);
        ASSERT_EQ(pool.Live(std::string(DarkMagicHoop::kTrailEffect)), step / 2);
        const engine::SceneObject* newest = nullptr;
        for (const auto& h : pool.pool->objNames.at(std::string(DarkMagicHoop::kTrailEffect) + "0").objs) {
            if (h && !h->IsDestroyed() && h->ActiveSelf()) newest = h.Get();
        }
        ASSERT_NE(newest, nullptr);
        EXPECT_NEAR(newest->Position().x, at.x + 12.0f * static_cast<float>(d.result), 1e-3f);
        EXPECT_NEAR(newest->Position().y, at.y + 12.0f * static_cast<float>(d.result2), 1e-3f);
    }
}
