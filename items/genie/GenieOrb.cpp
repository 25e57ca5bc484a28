/*
 * Drops a swaying glass orb in from above the camera and gives health when it is broken. Create
 * places the orb and raises the shared AnyOrbIsPresent flag, and OnFixedUpdate then moves it and
 * removes it once it has left the screen. Hits arrive through the Destructible event in OnHit,
 * which either cracks the glass and makes the orb hang for a moment or breaks it. Breaking pays
 * the reward before removal, while drifting offscreen pays nothing; OnDestroy lowers the flag in
 * both cases.
 */
#include "items/genie/GenieOrb.hpp"

#include <cmath>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/ItemsLinks.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "items/follow/Keyhole.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kBeetleShells = RidurCapsule::kBeetleShells;


void Sound(std::string_view clip, float volume, int gap, int priority)
{
    SoundManager::Play(clip, volume, false, gap, false, 1.0f, priority);
}

// Offset of a world point from the camera, with z dropped; without a camera the world x and y are
// used as they are. GiveHealth passes it on as the starting point of the reward's effect.
engine::Vec3 CameraRelative(engine::Vec3 world)
{
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
    return {world.x - c.x, world.y - c.y, 0.0f};
}

void AddAnim(Animated& anim, std::string_view name, bool loop)
{
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder("genie orb " + std::string(name));
    // With no clip an empty animation is still added under the name.
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    a.name = std::string(name);
    a.loop = loop;
    anim.AddAnimation(std::move(a));
}
} // namespace

void GenieOrb::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        auto& orb = root.AddComponent<GenieOrb>();
        auto& collider = root.AddComponent<engine::CircleCollider>();
        collider.SetRadius(10.0f);
        collider.SetTrigger(true);
        auto& hittable = root.AddComponent<Destructible>();
        GenieOrb* self = &orb;
        hittable.m_OnHitEvent.Add([self](const Destructible::HitData& data) { self->OnHit(data); });
        // The picture is a child, so its animation and shake are kept apart from the root, whose
        // position OnFixedUpdate writes.
        engine::SceneObject& picture = root.CreateChild("picture");
        picture.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
        auto& anim = picture.AddComponent<Animated>();
        AddAnim(anim, "idle", true);
        AddAnim(anim, "flying crack 1", true);
        AddAnim(anim, "flying crack 2", true);
        picture.AddComponent<Shake>();
        orb.m_SpriteObject = &picture;
    });
}

GenieOrb* GenieOrb::Create()
{
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
    const float height = camera ? camera->HEIGHT : 0.0f;
    const float x = c.x + engine::Random::Range(-kSpawnHalfWidth, kSpawnHalfWidth);
    engine::SceneObject* made = engine::Templates::TryInstantiate(kTemplateName, {x, c.y + height + kSpawnAbove, 0.0f});
    GenieOrb* orb = made ? made->GetComponent<GenieOrb>() : nullptr;
    if (!orb) return nullptr;
    // Centre of the sway. The x of each step is computed from it rather than added to the last x,
    // so the swing cannot drift sideways.
    orb->m_BaseX = x;
    AnyOrbIsPresent = true;
    return orb;
}

void GenieOrb::OnFixedUpdate()
{
    if (m_Deactivated) return;
    // Zero means free to fall. HitGlass sets the timer to 1, it counts up to kHangSteps and drops
    // back to 0, and movement resumes in that same step.
    if (m_HitTimer > 0) {
        if (++m_HitTimer >= kHangSteps) m_HitTimer = 0;
    }
    if (m_HitTimer == 0) {
        // Closes a fixed fraction of the gap to the target speed each step, so after a hit has
        // zeroed the speed the orb picks up again gradually.
        m_CurrentSpeed += (m_TargetSpeed - m_CurrentSpeed) / kEase;
        engine::Vec3 p = GetObject().Position();
        p.y -= m_CurrentSpeed;
        ++m_WobbleTimer;
        // The timer divided by the period is in radians, so a full swing takes about 6.28 times
        // kWobblePeriod steps. The timer stands still during a hang, and the sway goes on from
        // where it stopped.
        p.x = m_BaseX + kWobble * std::sin(static_cast<float>(m_WobbleTimer) / kWobblePeriod);
        GetObject().SetPosition(p);
    }
    const StageController* stage = StageController::Instance();
    if (!stage) return;
    if (stage->IsObjectOffscreen(GetObject(), kOffscreenMargin)) {
        // The steps must be consecutive, since coming back into view resets the count. This grace
        // time also lets an orb that starts above the screen fall into it.
        if (++m_OffscreenTimer > kOffscreenSteps) {
            RemoveObject();
            // Leaves before the far check below, which could otherwise remove the same orb twice
            // in one step.
            return;
        }
    } else {
        m_OffscreenTimer = 0;
    }
    // Past the wider margin the orb goes at once, without waiting for the count.
    if (stage->IsObjectOffscreen(GetObject(), kFarOffscreenMargin)) RemoveObject();
}

void GenieOrb::OnHit(const Destructible::HitData& data)
{
    engine::SceneObject* by = data.hitObject;
    // Objects with this tag neither crack the orb nor pay out its health.
    if (by && by->CompareTag("kill all")) return;
    bool breaksAtOnce = false;
    if (by) {
        if (const DoDamage* damage = by->GetComponent<DoDamage>(); damage && damage->m_RelicId == "WAR_HORN") breaksAtOnce = true;
        if (ItemsGearLink::Genie().belongsToFishingRod(*by)) breaksAtOnce = true;
    }
    // Counting from 0, the first hit plays "flying crack 1", the second "flying crack 2", and the
    // third finds 2 here and breaks the glass. The horn and the fishing rod skip straight to the
    // break from any state.
    const int before = m_BreakState;
    ++m_BreakState;
    if (breaksAtOnce || before == 2) {
        BreakGlass();
    } else {
        HitGlass(m_BreakState);
    }
}

void GenieOrb::HitGlass(int breakState)
{
    if (m_SpriteObject) {
        if (auto* anim = m_SpriteObject->GetComponent<Animated>()) anim->PlayAnimation("flying crack " + std::to_string(breakState));
        if (auto* shake = m_SpriteObject->GetComponent<Shake>()) shake->StartShake(2.0f, 5.0f, false, 1.3f, 0.87f);
    }
    // Stops the fall and starts the hang that OnFixedUpdate counts down.
    m_CurrentSpeed = 0.0f;
    m_HitTimer = 1;
    Sound("capsule_glass_hit", 0.8f, 0, 120);
}

void GenieOrb::BreakGlass()
{
    // Paid while the orb still exists, because the reward starts from its position.
    GiveHealth();
    const engine::Vec3 p = GetObject().Position();
    ObjectPool* pool = ObjectPool::Instance();
    for (int i = 0; i < 6; ++i) {
        // Variant, offset, then velocity: five draws a shard on the run's generator.
        const int variant = engine::Random::Range(0, 2);
        const float dx = engine::Random::Range(-16.0f, 16.0f);
        const float dy = engine::Random::Range(-16.0f, 16.0f);
        const float vx = engine::Random::Range(-50.0f, 50.0f);
        const float vy = engine::Random::Range(90.0f, 250.0f);
        const engine::Vec3 at{p.x + dx, p.y + dy, p.z};
        const engine::Vec2 velocity{vx, vy};
        // Checked only after the draws, so a missing pool or shard variant does not change how far
        // the generator advances: 6 shards take 30 draws either way.
        if (!pool || !pool->objNames.count("glass shards" + std::to_string(variant))) continue;
        if (engine::SceneObject* shard = pool->Create("glass shards", variant, at)) {
            if (auto* body = shard->GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
        }
    }
    Sound("capsule_glass_destroy", 0.9f, 8, 0);
    RemoveObject();
}

void GenieOrb::GiveHealth()
{
    // Counted for every broken orb, before it is known which reward follows or whether there is a
    // hero.
    if (DigResults* stats = DigResults::Instance()) stats->OnFoodHealthEaten(1);
    const float f = DifficultySettings::GetValue(DifficultySettings::ID::RIDUR_CAPSULE_HEALTH);
    const IItemsCanvas* canvas = ItemsCanvasLink::Current();
    const engine::Vec3 from = CameraRelative(GetObject().Position());
    if (canvas && canvas->IsSpecialFoodActive(kBeetleShells)) {
        // Rounded down: a product of 2.7 gives 2, and 0.9 gives none. The branch returns even
        // then, so this special food replaces the healing rather than adding to it.
        const int n = static_cast<int>(std::floor(f * kShields));
        if (n > 0) RidurCapsule::GiveBeetleVeravas(from, n);
        return;
    }
    Player* hero = StageController::CurrentHero();
    if (!hero) return;
    // Half pips, to the nearest whole number with halves to even.
    hero->ChangeHealth(static_cast<int>(std::nearbyint(f * kHealth)), false, true, true, false, false);
    IHealthBarLink* link = HealthBarLink::Current();
    // The health has already changed; the bar only shows it, so a missing link or bar costs
    // nothing but the animation.
    if (HealthBar* bar = link ? link->PlayerHealthBar() : nullptr) bar->StartAddingSequence(from, -1, -1, nullptr, nullptr, false);
}

void GenieOrb::RemoveObject() { engine::Destroy(&GetObject()); }

// Placed here rather than in RemoveObject so that the flag also drops when something else destroys
// the orb.
void GenieOrb::OnDestroy() { AnyOrbIsPresent = false; }
