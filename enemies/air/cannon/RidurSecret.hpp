#pragma once
// Drill secrets: wall panels that only a drill the hero turned can open. The drill's detector pulls
// it onto the panel's centre line and hands it over; the panel grinds it in, then bursts open in a
// chain of explosions run by the stage controller, so that it finishes even once the panel is gone.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class Animated;
class Destructible;
class RidurProjectile;
namespace engine {
class Collider;
class SpriteRenderer;
}

class RidurProjectileSecretPanel : public engine::Component {
public:
    static constexpr std::string_view kHorizontalTemplate = "ridur_projectile_secret_horizontal";
    static constexpr std::string_view kUpTemplate = "ridur_projectile_secret_up";
    static constexpr std::string_view kEnterAnim = "ridur enter";
    static constexpr int kImpactFrame = 13;

    engine::SpriteRenderer* spriteRenderer = nullptr;
    Animated* animated = nullptr;
    Destructible* destructible = nullptr;
    std::vector<engine::SceneObject*> explosionPositions;
    engine::SceneObject* centreAnchor = nullptr;

    Animated* GetAnimated() const { return animated; }
    engine::SceneObject* CentreAnchor() const { return centreAnchor; }

    static void RegisterTemplates();
    void OnImpactFrame();
    void OnEnterEnd();
    static engine::Routine Explode(engine::Handle<RidurProjectileSecretPanel> panel);
};

// The drill's trigger that finds secrets; on only while the hero's strike drives the drill.
class DetectRidurSecret : public engine::Component {
public:
    static constexpr float kEnterDepth = 40.0f;

    RidurProjectile* ridurProjectile = nullptr;

    // One physics step of overlap with `other`; true when the drill went in.
    bool Detect(engine::Collider& other);

protected:
    void OnTriggerStay(engine::Collider& other) override { Detect(other); }
};
