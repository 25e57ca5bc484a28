#pragma once
// A shield pip: it sits after the health pips and takes one whole hit. Its object shows the shield
// image and plays "spawn" as it arrives; its break effect stays where it was on screen.
#include <string>

#include "player/health/HealthPipBase.hpp"

class HealthPipVerava : public HealthPipBase {
public:
    static constexpr const char* kSpawnAnimation = "spawn";
    HealthPipVerava() { isVerava = true; }

    // The slide-in: the image hidden until its turn, its alpha, and how far above its place it is.
    bool m_ImageShown = true;
    float m_ImageAlpha = 1.0f;
    float m_SlideOffsetY = 0.0f;
    // "spawn" asked of the object: restart counts each new start, atEnd jumps to its last frame.
    int32_t m_SpawnPlays = 0;
    bool m_SpawnAtEnd = false;
};
