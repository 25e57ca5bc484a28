// The drill boss's wall slam: its side, the after-images' slide and fade, the pulls that free the
// stuck arm, then on a headless world the skate that waits for the hit's third frame, the stick and
// the five-step knock-back.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/ZoridOzavuvRules.hpp"
#include "bosses/ridur/states/ZoridOzavuvWallSlam.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/RaycastCollider.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace {

namespace ZR = ZoridOzavuvRules;
using Enemies::ZoridOzavuv::ZoridOzavuv;
using Enemies::ZoridOzavuv::States::DK_WallSlam;

TEST(ZoridOzavuvWallSlamRulesTest, SideAfterImagesAndPulls)
{
    EXPECT_EQ(ZR::SlamDirection(0.0f), -1.0f);   // a hero level with the boss: toward -x
    EXPECT_EQ(ZR::SlamDirection(0.5f), 1.0f);
    EXPECT_EQ(ZR::SlamDirection(-3.0f), -1.0f);

    // Skating the purple image closes on 37 by 22 %, the blue on 64; stopped, both fall back to -6
    // by 30 % and fade as they pass behind the boss.
    struct Step {
        float x;
        bool moving;
        float target, next, alpha;
    } const kSteps[] = {
        {0.0f, true, 37.0f, 8.14f, 1.0f},
        {0.0f, true, 64.0f, 14.08f, 1.0f},
        {10.0f, false, 37.0f, 5.2f, 1.0f},
        {-3.0f, false, 37.0f, -3.9f, 0.35f},
        {-5.9f, false, 64.0f, -5.93f, 0.0117f},
    };
    for (const Step& s : kSteps) {
        const float next = ZR::AfterImageStep(s.x, s.moving, s.target);
        EXPECT_NEAR(next, s.next, 1e-3f) << s.x;
        if (!s.moving) {
            EXPECT_NEAR(ZR::AfterImageAlpha(next), s.alpha, 1e-3f) << s.x;
        }
    }
    EXPECT_FLOAT_EQ(ZR::AfterImageAlpha(-7.0f), 0.0f);

    struct Pull {
        int pulls;
        bool hurt, frees;
    } const kPulls[] = {{1, false, false}, {2, false, true}, {1, true, true}, {3, false, true}};
    for (const Pull& p : kPulls) EXPECT_EQ(ZR::PullFrees(p.pulls, p.hurt), p.frees) << p.pulls << " hurt " << p.hurt;
    EXPECT_FLOAT_EQ(ZR::FreeFramesPerSecond(false), 30.0f);
    EXPECT_FLOAT_EQ(ZR::FreeFramesPerSecond(true), 50.0f);
}

class ZoridOzavuvWallSlamTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& o = world.CreateObject("ZoridOzavuv");
        o.SetPosition(engine::Vec3{100.0f, 0.0f, 0.0f});
        enemy = &o.AddComponent<Enemy>();
        enemy->m_Body = &o.AddComponent<engine::Rigidbody>();
        enemy->m_Body->SetGravityScale(0.0f);
        Animated& anim = o.AddComponent<Animated>();
        for (const auto& [name, frames, loop] : std::vector<std::tuple<const char*, int, bool>>{
                 {"idle", 4, true}, {"idle_back", 4, true}, {"quick turn", 4, false}, {"ridur punch_windup", 4, false},
                 {"ridur punch_holdpose", 3, false}, {"ridur punch_hit", 6, false}, {"ridur punch_hit_loop", 2, true},
                 {"zoridozavuv_punch_stuckwall_pull", 8, true}, {"zoridozavuv_ridur punch_stuckwall_free", 12, false}}) {
            Animated::ANIMATION clip;
            clip.name = name;
            clip.loop = loop;
            clip.sprites.resize(static_cast<size_t>(frames));
            anim.AddAnimation(std::move(clip));
        }
        enemy->m_Anim = &anim;
        enemy->m_Health = 30.0f;
        ground = &o.AddComponent<GroundDetection>();
        ground->m_Grounded = true;
        ground->m_GroundLayer = engine::LayerMask::Of(kWallLayer);
        engine::SceneObject& probe = world.CreateObject("probe", &o);
        auto& box = probe.AddComponent<engine::BoxCollider>();
        box.SetSize({20.0f, 20.0f});
        box.SetOffset({0.0f, 10.0f});
        box.SetTrigger(true);
        rays = &probe.AddComponent<Generic::RaycastCollider>();
        rays->boxCollider = &box;
        rays->ignoreTriggers = true;
        boss = &o.AddComponent<ZoridOzavuv>();
        boss->_enemy = enemy;
        boss->_ground = ground;
        boss->_raycastCollider = rays;
        boss->WallLeftX = 16.0f;
        boss->WallRightX = 496.0f;
        boss->CurrentAttackPhase = 1;
        // The left wall: the hero stands level with the boss, so the slam goes toward -x.
        engine::SceneObject& wall = world.CreateObject("wall");
        wall.SetLayer(kWallLayer);
        wall.SetPosition(engine::Vec2{0.0f, 0.0f});
        wall.AddComponent<engine::BoxCollider>().SetSize({32.0f, 200.0f});
        StepFixed();
    }
    DK_WallSlam* Slam() const { return dynamic_cast<DK_WallSlam*>(boss->Machine()->GetCurrentState()); }
    Animated& Anim() const { return *enemy->m_Anim; }
    // One boss step with the animator held where the test puts it.
    void Step() { boss->PhysicsUpdate(); }

    static constexpr int kWallLayer = 8;
    Enemy* enemy = nullptr;
    GroundDetection* ground = nullptr;
    Generic::RaycastCollider* rays = nullptr;
    ZoridOzavuv* boss = nullptr;
};

TEST_F(ZoridOzavuvWallSlamTest, SkatesFromTheHitsThirdFrameSticksAndIsKnockedBackFiveSteps)
{
    boss->Machine()->ChangeState(DK_WallSlam::Key);
    ASSERT_NE(Slam(), nullptr);
    EXPECT_FALSE(Slam()->IsGoingRight());
    EXPECT_EQ(boss->CurrentAnimation(), "ridur punch_windup");
    Slam()->OnWindUpComplete();
    Slam()->OnHoldPoseComplete();
    EXPECT_TRUE(Slam()->IsMoving());
    EXPECT_EQ(enemy->m_Damage, 3);
    // The first two frames of the hit hold still.
    for (int frame : {0, 1}) {
        Anim().SetCurrentFrame(frame);
        Step();
        EXPECT_FLOAT_EQ(boss->CurVelocity().x, 0.0f) << frame;
    }
    Anim().SetCurrentFrame(2);
    Step();
    EXPECT_FLOAT_EQ(boss->CurVelocity().x, -425.0f);
    // Skate on to the wall (its face at x 16, the probe's side 10 from the boss).
    for (int i = 0; i < 60 && Slam()->IsMoving(); ++i) {
        Anim().SetCurrentFrame(2);
        StepFixed();
        Step();
    }
    ASSERT_FALSE(Slam()->IsMoving());
    EXPECT_EQ(boss->CurrentAnimation(), "zoridozavuv_punch_stuckwall_pull");
    EXPECT_EQ(enemy->m_Damage, 1);
    EXPECT_TRUE(boss->_preventNextStuckSFX);

    // Two pulls free the arm at 30 frames a second.
    Slam()->OnPull();
    EXPECT_EQ(boss->CurrentAnimation(), "zoridozavuv_punch_stuckwall_pull");
    Slam()->OnPull();
    EXPECT_EQ(boss->CurrentAnimation(), "zoridozavuv_ridur punch_stuckwall_free");
    EXPECT_FLOAT_EQ(Anim().GetAnimation("zoridozavuv_ridur punch_stuckwall_free")->fps, 30.0f);

    // Frame 9 of the free animation: 400, 300, 200, 100, 0 away from the wall, then nothing.
    Anim().GetAnimation("zoridozavuv_ridur punch_stuckwall_free")->m_FrameDelegates[9].Invoke();
    std::vector<float> pushes;
    for (int i = 0; i < 7; ++i) {
        Step();
        pushes.push_back(boss->CurVelocity().x);
        boss->Move(0.0f, 0.0f);
    }
    EXPECT_EQ(pushes, (std::vector<float>{400, 300, 200, 100, 0, 0, 0}));
}

TEST_F(ZoridOzavuvWallSlamTest, ASkateHeldStillShortOfTheWallSticksWhereItStands)
{
    // Held: the body does not move between the boss's steps (no physics step runs), as when a seam
    // in a dug floor catches it; the wall rays see nothing there.
    struct Case {
        const char* what;
        bool held;
        int steps;
        bool skating;
    } const kCases[] = {
        {"held four steps: still skating", true, 4, true},
        {"held five steps: stuck where it stands", true, 5, false},
        {"free for ten steps in the open: still skating", false, 10, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        boss->Machine()->ChangeState("Wait");
        boss->GetObject().SetPosition(engine::Vec3{400.0f, 0.0f, 0.0f});
        boss->Move(0.0f, 0.0f);
        StepFixed();
        boss->Machine()->ChangeState(DK_WallSlam::Key);
        Slam()->OnWindUpComplete();
        Slam()->OnHoldPoseComplete();
        for (int i = 0; i < c.steps; ++i) {
            Anim().SetCurrentFrame(2);
            if (!c.held) StepFixed();
            Step();
        }
        EXPECT_EQ(Slam()->IsMoving(), c.skating);
        EXPECT_EQ(log.Count("held still short of the wall"), c.skating ? 0 : 1);
        if (!c.skating) {
            EXPECT_EQ(boss->CurrentAnimation(), "zoridozavuv_punch_stuckwall_pull");
            EXPECT_FLOAT_EQ(boss->Position().x, 400.0f);
        } else if (!c.held) {
            EXPECT_LT(boss->Position().x, 400.0f - 8.0f * (c.steps - 1));
        }
    }
}

TEST_F(ZoridOzavuvWallSlamTest, AHitWhileStuckFreesTheArmFasterAndLeadsToThePunch)
{
    struct Case {
        const char* what;
        int pullsBeforeHit;
        int pullsAfterHit;
        float fps;
        std::string next;
    } const kCases[] = {
        {"hit on the first pull: freed at once at 30, then the punch", 1, 0, 30.0f, "Punch"},
        {"hit before any pull: freed at the next pull end at 50", 0, 1, 50.0f, "Punch"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        boss->Machine()->ChangeState("Wait");
        boss->Machine()->ChangeState(DK_WallSlam::Key);
        boss->Play("zoridozavuv_punch_stuckwall_pull", true);
        for (int i = 0; i < c.pullsBeforeHit; ++i) Slam()->OnPull();
        boss->OnTakeDamageEvent.Invoke();
        EXPECT_TRUE(Slam()->HurtWhileStuck());
        for (int i = 0; i < c.pullsAfterHit; ++i) Slam()->OnPull();
        EXPECT_EQ(boss->CurrentAnimation(), "zoridozavuv_ridur punch_stuckwall_free");
        EXPECT_FLOAT_EQ(Anim().GetAnimation("zoridozavuv_ridur punch_stuckwall_free")->fps, c.fps);
        Slam()->OnFree();
        EXPECT_EQ(boss->Machine()->GetCurrentState()->ToString(), c.next);
    }
}

// The slam shifts the picture as it goes (+16 on entry, −17 on sticking, +1 when free). A slam the
// watchdog cuts short, at any point, leaves the picture where it started.
TEST_F(ZoridOzavuvWallSlamTest, AWatchdogExitPutsThePictureBackWhereverTheSlamWas)
{
    engine::SceneObject& picture = world.CreateObject("picture", &boss->GetObject());
    boss->_spriteRenderer = &picture.AddComponent<engine::SpriteRenderer>();
    enum class Reach { WindingUp, Stuck, Freed };
    struct Case {
        const char* what;
        Reach reach;
    } const kCases[] = {{"winding up", Reach::WindingUp}, {"stuck on the wall", Reach::Stuck}, {"freed", Reach::Freed}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        boss->Machine()->ChangeState("Wait");
        boss->GetObject().SetPosition(engine::Vec3{100.0f, 0.0f, 0.0f});
        boss->Move(0.0f, 0.0f);
        StepFixed();
        boss->Machine()->ChangeState(DK_WallSlam::Key);
        ASSERT_NE(Slam(), nullptr);
        EXPECT_FLOAT_EQ(picture.LocalPosition().x, 16.0f);
        if (c.reach != Reach::WindingUp) {
            Slam()->OnWindUpComplete();
            Slam()->OnHoldPoseComplete();
            for (int i = 0; i < 60 && Slam()->IsMoving(); ++i) {
                Anim().SetCurrentFrame(2);
                StepFixed();
                Step();
            }
            ASSERT_FALSE(Slam()->IsMoving());
            EXPECT_FLOAT_EQ(picture.LocalPosition().x, -1.0f);
        }
        if (c.reach == Reach::Freed) {
            Slam()->OnFree();
            Slam()->OnTurnComplete();
            EXPECT_EQ(Slam(), nullptr);
            EXPECT_FLOAT_EQ(picture.LocalPosition().x, 0.0f);
            continue;
        }
        for (int i = 0; i < ZoridOzavuv::WatchdogSteps() + 5 && Slam(); ++i) Step();
        EXPECT_EQ(Slam(), nullptr);
        EXPECT_EQ(log.Count("ran past 20 s"), 1);
        EXPECT_FLOAT_EQ(picture.LocalPosition().x, 0.0f);
    }
}

} // namespace

namespace {

// The boss as the game builds it, skating across a hole dug in a floor of separate tiles: over the
// hole it sinks a little, so its feet meet the far lip just under the lip's top, lower than the wall
// rays start (a skin width over the feet).
class ZoridOzavuvBuiltSkateTest : public engine::test::WorldTest {
protected:
    static engine::SceneObject& Block(engine::World& w, float left, float bottom, float width, float height)
    {
        engine::SceneObject& o = w.CreateObject("tile");
        o.SetPosition(engine::Vec2{left + width * 0.5f, bottom + height * 0.5f});
        o.AddComponent<engine::BoxCollider>().SetSize({width, height});
        return o;
    }
};

TEST_F(ZoridOzavuvBuiltSkateTest, ASkateRidesOverTheLipOfADugHoleAndSticksOnlyAtTheWall)
{
    ZoridOzavuv::RegisterTemplates();
    Block(world, 0.0f, -16.0f, 40.0f, 216.0f);     // the left wall, its face at x 40
    Block(world, 40.0f, -16.0f, 52.0f, 16.0f);     // floor up to the hole's far side
    Block(world, 92.0f, -8.0f, 8.0f, 8.0f);        // the lip: a quarter tile left by the dig, top at 0
    Block(world, 160.0f, -16.0f, 240.0f, 16.0f);   // floor on the near side
    struct Case {
        const char* what;
        float feet;   // the feet's height over the lip's top as the skate meets it
    } const kCases[] = {
        {"feet just over the lip", 0.1f},
        {"feet level with the lip", 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        // Its hurtbox's left side one unit short of the lip.
        engine::SceneObject* made = engine::Templates::TryInstantiate(std::string(ZoridOzavuv::kTemplate), {118.0f, c.feet, 0.0f});
        ASSERT_NE(made, nullptr);
        ZoridOzavuv* built = made->GetComponent<ZoridOzavuv>();
        ASSERT_NE(built, nullptr);
        Enemy* enemy = built->GetEnemy();
        ASSERT_NE(enemy, nullptr);
        StepFixed();
        made->SetPosition(engine::Vec3{118.0f, c.feet, 0.0f});
        built->Move(0.0f, 0.0f);
        built->SetKinematic(false);   // as the dive's drop leaves it
        built->Machine()->ChangeState(DK_WallSlam::Key);
        auto* slam = dynamic_cast<DK_WallSlam*>(built->Machine()->GetCurrentState());
        ASSERT_NE(slam, nullptr);
        slam->OnWindUpComplete();
        slam->OnHoldPoseComplete();
        for (int i = 0; i < 40 && slam->IsMoving(); ++i) {
            enemy->m_Anim->SetCurrentFrame(2);
            StepFixed();
        }
        EXPECT_FALSE(slam->IsMoving());
        EXPECT_EQ(log.Count("held still short of the wall"), 0);
        EXPECT_EQ(built->CurrentAnimation(), "zoridozavuv_punch_stuckwall_pull");
        // Stuck with its probe against the wall's face, past the hole and its lip.
        EXPECT_LT(made->Position().x, 40.0f + 24.0f);
        EXPECT_GT(made->Position().y, -1.0f);
        engine::Destroy(made);
        StepFixed();
    }
}

} // namespace
