#pragma once
// Whether an object stands on something and what: dirt, spikes, deadly or boppable ground, moving
// ground (which carries it) and flowing water (which pulls it). The hero carries two: one for the
// feet and one that senses sideways pushes. Probes are radius-1 circles at the ground points, or
// line casts between consecutive points.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Query.hpp"
#include "player/hero/links/GroundLinks.hpp"

namespace engine {
class Value;
class Rigidbody;
}
class Player;

class GroundDetection : public engine::Component {
public:
    static constexpr float kProbeRadius = 1.0f;
    static constexpr int kResultSlots = 2;
    static constexpr int kGenieGroundSlots = 5;
    static constexpr std::string_view kSpikeLayer = "Spike";

    // Tuning (template data). Ground points are local offsets from the object's position.
    std::vector<engine::Vec2> m_GroundPoints;
    engine::LayerMask m_GroundLayer;
    bool m_UseMovingProperty = true;
    bool m_ConnectPointsForChecking = false;
    bool m_IsStatic = false;
    bool m_AllowAutoDeactivation = true;
    bool m_PushDetection = false;
    bool m_AutoUpdate = true;
    int m_UpdateFreq = 3;
    bool m_CanRegisterMovingObjectIfAnyPointDetectedStableGround = true;
    bool m_UseMovePosition = false;
    bool m_CheckAllCollisionResultsOnStart = false;
    bool m_StickToWater = false;
    // Water sensors, local offsets; the water step needs both left and right.
    std::optional<engine::Vec2> m_WaterSensorLeft, m_WaterSensorRight;
    std::optional<engine::Vec2> m_WaterStopSensorLeft, m_WaterStopSensorRight;
    // A template's "waterSensors" {"left", "right", "stopLeft", "stopRight"} as [x, y]: where the
    // running water at the feet is read and where a wall ahead stops its pull.
    void ReadWaterSensors(const engine::Value& sensors);
    float m_WaterSpeed = 1.0f;
    float m_WaterSpeedScale = 1.5f;
    // Set on the hero's own detectors.
    Player* m_Player = nullptr;

    // Results.
    bool m_Grounded = false;
    bool m_Grounded_last = false;
    bool m_GroundedIsDeadly = false;
    bool m_GroundedIsDirt = false;
    bool m_GroundIsSpike = false;
    // Weak: the ground may go away while it is stood on.
    engine::Handle<engine::SceneObject> m_GroundObject;
    engine::Handle<engine::Collider> m_GroundColliderForManualDetection;
    int TotalGroundObjects_experimental = 0;
    engine::Handle<engine::SceneObject> m_BoppableObject;
    engine::Handle<MovingProperty> m_MovingObject;
    engine::Handle<MovingProperty> m_MovingObjectLast;
    // The object's own moving component, fed by the ground when the object is static.
    engine::Handle<MovingProperty> m_MovingProperty;
    std::optional<WaterFlow> m_WaterOnLeft, m_WaterOnRight;

    // Spreads the automatic tests of all detectors over different steps.
    static inline int startTimer = 0;

    // The ground test. automaticUpdate lets it change the moving-ground, ground-object, dirt and
    // deadly bookkeeping; checkForSpikes asks for the spike result and skips the off-screen shortcut.
    bool CheckForGrounded(float addedDepth, bool automaticUpdate, bool checkForSpikes, bool checkAllCollisionResults);
    // An owner's own ground test in its step (the bookkeeping updated, no spikes): kept as m_Grounded.
    bool UpdateGrounded();
    // An owner that knows without a test that it has left or reached the ground (a dig in, a dig out).
    void SetGrounded(bool grounded) { m_Grounded = grounded; }
    // World position of a ground point.
    engine::Vec2 GroundPoint(size_t index) const;
    // Whether the periodic test has already run in the current fixed step: an owner that tests
    // the ground in its own step, from where the periodic test just looked, can take m_Grounded.
    bool AutoTestedThisStep() const;

    bool UseMovingProperty() const { return m_UseMovingProperty; }
    void SetUseMovingProperty(bool use) { m_UseMovingProperty = use; }
    bool DisableMovingWithGround() const { return m_DisableMovingWithGround; }
    void SetDisableMovingWithGround(bool disable) { m_DisableMovingWithGround = disable; }
    const std::array<engine::SceneObject*, kGenieGroundSlots>& GroundObjects_experimental() const { return m_GroundObjects; }
    const engine::QueryFilter& ContactFilter() const { return m_ContactFilter; }
    engine::Vec2 CurrentVelocityInWater() const { return m_CurrentVelocityInWater; }
    void CancelLateUpdate() { toUpdate = false; }
    bool IsInWater() const { return m_WaterOnLeft.has_value() || m_WaterOnRight.has_value(); }
    void InitContactFliter() { m_ContactFilter = engine::QueryFilter::Solid(m_GroundLayer); }
    // Drops every reference to other objects (before they go away).
    void RemoveReferences();
    // The water step (the water theme runs it each fixed step); public for the hero's revive.
    void MoveWithWater();

    // After the input, before the hero: the hero's own test of this step sees last step's result.
    int ExecutionOrder() const override { return -85; }

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    int GetConnectedGroundPointsColliderCount();
    void CarryWithMovingGround();
    void CrumbleBurntAsh(const engine::SceneObject& ground) const;
    bool IsHeroDetector() const { return m_Player != nullptr; }
    bool WarnedBadFrequency();

    engine::QueryFilter m_ContactFilter;
    std::array<engine::Collider*, kResultSlots> m_Results{};
    std::array<engine::SceneObject*, kGenieGroundSlots> m_GroundObjects{};
    engine::Rigidbody* m_Rigidbody2D = nullptr;
    engine::Vec2 m_CurrentVelocityInWater;
    int m_UpdateTimer = 0;
    uint64_t m_AutoTestedStep = 0;   // the fixed step count of the last periodic test
    bool m_HasAutoTested = false;
    bool toUpdate = false;
    engine::Vec2 movement_temp;
    float m_XPosOnMovingObject = 0.0f;
    float shift = 0.0f;
    bool m_HasBeenActivated = false;
    bool m_DisableMovingWithGround = false;
    bool m_FrequencyChecked = false;
};
