#pragma once
// A cursed lantern sign: while the hero is within its range box (but not right at it) it fires a
// slow projectile at him every few seconds, the first one a second after he comes into range. It
// counts on rendered frames in game seconds.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;

class CursedLanternSign : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Cursed_lantern_sign";
    static constexpr std::string_view kProjectileTemplate = "cursed lantern projectile";
    static constexpr std::string_view kShootSound = "zanzim cast fire";
    static constexpr float kTooCloseDistance = 32.0f;
    static constexpr float kHeroAimLift = 8.0f;

    float initialShootingDelay = 1.0f;
    float shootingFrequency = 3.0f;
    float verticalRange = 128.0f;
    float horizontalRange = 128.0f;
    bool canShoot = false;
    bool inRange = false;
    float timer = 0.0f;
    int shotsTaken = 0;
    Animated* telegraphVFX = nullptr;
    std::string projectile{kProjectileTemplate};
    engine::SceneObject* shootingPoint = nullptr;

    static void RegisterTemplates();
    // Turns a placed sign picture (the cursed lanterns curse's side-exit sign) into a shooting one.
    static void ArmSign(engine::SceneObject& sign);
    void Shoot();
    // One rendered frame of `seconds` game time.
    void Tick(float seconds);

protected:
    void OnAwake() override { timer = shootingFrequency - initialShootingDelay; }
    void OnUpdate() override;

private:
    engine::Vec3 ShootingPoint() const;
};

// The sign's slow shot: it flies straight on, and goes after its lifetime or once well outside the
// view (nothing else would remove it).
class CursedLanternSignProjectile : public engine::Component {
public:
    static constexpr float kOffscreenMargin = 64.0f;

    engine::Vec3 dir;
    float speed = 16.0f;
    float lifetime = 12.0f;   // seconds
    float age = 0.0f;

    void SetDir(engine::Vec3 direction)
    {
        dir = direction;
        dir.z = 0.0f;
    }
    void Tick(float seconds);

protected:
    void OnUpdate() override;
};
