#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/threats/Charflounder.hpp"
#include "enemies/threats/LavaTide.hpp"
#include "enemies/threats/LavaWaveBall.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "levelgen/generator/LevelGenerator.hpp"

namespace {
// A lava level with its surface at y 243 (the level's top at 320), the camera well above it.
class CharflounderTest : public EnemyTest {
protected:
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    LavaTide* tide = nullptr;

    void SetUp() override
    {
        EnemyTest::SetUp();
        LavaTemplates::Register();
        PlaceholderEffects::RegisterMissing();
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        cameraObject.SetPosition(engine::Vec3{272.0f, 300.0f, -10.0f});
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        level.m_Width = 34;
        tide = &stageObject.AddComponent<LavaTide>();
        tide->m_IsLavaWell = false;   // the tide holds still; the fish do the moving
        tide->Init(level);
    }
    int Plops() const
    {
        int n = 0;
        for (const auto& child : tide->Container->Children()) n += child->Name().find("lava plop") != std::string::npos ? 1 : 0;
        return n;
    }
    Charflounder& MakeFish(float belowSurface = 10.0f)
    {
        engine::SceneObject& o =
            engine::Templates::Instantiate(Charflounder::kTemplate, {272.0f, tide->Height - belowSurface, 0.0f}, &levelObject);
        o.GetComponent<Enemy>()->Init(&level, false);
        Charflounder& fish = *o.GetComponent<Charflounder>();
        tide->Fishes.emplace_back(&fish);
        return fish;
    }
    bool Listed(const Charflounder& fish) const
    {
        for (const auto& f : tide->Fishes) {
            if (f.Get() == &fish) return true;
        }
        return false;
    }
    static bool TriggerOn(const Charflounder& fish)
    {
        return fish.m_AttackTrigger->GetComponent<engine::Collider>()->IsEnabled();
    }
    void Bop(Charflounder& fish)
    {
        Enemy::TakeHitData data;
        data.bopped = true;
        fish.TakeHit(data);
    }
};
} // namespace

// The fish climbs 25 steps (90.75 units), splashing once on the way up; it leaves the tide's list
// on its 35th step up, falls from its 55th, splashes once going down and goes 20 under the surface.
TEST_F(CharflounderTest, AFishLeapsHangsAndFallsBackSplashingOnceEachWay)
{
    Charflounder& fish = MakeFish();
    fish.m_MaxDistAboveCam = 1000.0f;
    const float start = fish.GetObject().Position().y;
    engine::Handle<engine::SceneObject> object(&fish.GetObject());
    int risingSteps = 0;
    while (fish.m_Phase == Charflounder::PHASE::MOVE_UP && risingSteps < 100) {
        fish.PhysicsUpdate();
        ++risingSteps;
    }
    EXPECT_EQ(risingSteps, 25);
    EXPECT_NEAR(fish.GetObject().Position().y - start, 90.75f, 0.01f);
    EXPECT_EQ(Plops(), 1);
    for (int i = 0; i < 34; ++i) fish.PhysicsUpdate();
    EXPECT_TRUE(Listed(fish));
    fish.PhysicsUpdate();
    EXPECT_FALSE(Listed(fish)) << "gone from the list on its 35th step up";
    for (int i = 0; i < 19; ++i) fish.PhysicsUpdate();
    EXPECT_EQ(fish.m_Phase, Charflounder::PHASE::STAY_UP);
    fish.PhysicsUpdate();
    EXPECT_EQ(fish.m_Phase, Charflounder::PHASE::MOVE_DOWN);
    // Read only while it lives: under the lava it goes.
    bool fell = false;
    for (int i = 0; i < 200 && object && !object->IsDestroyed(); ++i) {
        fell = fell || fish.IsFalling();
        StepFixed();
    }
    EXPECT_TRUE(fell);
    EXPECT_EQ(Plops(), 2);
    EXPECT_TRUE(!object || object->IsDestroyed()) << "removed under the lava";
}

// One bop keeps the fish up its full 55 steps; a second bop sends it down at once and leaves its
// attack trigger on; after a bop it may stand too high for 50 steps.
TEST_F(CharflounderTest, TwoBopsSendAFishDownEarly)
{
    struct Case {
        const char* what;
        int bops;
        int stepsUp;
    };
    const Case cases[] = {{"one bop", 1, 55}, {"two bops", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Charflounder& fish = MakeFish();
        fish.m_MaxDistAboveCam = 1000.0f;
        while (fish.m_Phase == Charflounder::PHASE::MOVE_UP) fish.PhysicsUpdate();
        for (int i = 0; i < c.bops; ++i) Bop(fish);
        EXPECT_EQ(TriggerOn(fish), c.bops > 1);
        int up = fish.m_StayUpTimer;
        while (fish.m_Phase == Charflounder::PHASE::STAY_UP && up < 100) {
            fish.PhysicsUpdate();
            up = fish.m_StayUpTimer;
        }
        EXPECT_EQ(up, c.stepsUp);
        engine::Destroy(&fish.GetObject());
    }
    // Too high, but bopped: it stays for 50 steps.
    Charflounder& fish = MakeFish();
    while (fish.m_Phase == Charflounder::PHASE::MOVE_UP) fish.PhysicsUpdate();
    fish.m_MaxDistAboveCam = -1000.0f;
    Bop(fish);
    for (int i = 0; i < 49; ++i) fish.PhysicsUpdate();
    EXPECT_EQ(fish.m_Phase, Charflounder::PHASE::STAY_UP);
    fish.PhysicsUpdate();
    EXPECT_EQ(fish.m_Phase, Charflounder::PHASE::MOVE_DOWN);
}

// While the lava container is on, a fish is never removed in its first 30 steps, even deep under.
TEST_F(CharflounderTest, AFishIsNotRemovedInItsFirstThirtySteps)
{
    Charflounder& fish = MakeFish(300.0f);
    fish.m_VerticalVel = 0.0f;
    fish.m_Phase = Charflounder::PHASE::MOVE_DOWN;
    engine::Handle<engine::SceneObject> object(&fish.GetObject());
    for (int i = 0; i < 30; ++i) fish.PhysicsUpdate();
    StepFixed();
    ASSERT_TRUE(object && !object->IsDestroyed());
    EXPECT_GE(fish.m_Timer, 30);
    for (int i = 0; i < 3 && object && !object->IsDestroyed(); ++i) StepFixed();
    EXPECT_TRUE(!object || object->IsDestroyed());
}

namespace {
class CharflounderBallTest : public CharflounderTest {
protected:
    engine::SceneObject& ballObject = engine::Templates::Instantiate(LavaWaveBall::kPoolName, {272.0f, 0.0f, 0.0f});
    LavaWaveBall& ball = *ballObject.GetComponent<LavaWaveBall>();
    void Throw(float vy)
    {
        ballObject.SetActive(true);
        ballObject.SetPosition(engine::Vec3{272.0f, tide->Height - 4.5f, 0.0f});
        ball.m_Body->SetPosition({272.0f, tide->Height - 4.5f});
        ball.m_Body->SetVelocity({70.0f, vy});
    }
};
} // namespace

// A ball splashes on its way up and on its way down, and is put away once it sinks 20 under the
// surface, so the pool has it for the next throw.
TEST_F(CharflounderBallTest, ABallSplashesBothWaysAndIsPutAwayOnceItSinks)
{
    Throw(230.0f);
    for (int i = 0; i < 400 && ballObject.ActiveSelf(); ++i) StepFixed();
    EXPECT_FALSE(ballObject.ActiveSelf());
    EXPECT_TRUE(ball.m_HasPloppedUp);
    EXPECT_TRUE(ball.m_HasPloppedDown);
    EXPECT_EQ(Plops(), 2);
    // Taken again, both splashes are due again.
    ballObject.SetActive(true);
    EXPECT_FALSE(ball.m_HasPloppedUp);
    EXPECT_FALSE(ball.m_HasPloppedDown);
}

// A bop leaves a ball alone; any other strike by the hero bursts it; with no lava it goes.
TEST_F(CharflounderBallTest, AStrikeBurstsABallButABopDoesNot)
{
    engine::SceneObject& heroObject = world.CreateObject("hero");
    Player& hero = heroObject.AddComponent<Player>();
    Throw(0.0f);
    Destructible::HitData hit;
    hit.player = &hero;
    hit.bopped = true;
    ball.OnPlayerHit(hit);
    EXPECT_TRUE(ballObject.ActiveSelf());
    hit.bopped = false;
    ball.OnPlayerHit(hit);
    EXPECT_FALSE(ballObject.ActiveSelf());
    Throw(0.0f);
    engine::Destroy(tide->Container.Get());
    StepFixed(2);
    EXPECT_FALSE(ballObject.ActiveSelf());
}
