/*
 * FairyAppear wakes the fairy and stores her height, and OnUpdate sways her around it until
 * FairyDisappear puts her to sleep.
 */
#include "foundation/effects/scenery/FaeryFountain.hpp"

#include <cmath>

namespace {
constexpr float kBobHeight = 4.0f;
constexpr float kBobPeriodFrames = 25.0f;
} // namespace

void FaeryFountain::FairyAppear(bool)
{
    if (!m_Fairy) return;
    m_Fairy->SetActive(true);
    m_YPos = m_Fairy->Position().y;
}

void FaeryFountain::FairyDisappear()
{
    if (m_Fairy) m_Fairy->SetActive(false);
}

void FaeryFountain::OnUpdate()
{
    if (!m_Fairy || !m_Fairy->ActiveInHierarchy()) return;
    // Not reset between appearances, so the sine goes on from the phase where it stopped.
    ++m_Timer;
    m_Fairy->SetPosition(engine::Vec3{m_Fairy->Position().x,
                                      m_YPos + kBobHeight * std::sin(static_cast<float>(m_Timer) / kBobPeriodFrames), 0.0f});
}
