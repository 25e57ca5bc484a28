/*
 * Moves a thrown anchor by a fixed step from the direction and vertical speed set in Init, then
 * deactivates it below the camera's lower edge.
 */
#include "enemies/ground/guards/Anchor.hpp"

#include "foundation/camera/CameraController.hpp"

void Anchor::Init(int direction)
{
    m_Direction = direction < 0 ? -1 : 1;
    m_Vel.y += m_Force.y;
}

void Anchor::OnFixedUpdate()
{
    m_Vel.x = m_Force.x * static_cast<float>(m_Direction);
    GetObject().SetPosition(GetObject().Position() + m_Vel);
    const CameraController* camera = CameraController::Instance();
    if (camera && GetObject().Position().y < camera->GetScreenBottom() - kBelowViewMargin) GetObject().SetActive(false);
}
