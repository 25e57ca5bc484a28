/*
 * Flies a small projectile that swaps a liftable enemy for a balloon carrying its picture off the
 * top of the screen. Spawn builds the projectile from a template and Init gives it its velocity; a
 * trigger contact then leads through OnTriggerEnter to OnHitEnemy. There a lift object is created
 * and copies pose, facing and position from the enemy, after which the enemy is told to leave
 * play. From then on the lift moves by its own counters, without the enemy. Both objects come from
 * templates looked up by name, so RegisterTemplates has to run first.
 */
#include "gear/relics/thrown/FultonDevice.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/ILiftableByFultonDevice.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/PerlinNoise.hpp"

namespace {
constexpr float kFultonRadius = 4.0f;
constexpr int kFultonSortingOrder = 60;

// Climbs from the struck object through its parents, so a hit on a child collider still finds the
// enemy that owns it. The nearest enemy wins, and a null object gives null.
Enemy* FultonEnemyOf(engine::SceneObject* object)
{
    for (; object; object = object->Parent()) {
        if (Enemy* enemy = object->GetComponent<Enemy>()) return enemy;
    }
    return nullptr;
}
} // namespace

void FultonDeviceProjectile::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        root.SetLayer(engine::Layers::NameToLayer("Player Attack"));
        engine::Rigidbody& rb = root.AddComponent<engine::Rigidbody>();
        rb.SetKinematic(true);
        auto& trigger = root.AddComponent<engine::CircleCollider>();
        trigger.SetRadius(kFultonRadius);
        trigger.SetTrigger(true);
        engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(engine::SpriteLibrary::Get("fulton device"));
        sprite.SetSortingLayerName("Default");
        sprite.SetSortingOrder(kFultonSortingOrder);
        root.AddComponent<FultonDeviceProjectile>();
    });
    engine::Templates::Register(std::string(FultonDeviceLift::kTemplateName), [](engine::SceneObject& root, const engine::Value& v) {
        engine::SceneObject& child = root.CreateChild("lifted");
        engine::SpriteRenderer& sprite = child.AddComponent<engine::SpriteRenderer>();
        sprite.SetSortingLayerName("Default");
        sprite.SetSortingOrder(kFultonSortingOrder);
        Animated& animated = child.AddComponent<Animated>();
        // This animation starts without frames: Init looks it up by the name "lifted" and fills in
        // the enemy's pose. Under another name the lookup there would find nothing to fill.
        Animated::ANIMATION pose;
        pose.name = "lifted";
        animated.AddAnimation(pose);
        engine::SceneObject& balloon = root.CreateChild("balloon");
        balloon.SetLocalPosition(engine::Vec2{0.0f, 16.0f});
        engine::SpriteRenderer& balloonSprite = balloon.AddComponent<engine::SpriteRenderer>();
        balloonSprite.SetSprite(engine::SpriteLibrary::Get("fulton lift balloon"));
        balloonSprite.SetSortingLayerName("Default");
        balloonSprite.SetSortingOrder(kFultonSortingOrder);
        FultonDeviceLift& lift = root.AddComponent<FultonDeviceLift>();
        lift.m_SpriteObject = &child;
        lift.m_Animated = &animated;
        // Passing the member itself as the fallback keeps the header's default for a missing key,
        // such as 16 for speedY.
        lift.noise = v["noise"].AsFloat(lift.noise);
        lift.amplitude = v["amplitude"].AsFloat(lift.amplitude);
        lift.speedY = v["speedY"].AsFloat(lift.speedY);
        lift.acceleration = v["acceleration"].AsFloat(lift.acceleration);
        lift.accelerationRampSpeed = v["accelerationRampSpeed"].AsFloat(lift.accelerationRampSpeed);
        lift.accelerationRamp = v["accelerationRamp"].AsInt(lift.accelerationRamp);
    });
}

engine::SceneObject* FultonDeviceProjectile::Spawn(std::string_view templateName, bool right, engine::Vec2 position)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(templateName), engine::Vec3{position, 0.0f}, nullptr);
    FultonDeviceProjectile* projectile = object ? object->GetComponent<FultonDeviceProjectile>() : nullptr;
    if (!projectile) {
        engine::Log::Error("fulton device: no \"" + std::string(templateName) + "\" template with a projectile; nothing fired");
        // An object built without the projectile component would never fly or remove itself, so it
        // is not left behind.
        if (object) engine::Destroy(object);
        return nullptr;
    }
    // Fired well off screen it is gone at once, but it was fired.
    projectile->Init(right);
    // A non-null result means fired, not still flying: Init may already have destroyed the object,
    // which Done() tells.
    return object;
}

void FultonDeviceProjectile::Init(bool right)
{
    body = GetObject().GetComponent<engine::Rigidbody>();
    if (body) {
        body->SetPosition(GetObject().Position2D());
        body->SetVelocity({right ? kSpeed : -kSpeed, 0.0f});
    }
    // With no camera the view is unknown, so the check is skipped and the projectile flies.
    if (CameraController::Instance() &&
        CameraController::IsOnScreen(GetObject().Position2D(), kSpawnOffscreenBox, kSpawnOffscreenBox) == CameraController::OnScreenState::OffScreen) {
        // The flag goes up along with the destroy request, so a trigger or step that still reaches
        // this object does nothing.
        m_Done = true;
        engine::Destroy(&GetObject());
    }
}

void FultonDeviceProjectile::OnFixedUpdate()
{
    const CameraController* camera = CameraController::Instance();
    if (m_Done || !camera) return;
    const engine::Vec2 at = GetObject().Position2D();
    // With the right edge of the view at 400, for example, the projectile goes once its x is above
    // 500.
    if (at.x < camera->GetScreenLeft() - kMissMargin || at.x > camera->GetScreenRight() + kMissMargin ||
        at.y < camera->GetScreenBottom() - kMissMargin || at.y > camera->GetScreenTop() + kMissMargin) {
        m_Done = true;
        engine::Destroy(&GetObject());
    }
}

void FultonDeviceProjectile::OnTriggerEnter(engine::Collider& other)
{
    if (m_Done) return;
    if (Enemy* enemy = FultonEnemyOf(&other.GetObject())) OnHitEnemy(*enemy);
}

void FultonDeviceProjectile::OnHitEnemy(ILiftableByFultonDevice& liftable)
{
    // One projectile lifts one enemy at most. An enemy that refuses leaves m_Done unset, so the
    // flight goes on and may strike another.
    if (m_Done || !liftable.IsLiftableByFultonDevice()) return;
    engine::SceneObject* object = engine::Templates::TryInstantiate(fultonDeviceLiftPrefab, GetObject().Position(), nullptr);
    FultonDeviceLift* lift = object ? object->GetComponent<FultonDeviceLift>() : nullptr;
    if (!lift) {
        // Without a lift the enemy stays in play rather than vanish.
        engine::Log::Error("fulton device: no \"" + fultonDeviceLiftPrefab + "\" template with a lift; the enemy is not lifted");
        if (object) engine::Destroy(object);
        return;
    }
    // Init has to come before the removal, because it reads the pose, facing and position from the
    // enemy while it is still in play.
    lift->Init(liftable);
    liftable.FultonDeviceRemove();
    m_Done = true;
    engine::Destroy(&GetObject());
}

void FultonDeviceLift::Init(const ILiftableByFultonDevice& liftable)
{
    if (Animated* animated = m_Animated.Get()) {
        const Animated::ANIMATION pose = liftable.GetFultonDeviceAnimation();
        if (Animated::ANIMATION* first = animated->GetAnimation("lifted")) {
            // The fields are copied one by one so that the entry keeps its name "lifted", which
            // PlayAnimation needs below.
            first->loop = pose.loop;
            first->fps = pose.fps;
            first->sprites = pose.sprites;
        }
        animated->PlayAnimation("lifted", true);
    }
    if (engine::SceneObject* sprite = m_SpriteObject.Get()) {
        const engine::Vec3 s = sprite->LocalScale();
        // Taking the absolute value first sets the facing whatever sign the scale had, and keeps
        // its size: -1 becomes 1 when going right.
        sprite->SetLocalScale({liftable.GetFultonLiftGoingRight() ? std::abs(s.x) : -std::abs(s.x), s.y, s.z});
    }
    GetObject().SetPosition(engine::Vec3{liftable.GetFultonLiftPosition(), 0.0f});
    distanceToBottom = liftable.GetFultonLiftDistanceToBottom();
    curSpeedY = speedY;
    curAmplitude = amplitude;
    elapsedTime = 0.0f;
}

void FultonDeviceLift::OnFixedUpdate()
{
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    elapsedTime += dt;
    // The push grows with a power of time. With the defaults, after 1 second the ramp is 0.7^4 =
    // 0.24 and the rise gains about 0.02 a step; after 2 seconds it is 1.4^4 = 3.84 and the gain
    // about 0.35.
    const float ramp = std::pow(elapsedTime * accelerationRampSpeed, static_cast<float>(accelerationRamp));
    const float a = acceleration * ramp;
    const float n = std::clamp(PerlinNoise::Sample(elapsedTime * noise, 0.0f), 0.0f, 1.0f);
    curSpeedY += a * acceleration;
    curAmplitude += a * 0.01f;
    engine::Vec3 at = GetObject().Position();
    // Noise from 0 to 1 becomes a push from -1 to 1 times the amplitude: 0.75 with amplitude 0.3
    // moves it 0.15 to the right. It adds to the position, so the sway wanders rather than
    // circling a fixed column.
    at.x += curAmplitude * (2.0f * n - 1.0f);
    at.y += curSpeedY * dt;
    GetObject().SetPosition(at);
    if (const CameraController* camera = CameraController::Instance();
        camera && at.y - distanceToBottom > camera->GetScreenTop() + kLeaveAboveScreen) {
        engine::Destroy(&GetObject());
    }
}
