/*
 * Moves a cog up until it runs out of speed, holds it briefly and then collects it. OnStart gives
 * the speed, OnFixedUpdate watches for the top and counts the hold down, and CollectGear hands
 * over to the counter and destroys the object.
 */
#include "items/capsule/AutoGear.hpp"

#include <algorithm>

#include "engine/physics/Rigidbody.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/capsule/CapsuleEffect.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/ItemsLinks.hpp"
#include "items/money/RunEconomy.hpp"
#include "stage/StageController.hpp"

void AutoGear::OnStart()
{
    m_Body = GetObject().GetComponent<engine::Rigidbody>();
    m_VelocityY = kRiseSpeed;
    if (m_Body) m_Body->SetVelocity({0.0f, kRiseSpeed});
    SetSpriteFlash(GetObject(), engine::Color::White(), m_Intensity);
}

void AutoGear::OnFixedUpdate()
{
    if (!m_Stopped) {
        if (m_Body) {
            m_VelocityY = m_Body->Velocity().y;
        } else {
            // Without a body it rises and slows on its own.
            engine::Vec3 p = GetObject().Position();
            p.y += m_VelocityY * 0.02f;
            GetObject().SetPosition(p);
            // Loses about 3.14 of speed per step, so from 180 it stops after 58 steps, some 105
            // units up.
            m_VelocityY -= 9.81f * kGravityScale * 0.02f;
        }
    }
    // Once it stops rising it holds.
    if (m_Stopped || m_VelocityY <= 0.0f) {
        if (!m_Stopped && m_Body) {
            m_Body->SetVelocity({});
            // Keeps gravity from pulling the cog down again during the hold.
            m_Body->SetKinematic(true);
        }
        m_Stopped = true;
        m_VelocityY = 0.0f;
        // The stopping step counts too: 10 becomes 9 at once, the flash comes at 5 and the cog is
        // collected at 0.
        --m_HoldCount;
        if (m_HoldCount == 5) {
            m_Intensity = 1.0f;
            m_FlashedAt = m_HoldCount;
            SetSpriteFlash(GetObject(), engine::Color::White(), m_Intensity);
        }
        if (m_HoldCount <= 0) {
            CollectGear();
            return;
        }
    }
    // The starting flash fades over about 20 steps of the rise. The second, at 5, is below this
    // limit and stays full.
    if (m_HoldCount >= 6 && m_Intensity > 0.0f) {
        m_Intensity = std::max(0.0f, m_Intensity - 0.05f);
        SetSpriteFlash(GetObject(), engine::Color::White(), m_Intensity);
    }
}

void AutoGear::CollectGear()
{
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
    const engine::Vec3 at = GetObject().Position();
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->StartCogAddingSequence({at.x - c.x, at.y - c.y, 0.0f}, m_ProgressionIndex);
    if (StageController* stage = StageController::Instance()) ++stage->m_TotalGearsCollectedInStage;
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("gear pickup", 1.0f);
    engine::Destroy(&GetObject());
}
