/*
 * Eases the tentacle between a shown and a hidden height that are both defined relative to the
 * camera. The move type picks the target and the pin methods pick the parent. The target is
 * recomputed in the current parent's space on each unpaused step, so it stays tied to the view
 * even while the tentacle hangs from the moving body.
 */
#include "bosses/enchantress/body/EnchantressForegroundTentacle.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {
constexpr float kTentacleDepth = 10.0f;
}

void EnchantressForegroundTentacle::OnStart()
{
    const CameraController* cam = CameraController::Instance();
    if (!cam) return;
    // Parent first: the position set below is local and is meant relative to the camera.
    PinToCamera();
    const float x = m_Side == EnchantressArm::Side::LEFT ? -cam->WIDTH : cam->WIDTH;
    GetObject().SetLocalPosition(engine::Vec3{x, -cam->HEIGHT - height, kTentacleDepth});
}

void EnchantressForegroundTentacle::OnFixedUpdate()
{
    const Enchantress* body = m_Enchantress.Get();
    if (body && body->Paused) return;
    if (curMoveType == MOVE_TYPE::IN) UpdateIn();
    else UpdateOut();
}

void EnchantressForegroundTentacle::UpdateIn() { LerpLocalHeight(GetLocalYFromMoveType(MOVE_TYPE::IN), Enchantress::Settings().m_FGInSpeed); }
void EnchantressForegroundTentacle::UpdateOut() { LerpLocalHeight(GetLocalYFromMoveType(MOVE_TYPE::OUT), Enchantress::Settings().m_FGOutSpeed); }

void EnchantressForegroundTentacle::PinToCamera()
{
    if (CameraController* cam = CameraController::Instance()) GetObject().SetParent(&cam->GetObject(), true);
}

void EnchantressForegroundTentacle::PinToEnchantress(float maxLocalY)
{
    m_maxLocalY = maxLocalY;
    if (Enchantress* body = m_Enchantress.Get()) GetObject().SetParent(&body->GetObject(), true);
}

EnchantressForegroundTentacle::PARENT_TYPE EnchantressForegroundTentacle::GetParentType() const
{
    const CameraController* cam = CameraController::Instance();
    // Any parent other than the camera is reported as the enchantress, also when there is no
    // camera.
    return cam && GetObject().Parent() == &cam->GetObject() ? PARENT_TYPE::CAMERA : PARENT_TYPE::ENCHANTRESS;
}

float EnchantressForegroundTentacle::GetLocalYFromMoveType(MOVE_TYPE moveType) const
{
    const CameraController* cam = CameraController::Instance();
    const float h = cam ? cam->HEIGHT : 0.0f;
    return GetLocalYFromCamOffset(moveType == MOVE_TYPE::IN ? -h : -h - height);
}

float EnchantressForegroundTentacle::GetLocalYFromCamOffset(float camOffsetY) const
{
    const CameraController* cam = CameraController::Instance();
    const float camY = cam ? cam->GetObject().Position().y : 0.0f;
    float parentY = camY;
    if (GetParentType() == PARENT_TYPE::ENCHANTRESS) {
        const Enchantress* body = m_Enchantress.Get();
        parentY = body ? body->GetObject().Position().y : 0.0f;
    }
    // With the camera at y 200, the body at 150 and an offset of -90, the result is -40. Under the
    // camera its own y cancels out and the offset remains.
    return camY + camOffsetY - parentY;
}

void EnchantressForegroundTentacle::LerpLocalHeight(float localY, float p)
{
    engine::Vec3 at = GetObject().LocalPosition();
    // Covers a fraction of the remaining distance: from 0 towards -40 with p 0.25, the steps reach
    // -10, then -17.5. The approach keeps slowing down, which is why IsAtTarget takes a threshold.
    at.y += (localY - at.y) * std::clamp(p, 0.0f, 1.0f);
    if (GetParentType() == PARENT_TYPE::ENCHANTRESS && at.y > m_maxLocalY) at.y = m_maxLocalY;
    GetObject().SetLocalPosition(at);
}

bool EnchantressForegroundTentacle::IsAtTarget(float thresh) const
{
    return std::fabs(GetObject().LocalPosition().y - GetLocalYFromMoveType(curMoveType)) < thresh;
}
