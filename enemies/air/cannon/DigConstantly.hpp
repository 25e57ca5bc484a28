#pragma once
// Digs a rectangle where its object (or its dig anchor) is, on every dig step of the stage's step
// counter, in the level its level tracker reports. Owners read IsDigging to know whether the last
// digs removed dirt, and may change the rectangle at any time.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class TrackCurrentLevel;

class DigConstantly : public engine::Component {
public:
    // Three dig steps in a row that remove nothing end the digging.
    static constexpr int kEmptyDigsToStop = 3;

    engine::Vec2 digSize{16.0f, 16.0f};
    // A circle of digRadius instead of the rectangle.
    bool digInACircle = false;
    float digRadius = 16.0f;
    int digFrequency = -1;   // -1: every step
    int digFrequencyOffset = 0;
    engine::SceneObject* digAnchor = nullptr;
    TrackCurrentLevel* trackCurrentLevel = nullptr;

    bool IsDigging() const { return m_IsDigging; }
    // True on the steps this counter value digs.
    bool IsDigStep(int stageTimer) const;
    // One dig of the rectangle now; false when nothing was removed or it was skipped.
    bool DigNow();
    // One more dig step, then the digger's object switches off on the step after.
    void DisableAfterNextDigStep() { disableAfterNextDigStep = true; }
    // Dig steps in a row that removed nothing.
    int EmptyDigs() const { return m_EmptyDigs; }

    bool disableAfterNextDigStep = false;
    bool disableNextFrame = false;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
    void OnDisable() override;

private:
    bool m_IsDigging = false;
    int m_EmptyDigs = 0;
};
