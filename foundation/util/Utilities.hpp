#pragma once
// Shared static helpers: the two random generators, timer and digit formatting, term replacement,
// child look-ups and small routines. The number and order of random draws of each function is part
// of what it promises: seeded runs repeat only if every caller draws the same way.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"

namespace engine {
class SceneObject;
}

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

    // Default text of a number the way the game prints it (shortest form that reads back the same).
    static std::string NumberText(float f);
};
