#pragma once
// The berserker buff on the hero's object: it lights up when the hero's health runs low (while the
// buff is held) and throws off its particles while lit. The double damage of a lit berserker is the
// hit's own rule.
#include <string_view>

#include "engine/core/Object.hpp"

class Player;

class BerserkerBuff : public engine::Component {
public:
    static constexpr std::string_view kParticle = "berserker particle";
    static constexpr int kThresholdHalfPips = 4;
    static constexpr int kSmallThresholdHalfPips = 2;
    static constexpr int kParticleSteps = 10;

    bool IsActive() const { return m_IsActive; }
    void Activate();
    void Deactivate() { m_IsActive = false; }
    int Timer() const { return timer; }
    // Every tenth step, one time in two, a random particle around the figure (the hero or its cutscene double).
    static void UpdateBerserkerParticles(int timer, const engine::SceneObject& figure);

    Player* player = nullptr;
    int timer = 0;

protected:
    void OnFixedUpdate() override;

private:
    bool m_IsActive = false;
};
