#pragma once
// Sends up a "lava smoke particle" every 22 steps while it is no more than 750 units below the view.
#include <cstdint>
#include <string_view>

#include "engine/core/Object.hpp"

class LavaSmokeGenerator : public engine::Component {
public:
    static constexpr std::string_view kParticle = "lava smoke particle";
    static constexpr int kEmitFrames = 22;
    static constexpr float kActiveBelowView = 750.0f;

    // Near enough to the view to emit; read by its particles.
    bool Activated = false;
    int32_t m_Timer = 0;

protected:
    void OnFixedUpdate() override;
};
