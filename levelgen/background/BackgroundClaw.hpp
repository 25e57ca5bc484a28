#pragma once
// A background claw that rises and sinks on its chain, pausing at each end.
#include <vector>

#include "engine/core/Object.hpp"

class BackgroundClaw : public engine::Component {
public:
    static constexpr int kPauseFrames = 80;

    std::vector<engine::Handle<engine::SceneObject>> m_ChainLinks;
    int m_PausedTimer = 0;
    bool m_GoingUp = true;

protected:
    void OnFixedUpdate() override;
};
