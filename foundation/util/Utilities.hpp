#pragma once
// Shared static helpers: the two random generators, timer and digit formatting, term replacement,
// child look-ups and small routines. The number and order of random draws of each function is part
// of what it promises: seeded runs repeat only if every caller draws the same way.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "foundation/util/Int2.hpp"

namespace engine {
class Component;
class SceneObject;
} // namespace engine

class Utilities {
public:
    // Cosmetic generator: seeded once from the clock, never from the run seed.
    static engine::SystemRandom& SystemRandom();

    // One int draw in [0, 2) of the global generator.
    static int RandomSign();
    // Exactly 100 answers true without a draw; anything else makes one float draw in [0, 100].
    static bool GetRandomPercent(float percent);
    static bool GetRandomPercent(int percent);
    // One int draw in [min, max + 1).
    static int RandomRangeInclusive(int min, int max);
    // SystemRandom only. One double draw, in single precision: (b - a) * d + a.
    static float srand(float a, float b);
    // SystemRandom only. One draw in [a, b) (a when b <= a, still consuming the draw).
    static int srand(int a, int b);

    static int SecondsToMilliseconds(float seconds);
    // "mm:ss:hh"; minutes of 100 or more keep all their digits.
    static std::string MilliToMinSecHundr(int totalMilliseconds);
    // Digits to full-width digits, '.' and ',' to the full-width full stop, ':' to the full-width
    // colon; every other character is dropped.
    static std::string ToFullWidthNumbers(std::string_view num);
    static std::string ToFullWidthNumbers(float f);
    // Unicode normalisation form KC (turns full-width forms back into plain ones).
    static std::string ToHalfWidth(std::string_view fullWidth);
    // Characters in reverse order (by code point; UTF-8 in and out).
    static std::string ReverseString(std::string_view str);
    // ASCII letters to upper or lower case (typed keywords and ids); other bytes unchanged.
    static std::string AsciiUpper(std::string text);
    static std::string AsciiLower(std::string text);

    // Overrides of the engine's localisation for the term functions (tests, tools); each one left
    // empty falls back to engine::Localization.
    struct TermSource {
        std::function<std::string(std::string_view term)> translate;   // with the right-to-left fix applied
        std::function<std::string()> currentLanguage;
        std::function<bool()> isRightToLeft;
    };
    static void SetTermSource(TermSource source);

    static std::string TranslateAndReplaceKey(std::string_view term, const std::vector<std::string>& possibleKeys,
                                              std::string_view replacingStr, std::string_view colorHex = {});
    static std::string TranslateAndReplaceKey(std::string_view term, const std::vector<std::string>& possibleKeys,
                                              int replacingNumber, std::string_view colorHex = {});
    static std::string TranslateAndReplaceKey(std::string_view term, const std::vector<std::string>& possibleKeys,
                                              float replacingNumber, std::string_view colorHex = {});

    // Direct children only, in child order.
    static engine::SceneObject* GetChildByName(const engine::SceneObject& tr, std::string_view name);
    static engine::SceneObject* GetChild(const engine::SceneObject& tr, std::string_view name);
    static std::vector<engine::SceneObject*> GetChildStartingWithName(const engine::SceneObject& tr, std::string_view name);

    // Every value of a contiguous enumeration from first to last, ascending (C++ cannot list them itself).
    template <class E>
    static std::vector<E> GetEnumValues(E first, E last)
    {
        std::vector<E> out;
        for (auto v = static_cast<long long>(first); v <= static_cast<long long>(last); ++v) out.push_back(static_cast<E>(v));
        return out;
    }

    // Waits afterTime seconds of scaled game time, then calls callback once.
    static engine::Routine InvokeAfter(std::function<void()> callback, float afterTime);
    // Meant to be stepped by hand once per fixed step: yields until the summed step lengths
    // (single precision) reach seconds.
    static engine::Routine WaitForSecondsCor(float seconds);
    // Steps a routine by hand, innermost nested routine first; true while it still runs.
    // A plain `co_await Inner()` runs Inner's first part in the same step as the awaiting one;
    // `co_await Nested(Inner())` first hands the step back, so Inner starts on the next step.
    static bool MoveNextCoroutine(engine::Routine& routine);
    static engine::Routine Nested(engine::Routine inner);

    // Spatial helpers (UtilitiesSpatial.cpp).
    // Turns u's direction toward v's the shorter way and interpolates the length; for opposite
    // vectors the flag picks the clockwise sweep. t is clamped to [0, 1].
    static engine::Vec2 CircularLerp(engine::Vec2 u, engine::Vec2 v, float t, bool oppositeLerpsClockwise);
    // A clamped lerp whose step away from `from` is at most limit.
    static float LimitedLerp(float from, float to, float p, float limit);
    // Per point two draws for its radius, then one for the start angle, two per angle, and the
    // shuffles (ShuffleList of the radii, ShuffleArray of the result).
    static std::vector<engine::Vec3> GetEvenlySpreadPointsInCircle(engine::Vec3 origin, float range, int numberOfPoints,
                                                                   float minDistFromOrigin);
    // Per point two draws for x and two for y, then ShuffleList of the xs and of the ys and
    // ShuffleArray of the result.
    static std::vector<engine::Vec3> GetEvenlySpreadPointsInRect(engine::Vec3 origin, engine::Vec2 rectSize,
                                                                 int numberOfPoints);
    // Pooled particles scattered around a point, one after the other with a drawn wait (scaled
    // seconds). Started by the caller on its component. A particle the pool cannot make is skipped.
    static engine::Routine SpawnParticlesInRadius(std::string pooledObject, int numParticles, int numVarieties,
                                                  engine::Vec3 rootPosition, float radius, float minDelay,
                                                  float maxDelay);
    // True when a non-trigger collider of the layers touches the circle; debug draws it on that component.
    static bool CircleOverlapsSolid(engine::Vec3 position, float radius, engine::LayerMask layerMask,
                                    engine::Component* debug = nullptr);
    // Debug lines show only where a developer view listens; without one the routine just waits.
    using DebugLineSink = std::function<void(engine::Vec3 from, engine::Vec3 to, engine::Color color)>;
    static void SetDebugLineSink(DebugLineSink sink);
    static engine::Routine DebugCircle(engine::Vec3 pos, float radius, float duration, bool isObstacle);
    // The grid cells (8-unit cells of a level's tile grid, level-local) a thick line covers fully,
    // and through out_skippedCoords those it only touches; both in first-met order, without
    // duplicates. A spacing of 0 or less, or a negative width, gives two empty lists (logged).
    static std::vector<Int2> LineToGrid(engine::Vec3 localStartPos, engine::Vec3 localEndPos, float halfWidth,
                                        std::vector<Int2>& out_skippedCoords, float sampleFrequency,
                                        const engine::SceneObject* localTo = nullptr, bool debug = false);

    // Default text of a number the way the game prints it (shortest form that reads back the same).
    static std::string NumberText(float f);
};
