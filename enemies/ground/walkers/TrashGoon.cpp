/*
 * Runs a goon that waits hidden in a floor, wall or ceiling, comes out when the hero is at the
 * right distance, and walks along that surface. The name of the current animation serves as its
 * state: OnPhysicsUpdate reads it on each step and calls the matching update. Initialise must run
 * first, since it derives the rotation, movement axis and surface direction the rest relies on and
 * hooks the colliders to animation frames. A blow that leaves one health turns into a charge,
 * sometimes after a recoil. The pool of rare trash is static and shared by all goons.
 */
#include "enemies/ground/walkers/TrashGoon.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "enemies/framework/SnowGlobeLink.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "terrain/TileGrid.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/Utilities.hpp"
#include "enemies/ground/walkers/TrashGoonManager.hpp"
#include "stage/StageController.hpp"

bool TrashGoon::isRareTrashInitialised = false;
int32_t (*TrashGoon::sixtyFPSClock)() = &StageController::SixtyFPSCounter;
std::vector<int> TrashGoon::rareTrash;

// Points from the goon into its surface: at 90 the surface lies to the right, at 270 to the left.
// A rotation other than 0, 90 or 270 counts as a ceiling.
engine::Vec3 TrashGoon::GetLocalDownFromRot(int rotation)
{
    switch (rotation) {
    case 0: return {0.0f, -1.0f, 0.0f};
    case 90: return {1.0f, 0.0f, 0.0f};
    case 270: return {-1.0f, 0.0f, 0.0f};
    default: return {0.0f, 1.0f, 0.0f};
    }
}

int TrashGoon::RotationFromDegrees(float degrees)
{
    // The sign of fmod follows its input, so -90 stays -90 here and becomes 270 below. Rounding
    // can also reach a full turn: 359.7 becomes 360, which the second modulo brings back to 0.
    float turned = std::fmod(degrees, 360.0f);
    if (turned < 0.0f) turned += 360.0f;   // -90 is a wall on the left, as 270
    int rotation = static_cast<int>(std::nearbyint(turned)) % 360;   // ties to even
    if (rotation < 0) rotation += 360;
    return rotation;
}

TrashGoonManager* TrashGoon::StageManager()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->GetObject().GetComponent<TrashGoonManager>() : nullptr;
}

void TrashGoon::Initialise(bool continuous, bool withDebug)
{
    // A second call does nothing, so whichever caller comes first settles the rotation and whether
    // the goon is continuous.
    if (isInitialised) return;
    ZRot = RotationFromDegrees(GetObject().Rotation());
    // Integer division gives 0 and 2 for floor and ceiling, which move along x, and 1 and 3 for
    // the two walls, which move along y.
    moveAxis = (ZRot / 90) % 2 == 0 ? engine::Vec2{1.0f, 0.0f} : engine::Vec2{0.0f, 1.0f};
    if (withDebug) debug = true;
    if (TrashGoonManager* manager = StageManager()) manager->AddGoon(*this);
    isContinuousEnemy = continuous;
    if (enemy && ZRot != 0) {
        enemy->m_KnockbackValueOnDeath = 0.0f;
        // A placed goon's origin is its editor tile's corner; it sits on the surface instead.
        if (!continuous) {
            const engine::Vec2 shift = ZRot == 90 ? engine::Vec2{8.0f, 8.0f}
                                     : ZRot == 270 ? engine::Vec2{-8.0f, 8.0f}
                                                   : engine::Vec2{0.0f, 16.0f};
            const engine::Vec3 at = GetObject().Position();
            GetObject().SetPosition(at + engine::Vec3{shift.x, shift.y, 0.0f});
            // Object and body take the same shift, so that they stay in step.
            if (enemy->m_Body) enemy->m_Body->SetPosition(enemy->m_Body->Position() + shift);
        }
    }
    if (ZRot == 0) {
        minAppearDistanceY = 0.0f;
        maxAppearDistanceY = 20.0f;
    }
    // The narrow window of 0 to 20 lies across the surface: in x for a wall, in y for a floor or
    // ceiling. The hero thus has to be nearly level with a restricted goon's centre in that
    // direction.
    if (isRestricted) {
        if (ZRot == 90 || ZRot == 270) {
            minAppearDistanceX_restricted = 0.0f;
            maxAppearDistanceX_restricted = 20.0f;
        } else {
            minAppearDistanceY_restricted = 0.0f;
            maxAppearDistanceY_restricted = 20.0f;
        }
    }
    localDown = GetLocalDownFromRot(ZRot);
    if (enemy && enemy->m_Anim) {
        Animated& anim = *enemy->m_Anim;
        anim.Initialise();
        if (enemy->m_SpriteRenderer) {
            enemy->m_SpriteRenderer->SetSprite(nullptr);
            enemy->m_SpriteRenderer->SetEnabled(false);   // nothing shows of a goon in its surface
        }
        anim.PlayAnimation(ANIM_HIDDEN, true);
        // While the goon emerges only the dissipating collider is on, from frame 3; the end of the
        // animation swaps it for the real body and damage colliders.
        anim.SetAnimFrameDelegate(ANIM_APPEAR, 3, [this] {
            if (bodyCollider_dissipating) bodyCollider_dissipating->SetEnabled(true);
        });
        anim.SetEndOfAnimDelegate(ANIM_APPEAR, [this] {
            if (bodyCollider_dissipating) bodyCollider_dissipating->SetEnabled(false);
            ToggleCollision(true);
        });
        anim.SetAnimFrameDelegate(ANIM_DISAPPEAR, 3, [this] { OnDisappearFrameThree(); });
        for (std::string_view gone : {ANIM_DISAPPEAR, ANIM_DISAPPEAR_FROM_CHARGE}) {
            anim.SetEndOfAnimDelegate(gone, [this] {
                if (enemy) enemy->RemoveSafely();
            });
        }
    }
    // Taken after the shift above, so Reset returns the goon to its place on the surface and not
    // to the tile corner.
    initialPosition = GetObject().Position();
    if (enemy && enemy->m_Body) {
        enemy->m_Body->SetFreezeRotation(true);
        // Steps are written straight to the position, so gravity would only pull a wall or ceiling
        // goon off its surface.
        enemy->m_Body->SetGravityScale(0.0f);
    }
    isInitialised = true;
}

// Waiting until the end of the frame gives a spawner time to call Initialise with its own
// arguments; the call here then has no effect. The rare trash is filled before the wait.
engine::Routine TrashGoon::StartUp()
{
    InitRareTrash();
    co_await engine::EndOfFrame{};
    Initialise(false, false);
}

void TrashGoon::ToggleCollision(bool on)
{
    if (bodyCollider) bodyCollider->SetEnabled(on);
    if (doDamageCollider) doDamageCollider->SetEnabled(on);
}

Level* TrashGoon::OwnLevel() const { return enemy ? enemy->m_Level : nullptr; }

void TrashGoon::Reset()
{
    if (!enemy) return;
    // A continuous goon is removed instead of returning to its surface; only a placed one is put
    // back as below.
    if (isContinuousEnemy) {
        enemy->RemoveSafely();
        return;
    }
    GetObject().SetPosition(initialPosition);
    if (enemy->m_Body) enemy->m_Body->SetPosition({initialPosition.x, initialPosition.y});
    if (enemy->m_SpriteRenderer) {
        enemy->m_SpriteRenderer->SetSprite(nullptr);
        enemy->m_SpriteRenderer->SetEnabled(false);
    }
    if (enemy->m_Anim) enemy->m_Anim->PlayAnimation(ANIM_HIDDEN, true);
    // Back in its surface it is as harmless and out of reach as before it first came out.
    ToggleCollision(false);
    if (bodyCollider_dissipating) bodyCollider_dissipating->SetEnabled(false);
    enemy->m_IsHidden = true;
    moveDir = {};
    curRecoilSpeed = recoilSpeed;
    recoilTimer = 0;
    holdTimer = 0;
    isStartingChargeFromRecoil = true;
}

std::string TrashGoon::CurrentState() const
{
    return enemy && enemy->m_Anim ? enemy->m_Anim->GetCurrentAnimation() : std::string();
}

// A pushed goon needs a dynamic body for the push to move it, so the type is switched here and
// OnPhysicsUpdate makes it kinematic again. The flag records that a switch is waiting to be
// undone.
void TrashGoon::OnFixedUpdate()
{
    if (!enemy || !enemy->m_Anim || !enemy->m_Body) return;
    if (enemy->m_Anim->IsState(Enemy::PUSHED) && !m_WasPushed) {
        m_WasPushed = true;
        enemy->m_Body->SetType(engine::BodyType::DYNAMIC);
    }
}

void TrashGoon::OnPhysicsUpdate()
{
    if (!enemy || !enemy->m_Anim) return;
    // Comes before the pause and initialisation checks, so a goon paused just after a push does
    // not stay dynamic.
    if (m_WasPushed) {
        m_WasPushed = false;
        if (enemy->m_Body) enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
    }
    Level* level = OwnLevel();
    const TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (isPaused || !isInitialised || (grid && !grid->m_FirstActivationIsComplete)) return;
    if (++framesSinceInit <= 2) return;
    // A room that may not hold goons removes them, except for snow globe goons in a decision room.
    if (level && !TrashGoonManager::LevelCanHaveGoon(*level) &&
        !(level->m_SpecialType == SpecialRoomType::DECISION_ROOM && enemy->IsSpawnedDuringSnowGlobe)) {
        enemy->RemoveSafely();
        return;
    }
    if (level && level->HasBeenActivated) {
        // Looks for solid ground just inside the surface. When it has gone, a hidden goon is
        // removed quietly, while one already out dies; riding the magic book or entering a portal
        // excuses the gap.
        const engine::Vec3 below = GetObject().Position() + localDown * kSurfaceBelowOrigin;
        if (!IsWalkableSurface({below.x, below.y}) && !onMagicBook && !IsEnteringPortal()) {
            if (CurrentState() == ANIM_HIDDEN) {
                enemy->RemoveSafely();
            } else {
                enemy->Die(false, nullptr, nullptr, false);
            }
            return;
        }
    }
    if (CurrentState() == ANIM_HIDDEN) {
        if (sixtyFPSClock() % kAppearCheckEvery == 0) UpdateHidden();
        return;
    }
    // Each test sees the animation the one before it may have started.
    if (CurrentState() == ANIM_MOVE) {
        // Walking on needs a clear way and a surface under the forward check. A portal overrides
        // both, since its opening interrupts the surface the goon walks on.
        if ((!IsObstacle(0.0f, true) && walkableSurfaceCheck && IsWalkableSurface(walkableSurfaceCheck->Position2D())) ||
            IsEnteringPortal()) {
            UpdateMove();
        } else {
            Dissappear(false);
        }
    }
    if (CurrentState() == ANIM_RECOIL) UpdateRecoil();
    if (CurrentState().find(ANIM_CHARGE_START) != std::string::npos) UpdateStartCharge();
    if (CurrentState() == ANIM_CHARGE_LOOP) {
        // The obstacle probes are pushed ahead by kChargeLookAhead here, so a charging goon starts
        // to vanish before it reaches the wall.
        if ((!IsObstacle(kChargeLookAhead, true) && walkableSurfaceCheck &&
             IsWalkableSurface(walkableSurfaceCheck->Position2D())) ||
            IsEnteringPortal()) {
            UpdateCharge();
        } else {
            Dissappear(true);
        }
    }
}

// Expects enemy to be set, which OnPhysicsUpdate has checked before calling.
void TrashGoon::UpdateHidden()
{
    StageController* stage = StageController::Instance();
    const CameraController* camera = stage && stage->m_Camera ? stage->m_Camera : CameraController::Instance();
    const engine::Vec3 at = GetObject().Position();
    if (isContinuousEnemy && camera) {
        const float cy = camera->GetObject().Position().y;
        // The two limits differ: above the camera the goon gets removeOffscreenThreshold on top of
        // HEIGHT, below it HEIGHT alone.
        if ((at.y >= cy + camera->HEIGHT + removeOffscreenThreshold || at.y <= cy - camera->HEIGHT) &&
            CameraController::AllowCullEnemies()) {
            enemy->RemoveSafely();
            return;
        }
    }
    // The snow globe's goons need no distance window, but come out of the current level only and
    // never from under dirt, as every goon.
    if (!stage || !stage->m_CurrentLevel || stage->m_CurrentLevel != OwnLevel() || IsInDirt()) return;
    if (enemy->IsSpawnedDuringSnowGlobe) {
        Appear(false);
        return;
    }
    const engine::Vec3 c = Centre();
    const Player* hero = stage->GetNearestPlayer(c.x, c.y);
    if (!hero) return;
    const engine::Vec3 heroAt = hero->GetObject().Position();
    const float dx = std::fabs(heroAt.x - c.x);
    const float dy = std::fabs(heroAt.y - c.y);
    // Both distances must fall inside their windows, ends included. They are measured from the
    // centre, 16 out from the surface, so a floor goon with the 0 to 20 window in y needs the
    // hero's position within 20 of that height.
    const bool inX = isRestricted ? dx >= minAppearDistanceX_restricted && dx <= maxAppearDistanceX_restricted
                                  : dx >= minAppearDistanceX && dx <= maxAppearDistanceX;
    const bool inY = isRestricted ? dy >= minAppearDistanceY_restricted && dy <= maxAppearDistanceY_restricted
                                  : dy >= minAppearDistanceY && dy <= maxAppearDistanceY;
    if (inX && inY) Appear(false);
}

// Turns the sprite by the sign of its x scale and returns that sign. On a floor with the hero 50
// to the right, the product is 50 and the result -1; a hero exactly level gives 1. At 180 and 270
// the sprite is turned round, so the sign is flipped. Taking the absolute scale first makes
// repeated calls harmless.
float TrashGoon::LookTowardsPlayer(engine::Vec3 heroAt, engine::Vec3 offset)
{
    const engine::Vec3 to = heroAt - GetObject().Position() + offset;
    float f = moveAxis.x * to.x + moveAxis.y * to.y <= 0.0f ? 1.0f : -1.0f;
    if (ZRot == 180 || ZRot == 270) f = -f;
    engine::SceneObject& sprite = enemy && enemy->m_SpriteRenderer ? enemy->m_SpriteRenderer->GetObject() : GetObject();
    const engine::Vec3 scale = sprite.LocalScale();
    sprite.SetLocalScale(engine::Vec3{f * std::fabs(scale.x), scale.y, scale.z});
    return f;
}

void TrashGoon::Appear(bool instant)
{
    if (!enemy || !enemy->m_Anim) return;
    StageController* stage = StageController::Instance();
    const engine::Vec3 at = GetObject().Position();
    const Player* hero = stage ? stage->GetNearestPlayer(at.x, at.y) : nullptr;
    // On a wall the goon aims 32 above the hero's position, so a hero slightly below it still
    // draws it upwards.
    const engine::Vec3 offset = ZRot == 90 || ZRot == 270 ? engine::Vec3{0.0f, 32.0f, 0.0f} : engine::Vec3{};
    const float f = LookTowardsPlayer(hero ? hero->GetObject().Position() : at, offset);
    moveDir = moveAxis * -f;
    // Undoes the flip made in LookTowardsPlayer, so the direction leads towards the aimed point on
    // all four surfaces. With the hero to the right of a ceiling goon f is 1, which gives -x above
    // and +x after this line.
    if (ZRot == 180 || ZRot == 270) moveDir = moveDir * -1.0f;
    Animated& anim = *enemy->m_Anim;
    if (enemy->m_SpriteRenderer) enemy->m_SpriteRenderer->SetEnabled(true);
    anim.PlayAnimation(ANIM_APPEAR, true);
    if (instant) {
        if (const Animated::ANIMATION* appear = anim.GetAnimation(ANIM_APPEAR)) {
            // An instant appearance joins the animation four frames from its end, frame 6 of a
            // clip of 10, and a shorter clip starts at 0. The end delegate still turns the
            // colliders on.
            anim.SetCurrentFrame(std::max(0, appear->FrameCount() - 4));
        }
    }
    enemy->m_IsHidden = false;
}

void TrashGoon::SetTeleportVelocity(engine::Vec2 velocity)
{
    if (teleportable) teleportable->CurrentVelocity = engine::Vec3{velocity.x, velocity.y, 0.0f};
}

// Moves by speed units per call, whatever the length of moveDir, and a zero direction gives a zero
// step. Object and body advance by the same amount, and the step is also handed to the
// teleportable as its current velocity.
void TrashGoon::MoveAlong(float speed)
{
    const float length = std::sqrt(moveDir.x * moveDir.x + moveDir.y * moveDir.y);
    const engine::Vec2 dir = length <= 0.00001f ? engine::Vec2{} : moveDir * (1.0f / length);
    const engine::Vec2 step = dir * speed;
    GetObject().SetPosition(GetObject().Position() + engine::Vec3{step.x, step.y, 0.0f});
    if (enemy && enemy->m_Body) enemy->m_Body->SetPosition(enemy->m_Body->Position() + step);
    SetTeleportVelocity(step);
}

void TrashGoon::UpdateMove()
{
    MoveAlong(movementSpeed);
    if (enemy && enemy->m_Anim) enemy->m_Anim->PlayAnimation(ANIM_MOVE);
}

void TrashGoon::UpdateCharge()
{
    MoveAlong(chargeSpeed);
    if (enemy && enemy->m_Anim) enemy->m_Anim->PlayAnimation(ANIM_CHARGE_LOOP);
}

void TrashGoon::StartRecoil()
{
    curRecoilSpeed = recoilSpeed;
    recoilTimer = 0;
    holdTimer = 0;
    if (enemy && enemy->m_Anim) enemy->m_Anim->PlayAnimation(ANIM_RECOIL, true);
}

// Slides first, then stands still, then charges. With recoilTime 10 and holdTime 5, calls 1 to 9
// slide, calls 10 to 13 hold and call 14 begins the charge.
void TrashGoon::UpdateRecoil()
{
    if (!enemy || !enemy->m_Anim) return;
    ++recoilTimer;
    if (recoilTimer < recoilTime) {
        enemy->m_Anim->PlayAnimation(ANIM_RECOIL);
        // The slide goes backwards, so the probes and the surface check behind the goon are used
        // here.
        if ((!IsObstacle(0.0f, false) && walkableSurfaceBehindCheck &&
             IsWalkableSurface(walkableSurfaceBehindCheck->Position2D())) ||
            IsEnteringPortal()) {
            curRecoilSpeed = std::max(0.0f, curRecoilSpeed * kRecoilSlowDown);
            MoveAlong(curRecoilSpeed);
        } else {
            // A blocked slide jumps the timer to its end, so the hold begins on the next call
            // instead of the goon pressing against the obstacle.
            recoilTimer = recoilTime;
            SetTeleportVelocity({});
        }
        return;
    }
    SetTeleportVelocity({});
    if (++holdTimer >= holdTime) {
        isStartingChargeFromRecoil = true;
        UpdateStartCharge();
    }
}

void TrashGoon::UpdateStartCharge()
{
    if (!enemy || !enemy->m_Anim) return;
    SetTeleportVelocity({});
    Animated& anim = *enemy->m_Anim;
    const std::string_view start = isStartingChargeFromRecoil ? ANIM_CHARGE_START_FROM_RECOIL : ANIM_CHARGE_START;
    anim.PlayAnimation(start);
    const Animated::ANIMATION* clip = anim.GetAnimation(start);
    // A missing clip counts as finished, so the goon cannot get stuck waiting for a last frame.
    if (!clip || anim.GetCurrentFrame() >= clip->FrameCount() - 1) {
        // The recoil ran away from the hero, so the direction is reversed to charge back at him.
        // Starting the loop below leaves this state, which keeps the reversal from happening
        // twice.
        if (isStartingChargeFromRecoil) moveDir = moveDir * -1.0f;
        anim.PlayAnimation(ANIM_CHARGE_LOOP, true);
    }
}

void TrashGoon::TurnOffDamageCollider()
{
    if (doDamageCollider) doDamageCollider->SetEnabled(false);
}

// The damage collider goes off at once, but when the goon is walking its body can still be hit
// until frame 3 of the animation. The charge version has no such frame delegate, so that step is
// made directly.
void TrashGoon::Dissappear(bool fromCharge)
{
    if (!enemy || !enemy->m_Anim) return;
    SetTeleportVelocity({});
    TurnOffDamageCollider();
    enemy->m_Anim->PlayAnimation(fromCharge ? ANIM_DISAPPEAR_FROM_CHARGE : ANIM_DISAPPEAR, true);
    if (fromCharge) OnDisappearFrameThree();
}

void TrashGoon::OnDisappearFrameThree()
{
    if (bodyCollider) bodyCollider->SetEnabled(false);
    if (bodyCollider_dissipating) bodyCollider_dissipating->SetEnabled(true);
    if (enemy) enemy->m_KnockbackValueOnDeath = 0.0f;
}

void TrashGoon::OnDamagePlayer()
{
    if (CurrentState() == ANIM_MOVE) Dissappear(false);
}

void TrashGoon::OnTakeHit(Enemy::TakeHitData* data)
{
    if (!data || !enemy || !enemy->m_Anim) return;
    // Only the blow that leaves one health draws a reaction; the framework takes every other.
    if (!data->player || data->damage <= 0.0f || enemy->m_Health - data->damage != 1.0f) return;
    Animated& anim = *enemy->m_Anim;
    const std::string state = anim.GetCurrentAnimation();
    const int frame = anim.GetCurrentFrame();
    // A goon that is still emerging, or already sinking away, dies from this blow instead of
    // reacting. Returning here also skips the hit trash.
    if ((state == ANIM_APPEAR && frame <= 6) || (state == ANIM_DISAPPEAR && frame >= 3)) {
        enemy->Die(data->bopped, data->player, nullptr, false);
        return;
    }
    const engine::Vec3 heroAt = data->player->GetObject().Position();
    const bool wall = ZRot == 90 || ZRot == 270;
    // The flag is cleared so that UpdateStartCharge keeps moveDir as it is; without a recoil there
    // is nothing to reverse.
    auto chargeAtOnce = [this] {
        isStartingChargeFromRecoil = false;
        UpdateStartCharge();
    };
    if (wall) {
        if (data->bopped) {
            // A bopped wall goon recoils downwards and, after the reversal, charges up. The offset
            // of 1000 makes it face up wherever the hero stands: even 300 below, the sum is still
            // 700 above.
            moveDir = {0.0f, -1.0f};
            LookTowardsPlayer(heroAt, engine::Vec3{0.0f, 1000.0f, 0.0f});
            StartRecoil();
        } else {
            chargeAtOnce();
        }
    } else if (data->bopped) {
        chargeAtOnce();
    } else {
        const engine::Vec3 to = heroAt - GetObject().Position();
        // Recoils away from the hero: if he is 20 to the right, moveDir becomes -x and the later
        // charge runs along +x.
        moveDir = moveAxis * (moveAxis.x * to.x + moveAxis.y * to.y >= 0.0f ? -1.0f : 1.0f);
        LookTowardsPlayer(heroAt, engine::Vec3{});
        StartRecoil();
    }
    for (const TrashParticle& piece : HitTrash()) SpawnTrashParticle(piece);
}

void TrashGoon::OnDie(Enemy::DeathData*)
{
    const bool fromSnowGlobe = enemy && enemy->IsSpawnedDuringSnowGlobe;
    for (const TrashParticle& piece : DeathTrash(fromSnowGlobe)) SpawnTrashParticle(piece);
}

void TrashGoon::OnTeleportMove(const Teleportable::OnTeleportData& data)
{
    // Portals with the same rotation face the same way. A goon that goes into one moving left must
    // come out of the other moving right, so direction and sprite are both mirrored; for differing
    // rotations nothing changes here.
    if (!data.inTeleporter || !data.outTeleporter || data.inTeleporter->ZRot() != data.outTeleporter->ZRot()) return;
    moveDir = moveDir * -1.0f;
    engine::SceneObject& sprite = enemy && enemy->m_SpriteRenderer ? enemy->m_SpriteRenderer->GetObject() : GetObject();
    const engine::Vec3 scale = sprite.LocalScale();
    sprite.SetLocalScale(engine::Vec3{-scale.x, scale.y, scale.z});
}

namespace {
constexpr std::string_view kPortalTag = "portal";

engine::Physics* PhysicsNow()
{
    engine::World* world = engine::World::Current();
    return world ? &engine::Physics::Of(*world) : nullptr;
}

engine::Vec2 UpOf(const engine::SceneObject& object)
{
    // The object's local up at its rotation; for a portal this is the way it faces. At -90 degrees
    // it is (1, 0).
    const float radians = object.Rotation() * 3.14159265358979f / 180.0f;
    return {-std::sin(radians), std::cos(radians)};
}
} // namespace

// Without a current world there is no surface, so the result is false.
bool TrashGoon::IsWalkableSurface(engine::Vec2 point) const
{
    const engine::Physics* physics = PhysicsNow();
    return physics && physics->OverlapCircle(point, walkableSurfaceCheckRadius, engine::QueryFilter::Solid(obstacleLayer));
}

bool TrashGoon::IsObstacle(float extraDistance, bool ahead) const
{
    const std::vector<engine::SceneObject*>& probes = ahead ? obstacleChecks : obstacleBehindChecks;
    const engine::Physics* physics = PhysicsNow();
    if (!physics) return false;
    std::array<engine::Collider*, 3> found{};
    for (const engine::SceneObject* probe : probes) {
        if (!probe) continue;
        const engine::Vec2 at = probe->Position2D() + moveDir * extraDistance;
        const int n = physics->OverlapCircle(at, obstacleCheckRadius, engine::QueryFilter::Solid(obstacleLayer), found);
        for (int i = 0; i < n; ++i) {
            const engine::SceneObject& hit = found[static_cast<size_t>(i)]->GetObject();
            if (hit.CompareTag(kPortalTag)) {
                const engine::Vec2 up = UpOf(hit);
                // A negative product means the portal faces the goon: up (1, 0) against a move of
                // (-1, 0) gives -1. Such a portal is a way through and does not count as an
                // obstacle, whereas one met from the side or from behind does.
                if (moveDir.x * up.x + moveDir.y * up.y < -0.01f) return false;
            }
            return true;
        }
    }
    return false;
}

bool TrashGoon::IsEnteringPortal() const
{
    const engine::Physics* physics = PhysicsNow();
    // A goon without a direction is not entering anything, and the cast below needs one.
    if (!physics || moveDir.x * moveDir.x + moveDir.y * moveDir.y <= 1e-10f) return false;
    std::array<engine::RayHit, NUM_RAYCAST_HITS> hits{};
    const engine::Vec3 c = Centre();
    const int n = physics->BoxCast({c.x, c.y}, {2.0f, 2.0f}, 0.0f, moveDir, 4.0f, engine::QueryFilter{}, hits);
    const engine::Vec2 at = GetObject().Position2D();
    for (int i = 0; i < n; ++i) {
        const engine::SceneObject* hit = hits[static_cast<size_t>(i)].object;
        if (!hit || !hit->CompareTag(kPortalTag)) continue;
        const engine::Vec2 up = UpOf(*hit);
        const engine::Vec2 portal = hit->Position2D();
        // Distance from the portal along the way it faces. With a portal at x 100 facing right, a
        // goon at 110 moving left is 10 in front and qualifies, while one at 120 does not.
        const float inFront = (at.x - portal.x) * up.x + (at.y - portal.y) * up.y;
        if (inFront < 16.0f && moveDir.x * up.x + moveDir.y * up.y < -0.01f) return true;
    }
    return false;
}

bool TrashGoon::IsInDirt() const
{
    const Level* level = OwnLevel();
    const TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (!grid) return false;
    // Tile lookups take positions relative to the level, not the world.
    const engine::Vec2 local = GetObject().Position2D() - level->GetObject().Position2D();
    // Probes the room the goon needs to stand in, 8 and 24 out from its surface.
    for (float back : {8.0f, 24.0f}) {
        const engine::Vec2 p{local.x - localDown.x * back, local.y - localDown.y * back};
        const Int2 cell = TileGrid::GridPositionFromPosition(p);
        // Clearing the lowest bit rounds down to an even cell, so the whole block of two by two is
        // tested: cell (5, 9) checks x 4 and 5 with y 8 and 9. Triangular dirt does not keep the
        // goon in.
        const int x = cell.x & ~1;
        const int y = cell.y & ~1;
        for (auto [cx, cy] : {std::pair{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}) {
            const DiggableTile* dirt = grid->GetDiggableTile(cx, cy, true);
            if (dirt && !dirt->m_IsTriangle) return true;
        }
    }
    return false;
}

bool TrashGoon::IsOffscreenForSFX() const
{
    engine::Vec2 offset = enemy ? enemy->m_CenterOffset : engine::Vec2{};
    const float radians = static_cast<float>(ZRot) * 3.14159265358979f / 180.0f;
    // Turns the centre offset with the goon: (0, 16) at 90 degrees becomes (-16, 0), which points
    // away from a surface on the right.
    const engine::Vec2 turned{offset.x * std::cos(radians) - offset.y * std::sin(radians),
                              offset.x * std::sin(radians) + offset.y * std::cos(radians)};
    const engine::Vec3 at = GetObject().Position() + engine::Vec3{turned.x, turned.y, 0.0f};
    return CameraController::IsOnScreen(at, engine::Vec3{16.0f, 32.0f, 0.0f}) == CameraController::OnScreenState::OffScreen;
}

// Matches the AddGoon made in Initialise, so the manager does not keep a goon that is gone.
void TrashGoon::OnDestroy()
{
    if (TrashGoonManager* manager = StageManager()) manager->RemoveGoon(*this);
}

// Fills the shared list with each index once. GetRareTrashIndex draws from it and DeathTrash
// strikes out what it drew, so no rare piece comes twice until the list is refilled.
void TrashGoon::InitRareTrash()
{
    if (isRareTrashInitialised) return;
    rareTrash.clear();
    for (int i = 0; i < kRareTrashCount; ++i) rareTrash.push_back(i);
    isRareTrashInitialised = true;
}

// Only clears the flag; the old list stays in use until the next InitRareTrash, which a goon's
// StartUp calls.
void TrashGoon::ResetRareTrash() { isRareTrashInitialised = false; }

std::optional<int> TrashGoon::GetRareTrashIndex()
{
    if (rareTrash.empty()) return std::nullopt;
    return rareTrash[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(rareTrash.size())))];
}

void TrashGoon::RemoveRareTrash(int index) { std::erase(rareTrash, index); }

std::vector<TrashGoon::TrashParticle> TrashGoon::HitTrash()
{
    std::vector<TrashParticle> pieces;
    // The upper bound is exclusive, so one to three pieces fall, each with a variant from 0 to 3.
    const int count = engine::Random::Range(1, 4);
    for (int i = 0; i < count; ++i) pieces.push_back({std::string(kCommonTrash), engine::Random::Range(0, 4)});
    return pieces;
}

// Gives four to eight pieces: two or three common, two or three unusual, and at most one each of
// uncommon and rare. A goon from the snow globe neither drops a rare piece nor uses one up.
std::vector<TrashGoon::TrashParticle> TrashGoon::DeathTrash(bool fromSnowGlobe)
{
    std::vector<TrashParticle> pieces;
    const int common = engine::Random::Range(2, 4);
    for (int i = 0; i < common; ++i) pieces.push_back({std::string(kCommonTrash), engine::Random::Range(0, 4)});
    const int unusual = engine::Random::Range(2, 4);
    for (int i = 0; i < unusual; ++i) pieces.push_back({std::string(kUnusualTrash), engine::Random::Range(0, 7)});
    if (Utilities::GetRandomPercent(kUncommonPercent)) pieces.push_back({std::string(kUncommonTrash), engine::Random::Range(0, 5)});
    if (Utilities::GetRandomPercent(EnemyLinks::Drops().TrashGoonRareTrashChance()) && !fromSnowGlobe) {
        // An empty list simply yields no rare piece, even when the chance came up.
        if (const std::optional<int> rare = GetRareTrashIndex()) {
            pieces.push_back({std::string(kRareTrash), *rare});
            RemoveRareTrash(*rare);
        }
    }
    return pieces;
}

// Sixteen out from the surface: a goon at (100, 50) with rotation 90 has its centre at (84, 50).
engine::Vec3 TrashGoon::Centre() const { return GetObject().Position() - localDown * 16.0f; }

engine::SceneObject* TrashGoon::SpawnTrashParticle(const TrashParticle& piece)
{
    const float up = engine::Random::Range(150.0f, 250.0f);
    const float side = engine::Random::Range(50.0f, 130.0f);
    const bool left = Utilities::GetRandomPercent(50);
    const engine::Vec2 offset = engine::Random::InsideUnitCircle() * 8.0f;
    ObjectPool* pool = ObjectPool::Instance();
    engine::SceneObject* object =
        pool ? pool->Create(piece.name, piece.index, Centre() + engine::Vec3{offset.x, offset.y, 0.0f}) : nullptr;
    if (!object) {
        // The flag is shared by all goons, so only the first failure is logged and later pieces
        // are skipped silently.
        static bool reported = false;
        if (!reported) {
            reported = true;
            engine::Log::Error("trash goon: the pool gave no \"" + piece.name + "\" piece " + std::to_string(piece.index) +
                               "; pieces it cannot give are skipped");
        }
        return nullptr;
    }
    if (auto* body = object->GetComponent<engine::Rigidbody>()) {
        // The push is upwards and to a random side in world terms, whichever surface the goon
        // stood on.
        body->AddForce({left ? -side : side, up}, engine::ForceMode::IMPULSE);
    }
    // Pieces from a snow globe goon are registered by name with the snow globe's services, which
    // other goons' pieces are not.
    if (enemy && enemy->IsSpawnedDuringSnowGlobe) SnowGlobeLink::Services().addTrackedPooledObject(piece.name);
    return object;
}
