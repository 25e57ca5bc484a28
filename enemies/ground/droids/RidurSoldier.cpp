#include "enemies/ground/droids/RidurSoldier.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kSpringFollow = 1.0f / 14.0f;
constexpr float kSpringStiffness = 90.0f;
constexpr float kSpringDamping = 0.99f;
constexpr float kHopVelocity = 110.0f;
constexpr float kSightRange = 300.0f;
constexpr float kSightBelow = -10.0f;
constexpr float kSightAbove = 32.0f;
constexpr int kBottomSortingOrder = -10;
constexpr int kRowsToSoldierBelow = 2;   // one editor tile lower

bool IsGone(const engine::Handle<RidurSoldier>& h) { return h.Get() == nullptr; }

void SetGroundDetection(RidurSoldier& s, bool on)
{
    if (s.m_GroundDetection) s.m_GroundDetection->SetEnabled(on);
}
} // namespace

void RidurSoldier::SetUp(Level* level)
{
    m_Level = level;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 origin = level ? level->GetObject().Position2D() : engine::Vec2{};
    m_GridPosStart = TileGrid::GridPositionFromPosition(p.XY() - origin);
    if (level && level->FrontGrid()) level->FrontGrid()->AddGenericTile(&GetObject(), m_GridPosStart.x, m_GridPosStart.y);
    SetState(CRUISE);
    m_FollowPos = p;
    m_FollowSpringPoint = p;
}

bool RidurSoldier::FacingRight() const { return !m_Enemy || m_Enemy->m_GoingRight; }

bool RidurSoldier::IsGrounded() const { return m_GroundDetection && m_GroundDetection->m_Grounded; }

RidurSoldier* RidurSoldier::Holder() { return m_IsStackHolder ? this : m_StackHolder.Get(); }

void RidurSoldier::SetState(int state)
{
    if (state == CHARGE) m_Speed = CHARGE_SPEED;
    if (state == CHARGE_PREPARE && m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({0.0f, kHopVelocity});
    if (state == CRUISE) m_Speed = CRUISE_SPEED;
    if (m_Anim) m_Anim->SetState(state);
}

int RidurSoldier::GetState() const { return m_Anim ? m_Anim->GetCurrentUniqueState() : CRUISE; }

void RidurSoldier::SetStackedBody()
{
    if (engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr) {
        body->SetKinematic(true);
        body->SetVelocity({0.0f, 0.0f});
    }
    SetGroundDetection(*this, false);
}

void RidurSoldier::SetHolderBody()
{
    if (engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr) {
        body->SetKinematic(false);
        body->SetGravityScale(kHolderGravity);
    }
    SetGroundDetection(*this, true);
}

void RidurSoldier::SetRestackingBody()
{
    if (engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr) {
        body->SetKinematic(false);
        body->SetVelocity({0.0f, 0.0f});
        body->SetGravityScale(kRestackGravity);
    }
    SetGroundDetection(*this, true);
}

void RidurSoldier::FindSoldierBelow()
{
    TileGrid* grid = m_Level ? m_Level->FrontGrid() : nullptr;
    if (!grid) return;
    engine::SceneObject* below = grid->GetGenericTile(m_GridPosStart.x, m_GridPosStart.y + kRowsToSoldierBelow);
    RidurSoldier* under = below ? below->GetComponent<RidurSoldier>() : nullptr;
    if (!under || under == this) return;
    m_EnemyUnder = engine::Handle<RidurSoldier>(under);
    under->m_EnemyAbove = engine::Handle<RidurSoldier>(this);
    SetStackedBody();
}

// The soldier resting on this one. One placed above that has not had its first step yet is linked
// now, so the stack comes out the same whichever soldier steps first.
RidurSoldier* RidurSoldier::AboveOf(RidurSoldier& soldier)
{
    if (RidurSoldier* above = soldier.m_EnemyAbove.Get()) return above;
    TileGrid* grid = soldier.m_Level ? soldier.m_Level->FrontGrid() : nullptr;
    if (!grid) return nullptr;
    engine::SceneObject* o = grid->GetGenericTile(soldier.m_GridPosStart.x, soldier.m_GridPosStart.y - kRowsToSoldierBelow);
    RidurSoldier* above = o ? o->GetComponent<RidurSoldier>() : nullptr;
    if (!above || above == &soldier || above->m_LazyInit) return nullptr;
    above->FindSoldierBelow();
    return soldier.m_EnemyAbove.Get();
}

void RidurSoldier::AssembleStack()
{
    FindSoldierBelow();
    if (m_EnemyUnder.Get()) {
        // A stacked soldier stepping first has its bottom gather the stack now, before anyone walks.
        RidurSoldier* bottom = this;
        for (int guard = 0; guard < 64; ++guard) {
            RidurSoldier* under = bottom->m_EnemyUnder.Get();
            if (!under) break;
            if (!under->m_LazyInit) under->FindSoldierBelow();
            bottom = under;
        }
        if (!bottom->m_LazyInit) bottom->AssembleStack();
    } else {
        // The bottom of a stack gathers everything above it.
        int order = kBottomSortingOrder;
        if (m_Enemy && m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingOrder(order);
        RidurSoldier* below = this;
        for (RidurSoldier* s = AboveOf(*this); s; s = AboveOf(*s)) {
            if (s->m_Enemy && s->m_Enemy->m_SpriteRenderer) s->m_Enemy->m_SpriteRenderer->SetSortingOrder(++order);
            engine::Vec3 p = below->GetObject().Position();
            p.y += HEIGHT_GAP;
            s->GetObject().SetPosition(p);
            m_Stack.emplace_back(s);
            s->m_StackHolder = engine::Handle<RidurSoldier>(this);
            s->m_IsStackHolder = false;
            below = s;
            if (m_Stack.size() > 64) break;   // a loop of links would never end
        }
        m_IsStackHolder = true;
    }
    m_LazyInit = true;
}

void RidurSoldier::PhysicsUpdate()
{
    AnimationStep();
    ++m_Timer;
    if (m_Timer >= kDetectionFromStep) UpdateCollisionDetection();
    SpringUpdate();
    if (!m_LazyInit) AssembleStack();
    if (m_Enemy) m_Enemy->m_Boppable = m_EnemyAbove.Get() == nullptr;
    if (m_IsStackHolder) {
        HolderStep();
    } else {
        StackedStep();
    }
}

void RidurSoldier::UpdateCollisionDetection()
{
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (!body) return;
    const bool fast = m_IsStackHolder && body->Velocity().y < kContinuousFallSpeed;
    if (fast == m_ContinuousCollisionDetection) return;
    m_ContinuousCollisionDetection = fast;
    body->SetCollisionDetection(fast ? engine::CollisionDetection::CONTINUOUS : engine::CollisionDetection::DISCRETE);
}

void RidurSoldier::SpringUpdate()
{
    const engine::Vec3 p = GetObject().Position();
    m_FollowPos.x += (p.x - m_FollowPos.x) * kSpringFollow;
    m_FollowPos.y += (p.y - m_FollowPos.y) * kSpringFollow;
    m_FollowPos.z += (p.z - m_FollowPos.z) * kSpringFollow;
    m_FollowAcc = (m_FollowAcc + (m_FollowPos.x - m_FollowSpringPoint.x) / kSpringStiffness) * kSpringDamping;
    m_FollowSpringPoint.x += m_FollowAcc;
}

void RidurSoldier::RelinkStack(bool& gap)
{
    RidurSoldier* previous = this;
    for (auto it = m_Stack.begin(); it != m_Stack.end();) {
        RidurSoldier* s = it->Get();
        if (!s) {
            it = m_Stack.erase(it);
            gap = true;
            continue;
        }
        s->m_EnemyUnder = engine::Handle<RidurSoldier>(previous);
        previous->m_EnemyAbove = engine::Handle<RidurSoldier>(s);
        previous = s;
        if (gap) s->SetRestackingBody();
        ++it;
    }
    // The top may have gone: nothing rests on the last live one.
    previous->m_EnemyAbove = engine::Handle<RidurSoldier>();
}

void RidurSoldier::RestackPass()
{
    ++m_RestackingTimer;
    bool allKinematic = true;
    for (auto& h : m_Stack) {
        RidurSoldier* s = h.Get();
        if (!s) continue;
        engine::Rigidbody* body = s->m_Enemy ? s->m_Enemy->m_Body : nullptr;
        RidurSoldier* under = s->m_EnemyUnder.Get();
        if (body && !body->IsKinematic() && under) {
            engine::Rigidbody* underBody = under->m_Enemy ? under->m_Enemy->m_Body : nullptr;
            if (under == this || (underBody && underBody->IsKinematic())) {
                const engine::Vec3 u = under->GetObject().Position();
                if (s->GetObject().Position().y < u.y + HEIGHT_GAP) {
                    s->GetObject().SetPosition(engine::Vec3{u.x, u.y + HEIGHT_GAP, u.z});
                    s->SetStackedBody();
                }
            }
        }
        if (body && !body->IsKinematic()) allKinematic = false;
    }
    if (allKinematic) m_RestackingTimer = 0;
}

bool RidurSoldier::Probe(const engine::SceneObject* point, bool solidOnly) const
{
    engine::World* world = engine::World::Current();
    if (!point || !world) return false;
    const engine::LayerMask layers = m_GroundDetection ? m_GroundDetection->m_GroundLayer : engine::LayerMask::Everything();
    const engine::QueryFilter filter = solidOnly ? engine::QueryFilter::Solid(layers) : engine::QueryFilter{layers, true};
    return engine::Physics::Of(*world).OverlapCircle(point->Position2D(), 1.0f, filter) != nullptr;
}

void RidurSoldier::HolderStep()
{
    bool gap = false;
    RelinkStack(gap);
    if (gap && m_RestackingTimer == 0) m_RestackingTimer = 1;
    if (m_RestackingTimer >= 1) {
        RestackPass();
        return;
    }
    if (IsGrounded()) {
        const int state = GetState();
        if (state == CHARGE_PREPARE) {
            if (m_Anim && m_Anim->GetStateTimer(CHARGE_PREPARE) >= kPrepareSteps) SetState(CHARGE);
        } else if (state == CRUISE && m_FlipTimer == 0) {
            StageController* stage = StageController::Instance();
            if (stage && stage->m_Player && IsPlayerInLineOfSight(*stage->m_Player)) SetState(CHARGE_PREPARE);
        }
        const int now = GetState();
        if (m_FlipTimer == 0 && (now == CRUISE || now == CHARGE)) {
            engine::Vec3 p = GetObject().Position();
            p.x += FacingRight() ? m_Speed : -m_Speed;
            GetObject().SetPosition(p);
        }
        if (m_FlipTimer >= 1) {
            if (GetState() == CHARGE) SetState(CRUISE);
            if (++m_FlipTimer >= kTurnSteps) {
                m_FlipTimer = 0;
                if (m_Enemy) m_Enemy->Flip(!FacingRight());
            }
        } else if (!Probe(m_DetectLedge, false) || Probe(m_DetectWall[0], true)) {
            m_FlipTimer = 1;
        }
    } else if (engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr) {
        body->SetVelocity({0.0f, body->Velocity().y});   // drops straight down
    }
    Lean();
}

void RidurSoldier::Lean()
{
    const float n = static_cast<float>(m_Stack.size());
    const float d = (GetObject().Position().x - m_FollowSpringPoint.x) / std::max(8.0f, n / 1.5f + 6.0f);
    for (size_t i = 0; i < m_Stack.size(); ++i) {
        RidurSoldier* s = m_Stack[i].Get();
        if (!s) continue;
        if (RidurSoldier* under = s->m_EnemyUnder.Get()) s->StackSoldierAbove(*under, d * static_cast<float>(i + 1));
        if (s->m_Enemy && s->m_Enemy->m_GoingRight != FacingRight()) s->m_Enemy->Flip(FacingRight());
    }
}

void RidurSoldier::StackSoldierAbove(const RidurSoldier& soldierUnder, float angle)
{
    GetObject().SetRotation(angle);
    if (!m_StackPointBottom || !soldierUnder.m_StackPointTop) return;
    const engine::Vec3 offset = soldierUnder.m_StackPointTop->Position() - m_StackPointBottom->Position();
    GetObject().SetPosition(GetObject().Position() + offset);
}

void RidurSoldier::StackedStep()
{
    if (IsGone(m_StackHolder)) HandOverStack();
}

void RidurSoldier::HandOverStack()
{
    RidurSoldier* lowest = this;
    for (RidurSoldier* s = m_EnemyUnder.Get(); s; s = s->m_EnemyUnder.Get()) lowest = s;
    lowest->SetHolderBody();
    lowest->m_Stack.clear();
    for (RidurSoldier* s = lowest->m_EnemyAbove.Get(); s; s = s->m_EnemyAbove.Get()) {
        lowest->m_Stack.emplace_back(s);
        s->m_StackHolder = engine::Handle<RidurSoldier>(lowest);
        s->m_IsStackHolder = false;
        if (lowest->m_Stack.size() > 64) break;
    }
    lowest->m_EnemyUnder = engine::Handle<RidurSoldier>();
    lowest->m_StackHolder = engine::Handle<RidurSoldier>();
    lowest->m_IsStackHolder = true;
    lowest->GetObject().SetRotation(0.0f);
    lowest->m_RestackingTimer = 1;
    if (lowest->m_Enemy && lowest->m_Enemy->Frozen()) lowest->OnDeactivate();
}

bool RidurSoldier::IsPlayerInLineOfSight(const Player& player) const
{
    const engine::Vec3 me = GetObject().Position();
    const engine::Vec3 hero = player.GetObject().Position();
    const float dx = (hero.x - me.x) * (FacingRight() ? 1.0f : -1.0f);
    const float dy = hero.y - me.y;
    const float n = static_cast<float>(m_Stack.size());
    return dx > 0.0f && dx < kSightRange && dy > kSightBelow && dy < n * HEIGHT_GAP + kSightAbove;
}

void RidurSoldier::AnimationStep()
{
    RidurSoldier* holder = m_IsStackHolder ? this : m_StackHolder.Get();
    const int holderState = holder ? holder->GetState() : 0;
    const bool charging = GetState() == CHARGE || holderState == CHARGE;
    const bool preparing = GetState() == CHARGE_PREPARE || holderState == CHARGE_PREPARE;
    if (m_ArmAnim) m_ArmAnim->GetObject().SetActive(charging);
    if (!m_Anim) return;
    if (m_Anim->GetCurrentAnimation() == "block" && !m_Anim->HasFinished()) return;
    auto play = [this](std::string_view body, std::string_view legs) {
        m_Anim->PlayAnimation(body);
        if (m_LegsAnim) m_LegsAnim->PlayAnimation(legs);
    };
    const bool holderSelf = m_IsStackHolder;
    if (holderSelf && !IsGrounded() && !preparing) {
        play("fall", "fall");
    } else if ((holder ? holder->m_FlipTimer : m_FlipTimer) >= 1) {
        play("idle", "idle");
    } else if (charging) {
        play("run", holderSelf ? "run" : "idle");
        if (m_ArmAnim) m_ArmAnim->PlayAnimation("run");
    } else if (preparing) {
        play("surprise", "surprise");
    } else {
        play("move", holderSelf ? "move" : "idle");
    }
}

void RidurSoldier::OnDeactivate()
{
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (!body) return;
    if (m_IsStackHolder) body->SetKinematic(true);
    body->SetVelocity({0.0f, 0.0f});
}

void RidurSoldier::OnReactivate()
{
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (body && m_IsStackHolder) body->SetKinematic(false);
}
