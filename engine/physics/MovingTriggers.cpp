// Triggers on moving bodies: kept out of Box2D's broad phase, in a tree of their own that follows
// their bodies. Box2D made pairs for them with everything they passed, and the contact filter
// refused every one: the trigger pass finds their meetings itself.
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsImpl.hpp"

namespace engine {
namespace {
// Box2D lends a fixture's broad-phase proxies to its body alone, which makes them whenever the
// fixture is made or the body switched on. Naming a protected member is allowed in an explicit
// instantiation, which hands over DestroyProxies to take them away again.
struct FixtureProxies {
    using Destroy = void (b2Fixture::*)(b2BroadPhase*);
    friend Destroy DestroyProxiesOf(FixtureProxies);
};
template <FixtureProxies::Destroy Member>
struct LendFixtureProxies {
    friend FixtureProxies::Destroy DestroyProxiesOf(FixtureProxies) { return Member; }
};
template struct LendFixtureProxies<&b2Fixture::DestroyProxies>;

void TakeOutOfBroadPhase(b2World& world, b2Fixture& f)
{
    // The world is ours; Box2D only hands its contact manager out read-only.
    auto* broadPhase = const_cast<b2BroadPhase*>(&world.GetContactManager().m_broadPhase);
    (f.*DestroyProxiesOf(FixtureProxies{}))(broadPhase);
}
} // namespace

void Physics::Impl::SetBodyEnabled(BodyRecord& record, bool enabled)
{
    record.body->SetEnabled(enabled);
    if (enabled) KeepTriggersOutOfBroadPhase(*record.body);
}

void Physics::Impl::KeepTriggersOutOfBroadPhase(b2Body& body)
{
    if (body.GetType() == b2_staticBody) return;   // static triggers stay where world queries look
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) TakeOutOfBroadPhase(*world, *f);
    }
}

void Physics::Impl::CreateMovingProxies(Collider& c)
{
    ColliderState* s = c.State();
    if (s->fixtures.empty()) return;
    const b2Transform& xf = s->body->body->GetTransform();
    for (b2Fixture* f : s->fixtures) {
        TakeOutOfBroadPhase(*world, *f);
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, xf, 0);
        s->movingProxies.push_back(movingTriggers.CreateProxy(box, f));
    }
    s->movingSyncedAt = xf;
    s->movingIndex = movingTriggerColliders.size();
    movingTriggerColliders.push_back(&c);
}

void Physics::Impl::DestroyMovingProxies(Collider& c)
{
    ColliderState* s = c.State();
    if (s->movingProxies.empty()) return;
    for (int proxy : s->movingProxies) movingTriggers.DestroyProxy(proxy);
    s->movingProxies.clear();
    const size_t i = s->movingIndex;
    if (i + 1 != movingTriggerColliders.size()) {
        std::swap(movingTriggerColliders[i], movingTriggerColliders.back());
        movingTriggerColliders[i]->State()->movingIndex = i;
    }
    movingTriggerColliders.pop_back();
}

void Physics::Impl::FitMovingProxies(ColliderState& s)
{
    if (s.movingProxies.empty()) return;
    const b2Transform& xf = s.body->body->GetTransform();
    const b2Vec2 moved = xf.p - s.movingSyncedAt.p;
    for (size_t i = 0; i < s.movingProxies.size(); ++i) {
        b2AABB box;
        s.fixtures[i]->GetShape()->ComputeAABB(&box, xf, 0);
        movingTriggers.MoveProxy(s.movingProxies[i], box, moved);   // kept while its fattened box holds it
    }
    s.movingSyncedAt = xf;
}

void Physics::Impl::SyncMovingTriggers()
{
    if (!bodiesMoved) return;
    bodiesMoved = false;
    for (Collider* c : movingTriggerColliders) {
        ColliderState& s = *c->State();
        const b2Transform& xf = s.body->body->GetTransform();
        const b2Transform& at = s.movingSyncedAt;
        if (xf.p == at.p && xf.q.s == at.q.s && xf.q.c == at.q.c) continue;
        FitMovingProxies(s);
    }
}

void Physics::Impl::QueryMovingTriggers(const b2AABB& box, std::vector<b2Fixture*>& out)
{
    if (movingTriggerColliders.empty()) return;
    SyncMovingTriggers();
    TreeCollect collect{&movingTriggers, &out};
    movingTriggers.Query(&collect, box);
}

} // namespace engine
