// The castle's rising background layers (travel and wrap, the camera's fall, the tremors, the
// cutscene's stop) and the drill machine's flying screw, on a headless world.
#include <gtest/gtest.h>

#include <string>

#include "bosses/ridur/DKCastleBackgroundRise.hpp"
#include "bosses/ridur/DK_RidurScrew.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "levelgen/background/BackgroundElement.hpp"
#include "levelgen/background/BackgroundElementGenerator.hpp"
#include "stage/StageController.hpp"

namespace {

// Fixture for layers and the screw. Layers hang under a parent because the tremor is played by a
// Shake above them, while the layer's own local position holds its travel; destroying the parent
// removes both.
class CastleRiseTest : public engine::test::WorldTest {
protected:
    CameraController& MakeCamera()
    {
        engine::SceneObject& o = world.CreateObject("Main Camera");
        o.AddComponent<engine::Camera>();
        return o.AddComponent<CameraController>();
    }
    // A layer under a parent that may carry the castle's Shake.
    DKCastleBackgroundRise& MakeLayer(engine::Vec2 vel, engine::Vec2 size, bool speedAdjustment, bool shake, bool parentShake)
    {
        engine::SceneObject& parent = world.CreateObject("castle shake");
        if (parentShake) parent.AddComponent<Shake>().SetScaledTime(true);
        engine::SceneObject& layer = world.CreateObject("castle rise", &parent);
        layer.SetLocalPosition({0.0f, 0.0f, 0.0f});
        DKCastleBackgroundRise& rise = layer.AddComponent<DKCastleBackgroundRise>();
        rise.vel = vel;
        rise.size = size;
        rise.m_SpeedAdjustment = speedAdjustment;
        rise.m_Shake = shake;
        // The tremor subscription follows the flag set after the component was made.
        rise.SetEnabled(false);
        rise.SetEnabled(true);
        return rise;
    }
};

TEST_F(CastleRiseTest, ALayerRisesFasterWhileTheCameraFallsAndJumpsBackPastItsTravel)
{
    CameraController& camera = MakeCamera();
    struct Case {
        const char* what;
        engine::Vec2 vel;
        float yMove;
        bool speedAdjustment;
        int steps;
        float y;   // local y after the steps
    };
    // The travel is 10 in every row. At 1 a step the tenth step lands on 10 and stays, and the
    // eleventh passes it and returns to 0; the same holds downwards. With the camera falling 7, a
    // layer of speed 0.5 gains 2 a step, so three steps give 3 * 2.5 = 7.5 instead of 1.5.
    const Case cases[] = {
        {"steady rise", {0.0f, 1.0f}, 0.0f, false, 5, 5.0f},
        {"at the travel, not past it", {0.0f, 1.0f}, 0.0f, false, 10, 10.0f},
        {"past the travel: back to the start", {0.0f, 1.0f}, 0.0f, false, 11, 0.0f},
        {"pushed past it below", {0.0f, -1.0f}, 0.0f, false, 11, 0.0f},
        {"camera falling 7: 2 more a step", {0.0f, 0.5f}, -7.0f, true, 3, 7.5f},
        {"camera falling, no speed adjustment", {0.0f, 0.5f}, -7.0f, false, 3, 1.5f},
        {"camera rising changes nothing", {0.0f, 0.5f}, 7.0f, true, 3, 1.5f},
        {"no vertical speed: stays put", {0.0f, 0.0f}, -7.0f, true, 20, 0.0f},
        {"sideways speed moves it along", {1.0f, 0.5f}, 0.0f, false, 4, 2.0f},
    };
    for (const Case& k : cases) {
        DKCastleBackgroundRise& rise = MakeLayer(k.vel, {0.0f, 10.0f}, k.speedAdjustment, false, false);
        for (int i = 0; i < k.steps; ++i) {
            // The layer is stepped directly and the world is not, so nothing but this call sets
            // the camera's move that the layer reads.
            camera.SetY_Move(k.yMove);
            rise.Step();
        }
        const engine::Vec3 p = rise.GetObject().LocalPosition();
        EXPECT_NEAR(p.y, k.y, 1e-4f) << k.what;
        // Only the last row has sideways speed, so x is 1 * 4 = 4 there and 0 in the others.
        EXPECT_NEAR(p.x, k.vel.y == 0.0f || k.steps == 11 ? 0.0f : k.vel.x * static_cast<float>(k.steps), 1e-4f) << k.what;
        // The layer goes with its parent, and the step lets the removal finish before the next row
        // builds its own pair.
        engine::Destroy(rise.GetObject().Parent());
        StepFixed();
    }
}

TEST_F(CastleRiseTest, OnlyShakingLayersTakeTheTremorsAndAStoppedLayerTakesNothing)
{
    struct Case {
        const char* what;
        bool shake;
        bool parentShake;
        bool stopFirst;
        bool shaken;        // the parent's Shake runs after a tremor
        bool joltedDown;    // the step is lowered by the shake
        int missingLogs;
    };
    const Case cases[] = {
        {"shaking layer", true, true, false, true, true, 0},
        {"layer without the flag", false, true, false, false, false, 0},
        {"flag but no Shake above", true, false, false, false, false, 1},
        {"stopped by the cutscene", true, true, true, false, false, 0},
    };
    for (const Case& k : cases) {
        engine::LogCapture log;
        // A travel of 1000 keeps the wrap out of the way, so the single step measured below is 0.5
        // plus whatever the shake adds.
        DKCastleBackgroundRise& rise = MakeLayer({0.0f, 0.5f}, {0.0f, 1000.0f}, false, k.shake, k.parentShake);
        // The stop comes before the tremors: it disables the layer, and a disabled layer must
        // neither start its parent's Shake nor move.
        if (k.stopFirst) BackgroundElement::StopDKCastleBackgroundEvent().Invoke();
        EXPECT_EQ(rise.IsEnabled(), !k.stopFirst) << k.what;
        StageController::OnDKCastleShakeEvent.Invoke(6.0f);
        // The second tremor is there for the log count: a layer with no Shake above it reports
        // that once, not for each tremor.
        StageController::OnDKCastleShakeEvent.Invoke(6.0f);
        const Shake* shake = rise.GetObject().Parent()->GetComponent<Shake>();
        // The parent may have no Shake at all, which counts as not shaken. In the row without the
        // flag the Shake exists but must stay still.
        EXPECT_EQ(shake && shake->IsShaking(), k.shaken) << k.what;
        const float before = rise.GetObject().LocalPosition().y;
        StepFixed();   // the world's step: a stopped layer is not stepped
        const float moved = rise.GetObject().LocalPosition().y - before;
        if (k.stopFirst) {
            EXPECT_FLOAT_EQ(moved, 0.0f) << k.what << ": stands still";
        } else if (k.joltedDown) {
            // With an amplitude of 6 the pull is 6 / -2.8, about -2.1, making the step about -1.6.
            // The bound of -0.5 leaves room for a shake that has already weakened.
            EXPECT_LT(moved, 0.5f - 1.0f) << k.what << ": the tremor's amplitude over -2.8 pulls it down";
        } else {
            EXPECT_FLOAT_EQ(moved, 0.5f) << k.what;
        }
        EXPECT_EQ(log.Count("has no Shake above it"), k.missingLogs) << k.what << ": logged once";
        // The tremor and stop events are shared by all layers, so one left alive here would also
        // answer the next row's events.
        engine::Destroy(rise.GetObject().Parent());
        StepFixed();
    }
}

// The element built from values is a chain of three: the root, a "castle shake" child with the
// Shake, and under it the "castle rise" layer that moves and draws.
TEST_F(CastleRiseTest, ACastleElementWithARiseCarriesItsLayerUnderAShakeAndHandsItItsPicture)
{
    // This makes the "rise" key known as an element part, ahead of the template whose values use
    // it.
    DKCastleBackgroundRise::RegisterElementPart();
    // Pairs are given as x then y, so [0, 96] is a vertical travel of 96 and [0, 0.3] a rise of
    // 0.3 a step.
    const engine::Value values = *engine::Value::Parse(
        R"({"name": "castle rise test element", "rise": {"size": [0, 96], "vel": [0, 0.3], "speedAdjustment": true, "shake": true}})");
    BackgroundElementGenerator::RegisterElementTemplate("castle rise test element", values);
    engine::SceneObject* element = engine::Templates::TryInstantiate("castle rise test element", {});
    ASSERT_NE(element, nullptr);
    engine::SceneObject* shaken = element->FindChild("castle shake");
    ASSERT_NE(shaken, nullptr);
    EXPECT_NE(shaken->GetComponent<Shake>(), nullptr);
    engine::SceneObject* layer = shaken->FindChild("castle rise");
    ASSERT_NE(layer, nullptr);
    const DKCastleBackgroundRise* rise = layer->GetComponent<DKCastleBackgroundRise>();
    ASSERT_NE(rise, nullptr);
    EXPECT_FLOAT_EQ(rise->size.y, 96.0f);
    EXPECT_FLOAT_EQ(rise->vel.y, 0.3f);
    EXPECT_TRUE(rise->m_SpeedAdjustment);
    EXPECT_TRUE(rise->m_Shake);
    // If the root kept drawing, a still copy of the picture would show along with the rising one.
    EXPECT_FALSE(element->GetComponent<engine::SpriteRenderer>()->IsEnabled()) << "the layer shows the picture, not the root";
    EXPECT_NE(layer->GetComponent<engine::SpriteRenderer>(), nullptr);
    engine::Destroy(element);
    StepFixed();
}

TEST_F(CastleRiseTest, TheScrewLeavesAMovingParentFliesOnItsOwnAndGoesOffScreen)
{
    DK_RidurScrew::RegisterTemplate();
    MakeCamera();
    engine::SceneObject& machine = world.CreateObject("drill machine");
    auto& machineBody = machine.AddComponent<engine::Rigidbody>();
    machineBody.SetGravityScale(0.0f);
    // The machine moves left and is tilted so that an inherited velocity or rotation would show up
    // in the checks below.
    machineBody.SetVelocity({-200.0f, 0.0f});
    machine.SetLocalRotation(30.0f);
    // Made inactive because activation is what launches it: it must first be attached and placed
    // on the machine.
    engine::SceneObject* screw = engine::Templates::TryInstantiateInactive(std::string(DK_RidurScrew::kTemplate));
    ASSERT_NE(screw, nullptr);
    screw->SetParent(&machine, false);
    screw->SetLocalPosition({4.0f, 0.0f, 0.0f});
    // The inactive screw is carried along by its parent, about 200 * 0.02 * 3 = 12 units left, so
    // its world position differs from where it was attached.
    StepFixed(3);
    const engine::Vec3 at = screw->Position();
    screw->SetActive(true);
    EXPECT_EQ(screw->Parent(), nullptr) << "detached at once";
    EXPECT_FLOAT_EQ(screw->Position().x, at.x) << "where it was in the world";
    EXPECT_FLOAT_EQ(screw->LocalRotation(), 0.0f);
    const engine::Vec2 v = screw->GetComponent<engine::Rigidbody>()->Velocity();
    // The full 350 shows that the machine's -200 is not added, which would give 150.
    EXPECT_FLOAT_EQ(v.x, 350.0f);
    EXPECT_FLOAT_EQ(v.y, 175.0f);
    EXPECT_NE(screw->GetComponent<RemoveOutOfScreen>(), nullptr);
    // The screw removes itself later, so the last check asks the handle and not the raw pointer.
    const engine::Handle<engine::SceneObject> handle = screw;
    StepFixed();
    EXPECT_GT(screw->Position().x, at.x) << "flying right on its own, not with the machine";
    // With no dust in the pool it makes no puff and nothing breaks; off screen it goes.
    EXPECT_EQ(screw->GetComponent<DK_RidurScrew>()->m_DustMade, 0);
    // At 350 a second, 300 steps of 0.02 s would carry it some 2100 units, far outside the view.
    StepFixed(300);
    EXPECT_EQ(handle.Get(), nullptr) << "removed once it left the view";
}

} // namespace
