#pragma once
// The wind rod's gust: it drops from where it is cast, lands, and crawls along floors, walls and
// ceilings around inner and outer corners at a steady speed, pushing the enemies it touches, until
// its time, its surface or the screen runs out. The wind caster enemy casts the same gust; the hero
// can break an enemy gust with the shovel and is knocked back by it.
#include <array>
#include <string_view>

#include "enemies/framework/Destructible.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"

namespace engine {
class Collider;
class Rigidbody;
}
class Animated;
class GroundDetection;

class WindRod : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "wind rod";
    static constexpr std::string_view kEnemyTemplate = "wind rod enemy";
    static constexpr std::string_view INVISIBLE_SOLID_WALL = "invisible solid wall";
    static constexpr std::string_view kDissipate = "dissipate";
    static constexpr int lifetime = 300;
    static constexpr int outTurnDelay = 10;
    static constexpr float moveSpeed = 100.0f;
    static constexpr float kFallDrag = 0.85f;
    static constexpr float kFallMin = -250.0f;
    static constexpr float kFallMax = 3000.0f;
    static constexpr float kProbeReach = 11.0f;
    static constexpr float kFloorSpread = 6.0f;
    static constexpr float kFloorRadius = 0.3f;
    static constexpr float kProbeRadius = 1.0f;
    static constexpr float kCasterRange = 32.0f;
    static constexpr int kCasterGraceSteps = 10;
    static constexpr int kHeroScreenSteps = 99;
    static constexpr float kHeroAboveTop = 48.0f;
    static constexpr float kHeroBelowBottom = 64.0f;
    static constexpr float kFarAboveOrBelow = 160.0f;
    static constexpr float kKnockBack = 13.0f;
    // How far above the caster's feet a gust is made.
    static constexpr float kCastLift = 10.0f;
    static constexpr int kScratch = 5;
    static constexpr int kOutput = 15;
    // The ground points reach further on a moving object, so its move cannot slip out from under them.
    static constexpr float kMovingGroundReach = 1.4f;
    // Far off screen the ground is tested only every tenth step.
    static constexpr float kFarOffScreen = 80.0f;
    static constexpr int kFarGroundFrequency = 10;

    // Hero gusts alive.
    static inline int TotalPlayerWindRods = 0;

    struct DETECT_DATA {
        bool isTinkerSub = false;
        bool isPortal = false;
    };

    static void RegisterTemplates();
    static engine::SceneObject* Spawn(std::string_view templateName, bool goingRight, engine::Vec3 position,
                                      engine::SceneObject* caster, int number);
    // The collider's object is part of a gust (the enemies' wind question).
    static bool BelongsToWindRod(const engine::SceneObject& object);

    void Stop(bool stopMoving = true);
    bool IsDissipating() const;
    void OnTakeHit(const Destructible::HitData& hit);
    // Portals: a falling gust takes the exit velocity; a crawling one turns back between portals of one rotation.
    void OnTeleportMove(engine::Vec2 standardOutVelocity, bool sameRotation);
    void OnReset();
    void OnDeactivate();
    void OnReactivate();

    engine::Vec2 MoveDir() const;
    engine::Vec2 Up() const;
    int MoveFactor() const { return m_MoveFactor; }
    bool IsFalling() const { return isFalling; }
    int Timer() const { return timer; }
    bool Removed() const { return m_Removed; }

    // Authored.
    bool isPlayer = true;
    engine::LayerMask solidLayer;

    // Links, set by the template.
    Animated* animated = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::SceneObject* spriteObject = nullptr;
    engine::SceneObject* floorPoint = nullptr;
    engine::SceneObject* floorBack = nullptr;
    engine::SceneObject* floorFront = nullptr;
    engine::SceneObject* floorAheadPoint = nullptr;
    engine::SceneObject* wallPoint = nullptr;
    // Lets moving platforms carry the gust.
    GroundDetection* movingPropertyDetect = nullptr;

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Hits of solid ground near the points into the output buffer; true when any was kept.
    bool GetCols(const engine::SceneObject* const* points, int count, float radius, bool ignoreTriggers, bool returnAtOnce,
                 DETECT_DATA& data);
    bool Inside(DETECT_DATA& data);
    bool IsWallAhead(DETECT_DATA& data);
    bool IsFloorBelow(DETECT_DATA& data);
    bool IsFloorAhead();
    bool IsMovingIntoPortal(const engine::Collider& collider) const;
    void PlaceMarkers();
    void PlaceGroundPoints();
    void Rotate(float degrees);
    void Uncount();

    int timer = 0;
    engine::Handle<engine::SceneObject> firer;
    bool hasFirer = false;
    bool isFalling = true;
    int noFloorBelowTimer = 0;
    int wallAheadTimer = 0;
    std::array<engine::Collider*, kScratch> detectionResults{};
    std::array<engine::Collider*, kOutput> detectionOutput{};
    bool isPaused = false;
    engine::Vec2 velStore;
    bool isKinematicStore = false;
    int m_MoveFactor = 1;
    int outTurnTimer = outTurnDelay;
    bool m_Counted = false;
    bool m_Removed = false;
    bool m_NoProbes = false;
};
