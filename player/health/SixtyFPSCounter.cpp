#include "player/health/SixtyFPSCounter.hpp"

#include <cmath>

int32_t SixtyFPSCounter::Advance(float realSeconds)
{
    if (realSeconds > 0.0f) m_Seconds += realSeconds;
    // A hair of slack so that exact frame lengths (1/60 s) land on whole counts.
    m_Count = static_cast<int32_t>(std::floor(m_Seconds * 60.0 + 1e-6));
    return m_Count;
}

void SixtyFPSCounter::SetCount(int32_t count)
{
    m_Count = count < 0 ? 0 : count;
    m_Seconds = m_Count / 60.0;
}
