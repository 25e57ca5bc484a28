#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/diggers/GrubEnemy.hpp"
#include "enemies/ground/diggers/GrubNest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/Player.hpp"

namespace {
// A nest or burrow in a level at the origin, the camera still over (100, -100), the hero far away.
class GrubNestTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        levelObject.SetPosition(engine::Vec3{});
        GrubEnemy::RegisterTemplate();
        GrubNestEnemy::RegisterTemplate();
        GrubBurrow::RegisterTemplate();
        GrubBurrowTrigger::RegisterTemplate();
        GrubSpawning::ResetLog();
        stage.m_Player = &hero;
        stage.m_HeroLinks[0] = &hero;
        heroObject.SetPosition(engine::Vec3{2000.0f, 2000.0f, 0.0f});
        world.RunPendingStarts();
        camera.SetEnabled(false);
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{100.0f, -100.0f, -10.0f});
        stage.m_Camera = &camera;
    }

    int CountGrubs()
    {
        int n = 0;
        for (const auto& o : levelObject.Children()) n += o->GetComponent<GrubEnemy>() ? 1 : 0;
        return n;
    }

    GrubNestEnemy& Nest(engine::Vec3 at, int rotation = 0)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(GrubNestEnemy::kTemplate, at, &levelObject);
        GrubNestEnemy& nest = *object.GetComponent<GrubNestEnemy>();
        nest.m_Enemy->Init(&level, false);
        nest.m_Enemy->SetRotation(rotation);
        object.SetLocalRotation(static_cast<float>(rotation));
        return nest;
    }

    // A grub that stays where it is put: inactive from its first step.
    GrubEnemy& StillGrub(engine::Vec3 at)
    {
        GrubEnemy* grub = GrubSpawning::SpawnGrub(&level, at);
        grub->m_Enemy->m_Inactive = true;
        return *grub;
    }

    GrubBurrow& Burrow(engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(GrubBurrow::kTemplate, at, &levelObject);
        GrubBurrow& burrow = *object.GetComponent<GrubBurrow>();
        burrow.Init(&level);
        return burrow;
    }
};
} // namespace

// The nest's limits: it throbs and spits while it has at most 7 living grubs of its own, at most 13
// grubs are on screen and it has spat at most 9; otherwise it deflates.
TEST_F(GrubNestTest, LimitsDecideBetweenSpittingAndDeflating)
{
    struct Case {
        const char* name;
        int own;
        int onScreen;
        int spatBefore;
        bool spits;
    };
    const Case cases[] = {
        {"7 of its own: spits", 7, 0, 0, true},
        {"8 of its own: deflates", 8, 0, 0, false},
        {"13 on screen: spits", 0, 13, 0, true},
        {"14 on screen: deflates", 0, 14, 0, false},
        {"nine spat: spits its tenth", 0, 0, 9, true},
        {"ten spat: never again", 0, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrubNestEnemy& nest = Nest(engine::Vec3{100.0f, -100.0f, 0.0f});
        nest.m_TotalGrubsSpawned = c.spatBefore;
        for (int i = 0; i < c.own; ++i) nest.m_Grubs.emplace_back(&StillGrub(engine::Vec3{3000.0f + 20.0f * i, -100.0f, 0.0f}));
        for (int i = 0; i < c.onScreen; ++i) StillGrub(engine::Vec3{20.0f + 10.0f * i, -60.0f, 0.0f});
        bool deflated = false;
        for (int step = 0; step < 400 && nest.m_TotalGrubsSpawned == c.spatBefore; ++step) {
            StepFixed();
            deflated = deflated || nest.m_Enemy->m_Anim->GetCurrentAnimation().starts_with("deflate");
        }
        EXPECT_EQ(nest.m_TotalGrubsSpawned, c.spatBefore + (c.spits ? 1 : 0));
        EXPECT_EQ(deflated, !c.spits);
        if (c.spits) {
            ASSERT_FALSE(nest.m_Grubs.empty());
            GrubEnemy* spat = nest.m_Grubs.back().Get();
            ASSERT_NE(spat, nullptr);
            EXPECT_TRUE(spat->Spawned);
            EXPECT_FALSE(spat->m_AttackColliderOutside->IsEnabled()) << "armed only later by its own step";
        }
        for (const auto& o : levelObject.Children()) engine::Destroy(o.get());
        StepFixed();
    }
}

// A level reset forgets the nest's grubs but not how many it has spat: after its tenth it stays deflated.
TEST_F(GrubNestTest, AResetForgetsItsGrubsButNotItsCount)
{
    struct Case {
        const char* name;
        int spatBefore;
        bool spits;
    };
    const Case cases[] = {{"nine spat: spits after the reset", 9, true}, {"ten spat: never again after the reset", 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrubNestEnemy& nest = Nest(engine::Vec3{100.0f, -100.0f, 0.0f});
        nest.m_TotalGrubsSpawned = c.spatBefore;
        for (int i = 0; i < 8; ++i) nest.m_Grubs.emplace_back(&StillGrub(engine::Vec3{3000.0f + 20.0f * i, -100.0f, 0.0f}));
        StepFixed();
        Reset* reset = nest.GetObject().GetComponent<Reset>();
        ASSERT_NE(reset, nullptr);
        reset->DoReset();
        EXPECT_TRUE(nest.m_Grubs.empty());
        EXPECT_EQ(nest.m_TotalGrubsSpawned, c.spatBefore);
        for (int step = 0; step < 400 && nest.m_TotalGrubsSpawned == c.spatBefore; ++step) StepFixed();
        EXPECT_EQ(nest.m_TotalGrubsSpawned, c.spatBefore + (c.spits ? 1 : 0));
        for (const auto& o : levelObject.Children()) engine::Destroy(o.get());
        StepFixed();
    }
}

// A floor nest launches its grub upward at 180 with a small sideways spread; it spits only while
// within the camera's half height plus 40 of the view's centre.
TEST_F(GrubNestTest, ItSpitsUpwardOnlyNearTheView)
{
    struct Case {
        const char* name;
        float cameraY;
        bool spits;
    };
    const Case cases[] = {{"level with the view", -100.0f, true}, {"159 above", 59.0f, true}, {"161 above", 61.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera.GetObject().SetPosition(engine::Vec3{100.0f, c.cameraY, -10.0f});
        GrubNestEnemy& nest = Nest(engine::Vec3{100.0f, -100.0f, 0.0f});
        engine::Vec2 launch;
        for (int step = 0; step < 400 && nest.m_TotalGrubsSpawned == 0; ++step) {
            StepFixed();
            if (!nest.m_Grubs.empty() && nest.m_Grubs[0].Get()) launch = nest.m_Grubs[0].Get()->m_Enemy->m_Body->Velocity();
        }
        EXPECT_EQ(nest.m_TotalGrubsSpawned, c.spits ? 1 : 0);
        if (c.spits) {
            GrubEnemy* grub = nest.m_Grubs[0].Get();
            ASSERT_NE(grub, nullptr);
            // The launch itself, read at the spit before physics took a step of it.
            EXPECT_LE(std::fabs(launch.x), 180.0f * 0.18f + 0.01f);
        }
        for (const auto& o : levelObject.Children()) engine::Destroy(o.get());
        StepFixed();
    }
}

// Hanging from the ceiling the nest cannot be bopped, and its smaller attack box replaces the normal
// one; a side hit still counts.
TEST_F(GrubNestTest, ACeilingNestCannotBeBopped)
{
    GrubNestEnemy& nest = Nest(engine::Vec3{100.0f, -100.0f, 0.0f}, 180);
    StepFixed();
    Enemy& enemy = *nest.m_Enemy;
    EXPECT_FALSE(enemy.m_Boppable);
    EXPECT_TRUE(nest.m_ReducedAttackPlayer->ActiveSelf());
    EXPECT_FALSE(enemy.m_AttackTriggerObject->ActiveSelf());
    const float health = enemy.m_Health;
    enemy.TakeHit(true, 1.0f, nullptr, &hero, false, true, false, nullptr, nullptr);
    EXPECT_FLOAT_EQ(enemy.m_Health, health);
    StepFixed(30);
    enemy.TakeHit(false, 1.0f, nullptr, &hero, false, true, false, nullptr, nullptr);
    EXPECT_FLOAT_EQ(enemy.m_Health, health - 1.0f);

    GrubNestEnemy& floor = Nest(engine::Vec3{300.0f, -100.0f, 0.0f}, 0);
    StepFixed();
    EXPECT_TRUE(floor.m_Enemy->m_Boppable);
    EXPECT_FALSE(floor.m_ReducedAttackPlayer->ActiveSelf());
}

// Mounting: the nest moves by its rotation and facing so that it sits on its tile's surface.
TEST_F(GrubNestTest, MountingMovesByRotationAndFacing)
{
    struct Case {
        int rotation;
        bool facing;
        engine::Vec2 move;
    };
    const Case cases[] = {
        {90, true, {-16.0f, 16.0f}}, {90, false, {-16.0f, -16.0f}}, {-90, true, {-16.0f, -16.0f}},
        {-90, false, {-16.0f, 16.0f}}, {180, true, {-32.0f, 0.0f}}, {180, false, {0.0f, 0.0f}},
        {0, true, {0.0f, 0.0f}},       {0, false, {-32.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << (c.facing ? " facing" : " not facing"));
        GrubNestEnemy& nest = Nest(engine::Vec3{100.0f, -100.0f, 0.0f}, c.rotation);
        if (!c.facing) nest.GetObject().SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
        world.RunPendingStarts();
        EXPECT_FLOAT_EQ(nest.GetObject().Position().x, 100.0f + c.move.x);
        EXPECT_FLOAT_EQ(nest.GetObject().Position().y, -100.0f + c.move.y);
        engine::Destroy(&nest.GetObject());
        StepFixed();
    }
}

// A burrow lets out exactly one grub at its spawn frame (12 placed, 32 for the covered platter's) and
// closes at step 60; starting it again changes nothing.
TEST_F(GrubNestTest, ABurrowSpawnsOneGrubAtItsFrame)
{
    for (int frame : {GrubBurrow::kDefaultSpawnFrame, GrubBurrow::kCoveredPlatterSpawnFrame}) {
        SCOPED_TRACE(frame);
        GrubBurrow& burrow = Burrow(engine::Vec3{100.0f, -100.0f, 0.0f});
        burrow.SpawnFrame = frame;
        burrow.TriggerSpawnSequence();
        int cameAt = 0;
        for (int step = 1; step <= 70; ++step) {
            StepFixed();
            if (step == 20) burrow.TriggerSpawnSequence();
            if (!cameAt && burrow.m_Spawned.Get()) cameAt = burrow.m_SpawnTimer;
        }
        EXPECT_EQ(cameAt, frame);
        EXPECT_EQ(CountGrubs(), 1);
        EXPECT_FALSE(burrow.GetObject().ActiveSelf()) << "closed at 60";
        GrubEnemy* grub = burrow.m_Spawned.Get();
        ASSERT_NE(grub, nullptr);
        EXPECT_TRUE(grub->Spawned);
        for (const auto& o : levelObject.Children()) engine::Destroy(o.get());
        StepFixed();
    }
}

// The burrow's grub comes out turned to the burrow's rotation, facing right from a burrow whose
// horizontal scale is below 1 and left otherwise.
TEST_F(GrubNestTest, ABurrowsGrubTakesItsRotationAndFacing)
{
    struct Case {
        int rotation;
        float scaleX;
        bool right;
    };
    const Case cases[] = {{0, 1.0f, false}, {0, -1.0f, true}, {180, 1.0f, false}, {90, -1.0f, true}, {-90, 0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " scale " << c.scaleX);
        GrubBurrow& burrow = Burrow(engine::Vec3{100.0f, -100.0f, 0.0f});
        burrow.m_Rotation = c.rotation;
        burrow.GetObject().SetLocalScale(engine::Vec3{c.scaleX, 1.0f, 1.0f});
        burrow.TriggerSpawnSequence();
        for (int step = 0; step < 20 && !burrow.m_Spawned.Get(); ++step) StepFixed();
        GrubEnemy* grub = burrow.m_Spawned.Get();
        ASSERT_NE(grub, nullptr);
        EXPECT_FLOAT_EQ(grub->GetObject().LocalRotation(), static_cast<float>(c.rotation));
        EXPECT_EQ(grub->m_Enemy->m_GoingRight, c.right);
        for (const auto& o : levelObject.Children()) engine::Destroy(o.get());
        StepFixed();
    }
}

// A burrow starts by itself when the hero comes within its range, unless a trigger holds it: then only
// the trigger (the hero within 20 units of it) starts it.
TEST_F(GrubNestTest, AConnectedBurrowStartsOnlyFromItsTrigger)
{
    GrubBurrow& free = Burrow(engine::Vec3{100.0f, -100.0f, 0.0f});
    GrubBurrow& held = Burrow(engine::Vec3{300.0f, -100.0f, 0.0f});
    engine::SceneObject& triggerObject = engine::Templates::Instantiate(GrubBurrowTrigger::kTemplate, {500.0f, -100.0f, 0.0f}, &levelObject);
    GrubBurrowTrigger& trigger = *triggerObject.GetComponent<GrubBurrowTrigger>();
    triggerObject.GetComponent<ObjectImporter>()->m_ConnectObjectEvent.Invoke(held.GetObject());
    EXPECT_TRUE(held.ExternalTrigger);

    heroObject.SetPosition(engine::Vec3{100.0f, -150.0f, 0.0f});   // 50 from the free one
    StepFixed(6);
    EXPECT_GT(free.m_SpawnTimer, 0);
    heroObject.SetPosition(engine::Vec3{300.0f, -100.0f, 0.0f});   // on the held one
    StepFixed(12);
    EXPECT_EQ(held.m_SpawnTimer, 0);
    heroObject.SetPosition(engine::Vec3{515.0f, -100.0f, 0.0f});
    RunFrame(1.0 / 60.0);
    EXPECT_TRUE(trigger.Fired());
    EXPECT_GT(held.m_SpawnTimer, 0);
}

// A connection naming something that is no burrow is named in the log and ignored; a missing grub
// template is named once and the burrow goes on without a grub.
TEST_F(GrubNestTest, BadConnectionsAndAMissingTemplateAreLogged)
{
    engine::LogCapture log;
    engine::SceneObject& triggerObject = engine::Templates::Instantiate(GrubBurrowTrigger::kTemplate, {500.0f, -100.0f, 0.0f}, &levelObject);
    engine::SceneObject& stone = world.CreateObject("Stone");
    triggerObject.GetComponent<GrubBurrowTrigger>()->AddConnectedObject(stone);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"Stone\", which is no grub burrow"));
    EXPECT_TRUE(triggerObject.GetComponent<GrubBurrowTrigger>()->m_TriggeredObjects.empty());

    engine::Templates::Register(std::string(GrubEnemy::kTemplate), [](engine::SceneObject&, const engine::Value&) {});
    for (int i = 0; i < 2; ++i) EXPECT_EQ(GrubSpawning::SpawnGrub(&level, {100.0f, -100.0f, 0.0f}), nullptr);
    EXPECT_EQ(log.Count("no grub comes out"), 1);
    GrubEnemy::RegisterTemplate();
}
