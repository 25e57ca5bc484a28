// The genie's bolt: its flight, when it is taken away after leaving the view, the staggered view
// tests of bolts fired together, and its removal when its room's fight ends.
#include <gtest/gtest.h>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossProjectile.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {

using Enemies::Genie_Boss::GenieBoss;
using Enemies::Genie_Boss::GenieBossProjectile;
using RoomData = GenieBoss::GenieBossLevelData;

class GenieBossProjectileTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        GenieBossProjectile::RegisterTemplate();
    }
    void TearDown() override { RoomData::OnDefeatedInRoomEvent.Clear(); }

    engine::Handle<GenieBossProjectile> Fire(engine::Vec3 at, engine::Vec3 dir, int room = 2)
    {
        engine::SceneObject* o = engine::Templates::TryInstantiate(GenieBossProjectile::kTemplate, at);
        EXPECT_NE(o, nullptr);
        auto* bolt = o ? o->GetComponent<GenieBossProjectile>() : nullptr;
        EXPECT_NE(bolt, nullptr);
        if (bolt) bolt->Init(at, dir, 70.0f, room);
        return engine::Handle<GenieBossProjectile>(bolt);
    }
    // Steps until the bolt is gone; -1 when it outlives the limit.
    int StepsUntilGone(const engine::Handle<GenieBossProjectile>& bolt, int limit)
    {
        for (int i = 1; i <= limit; ++i) {
            StepFixed();
            if (!bolt) return i;
        }
        return -1;
    }
    CameraController* camera = nullptr;
};

TEST_F(GenieBossProjectileTest, ABoltFliesStraightAtItsSpeedWithItsBurstHidden)
{
    auto bolt = Fire({0.0f, 0.0f, 0.0f}, {0.6f, 0.8f, 0.0f});
    ASSERT_TRUE(bolt);
    const engine::Vec2 v = bolt->body->Velocity();
    EXPECT_FLOAT_EQ(v.x, 42.0f);
    EXPECT_FLOAT_EQ(v.y, 56.0f);
    EXPECT_FALSE(bolt->despawnEffect->GetObject().ActiveSelf());
    // Two bolts fired together test the view on different steps.
    auto second = Fire({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(second->timerOffset, bolt->timerOffset + 1);
}

TEST_F(GenieBossProjectileTest, ABoltIsTakenAwayOnlyOnceItHasLeftTheViewAfterBeingSeenOrAfter400Steps)
{
    // The view is centred on the camera; a bolt standing still shows when it is tested.
    const float far = camera->GetScreenRight() + 200.0f;
    struct Case {
        const char* what;
        engine::Vec3 at;
        bool seenFirst;   // the camera looks at it first, then away
    };
    const Case cases[] = {
        {"never seen, far outside", {far, 0.0f, 0.0f}, false},
        {"seen, then the view moves away", {0.0f, 0.0f, 0.0f}, true},
    };
    for (const Case& k : cases) {
        camera->GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        auto bolt = Fire(k.at, {0.0f, 0.0f, 0.0f});
        ASSERT_TRUE(bolt) << k.what;
        const int offset = bolt->timerOffset;
        if (k.seenFirst) {
            StepFixed(10);
            EXPECT_TRUE(bolt->hasBeenOnScreen) << k.what;
            const int seenAt = bolt->timerFrames;
            camera->GetObject().SetPosition(engine::Vec3{far + 400.0f, 0.0f, -10.0f});
            const int gone = StepsUntilGone(bolt, 100);
            // Removed on the first 25-step test after it left the view.
            ASSERT_GT(gone, 0) << k.what;
            EXPECT_EQ((seenAt + gone + offset) % 25, 0) << k.what;
            EXPECT_LE(gone, 25) << k.what;
        } else {
            const int gone = StepsUntilGone(bolt, 500);
            ASSERT_GT(gone, 0) << k.what;
            EXPECT_GE(gone, GenieBossProjectile::kUnseenLifeFrames) << k.what;
            EXPECT_LT(gone, GenieBossProjectile::kUnseenLifeFrames + 25) << k.what;
            EXPECT_EQ((gone + offset) % 25, 0) << k.what;
        }
    }
    // In view it stays.
    camera->GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
    auto staying = Fire({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(StepsUntilGone(staying, 450), -1);
}

TEST_F(GenieBossProjectileTest, TheEndOfItsRoomsFightTakesItsBoltsAwayAndLeavesTheBurst)
{
    auto mine = Fire({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2);
    auto other = Fire({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 3);
    ASSERT_TRUE(mine && other);
    Animated* burst = mine->despawnEffect;
    engine::Handle<engine::SceneObject> burstObject(&burst->GetObject());
    RoomData::OnDefeatedInRoomEvent.Invoke(2);
    StepFixed();
    EXPECT_FALSE(mine);
    EXPECT_TRUE(other);
    ASSERT_TRUE(burstObject);
    EXPECT_TRUE(burstObject->ActiveSelf());
    EXPECT_EQ(burstObject->Parent(), nullptr);
    // The burst clears itself at the end of its animation.
    for (int i = 0; i < 100 && burstObject; ++i) StepFixed();
    EXPECT_FALSE(burstObject);
}

} // namespace
