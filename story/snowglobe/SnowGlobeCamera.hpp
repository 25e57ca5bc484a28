#pragma once
// Keeps one of the snow globe's extra cameras on the main camera.
#include "engine/core/Object.hpp"

class SnowGlobeCamera : public engine::Component {
public:
    void OnLateUpdate() override;
};
