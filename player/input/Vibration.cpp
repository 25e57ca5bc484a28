/*
 * Drives the motors of one library player's controllers, either at a held level or as a short
 * pulse for a source near the camera. OnAwake claims the single instance, fetches the player and
 * loads the pattern texts; without a player the motor calls do nothing. A pulse has to pass the
 * enabled switch and then a gate on GetSpacialDistribution, which measures from the camera.
 */
#include "player/input/Vibration.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {
constexpr int kMotorCount = 4;
constexpr float kPulseGate = 0.1f;   // left² + right² at or below this: too far off screen to feel
} // namespace

void Vibration::OnAwake()
{
    if (m_Instance && m_Instance != this) {
        engine::Destroy(this);
        return;
    }
    m_Instance = this;
    if (engine::InputSystem* input = engine::InputSystem::Current()) m_Player = input->GetPlayer(m_PlayerID);
    LoadVibFiles();
}

void Vibration::LoadVibFiles()
{
    m_VibLookup.clear();
    for (const std::string& file : m_VibFiles) {
        std::optional<engine::TextAsset> asset = engine::Assets::LoadText(file);
        if (!asset) {
            engine::Log::Error("Vibration: rumble file \"" + file + "\" cannot be read; left out");
            continue;
        }
        m_VibLookup[asset->name] = std::move(asset->text);   // a later file of the same name wins
    }
}

void Vibration::OnDestroy()
{
    // A duplicate that removed itself must not clear the pointer to the first one.
    if (m_Instance == this) m_Instance = nullptr;
}

void Vibration::StopAllVibration()
{
    if (m_Player) m_Player->StopVibration();
}

void Vibration::Vibrate(float amplitude)
{
    if (!m_Player) return;
    for (int motor = 0; motor < kMotorCount; ++motor) m_Player->SetVibration(motor, amplitude);
}

void Vibration::Vibrate(const VibrationObject& vib_obj)
{
    VibrateParams(vib_obj.m_SourceX, vib_obj.m_MaxAmplitude, vib_obj.m_Duration);
}

void Vibration::VibrateParams(float x_pos, float amp, float duration)
{
    if (!m_IsEnabled) return;
    const auto [left, right] = GetSpacialDistribution(x_pos);
    // Inside the band the sum stays above 0.28, so it is the (0, 0) from beyond the band that
    // stops here.
    if (left * left + right * right <= kPulseGate) return;
    if (!m_Player) return;
    // The distribution gates the pulse; both motors run at the full level.
    m_Player->SetVibration(0, amp, duration);
    m_Player->SetVibration(1, amp, duration);
}

std::pair<float, float> Vibration::GetSpacialDistribution(float xPos)
{
    const float r = m_ScreenMinMax;
    const float d = xPos - CameraX();
    // Beyond the band on either side: a source far left would otherwise pass the gate.
    if (std::fabs(d) > r) return {0.0f, 0.0f};
    // t runs from 0 at the band's left edge to 1 at its right. With r = 200 and d = 100, t is
    // 0.75, right 0.5625 and left about 0.19.
    const float t = (r + d) / (2.0f * r);
    const float right = std::min(t * t, 1.0f);
    const float left = std::min((1.0f - right) * (1.0f - right), 1.0f);
    return {left, right};
}

float Vibration::CameraX()
{
    // The camera is looked up again as long as the handle is empty; with no camera the band is
    // centred on x = 0.
    if (!m_CameraObj) {
        if (CameraController* camera = CameraController::Instance()) m_CameraObj = engine::MakeHandle(&camera->GetObject());
    }
    const engine::SceneObject* camera = m_CameraObj.Get();
    return camera ? camera->Position().x : 0.0f;
}
