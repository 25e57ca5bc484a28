/*
 * Moves the two hostile hats on the fixed step and swaps either for a friendly one when the shovel
 * strikes it. Contacts only set flags; a later FixedStep reads them and destroys the object, so
 * removal has one place per hat. The friendly hat is the exception: it is launched straight from
 * the trigger callback. The boomerang needs FireAcross before its first step and the diagonal hat
 * needs m_MushroomZirove, because a hat that finds no active boss removes itself.
 */
#include "bosses/mushroom/MushroomBossHats.hpp"

#include <cmath>

#include "bosses/mushroom/MushroomBoss.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/BounceAround.hpp"
#include "enemies/framework/Projectile.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/BouncyMushroom.hpp"

namespace {

// The room the thing was made in, else the stage's current one.
Level* HatLevel(const engine::SceneObject* object = nullptr)
{
    if (Level* own = object ? object->GetComponentInParent<Level>() : nullptr) return own;
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

float HatStepLength() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

void HatSparkle(engine::Vec3 at) { ObjectPool::CreateIfPooled("mk sparkle", 0, at); }

} // namespace

namespace MushroomBossHatParts {

// Attacks are told apart by object name alone, so renaming a shovel attack object silently stops
// it from striking hats and spores. The side attack matches by prefix, which lets suffixed
// variants through; the other three must match exactly.
bool IsShovelAttack(std::string_view name)
{
    return name.starts_with("vazovi side attack") || name == "vazovi down attack" || name == "vazovi air attack" ||
           name == "vazovi air attack side";
}

void LaunchFriendlyHat(engine::SceneObject& from, bool stuckInDirtFix)
{
    Level* level = HatLevel(&from);
    // The hat becomes a child of the level when there is one, and gets no parent otherwise.
    engine::SceneObject* hat =
        engine::Templates::TryInstantiate(kFriendlyHatTemplate, from.Position(), level ? level->GetObjectPtr() : nullptr);
    if (!hat) return;
    hat->SetPosition(from.Position());
    Player* hero = StageController::CurrentHero();
    // Without a hero this is false, so the hat flies left as if he stood on the right.
    const bool heroLeft = hero && hero->GetObject().Position().x < from.Position().x;
    if (BounceAround* bounce = hat->GetComponent<BounceAround>()) {
        bounce->m_CurrentLevel = level;
        bounce->m_DoStuckInDirtFix = stuckInDirtFix;
    }
    // The velocity goes in before StartBouncing, and the whack comes last, on a hat already in
    // motion.
    if (auto* body = hat->GetComponent<engine::Rigidbody>()) body->SetVelocity({heroLeft ? 270.0f : -270.0f, 320.0f});
    if (BounceAround* bounce = hat->GetComponent<BounceAround>()) bounce->StartBouncing();
    if (Projectile* projectile = hat->GetComponent<Projectile>()) projectile->GetWhacked(from.Position(), true, true, nullptr);
}

void Debris(engine::SceneObject& from)
{
    engine::SceneObject* debris = ObjectPool::CreateIfPooled(kDebrisPool, 0, from.Position());
    if (!debris) return;
    // A hat facing left has x scale -1, so its debris drifts at -50; at scale 1 it drifts at 50.
    // Both are thrown up at 280.
    const float sx = from.LocalScale().x;
    debris->SetLocalScale(from.LocalScale());
    if (auto* body = debris->GetComponent<engine::Rigidbody>()) body->SetVelocity({sx * 50.0f, 280.0f});
}

} // namespace MushroomBossHatParts

// The boomerang hat.

void MushroomBossOddJobProjectile::OnEnable()
{
    if (m_Body) m_Body->SetKinematic(false);
    // The springy top starts off and FixedStep turns it on, so a hero close to the throw is not
    // bounced at once.
    if (m_Bouncy) m_Bouncy->SetEnabled(false);
}

// Resets the whole flight state, so speed, distance and direction always start from the current
// position. The hero's x is read once here; the hat does not home in on him afterwards.
bool MushroomBossOddJobProjectile::FireAcross(engine::SceneObject& boss)
{
    m_BossTransform = &boss;
    m_StartPos = GetObject().Position();
    Player* hero = StageController::CurrentHero();
    // With no hero the hat aims 128 to the right.
    const float heroX = hero ? hero->GetObject().Position().x : m_StartPos.x + 128.0f;
    m_DirX = heroX > m_StartPos.x ? 1 : -1;
    // Signed, unlike the speed: from x 300 to a hero at 100 it is -200 with m_DirX -1. FixedStep
    // compares absolute values for that reason.
    m_TargetDist = heroX - m_StartPos.x;
    m_DistTravelled = 0.0f;
    m_Return = false;
    m_DirSpeed = m_MaxSpeed;
    if (m_Body) m_Body->SetVelocity({m_DirSpeed * static_cast<float>(m_DirX), 0.0f});
    if (m_Anim) m_Anim->PlayAnimation("idle", true);
    return m_DirX == 1;
}

void MushroomBossOddJobProjectile::PlayerBounce()
{
    if (m_Anim) m_Anim->PlayAnimation("boing", true);
    SoundManager::Play("mushroom_bounce", 0.5f);
}

void MushroomBossOddJobProjectile::FixedStep()
{
    if (m_IsDestroyed) return;
    // The counter is compared before it is raised, so the top comes on in the third step.
    if (m_Counter++ == 2 && m_Bouncy) m_Bouncy->SetEnabled(true);
    if (m_Anim && m_Anim->GetCurrentAnimation() == "idle" && m_Counter % 20 == 0) SoundManager::PlayNoGap("mk_throw", 0.7f);
    engine::SceneObject* boss = m_BossTransform.Get();
    // A hit flagged by the trigger callback is carried out here, as is the loss of the boss.
    if (!boss || !boss->ActiveInHierarchy() || m_HitSoDestroy) {
        Kill();
        return;
    }
    const engine::Vec3 p = GetObject().Position();
    if (m_PausedTime > 0.0f) {
        m_PausedTime -= HatStepLength();
    } else {
        m_DistTravelled = p.x - m_StartPos.x;
        // Speed changes only in the outer part of the path. For a target 200 away that begins past
        // 168; on the way home the hat keeps its last speed once it is inside that mark. A target
        // nearer than 32 makes the limit negative, so braking starts at once.
        if (std::fabs(m_DistTravelled) > std::fabs(m_TargetDist) - 32.0f) {
            if (m_Return) {
                // The speed is negative by now, so this grows it: -1 becomes -2.09, then about
                // -3.28.
                m_DirSpeed = m_DirSpeed * 1.09f - 1.0f;
            } else if (m_DirSpeed > 0.0f) {
                // From 250 the speed goes to 224, then 200.6, and so on. The constant 1 is what
                // carries it below zero; the factor alone would never get there.
                m_DirSpeed = m_DirSpeed * 0.9f - 1.0f;
                if (m_DirSpeed < 0.0f) {
                    m_Return = true;
                    m_PausedTime = m_ManualExtendedPause;
                    if (m_Body) m_Body->SetVelocity({});
                    return;
                }
            }
        }
        if (m_Body) m_Body->SetVelocity({m_DirSpeed * static_cast<float>(m_DirX), 0.0f});
        if (m_Counter % 4 == 0) HatSparkle({p.x + engine::Random::Range(-16.0f, 16.0f), p.y + engine::Random::Range(-16.0f, 16.0f), p.z});
    }
    Level* level = HatLevel(&GetObject());
    if (!m_Return) {
        const TileGrid* grid = level ? level->m_TileGrid : nullptr;
        const engine::Vec3 local = GetObject().LocalPosition();
        // Probes 18 ahead of the centre. Local x 100 flying right gives 118 / 16 = block 7, which
        // is tile 14, since a block is two tiles wide. Local y falls downward while rows count up,
        // hence the minus sign.
        const int bx = static_cast<int>(local.x + 18.0f * static_cast<float>(m_DirX)) / 16;
        const int by = static_cast<int>(-local.y) / 16;
        if (grid && grid->IsSolidTile(2 * bx, 2 * by)) HitWall();
        // Digging follows the wall test, so the wall is looked up before this step's dig. It stops
        // once m_Return is set, and the way back leaves the ground alone.
        if (Vazovi* shovel = Vazovi::Instance(); shovel && level) shovel->Dig(p, level, 4.0f, false, false, 0);
    } else {
        // Either mark will do: the throwing point, or the boss's present x if it has moved. The
        // test also runs during the pause.
        const bool home = std::fabs(m_DistTravelled) < 8.0f || std::fabs(boss->Position().x - p.x) < 8.0f;
        if (home) Kill();
    }
}

void MushroomBossOddJobProjectile::HitWall()
{
    if (m_Anim) m_Anim->PlayAnimation("boing", true);
    m_Return = true;
    // A wall holds the hat twice as long as a normal turn.
    m_PausedTime = 2.0f * m_ManualExtendedPause;
    m_DirSpeed = static_cast<float>(-m_DirX);
    if (m_Body) m_Body->SetVelocity({});
    // Pulls the target 42 back towards the start, so the return speeds up over a longer stretch:
    // 200 becomes 158, and -100 becomes -58.
    m_TargetDist = m_DistTravelled - 42.0f > 0.0f ? m_DistTravelled - 42.0f : m_DistTravelled + 42.0f;
}

void MushroomBossOddJobProjectile::OnTriggerEnter(engine::Collider& other)
{
    engine::SceneObject& o = other.GetObject();
    if (o.CompareTag("kill all")) m_HitSoDestroy = true;
    if (o.CompareTag("Player") && !m_HitByVazovi) m_HitSoDestroy = true;
    // m_HitByVazovi lets one swing launch one friendly hat, even if several attack colliders touch
    // the hat.
    if (!m_HitByVazovi && MushroomBossHatParts::IsShovelAttack(o.Name())) {
        m_HitByVazovi = true;
        m_HitSoDestroy = true;
        MushroomBossHatParts::LaunchFriendlyHat(GetObject(), true);
    }
}

void MushroomBossOddJobProjectile::Kill()
{
    if (m_IsDestroyed) return;
    m_IsDestroyed = true;
    engine::SceneObject* boss = m_BossTransform.Get();
    // A shovel hit leaves no debris, because the friendly hat takes this one's place.
    if (m_HitSoDestroy && !m_HitByVazovi) MushroomBossHatParts::Debris(GetObject());
    // The boss hears of the hat's return only if nothing struck it.
    if (boss && !m_HitSoDestroy) {
        if (MushroomBoss* owner = boss->GetComponent<MushroomBoss>()) owner->OddJobHatReturned();
    }
    engine::Destroy(&GetObject());
}

// The diagonal hat.

void MushroomBossProjectile::OnEnable()
{
    m_IsDestroyed = false;
    if (m_Body) m_Body->SetKinematic(false);
}

void MushroomBossProjectile::FireDiagonal(int dirX)
{
    if (BounceAround* bounce = GetObject().GetComponent<BounceAround>()) {
        // Level, speed and velocity are all in place before StartBouncing is called.
        bounce->m_CurrentLevel = HatLevel(&GetObject());
        bounce->m_Speed = 340.0f;
    }
    if (m_Body) m_Body->SetVelocity({300.0f * static_cast<float>(dirX), 275.0f});
    if (BounceAround* bounce = GetObject().GetComponent<BounceAround>()) bounce->StartBouncing();
}

void MushroomBossProjectile::FixedStep()
{
    if (m_IsDestroyed) return;
    ++timer;
    const engine::Vec3 p = GetObject().Position();
    if (timer % 3 == 0 && m_Body) {
        const engine::Vec2 v = m_Body->Velocity();
        const float len = std::sqrt(v.x * v.x + v.y * v.y);
        // A hat at rest has no direction; the zero vector avoids a division by zero and leaves
        // only the random scatter. Otherwise the sparkles trail 8 behind the flight.
        const engine::Vec2 unit = len > 0.0f ? engine::Vec2{v.x / len, v.y / len} : engine::Vec2{};
        for (int i = 0; i < 2; ++i) {
            HatSparkle({p.x - (8.0f * unit.x + engine::Random::Range(-16.0f, 16.0f)),
                     p.y - (8.0f * unit.y + engine::Random::Range(-16.0f, 16.0f)), p.z});
        }
    }
    engine::SceneObject* boss = m_MushroomZirove.Get();
    if (!m_ShouldBeDestroyed && (!boss || !boss->ActiveInHierarchy())) Mark(true);
    // With the default 120 the hat breaks on step 121, if nothing broke it sooner.
    if (timer > m_LifeTime) Mark(!m_ShouldBeDestroyed);
    if (m_ShouldBeDestroyed) {
        m_IsDestroyed = true;
        engine::Destroy(&GetObject());
    }
}

// The first call decides about debris; later ones cannot add a second piece. Destruction itself
// waits for FixedStep.
void MushroomBossProjectile::Mark(bool debris)
{
    if (debris && !m_ShouldBeDestroyed) MushroomBossHatParts::Debris(GetObject());
    m_ShouldBeDestroyed = true;
}

void MushroomBossProjectile::OnCollisionEnter(const engine::Collision& c)
{
    if (c.object && c.object->CompareTag("Player")) Mark(true);
}

void MushroomBossProjectile::OnTriggerEnter(engine::Collider& other)
{
    engine::SceneObject& o = other.GetObject();
    if (o.CompareTag("Player") || o.CompareTag("kill all")) Mark(true);
    if (!m_HitByVazovi && MushroomBossHatParts::IsShovelAttack(o.Name())) {
        m_HitByVazovi = true;
        // Marked without debris before the launch, so a later contact in the same step cannot drop
        // any.
        Mark(false);
        MushroomBossHatParts::LaunchFriendlyHat(GetObject(), false);
    }
}
