#pragma once
// The pooled effects and small pieces of the objects in the ground (placeholder art until the
// authored pieces exist): stone chips, pile debris, hints, sparkles and puffs.
#include <string_view>

#include "engine/core/Object.hpp"

// A pooled piece that goes back to sleep after its lifetime.
class GroundParticle : public engine::Component {
public:
    int m_LifeSteps = 40;
    int m_Timer = 0;

protected:
    void OnEnable() override { m_Timer = 0; }
    void OnFixedUpdate() override;
};

namespace GroundObjectTemplates {
// Chips: "hard dirt particle 1" ... 6, debris: "dirtpile debris 1" ... 5, and the single effects.
void RegisterAll();
} // namespace GroundObjectTemplates
