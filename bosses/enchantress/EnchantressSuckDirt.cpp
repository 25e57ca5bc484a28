/*
 * Sends a pooled piece of dirt from one point to another, shrinking it near the end and giving it
 * back once it has passed its goal. Init has to restore the full scale because an earlier flight
 * leaves the object shrunken.
 */
#include "bosses/enchantress/EnchantressSuckDirt.hpp"

#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/Utilities.hpp"

namespace {
constexpr float kShrinkDistanceSq = 96.0f * 96.0f;
constexpr float kShrinkPerStep = 0.95f;
constexpr float kMinSpeed = 250.0f;
constexpr float kMaxSpeed = 350.0f;
}

void EnchantressSuckDirt::Init(engine::Vec3 origin, engine::Vec3 dest)
{
    start = origin;
    GetObject().SetPosition(origin);
    destination = dest;
    const engine::Vec3 to = dest - origin;
    distToTravel = to.Length();
    if (engine::Rigidbody* rb = body.Get()) {
        // Dividing by the length makes the speed independent of distance; the test avoids dividing
        // by zero when both points coincide.
        const engine::Vec3 v = distToTravel > 1e-5f ? to * (Utilities::srand(kMinSpeed, kMaxSpeed) / distToTravel) : engine::Vec3{};
        rb->SetVelocity(engine::Vec2{v.x, v.y});
    }
    GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
}

void EnchantressSuckDirt::OnFixedUpdate()
{
    const engine::Vec3 p = GetObject().Position();
    const float toGo = (destination - p).Length();
    // The factor compounds: ten steps within 96 units leave about 60 percent of the size.
    if (toGo * toGo < kShrinkDistanceSq) GetObject().SetLocalScale(GetObject().LocalScale() * kShrinkPerStep);
    if ((p - start).Length() > distToTravel) {
        if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Remove(GetObject());
        else GetObject().SetActive(false);
    }
}
