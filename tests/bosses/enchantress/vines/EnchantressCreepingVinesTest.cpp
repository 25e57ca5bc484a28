// The creeping vines: placed over the view, they creep toward their target at speeds set by her
// health, her time out of view and the view's height; they crawl instead of overshooting, never rise
// while creeping, never hang more than 8 above the view, stay 48 above a punching arm, and after a
// hit on the hero freeze, pull back 96, pause 150 steps and start again from a standstill.
#include <gtest/gtest.h>

#include "bosses/BossesInstall.hpp"
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/framework/DefeatBranchLinks.hpp"
#include "bosses/enchantress/ally/AllyCharacterLink.hpp"
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/vines/EnchantressCreepingVines.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/UiAnimation.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {

// Steps the vines against a camera that stands still unless a test moves it, and reads back their
// height, target, speeds and timers. Some tests add her, and the ally who comes with her, to bring
// in health, arms and the entrance. Vines are made through Create and started by a frame of no
// length, then placed by hand or held at a height until their speeds settle. They are found
// through a single instance and also fill a link of the ally's, so loops destroy the old vines and
// run a frame before making new ones.
constexpr float kStep = 0.02f;
constexpr float kCameraX = 264.0f;
constexpr float kCameraY = -200.0f;

class EnchantressCreepingVinesTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        EnchantressCreepingVines::RegisterTemplate();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        // Both are half sizes: the view is 480 wide and 264 high, so around y -200 its top lies at
        // -68.
        camera->WIDTH = 240.0f;
        camera->HEIGHT = 132.0f;   // below the tall-view bonus
        cam.SetPosition(engine::Vec3{kCameraX, kCameraY, 0.0f});
    }
    // The vines fill this static link; clearing it keeps a later test from calling into vines that
    // went with this world.
    void TearDown() override { AllyCharacterLink::vinesY = nullptr; }

    void MakeEnchantress()
    {
        Enchantress::RegisterTemplate();
        // Registered although no ally is made here: the ally appears along with her, and the
        // entrance test relies on finding one.
        BossRavadaVuzazi::RegisterTemplate();
        engine::SceneObject& o = engine::Templates::Instantiate(Enchantress::kTemplate, {kCameraX, kCameraY, 0.0f});
        // She gets a frame to start before tests use her arms and health. The lookup may leave
        // body null, so tests assert on it first.
        RunFrame(kStep);
        body = o.GetComponent<Enchantress>();
    }

    EnchantressCreepingVines& MakeVines()
    {
        EnchantressCreepingVines* made = EnchantressCreepingVines::Create();
        EXPECT_NE(made, nullptr);
        // A frame of zero length starts the vines without a fixed step, so a test still sees them
        // at the height they were made at.
        RunFrame(0.0);
        return *made;
    }

    float Y(const EnchantressCreepingVines& v) const { return v.GetObject().Position().y; }
    void SetY(EnchantressCreepingVines& v, float y)
    {
        const engine::Vec3 at = v.GetObject().Position();
        v.GetObject().SetPosition({at.x, y, at.z});
    }
    // Steps with the vines held at y, far from the target: the speeds settle.
    void CreepHeld(EnchantressCreepingVines& v, float y, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            // Set back before each step, so the distance covered does not add up and nearness to
            // the target cannot slow them.
            SetY(v, y);
            StepFixed(1);
        }
    }

    CameraController* camera = nullptr;
    Enchantress* body = nullptr;
};

TEST_F(EnchantressCreepingVinesTest, MadeEightyAboveTheViewWithATriggerOneAndAHalfViewsWide)
{
    EnchantressCreepingVines& vines = MakeVines();
    EXPECT_EQ(EnchantressCreepingVines::Instance(), &vines);
    EXPECT_FLOAT_EQ(vines.GetObject().Position().x, kCameraX);
    // -200 + 132 + 80 = 12, well above the limit of 8 over the view.
    EXPECT_FLOAT_EQ(Y(vines), kCameraY + 132.0f + 80.0f);
    ASSERT_TRUE(vines.attackTrigger);
    EXPECT_FLOAT_EQ(vines.attackTrigger->Size().x, 3.0f * 240.0f);
    ASSERT_TRUE(static_cast<bool>(AllyCharacterLink::vinesY)) << "the ally learns of the vines";
    EXPECT_FLOAT_EQ(AllyCharacterLink::vinesY(), Y(vines));
    // The first step pulls them down to 8 above the top of the view.
    StepFixed(1);
    // From 12 down to -68 + 8 = -60 in a single step, far more than a creep covers: the limit
    // places them directly.
    EXPECT_FLOAT_EQ(Y(vines), camera->GetScreenTop() + 8.0f);
    engine::Destroy(&vines.GetObject());
    // Destroy takes effect with the next frame, so the instance and the link are checked after one
    // has run.
    RunFrame(0.0);
    EXPECT_EQ(EnchantressCreepingVines::Instance(), nullptr);
    EXPECT_FALSE(static_cast<bool>(AllyCharacterLink::vinesY)) << "gone vines no longer limit the ally";
}

TEST_F(EnchantressCreepingVinesTest, WithoutHerTheyCreepAtTheBaseSpeedScaledForTallViews)
{
    struct Case {
        float halfHeight;
        float speed;
    };
    // The bonus grows evenly from half height 132 to 172. At 152 it is (152 - 132) / 40 = 0.5 of
    // 30.3 %, which gives about 0.299; from 172 on it stays full, at about 0.339.
    const Case cases[] = {
        {120.0f, 0.26f},                           // short views take no bonus
        {132.0f, 0.26f},
        {152.0f, 0.26f * (1.0f + 0.303f * 0.5f)},
        {172.0f, 0.26f * 1.303f},
        {260.0f, 0.26f * 1.303f},                  // at most 30.3 % more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halfHeight);
        camera->HEIGHT = c.halfHeight;
        EnchantressCreepingVines& vines = MakeVines();
        // Her absence: the target is the camera's y less its offset and 48 more.
        EXPECT_FLOAT_EQ(vines.GetTargetY(), kCameraY - camera->m_CustomYOffsetRef - 48.0f);
        // Both speeds approach their values step by step, so they are compared after a long hold
        // and within a tolerance.
        CreepHeld(vines, 0.0f, 300);
        EXPECT_NEAR(vines.CurTargetSpeed(), c.speed, 1e-4f);
        EXPECT_NEAR(vines.CurSpeed(), c.speed, 1e-3f);
        EXPECT_EQ(vines.SpeedUpTimer(), 0) << "without her they never speed up";
        engine::Destroy(&vines.GetObject());
        RunFrame(0.0);
    }
}

TEST_F(EnchantressCreepingVinesTest, HerHealthAndHerTimeOutOfViewSetTheSpeed)
{
    struct Case {
        const char* name;
        float healthShare;
        bool offscreen;
        float base;    // the speed by health alone
        float speed;
    };
    // Out of view the speed is four times the health speed, but 4 * 0.26 = 1.04 and 4 * 0.45 = 1.8
    // both exceed the cap, so health makes no difference there.
    const Case cases[] = {
        {"full health", 1.0f, false, 0.26f, 0.26f},
        {"below 60 %", 0.5f, false, 0.35f, 0.35f},
        {"below 30 %", 0.2f, false, 0.45f, 0.45f},
        {"out of view", 1.0f, true, 0.26f, 0.8f},        // 4 x 0.26, at most 0.8
        {"out of view, low", 0.2f, true, 0.45f, 0.8f},
    };
    MakeEnchantress();
    ASSERT_NE(body, nullptr);
    Enemy* enemy = body->m_Enemy.Get();
    ASSERT_NE(enemy, nullptr);
    ASSERT_GT(body->m_StartingHealth, 0.0f);
    // Noted once before the loop, because the cases move her and the next one must start from the
    // same place.
    const engine::Vec3 home = body->GetObject().Position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enemy->m_Health = body->m_StartingHealth * c.healthShare;
        // Far below the view, and kept there.
        const float y = c.offscreen ? home.y - 2000.0f : home.y;
        body->GetObject().SetPosition({home.x, y, home.z});
        body->m_TargetY = y;
        // Confirms that the move really put her on the side of the view edge the case needs.
        EXPECT_EQ(body->IsOffscreen(0.0f), c.offscreen);
        EnchantressCreepingVines& vines = MakeVines();
        // The same value is expected in and out of view: with her present the target follows the
        // camera and her head distance, while her own position affects just the speed.
        EXPECT_FLOAT_EQ(vines.GetTargetY(), kCameraY - body->m_CamDistanceAboveHead + 16.0f);
        // The last step count without a speed-up. The timer reads 25 out of view, and the target
        // speed is still climbing toward the plain health speed in either case.
        CreepHeld(vines, 0.0f, 25);
        EXPECT_EQ(vines.SpeedUpTimer(), c.offscreen ? 25 : 0);
        EXPECT_LT(vines.CurTargetSpeed(), c.base) << "no speed-up before 26 steps out of view";
        CreepHeld(vines, 0.0f, 300);
        EXPECT_NEAR(vines.CurTargetSpeed(), c.speed, 1e-4f);
        EXPECT_NEAR(vines.CurSpeed(), c.speed, 1e-3f);
        engine::Destroy(&vines.GetObject());
        RunFrame(0.0);
    }
}

TEST_F(EnchantressCreepingVinesTest, NearTheTargetTheyCrawlAndNeverOvershootOrRise)
{
    EnchantressCreepingVines& vines = MakeVines();
    // Read before the vines are moved, as the target depends on their own height once they are
    // below the camera's value.
    const float target = vines.GetTargetY();
    SetY(vines, target + 200.0f);
    float lowest = Y(vines);
    // The run has to be long, since the last 16 before the target pass at a crawl.
    for (int i = 0; i < 3000; ++i) {
        StepFixed(1);
        EXPECT_GE(Y(vines), target - 1e-3f) << "overshot at step " << i;
        // Compared with the lowest height so far, not just the last one, so a slow rise over many
        // steps would show too. The small allowance is for rounding.
        EXPECT_LE(Y(vines), lowest + 1e-4f) << "rose at step " << i;
        lowest = std::min(lowest, Y(vines));
    }
    EXPECT_NEAR(Y(vines), target, 1e-3f);
    EXPECT_NEAR(vines.CurTargetSpeed(), 0.01f, 1e-3f) << "a crawl within 16 of the target";
    // A rising view lifts the camera-set target, but the vines do not follow it up.
    camera->GetObject().SetPosition({kCameraX, kCameraY + 40.0f, 0.0f});
    // The camera's part of the target has risen by 40, but the target is held down to the vines'
    // own height, so there is no distance left to move.
    const float before = Y(vines);
    StepFixed(20);
    EXPECT_FLOAT_EQ(Y(vines), before);
    EXPECT_FLOAT_EQ(vines.GetTargetY(), before);
}

TEST_F(EnchantressCreepingVinesTest, AFallingViewDragsThemAlong)
{
    EnchantressCreepingVines& vines = MakeVines();
    // Brings them from the height they were made at down to the limit, where the loop takes over.
    StepFixed(1);
    for (int i = 0; i < 100; ++i) {
        const engine::Vec3 at = camera->GetObject().Position();
        // The view falls 10 a step, many times faster than they creep, so the limit above the view
        // has to pull them down in every step.
        camera->GetObject().SetPosition({at.x, at.y - 10.0f, at.z});
        StepFixed(1);
        EXPECT_LE(Y(vines), camera->GetScreenTop() + 8.0f) << "step " << i;
    }
}

TEST_F(EnchantressCreepingVinesTest, ASidePunchKeepsThemFortyEightAboveTheArm)
{
    using ASYNC = EnchantressArm::ASYNC_STATE;
    MakeEnchantress();
    ASSERT_NE(body, nullptr);
    EnchantressArm* arm = body->Arm(false);
    ASSERT_NE(arm, nullptr);
    EnchantressCreepingVines& vines = MakeVines();
    // Taken while the arm is still at rest, as the value to expect whenever the arm does not
    // count.
    const float free = vines.GetTargetY();
    // An arm reaching in well above the target.
    const engine::Vec3 at = arm->GetObject().Position();
    // High enough for the arm to matter: its limit is 40 + 48 = 88 above the free target, so the
    // two outcomes cannot be confused.
    const float armY = free + 40.0f;
    arm->GetObject().SetPosition({at.x, armY, at.z});
    struct Case {
        ASYNC state;
        bool holds;
    };
    // The arm stays at one height through all the cases, so the state alone decides whether it
    // holds the vines up.
    const Case cases[] = {
        {ASYNC::PUNCH_SIDE, true}, {ASYNC::RETRACT_SIDE, true}, {ASYNC::BLOCKED_SIDE, true},
        {ASYNC::PUNCH_UP, false},  {ASYNC::RETURN_SHOOT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        arm->m_CurAsyncState = c.state;
        EXPECT_FLOAT_EQ(vines.GetTargetY(), c.holds ? armY + 48.0f : free);
    }
    // Creeping on while the arm is held in its punch.
    SetY(vines, armY + 120.0f);
    for (int i = 0; i < 1000; ++i) {
        // State and place are set again before each step, so whatever the arm does in its own step
        // cannot lift the limit.
        arm->m_CurAsyncState = ASYNC::PUNCH_SIDE;
        arm->GetObject().SetPosition({at.x, armY, at.z});
        StepFixed(1);
        ASSERT_GE(Y(vines), armY + 48.0f - 1e-3f) << "step " << i;
    }
    // 16 is the distance at which the crawl begins; ending within it shows that they were stopped
    // by the limit and not merely slow to arrive.
    EXPECT_LT(Y(vines), armY + 48.0f + 16.0f) << "they came down to the arm's limit and crawl there";
}

TEST_F(EnchantressCreepingVinesTest, AHitFreezesThemThenTheyPullBackPauseAndCreepAgain)
{
    EnchantressCreepingVines& vines = MakeVines();
    // The first step brings them under the limit above the view; the heights set below then stay
    // as given.
    StepFixed(1);
    const float hitY = vines.GetTargetY() + 15.0f;
    // Precondition: the full 96 must fit below the top, or the retreat would go to the top
    // instead.
    ASSERT_LT(hitY + 96.0f, vines.GetMaxY() - 8.0f);
    SetY(vines, hitY);
    vines.OnHitPlayer();
    EXPECT_TRUE(vines.ShouldRetract());
    EXPECT_FLOAT_EQ(vines.RetractHeight(), hitY + 96.0f);
    EXPECT_FLOAT_EQ(vines.CurAnimSpeed(), EnchantressCreepingVines::m_AnimCrazySpeed) << "they flail at once";
    ASSERT_TRUE(vines.m_VineEndAnimator);
    EXPECT_FLOAT_EQ(vines.m_VineEndAnimator->Speed(), 3.5f);
    StepFixed(20);
    EXPECT_FLOAT_EQ(Y(vines), hitY) << "frozen for 20 steps";
    int retractSteps = 0;
    // The step cap ends the loop if the retreat never does, and the check after it then fails
    // instead of the test hanging.
    while (vines.ShouldRetract() && retractSteps < 500) {
        const float before = Y(vines);
        StepFixed(1);
        // The factor leaves room for rounding in the subtraction.
        EXPECT_LE(Y(vines) - before, 2.0f * 1.0001f) << "at most 2 per step on the way up";
        ++retractSteps;
    }
    EXPECT_FALSE(vines.ShouldRetract());
    // The retreat counts as done just short of its goal, so half a unit is allowed.
    EXPECT_GT(Y(vines), hitY + 96.0f - 0.5f);
    // The pause is loaded as the retreat ends and loses 1 a step; the 75, 74 and 1 steps below use
    // up exactly these 150.
    EXPECT_EQ(vines.HoldOffTimer(), 150);
    const float held = Y(vines);
    StepFixed(75);
    EXPECT_FLOAT_EQ(vines.CurAnimSpeed(), 3.5f) << "flailing for the first 75";
    // Stops at step 149, with 1 left on the timer, to catch the last moment of the pause.
    StepFixed(74);
    EXPECT_FLOAT_EQ(Y(vines), held) << "still for the whole pause";
    EXPECT_LT(vines.CurAnimSpeed(), 3.5f) << "calming for the rest";
    StepFixed(1);
    EXPECT_EQ(vines.HoldOffTimer(), 0);
    // The step that ends the pause resets the speeds but does not move them yet: the way down
    // begins one step later, from a target speed of 0.1.
    EXPECT_FLOAT_EQ(vines.CurSpeed(), 0.0f) << "the creep starts again from a standstill";
    EXPECT_FLOAT_EQ(vines.CurTargetSpeed(), 0.1f);
    StepFixed(1);
    EXPECT_LT(Y(vines), held);
}

TEST_F(EnchantressCreepingVinesTest, AHitNearTheTopPullsBackOnlyToTheTop)
{
    EnchantressCreepingVines& vines = MakeVines();
    StepFixed(1);
    const float top = vines.GetMaxY();
    struct Case {
        float below;
        float retractTo;
    };
    // y + 96 above the top less 8 is held at the top.
    const Case cases[] = {{104.0f, top - 8.0f}, {103.0f, top}, {20.0f, top}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.below);
        SetY(vines, top - c.below);
        // Called again for each case without a step in between, so the retreat height must be
        // worked out anew from the current height at each hit.
        vines.OnHitPlayer();
        EXPECT_FLOAT_EQ(vines.RetractHeight(), c.retractTo);
    }
}

TEST_F(EnchantressCreepingVinesTest, TheirEndPlaysSlowAtTheTopAndFastNearTheTarget)
{
    EnchantressCreepingVines& vines = MakeVines();
    StepFixed(1);
    struct Case {
        const char* name;
        float y;        // 0: the top; otherwise above the target
        float speed;
    };
    const float top = vines.GetMaxY();
    // Where the fast end of the range begins, 64 above the target.
    const float low = vines.GetTargetY() + 64.0f;
    // Between the two ends the speed changes evenly: half way it is (0.5 + 2.0) / 2 = 1.25. The
    // second case lies 54 above the target and stays at 2.0 instead of going beyond it.
    const Case cases[] = {
        {"at the top", top, 0.5f},
        {"within 64 of the target", low - 10.0f, 2.0f},
        {"half way", (top + low) * 0.5f, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetY(vines, c.y);
        // Called directly instead of stepping, so the vines keep the height under test while the
        // speed, which approaches its goal gradually, settles.
        for (int i = 0; i < 400; ++i) vines.UpdateAnimSpeed();
        EXPECT_NEAR(vines.CurAnimSpeed(), c.speed, 1e-3f);
        EXPECT_NEAR(vines.m_VineEndAnimator->Speed(), c.speed, 1e-3f);
    }
}

TEST_F(EnchantressCreepingVinesTest, HerDefeatSwitchesThemOff)
{
    EnchantressCreepingVines& vines = MakeVines();
    vines.OnDefeatEnchantress();
    // They are switched off, not destroyed, so the reference still holds.
    EXPECT_FALSE(vines.GetObject().ActiveSelf());
}

TEST_F(EnchantressCreepingVinesTest, HerEntranceEndBringsThemUnlessTheAllyHopsForTheDeveloper)
{
    for (bool debugJump : {false, true}) {
        SCOPED_TRACE(debugJump);
        MakeEnchantress();
        ASSERT_NE(body, nullptr);
        // Nothing here makes the ally; it must have come with her in MakeEnchantress.
        BossRavadaVuzazi* ally = BossRavadaVuzazi::Instance();
        ASSERT_NE(ally, nullptr);
        // Has to be set before InitialiseAfterEnter, which decides by it whether to make the
        // vines.
        ally->DEBUG_JUMP = debugJump;
        body->InitialiseAfterEnter();
        RunFrame(0.0);
        EXPECT_EQ(EnchantressCreepingVines::Instance() != nullptr, !debugJump);
        // Her defeat sequence's call switches them off.
        BossesInstall::InstallLinks();
        // Called in both passes, so the link must also cope with there being no vines when the
        // ally hops.
        DefeatBranchLinks::Get().creepingVinesEnchantressDefeated();
        if (EnchantressCreepingVines* vines = EnchantressCreepingVines::Instance()) {
            EXPECT_FALSE(vines->GetObject().ActiveSelf());
            engine::Destroy(&vines->GetObject());
        }
        // Ally and body both go, and a frame runs, so the next pass starts with new ones instead
        // of finding these through their instances.
        engine::Destroy(&ally->GetObject());
        engine::Destroy(&body->GetObject());
        RunFrame(0.0);
        // Emptied in each pass, so the links installed here do not reach later tests.
        DefeatBranchLinks::Get() = DefeatBranchLinks::Hooks{};
    }
}

} // namespace
