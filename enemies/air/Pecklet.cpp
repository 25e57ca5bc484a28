/*
 * Flies an enemy along diagonals at constant speed, turning it at level edges, walls and lava and
 * digging where it bumps. The enemy's step calls PhysicsUpdate, which corrects the course, turns
 * it at the bounds and stores it in m_LastVelocity; OnCollisionEnter mirrors that stored flight
 * and calls Bump to dig. GetHit starts a stun that OnFixedUpdate counts down, or freezes the body
 * on a lethal hit. Until one pecklet of the level notices the hero, they all stay still.
 */
#include "enemies/air/Pecklet.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "stage/links/LavaTideLink.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

namespace {
constexpr float kTile = 16.0f;
}

engine::Vec2 Pecklet::Velocity() const { return m_Body ? m_Body->Velocity() : engine::Vec2{}; }

void Pecklet::SetVelocity(engine::Vec2 v)
{
    if (m_Body) m_Body->SetVelocity(v);
}

// Both parts equal the full speed, so this is faster than the flight speed until SetMovement trims
// its length.
engine::Vec2 Pecklet::TakeOffVelocity() const
{
    const bool right = !m_Enemy || m_Enemy->m_GoingRight;
    return {right ? m_Speed : -m_Speed, m_Speed};
}

// Snaps whatever velocity the body has to the nearest quadrant's diagonal and restores the speed,
// so knocks and friction cannot bend or slow the flight. A body at rest goes up and right; one
// moving straight down or straight left goes down and left. The facing follows the result.
void Pecklet::SetMovement()
{
    // A kinematic body belongs to a pecklet that has taken a lethal hit, and it must not fly on.
    if (!m_Body || m_Body->IsKinematic()) return;
    const engine::Vec2 v = m_Body->Velocity();
    engine::Vec2 dir;
    if (v.x >= 0.0f && v.y >= 0.0f) {
        dir = {1.0f, 1.0f};
    } else if (v.x > 0.0f && v.y < 0.0f) {
        dir = {1.0f, -1.0f};
    } else if (v.x < 0.0f && v.y > 0.0f) {
        dir = {-1.0f, 1.0f};
    } else {
        dir = {-1.0f, -1.0f};
    }
    const bool right = dir.x > 0.0f;
    if (m_SpriteObject) {
        engine::Vec3 scale = m_SpriteObject->LocalScale();
        scale.x = right ? 1.0f : -1.0f;
        m_SpriteObject->SetLocalScale(scale);
        m_SpriteObject->SetLocalRotation(0.0f);
    }
    if (m_Enemy) m_Enemy->m_GoingRight = right;
    m_Body->SetVelocity(dir.Normalized() * m_Speed);
}

void Pecklet::OnStart()
{
    SetVelocity(TakeOffVelocity());
    SetMovement();
    // The take-off above is still needed for a waiting pecklet: it sets the sprite's facing before
    // the speed is taken away again.
    if (!m_Enemy || m_Enemy->m_Inactive || !m_HasFirstActivated) SetVelocity({});
    const Level* level = m_Enemy ? m_Enemy->m_Level : nullptr;
    m_InVerticalSection = level && level->HasTopEntrance() && !level->m_IsSideRoom;
}

void Pecklet::FirstActivate()
{
    m_HasFirstActivated = true;
    SetVelocity(TakeOffVelocity());
}

void Pecklet::PhysicsUpdate()
{
    if (!m_Enemy) return;
    if (!m_HasFirstActivated) {
        SetVelocity({});
        if (!m_Enemy->m_WithinReactingZone) return;
        StageController* stage = StageController::Instance();
        if (!stage || !m_Enemy->m_Level) {
            FirstActivate();
            return;
        }
        // The first pecklet to notice the hero wakes all those the stage lists for its level, so
        // the group takes off together.
        for (IStageEnemy* other : stage->GetEnemiesInLevel(m_Enemy->m_Level, false)) {
            if (Pecklet* p = other ? other->EnemyComponent().GetObject().GetComponent<Pecklet>() : nullptr) p->FirstActivate();
        }
        if (!m_HasFirstActivated) FirstActivate();   // a pecklet the stage does not list yet
        return;
    }
    // Counts through a stun as well, so the wait between digs goes on while the pecklet is held
    // still.
    ++m_BounceTimer;
    if (m_HitTimer != 0) {
        SetVelocity({});
        return;
    }
    // Must come before the edge tests: after it both parts of the velocity are nonzero, so
    // changing a sign is enough to turn the flight.
    SetMovement();
    engine::Vec2 v = Velocity();
    const engine::Vec3 at = GetObject().Position();
    const Level* level = m_Enemy->CurrentLevel();
    const StageController* stage = StageController::Instance();
    const CameraController* camera = stage && stage->m_Camera ? stage->m_Camera : CameraController::Instance();
    if (level) {
        const engine::Vec3 origin = level->GetObject().Position();
        // A level reaches down from its origin: with the origin at y = 0 and a height of 10 tiles
        // the bottom is at -160.
        const float bottom = origin.y - kTile * static_cast<float>(level->m_Height);
        bool bandRules = m_InVerticalSection && m_hasActivatedOffscreenBouncing;
        if (m_InVerticalSection && !m_hasActivatedOffscreenBouncing) {
            // Turned only while heading down; testing the height alone would flip the flight again
            // on each step spent below the line.
            if (v.y < 0.0f && at.y < bottom + kShaftFloorLift) v.y = -v.y;
            // In a vertical section the floor rule holds until the camera has come down near
            // enough to the pecklet. From that step on it is kept in a band around the view
            // instead, and the switch is not undone here.
            if (camera && camera->GetObject().Position().y < at.y + kCatchUpBelowView) {
                m_hasActivatedOffscreenBouncing = true;
                bandRules = true;
            }
        } else if (!m_InVerticalSection) {
            if (v.y < 0.0f && at.y < bottom + level->DECAL_DOWN) v.y = -v.y;
        }
        if (bandRules && camera) {
            const float cy = camera->GetObject().Position().y;
            // The band moves with the camera, so a pecklet left behind by it turns back toward the
            // view.
            if ((v.y > 0.0f && at.y > cy + camera->HEIGHT + kBandBeyondView) ||
                (v.y < 0.0f && at.y < cy - camera->HEIGHT - kBandBeyondView)) {
                v.y = -v.y;
            }
        }
        // The side limits lie inside the level by its own margins, and apply in both kinds of
        // section.
        const float right = origin.x + kTile * static_cast<float>(level->m_Width) - level->DECAL_RIGHT;
        if ((v.x > 0.0f && at.x > right) || (v.x < 0.0f && at.x < origin.x + level->DECAL_LEFT)) v.x = -v.x;
    }
    // The lava's surface acts as a floor. As it looks at the velocity after the turns above, a
    // flight already sent upward is not sent down again.
    if (stage && stage->m_LavaTide && stage->m_LavaTide->IsTideOn() && v.y < 0.0f && at.y < stage->m_LavaTide->SurfaceHeight()) {
        v.y = -v.y;
    }
    SetVelocity(v);
    // Kept for OnCollisionEnter, which runs when the body has already lost speed to the contact.
    m_LastVelocity = v;
}

void Pecklet::OnFixedUpdate()
{
    if (!m_Enemy || !m_Body) return;
    // Undoes the freeze made by GetHit: a dead pecklet that is being pushed becomes a dynamic body
    // with its circle back on, and can no longer be hit.
    if (m_Enemy->m_Anim && m_Enemy->m_Anim->IsState(Enemy::PUSHED) && m_Enemy->m_Health <= 0.0f) {
        m_Enemy->m_Hittable = false;
        m_Body->SetType(engine::BodyType::DYNAMIC);
        if (m_Circle) m_Circle->SetEnabled(true);
        return;
    }
    // The stun counts up from 1; on reaching kStunSteps it returns to 0, which means no stun, and
    // the flight from before the hit resumes. A kinematic body is left out, so the dead do not
    // take off again.
    if (m_HitTimer >= 1 && !m_Body->IsKinematic()) {
        if (m_HitTimer == kStunSteps) {
            m_HitTimer = 0;
            SetVelocity(m_SavedVelocity);
        } else {
            ++m_HitTimer;
        }
    }
}

void Pecklet::OnCollisionEnter(const engine::Collision& c)
{
    if (!m_Body || m_Body->IsKinematic() || m_HitTimer != 0) return;
    if (c.collider && c.collider->IsTrigger()) return;
    // The rebound: the body loses its speed into what it met, so the flight is mirrored here.
    if (c.contactCount > 0) {
        const engine::Vec2 n = c.GetContact(0).normal;
        engine::Vec2 v = m_LastVelocity;
        // The sign is taken from the normal, so the flight always leaves the surface: (-40, -40)
        // on a floor with normal (0, 1) becomes (-40, 40). In a corner with both parts above 0.5,
        // both axes turn.
        if (std::fabs(n.x) > 0.5f) v.x = std::fabs(v.x) * (n.x > 0.0f ? 1.0f : -1.0f);
        if (std::fabs(n.y) > 0.5f) v.y = std::fabs(v.y) * (n.y > 0.0f ? 1.0f : -1.0f);
        SetVelocity(v);
    }
    Bump();
}

// Digs at most once per kDigGapSteps steps, so scraping along a wall does not clear it in one go.
// The timer restarts and the dig is counted even when there is no shovel or level to dig with.
void Pecklet::Bump()
{
    if (!m_Body || m_Body->IsKinematic() || m_HitTimer != 0 || m_BounceTimer < kDigGapSteps) return;
    m_BounceTimer = 0;
    ++m_Digs;
    Vazovi* shovel = Vazovi::Instance();
    Level* level = m_Enemy ? m_Enemy->CurrentLevel() : nullptr;
    if (shovel && level) {
        const engine::Vec3 p = m_DigPoint ? m_DigPoint->Position() : GetObject().Position();
        shovel->Dig(p, level, engine::Vec2{kDigSize, kDigSize}, false, DiggableTileSet::ASH, 0);
    }
}

void Pecklet::GetHit(Enemy::TakeHitData* hit)
{
    if (!hit || !m_Enemy || !m_Body) return;
    // Works out the health that this hit will leave: with 10 health, 10 damage gives 0 and counts
    // as lethal.
    if (m_Enemy->m_Health - hit->damage <= 0.0f) {
        // Frozen in place with its circle off, so the body neither drifts nor collides; being
        // kinematic also stops SetMovement, Bump and the stun count.
        m_Body->SetType(engine::BodyType::KINEMATIC);
        if (m_Circle) m_Circle->SetEnabled(false);
        m_Body->SetVelocity({});
        if (m_SpriteObject) {
            m_SpriteObject->SetLocalRotation(0.0f);
            engine::Vec3 scale = m_SpriteObject->LocalScale();
            scale.x = m_Enemy->m_GoingRight ? 1.0f : -1.0f;
            m_SpriteObject->SetLocalScale(scale);
        }
        return;
    }
    m_HitTimer = 1;
    // Saved before the body is stopped, since OnFixedUpdate gives this velocity back when the stun
    // ends.
    m_SavedVelocity = m_Body->Velocity();
    m_Body->SetVelocity({});
}

// Refuses a death caused by a spike; a death with another cause, or with none named, goes ahead.
void Pecklet::OnDeath(Enemy::DeathData* death)
{
    if (death && death->doDamageCausingDeath && death->doDamageCausingDeath->m_IsSpike) death->DontDie();
}

void Pecklet::Deactivate() { SetVelocity({}); }

// Takes off afresh, upward and the way it faces, instead of resuming the old course. One that has
// not been woken yet stays still and waits for its zone.
void Pecklet::Reactivate()
{
    if (!m_HasFirstActivated) return;
    SetVelocity(TakeOffVelocity());
    SetMovement();
}

// Takes the entry portal's angle as b and the exit's as a, and turns the flight to lead out of the
// exit. Opposite portals leave it unchanged.
void Pecklet::OnTeleport(int b, int a)
{
    const int c = std::abs(a - b);
    engine::Vec2 v = Velocity();
    if (c == 180) return;
    // Portals facing the same way send the flight back: at 0 or 180 the vertical part turns, at 90
    // or 270 the horizontal one.
    if (a == b) {
        if (a == 0 || a == 180) v.y = -v.y;
        if (a == 90 || a == 270) v.x = -v.x;
    } else if (c == 90 || c == 270) {
        // At a quarter turn the exit fixes one sign: 0 up, 180 down, 90 left, 270 right. Entering
        // at 0 with (40, -40) and leaving at 90 gives (-40, -40).
        if (a == 0) v.y = std::fabs(v.y);
        if (a == 180) v.y = -std::fabs(v.y);
        if (a == 90) v.x = -std::fabs(v.x);
        if (a == 270) v.x = std::fabs(v.x);
    } else {
        return;
    }
    SetVelocity(v);
    // The sideways direction may have changed, so the facing is brought into line with it here.
    SetMovement();
}

namespace {
void BuildPecklet(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, Pecklet::kTemplate, "PECKLET", {{"pecklet fly", "fly"}, {"pecklet hurt", "hurt"}},
                                             false);
    // Without gravity the diagonals stay straight, and with rotation frozen a bump cannot spin the
    // body.
    enemy.m_Body->SetGravityScale(0.0f);
    enemy.m_Body->SetFreezeRotation(true);
    // The solid circle sits on a child of its own, so it can have the enemy solid layer and be
    // switched off at death without touching the root.
    engine::SceneObject& solid = root.CreateChild("solid");
    solid.SetLayer(engine::Layers::NameToLayer(std::string(Enemy::kEnemySolidLayer)));
    engine::CircleCollider& circle = solid.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v["solidRadius"].AsFloat(6.0f));
    engine::SceneObject& dig = root.CreateChild("dig point");
    Pecklet& pecklet = root.AddComponent<Pecklet>();
    pecklet.m_Enemy = &enemy;
    pecklet.m_Body = enemy.m_Body;
    pecklet.m_Circle = &circle;
    pecklet.m_DigPoint = &dig;
    pecklet.m_SpriteObject = enemy.m_Anim ? &enemy.m_Anim->GetObject() : &root;
    // Falls back to the class's own default when the template names no speed.
    pecklet.m_Speed = v["speed"].AsFloat(pecklet.m_Speed);
    // The callbacks below may be raised after the pecklet is gone; through the handle they then do
    // nothing.
    engine::Handle<Pecklet> self(&pecklet);
    Teleportable& portal = root.AddComponent<Teleportable>();
    portal.body = engine::Handle<engine::Rigidbody>(enemy.m_Body);
    portal.getVelocityFromBody = true;
    portal.onTeleportMove.Add([self](const Teleportable::OnTeleportData& data) {
        Pecklet* p = self.Get();
        // Both portals are needed, since the turn depends on the difference between their angles.
        if (p && data.inTeleporter && data.outTeleporter) p->OnTeleport(data.inTeleporter->ZRot(), data.outTeleporter->ZRot());
    });
    enemy.m_PhysicsUpdate.Add([self] {
        if (Pecklet* p = self.Get()) p->PhysicsUpdate();
    });
    enemy.m_TakeHitEvent.Add([self](Enemy::TakeHitData* hit) {
        if (Pecklet* p = self.Get()) p->GetHit(hit);
    });
    enemy.m_DieEvent.Add([self](Enemy::DeathData* death) {
        if (Pecklet* p = self.Get()) p->OnDeath(death);
    });
    // An enemy built without a Reset simply gets no pause and resume calls.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_DeactivateEvent.Add([self] {
            if (Pecklet* p = self.Get()) p->Deactivate();
        });
        reset->m_ReactivateEvent.Add([self] {
            if (Pecklet* p = self.Get()) p->Reactivate();
        });
    }
}
} // namespace

void Pecklet::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildPecklet); }
