/*
 * Checks when a player left outside the camera's view is put in a bubble: the handler must be
 * active, the off-screen count must reach 80 steps in a row, and the player must be on the ground.
 * The tests pin the hero's body at a point measured from the camera's right edge and read the
 * handler's count and bubble state.
 */
#include <gtest/gtest.h>

#include "HeroTestSupport.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/MultiplayerOnScreenHandler.hpp"

namespace {
// A grounded second player parked beyond the right edge of a still camera.
class MultiplayerOnScreenHandlerTest : public herotest::HeroTest {
protected:
    CameraController* camera = nullptr;

    MultiplayerOnScreenHandlerTest()
    {
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        engine::SceneObject& o = world.CreateObject("Main Camera");
        o.AddComponent<engine::Camera>();
        camera = &o.AddComponent<CameraController>();
        camera->ResetCamera();
    }
    ~MultiplayerOnScreenHandlerTest() override { engine::Camera::SetTargetScreenSizeOverride(std::nullopt); }

    // Keeps the hero where it is (just beyond the edge) for the given steps.
    void HoldAt(Player& p, engine::Vec2 at, int steps)
    {
        // The position is written again before every step, so whatever the hero moved during the
        // last one does not add up and bring it back into view.
        for (int i = 0; i < steps; ++i) {
            p.Body()->SetPosition(at);
            StepFixed();
        }
    }
};

TEST_F(MultiplayerOnScreenHandlerTest, AGroundedPlayerOffScreenForEightyStepsIsBubbled)
{
    Player& p = MakeHero();
    Settle();
    MultiplayerOnScreenHandler& handler = *p.MultiplayerHandler();
    const engine::Vec2 beyond{camera->GetScreenRight() + 12.0f, p.Position().y};
    HoldAt(p, beyond, 100);
    EXPECT_FALSE(handler.BubbleActive()) << "off until both players exist";
    EXPECT_EQ(handler.m_OffScreenCount, 0);

    handler.m_Active = true;
    // One step short of the limit, to fix the exact step at which the bubble comes.
    HoldAt(p, beyond, 79);
    EXPECT_EQ(handler.m_OffScreenCount, 79);
    EXPECT_FALSE(handler.BubbleActive());
    HoldAt(p, {camera->GetScreenRight() - 40.0f, beyond.y}, 1);
    EXPECT_EQ(handler.m_OffScreenCount, 0) << "one step on screen starts the count again";
    // A full 80 steps are needed again after the reset.
    HoldAt(p, beyond, 80);
    EXPECT_TRUE(handler.BubbleActive());
    EXPECT_FALSE(p.Colliders()->ActiveSelf()) << "out of play";
    EXPECT_TRUE(p.Body()->IsKinematic());
}

TEST_F(MultiplayerOnScreenHandlerTest, APlayerInTheAirIsNeverBubbled)
{
    Player& p = MakeHero({0.0f, 300.0f});
    MultiplayerOnScreenHandler& handler = *p.MultiplayerHandler();
    handler.m_Active = true;
    // Well past 80 steps, held 300 above the floor. The count still climbs in the air, so it is
    // the missing ground that holds the bubble back.
    HoldAt(p, {camera->GetScreenRight() + 200.0f, 300.0f}, 120);
    EXPECT_GE(handler.m_OffScreenCount, 100);
    EXPECT_FALSE(handler.BubbleActive());
}
} // namespace
