#pragma once
// One flake of the globe's snow: it drifts up through the view, swaying, and fades out, then goes
// back to its pool. Looks only: its sway draws on the system generator.
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

class SnowGlobeParticle : public engine::Component {
public:
    static constexpr std::string_view kPoolName = "snow globe sequence particle";
    static constexpr int kVariants = 2;
    static constexpr int kLifeSteps = 160;
    static constexpr float kRisePerStep = 0.35f;

    static void RegisterTemplates();

    engine::SpriteRenderer* m_Renderer = nullptr;
    int Steps() const { return m_Steps; }

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    int m_Steps = 0;
    float m_Phase = 0.0f;
    float m_StartX = 0.0f;
};
