// Physics queries: rays, line casts, shape casts and overlaps.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsImpl.hpp"

namespace engine {
namespace {
// Answers ray, line, shape-cast and overlap queries in world units, converting to Box2D's metres
// on the way in and back on the way out. The public forms hand a query function to AllOf, FirstOf
// or SomeOf, while a single ray or a line of usable length goes to RayFirst. Underneath, Box2D's
// own tree and the separate moving-trigger tree offer candidates by box, Accepts filters them, and
// an exact shape test settles each one. Pending fixtures have to be flushed before the trees are
// searched, or newly registered colliders would be missed. The single and buffer forms reuse
// scratch lists kept in Impl, whose contents last only until the next query that fills them.
constexpr float kMaxQueryDistance = 100000.0f;   // world units; stands in for "unlimited"
// Metres: resting polygons keep their skins (twice b2_polygonRadius) less the slop between them.
constexpr float kTouchTolerance = 0.03f;
// First-hit rays look this far first, then four times as far each time they find nothing.
constexpr float kFirstRayPrefixUnits = 32.0f;
constexpr float kFirstRaySafeMargin = 1e-3f;   // of the prefix: a hit this close to its end looks further
// Relative slack on the clip: a hit at 0.5 of the prefix clips the ray at 0.500005, so another
// collider at practically the same distance is still reported and can win the tie by age.
constexpr float kFirstRayClipSlack = 1e-5f;
} // namespace

// ---------------------------------------------------------------- queries

bool Physics::Impl::Accepts(const b2Fixture* f, const QueryFilter& qf) const
{
    // The one filter shared by the overlap, ray and cast queries. A fixture on a switched-off body
    // is never a result, whatever the filter says.
    if (!InWorld(f)) return false;
    if (f->IsSensor() && !qf.includeTriggers) return false;
    const Collider* c = ColliderOf(f);
    // The layer is read from the object at query time, not from the collider's cachedLayer, so a
    // layer change counts at once.
    return c && qf.layers.Contains(c->GetObject().Layer());
}

// Fills in only who was hit. The fraction, distance, point, normal and centroid stay at RayHit's
// defaults until the caller sets them; hits at the start of a query leave fraction and distance
// that way.
RayHit Physics::Impl::MakeHit(Collider& c) const
{
    RayHit h;
    h.collider = &c;
    h.object = c.GetObjectPtr();
    h.rigidbody = c.AttachedRigidbody();
    return h;
}

// Appends to out without clearing it, then sorts and deduplicates the whole list, so anything
// already in out is merged with the new results.
void Physics::Impl::OverlapShape(const b2Shape& shape, const b2Transform& xf, const QueryFilter& qf,
                                 std::vector<Collider*>& out)
{
    FlushPending();
    b2AABB box;
    // Child index 0 is enough because boxes, circles, convex polygons and edges have a single
    // child each.
    shape.ComputeAABB(&box, xf, 0);
    std::vector<b2Fixture*>& found = queryFixtures;
    found.clear();
    AabbCollect collect;
    collect.out = &found;
    world->QueryAABB(&collect, box);
    // Moving triggers live outside Box2D's broad phase, so the world query above can't report
    // them. Accepts would drop them anyway without includeTriggers, hence the skip.
    if (qf.includeTriggers) QueryMovingTriggers(box, found);
    for (b2Fixture* f : found) {
        if (!Accepts(f, qf)) continue;
        // Tree boxes are fattened and axis-aligned, so being reported proves only that the boxes
        // meet; this test decides on the real shapes.
        if (ShapesOverlap(shape, xf, *f->GetShape(), f->GetBody()->GetTransform())) out.push_back(ColliderOf(f));
    }
    SortUnique(out);
}


// Runs one overlap query per own fixture and merges the answers. A collider met by two of the
// fixtures appears twice until the final SortUnique.
void Physics::Impl::ColliderOverlap(const Collider& c, const QueryFilter& filter, std::vector<Collider*>& out)
{
    const ColliderState& own = *c.State();
    const b2Body* body = own.body->body;   // fixtures are placed relative to it
    // A list separate from queryFixtures, which OverlapShape overwrites on every pass of this
    // loop.
    std::vector<Collider*>& part = queryPart;
    for (b2Fixture* f : own.fixtures) {
        part.clear();
        OverlapShape(*f->GetShape(), body->GetTransform(), filter, part);
        for (Collider* other : part) {
            // The query finds the collider's own fixtures and those of its neighbours on the same
            // body too; neither counts as an overlap.
            if (other == &c || SameBody(own, *other->State())) continue;
            out.push_back(other);
        }
    }
    SortUnique(out);
}

namespace {
// Nearest first, then lowest instance id. The id matters because std::sort isn't stable: without
// it, hits at equal distance could come out in a different order from one run to the next.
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

// A ray checked and clamped the same way by every ray query; false when it hits nothing.
struct RaySetup {
    Vec2 origin;
    Vec2 d;
    float distance = 0.0f;
    b2Vec2 p1{0.0f, 0.0f};
    b2Vec2 p2{0.0f, 0.0f};
    bool cast = false;   // long enough to hand to Box2D
};

bool SetUpRay(const Physics::Impl& impl, Vec2 origin, Vec2 dir, float distance, RaySetup& out)
{
    // An infinite distance is accepted here and clamped below; only NaN is refused. The squared
    // length test rejects directions shorter than about 1e-6, which can't be normalized reliably.
    if (!IsFinite(origin) || !IsFinite(dir) || std::isnan(distance) || dir.SqrLength() < 1e-12f) {
        Log::Warning("ray cast with a zero or invalid direction, origin or length; no hits");
        return false;
    }
    // A negative length becomes zero: the query still reports colliders that hold the origin, but
    // nothing further on.
    if (distance < 0.0f) distance = 0.0f;
    out.origin = origin;
    out.distance = std::min(distance, kMaxQueryDistance);
    out.d = dir.Normalized();
    out.p1 = impl.ToB2(origin);
    out.p2 = impl.ToB2(origin + out.d * out.distance);
    // Box2D's tree asserts that a ray has length, so one too short in metres must skip the cast
    // and rely on the point test alone.
    out.cast = out.distance * impl.invUpm > 1e-6f;
    return true;
}

// A tiny box, in metres, used only to gather candidates from a tree; TestPoint then decides
// whether the point really lies inside.
b2AABB PointBox(b2Vec2 p)
{
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    return box;
}

// Fixtures whose shapes hold a point, handed to fn.
template <class F>
struct PointQuery : b2QueryCallback {
    const Physics::Impl* impl = nullptr;
    const QueryFilter* filter = nullptr;
    b2Vec2 p{0.0f, 0.0f};
    F fn;
    PointQuery(const Physics::Impl& i, const QueryFilter& qf, b2Vec2 point, F f) : impl(&i), filter(&qf), p(point), fn(f) {}
    bool ReportFixture(b2Fixture* f) override
    {
        if (impl->Accepts(f, *filter) && f->TestPoint(p)) fn(f);
        // True keeps the tree walk going, since several shapes may hold the same point.
        return true;
    }
};

// Accepted ray hits handed to fn, which answers the fraction to clip the rest of the ray at.
template <class F>
struct RayQuery : b2RayCastCallback {
    const Physics::Impl* impl = nullptr;
    const QueryFilter* filter = nullptr;
    F fn;
    RayQuery(const Physics::Impl& i, const QueryFilter& qf, F f) : impl(&i), filter(&qf), fn(f) {}
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2& normal, float fraction) override
    {
        // Box2D reads -1 as "ignore this fixture" and leaves the ray's current clip untouched.
        // Returning 0 would end the cast, and 1 would stretch a clipped ray back to full length.
        if (!impl->Accepts(f, *filter)) return -1.0f;   // passes through it
        return fn(f, normal, fraction);
    }
};

// The world's point and ray callbacks run over the moving triggers' own tree, each fixture
// reported the way b2World reports the ones in its broad phase. Only queries that take triggers look.
template <class Q>
void ReportMovingTriggers(Physics::Impl& m, const QueryFilter& qf, const b2AABB& box, Q& query)
{
    if (!qf.includeTriggers || m.movingTriggerColliders.empty()) return;
    // The tree is fitted to the bodies lazily, so it must be synced before each look or triggers
    // would be found where they used to be.
    m.SyncMovingTriggers();
    struct Report {
        const b2DynamicTree* tree;
        Q* query;
        bool QueryCallback(int32 proxy) { return query->ReportFixture(static_cast<b2Fixture*>(tree->GetUserData(proxy))); }
    } report{&m.movingTriggers, &query};
    m.movingTriggers.Query(&report, box);
}

template <class R>
void RayCastMovingTriggers(Physics::Impl& m, const QueryFilter& qf, b2Vec2 p1, b2Vec2 p2, R& ray)
{
    if (!qf.includeTriggers || m.movingTriggerColliders.empty()) return;
    m.SyncMovingTriggers();
    struct Report {
        const b2DynamicTree* tree;
        R* ray;
        float RayCastCallback(const b2RayCastInput& input, int32 proxy)
        {
            auto* f = static_cast<b2Fixture*>(tree->GetUserData(proxy));
            b2RayCastOutput hit;
            // The box was crossed but the shape was missed: handing back the current maxFraction
            // keeps the clip as it is. Zero would stop the whole cast.
            if (!f->RayCast(&hit, input, 0)) return input.maxFraction;
            const b2Vec2 point = (1.0f - hit.fraction) * input.p1 + hit.fraction * input.p2;
            return ray->ReportFixture(f, point, hit.normal, hit.fraction);
        }
    } report{&m.movingTriggers, &ray};
    m.movingTriggers.RayCast(&report, b2RayCastInput{p1, p2, 1.0f});
}
} // namespace

void Physics::Impl::RayAll(Vec2 origin, Vec2 dir, float distance, const QueryFilter& qf,
                           std::vector<RayHit>& out)
{
    FlushPending();
    out.clear();
    RaySetup ray;
    if (!SetUpRay(*this, origin, dir, distance, ray)) return;
    // Starting inside a collider hits it at the origin.
    PointQuery inside(*this, qf, ray.p1, [&](b2Fixture* f) {
        RayHit h = MakeHit(*ColliderOf(f));
        h.point = h.centroid = origin;
        // There is no surface to take a normal from, so the hit faces back along the ray.
        h.normal = -ray.d;
        AddHit(out, h);
    });
    world->QueryAABB(&inside, PointBox(ray.p1));
    ReportMovingTriggers(*this, qf, PointBox(ray.p1), inside);
    if (ray.cast) {
        RayQuery rc(*this, qf, [&](b2Fixture* f, const b2Vec2& normal, float fraction) {
            RayHit h = MakeHit(*ColliderOf(f));
            h.fraction = fraction;
            h.distance = fraction * ray.distance;
            h.point = h.centroid = origin + ray.d * h.distance;
            h.normal = Vec2{normal.x, normal.y};
            AddHit(out, h);
            // Keeps the ray at full length after each hit, so colliders behind the first are
            // reported as well.
            return 1.0f;
        });
        world->RayCast(&rc, ray.p1, ray.p2);
        RayCastMovingTriggers(*this, qf, ray.p1, ray.p2, rc);
    }
    SortHits(out);
}

std::optional<RayHit> Physics::Impl::RayFirst(Vec2 origin, Vec2 dir, float distance, const QueryFilter& qf)
{
    FlushPending();
    RaySetup ray;
    if (!SetUpRay(*this, origin, dir, distance, ray)) return std::nullopt;
    // The same winner as the front of RayAll: nearest, then oldest; a start inside beats a ray hit
    // on the same collider.
    Collider* best = nullptr;
    float bestFraction = 0.0f;
    b2Vec2 bestNormal{0.0f, 0.0f};
    bool bestInside = false;
    // Keeps the better of the current best and the new candidate. An equal fraction loses unless
    // the id is lower, so the same collider never replaces its own equal hit and a start-inside
    // result stays.
    auto offer = [&](Collider* c, float fraction, b2Vec2 normal, bool inside) {
        if (best && (fraction > bestFraction ||
                     (fraction == bestFraction && c->InstanceId() >= best->InstanceId())))
            return;
        best = c;
        bestFraction = fraction;
        bestNormal = normal;
        bestInside = inside;
    };
    PointQuery inside(*this, qf, ray.p1, [&](b2Fixture* f) { offer(ColliderOf(f), 0.0f, {}, true); });
    world->QueryAABB(&inside, PointBox(ray.p1));
    ReportMovingTriggers(*this, qf, PointBox(ray.p1), inside);
    if (ray.cast) {
        // Box2D walks its tree in no particular order, so a long ray down a column of tiles may
        // meet them far to near. Cast growing prefixes of the ray instead; a hit well inside the
        // prefix is the nearest of all. Each hit is measured on the whole ray, as RayAll does.
        const b2RayCastInput whole{ray.p1, ray.p2, 1.0f};
        // Both prefix and bestFraction are fractions of the whole ray. For 1000 units the prefixes
        // run 0.032, 0.128, 0.512, 1; for anything up to 32 units the first pass is already the
        // whole ray.
        float prefix = std::min(kFirstRayPrefixUnits / ray.distance, 1.0f);
        for (;;) {
            float clip = 1.0f;   // of this prefix
            // The fraction passed in is relative to the prefix, not the whole ray. On a 128-unit
            // ray with prefix 0.25, a hit 16 units out arrives as 0.5 and is measured again as
            // 0.125 before it is offered.
            RayQuery rc(*this, qf, [&](b2Fixture* f, const b2Vec2&, float fraction) {
                b2RayCastOutput exact;
                if (f->RayCast(&exact, whole, 0)) offer(ColliderOf(f), exact.fraction, exact.normal, false);
                // Nothing beyond the nearest hit can win; a little slack keeps rounding ties, and
                // zero would end the search before ties at the origin are seen.
                clip = std::min(clip, fraction * (1.0f + kFirstRayClipSlack));
                return std::max(clip, FLT_MIN);
            });
            const b2Vec2 end = ray.p1 + prefix * (ray.p2 - ray.p1);
            world->RayCast(&rc, ray.p1, end);
            RayCastMovingTriggers(*this, qf, ray.p1, end, rc);
            // A hit in the last thousandth of the prefix isn't trusted as final, since rounding at
            // the cut end may have hidden a rival. With prefix 0.25, a best of 0.1 stops the
            // search and one of 0.24999 goes on.
            if (prefix >= 1.0f || (best && bestFraction < prefix * (1.0f - kFirstRaySafeMargin))) break;
            prefix = std::min(prefix * 4.0f, 1.0f);
        }
    }
    if (!best) return std::nullopt;
    RayHit h = MakeHit(*best);
    if (bestInside) {
        h.point = h.centroid = origin;
        h.normal = -ray.d;
    } else {
        h.fraction = bestFraction;
        h.distance = bestFraction * ray.distance;
        h.point = h.centroid = origin + ray.d * h.distance;
        h.normal = Vec2{bestNormal.x, bestNormal.y};
    }
    return h;
}

// Sweeps a shape along dir: gathers candidates from the box around the whole path, reports shapes
// overlapped at the start, then casts against the rest. Only the nearest hit per collider is kept.
void Physics::Impl::CastAll(const b2Shape& shape, const b2Transform& xf, Vec2 dir, float distance,
                            const QueryFilter& qf, std::vector<RayHit>& out)
{
    FlushPending();
    out.clear();
    // A zero direction is refused only when there is some distance to cover; with none, the call
    // works as an overlap test at the starting pose.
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
    // Covers the start and end poses. The shape moves without turning, so every pose in between
    // lies inside this box too.
    box.Combine(a0, a1);
    std::vector<b2Fixture*>& found = queryFixtures;
    found.clear();
    AabbCollect collect;
    collect.out = &found;
    world->QueryAABB(&collect, box);
    if (qf.includeTriggers) QueryMovingTriggers(box, found);
    Vec2 center = FromB2(xf.p);
    for (b2Fixture* f : found) {
        if (!Accepts(f, qf)) continue;
        const b2Transform& fx = f->GetBody()->GetTransform();
        RayHit h = MakeHit(*ColliderOf(f));
        // Starting overlaps are settled first because b2ShapeCast reports no hit for shapes that
        // already overlap.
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
        // Polygons and edges carry a thin skin as their radius, and dropping it measures their
        // true outline. A circle's radius is its real size and has to stay.
        if (f->GetShape()->GetType() != b2Shape::e_circle) in.proxyA.m_radius = 0.0f;
        if (shape.GetType() != b2Shape::e_circle) in.proxyB.m_radius = 0.0f;
        in.transformA = fx;
        in.transformB = xf;
        // Only B, the cast shape, moves, so lambda is the fraction of t covered at contact.
        in.translationB = t;
        b2ShapeCastOutput o;
        if (!b2ShapeCast(&o, &in) || o.lambda > 1.0f) continue;
        // The cast stops a skin short of the surface; close the gap along the direction.
        b2DistanceInput di;
        di.proxyA = in.proxyA;
        di.proxyB = in.proxyB;
        di.transformA = fx;
        di.transformB = b2Transform(xf.p + o.lambda * t, xf.q);
        // The distance is taken between the bare cores; the radii are subtracted by hand below,
        // where each is also needed on its own.
        di.useRadii = false;
        b2SimplexCache cache;
        // An empty cache tells b2Distance to start from scratch; an unset count would make it read
        // garbage indices.
        cache.count = 0;
        b2DistanceOutput dout;
        b2Distance(&dout, &cache, &di);
        const float rA = in.proxyA.m_radius, rB = in.proxyB.m_radius;
        // pointA lies on the core, which for a circle is its centre. Moving it rA towards the cast
        // shape puts it on the surface; for polygons and edges rA is zero and nothing changes.
        b2Vec2 surfaceA = dout.pointA;
        if (dout.distance > b2_epsilon) {
            b2Vec2 u = dout.pointB - dout.pointA;
            u.Normalize();
            surfaceA += rA * u;
        }
        const b2Vec2 n = o.normal;
        const float along = std::fabs(n.x * d.x + n.y * d.y);
        const float gapMetres = std::max(dout.distance - rA - rB, 0.0f);
        // Closing a gap measured along the normal takes longer travel when the approach is
        // slanted: 0.01 m at along 0.5 needs 0.02 m, or 0.32 units at 16 per metre. A nearly
        // parallel graze adds nothing, as the division would blow up.
        const float gap = along > 1e-3f ? gapMetres / along : 0.0f;
        // The extra travel is capped so a hit never lies beyond the requested distance.
        h.distance = std::min(o.lambda * distance + gap * upm, distance);
        h.fraction = distance > 0.0f ? h.distance / distance : 0.0f;
        h.point = FromB2(surfaceA);
        h.normal = Vec2{n.x, n.y};
        // Where the cast shape's own position stands at the moment of contact, unlike point, which
        // lies on the collider that was hit.
        h.centroid = center + d * h.distance;
        AddHit(out, h);
    }
    SortHits(out);
}

// ---------------------------------------------------------------- Physics queries

namespace {
template <class T>
int CopyOut(const std::vector<T>& all, std::span<T> results)
{
    size_t n = std::min(all.size(), results.size());
    std::copy_n(all.begin(), n, results.begin());
    return static_cast<int>(n);
}

b2PolygonShape BoxShape(Vec2 size, float invUpm)
{
    b2PolygonShape s;
    // Half extents in metres, so a 16-unit side at 16 units per metre becomes 0.5. The floor keeps
    // a zero-sized box, which ValidBox allows, from becoming a degenerate polygon.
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
// Zero is a valid radius; the callers raise it to a tiny positive one before building the shape.
bool ValidCircle(Vec2 center, float radius)
{
    if (!IsFinite(center) || !std::isfinite(radius) || radius < 0.0f || radius > 1e6f) {
        Log::Warning("physics query with an invalid circle; no results");
        return false;
    }
    return true;
}

// Each query once, into a caller's vector; the single and buffer forms pass the kept scratch one.
void PointInto(Physics::Impl& m, Vec2 point, const QueryFilter& filter, std::vector<Collider*>& out)
{
    out.clear();
    if (!IsFinite(point)) {
        Log::Warning("physics point query with a NaN point; no results");
        return;
    }
    m.FlushPending();
    const b2Vec2 p = m.ToB2(point);
    PointQuery q(m, filter, p, [&](b2Fixture* f) { out.push_back(ColliderOf(f)); });
    m.world->QueryAABB(&q, PointBox(p));
    ReportMovingTriggers(m, filter, PointBox(p), q);
    SortUnique(out);
}

void LineInto(Physics::Impl& m, Vec2 from, Vec2 to, const QueryFilter& filter, std::vector<RayHit>& out)
{
    const Vec2 d = to - from;
    const float len = d.Length();
    // Anything shorter has no usable direction, so it becomes a point query at from. Those hits
    // carry no normal and come oldest first, since they share one place.
    if (len >= 1e-6f) {
        m.RayAll(from, d, len, filter, out);
        return;
    }
    out.clear();
    PointInto(m, from, filter, m.queryColliders);
    for (Collider* c : m.queryColliders) {
        RayHit h = m.MakeHit(*c);
        h.point = h.centroid = from;
        out.push_back(h);
    }
}

void BoxCastInto(Physics::Impl& m, Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                 const QueryFilter& filter, std::vector<RayHit>& out)
{
    // Cleared before validation: out may be a kept scratch list, and an early return would
    // otherwise hand back the previous query's hits.
    out.clear();
    if (!ValidBox(center, size, angle)) return;
    b2PolygonShape s = BoxShape(size, m.invUpm);
    b2Transform xf(m.ToB2(center), b2Rot(angle * math::kDeg2Rad));
    m.CastAll(s, xf, direction, distance, filter, out);
}

void CircleCastInto(Physics::Impl& m, Vec2 center, float radius, Vec2 direction, float distance,
                    const QueryFilter& filter, std::vector<RayHit>& out)
{
    out.clear();
    if (!ValidCircle(center, radius)) return;
    b2CircleShape s;
    s.m_radius = std::max(radius * m.invUpm, 1e-5f);
    b2Transform xf(m.ToB2(center), b2Rot(0.0f));
    m.CastAll(s, xf, direction, distance, filter, out);
}

void CircleInto(Physics::Impl& m, Vec2 center, float radius, const QueryFilter& filter, std::vector<Collider*>& out)
{
    out.clear();
    if (!ValidCircle(center, radius)) return;
    b2CircleShape s;
    s.m_radius = std::max(radius * m.invUpm, 1e-5f);
    m.OverlapShape(s, b2Transform(m.ToB2(center), b2Rot(0.0f)), filter, out);
}

void BoxInto(Physics::Impl& m, Vec2 center, Vec2 size, float angle, const QueryFilter& filter,
             std::vector<Collider*>& out)
{
    out.clear();
    if (!ValidBox(center, size, angle)) return;
    b2PolygonShape s = BoxShape(size, m.invUpm);
    m.OverlapShape(s, b2Transform(m.ToB2(center), b2Rot(angle * math::kDeg2Rad)), filter, out);
}

void AreaInto(Physics::Impl& m, Vec2 a, Vec2 b, const QueryFilter& filter, std::vector<Collider*>& out)
{
    Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
    Vec2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    // The corners may come in any order: (10, 0) and (0, 4) give lo (0, 0) and hi (10, 4), so a
    // box centred at (5, 2) of size (10, 4).
    BoxInto(m, (lo + hi) * 0.5f, hi - lo, 0.0f, filter, out);
}

// Relies on the list being sorted: the front is the nearest hit, or the oldest among equals.
std::optional<RayHit> FrontOf(const std::vector<RayHit>& all)
{
    if (all.empty()) return std::nullopt;
    return all.front();
}

Collider* FrontOf(const std::vector<Collider*>& all) { return all.empty() ? nullptr : all.front(); }

// The three forms each query answers in, given the query as run(list): every result in a new list, the
// first, or as many as fit the caller's span. The last two run into the kept scratch list.
template <class T, class Run>
std::vector<T> AllOf(Run run)
{
    std::vector<T> out;
    run(out);
    return out;
}

template <class T, class Run>
auto FirstOf(std::vector<T>& scratch, Run run)
{
    run(scratch);
    return FrontOf(scratch);
}

template <class T, class Run>
int SomeOf(std::vector<T>& scratch, std::span<T> results, Run run)
{
    // Gathers every result before copying, so a small span limits what is returned, not the work
    // done.
    run(scratch);
    return CopyOut(scratch, results);
}
} // namespace

// Rays and lines

std::optional<RayHit> Physics::RayCast(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter) const
{
    // Gives the same winner as the front of RayCastAll, but can stop after a short stretch of the
    // ray.
    return m_Impl->RayFirst(origin, direction, distance, filter);
}

std::vector<RayHit> Physics::RayCastAll(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter) const
{
    return AllOf<RayHit>([&](auto& out) { m_Impl->RayAll(origin, direction, distance, filter, out); });
}

int Physics::RayCast(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter,
                     std::span<RayHit> results) const
{
    return SomeOf(m_Impl->queryHits, results,
        [&](auto& out) { m_Impl->RayAll(origin, direction, distance, filter, out); });
}

std::optional<RayHit> Physics::LineCast(Vec2 from, Vec2 to, const QueryFilter& filter) const
{
    const Vec2 d = to - from;
    const float len = d.Length();
    // Uses the same length limit as LineInto, so all three line forms switch to the point query
    // together.
    if (len >= 1e-6f) return m_Impl->RayFirst(from, d, len, filter);
    return FirstOf(m_Impl->queryHits, [&](auto& out) { LineInto(*m_Impl, from, to, filter, out); });
}

std::vector<RayHit> Physics::LineCastAll(Vec2 from, Vec2 to, const QueryFilter& filter) const
{
    return AllOf<RayHit>([&](auto& out) { LineInto(*m_Impl, from, to, filter, out); });
}

int Physics::LineCast(Vec2 from, Vec2 to, const QueryFilter& filter, std::span<RayHit> results) const
{
    return SomeOf(m_Impl->queryHits, results, [&](auto& out) { LineInto(*m_Impl, from, to, filter, out); });
}

// Shape casts

std::vector<RayHit> Physics::BoxCastAll(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                                        const QueryFilter& filter) const
{
    return AllOf<RayHit>(
        [&](auto& out) { BoxCastInto(*m_Impl, center, size, angle, direction, distance, filter, out); });
}

std::optional<RayHit> Physics::BoxCast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                                       const QueryFilter& filter) const
{
    return FirstOf(m_Impl->queryHits,
        [&](auto& out) { BoxCastInto(*m_Impl, center, size, angle, direction, distance, filter, out); });
}

int Physics::BoxCast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance, const QueryFilter& filter,
                     std::span<RayHit> results) const
{
    return SomeOf(m_Impl->queryHits, results,
        [&](auto& out) { BoxCastInto(*m_Impl, center, size, angle, direction, distance, filter, out); });
}

std::vector<RayHit> Physics::CircleCastAll(Vec2 center, float radius, Vec2 direction, float distance,
                                           const QueryFilter& filter) const
{
    return AllOf<RayHit>([&](auto& out) { CircleCastInto(*m_Impl, center, radius, direction, distance, filter, out); });
}

std::optional<RayHit> Physics::CircleCast(Vec2 center, float radius, Vec2 direction, float distance,
                                          const QueryFilter& filter) const
{
    return FirstOf(m_Impl->queryHits,
        [&](auto& out) { CircleCastInto(*m_Impl, center, radius, direction, distance, filter, out); });
}

int Physics::CircleCast(Vec2 center, float radius, Vec2 direction, float distance, const QueryFilter& filter,
                        std::span<RayHit> results) const
{
    return SomeOf(m_Impl->queryHits, results,
        [&](auto& out) { CircleCastInto(*m_Impl, center, radius, direction, distance, filter, out); });
}

// Overlaps

std::vector<Collider*> Physics::OverlapCircleAll(Vec2 center, float radius, const QueryFilter& filter) const
{
    return AllOf<Collider*>([&](auto& out) { CircleInto(*m_Impl, center, radius, filter, out); });
}

Collider* Physics::OverlapCircle(Vec2 center, float radius, const QueryFilter& filter) const
{
    return FirstOf(m_Impl->queryColliders, [&](auto& out) { CircleInto(*m_Impl, center, radius, filter, out); });
}

int Physics::OverlapCircle(Vec2 center, float radius, const QueryFilter& filter, std::span<Collider*> results) const
{
    return SomeOf(m_Impl->queryColliders, results,
        [&](auto& out) { CircleInto(*m_Impl, center, radius, filter, out); });
}

std::vector<Collider*> Physics::OverlapBoxAll(Vec2 center, Vec2 size, float angle, const QueryFilter& filter) const
{
    return AllOf<Collider*>([&](auto& out) { BoxInto(*m_Impl, center, size, angle, filter, out); });
}

Collider* Physics::OverlapBox(Vec2 center, Vec2 size, float angle, const QueryFilter& filter) const
{
    return FirstOf(m_Impl->queryColliders, [&](auto& out) { BoxInto(*m_Impl, center, size, angle, filter, out); });
}

// The angle is in degrees and becomes radians in BoxInto.
int Physics::OverlapBox(Vec2 center, Vec2 size, float angle, const QueryFilter& filter,
                        std::span<Collider*> results) const
{
    return SomeOf(m_Impl->queryColliders, results,
        [&](auto& out) { BoxInto(*m_Impl, center, size, angle, filter, out); });
}

std::vector<Collider*> Physics::OverlapAreaAll(Vec2 a, Vec2 b, const QueryFilter& filter) const
{
    return AllOf<Collider*>([&](auto& out) { AreaInto(*m_Impl, a, b, filter, out); });
}

Collider* Physics::OverlapArea(Vec2 a, Vec2 b, const QueryFilter& filter) const
{
    return FirstOf(m_Impl->queryColliders, [&](auto& out) { AreaInto(*m_Impl, a, b, filter, out); });
}

int Physics::OverlapArea(Vec2 a, Vec2 b, const QueryFilter& filter, std::span<Collider*> results) const
{
    return SomeOf(m_Impl->queryColliders, results, [&](auto& out) { AreaInto(*m_Impl, a, b, filter, out); });
}

std::vector<Collider*> Physics::OverlapPointAll(Vec2 point, const QueryFilter& filter) const
{
    return AllOf<Collider*>([&](auto& out) { PointInto(*m_Impl, point, filter, out); });
}

Collider* Physics::OverlapPoint(Vec2 point, const QueryFilter& filter) const
{
    return FirstOf(m_Impl->queryColliders, [&](auto& out) { PointInto(*m_Impl, point, filter, out); });
}

int Physics::OverlapPoint(Vec2 point, const QueryFilter& filter, std::span<Collider*> results) const
{
    return SomeOf(m_Impl->queryColliders, results, [&](auto& out) { PointInto(*m_Impl, point, filter, out); });
}

// Compares current shapes directly, without the recorded contact pairs, so it answers for the
// poses of this moment and ignores layers and triggers settings.
bool Physics::IsTouching(const Collider& a, const Collider& b) const
{
    // A collider registered since the last flush has no fixtures yet and would seem to touch
    // nothing.
    m_Impl->FlushPending();
    ColliderState* sa = a.State();
    ColliderState* sb = b.State();
    if (!sa || !sb || !sa->registered || !sb->registered || &a == &b) return false;
    for (b2Fixture* fa : sa->fixtures) {
        // Being enabled belongs to the body, and a collider's fixtures share one body, so a single
        // switched-off fixture settles the answer for the whole collider.
        if (!InWorld(fa)) return false;
        for (b2Fixture* fb : sb->fixtures) {
            if (!InWorld(fb)) return false;
            // The tolerance lets resting shapes count as touching across the small gap the solver
            // leaves; 0.03 m is 0.48 units at 16 per metre.
            if (ShapesOverlap(*fa->GetShape(), fa->GetBody()->GetTransform(), *fb->GetShape(),
                              fb->GetBody()->GetTransform(), kTouchTolerance))
                return true;
        }
    }
    return false;
}

} // namespace engine
