/*
 * Sets position and rotation each frame to the pose stored at start plus sine offsets of a running
 * clock.
 */
#include "foundation/effects/motion/SwayScript.hpp"

#include <cmath>

#include "engine/core/World.hpp"

void SwayScript::OnStart()
{
    // Factors set before the start are overwritten here.
    Scale = 1.0f;
    RotScale = 1.0f;
    _startPosition = GetObject().LocalPosition();
    _startRotation = engine::Vec3{0.0f, 0.0f, GetObject().LocalRotation()};
}

void SwayScript::OnUpdate()
{
    _time += static_cast<float>(engine::Time::DeltaTime());
    const float p = _time + _offset;
    auto wave = [p](engine::Vec3 amplitude, engine::Vec3 frequency) {
        return engine::Vec3{amplitude.x * std::sin(p * frequency.x), amplitude.y * std::sin(p * frequency.y),
                            amplitude.z * std::sin(p * frequency.z)};
    };
    // Built from the stored pose, not the current one, so offsets never accumulate.
    GetObject().SetLocalPosition(_startPosition + wave(_amplitude, _frequency) * Scale);
    GetObject().SetLocalRotation(_startRotation.z + wave(_rotAmplitude, _rotFrequency).z * RotScale);
}
