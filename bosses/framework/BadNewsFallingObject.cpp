/*
 * Drops an object that hurts the first boss it touches, once, and then tumbles away. OnEnable
 * picks a side at random, and that choice sets the starting tilt, the mirroring of the picture and
 * the direction of the later bounce. OnTriggerEnter does all the work of the strike and sets
 * hasHitBoss last; that flag blocks further strikes and lets OnFixedUpdate start turning the
 * picture. The template wires the body, the picture and the off-screen remover, but leaves the
 * room reference empty.
 */
#include "bosses/framework/BadNewsFallingObject.hpp"

#include "bosses/framework/DefeatBranchLinks.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/framework/BossRoomEvents.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {
// World gravity is 9.81 units/s²: the object falls as the bombs and the enemies' pieces do, so it
// reaches the boss from above the view within the room's short wait.
constexpr float kGravityScale = 60.0f;
} // namespace

// Offsets are added to the boss's centre, which for most bosses means placing the stars above it.
// A boss not listed, or a strike with no room found, gets the long stars right on the centre.
BadNewsFallingObject::Stars BadNewsFallingObject::StarsFor(BossId::BOSS boss)
{
    using BOSS = BossId::BOSS;
    switch (boss) {
    case BOSS::SPORE_ZIROVE: return {"stun stars", {0.0f, 16.0f}};
    case BOSS::TINKER_ZIROVE: return {"stun stars", {8.0f, 0.0f}};
    case BOSS::AQUA_MOLE_ZIROVE: return {"stun stars", {0.0f, 24.0f}};
    case BOSS::HIVE_ZIROVE:
    case BOSS::SCRAP_ZIROVE: return {"stun stars short", {0.0f, 16.0f}};
    case BOSS::ZORID_OZAVUV: return {"stun stars short", {0.0f, 40.0f}};
    case BOSS::ENCHANTRESS: return {"stun stars short", {0.0f, 20.0f}};
    case BOSS::BLACK_ZIROVE: return {"stun stars short", {0.0f, 8.0f}, true};
    case BOSS::GENIE: return {"stun stars short", {-16.0f, 40.0f}};
    default: return {"stun stars", {0.0f, 0.0f}};
    }
}

void BadNewsFallingObject::OnEnable()
{
    left = engine::Random::Range(0, 2) == 0;
    currentRotation = left ? 15.0f : -15.0f;
    // Twice as far to the other side: a tilt of 15 turns to -30, and -15 to 30.
    targetRotation = -2.0f * currentRotation;
    if (engine::SceneObject* picture = sprite.Get()) {
        engine::Vec3 scale = picture->LocalScale();
        scale.x *= left ? 1.0f : -1.0f;
        picture->SetLocalScale(scale);
        picture->SetLocalRotation(currentRotation);
    }
}

void BadNewsFallingObject::OnTriggerEnter(engine::Collider& other)
{
    // Other colliders, and the boss itself after the first strike, are ignored, so the damage is
    // taken once even if the object crosses several of the boss's colliders.
    if (hasHitBoss) return;
    Enemy* boss = other.GetObject().GetComponentInParent<Enemy>();
    if (!boss || !boss->m_IsBoss) return;
    boss->m_Health -= kDamage;   // straight off its health: no hit handling, no death check
    boss->StartHitFlash();
    BossRoomEvents* room = bossRoomEvents.Get();
    // A room set from outside wins; otherwise it is looked for from the boss upward. It may still
    // be null, so each later use checks it.
    if (!room) room = boss->GetObject().GetComponentInParent<BossRoomEvents>();
    const Stars stars = StarsFor(room ? room->GetBossID() : BossId::BOSS::NONE);
    const engine::Vec3 at = boss->GetObject().Position();
    const engine::Vec2 centre = boss->m_CenterOffset;
    // With the boss at x 100 and a centre offset of 4, an x offset of 8 puts the stars at 112,
    // while ownX keeps them at 100. The y always includes the centre and the offset.
    const float x = stars.ownX ? at.x : at.x + centre.x + stars.offset.x;
    const float y = at.y + centre.y + stars.offset.y;
    ObjectPool::CreateIfPooled(stars.pooled, 0, {x, y, at.z});
    // The genie is told of the damage through a link, with the same amount that was just taken
    // from its health.
    if (room && room->GetBossID() == BossId::BOSS::GENIE) DefeatBranchLinks::Get().genieHitByBadNews(static_cast<float>(kDamage));
    boss->UpdateBossHealthBar();   // the bar follows the health at once
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(12.0f, 12.0f, 1.3f, 0.82f, 1.0f);
    SoundManager::Play("enemy_hit", 0.7f);
    SoundManager::Stop("fall short");
    const engine::Vec3 here = GetObject().Position();
    ObjectPool::CreateIfPooled("smack short", 0, {here.x + engine::Random::Range(-4.0f, 4.0f), here.y - 12.0f, here.z});
    // Replaces the falling speed with a kick upward and to the chosen side; gravity then brings
    // the object down again.
    if (engine::Rigidbody* b = body.Get()) b->SetVelocity({left ? -60.0f : 60.0f, 260.0f});
    // The remover stays off during the fall because the object starts above the view; from here on
    // it may leave the screen for good.
    if (RemoveOutOfScreen* remove = removeOutOfScreen.Get()) remove->SetEnabled(true);
    if (room) room->BadNewsHasHitBoss = true;
    hasHitBoss = true;
}

void BadNewsFallingObject::OnFixedUpdate()
{
    if (!hasHitBoss) return;
    const float step = kSpinDegreesPerSecond * static_cast<float>(engine::Time::FixedDeltaTime());
    const float remaining = targetRotation - currentRotation;
    // Lands exactly on the target once the rest is no more than one step, so the picture does not
    // swing back and forth around it. The whole turn is 45 degrees, which takes about a second at
    // this rate.
    currentRotation = std::fabs(remaining) <= step ? targetRotation : currentRotation + std::copysign(step, remaining);
    if (engine::SceneObject* picture = sprite.Get()) picture->SetLocalRotation(currentRotation);
}

void BadNewsFallingObject::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        engine::Rigidbody& rb = root.AddComponent<engine::Rigidbody>();
        // The data may override the gravity, radius, sprite and sorting order; the values here are
        // the fallbacks.
        rb.SetGravityScale(v["gravityScale"].AsFloat(kGravityScale));
        engine::CircleCollider& trigger = root.AddComponent<engine::CircleCollider>();
        trigger.SetRadius(v["radius"].AsFloat(10.0f));
        trigger.SetTrigger(true);
        engine::SceneObject& picture = root.CreateChild("sprite");
        engine::SpriteRenderer& renderer = picture.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get(v["sprite"].AsString("bosses/bad news falling object"), engine::PlaceholderDesc{}));
        renderer.SetSortingOrder(v["sortingOrder"].AsInt(80));
        RemoveOutOfScreen& remove = root.AddComponent<RemoveOutOfScreen>();
        remove.SetEnabled(false);
        BadNewsFallingObject& object = root.AddComponent<BadNewsFallingObject>();
        object.body = &rb;
        object.removeOutOfScreen = &remove;
        object.sprite = &picture;
    });
}
