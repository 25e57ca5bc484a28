/*
 * Draws random numbers from one process-wide xorshift128 state and, separately, from splitmix64
 * instances that each own their state. Every global draw advances the shared state by one step,
 * shapes the word into the result, then hands a record of both to the recorders alive at that
 * moment. Seeding and restoring replace the state without drawing or recording. The global state
 * and recorder list have no lock, so callers must keep them to one thread at a time.
 */
#include "engine/core/Random.hpp"

#include <chrono>
#include <cmath>

namespace engine {

// Named as a friend by the recorder, so the generator can append to its private list. It has to
// stay outside the unnamed namespace, or it would be a different type from the befriended one.
struct RandomRecorderAccess {
    static void Record(std::vector<RandomDrawRecorder*>& recorders, const DrawRecord& r)
    {
        for (RandomDrawRecorder* rec : recorders) rec->m_Draws.push_back(r);
    }
};

namespace {
struct GlobalRandom {
    RandomState state;
    std::vector<RandomDrawRecorder*> recorders;
    GlobalRandom() { Seed(Random::kDefaultSeed); }
    void Seed(int32_t seed)
    {
        // The classic xorshift128 seeding from one 32-bit word.
        state.s0 = static_cast<uint32_t>(seed);
        // The +1 keeps the state from being all zero, which xorshift could never leave: seed 0
        // gives s1 = 1 and s2 = 1812433254.
        state.s1 = state.s0 * 1812433253u + 1u;
        state.s2 = state.s1 * 1812433253u + 1u;
        state.s3 = state.s2 * 1812433253u + 1u;
    }
    uint32_t Next()
    {
        // Uses the oldest word before the shift below overwrites it.
        uint32_t t = state.s0 ^ (state.s0 << 11);
        state.s0 = state.s1;
        state.s1 = state.s2;
        state.s2 = state.s3;
        state.s3 = state.s3 ^ (state.s3 >> 19) ^ t ^ (t >> 8);
        return state.s3;
    }
    // 0..1 inclusive, in single precision.
    float NextFloat01() { return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f; }
    void Record(const DrawRecord& r)
    {
        if (!recorders.empty()) RandomRecorderAccess::Record(recorders, r);
    }
};
GlobalRandom& G()
{
    // Built and seeded on first use, so a draw during static initialisation already finds it
    // ready.
    static GlobalRandom g;
    return g;
}
} // namespace

void Random::InitState(int32_t seed) { G().Seed(seed); }
void Random::ResetToDefault() { G().Seed(kDefaultSeed); }
RandomState Random::GetState() { return G().state; }
void Random::SetState(const RandomState& state) { G().state = state; }

int Random::Range(int minInclusive, int maxExclusive)
{
    // Drawn before the range is checked, so an empty range still advances the sequence and is
    // recorded.
    uint32_t bits = G().Next();
    int result = minInclusive;
    if (maxExclusive > minInclusive) {
        // Widened first because the span may not fit an int. Range(3, 7) has span 4, so bits = 10
        // gives 3 + 10 % 4 = 5.
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        result = static_cast<int>(minInclusive + static_cast<int64_t>(bits % span));
    }
    G().Record({DrawKind::RANGE_INT, double(minInclusive), double(maxExclusive), double(result), 0.0});
    return result;
}

float Random::Range(float minInclusive, float maxInclusive)
{
    float t = G().NextFloat01();
    float result = minInclusive + (maxInclusive - minInclusive) * t;
    G().Record({DrawKind::RANGE_FLOAT, minInclusive, maxInclusive, result, 0.0});
    return result;
}

float Random::Value()
{
    float result = G().NextFloat01();
    G().Record({DrawKind::VALUE, 0.0, 1.0, result, 0.0});
    return result;
}

Vec2 Random::InsideUnitCircle()
{
    // One draw: an angle and a radius from the two halves of one 32-bit word.
    uint32_t bits = G().Next();
    float angle = static_cast<float>(bits & 0xFFFFu) / 65535.0f * 2.0f * math::kPi;
    // The square root spreads points evenly over the area; a plain fraction would crowd them at
    // the centre.
    float radius = std::sqrt(static_cast<float>(bits >> 16) / 65535.0f);
    Vec2 p{std::cos(angle) * radius, std::sin(angle) * radius};
    G().Record({DrawKind::INSIDE_UNIT_CIRCLE, 0.0, 1.0, p.x, p.y});
    return p;
}

RandomDrawRecorder::RandomDrawRecorder() { G().recorders.push_back(this); }
RandomDrawRecorder::~RandomDrawRecorder() { std::erase(G().recorders, this); }

SystemRandom::SystemRandom()
    : m_State(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
              0x9E3779B97F4A7C15ull)
{
}

// Going through uint32_t stops sign extension: seed -1 enters the sum as 4294967295.
SystemRandom::SystemRandom(int32_t seed) : m_State(static_cast<uint64_t>(static_cast<uint32_t>(seed)) + 0x9E3779B97F4A7C15ull) {}

uint64_t SystemRandom::NextBits()
{
    // splitmix64
    uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53, so 1.0 is never
// reached.
double SystemRandom::NextDouble() { return static_cast<double>(NextBits() >> 11) * (1.0 / 9007199254740992.0); }
int SystemRandom::Next() { return static_cast<int>(NextBits() % 2147483647ull); }
int SystemRandom::Next(int maxExclusive) { return maxExclusive <= 0 ? 0 : static_cast<int>(NextBits() % static_cast<uint64_t>(maxExclusive)); }
int SystemRandom::Next(int minInclusive, int maxExclusive)
{
    // Unlike Random::Range, an empty range returns without consuming a draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(NextBits() % span));
}

} // namespace engine
