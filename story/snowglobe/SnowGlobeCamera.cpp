/*
 * Copies the main camera object's position every late update, and stays put while no
 * CameraController exists.
 */
#include "story/snowglobe/SnowGlobeCamera.hpp"

#include "foundation/camera/CameraController.hpp"

void SnowGlobeCamera::OnLateUpdate()
{
    if (const CameraController* main = CameraController::Instance()) GetObject().SetPosition(main->GetObject().Position());
}
