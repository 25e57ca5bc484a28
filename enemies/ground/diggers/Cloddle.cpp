/*
 * Walks an enemy along the floor by setting its position each fixed step, and turns a killing side
 * hit into a short flight before the real death. PhysicsUpdate tries its cases in order, and each
 * ends the step: electrocuted, flung, falling, out of the reacting zone, then walking. Die and
 * OnElectrocute steer it from outside through the animator, one by the HURT state and the other by
 * the name of the current animation. Deactivate and Reactivate switch the body between kinematic
 * and dynamic.
 */
#include "enemies/ground/diggers/Cloddle.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kAlwaysAwake = 1000.0f;
constexpr int kFlungSteps = 4;          // a flung cloddle dies on its first grounded step after these
constexpr float kFlingAway = 70.0f;
constexpr float kFlingAwaySmall = 40.0f;
constexpr float kFlingUp = 220.0f;
constexpr float kWallProbe = 2.0f;
constexpr float kViewEdge = 8.0f;
} // namespace

void Cloddle::OnStart()
{
    // In side rooms and rooms entered from the side it is always awake.
    Level* level = m_Enemy ? m_Enemy->m_Level : nullptr;
    if (level && (level->m_IsSideRoom || (level->m_Entrance && (level->HasLeftEntrance() || level->HasRightEntrance())))) {
        // m_Enemy needs no check here, since a non-null level can only have come from it.
        m_Enemy->m_ReactTopDist = m_Enemy->m_ReactBottomDist = kAlwaysAwake;
        m_Enemy->m_ReactFrontDist = m_Enemy->m_ReactBackDist = kAlwaysAwake;
    }
}

// Without a detector it counts as standing, so it still walks, and a flung one still dies once its
// steps are over.
bool Cloddle::Grounded()
{
    if (!m_GroundDetection) return true;
    return m_GroundDetection->UpdateGrounded();
}

bool Cloddle::WallAhead() const
{
    engine::World* world = engine::World::Current();
    if (!world || !m_GroundDetection || !m_Enemy) return false;
    const engine::Vec3 p = GetObject().Position();
    // Mirrors the probe with the facing: at (100, 20) the default point gives (109, 26) going
    // right and (91, 26) going left.
    const engine::Vec2 at{p.x + (m_Enemy->m_GoingRight ? m_WallPoint.x : -m_WallPoint.x), p.y + m_WallPoint.y};
    engine::Collider* found[3] = {};
    const int n = engine::Physics::Of(*world).OverlapCircle(at, kWallProbe, engine::QueryFilter{m_GroundDetection->m_GroundLayer, true},
                                                            std::span<engine::Collider*>(found, 3));
    for (int i = 0; i < n; ++i) {
        if (!found[i]->IsTrigger()) return true;
    }
    return false;
}

void Cloddle::PhysicsUpdate()
{
    if (!m_Enemy || !m_Enemy->m_Anim) return;
    Animated& anim = *m_Enemy->m_Anim;
    // Holds everything below, the flung death included, for as long as this animation is the
    // current one.
    if (anim.GetCurrentAnimation() == "electrocute") return;
    engine::Rigidbody* body = m_Enemy->m_Body;
    if (anim.IsState(HURT)) {
        // The first steps are skipped because it may still touch the floor it was flung from. No
        // player is passed as the cause, so Die below returns early and does not fling it a second
        // time.
        if (anim.GetStateTimer(HURT) > kFlungSteps && Grounded()) m_Enemy->Die(false, nullptr, nullptr, true);
        return;
    }
    if (!Grounded()) {
        // Drops straight down: the sideways speed is cleared and the fall speed kept.
        if (body) body->SetVelocity({0.0f, body->Velocity().y});
        anim.PlayAnimation("falling");
        return;
    }
    if (!m_Enemy->m_WithinReactingZone) return;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 next{p.x + (m_Enemy->m_GoingRight ? m_Speed : -m_Speed), p.y};
    if (body) {
        body->SetPosition(next);
    } else {
        GetObject().SetPosition(engine::Vec3{next.x, next.y, p.z});
    }
    if (WallAhead()) m_Enemy->Flip(!m_Enemy->m_GoingRight);
    // Under a top entrance it keeps within the camera's width.
    Level* level = m_Enemy->CurrentLevel();
    const CameraController* camera = CameraController::Instance();
    if (level && level->m_Entrance && level->HasTopEntrance() && camera) {
        const float cx = camera->GetObject().Position().x;
        // These set a direction and do not toggle it, so a walker still outside on the next step
        // keeps heading back in. They come after the wall check and override its turn. With the
        // camera at 0 and a WIDTH of 100, it turns right below -92 and left above 92.
        if (next.x < cx - camera->WIDTH + kViewEdge) m_Enemy->Flip(true);
        if (next.x > cx + camera->WIDTH - kViewEdge) m_Enemy->Flip(false);
    }
    anim.PlayAnimation("walk");
}

void Cloddle::Die(Enemy::DeathData* death)
{
    // In each of these cases the death simply goes ahead: no data, no player behind it, or a bop.
    if (!death || !m_Enemy || !death->playerCausingDeath || death->bopped) return;
    Player& hero = *death->playerCausingDeath;
    if (EnemyLinks::Hero().HasSuperKnockback(hero)) return;
    if (m_Enemy->m_Anim) {
        m_Enemy->m_Anim->PlayAnimation("hurt");
        // Starts the timer that PhysicsUpdate reads to tell the take-off from the landing.
        m_Enemy->m_Anim->SetState(HURT, true);
    }
    // Flies away from the hero; at equal x it goes left.
    const bool heroLeft = hero.GetObject().Position().x < GetObject().Position().x;
    const float away = hero.m_IsSmall ? kFlingAwaySmall : kFlingAway;
    if (m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({heroLeft ? away : -away, kFlingUp});
    m_Enemy->m_Harmless = true;
    // Calls off this death; the one that counts is asked for in PhysicsUpdate on landing.
    death->DontDie();
    // The pitch is a draw of the run's generator, made whether or not a sound can play.
    const float pitch = 0.75f + engine::Random::Range(0.0f, 0.5f);
    SoundManager::Play(kFlungSound, 0.7f, false, 8, false, pitch);
}

void Cloddle::OnElectrocute()
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("electrocute", true);
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
}

void Cloddle::Reset()
{
    // Changing the animation also ends the hold that "electrocute" puts on PhysicsUpdate.
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("walk");
    Reactivate();
}

void Cloddle::Deactivate()
{
    if (!m_Enemy || !m_Enemy->m_Body) return;
    m_Enemy->m_Body->SetVelocity({});
    // Kinematic, so gravity does not pull it while it is switched off.
    m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
}

void Cloddle::Reactivate()
{
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetType(engine::BodyType::DYNAMIC);
}
