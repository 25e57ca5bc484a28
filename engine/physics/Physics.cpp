// The physics world: bodies and colliders kept in step with their objects, and the notices.
#include "engine/physics/Physics.hpp"

#include <algorithm>
#include <typeinfo>
#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/physics/PhysicsImpl.hpp"
#include "engine/physics/PlatformEffector.hpp"

namespace engine {
namespace {
constexpr float kGroundCellUnits = 128.0f;       // area of one shared static body
} // namespace

// ---------------------------------------------------------------- helpers

bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

std::string DescribeObject(const Component& c)
{
    return c.TypeName() + " on '" + c.Name() + "'";
}

Collider* ColliderOf(const b2Fixture* f) { return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer); }

namespace {
// World-space outline of a polygon or edge (the skin left out), or a circle's centre and radius.
struct Outline {
    b2Vec2 v[b2_maxPolygonVertices];
    int count = 0;
    float radius = 0.0f;   // circles only
};

Outline OutlineOf(const b2Shape& shape, const b2Transform& xf)
{
    Outline o;
    switch (shape.GetType()) {
    case b2Shape::e_circle: {
        const auto& c = static_cast<const b2CircleShape&>(shape);
        o.v[0] = b2Mul(xf, c.m_p);
        o.count = 1;
        o.radius = c.m_radius;
        break;
    }
    case b2Shape::e_edge: {
        const auto& e = static_cast<const b2EdgeShape&>(shape);
        o.v[0] = b2Mul(xf, e.m_vertex1);
        o.v[1] = b2Mul(xf, e.m_vertex2);
        o.count = 2;
        break;
    }
    case b2Shape::e_polygon: {
        const auto& p = static_cast<const b2PolygonShape&>(shape);
        for (int i = 0; i < p.m_count; ++i) o.v[i] = b2Mul(xf, p.m_vertices[i]);
        o.count = p.m_count;
        break;
    }
    default: break;
    }
    return o;
}

// Separating axes: the edge normals of both outlines.
bool Separated(const Outline& a, const Outline& b, float tolerance)
{
    for (const Outline* s : {&a, &b}) {
        for (int i = 0; i < s->count; ++i) {
            b2Vec2 edge = s->v[(i + 1) % s->count] - s->v[i];
            b2Vec2 axis(edge.y, -edge.x);
            if (axis.LengthSquared() < 1e-20f) continue;
            axis.Normalize();
            float minA = FLT_MAX, maxA = -FLT_MAX, minB = FLT_MAX, maxB = -FLT_MAX;
            for (int k = 0; k < a.count; ++k) {
                const float d = b2Dot(axis, a.v[k]);
                minA = std::min(minA, d);
                maxA = std::max(maxA, d);
            }
            for (int k = 0; k < b.count; ++k) {
                const float d = b2Dot(axis, b.v[k]);
                minB = std::min(minB, d);
                maxB = std::max(maxB, d);
            }
            if (maxA + tolerance < minB || maxB + tolerance < minA) return true;
        }
    }
    return false;
}

float SegmentDistance(b2Vec2 p, b2Vec2 a, b2Vec2 b)
{
    b2Vec2 ab = b - a;
    const float len2 = ab.LengthSquared();
    float t = len2 > 0.0f ? b2Dot(p - a, ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return b2Distance(p, a + t * ab);
}

bool CircleTouches(b2Vec2 c, float r, const Outline& o, float tolerance)
{
    if (o.count >= 3) {
        bool inside = true;
        for (int i = 0; i < o.count && inside; ++i) {
            b2Vec2 e = o.v[(i + 1) % o.count] - o.v[i];
            inside = b2Cross(e, c - o.v[i]) >= 0.0f;   // Box2D keeps polygons counter-clockwise
        }
        if (inside) return true;
    }
    float best = FLT_MAX;
    for (int i = 0; i < o.count; ++i) best = std::min(best, SegmentDistance(c, o.v[i], o.v[(i + 1) % o.count]));
    return best <= r + tolerance;
}
} // namespace

bool ShapesOverlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb, float tolerance)
{
    // Separating axes rather than GJK: a box wholly inside another on its diagonal can stop GJK
    // on a tie and read as apart.
    const Outline oa = OutlineOf(a, xa);
    const Outline ob = OutlineOf(b, xb);
    if (oa.count == 0 || ob.count == 0) return false;
    const bool ca = a.GetType() == b2Shape::e_circle;
    const bool cb = b.GetType() == b2Shape::e_circle;
    if (ca && cb) return b2Distance(oa.v[0], ob.v[0]) <= oa.radius + ob.radius + tolerance;
    if (ca) return CircleTouches(oa.v[0], oa.radius, ob, tolerance);
    if (cb) return CircleTouches(ob.v[0], ob.radius, oa, tolerance);
    return !Separated(oa, ob, tolerance);
}

bool RayHit::IsTrigger() const { return collider && collider->IsTrigger(); }

// ---------------------------------------------------------------- contact filter and one-way platforms

bool ContactFilterImpl::ShouldCollide(b2Fixture* a, b2Fixture* b)
{
    // Triggers are found by our own overlap pass, so the solver never sees them.
    if (a->IsSensor() || b->IsSensor()) return false;
    Collider* ca = ColliderOf(a);
    Collider* cb = ColliderOf(b);
    if (!ca || !cb) return false;
    return Layers::Collides(ca->State()->cachedLayer, cb->State()->cachedLayer);
}

namespace {
// Every moving body of the pair leaves contacts it already touches to the step's solver.
bool HoldsWithoutSubSteps(b2Body& body)
{
    if (body.GetType() != b2_kinematicBody) return false;
    const auto* rec = reinterpret_cast<const BodyRecord*>(body.GetUserData().pointer);
    return rec && rec->rigidbody && rec->rigidbody->HoldsWithoutSubSteps();
}

bool RestsWithoutSubSteps(b2Contact& contact)
{
    b2Body* a = contact.GetFixtureA()->GetBody();
    b2Body* b = contact.GetFixtureB()->GetBody();
    if (a->IsBullet() || b->IsBullet()) return false;
    if (HoldsWithoutSubSteps(*a) || HoldsWithoutSubSteps(*b)) return true;
    bool any = false;
    for (b2Body* body : {a, b}) {
        if (body->GetType() != b2_dynamicBody) continue;
        const auto* rec = reinterpret_cast<const BodyRecord*>(body->GetUserData().pointer);
        if (!rec || !rec->rigidbody || !rec->rigidbody->RestsWithoutSubSteps()) return false;
        any = true;
    }
    return any;
}
} // namespace

void ContactListenerImpl::PreSolve(b2Contact* contact, const b2Manifold*)
{
    // The solver only reports; only the time-of-impact pass updates a contact after that.
    if (m_Impl.solverReported && !m_Impl.sweepPassBegun) m_Impl.SetAsideUnsweptContacts();
    if (m_Impl.passingThrough.count(contact)) {
        contact->SetEnabled(false);
        return;
    }
    if (m_Impl.inTimedStep && !m_Impl.touchingThisStep.insert(contact).second && RestsWithoutSubSteps(*contact)) {
        // A second look within the step comes from the time-of-impact pass.
        contact->SetEnabled(false);
        return;
    }
    Collider* ca = ColliderOf(contact->GetFixtureA());
    Collider* cb = ColliderOf(contact->GetFixtureB());
    if (!ca || !cb) return;
    const bool aOneWay = ca->HasOneWayEffector();
    const bool bOneWay = cb->HasOneWayEffector();
    if (aOneWay == bOneWay) return;
    Collider& platform = aOneWay ? *ca : *cb;
    Collider& other = aOneWay ? *cb : *ca;
    auto* effector = platform.GetObject().GetComponent<PlatformEffector>();
    if (!effector || !effector->ColliderMask().Contains(other.State()->cachedLayer)) return;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    // Normal from the platform towards the other body.
    b2Vec2 n = aOneWay ? wm.normal : -wm.normal;
    if (!PlatformHolds(Vec2{n.x, n.y}, platform.GetObject().Rotation() + effector->RotationalOffset(),
                       effector->SurfaceArc())) {
        m_Impl.passingThrough.insert(contact);
        contact->SetEnabled(false);
    }
}

void ContactListenerImpl::PostSolve(b2Contact* contact, const b2ContactImpulse*)
{
    // The solver has just handled this touching contact; for resting bodies it is not swept again
    // this step. Switching it off now spares the time-of-impact pass working out a sub-step that
    // the second look above would refuse anyway. The next step's collision pass switches it on.
    if (!m_Impl.inTimedStep) return;
    m_Impl.solverReported = true;
    if (RestsWithoutSubSteps(*contact)) contact->SetEnabled(false);
}

void ContactListenerImpl::EndContact(b2Contact* contact)
{
    m_Impl.passingThrough.erase(contact);
    m_Impl.touchingThisStep.erase(contact);   // its memory may hold a new contact before the step ends
}

void Physics::Impl::SetAsideUnsweptContacts()
{
    sweepPassBegun = true;
    for (b2Contact* c = world->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsEnabled()) continue;
        const b2Body* a = c->GetFixtureA()->GetBody();
        const b2Body* b = c->GetFixtureB()->GetBody();
        // Box2D passes over such a pair in the sweeps and in the sub-step's island alike.
        if (a->GetType() != b2_dynamicBody || b->GetType() != b2_dynamicBody || a->IsBullet() || b->IsBullet()) continue;
        c->SetEnabled(false);
        setAsideForSweeps.push_back(c);
    }
}

void Physics::Impl::RestoreUnsweptContacts()
{
    // The pass only makes contacts, so every one set aside is still there.
    for (b2Contact* c : setAsideForSweeps) c->SetEnabled(true);
    setAsideForSweeps.clear();
    solverReported = false;
    sweepPassBegun = false;
}

// ---------------------------------------------------------------- Impl

Physics::Impl::Impl(const PhysicsConfig& cfg) : config(cfg)
{
    upm = cfg.unitsPerMetre > 0.0f ? cfg.unitsPerMetre : 16.0f;
    invUpm = 1.0f / upm;
    world = std::make_unique<b2World>(ToB2(cfg.gravity));
    listener = std::make_unique<ContactListenerImpl>(*this);
    world->SetContactFilter(&filter);
    world->SetContactListener(listener.get());
    matrixVersion = Layers::MatrixVersion();
}

BodyRecord& Physics::Impl::GroundFor(SceneObject& object)
{
    // Colliders without a body share static bodies at the origin, one per root object (a level
    // chunk) and area, so thousands of tiles neither cost a body each in every solver pass nor
    // share one long fixture list that every dug-out tile would walk.
    Vec2 p = object.Position2D();
    auto cell = [](float v) {
        return std::isfinite(v) ? static_cast<int>(std::floor(math::Clamp(v / kGroundCellUnits, -1e8f, 1e8f))) : 0;
    };
    GroundKey key{&object.Root(), cell(p.x), cell(p.y)};
    auto it = grounds.find(key);
    if (it != grounds.end()) return *it->second;
    auto rec = std::make_unique<BodyRecord>();
    rec->impl = this;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rec.get());
    rec->body = world->CreateBody(&def);
    BodyRecord& ref = *rec;
    grounds.emplace(key, std::move(rec));
    return ref;
}

Physics::Impl::~Impl()
{
    // Colliders and bodies outliving the world forget it.
    for (Collider* c : colliders) {
        ColliderState* s = c->State();
        s->registered = false;
        s->pendingAttach = false;
        s->queuedMove = false;
        s->impl = nullptr;
        s->body = nullptr;
        s->fixtures.clear();
        s->triggerProxies.clear();
        s->movingProxies.clear();
    }
    for (auto& r : bodies) {
        if (r->rigidbody) PhysicsAccess::ClearRecord(*r->rigidbody);
    }
    for (auto& [root, rec] : grounds) rec->colliders.clear();
    world->SetContactListener(nullptr);
    passingThrough.clear();
}

BodyRecord& Physics::Impl::CreateRecord(SceneObject& object, Rigidbody* rb)
{
    auto rec = std::make_unique<BodyRecord>();
    rec->impl = this;
    rec->object = &object;
    rec->rigidbody = rb;
    b2BodyDef def;
    if (IsFinite(object.Position2D()) && std::isfinite(object.Rotation())) {
        def.position = ToB2(object.Position2D());
        def.angle = object.Rotation() * math::kDeg2Rad;
    } else {
        Log::Error("object '" + object.Name() + "' has a position or rotation that is not a number; its body starts at the origin");
    }
    def.userData.pointer = reinterpret_cast<uintptr_t>(rec.get());
    if (rb) {
        switch (rb->Type()) {
        case BodyType::DYNAMIC: def.type = b2_dynamicBody; break;
        case BodyType::KINEMATIC: def.type = b2_kinematicBody; break;
        case BodyType::STATIC: def.type = b2_staticBody; break;
        }
        def.linearVelocity = ToB2(PhysicsAccess::StoredVelocity(*rb));
        def.angularVelocity = PhysicsAccess::StoredAngular(*rb) * math::kDeg2Rad;
        def.gravityScale = rb->GravityScale();
        def.linearDamping = rb->Drag();
        def.angularDamping = rb->AngularDrag();
        def.fixedRotation = rb->IsRotationFrozen();
        def.bullet = rb->CollisionDetectionMode() == CollisionDetection::CONTINUOUS;
        def.enabled = rb->IsSimulated() && rb->IsActiveAndEnabled();
    } else {
        def.type = b2_staticBody;
    }
    rec->body = world->CreateBody(&def);
    rec->syncedPos = object.Position2D();
    rec->syncedRot = object.Rotation();
    rec->index = bodies.size();
    BodyRecord& ref = *rec;
    bodies.push_back(std::move(rec));
    if (rb) ApplyMass(ref);
    return ref;
}

void Physics::Impl::DestroyRecord(BodyRecord& record)
{
    auto attached = record.colliders;
    for (Collider* c : attached) Detach(*c);
    DropRestingProxies(record);
    world->DestroyBody(record.body);
    size_t i = record.index;
    if (i + 1 != bodies.size()) {
        std::swap(bodies[i], bodies.back());
        bodies[i]->index = i;
    }
    bodies.pop_back();
}

void RelativePose(const SceneObject& o, const BodyRecord& body, Vec2& pos, float& rot)
{
    if (!body.object) {
        pos = o.Position2D();
        rot = o.Rotation();
        return;
    }
    // Composed from the local transforms up to the body's object, so a body that moves does not
    // make its child colliders look moved through rounding.
    Vec2 p = o.LocalPosition().XY();
    float r = o.LocalRotation();
    for (const SceneObject* up = o.Parent(); up; up = up->Parent()) {
        if (up == body.object) {
            pos = p;
            rot = r;
            return;
        }
        const Vec3 sc = up->LocalScale();
        const float a = up->LocalRotation() * math::kDeg2Rad;
        const float c = std::cos(a), sn = std::sin(a);
        const Vec2 q{p.x * sc.x, p.y * sc.y};
        p = up->LocalPosition().XY() + Vec2{q.x * c - q.y * sn, q.x * sn + q.y * c};
        r += up->LocalRotation();
    }
    pos = body.object->InverseTransformPoint(o.Position()).XY();
    rot = o.Rotation() - body.object->Rotation();
}

bool SameBody(const ColliderState& a, const ColliderState& b)
{
    return a.body && a.body == b.body && a.body->rigidbody;
}

void Physics::Impl::ApplyMass(BodyRecord& record)
{
    b2Body* body = record.body;
    if (!record.rigidbody || body->GetType() != b2_dynamicBody) return;
    // The mass is the body's own; the shapes only give its centre and how it spreads. Fixtures
    // carry no density, so Box2D never derives (and checks) an inertia of its own.
    const double mass = record.rigidbody->Mass();
    double area = 0.0, cx = 0.0, cy = 0.0, iOrigin = 0.0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData part;
        f->GetShape()->ComputeMass(&part, 1.0f);
        area += part.mass;
        cx += static_cast<double>(part.mass) * part.center.x;
        cy += static_cast<double>(part.mass) * part.center.y;
        iOrigin += part.I;
    }
    b2MassData md;
    md.mass = static_cast<float>(mass);
    if (area > 0.0) {
        cx /= area;
        cy /= area;
        const double centerI = (iOrigin - area * (cx * cx + cy * cy)) * (mass / area);
        md.center.Set(static_cast<float>(cx), static_cast<float>(cy));
        md.I = static_cast<float>(centerI + mass * (cx * cx + cy * cy));
        // Box2D subtracts the offset term again in float; when that would not stay positive the
        // body cannot turn rather than trip its check.
        if (!(centerI > 0.0) || !(md.I - md.mass * b2Dot(md.center, md.center) > 0.0f)) md.I = 0.0f;
    } else {
        md.center.SetZero();
        md.I = md.mass * 0.01f;
    }
    body->SetMassData(&md);
}

void Physics::Impl::TeleportToObject(BodyRecord& r)
{
    Vec2 pos = r.object->Position2D();
    float rot = r.object->Rotation();
    if (!IsFinite(pos) || !std::isfinite(rot)) {
        if (!r.badPoseLogged) {
            Log::Error("object '" + r.object->Name() + "' has a position or rotation that is not a number; its body stays where it was");
            r.badPoseLogged = true;
        }
        r.syncedPos = pos;
        r.syncedRot = rot;
        return;
    }
    r.badPoseLogged = false;
    r.body->SetTransform(ToB2(pos), rot * math::kDeg2Rad);
    bodiesMoved = true;
    r.syncedPos = pos;
    r.syncedRot = rot;
    if (r.IsStatic()) {
        ++shapeStamp;   // resting triggers may have met its fixtures where they were
        for (Collider* c : r.colliders) MoveTriggerProxies(*c);
    } else {
        r.body->SetAwake(true);
    }
}

namespace {
Rigidbody* OwnRigidbody(const SceneObject& o)
{
    for (const auto& comp : o.Components()) {
        if (comp->IsDestroyed()) continue;
        // Rigidbody is final, so the exact type answers without a cast through the hierarchy.
        if (typeid(*comp) == typeid(Rigidbody)) return static_cast<Rigidbody*>(comp.get());
    }
    return nullptr;
}

Rigidbody* FindRigidbodyFor(const Collider& c, RigidbodyMemo* memo = nullptr)
{
    const SceneObject* o = c.GetObjectPtr();
    if (!o) return nullptr;
    if (Rigidbody* rb = OwnRigidbody(*o)) return rb;
    const SceneObject* parent = o->Parent();
    if (memo && memo->parent == parent && parent) return memo->rigidbody;
    Rigidbody* found = nullptr;
    for (const SceneObject* p = parent; p && !found; p = p->Parent()) found = OwnRigidbody(*p);
    if (memo) {
        memo->parent = parent;
        memo->rigidbody = found;
    }
    return found;
}
} // namespace

void Physics::Impl::Register(Collider& c)
{
    ColliderState* s = c.State();
    if (s->registered) return;
    s->registered = true;
    s->impl = this;
    s->index = colliders.size();
    colliders.push_back(&c);
    // Its object may have moved before (objects are made dirty): compared once at the next step.
    NoteMoved(c);
    // Built at the next step or query: a collider is usually sized right after it is added, and
    // building it twice would make Box2D drop a fresh proxy from its move buffer, a linear search.
    s->pendingAttach = true;
    pending.push_back(&c);
}

void Physics::Impl::FlushPending()
{
    if (pending.empty()) return;
    std::vector<Collider*> now;
    now.swap(pending);
    // Tiles of one level come in a row under the same parent: its body is looked up once.
    RigidbodyMemo memo;
    for (Collider* c : now) {
        ColliderState* s = c->State();
        if (!s->registered || !s->pendingAttach) continue;
        s->pendingAttach = false;
        Attach(*c, &memo);
    }
}

void Physics::Impl::Unregister(Collider& c, bool sendExits)
{
    ColliderState* s = c.State();
    if (!s->registered) return;
    if (s->pendingAttach) {
        s->pendingAttach = false;
        std::erase(pending, &c);
    }
    Detach(c);
    if (s->queuedMove) {
        s->queuedMove = false;
        std::erase(moved, &c);
    }
    s->registered = false;
    s->impl = nullptr;
    size_t i = s->index;
    if (i + 1 != colliders.size()) {
        std::swap(colliders[i], colliders.back());
        colliders[i]->State()->index = i;
    }
    colliders.pop_back();
    RemovePairsOf(c, sendExits);
}

void Physics::Impl::Attach(Collider& c, RigidbodyMemo* memo)
{
    ColliderState* s = c.State();
    Rigidbody* rb = FindRigidbodyFor(c, memo);
    BodyRecord* rec = rb ? rb->EnsureRecord() : nullptr;
    if (!rec) rec = &GroundFor(c.GetObject());
    s->body = rec;
    rec->colliders.push_back(&c);
    BuildFixtures(c);
}

void Physics::Impl::Detach(Collider& c)
{
    ColliderState* s = c.State();
    if (!s->body) return;
    DestroyFixtures(c);
    BodyRecord* rec = s->body;
    s->body = nullptr;
    std::erase(rec->colliders, &c);
}

namespace {
// World placement of an object composed from local transforms, the same way every time, so that
// comparing it with the cached one tells a move from code without rounding noise.
struct Pose {
    Vec2 pos;
    float rot = 0.0f;
    Vec2 scale{1.0f, 1.0f};
};

Pose Compose(const Pose& parent, const SceneObject& o)
{
    const Vec3 lp = o.LocalPosition();
    const Vec3 ls = o.LocalScale();
    Pose out;
    out.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
    out.rot = parent.rot + o.LocalRotation();
    const Vec2 q{lp.x * parent.scale.x, lp.y * parent.scale.y};
    if (parent.rot == 0.0f) {
        out.pos = parent.pos + q;
    } else {
        const float a = parent.rot * math::kDeg2Rad;
        const float c = std::cos(a), sn = std::sin(a);
        out.pos = parent.pos + Vec2{q.x * c - q.y * sn, q.x * sn + q.y * c};
    }
    return out;
}

Pose WorldPoseOf(const SceneObject& o)
{
    return Compose(o.Parent() ? WorldPoseOf(*o.Parent()) : Pose{}, o);
}

// Tiles of one level sit next to each other in the collider list: remember the last parent.
struct PoseMemo {
    const SceneObject* parent = nullptr;
    Pose pose;

    Pose Of(const SceneObject& o)
    {
        const SceneObject* p = o.Parent();
        if (!p) return Compose(Pose{}, o);
        if (p != parent) {
            parent = p;
            pose = WorldPoseOf(*p);
        }
        return Compose(pose, o);
    }
};
} // namespace

void Physics::Impl::CacheCollider(Collider& c)
{
    ColliderState* s = c.State();
    SceneObject& o = c.GetObject();
    const Pose wp = WorldPoseOf(o);
    s->cachedLayer = o.Layer();
    s->cachedScale = wp.scale;
    s->cachedParent = o.Parent();
    if (s->body && !s->body->object) {
        s->cachedRelPos = wp.pos;
        s->cachedRelRot = wp.rot;
    } else if (s->body && s->body->object != &o) {
        RelativePose(o, *s->body, s->cachedRelPos, s->cachedRelRot);
    }
}

void Physics::Impl::BuildFixtures(Collider& c)
{
    ++shapeStamp;
    ColliderState* s = c.State();
    BodyRecord& rec = *s->body;
    CacheCollider(c);
    ShapeBuilder builder(c, rec, upm);
    bool ok = c.BuildShapes(builder) && !builder.Failed();
    // A refusal is logged once, not on every rebuild that meets the same problem.
    if (builder.Refusal() != s->lastRefusal) {
        if (!builder.Refusal().empty()) Log::Error(builder.Refusal());
        s->lastRefusal = builder.Refusal();
    }
    if (ok && builder.Shapes().empty()) ok = false;
    if (ok) {
        PhysicsMaterial mat = c.EffectiveMaterial();
        for (auto& shape : builder.Shapes()) {
            b2FixtureDef def;
            def.shape = shape.get();
            def.density = 0.0f;
            def.friction = mat.friction;
            def.restitution = mat.bounciness;
            def.restitutionThreshold = 1.0f;
            def.isSensor = c.IsTrigger();
            def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
            s->fixtures.push_back(rec.body->CreateFixture(&def));
        }
        if (c.IsTrigger() && rec.IsStatic()) {
            for (b2Fixture* f : s->fixtures) {
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, rec.body->GetTransform(), 0);
                s->triggerProxies.push_back(staticTriggers.CreateProxy(box, f));
            }
        } else if (c.IsTrigger()) {
            CreateMovingProxies(c);
        }
    }
    ApplyMass(rec);
    if (!rec.IsStatic()) rec.body->SetAwake(true);
}

void Physics::Impl::DestroyFixtures(Collider& c)
{
    ++shapeStamp;
    if (!c.State()->fixtures.empty()) ++rebuilds;
    ColliderState* s = c.State();
    for (int proxy : s->triggerProxies) staticTriggers.DestroyProxy(proxy);
    s->triggerProxies.clear();
    DestroyMovingProxies(c);
    if (s->body) {
        for (b2Fixture* f : s->fixtures) s->body->body->DestroyFixture(f);
        ApplyMass(*s->body);
    }
    s->fixtures.clear();
}

void Physics::Impl::RefitFixtures(Collider& c)
{
    ColliderState* s = c.State();
    BodyRecord& rec = *s->body;
    ShapeBuilder builder(c, rec, upm);
    const bool ok = c.BuildShapes(builder) && !builder.Failed();
    auto& shapes = builder.Shapes();
    bool same = ok && !shapes.empty() && shapes.size() == s->fixtures.size();
    for (size_t i = 0; same && i < shapes.size(); ++i) same = shapes[i]->GetType() == s->fixtures[i]->GetType();
    if (!same) {
        // Shapes appearing, vanishing or refused: build afresh (which also logs a refusal).
        DestroyFixtures(c);
        BuildFixtures(c);
        return;
    }
    CacheCollider(c);
    ++shapeStamp;
    for (size_t i = 0; i < shapes.size(); ++i) {
        b2Shape* into = s->fixtures[i]->GetShape();
        switch (into->GetType()) {
        case b2Shape::e_circle: *static_cast<b2CircleShape*>(into) = static_cast<const b2CircleShape&>(*shapes[i]); break;
        case b2Shape::e_edge: *static_cast<b2EdgeShape*>(into) = static_cast<const b2EdgeShape&>(*shapes[i]); break;
        case b2Shape::e_polygon: *static_cast<b2PolygonShape*>(into) = static_cast<const b2PolygonShape&>(*shapes[i]); break;
        default: break;
        }
    }
    ApplyMass(rec);
    // Setting the body where it is re-fits every fixture's broad-phase box to its shape.
    rec.body->SetTransform(rec.body->GetPosition(), rec.body->GetAngle());
    MoveTriggerProxies(c);
    FitMovingProxies(*s);
    if (!rec.IsStatic()) rec.body->SetAwake(true);
}

void Physics::Impl::MoveTriggerProxies(Collider& c)
{
    ColliderState* s = c.State();
    if (s->triggerProxies.empty()) return;
    ++shapeStamp;
    const b2Transform& xf = s->body->body->GetTransform();
    for (size_t i = 0; i < s->triggerProxies.size(); ++i) {
        b2AABB box;
        s->fixtures[i]->GetShape()->ComputeAABB(&box, xf, 0);
        staticTriggers.DestroyProxy(s->triggerProxies[i]);
        s->triggerProxies[i] = staticTriggers.CreateProxy(box, s->fixtures[i]);
    }
}

void Physics::Impl::ReattachSubtree(SceneObject& root)
{
    for (Collider* c : root.GetComponentsInChildren<Collider>(false)) {
        ColliderState* s = c->State();
        if (!s || !s->registered || s->pendingAttach) continue;
        Rigidbody* rb = FindRigidbodyFor(*c);
        BodyRecord* want = rb ? rb->Record() : nullptr;
        if (want && s->body == want) continue;
        if (!want && !s->body->object) continue;
        Detach(*c);
        Attach(*c);
    }
}

// ---------------------------------------------------------------- step

void Physics::Impl::NoteMoved(Collider& c)
{
    ColliderState* s = c.State();
    if (s->queuedMove) return;
    s->queuedMove = true;
    moved.push_back(&c);
}

void Physics::Impl::SyncColliders()
{
    FlushPending();
    if (matrixVersion != Layers::MatrixVersion()) {
        matrixVersion = Layers::MatrixVersion();
        ++shapeStamp;
        for (Collider* c : colliders) {
            for (b2Fixture* f : c->State()->fixtures) f->Refilter();
        }
    }
    // Colliders: layer, scale and placement changes made by code; none when nothing was moved.
    if (SceneObject::TransformEpoch() == syncedEpoch) return;
    PoseMemo memo;
    auto check = [&](Collider& c) {
        ColliderState* s = c.State();
        SceneObject& o = c.GetObject();
        if (o.Parent() != s->cachedParent) {
            s->cachedParent = o.Parent();
            Detach(c);
            Attach(c);
            return;
        }
        const Pose wp = memo.Of(o);
        bool rebuild = !(wp.scale == s->cachedScale);
        if (!rebuild && s->body && !s->body->object) {
            rebuild = !(wp.pos == s->cachedRelPos) || wp.rot != s->cachedRelRot;
        } else if (!rebuild && s->body && s->body->object != &o) {
            Vec2 rel;
            float rot = 0.0f;
            RelativePose(o, *s->body, rel, rot);
            rebuild = !(rel == s->cachedRelPos) || rot != s->cachedRelRot;
        }
        if (rebuild) {
            if (s->body && !s->body->object) {
                Detach(c);
                Attach(c);   // may belong to another area's ground body now
            } else {
                RefitFixtures(c);
            }
        }
        if (o.Layer() != s->cachedLayer) {
            s->cachedLayer = o.Layer();
            for (b2Fixture* f : s->fixtures) f->Refilter();
        }
    };
    if (SceneObject::LayerEpoch() != syncedLayerEpoch) {
        // A layer change marks no transform: every collider is compared, as it always was.
        syncedLayerEpoch = SceneObject::LayerEpoch();
        colliderChecks += colliders.size();
        for (size_t i = 0; i < colliders.size(); ++i) check(*colliders[i]);
    } else {
        // Only the moved ones, in the order of the whole list: fixtures are rebuilt in the order
        // they always were.
        std::sort(moved.begin(), moved.end(),
                  [](const Collider* a, const Collider* b) { return a->State()->index < b->State()->index; });
        colliderChecks += moved.size();
        for (size_t i = 0; i < moved.size(); ++i) check(*moved[i]);
    }
    // A dirty transform tells no one when it moves again: reading it makes the next move heard.
    for (Collider* c : moved) {
        c->State()->queuedMove = false;
        c->GetObject().Position();
    }
    moved.clear();
    syncedEpoch = SceneObject::TransformEpoch();
}

void Physics::Impl::SyncIn(float dt)
{
    SyncColliders();
    // Bodies moved from code, pending moves, frozen axes.
    for (auto& rp : bodies) {
        BodyRecord& r = *rp;
        b2Body* b = r.body;
        if (r.object->Position2D() != r.syncedPos || r.object->Rotation() != r.syncedRot) TeleportToObject(r);
        if (!b->IsEnabled() || r.IsStatic()) continue;
        if (r.hasMove || r.hasMoveRot) {
            r.savedVelocity = b->GetLinearVelocity();
            r.savedAngular = b->GetAngularVelocity();
            if (r.hasMove) b->SetLinearVelocity((1.0f / dt) * (ToB2(r.moveTarget) - b->GetPosition()));
            if (r.hasMoveRot) b->SetAngularVelocity((r.moveRotTarget * math::kDeg2Rad - b->GetAngle()) / dt);
            b->SetAwake(true);
        }
        if (r.rigidbody) {
            // Only touch the velocity of frozen bodies: setting it wakes a body up.
            RigidbodyConstraints k = r.rigidbody->Constraints();
            const bool fx = HasFlag(k, RigidbodyConstraints::FREEZE_POSITION_X);
            const bool fy = HasFlag(k, RigidbodyConstraints::FREEZE_POSITION_Y);
            if ((fx || fy) && b->IsAwake()) {
                b2Vec2 v = b->GetLinearVelocity();
                if (fx) v.x = 0.0f;
                if (fy) v.y = 0.0f;
                b->SetLinearVelocity(v);
            }
        }
        r.preStepPos = b->GetPosition();
    }
}

void Physics::Impl::SyncOut()
{
    // Objects following their bodies move no collider against its body.
    const bool synced = SceneObject::TransformEpoch() == syncedEpoch;
    for (auto& rp : bodies) {
        BodyRecord& r = *rp;
        b2Body* b = r.body;
        if (!b->IsEnabled() || r.IsStatic()) continue;
        if (r.hasMove || r.hasMoveRot) {
            if (b->GetType() == b2_kinematicBody) {
                b2Vec2 p = r.hasMove ? ToB2(r.moveTarget) : b->GetPosition();
                float a = r.hasMoveRot ? r.moveRotTarget * math::kDeg2Rad : b->GetAngle();
                b->SetTransform(p, a);
                bodiesMoved = true;
            }
            if (r.hasMove) b->SetLinearVelocity(r.savedVelocity);
            if (r.hasMoveRot) b->SetAngularVelocity(r.savedAngular);
            r.hasMove = r.hasMoveRot = false;
        }
        if (r.rigidbody) {
            RigidbodyConstraints k = r.rigidbody->Constraints();
            const bool fx = HasFlag(k, RigidbodyConstraints::FREEZE_POSITION_X);
            const bool fy = HasFlag(k, RigidbodyConstraints::FREEZE_POSITION_Y);
            if ((fx || fy) && b->IsAwake()) {
                b2Vec2 p = b->GetPosition();
                b2Vec2 v = b->GetLinearVelocity();
                if (fx) { p.x = r.preStepPos.x; v.x = 0.0f; }
                if (fy) { p.y = r.preStepPos.y; v.y = 0.0f; }
                b->SetTransform(p, b->GetAngle());
                bodiesMoved = true;
                b->SetLinearVelocity(v);
            }
        }
        if (!b->IsAwake() && r.object->Position2D() == r.syncedPos) continue;
        r.object->SetPosition(FromB2(b->GetPosition()));
        if (!b->IsFixedRotation() || r.object->Rotation() != r.syncedRot) {
            r.object->SetRotation(b->GetAngle() * math::kRad2Deg);
        }
        r.syncedPos = r.object->Position2D();
        r.syncedRot = r.object->Rotation();
    }
    if (synced) syncedEpoch = SceneObject::TransformEpoch();
}

namespace {
PairKey KeyOf(const Collider& x, const Collider& y, bool trigger)
{
    uint64_t a = x.InstanceId(), b = y.InstanceId();
    return a < b ? PairKey{a, b, trigger} : PairKey{b, a, trigger};
}
} // namespace

void Physics::Impl::CollectPairs(std::vector<PairFound>& sorted)
{
    std::vector<PairFound>& out = foundRaw;
    out.clear();
    // Solid contacts from the solver.
    for (b2Contact* k = world->GetContactList(); k; k = k->GetNext()) {
        if (!k->IsTouching() || !k->IsEnabled()) continue;
        b2Fixture* fa = k->GetFixtureA();
        b2Fixture* fb = k->GetFixtureB();
        if (!InWorld(fa) || !InWorld(fb)) continue;
        Collider* ca = ColliderOf(fa);
        Collider* cb = ColliderOf(fb);
        if (!ca || !cb || ca == cb) continue;
        const bool flip = ca->InstanceId() > cb->InstanceId();
        PairFound pf;
        pf.key = KeyOf(*ca, *cb, false);
        pf.a = flip ? cb : ca;
        pf.b = flip ? ca : cb;
        b2WorldManifold wm;
        k->GetWorldManifold(&wm);
        pf.raw.normal = flip ? -wm.normal : wm.normal;
        for (int i = 0; i < k->GetManifold()->pointCount && i < Collision::kMaxContacts; ++i) {
            pf.raw.points[i] = wm.points[i];
            pf.raw.separations[i] = wm.separations[i];
            ++pf.raw.count;
        }
        out.push_back(pf);
    }

    // Triggers: each pair needs a moving side.
    std::vector<b2Fixture*>& found = scratchFixtures;
    AabbCollect worldCollect;
    worldCollect.out = &found;
    TreeCollect treeCollect{&staticTriggers, &found};
    auto touching = [](b2Fixture* f, b2Fixture* g) {
        return ShapesOverlap(*f->GetShape(), f->GetBody()->GetTransform(), *g->GetShape(), g->GetBody()->GetTransform());
    };
    // geometryKnown: the shapes are known to overlap (a resting body's remembered meetings).
    auto consider = [&](b2Fixture* f, b2Fixture* g, bool geometryKnown) {
        if (f->GetBody() == g->GetBody() || !InWorld(g)) return;
        if (!f->IsSensor() && !g->IsSensor()) return;
        Collider* cf = ColliderOf(f);
        Collider* cg = ColliderOf(g);
        if (!cf || !cg || cf == cg) return;
        if (!Layers::Collides(cf->State()->cachedLayer, cg->State()->cachedLayer)) return;
        if (!geometryKnown && !touching(f, g)) return;
        const bool flip = cf->InstanceId() > cg->InstanceId();
        PairFound pf;
        pf.key = KeyOf(*cf, *cg, true);
        pf.a = flip ? cg : cf;
        pf.b = flip ? cf : cg;
        out.push_back(pf);
    };
    // A body seen waking, falling asleep or switched on or off may have moved into or out of a
    // resting body's triggers.
    for (auto& rp : bodies) {
        BodyRecord& r = *rp;
        const bool enabled = r.body->IsEnabled();
        const bool awake = r.body->IsAwake();
        if (enabled == r.seenEnabled && awake == r.seenAwake) continue;
        r.seenEnabled = enabled;
        r.seenAwake = awake;
        ++restStamp;
    }
    auto moving = [](const b2Fixture* g) {
        const b2Body* body = g->GetBody();
        return body->GetType() != b2_staticBody && body->IsAwake();
    };
    // Sleeping bodies first: their triggers are in restingTriggers before moving bodies look.
    // A sleeping body overlaps the same fixtures as when it fell asleep until some fixture is
    // made, moved, reshaped or removed; with triggers of its own, also until some body wakes,
    // falls asleep or is switched on or off. Its triggers remember resting and static bodies
    // only: a moving body finds them itself.
    for (auto& rp : bodies) {
        BodyRecord& r = *rp;
        b2Body* b = r.body;
        if (!b->IsEnabled() || b->GetType() == b2_staticBody || b->IsAwake()) {
            DropRestingProxies(r);
            continue;
        }
        if (r.triggerMeetingsStamp == shapeStamp && (!r.ownTriggers || r.triggerMeetingsRest == restStamp)) {
            for (auto [f, g] : r.triggerMeetings) consider(f, g, true);
            continue;
        }
        DropRestingProxies(r);
        r.triggerMeetings.clear();
        r.ownTriggers = false;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
            found.clear();
            const bool sensor = f->IsSensor();
            if (sensor) {
                r.ownTriggers = true;
                world->QueryAABB(&worldCollect, box);
                QueryMovingTriggers(box, found);
                r.restingProxies.push_back(restingTriggers.CreateProxy(box, f));
                ++restingProxyCount;
            } else {
                staticTriggers.Query(&treeCollect, box);
            }
            for (b2Fixture* g : found) {
                if (g->GetBody() == b || (sensor && moving(g)) || !touching(f, g)) continue;
                r.triggerMeetings.emplace_back(f, g);   // kept whatever the layers say now
                consider(f, g, true);
            }
        }
        r.triggerMeetingsStamp = shapeStamp;
        r.triggerMeetingsRest = restStamp;
    }
    TreeCollect restingCollect{&restingTriggers, &found};
    for (auto& rp : bodies) {
        BodyRecord& r = *rp;
        b2Body* b = r.body;
        if (!b->IsEnabled() || b->GetType() == b2_staticBody || !b->IsAwake()) continue;
        r.triggerMeetings.clear();
        r.triggerMeetingsStamp = 0;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
            found.clear();
            if (f->IsSensor()) {
                // Meets moving and resting bodies alike; other moving triggers are in their own tree.
                world->QueryAABB(&worldCollect, box);
                QueryMovingTriggers(box, found);
            } else {
                staticTriggers.Query(&treeCollect, box);
                if (restingProxyCount > 0) restingTriggers.Query(&restingCollect, box);
            }
            for (b2Fixture* g : found) consider(f, g, false);
        }
    }

    // One entry per collider pair: several fixtures of one collider share their contact points.
    // Sorting small keys and gathering once is cheaper than sorting the found pairs themselves.
    bool sameOrder = foundKeys.size() == out.size();
    for (size_t i = 0; sameOrder && i < out.size(); ++i) sameOrder = foundKeys[i] == out[i].key;
    if (!sameOrder) {
        foundKeys.clear();
        foundOrder.clear();
        for (size_t i = 0; i < out.size(); ++i) {
            foundKeys.push_back(out[i].key);
            foundOrder.push_back({out[i].key, static_cast<uint32_t>(i)});
        }
        std::sort(foundOrder.begin(), foundOrder.end(), [](const PairOrder& x, const PairOrder& y) {
            return x.key != y.key ? x.key < y.key : x.index < y.index;
        });
    }
    sorted.clear();
    for (const PairOrder& o : foundOrder) {
        const PairFound& pf = out[o.index];
        if (!sorted.empty() && sorted.back().key == o.key) {
            RawContact& into = sorted.back().raw;
            for (int i = 0; i < pf.raw.count && into.count < Collision::kMaxContacts; ++i) {
                into.points[into.count] = pf.raw.points[i];
                into.separations[into.count] = pf.raw.separations[i];
                ++into.count;
            }
            continue;
        }
        sorted.push_back(pf);
    }
}

void Physics::Impl::DropRestingProxies(BodyRecord& record)
{
    for (int proxy : record.restingProxies) restingTriggers.DestroyProxy(proxy);
    restingProxyCount -= static_cast<int>(record.restingProxies.size());
    record.restingProxies.clear();
}

void Physics::Impl::RemovePairsOf(Collider& c, bool sendExits)
{
    if (c.State()->pairCount == 0) return;
    const uint64_t id = c.InstanceId();
    std::vector<std::pair<PairKey, PairState>> gone;
    auto involved = [id](const PairEntry& e) { return e.key.lo == id || e.key.hi == id; };
    for (PairEntry& e : pairs) {
        if (!involved(e)) continue;
        CountPair(e.state, -1);
        gone.emplace_back(e.key, std::move(e.state));
    }
    std::erase_if(pairs, involved);
    ++pairsEpoch;
    if (!sendExits) return;
    for (auto& [key, st] : gone) {
        if (!st.entered) continue;
        Collider* a = st.a.Get();
        Collider* b = st.b.Get();
        if (!a || !b) continue;
        Deliver(*a, *b, key.trigger, NoticeKind::EXIT, nullptr, true);
        if (st.a.Get() && st.b.Get()) Deliver(*b, *a, key.trigger, NoticeKind::EXIT, nullptr, false);
    }
}

void Physics::Impl::CountPair(PairState& st, int delta)
{
    // Raw pointers: a collider leaves every pair before it is deleted.
    st.a.Raw()->State()->pairCount += delta;
    st.b.Raw()->State()->pairCount += delta;
}

void Physics::Impl::Deliver(Collider& own, Collider& other, bool trigger, NoticeKind kind, const RawContact* raw,
                            bool ownIsA)
{
    const uint64_t deaths = s_ColliderDeaths;
    // Both are in the world (built), so their body records answer directly.
    const BodyRecord* ownBody = own.State()->body;
    const BodyRecord* otherBody = other.State()->body;
    Rigidbody* ownRb = ownBody ? ownBody->rigidbody : own.AttachedRigidbody();
    SceneObject* targets[2] = {own.GetObjectPtr(), nullptr};
    if (ownRb && ownRb->GetObjectPtr() != targets[0]) targets[1] = ownRb->GetObjectPtr();

    // Copied from a blank one the compiler cannot see through: zeroing in place compiles to a
    // string store whose start-up cost showed in every notice.
    static Collision s_Blank;
    Collision col = s_Blank;
    if (!trigger) {
        col.collider = &other;
        col.ownCollider = &own;
        col.object = other.GetObjectPtr();
        col.rigidbody = otherBody ? otherBody->rigidbody : other.AttachedRigidbody();
        col.ownRigidbody = ownRb;
        auto velocityOf = [&](const BodyRecord* body, const Rigidbody* rb) {
            if (!rb) return Vec2{};
            return body ? FromB2(body->body->GetLinearVelocity()) : rb->Velocity();
        };
        col.relativeVelocity = velocityOf(otherBody, col.rigidbody) - velocityOf(ownBody, col.ownRigidbody);
        if (raw && kind != NoticeKind::EXIT) {
            col.contactCount = raw->count;
            b2Vec2 n = ownIsA ? -raw->normal : raw->normal;
            for (int i = 0; i < raw->count; ++i) {
                col.contacts[i].point = FromB2(raw->points[i]);
                col.contacts[i].normal = Vec2{n.x, n.y};
                col.contacts[i].separation = raw->separations[i] * upm;
            }
        }
    }

    // Components added since the last notice (or by a fixed update) start before they hear one.
    if (World* w = World::Current()) w->RunPendingStarts();
    if (s_ColliderDeaths != deaths) return;
    // Components added by this notice hear the next one; Destroy is deferred, so indices hold.
    const size_t counts[2] = {targets[0]->Components().size(), targets[1] ? targets[1]->Components().size() : 0};
    for (int t = 0; t < 2; ++t) {
        SceneObject* target = targets[t];
        if (!target) continue;
        // Deleting a target deletes own too (it is the collider's object or a parent of it).
        if (s_ColliderDeaths != deaths) return;
        const size_t count = counts[t];
        for (size_t i = 0; i < count; ++i) {
            if (s_ColliderDeaths != deaths) return;
            if (i >= target->Components().size() || !target->ActiveInHierarchy() || target->IsDestroyed()) break;
            Component* comp = target->Components()[i].get();
            if (comp->IsDestroyed()) continue;
            try {
                if (trigger) {
                    switch (kind) {
                    case NoticeKind::ENTER: comp->OnTriggerEnter(other); break;
                    case NoticeKind::STAY: comp->OnTriggerStay(other); break;
                    case NoticeKind::EXIT: comp->OnTriggerExit(other); break;
                    }
                } else {
                    switch (kind) {
                    case NoticeKind::ENTER: comp->OnCollisionEnter(col); break;
                    case NoticeKind::STAY: comp->OnCollisionStay(col); break;
                    case NoticeKind::EXIT: comp->OnCollisionExit(col); break;
                    }
                }
            } catch (const std::exception& e) {
                Log::Error("exception in a physics notice of " + DescribeObject(*comp) + ": " + e.what());
            }
        }
    }
}

namespace {
// In the world now; pairs only ever hold built colliders, so nothing pending needs building.
bool InWorldNow(const Collider& c)
{
    const ColliderState* s = c.State();
    return s->registered && s->body && !s->fixtures.empty() && s->body->body->IsEnabled();
}
} // namespace

void Physics::Impl::Dispatch()
{
    std::vector<PairFound>& now = found;
    CollectPairs(now);

    exits.clear();
    enters.clear();
    stays.clear();
    // Both lists are sorted by key: one merge tells enters, stays and exits apart. At rest the
    // same pairs touch step after step, and only their contacts change.
    bool samePairs = pairs.size() == now.size();
    for (size_t k = 0; samePairs && k < now.size(); ++k) samePairs = pairs[k].key == now[k].key;
    if (samePairs) {
        for (size_t k = 0; k < now.size(); ++k) {
            PairEntry& e = pairs[k];
            e.state.contact = now[k].raw;
            (e.state.entered ? stays : enters).push_back({e.key, k});
        }
    } else {
        pairsNext.clear();
        size_t j = 0;
        size_t i = 0;
        while (j < pairs.size() || i < now.size()) {
            if (i == now.size() || (j < pairs.size() && pairs[j].key < now[i].key)) {
                PairEntry& gone = pairs[j++];
                CountPair(gone.state, -1);
                if (gone.state.entered) exits.push_back({gone.key, std::move(gone.state)});
            } else if (j == pairs.size() || now[i].key < pairs[j].key) {
                PairEntry& e = pairsNext.emplace_back();
                e.key = now[i].key;
                e.state.a = Handle<Collider>(now[i].a);
                e.state.b = Handle<Collider>(now[i].b);
                e.state.contact = now[i].raw;
                CountPair(e.state, 1);
                enters.push_back({e.key, pairsNext.size() - 1});
                ++i;
            } else {
                PairEntry& e = pairsNext.emplace_back(std::move(pairs[j++]));
                e.state.contact = now[i++].raw;
                // A pair whose enter could not go out yet tries again.
                (e.state.entered ? stays : enters).push_back({e.key, pairsNext.size() - 1});
            }
        }
        pairs.swap(pairsNext);
    }
    ++pairsEpoch;
    const uint64_t epoch = pairsEpoch;
    for (size_t k = 0; k < exits.size(); ++k) {
        PendingExit& p = exits[k];
        Collider* a = p.exited.a.Get();
        Collider* b = p.exited.b.Get();
        if (!a || !b) continue;
        Deliver(*a, *b, p.key.trigger, NoticeKind::EXIT, nullptr, true);
        if ((a = p.exited.a.Get()) && (b = p.exited.b.Get())) Deliver(*b, *a, p.key.trigger, NoticeKind::EXIT, nullptr, false);
    }
    auto lookup = [&](const PendingNotice& p) -> PairState* {
        if (pairsEpoch == epoch) return &pairs[p.index].state;
        auto f = std::lower_bound(pairs.begin(), pairs.end(), p.key,
                                  [](const PairEntry& e, const PairKey& k) { return e.key < k; });
        return f == pairs.end() || !(f->key == p.key) ? nullptr : &f->state;
    };
    auto deliverBoth = [&](const PendingNotice& p, NoticeKind kind) {
        // A collider leaves its pairs before it is deleted: a pair still listed names live ones.
        PairState* st = lookup(p);
        if (!st) return;
        Collider* a = st->a.Raw();
        Collider* b = st->b.Raw();
        if (!InWorldNow(*a) || !InWorldNow(*b)) return;
        if (kind == NoticeKind::ENTER) st->entered = true;
        RawContact raw = st->contact;
        Deliver(*a, *b, p.key.trigger, kind, &raw, true);
        if (!(st = lookup(p))) return;
        Deliver(*st->b.Raw(), *st->a.Raw(), p.key.trigger, kind, &raw, false);
    };
    for (size_t k = 0; k < enters.size(); ++k) deliverBoth(enters[k], NoticeKind::ENTER);
    for (size_t k = 0; k < stays.size(); ++k) deliverBoth(stays[k], NoticeKind::STAY);
}

// ---------------------------------------------------------------- Physics

Physics::Physics(PhysicsConfig config) : m_Config(config), m_Impl(std::make_unique<Impl>(config)) {}

Physics::~Physics() = default;

Physics& Physics::Of(World& world)
{
    if (Physics* p = world.GetSystem<Physics>()) return *p;
    return world.AddSystem<Physics>();
}

Physics& Physics::Get() { return Of(World::Get()); }

Vec2 Physics::Gravity() const { return m_Config.gravity; }

void Physics::SetGravity(Vec2 gravity)
{
    if (!IsFinite(gravity)) {
        Log::Error("physics gravity must be finite; kept the old value");
        return;
    }
    m_Config.gravity = gravity;
    m_Impl->world->SetGravity(m_Impl->ToB2(gravity));
    for (auto& r : m_Impl->bodies) r->body->SetAwake(r->body->GetType() == b2_dynamicBody);
}

PhysicsStats Physics::Stats() const
{
    m_Impl->FlushPending();
    PhysicsStats st;
    st.bodies = static_cast<int>(m_Impl->bodies.size());
    st.colliders = static_cast<int>(m_Impl->colliders.size());
    st.pairs = static_cast<int>(m_Impl->pairs.size());
    for (auto& r : m_Impl->bodies) st.awakeBodies += r->body->IsEnabled() && r->body->IsAwake() && !r->IsStatic();
    st.fixtureRebuilds = m_Impl->rebuilds;
    st.colliderChecks = m_Impl->colliderChecks;
    st.broadPhaseProxies = m_Impl->world->GetProxyCount();
    return st;
}

void Physics::SyncTransforms()
{
    m_Impl->SyncColliders();
    for (auto& r : m_Impl->bodies) {
        if (r->object->Position2D() != r->syncedPos || r->object->Rotation() != r->syncedRot) m_Impl->TeleportToObject(*r);
    }
}

void Physics::OnPhysicsStep(double dt)
{
    Impl& m = *m_Impl;
    const float step = static_cast<float>(dt);
    if (!(step > 0.0f)) return;
    m.lastDt = step;
    m.SyncIn(step);
    m.touchingThisStep.clear();
    m.inTimedStep = true;
    m.world->Step(step, m_Config.velocityIterations, m_Config.positionIterations);
    m.RestoreUnsweptContacts();
    m.bodiesMoved = true;
    m.inTimedStep = false;
    m.SyncOut();
    // Refresh the contacts at the final positions, so notices describe where bodies are now.
    m.world->Step(0.0f, m_Config.velocityIterations, m_Config.positionIterations);
}

void Physics::OnAfterPhysics() { m_Impl->Dispatch(); }

void Physics::OnObjectDestroyed(SceneObject& object)
{
    Impl& m = *m_Impl;
    auto it = m.grounds.lower_bound(GroundKey{&object, INT_MIN, INT_MIN});
    while (it != m.grounds.end() && it->first.root == &object) {
        std::unique_ptr<BodyRecord> rec = std::move(it->second);
        it = m.grounds.erase(it);
        // Colliders moved under another root since they joined stay in the world; those dying
        // with this root leave it (re-attached, they would land on a fresh record of the same root).
        std::vector<Collider*> left = rec->colliders;
        for (Collider* c : left) m.Detach(*c);
        m.world->DestroyBody(rec->body);
        for (Collider* c : left) {
            if (!c->State()->registered) continue;
            if (c->GetObject().IsDestroyed() || &c->GetObject().Root() == &object) {
                m.Unregister(*c, false);
            } else {
                m.Attach(*c);
            }
        }
        it = m.grounds.lower_bound(GroundKey{&object, INT_MIN, INT_MIN});
    }
}

} // namespace engine
