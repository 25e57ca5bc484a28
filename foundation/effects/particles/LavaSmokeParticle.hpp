#pragma once
// Smoke over lava: a wide, quick sway, moving only while its generator is near the view.
#include "engine/core/Object.hpp"
#include "foundation/effects/particles/WavySmoke.hpp"

class LavaSmokeGenerator;

class LavaSmokeParticle : public engine::Component {
public:
    static constexpr WavySmokeShape kShape{20.0f, 1.0f, 0.2f, 0.85f};

    WavySmokeState m_Wave;
    // nullptr: placed by hand, always runs.
    engine::Handle<LavaSmokeGenerator> m_Generator;
    bool lazyInit = false;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
};
