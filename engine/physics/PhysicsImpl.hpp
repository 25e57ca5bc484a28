#pragma once
// Private to engine_physics: the Box2D world behind Physics and the records it keeps.
#include <box2d/box2d.h>
#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {

struct BodyRecord {
    Physics::Impl* impl = nullptr;
    SceneObject* object = nullptr;    // null for the shared static body
    Rigidbody* rigidbody = nullptr;   // null: the static holder of an object's plain colliders
    b2Body* body = nullptr;
    std::vector<Collider*> colliders;
    std::vector<Collider*> pending;   // registered, fixtures not built yet
    // Registered colliders whose object (or an ancestor) was moved, scaled or reparented since they
    // were last compared with it: a step compares only these, not every collider of every room.
    std::vector<Collider*> moved;
    void NoteMoved(Collider& c);
    size_t index = 0;
    Vec2 syncedPos;
    float syncedRot = 0.0f;
    // Pending physics moves and what to restore after them.
    bool hasMove = false;
    bool hasMoveRot = false;
    Vec2 moveTarget;
    float moveRotTarget = 0.0f;
    b2Vec2 savedVelocity{0.0f, 0.0f};
    float savedAngular = 0.0f;
    b2Vec2 preStepPos{0.0f, 0.0f};
    bool badPoseLogged = false;
    // Fixture pairs (own, static trigger) whose shapes overlapped when the body fell asleep; with
    // triggers of its own, also (own trigger, fixture of a resting or static body).
    std::vector<std::pair<b2Fixture*, b2Fixture*>> triggerMeetings;
    uint64_t triggerMeetingsStamp = 0;   // Physics::Impl::shapeStamp then; 0 for none
    uint64_t triggerMeetingsRest = 0;    // Physics::Impl::restStamp then, for a body with triggers
    bool ownTriggers = false;            // the meetings include its own triggers'
    // Its triggers in Physics::Impl::restingTriggers while it sleeps on remembered meetings.
    std::vector<int> restingProxies;
    // Enabled and awake as last seen by CollectPairs.
    bool seenEnabled = false;
    bool seenAwake = false;

    bool IsStatic() const { return body->GetType() == b2_staticBody; }
};

struct ColliderState {
    Physics::Impl* impl = nullptr;   // set while registered, built or not
    BodyRecord* body = nullptr;
    std::vector<b2Fixture*> fixtures;
    std::vector<int> triggerProxies;   // in the static-trigger tree
    // A trigger on a moving body: its fixtures' proxies in the moving-trigger tree, and where its
    // body stood when they were last fitted.
    std::vector<int> movingProxies;
    b2Transform movingSyncedAt{b2Vec2(0.0f, 0.0f), b2Rot(0.0f)};
    size_t movingIndex = 0;   // in Physics::Impl::movingTriggerColliders
    size_t index = 0;
    int pairCount = 0;   // pairs this collider is part of
    std::string lastRefusal;
    bool registered = false;
    bool pendingAttach = false;
    bool queuedMove = false;   // in Physics::Impl::moved
    int cachedLayer = 0;
    Vec2 cachedScale;
    Vec2 cachedRelPos;
    float cachedRelRot = 0.0f;
    SceneObject* cachedParent = nullptr;
};

// Turns a collider's shapes, given in its object's space, into Box2D shapes in its body's space.
class ShapeBuilder {
public:
    ShapeBuilder(const Collider& collider, const BodyRecord& body, float unitsPerMetre);
    void AddBox(Vec2 center, Vec2 size);
    void AddCircle(Vec2 center, float radius);
    // Convex, at most eight points.
    void AddConvex(const Vec2* points, int count);
    void AddEdge(Vec2 a, Vec2 b);
    // Refuses the whole collider with a log line naming it.
    void Refuse(const std::string& why);

    bool Failed() const { return m_Failed; }
    const std::string& Refusal() const { return m_Refusal; }
    std::vector<std::unique_ptr<b2Shape>>& Shapes() { return m_Shapes; }
    float ScaleX() const { return m_Scale.x; }
    float ScaleY() const { return m_Scale.y; }

private:
    b2Vec2 ToBody(Vec2 local) const;
    const Collider& m_Collider;
    std::vector<std::unique_ptr<b2Shape>> m_Shapes;
    Vec2 m_Pos;
    float m_Cos = 1.0f, m_Sin = 0.0f;
    Vec2 m_Scale{1.0f, 1.0f};
    Vec2 m_BodyPos;
    float m_BodyCos = 1.0f, m_BodySin = 0.0f;
    float m_InvUnits = 1.0f;
    std::string m_Refusal;
    bool m_Failed = false;
};

// The body found above one parent, while a batch of colliders is attached (no body comes or
// goes during the batch).
struct RigidbodyMemo {
    const SceneObject* parent = nullptr;
    Rigidbody* rigidbody = nullptr;
};

struct GroundKey {
    const SceneObject* root = nullptr;
    int cellX = 0;
    int cellY = 0;
    auto operator<=>(const GroundKey&) const = default;
};

struct PairKey {
    uint64_t lo = 0;
    uint64_t hi = 0;
    bool trigger = false;
    auto operator<=>(const PairKey&) const = default;
};

struct RawContact {
    int count = 0;
    b2Vec2 points[2];
    float separations[2] = {0.0f, 0.0f};
    b2Vec2 normal{0.0f, 0.0f};   // from the lower-id collider towards the higher-id one
};

struct PairState {
    Handle<Collider> a;   // lower instance id
    Handle<Collider> b;
    bool entered = false;
    RawContact contact;
};

struct PairEntry {
    PairKey key;
    PairState state;
};

struct PairFound {
    PairKey key;
    Collider* a = nullptr;
    Collider* b = nullptr;
    RawContact raw;
};

enum class NoticeKind { ENTER, STAY, EXIT };

// A pair waiting for its notices in Dispatch.
struct PendingNotice {
    PairKey key;
    size_t index = 0;   // into pairs, valid while no pair has been removed since
};

struct PendingExit {
    PairKey key;
    PairState exited;
};

struct PairOrder {
    PairKey key;
    uint32_t index = 0;   // into the found list: ties keep the order they were found in
};

class ContactFilterImpl : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

class ContactListenerImpl : public b2ContactListener {
public:
    explicit ContactListenerImpl(Physics::Impl& impl) : m_Impl(impl) {}
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
    void EndContact(b2Contact* contact) override;

private:
    Physics::Impl& m_Impl;
};

struct Physics::Impl {
    explicit Impl(const PhysicsConfig& config);
    ~Impl();

    float upm = 16.0f;
    float invUpm = 1.0f / 16.0f;
    PhysicsConfig config;
    std::unique_ptr<b2World> world;
    ContactFilterImpl filter;
    std::unique_ptr<ContactListenerImpl> listener;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::map<GroundKey, std::unique_ptr<BodyRecord>> grounds;
    std::vector<Collider*> colliders;
    std::vector<Collider*> pending;   // registered, fixtures not built yet
    // Registered colliders whose object (or an ancestor) was moved, scaled or reparented since they
    // were last compared with it: a step compares only these, not every collider of every room.
    std::vector<Collider*> moved;
    void NoteMoved(Collider& c);
    b2DynamicTree staticTriggers;
    // Triggers of sleeping bodies that remember their meetings: moving bodies find them here.
    b2DynamicTree restingTriggers;
    int restingProxyCount = 0;
    // Triggers of moving bodies, kept out of Box2D's broad phase: every pair it found for them the
    // contact filter refused, and their meetings are found by our own pass anyway.
    b2DynamicTree movingTriggers;
    std::vector<Collider*> movingTriggerColliders;
    bool bodiesMoved = true;   // some body may have moved since the moving-trigger tree was fitted
    // Bumped whenever a body is seen to wake, fall asleep, or be switched on or off.
    uint64_t restStamp = 1;
    std::set<b2Contact*> passingThrough;   // one-way contacts let through until they end
    // Contacts the solver met touching in the timed step under way. Meeting one again in the same
    // step means the time-of-impact pass wants to sub-step a pair the solver already held apart;
    // bodies that rest without sub-steps skip that (it spent whole sub-steps on resting piles).
    std::unordered_set<b2Contact*> touchingThisStep;
    bool inTimedStep = false;
    // The time-of-impact pass walks every contact again for each sub-step it looks for, and never
    // sweeps two ordinary moving bodies against each other. Once it has begun (a contact looked at
    // again after the solver), those contacts are switched off until the step ends, so each walk
    // passes them at the first test.
    bool solverReported = false;   // the step's solver has reported a contact
    bool sweepPassBegun = false;
    std::vector<b2Contact*> setAsideForSweeps;
    void SetAsideUnsweptContacts();
    void RestoreUnsweptContacts();
    std::vector<PairEntry> pairs;   // sorted by key
    std::vector<PairEntry> pairsNext;
    uint64_t matrixVersion = 0;
    uint64_t syncedEpoch = ~0ull;   // SceneObject::TransformEpoch() when colliders last matched their objects
    uint64_t syncedLayerEpoch = ~0ull;   // SceneObject::LayerEpoch() then: a layer change compares them all
    float lastDt = 0.02f;
    uint64_t rebuilds = 0;
    uint64_t colliderChecks = 0;
    uint64_t shapeStamp = 1;   // bumped whenever any fixture is made, moved without its body, reshaped or removed
    uint64_t pairsEpoch = 0;   // bumped whenever pairs are removed
    // Bumped by every collider deleted, in any world: a notice stops once one is, since the
    // colliders it names or their objects may be gone (DestroyImmediate from a callback).
    static inline uint64_t s_ColliderDeaths = 0;
    std::vector<b2Fixture*> scratchFixtures;
    std::vector<PairFound> found;   // Dispatch's lists, kept to reuse their storage
    std::vector<PairFound> foundRaw;
    std::vector<PairOrder> foundOrder;
    std::vector<PairKey> foundKeys;   // of foundRaw at the last sort: at rest the order repeats
    std::vector<PendingExit> exits;
    std::vector<PendingNotice> enters;
    std::vector<PendingNotice> stays;
    // Kept between queries so that buffer queries allocate nothing once warm.
    std::vector<b2Fixture*> queryFixtures;
    std::vector<Collider*> queryColliders;
    std::vector<Collider*> queryPart;
    std::vector<RayHit> queryHits;

    b2Vec2 ToB2(Vec2 v) const { return {v.x * invUpm, v.y * invUpm}; }
    Vec2 FromB2(b2Vec2 v) const { return {v.x * upm, v.y * upm}; }

    // Bodies
    BodyRecord& CreateRecord(SceneObject& object, Rigidbody* rb);
    void DestroyRecord(BodyRecord& record);
    BodyRecord& GroundFor(SceneObject& object);
    void ApplyMass(BodyRecord& record);
    void TeleportToObject(BodyRecord& record);

    // Colliders
    void Register(Collider& c);
    void FlushPending();
    void Unregister(Collider& c, bool sendExits);
    void Attach(Collider& c, RigidbodyMemo* memo = nullptr);
    void Detach(Collider& c);
    void BuildFixtures(Collider& c);
    void DestroyFixtures(Collider& c);
    // Moves the shapes of a collider placed anew on its body, keeping its fixtures and contacts.
    void RefitFixtures(Collider& c);
    void ReattachSubtree(SceneObject& root);
    void CacheCollider(Collider& c);
    void MoveTriggerProxies(Collider& c);
    // Switches a body on or off; a body switched on keeps its triggers out of the broad phase.
    void SetBodyEnabled(BodyRecord& record, bool enabled);
    void KeepTriggersOutOfBroadPhase(b2Body& body);
    void CreateMovingProxies(Collider& c);
    void DestroyMovingProxies(Collider& c);
    void FitMovingProxies(ColliderState& s);
    // Fits the moving-trigger tree to where the bodies are now; before every look into it.
    void SyncMovingTriggers();
    // Fixtures of moving bodies' triggers whose boxes overlap box.
    void QueryMovingTriggers(const b2AABB& box, std::vector<b2Fixture*>& out);

    // Step
    void SyncColliders();
    void SyncIn(float dt);
    void SyncOut();
    void CollectPairs(std::vector<PairFound>& out);
    void DropRestingProxies(BodyRecord& record);
    void Dispatch();
    void RemovePairsOf(Collider& c, bool sendExits);
    void CountPair(PairState& st, int delta);
    void Deliver(Collider& own, Collider& other, bool trigger, NoticeKind kind, const RawContact* raw, bool ownIsA);

    // Queries
    bool Accepts(const b2Fixture* f, const QueryFilter& filter) const;
    void OverlapShape(const b2Shape& shape, const b2Transform& xf, const QueryFilter& filter,
                      std::vector<Collider*>& out);
    void RayAll(Vec2 origin, Vec2 dir, float distance, const QueryFilter& filter, std::vector<RayHit>& out);
    // The first hit of RayAll without gathering the rest.
    std::optional<RayHit> RayFirst(Vec2 origin, Vec2 dir, float distance, const QueryFilter& filter);
    // Overlaps of a collider's own shapes (Collider::Overlap).
    void ColliderOverlap(const Collider& c, const QueryFilter& filter, std::vector<Collider*>& out);
    void CastAll(const b2Shape& shape, const b2Transform& xf, Vec2 dir, float distance, const QueryFilter& filter,
                 std::vector<RayHit>& out);
    RayHit MakeHit(Collider& c) const;
};

// Reaches the stored values of a Rigidbody that has no body yet.
struct PhysicsAccess {
    static void ClearRecord(Rigidbody& rb) { rb.m_Record = nullptr; }
    static Vec2 StoredVelocity(const Rigidbody& rb) { return rb.m_Velocity; }
    static float StoredAngular(const Rigidbody& rb) { return rb.m_AngularVelocity; }
};

// Whether a one-way platform holds a contact whose normal (platform towards the other body) is n.
inline bool PlatformHolds(Vec2 n, float surfaceDegrees, float arcDegrees)
{
    const float a = surfaceDegrees * math::kDeg2Rad;
    const Vec2 up{-std::sin(a), std::cos(a)};
    const float cosLimit = std::cos(0.5f * arcDegrees * math::kDeg2Rad);
    return Vec2::Dot(n.Normalized(), up) >= cosLimit - 1e-4f;
}

// Exact overlap of two shapes (the polygon skin left out); tolerance in metres.
struct AabbCollect : b2QueryCallback {
    std::vector<b2Fixture*>* out = nullptr;
    bool ReportFixture(b2Fixture* f) override
    {
        out->push_back(f);
        return true;
    }
};

struct TreeCollect {
    const b2DynamicTree* tree = nullptr;
    std::vector<b2Fixture*>* out = nullptr;
    bool QueryCallback(int32 proxy)
    {
        out->push_back(static_cast<b2Fixture*>(tree->GetUserData(proxy)));
        return true;
    }
};

// Oldest collider first, each once (a collider may have several fixtures).
inline void SortUnique(std::vector<Collider*>& v)
{
    std::sort(v.begin(), v.end(), [](Collider* a, Collider* b) { return a->InstanceId() < b->InstanceId(); });
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

inline bool InWorld(const b2Fixture* f) { return f->GetBody()->IsEnabled(); }

// A collider's pose relative to its body (world pose on the shared static body).
void RelativePose(const SceneObject& o, const BodyRecord& body, Vec2& pos, float& rot);
// Colliders on one rigid body never touch each other.
bool SameBody(const ColliderState& a, const ColliderState& b);
bool ShapesOverlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb,
                   float tolerance = 1e-5f);
Collider* ColliderOf(const b2Fixture* f);
bool IsFinite(Vec2 v);
std::string DescribeObject(const Component& c);

} // namespace engine
