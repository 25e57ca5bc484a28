// "CrystalAttack": with no idle crystal near her head she fetches one, sucks it into the nearer
// free hand, aims it at the hero and locks the aim a moment before the shot, then thinks again.
#include <gtest/gtest.h>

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

class E_CrystalAttackTest : public engine::test::WorldTest {
protected:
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
        heroObject.SetPosition({200.0f, -300.0f, 0.0f});
        engine::SceneObject& o = engine::Templates::Instantiate(Enchantress::kTemplate, {264.0f, -200.0f, 0.0f});
        body = o.GetComponent<Enchantress>();
        RunFrame(0.02);
        StepFixed(3);   // the arms take their defaults
    }
    E_CrystalAttack& Attack() { return *dynamic_cast<E_CrystalAttack*>(body->GetStateMachine()->GetState(Enchantress::kCrystalAttack)); }

    CameraController* camera = nullptr;
    engine::SceneObject* stageObject = nullptr;
    StageController* stage = nullptr;
    Player* hero = nullptr;
    Enchantress* body = nullptr;
};

TEST_F(E_CrystalAttackTest, TheAimLocksBeforeTheShotAndTheShotFliesAlongTheLock)
{
    ASSERT_TRUE(body->AnyArmAbleToAttack());
    body->ChangeState(Enchantress::kCrystalAttack);
    ASSERT_TRUE(body->GetStateMachine()->IsInState(Enchantress::kCrystalAttack));
    E_CrystalAttack& attack = Attack();
    engine::Handle<FloatingCrystal> crystal = attack.m_CurrentCrystal;
    ASSERT_TRUE(crystal) << "a crystal fetched from the pool";
    ASSERT_NE(CrystalContThreatGenerator::Instance(), nullptr);
    EXPECT_EQ(crystal->State(), FloatingCrystal::STATE::CUSTOM);
    // Fetched from above the view.
    EXPECT_GT(crystal->GetObject().Position().y, camera->GetScreenTop());
    int steps = 0;
    while (attack.m_CurrentState == E_CrystalAttack::STATE::SUCKING_CRYSTAL && steps++ < 2000) StepFixed(1);
    ASSERT_EQ(attack.m_CurrentState, E_CrystalAttack::STATE::SHOOTING);
    EXPECT_TRUE(crystal->m_BeingAimed);
    const EnchantressMoveSettings& s = Enchantress::Settings();
    // Aiming follows the hero until the lock.
    const float lockAt = attack.m_AimTime - s.m_ShootAim.m_LockInTime;
    int aimSteps = 0;
    for (StepFixed(1); attack.m_AimTimer <= lockAt && aimSteps < 500; StepFixed(1), ++aimSteps) {
        EXPECT_FLOAT_EQ(attack.m_ShootDirection.Length(), 0.0f) << "not locked before " << s.m_ShootAim.m_LockInTime << " s to go";
    }
    const engine::Vec3 locked = attack.m_ShootDirection;
    EXPECT_LE(attack.m_AimTimer, lockAt + 0.021f) << "locked on the first step past the lock time";
    ASSERT_NEAR(locked.Length(), 1.0f, 1e-4f);
    // The hero dashing away after the lock does not change the shot.
    hero->GetObject().SetPosition({500.0f, -100.0f, 0.0f});
    while (crystal && crystal->State() != FloatingCrystal::STATE::SHOOT && steps++ < 4000) StepFixed(1);
    ASSERT_TRUE(crystal);
    EXPECT_NEAR(crystal->m_FloatDir.x, locked.x, 1e-5f);
    EXPECT_NEAR(crystal->m_FloatDir.y, locked.y, 1e-5f);
    EXPECT_FLOAT_EQ(crystal->m_FloatSpeed, s.m_ShootCrystal.m_Power);
    EXPECT_EQ(crystal->GetObject().Parent(), nullptr) << "let go of";
    EnchantressArm* arm = attack.m_CurrentArm.Get();
    ASSERT_NE(arm, nullptr);
    const engine::Vec3 atShot = arm->GetObject().LocalPosition();
    const engine::Vec3 back = arm->Direction() * -1.0f;
    StepFixed(static_cast<int>(std::ceil(s.m_ShootRecoil.m_Delay / 0.02f)) + 1);
    EXPECT_TRUE(body->GetStateMachine()->IsInState(Enchantress::kThink));
    // The arm kicks back from the shot, then swings home on its own while she thinks.
    EXPECT_EQ(arm->m_CurAsyncState, EnchantressArm::ASYNC_STATE::RECOIL_SHOOT);
    bool returned = false;
    float kick = 0.0f;
    for (int i = 0; i < 1000 && arm->IsAsync(); ++i) {
        const engine::Vec3 d = arm->GetObject().LocalPosition() - atShot;
        kick = std::max(kick, d.x * back.x + d.y * back.y);
        if (arm->m_CurAsyncState == EnchantressArm::ASYNC_STATE::RETURN_SHOOT) returned = true;
        StepFixed(1);
    }
    EXPECT_GT(kick, 0.5f * s.m_ShootRecoil.m_Distance) << "pushed back along the arm";
    EXPECT_TRUE(returned);
    EXPECT_FALSE(arm->IsAsync()) << "home again";
}

TEST_F(E_CrystalAttackTest, ACrystalLetGoMidSuckDriftsOnHarmlessForAWhile)
{
    body->ChangeState(Enchantress::kCrystalAttack);
    engine::Handle<FloatingCrystal> crystal = Attack().m_CurrentCrystal;
    ASSERT_TRUE(crystal);
    Attack().DropCrystal();
    EXPECT_EQ(crystal->State(), FloatingCrystal::STATE::FLOAT);
    EXPECT_FALSE(crystal->m_HurtBoxes.front()->GetObject().ActiveSelf());
    EXPECT_FALSE(Attack().m_CurrentCrystal);
}

} // namespace
