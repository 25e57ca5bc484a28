/*
 * Places a meteor above the screen so that a straight flight at its angle passes through a chosen
 * point, then follows it down. Create works out start and velocity once from the camera's position
 * at that moment; afterwards the rigidbody carries the meteor and Step only watches its height.
 * Crossing the screen's bottom sets off shake, sounds and flash once, and the meteor falls on
 * below the edge before it is destroyed.
 */
#include "bosses/black_zirove/BlackZiroveMeteor.hpp"

#include <cmath>

#include "bosses/black_zirove/BlackZiroveMeteorFlash.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/LocalPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"

namespace {
constexpr float kMeteorAboveScreen = 64.0f;
constexpr float kMeteorBelowScreenToGo = 300.0f;
constexpr int kEmberEvery = 8;
constexpr int kMeteorSmokeEvery = 3;
constexpr int kSmokePerPuff = 3;
constexpr float kEmberRadius = 16.0f;
constexpr float kSmokeRadius = 24.0f;
constexpr float kRadiansPerDegree = 0.017453292f;

float MeteorSign(const BlackZiroveMeteor::MeteorStartData& d) { return d.goingRight ? 1.0f : -1.0f; }

// A point of the disc, from the cosmetic generator: the trail is no part of the run's draws.
engine::Vec3 MeteorDiscPoint(float radius)
{
    engine::SystemRandom& r = Utilities::SystemRandom();
    const float a = static_cast<float>(r.NextDouble()) * 6.2831853f;
    // The square root spreads the points evenly over the disc's area instead of crowding the
    // middle: a draw of 0.25 gives half the radius, and the inner half holds a quarter of the
    // area.
    const float d = std::sqrt(static_cast<float>(r.NextDouble())) * radius;
    return {std::cos(a) * d, std::sin(a) * d, 0.0f};
}
} // namespace

engine::Vec2 BlackZiroveMeteor::GetEndPosition(const MeteorStartData& d, float camX, float playerRestingY)
{
    return {camX + static_cast<float>(d.xOffset), playerRestingY};
}

engine::Vec2 BlackZiroveMeteor::GetSpawnPosition(const MeteorStartData& d, float camX, float screenTop, float playerRestingY)
{
    // Works back from the end point. With the screen's top at 200, a resting height of 56 and an
    // angle of 45, h is 208 and run is 208, so a rightward meteor starts 208 to the left of its
    // end and at height 264.
    const float h = screenTop - playerRestingY + kMeteorAboveScreen;
    const float t = std::tan(static_cast<float>(d.angle) * kRadiansPerDegree);
    // A level meteor (angle 0) would start infinitely far off; it starts straight above instead.
    const float run = std::fabs(t) < 1e-4f ? 0.0f : h / t;
    return {camX + static_cast<float>(d.xOffset) - MeteorSign(d) * run, playerRestingY + h};
}

// A vector of length one, so Create can multiply it by the speed; the angle is measured downward
// from the horizontal.
engine::Vec2 BlackZiroveMeteor::GetDirection(const MeteorStartData& d)
{
    const float a = static_cast<float>(d.angle) * kRadiansPerDegree;
    return {MeteorSign(d) * std::cos(a), -std::sin(a)};
}

BlackZiroveMeteor* BlackZiroveMeteor::Create(const MeteorStartData& data, CameraController* camera, float playerRestingY, LocalPool* pool,
                                             BlackZiroveMeteorFlash* flash)
{
    if (!camera) return nullptr;
    const engine::Vec3 c = camera->GetObject().Position();
    const engine::Vec2 at = GetSpawnPosition(data, c.x, camera->GetScreenTop(), playerRestingY);
    engine::SceneObject* o = engine::Templates::TryInstantiate(kTemplate, {at.x, at.y, 0.0f});
    if (!o) return nullptr;
    auto* meteor = o->GetComponent<BlackZiroveMeteor>();
    if (!meteor) meteor = &o->AddComponent<BlackZiroveMeteor>();
    meteor->endPosition = GetEndPosition(data, c.x, playerRestingY);
    meteor->cam = camera;
    meteor->effectPool = pool;
    meteor->flash = flash;
    meteor->body = o->GetComponent<engine::Rigidbody>();
    const engine::Vec2 velocity = GetDirection(data) * meteor->values.speed;
    if (engine::Rigidbody* b = meteor->body.Get()) {
        b->SetPosition(at);
        b->SetVelocity(velocity);
    }
    // The x scale becomes exactly 1 or -1 whatever the template had, while y and z are kept.
    const engine::Vec3 s = o->LocalScale();
    o->SetLocalScale(engine::Vec3{velocity.x >= 0.0f ? 1.0f : -1.0f, s.y, s.z});
    return meteor;
}

// Without a pool there is no trail. In 24 steps it makes 3 embers and 8 puffs of 3 smokes, and on
// the 24th both fall together.
void BlackZiroveMeteor::Effects()
{
    if (!effectPool) return;
    const engine::Vec3 at = GetObject().Position();
    if (timer % kEmberEvery == 0) effectPool->Create(effect_key_ember, at + MeteorDiscPoint(kEmberRadius));
    if (timer % kMeteorSmokeEvery == 0) {
        for (int i = 0; i < kSmokePerPuff; ++i) effectPool->Create(effect_key_smoke, at + MeteorDiscPoint(kSmokeRadius));
    }
}

void BlackZiroveMeteor::Step()
{
    CameraController* camera = cam.Get();
    // The screen's edge can't be known without the camera, so the meteor goes at once.
    if (!camera) {
        engine::Destroy(&GetObject());
        return;
    }
    const float y = GetObject().Position().y;
    const float bottom = camera->GetScreenBottom();
    // The bottom is read afresh each step because the camera may move; the flag keeps the impact
    // to one even if the edge later drops below the meteor again.
    if (!hasShakedScreenOnExit && y < bottom) {
        hasShakedScreenOnExit = true;
        camera->ScreenShake(16.0f, 16.0f, 1.3f, 0.95f, 1.0f, false, true);
        SoundManager::Play("explode_large", 0.65f, false, 8, false, 1.0f, 2);
        SoundManager::Play("black_zirove_downthrust_impact", 0.75f, false, 8, false, 1.0f, 128);
        if (BlackZiroveMeteorFlash* f = flash.Get()) f->Flash();
    }
    // Counted before Effects, so the first smoke comes on the third step and not at once.
    ++timer;
    Effects();
    if (y < bottom - kMeteorBelowScreenToGo) engine::Destroy(&GetObject());
}
