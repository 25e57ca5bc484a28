/*
 * Reports play time to DigResults, one step whenever more than IncrementTimePlayedFrequency of
 * real time has passed since the last report. The first instance to awake survives scene loads and
 * does the counting; later ones destroy themselves.
 */
#include "save/StatsTimer.hpp"

#include "engine/core/World.hpp"
#include "save/DigResults.hpp"
#include "save/SaveContext.hpp"

void StatsTimer::OnAwake()
{
    if (s_Instance && s_Instance.Get() != this) {
        engine::Destroy(&GetObject());
        return;
    }
    engine::World::Get().DontDestroyOnLoad(GetObject().Root());
    s_Instance = this;
    DigResults::Create();
    // Starts at the present clock value, so time before this object awoke is not reported.
    m_RealtimeLastReportedTimePlayed = static_cast<float>(SaveContext::RealTime());
}

void StatsTimer::OnDestroy()
{
    if (s_Instance.Get() == this) s_Instance.Reset();
}

void StatsTimer::OnUpdate()
{
    if (s_Instance.Get() != this) return;
    ++m_UpdateTotalTimeCounter;
    if (m_UpdateTotalTimeCounter % UpdateTotalTimeFrequency != 0) return;
    const float now = static_cast<float>(SaveContext::RealTime());
    if (now - m_RealtimeLastReportedTimePlayed > IncrementTimePlayedFrequency) {
        m_RealtimeLastReportedTimePlayed = now;
        if (DigResults* results = DigResults::Instance()) results->OnTimePlayed(1);
    }
}
