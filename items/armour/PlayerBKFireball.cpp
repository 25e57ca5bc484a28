#include "items/armour/PlayerBKFireball.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr int kFireballRunOrder = 30;
constexpr int kFireballHubOrder = 50;
constexpr float kFireballSize = 16.0f;
} // namespace

PlayerBKFireball& PlayerBKFireball::Spawn(engine::Vec2 position, bool goingRight)
{
    engine::SceneObject& root = engine::World::Current()->CreateObject("black zirove fireball");
    root.SetPosition(position);
    engine::SceneObject& flip = root.CreateChild("flip");
    engine::SceneObject& sprite = flip.CreateChild("sprite");
    auto& renderer = sprite.AddComponent<engine::SpriteRenderer>();
    const bool hub = StageController::Stage == 0;
    renderer.SetSortingLayerName(hub ? "Effects" : "Debris foreground");
    renderer.SetSortingOrder(hub ? kFireballHubOrder : kFireballRunOrder);
    PlayerBKFireball& fireball = root.AddComponent<PlayerBKFireball>();
    fireball.m_FlipContainer = &flip;
    fireball.m_SpriteObject = &sprite;
    fireball.m_GoingRight = goingRight;
    fireball.ApplyScale();
    return fireball;
}

void PlayerBKFireball::ApplyScale()
{
    if (engine::SceneObject* flip = m_FlipContainer.Get()) flip->SetLocalScale({m_GoingRight ? m_Scale : -m_Scale, m_Scale, 1.0f});
}

void PlayerBKFireball::OnFixedUpdate()
{
    m_Scale = std::min(1.0f, m_Scale + kGrowth);
    ApplyScale();
    engine::Vec3 at = GetObject().Position();
    at.x += m_GoingRight ? Speed : -Speed;
    GetObject().SetPosition(at);
    // Without a game camera there is no screen to leave.
    if (CameraController::Instance() &&
        CameraController::IsOnScreen(engine::Vec2{at.x, at.y}, kFireballSize + 2.0f * kOffScreenMargin, kFireballSize + 2.0f * kOffScreenMargin) ==
            CameraController::OnScreenState::OffScreen) {
        engine::Destroy(&GetObject());
    }
}
