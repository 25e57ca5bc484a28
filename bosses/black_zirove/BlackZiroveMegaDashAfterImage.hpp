#pragma once
// A fading copy of the black zirove that replays his dash's path a little later, recoloured in step
// with his power flicker.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/MovementCurve.hpp"
#include "foundation/anim/MovementCurveRunner.hpp"

namespace engine {
class SpriteRenderer;
}

class BlackZiroveMegaDashAfterImage : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "black_zirove_mega_dash_after_image";

    // None when the template is missing (logged by the instantiation).
    static BlackZiroveMegaDashAfterImage* Create(engine::Vec3 start, const MovementCurve& curve, float displacementX, float displacementY,
                                                 float delaySeconds, int currentFlashIndex);
    void Step();
    bool IsMoving() const { return movementCurveRunner != nullptr; }

    std::optional<MovementCurve> curve;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    float displacementX = 0.0f;
    float displacementY = 0.0f;
    float delaySeconds = 0.0f;
    float delayTimerSeconds = 0.0f;
    std::unique_ptr<MovementCurveRunner> movementCurveRunner;

protected:
    void OnFixedUpdate() override { Step(); }
    void OnDisable() override;

private:
    engine::EventToken flashToken = 0;
};
