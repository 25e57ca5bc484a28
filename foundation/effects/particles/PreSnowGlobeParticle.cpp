/*
 * On enable, starts the spawn animation at a random early frame and launches the flake.
 */
#include "foundation/effects/particles/PreSnowGlobeParticle.hpp"

#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"

void PreSnowGlobeParticle::OnEnable()
{
    if (anim) {
        anim->PlayAnimation("spawn", true);
        anim->SetCurrentFrame(engine::Random::Range(0, 3));
    }
    const float x = engine::Random::Range(-40.0f, 40.0f);
    const float y = engine::Random::Range(20.0f, 30.0f);
    // Normalising leaves only the direction random; y of at least 20 against x of at most 40 keeps
    // it 26 degrees or more above the horizontal.
    if (body) body->SetVelocity(engine::Vec2{x, y}.Normalized() * kSpraySpeed);
}
