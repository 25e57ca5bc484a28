/*
 * Turns colliders into Box2D fixtures and answers queries about them. ShapeBuilder maps geometry
 * from the object's space into the body's space in metres and collects the resulting shapes. A
 * collider registers with the physics world when enabled, and a change to its geometry destroys
 * and rebuilds its fixtures. Building may still be pending after registration, so queries flush
 * pending work before they look at the body.
 */
#include "engine/physics/Collider.hpp"

#include <array>
#include <cmath>
#include <new>

#include "engine/core/World.hpp"
#include "engine/physics/PhysicsImpl.hpp"
#include "engine/physics/PlatformEffector.hpp"

namespace engine {
namespace {
constexpr float kMinExtentMetres = 0.0025f;   // below this Box2D merges the corners of a shape

Vec2 Rotate(Vec2 v, float c, float s) { return {v.x * c - v.y * s, v.x * s + v.y * c}; }

// Box2D adds a thin skin to the bounds of polygons and edges, which is taken off again here. A
// circle's m_radius is its real size, so it stays.
b2AABB TightAabb(const b2Fixture& f)
{
    b2AABB box;
    f.GetShape()->ComputeAABB(&box, f.GetBody()->GetTransform(), 0);
    if (f.GetShape()->GetType() != b2Shape::e_circle) {
        const float r = f.GetShape()->m_radius;
        box.lowerBound += b2Vec2(r, r);
        box.upperBound -= b2Vec2(r, r);
    }
    return box;
}
} // namespace

// ---------------------------------------------------------------- ShapeBuilder

ShapeBuilder::ShapeBuilder(const Collider& collider, const BodyRecord& body, float unitsPerMetre)
    : m_Collider(collider), m_InvUnits(1.0f / unitsPerMetre)
{
    const SceneObject& o = collider.GetObject();
    m_Pos = o.Position2D();
    const float rot = o.Rotation() * math::kDeg2Rad;
    m_Cos = std::cos(rot);
    m_Sin = std::sin(rot);
    Vec3 s = o.LossyScale();
    m_Scale = {s.x, s.y};
    // Without a body object, the body frame is the world origin with no rotation.
    m_BodyPos = body.object ? body.object->Position2D() : Vec2{};
    const float brot = body.object ? body.object->Rotation() * math::kDeg2Rad : 0.0f;
    m_BodyCos = std::cos(brot);
    m_BodySin = std::sin(brot);
    // Refusing here sets the failure flag, so each later Add call returns before it can use the
    // bad placement.
    if (!IsFinite(m_Pos) || !std::isfinite(rot) || !IsFinite(m_BodyPos) || !std::isfinite(brot))
        Refuse("its object is placed at a position or rotation that is not a number");
}

// Scales, rotates and moves the point into the world, then undoes the body's position and
// rotation; the negated sine reverses the turn. With no rotation, scale 2, the object at (300, 0),
// the body at (100, 0) and 100 units per metre, local (50, 0) becomes world (400, 0), then (3, 0)
// metres.
b2Vec2 ShapeBuilder::ToBody(Vec2 local) const
{
    Vec2 w = m_Pos + Rotate({local.x * m_Scale.x, local.y * m_Scale.y}, m_Cos, m_Sin);
    Vec2 r = Rotate(w - m_BodyPos, m_BodyCos, -m_BodySin);
    return {r.x * m_InvUnits, r.y * m_InvUnits};
}

void ShapeBuilder::Refuse(const std::string& why)
{
    // The first reason is kept, as later ones may only follow from it.
    if (m_Refusal.empty()) m_Refusal = DescribeObject(m_Collider) + ": " + why + "; left out of the physics world";
    m_Failed = true;
}

void ShapeBuilder::AddBox(Vec2 center, Vec2 size)
{
    if (m_Failed) return;
    // SetAsBox takes half extents, and fabs keeps them positive for a mirrored object: size 200 at
    // scale -1.5 and 100 units per metre gives 1.5.
    const float hx = std::fabs(size.x * m_Scale.x) * 0.5f * m_InvUnits;
    const float hy = std::fabs(size.y * m_Scale.y) * 0.5f * m_InvUnits;
    if (!std::isfinite(hx) || !std::isfinite(hy) || !IsFinite(center)) {
        Refuse("box is not a number");
        return;
    }
    if (hx < kMinExtentMetres || hy < kMinExtentMetres) {
        return;   // scaled down to nothing (a pop-in tween): quietly out of the world
    }
    // Angle of the collider's object relative to the body's object.
    const float angle = std::atan2(m_Sin * m_BodyCos - m_Cos * m_BodySin, m_Cos * m_BodyCos + m_Sin * m_BodySin);
    auto shape = std::make_unique<b2PolygonShape>();
    shape->SetAsBox(hx, hy, ToBody(center), angle);
    m_Shapes.push_back(std::move(shape));
}

void ShapeBuilder::AddCircle(Vec2 center, float radius)
{
    if (m_Failed) return;
    // A circle cannot become an ellipse, so the larger axis scale sets the radius.
    const float r = radius * std::fmax(std::fabs(m_Scale.x), std::fabs(m_Scale.y)) * m_InvUnits;
    if (!std::isfinite(r) || !IsFinite(center)) {
        Refuse("circle is not a number");
        return;
    }
    if (r < kMinExtentMetres) return;
    auto shape = std::make_unique<b2CircleShape>();
    shape->m_p = ToBody(center);
    shape->m_radius = r;
    m_Shapes.push_back(std::move(shape));
}

void ShapeBuilder::AddConvex(const Vec2* points, int count)
{
    if (m_Failed) return;
    // The upper limit also protects the fixed array filled below.
    if (count < 3 || count > b2_maxPolygonVertices) {
        Refuse("convex piece with " + std::to_string(count) + " points");
        return;
    }
    b2Vec2 v[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i) {
        if (!IsFinite(points[i])) {
            Refuse("polygon point is not a number");
            return;
        }
        v[i] = ToBody(points[i]);
    }
    // The cross products add up to twice the signed area. The sign depends on the winding, which a
    // mirrored scale flips, so the test below uses fabs.
    float area = 0.0f;
    for (int i = 0; i < count; ++i) area += b2Cross(v[i], v[(i + 1) % count]);
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            // Corners closer than 0.005 m drop this piece without a refusal, so the collider's
            // other shapes still count.
            if (b2DistanceSquared(v[i], v[j]) < 4.0f * kMinExtentMetres * kMinExtentMetres) return;   // a sliver
        }
    }
    if (std::fabs(area) * 0.5f < 1e-6f) return;
    auto shape = std::make_unique<b2PolygonShape>();
    shape->Set(v, count);
    m_Shapes.push_back(std::move(shape));
}

void ShapeBuilder::AddEdge(Vec2 a, Vec2 b)
{
    if (m_Failed) return;
    if (!IsFinite(a) || !IsFinite(b)) {
        Refuse("edge point is not a number");
        return;
    }
    b2Vec2 pa = ToBody(a), pb = ToBody(b);
    if (b2DistanceSquared(pa, pb) < 4.0f * kMinExtentMetres * kMinExtentMetres) return;   // skip a zero-length segment
    auto shape = std::make_unique<b2EdgeShape>();
    shape->SetTwoSided(pa, pb);
    m_Shapes.push_back(std::move(shape));
}

// ---------------------------------------------------------------- Collider

Collider::Collider() : m_State(new (m_StateStorage) ColliderState())
{
    // The record is made by placement new inside m_StateStorage, so it must fit there in both size
    // and alignment.
    static_assert(sizeof(ColliderState) <= kStateBytes && alignof(ColliderState) <= alignof(std::max_align_t),
                  "the collider's record outgrew its place in the collider");
    WatchTransform();
}

void Collider::OnTransformMarked()
{
    if (m_State->registered) m_State->impl->NoteMoved(*this);
}

Collider::~Collider()
{
    ++Physics::Impl::s_ColliderDeaths;
    // Unregister works on the record, so it has to run before the record is ended. Placement new
    // needs the explicit destructor call, and there is no memory to free.
    if (m_State->registered) m_State->impl->Unregister(*this, false);
    m_State->~ColliderState();
}

void Collider::OnEnable()
{
    World* world = World::Current();
    if (!world) return;
    Physics::Of(*world).Internal().Register(*this);
}

void Collider::OnDisable()
{
    // Pending ones too: a collider switched off before its first step must not be built later.
    if (m_State->registered) m_State->impl->Unregister(*this, true);
}

void Collider::OnDestroy() {}

// Fixtures hold their own copy of a shape, so new geometry needs new fixtures. Any b2Fixture
// pointer taken before this call is dead afterwards.
void Collider::Rebuild()
{
    ColliderState* s = m_State;
    if (!s->registered || !s->body) return;   // not built yet: the build reads the new values
    Physics::Impl& impl = *s->body->impl;
    impl.DestroyFixtures(*this);
    impl.BuildFixtures(*this);
}

void Collider::SetTrigger(bool trigger)
{
    if (m_IsTrigger == trigger) return;
    m_IsTrigger = trigger;
    Rebuild();
}

void Collider::SetOffset(Vec2 offset)
{
    if (!IsFinite(offset)) {
        Log::Error(DescribeObject(*this) + ": offset is not a number; kept the old one");
        return;
    }
    if (offset == m_Offset) return;
    m_Offset = offset;
    Rebuild();
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicsMaterial> material)
{
    // There is no early return for the same pointer, so setting a material again also picks up
    // values edited in place.
    m_Material = std::move(material);
    RefreshMaterial();
}

// Returns a copy. Despite being const, it can set off pending builds through AttachedRigidbody.
PhysicsMaterial Collider::EffectiveMaterial() const
{
    if (m_Material) return *m_Material;
    if (Rigidbody* rb = AttachedRigidbody(); rb && rb->SharedMaterial()) return *rb->SharedMaterial();
    return PhysicsMaterial{};
}

void Collider::RefreshMaterial()
{
    ColliderState* s = m_State;
    // The contact loop below uses the body unchecked and relies on fixtures existing only with
    // one.
    if (s->fixtures.empty()) return;
    PhysicsMaterial mat = EffectiveMaterial();
    for (b2Fixture* f : s->fixtures) {
        f->SetFriction(mat.friction);
        f->SetRestitution(mat.bounciness);
    }
    // A contact keeps the mixed values from when it began, so changing the fixtures alone would
    // not affect touching shapes. The list covers the whole body; contacts of its other colliders
    // are just recomputed from their own fixtures.
    for (b2ContactEdge* e = s->body->body->GetContactList(); e; e = e->next) {
        e->contact->ResetFriction();
        e->contact->ResetRestitution();
    }
}

// Needs no rebuild, because HasOneWayEffector reads the flag at the time of the call.
void Collider::SetUsedByEffector(bool used) { m_UsedByEffector = used; }

bool Collider::HasOneWayEffector() const
{
    if (!m_UsedByEffector) return false;
    auto* e = GetObject().GetComponent<PlatformEffector>();
    return e && e->IsEnabled() && e->UsesOneWay();
}

int Collider::Layer() const { return GetObject().Layer(); }

// Flushes first so that a built body can answer; without one, the object hierarchy is searched
// instead.
Rigidbody* Collider::AttachedRigidbody() const
{
    FlushPending();
    if (m_State->body) return m_State->body->rigidbody;
    return GetObject().GetComponentInParent<Rigidbody>(true);
}

void Collider::FlushPending() const
{
    if (m_State->pendingAttach) {
        World* w = World::Current();
        if (Physics* p = w ? w->GetSystem<Physics>() : nullptr) p->Internal().FlushPending();
    }
}

// Bounds, OverlapPoint and Overlap call this before they use the body and fixtures, so it stands
// in for their null and empty checks.
bool Collider::IsInWorld() const
{
    FlushPending();
    const ColliderState* s = m_State;
    return s->registered && s->body && !s->fixtures.empty() && s->body->body->IsEnabled();
}

Rect Collider::Bounds() const
{
    if (!IsInWorld()) return {};
    // A b2AABB has no empty starting value, so the first fixture seeds it; combining that one
    // again in the loop changes nothing.
    b2AABB box = TightAabb(*m_State->fixtures.front());
    for (b2Fixture* f : m_State->fixtures) box.Combine(TightAabb(*f));
    const float upm = m_State->body->impl->upm;
    // Lower corner, then width and height: metres (1, 2) to (3, 5) at 100 units per metre give
    // 100, 200, 200, 300.
    return {box.lowerBound.x * upm, box.lowerBound.y * upm, (box.upperBound.x - box.lowerBound.x) * upm,
            (box.upperBound.y - box.lowerBound.y) * upm};
}

bool Collider::OverlapPoint(Vec2 point) const
{
    if (!IsInWorld() || !IsFinite(point)) return false;
    b2Vec2 p = m_State->body->impl->ToB2(point);
    for (b2Fixture* f : m_State->fixtures) {
        // Box2D's edge shapes contain no point, so an edge collider answers false here.
        if (f->TestPoint(p)) return true;
    }
    return false;
}

bool Collider::IsTouching(const Collider& other) const
{
    if (!IsInWorld()) return false;
    World* w = World::Current();
    return w && Physics::Of(*w).IsTouching(*this, other);
}

bool Collider::IsTouchingLayers(LayerMask layers) const
{
    // One slot is enough for a yes or no, since the span overload returns the number it copied.
    std::array<Collider*, 1> one{};
    return Overlap(QueryFilter{layers, true}, one) > 0;
}

std::vector<Collider*> Collider::Overlap(const QueryFilter& filter) const
{
    std::vector<Collider*> out;
    if (IsInWorld()) m_State->body->impl->ColliderOverlap(*this, filter, out);
    return out;
}

int Collider::Overlap(const QueryFilter& filter, std::span<Collider*> results) const
{
    if (!IsInWorld()) return 0;
    Physics::Impl& impl = *m_State->body->impl;
    // A scratch list shared through the physics world saves an allocation per query; its contents
    // last only until the next use.
    std::vector<Collider*>& all = impl.queryColliders;
    all.clear();
    impl.ColliderOverlap(*this, filter, all);
    // Returns the number written, not found: five hits and three slots give 3. Slots past that
    // count are left as they were.
    const size_t n = std::min(all.size(), results.size());
    std::copy_n(all.begin(), n, results.begin());
    return static_cast<int>(n);
}

} // namespace engine
