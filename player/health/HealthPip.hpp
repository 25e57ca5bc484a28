#pragma once
// One pip of a health bar: its place in the bar, the sprite the fill rule chose, and the colour of
// its last pop. Pops reach their overlay later through the bar's link; until then a pop recolours.
#include <cstdint>
#include <string>

struct PipColour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const PipColour&) const = default;
};

class HealthBar;

class HealthPip {
public:
    static constexpr PipColour kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr PipColour kRed{1.0f, 0.0f, 0.0f, 1.0f};

    int32_t Index = 0;
    HealthBar* m_HealthBar = nullptr;

    // Sprite name chosen by the fill rule; empty draws nothing.
    std::string m_Sprite;
    bool m_IsTemp = false;
    PipColour m_PopColour{};
    int32_t m_PopCount = 0;

    void Pop(const PipColour& colour)
    {
        m_PopColour = colour;
        ++m_PopCount;
    }
};
