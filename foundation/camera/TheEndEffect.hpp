#pragma once
// A full-screen image effect on the camera whose intensity fades in over fadeTime fixed steps each
// time it is enabled.
#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"

namespace engine {
class Camera;
}

class TheEndEffect : public engine::Component {
public:
    float FadeTimeInSeconds() const { return static_cast<float>(fadeTime) / 50.0f; }
    float CurEffectIntensity() const { return curEffectIntensity; }
    const engine::MaterialPtr& GetMaterial() const { return material; }

    engine::Color color = engine::Color::White();
    float effectIntensity = 1.0f;
    float brightness = 1.0f;
    float darkenIntensity = 0.0f;
    float darkenThreshold = 0.0f;
    int32_t fadeTime = 200;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;

private:
    engine::MaterialPtr material;
    engine::Camera* m_Camera = nullptr;
    int32_t fadeTimer = 0;
    float curEffectIntensity = 0.0f;
};
