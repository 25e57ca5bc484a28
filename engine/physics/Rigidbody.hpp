#pragma once
// A simulated body. Its object's transform follows the body after each physics step; moving the
// object from code moves the body at the next step (or at once through SetPosition / SetRotation).
// Velocities are world units per second, angles degrees; mass is fixed (1 unless set), not derived
// from the colliders' sizes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/PhysicsMaterial.hpp"

namespace engine {

class Collider;
struct BodyRecord;

enum class BodyType { DYNAMIC, KINEMATIC, STATIC };
enum class ForceMode { FORCE, IMPULSE };
enum class Interpolation { NONE, INTERPOLATE, EXTRAPOLATE };
enum class CollisionDetection { DISCRETE, CONTINUOUS };

enum class RigidbodyConstraints : uint8_t {
    NONE = 0,
    FREEZE_POSITION_X = 1,
    FREEZE_POSITION_Y = 2,
    FREEZE_POSITION = 3,
    FREEZE_ROTATION = 4,
    FREEZE_ALL = 7,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag)
{
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) == static_cast<uint8_t>(flag);
}

// Final: the physics module finds an object's body by its exact type.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    BodyType Type() const { return m_Type; }
    void SetType(BodyType type);
    bool IsKinematic() const { return m_Type == BodyType::KINEMATIC; }
    // Switches between kinematic and dynamic.
    void SetKinematic(bool kinematic) { SetType(kinematic ? BodyType::KINEMATIC : BodyType::DYNAMIC); }

    Vec2 Velocity() const;
    // NaN components are refused with a log line naming the object.
    void SetVelocity(Vec2 velocity);
    float AngularVelocity() const;   // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);
    float GravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);

    Vec2 Position() const;
    float Rotation() const;
    // Teleports the body and its object now.
    void SetPosition(Vec2 position);
    void SetRotation(float degrees);
    // Moves to the position during the next step (kinematic movers push what they meet).
    // Moving to where the body already is cancels a pending move.
    void MovePosition(Vec2 position);
    void MoveRotation(float degrees);

    RigidbodyConstraints Constraints() const { return m_Constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    bool IsRotationFrozen() const { return HasFlag(m_Constraints, RigidbodyConstraints::FREEZE_ROTATION); }
    void SetFreezeRotation(bool freeze);

    // A body that is not simulated takes no part in contacts, triggers or queries.
    bool IsSimulated() const { return m_Simulated; }
    void SetSimulated(bool simulated);

    float Mass() const { return m_Mass; }
    void SetMass(float mass);
    float Drag() const { return m_Drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    // Kept for callers; bodies are stepped at the fixed rate and not interpolated.
    Interpolation InterpolationMode() const { return m_Interpolation; }
    void SetInterpolation(Interpolation mode) { m_Interpolation = mode; }
    CollisionDetection CollisionDetectionMode() const { return m_Detection; }
    void SetCollisionDetection(CollisionDetection mode);
    // A body not marked continuous normally also sub-steps against what it already touches; this
    // leaves such contacts to the step's solver (a crowd of bodies pressed together at rest then
    // costs no sub-steps). It still sweeps against anything it does not yet touch.
    bool RestsWithoutSubSteps() const { return m_RestsWithoutSubSteps; }
    void SetRestsWithoutSubSteps(bool rests) { m_RestsWithoutSubSteps = rests; }
    // A kinematic body held in place from code: bodies that already touch it are left to the step's
    // solver rather than sub-stepped against it again. It is still swept against by anything
    // meeting it. No effect on other body types.
    bool HoldsWithoutSubSteps() const { return m_HoldsWithoutSubSteps; }
    void SetHoldsWithoutSubSteps(bool holds) { m_HoldsWithoutSubSteps = holds; }

    // World units × mass per second² (FORCE, for one step) or per second (IMPULSE).
    void AddForce(Vec2 force, ForceMode mode = ForceMode::FORCE);
    void AddTorque(float torque, ForceMode mode = ForceMode::FORCE);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    // Material for attached colliders that have none of their own.
    const std::shared_ptr<PhysicsMaterial>& SharedMaterial() const { return m_Material; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial> material);

    std::vector<Collider*> AttachedColliders() const;
    bool IsTouching(const Collider& other) const;
    bool IsTouchingLayers(LayerMask layers = LayerMask::Everything()) const;

    // Internal: the physics world's record of this body (null until first enabled).
    BodyRecord* Record() const { return m_Record; }
    BodyRecord* EnsureRecord();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;
    friend struct PhysicsAccess;
    BodyRecord* m_Record = nullptr;
    std::shared_ptr<PhysicsMaterial> m_Material;
    Vec2 m_Velocity;
    float m_AngularVelocity = 0.0f;
    float m_GravityScale = 1.0f;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    BodyType m_Type = BodyType::DYNAMIC;
    RigidbodyConstraints m_Constraints = RigidbodyConstraints::NONE;
    Interpolation m_Interpolation = Interpolation::NONE;
    CollisionDetection m_Detection = CollisionDetection::DISCRETE;
    bool m_RestsWithoutSubSteps = false;
    bool m_HoldsWithoutSubSteps = false;
    bool m_Simulated = true;
};

} // namespace engine
