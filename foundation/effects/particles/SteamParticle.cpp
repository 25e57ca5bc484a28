/*
 * Lowers the speed, then rises by it; 1.8 reaches the 0.8 floor in 67 steps.
 */
#include "foundation/effects/particles/SteamParticle.hpp"

#include <algorithm>

void SteamParticle::OnFixedUpdate()
{
    m_Speed = std::max(m_Speed - kSlowdown, kMinSpeed);
    GetObject().Translate(engine::Vec3{0.0f, m_Speed, 0.0f});
}
