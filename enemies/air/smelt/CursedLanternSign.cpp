/*
 * Runs a stationary shooter and its projectile, both counted in game seconds on rendered frames.
 * Each frame the sign's Tick tests the hero's position and the state of the stage, then either
 * advances one timer or puts it back to its waiting value; when the timer fills, Shoot creates a
 * projectile from a template and gives it a direction. From then on the projectile moves and
 * removes itself without the sign. The builders at the end assemble both templates, and ArmSign
 * adds the same shooting parts to an object that already exists.
 */
#include "enemies/air/smelt/CursedLanternSign.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

// Falls back to the sign's own position when no muzzle child has been assigned.
engine::Vec3 CursedLanternSign::ShootingPoint() const
{
    return shootingPoint ? shootingPoint->Position() : GetObject().Position();
}

void CursedLanternSign::OnUpdate() { Tick(static_cast<float>(engine::Time::DeltaTime())); }

void CursedLanternSign::Tick(float seconds)
{
    const StageController* stage = StageController::Instance();
    const Player* hero = StageController::CurrentHero();
    const engine::Vec3 from = ShootingPoint();
    inRange = false;
    if (hero) {
        const engine::Vec3 h = hero->GetObject().Position();
        // The outer limits form a box, but the inner one is a straight-line distance. With the
        // defaults, a hero 100 across and 20 down is in range (distance about 102), while one 20
        // across and 20 down is too close (about 28, under 32).
        inRange = std::fabs(h.y - from.y) < verticalRange && std::fabs(h.x - from.x) < horizontalRange &&
                  (h - from).Length() > kTooCloseDistance;
    }
    const bool sideRoom = stage && stage->m_CurrentLevel && stage->m_CurrentLevel->m_IsSideRoom;
    const bool panning = stage && stage->m_Camera && stage->m_Camera->Panning();
    // A side room or a panning camera doesn't merely hold fire: it leads to the else branch below,
    // so the countdown starts afresh afterwards.
    canShoot = stage && !sideRoom && !panning;
    if (inRange && canShoot) {
        timer += seconds;
        engine::Log::Debug("timer: " + std::to_string(timer));
        if (timer >= shootingFrequency) Shoot();
    } else {
        // Waiting value that leaves exactly the initial delay to run. With a frequency of 3 and a
        // delay of 1 the timer rests at 2, so the first shot comes 1 second after the hero enters.
        // Leaving the range, or stepping too close, discards the progress made.
        timer = shootingFrequency - initialShootingDelay;
    }
}

void CursedLanternSign::Shoot()
{
    // Starting from 0 and not from the waiting value makes later shots wait the full
    // shootingFrequency.
    timer = 0.0f;
    ++shotsTaken;
    SoundManager::Play(kShootSound, 0.7f);
    if (telegraphVFX) telegraphVFX->PlayAnimation("tel_vfx", true);
    const Player* hero = StageController::CurrentHero();
    const engine::Vec3 at = GetObject().Position();
    // Aims kHeroAimLift above the hero's position. With no hero the vector stays zero.
    const engine::Vec3 d = hero ? hero->GetObject().Position() + engine::Vec3{0.0f, kHeroAimLift, 0.0f} - at : engine::Vec3{};
    const float length = d.Length();
    // Scaled to length 1 so that speed alone sets the pace: an offset of 60 across and 80 up
    // becomes (0.6, 0.8). The length check avoids dividing by zero.
    const engine::Vec3 direction = length > 0.00001f ? engine::Vec3{d.x / length, d.y / length, 0.0f} : engine::Vec3{};
    const engine::Vec3 from = ShootingPoint();
    engine::SceneObject* shot = engine::Templates::TryInstantiate(projectile, engine::Vec3{from.x, from.y, 0.0f});
    // The sound, the flash and the timer restart have already happened, so a failed creation still
    // costs the sign its turn.
    if (!shot) return;
    if (CursedLanternSignProjectile* p = shot->GetComponent<CursedLanternSignProjectile>()) {
        p->dir = direction;
    } else {
        engine::Log::Error(GetObject().Name() + ": template \"" + projectile + "\" has no CursedLanternSignProjectile");
    }
}

void CursedLanternSignProjectile::OnUpdate() { Tick(static_cast<float>(engine::Time::DeltaTime())); }

void CursedLanternSignProjectile::Tick(float seconds)
{
    // At the default speed of 16 and lifetime of 12 seconds a shot covers at most about 192 units.
    // Without a stage only the lifetime ends it.
    GetObject().SetPosition(GetObject().Position() + dir * (speed * seconds));
    age += seconds;
    const StageController* stage = StageController::Instance();
    if (age >= lifetime || (stage && stage->IsObjectOffscreen(GetObject(), kOffscreenMargin))) engine::Destroy(&GetObject());
}

namespace {
// Shared by the template and ArmSign, so it adds only the shooting parts and leaves the sign's own
// picture to the caller.
void AddLanternSignParts(engine::SceneObject& root, const engine::Value& v)
{
    engine::SceneObject& point = root.CreateChild("shooting point");
    point.SetLocalPosition(engine::Vec3{v["shootX"].AsFloat(0.0f), v["shootY"].AsFloat(20.0f), 0.0f});
    engine::SceneObject& flash = point.CreateChild("telegraph");
    Animated& flashAnim = flash.AddComponent<Animated>();
    flashAnim.AddAnimationFromLibrary("cursed lantern sign tel_vfx").name = "tel_vfx";
    flash.AddComponent<engine::SpriteRenderer>();
    CursedLanternSign& sign = root.AddComponent<CursedLanternSign>();
    // Passing the current member as the fallback keeps the header's default when the template has
    // no such value.
    sign.initialShootingDelay = v["initialShootingDelay"].AsFloat(sign.initialShootingDelay);
    sign.shootingFrequency = v["shootingFrequency"].AsFloat(sign.shootingFrequency);
    sign.verticalRange = v["verticalRange"].AsFloat(sign.verticalRange);
    sign.horizontalRange = v["horizontalRange"].AsFloat(sign.horizontalRange);
    // Must follow the reads above, because the waiting value depends on both of them.
    sign.timer = sign.shootingFrequency - sign.initialShootingDelay;
    sign.shootingPoint = &point;
    sign.telegraphVFX = &flashAnim;
}

void BuildLanternSign(engine::SceneObject& root, const engine::Value& v)
{
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("cursed lantern sign idle").name = "idle";
    root.AddComponent<engine::SpriteRenderer>();
    AddLanternSignParts(root, v);
}

void BuildLanternProjectile(engine::SceneObject& root, const engine::Value& v)
{
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("cursed lantern projectile").name = "idle";
    root.AddComponent<engine::SpriteRenderer>();
    root.SetTag(std::string(StageController::KILL_PLAYER));
    // Dynamic without gravity, moved by hand: touches need one dynamic body.
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(0.0f);
    body.SetFreezeRotation(true);
    auto& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v["radius"].AsFloat(4.0f));
    circle.SetTrigger(true);
    root.AddComponent<DoDamage>().m_DamagePoints = v["damage"].AsInt(1);
    CursedLanternSignProjectile& shot = root.AddComponent<CursedLanternSignProjectile>();
    shot.speed = v["speed"].AsFloat(shot.speed);
    shot.lifetime = v["lifetime"].AsFloat(shot.lifetime);
}
} // namespace

void CursedLanternSign::RegisterTemplates()
{
    // Shoot finds the projectile by this second name, through the default of its projectile field,
    // and expects the component that BuildLanternProjectile adds.
    engine::Templates::Register(std::string(kTemplate), BuildLanternSign);
    engine::Templates::Register(std::string(kProjectileTemplate), BuildLanternProjectile);
}

void CursedLanternSign::ArmSign(engine::SceneObject& sign)
{
    // Arming twice would add a second component with its own timer, and the sign would fire
    // double.
    if (sign.GetComponent<CursedLanternSign>()) return;
    AddLanternSignParts(sign, engine::Templates::Values(kTemplate));
}
