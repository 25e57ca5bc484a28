/*
 * Launches a loose screw the moment its object is enabled and has it shed dust while it can be
 * seen. The builder puts picture, idle clip, body and remover on one object and hands the body to
 * the component. Enabling cuts the screw from its parent and gives the body its speed; from then
 * on each fixed step asks for one puff.
 */
#include "bosses/ridur/DK_RidurScrew.hpp"

#include <cmath>
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "foundation/effects/motion/SimpleFallMovement.hpp"
#include "foundation/util/Utilities.hpp"

namespace {

void BuildScrew(engine::SceneObject& root, const engine::Value& v)
{
    auto& picture = root.AddComponent<engine::SpriteRenderer>();
    picture.SetSortingLayerName("Effects");
    picture.SetSortingOrder(v["sortingOrder"].AsInt(30));
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary(v["idleClip"].AsString("ridur screw idle")).name = "idle";
    anim.SetSpriteRenderer(&picture);
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(v["gravityScale"].AsFloat(1.0f));
    // Nothing takes it away once it flies: it goes when it has left the view.
    auto& remove = root.AddComponent<RemoveOutOfScreen>();
    remove.m_DelayInSeconds = v["removeDelay"].AsFloat(0.5f);
    DK_RidurScrew& screw = root.AddComponent<DK_RidurScrew>();
    screw.rb = &body;
}

} // namespace

void DK_RidurScrew::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildScrew); }

void DK_RidurScrew::OnEnable()
{
    // Detached first, so that the zero rotation set next is also the world rotation and the screw
    // no longer turns with what held it.
    GetObject().SetParent(nullptr, true);
    GetObject().SetLocalRotation(0.0f);
    if (rb) rb->SetVelocity({kLaunchX, kLaunchY});
    if (Animated* anim = GetObject().GetComponent<Animated>(); anim && anim->HasAnimation("idle")) anim->PlayAnimation("idle", true);
}

void DK_RidurScrew::SpawnDust()
{
    const engine::Vec3 p = GetObject().Position();
    // With no camera the view test is skipped and the puff is still made.
    if (CameraController::Instance() && !CameraController::IsOnScreen(engine::Vec2{p.x, p.y})) return;
    // A cosmetic scatter: a point inside the unit circle from the system generator.
    engine::SystemRandom& random = Utilities::SystemRandom();
    float ux = 0.0f, uy = 0.0f;
    // Draws again until the point lies in the unit circle: (0.9, 0.9) gives 1.62 and is refused,
    // (0.6, 0.6) gives 0.72 and is kept. The puff thus lands at most 8 units from the screw.
    do {
        ux = static_cast<float>(random.NextDouble()) * 2.0f - 1.0f;
        uy = static_cast<float>(random.NextDouble()) * 2.0f - 1.0f;
    } while (ux * ux + uy * uy > 1.0f);
    engine::SceneObject* dust = ObjectPool::CreateIfPooled("warning dust", 0, {p.x + 8.0f * ux, p.y + 8.0f * uy, p.z});
    if (!dust) return;   // an empty pool makes no puff
    ++m_DustMade;
    if (auto* fall = dust->GetComponent<SimpleFallMovement>()) fall->SetVel({0.0f, 0.0f});
}
