#pragma once
// A fading trail sprite left by the hoop kid's hoop: it fades out by itself, frame by frame.
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

class HoopTrail : public engine::Component {
public:
    float fadeOutTime = 1.0f;
    engine::Handle<engine::SpriteRenderer> sr;

    // One rendered frame of the fade.
    void Fade(float frameSeconds);

protected:
    void OnUpdate() override;
};
