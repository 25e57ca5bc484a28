// The drill boss's spinning top: its room tests and landing choice as numbers, then on a headless
// world the 350 steps of homing, the rectangle it never leaves, the arc's side and the way back down.
#include <gtest/gtest.h>

#include <string>

#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/ZoridOzavuvRules.hpp"
#include "bosses/ridur/states/ZoridOzavuvSpinTop.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace {

namespace ZR = ZoridOzavuvRules;
using Enemies::ZoridOzavuv::ZoridOzavuv;
using Enemies::ZoridOzavuv::States::DK_SpinTopAttack;

// The room: walls at 16 and 496, floor line 32, ceiling 352.
constexpr float kL = 16.0f, kR = 496.0f, kG = 32.0f, kC = 352.0f;

TEST(ZoridOzavuvSpinTopRulesTest, WallsRoomToChangeBackTheRectangleAndTheLanding)
{
    struct Spot {
        engine::Vec2 p;
        bool atWall, canLeave;
    } const kSpots[] = {
        {{256, 200}, false, true},  {{19.9f, 200}, true, false}, {{20, 200}, false, false}, {{48, 200}, false, true},
        {{464, 200}, false, true},  {{464.1f, 200}, false, false}, {{256, 19.9f}, true, false}, {{256, 32}, false, true},
        {{256, 31.9f}, false, false}, {{256, 288}, false, true}, {{256, 288.1f}, false, false}, {{256, 332.1f}, true, false},
    };
    for (const Spot& s : kSpots) {
        EXPECT_EQ(ZR::TopIsAtWall(s.p, kL, kR, kG, kC), s.atWall) << s.p.x << "," << s.p.y;
        EXPECT_EQ(ZR::TopCanLeave(s.p, kL, kR, kG, kC), s.canLeave) << s.p.x << "," << s.p.y;
    }
    struct Clamp {
        engine::Vec2 p, kept;
    } const kClamps[] = {{{0, 0}, {16, 16}}, {{600, 400}, {496, 336}}, {{256, 200}, {256, 200}}};
    for (const Clamp& c : kClamps) {
        const engine::Vec2 got = ZR::TopClamp(c.p, kL, kR, kG, kC);
        EXPECT_FLOAT_EQ(got.x, c.kept.x);
        EXPECT_FLOAT_EQ(got.y, c.kept.y);
    }
    EXPECT_GT(ZR::TopArcStart(0.0f).x, 0.0f);   // a hero level with the boss: the arc rises toward +x
    EXPECT_LT(ZR::TopArcStart(-1.0f).x, 0.0f);
    EXPECT_NEAR(ZR::TopArcStart(5.0f).y, 0.7071068f, 1e-6f);

    struct Landing {
        bool due;
        float x;
        std::string_view next;
    } const kLandings[] = {{true, 256, "ControlBigRidur"}, {false, 111.9f, "RidurBodyAttack"}, {false, 112, "WallSlamBackwards"},
                           {false, 400, "WallSlamBackwards"}, {false, 400.1f, "RidurBodyAttack"}};
    for (const Landing& l : kLandings) EXPECT_EQ(ZR::TopLandingChoice(l.due, l.x, kL, kR), l.next) << l.x;
}

class ZoridOzavuvSpinTopTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // The view's centre in the middle of the room: where the top heads once its homing is over.
        engine::SceneObject& camera = world.CreateObject("Main Camera");
        camera.SetPosition(engine::Vec3{256.0f, 192.0f, -10.0f});
        camera.AddComponent<engine::Camera>();
        engine::SceneObject& o = world.CreateObject("ZoridOzavuv");
        enemy = &o.AddComponent<Enemy>();
        Animated& anim = o.AddComponent<Animated>();
        for (const char* name : {"idle", "idle_back", "fall", "top_spin"}) {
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
        boss->WallLeftX = kL;
        boss->WallRightX = kR;
        boss->GroundY = kG;
        boss->CeilingY = kC;
        boss->CurrentAttackPhase = 2;
        StepFixed();
    }
    DK_SpinTopAttack* Top() const { return dynamic_cast<DK_SpinTopAttack*>(boss->Machine()->GetCurrentState()); }

    Enemy* enemy = nullptr;
    GroundDetection* ground = nullptr;
    ZoridOzavuv* boss = nullptr;
};

TEST_F(ZoridOzavuvSpinTopTest, HomesThreeHundredFiftyStepsInsideTheRoomThenChangesBackAndLands)
{
    // Without a hero the top "sees" him where it is (low in the view: it arcs); it starts past the room.
    boss->GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
    boss->Machine()->ChangeState(DK_SpinTopAttack::Key);
    ASSERT_NE(Top(), nullptr);
    EXPECT_FALSE(ground->IsEnabled());
    boss->PhysicsUpdate();   // the missing transform clip counts as played: into the top at once
    ASSERT_TRUE(Top()->IsSpinning());
    EXPECT_FALSE(enemy->m_IsAttackableByFamiliars);
    EXPECT_FALSE(enemy->m_Boppable);
    int steps = 0;
    while (Top() && Top()->IsSpinning() && steps < 2000) {
        boss->PhysicsUpdate();
        ++steps;
        const engine::Vec3 p = boss->Position();
        ASSERT_GE(p.x, kL);
        ASSERT_LE(p.x, kR);
        ASSERT_GE(p.y, kG - 16.0f);
        ASSERT_LE(p.y, kC - 16.0f);
    }
    ASSERT_NE(Top(), nullptr);
    EXPECT_GE(steps, 350);
    EXPECT_TRUE(Top()->IsLeaving());
    EXPECT_TRUE(ground->IsEnabled());
    EXPECT_TRUE(enemy->m_Boppable);
    // Falling it waits for the ground; landed, where it stands picks the next attack.
    boss->PhysicsUpdate();
    EXPECT_EQ(boss->Machine()->GetCurrentState()->ToString(), "SpinTopAttack");
    ground->m_Grounded = true;
    const float x = boss->Position().x;
    boss->PhysicsUpdate();
    EXPECT_EQ(boss->Machine()->GetCurrentState()->ToString(), std::string(ZR::TopLandingChoice(false, x, kL, kR)));
    EXPECT_TRUE(enemy->m_IsAttackableByFamiliars);
}

} // namespace

namespace {

// The view's centre need not lie in the room: the hero can dig down through the floor and the camera
// follows him. The way out heads for the part of the room nearest that centre, so the top still
// changes back soon after its 350 steps instead of pressing on the room's edge forever.
TEST_F(ZoridOzavuvSpinTopTest, AViewCentredOutsideTheRoomStillLetsTheTopChangeBack)
{
    const engine::Vec3 kViews[] = {{256.0f, -400.0f, -10.0f},   // the hero in a pit under the floor
                                   {-600.0f, 192.0f, -10.0f},   // far past the left wall
                                   {900.0f, 900.0f, -10.0f},    // above and right of the room
                                   {256.0f, 192.0f, -10.0f}};   // the room's middle
    boss->m_WatchdogOn = false;   // the views run back to back; the top's own way out is under test
    for (const engine::Vec3& view : kViews) {
        SCOPED_TRACE(testing::Message() << "view " << view.x << "," << view.y);
        engine::Camera::Main()->GetObject().SetPosition(view);
        boss->GetObject().SetPosition(engine::Vec3{100.0f, 100.0f, 0.0f});
        ground->m_Grounded = false;
        boss->Machine()->ChangeState(DK_SpinTopAttack::Key);
        ASSERT_NE(Top(), nullptr);
        boss->PhysicsUpdate();
        ASSERT_TRUE(Top()->IsSpinning());
        int steps = 0;
        while (Top() && Top()->IsSpinning() && steps < 2000) {
            boss->PhysicsUpdate();
            ++steps;
        }
        ASSERT_NE(Top(), nullptr);
        EXPECT_FALSE(Top()->IsSpinning()) << "still spinning after " << steps << " steps";
        EXPECT_LT(steps, 700);
        const engine::Vec3 p = boss->Position();
        EXPECT_TRUE(ZR::TopCanLeave({p.x, p.y}, kL, kR, kG, kC)) << p.x << "," << p.y;
        boss->Machine()->ChangeState("Idle");
    }
}

} // namespace
