#pragma once
// Authored colour gradients and value curves the engine's users evaluate by time (light-bar cycles,
// fades). The curve here is linear between its keys; game code has its own tangent curve.
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

struct GradientColorKey {
    Color color;
    float time = 0.0f;   // 0..1
};
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;   // 0..1
};

class ColorGradient {
public:
    ColorGradient() = default;
    // Keys in any order; they are kept sorted by time.
    ColorGradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    // Held at the end keys outside them, blended linearly between; white without colour keys,
    // opaque without alpha keys. The time is clamped to 0..1.
    Color Evaluate(float time) const;
    const std::vector<GradientColorKey>& ColorKeys() const { return m_Colors; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return m_Alphas; }

private:
    std::vector<GradientColorKey> m_Colors;
    std::vector<GradientAlphaKey> m_Alphas;
};

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
};

class ValueCurve {
public:
    ValueCurve() = default;
    explicit ValueCurve(std::vector<CurveKey> keys);
    static ValueCurve Linear(float t0, float v0, float t1, float v1) { return ValueCurve({{t0, v0}, {t1, v1}}); }
    // 0 without keys; held at the end values outside the keys.
    float Evaluate(float time) const;
    const std::vector<CurveKey>& Keys() const { return m_Keys; }

private:
    std::vector<CurveKey> m_Keys;
};

} // namespace engine
