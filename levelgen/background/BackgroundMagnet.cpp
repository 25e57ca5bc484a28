/*
 * Each fixed step outside a pause moves the magnet 0.5 along x towards the current target, and
 * reaching it starts the pause and swaps targets.
 */
#include "levelgen/background/BackgroundMagnet.hpp"

namespace {
constexpr float kSpeed = 0.5f;   // units per step
} // namespace

void BackgroundMagnet::OnStart()
{
    m_CurrentTarget = m_Random.Next(0, 2) == 0 ? m_Target1 : m_Target2;
}

void BackgroundMagnet::OnFixedUpdate()
{
    if (m_PausedTimer >= 1) {
        --m_PausedTimer;
        return;
    }
    const engine::SceneObject* target = m_CurrentTarget.Get();
    if (!target) return;
    engine::SceneObject& magnet = GetObject();
    const float targetX = target->Position().x;
    const bool right = magnet.Position().x < targetX;
    magnet.Translate(engine::Vec3{right ? kSpeed : -kSpeed, 0.0f, 0.0f});
    const float x = magnet.Position().x;
    // The side is taken before the move, so crossing counts as arrival: from 9.8 towards 10 the
    // magnet rests at 10.3, without snapping back.
    if ((right && x >= targetX) || (!right && x <= targetX)) {
        m_PausedTimer = kPauseFrames;
        m_CurrentTarget = m_CurrentTarget.Get() == m_Target1.Get() ? m_Target2 : m_Target1;
    }
}
