// Physics queries: rays, line casts, shape casts and overlaps.
#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsImpl.hpp"

namespace engine {
namespace {
constexpr float kMaxQueryDistance = 100000.0f;   // world units; stands in for "unlimited"
// Metres: resting polygons keep their skins (twice b2_polygonRadius) less the slop between them.
constexpr float kTouchTolerance = 0.03f;
} // namespace

// ---------------------------------------------------------------- queries

bool Physics::Impl::Accepts(const b2Fixture* f, const QueryFilter& qf) const
{
    if (!InWorld(f)) return false;
    if (f->IsSensor() && !qf.includeTriggers) return false;
    const Collider* c = ColliderOf(f);
    return c && qf.layers.Contains(c->GetObject().Layer());
}

RayHit Physics::Impl::MakeHit(Collider& c) const
{
    RayHit h;
    h.collider = &c;
    h.object = c.GetObjectPtr();
    h.rigidbody = c.AttachedRigidbody();
    return h;
}

void Physics::Impl::OverlapShape(const b2Shape& shape, const b2Transform& xf, const QueryFilter& qf,
                                 std::vector<Collider*>& out)
{
    FlushPending();
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    std::vector<b2Fixture*> found;
    AabbCollect collect;
    collect.out = &found;
    world->QueryAABB(&collect, box);
    for (b2Fixture* f : found) {
        if (!Accepts(f, qf)) continue;
        if (ShapesOverlap(shape, xf, *f->GetShape(), f->GetBody()->GetTransform())) out.push_back(ColliderOf(f));
    }
    SortUnique(out);
}

namespace {
struct RayCollect : b2RayCastCallback {
    std::vector<std::pair<b2Fixture*, b2RayCastOutput>> hits;
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2& normal, float fraction) override
    {
        b2RayCastOutput o;
        o.normal = normal;
        o.fraction = fraction;
        hits.emplace_back(f, o);
        return 1.0f;
    }
};

void SortHits(std::vector<RayHit>& hits)
{
    std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.collider->InstanceId() < b.collider->InstanceId();
    });
}

// Keeps the nearest hit per collider.
void AddHit(std::vector<RayHit>& out, const RayHit& h)
{
    for (RayHit& e : out) {
        if (e.collider == h.collider) {
            if (h.fraction < e.fraction) e = h;
            return;
        }
    }
    out.push_back(h);
}
} // namespace

void Physics::Impl::RayAll(Vec2 origin, Vec2 dir, float distance, const QueryFilter& qf,
                           std::vector<RayHit>& out)
{
    FlushPending();
    out.clear();
    if (!IsFinite(origin) || !IsFinite(dir) || std::isnan(distance) || dir.SqrLength() < 1e-12f) {
        Log::Warning("ray cast with a zero or invalid direction, origin or length; no hits");
        return;
    }
    if (distance < 0.0f) distance = 0.0f;
    distance = std::min(distance, kMaxQueryDistance);
    Vec2 d = dir.Normalized();
    Vec2 end = origin + d * distance;
    b2Vec2 p1 = ToB2(origin);
    // Starting inside a collider hits it at the origin.
    {
        b2AABB box;
        box.lowerBound = p1 - b2Vec2(1e-4f, 1e-4f);
        box.upperBound = p1 + b2Vec2(1e-4f, 1e-4f);
        std::vector<b2Fixture*> found;
        AabbCollect collect;
        collect.out = &found;
        world->QueryAABB(&collect, box);
        for (b2Fixture* f : found) {
            if (!Accepts(f, qf) || !f->TestPoint(p1)) continue;
            RayHit h = MakeHit(*ColliderOf(f));
            h.point = h.centroid = origin;
            h.normal = -d;
            AddHit(out, h);
        }
    }
    if (distance * invUpm > 1e-6f) {
        RayCollect rc;
        world->RayCast(&rc, p1, ToB2(end));
        for (auto& [f, o] : rc.hits) {
            if (!Accepts(f, qf)) continue;
            RayHit h = MakeHit(*ColliderOf(f));
            h.fraction = o.fraction;
            h.distance = o.fraction * distance;
            h.point = h.centroid = origin + d * h.distance;
            h.normal = Vec2{o.normal.x, o.normal.y};
            AddHit(out, h);
        }
    }
    SortHits(out);
}

void Physics::Impl::CastAll(const b2Shape& shape, const b2Transform& xf, Vec2 dir, float distance,
                            const QueryFilter& qf, std::vector<RayHit>& out)
{
    FlushPending();
    out.clear();
    if (!IsFinite(dir) || std::isnan(distance) || (distance > 0.0f && dir.SqrLength() < 1e-12f)) {
        Log::Warning("shape cast with a zero or invalid direction or length; no hits");
        return;
    }
    if (distance < 0.0f) distance = 0.0f;
    distance = std::min(distance, kMaxQueryDistance);
    Vec2 d = dir.Normalized();
    b2Vec2 t = ToB2(d * distance);
    b2AABB a0, a1, box;
    shape.ComputeAABB(&a0, xf, 0);
    b2Transform xf1(xf.p + t, xf.q);
    shape.ComputeAABB(&a1, xf1, 0);
    box.Combine(a0, a1);
    std::vector<b2Fixture*> found;
    AabbCollect collect;
    collect.out = &found;
    world->QueryAABB(&collect, box);
    Vec2 center = FromB2(xf.p);
    for (b2Fixture* f : found) {
        if (!Accepts(f, qf)) continue;
        const b2Transform& fx = f->GetBody()->GetTransform();
        RayHit h = MakeHit(*ColliderOf(f));
        if (ShapesOverlap(shape, xf, *f->GetShape(), fx)) {
            h.point = h.centroid = center;
            h.normal = -d;
            AddHit(out, h);
            continue;
        }
        if (distance <= 0.0f) continue;
        b2ShapeCastInput in;
        in.proxyA.Set(f->GetShape(), 0);
        in.proxyB.Set(&shape, 0);
        if (f->GetShape()->GetType() != b2Shape::e_circle) in.proxyA.m_radius = 0.0f;
        if (shape.GetType() != b2Shape::e_circle) in.proxyB.m_radius = 0.0f;
        in.transformA = fx;
        in.transformB = xf;
        in.translationB = t;
        b2ShapeCastOutput o;
        if (!b2ShapeCast(&o, &in) || o.lambda > 1.0f) continue;
        // The cast stops a skin short of the surface; close the gap along the direction.
        b2DistanceInput di;
        di.proxyA = in.proxyA;
        di.proxyB = in.proxyB;
        di.transformA = fx;
        di.transformB = b2Transform(xf.p + o.lambda * t, xf.q);
        di.useRadii = false;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput dout;
        b2Distance(&dout, &cache, &di);
        const float rA = in.proxyA.m_radius, rB = in.proxyB.m_radius;
        b2Vec2 surfaceA = dout.pointA;
        if (dout.distance > b2_epsilon) {
            b2Vec2 u = dout.pointB - dout.pointA;
            u.Normalize();
            surfaceA += rA * u;
        }
        const b2Vec2 n = o.normal;
        const float along = std::fabs(n.x * d.x + n.y * d.y);
        const float gapMetres = std::max(dout.distance - rA - rB, 0.0f);
        const float gap = along > 1e-3f ? gapMetres / along : 0.0f;
        h.distance = std::min(o.lambda * distance + gap * upm, distance);
        h.fraction = distance > 0.0f ? h.distance / distance : 0.0f;
        h.point = FromB2(surfaceA);
        h.normal = Vec2{n.x, n.y};
        h.centroid = center + d * h.distance;
        AddHit(out, h);
    }
    SortHits(out);
}

// ---------------------------------------------------------------- Physics queries

// Rays and lines

std::optional<RayHit> Physics::RayCast(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter) const
{
    std::vector<RayHit> all;
    m_Impl->RayAll(origin, direction, distance, filter, all);
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::vector<RayHit> Physics::RayCastAll(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter) const
{
    std::vector<RayHit> all;
    m_Impl->RayAll(origin, direction, distance, filter, all);
    return all;
}

namespace {
template <class T>
int CopyOut(const std::vector<T>& all, std::span<T> results)
{
    size_t n = std::min(all.size(), results.size());
    std::copy_n(all.begin(), n, results.begin());
    return static_cast<int>(n);
}
} // namespace

int Physics::RayCast(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter,
                     std::span<RayHit> results) const
{
    return CopyOut(RayCastAll(origin, direction, distance, filter), results);
}

std::optional<RayHit> Physics::LineCast(Vec2 from, Vec2 to, const QueryFilter& filter) const
{
    auto all = LineCastAll(from, to, filter);
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::vector<RayHit> Physics::LineCastAll(Vec2 from, Vec2 to, const QueryFilter& filter) const
{
    Vec2 d = to - from;
    float len = d.Length();
    if (len < 1e-6f) return OverlapPointAll(from, filter).empty() ? std::vector<RayHit>{} : [&] {
        std::vector<RayHit> out;
        for (Collider* c : OverlapPointAll(from, filter)) {
            RayHit h = m_Impl->MakeHit(*c);
            h.point = h.centroid = from;
            out.push_back(h);
        }
        return out;
    }();
    return RayCastAll(from, d, len, filter);
}

int Physics::LineCast(Vec2 from, Vec2 to, const QueryFilter& filter, std::span<RayHit> results) const
{
    return CopyOut(LineCastAll(from, to, filter), results);
}

// Shape casts

namespace {
b2PolygonShape BoxShape(Vec2 size, float invUpm)
{
    b2PolygonShape s;
    s.SetAsBox(std::max(size.x * 0.5f * invUpm, 1e-4f), std::max(size.y * 0.5f * invUpm, 1e-4f));
    return s;
}
bool ValidBox(Vec2 center, Vec2 size, float angle)
{
    if (!std::isfinite(angle) || !IsFinite(center) || !IsFinite(size) || size.x < 0.0f || size.y < 0.0f || size.x > 1e6f || size.y > 1e6f) {
        Log::Warning("physics query with an invalid box; no results");
        return false;
    }
    return true;
}
bool ValidCircle(Vec2 center, float radius)
{
    if (!IsFinite(center) || !std::isfinite(radius) || radius < 0.0f || radius > 1e6f) {
        Log::Warning("physics query with an invalid circle; no results");
        return false;
    }
    return true;
}
} // namespace

std::vector<RayHit> Physics::BoxCastAll(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                                        const QueryFilter& filter) const
{
    std::vector<RayHit> out;
    if (!ValidBox(center, size, angle)) return out;
    b2PolygonShape s = BoxShape(size, m_Impl->invUpm);
    b2Transform xf(m_Impl->ToB2(center), b2Rot(angle * math::kDeg2Rad));
    m_Impl->CastAll(s, xf, direction, distance, filter, out);
    return out;
}

std::optional<RayHit> Physics::BoxCast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                                       const QueryFilter& filter) const
{
    auto all = BoxCastAll(center, size, angle, direction, distance, filter);
    if (all.empty()) return std::nullopt;
    return all.front();
}

int Physics::BoxCast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance, const QueryFilter& filter,
                     std::span<RayHit> results) const
{
    return CopyOut(BoxCastAll(center, size, angle, direction, distance, filter), results);
}

std::vector<RayHit> Physics::CircleCastAll(Vec2 center, float radius, Vec2 direction, float distance,
                                           const QueryFilter& filter) const
{
    std::vector<RayHit> out;
    if (!ValidCircle(center, radius)) return out;
    b2CircleShape s;
    s.m_radius = std::max(radius * m_Impl->invUpm, 1e-5f);
    b2Transform xf(m_Impl->ToB2(center), b2Rot(0.0f));
    m_Impl->CastAll(s, xf, direction, distance, filter, out);
    return out;
}

std::optional<RayHit> Physics::CircleCast(Vec2 center, float radius, Vec2 direction, float distance,
                                          const QueryFilter& filter) const
{
    auto all = CircleCastAll(center, radius, direction, distance, filter);
    if (all.empty()) return std::nullopt;
    return all.front();
}

int Physics::CircleCast(Vec2 center, float radius, Vec2 direction, float distance, const QueryFilter& filter,
                        std::span<RayHit> results) const
{
    return CopyOut(CircleCastAll(center, radius, direction, distance, filter), results);
}

// Overlaps

std::vector<Collider*> Physics::OverlapCircleAll(Vec2 center, float radius, const QueryFilter& filter) const
{
    std::vector<Collider*> out;
    if (!ValidCircle(center, radius)) return out;
    b2CircleShape s;
    s.m_radius = std::max(radius * m_Impl->invUpm, 1e-5f);
    m_Impl->OverlapShape(s, b2Transform(m_Impl->ToB2(center), b2Rot(0.0f)), filter, out);
    return out;
}

Collider* Physics::OverlapCircle(Vec2 center, float radius, const QueryFilter& filter) const
{
    auto all = OverlapCircleAll(center, radius, filter);
    return all.empty() ? nullptr : all.front();
}

int Physics::OverlapCircle(Vec2 center, float radius, const QueryFilter& filter, std::span<Collider*> results) const
{
    return CopyOut(OverlapCircleAll(center, radius, filter), results);
}

std::vector<Collider*> Physics::OverlapBoxAll(Vec2 center, Vec2 size, float angle, const QueryFilter& filter) const
{
    std::vector<Collider*> out;
    if (!ValidBox(center, size, angle)) return out;
    b2PolygonShape s = BoxShape(size, m_Impl->invUpm);
    m_Impl->OverlapShape(s, b2Transform(m_Impl->ToB2(center), b2Rot(angle * math::kDeg2Rad)), filter, out);
    return out;
}

Collider* Physics::OverlapBox(Vec2 center, Vec2 size, float angle, const QueryFilter& filter) const
{
    auto all = OverlapBoxAll(center, size, angle, filter);
    return all.empty() ? nullptr : all.front();
}

int Physics::OverlapBox(Vec2 center, Vec2 size, float angle, const QueryFilter& filter,
                        std::span<Collider*> results) const
{
    return CopyOut(OverlapBoxAll(center, size, angle, filter), results);
}

std::vector<Collider*> Physics::OverlapAreaAll(Vec2 a, Vec2 b, const QueryFilter& filter) const
{
    Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
    Vec2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    return OverlapBoxAll((lo + hi) * 0.5f, hi - lo, 0.0f, filter);
}

Collider* Physics::OverlapArea(Vec2 a, Vec2 b, const QueryFilter& filter) const
{
    auto all = OverlapAreaAll(a, b, filter);
    return all.empty() ? nullptr : all.front();
}

int Physics::OverlapArea(Vec2 a, Vec2 b, const QueryFilter& filter, std::span<Collider*> results) const
{
    return CopyOut(OverlapAreaAll(a, b, filter), results);
}

std::vector<Collider*> Physics::OverlapPointAll(Vec2 point, const QueryFilter& filter) const
{
    std::vector<Collider*> out;
    if (!IsFinite(point)) {
        Log::Warning("physics point query with a NaN point; no results");
        return out;
    }
    m_Impl->FlushPending();
    b2Vec2 p = m_Impl->ToB2(point);
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    std::vector<b2Fixture*> found;
    AabbCollect collect;
    collect.out = &found;
    m_Impl->world->QueryAABB(&collect, box);
    for (b2Fixture* f : found) {
        if (!m_Impl->Accepts(f, filter) || !f->TestPoint(p)) continue;
        out.push_back(ColliderOf(f));
    }
    SortUnique(out);
    return out;
}

Collider* Physics::OverlapPoint(Vec2 point, const QueryFilter& filter) const
{
    auto all = OverlapPointAll(point, filter);
    return all.empty() ? nullptr : all.front();
}

int Physics::OverlapPoint(Vec2 point, const QueryFilter& filter, std::span<Collider*> results) const
{
    return CopyOut(OverlapPointAll(point, filter), results);
}

bool Physics::IsTouching(const Collider& a, const Collider& b) const
{
    m_Impl->FlushPending();
    ColliderState* sa = a.State();
    ColliderState* sb = b.State();
    if (!sa || !sb || !sa->registered || !sb->registered || &a == &b) return false;
    for (b2Fixture* fa : sa->fixtures) {
        if (!InWorld(fa)) return false;
        for (b2Fixture* fb : sb->fixtures) {
            if (!InWorld(fb)) return false;
            if (ShapesOverlap(*fa->GetShape(), fa->GetBody()->GetTransform(), *fb->GetShape(),
                              fb->GetBody()->GetTransform(), kTouchTolerance))
                return true;
        }
    }
    return false;
}

} // namespace engine
