/*
 * Builds the pooled lava ball template and runs a throw from launch to return. The template is a
 * dynamic trigger circle tagged KILL_PLAYER, with a Destructible whose hit event is wired to the
 * ball. Each physics step looks up the lava surface, compares the ball's height and vertical speed
 * with it, and splashes once per direction. Sinking, leaving the view, losing the lava and being
 * struck all end in Remove.
 */
#include "enemies/threats/LavaWaveBall.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/threats/Charflounder.hpp"
#include "enemies/threats/LavaTide.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kBelowView = 20.0f;
constexpr float kGravityScale = 25.0f;   // a throw of 220 .. 239 up peaks about 100 over the lava

void BuildLavaWaveBall(engine::SceneObject& root, const engine::Value& v)
{
    root.SetTag(std::string(StageController::KILL_PLAYER));
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetType(engine::BodyType::DYNAMIC);
    body.SetGravityScale(v["gravityScale"].AsFloat(kGravityScale));
    body.SetFreezeRotation(true);
    auto& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v["radius"].AsFloat(5.0f));
    circle.SetTrigger(true);
    auto& sprite = root.AddComponent<engine::SpriteRenderer>();
    engine::PlaceholderDesc art;
    art.width = art.height = 10;
    art.hasColor = true;
    art.color = engine::Color{1.0f, 0.45f, 0.1f, 1.0f};
    sprite.SetSprite(engine::SpriteLibrary::Get("lava/lava wave ball", art));
    Destructible& hittable = root.AddComponent<Destructible>();
    hittable.m_Boppable = true;
    LavaWaveBall& ball = root.AddComponent<LavaWaveBall>();
    ball.m_Body = &body;
    hittable.m_OnHitEvent.Add([&ball](const Destructible::HitData& hit) { ball.OnPlayerHit(hit); });
}
} // namespace

void LavaWaveBall::RegisterTemplate() { engine::Templates::Register(std::string(kPoolName), BuildLavaWaveBall); }

// A pooled ball is switched on again for a new throw, so both marks are cleared here. Left set, a
// reused ball would make no splash and could count as sunk while still under the surface.
void LavaWaveBall::OnEnable()
{
    m_HasPloppedUp = false;
    m_HasPloppedDown = false;
}

bool LavaWaveBall::FindLava(float& surface, engine::SceneObject*& parent) const
{
    const StageController* stage = StageController::Instance();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    // In a boss room the boss's own lava sea stands in for the tide.
    if (current && current->m_SpecialType == SpecialRoomType::BOSS) return EnemyBossHooks::Get().bossLava(surface, parent);
    LavaTide* tide = LavaTide::Instance();
    // Without a tide or its container there is no surface to compare with; the false answer makes
    // OnFixedUpdate retire the ball.
    if (!tide || !tide->Container) return false;
    surface = tide->Height;
    parent = tide->Container.Get();
    return true;
}

void LavaWaveBall::OnFixedUpdate()
{
    float surface = 0.0f;
    engine::SceneObject* parent = nullptr;
    if (!FindLava(surface, parent)) {
        Remove(false);
        return;
    }
    const float vy = m_Body ? m_Body->Velocity().y : 0.0f;
    const engine::Vec3 p = GetObject().Position();
    // The splash line lies 4 under the surface. With the surface at 100, the rising splash comes
    // above 96, the falling one below 96, and the ball counts as sunk below 80.
    if (vy > 0.0f && !m_HasPloppedUp && p.y > surface - kSplashLine) {
        m_HasPloppedUp = true;
        Charflounder::Plop(m_LavaPlopTemplate, p, parent);
        SFX();
    } else if (vy < 0.0f && !m_HasPloppedDown && p.y < surface - kSplashLine) {
        m_HasPloppedDown = true;
        Charflounder::Plop(m_LavaPlopTemplate, p, parent);
        SFX();
    }
    // Sunk back under the lava, or dropped out of the view: back to the pool, so the next throw finds it.
    const CameraController* camera = CameraController::Instance();
    const bool sunk = m_HasPloppedDown && p.y < surface - kSunkBelow;
    // Downward speed is required so that a ball still rising from under the view's bottom edge is
    // not taken away.
    const bool belowView = vy < 0.0f && camera && p.y < camera->GetScreenBottom() - kBelowView;
    if (sunk || belowView) Remove(false);
}

void LavaWaveBall::OnPlayerHit(const Destructible::HitData& hit)
{
    // A hit marked as bopped leaves the ball flying; the player's other hits burst it with a
    // screen shake.
    if (hit.player && !hit.bopped) Remove(true);
}

void LavaWaveBall::SFX()
{
    SoundManager::Play(kSplashSound, kSplashVolume);
}

void LavaWaveBall::Remove(bool screenShake)
{
    if (screenShake) {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(2.0f, 2.0f);
    }
    ObjectPool* pool = ObjectPool::Instance();
    // The burst is placed before the ball is handed back, while its position still belongs to this
    // flight.
    if (pool) pool->Create(kBurstPool, 0, GetObject().Position());
    if (pool) {
        pool->Remove(GetObject());
    } else {
        GetObject().SetActive(false);
    }
}
