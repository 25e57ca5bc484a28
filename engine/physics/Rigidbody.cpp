/*
 * Mirrors a component's settings onto a Box2D body held in a physics record. The record is made on
 * demand, for instance on enabling; until then setters store their values and getters answer from
 * the fields or the object's transform. Once it exists, setters store first and then push to the
 * body, converting world units and degrees where Box2D needs its own. Numeric setters refuse
 * non-finite input before touching any state. Disabling keeps the record, while destruction
 * releases it and hands the colliders on.
 */
#include "engine/physics/Rigidbody.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsImpl.hpp"

namespace engine {
namespace {
b2BodyType ToB2(BodyType t)
{
    switch (t) {
    case BodyType::KINEMATIC: return b2_kinematicBody;
    case BodyType::STATIC: return b2_staticBody;
    default: return b2_dynamicBody;
    }
}
} // namespace

Rigidbody::Rigidbody() = default;

// OnDestroy clears the pointer, so this releases a record only when that call has not already done
// so.
Rigidbody::~Rigidbody()
{
    if (m_Record) m_Record->impl->DestroyRecord(*m_Record);
}

// Returns an existing record even for a destroyed component, but does not create one for it. Null
// also comes back when no world is current, so callers must check.
BodyRecord* Rigidbody::EnsureRecord()
{
    if (m_Record || IsDestroyed()) return m_Record;
    World* world = World::Current();
    if (!world) return nullptr;
    m_Record = &Physics::Of(*world).Internal().CreateRecord(GetObject(), this);
    return m_Record;
}

void Rigidbody::OnEnable()
{
    if (!EnsureRecord()) return;
    Physics::Impl& impl = *m_Record->impl;
    // The body takes the object's current place before it is switched on, so it does not start
    // from a stale one. With simulation off it stays disabled although the component is enabled.
    impl.TeleportToObject(*m_Record);
    impl.SetBodyEnabled(*m_Record, m_Simulated);
    impl.ReattachSubtree(GetObject());
}

void Rigidbody::OnDisable()
{
    // The record is kept, so enabling again reuses it.
    if (m_Record) m_Record->impl->SetBodyEnabled(*m_Record, false);
}

void Rigidbody::OnDestroy()
{
    if (!m_Record) return;
    BodyRecord* record = m_Record;
    Physics::Impl& impl = *record->impl;
    // Copied first, because the record's own list must not be read after DestroyRecord.
    std::vector<Collider*> attached = record->colliders;
    impl.DestroyRecord(*record);
    // Cleared before reattaching, so nothing reached from Attach can find the dead record through
    // this component.
    m_Record = nullptr;
    // Colliders that stay in the world join the next body up, or become static.
    for (Collider* c : attached) {
        // Colliders that are no longer registered, or already have a body, are left alone.
        if (c->State()->registered && !c->State()->body) impl.Attach(*c);
    }
}

void Rigidbody::SetType(BodyType type)
{
    if (type == m_Type) return;
    const bool wasStatic = m_Type == BodyType::STATIC;
    m_Type = type;
    if (!m_Record) return;
    Physics::Impl& impl = *m_Record->impl;
    m_Record->body->SetType(ToB2(type));
    // Box2D recomputes mass from the fixtures when the type changes, so the chosen mass has to be
    // applied again afterwards.
    impl.ApplyMass(*m_Record);
    // Needed only when entering or leaving STATIC; a change between DYNAMIC and KINEMATIC keeps
    // its fixtures. The loop runs over a copy, so changes to the record's list during the rebuild
    // cannot invalidate it.
    if (wasStatic || type == BodyType::STATIC) {
        // Static triggers live in their own tree.
        for (Collider* c : std::vector<Collider*>(m_Record->colliders)) {
            impl.DestroyFixtures(*c);
            impl.BuildFixtures(*c);
        }
    }
    m_Record->body->SetAwake(true);
}

Vec2 Rigidbody::Velocity() const
{
    if (!m_Record) return m_Velocity;
    return m_Record->impl->FromB2(m_Record->body->GetLinearVelocity());
}

void Rigidbody::SetVelocity(Vec2 velocity)
{
    if (!IsFinite(velocity)) {
        Log::Error(DescribeObject(*this) + ": velocity is not a number; kept the old velocity");
        return;
    }
    m_Velocity = velocity;
    if (m_Record) {
        m_Record->body->SetLinearVelocity(m_Record->impl->ToB2(velocity));
        // While a move is pending, the saved velocity must follow the new one. It is read back
        // from the body because Box2D ignores velocities set on static bodies.
        if (m_Record->hasMove) m_Record->savedVelocity = m_Record->body->GetLinearVelocity();
        m_Record->body->SetAwake(true);
    }
}

float Rigidbody::AngularVelocity() const
{
    if (!m_Record) return m_AngularVelocity;
    return m_Record->body->GetAngularVelocity() * math::kRad2Deg;
}

void Rigidbody::SetAngularVelocity(float degreesPerSecond)
{
    if (!std::isfinite(degreesPerSecond)) {
        Log::Error(DescribeObject(*this) + ": angular velocity is not a number; kept the old one");
        return;
    }
    m_AngularVelocity = degreesPerSecond;
    if (m_Record) {
        // Box2D works in radians: 180 degrees per second becomes about 3.14.
        m_Record->body->SetAngularVelocity(degreesPerSecond * math::kDeg2Rad);
        m_Record->body->SetAwake(true);
    }
}

void Rigidbody::SetGravityScale(float scale)
{
    if (!std::isfinite(scale)) {
        Log::Error(DescribeObject(*this) + ": gravity scale is not a number; kept " + std::to_string(m_GravityScale));
        return;
    }
    m_GravityScale = scale;
    if (m_Record) {
        m_Record->body->SetGravityScale(scale);
        m_Record->body->SetAwake(true);
    }
}

Vec2 Rigidbody::Position() const
{
    if (!m_Record) return GetObject().Position2D();
    return m_Record->impl->FromB2(m_Record->body->GetPosition());
}

float Rigidbody::Rotation() const
{
    if (!m_Record) return GetObject().Rotation();
    return m_Record->body->GetAngle() * math::kRad2Deg;
}

void Rigidbody::SetPosition(Vec2 position)
{
    if (!IsFinite(position)) {
        Log::Error(DescribeObject(*this) + ": position is not a number; not moved");
        return;
    }
    GetObject().SetPosition(position);
    if (m_Record) {
        // Drops a pending MovePosition, whose old target would otherwise outlive the teleport; a
        // pending rotation stays.
        m_Record->hasMove = false;
        m_Record->impl->TeleportToObject(*m_Record);
    }
}

void Rigidbody::SetRotation(float degrees)
{
    if (!std::isfinite(degrees)) {
        Log::Error(DescribeObject(*this) + ": rotation is not a number; not turned");
        return;
    }
    GetObject().SetRotation(degrees);
    if (m_Record) {
        m_Record->hasMoveRot = false;
        m_Record->impl->TeleportToObject(*m_Record);
    }
}

void Rigidbody::MovePosition(Vec2 position)
{
    if (!IsFinite(position)) {
        Log::Error(DescribeObject(*this) + ": move target is not a number; not moved");
        return;
    }
    // Without a record, or with a disabled or static body, the move becomes an immediate teleport.
    // Otherwise only the target is noted, and a second call before it is used overwrites the
    // first.
    if (!m_Record || !m_Record->body->IsEnabled() || m_Type == BodyType::STATIC) {
        SetPosition(position);
        return;
    }
    m_Record->hasMove = true;
    m_Record->moveTarget = position;
}

void Rigidbody::MoveRotation(float degrees)
{
    if (!std::isfinite(degrees)) {
        Log::Error(DescribeObject(*this) + ": rotation target is not a number; not turned");
        return;
    }
    if (!m_Record || !m_Record->body->IsEnabled() || m_Type == BodyType::STATIC) {
        SetRotation(degrees);
        return;
    }
    // Kept apart from the position target, so both can be pending at once.
    m_Record->hasMoveRot = true;
    m_Record->moveRotTarget = degrees;
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints)
{
    m_Constraints = constraints;
    if (m_Record) {
        m_Record->body->SetFixedRotation(IsRotationFrozen());
        // Box2D resets mass data when fixed rotation changes, so the mass is applied after it.
        m_Record->impl->ApplyMass(*m_Record);
        m_Record->body->SetAwake(true);
    }
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    auto bits = static_cast<uint8_t>(m_Constraints);
    // 4 is the FREEZE_ROTATION bit, and the position bits survive: FREEZE_POSITION (3) becomes 7
    // when freezing, and 7 goes back to 3 when releasing.
    bits = freeze ? (bits | 4u) : (bits & ~4u);
    SetConstraints(static_cast<RigidbodyConstraints>(bits));
}

void Rigidbody::SetSimulated(bool simulated)
{
    m_Simulated = simulated;
    if (m_Record) {
        // Turning simulation on while the component is inactive or disabled leaves the body off;
        // OnEnable applies the stored flag later.
        m_Record->impl->SetBodyEnabled(*m_Record, simulated && IsActiveAndEnabled());
        if (simulated) m_Record->impl->TeleportToObject(*m_Record);
    }
}

void Rigidbody::SetMass(float mass)
{
    // Zero is refused along with negatives, unlike drag, where zero is valid.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Error(DescribeObject(*this) + ": mass " + std::to_string(mass) + " refused; kept " + std::to_string(m_Mass));
        return;
    }
    m_Mass = mass;
    if (m_Record) m_Record->impl->ApplyMass(*m_Record);
}

void Rigidbody::SetDrag(float drag)
{
    if (!std::isfinite(drag) || drag < 0.0f) {
        Log::Error(DescribeObject(*this) + ": drag refused; kept the old one");
        return;
    }
    m_Drag = drag;
    if (m_Record) m_Record->body->SetLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    if (!std::isfinite(drag) || drag < 0.0f) {
        Log::Error(DescribeObject(*this) + ": angular drag refused; kept the old one");
        return;
    }
    m_AngularDrag = drag;
    if (m_Record) m_Record->body->SetAngularDamping(drag);
}

void Rigidbody::SetCollisionDetection(CollisionDetection mode)
{
    m_Detection = mode;
    // A Box2D bullet is also swept against other moving dynamic bodies, which costs more per step.
    if (m_Record) m_Record->body->SetBullet(mode == CollisionDetection::CONTINUOUS);
}

void Rigidbody::AddForce(Vec2 force, ForceMode mode)
{
    if (!IsFinite(force)) {
        Log::Error(DescribeObject(*this) + ": force is not a number; ignored");
        return;
    }
    // Pushes are not queued: without a record this one is lost.
    if (!m_Record) return;
    b2Vec2 f = m_Record->impl->ToB2(force);
    // An impulse changes the velocity at once, while a force accumulates and acts over the next
    // step. Passing true wakes a sleeping body in both cases.
    if (mode == ForceMode::IMPULSE) {
        m_Record->body->ApplyLinearImpulseToCenter(f, true);
    } else {
        m_Record->body->ApplyForceToCenter(f, true);
    }
}

void Rigidbody::AddTorque(float torque, ForceMode mode)
{
    if (!std::isfinite(torque)) {
        Log::Error(DescribeObject(*this) + ": torque is not a number; ignored");
        return;
    }
    if (!m_Record) return;
    if (mode == ForceMode::IMPULSE) {
        m_Record->body->ApplyAngularImpulse(torque, true);
    } else {
        m_Record->body->ApplyTorque(torque, true);
    }
}

bool Rigidbody::IsAwake() const { return m_Record && m_Record->body->IsAwake(); }

void Rigidbody::WakeUp()
{
    if (m_Record) m_Record->body->SetAwake(true);
}

void Rigidbody::Sleep()
{
    if (m_Record) m_Record->body->SetAwake(false);
}

void Rigidbody::SetSharedMaterial(std::shared_ptr<PhysicsMaterial> material)
{
    m_Material = std::move(material);
    if (!m_Record) return;
    for (Collider* c : m_Record->colliders) c->RefreshMaterial();
}

std::vector<Collider*> Rigidbody::AttachedColliders() const
{
    if (!m_Record) return {};
    // Pending work is flushed before the list is read, so the result reflects it. The caller gets
    // a copy, which later attachments do not change.
    m_Record->impl->FlushPending();
    return m_Record->colliders;
}

bool Rigidbody::IsTouching(const Collider& other) const
{
    if (!m_Record) return false;
    // One touching collider is enough; a body with no colliders touches nothing.
    for (Collider* c : m_Record->colliders) {
        if (c->IsTouching(other)) return true;
    }
    return false;
}

bool Rigidbody::IsTouchingLayers(LayerMask layers) const
{
    if (!m_Record) return false;
    for (Collider* c : m_Record->colliders) {
        if (c->IsTouchingLayers(layers)) return true;
    }
    return false;
}

} // namespace engine
