#pragma once
// Feeds the lifetime time played from real time: one second at most every 30 rendered frames,
// reported when more than a second has passed since the last report (pauses and menus count).
#include "engine/core/Object.hpp"

class StatsTimer : public engine::Component {
public:
    static constexpr float IncrementTimePlayedFrequency = 1.0f;   // seconds of real time
    static constexpr int UpdateTotalTimeFrequency = 30;           // rendered frames

    static StatsTimer* Instance() { return s_Instance.Get(); }

protected:
    void OnAwake() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<StatsTimer> s_Instance;

    float m_RealtimeLastReportedTimePlayed = 0.0f;
    int m_UpdateTotalTimeCounter = 0;
};
