#include <gtest/gtest.h>

#include "enemies/air/cannon/DigConstantly.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "stage/StageController.hpp"

// It digs its rectangle on each dig step and keeps reporting digging until three dig steps in a
// row remove nothing.
TEST(DigConstantlyTest, DigsItsRectangleAndStopsDiggingAfterThreeEmptyDigs)
{
    digtest::DirtRoom room;
    ASSERT_TRUE(room.IsDirt(10, 10));
    engine::SceneObject& cameraObject = room.world.CreateObject("Main Camera");
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    camera.SetEnabled(false);   // a view held over the dirt
    camera.WIDTH = 200.0f;
    camera.HEIGHT = 120.0f;
    cameraObject.SetPosition(room.level->GetObject().Position() + digtest::CellCentre(10, 10));
    engine::SceneObject& object = room.world.CreateObject("digger");
    object.SetPosition(room.level->GetObject().Position() + digtest::CellCentre(10, 10));
    DigConstantly& dig = object.AddComponent<DigConstantly>();
    dig.digSize = {16.0f, 16.0f};
    StageController::Instance()->m_CurrentLevel = room.level;   // no tracker: the stage's level
    room.Frame();
    EXPECT_TRUE(dig.IsDigging());
    EXPECT_FALSE(room.IsDirt(10, 10));
    EXPECT_FALSE(room.IsDirt(11, 11)) << "the whole 16 x 16 around it";
    // Its hole is dug: from now on each dig removes nothing.
    for (int empty = 1; empty < DigConstantly::kEmptyDigsToStop; ++empty) {
        room.Frame();
        EXPECT_TRUE(dig.IsDigging()) << empty << " empty digs";
    }
    room.Frame();
    EXPECT_FALSE(dig.IsDigging());
}
