/*
 * Throws a drop from one of the hero's outer ground points and looks after it until it leaves the
 * view. Spawn builds it from the registered template and gives it one starting velocity; after
 * that the rigidbody moves it, and OnFixedUpdate only adds sparkles and checks for removal.
 */
#include "player/tools/WaterProjectileBuff.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kSparkleSpread = 4.0f;
constexpr int kSparkleEvery = 3;
// The sparkles' spread is a look only: the system generator.
float Cosmetic(float lo, float hi)
{
    static engine::SystemRandom random;
    return lo + static_cast<float>(random.NextDouble()) * (hi - lo);
}
} // namespace

void WaterProjectileBuff::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& values) {
        root.AddComponent<WaterProjectileBuff>();
        engine::SpriteRenderer& sr = root.AddComponent<engine::SpriteRenderer>();
        sr.SetSortingLayerName("Effects");
        sr.SetSprite(engine::SpriteLibrary::Get(kTemplateName));
        engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
        // Gravity and radius can be overridden by the template values; 30 and 3 apply otherwise.
        body.SetGravityScale(values["gravityScale"].AsFloat(30.0f));
        engine::CircleCollider& drop = root.AddComponent<engine::CircleCollider>();
        drop.SetRadius(values["radius"].AsFloat(3.0f));
        drop.SetTrigger(true);
    });
}

engine::SceneObject* WaterProjectileBuff::Spawn(Player& player, bool isRight)
{
    const GroundDetection* ground = player.Ground();
    // Point 2 is read below, so fewer than three ground points means no drop. Callers must expect
    // null here and when the template can't be instantiated.
    if (!ground || ground->m_GroundPoints.size() < 3) return nullptr;
    const engine::Vec2 at = ground->GroundPoint(isRight ? 2 : 0);
    engine::SceneObject* drop =
        engine::Templates::TryInstantiate(player.m_WaterProjectile, engine::Vec3{at.x, at.y, 0.0f}, player.GetObject().Parent());
    if (!drop) return nullptr;
    // The velocity is set once. A template without a rigidbody still yields a drop, but it gets no
    // push.
    if (engine::Rigidbody* body = drop->GetComponent<engine::Rigidbody>()) body->SetVelocity({isRight ? kSpeedX : -kSpeedX, kSpeedY});
    return drop;
}

void WaterProjectileBuff::DestroyMe() { engine::Destroy(&GetObject()); }

void WaterProjectileBuff::OnFixedUpdate()
{
    const engine::Vec3 p = GetObject().Position();
    const StageController* stage = StageController::Instance();
    // The stage's clock is used rather than a counter per drop, so drops alive together sparkle on
    // the same steps. Without a stage there are no sparkles.
    if (stage && stage->m_Timer % kSparkleEvery == 0) {
        if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objNames.count(std::string(kSparkle) + "0")) {
            const float dx = Cosmetic(-kSparkleSpread, kSparkleSpread);
            const float dy = Cosmetic(-kSparkleSpread, kSparkleSpread);
            pool->Create(kSparkle, 0, engine::Vec3{p.x + dx, p.y + dy, 0.0f});
        }
    }
    const CameraController* camera = CameraController::Instance();
    // This comes last because the object is given up here. Without a camera there is no view to
    // leave, and the drop stays.
    if (camera && p.y < camera->GetObject().Position().y - camera->HEIGHT - kBelowViewMargin) DestroyMe();
}
