#pragma once
// A background magnet that slides between two points, pausing at each.
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"

class BackgroundMagnet : public engine::Component {
public:
    static constexpr int kPauseFrames = 80;

    engine::Handle<engine::SceneObject> m_Target1;
    engine::Handle<engine::SceneObject> m_Target2;
    engine::Handle<engine::SceneObject> m_CurrentTarget;
    int m_PausedTimer = 0;

    // Cosmetic draws (the first target) from a generator of its own.
    void SetRandomSeed(int seed) { m_Random = engine::SystemRandom(seed); }

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    engine::SystemRandom m_Random;
};
