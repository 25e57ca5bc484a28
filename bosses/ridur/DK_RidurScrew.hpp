#pragma once
// A screw of the drill boss's machine that flies off when switched on, trailing dust, until it has
// left the view.
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class Rigidbody;
}

class DK_RidurScrew : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "DK_RidurScrew";
    static constexpr float kLaunchX = 350.0f;   // world units per second
    static constexpr float kLaunchY = 175.0f;
    static void RegisterTemplate();

    // One puff of dust at rest beside the screw, while it is on screen.
    void SpawnDust();

    engine::Rigidbody* rb = nullptr;
    int m_DustMade = 0;   // for tests

protected:
    void OnEnable() override;
    void OnFixedUpdate() override { SpawnDust(); }
};
