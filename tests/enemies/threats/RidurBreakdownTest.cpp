#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "enemies/threats/PersistentRidur.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/InverseKinematicArm.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "levelgen/RoomExit.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/links/LavaTideLink.hpp"

namespace {

class RidurBreakdownTestNeighbours : public IChaserNeighbours {
public:
    std::vector<std::string> removed;
    std::vector<std::string> feats;
    bool disabled = false;
    void RemoveHeldRelic(std::string_view relic) override { removed.emplace_back(relic); }
    void SetPersistentRidurDisabledByScrewdriver() override { disabled = true; }
    void UnlockFeat(std::string_view feat) override { feats.emplace_back(feat); }
};

class RidurBreakdownTestScrewdriver : public IMagicScrewdriver {
public:
    int returns = 0;
    void ManualReturn() override { ++returns; }
};

class RidurBreakdownTestLava : public ILavaTide {
public:
    bool active = false;
    void Init(Level&) override {}
    bool IsLavaActive() const override { return active; }
    bool IsTideOn() const override { return active; }
    float SurfaceHeight() const override { return -1000.0f; }
};

// The real machine over a downward level (20 x 20 tiles at (0, 320)), its hand in the middle of the
// view (400 x 240 centred at (160, 160)); the hero at (160, 100); a chaser on the stage.
class RidurBreakdownTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();
    PersistentChasing& chaser = stageObject.AddComponent<PersistentChasing>();
    RidurBreakdownTestNeighbours neighbours;

    void SetUp() override
    {
        EnemyTest::SetUp();
        PersistentRidur::RegisterTemplate();
        chaser.SetEnabled(false);
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
        heroObject.SetPosition(engine::Vec3{160.0f, 100.0f, 0.0f});
        camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        ChaserNeighboursLink::Install(&neighbours);
    }
    void TearDown() override
    {
        ChaserNeighboursLink::Install(nullptr);
        PersistentRidur::inPlay = false;
        EnemyTest::TearDown();
    }
    PersistentRidur& Machine(PersistentRidur::TYPE type = PersistentRidur::NORMAL)
    {
        const std::string_view name = type == PersistentRidur::NORMAL ? PersistentChasing::kNormalTemplate
                                      : type == PersistentRidur::DOVOVI_HARD ? PersistentChasing::kDovoviHardTemplate
                                                                             : PersistentChasing::kDovoviTemplate;
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(name), {160.0f, 400.0f, 0.0f});
        return *object.GetComponent<PersistentRidur>();
    }
    // Fixed steps with the camera held where the test put it.
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            const engine::Vec3 c = camera.GetObject().Position();
            StepFixed();
            camera.GetObject().SetPosition(c);
        }
    }
    Destructible::HitData Bop(bool buffed, bool bopped = true)
    {
        hero.BUFF_BREAK_HARD_DIRT = buffed;
        Destructible::HitData hit;
        hit.player = &hero;
        hit.bopped = bopped;
        return hit;
    }
    // Steps until the break mark clears; answers the steps taken (or -1).
    int StepsUntilBreakEnds(PersistentRidur& drill, int limit = 400)
    {
        for (int step = 1; step <= limit; ++step) {
            Step();
            if (!drill.m_WristGuardBeingDestroyed) return step;
        }
        return -1;
    }
};

} // namespace

// The sixth bop breaks the guard only on the run's drill; the challenge drills never count, and only
// a hero with the hard-dirt-breaking buff breaks theirs (keeping the guard). A hit that is no bop does
// nothing on the guard itself.
TEST_F(RidurBreakdownTest, GuardBreaksOnTheSixthBopOrAtOnceWhenBuffed)
{
    struct Case {
        const char* what;
        PersistentRidur::TYPE type;
        bool buffed;
        bool bopped;
        int bops;
        int count;
        bool breaking;
        bool guardHidden;
    };
    const Case cases[] = {
        {"run drill, five bops", PersistentRidur::NORMAL, false, true, 5, 5, false, false},
        {"run drill, six bops", PersistentRidur::NORMAL, false, true, 6, 6, true, true},
        {"run drill, hits that are no bops", PersistentRidur::NORMAL, false, false, 6, 0, false, false},
        {"challenge drill, six bops", PersistentRidur::DOVOVI_HARD, false, true, 6, 0, false, false},
        {"challenge drill, one buffed bop", PersistentRidur::DOVOVI_HARD, true, true, 1, 0, true, false},
        {"run drill, one buffed bop", PersistentRidur::NORMAL, true, true, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chaser.RidurWristGuardDestroyed = false;
        PersistentRidur& drill = Machine(c.type);
        ASSERT_TRUE(drill.m_WristGuard_sr->GetObject().ActiveSelf());
        for (int i = 0; i < c.bops; ++i) drill.BounceOnMe(Bop(c.buffed, c.bopped));
        EXPECT_EQ(drill.m_WristguardBopCount, c.count);
        EXPECT_EQ(drill.m_WristGuardBeingDestroyed, c.breaking);
        EXPECT_EQ(!drill.m_WristGuard_sr->GetObject().ActiveSelf(), c.guardHidden);
        EXPECT_EQ(chaser.RidurWristGuardDestroyed, c.guardHidden) << "later drills of the stage come without a guard";
        EXPECT_EQ(!drill.m_BoppableCollider->ActiveSelf(), c.guardHidden);
        EXPECT_EQ(!drill.m_DoDamageCollider->ActiveSelf(), c.breaking) << "a break stops the damage";
        engine::Destroy(&drill.GetObject());
        Step();
    }
}

// During a buffed break further buffed bops start no second break but still count on the run's
// drill, and the sixth of them breaks the guard all the same.
TEST_F(RidurBreakdownTest, SixthBopBreaksTheGuardEvenDuringABuffedBreak)
{
    PersistentRidur& drill = Machine();
    drill.BounceOnMe(Bop(true));
    ASSERT_TRUE(drill.m_WristGuardBeingDestroyed);
    Step(5);
    for (int i = 0; i < 4; ++i) drill.BounceOnMe(Bop(true));
    EXPECT_EQ(drill.m_WristguardBopCount, 5);
    EXPECT_TRUE(drill.m_WristGuard_sr->GetObject().ActiveSelf());
    drill.BounceOnMe(Bop(true));
    EXPECT_FALSE(drill.m_WristGuard_sr->GetObject().ActiveSelf());
    EXPECT_TRUE(chaser.RidurWristGuardDestroyed);
    // The full break fired its six pieces off the guard as free bodies.
    for (engine::Rigidbody* piece : {drill.m_WristBitFront, drill.m_WristBitBig, drill.m_WristBitMedium, drill.m_WristBitSmall1,
                                     drill.m_WristBitSmall2, drill.m_WristBitSmall3}) {
        EXPECT_EQ(piece->GetObject().Parent(), nullptr);
        EXPECT_FALSE(piece->IsKinematic());
        EXPECT_TRUE(piece->GetObject().ActiveInHierarchy());
    }
}

// The break rests the machine 4.2 s after a buffed bop and 4.3 to 4.45 s after a full break; its damage
// is off for 2.2 s either way; the bit aims at 10 degrees a second meanwhile and the sweep pause does
// not count. A guard broken in the stage is missing from the next drill.
TEST_F(RidurBreakdownTest, BreakRestsForItsTimeAndStopsDamageFor2Point2Seconds)
{
    struct Case {
        bool buffed;
        int minSteps;
        int maxSteps;
    };
    for (const Case c : {Case{true, 209, 212}, Case{false, 214, 224}}) {
        SCOPED_TRACE(c.buffed ? "buffed" : "six bops");
        chaser.RidurWristGuardDestroyed = false;
        PersistentRidur& drill = Machine();
        Step();
        if (c.buffed) drill.BounceOnMe(Bop(true));
        else for (int i = 0; i < 6; ++i) drill.BounceOnMe(Bop(false));
        ASSERT_TRUE(drill.m_WristGuardBeingDestroyed);
        EXPECT_TRUE(drill.m_SweepPaused);
        int damageBack = -1;
        int steps = 0;
        for (; steps < 400 && drill.m_WristGuardBeingDestroyed; ++steps) {
            EXPECT_EQ(drill.m_SweepPauseCounter, 0);
            Step();
            if (damageBack < 0 && drill.m_DoDamageCollider->ActiveSelf()) damageBack = steps + 1;
        }
        EXPECT_GE(steps, c.minSteps);
        EXPECT_LE(steps, c.maxSteps);
        EXPECT_NEAR(damageBack, 110, 2);
        EXPECT_FALSE(chaser.PauseScreenShake) << "the chaser's shakes are back on";
        engine::Destroy(&drill.GetObject());
        Step();
        PersistentRidur& next = Machine();
        EXPECT_EQ(next.m_WristGuard_sr->GetObject().ActiveSelf(), c.buffed);
        EXPECT_EQ(next.m_BoppableCollider->ActiveSelf(), c.buffed);
        engine::Destroy(&next.GetObject());
        Step();
    }
}

// A bop flashes the guard white for five steps.
TEST_F(RidurBreakdownTest, HitTintFadesOverFiveSteps)
{
    PersistentRidur& drill = Machine();
    drill.BounceOnMe(Bop(false));
    const engine::MaterialPtr& material = drill.m_WristGuard_sr->GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->GetFloat("_Intensity"), 1.0f);
    int steps = 0;
    while (material->GetFloat("_Intensity") > 0.0f && steps < 20) {
        drill.StepHitTintAndBreakdown();
        ++steps;
    }
    EXPECT_EQ(steps, 5);
}

// The blink alternates its two colours every bounce step on the drill's three sprites and ends white.
TEST_F(RidurBreakdownTest, PingPongColoursBlinkAndEndWhite)
{
    PersistentRidur& drill = Machine();
    const engine::Color clear{1.0f, 1.0f, 1.0f, 0.0f};
    drill.StartRoutine(drill.PingPongColors({1.0f, 1.0f, 1.0f, 1.0f}, clear, 0.4f, 2, true));   // bounce step 0.1 s
    std::vector<float> alphas;
    for (int frame = 0; frame < 24; ++frame) {
        RunFrame(0.025);
        alphas.push_back(drill.m_CircleRidur_sr->GetColor().a);
        EXPECT_FLOAT_EQ(drill.m_RidurScrew_sr->GetColor().a, alphas.back());
        EXPECT_FLOAT_EQ(drill.m_Armadillo_sr->GetColor().a, alphas.back());
    }
    // Frames of 0.025 s: the first read already counts one frame; from-colour for bounces 0 and 2.
    const std::vector<float> expected = {1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(alphas, expected);
}

// The screwdriver ends a break at once (damage back, colours white, the chaser's shake stays
// paused), takes the relic, stops the chase, unlocks the feat; after three spark cycles the screw
// comes off, and 185 steps later the machine falls, until it removes itself and the chaser restarts.
TEST_F(RidurBreakdownTest, ScrewdriverBreakdownFromHitToRemoval)
{
    PersistentRidur& drill = Machine();
    engine::Handle<PersistentRidur> handle = engine::MakeHandle(&drill);
    Step();
    for (int i = 0; i < 6; ++i) drill.BounceOnMe(Bop(false));
    Step(10);
    ASSERT_TRUE(drill.m_WristGuardBeingDestroyed);
    ASSERT_FALSE(drill.m_DoDamageCollider->ActiveSelf());

    RidurBreakdownTestScrewdriver relic;
    drill.OnScrewdriverStart(&relic);
    EXPECT_FALSE(drill.m_WristGuardBeingDestroyed);
    EXPECT_TRUE(drill.m_DoDamageCollider->ActiveSelf());
    EXPECT_FLOAT_EQ(drill.m_CircleRidur_sr->GetColor().a, 1.0f);
    EXPECT_TRUE(chaser.PauseScreenShake);
    EXPECT_EQ(neighbours.removed, (std::vector<std::string>{"MAGIC_SCREWDRIVER"}));
    EXPECT_EQ(neighbours.feats, (std::vector<std::string>{"RIDUR_THRILL"}));
    EXPECT_TRUE(neighbours.disabled);
    EXPECT_EQ(drill.m_JointAnimated->GetCurrentAnimation(), "spin");
    EXPECT_FALSE(drill.m_RidurCollider->IsEnabled());
    EXPECT_TRUE(drill.m_ScrewSparks->GetObject().ActiveInHierarchy());
    drill.OnScrewdriverStart(&relic);   // a second arrival changes nothing
    EXPECT_EQ(neighbours.removed.size(), 1u);

    int steps = 0;
    while (!drill.m_DoFinalJolt && steps < 600) {
        Step();
        ++steps;
    }
    ASSERT_TRUE(drill.m_DoFinalJolt) << "the screw came off";
    EXPECT_EQ(drill.m_ScrewdriverSparkCount, 4);
    EXPECT_EQ(relic.returns, 1) << "the relic flies back";
    EXPECT_EQ(drill.m_JointAnimated->GetCurrentAnimation(), "empty");
    EXPECT_FALSE(drill.m_ScrewSparks->GetObject().ActiveSelf());
    EXPECT_TRUE(drill.m_ScrewDebris->GetObject().ActiveInHierarchy());
    EXPECT_EQ(drill.m_LooseRidurBitTimer, 0);

    int giveOut = 0;
    while (drill.m_DoFinalJolt && giveOut < 400) {
        Step();
        ++giveOut;
    }
    EXPECT_EQ(giveOut, PersistentRidur::kFinalJoltSteps);
    EXPECT_TRUE(drill.m_DoFallOffscreen);
    EXPECT_EQ(drill.m_LooseRidurBitTimer, -1) << "the loose bit went silent at step 125";

    const float rootBefore = drill.GetObject().Position().y;
    Step();
    EXPECT_NEAR(rootBefore - drill.GetObject().Position().y, 8.0f * 1.02f, 1e-3f);
    engine::Handle<engine::SceneObject> debris = engine::MakeHandle(&drill.m_ScrewDebris->GetObject());
    int fall = 0;
    while (handle.Get() && fall < 400) {
        Step();
        ++fall;
    }
    EXPECT_FALSE(handle.Get()) << "the machine removed itself below the view";
    EXPECT_FALSE(debris.Get()) << "the parts it set loose went with it";
    EXPECT_EQ(chaser.GetPersistentRidur(), nullptr);
}

// The training drill's wobble: one draw a step while both calm timers run, the joint's amplitude kept
// within [0, 2.2] with its y at 0.8 of its x, and the guard parts shaking constantly.
TEST_F(RidurBreakdownTest, TrainingWobbleDrawsAndBounds)
{
    PersistentRidur& drill = Machine(PersistentRidur::DOVOVI_TRAINING);
    Step();
    ASSERT_TRUE(drill.m_JointShake->IsShaking()) << "the joint shakes from the first step";
    EXPECT_TRUE(drill.m_JointShake->Constant());
    drill.m_JointNoShakeTimer = 60;
    drill.m_WristNoShakeTimer = 30;
    drill.m_PlaySmokeBursts = false;
    {
        engine::RandomDrawRecorder draws;
        drill.TrainingWobble();
        EXPECT_EQ(draws.Count(), 1) << "only the smoke flag draws while the calm timers run";
    }
    EXPECT_EQ(drill.m_JointNoShakeTimer, 59);
    EXPECT_EQ(drill.m_WristNoShakeTimer, 29);
    drill.m_JointNoShakeTimer = 0;
    drill.m_WristNoShakeTimer = 0;
    drill.m_JointShakeAmplitude = 1.0f;
    {
        engine::RandomDrawRecorder draws;
        drill.TrainingWobble();
        EXPECT_EQ(draws.Count(), 2) << "the smoke flag and the guard's calm; the joint draws only above 1.3";
    }
    for (int i = 0; i < 300; ++i) {
        drill.m_JointNoShakeTimer = 0;
        drill.TrainingWobble();
        ASSERT_LE(drill.m_JointShakeAmplitude, 2.2f);
        ASSERT_GE(drill.m_JointShakeAmplitude, 0.0f);
        EXPECT_FLOAT_EQ(drill.m_JointShake->YShake(), 0.8f * drill.m_JointShake->XShake());
    }
    for (Shake* part : drill.m_ExtendedWristGuardShakes) {
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->IsShaking());
        EXPECT_TRUE(part->Constant());
        EXPECT_FALSE(part->AllowAutoStoppingWhenConstant());
    }
}

// Active lava turns the run's drill back at once, even in its first 100 steps; a locked input (a
// cutscene, a shop) leaves the drill only spinning its bit: no target, no sweep, no root motion.
TEST_F(RidurBreakdownTest, LavaTurnsTheDrillBackAndALockedInputOnlySpinsIt)
{
    RidurBreakdownTestLava lava;
    stage.m_LavaTide = &lava;
    PersistentRidur& drill = Machine();
    Step();
    EXPECT_FALSE(drill.m_ReverseUp);
    lava.active = true;
    Step();
    EXPECT_TRUE(drill.m_ReverseUp);
    EXPECT_GT(drill.m_InvincibleCount, 0);
    stage.m_LavaTide = nullptr;
    engine::Destroy(&drill.GetObject());
    Step();

    PlayerInput& input = world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    input.DisableInput("cutscene");
    PersistentRidur& locked = Machine();
    const engine::Vec3 root = locked.GetObject().Position();
    const float bit = locked.m_RidurBit->LocalRotation();
    Step(20);
    EXPECT_FALSE(locked.firstTargetHasBeenSet);
    EXPECT_EQ(locked.m_Counter, 0);
    EXPECT_FLOAT_EQ(locked.GetObject().Position().y, root.y);
    EXPECT_NE(locked.m_RidurBit->LocalRotation(), bit);
    input.EnableInput("cutscene");
    Step();
    EXPECT_TRUE(locked.firstTargetHasBeenSet);
}

// However the arm bends, its screws stand upright after each rendered frame.
TEST_F(RidurBreakdownTest, ArmScrewsStayUpright)
{
    PersistentRidur& drill = Machine();
    ASSERT_EQ(drill.m_RidurScrews.size(), 2u);
    drill.m_IK->m_CanUpdate = false;
    drill.m_IK->Joint0->SetLocalRotation(35.0f);
    drill.m_IK->Joint1->SetLocalRotation(-70.0f);
    EXPECT_NE(drill.m_RidurScrews[1]->Rotation(), 0.0f);
    RunFrame(0.02);
    for (engine::SceneObject* screw : drill.m_RidurScrews) EXPECT_NEAR(screw->Rotation(), 0.0f, 1e-4f);
}

// The arm's solver turns joints whose rest pose lies along their x axis: aimed at a point within
// reach, the hand lands on it wherever it lies around the root, and the wrist guard stays on the
// arm between the elbow and the hand.
TEST_F(RidurBreakdownTest, ArmReachesItsTargetAroundTheRoot)
{
    PersistentRidur& drill = Machine();
    const engine::Vec3 root = drill.GetObject().Position();
    const engine::Vec2 targets[] = {{-300.0f, -200.0f}, {0.0f, -450.0f}, {250.0f, -100.0f}, {-150.0f, 50.0f}};
    for (const engine::Vec2 t : targets) {
        SCOPED_TRACE(std::to_string(t.x) + ", " + std::to_string(t.y));
        drill.SetAtTarget({root.x + t.x, root.y + t.y, 0.0f});
        const engine::Vec3 hand = drill.HandPosition();
        EXPECT_NEAR(hand.x, root.x + t.x, 0.5f);
        EXPECT_NEAR(hand.y, root.y + t.y, 0.5f);
        const engine::Vec3 elbow = drill.m_IK->Joint1->Position();
        const engine::Vec3 guard = drill.m_WristGuard_sr->GetObject().Position();
        const float along = std::hypot(guard.x - hand.x, guard.y - hand.y) + std::hypot(elbow.x - guard.x, elbow.y - guard.y);
        EXPECT_NEAR(along, std::hypot(elbow.x - hand.x, elbow.y - hand.y), 0.5f) << "the guard lies on the lower arm";
    }
}
