/*
 * Moves a fish by choosing, on each physics step, between swimming, entering a hole and behaving
 * as on land, according to the water tile found behind it. PhysicsUpdate makes that choice and
 * hands over to Swimming or LandHandling, which also switch the body between kinematic and
 * dynamic. Flopping runs through the animation instead: the end of "ground" calls Flop, which
 * pushes the body and leaves m_DoJump for the next LandHandling to pick up. The handle to the hole
 * overrides the rest, as once it is set the fish no longer swims, flops or resets.
 */
#include "enemies/air/water/Fish.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/LevelTracking.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterSource.hpp"
#include "terrain/water/WaterTile.hpp"

namespace {
constexpr float kDrawRate = 30.0f;       // per unit off the line, within kDrawSlack of it
constexpr float kDrawSlack = 2.0f;
constexpr float kLeapUp = 80.0f;
constexpr float kLandGravity = 60.0f;
constexpr float kHoleDrop = 8.0f;
constexpr float kInWallShrink = 0.9f;
constexpr float kKnockback = 0.3f;
constexpr float kKnockbackOnDeath = 0.7f;

// Offset e toward the line: nothing within the slack, the rest beyond it.
float Slack(float d) { return d >= 0.0f ? std::max(d - kDrawSlack, 0.0f) : std::min(d + kDrawSlack, 0.0f); }

bool Shows(const Animated* anim, std::string_view name)
{
    // The cast is needed because GetCurrentAnimation cannot be called on a const object. A null
    // animation counts as showing nothing.
    return anim && const_cast<Animated*>(anim)->GetCurrentAnimation() == name;
}
} // namespace

void Fish::InitiateReferences()
{
    // Links that are already set are kept, so this can be called early by a spawner and again from
    // OnStart. The check for water points below runs just once per fish.
    if (!m_Animated) m_Animated = GetObject().GetComponent<Animated>();
    if (!m_GroundDetection) m_GroundDetection = GetObject().GetComponent<GroundDetection>();
    if (!m_TrackCurrentLevel) m_TrackCurrentLevel = GetObject().GetComponent<TrackCurrentLevel>();
    if (m_Referenced) return;
    m_Referenced = true;
    if (m_WaterCheckPoints.empty()) {
        // Shared by all fish, so a template without points is logged once and not once per fish.
        static std::set<std::string, std::less<>> s_Logged;
        const std::string& name = GetObject().TemplateName().empty() ? GetObject().Name() : GetObject().TemplateName();
        if (s_Logged.insert(name).second) {
            engine::Log::Error("fish '" + name + "': no water check points; it never swims");
        }
    }
}

void Fish::OnStart()
{
    InitiateReferences();
    if (!m_Animated) return;
    // The delegates hold a handle, not a bare pointer, so a call that comes after the fish is gone
    // finds null and does nothing.
    engine::Handle<Fish> self(this);
    m_Animated->SetEndOfAnimDelegate("ground", [self] {
        if (Fish* f = self.Get()) f->Flop();
    });
    m_Animated->SetEndOfAnimDelegate("swim into hole", [self] {
        if (Fish* f = self.Get(); f && f->m_Enemy) f->m_Enemy->RemoveSafely();
    });
}

bool Fish::Grounded()
{
    if (!m_GroundDetection) return false;
    return m_GroundDetection->UpdateGrounded();
}

WaterTile* Fish::WaterBehind() const
{
    const Level* level = m_TrackCurrentLevel ? m_TrackCurrentLevel->m_CurrentLevel : nullptr;
    const TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (!grid) return nullptr;
    const engine::Vec3 g = grid->GetObject().Position();
    // The first point with water behind it wins, so the order of the list decides which tile
    // steers the fish. Positions are taken relative to the grid before they are turned into a
    // cell.
    for (const engine::SceneObject* point : m_WaterCheckPoints) {
        if (!point) continue;
        const engine::Vec3 p = point->Position();
        const Int2 cell = TileGrid::GridPositionFromPosition({p.x - g.x, p.y - g.y});
        if (WaterTile* tile = grid->GetWaterTile(cell.x, cell.y)) return tile;
    }
    return nullptr;
}

bool Fish::InWall() const
{
    engine::World* world = engine::World::Current();
    if (!world || !m_Col) return false;
    const engine::Rect b = m_Col->Bounds();
    const engine::Vec2 centre = m_Col->GetObject().Position2D() + m_Col->Offset();
    // The box is shrunk to nine tenths so that merely resting against a wall does not count: a 12
    // by 6 body is tested as 10.8 by 5.4. The fish's own collider and triggers are ignored.
    const std::vector<engine::Collider*> found = engine::Physics::Of(*world).OverlapBoxAll(
        centre, {b.width * kInWallShrink, b.height * kInWallShrink}, 0.0f, engine::QueryFilter{m_InsideWallLayer, false});
    return std::any_of(found.begin(), found.end(), [this](engine::Collider* c) {
        return c != m_Col && !c->IsTrigger();
    });
}

void Fish::PhysicsUpdate()
{
    // Must be read before m_CurWaterTile is replaced below; the wall check at the end uses it to
    // tell that the water was lost on this very step.
    const bool hadWater = m_CurWaterTile.Get() != nullptr;
    if (!m_Animated || m_Animated->IsState(Enemy::ELECTROCUTED) || !m_Enemy) return;
    engine::Rigidbody* body = m_Enemy->m_Body;
    if (m_InvulnerableTimer > 0) --m_InvulnerableTimer;
    // While the delay runs, water is not looked for at all. Otherwise a leaping fish would be
    // caught again by the stream it is leaving.
    if (m_DelaySwim > 0) {
        --m_DelaySwim;
        LandHandling();
        return;
    }
    WaterTile* tile = WaterBehind();
    m_CurWaterTile = engine::Handle<WaterTile>(tile);

    // At the head of a stream: into the hole, or a leap out of it.
    if (!m_SwimmingIntoWaterSource.Get() && tile && tile->m_AtStart) {
        if (WaterSource* source = tile->m_WaterSource.Get()) {
            if (source->m_FishCanEnter) {
                m_SwimmingIntoWaterSource = engine::Handle<WaterSource>(source);
            } else if (!InWall()) {
                // A fish that still overlaps a wall does not get here; it goes on swimming and
                // tries again on the next step.
                m_DelaySwim = kLeapNoSwimSteps;
                if (body) {
                    body->SetType(engine::BodyType::DYNAMIC);
                    // The leap is added to the present speed, so a fish rising at 150 goes off at
                    // 230.
                    body->SetVelocity(body->Velocity() + engine::Vec2{0.0f, kLeapUp});
                }
                LandHandling();
                if (m_Col) m_Col->SetEnabled(true);
                if (m_AttackTrigger) m_AttackTrigger->SetEnabled(true);
                return;
            }
        }
    }

    WaterSource* hole = m_SwimmingIntoWaterSource.Get();
    if (hole) {
        m_Animated->PlayAnimation("swim into hole");
        if (body) {
            body->SetType(engine::BodyType::KINEMATIC);
            body->SetVelocity({});
        }
        // The fish is held at the hole on each step, a little below the source's own position, and
        // keeps its own depth.
        const engine::Vec3 s = hole->GetObject().Position();
        const engine::Vec3 to{s.x, s.y - kHoleDrop, GetObject().Position().z};
        if (body) body->SetPosition({to.x, to.y});
        GetObject().SetPosition(to);
    } else if (tile) {
        Swimming(*tile);
    } else {
        LandHandling();
    }

    // Outside a hole the colliders stay on. Inside one they are on only for the first 40 steps of
    // the entering animation, so the fish can neither be touched nor hurt anyone after that.
    const bool colOn = !hole || (Shows(m_Animated, "swim into hole") && m_Animated->AnimationTimer() < kHoleHarmlessAfter);
    if (m_Col) m_Col->SetEnabled(colOn);
    if (m_AttackTrigger) m_AttackTrigger->SetEnabled(colOn);

    // Stuck inside a wall
    if (((hadWater && !hole && !tile) || m_InWallTimer > 0) && InWall()) {
        // The count can start only on the step where the water is lost inside a wall, and then
        // goes on while the overlap lasts. Steps one and two just count and the third removes the
        // fish; a single step free of the wall sets it back to zero.
        if (++m_InWallTimer >= kInWallDeathSteps) {
            if (ObjectPool* pool = ObjectPool::Instance()) pool->CreateRandom(kDeathPuff, GetObject().Position());
            m_Enemy->RemoveSafely();
        }
    } else {
        m_InWallTimer = 0;
    }
}

// Also called by the spawner to set a new fish moving before its first physics step. The body is
// made kinematic and weightless, so the velocity set at the end is all that moves it.
void Fish::Swimming(WaterTile& tile)
{
    m_Swimming = true;
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (body) {
        body->SetType(engine::BodyType::KINEMATIC);
        body->SetGravityScale(0.0f);
    }
    if (!tile.m_TileGrid || !m_Animated) return;
    const engine::Vec3 g = tile.m_TileGrid->GetObject().Position();
    const engine::Vec3 p = GetObject().Position();
    engine::Vec2 velocity;
    if (tile.m_Movement == WaterTile::Movement::Vertical || tile.m_Movement == WaterTile::Movement::VerticalLanding) {
        // Distance from the middle of the tile's column. Tiles are 8 wide, so column 5 has its
        // middle 44 to the right of the grid.
        const float dx = p.x - (g.x + 8.0f * static_cast<float>(tile.xT) + 4.0f);
        if (Shows(m_Animated, "swim side")) {
            m_Animated->PlayAnimation("swim turn up");
        } else if (!Shows(m_Animated, "swim turn up")) {
            m_Animated->PlayAnimation("swim up");
        }
        // The sideways part draws the fish to the line and is capped by the slack. At 1.5 off, the
        // pull is 45 back toward the line; at 5 off it is 60, the most it can be.
        velocity = {(Slack(dx) - dx) * kDrawRate, kSwimSpeed};
    } else {
        // Rows count downward, hence the minus: row 3 lies 24 below the grid's position.
        const float dy = p.y - (g.y - 8.0f * static_cast<float>(tile.yT));
        if (Shows(m_Animated, "swim up")) {
            m_Animated->PlayAnimation("swim turn side");
        } else if (!Shows(m_Animated, "swim turn side")) {
            m_Animated->PlayAnimation("swim side");
        }
        velocity = {tile.m_FacingRight ? -kSwimSpeed : kSwimSpeed, (Slack(dy) - dy) * kDrawRate};
        engine::Vec3 scale = GetObject().LocalScale();
        // The sign is set from the absolute value, so repeating this on each step does not flip
        // the fish back and forth.
        scale.x = tile.m_FacingRight ? -std::abs(scale.x) : std::abs(scale.x);
        GetObject().SetLocalScale(scale);
    }
    if (body) body->SetVelocity(velocity);
}

void Fish::LandHandling()
{
    // Has to come before m_Swimming is cleared and before another animation is played, since the
    // pose in the air is taken from the swim animation still showing.
    if (m_Swimming) {
        if (Shows(m_Animated, "swim side")) m_FallingFacingSideways = true;
        if (Shows(m_Animated, "swim up")) m_FallingFacingUpwards = true;
    }
    const bool grounded = Grounded();
    if (grounded) m_FallingFacingSideways = m_FallingFacingUpwards = false;
    m_Swimming = false;
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (body) {
        body->SetType(engine::BodyType::DYNAMIC);
        body->SetGravityScale(kLandGravity);
    }
    if (m_Animated) {
        if (m_FallingFacingSideways) {
            m_Animated->PlayAnimation("air side");
        } else if (m_FallingFacingUpwards) {
            m_Animated->PlayAnimation("air up");
        }
    }
    // A push from Flop becomes a running jump here. The jump ends only when grounded and no longer
    // rising, so the take-off step, still touching the ground, does not end it at once.
    if (m_DoJump) {
        m_Jumping = true;
        m_DoJump = false;
    } else if (grounded && m_Jumping && body && body->Velocity().y <= 0.0f) {
        m_Jumping = false;
    }
    if (!m_Jumping && grounded && m_Animated && !Shows(m_Animated, "ground")) m_Animated->PlayAnimation("ground", true);
}

void Fish::Flop()
{
    if (m_Swimming || m_SwimmingIntoWaterSource.Get() || !m_Animated) return;
    m_Animated->PlayAnimation(engine::Random::Value() < 0.5f ? "ground jump a" : "ground jump b", true);
    if (m_Enemy && m_Enemy->m_Body) {
        m_Enemy->m_Body->AddForce({engine::Random::Range(-m_JumpForce.x, m_JumpForce.x), m_JumpForce.y});
    }
    m_DoJump = true;
}

void Fish::OnTakeHit(Enemy::TakeHitData* hit)
{
    if (!hit || !m_Enemy) return;
    if (m_InvulnerableTimer > 0) {
        hit->CancelHit();
        return;
    }
    const bool hole = m_SwimmingIntoWaterSource.Get() != nullptr;
    // In a hole the knockback is zero, so a hit does not push the fish away from it.
    m_Enemy->m_KnockbackValue = hole ? 0.0f : kKnockback;
    m_Enemy->m_KnockbackValueOnDeath = hole ? 0.0f : kKnockbackOnDeath;
    m_Enemy->m_HurtAnimName = hole ? "" : "hurt";
    m_Enemy->m_BoppedAnimName = hole ? "" : "hurt";
}

void Fish::Electrocute()
{
    if (m_Animated) m_Animated->PlayAnimation("electrocuted", true);
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
}

void Fish::OnReset()
{
    // A fish already entering a hole is left to finish, and the end of that animation removes it.
    // Otherwise spawned fish are removed, while placed ones go back to lying on the ground.
    if (m_SwimmingIntoWaterSource.Get()) return;
    if (Spawned && m_Enemy) m_Enemy->RemoveSafely();
    m_Swimming = false;
    if (m_Animated) m_Animated->PlayAnimation("ground", true);
    m_InWallTimer = 0;
}

void Fish::OnDeactivate()
{
    if (!m_Enemy || !m_Enemy->m_Body) return;
    m_Enemy->m_Body->SetVelocity({});
    m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
}

void Fish::OnActivate()
{
    if (!m_Enemy || !m_Enemy->m_Body) return;
    m_Enemy->m_Body->SetVelocity({});
    // Dynamic is right for land; if there is water behind the fish, the next Swimming call makes
    // the body kinematic again.
    m_Enemy->m_Body->SetType(engine::BodyType::DYNAMIC);
}
