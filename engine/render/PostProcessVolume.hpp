#pragma once
// A stand-in for post-processing: a blend weight and a colour-grading hue shift applied over the
// whole frame of every camera while the component is enabled.
#include "engine/core/Object.hpp"
#include "engine/render/Registered.hpp"

namespace engine {

class PostProcessVolume : public Component, public Registered<PostProcessVolume> {
public:
    float Weight() const { return m_Weight; }
    void SetWeight(float w) { m_Weight = w; }
    // Hue rotation in degrees at full weight.
    float HueShiftDegrees() const { return m_HueShift; }
    void SetHueShiftDegrees(float d) { m_HueShift = d; }
    // Extra saturation and brightness at full weight (0: unchanged).
    float Saturation() const { return m_Saturation; }
    void SetSaturation(float s) { m_Saturation = s; }

private:
    float m_Weight = 0.0f;
    float m_HueShift = 0.0f;
    float m_Saturation = 0.0f;
};

} // namespace engine
