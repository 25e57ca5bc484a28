/*
 * Sets the vertical mirror on a camera when enabled and clears it when disabled, keeping the
 * camera it looked up so both act on the same one.
 */
#include "foundation/camera/MirrorCamera.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"

void MirrorCamera::OnEnable()
{
    if (!mainCamera) mainCamera = GetObject().GetComponent<engine::Camera>();
    if (!mainCamera) {
        engine::Log::Warning("mirror camera on '" + GetObject().Name() + "' finds no camera; nothing is flipped");
        return;
    }
    mainCamera->SetMirrorY(true);
}

void MirrorCamera::OnDisable()
{
    if (mainCamera) mainCamera->SetMirrorY(false);
}
