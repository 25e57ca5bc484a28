/*
 * A component without state of its own: each method plays the sound named by its constant, and
 * those names can be read without an instance.
 */
#pragma once
// The sounds the globe's animations call when it leaves.
#include <string_view>

#include "engine/core/Object.hpp"

class SnowGlobeAnimationSounds : public engine::Component {
public:
    static constexpr std::string_view kStartLeaveSound = "lance on";
    static constexpr std::string_view kStartMoveDownSound = "lance off";
    static constexpr std::string_view kMoveDownSound = "grave_rumble";

    void SnowGlobeStartLeaveSFX();
    void SnowGlobeStartMoveDownSFX();
    void SnowGlobeMoveDownSFX();
};
