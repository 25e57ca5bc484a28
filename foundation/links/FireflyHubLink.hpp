#pragma once
// What the hub's fireflies read of the hub: its firefly flags and intro-cutscene step counter, and
// the trail dots it hands out. Neutral until the hub installs its own: flags off, timer 0, and
// trail dots kept by the link itself.
#include <cstdint>

#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

struct FireflyHubState {
    bool firefliesShouldHide = false;
    bool firefliesShouldHideWhenOffscreen = false;
    bool firefliesShouldDisperse = false;
    bool firefliesShouldReturn = false;
    int32_t m_Timer = 0;   // the hub's intro-cutscene step counter
};

struct FireflyHubServices {
    static engine::SceneObject* MakeTrailDot();
    Hook<FireflyHubState()> state{"FireflyHubLink.state", LinkOwner::kHub};
    // A free trail dot: an inactive one again, or a new one.
    Hook<engine::SceneObject*()> getFireflyTrail{"FireflyHubLink.getFireflyTrail", LinkOwner::kHub, MakeTrailDot};
};

namespace FireflyHubLink {
FireflyHubServices& Services();
// Back to the neutral answers.
void Reset();
} // namespace FireflyHubLink
