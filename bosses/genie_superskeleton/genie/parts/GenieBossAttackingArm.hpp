#pragma once
// The two-arm rooms' attacking arm: it cannot be hurt (a hit touching it alone is voided and a hero
// who strikes or bops it is electrocuted), and while out it fires two bolts on the room clock's
// multiples of 225, then sinks back.
#include <string_view>
#include <vector>

#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;

namespace Enemies::Genie_Boss {

class GenieBoss;

class GenieBossAttackingArm : public engine::Component {
public:
    static constexpr int delayShootingTimeFrames = 150;
    static constexpr int shootProjectileFrequencyFrames = 225;
    static constexpr float maxAllowedShootAngle = 75.0f;
    static constexpr int numProjectilesToShoot = 2;
    static constexpr int hideDelayAfterLastShotFrames = 45;

    // Links set in the template.
    engine::SceneObject* spawnProjectilePivot = nullptr;
    engine::SceneObject* handFlipPivot = nullptr;
    engine::SceneObject* centrePivot = nullptr;
    Animated* forearmAnimated = nullptr;
    Animated* handAnimated = nullptr;
    Animated* shootEffect = nullptr;
    std::vector<Animated*> electricityOverlays;

    // State.
    int numProjectilesShot = 0;
    int timeSinceLastShotFrames = 0;
    engine::Vec2 currentPointingDir{};
    GenieBoss* genie = nullptr;

    // Binds the handlers to the part's events, as the arm's template does.
    void Bind(GenieBossPart& part);
    void OnInit(GenieBoss* boss);
    void OnStartAppear();
    void OnStartBehaviour();
    void OnUpdateBehaviour();
    void OnStopBehaviour() {}
    void OnStartDisappearAnim();
    void OnStartHidden();
    void OnHurt(GenieBossPart::PartTakeHitData& data);
    void ShootProjectile();

    // The signed angle (degrees, counter-clockwise) from the firing axis to the hero, held within
    // 75 either way; 0 when either is zero.
    static float ClampedShotAngle(engine::Vec2 axis, engine::Vec2 toHero);

private:
    GenieBossPart* m_Part = nullptr;
    engine::Vec3 ForearmPosition() const;
};

} // namespace Enemies::Genie_Boss
