#pragma once
// An authored curve of keys with tangents, evaluated by cubic Hermite segments and held at its
// end values outside its keys.
#include <vector>

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    int Length() const { return static_cast<int>(m_Keys.size()); }
    const std::vector<Keyframe>& Keys() const { return m_Keys; }
    // Throws std::out_of_range for an index outside the keys.
    const Keyframe& Key(int index) const;
    void AddKey(Keyframe key);
    // 0 for a curve without keys.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> m_Keys;   // sorted by time
};
