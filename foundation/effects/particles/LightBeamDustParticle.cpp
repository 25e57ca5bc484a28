/*
 * Moves a mote by a step clock while a routine sets its opacity from contact with light.
 * OnTriggerStay zeroes a counter that OnFixedUpdate raises, and Glow reads it through InLight.
 * Movement and glow run only while the mote's level is current; leaving stops the routine, and
 * coming back starts it afresh from zero opacity.
 */
#include "foundation/effects/particles/LightBeamDustParticle.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/links/EffectsLinks.hpp"
#include "foundation/links/StageLink.hpp"

namespace {
constexpr float kLoopRadius = 30.0f;
constexpr float kLoopPeriodX = 100.0f;
constexpr float kLoopPeriodY = 130.0f;
constexpr float kGlowFull = 0.5f;
constexpr float kRise = 0.1f;
constexpr float kFade = 0.25f;
constexpr float kTwinklePeriod = 20.0f;
} // namespace

void LightBeamDustParticle::OnEnable()
{
    m_Timer = engine::Random::Range(0.0f, 1000.0f);
    opacity = 0.0f;
}

void LightBeamDustParticle::OnStart()
{
    if (!m_Sr) m_Sr = GetObject().GetComponent<engine::SpriteRenderer>();
    m_MainCor = StartRoutine(Glow());
}

bool LightBeamDustParticle::AltarDoorOpen() const
{
    const engine::SceneObject* altar = m_Altar.Get();
    // A mote without an altar counts as having an open door.
    return !altar || EffectsLinks::Services().altarTopDoorOpen(*altar);
}

void LightBeamDustParticle::OnFixedUpdate()
{
    const IStageLink* stage = StageLink::Current();
    const ILevelLink* current = stage ? stage->CurrentLevel() : nullptr;
    if (m_Level != current) {
        if (IsRunning(m_MainCor)) StopRoutine(m_MainCor);
        m_MainCor = {};
        return;
    }
    if (!IsRunning(m_MainCor)) m_MainCor = StartRoutine(Glow());
    ++m_OutsideLightTimer;
    m_Timer += 1.0f;
    // One cycle takes about 628 steps in x and 817 in y, so the path does not close after a single
    // turn.
    GetObject().SetLocalPosition(startPos + engine::Vec3{kLoopRadius * std::cos(m_Timer / kLoopPeriodX),
                                                         kLoopRadius * std::sin(m_Timer / kLoopPeriodY), 0.0f});
    // A shut door makes OnTriggerStay ignore rays, so a lit mote fades first; the clamp at 0 in
    // Glow makes the exact comparison work.
    if (opacity == 0.0f && m_Altar && !AltarDoorOpen()) GetObject().SetActive(false);
}

void LightBeamDustParticle::OnTriggerStay(engine::Collider& other)
{
    if (!AltarDoorOpen() || !other.IsTrigger()) return;
    if (other.GetObject().Name().find(kLightRay) != std::string::npos) m_OutsideLightTimer = 0;
}

void LightBeamDustParticle::ShowOpacity()
{
    if (m_Sr) m_Sr->SetColor({1.0f, 1.0f, 1.0f, opacity});
}

engine::Routine LightBeamDustParticle::Glow()
{
    opacity = 0.0f;
    startPos = GetObject().Position();
    // Takes about five lit steps to reach 0.5; a step out of the light costs more than two of
    // them.
    while (opacity < kGlowFull) {
        co_await engine::NextFixedStep{};
        opacity = InLight() ? opacity + kRise : std::max(opacity - kFade, 0.0f);
        ShowOpacity();
    }
    float t = engine::Random::Range(0.0f, 1000.0f);
    for (;;) {
        co_await engine::NextFixedStep{};
        t += 1.0f;
        // Adding 0.5 and clamping holds the glow full for a third of each cycle of about 126 steps
        // and dark for another third.
        opacity = InLight() ? std::clamp(std::sin(t / kTwinklePeriod) + 0.5f, 0.0f, 1.0f) : std::max(opacity - kFade, 0.0f);
        ShowOpacity();
    }
}
