/*
 * Moves a firedrake vertically between two path points, pausing at each to play its "shoot" clip.
 * The level position and path are supplied first, OnStart turns them into two targets, and
 * OnPhysicsUpdate then accelerates, brakes near the target and calls ChangeDirection. Movement
 * runs while "fly" shows, so the animation state gates the cycle. The fireball half handles the
 * projectile: it leaves a trail, can be struck back by the player, and undoes that change when
 * disabled for reuse.
 */
#include "enemies/air/fire/Firedrake.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
// curSpeed is in units per physics step; multiplying by this gives the units per second the body
// expects.
constexpr float kStepsPerSecond = 50.0f;
constexpr float kBobEase = 0.2f;
constexpr float kEditorTile = 16.0f;
constexpr engine::Vec2 kShotViewBox{32.0f, 32.0f};
constexpr float kShootVolume = 0.65f;
constexpr std::string_view kWindRod = "WIND_ROD";
} // namespace

// Converts a world position to a tile, negating y because tile rows count downward: (40, -40)
// becomes tile (2, 2). Without a level, the width is 0 and nothing is mirrored.
void Firedrake::InitWorm(float x, float y, std::string_view)
{
    const Level* level = enemy ? enemy->m_Level : nullptr;
    SetEditorTile({static_cast<int>(std::floor(x / 16.0f)), static_cast<int>(std::floor(-y / 16.0f))}, level ? level->m_Width : 0,
                  level && level->IsMirrored());
}

// Must run before AddPathPoint, which uses the stored width and mirror flag at the moment a point
// is added.
void Firedrake::SetEditorTile(Int2 tile, int levelWidthTiles, bool mirrored)
{
    m_EditorTile = tile;
    m_LevelWidth = levelWidthTiles;
    m_Mirrored = mirrored;
}

void Firedrake::AddPathPoint(Int2 point)
{
    // In a mirrored level 20 tiles wide, column 3 becomes 17 and lands at x = 272.
    const int x = m_Mirrored ? m_LevelWidth - point.x : point.x;
    m_Path.push_back({kEditorTile * static_cast<float>(x), -kEditorTile * static_cast<float>(point.y)});
}

// The path's first point is not a target; the second and third become the two ends. With fewer
// than three points pathPoints stays empty, and OnPhysicsUpdate then never moves the body.
void Firedrake::OnStart()
{
    if (m_Path.size() < 3) {
        // Shared by all firedrakes, so a name is warned about once however many instances carry
        // it.
        static std::set<std::string, std::less<>> s_Logged;
        if (s_Logged.insert(GetObject().Name()).second) {
            engine::Log::Warning("firedrake '" + GetObject().Name() + "': its path has " + std::to_string(m_Path.size()) +
                                 " points, 3 needed; it stays where it is");
        }
        return;
    }
    pathPoints = {{m_Path[1].x, m_Path[1].y, 0.0f}, {m_Path[2].x, m_Path[2].y, 0.0f}};
    // The start direction is straight up or down, toward whichever side the first target lies on.
    curMoveDir = pathPoints[0].y > GetObject().LocalPosition().y ? engine::Vec3{0.0f, 1.0f, 0.0f} : engine::Vec3{0.0f, -1.0f, 0.0f};
}

void Firedrake::OnPhysicsUpdate()
{
    if (!enemy || !enemy->m_Anim) return;
    engine::Rigidbody* body = enemy->m_Body;
    // OnTakeHit may have made the body dynamic for a knockback; once the push is over it goes back
    // to kinematic, so scripted flight takes over again.
    if (body && !enemy->m_Anim->IsState(Enemy::PUSHED) && body->Type() != engine::BodyType::KINEMATIC) {
        body->SetType(engine::BodyType::KINEMATIC);
    }
    // During clips such as "shoot" the firedrake neither moves nor bobs, and the bob starts afresh
    // when "fly" returns.
    if (enemy->m_Anim->GetCurrentAnimation() != "fly") {
        timer_bob = 0;
        return;
    }
    if (pathPoints.size() < 2) return;
    const engine::Vec3 here = GetObject().LocalPosition();
    const engine::Vec3 target = pathPoints[static_cast<size_t>(targetIndex)];
    const float d = std::hypot(target.x - here.x, target.y - here.y);
    // Inside the braking distance the speed falls step by step, and reaching zero, not touching
    // the target, is what triggers the turn.
    if (d < kBrakeDistance) {
        curSpeed -= deceleration;
        if (curSpeed <= 0.0f) {
            ChangeDirection();
            return;
        }
    } else {
        curSpeed += acceleration;
    }
    curSpeed = std::clamp(curSpeed, 0.0f, maxSpeed);
    if (body) body->SetVelocity(engine::Vec2{curMoveDir.x, curMoveDir.y} * (curSpeed * kStepsPerSecond));
    ++timer_bob;
    if (spritePivot) {
        engine::Vec3 local = spritePivot->LocalPosition();
        // Eases a fifth of the way toward the sine each step, so restarting the count causes no
        // visible jump.
        local.y += (bobAmplitude * std::sin(bobFrequency * static_cast<float>(timer_bob)) - local.y) * kBobEase;
        spritePivot->SetLocalPosition(local);
    }
}

// Swaps the target between 0 and 1 and reverses the direction to match. The body is stopped here
// because the "shoot" clip keeps OnPhysicsUpdate from writing a velocity.
void Firedrake::ChangeDirection()
{
    curSpeed = 0.0f;
    curMoveDir = curMoveDir * -1.0f;
    targetIndex = (targetIndex + 1) % 2;
    if (enemy && enemy->m_Body) enemy->m_Body->SetVelocity({});
    if (enemy && enemy->m_Anim) enemy->m_Anim->PlayAnimation("shoot", true);
}

void Firedrake::SpawnFireball()
{
    ObjectPool* pool = ObjectPool::Instance();
    // Falls back to the firedrake's own position when no muzzle object is set.
    const engine::Vec3 at = fireballStart ? fireballStart->Position() : GetObject().Position();
    engine::SceneObject* ball = pool ? pool->Create(kFireballPool, 0, at) : nullptr;
    if (ball) {
        if (auto* b = ball->GetComponent<engine::Rigidbody>()) {
            b->SetVelocity({enemy && enemy->m_GoingRight ? fireballSpeed : -fireballSpeed, 0.0f});
        }
    }
    // Sound depends on the shot's position, not on whether the pool delivered a ball; a 32 by 32
    // box partly in view is enough.
    if (CameraController::IsOnScreen(engine::Vec2{at.x, at.y}, kShotViewBox.x, kShotViewBox.y) !=
        CameraController::OnScreenState::OffScreen) {
        SoundManager::Play(kShootSound, kShootVolume);
    }
}

void Firedrake::OnTakeHit(Enemy::TakeHitData* hit)
{
    if (!hit || !enemy) return;
    // Health still excludes this hit, so the subtraction shows whether it is the fatal one.
    if (shake && enemy->m_Health - hit->damage <= 0.0f) shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->m_Player : nullptr;
    const bool wind = hit->doDamage && hit->doDamage->m_RelicId == kWindRod;
    // A kinematic body ignores forces, so it turns dynamic for hits strong enough to push it: the
    // wind rod or the super knockback buff.
    if ((wind || (hero && hero->BUFF_SUPER_KNOCKBACK)) && enemy->m_Body) enemy->m_Body->SetType(engine::BodyType::DYNAMIC);
}

void Firedrake::OnReset()
{
    timer_bob = 0;
    if (spritePivot) spritePivot->SetLocalPosition(engine::Vec3{});
}

void Firedrake::OnDeactivate()
{
    curSpeed = 0.0f;
    if (enemy && enemy->m_Body) enemy->m_Body->SetVelocity({});
}

void FiredrakeFireball::OnFixedUpdate()
{
    ++m_Timer;
    // -1 drops a trail piece on every step, 0 drops none, and 10 drops one on steps 10, 20 and so
    // on. Testing for a positive value first also avoids a modulo by zero.
    if (trailFrequency == -1 || (trailFrequency > 0 && m_Timer % trailFrequency == 0)) {
        if (ObjectPool* pool = ObjectPool::Instance()) {
            pool->Create(kTrailPool, 0, GetObject().Position(), nullptr, Utilities::GetRandomPercent(50));
        }
    }
}

// Turns the fireball against enemies: it flies off the way the player faces, now under gravity,
// and its damage tag and ownership switch sides. Bops are ignored. OnDisable reverses these
// changes.
void FiredrakeFireball::OnHitByPlayer(const Destructible::HitData& hit)
{
    if (!hit.player || hit.bopped) return;
    const float side = hit.player->m_GoingRight ? 1.0f : -1.0f;
    if (body) {
        body->SetType(engine::BodyType::DYNAMIC);
        body->SetGravityScale(kStruckGravity);
        body->SetVelocity({kStruckVelocity.x * side, kStruckVelocity.y});
    }
    if (doDamage) {
        doDamage->GetObject().SetTag(std::string(StageController::KILL_ENEMIES));
        doDamage->m_IsFromPlayer = true;
    }
    trailFrequency = 5;
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(1.0f, 1.0f, 1.3f, 0.82f, 1.0f, false, true);
}

void FiredrakeFireball::Disappear()
{
    // Read before the ball goes back to the pool, so the destroy effect appears where the ball
    // was.
    const engine::Vec3 at = GetObject().Position();
    ObjectPool* pool = ObjectPool::Instance();
    if (pool) {
        pool->Remove(GetObject());
        pool->Create(kDestroyPool, 0, at, nullptr, Utilities::GetRandomPercent(50));
    } else {
        GetObject().SetActive(false);
    }
}

// Pooled balls are reused, so a struck one must return to its hostile, weightless, motionless
// state here; otherwise the next shot would start out hurting enemies and falling.
void FiredrakeFireball::OnDisable()
{
    if (body) {
        body->SetType(engine::BodyType::KINEMATIC);
        body->SetVelocity({});
        body->SetGravityScale(0.0f);
    }
    if (doDamage) {
        doDamage->GetObject().SetTag(std::string(StageController::KILL_PLAYER));
        doDamage->m_IsFromPlayer = false;
    }
    if (removeOutOfScreen) removeOutOfScreen->SetTimer(0.0f);
    trailFrequency = 10;
}
