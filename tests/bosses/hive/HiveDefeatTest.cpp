// The hive boss's ending in the defeat sequence: the partner bug comes in from above the screen,
// takes the display, lifts it and flies off with it; a skip switches the partner off.
#include <gtest/gtest.h>

#include <string>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/framework/DefeatBranchLinks.hpp"
#include "bosses/hive/HiveZirove.hpp"
#include "bosses/hive/ZerarScript.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "levelgen/Level.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace {

using Anim = BossDeathControl::BossAnimation;

// The fixture builds the scene the defeat sequence acts on: a 32 by 24 level, the boss room and
// the partner as its children, and a main camera. Make then adds the controller in the state right
// after the boss's death, and Step drives it until it gives up BossDeathControl::Instance.
class HiveDefeatTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        BossDeathControl::RegisterTemplate();
        HiveZirove::RegisterTemplates();
        engine::SceneObject& levelObject = world.CreateObject("boss level");
        level = &levelObject.AddComponent<Level>();
        level->m_Width = 32;
        level->m_Height = 24;
        engine::SceneObject& bossObject = world.CreateObject("boss", &levelObject);
        room = &bossObject.AddComponent<BossRoomEvents>();
        room->m_Level = level;
        engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.AddComponent<engine::Camera>();
        camera = &cameraObject.AddComponent<CameraController>();
        cameraObject.SetPosition(engine::Vec3{200.0f, -200.0f, -10.0f});
        // The target is the position the object has just been given, so the camera has no distance
        // to cover before the sequence starts.
        camera->SetCameraOnManualTarget({200.0f, -200.0f, -10.0f}, true);
        camera->SetCameraOnTarget();
        engine::SceneObject& z = engine::Templates::Instantiate(ZerarScript::kTemplate, {150.0f, -150.0f, 0.0f}, &levelObject);
        zerar = z.GetComponent<ZerarScript>();
        world.RunPendingStarts();
    }
    void TearDown() override
    {
        // Hooks and time scale are global and outlive the world, so a test that stops in
        // mid-sequence would pass them on to the next one.
        DefeatBranchLinks::Get() = DefeatBranchLinks::Hooks{};
        engine::Time::SetTimeScale(1.0);
    }

    BossDeathControl& Make()
    {
        engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(BossDeathControl::kTemplate),
                                                                        {200.0f, -250.0f, 0.0f}, &level->GetObject());
        // Not an ASSERT: gtest's fatal macros return without a value, which a function returning a
        // reference can't do.
        EXPECT_NE(object, nullptr);
        BossDeathControl* control = object->GetComponent<BossDeathControl>();
        control->UseBranch(Anim::HiveZirove);
        control->m_UsePlayerFall = false;
        control->m_Room = room;
        room->m_DeathObject = object;
        room->m_Defeated = true;
        room->m_Entered = true;
        room->m_DefeatSequenceDone = false;
        zerar->OnDeath();
        return *control;
    }
    void Step(BossDeathControl& c)
    {
        // While the freeze is held in phase 1, only the controller is stepped and the rest of the
        // world stands still; in any other case the whole world takes a fixed step.
        if (c.Phase() == 1 && TimeScaleBypass::IsHeld(BossDeathControl::kFreezeId)) {
            c.FixedUpdateStep();
        } else {
            StepFixed();
        }
    }

    Level* level = nullptr;
    BossRoomEvents* room = nullptr;
    CameraController* camera = nullptr;
    ZerarScript* zerar = nullptr;
};

} // namespace

TEST_F(HiveDefeatTest, ThePartnerComesFromAboveTheScreenLiftsTheDisplayAndCarriesItOff)
{
    BossDeathControl& c = Make();
    float landedY = 0.0f;
    float enteredY = 0.0f;
    float highestWhileCarried = -1e9f;
    bool gems = false, carried = false;
    for (int n = 0; n < 4000 && BossDeathControl::Instance == &c; ++n) {
        if (c.Phase() >= 7 && landedY == 0.0f) landedY = c.GetLandedY();
        const bool carrying = zerar->m_DeathAnimationCarry;
        Step(c);
        // That step may have ended the sequence, so the instance is checked again before c is
        // read.
        if (BossDeathControl::Instance != &c) break;
        // The first step at fly speed 6 before any carrying is the entrance. The height is read
        // after that step, when the partner may already have moved, hence the tolerance of 8
        // below.
        if (!carried && !carrying && zerar->m_FlyToTarget && zerar->m_FlySpeed == 6.0f && enteredY == 0.0f)
            enteredY = zerar->GetObject().Position().y;
        gems = gems || c.m_ShouldStartGemCollect;
        if (zerar->m_DeathAnimationCarry) {
            carried = true;
            if (engine::SceneObject* display = c.m_DisplayTransform.Get())
                highestWhileCarried = std::max(highestWhileCarried, display->Position().y);
        }
    }
    EXPECT_TRUE(gems);
    // Fatal, because without a carry highestWhileCarried is still -1e9 and the height check means
    // nothing.
    ASSERT_TRUE(carried);
    // In from 80 above the top edge of the screen.
    EXPECT_NEAR(enteredY, camera->GetFloatPosition().y + camera->HEIGHT + 80.0f, 8.0f);
    // With a landing at -250, for example, the display has to reach at least -187.
    EXPECT_GE(highestWhileCarried, landedY + 64.0f - 1.0f) << "the display goes up with it";
}

TEST_F(HiveDefeatTest, ASkippedDefeatSwitchesThePartnerOff)
{
    BossDeathControl& c = Make();
    for (int n = 0; n < 400 && c.Phase() < 2; ++n) Step(c);
    c.OnSkip();
    for (int n = 0; n < 600 && BossDeathControl::Instance == &c; ++n) Step(c);
    // Only the partner is read here, as c may be gone once the loop has ended.
    EXPECT_FALSE(zerar->GetObject().ActiveSelf());
}
