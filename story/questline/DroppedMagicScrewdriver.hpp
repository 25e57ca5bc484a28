#pragma once
// The magic screwdriver as it falls from the owl's talons in the castle: it swooshes and sparkles on
// the way down and, once below the hero's head, is the hero's. It falls by its body's physics.
#include "engine/core/Object.hpp"

class DroppedMagicScrewdriver : public engine::Component {
public:
    static constexpr const char* kRelic = "MAGIC_SCREWDRIVER";
    static constexpr float kHandOverAboveHero = 16.0f;
    static constexpr float kSparkleRadius = 8.0f;
    static constexpr int kSparkleVariants = 6;

    // Adds the behaviour to the dropped screwdriver's body (the items' template asks for it).
    static void InstallLink();

    int Timer() const { return m_Timer; }

protected:
    void OnFixedUpdate() override;

private:
    int m_Timer = 0;
};
