/*
 * Steers a spirit after the current hero, turning gradually so that it curves instead of heading
 * straight in. Enabling it subscribes to two shared flash events, and either one makes it despawn;
 * disabling it unsubscribes. The fixed step waits until the appearing animation is over, then sets
 * the speed, turns, moves, and checks whether the spirit should leave. Despawning stops this step
 * and plays a clip whose end leaves a puff behind.
 */
#include "enemies/threats/FollowItemEvilSpirit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.hpp"
#include "engine/render/Renderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
const Player* Hero() { return StageController::CurrentHero(); }
} // namespace

engine::EventList& BossFlashEvents::OnFlashEvent()
{
    // A static inside the function is built on first use, so listeners can subscribe whatever
    // order the program's globals start in.
    static engine::EventList s_Event;
    return s_Event;
}

engine::EventList& BossFlashEvents::OnEnchantressFlashEvent()
{
    static engine::EventList s_Event;
    return s_Event;
}

void FollowItemEvilSpirit::OnEnable()
{
    m_Direction = {0.0f, -1.0f, 0.0f};
    if (const Player* hero = Hero()) {
        m_PlayerLastPos = hero->GetObject().Position();
        m_ClockewiseMult = GetObject().Position().x > m_PlayerLastPos.x ? 1.0f : -1.0f;
    }
    if (m_Collider) m_Collider->SetEnabled(false);
    if (auto* renderer = GetObject().GetComponent<engine::Renderer>()) renderer->SetSortingOrder(kBaseSortingOrder + addedSortingOrder);
    // Moves on at each enabling and wraps at kSortingOrders, so the draw order stays in a fixed
    // band above kBaseSortingOrder.
    addedSortingOrder = (addedSortingOrder + 1) % kSortingOrders;
    // The handle gives null once the spirit is gone, so a late flash does nothing. The same holds
    // for the delegate in OnStart.
    engine::Handle<FollowItemEvilSpirit> self(this);
    auto despawn = [self] {
        if (FollowItemEvilSpirit* s = self.Get()) s->DespawnEvent();
    };
    m_FlashToken = BossFlashEvents::OnFlashEvent().AddListener(despawn);
    m_EnchantressFlashToken = BossFlashEvents::OnEnchantressFlashEvent().AddListener(despawn);
}

void FollowItemEvilSpirit::OnDisable()
{
    // Undoes OnEnable; without it, enabling again would leave two listeners per event.
    BossFlashEvents::OnFlashEvent().RemoveListener(m_FlashToken);
    BossFlashEvents::OnEnchantressFlashEvent().RemoveListener(m_EnchantressFlashToken);
    m_FlashToken = m_EnchantressFlashToken = 0;
}

void FollowItemEvilSpirit::OnStart()
{
    if (!m_Anim) return;
    engine::Handle<FollowItemEvilSpirit> self(this);
    m_Anim->SetEndOfAnimDelegate("despawn", [self] {
        FollowItemEvilSpirit* s = self.Get();
        ObjectPool* pool = ObjectPool::Instance();
        if (!s || !pool) return;
        const engine::Vec3 p = s->GetObject().Position();
        engine::SceneObject* puff = pool->Create(kDeathPuff, 0, engine::Vec3{p.x, p.y - kPuffBelow, p.z});
        if (Animated* anim = puff ? puff->GetComponent<Animated>() : nullptr) anim->SetCurrentFrame(kPuffStartFrame);
    });
}

void FollowItemEvilSpirit::OnReset() { engine::Destroy(&GetObject()); }

bool FollowItemEvilSpirit::IsAppearing() const
{
    if (!m_Anim) return false;
    const std::string current = m_Anim->GetCurrentAnimation();
    // The start of "idle" still counts as appearing, which delays both the hunt and the collider.
    // Without an animation the spirit hunts at once.
    return current == "spawn" || (current == "idle" && m_Anim->AnimationTimer() < kAppearingSteps);
}

void FollowItemEvilSpirit::DespawnEvent()
{
    // The flag makes OnFixedUpdate return early; otherwise its next step would switch the collider
    // back on.
    m_Deactivated = true;
    if (m_Collider) m_Collider->SetEnabled(false);
    if (m_Anim) m_Anim->PlayAnimation("despawn");
}

void FollowItemEvilSpirit::OnFixedUpdate()
{
    if (m_Deactivated) return;
    const bool appearing = IsAppearing();
    if (m_Collider) m_Collider->SetEnabled(!appearing);
    if (appearing) return;
    const Player* hero = Hero();
    if (!hero) return;

    // The speed swings between 1.05 and 1.75 around 1.4, once in about 126 hunting steps. The cap
    // is raised after use, and the offscreen boost comes later still, so it can exceed the cap.
    const float s = 0.35f * (4.0f + std::sin(static_cast<float>(m_Timer) / 20.0f));
    m_Speed = std::min(s, maxSpeed);
    maxSpeed += kMaxSpeedGrowth;
    const StageController* stage = StageController::Instance();
    if (stage && stage->IsObjectOffscreen(GetObject(), kOffscreenMargin)) m_Speed *= kOffscreenBoost;

    const engine::Vec3 heroPos = hero->GetObject().Position();
    m_PlayerLastPos = heroPos;
    ++m_Timer;
    engine::SceneObject& object = GetObject();
    const engine::Vec3 p = object.Position();
    const engine::Vec3 d{heroPos.x - p.x, heroPos.y - p.y, heroPos.z - p.z};
    const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    followFactor = kFollowFactor;
    const engine::Vec3 dir = m_Direction.Normalized();
    // The pull is not normalized, so a distant hero turns the spirit harder than a near one.
    // Heading straight down with the hero followFactor units to the side, the sum (1, -1) becomes
    // about (0.71, -0.71), a turn of 45 degrees.
    m_Direction = engine::Vec3{dir.x + d.x / followFactor, dir.y + d.y / followFactor, dir.z + d.z / followFactor}.Normalized();
    object.SetPosition(engine::Vec3{p.x + m_Direction.x * m_Speed, p.y + m_Direction.y * m_Speed, p.z + m_Direction.z * m_Speed});

    // The object has been destroyed when this returns true, so nothing more may be done with it.
    if (Leave()) return;

    // Steps near the hero add up and are not cleared by moving away. Once they exceed kHauntSteps,
    // the spirit despawns on the first step outside the distance.
    if (dist < kHauntDistance) {
        ++m_CloseProximityTimer;
    } else if (m_CloseProximityTimer > kHauntSteps) {
        DespawnEvent();
    }
}

bool FollowItemEvilSpirit::Leave()
{
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (level && level->m_SpecialType == SpecialRoomType::MAGIC_BAG) {
        // A magic-bag room sends it off about 55 steps after entry.
        if (m_OffscreenTimer <= kMagicBagStart - 2) {
            m_OffscreenTimer = kMagicBagStart;
        } else if (++m_OffscreenTimer > kLeaveAfter) {
            engine::Destroy(&GetObject());
            return true;
        }
        return false;
    }
    const CameraController* camera = CameraController::Instance();
    const bool aboveView = camera && GetObject().Position().y > camera->GetObject().Position().y + camera->HEIGHT + kOffscreenMargin;
    // Outside a magic-bag room the steps above the view must be consecutive: a single step back in
    // range clears the count below.
    if (level && level->HasTopEntrance() && aboveView) {
        if (++m_OffscreenTimer > kLeaveAfter) {
            engine::Destroy(&GetObject());
            return true;
        }
    } else {
        m_OffscreenTimer = 0;
    }
    return false;
}
