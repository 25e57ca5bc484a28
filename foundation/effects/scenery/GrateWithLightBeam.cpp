/*
 * Waits for ActivateLightBeam, then spends its fixed steps first on the optional fade-in and
 * afterwards on the shimmer, adding one mote per step until the limit is reached.
 */
#include "foundation/effects/scenery/GrateWithLightBeam.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/particles/LightBeamDustParticle.hpp"

namespace {
constexpr float kFadeInStep = 0.1f;
constexpr float kShimmer = 0.01f;
constexpr float kShimmerStep = 0.5f;
constexpr float kMoteHalfWidth = 80.0f;
constexpr float kMoteBelow = 200.0f;
constexpr float kMoteAbove = 25.0f;
} // namespace

void GrateWithLightBeam::ActivateLightBeam()
{
    m_DoLightBeam = true;
    if (m_FadeIn) m_Opacity = 0.0f;
}

void GrateWithLightBeam::OnFixedUpdate()
{
    if (!m_DoLightBeam) return;
    if (m_FadeIn && !m_FinishedFadeIn) {
        m_Opacity += kFadeInStep;
        if (m_LightRend) m_LightRend->SetColor({1.0f, 1.0f, 1.0f, m_Opacity});
        // The opacity goes 0.1, 0.2, 0.3, so the fade ends on its third step, and the shimmer
        // takes over from the next.
        if (m_Opacity >= kOpacity) m_FinishedFadeIn = true;
        return;
    }
    // Swings between 0.21 and 0.23, with one wave in about 12.6 steps.
    m_Opacity = kOpacity + kShimmer * std::sin(m_Timer);
    if (m_LightRend) m_LightRend->SetColor({1.0f, 1.0f, 1.0f, m_Opacity});
    m_Timer += kShimmerStep;
    if (m_TotalDust < kMaxDust) MakeMote();
}

void GrateWithLightBeam::MakeMote()
{
    // Leaves before counting, so the dust would still start if templates were added later.
    if (m_LightParticle_prefabs.empty()) {
        if (!m_ReportedNoMotes) engine::Log::Error("'" + GetObject().Name() + "': light beam without mote templates; no dust");
        m_ReportedNoMotes = true;
        return;
    }
    const std::string& name = m_LightParticle_prefabs[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(m_LightParticle_prefabs.size())))];
    const engine::Vec3 p = GetObject().Position();
    const float x = p.x + engine::Random::Range(-kMoteHalfWidth, kMoteHalfWidth);
    const float y = p.y + engine::Random::Range(-kMoteBelow, kMoteAbove);
    // Counted even if the template fails, which limits the beam to 50 tries instead of retrying on
    // every step.
    ++m_TotalDust;
    engine::SceneObject* mote = engine::Templates::TryInstantiate(name, engine::Vec3{x, y, 0.0f});
    if (!mote) return;
    if (LightBeamDustParticle* dust = mote->GetComponent<LightBeamDustParticle>()) dust->m_Level = m_Level;
}
