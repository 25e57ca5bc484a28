#pragma once
// The global generator (seeded per stage by the game) and the time-seeded system generator.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

// Xorshift128 state; readable and restorable so a level can rebuild from the state it was built with.
struct RandomState {
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    bool operator==(const RandomState&) const = default;
};

enum class DrawKind { RANGE_INT, RANGE_FLOAT, VALUE, INSIDE_UNIT_CIRCLE };

struct DrawRecord {
    DrawKind kind = DrawKind::VALUE;
    double a = 0.0;       // range start (int or float)
    double b = 0.0;       // range end
    double result = 0.0;  // x for points
    double result2 = 0.0; // y for points
};

// The engine's global generator. Every call is one draw (one record), whatever its arguments.
namespace Random {
// The seed the generator starts with in a new process.
constexpr int32_t kDefaultSeed = 0x2545F491;
void InitState(int32_t seed);
// Back to the start-up state (tests start from it).
void ResetToDefault();
RandomState GetState();
void SetState(const RandomState& state);
// [minInclusive, maxExclusive); answers minInclusive when max <= min.
int Range(int minInclusive, int maxExclusive);
// [min, max], both ends included.
float Range(float minInclusive, float maxInclusive);
// 0..1, both ends included.
float Value();
Vec2 InsideUnitCircle();
} // namespace Random

// Records every draw of the global generator while it lives (test hook).
class RandomDrawRecorder {
public:
    RandomDrawRecorder();
    ~RandomDrawRecorder();
    RandomDrawRecorder(const RandomDrawRecorder&) = delete;
    RandomDrawRecorder& operator=(const RandomDrawRecorder&) = delete;

    const std::vector<DrawRecord>& Draws() const { return m_Draws; }
    int Count() const { return static_cast<int>(m_Draws.size()); }
    void Clear() { m_Draws.clear(); }

private:
    friend struct RandomRecorderAccess;
    std::vector<DrawRecord> m_Draws;
};

// Independent generator, seeded from the clock unless a seed is given; never touches the global one.
class SystemRandom {
public:
    SystemRandom();
    explicit SystemRandom(int32_t seed);

    double NextDouble();                 // [0, 1)
    int Next();                          // [0, INT32_MAX)
    int Next(int maxExclusive);          // [0, max)
    int Next(int minInclusive, int maxExclusive);

private:
    uint64_t m_State = 0;
    uint64_t NextBits();
};

} // namespace engine
