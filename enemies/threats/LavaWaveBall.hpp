#pragma once
// A pooled blob of lava thrown up out of the surface: it splashes on the way up and on the way
// down, bursts when the hero strikes it, and goes back to the pool once it sinks under the surface.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "enemies/framework/Destructible.hpp"

namespace engine {
class Rigidbody;
}

class LavaWaveBall : public engine::Component {
public:
    static constexpr std::string_view kPoolName = "lava wave ball";
    static constexpr std::string_view kBurstPool = "firewand destroy";
    static constexpr std::string_view kSplashSound = "coal_dirt_fire";
    static constexpr float kSplashVolume = 0.6f;
    static constexpr float kSplashLine = 4.0f;
    static constexpr float kSunkBelow = 20.0f;   // under the surface after the down-splash: back to the pool

    static void RegisterTemplate();

    void OnPlayerHit(const Destructible::HitData& hit);
    void Remove(bool screenShake);
    void SFX();

    engine::Rigidbody* m_Body = nullptr;
    std::string m_LavaPlopTemplate = "lava plop";
    bool m_HasPloppedUp = false;
    bool m_HasPloppedDown = false;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    // The surface and the splashes' parent: the tinker lava in a boss room, else the lava tide's.
    bool FindLava(float& surface, engine::SceneObject*& parent) const;
};
