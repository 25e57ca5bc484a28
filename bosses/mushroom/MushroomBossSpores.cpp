/*
 * Moves both kinds of spore by setting positions each fixed step, with no velocity involved. Each
 * waits hidden while its delay runs. A tossed spore flies a straight line and vanishes at its
 * target height; a rain spore sways on a cosine while it sinks. Rain spores are usually marked
 * first and popped on a later step, except that a shovel hit pops them directly.
 */
#include "bosses/mushroom/MushroomBossSpores.hpp"

#include <cmath>

#include "bosses/mushroom/MushroomBoss.hpp"
#include "bosses/mushroom/MushroomBossHats.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/BounceAround.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "stage/links/StageLinks.hpp"

std::array<engine::Collider*, 16> MushroomZiroveSpore::s_HatHitBuffer{};

namespace {
float SporeStepLength() { return static_cast<float>(engine::Time::FixedDeltaTime()); }
float SporeLevelTime() { return static_cast<float>(engine::Time::GameTime()); }
} // namespace

void MushroomBossSporeToss::Init(engine::Vec3 start, engine::Vec3 target, float delay, MushroomBoss* boss)
{
    m_TargetPos = target;
    const float dx = target.x - start.x, dy = target.y - start.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // m_Delta is movement per step, not per second. From (0,0) to (30,40) at speed 4 it is (2.4,
    // 3.2), and the spore begins six steps along, at (14.4, 19.2). Identical points give a zero
    // step in place of a division by zero.
    m_Delta = len < 0.00001f ? engine::Vec2{} : engine::Vec2{dx / len * m_Speed, dy / len * m_Speed};
    GetObject().SetLocalPosition(engine::Vec3{start.x + 6.0f * m_Delta.x, start.y + 6.0f * m_Delta.y, start.z});
    m_Delay = delay;
    m_Boss = boss;
    if (m_Display) m_Display->SetEnabled(m_Delay <= 0.0f);
}

void MushroomBossSporeToss::FixedStep()
{
    if (m_Delay > 0.0f) {
        m_Delay -= SporeStepLength();
        if (m_Delay > 0.0f) return;
        MushroomBoss* boss = m_Boss.Get();
        // A delayed spore appears only if the boss is still in its throw when the delay ends; an
        // interrupted attack drops the rest. A spore with no delay skips this check.
        const bool throwing = boss && boss->m_Anim && boss->m_Anim->GetCurrentAnimation() == "spore attack";
        if (!throwing) {
            engine::Destroy(&GetObject());
            return;
        }
        if (m_Display) m_Display->SetEnabled(true);
        const float k = static_cast<float>(engine::Random::Range(2, 5));
        const engine::Vec3 p = GetObject().Position();
        ObjectPool::CreateIfPooled("mk sparkle", 0, {p.x + m_Delta.x * k, p.y + m_Delta.y * k, p.z});
        return;
    }
    const engine::Vec3 p = GetObject().LocalPosition();
    GetObject().SetLocalPosition(engine::Vec3{p.x + m_Delta.x, p.y + m_Delta.y, p.z});
    // Only the height is compared, so the target has to lie above the start.
    if (p.y + m_Delta.y > m_TargetPos.y) engine::Destroy(&GetObject());
}

// The boss is required: without an active one the spore marks itself for removal on its first
// moving step. A direction of -1 mirrors the sway.
void MushroomZiroveSpore::Init(int direction, float delay, engine::SceneObject* boss)
{
    dir = direction;
    m_Delay = delay;
    if (m_Display && m_Delay > 0.0f) m_Display->SetEnabled(false);
    m_MushroomZirove = boss;
}

void MushroomZiroveSpore::OnStart()
{
    m_StartTime = SporeLevelTime();
    // The sway is centred on this point, so the spore has to be placed before it starts.
    m_StartPos = GetObject().Position();
    m_LocalScale = GetObject().LocalScale();
    if (Animated* anim = GetObject().GetComponent<Animated>()) anim->PlayAnimation("idle", true);
}

bool MushroomZiroveSpore::OffScreen() const
{
    CameraController* camera = CameraController::Instance();
    // With no camera nothing counts as off screen.
    if (!camera) return false;
    const StageLinks::CameraView view = StageLinks::View();
    const engine::Vec3 c = camera->GetObject().Position();
    const engine::Vec3 p = GetObject().Position();
    // There is no test above the view, because the rain starts up there and must be allowed to
    // fall in.
    return p.y < c.y - view.height - 32.0f || p.x > c.x + view.width + 32.0f || p.x < c.x - view.width - 32.0f;
}

void MushroomZiroveSpore::FixedStep()
{
    // The same delay serves twice: before the spore appears, and again to put off its pop once it
    // has left the screen. The spore stands still in both cases.
    if (m_Delay > 0.0f) {
        m_Delay -= SporeStepLength();
        if (m_Delay <= 0.0f && m_Display) m_Display->SetEnabled(true);
        return;
    }
    const float t = SporeLevelTime();
    engine::Vec3 p = GetObject().Position();
    // x is computed afresh from the start point, so the sway cannot drift; with the default speed
    // it stays within 1 of the start. y is added up step by step.
    const float x = m_StartPos.x + m_Speed.x * std::cos(2.0f * t - m_StartTime) * static_cast<float>(dir);
    const bool right = x > p.x;
    p = {x, p.y + m_Speed.y, p.z};
    GetObject().SetPosition(p);
    const float sx = right ? 1.0f : -1.0f;
    if (GetObject().LocalScale().x != sx) GetObject().SetLocalScale(engine::Vec3{sx, 1.0f, 1.0f});
    if (!m_ShouldDestroy) {
        if (engine::World* world = engine::World::Current()) {
            // Takes at most 16 colliders, the buffer's size. A hat is known by its BounceAround,
            // which the diagonal and friendly hat templates both carry.
            const int n = engine::Physics::Of(*world).OverlapCircle(p.XY(), 16.0f, engine::QueryFilter{}, s_HatHitBuffer);
            for (int i = 0; i < n; ++i) {
                if (s_HatHitBuffer[i] && s_HatHitBuffer[i]->GetObject().GetComponentInParent<BounceAround>()) m_ShouldDestroy = true;
            }
        }
        if (!m_ShouldDestroy) {
            const engine::SceneObject* boss = m_MushroomZirove.Get();
            if (OffScreen() || !boss || !boss->ActiveInHierarchy()) {
                m_ShouldDestroy = true;
                // A random wait of up to 0.5 keeps spores that are dropped together, as when the
                // boss goes inactive, from popping all at once.
                m_Delay = engine::Random::Range(0.0f, 0.5f);
            }
        }
        return;
    }
    ObjectPool::CreateIfPooled("smack short", 0, p);
    engine::Destroy(&GetObject());
}

void MushroomZiroveSpore::OnTriggerEnter(engine::Collider& other)
{
    // Only flags the spore; the pop follows in FixedStep.
    if (other.GetObject().CompareTag("Player") && m_OneShotOnly) m_ShouldDestroy = true;
    if (MushroomBossHatParts::IsShovelAttack(other.GetObject().Name())) GetHit();
}

// Destroys at once, without the flag or the delay.
void MushroomZiroveSpore::GetHit()
{
    const engine::Vec3 p = GetObject().Position();
    ObjectPool::CreateIfPooled("smack plink", 0, {p.x, p.y, 0.0f});
    ObjectPool::CreateIfPooled("smack short", 0, p);
    engine::Destroy(&GetObject());
}
