/*
 * Declares a one-use bounce trigger that keeps its force and its used-up flag per instance.
 */
#pragma once
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Collider;
}
class Animated;
class IPortalHero;
class Level;

// A spot that bounces the hero upward once.
class BouncyTeleportExit : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "BouncyTeleportExit";
    static constexpr std::string_view kBounceSound = "bounce";
    static constexpr std::string_view kColliderPrefix = "colliders";
    static void RegisterTemplate();
    void BouncePlayer(engine::Collider& other);

    float m_Force = 400.0f;
    bool m_Bounced = false;

protected:
    void OnTriggerEnter(engine::Collider& other) override { BouncePlayer(other); }
    // Stay contacts count too, so one turned away on entry is tried again while it lasts;
    // m_Bounced stops the repeats after a bounce.
    void OnTriggerStay(engine::Collider& other) override { BouncePlayer(other); }
};
