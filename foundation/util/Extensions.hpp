#pragma once
// Small functions the whole game calls: rounding, ranges, angles, curves, tower-of-dusk platform
// geometry, and random picks and shuffles. Every draw comes from the global generator unless the
// name says Srand; how many draws each makes, and in which order, is part of its contract.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Random.hpp"
#include "foundation/anim/AnimationCurve.hpp"
#include "foundation/util/Int2.hpp"
#include "foundation/util/Utilities.hpp"

namespace engine {
class SpriteRenderer;
class Component;
class Routine;
}
class StoppableCoroutine;

class Extensions {
public:
    // Float to int as the game's runtime does it: toward zero; NaN and out-of-range give INT32_MIN.
    static int TruncateToInt(float x);
    static int TruncateToInt(double x);

    // trunc(x + 0.5): 2.5 -> 3, -1.7 -> -1, -0.2 -> 0.
    static int Round(float x);
    // Halves away from zero.
    static int RoundToNearestInt(float x);
    static int RoundedToNearestMultipleOf(float x, int multipleOf);
    static int RoundedToNearestMultipleOf(int x, int multipleOf);
    static int RoundedDownToNearestMultipleOf(float x, int multipleOf);
    static int RoundedDownToNearestMultipleOf(int x, int multipleOf);
    static int RoundedUpToNearestMultipleOf(float x, int multipleOf);
    static int RoundedUpToNearestMultipleOf(int x, int multipleOf);
    static float RoundedUpToNearestMultipleOfFloat(float x, float multipleOf);
    // Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static float RoundHalfToEven(float x);

    static bool IsInRange(int x, int min, int max, bool minInclusive, bool maxInclusive);
    static bool IsInRange(float x, float min, float max, bool minInclusive, bool maxInclusive);
    // Whether floor(x / divisor) is even; a zero divisor answers true.
    static bool ContainsEvenAmountOf(float x, float divisor);
    static bool ContainsEvenAmountOf(int x, float divisor);
    static int ToInt32(bool b) { return b ? 1 : 0; }
    // One float draw in [-|range|, |range|].
    static float PlusMinus(float x, float range);

    static Int2 ToInt2(engine::Vec2 v);
    static Int2 MakeEven(Int2 coord);
    static engine::Vec2 Mirror(engine::Vec2 v) { return {v.y, v.x}; }
    static engine::Vec2 MultiplyPointwiseBy(engine::Vec2 v, float x, float y) { return {v.x * x, v.y * y}; }
    static engine::Vec3 MultiplyPointwiseBy(engine::Vec3 v, float x, float y, float z) { return {v.x * x, v.y * y, v.z * z}; }
    // Degrees clockwise from +Y, in [0, 360).
    static float AngleToPositiveY(engine::Vec2 v);
    static float ZRotationToAngleToY(float zRot);
    static float InverseLerpVector3(engine::Vec3 a, engine::Vec3 b, engine::Vec3 value);
    // Two int draws, x first: [-xOffset, xOffset) and [-yOffset, yOffset).
    static engine::Vec2 GetRandomPos(engine::Vec2 center, int xOffset, int yOffset);
    // Three float draws in the order x, y, z.
    static engine::Vec3 GetRandomPointInside(const Bounds& bounds);

    // The time of the last key; std::out_of_range without keys.
    static float TotalTime(const AnimationCurve& curve);
    static float EvaluateNormalized(const AnimationCurve& curve, float t);
    // Keeps red, green and blue.
    static void SetAlpha(engine::SpriteRenderer& renderer, float a);

    // Starts routine on component as a routine that can be stopped from outside.
    static std::shared_ptr<StoppableCoroutine> StartCoroutineEx(engine::Component& component, engine::Routine routine);

    // Tower-of-dusk platforms: any record with float x, y and width (the level's TOD_PLATFORM).
    static constexpr float kTodLeftSideMaxX = 2.0f;
    static constexpr float kTodRightSideMinX = 526.0f;
    template <class P> static float LeftX(const P& p) { return p.x; }
    template <class P> static float RightX(const P& p) { return p.x + p.width; }
    template <class P> static engine::Vec2 Left(const P& p) { return {p.x, p.y}; }
    template <class P> static engine::Vec2 Right(const P& p) { return {p.x + p.width, p.y}; }
    template <class P> static bool IsLeftSidePlatform(const P& p) { return p.x <= kTodLeftSideMaxX; }
    template <class P> static bool IsRightSidePlatform(const P& p) { return p.x + p.width >= kTodRightSideMinX; }
    template <class P> static bool IsSidePlatform(const P& p) { return IsLeftSidePlatform(p) || IsRightSidePlatform(p); }
    template <class P> static bool IsSameAs(const P& p, const P& o)
    {
        constexpr float kEpsilon = 1.401298e-45f;
        return std::fabs(p.x - o.x) < kEpsilon && std::fabs(p.y - o.y) < kEpsilon;
    }
    template <class P> static engine::Vec3 GetBlockPosition(const P& p)
    {
        return IsRightSidePlatform(p) ? engine::Vec3{p.x + 64.0f, p.y, 0.0f} : engine::Vec3{p.x + p.width - 64.0f, p.y, 0.0f};
    }
    template <class P> static engine::Vec3 GetVeravaStandPos(const P& p)
    {
        return IsLeftSidePlatform(p) ? engine::Vec3{p.x + p.width - 16.0f, p.y, 0.0f} : engine::Vec3{p.x + 16.0f, p.y, 0.0f};
    }
    // cameraX: the camera's unsnapped x position.
    template <class P> static bool WouldAttackWithRightArm(const P& p, float cameraX) { return GetBlockPosition(p).x > cameraX; }

    // Collections.
    template <class Seq, class Fn>
    static void ForEach(const Seq& seq, Fn&& action)
    {
        for (const auto& item : seq) action(item);
    }
    template <class List>
    static bool IsEmpty(const List& list) { return std::size(list) == 0; }
    // One draw in [0, count).
    template <class List>
    static int GetRandomIndex(const List& list) { return engine::Random::Range(0, static_cast<int>(std::size(list))); }
    // One draw in [0, count); std::out_of_range on an empty list (callers test IsEmpty first).
    template <class List>
    static auto GetRandomElement(const List& list) -> std::decay_t<decltype(*std::begin(list))>
    {
        const int index = GetRandomIndex(list);
        if (index < 0 || static_cast<size_t>(index) >= std::size(list)) throw std::out_of_range("GetRandomElement on an empty list");
        return *std::next(std::begin(list), index);
    }
    // One draw in [0, total weight). Throws std::invalid_argument when nothing has a positive weight.
    template <class Seq, class WeightFn>
    static auto GetRandomItem(const Seq& itemsEnumerable, WeightFn&& weightKey) -> std::decay_t<decltype(*std::begin(itemsEnumerable))>
    {
        int total = 0;
        for (const auto& item : itemsEnumerable) total += weightKey(item);
        const int r = engine::Random::Range(0, total);
        int sum = 0;
        for (const auto& item : itemsEnumerable) {
            sum += weightKey(item);
            if (r < sum) return item;
        }
        throw std::invalid_argument("Collection count and weights must be greater than 0");
    }
    // Ties keep the earliest element; NaN keys count below every number.
    template <class Seq, class KeyFn, class T>
    static T MaxBy(const Seq& items, KeyFn&& valueProvider, T resultForEmptyList)
    {
        return Extreme(items, valueProvider, std::move(resultForEmptyList), true);
    }
    template <class Seq, class KeyFn, class T>
    static T MinBy(const Seq& items, KeyFn&& valueProvider, T resultForEmptyList)
    {
        return Extreme(items, valueProvider, std::move(resultForEmptyList), false);
    }

    // Lazy shuffle: nothing is read until the first element is asked for; each enumeration then copies
    // the source as it is at that moment and makes one draw per element delivered. A named source is
    // read in place (it must outlive the sequence); a temporary one is kept by the sequence.
    template <class Seq>
    class ShuffledSequence {
    public:
        using T = std::decay_t<decltype(*std::begin(std::declval<const Seq&>()))>;
        explicit ShuffledSequence(const Seq& source) : m_SourceRef(&source) {}
        explicit ShuffledSequence(Seq&& source) : m_Owned(std::move(source)) {}
        class Iterator {
        public:
            using value_type = T;
            using difference_type = std::ptrdiff_t;
            Iterator() = default;
            explicit Iterator(const Seq* source) : m_SourceRef(source) { Advance(); }
            const T& operator*() const { return m_Buffer[m_J]; }
            Iterator& operator++()
            {
                m_Buffer[m_J] = m_Buffer[m_I];
                ++m_I;
                Advance();
                return *this;
            }
            void operator++(int) { ++*this; }
            bool operator==(std::default_sentinel_t) const { return m_Done; }

        private:
            void Advance()
            {
                if (!m_Copied) {
                    m_Buffer.assign(std::begin(*m_SourceRef), std::end(*m_SourceRef));
                    m_Copied = true;
                }
                if (m_I >= m_Buffer.size()) {
                    m_Done = true;
                    return;
                }
                m_J = static_cast<size_t>(engine::Random::Range(static_cast<int>(m_I), static_cast<int>(m_Buffer.size())));
            }
            const Seq* m_SourceRef = nullptr;
            std::vector<T> m_Buffer;
            size_t m_I = 0;
            size_t m_J = 0;
            bool m_Copied = false;
            bool m_Done = false;
        };
        Iterator begin() const { return Iterator(m_Owned ? &*m_Owned : m_SourceRef); }
        std::default_sentinel_t end() const { return {}; }

    private:
        const Seq* m_SourceRef = nullptr;
        std::optional<Seq> m_Owned;
    };
    template <class Seq>
    static auto Shuffle(const Seq& source)
    {
        return ShuffledSequence<Seq>(source);
    }
    template <class Seq>
        requires(!std::is_lvalue_reference_v<Seq>)
    static auto Shuffle(Seq&& source)
    {
        using Owned = std::remove_cv_t<Seq>;
        return ShuffledSequence<Owned>(Owned(std::move(source)));
    }
    // length - 1 draws; j in [0, i) never equals i, so every element leaves its place.
    template <class Array>
    static Array& ShuffleArray(Array& array)
    {
        using std::swap;
        for (int i = static_cast<int>(std::size(array)) - 1; i >= 1; --i) {
            const int j = engine::Random::Range(0, i);
            swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(j)]);
        }
        return array;
    }
    // count draws, j in [i, count).
    template <class List>
    static List& ShuffleList(List& list)
    {
        using std::swap;
        const int count = static_cast<int>(std::size(list));
        for (int i = 0; i < count; ++i) {
            const int j = engine::Random::Range(i, count);
            swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
        return list;
    }
    // As ShuffleList with the cosmetic generator; the global one is left alone.
    template <class List>
    static List& ShuffleListSrand(List& list)
    {
        using std::swap;
        const int count = static_cast<int>(std::size(list));
        for (int i = 0; i < count; ++i) {
            const int j = Utilities::srand(i, count);
            swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
        return list;
    }

private:
    template <class U>
    static bool KeyLess(const U& a, const U& b)
    {
        if constexpr (std::floating_point<U>) {
            if (std::isnan(a)) return !std::isnan(b);
            if (std::isnan(b)) return false;
        }
        return a < b;
    }
    template <class Seq, class KeyFn, class T>
    static T Extreme(const Seq& items, KeyFn& valueProvider, T resultForEmptyList, bool wantMax)
    {
        auto it = std::begin(items);
        auto end = std::end(items);
        if (it == end) return resultForEmptyList;
        T best = *it;
        auto bestKey = valueProvider(*it);
        for (++it; it != end; ++it) {
            auto key = valueProvider(*it);
            if (wantMax ? KeyLess(bestKey, key) : KeyLess(key, bestKey)) {
                best = *it;
                bestKey = key;
            }
        }
        return best;
    }
};
