#pragma once
// Blinks an animated object a number of times after a named animation ends, then disables or destroys it.
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Optional.hpp"

class Animated;

class EndOfAnimationFlicker : public engine::Component {
public:
    // Authored.
    engine::Handle<Animated> animated;
    std::string animName;
    int numFlickers = 1;
    float flickerDurationMilliseconds = 100.0f;
    bool destroyOnEnd = true;
    bool disableOnEnd = false;
    Optional<engine::Vec3> firstReappearOffset;
    Optional<std::string> reappearAnim;

    void OnAnimEnd() { Disappear(); }
    int FlickerCount() const { return m_FlickerCount; }
    int FlickerTimeFrames() const { return m_FlickerTimeFrames; }

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    void Disappear();
    void Reappear();
    void SetVisible(bool visible);

    int m_FlickerCount = 0;        // not reset on re-enable
    int m_DisappearTimer = 0;
    int m_ReappearTimer = 0;
    int m_FlickerTimeFrames = 0;
};
