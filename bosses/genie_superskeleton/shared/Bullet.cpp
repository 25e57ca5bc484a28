/*
 * Runs one pooled bullet from firing to its deactivation. Fire sets up a trajectory runner, and
 * each fixed update moves the object to the runner's position and decides whether its triggers are
 * on. The end of the path, leaving the screen and a player's hit all lead to Remove. The stopped
 * flag lets Remove act once per flight, and Fire clears it for the next.
 */
#include "bosses/genie_superskeleton/shared/Bullet.hpp"

#include "engine/render/Camera.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kHitShake = 2.0f;
constexpr float kHitShakeFrequency = 1.3f;
constexpr float kHitShakeDecrease = 0.82f;
} // namespace

// With a screen from x 0 to 320 and the margin of 48, x is accepted from -48 to 368.
bool Bullet::IsInsideScreen(engine::Rect screen, engine::Vec2 p)
{
    return p.x >= screen.x - kScreenMargin && p.x <= screen.x + screen.width + kScreenMargin && p.y >= screen.y - kScreenMargin &&
           p.y <= screen.y + screen.height + kScreenMargin;
}

std::optional<engine::Vec3> Bullet::HeroPosition()
{
    StageController* stage = StageController::Instance();
    if (!stage || !stage->m_Player) return std::nullopt;
    return stage->m_Player->GetObject().Position();
}

void Bullet::Initialise()
{
    // The object is reused, so setup runs only on the first Fire. The delegate holds a handle and
    // does nothing if the bullet no longer exists.
    if (hasInit) return;
    hasInit = true;
    hasAttackTrigger = attackTrigger != nullptr;
    hasDestructibleTrigger = destructibleTrigger != nullptr;
    if (!animated) return;
    animated->Initialise();
    // Back to the pool once it has faded.
    animated->SetEndOfAnimDelegate(DISAPPEAR, [self = engine::Handle<Bullet>(this)] {
        if (Bullet* b = self.Get()) b->GetObject().SetActive(false);
    });
}

void Bullet::SetTriggers(bool on)
{
    if (hasAttackTrigger && attackTrigger) attackTrigger->SetActive(on);
    if (hasDestructibleTrigger && destructibleTrigger) destructibleTrigger->SetActive(on);
}

void Bullet::Fire(float angle, BulletSections trajectory, Level* /*level*/)
{
    Initialise();
    runner.emplace(std::move(trajectory), angle, GetObject().Position());
    stopped = false;
    // Triggers stay off until the first update has measured the distance to the hero.
    SetTriggers(false);
    if (animated) animated->PlayAnimation(IDLE, true);
}

void Bullet::OnFixedUpdate()
{
    if (stopped || !runner) return;
    runner->OnFixedUpdate(static_cast<float>(engine::Time::FixedDeltaTime()));
    const engine::Vec3 at = runner->GetPosition();
    const std::optional<engine::Vec3> hero = HeroPosition();
    bool armed = false;
    if (hero) {
        const engine::Vec3 d = at - *hero;
        // Squares are compared, so no root is needed: 80 becomes 6400. An offset of (48, 64, 0)
        // gives exactly 6400 and is not armed.
        armed = d.x * d.x + d.y * d.y + d.z * d.z < kArmedDistance * kArmedDistance;
    }
    SetTriggers(armed);
    GetObject().SetPosition(at);
    bool gone = runner->IsDone();
    // Without a main camera only the end of the path removes the bullet.
    if (const engine::Camera* camera = engine::Camera::Main()) gone = gone || !IsInsideScreen(camera->ViewRect(), at.XY());
    if (gone) Remove();
}

void Bullet::Remove()
{
    if (stopped) return;
    stopped = true;
    SetTriggers(false);
    if (animated && animated->HasAnimation(DISAPPEAR)) {
        animated->PlayAnimation(DISAPPEAR, true);
        return;
    }
    GetObject().SetActive(false);
}

void Bullet::OnHit(const Destructible::HitData& data)
{
    if (!data.player) return;
    if (CameraController* camera = CameraController::Instance())
        camera->ScreenShake(kHitShake, kHitShake, kHitShakeFrequency, kHitShakeDecrease, 1.0f, false, true);
    Remove();
}
