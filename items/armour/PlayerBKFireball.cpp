/*
 * Builds the fireball object and flies it. Build assembles each instance and stores handles to its
 * flip container and sprite on the component; Spawn then sets facing, starting scale and draw
 * order, and OnFixedUpdate grows, moves and finally destroys it. RegisterTemplate has to run
 * before Spawn can find the template. The root carries only the position, while scale and
 * mirroring go to the flip child, which holds both the sprite and the attack circle.
 */
#include "items/armour/PlayerBKFireball.hpp"

#include <algorithm>

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "stage/StageController.hpp"

namespace {
// The two orders belong to different sorting layers: 30 is used on "Debris foreground" during a
// run, 50 on "Effects" when the stage is 0.
constexpr int kFireballRunOrder = 30;
constexpr int kFireballHubOrder = 50;
// Used only in the off-screen test; the attack circle has its own radius.
constexpr float kFireballSize = 16.0f;
constexpr float kFireballAttackRadius = 7.0f;
} // namespace

void PlayerBKFireball::Build(engine::SceneObject& root, const engine::Value& authored)
{
    const HazardValues v(kTemplate, authored);
    // Moved by hand; the body lets its attack meet what it flies into.
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(0.0f);
    body.SetKinematic(true);
    body.SetFreezeRotation(true);
    engine::SceneObject& flip = root.CreateChild("flip");
    engine::SceneObject& sprite = flip.CreateChild("sprite");
    sprite.AddComponent<engine::SpriteRenderer>();
    Animated& anim = sprite.AddComponent<Animated>();
    anim.AddAnimationFromLibrary(kAnimation).name = "idle";
    // What it burns on its way.
    engine::SceneObject& attack = flip.CreateChild("attack");
    attack.SetLayer(engine::Layers::NameToLayer("Player Attack"));
    attack.SetTag(std::string(StageController::KILL_ENEMIES));
    auto& circle = attack.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v.Float("attackRadius", kFireballAttackRadius, 0.5f));
    circle.SetTrigger(true);
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("damage", 1, 0);
    damage.m_IsFromPlayer = true;
    damage.m_EnemyInstantKill = false;
    damage.m_IsFire = true;
    PlayerBKFireball& fireball = root.AddComponent<PlayerBKFireball>();
    fireball.m_FlipContainer = &flip;
    fireball.m_SpriteObject = &sprite;
}

void PlayerBKFireball::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& v) { Build(root, v); });
}

PlayerBKFireball* PlayerBKFireball::Spawn(std::string_view templateName, engine::Vec2 position, bool goingRight)
{
    engine::SceneObject* root = engine::Templates::TryInstantiate(templateName, {position.x, position.y, 0.0f});
    PlayerBKFireball* fireball = root ? root->GetComponent<PlayerBKFireball>() : nullptr;
    if (!fireball) {
        if (root) {
            engine::Log::Error("PlayerBKFireball: the template \"" + std::string(templateName) + "\" builds no fireball");
            // The instance already exists at this point, so it is removed rather than left behind
            // without a component to move it.
            engine::Destroy(root);
        }
        return nullptr;
    }
    fireball->m_GoingRight = goingRight;
    fireball->m_Scale = kStartScale;
    // Applied at once, so the ball does not show at full size or facing the wrong way before its
    // first fixed step.
    fireball->ApplyScale();
    if (engine::SceneObject* sprite = fireball->m_SpriteObject.Get()) {
        if (auto* renderer = sprite->GetComponent<engine::SpriteRenderer>()) {
            const bool hub = StageController::Stage == 0;
            renderer->SetSortingLayerName(hub ? "Effects" : "Debris foreground");
            renderer->SetSortingOrder(hub ? kFireballHubOrder : kFireballRunOrder);
        }
    }
    return fireball;
}

void PlayerBKFireball::ApplyScale()
{
    // A negative x scale mirrors the ball: at the start, flying left gives (-0.25, 0.25, 1).
    if (engine::SceneObject* flip = m_FlipContainer.Get()) flip->SetLocalScale({m_GoingRight ? m_Scale : -m_Scale, m_Scale, 1.0f});
}

void PlayerBKFireball::OnFixedUpdate()
{
    // From 0.25 the scale reaches 0.95 after seven steps, and the eighth is capped at 1.
    m_Scale = std::min(1.0f, m_Scale + kGrowth);
    ApplyScale();
    engine::Vec3 at = GetObject().Position();
    // Speed is a distance per fixed step, not per second, so changing the step length changes how
    // fast the ball flies.
    at.x += m_GoingRight ? Speed : -Speed;
    GetObject().SetPosition(at);
    // Without a game camera there is no screen to leave.
    if (CameraController::Instance() &&
        CameraController::IsOnScreen(engine::Vec2{at.x, at.y}, kFireballSize + 2.0f * kOffScreenMargin, kFireballSize + 2.0f * kOffScreenMargin) ==
            CameraController::OnScreenState::OffScreen) {
        // The test box is 16 + 2 × 40 = 96 units each way, so the ball flies on past the edge
        // before it is destroyed.
        engine::Destroy(&GetObject());
    }
}
