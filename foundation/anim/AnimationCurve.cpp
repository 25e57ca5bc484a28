/*
 * Keeps its keys in time order and interpolates between the two that enclose the requested time.
 * The constructor sorts and AddKey inserts in place, so Evaluate can find its segment by binary
 * search without sorting again.
 */
#include "foundation/anim/AnimationCurve.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys))
{
    std::stable_sort(m_Keys.begin(), m_Keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    // From (0, 2) to (4, 10) the slope is 2; two equal times give slope 0 instead of a division by
    // zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

const Keyframe& AnimationCurve::Key(int index) const
{
    if (index < 0 || index >= Length()) throw std::out_of_range("AnimationCurve key index");
    return m_Keys[static_cast<size_t>(index)];
}

void AnimationCurve::AddKey(Keyframe key)
{
    // A key whose time is already present goes after the existing ones, the same order the stable
    // sort keeps.
    auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    m_Keys.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const
{
    if (m_Keys.empty()) return 0.0f;
    if (time <= m_Keys.front().time) return m_Keys.front().value;
    if (time >= m_Keys.back().time) return m_Keys.back().value;
    // With time strictly between the first and last key, the key found has a predecessor and is
    // not end().
    auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;   // stepped key
    const float t = (time - a.time) / dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    // Tangents are value per unit of time, so dt scales them to the segment. Flat keys (0, 0) and
    // (2, 10) at time 0.5 give t = 0.25, h01 = 0.15625 and the result 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}
