/*
 * Supplies small numeric, random, angle, curve and sprite helpers that keep no state of their own.
 * Float-to-int results go through TruncateToInt, so NaN and values outside the int range become
 * INT32_MIN instead of an undefined cast. The int overloads of the rounding helpers convert to
 * float and share the float version's code.
 */
#include "foundation/util/Extensions.hpp"

#include <cstdint>
#include <limits>

#include "engine/core/Routine.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/util/StoppableCoroutine.hpp"

namespace {
constexpr int kIntMin = std::numeric_limits<int32_t>::min();
}

int Extensions::TruncateToInt(double x)
{
    // The lower test stops at -2147483649.0 because a value such as -2147483648.5 still truncates
    // to the smallest int.
    if (std::isnan(x) || x >= 2147483648.0 || x <= -2147483649.0) return kIntMin;
    return static_cast<int>(x);
}

int Extensions::TruncateToInt(float x) { return TruncateToInt(static_cast<double>(x)); }

int Extensions::Round(float x) { return TruncateToInt(x + 0.5f); }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int Extensions::RoundToNearestInt(float x) { return x >= 0.0f ? TruncateToInt(x + 0.5f) : TruncateToInt(x - 0.5f); }

int Extensions::RoundedToNearestMultipleOf(float x, int multipleOf)
{
    const float q = x / static_cast<float>(multipleOf);
    return RoundToNearestInt(q) * multipleOf;
}

int Extensions::RoundedToNearestMultipleOf(int x, int multipleOf) { return RoundedToNearestMultipleOf(static_cast<float>(x), multipleOf); }

// Floor goes towards minus infinity: -7 with 5 gives -1.4, then -2, then -10, where plain
// truncation would give -5.
int Extensions::RoundedDownToNearestMultipleOf(float x, int multipleOf)
{
    return TruncateToInt(std::floor(x / static_cast<float>(multipleOf))) * multipleOf;
}

int Extensions::RoundedDownToNearestMultipleOf(int x, int multipleOf)
{
    return RoundedDownToNearestMultipleOf(static_cast<float>(x), multipleOf);
}

int Extensions::RoundedUpToNearestMultipleOf(float x, int multipleOf)
{
    return TruncateToInt(std::ceil(x / static_cast<float>(multipleOf))) * multipleOf;
}

int Extensions::RoundedUpToNearestMultipleOf(int x, int multipleOf)
{
    return RoundedUpToNearestMultipleOf(static_cast<float>(x), multipleOf);
}

float Extensions::RoundedUpToNearestMultipleOfFloat(float x, float multipleOf)
{
    return static_cast<float>(TruncateToInt(std::ceil(x / multipleOf))) * multipleOf;
}

// Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2.
float Extensions::RoundHalfToEven(float x)
{
    const float lower = std::floor(x);
    const float diff = x - lower;
    if (diff < 0.5f) return lower;
    if (diff > 0.5f) return lower + 1.0f;
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

bool Extensions::IsInRange(int x, int min, int max, bool minInclusive, bool maxInclusive)
{
    // With min equal to max one inclusive end is enough; the tests below would reject x for the
    // other, exclusive end.
    if (x == min && x == max && (minInclusive || maxInclusive)) return true;
    if (x > max || x < min) return false;
    if (x == min && !minInclusive) return false;
    if (x == max && !maxInclusive) return false;
    return true;
}

bool Extensions::IsInRange(float x, float min, float max, bool minInclusive, bool maxInclusive)
{
    if (x == min && x == max && (minInclusive || maxInclusive)) return true;
    if (x > max || x < min) return false;
    if (x == min && !minInclusive) return false;
    if (x == max && !maxInclusive) return false;
    return true;
}

bool Extensions::ContainsEvenAmountOf(float x, float divisor)
{
    // A zero divisor makes the quotient infinite or NaN, which converts to INT32_MIN: even.
    const int n = TruncateToInt(std::floor(x / divisor));
    // Comparing with 0 also works for negative n, where an odd n leaves -1. For 7 over 2 the
    // quotient floors to 3, so the result is false.
    return n % 2 == 0;
}

bool Extensions::ContainsEvenAmountOf(int x, float divisor) { return ContainsEvenAmountOf(static_cast<float>(x), divisor); }

float Extensions::PlusMinus(float x, float range)
{
    // Keeps the lower bound below the upper when range is negative.
    const float r = std::fabs(range);
    return x + engine::Random::Range(-r, r);
}

Int2 Extensions::ToInt2(engine::Vec2 v) { return {TruncateToInt(v.x), TruncateToInt(v.y)}; }

Int2 Extensions::MakeEven(Int2 coord)
{
    if (coord.x % 2 == 1) coord.x -= 1;
    if (coord.y % 2 == 1) coord.y -= 1;
    return coord;
}

float Extensions::AngleToPositiveY(engine::Vec2 v)
{
    // Measures clockwise from the positive y axis: (1, 0) gives 90, and (-1, 0) gives -90, which
    // becomes 270. A zero vector gives 90.
    float angle = 90.0f - std::atan2(v.y, v.x) * engine::math::kRad2Deg;
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

float Extensions::ZRotationToAngleToY(float zRot) { return std::fmod(360.0f - zRot, 360.0f); }

// Projects value onto the line from a to b, without clamping: from (0, 0, 0) to (10, 0, 0), the
// point (5, 3, 0) gives 50 / 100 = 0.5, and x 15 gives 1.5. The two ends must differ, or den is 0.
float Extensions::InverseLerpVector3(engine::Vec3 a, engine::Vec3 b, engine::Vec3 value)
{
    const engine::Vec3 ab = b - a;
    const engine::Vec3 av = value - a;
    const float num = av.x * ab.x + av.y * ab.y + av.z * ab.z;
    const float den = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    return num / den;
}

engine::Vec2 Extensions::GetRandomPos(engine::Vec2 center, int xOffset, int yOffset)
{
    const int dx = engine::Random::Range(-xOffset, xOffset);
    const int dy = engine::Random::Range(-yOffset, yOffset);
    return {center.x + static_cast<float>(dx), center.y + static_cast<float>(dy)};
}

engine::Vec3 Extensions::GetRandomPointInside(const Bounds& bounds)
{
    const float x = engine::Random::Range(bounds.min.x, bounds.max.x);
    const float y = engine::Random::Range(bounds.min.y, bounds.max.y);
    const float z = engine::Random::Range(bounds.min.z, bounds.max.z);
    return {x, y, z};
}

// Reads the last key, so the curve needs at least one.
float Extensions::TotalTime(const AnimationCurve& curve) { return curve.Key(curve.Length() - 1).time; }

// With the last key at 2.5, a t of 0.4 evaluates the curve at 1.0.
float Extensions::EvaluateNormalized(const AnimationCurve& curve, float t) { return curve.Evaluate(TotalTime(curve) * t); }

void Extensions::SetAlpha(engine::SpriteRenderer& renderer, float a)
{
    engine::Color c = renderer.GetColor();
    c.a = a;
    renderer.SetColor(c);
}

std::shared_ptr<StoppableCoroutine> Extensions::StartCoroutineEx(engine::Component& component, engine::Routine routine)
{
    return StartStoppableRoutine(component, std::move(routine));
}
