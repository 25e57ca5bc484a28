#pragma once
// Sixty counts per real second since it started, for interface effects that must keep their
// rhythm while game time is frozen (pulses, low-health flash). The stage controller will own the
// run's counter; until then the health bar keeps one of its own and advances it by real time.
#include <cstdint>

class SixtyFPSCounter {
public:
    // Adds real seconds (never negative) and answers the new count.
    int32_t Advance(float realSeconds);
    int32_t Count() const { return m_Count; }
    // For tests and for a bar that joins a running counter.
    void SetCount(int32_t count);

private:
    double m_Seconds = 0.0;
    int32_t m_Count = 0;
};
