#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/CircleCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/threats/FollowItemEvilSpirit.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/RoomExit.hpp"
#include "player/hero/Player.hpp"

namespace {
float FollowSpiritTestDistance(engine::Vec3 a, engine::Vec3 b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The hero at the camera's centre (160, 160) of a 400 x 240 view.
class FollowItemEvilSpiritTest : public EnemyTest {
protected:
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.SetEnabled(false);
        cameraObject.SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        heroObject.SetPosition(engine::Vec3{160.0f, 160.0f, 0.0f});
        FollowItemEvilSpirit::addedSortingOrder = 0;
    }
    void TearDown() override
    {
        stage.m_Player = nullptr;
        FollowItemEvilSpirit::addedSortingOrder = 0;
        EnemyTest::TearDown();
    }
    // A spirit past its showing (idle for 15 steps already) unless told to appear.
    FollowItemEvilSpirit& MakeSpirit(engine::Vec3 at, bool appearing = false)
    {
        engine::SceneObject& object = world.CreateObject("spirit");
        object.SetPosition(at);
        Animated& anim = object.AddComponent<Animated>();
        anim.AddAnimationFromLibrary("evil spirit spawn").name = "spawn";
        anim.AddAnimationFromLibrary("evil spirit idle").name = "idle";
        anim.AddAnimationFromLibrary("evil spirit despawn").name = "despawn";
        object.AddComponent<engine::SpriteRenderer>();
        auto& circle = object.AddComponent<engine::CircleCollider>();
        circle.SetRadius(5.0f);
        circle.SetTrigger(true);
        anim.PlayAnimation(appearing ? "spawn" : "idle", true);
        // The showing runs first; the tests then step the chase by hand from its first step.
        if (!appearing) StepFixed(FollowItemEvilSpirit::kAppearingSteps);
        FollowItemEvilSpirit& spirit = object.AddComponent<FollowItemEvilSpirit>();
        spirit.m_Anim = &anim;
        spirit.m_Collider = &circle;
        return spirit;
    }
};
} // namespace

// Showing itself ("spawn", then the first 15 steps of "idle") it neither moves nor hurts.
TEST_F(FollowItemEvilSpiritTest, WhileAppearingItNeitherMovesNorHurts)
{
    FollowItemEvilSpirit& spirit = MakeSpirit({100.0f, 100.0f, 0.0f}, true);
    spirit.maxSpeed = 5.0f;
    for (int i = 0; i < 10; ++i) {
        StepFixed();
        ASSERT_FLOAT_EQ(spirit.GetObject().Position().x, 100.0f);
        ASSERT_FALSE(spirit.m_Collider->IsEnabled());
    }
    spirit.m_Anim->PlayAnimation("idle", true);
    int still = 0;
    while (spirit.GetObject().Position().x == 100.0f && still < 40) {
        StepFixed();
        ++still;
    }
    EXPECT_GE(still, FollowItemEvilSpirit::kAppearingSteps);
    EXPECT_LE(still, FollowItemEvilSpirit::kAppearingSteps + 1);
    EXPECT_TRUE(spirit.m_Collider->IsEnabled());
}

// Its speed follows the cap: 0 on the first chasing step, 0.02 on the second, 1 on the 51st; more
// than 20 outside the view it is 1.3 times faster.
TEST_F(FollowItemEvilSpiritTest, TheSpeedCapGrowsFromNothingAndFarOutsideItCatchesUp)
{
    FollowItemEvilSpirit& spirit = MakeSpirit({120.0f, 140.0f, 0.0f});
    struct Expect {
        int step;
        float moved;
    };
    const Expect expected[] = {{1, 0.0f}, {2, 0.02f}, {3, 0.04f}, {51, 1.0f}};
    size_t next = 0;
    for (int step = 1; step <= 51; ++step) {
        const engine::Vec3 before = spirit.GetObject().Position();
        heroObject.SetPosition(engine::Vec3{before.x + 60.0f, before.y, 0.0f});   // stay ahead, in view
        spirit.Step();
        if (next < std::size(expected) && expected[next].step == step) {
            EXPECT_NEAR(FollowSpiritTestDistance(spirit.GetObject().Position(), before), expected[next].moved, 1e-4f) << "step " << step;
            ++next;
        }
    }
    FollowItemEvilSpirit& far = MakeSpirit({-200.0f, 160.0f, 0.0f});
    far.maxSpeed = 10.0f;
    const engine::Vec3 before = far.GetObject().Position();
    far.Step();
    EXPECT_NEAR(FollowSpiritTestDistance(far.GetObject().Position(), before), 0.35f * 4.0f * 1.3f, 1e-4f);
}

// Above the view it is destroyed on its 76th step there, but only in a level with a top entrance;
// a magic-bag room sends it off 55 steps after it comes.
TEST_F(FollowItemEvilSpiritTest, ItLeavesAfterLingeringAboveTheViewOrInAMagicBagRoom)
{
    struct Case {
        const char* what;
        bool topEntrance, magicBag;
        int gone;   // 0: never within 200
    };
    const Case cases[] = {
        {"a top entrance", true, false, 76},
        {"no top entrance", false, false, 0},
        {"a magic-bag room", false, true, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level.m_Entrance.reset();
        if (c.topEntrance) {
            level.m_Entrance = std::make_shared<RoomExit>();
            level.m_Entrance->m_Type = RoomExit::TYPE::ENTRANCE;
            level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_NARROW;
        }
        level.m_SpecialType = c.magicBag ? SpecialRoomType::MAGIC_BAG : SpecialRoomType::NONE;
        FollowItemEvilSpirit& spirit = MakeSpirit({160.0f, 1200.0f, 0.0f});
        const engine::Handle<engine::SceneObject> object(&spirit.GetObject());
        int gone = 0;
        for (int step = 1; step <= 200 && !gone; ++step) {
            spirit.Step();
            RunFrame(0.0);
            if (!object) gone = step;
        }
        EXPECT_EQ(gone, c.gone);
        if (object) engine::Destroy(object.Get());
        RunFrame(0.0);
    }
}

// After 300 steps in all within 100 of the hero it vanishes the first time it is 100 away or more.
TEST_F(FollowItemEvilSpiritTest, AfterHauntingLongEnoughItVanishesWhenItFallsBehind)
{
    for (int haunted : {299, 300}) {
        SCOPED_TRACE(haunted);
        FollowItemEvilSpirit& spirit = MakeSpirit({60.0f, 160.0f, 0.0f});
        spirit.m_CloseProximityTimer = haunted;
        spirit.Step();
        EXPECT_EQ(spirit.m_Deactivated, haunted == 300);
        EXPECT_EQ(spirit.m_Anim->GetCurrentAnimation(), haunted == 300 ? "despawn" : "idle");
    }
}

// A boss's flash makes every active spirit vanish at once; one switched off is not reached.
TEST_F(FollowItemEvilSpiritTest, ABossFlashMakesEveryActiveSpiritVanish)
{
    FollowItemEvilSpirit& a = MakeSpirit({100.0f, 100.0f, 0.0f});
    FollowItemEvilSpirit& b = MakeSpirit({200.0f, 100.0f, 0.0f});
    FollowItemEvilSpirit& off = MakeSpirit({250.0f, 100.0f, 0.0f});
    off.GetObject().SetActive(false);
    EXPECT_EQ(a.GetObject().GetComponent<engine::SpriteRenderer>()->SortingOrder(), 190);
    EXPECT_EQ(b.GetObject().GetComponent<engine::SpriteRenderer>()->SortingOrder(), 191);
    BossFlashEvents::OnFlashEvent().Invoke();
    EXPECT_TRUE(a.m_Deactivated);
    EXPECT_TRUE(b.m_Deactivated);
    EXPECT_FALSE(off.m_Deactivated);
    EXPECT_EQ(a.m_Anim->GetCurrentAnimation(), "despawn");
    FollowItemEvilSpirit& late = MakeSpirit({300.0f, 100.0f, 0.0f});
    BossFlashEvents::OnEnchantressFlashEvent().Invoke();
    EXPECT_TRUE(late.m_Deactivated);
    const engine::Vec3 held = a.GetObject().Position();
    a.Step();
    EXPECT_FLOAT_EQ(a.GetObject().Position().x, held.x) << "inert";
}
