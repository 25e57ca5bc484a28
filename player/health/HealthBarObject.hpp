#pragma once
// The interface object that carries a health bar: steps it each fixed step and each rendered frame,
// and while the game is frozen through its TimeScaleBypass with real time x game speed.
#include <string_view>

#include "engine/core/Object.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"

class TimeScaleBypass;

namespace engine {
class Scene;
}

class HealthBarObject : public engine::Component {
public:
    static constexpr std::string_view kPlayerTemplate = "player health bar";
    static constexpr std::string_view kBossTemplate = "boss health bar";

    // Registers both bar templates; their sprites and settings come from data/health/.
    static void RegisterTemplates();

    HealthBar& Bar() { return m_Bar; }
    const HealthBar& Bar() const { return m_Bar; }

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    HealthBar m_Bar;
    TimeScaleBypass* m_Bypass = nullptr;
    engine::EventToken m_PulseToken{};
    bool m_ListensToPulses = false;
};

// Stands in for the heads-up display: one player bar and one boss bar on an object of its own.
class HealthBarCanvas : public engine::Component, public IHealthBarLink {
public:
    HealthBar* PlayerHealthBar() override { return m_Player ? &m_Player->Bar() : nullptr; }
    HealthBar* BossHealthBar() override { return m_Boss ? &m_Boss->Bar() : nullptr; }
    HealthBarObject* m_Player = nullptr;
    HealthBarObject* m_Boss = nullptr;

    // A screen canvas in the scene with the player bar (the given permanent pips, drawn at the
    // current health) in its top-left corner and the boss bar hidden at its top. While no
    // heads-up display redraws the bar, this one redraws it whenever the health changes.
    static HealthBarCanvas& CreateStandIn(engine::Scene& scene, int32_t permPips);

protected:
    void OnAwake() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    int32_t m_DrawnHealth = -1;
};
