// "CrystalAttack": with no idle crystal near her head she fetches one, sucks it into the nearer
// free hand, aims it at the hero and locks the aim a moment before the shot, then thinks again. A
// captured-boss crystal by her head is taken first and, once shot, flies with its boss's attack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bosses/enchantress/crystals/CrystalContThreatGenerator.hpp"
#include "bosses/enchantress/states/E_CrystalAttack.hpp"
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/crystals/FloatingCrystal.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

// Each test gets a fresh world holding one camera, one stage, one hero and one enchantress. The
// tests drive her by changing her state by hand and stepping fixed time, then read the members of
// the attack, the arm and the crystal directly.
class E_CrystalAttackTest : public engine::test::WorldTest {
protected:
    // The templates are registered before anything is instantiated from them, and camera, stage
    // and hero are in place before the body is made. The hero's object is switched off before
    // Player is added and stays off: here he serves as a position to aim at.
    void SetUp() override
    {
        Enchantress::RegisterTemplate();
        FloatingCrystal::RegisterTemplate();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        camera->WIDTH = 240.0f;
        camera->HEIGHT = 135.0f;
        cam.SetPosition({264.0f, -200.0f, 0.0f});
        stageObject = &world.CreateObject("Stage Controller");
        stage = &stageObject->AddComponent<StageController>();
        stage->m_Camera = camera;
        engine::SceneObject& heroObject = world.CreateObject("Hero");
        heroObject.SetActive(false);
        hero = &heroObject.AddComponent<Player>();
        stage->m_Player = hero;
        stage->m_HeroLinks[0] = hero;
        // Below and to the left of her: from her starting point at (264, -200) he lies at (-64,
        // -100).
        heroObject.SetPosition({200.0f, -300.0f, 0.0f});
        engine::SceneObject& o = engine::Templates::Instantiate(Enchantress::kTemplate, {264.0f, -200.0f, 0.0f});
        body = o.GetComponent<Enchantress>();
        RunFrame(0.02);
        StepFixed(3);   // the arms take their defaults
    }
    // Needs the body from SetUp and a state of this type registered under the key, because the
    // cast is dereferenced at once.
    E_CrystalAttack& Attack() { return *dynamic_cast<E_CrystalAttack*>(body->GetStateMachine()->GetState(Enchantress::kCrystalAttack)); }

    CameraController* camera = nullptr;
    engine::SceneObject* stageObject = nullptr;
    StageController* stage = nullptr;
    Player* hero = nullptr;
    Enchantress* body = nullptr;
};

TEST_F(E_CrystalAttackTest, TheAimLocksBeforeTheShotAndTheShotFliesAlongTheLock)
{
    // The attack needs a free hand to suck the crystal into, so the rest of the test means nothing
    // without one.
    ASSERT_TRUE(body->AnyArmAbleToAttack());
    body->ChangeState(Enchantress::kCrystalAttack);
    ASSERT_TRUE(body->GetStateMachine()->IsInState(Enchantress::kCrystalAttack));
    E_CrystalAttack& attack = Attack();
    // Held by handle, since the loops below must notice when the crystal is gone after a step.
    engine::Handle<FloatingCrystal> crystal = attack.m_CurrentCrystal;
    ASSERT_TRUE(crystal) << "a crystal fetched from the pool";
    // The fixture adds no generator of its own, so this checks that one exists by the time a
    // crystal has been fetched.
    ASSERT_NE(CrystalContThreatGenerator::Instance(), nullptr);
    EXPECT_EQ(crystal->State(), FloatingCrystal::STATE::CUSTOM);
    // Fetched from above the view.
    EXPECT_GT(crystal->GetObject().Position().y, camera->GetScreenTop());
    // Shared by the two waiting loops: up to 2000 steps for the sucking, and 4000 for sucking and
    // shot together. The caps turn a state that never ends into a failed check instead of a hang.
    int steps = 0;
    while (attack.m_CurrentState == E_CrystalAttack::STATE::SUCKING_CRYSTAL && steps++ < 2000) StepFixed(1);
    ASSERT_EQ(attack.m_CurrentState, E_CrystalAttack::STATE::SHOOTING);
    EXPECT_TRUE(crystal->m_BeingAimed);
    const EnchantressMoveSettings& s = Enchantress::Settings();
    // Aiming follows the hero until the lock.
    const float lockAt = attack.m_AimTime - s.m_ShootAim.m_LockInTime;
    // The aim timer counts up to m_AimTime, so the lock falls m_LockInTime before its end: an aim
    // of 1.0 s with a lock-in of 0.2 s would lock at 0.8 s. The loop steps once before its first
    // check and stops on the first step past that moment.
    int aimSteps = 0;
    for (StepFixed(1); attack.m_AimTimer <= lockAt && aimSteps < 500; StepFixed(1), ++aimSteps) {
        // A zero direction is the mark of an aim not yet locked.
        EXPECT_FLOAT_EQ(attack.m_ShootDirection.Length(), 0.0f) << "not locked before " << s.m_ShootAim.m_LockInTime << " s to go";
    }
    const engine::Vec3 locked = attack.m_ShootDirection;
    // The slack is one fixed step of 0.02 s plus a little for rounding.
    EXPECT_LE(attack.m_AimTimer, lockAt + 0.021f) << "locked on the first step past the lock time";
    ASSERT_NEAR(locked.Length(), 1.0f, 1e-4f);
    // The hero dashing away after the lock does not change the shot.
    hero->GetObject().SetPosition({500.0f, -100.0f, 0.0f});
    while (crystal && crystal->State() != FloatingCrystal::STATE::SHOOT && steps++ < 4000) StepFixed(1);
    ASSERT_TRUE(crystal);
    // From her starting point the hero has gone from (-64, -100) to (236, 100), nearly the
    // opposite side, so an aim still following him would miss these tolerances by far.
    EXPECT_NEAR(crystal->m_FloatDir.x, locked.x, 1e-5f);
    EXPECT_NEAR(crystal->m_FloatDir.y, locked.y, 1e-5f);
    EXPECT_FLOAT_EQ(crystal->m_FloatSpeed, s.m_ShootCrystal.m_Power);
    EXPECT_EQ(crystal->GetObject().Parent(), nullptr) << "let go of";
    EnchantressArm* arm = attack.m_CurrentArm.Get();
    ASSERT_NE(arm, nullptr);
    // Taken before the recoil delay has run out, so it is the rest point from which the kick is
    // measured.
    const engine::Vec3 atShot = arm->GetObject().LocalPosition();
    const engine::Vec3 back = arm->Direction() * -1.0f;
    // Rounds the delay up to whole steps and adds one: a delay of 0.05 s is 2.5 steps, so 3, and 4
    // are run.
    StepFixed(static_cast<int>(std::ceil(s.m_ShootRecoil.m_Delay / 0.02f)) + 1);
    EXPECT_TRUE(body->GetStateMachine()->IsInState(Enchantress::kThink));
    // The arm kicks back from the shot, then swings home on its own while she thinks.
    EXPECT_EQ(arm->m_CurAsyncState, EnchantressArm::ASYNC_STATE::RECOIL_SHOOT);
    bool returned = false;
    float kick = 0.0f;
    for (int i = 0; i < 1000 && arm->IsAsync(); ++i) {
        const engine::Vec3 d = arm->GetObject().LocalPosition() - atShot;
        // Projects the arm's displacement on the backward direction and keeps the peak, so
        // sideways drift adds nothing: a shift of (-3, 1) with back at (-1, 0) counts as 3.
        kick = std::max(kick, d.x * back.x + d.y * back.y);
        if (arm->m_CurAsyncState == EnchantressArm::ASYNC_STATE::RETURN_SHOOT) returned = true;
        StepFixed(1);
    }
    // Half the set distance is enough; the exact peak is not pinned down.
    EXPECT_GT(kick, 0.5f * s.m_ShootRecoil.m_Distance) << "pushed back along the arm";
    EXPECT_TRUE(returned);
    // Tells an arm that finished its return from a loop that ran out of steps.
    EXPECT_FALSE(arm->IsAsync()) << "home again";
}

// The drop comes with no step after the state change, while she is still sucking the crystal in.
TEST_F(E_CrystalAttackTest, ACrystalLetGoMidSuckDriftsOnHarmlessForAWhile)
{
    body->ChangeState(Enchantress::kCrystalAttack);
    // Copied before the drop, because DropCrystal empties the attack's own handle.
    engine::Handle<FloatingCrystal> crystal = Attack().m_CurrentCrystal;
    ASSERT_TRUE(crystal);
    Attack().DropCrystal();
    EXPECT_EQ(crystal->State(), FloatingCrystal::STATE::FLOAT);
    // The inactive hurt box is what makes the drifting crystal harmless.
    EXPECT_FALSE(crystal->m_HurtBoxes.front()->GetObject().ActiveSelf());
    EXPECT_FALSE(Attack().m_CurrentCrystal);
}

// A captured-boss crystal idling by her head is the one she takes; once shot it flies with its
// boss's attack.
TEST_F(E_CrystalAttackTest, ACapturedBossCrystalSheShootsFliesWithItsBosssAttack)
{
    using TYPE = FloatingCrystal::TYPE;
    CrystalContThreatGenerator& gen = stageObject->AddComponent<CrystalContThreatGenerator>();
    // GetCrystalFromPool is still called on it directly below, so being disabled does not stop it
    // from serving as the pool.
    gen.SetEnabled(false);
    const EnchantressMoveSettings& s = Enchantress::Settings();
    for (TYPE type : {TYPE::SPORE, TYPE::TINKER, TYPE::MOLE, TYPE::HIVE, TYPE::SCRAP}) {
        SCOPED_TRACE(static_cast<int>(type));
        // One body serves all five types, so each round first waits until she thinks again and
        // both arms are ready; the arm that shot last is still recoiling when a round begins.
        for (int i = 0; i < 2000 && !(body->GetStateMachine()->IsInState(Enchantress::kThink) && body->IsArmAbleToAttack(false) &&
                                      body->IsArmAbleToAttack(true));
             ++i) {
            StepFixed(1);
        }
        FloatingCrystal* idle = gen.GetCrystalFromPool();
        ASSERT_NE(idle, nullptr);
        idle->Init(type);
        const engine::Vec3 head = body->m_Head->Position();
        // Within her reach below the head and inside the view.
        const engine::Vec3 view = camera->GetObject().Position();
        // The higher of two points is taken. With the view at y -200 and the head at -180 it is
        // -230, 50 below the head; with the head at -260 it is -260, the view's limit.
        idle->GetObject().SetPosition({view.x + 20.0f, std::max(head.y - 50.0f, view.y - 60.0f), 0.0f});
        engine::Handle<FloatingCrystal> crystal = idle;
        body->ChangeState(Enchantress::kCrystalAttack);
        // No step has run since the state change, so the choice is made on entering the state.
        ASSERT_EQ(Attack().m_CurrentCrystal.Get(), idle) << "the captured boss by her head is chosen";
        int steps = 0;
        while (crystal && crystal->State() != FloatingCrystal::STATE::SHOOT && steps++ < 4000) StepFixed(1);
        ASSERT_TRUE(crystal);
        ASSERT_EQ(crystal->State(), FloatingCrystal::STATE::SHOOT);
        // Each type is known by the members its own attack sets up, read on the very step the
        // crystal turns to SHOOT.
        switch (type) {
        case TYPE::SPORE: EXPECT_EQ(crystal->m_SporeNumBounces, 0); break;
        // The timer starts part of the way in: a delay of 1.0 s and a first throw time of 0.3 s
        // would give 0.7, give or take one step.
        case TYPE::TINKER: EXPECT_NEAR(crystal->m_ThrowSpannerTimer, s.m_TinkerThrowSpannerDelay - s.m_TinkerFirstThrowTime, 0.021f); break;
        case TYPE::MOLE: EXPECT_TRUE(crystal->m_MoleHasDoneUpThrob); break;
        case TYPE::HIVE: EXPECT_TRUE(crystal->m_HiveIsWaitingForOnscreen || crystal->m_HiveIsWaitingForZerarPickup); break;
        case TYPE::SCRAP:
            EXPECT_TRUE(crystal->m_IsDashing || crystal->m_IsReving);
            EXPECT_EQ(crystal->m_ScrapDashTimes, 1);
            break;
        default: break;
        }
        // Its own flight, not a straight line: flown on for a while or until it leaves.
        const engine::Vec3 dir = crystal->m_FloatDir;
        bool changedCourse = false;
        // At most 600 steps, 12 s of flight. The handle is tested again after the step because
        // that step may have removed the crystal.
        for (int i = 0; i < 600 && crystal; ++i) {
            StepFixed(1);
            if (crystal && (std::fabs(crystal->m_FloatDir.x - dir.x) > 1e-3f || std::fabs(crystal->m_FloatDir.y - dir.y) > 1e-3f)) changedCourse = true;
        }
        // The other two types are flown as well, but no change of direction is asked of them.
        if (type == TYPE::SPORE || type == TYPE::HIVE || type == TYPE::SCRAP) {
            EXPECT_TRUE(changedCourse) << "bounced, homed or locked on";
        }
        if (crystal) engine::Destroy(&crystal->GetObject());
        // Runs a frame of no length after the destroy, so the next type starts without the old
        // crystal and without time passing.
        RunFrame(0.0);
    }
}

} // namespace
