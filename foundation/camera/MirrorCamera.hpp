#pragma once
// Turns the picture of the camera on the same object upside down while enabled.
#include <cstdint>

#include "engine/core/Object.hpp"

namespace engine {
class Camera;
}

class MirrorCamera : public engine::Component {
public:
    // Negates scaleY; the flip itself is always vertical.
    void ToggleScale() { scaleY = -scaleY; }

    engine::Camera* mainCamera = nullptr;
    int32_t scaleY = 1;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
