/*
 * Drives a hopping enemy and its fire variant, which can begin as a dormant lump of coal. Setup
 * hooks the animation callbacks, and PhysicsUpdate then decides on each step whether to wake,
 * wait, flame or hop. A hop goes through the PrepareJump routine, which picks a direction, waits
 * out the wind-up and ends in Jump. The current animation's name doubles as the state of the
 * enemy, so renaming a clip or playing one from elsewhere changes what the next step does. The
 * remaining handlers deal with shocks, resets, deactivation, death and teleporters.
 */
#include "enemies/ground/walkers/Glubb.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/CircularFloodFill.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

void Glubb::LaunchFireSpread(engine::Vec3 position, ITerrainLevel* level, int xTiles, int yTiles, bool startOnCircle)
{
    if (startOnCircle) {
        CircularFloodFill::LaunchFireSpreadOnCircle(level, position.XY(), xTiles, yTiles);
    } else {
        CircularFloodFill::LaunchFireSpread(level, position.XY(), xTiles, yTiles);
    }
}

bool Glubb::Playing(std::string_view name) const { return m_Anim && m_Anim->GetCurrentAnimation() == name; }

// Asks about the stage's own hero, not the nearest player. Without a stage or a hero the answer is
// no.
bool Glubb::HasRepellent() const
{
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->m_Player : nullptr;
    return hero && EnemyLinks::Hero().HasGlubbRepellent(*hero);
}

// Needs the Enemy to be set, and does nothing without it or an animator. The callbacks below rely
// on that and use both without testing again.
void Glubb::Setup()
{
    if (!m_Enemy) return;
    if (!m_Anim) m_Anim = m_Enemy->m_Anim;
    if (!m_Anim) return;
    m_Anim->Initialise();
    const engine::Handle<Glubb> self(this);
    // Waking ends here: "coal on" has finished, so the glubb becomes vulnerable and goes straight
    // into its first flame. Clearing the dormant flag is what lets PhysicsUpdate get past its
    // dormant branch.
    m_Anim->SetEndOfAnimDelegate("coal on", [self] {
        Glubb* g = self.Get();
        if (!g) return;
        g->m_FireGlubbIsDormant = false;
        g->m_Enemy->m_Invincible = false;
        g->m_Anim->PlayAnimation("flame start");
        g->m_JumpsNeededBeforeFire = 3;
    });
    // The fire starts at frame 3 of the clip, which leaves the earlier frames as a warning.
    m_Anim->SetAnimFrameDelegate("flame start", 3, [self] {
        if (Glubb* g = self.Get()) g->Burst();
    });
    m_Anim->SetAnimFrameDelegate("flame end", 1, [self] {
        Glubb* g = self.Get();
        if (g && g->m_FlameAttackOb) g->m_FlameAttackOb->SetActive(false);
    });
    // A dormant glubb is held still by a kinematic body and moved to another sorting layer and
    // depth. The wake-up in PhysicsUpdate undoes all three, so keep both places in step.
    if (m_Type == TYPE::FIRE && m_FireGlubbIsDormant) {
        m_Anim->PlayAnimation("coal dormant", true);
        if (m_Enemy->m_Body) m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
        if (m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingLayerName("Default");
        const engine::Vec3 local = GetObject().LocalPosition();
        GetObject().SetLocalPosition(engine::Vec3{local.x, local.y, 0.0f});
        // Each lump draws its own range, so a hero walking up to a group tends to wake its members
        // at different distances.
        m_DormantRange = engine::Random::Range(50.0f, 186.0f);
    }
}

void Glubb::Burst()
{
    if (m_FlameAttackOb) m_FlameAttackOb->SetActive(true);
    const engine::Vec3 p = GetObject().Position();
    LaunchFireSpread(engine::Vec3{p.x, p.y - 4.0f, p.z}, m_Enemy ? m_Enemy->m_Level : nullptr, 0, 0, false);
    SoundManager::Play(kFlameSound, 1.2f);
}

// Looks for a solid collider on the ground layers within 2 of a point given relative to the glubb.
// Triggers are passed over. With no world or ground detection it reports no wall, so the hop goes
// ahead as chosen.
bool Glubb::WallAt(engine::Vec2 local) const
{
    engine::World* world = engine::World::Current();
    if (!world || !m_GroundDetection) return false;
    const engine::Vec3 p = GetObject().Position();
    for (engine::Collider* c : engine::Physics::Of(*world).OverlapCircleAll({p.x + local.x, p.y + local.y}, 2.0f,
                                                                           engine::QueryFilter{m_GroundDetection->m_GroundLayer, true})) {
        if (!c->IsTrigger()) return true;
    }
    return false;
}

void Glubb::PhysicsUpdate()
{
    if (!m_Enemy || !m_Anim) return;
    // Holds back everything else, falling limit included. A value of 3 skips three steps and the
    // fourth one acts.
    if (m_BookOfFireDelayTimer > 0) {
        --m_BookOfFireDelayTimer;
        return;
    }
    if (Playing("electrocute")) return;
    Player* hero = m_Enemy->NearestPlayer();
    const engine::Vec3 p = GetObject().Position();
    engine::Rigidbody* body = m_Enemy->m_Body;

    if (m_Type == TYPE::FIRE && m_FireGlubbIsDormant) {
        // Passes just while the dormant clip plays. After the switch to "coal on" the test fails,
        // so the wake-up and its digging happen once, and the glubb waits for the end of that
        // clip.
        if (Playing("coal dormant") && hero) {
            const engine::Vec3 h = hero->GetObject().Position();
            if (std::fabs(h.y - p.y) < kDormantReachUpDown && std::fabs(h.x - p.x) < m_DormantRange) {
                m_Anim->PlayAnimation("coal on");
                if (body) body->SetType(engine::BodyType::DYNAMIC);
                if (m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingLayerName("Solid");
                const engine::Vec3 local = GetObject().LocalPosition();
                GetObject().SetLocalPosition(engine::Vec3{local.x, local.y, 2.0f});
                if (Vazovi* dig = Vazovi::Instance()) dig->Dig(engine::Vec3{p.x, p.y + 16.0f, p.z}, m_Enemy->m_Level, 10.0f, false, false, 0u);
            }
        }
        return;
    }

    // In the first steps of a hop the ground probe can still touch the floor. Counting that as
    // landing would replace "jump" with "idle" right after take-off.
    const bool justJumped = Playing("jump") && m_Anim->AnimationTimer() <= 2;
    bool grounded = false;
    if (!justJumped && m_GroundDetection) {
        // On the probe's periodic steps its test has just looked from where the glubb stands.
        grounded = m_GroundDetection->AutoTestedThisStep() ? m_GroundDetection->m_Grounded
                                                           : m_GroundDetection->CheckForGrounded(0.0f, true, false, false);
        m_GroundDetection->m_Grounded = grounded;
    }
    m_Airborne = !grounded;
    const bool repellent = HasRepellent();
    if (grounded) {
        const std::string current = m_Anim->GetCurrentAnimation();
        // The wind-up and the flame clips must play to their end, so a grounded glubb in one of
        // them is left alone. The search for "flame" covers both "flame start" and "flame end".
        if (current != "prepare jump" && current.find("flame") == std::string::npos) {
            m_Anim->PlayAnimation("idle");
            const engine::Vec3 h = hero ? hero->GetObject().Position() : engine::Vec3{1e9f, 1e9f, 0.0f};
            const float reach = m_ReactDist * (repellent ? kRepellentReach : 1.0f);
            if (hero && std::fabs(h.y - p.y) < kReachUpDown && std::fabs(h.x - p.x) < reach) {
                // Set when the hero comes into reach and then left running; setting it again on
                // later steps would keep the pause from running out.
                if (!m_Anim->IsState(PAUSE_BEFORE_JUMP)) m_Anim->SetState(PAUSE_BEFORE_JUMP, true);
                if (m_Anim->GetStateTimer(PAUSE_BEFORE_JUMP) >= (repellent ? kRepellentPause : m_PauseTime)) {
                    bool flame = false;
                    bool go = true;
                    if (m_Type != TYPE::FIRE) {
                        // The other types leave the ground from idle frame 1. On another frame
                        // nothing happens, and since the pause state stays on, the next step tries
                        // again.
                        go = m_Anim->GetCurrentFrame() == 1;
                    } else if (m_JumpsNeededBeforeFire <= 0) {
                        bool onCoal = false;
                        if (Level* level = m_Enemy->CurrentLevel(); level && level->FrontGrid()) {
                            const engine::Vec3 lp = level->GetObject().Position();
                            // The cell just under the glubb, in the level's own coordinates: the
                            // level's position is taken off because the grid is counted from
                            // there.
                            const Int2 cell = TileGrid::GridPositionFromPosition({p.x - lp.x, p.y - 4.0f - lp.y});
                            const DiggableTile* tile = level->FrontGrid()->GetDiggableTile(cell.x, cell.y, false);
                            onCoal = tile && tile->m_DiggableTileSet && tile->m_DiggableTileSet->m_Id == DiggableTileSet::COAL;
                        }
                        // With the count used up but no hero close and no coal below, the glubb
                        // hops on and the count drops below zero. It then flames at the first
                        // decision that finds either.
                        flame = std::fabs(h.x - p.x) < kFlameReach || onCoal;
                    }
                    if (flame) {
                        m_Anim->PlayAnimation("flame start");
                        // Four hops bring this to 0, so the fifth decision at the earliest can
                        // flame again. After waking the count is 3.
                        m_JumpsNeededBeforeFire = 4;
                    } else if (go) {
                        // Drops a wind-up that is still waiting, so two routines cannot both end
                        // in a jump.
                        StopPrepareJump();
                        m_PrepareJump = StartRoutine(PrepareJump());
                        m_Anim->StopState(PAUSE_BEFORE_JUMP);
                        --m_JumpsNeededBeforeFire;
                    }
                }
            } else {
                // Leaving the reach discards the waiting time; a hero who returns gets the full
                // pause again.
                m_Anim->StopState(PAUSE_BEFORE_JUMP);
            }
        }
    } else {
        m_Anim->PlayAnimation("jump");
        // A glubb that loses its footing during a flame stops burning at once, as "flame end" may
        // not get to play.
        if (m_FlameAttackOb) m_FlameAttackOb->SetActive(false);
    }
    // While the fall exceeds the limit, each step also takes 15 percent off the sideways speed:
    // 100 becomes 85, then 72.25.
    if (body && body->Velocity().y < -kMaxFall) body->SetVelocity({body->Velocity().x * 0.85f, -kMaxFall});

    const StageController* stage = StageController::Instance();
    if (repellent || !stage || stage->m_Timer % kStaggerPeriod != 0) return;
    engine::World* world = engine::World::Current();
    if (!world) return;
    const engine::LayerMask others = engine::LayerMask::Of(GetObject().Layer());
    const std::vector<engine::Collider*> found = engine::Physics::Of(*world).OverlapCircleAll(p.XY(), 4.0f, engine::QueryFilter{others, true});
    // Looks at no more than the first three colliders found, and skipped ones count towards the
    // three.
    for (size_t i = 0; i < found.size() && i < 3; ++i) {
        engine::SceneObject& o = found[i]->GetObject();
        if (o.Tag() != StageController::DEADLY) continue;
        const Glubb* other = o.GetComponentInParent<Glubb>(true);
        // Of two overlapping glubbs the one with the lower id gives way: with ids 7 and 9, number
        // 7 starts its pause over and 9 goes on. This breaks up pairs that would hop in step.
        if (!other || other == this || !other->m_Enemy || m_Enemy->m_Id >= other->m_Enemy->m_Id) continue;
        m_Anim->StopState(PAUSE_BEFORE_JUMP);
        m_Anim->SetState(PAUSE_BEFORE_JUMP, true);
        return;
    }
}

// The direction is fixed before the wind-up, so a hero who crosses over during it is not followed.
// With the repellent the glubb heads away from the stage's hero, otherwise towards the nearest
// player, and with no player it keeps its last direction.
engine::Routine Glubb::PrepareJump()
{
    m_Anim->PlayAnimation("prepare jump", true);
    const StageController* stage = StageController::Instance();
    if (HasRepellent() && stage && stage->m_Player) {
        m_NextJumpDirection = GetObject().Position().x > stage->m_Player->GetObject().Position().x ? PlayerInput::HOR_DIRECTION::RIGHT
                                                                                                   : PlayerInput::HOR_DIRECTION::LEFT;
    } else if (Player* hero = m_Enemy->NearestPlayer()) {
        m_NextJumpDirection = hero->GetObject().Position().x >= GetObject().Position().x ? PlayerInput::HOR_DIRECTION::RIGHT
                                                                                         : PlayerInput::HOR_DIRECTION::LEFT;
    }
    // The second condition holds the hop while the body is kinematic, as Deactivate leaves it. The
    // jump then happens after Reactivate.
    while ((Playing("prepare jump") && !m_Anim->HasFinished()) ||
           (m_Enemy->m_Body && m_Enemy->m_Body->Type() == engine::BodyType::KINEMATIC)) {
        co_await engine::NextFixedStep{};
    }
    Jump();
}

void Glubb::StopPrepareJump()
{
    if (m_PrepareJump) StopRoutine(m_PrepareJump);
    m_PrepareJump = {};
}

void Glubb::Jump()
{
    m_Airborne = true;
    const PlayerInput::HOR_DIRECTION chosen = m_NextJumpDirection;
    if (!HasRepellent()) {
        // The first point turns the hop left and the second turns it right. With walls at both,
        // the later test wins and it goes right. Under the repellent neither is tested.
        if (WallAt(m_WallPoints[0])) m_NextJumpDirection = PlayerInput::HOR_DIRECTION::LEFT;
        if (WallAt(m_WallPoints[1])) m_NextJumpDirection = PlayerInput::HOR_DIRECTION::RIGHT;
    }
    const bool reduced = m_Type == TYPE::FIRE && chosen != m_NextJumpDirection;
    const bool right = m_NextJumpDirection == PlayerInput::HOR_DIRECTION::RIGHT;
    float side = m_JumpSideForce;
    // A fire glubb turned round by a wall hops shorter. A side force of 120 becomes 30 to the
    // right but 40 to the left.
    if (reduced) side = right ? m_JumpSideForce / 4.0f : m_JumpSideForce / 3.0f;
    if (m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({right ? side : -side, m_JumpForce});
    m_Anim->PlayAnimation("jump", true);
}

void Glubb::OnElectrocute()
{
    // Reset comes first because it ends a waiting hop and plays a clip of its own, which
    // "electrocute" then has to replace. While that clip plays, PhysicsUpdate does nothing.
    Reset();
    if (m_Anim) m_Anim->PlayAnimation("electrocute", true);
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
}

void Glubb::OnElectrocuteEnd()
{
    if (m_Anim) m_Anim->PlayAnimation("idle", true);
}

void Glubb::Reset()
{
    if (!m_Anim) return;
    if (m_FireGlubbIsDormant) {
        m_Anim->PlayAnimation("coal dormant", true);
    } else {
        StopPrepareJump();
        m_Anim->PlayAnimation("idle", true);
    }
    // Glubbs that came from the book do not survive a reset; the others return to idle or to their
    // dormant state.
    if (m_IsFromBookOfFire && m_Enemy) m_Enemy->RemoveSafely();
    if (!Playing("coal dormant")) {
        const engine::Vec3 local = GetObject().LocalPosition();
        GetObject().SetLocalPosition(engine::Vec3{local.x, local.y, 2.0f});
    }
}

void Glubb::Deactivate()
{
    if (!m_Enemy || !m_Enemy->m_Body) return;
    m_Enemy->m_Body->SetVelocity({});
    m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
}

void Glubb::Reactivate()
{
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetType(engine::BodyType::DYNAMIC);
}

// Leaves a lump behind when a prefab name is set, 14 above the glubb and thrown upward. It is
// parented to the level if there is one.
void Glubb::Die(Enemy::DeathData*)
{
    if (m_Coal_lump_prefab.empty() || !m_Enemy) return;
    Level* level = m_Enemy->m_Level;
    const engine::Vec3 p = GetObject().Position();
    engine::SceneObject* lump = engine::Templates::TryInstantiate(m_Coal_lump_prefab, engine::Vec3{p.x, p.y + 14.0f, p.z},
                                                                  level ? &level->GetObject() : nullptr);
    if (!lump) return;
    if (auto* body = lump->GetComponent<engine::Rigidbody>()) body->SetVelocity({0.0f, 300.0f});
}

void Glubb::OnTeleportMove(const Teleportable::OnTeleportData& data)
{
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (!body) return;
    // Brings the angle into 0 to 359, since the remainder of a negative number is negative in C++:
    // -90 becomes 270. No exit teleporter counts as 0 and takes the standard velocity.
    const int turn = data.outTeleporter ? ((data.outTeleporter->ZRot() % 360) + 360) % 360 : 0;
    const engine::Vec2 v = body->Velocity();
    // Sideways exits keep the speed and fix its direction: at 90, a velocity of (50, -80) becomes
    // (-50, -80), and at 270 it stays (50, -80).
    if (turn == 90) {
        body->SetVelocity({-std::fabs(v.x), v.y});
    } else if (turn == 270) {
        body->SetVelocity({std::fabs(v.x), v.y});
    } else {
        body->SetVelocity(data.standardOutVelocity);
    }
}
