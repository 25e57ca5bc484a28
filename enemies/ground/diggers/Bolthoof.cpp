/*
 * Drives one enemy from a single fixed step, with the CHARGING state as the switch. Outside that
 * state the body is dynamic and the step looks for a hero; inside it the body is kinematic and the
 * code places it by hand, falling without ground, else backing off for kRevSteps and then dashing.
 * m_CurrentSpeed ties the parts together: the step raises it, while digging, a blocked hit and the
 * end of the rev set it anew. Hits, death and reset arrive through handlers of their own.
 */
#include "enemies/ground/diggers/Bolthoof.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

bool Bolthoof::Charging() const { return m_Anim && m_Anim->IsState(CHARGING); }

// Turns a local point, given as if facing right, into a world point by mirroring x. At x 100, a
// local x of 12 gives 112 facing right and 88 facing left.
engine::Vec3 Bolthoof::At(engine::Vec2 local) const
{
    const engine::Vec3 p = GetObject().Position();
    const float s = m_Enemy && m_Enemy->m_GoingRight ? 1.0f : -1.0f;
    return {p.x + s * local.x, p.y + local.y, p.z};
}

// Writes both the body and the object, so that At(), which reads the object, gives DigAt and the
// wall probes the moved place within the same step.
void Bolthoof::Move(float dx, float dy)
{
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 next{p.x + dx, p.y + dy};
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetPosition(next);
    GetObject().SetPosition(engine::Vec3{next.x, next.y, p.z});
}

void Bolthoof::DigAt(float radius)
{
    Vazovi* dig = Vazovi::Instance();
    if (!dig || !m_Enemy) return;
    if (!dig->Dig(At(m_DigDetect), m_Enemy->CurrentLevel(), radius, false, false, 0u).digging) return;
    // Set outright and not scaled, so in unbroken dirt each dash step starts from the slow speed
    // again: with the defaults it moves 3 + 0.12 = 3.12.
    m_CurrentSpeed = m_DigSlowSpeed;
    // The pitch is a draw of the run's generator, made whether or not a sound can play.
    const float pitch = engine::Random::Range(0.9f, 1.1f);
    SoundManager::Play("dig_dirt", 0.4f, false, 0, false, pitch);
}

void Bolthoof::PhysicsUpdate()
{
    if (!m_Enemy || !m_Anim) return;
    // Read once for the whole step: a charge begun by the checks below sets the state now, but the
    // kinematic body and the first move wait for the next step.
    const bool charging = Charging();
    if (engine::Rigidbody* body = m_Enemy->m_Body) {
        body->SetType(charging ? engine::BodyType::KINEMATIC : engine::BodyType::DYNAMIC);
    }
    if (!charging) {
        if (StageController* stage = StageController::Instance()) {
            CheckLineOfSight(stage->m_Player);
            // Asks Charging() afresh, as the first hero may just have set it off; a second
            // Charge() would play the rush sound twice.
            if (!Charging() && stage->m_Player2) CheckLineOfSight(stage->m_Player2);
        }
        if (engine::Rigidbody* body = m_Enemy->m_Body; body && body->Velocity().y < -kMaxFallPerSecond) {
            body->SetVelocity({body->Velocity().x, -kMaxFallPerSecond});
        }
        return;
    }
    const float s = m_Enemy->m_GoingRight ? 1.0f : -1.0f;
    const bool grounded = m_GroundDetection && m_GroundDetection->CheckForGrounded(0.0f, true, false, false);
    if (!grounded) {
        // In the air the speed loses 5% a step but never drops below 3: 5, 4.75, 4.51 and so on.
        m_CurrentSpeed = std::max(3.0f, 0.95f * m_CurrentSpeed);
        m_DownSpeed = std::min(3.5f, m_DownSpeed + 0.25f);
        Move(s * m_CurrentSpeed, -m_DownSpeed);
        m_Anim->PlayAnimation("fall");
        DigAt(9.0f);
        return;
    }
    // Stand on the ground's cell line, at the level's own depth.
    const Level* level = m_Enemy->CurrentLevel();
    const engine::Vec3 origin = level ? level->GetObject().Position() : engine::Vec3{};
    const float groundY = m_GroundDetection->m_GroundPoints.empty() ? GetObject().Position().y
                                                                     : GetObject().Position().y + m_GroundDetection->m_GroundPoints[0].y;
    // Snaps the root to 16 above a line of the 8-unit grid, counted from the level's origin. trunc
    // rounds towards zero, which is upwards for ground below the origin: with the root at -50 and
    // the point 17 under it, (-67 - 2) / 8 = -8.6 becomes -8, so -64 + 16 = -48.
    const float localY = std::trunc((groundY - 2.0f - origin.y) / 8.0f) * 8.0f + 16.0f;
    const engine::Vec3 p = GetObject().Position();
    GetObject().SetPosition(engine::Vec3{p.x, origin.y + localY, origin.z});
    if (m_Enemy->m_Body) m_Enemy->m_Body->SetPosition(GetObject().Position2D());

    m_CurrentSpeed += kAcceleration;
    const int t = m_Anim->GetStateTimer(CHARGING);
    if (t < kRevSteps) {
        // From rest, 0.12 a step reaches this cap of 1.8 in 15 steps, just the length of the rev.
        m_CurrentSpeed = std::min(m_CurrentSpeed, kRevSpeed);
        Move(-s * m_CurrentSpeed, 0.0f);
        // The last rev step clears the backward run-up, so the dash starts at 0.12 and needs 42
        // steps to reach the default top speed of 5.
        if (t == kRevSteps - 1) m_CurrentSpeed = 0.0f;
        m_Anim->PlayAnimation("rev");
        return;
    }
    m_CurrentSpeed = std::min(m_CurrentSpeed, m_MaxSpeed);
    Move(s * m_CurrentSpeed, 0.0f);
    m_Anim->PlayAnimation("dash");
    if (m_CurrentSpeed > 1.5f && t % 5 == 0) {
        if (ObjectPool* pool = ObjectPool::Instance()) {
            const engine::Vec3 smoke = At(m_SmokePosition);
            pool->Create("smoke puff behind", 0,
                         engine::Vec3{smoke.x + engine::Random::Range(-5.0f, 5.0f), smoke.y + engine::Random::Range(-5.0f, 5.0f), smoke.z});
        }
    }
    DigAt(12.0f);
    engine::World* world = engine::World::Current();
    if (!world) return;
    for (engine::Vec2 point : m_WallDetect) {
        const engine::Vec3 at = At(point);
        for (engine::Collider* c : engine::Physics::Of(*world).OverlapCircleAll(at.XY(), 1.0f, engine::QueryFilter{m_WallLayer, true})) {
            if (c->IsTrigger()) continue;
            // Returns at the first solid hit, so Die is called once even when both points touch a
            // wall.
            m_Enemy->Die(false, nullptr, nullptr, false);
            return;
        }
    }
}

void Bolthoof::CheckLineOfSight(const Player* hero)
{
    if (!hero || !m_Enemy || Charging()) return;
    const float s = m_Enemy->m_GoingRight ? 1.0f : -1.0f;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec3 h = hero->GetObject().Position();
    // Distance along the facing direction, negative for a hero behind. `above` is how far the hero
    // is below this enemy, so a hero may stand just under 40 higher or just under 140 lower. At x
    // 100 facing right with range 150, a hero at x 240 sets it off and one at 260 does not.
    const float d = (h.x - p.x) * s;
    const float above = p.y - h.y;
    if (d > 0.0f && above > -40.0f && above < 140.0f && d < m_Range) Charge();
}

void Bolthoof::Charge()
{
    if (m_Anim) m_Anim->SetState(CHARGING, true);
    SoundManager::Play(kRushSound, 1.0f);
}

// A hit is blocked only if the hero is attacking, one of that hero's own attack colliders overlaps
// the shield circle, and the hero is in front or the hit is a bop. A hit without a player is left
// untouched.
void Bolthoof::OnTakeHit(Enemy::TakeHitData* data)
{
    if (!data || !data->player || !m_Enemy) return;
    Player& hero = *data->player;
    bool blocked = false;
    engine::World* world = engine::World::Current();
    if (hero.GetCurrentAttack() && m_VeravaCollider && world) {
        const engine::Vec2 centre = m_VeravaCollider->GetObject().Position2D() + m_VeravaCollider->Offset();
        const int attackLayer = engine::Layers::NameToLayer("Player Attack");
        bool onShield = false;
        if (attackLayer >= 0) {
            for (engine::Collider* c : engine::Physics::Of(*world).OverlapCircleAll(centre, m_VeravaCollider->Radius(),
                                                                                    engine::QueryFilter{engine::LayerMask::Of(attackLayer), true})) {
                const engine::SceneObject& o = c->GetObject();
                // Counts the hero's own object and its children only, so the other hero's attack
                // on the shield at that moment does not block this hit.
                if (&o == &hero.GetObject() || o.IsChildOf(&hero.GetObject())) onShield = true;
            }
        }
        const float hx = hero.GetObject().Position().x;
        const float x = GetObject().Position().x;
        const bool inFront = m_Enemy->m_GoingRight ? hx >= x : hx <= x;
        blocked = onShield && (data->bopped || inFront);
    }
    if (blocked) {
        data->BlockHit();
        // The state is left alone, so a charge goes on and builds its speed up again from zero.
        m_CurrentSpeed = 0.0f;
        return;
    }
    if (m_ContainerObject) {
        for (const auto& child : m_ContainerObject->Children()) {
            if (auto* box = child->GetComponent<engine::BoxCollider>()) {
                box->SetEnabled(false);
                break;
            }
        }
    }
}

void Bolthoof::Die(Enemy::DeathData*)
{
    for (engine::SceneObject* piece : m_Debris) {
        if (!piece) continue;
        piece->SetActive(true);
        // Taken out of the enemy's tree, so the piece no longer moves or switches off with it.
        piece->SetParent(nullptr, true);
        if (auto* body = piece->GetComponent<engine::Rigidbody>()) {
            body->SetVelocity({engine::Random::Range(-90.0f, 90.0f), engine::Random::Range(220.0f, 280.0f)});
        }
    }
    // The pieces are on their own now; with the list empty, a further call throws none.
    m_Debris.clear();
    SoundManager::Play(kExplodeSound, 0.7f);
    const engine::Vec3 p = GetObject().Position();
    auto near = [&p](float dz) {
        return engine::Vec3{p.x + engine::Random::Range(-25.0f, 25.0f), p.y + engine::Random::Range(-25.0f, 25.0f), p.z + dz};
    };
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create("explosion standard", 0, near(0.0f));
    if (StageController* stage = StageController::Instance()) {
        stage->DelayExplosion(near(0.5f), 0.11f);
        stage->DelayExplosion(near(0.5f), 0.22f);
    }
}

void Bolthoof::OnReset()
{
    if (!m_Anim) return;
    // Without the state, the next step makes the body dynamic again and goes back to looking for
    // heroes.
    m_Anim->StopState(CHARGING);
    m_Anim->PlayAnimation("idle");
}
