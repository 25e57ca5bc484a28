#pragma once
// The fulton device: a small projectile fired ahead of the hero. An enemy it strikes that can be
// lifted leaves play and a balloon lift of its lifted pose rises, sways and speeds up until it has
// left the top of the screen. A miss is destroyed once well outside the view.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine
class Animated;
class ILiftableByFultonDevice;

class FultonDeviceProjectile : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "fulton device";
    static constexpr float kSpeed = 100.0f;
    static constexpr float kSpawnOffscreenBox = 100.0f;
    // Flown this far outside the view, a miss is gone.
    static constexpr float kMissMargin = 100.0f;

    // Registers "fulton device" and "fulton lift".
    static void RegisterTemplates();
    // Made from the template at position and set flying (and destroyed at once when the position
    // is already well off screen); nullptr when the template is missing.
    static engine::SceneObject* Spawn(std::string_view templateName, bool right, engine::Vec2 position);

    void Init(bool right);
    // An enemy struck: a liftable one is carried off and the projectile goes; others are ignored.
    void OnHitEnemy(ILiftableByFultonDevice& liftable);

    std::string fultonDeviceLiftPrefab = "fulton lift";
    engine::Rigidbody* body = nullptr;

    void OnTriggerEnter(engine::Collider& other) override;
    bool Done() const { return m_Done; }

protected:
    void OnFixedUpdate() override;

private:
    bool m_Done = false;
};

class FultonDeviceLift : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "fulton lift";
    static constexpr float kLeaveAboveScreen = 16.0f;

    float noise = 0.68f;
    float amplitude = 0.3f;
    float speedY = 16.0f;
    float acceleration = 0.3f;
    float accelerationRampSpeed = 0.7f;
    int accelerationRamp = 4;
    float elapsedTime = 0.0f;
    float distanceToBottom = 0.0f;
    float curSpeedY = 0.0f;
    float curAmplitude = 0.0f;

    engine::Handle<engine::SceneObject> m_SpriteObject;
    engine::Handle<Animated> m_Animated;

    void Init(const ILiftableByFultonDevice& liftable);

protected:
    void OnFixedUpdate() override;
};
