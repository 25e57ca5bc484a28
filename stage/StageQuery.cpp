/*
 * Looks up StageController::Instance() anew on each call and caches nothing; a stage whose
 * m_Camera is unset also falls through to the shared camera.
 */
#include "stage/StageQuery.hpp"

#include "foundation/camera/CameraController.hpp"
#include "stage/StageController.hpp"

namespace StageQuery {
CameraController* Camera()
{
    StageController* stage = StageController::Instance();
    if (stage && stage->m_Camera) return stage->m_Camera;
    return CameraController::Instance();
}

Level* CurrentLevel()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}
} // namespace StageQuery
