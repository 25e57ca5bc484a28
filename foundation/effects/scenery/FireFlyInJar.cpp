/*
 * Runs separate timers for x and y and turns them into a cosine and a sine offset from the stored
 * start position, so the fly wanders without drifting off.
 */
#include "foundation/effects/scenery/FireFlyInJar.hpp"

#include <cmath>

#include "foundation/anim/Animated.hpp"
#include "foundation/util/Utilities.hpp"

namespace {
constexpr float kSlowStep = 0.3f;
constexpr float kJitter = 3.0f;
constexpr float kPeriodX = 6.0f;
constexpr float kPeriodY = 7.0f;
constexpr int kFrames = 14;
} // namespace

void FireFlyInJar::OnStart()
{
    m_StartPos = GetObject().LocalPosition();
    // Cosmetic: the system generator, never the run's.
    m_TimerX = static_cast<float>(Utilities::srand(0, 1000));
    m_TimerY = static_cast<float>(Utilities::srand(0, 1000));
    const int frame = Utilities::srand(0, kFrames);   // drawn with or without an animator
    if (m_Anim) m_Anim->SetCurrentFrame(frame);
}

void FireFlyInJar::OnFixedUpdate()
{
    if (m_PausedTimer >= 1) {
        m_TimerX += kSlowStep;
        m_TimerY += kSlowStep;
        // Values 1 to 14 each give one slow step, and reaching 15 ends the spell.
        if (++m_PausedTimer > kSlowSpellFrames) m_PausedTimer = 0;
    } else {
        m_TimerX += 1.0f;
        m_TimerY += Utilities::srand(0.5f, 1.5f);
    }
    // Truncation makes the motion jerky: 2.9 becomes 2, and -0.9 becomes 0.
    const float dx = std::trunc(kJitter * std::cos(m_TimerX / kPeriodX));
    const float dy = std::trunc(kJitter * std::sin(m_TimerY / kPeriodY));
    GetObject().SetLocalPosition(m_StartPos + engine::Vec3{dx, dy, 0.0f});
    // Drawn only outside a spell. The step that ends one draws too, so another may follow
    // directly.
    if (m_PausedTimer == 0 && Utilities::srand(0, kSlowSpellOneIn) == 0) m_PausedTimer = 1;
}
