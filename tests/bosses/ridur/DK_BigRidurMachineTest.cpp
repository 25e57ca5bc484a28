// The giant drill machine: its sweep lengths and the pause after each, the armour that opens in view
// (the drill hurts from frame 33) and closes out of it, the digging on every tenth count, the retreat
// once the boss is beaten; and the control state's warning-debris pace and its one opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bosses/ridur/DK_BigRidurMachine.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/ZoridOzavuvRules.hpp"
#include "bosses/ridur/states/ZoridOzavuvBigRidur.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "foundation/anim/AnimationCurve.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "gear/relics/thrown/MagicScrewdriver.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "tests/foundation/assets/PoolTestSupport.hpp"
#include "ui/UICanvas.hpp"

namespace {

using Enemies::ZoridOzavuv::DK_BigRidur;
using Enemies::ZoridOzavuv::ZoridOzavuv;
using Enemies::ZoridOzavuv::States::DK_ControlBigRidur;
using engine::Vec2;
using engine::Vec3;

TEST(DK_BigRidurRulesTest, SweepLengthsSpinAndWarningPace)
{
    EXPECT_FLOAT_EQ(DK_BigRidur::SweepSeconds(400.0f), 6.0f);
    EXPECT_FLOAT_EQ(DK_BigRidur::SweepSeconds(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(DK_BigRidur::SpinStep(500.0f, 50.0f, false), 464.0f);
    EXPECT_FLOAT_EQ(DK_BigRidur::SpinStep(51.0f, 50.0f, false), 50.0f);   // within 2: snapped
    EXPECT_FLOAT_EQ(DK_BigRidur::SpinStep(500.0f, 0.0f, true), 480.0f);

    struct Pace {
        float distance, seconds;
    } const kPaces[] = {{0.0f, 0.08f}, {122.0f, 0.08f}, {123.0f, 0.080774f}, {200.0f, 0.23f}};
    for (const Pace& p : kPaces) EXPECT_NEAR(ZoridOzavuvRules::WarningDebrisInterval(p.distance), p.seconds, 1e-5f) << p.distance;
}

class DK_BigRidurMachineTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        engine::SceneObject& root = world.CreateObject("DK_BigRidur");
        root.SetPosition(Vec3{0.0f, 300.0f, 0.0f});
        machine = &root.AddComponent<DK_BigRidur>();
        engine::SceneObject& hand = world.CreateObject("hand", &root);
        armour = &world.CreateObject("armour", &hand).AddComponent<Animated>();
        for (const auto& [name, frames, loop] : {std::tuple{"closed", 2, true}, std::tuple{"open", 34, false}}) {
            Animated::ANIMATION clip;
            clip.name = name;
            clip.loop = loop;
            clip.sprites.resize(static_cast<size_t>(frames));
            armour->AddAnimation(std::move(clip));
        }
        armour->PlayAnimation("closed", true);
        damage = &world.CreateObject("drill damage", &hand);
        damage->SetActive(false);
        machine->m_Hand = &hand;
        machine->m_TargetIK = &world.CreateObject("arm target", &root);
        machine->m_Armour = armour;
        machine->m_RidurCollider = damage;
        StepFixed();
        DK_BigRidur::s_DigObserver = nullptr;
    }
    void TearDown() override
    {
        DK_BigRidur::s_DigObserver = nullptr;
        DK_BigRidur::s_DigDirtObserver = nullptr;
    }
    // The view centred on the point (the controller is not steered in these tests).
    void Look(Vec2 at)
    {
        camera->m_FloatPosition = Vec3{at.x, at.y, 0.0f};
        camera->WIDTH = 240.0f;
        camera->HEIGHT = 135.0f;
    }
    // The hand follows the arm target (the arm itself is not built here).
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            machine->m_Hand->SetPosition(machine->m_TargetIK->Position());
            StepFixed();
        }
    }

    CameraController* camera = nullptr;
    DK_BigRidur* machine = nullptr;
    Animated* armour = nullptr;
    engine::SceneObject* damage = nullptr;
};

TEST_F(DK_BigRidurMachineTest, FlagFormHoldsThenA400SweepLastsSixSecondsAndPauses31Steps)
{
    // The anchor (0, 300) already where it wants to be, 32 over the view's top left; not in the
    // machine's phase 2, so no armour opens and nothing digs.
    Look({208.0f, 133.0f});
    machine->m_Phase0Target = {0.0f, 100.0f};
    machine->SetTarget(false);
    EXPECT_EQ(machine->m_StartPos, machine->m_EndPos);
    EXPECT_FLOAT_EQ(machine->m_DurationToTarget, 1.5f);
    machine->SetTarget(false);
    EXPECT_FLOAT_EQ(machine->m_DurationToTarget, 1.0f);
    EXPECT_TRUE(machine->ArrivedAtEnd());

    machine->SetTarget(Vec2{400.0f, 100.0f});
    EXPECT_EQ(machine->m_StartPos, Vec3(0.0f, 100.0f, 0.0f));   // from the phase-0 point
    EXPECT_FLOAT_EQ(machine->m_DurationToTarget, 6.0f);
    Step(150);
    EXPECT_NEAR(machine->m_TargetIK->Position().x, 200.0f, 1.0f);   // eased: halfway at half time
    EXPECT_FALSE(machine->m_SweepPaused);
    int more = 0;
    while (!machine->m_SweepPaused && more < 200) {
        Step();
        ++more;
    }
    EXPECT_NEAR(more, 150, 1);   // 300 steps of 0.02 s, give or take the sum's rounding
    EXPECT_NEAR(machine->m_TargetIK->Position().x, 400.0f, 0.01f);
    // A new sweep set in the pause waits for it: 31 steps.
    machine->SetTarget(Vec2{400.0f, 0.0f});
    Step(30);
    EXPECT_TRUE(machine->m_SweepPaused);
    EXPECT_NEAR(machine->m_TargetIK->Position().y, 100.0f, 0.01f);
    Step();
    EXPECT_FALSE(machine->m_SweepPaused);
    Step();
    EXPECT_LT(machine->m_TargetIK->Position().y, 100.0f);
}

TEST_F(DK_BigRidurMachineTest, ArmourOpensInViewHurtsFromFrame33AndClosesOutOfView)
{
    machine->m_Phase0Target = {0.0f, 100.0f};
    machine->SetTarget(false);
    machine->m_Phase2TargetHigh = {0.0f, 110.0f};
    machine->m_Phase2TargetLow = {0.0f, 90.0f};
    machine->m_IsInPhase2 = true;
    int digs = 0;
    static int* s_digs = nullptr;
    s_digs = &digs;
    DK_BigRidur::s_DigObserver = [](Vec2, float radius) {
        EXPECT_FLOAT_EQ(radius, 50.0f);
        ++*s_digs;
        return true;
    };
    Look({0.0f, 100.0f});
    Step();
    EXPECT_EQ(armour->GetCurrentAnimation(), "open");
    EXPECT_TRUE(machine->m_SweepPaused);
    EXPECT_FALSE(damage->ActiveSelf());
    armour->SetCurrentFrame(32);
    Look({0.0f, 100.0f});
    machine->OpenArmour();
    EXPECT_TRUE(armour->GetObject().ActiveSelf());
    armour->SetCurrentFrame(33);
    Look({0.0f, 100.0f});
    Step();
    EXPECT_FALSE(armour->GetObject().ActiveSelf());
    EXPECT_TRUE(damage->ActiveSelf());
    // Digging on every tenth count, only with the drill hurting and in view.
    Look({0.0f, 100.0f});
    Step(60);
    EXPECT_GE(digs, 2);
    EXPECT_LE(digs, 6);
    // Out of view: closed again, harmless; back in view it reopens and pauses the sweep.
    Look({2000.0f, 2000.0f});
    Step();
    EXPECT_TRUE(armour->GetObject().ActiveSelf());
    EXPECT_EQ(armour->GetCurrentAnimation(), "closed");
    EXPECT_FALSE(damage->ActiveSelf());
    const int before = digs;
    Step(30);
    EXPECT_EQ(digs, before);
    Look({0.0f, 100.0f});
    machine->m_SweepPaused = false;
    Step();
    EXPECT_EQ(armour->GetCurrentAnimation(), "open");
    EXPECT_TRUE(machine->m_SweepPaused);
}

// While its last dig found dirt the head throws dirt from its upper part on about 40 % of the
// steps, sideways at 100 to 280 and up at 30 to 90; a dig that finds none stops it.
TEST_F(DK_BigRidurMachineTest, ADiggingHeadThrowsDirtFromItsUpperPart)
{
    machine->m_Phase0Target = {0.0f, 100.0f};
    machine->SetTarget(false);
    machine->m_IsInPhase2 = true;
    static bool s_FindsDirt = true;
    static std::vector<std::pair<Vec3, Vec2>> s_Thrown;   // from the head, and the velocity
    static const engine::SceneObject* s_Head = nullptr;
    s_FindsDirt = true;
    s_Thrown.clear();
    s_Head = machine->m_Hand;
    DK_BigRidur::s_DigObserver = [](Vec2, float) { return s_FindsDirt; };
    DK_BigRidur::s_DigDirtObserver = [](Vec3 at, Vec2 velocity) { s_Thrown.emplace_back(at - s_Head->Position(), velocity); };
    Look({0.0f, 100.0f});
    Step();
    armour->SetCurrentFrame(33);
    Step();
    ASSERT_TRUE(damage->ActiveSelf());
    machine->m_SweepPaused = false;
    machine->m_SweepGap = 100000;   // the head stays put: each sweep ends in a long pause
    int digging = 0;
    for (int i = 0; i < 500; ++i) {
        Step();
        digging += machine->m_Digging;
    }
    ASSERT_GT(digging, 400);
    const float share = static_cast<float>(s_Thrown.size()) / static_cast<float>(digging);
    EXPECT_NEAR(share, 0.4f, 0.08f);
    for (const auto& [off, v] : s_Thrown) {
        EXPECT_LE(std::abs(off.x), 54.0f + 1e-3f);
        EXPECT_GE(off.y, 20.0f - 1e-3f);
        EXPECT_LE(off.y, 54.0f + 1e-3f);
        EXPECT_GE(std::abs(v.x), 100.0f);
        EXPECT_LE(std::abs(v.x), 280.0f);
        EXPECT_GE(v.y, 30.0f);
        EXPECT_LE(v.y, 90.0f);
    }
    s_FindsDirt = false;
    Step(10);   // the next dig finds nothing
    const size_t thrown = s_Thrown.size();
    Step(30);
    EXPECT_EQ(s_Thrown.size(), thrown);
    DK_BigRidur::s_DigDirtObserver = nullptr;
}

TEST_F(DK_BigRidurMachineTest, RetreatsAndRemovesItselfOnceTheBossIsBeaten)
{
    Look({0.0f, 300.0f});
    machine->m_Phase0Target = {0.0f, 300.0f};
    machine->SetTarget(false);
    machine->m_DKDefeated = true;
    const float startY = machine->m_TargetIK->Position().y;
    Step(50);
    ASSERT_EQ(DK_BigRidur::Instance, machine);
    EXPECT_TRUE(machine->m_ReverseUp);
    EXPECT_NEAR(machine->m_TargetIK->Position().y - startY, 15.0f, 1.5f);   // 15 a second, upward
    Look({0.0f, -1000.0f});
    StepFixed(2);   // removed on the first, gone by the second
    EXPECT_EQ(DK_BigRidur::Instance, nullptr);
}

// A panning camera, a missing or dead hero or locked input hold the machine where it is, its bit
// turning; a beaten boss's machine still leaves then, but a dead second hero holds it.
TEST_F(DK_BigRidurMachineTest, PlayHoldsTheMachineButNotTheRetreatOfABeatenBoss)
{
    Look({208.0f, 133.0f});
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    auto makeHero = [&](const char* name) -> Player& {
        engine::SceneObject& object = world.CreateObject(name);
        object.SetActive(false);
        return object.AddComponent<Player>();
    };
    Player& hero = makeHero("Hero");
    Player& second = makeHero("Hero 2");
    PlayerInput& input = world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    ASSERT_EQ(PlayerInput::instance, &input);
    engine::SceneObject& bit = world.CreateObject("bit", machine->m_Hand);
    machine->m_RidurBit = &bit;
    machine->m_Phase0Target = {0.0f, 100.0f};
    machine->SetTarget(false);
    StepFixed();

    struct Case {
        const char* what;
        bool noHero, heroDead, locked, panning, secondDead, beaten;
        bool moves;
    } const kCases[] = {
        {"hero alive, input free", false, false, false, false, false, false, true},
        {"no hero", true, false, false, false, false, false, false},
        {"hero dead", false, true, false, false, false, false, false},
        {"input locked", false, false, true, false, false, false, false},
        {"camera panning", false, false, false, true, false, false, false},
        {"second hero dead", false, false, false, false, true, false, false},
        {"input locked, boss beaten", false, false, true, false, false, true, true},
        {"second hero dead, boss beaten", false, false, false, false, true, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        stage.m_Player = c.noHero ? nullptr : &hero;
        stage.m_Player2 = &second;
        hero.m_WillDie = c.heroDead;
        second.m_WillDie = c.secondDead;
        if (c.locked) input.DisableInput("drill test");
        camera->SetEnabled(!c.panning);   // a live controller ends a pan it did not start
        camera->m_Panning = c.panning;
        machine->m_DKDefeated = c.beaten;
        machine->m_SweepPaused = false;
        machine->SetTarget(Vec2{400.0f, 100.0f});
        const Vec3 before = machine->m_TargetIK->Position();
        const float turned = bit.LocalRotation();
        Step(10);
        EXPECT_EQ((machine->m_TargetIK->Position() - before).Length() > 0.1f, c.moves);
        // Held, the bit turns; free, the closed armour turns instead.
        const bool held = c.noHero || c.heroDead || c.locked || c.panning || c.secondDead;
        EXPECT_EQ(bit.LocalRotation() != turned, held);
        input.EnableInput("drill test");
        camera->m_Panning = false;
        camera->SetEnabled(true);
    }
    ASSERT_EQ(DK_BigRidur::Instance, machine);
    stage.m_Player = nullptr;
    stage.m_Player2 = nullptr;
}

// A bop wobbles the wrist guard for 0.16 s of rendered frames, 1 to 1.8 units about its place; a bop
// during the wobble only refreshes its time; only bops count.
TEST_F(DK_BigRidurMachineTest, ABopWobblesTheWristGuardForItsTimeAndABopDuringItRefreshesIt)
{
    engine::SceneObject& guard = world.CreateObject("wrist guard look", machine->m_Hand);
    machine->m_WristGuard_sr = &guard.AddComponent<engine::SpriteRenderer>();
    Destructible::HitData hit;
    machine->BounceOnMe(hit);
    EXPECT_FALSE(machine->IsWobbling()) << "a plain hit is no bop";
    hit.bopped = true;
    machine->m_WristguardBopCount = 7;
    machine->BounceOnMe(hit);
    EXPECT_FALSE(machine->IsWobbling()) << "past the bop limit";
    machine->m_WristguardBopCount = 0;

    engine::RandomDrawRecorder draws;
    machine->BounceOnMe(hit);
    EXPECT_TRUE(machine->IsWobbling());
    // Its first wobble comes with the bop itself.
    EXPECT_GT(machine->m_WobbleTimer, 0.1f);
    EXPECT_LE(machine->m_WobbleTimer, 0.16f);
    double seconds = 0.0;
    auto frame = [&] {
        RunFrame(0.02);
        seconds += 0.02;
    };
    for (int i = 0; i < 5; ++i) {
        frame();
        const float off = guard.LocalPosition().Length();
        EXPECT_GE(off, 1.0f - 1e-4f);
        EXPECT_LE(off, 1.8f + 1e-4f);
    }
    machine->BounceOnMe(hit);   // 0.1 s in: the time starts again
    EXPECT_FLOAT_EQ(machine->m_WobbleTimer, 0.16f);
    while (machine->IsWobbling() && seconds < 1.0) frame();
    EXPECT_NEAR(seconds, 0.1 + 0.16, 0.045) << "0.16 s after the second bop, give or take the closing frames";
    EXPECT_EQ(guard.LocalPosition(), Vec3{});
    EXPECT_FLOAT_EQ(machine->m_WobbleTimer, 0.0f);
    // Each wobble is one point inside the unit circle from the run's generator.
    ASSERT_GT(draws.Count(), 0);
    for (const engine::DrawRecord& d : draws.Draws()) EXPECT_EQ(d.kind, engine::DrawKind::INSIDE_UNIT_CIRCLE);
}

// The machine's template: its wrist guard's bop target reaches the machine's bop; the guard is
// left off under the no-guard rule, the faster chase gives the bit its nightmare look, and the
// screw stays upright.
class DrillTestDifficulty : public IEnemyDifficulty {
public:
    std::vector<DifficultySettings::ID> on;
    bool IsOn(DifficultySettings::ID id) const override { return std::find(on.begin(), on.end(), id) != on.end(); }
};

TEST(DK_BigRidurTemplateTest, TheWristGuardAndTheNightmareLookFollowTheRules)
{
    using ID = DifficultySettings::ID;
    struct Case {
        const char* what;
        std::vector<ID> rules;
        bool guardShown;
        const char* bitLook;
    } const kCases[] = {
        {"plain", {}, true, "normal"},
        {"faster chase", {ID::OMEGA_SAW_CHASE_SPEED}, true, "zirovemare"},
        {"no guard", {ID::OMEGA_SAW_GUARD}, false, "normal"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine::test::HeadlessWorld env;
        DrillTestDifficulty rules;
        rules.on = c.rules;
        EnemyLinks::SetDifficulty(&rules);
        struct PutBack {
            ~PutBack() { EnemyLinks::SetDifficulty(nullptr); }
        } const putBack;
        // Built on an object of its own: the control state's tests need the template unregistered.
        engine::SceneObject* made = &env.GetWorld().CreateObject("DK_BigRidur");
        made->SetActive(false);
        DK_BigRidur::BuildTemplate(*made, engine::Value{});
        made->SetActive(true);
        DK_BigRidur* machine = made->GetComponent<DK_BigRidur>();
        ASSERT_NE(machine, nullptr);
        ASSERT_NE(machine->m_BoppableCollider, nullptr);
        ASSERT_NE(machine->m_WristGuard_sr, nullptr);
        env.RunFrame(1.0 / 60.0);
        env.StepFixed(2);
        EXPECT_EQ(machine->m_WristGuard_sr->GetObject().ActiveSelf(), c.guardShown);
        EXPECT_EQ(machine->m_RidurBit->GetComponent<Animated>()->GetCurrentAnimation(), c.bitLook);
        EXPECT_TRUE(machine->m_BoppableCollider->ActiveSelf());
        Destructible* target = machine->m_BoppableCollider->GetComponent<Destructible>();
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(target->m_Boppable);
        Destructible::HitData hit;
        hit.bopped = true;
        target->m_OnHitEvent.Invoke(hit);
        EXPECT_TRUE(machine->IsWobbling());
        // However the arm turns, its screw stands upright after the frame.
        ASSERT_FALSE(machine->m_RidurScrews.empty());
        machine->m_Hand->SetLocalRotation(45.0f);
        env.RunFrame(1.0 / 60.0);
        for (const engine::SceneObject* screw : machine->m_RidurScrews) EXPECT_NEAR(screw->Rotation(), 0.0f, 1e-3f);
        engine::Destroy(made);
        env.RunFrame(1.0 / 60.0);
    }
}

// The template's parts through the breakdown: each of the first six sparks jolts the head, the wrist
// guard and the elbow and flashes the head pink; the seventh lets the screw fly and leaves its ping
// where it sat, empties the elbow and sets the head humming; on the way up the hum grows every step;
// the loose pieces go with the machine.
TEST(DK_BigRidurTemplateTest, TheBreakdownJoltsFlashesAndLetsTheScrewGo)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    engine::Templates::Register("t puff", [](engine::SceneObject&, const engine::Value&) {});
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{R"({"name": "smoke burst", "total": 4, "expandPool": true, "variants": ["t puff"]})"},
                             world, ::testing::TempDir());
    engine::SceneObject* made = &world.CreateObject("DK_BigRidur");
    made->SetActive(false);
    DK_BigRidur::BuildTemplate(*made, engine::Value{});
    made->SetActive(true);
    DK_BigRidur* machine = made->GetComponent<DK_BigRidur>();
    ASSERT_NE(machine, nullptr);
    for (const void* part : {static_cast<const void*>(machine->m_CircleRidurShake), static_cast<const void*>(machine->m_JointShake),
                             static_cast<const void*>(machine->m_WristGuardShake), static_cast<const void*>(machine->m_ArmBtmShake),
                             static_cast<const void*>(machine->m_Joint2Shake), static_cast<const void*>(machine->m_CircleRidur_sr),
                             static_cast<const void*>(machine->m_ScrewDebris), static_cast<const void*>(machine->m_ScrewPingEffects),
                             static_cast<const void*>(machine->m_Background)}) {
        ASSERT_NE(part, nullptr);
    }
    EXPECT_EQ(machine->m_ArmadilloShake, nullptr) << "this machine has no armadillo shell";
    env.RunFrame(1.0 / 60.0);
    Animated& sparks = world.CreateObject("sparks").AddComponent<Animated>();
    Animated::ANIMATION clip;
    clip.name = "spark";
    clip.loop = true;
    clip.sprites.resize(4);
    clip.fps = 0.001f;   // the test calls the sparks itself
    sparks.AddAnimation(std::move(clip));
    machine->m_ScrewSparks = &sparks;
    SaveManager::Initialize();
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    env.StepFixed(1);
    canvas.SlideHud(true, {}, true);
    for (int frame = 0; frame < 300 && canvas.IsSliding(); ++frame) env.RunFrame(1.0 / 60.0);
    canvas.ShowBossHealthBar();
    canvas.UpdateBossHealthTotalSlots(3, 0, 0);
    canvas.UpdateBossHealthBar(6);
    for (int frame = 0; frame < 60; ++frame) env.RunFrame(1.0 / 60.0);
    ASSERT_TRUE(canvas.m_HudIsInside);
    const auto& pips = canvas.m_BossHealthBar->Bar().Pips();
    ASSERT_EQ(pips.size(), 3u);
    for (const auto& pip : pips) ASSERT_TRUE(pip->m_FillShown);
    MagicScrewdriver& screwdriver = world.CreateObject("screwdriver").AddComponent<MagicScrewdriver>();
    machine->OnScrewdriverStart(screwdriver);
    EXPECT_FALSE(canvas.m_HudShouldBeInside) << "the display slides away";
    EXPECT_EQ(machine->m_JointAnimated->GetCurrentAnimation(), "spin");
    const engine::MaterialPtr& head = machine->m_CircleRidur_sr->GetMaterial();
    ASSERT_NE(head, nullptr);
    for (int spark = 1; spark < DK_BigRidur::kSparkCycles; ++spark) {
        SCOPED_TRACE(spark);
        for (Shake* shake : {machine->m_CircleRidurShake, machine->m_JointShake, machine->m_WristGuardShake}) shake->StopShake();
        machine->OnSparkStart();
        EXPECT_TRUE(machine->m_CircleRidurShake->IsShaking());
        // A jolt of 3 that has taken its first 0.87 step down.
        EXPECT_FLOAT_EQ(machine->m_CircleRidurShake->XShake(), 3.0f * 0.87f);
        EXPECT_FLOAT_EQ(machine->m_CircleRidurShake->YShake(), 3.0f * 0.87f);
        EXPECT_FLOAT_EQ(machine->m_WristGuardShake->YShake(), 0.0f);
        EXPECT_FLOAT_EQ(machine->m_JointShake->GetSpeed(), 1.3f);
        EXPECT_FLOAT_EQ(head->GetFloat("_Intensity"), 0.5f) << "the pink flash starts white at 0.5";
        for (int frame = 0; frame < 6; ++frame) env.RunFrame(0.05);   // the flash runs out
        EXPECT_FLOAT_EQ(head->GetFloat("_Intensity"), 0.0f);
    }
    for (const auto& pip : pips) EXPECT_FALSE(pip->m_FillShown) << "the boss's bar flashes out";
    EXPECT_FALSE(machine->m_ScrewDebris->GetObject().ActiveSelf());
    machine->OnSparkStart();
    ASSERT_EQ(machine->Phase(), DK_BigRidur::Breakdown::SCREW_OUT);
    engine::SceneObject& debris = machine->m_ScrewDebris->GetObject();
    engine::SceneObject& ping = machine->m_ScrewPingEffects->GetObject();
    EXPECT_TRUE(debris.ActiveSelf() && debris.Parent() == nullptr && !machine->m_ScrewDebris->IsKinematic()) << "the screw flies free";
    EXPECT_TRUE(ping.ActiveSelf() && ping.Parent() == nullptr);
    EXPECT_EQ(machine->m_ScrewPingEffects->GetCurrentAnimation(), "idle");
    EXPECT_EQ(machine->m_JointAnimated->GetCurrentAnimation(), "empty");
    EXPECT_TRUE(machine->m_CircleRidurShake->Constant());
    EXPECT_FLOAT_EQ(machine->m_CircleRidurShake->XShake(), 8.0f);
    EXPECT_FLOAT_EQ(head->GetFloat("_Intensity"), 0.8f) << "the big flash";
    EXPECT_EQ(pool.Live("smoke burst"), 2) << "two puffs off the elbow as the screw flies";

    machine->m_CeilingY = 400.0f;
    machine->StartGoingHaywire();
    ASSERT_EQ(machine->Phase(), DK_BigRidur::Breakdown::TO_TOP);
    const float hum = machine->m_CircleRidurShake->XShake();
    const float speed = machine->m_CircleRidurShake->GetSpeed();
    env.StepFixed(10);
    ASSERT_EQ(machine->Phase(), DK_BigRidur::Breakdown::TO_TOP);
    EXPECT_NEAR(machine->m_CircleRidurShake->XShake(), hum + 10 * 0.0023f, 1e-4f);
    EXPECT_NEAR(machine->m_CircleRidurShake->GetSpeed(), speed + 10 * 0.003f, 1e-4f);
    EXPECT_NEAR(machine->m_JointShake->YShake(), 4.0f + 10 * 0.0023f, 1e-4f);
    EXPECT_LE(machine->m_WristGuardShake->XShake(), 6.0f) << "only the head and the elbow hum louder";

    const engine::Handle<engine::SceneObject> loose[2] = {engine::MakeHandle(&debris), engine::MakeHandle(&ping)};
    engine::Destroy(made);
    env.RunFrame(1.0 / 60.0);
    for (const auto& part : loose) EXPECT_EQ(part.Get(), nullptr) << "the loose pieces go with the machine";
}

// A hero who died just before the screwdriver reached the screw is brought back for the ending; a
// live hero is left as he is.
TEST(DK_BigRidurBreakdownTest, AHeroWhoDiedJustBeforeTheHitIsRevived)
{
    for (const bool died : {true, false}) {
        SCOPED_TRACE(died ? "died" : "alive");
        engine::test::HeadlessWorld env;
        engine::World& w = env.GetWorld();
        StageController& stage = w.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& heroObject = w.CreateObject("Hero");
        heroObject.SetActive(false);
        Player& hero = heroObject.AddComponent<Player>();
        stage.m_Player = &hero;
        hero.m_WillDie = died;
        engine::SceneObject& root = w.CreateObject("DK_BigRidur");
        DK_BigRidur& drill = root.AddComponent<DK_BigRidur>();
        MagicScrewdriver& screwdriver = w.CreateObject("screwdriver").AddComponent<MagicScrewdriver>();
        drill.OnScrewdriverStart(screwdriver);
        EXPECT_TRUE(drill.m_HasBeenHitByMagicScrewdriver);
        EXPECT_FALSE(hero.IsDead());
    }
}

// A spark counts as it flares, on the second frame of each loop of its clip, not at the loop's end:
// with a 0.4 s loop the first comes 0.1 s in and the seventh, which lets the screw go, 2.5 s in. A
// clip of one frame counts on that frame rather than never.
TEST(DK_BigRidurBreakdownTest, SparksCountOnTheSecondFrameOfEachLoop)
{
    struct Case {
        int frames;
        double firstAt, seventhAt;   // seconds after the hit
    } const kCases[] = {{4, 0.1, 2.5}, {1, 0.0, 2.4}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames");
        engine::test::HeadlessWorld env;
        engine::World& w = env.GetWorld();
        DK_BigRidur& drill = w.CreateObject("DK_BigRidur").AddComponent<DK_BigRidur>();
        Animated& sparks = w.CreateObject("sparks").AddComponent<Animated>();
        Animated::ANIMATION clip;
        clip.name = "spark";
        clip.loop = true;
        clip.sprites.resize(static_cast<size_t>(c.frames));
        clip.fps = static_cast<float>(c.frames) / 0.4f;
        sparks.AddAnimation(std::move(clip));
        drill.m_ScrewSparks = &sparks;
        MagicScrewdriver& screwdriver = w.CreateObject("screwdriver").AddComponent<MagicScrewdriver>();
        engine::LogCapture log;
        drill.OnScrewdriverStart(screwdriver);
        EXPECT_EQ(log.Contains(engine::LogLevel::WARNING, "each spark counts on its first"), c.frames < 2);
        double t = 0.0;
        constexpr double kFrame = 0.02;
        auto runUntil = [&](double until) {
            while (t + kFrame / 2 < until) {
                env.RunFrame(kFrame);
                t += kFrame;
            }
        };
        runUntil(c.firstAt - 0.03);
        if (c.firstAt > 0.0) {
            EXPECT_EQ(drill.count, 0) << "no spark before the second frame";
        }
        // A frame or two late at most: the clip's clock starts with its first step.
        runUntil(c.firstAt + 0.07);
        EXPECT_EQ(drill.count, 1);
        runUntil(c.seventhAt - 0.03);
        EXPECT_EQ(drill.count, DK_BigRidur::kSparkCycles - 1);
        EXPECT_EQ(drill.Phase(), DK_BigRidur::Breakdown::TURNING);
        runUntil(c.seventhAt + 0.07);
        EXPECT_EQ(drill.Phase(), DK_BigRidur::Breakdown::SCREW_OUT);
    }
}

// The screw's sparks leave the arm when the screwdriver bites: they stay where the screw was,
// upright, and go when the machine goes.
TEST(DK_BigRidurBreakdownTest, TheSparksComeOffTheArmUprightAndGoWithTheMachine)
{
    engine::test::HeadlessWorld env;
    engine::World& w = env.GetWorld();
    engine::SceneObject& root = w.CreateObject("DK_BigRidur");
    DK_BigRidur& drill = root.AddComponent<DK_BigRidur>();
    engine::SceneObject& screw = w.CreateObject("screw", &root);
    screw.SetPosition({40.0f, -30.0f, 0.0f});
    screw.SetRotation(35.0f);
    engine::SceneObject& sparksObject = w.CreateObject("screw sparks", &screw);
    sparksObject.SetLocalPosition({4.0f, 0.0f, 0.0f});
    const Vec3 at = sparksObject.Position();
    sparksObject.SetActive(false);
    Animated& sparks = sparksObject.AddComponent<Animated>();
    Animated::ANIMATION clip;
    clip.name = "spark";
    clip.loop = true;
    clip.sprites.resize(4);
    sparks.AddAnimation(std::move(clip));
    drill.m_ScrewSparks = &sparks;
    MagicScrewdriver& screwdriver = w.CreateObject("screwdriver").AddComponent<MagicScrewdriver>();
    drill.OnScrewdriverStart(screwdriver);
    EXPECT_EQ(sparksObject.Parent(), nullptr);
    EXPECT_TRUE(sparksObject.ActiveSelf());
    EXPECT_FLOAT_EQ(sparksObject.Rotation(), 0.0f);
    EXPECT_NEAR(sparksObject.Position().x, at.x, 1e-3f);
    EXPECT_NEAR(sparksObject.Position().y, at.y, 1e-3f);
    screw.SetRotation(80.0f);
    EXPECT_FLOAT_EQ(sparksObject.Rotation(), 0.0f) << "the arm no longer turns them";
    const engine::Handle<engine::SceneObject> loose = engine::MakeHandle(&sparksObject);
    engine::Destroy(&root);
    env.RunFrame(1.0 / 60.0);
    EXPECT_EQ(loose.Get(), nullptr);
}

TEST_F(DK_BigRidurMachineTest, TheSeventhSparkSendsTheScrewdriverBackAndTheMachineGrinds300StepsOverTheFloor)
{
    Look({208.0f, 133.0f});
    machine->m_Phase0Target = {0.0f, 100.0f};
    machine->SetTarget(false);
    Animated& sparks = world.CreateObject("sparks").AddComponent<Animated>();
    Animated::ANIMATION clip;
    clip.name = "spark";
    clip.loop = true;
    clip.sprites.resize(4);
    sparks.AddAnimation(std::move(clip));
    machine->m_ScrewSparks = &sparks;
    damage->SetActive(true);
    engine::SceneObject& bopTarget = world.CreateObject("wrist guard hittable", machine->m_Hand);
    machine->m_BoppableCollider = &bopTarget;
    MagicScrewdriver& screwdriver = world.CreateObject("screwdriver").AddComponent<MagicScrewdriver>();
    machine->OnScrewdriverStart(screwdriver);
    EXPECT_TRUE(machine->m_HasBeenHitByMagicScrewdriver);
    EXPECT_FALSE(damage->ActiveSelf());   // the drill stops hurting at once
    EXPECT_FALSE(bopTarget.ActiveSelf()) << "the solid bop target would rest on the floor and hold the fall";
    for (int spark = 1; spark < DK_BigRidur::kSparkCycles; ++spark) {
        machine->OnSparkStart();
        EXPECT_EQ(machine->Phase(), DK_BigRidur::Breakdown::TURNING) << spark;
        EXPECT_FALSE(screwdriver.manualReturn);
    }
    machine->OnSparkStart();
    EXPECT_EQ(machine->Phase(), DK_BigRidur::Breakdown::SCREW_OUT);
    EXPECT_TRUE(screwdriver.manualReturn);   // the relic flies back rather than staying lodged

    machine->m_GroundY = -100.0f;
    machine->m_CeilingY = 200.0f;
    engine::SceneObject& bit = world.CreateObject("bit", machine->m_Hand);
    machine->m_RidurBit = &bit;
    machine->StartGoingHaywire();
    Step(5);
    ASSERT_EQ(machine->Phase(), DK_BigRidur::Breakdown::TO_TOP);
    EXPECT_FLOAT_EQ(bit.LocalRotation(), 0.0f) << "the bit holds still on the way up";
    int steps = 0;
    while (machine->Phase() == DK_BigRidur::Breakdown::TO_TOP && steps < 1000) {
        Step();
        ++steps;
    }
    ASSERT_EQ(machine->Phase(), DK_BigRidur::Breakdown::AT_TOP);
    StepFixed(DK_BigRidur::kPeakSteps + 1);
    ASSERT_EQ(machine->Phase(), DK_BigRidur::Breakdown::FALLING);
    // Falling, the head digs its way down on every tenth count although its collider is off.
    ASSERT_FALSE(damage->ActiveSelf());
    static int s_FallDigs;
    s_FallDigs = 0;
    DK_BigRidur::s_DigObserver = [](Vec2, float) {
        ++s_FallDigs;
        return false;
    };
    StepFixed(DK_BigRidur::kDigEvery);
    EXPECT_EQ(s_FallDigs, 1);
    DK_BigRidur::s_DigObserver = nullptr;
    ASSERT_EQ(machine->Phase(), DK_BigRidur::Breakdown::FALLING);
    engine::Templates::Register("drill test grit", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<WarningDebris>();
    });
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{R"({"name": "warning debris", "total": 4, "expandPool": true,
                                                             "variants": ["drill test grit"]})"},
                             world, ::testing::TempDir());
    static std::vector<Vec3> s_Blasts;
    s_Blasts.clear();
    DK_BigRidur::s_GroundBlastObserver = [](Vec3 at) { s_Blasts.push_back(at); };
    machine->m_Hand->SetPosition(Vec3{0.0f, -95.0f, 0.0f});   // the head reaches the floor
    StepFixed();
    ASSERT_EQ(machine->Phase(), DK_BigRidur::Breakdown::OVER_GROUND);
    // Grit flies up from the floor on both sides of the view's middle (x 208), 6 to 9 a side.
    int left = 0, right = 0;
    for (const auto& h : pool.pool->objNames.at("warning debris0").objs) {
        if (!h || !h->ActiveSelf()) continue;
        const WarningDebris* grit = h->GetComponent<WarningDebris>();
        EXPECT_TRUE(!grit->IsLookOnly() && grit->AlwaysSpawnDust) << "made on the fixed step, from the run's draws";
        const float dx = h->Position().x - 208.0f;
        EXPECT_GE(std::abs(dx), 26.0f - 1e-3f);
        EXPECT_LE(std::abs(dx), 40.0f + 1e-3f);
        EXPECT_EQ(dx < 0.0f, grit->m_Vel.x < 0.0f) << "thrown outward";
        (dx < 0.0f ? left : right) += 1;
    }
    EXPECT_TRUE(left >= 6 && left <= 9 && right >= 6 && right <= 9) << left << " left, " << right << " right";
    // It grinds over the floor for 300 steps (not ending on the next one), then falls out; after its
    // first 50 there, a blast on the floor every 27th step and now and then one more.
    static int s_Puffs;
    s_Puffs = 0;
    DK_BigRidur::s_DustPuffObserver = [](Vec3) { ++s_Puffs; };
    const int start = machine->m_RidurOverGroundStartTime;
    StepFixed(DK_BigRidur::kOverGroundSteps - 1);
    DK_BigRidur::s_DustPuffObserver = nullptr;
    int puffsDue = 0;
    for (int step = start + 1; step < start + DK_BigRidur::kOverGroundSteps; ++step) puffsDue += step % 13 == 0;
    EXPECT_EQ(s_Puffs, puffsDue) << "a dust puff off the elbow every 13th step over the floor";
    EXPECT_EQ(machine->Phase(), DK_BigRidur::Breakdown::OVER_GROUND);
    StepFixed();
    EXPECT_EQ(machine->Phase(), DK_BigRidur::Breakdown::FALLING_OFF);
    int regular = 0;
    for (int step = start + 51; step < start + DK_BigRidur::kOverGroundSteps; ++step) regular += step % 27 == 0;
    EXPECT_GE(static_cast<int>(s_Blasts.size()), regular);
    EXPECT_LE(static_cast<int>(s_Blasts.size()), regular + 20);
    for (const Vec3& at : s_Blasts) {
        EXPECT_LE(std::abs(at.x), 26.0f + 1e-3f);   // about the head (no boss: no walls to halve)
        EXPECT_LE(std::abs(at.y + 100.0f), 16.0f + 1e-3f);
    }
    DK_BigRidur::s_GroundBlastObserver = nullptr;
    machine->m_Hand->SetPosition(Vec3{0.0f, -5200.0f, 0.0f});
    StepFixed(2);
    EXPECT_EQ(DK_BigRidur::Instance, nullptr);
}

// Switched off, the machine fades its drill loop out rather than cutting it.
TEST_F(DK_BigRidurMachineTest, SwitchedOffItFadesItsDrillLoopOut)
{
    engine::ToneDescription tone;
    const std::string key = "chaser_onscreen_LOOP";
    std::vector<SoundManager::SOUND> table{{key, {engine::AudioClip::Synthesize(key, tone, 8000)}}};
    SoundManager& sound = world.CreateObject("Sound Manager").AddComponent<SoundManager>(table, std::vector<SoundManager::SOUND>{});
    ASSERT_EQ(SoundManager::Instance(), &sound);
    machine->PlayRidurLoop();
    ASSERT_TRUE(sound.IsSoundPlaying(key));
    machine->GetObject().SetActive(false);
    EXPECT_TRUE(sound.IsSoundPlaying(key)) << "still fading";
    for (int frame = 0; frame < 120 && sound.IsSoundPlaying(key); ++frame) RunFrame(1.0 / 60.0);
    EXPECT_FALSE(sound.IsSoundPlaying(key)) << "stopped at the fade's end";
    machine->GetObject().SetActive(true);
}

// From the screwdriver's hit on, the armour opening runs every step: a head hit while still shut
// opens its shell, but once open the drill no longer hurts.
TEST_F(DK_BigRidurMachineTest, AHeadHitWhileShutOpensItsShellButStaysHarmless)
{
    Look({0.0f, 100.0f});
    machine->m_Phase0Target = {0.0f, 100.0f};
    machine->SetTarget(false);
    ASSERT_EQ(armour->GetCurrentAnimation(), "closed");
    MagicScrewdriver& screwdriver = world.CreateObject("screwdriver").AddComponent<MagicScrewdriver>();
    machine->OnScrewdriverStart(screwdriver);
    Step();
    EXPECT_EQ(armour->GetCurrentAnimation(), "open");
    armour->SetCurrentFrame(33);
    Step();
    EXPECT_FALSE(armour->GetObject().ActiveSelf());
    EXPECT_FALSE(damage->ActiveSelf()) << "damage stays off after the hit";
}

// The sweep follows the machine's curve: a straight one is a quarter of the way at a quarter of
// the time, where the template's plain ease is only 5/32 of it.
TEST_F(DK_BigRidurMachineTest, TheSweepFollowsTheMachinesCurve)
{
    Look({208.0f, 133.0f});
    machine->m_Phase0Target = {0.0f, 100.0f};
    struct Case {
        const char* what;
        AnimationCurve curve;
        float xAtQuarter;
    } const kCases[] = {{"plain ease", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f), 400.0f * 5.0f / 32.0f},
                        {"straight", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f), 100.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        machine->m_Curve = c.curve;
        machine->m_SweepPaused = false;
        machine->SetTarget(false);
        machine->SetTarget(Vec2{400.0f, 100.0f});
        Step(75);   // 1.5 s of the sweep's 6
        EXPECT_NEAR(machine->m_TargetIK->Position().x, c.xAtQuarter, 0.5f);
    }
}

TEST(DK_BigRidurTemplateTest, TheSweepCurveComesFromTheTemplateOrIsThePlainEase)
{
    struct Case {
        const char* what;
        const char* values;
        float atQuarter;
        bool logged;
    } const kCases[] = {
        {"none", "{}", 5.0f / 32.0f, false},
        {"shipped", R"({"curve": [[0, 0, 0, 0], [1, 1, 0, 0]]})", 5.0f / 32.0f, false},
        {"straight", R"({"curve": [[0, 0, 1, 1], [1, 1, 1, 1]]})", 0.25f, false},
        {"one key", R"({"curve": [[0, 0, 0, 0]]})", 5.0f / 32.0f, true},
        {"short key", R"({"curve": [[0, 0], [1, 1, 1, 1]]})", 5.0f / 32.0f, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine::test::HeadlessWorld env;
        engine::LogCapture log;
        engine::SceneObject& made = env.GetWorld().CreateObject("DK_BigRidur");
        made.SetActive(false);
        DK_BigRidur::BuildTemplate(made, *engine::Value::Parse(c.values));
        DK_BigRidur* machine = made.GetComponent<DK_BigRidur>();
        ASSERT_NE(machine, nullptr);
        EXPECT_NEAR(machine->m_Curve.Evaluate(0.25f), c.atQuarter, 1e-5f);
        EXPECT_EQ(log.Contains(engine::LogLevel::ERROR, "sweep \"curve\""), c.logged);
        engine::Destroy(&made);
        env.RunFrame(1.0 / 60.0);
    }
}

// The landing's grit and the grinding's dust puffs come from the run's generator: each side's
// count (6 to 9), then a place and two speeds a bit; a puff's variant, then its point.
TEST(DK_BigRidurBreakdownTest, TheLandingsGritAndPuffsDrawOnTheRunsGenerator)
{
    engine::test::HeadlessWorld env;
    DK_BigRidur& drill = env.GetWorld().CreateObject("DK_BigRidur").AddComponent<DK_BigRidur>();
    engine::RandomDrawRecorder draws;
    drill.PlayHitFloorDebris();
    const std::vector<engine::DrawRecord>& d = draws.Draws();
    size_t at = 0;
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        ASSERT_LT(at, d.size());
        ASSERT_EQ(d[at].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(d[at].a, 6.0);
        EXPECT_EQ(d[at].b, 10.0);
        const int bits = static_cast<int>(d[at].result);
        ++at;
        for (int i = 0; i < bits * 3; ++i, ++at) {
            ASSERT_LT(at, d.size());
            EXPECT_EQ(d[at].kind, engine::DrawKind::RANGE_FLOAT);
        }
    }
    EXPECT_EQ(at, d.size());
    draws.Clear();
    drill.PlayDustPuff();
    ASSERT_EQ(draws.Count(), 2);
    EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(draws.Draws()[0].b, 2.0);
    EXPECT_EQ(draws.Draws()[1].kind, engine::DrawKind::INSIDE_UNIT_CIRCLE);
}

// The hit tells the questline: the drill is recorded as broken by the screwdriver and the
// subquest "destroy drill machine" is complete.
class DrillTestQuest : public IChaserNeighbours {
public:
    bool disabled = false;
    std::vector<std::string> completed;
    void SetPersistentRidurDisabledByScrewdriver() override { disabled = true; }
    void SetSubquestComplete(std::string_view subquest) override { completed.emplace_back(subquest); }
};

TEST(DK_BigRidurBreakdownTest, TheHitRecordsTheBrokenDrillAndCompletesTheSubquest)
{
    engine::test::HeadlessWorld env;
    DrillTestQuest quest;
    ChaserNeighboursLink::Install(&quest);
    struct PutBack {
        ~PutBack() { ChaserNeighboursLink::Install(nullptr); }
    } const putBack;
    ASSERT_EQ(&ChaserNeighboursLink::Current(), &quest);
    DK_BigRidur& drill = env.GetWorld().CreateObject("DK_BigRidur").AddComponent<DK_BigRidur>();
    MagicScrewdriver& screwdriver = env.GetWorld().CreateObject("screwdriver").AddComponent<MagicScrewdriver>();
    engine::LogCapture log;
    drill.OnScrewdriverStart(screwdriver);
    EXPECT_TRUE(quest.disabled);
    EXPECT_EQ(quest.completed, std::vector<std::string>{"destroy drill machine"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::INFO, "subquest destroy drill machine"));
    drill.OnScrewdriverStart(screwdriver);
    EXPECT_EQ(quest.completed.size(), 1u) << "a second arrival changes nothing";
}

class ControlBigRidurTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& o = world.CreateObject("ZoridOzavuv");
        o.SetPosition(Vec3{250.0f, 0.0f, 0.0f});
        enemy = &o.AddComponent<Enemy>();
        enemy->m_Body = &o.AddComponent<engine::Rigidbody>();
        enemy->m_Body->SetGravityScale(0.0f);
        Animated& anim = o.AddComponent<Animated>();
        for (const char* name : {"idle", "idle_back", "zoridozavuv_cling_laugh", "zoridozavuv_cling_land"}) {
            Animated::ANIMATION clip;
            clip.name = name;
            clip.sprites.resize(4);
            anim.AddAnimation(std::move(clip));
        }
        enemy->m_Anim = &anim;
        enemy->m_Health = 6.0f;
        boss = &o.AddComponent<ZoridOzavuv>();
        boss->_enemy = enemy;
        boss->_ground = &o.AddComponent<GroundDetection>();
        boss->WallLeftX = 16.0f;
        boss->WallRightX = 496.0f;
        boss->GroundY = -176.0f;
        boss->CeilingY = -16.0f;
        // Another test may have registered the real machine for the whole process: here the
        // template makes no machine, whatever ran before.
        hadMachineTemplate = engine::Templates::Has(DK_BigRidur::kTemplate);
        engine::Templates::Register(std::string(DK_BigRidur::kTemplate), [](engine::SceneObject&, const engine::Value&) {});
        StepFixed();
    }
    void TearDown() override
    {
        if (hadMachineTemplate) DK_BigRidur::RegisterTemplates();
        ZoridOzavuv::m_IsOnWall = false;
    }
    bool hadMachineTemplate = false;
    DK_ControlBigRidur* Control() const { return dynamic_cast<DK_ControlBigRidur*>(boss->Machine()->GetCurrentState()); }
    Enemy* enemy = nullptr;
    ZoridOzavuv* boss = nullptr;
};

TEST_F(ControlBigRidurTest, TheOpeningRunsOnceAndAMissingMachineLeavesTheShots)
{
    boss->Machine()->ChangeState(DK_ControlBigRidur::Key);
    DK_ControlBigRidur* control = Control();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(boss->CurrentAttackPhase, 3);
    EXPECT_TRUE(control->IsLeaving());   // no lift-off clips: the drill form at once
    // Straight to the wall and hanging there: 10 steps, then the dirt turns, 50 steps, the call.
    control->StartDrillingOutOfRightWall();
    control->HangOnWall();
    EXPECT_TRUE(ZoridOzavuv::m_IsOnWall);
    EXPECT_FLOAT_EQ(boss->Position().x, 496.0f - 47.0f);
    for (int i = 0; i < 10 + 1 + 50; ++i) boss->PhysicsUpdate();
    // No machine from the "DK_BigRidur" template: phase 3 goes on with the shots alone.
    boss->PhysicsUpdate();
    EXPECT_EQ(control->BigRidur(), nullptr);
    EXPECT_EQ(control->RidurPhase(), 2);
    // The first shot 150 counted steps later (the timer starts at 200).
    for (int i = 0; i < 149; ++i) boss->PhysicsUpdate();
    EXPECT_EQ(boss->Machine()->GetCurrentState()->ToString(), "ControlBigRidur");
    boss->PhysicsUpdate();
    EXPECT_EQ(boss->Machine()->GetCurrentState()->ToString(), "ShootRidur");

    // Back from the shot: a laugh on the wall, no second opening.
    boss->Machine()->ChangeState(DK_ControlBigRidur::Key);
    EXPECT_EQ(Control()->Openings(), 1);
    EXPECT_FALSE(Control()->IsLeaving());
    EXPECT_EQ(boss->CurrentAnimation(), "zoridozavuv_cling_laugh");
    ZoridOzavuv::m_IsOnWall = false;
}

} // namespace

namespace {
// The machine's fall starts the true ending only when the run's questline holds all five boss gems.
TEST(DK_BigRidurBreakdownTest, TheFallStartsTheTrueEndingOnlyWithAllFiveBossGems)
{
    using ID = CutsceneObject::ID;
    struct Case {
        const char* name;
        bool questline;
        int gems;
        ID ending;
    };
    const Case cases[] = {
        {"no questline", false, 0, ID::ZORID_OZAVUV_END_TRUE_FAIL},
        {"four gems", true, 4, ID::ZORID_OZAVUV_END_TRUE_FAIL},
        {"all five", true, 5, ID::ZORID_OZAVUV_END_TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnchantressQuest::ResetForTests();
        if (c.questline) {
            EnchantressQuest& quest = EnchantressQuest::Create(false);
            for (int theme = 0; theme < c.gems; ++theme) quest.SetBossGemGot(theme);
        }
        EXPECT_EQ(Enemies::ZoridOzavuv::DK_BigRidur::TrueEndingCutscene(), c.ending);
    }
    EnchantressQuest::ResetForTests();
}
} // namespace
