#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "enemies/threats/PersistentRidur.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/InverseKinematicArm.hpp"
#include "levelgen/RoomExit.hpp"
#include "player/hero/Player.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {

// The real machine over a downward level (20 x 20 tiles at (0, 320)); the view 400 x 240 centred
// at (160, 160); the hero at (160, 100).
class PersistentRidurTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        PersistentRidur::RegisterTemplate();
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
        heroObject.SetPosition(engine::Vec3{160.0f, 100.0f, 0.0f});
        PlaceCamera();
    }
    void TearDown() override
    {
        PersistentRidur::inPlay = false;
        EnemyTest::TearDown();
    }
    void PlaceCamera() { camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f}); }
    PersistentRidur& Machine(engine::Vec3 root)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(PersistentChasing::kNormalTemplate), root);
        return *object.GetComponent<PersistentRidur>();
    }
    // One fixed step with the camera held where the test put it.
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            const engine::Vec3 c = camera.GetObject().Position();
            StepFixed();
            camera.GetObject().SetPosition(c);
        }
    }
};

} // namespace

// The shell stays closed while the drill is only partly in view, opens once it is entirely inside,
// and the drill cuts only from the opening's frame 33 on.
TEST_F(PersistentRidurTest, ArmourOpensFullyInViewAndCutsFromFrame33)
{
    PersistentRidur& drill = Machine({160.0f, 400.0f, 0.0f});
    EXPECT_TRUE(PersistentRidur::inPlay);
    // The hand straddles the top edge (280): partly in view.
    drill.m_Hand->SetPosition(engine::Vec3{160.0f, 270.0f, 0.0f});
    drill.m_IK->m_CanUpdate = false;
    Step(3);
    drill.m_Hand->SetPosition(engine::Vec3{160.0f, 270.0f, 0.0f});
    EXPECT_EQ(drill.m_Armour->GetCurrentAnimation(), "closed");
    EXPECT_FALSE(drill.m_RidurCollider->IsEnabled());

    drill.m_Hand->SetPosition(engine::Vec3{160.0f, 160.0f, 0.0f});
    int opened = -1;
    for (int step = 0; step < 200 && opened < 0; ++step) {
        Step();
        drill.m_Hand->SetPosition(engine::Vec3{160.0f, 160.0f, 0.0f});
        if (drill.m_RidurCollider->IsEnabled()) opened = step;
        else if (drill.m_Armour->GetObject().ActiveSelf() && drill.m_Armour->GetCurrentAnimation() == "open") {
            EXPECT_LT(drill.m_Armour->GetCurrentFrame(), PersistentRidur::kArmourOpenFrame + 1);
        }
    }
    ASSERT_GE(opened, 0);
    EXPECT_FALSE(drill.m_Armour->GetObject().ActiveSelf());
    EXPECT_EQ(drill.m_Armour->GetCurrentFrame(), PersistentRidur::kArmourOpenFrame);
}

// The pause between sweeps lasts one step more than its gap: 41 by default, 1 with the nightmare
// chase speed.
TEST_F(PersistentRidurTest, PauseBetweenSweepsLastsTheGapPlusOne)
{
    struct Case {
        bool nightmare;
        int steps;
    };
    for (const Case c : {Case{false, 41}, Case{true, 1}}) {
        SCOPED_TRACE(c.nightmare ? "nightmare" : "default");
        rules.on.clear();
        if (c.nightmare) rules.on[DifficultySettings::ID::OMEGA_SAW_CHASE_SPEED] = 1.3f;
        PersistentRidur& drill = Machine({40.0f, 312.0f, 0.0f});
        Step();
        ASSERT_TRUE(drill.firstTargetHasBeenSet);
        drill.m_SweepPaused = true;
        drill.m_SweepPauseCounter = 0;
        int paused = 0;
        while (drill.m_SweepPaused && paused < 100) {
            Step();
            ++paused;
        }
        EXPECT_EQ(paused, c.steps);
        engine::Destroy(&drill.GetObject());
        Step();
    }
}

// With the hero dead the drill sweeps across the view at 0.6 of its half-width, to the side away
// from the level's centre; alive, it aims 32 below the hero.
TEST_F(PersistentRidurTest, TargetsTheHeroOrSweepsAcrossWhenHeIsDead)
{
    PersistentRidur& drill = Machine({40.0f, 312.0f, 0.0f});
    drill.m_TargetIK->SetPosition(engine::Vec3{60.0f, 200.0f, 0.0f});
    drill.SetTarget(false);
    EXPECT_FLOAT_EQ(drill.m_EndPos.x, 160.0f);
    EXPECT_FLOAT_EQ(drill.m_EndPos.y, 68.0f);
    // The first sweep is half as long again: (distance / 80 + 1) × 1.5.
    const float d = std::hypot(100.0f, 132.0f);
    EXPECT_NEAR(drill.m_DurationToTarget, (d / 80.0f + 1.0f) * 1.5f, 1e-4f);

    hero.m_WillDie = true;
    drill.m_TargetIK->SetPosition(engine::Vec3{60.0f, 200.0f, 0.0f});
    drill.SetTarget(false);
    EXPECT_FLOAT_EQ(drill.m_EndPos.x, 160.0f + 120.0f);
    EXPECT_FLOAT_EQ(drill.m_EndPos.y, 120.0f);
    drill.m_TargetIK->SetPosition(engine::Vec3{260.0f, 200.0f, 0.0f});
    drill.SetTarget(true);
    EXPECT_FLOAT_EQ(drill.m_EndPos.x, 160.0f - 120.0f);
    EXPECT_FLOAT_EQ(drill.m_DurationToTarget, 1.5f);
}

// A drill never seen is removed beyond 600 units from the camera (after its first 100 steps), and
// the chaser starts again from above the view; one seen is removed beyond HEIGHT + 130 after 200
// sweeping steps.
TEST_F(PersistentRidurTest, RemovalByDistance)
{
    struct Case {
        const char* what;
        float handY;
        bool seen;
        int counter;
        bool removed;
    };
    const Case cases[] = {
        {"never seen, 500 away", 660.0f, false, 300, false},
        {"never seen, 650 away", 810.0f, false, 300, true},
        {"seen, 300 away, early", 460.0f, true, 150, false},
        {"seen, 300 away, after 200", 460.0f, true, 250, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PersistentRidur& drill = Machine({160.0f, c.handY + 280.0f, 0.0f});
        engine::Handle<PersistentRidur> handle = engine::MakeHandle(&drill);
        drill.m_IK->m_CanUpdate = false;
        Step();
        drill.m_InvincibleCount = 0;
        drill.m_BeenOnScreen = c.seen;
        drill.m_Counter = c.counter;
        drill.m_SweepPaused = true;
        drill.m_SweepPauseCounter = -1000;
        drill.m_Hand->SetPosition(engine::Vec3{160.0f, c.handY, 0.0f});
        drill.GetObject().SetPosition(engine::Vec3{160.0f, c.handY + 280.0f, 0.0f});
        Step();
        Step();
        EXPECT_EQ(!handle.Get(), c.removed);
        if (handle.Get()) engine::Destroy(&drill.GetObject());
        Step();
    }
}

namespace {
class PersistentRidurTestMoveMaster : public IChaserNeighbours {
public:
    int target = -1;
    std::vector<int> reports;
    int SpiralSlashTarget() const override { return target; }
    void ReportSpiralSlash(int seconds) override { reports.push_back(seconds); }
};
} // namespace

// The backdrop rises by 0.02 a step to its 0.34 and falls back once the drill is entirely off.
TEST_F(PersistentRidurTest, BackdropFadesInNearTheViewAndOutOffIt)
{
    PersistentRidur& drill = Machine({40.0f, 312.0f, 0.0f});
    ASSERT_NE(drill.m_BackgroundDisplay, nullptr);
    EXPECT_FLOAT_EQ(drill.m_BackgroundDisplay->GetColor().a, 0.0f);
    for (int i = 0; i < 5; ++i) drill.BackgroundFadeManager(false);
    EXPECT_NEAR(drill.m_BackgroundDisplay->GetColor().a, 0.1f, 1e-5f);
    for (int i = 0; i < 30; ++i) drill.BackgroundFadeManager(false);
    EXPECT_FLOAT_EQ(drill.m_BackgroundDisplay->GetColor().a, 0.34f);
    drill.BackgroundFadeManager(true);
    EXPECT_NEAR(drill.m_BackgroundDisplay->GetColor().a, 0.32f, 1e-5f);
    EXPECT_EQ(drill.m_backgroundAlphaFadeDir, -1);
}

// The move-master timer counts steps with the armour open; it reports the target's seconds once on
// reaching them, and the seconds again when the drill leaves the view, then starts afresh. Without
// a challenge the target is -1 and only leaving reports.
TEST_F(PersistentRidurTest, MoveMasterTimerReportsOnTargetAndOnLeaving)
{
    PersistentRidurTestMoveMaster link;
    ChaserNeighboursLink::Install(&link);
    for (int target : {2, -1}) {
        SCOPED_TRACE(target);
        link.target = target;
        link.reports.clear();
        PersistentRidur& drill = Machine({40.0f, 312.0f, 0.0f});
        EXPECT_EQ(drill.m_OnScreenTimerTarget, target < 0 ? -1 : target + 1);
        drill.m_Armour->GetObject().SetActive(false);
        for (int i = 0; i < 200; ++i) drill.UpdateSMMAchievement(false);
        drill.UpdateSMMAchievement(true);
        if (target < 0) EXPECT_EQ(link.reports, (std::vector<int>{4}));
        else EXPECT_EQ(link.reports, (std::vector<int>{3, 4}));
        EXPECT_EQ(drill.m_OnScreenTimer, 0);
        engine::Destroy(&drill.GetObject());
        Step();
    }
    ChaserNeighboursLink::Install(nullptr);
}

// The nightmare look is on only while the joint plays "idle": the bit turns "zirovemare" and the
// screw's overlay fades in by 0.05 a step once the shell's opening is past frame 30; off, the bit is
// "normal" and the overlay gone at once.
TEST_F(PersistentRidurTest, NightmareLookOnlyWhileTheJointIdles)
{
    PersistentRidur& drill = Machine({40.0f, 312.0f, 0.0f});
    Animated* bit = drill.m_RidurBit->GetComponent<Animated>();
    engine::SceneObject* overlay = drill.m_RidurScrew_sr->GetObject().FindChild("zirovemare");
    ASSERT_NE(bit, nullptr);
    ASSERT_NE(overlay, nullptr);
    auto look = [&] {
        PersistentRidur::ZirovemareEffects(drill.m_JointAnimated, drill.m_RidurBit, drill.m_Armour, drill.m_ZirovemareScrewOpacity,
                                           nullptr, drill.m_RidurScrew_sr, drill.m_Hand);
    };
    look();
    EXPECT_EQ(bit->GetCurrentAnimation(), "zirovemare");
    EXPECT_FLOAT_EQ(drill.m_ZirovemareScrewOpacity, 0.0f) << "the shell is still closed";
    drill.m_Armour->PlayAnimation("open", true);
    drill.m_Armour->SetCurrentFrame(31);
    for (int i = 0; i < 4; ++i) look();
    EXPECT_NEAR(drill.m_ZirovemareScrewOpacity, 0.2f, 1e-5f);
    EXPECT_TRUE(overlay->ActiveSelf());

    Animated::ANIMATION spin;
    spin.name = "spin";
    drill.m_JointAnimated->AddAnimation(std::move(spin));
    drill.m_JointAnimated->PlayAnimation("spin");
    look();
    EXPECT_EQ(bit->GetCurrentAnimation(), "normal");
    EXPECT_FLOAT_EQ(drill.m_ZirovemareScrewOpacity, 0.0f);
    EXPECT_FALSE(overlay->ActiveSelf());
}

// One overlapped step dims the sprite for the next 14 steps too, to no less than 0.5; it then
// recovers by 0.04 a step to 1.
TEST_F(PersistentRidurTest, OneOverlapDimsFor14StepsMore)
{
    PersistentRidur& drill = Machine({40.0f, 312.0f, 0.0f});
    drill.StepTransparency(true);
    EXPECT_NEAR(drill.opacity, 0.96f, 1e-5f);
    for (int i = 0; i < 14; ++i) drill.StepTransparency(false);
    EXPECT_FLOAT_EQ(drill.opacity, 0.5f);   // 0.96 - 14 x 0.04 stops at 0.5
    drill.StepTransparency(false);
    EXPECT_NEAR(drill.opacity, 0.54f, 1e-5f);
    for (int i = 0; i < 40; ++i) drill.StepTransparency(false);
    EXPECT_FLOAT_EQ(drill.opacity, 1.0f);
}

// The genie look pulses the circle drill's glow between 0.4 and 1 with the step count.
TEST_F(PersistentRidurTest, GenieLookPulsesTheGlow)
{
    PersistentRidur& drill = Machine({40.0f, 312.0f, 0.0f});
    ASSERT_NE(drill.m_CircleRidur_sr->GetMaterial(), nullptr);
    EXPECT_FLOAT_EQ(drill.m_CircleRidur_sr->GetMaterial()->GetFloat("_Intensity"), 0.0f);
    for (int t = 1; t <= 40; ++t) {
        drill.GenieEffect();
        const float expected = 0.4f + 0.6f * (0.5f + 0.5f * std::sin(static_cast<float>(t) / 10.0f));
        EXPECT_NEAR(drill.m_CircleRidur_sr->GetMaterial()->GetFloat("_Intensity"), expected, 1e-5f);
    }
}

namespace {
class PersistentRidurTestDovoviRoom : public IChaserNeighbours {
public:
    bool holds = false;
    bool LevelHoldsDovovi(const Level&) const override { return holds; }
};
} // namespace

// A challenge drill removed in a side room, or in the editor's test mode in the room holding the
// Dovovi character, switches the chaser off before resetting it; a normal drill, or a challenge
// drill elsewhere, leaves it on.
TEST_F(PersistentRidurTest, ChallengeDrillRemovedInItsRoomSwitchesTheChaserOff)
{
    PersistentRidurTestDovoviRoom room;
    ChaserNeighboursLink::Install(&room);
    PersistentChasing& chaser = stageObject.AddComponent<PersistentChasing>();
    struct Case {
        const char* what;
        std::string_view drill;
        bool sideRoom, editor, holds;
        bool chaserOn;
    };
    const Case cases[] = {
        {"challenge drill in a side room", PersistentChasing::kDovoviTemplate, true, false, false, false},
        {"hard challenge drill in a side room", PersistentChasing::kDovoviHardTemplate, true, false, false, false},
        {"challenge drill in an ordinary level", PersistentChasing::kDovoviTemplate, false, false, false, true},
        {"normal drill in a side room", PersistentChasing::kNormalTemplate, true, false, false, true},
        {"editor test, the Dovovi's room", PersistentChasing::kDovoviTemplate, false, true, true, false},
        {"editor test, another room", PersistentChasing::kDovoviTemplate, false, true, false, true},
        {"the Dovovi's room outside the editor", PersistentChasing::kDovoviTemplate, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level.m_IsSideRoom = c.sideRoom;
        GameSessionController::EditorMode = c.editor;
        room.holds = c.holds;
        chaser.SetEnabled(true);
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(c.drill), {160.0f, 700.0f, 0.0f});
        PersistentRidur& drill = *object.GetComponent<PersistentRidur>();
        engine::Handle<PersistentRidur> handle = engine::MakeHandle(&drill);
        drill.m_IK->m_CanUpdate = false;
        Step();
        // Retreating, far above the camera: removed on the next step (a drill this high may
        // already be gone after its first).
        if (handle.Get()) {
            drill.m_InvincibleCount = 0;
            drill.m_ReverseUp = true;
            drill.m_Hand->SetPosition(engine::Vec3{160.0f, 600.0f, 0.0f});
        }
        Step();
        Step();
        EXPECT_FALSE(handle.Get());
        EXPECT_EQ(chaser.IsEnabled(), c.chaserOn);
        if (handle.Get()) engine::Destroy(&drill.GetObject());
        Step();
    }
    GameSessionController::EditorMode = false;
    level.m_IsSideRoom = false;
    ChaserNeighboursLink::Install(nullptr);
}
