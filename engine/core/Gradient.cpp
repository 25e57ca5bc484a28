/*
 * Sorts keys by time once, at construction, then evaluates by walking to the pair of keys around
 * the asked time. Colours, alphas and curve values share the Sample template, which takes a getter
 * for a key's value and a blend function. The Evaluate methods deal with empty key lists
 * themselves, because Sample reads front() and back() unchecked.
 */
#include "engine/core/Gradient.hpp"

#include <algorithm>

namespace engine {
namespace {
template <class Key, class Get, class Mix>
auto Sample(const std::vector<Key>& keys, float t, Get get, Mix mix)
{
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& b = keys[i];
        if (t > b.time) continue;
        const Key& a = keys[i - 1];
        const float span = b.time - a.time;
        // Keys at 0.2 and 0.6 with t = 0.3 give a blend factor of 0.1 / 0.4 = 0.25.
        return mix(get(a), get(b), span > 0.0f ? (t - a.time) / span : 1.0f);
    }
    return get(keys.back());
}
} // namespace

ColorGradient::ColorGradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas)
    : m_Colors(std::move(colors)), m_Alphas(std::move(alphas))
{
    // Stable, so keys with equal times keep their given order and make a hard step: the blend runs
    // up to the first and leaves from the last.
    std::stable_sort(m_Colors.begin(), m_Colors.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(m_Alphas.begin(), m_Alphas.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

Color ColorGradient::Evaluate(float time) const
{
    const float t = std::clamp(time, 0.0f, 1.0f);
    Color c = Color::White();
    if (!m_Colors.empty()) {
        c = Sample(m_Colors, t, [](const GradientColorKey& k) { return k.color; },
                   [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
    }
    // Replaces the alpha that came with the colour keys.
    c.a = m_Alphas.empty() ? 1.0f
                           : Sample(m_Alphas, t, [](const GradientAlphaKey& k) { return k.alpha; },
                                    [](float a, float b, float f) { return a + (b - a) * f; });
    return c;
}

ValueCurve::ValueCurve(std::vector<CurveKey> keys) : m_Keys(std::move(keys))
{
    std::stable_sort(m_Keys.begin(), m_Keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

float ValueCurve::Evaluate(float time) const
{
    if (m_Keys.empty()) return 0.0f;
    return Sample(m_Keys, time, [](const CurveKey& k) { return k.value; },
                  [](float a, float b, float f) { return a + (b - a) * f; });
}

} // namespace engine
