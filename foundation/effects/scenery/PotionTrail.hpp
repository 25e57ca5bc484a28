#pragma once
// Puffs behind a thrown borscht potion, one step behind it, until it has lain on the ground for
// half a second; then the component takes itself off.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class PotionTrail : public engine::Component {
public:
    static constexpr std::string_view kDefaultEffect = "borscht potion trail";
    static constexpr int kPuffEveryFrames = 3;

    // Pool entry of the puffs.
    std::string EffectName{kDefaultEffect};
    float elapsedTime = 0.0f;   // seconds
    engine::Vec3 lastPos{};

protected:
    void OnEnable() override { lastPos = GetObject().Position(); }
    void OnDisable() override { engine::Destroy(this); }
    void OnFixedUpdate() override;
};
