/*
 * Flies one dirt crumb in a straight line and retires it after a set distance. Init stores the
 * start, the goal and the length between them and gives the body a constant velocity; the fixed
 * step then only watches the distance, shrinks the crumb near the goal and hands it back to the
 * pool. Init must run for every reuse, because it also restores the scale that the last flight
 * shrank.
 */
#include "bosses/enchantress/body/EnchantressSuckDirt.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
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
        // Dividing by the length turns the offset into a direction, so the speed is 250 to 350
        // however far the goal is. A length near 0 gives no velocity instead of a division by
        // zero.
        const engine::Vec3 v = distToTravel > 1e-5f ? to * (Utilities::srand(kMinSpeed, kMaxSpeed) / distToTravel) : engine::Vec3{};
        rb->SetVelocity(engine::Vec2{v.x, v.y});
    }
    GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
}

void EnchantressSuckDirt::OnFixedUpdate()
{
    const engine::Vec3 p = GetObject().Position();
    const float toGo = (destination - p).Length();
    // The factor compounds on every step inside 96 units: after 14 steps the scale is about 0.49.
    if (toGo * toGo < kShrinkDistanceSq) GetObject().SetLocalScale(GetObject().LocalScale() * kShrinkPerStep);
    // Measured from the start, not as closeness to the goal, so a step that jumps past the goal
    // still ends the flight.
    if ((p - start).Length() > distToTravel) {
        if (ObjectPool* pool = ObjectPool::Instance()) pool->Remove(GetObject());
        else GetObject().SetActive(false);
    }
}

void EnchantressSuckDirt::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value&) {
        engine::PlaceholderDesc art;
        art.width = 4;
        art.height = 4;
        art.hasColor = true;
        art.color = engine::Color{0.45f, 0.3f, 0.2f, 1.0f};
        engine::SpriteRenderer& picture = root.AddComponent<engine::SpriteRenderer>();
        picture.SetSprite(engine::SpriteLibrary::Get("enchantress suck dirt", art));
        picture.SetSortingLayerName("Effects");
        engine::Rigidbody& rb = root.AddComponent<engine::Rigidbody>();
        rb.SetType(engine::BodyType::KINEMATIC);
        rb.SetGravityScale(0.0f);
        root.AddComponent<EnchantressSuckDirt>().body = &rb;
    });
}
