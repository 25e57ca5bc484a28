#pragma once
// A health pip: the fill sprite the bar chose, its low-health outline, and the colour of its last
// pop. Pops reach their overlay later through the bar's link; until then a pop only recolours.
#include <cstdint>
#include <memory>
#include <string>

#include "player/health/HealthPipBase.hpp"
#include "player/health/HealthPipPulse.hpp"

struct PipColour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const PipColour&) const = default;
};

class HealthPip : public HealthPipBase {
public:
    static constexpr PipColour kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr PipColour kRed{1.0f, 0.0f, 0.0f, 1.0f};

    HealthPip();

    int32_t Index = 0;
    bool m_IsTemp = false;

    // Sprite name chosen by the fill rule; empty draws nothing.
    std::string m_Sprite;
    bool m_FillShown = true;
    PipColour m_PopColour{};
    int32_t m_PopCount = 0;
    float m_BossAlpha = 1.0f;

    bool m_ShellEmptyShown = false;   // its beetle shell shows empty
    HealthPipLowHealthFlash lowHealth;
    std::unique_ptr<HealthPipPulse> m_Pulse;

    // After creation: the boss bar has no low-health outline.
    void OnInstantiate(bool onBossBar);
    void SetPipSprite(const std::string& sprite) { m_Sprite = sprite; }
    void UpdateGraphics() override;
    void Pop(const PipColour& colour)
    {
        m_PopColour = colour;
        ++m_PopCount;
    }
    void SetBossPipAlpha(float alpha) { m_BossAlpha = alpha; }
};
