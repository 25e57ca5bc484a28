/*
 * Runs soldiers that walk, charge and stand on each other in stacks. The bottom one, the holder,
 * does the walking, turning, sighting and restacking in HolderStep; those above are kinematic, are
 * placed by its Lean and report walls they meet to it. Register enters a soldier in the level's
 * tile grid, and AssembleStack reads the stack from that grid on the first step, so SetUp has to
 * come before PhysicsUpdate. The links up and down, the holder handle and the holder's m_Stack
 * describe the same stack, and RelinkStack and HandOverStack bring them back into agreement after
 * a loss.
 */
#include "enemies/ground/droids/RidurSoldier.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/ground/WalkerAutoStep.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
// The share of the remaining distance that the follow point covers in one step. The stiffness
// below is a divisor, so a larger value gives a weaker pull.
constexpr float kSpringFollow = 1.0f / 14.0f;
constexpr float kSpringStiffness = 90.0f;
// Multiplies the sway's speed on each step. It must stay below 1, or the stack would go on swaying
// for good.
constexpr float kSpringDamping = 0.99f;
constexpr float kHopVelocity = 110.0f;
constexpr float kSightRange = 300.0f;
constexpr float kSightBelow = -10.0f;
constexpr float kSightAbove = 32.0f;
constexpr int kBottomSortingOrder = -10;
// Grid rows count downward, so the soldier below is at the row plus 2 and the one above at the row
// minus 2.
constexpr int kRowsToSoldierBelow = 2;   // one editor tile lower

constexpr float kDebrisUpMin = 180.0f;
constexpr float kDebrisUpMax = 300.0f;
constexpr float kDebrisSide = 80.0f;
constexpr float kDebrisAwayMin = 60.0f;
constexpr float kDebrisAwayMax = 150.0f;

bool IsGone(const engine::Handle<RidurSoldier>& h) { return h.Get() == nullptr; }

void PlaySoldierSound(std::string_view name, float volume)
{
    SoundManager::Play(name, volume);
}

bool IsAnyOf(const std::string& name, std::initializer_list<std::string_view> names)
{
    for (std::string_view n : names) {
        if (name == n) return true;
    }
    return false;
}

void SetGroundDetection(RidurSoldier& s, bool on)
{
    if (s.m_GroundDetection) s.m_GroundDetection->SetEnabled(on);
}
} // namespace

void RidurSoldier::SetUp(Level* level)
{
    // The handle is kept beside the plain pointer because OnDestroy may run when the level is
    // already gone; it then yields null and the grid is left alone.
    m_Level = level;
    m_LevelHandle = engine::Handle<Level>(level);
    SetState(CRUISE);
    Register();
}

// The level sets an enemy up before it places it, so the cell is taken again once every soldier
// built so far stands where it belongs (at the first step of any of them).
void RidurSoldier::Register()
{
    Level* level = m_LevelHandle.Get();
    TileGrid* grid = level ? level->FrontGrid() : nullptr;
    // The old cell is cleared only if it still holds this soldier. This runs once at set-up and
    // again after placement, and by then a neighbour may have taken the cell; clearing it blindly
    // would drop that neighbour from its stack.
    if (grid && grid->GetGenericTile(m_GridPosStart.x, m_GridPosStart.y) == &GetObject()) {
        grid->RemoveGenericTile(m_GridPosStart.x, m_GridPosStart.y);
    }
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 origin = level ? level->GetObject().Position2D() : engine::Vec2{};
    // Cells are counted from the level's own origin, so its position is taken off first.
    m_GridPosStart = TileGrid::GridPositionFromPosition(p.XY() - origin);
    if (grid) grid->AddGenericTile(&GetObject(), m_GridPosStart.x, m_GridPosStart.y);
    // Both spring points jump along with the soldier. Left behind, they would read the move as a
    // sudden run and throw the stack into a sway.
    m_FollowPos = p;
    m_FollowSpringPoint = p;
}

void RidurSoldier::RegisterPlacedSoldiers()
{
    // Whichever soldier steps first registers all the others too, and m_Placed keeps that to one
    // time for each. It must happen before AssembleStack, which looks neighbours up in the grid. A
    // soldier built later is picked up by the next first step, at the latest its own.
    for (Enemy* e : Enemy::Instances()) {
        RidurSoldier* s = e ? e->GetObject().GetComponent<RidurSoldier>() : nullptr;
        if (s && !s->m_Placed) {
            s->m_Placed = true;
            s->Register();
        }
    }
}

void RidurSoldier::OnDestroy()
{
    Level* level = m_LevelHandle.Get();
    TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (grid && grid->GetGenericTile(m_GridPosStart.x, m_GridPosStart.y) == &GetObject()) {
        grid->RemoveGenericTile(m_GridPosStart.x, m_GridPosStart.y);
    }
}

bool RidurSoldier::FacingRight() const { return !m_Enemy || m_Enemy->m_GoingRight; }

bool RidurSoldier::IsGrounded() const { return m_GroundDetection && m_GroundDetection->m_Grounded; }

RidurSoldier* RidurSoldier::Holder() { return m_IsStackHolder ? this : m_StackHolder.Get(); }

void RidurSoldier::SetState(int state)
{
    // The speed changes on entering CHARGE or CRUISE and is left as it was in CHARGE_PREPARE, when
    // the holder doesn't walk. That state starts with a hop instead, which also wipes any sideways
    // velocity.
    if (state == CHARGE) m_Speed = CHARGE_SPEED;
    if (state == CHARGE_PREPARE && m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({0.0f, kHopVelocity});
    if (state == CRUISE) m_Speed = CRUISE_SPEED;
    if (m_Anim) m_Anim->SetState(state);
}

// The state is kept in the animation component. Without one, a soldier reads as cruising whatever
// SetState was given.
int RidurSoldier::GetState() const { return m_Anim ? m_Anim->GetCurrentUniqueState() : CRUISE; }

void RidurSoldier::SetStackedBody()
{
    // A stacked soldier is placed by its holder, so its standing box, gravity and ground check are
    // switched off. Left on, they would pull against the position that Lean writes.
    if (m_StandingBox) m_StandingBox->SetEnabled(false);
    if (engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr) {
        body->SetKinematic(true);
        body->SetVelocity({0.0f, 0.0f});
    }
    SetGroundDetection(*this, false);
}

void RidurSoldier::SetHolderBody()
{
    if (m_StandingBox) m_StandingBox->SetEnabled(true);
    if (engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr) {
        body->SetKinematic(false);
        body->SetGravityScale(kHolderGravity);
    }
    SetGroundDetection(*this, true);
}

void RidurSoldier::SetRestackingBody()
{
    // Unlike a holder, a restacking soldier loses its velocity, so it drops from rest under its
    // own gravity scale until RestackPass catches it. Its standing box and ground check are on
    // while it falls.
    if (m_StandingBox) m_StandingBox->SetEnabled(true);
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
    // A soldier registered at (5, 10) looks for one at (5, 12). An empty cell, or one holding
    // something else, leaves the links alone, and the soldier is then the bottom of its stack.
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
    // One that has had its first step has already looked below itself, so it is not asked again.
    if (!above || above == &soldier || above->m_LazyInit) return nullptr;
    above->FindSoldierBelow();
    // FindSoldierBelow writes the link into the soldier underneath, so reading it back confirms
    // that the two really met; otherwise this is null.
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
            // Links are made during the walk down. Without this the walk would stop at the first
            // soldier that has not stepped yet and take it for the bottom.
            if (!under->m_LazyInit) under->FindSoldierBelow();
            bottom = under;
        }
        // The bottom has nobody under it, so this call takes the other branch, gathers the stack
        // and sets the holder of this soldier as well. The test that follows is then false and the
        // late-joining part is skipped.
        if (!bottom->m_LazyInit) bottom->AssembleStack();
        // A soldier built after its stack had gathered joins it now, in its place from the bottom.
        if (!m_StackHolder.Get() && bottom != this && bottom->m_IsStackHolder) {
            RidurSoldier* under = m_EnemyUnder.Get();
            engine::Vec3 p = under->GetObject().Position();
            p.y += HEIGHT_GAP;
            GetObject().SetPosition(p);
            bottom->m_Stack.emplace_back(this);
            // A larger row is lower down, so the list runs from the bottom up, the order that Lean
            // and RestackPass rely on. Rows 12 and 8 joined by a new 10 come out as 12, 10, 8.
            std::stable_sort(bottom->m_Stack.begin(), bottom->m_Stack.end(), [](const auto& a, const auto& b) {
                const RidurSoldier* x = a.Get();
                const RidurSoldier* y = b.Get();
                return x && y && x->m_GridPosStart.y > y->m_GridPosStart.y;
            });
            m_StackHolder = engine::Handle<RidurSoldier>(bottom);
            m_IsStackHolder = false;
            int order = kBottomSortingOrder;
            // The whole list is renumbered, as the newcomer may stand between others. The bottom
            // keeps -10 and the list gets -9, -8 and so on, so a higher soldier is drawn over the
            // one below.
            for (auto& h : bottom->m_Stack) {
                RidurSoldier* s = h.Get();
                if (s && s->m_Enemy && s->m_Enemy->m_SpriteRenderer) s->m_Enemy->m_SpriteRenderer->SetSortingOrder(++order);
            }
        }
    } else {
        // The bottom of a stack gathers everything above it.
        int order = kBottomSortingOrder;
        if (m_Enemy && m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingOrder(order);
        RidurSoldier* below = this;
        // AboveOf searches by the registered cell, not by the live position, so moving soldiers
        // inside this loop doesn't disturb the search. Each one is set a gap above the one just
        // placed, which puts the third soldier exactly two gaps over the bottom.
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
        // A soldier standing alone becomes a holder with an empty list, and this is what lets it
        // walk.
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
    if (!m_LazyInit) {
        RegisterPlacedSoldiers();
        AssembleStack();
    }
    // Only the top soldier can be bopped. This is worked out again on each step, so the next one
    // down opens up once the top is gone.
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
    // The holder is the one that falls under its own weight, and at high speed it could pass a
    // thin floor between two steps. The fall limit is compared with a downward, negative velocity.
    // The setting is remembered so that the body is touched only when it changes.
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
    // m_FollowAcc is a speed carried from step to step. If the holder jumps 14 units from rest,
    // the follow point moves 1 unit and the speed becomes 1 / 90 * 0.99, about 0.011. The spring
    // point therefore trails the holder and later overshoots, and Lean turns that distance into a
    // tilt.
    m_FollowAcc = (m_FollowAcc + (m_FollowPos.x - m_FollowSpringPoint.x) / kSpringStiffness) * kSpringDamping;
    m_FollowSpringPoint.x += m_FollowAcc;
}

void RidurSoldier::RelinkStack(bool& gap)
{
    // The walk goes from the bottom up and rewrites both links of each live soldier. With A, B and
    // C on the holder and B gone, A stays put, B's entry is erased, and C is linked to A and set
    // falling. Once a gap is met, everyone above it falls.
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
            // A soldier may settle only on the holder or on one that has settled itself, so the
            // stack closes from the bottom up. As the list has the same order, several can settle
            // in one pass.
            if (under == this || (underBody && underBody->IsKinematic())) {
                const engine::Vec3 u = under->GetObject().Position();
                // It is caught once it has sunk below its proper height, and is then set exactly
                // one gap over its support and in line with it. Becoming kinematic is what marks
                // it as settled.
                if (s->GetObject().Position().y < u.y + HEIGHT_GAP) {
                    s->GetObject().SetPosition(engine::Vec3{u.x, u.y + HEIGHT_GAP, u.z});
                    s->SetStackedBody();
                }
            }
        }
        if (body && !body->IsKinematic()) allKinematic = false;
    }
    // A timer of 0 ends the restacking and lets HolderStep walk again. An empty stack, or one with
    // nobody falling, gets here on the first pass.
    if (allKinematic) m_RestackingTimer = 0;
}

bool RidurSoldier::Probe(const engine::SceneObject* point, bool solidOnly) const
{
    engine::World* world = engine::World::Current();
    // A missing point reads as nothing found. For the wall check that means a free way, but for
    // the ledge check it means no floor ahead, and the soldier turns.
    if (!point || !world) return false;
    const engine::LayerMask layers = m_GroundDetection ? m_GroundDetection->m_GroundLayer : engine::LayerMask::Everything();
    const engine::QueryFilter filter = solidOnly ? engine::QueryFilter::Solid(layers) : engine::QueryFilter{layers, true};
    return engine::Physics::Of(*world).OverlapCircle(point->Position2D(), 1.0f, filter) != nullptr;
}

void RidurSoldier::HolderStep()
{
    // PushTransfer left this handle to the stacked soldier that was really hit, since the holder
    // took the push in its place. If its health is used up, its death is applied here. The handle
    // is cleared right after, so it is dealt with once.
    if (RidurSoldier* pushed = m_StackEnemyToBeHitAfterPush.Get()) {
        if (pushed->m_Enemy && pushed->m_Enemy->m_Health <= 0.0f && !pushed->m_Enemy->IsDead()) pushed->m_Enemy->ApplyDeathAfterPushedState();
    }
    m_StackEnemyToBeHitAfterPush = engine::Handle<RidurSoldier>();
    bool gap = false;
    RelinkStack(gap);
    // A further loss during restacking leaves the running timer alone.
    if (gap && m_RestackingTimer == 0) m_RestackingTimer = 1;
    if (m_RestackingTimer >= 1) {
        RestackPass();
        // The holder stands still until the stack has closed up. Lean must not run meanwhile, as
        // it would snap the falling soldiers into place.
        return;
    }
    if (IsGrounded()) {
        if (!IsAutoStepping()) {
            const int state = GetState();
            if (state == CHARGE_PREPARE) {
                if (m_Anim && m_Anim->GetStateTimer(CHARGE_PREPARE) >= kPrepareSteps) SetState(CHARGE);
            } else if (state == CRUISE && m_FlipTimer == 0) {
                StageController* stage = StageController::Instance();
                if (stage && stage->m_Player && IsPlayerInLineOfSight(*stage->m_Player)) SetState(CHARGE_PREPARE);
            }
            // The state is read again because it may just have changed. A soldier that went over
            // to CHARGE moves in this same step, while one that has begun to prepare stands still.
            const int now = GetState();
            if (m_FlipTimer == 0 && (now == CRUISE || now == CHARGE)) {
                engine::Vec3 p = GetObject().Position();
                // The speed is a distance per step added straight to the position, so the body's
                // velocity plays no part in walking.
                p.x += FacingRight() ? m_Speed : -m_Speed;
                GetObject().SetPosition(p);
            }
        }
        if (m_FlipTimer >= 1) {
            if (GetState() == CHARGE) SetState(CRUISE);
            // The timer is 0 when no turn is running and is set to 1 when one begins. Counting
            // goes on from 2 in the next step, so the flip comes kTurnSteps - 1 grounded steps
            // after the start; in the air the count waits. Movement is held for the whole turn,
            // and a charge drops back to cruising.
            if (++m_FlipTimer >= kTurnSteps) {
                m_FlipTimer = 0;
                if (m_Enemy) m_Enemy->Flip(!FacingRight());
            }
        }
        // A turn that has just ended may give way to the next at once, when the new way is blocked too.
        if (m_FlipTimer == 0 && !IsAutoStepping() && (!Probe(m_DetectLedge, false) || Probe(m_DetectWall[0], true))) {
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
    // The tilt grows with the holder's lead over its spring point, and tall stacks divide it by
    // more. Up to three soldiers the divisor is 8; with six it is 10. A lead of 16 under three
    // soldiers gives 2, so their angles are 2, 4 and 6, and the stack bends in a curve.
    const float d = (GetObject().Position().x - m_FollowSpringPoint.x) / std::max(8.0f, n / 1.5f + 6.0f);
    for (size_t i = 0; i < m_Stack.size(); ++i) {
        RidurSoldier* s = m_Stack[i].Get();
        if (!s) continue;
        // The order from the bottom up matters: each soldier is attached to one that already has
        // its new place and angle.
        if (RidurSoldier* under = s->m_EnemyUnder.Get()) s->StackSoldierAbove(*under, d * static_cast<float>(i + 1));
        if (s->m_Enemy && s->m_Enemy->m_GoingRight != FacingRight()) s->m_Enemy->Flip(FacingRight());
    }
}

void RidurSoldier::StackSoldierAbove(const RidurSoldier& soldierUnder, float angle)
{
    // The turn comes first because it moves the soldier's own bottom point. The shift then brings
    // that point onto the top point of the one below: from (12, 37) to (10, 40) it moves by (-2,
    // 3). Turning afterwards would pull the two apart again.
    GetObject().SetRotation(angle);
    if (!m_StackPointBottom || !soldierUnder.m_StackPointTop) return;
    const engine::Vec3 offset = soldierUnder.m_StackPointTop->Position() - m_StackPointBottom->Position();
    GetObject().SetPosition(GetObject().Position() + offset);
}

void RidurSoldier::StackedStep()
{
    // With the holder gone there is nobody to place this soldier. The stack is handed over in this
    // step, and normal work resumes in the next one.
    if (IsGone(m_StackHolder)) {
        HandOverStack();
        return;
    }
    RidurSoldier& holder = *m_StackHolder.Get();
    Enemy* holderEnemy = holder.m_Enemy;
    if (!holder.m_Anim || !holderEnemy) return;
    const std::string playing = holder.m_Anim->GetCurrentAnimation();
    if (!IsAnyOf(playing, {"move", "run", "surprise", "block"})) return;
    // Walls are ignored until the holder's animation has run for a while, unless the holder is
    // being pushed; then a wall counts at once.
    if (holder.m_Anim->AnimationTimer() <= kHolderAnimationSteps && !holderEnemy->IsPushed()) return;
    if (!Probe(m_DetectWall[0], true) && !Probe(m_DetectWall[1], true)) return;
    // The stack's upper body met a wall: it turns, and a knock-back carrying it there ends.
    if (holder.m_FlipTimer == 0) holder.m_FlipTimer = 1;
    if (holderEnemy->IsPushed()) {
        holderEnemy->LeavePushedState(false);
        // A push puts off the death of a soldier with no health left, so ending the push early has
        // to apply it here.
        if (holderEnemy->m_Health <= 0.0f && !holderEnemy->IsDead()) holderEnemy->ApplyDeathAfterPushedState();
    }
}

void RidurSoldier::HandOverStack()
{
    RidurSoldier* lowest = this;
    // The links yield null at a soldier that is gone, so the walk stops just above the loss. If
    // the holder under A, B and C is gone and B steps first, it walks down to A, and A becomes the
    // holder of B and C. Those two then have a live holder and don't hand over again.
    for (RidurSoldier* s = m_EnemyUnder.Get(); s; s = s->m_EnemyUnder.Get()) lowest = s;
    lowest->SetHolderBody();
    lowest->m_Stack.clear();
    // The new list follows the links upward and ends at the next loss. Soldiers beyond that one
    // still have no holder and form a stack of their own when they step.
    for (RidurSoldier* s = lowest->m_EnemyAbove.Get(); s; s = s->m_EnemyAbove.Get()) {
        lowest->m_Stack.emplace_back(s);
        s->m_StackHolder = engine::Handle<RidurSoldier>(lowest);
        s->m_IsStackHolder = false;
        if (lowest->m_Stack.size() > 64) break;
    }
    lowest->m_EnemyUnder = engine::Handle<RidurSoldier>();
    lowest->m_StackHolder = engine::Handle<RidurSoldier>();
    lowest->m_StackEnemyToBeHitAfterPush = engine::Handle<RidurSoldier>();
    lowest->m_IsStackHolder = true;
    // Lean had tilted this soldier while it was stacked, and nothing in the holder's own step
    // would set it upright.
    lowest->GetObject().SetRotation(0.0f);
    lowest->m_RestackingTimer = 1;
    // SetHolderBody has just made the body dynamic, so a frozen soldier would fall. OnDeactivate
    // stops it again, but it makes only holders kinematic, which is why it comes after
    // m_IsStackHolder is set.
    if (lowest->m_Enemy && lowest->m_Enemy->Frozen()) lowest->OnDeactivate();
}

bool RidurSoldier::IsPlayerInLineOfSight(const Player& player) const
{
    const engine::Vec3 me = GetObject().Position();
    const engine::Vec3 hero = player.GetObject().Position();
    // The distance is counted along the way the soldier faces, so a hero behind it gives a
    // negative value and is not seen. This is a plain box test that doesn't look for walls in
    // between. The box reaches higher with each soldier in the stack.
    const float dx = (hero.x - me.x) * (FacingRight() ? 1.0f : -1.0f);
    const float dy = hero.y - me.y;
    const float n = static_cast<float>(m_Stack.size());
    return dx > 0.0f && dx < kSightRange && dy > kSightBelow && dy < n * HEIGHT_GAP + kSightAbove;
}

void RidurSoldier::AnimationStep()
{
    RidurSoldier* holder = m_IsStackHolder ? this : m_StackHolder.Get();
    // Stacked soldiers don't run the state changes in HolderStep, so they take the holder's state
    // to look the same as it does.
    const int holderState = holder ? holder->GetState() : 0;
    const bool charging = GetState() == CHARGE || holderState == CHARGE;
    const bool preparing = GetState() == CHARGE_PREPARE || holderState == CHARGE_PREPARE;
    if (m_ArmAnim) m_ArmAnim->GetObject().SetActive(charging);
    if (!m_Anim) return;
    const std::string playing = m_Anim->GetCurrentAnimation();
    // A block plays to its end before anything may replace it. After that the order is falling,
    // turning, charging, preparing and walking, and the first that fits is shown.
    if (playing == "block" && !m_Anim->HasFinished()) return;
    auto play = [this](std::string_view body, std::string_view legs) {
        m_Anim->PlayAnimation(body);
        if (m_LegsAnim) m_LegsAnim->PlayAnimation(legs);
    };
    const bool holderSelf = m_IsStackHolder;
    // Preparing is left out because it begins with a hop: the holder is off the ground then, and
    // the fall would hide its surprise.
    if (holderSelf && !IsGrounded() && !preparing) {
        play("fall", "fall");
    } else if ((holder ? holder->m_FlipTimer : m_FlipTimer) >= 1) {
        play("idle", "idle");
    } else if (charging) {
        // The name was read before the new animation starts, so the sound is heard only on the
        // first step of a run. The shock effect below uses the same test to be scheduled once.
        if (holderSelf && playing != "run") ChargeSound();
        // The legs of stacked soldiers stay idle, as they are carried and don't walk.
        play("run", holderSelf ? "run" : "idle");
        if (m_ArmAnim) m_ArmAnim->PlayAnimation("run");
        if (holderSelf) {
            const bool roll = engine::Random::Range(0, kDustChance) == 0;
            if (roll || (m_LegsAnim && m_LegsAnim->AnimationTimer() % kDustLegsSteps == 0)) {
                const float back = engine::Random::Range(2.0f, 12.0f);
                const float dy = engine::Random::Range(-22.0f, -18.0f);
                const engine::Vec3 p = GetObject().Position();
                DustPuff(engine::Vec3{p.x + (FacingRight() ? -back : back), p.y + dy, p.z});
            }
        }
    } else if (preparing) {
        if (holderSelf && playing != "surprise") {
            // The call comes after a delay that the soldier may not live through, so it goes
            // through a handle and does nothing once the soldier is gone.
            engine::Handle<RidurSoldier> self(this);
            Invoke("ShockEffectOnDoldierAtTheTop", kShockDelay, [self] {
                if (RidurSoldier* s = self.Get()) s->ShockEffectOnDoldierAtTheTop();
            });
        }
        play("surprise", "surprise");
    } else {
        play("move", holderSelf ? "move" : "idle");
    }
}

void RidurSoldier::DustPuff(engine::Vec3 at) const
{
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create(kDustPuff, 0, at);
}

void RidurSoldier::ChargeSound() { PlaySoldierSound(kChargeSoundName, 0.7f); }

RidurSoldier* RidurSoldier::TopSoldier()
{
    // Entries of soldiers that are gone stay in the list until RelinkStack next runs, so they are
    // passed over here. With no live one left, the holder is its own top.
    for (auto it = m_Stack.rbegin(); it != m_Stack.rend(); ++it) {
        if (RidurSoldier* s = it->Get()) return s;
    }
    return this;
}

void RidurSoldier::ShockEffectOnDoldierAtTheTop()
{
    RidurSoldier* top = TopSoldier();
    const engine::Vec3 p = top->GetObject().Position();
    const bool right = FacingRight();
    const engine::Vec3 at{p.x + (right ? kShockOffset : -kShockOffset), p.y + kShockLift, 0.0f};
    if (engine::SceneObject* shock = engine::Templates::TryInstantiate(m_ShockEffect, at)) {
        // The sign is taken off first, so the effect faces the right way even if its template is
        // already mirrored.
        const engine::Vec3 s = shock->LocalScale();
        shock->SetLocalScale(engine::Vec3{right ? std::fabs(s.x) : -std::fabs(s.x), s.y, s.z});
    }
    PlaySoldierSound(kSurpriseSound, 0.7f);
}

void RidurSoldier::PushTransfer()
{
    // Before the first step has assembled the stack, it isn't settled who the holder is, so the
    // push is left alone.
    if (!m_Enemy || !m_Enemy->IsPushed() || !m_LazyInit) return;
    if (!m_IsStackHolder) {
        RidurSoldier* holder = m_StackHolder.Get();
        if (holder && holder->m_Enemy) {
            Enemy& h = *holder->m_Enemy;
            // A hit on any stacked soldier moves the whole stack, so its push is passed down to
            // the holder and ended here. Direction and type are copied after the holder has
            // entered the state, so that nothing set on entry can replace them. With no holder
            // left, the push simply ends.
            h.EnterPushedState();
            h.m_PushedDirection = m_Enemy->m_PushedDirection;
            h.m_PushType = m_Enemy->m_PushType;
            holder->m_StackEnemyToBeHitAfterPush = engine::Handle<RidurSoldier>(this);
        }
        m_Enemy->LeavePushedState(false);
        return;
    }
    // The holder carries its stack through the push, standing upright.
    Lean();
    // With both points on the holder and the speed at zero, the next Lean finds no lead and sets
    // the stack straight.
    m_FollowPos = GetObject().Position();
    m_FollowSpringPoint = m_FollowPos;
    m_FollowAcc = 0.0f;
    if (m_Anim && m_Anim->GetCurrentAnimation() != "block") m_Anim->PlayAnimation("surprise");
}

void RidurSoldier::OnTakeHit(Enemy::TakeHitData* data)
{
    if (!data || !data->player || !m_Enemy) return;
    Player& hero = *data->player;
    hero.InstantKnockBack(kHeroKnockBack);
    const engine::Vec3 me = GetObject().Position();
    engine::SceneObject* attack = hero.GetCurrentAttack();
    if (attack) {
        const float attackY = attack->Position().y + kAttackHeightLift;
        if (std::fabs(attackY - me.y) > kAttackHeightReach) {
            // Aimed at a neighbour in the stack.
            const bool higher = attackY > me.y;
            // An attack more than the allowed reach above or below belongs to the neighbour on
            // that side, so this soldier's hit is cancelled. At the end of the stack there is no
            // such neighbour, and the hit stays with this one.
            if ((higher && m_EnemyAbove.Get()) || (!higher && m_EnemyUnder.Get())) {
                data->CancelHit();
                return;
            }
        }
    }
    // A hit from above skips the question of sides but can still be stopped by the shield further
    // down.
    if (!data->bopped) {
        const float hx = hero.GetObject().Position().x;
        bool facesHero = false;
        if (attack && attack->Name() == Player::k180SlashAttack) {
            // This slash can strike on either side of the hero, so his position decides. For other
            // attacks the two face each other when their directions differ: a soldier facing right
            // is met by a hero facing left.
            facesHero = FacingRight() ? hx > me.x : hx <= me.x;
        } else {
            facesHero = FacingRight() != hero.m_GoingRight;
        }
        if (!facesHero) return;   // from behind
    }
    const bool shieldUp = m_VeravaBlockingBox && m_VeravaBlockingBox->ActiveInHierarchy();
    // With this buff the hit is not blocked: only the breaking effect and its sounds are added.
    if (hero.BUFF_BREAK_HARD_DIRT) {
        const engine::Vec3 at = m_VeravaBlockingBox ? m_VeravaBlockingBox->Position() : me;
        if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create(kVeravaBreak, 0, at);
        PlaySoldierSound("player_rising_dagger", 1.0f);
        PlaySoldierSound("player_verava", 0.6f);
        return;
    }
    if (!shieldUp || !attack) return;
    engine::World* world = engine::World::Current();
    const auto* box = m_VeravaBlockingBox->GetComponent<engine::BoxCollider>();
    const int attackLayer = engine::Layers::NameToLayer("Player Attack");
    if (!world || !box || attackLayer < 0) return;
    const engine::Vec2 centre = m_VeravaBlockingBox->Position2D() + box->Offset();
    std::array<engine::Collider*, 8> found{};
    const int n = engine::Physics::Of(*world).OverlapBox(centre, box->Size(), 0.0f,
                                                          engine::QueryFilter{engine::LayerMask::Of(attackLayer), true}, found);
    for (int i = 0; i < n; ++i) {
        // The query can return attacks of another player, so the collider must belong to the hero
        // who dealt this hit. Without such an overlap the shield doesn't block.
        if (found[static_cast<size_t>(i)]->GetObject().GetComponentInParent<Player>(true) != &hero) continue;
        data->BlockHit(engine::Vec3{me.x, m_VeravaBlockingBox->Position().y, 0.0f});
        engine::Log::Debug(GetObject().Name() + ": the shield blocks the hero's " + attack->Name());
        m_Anim->PlayAnimation("block", true);
        if (m_LegsAnim) m_LegsAnim->PlayAnimation("block", true);
        return;
    }
}

void RidurSoldier::OnDeath(Enemy::DeathData* data)
{
    // Two pieces always fly, and one more of the rest; a template with fewer throws what it has.
    std::vector<engine::SceneObject*> thrown;
    for (size_t i = 0; i < std::min<size_t>(2, m_Debris.size()); ++i) thrown.push_back(m_Debris[i]);
    // With five pieces, 0 and 1 fly and one of 2, 3 or 4 joins them. With two or fewer there is
    // nothing to draw from.
    if (m_Debris.size() > 2) thrown.push_back(m_Debris[static_cast<size_t>(engine::Random::Range(2, static_cast<int>(m_Debris.size())))]);
    const Player* killer = data ? data->playerCausingDeath : nullptr;
    const float x = GetObject().Position().x;
    engine::SceneObject* into = m_Level ? &m_Level->GetObject() : nullptr;
    for (engine::SceneObject* piece : thrown) {
        if (!piece) continue;
        piece->SetActive(true);
        // The pieces move over to the level so that they aren't destroyed along with the soldier.
        piece->SetParent(into, true);
        const float up = engine::Random::Range(kDebrisUpMin, kDebrisUpMax);
        float side = 0.0f;
        if (killer) {
            const float away = engine::Random::Range(kDebrisAwayMin, kDebrisAwayMax);
            // A killer on the right sends the pieces left, and the other way round. Without a
            // known killer they scatter to both sides.
            side = killer->GetObject().Position().x > x ? -away : away;
        } else {
            side = engine::Random::Range(-kDebrisSide, kDebrisSide);
        }
        if (auto* body = piece->GetComponent<engine::Rigidbody>()) body->SetVelocity({side, up});
    }
    // Thrown pieces belong to the level now, so they leave the list.
    std::erase_if(m_Debris, [&thrown](engine::SceneObject* p) { return std::find(thrown.begin(), thrown.end(), p) != thrown.end(); });
}

void RidurSoldier::CheckForAutoStep(bool right)
{
    if (!IsGrounded()) return;
    const engine::SceneObject* point = right ? m_AutoStepPointRight : m_AutoStepPointLeft;
    engine::World* world = engine::World::Current();
    if (!point || !world) return;
    const engine::LayerMask layers = m_GroundDetection ? m_GroundDetection->m_GroundLayer : engine::LayerMask::Everything();
    const engine::Physics& physics = engine::Physics::Of(*world);
    const engine::QueryFilter filter{layers, true};
    const int spikes = engine::Layers::NameToLayer("Spike");
    const std::optional<float> height =
        WalkerAutoStep::Probe(physics, filter, point->Position2D(), [spikes](const engine::Collider& step) {
            // Spikes are no step to climb. If no layer has that name the index is negative, and no
            // step is turned down for this reason.
            return spikes < 0 || step.GetObject().Layer() != spikes;
        });
    if (height) AutoStep(right, *height);
}

void RidurSoldier::AutoStep(bool right, float height)
{
    // One step up runs at a time; a second would move the same object along with the first.
    if (IsAutoStepping()) return;
    m_AutoStep = StartRoutine(AutoStepCor(right, height));
}

engine::Routine RidurSoldier::AutoStepCor(bool right, float height)
{
    return WalkerAutoStep::StepUp(GetObject(), right, height,
                                  [this](engine::Vec3 end, float forward) { LandAutoStep(end, forward); });
}

void RidurSoldier::LandAutoStep(engine::Vec3 end, float forward)
{
    const float dx1 = engine::Random::Range(5.0f, 14.0f);
    const float dy1 = engine::Random::Range(-18.0f, -15.0f);
    DustPuff(engine::Vec3{end.x + dx1 * forward, end.y + dy1, end.z});
    const float dx2 = engine::Random::Range(0.0f, 10.0f);
    const float dy2 = engine::Random::Range(-18.0f, -15.0f);
    DustPuff(engine::Vec3{end.x + dx2 * forward, end.y + dy2, end.z});
    // Stepping up moves the object itself, so any velocity left in the body would carry on after
    // landing.
    if (engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr) body->SetVelocity({0.0f, 0.0f});
    m_AutoStep = {};
}

void RidurSoldier::OnDeactivate()
{
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (!body) return;
    // Settled soldiers above are kinematic already, so the holder is the one that has to be held
    // still.
    if (m_IsStackHolder) body->SetKinematic(true);
    body->SetVelocity({0.0f, 0.0f});
}

void RidurSoldier::OnReactivate()
{
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    // Only the holder becomes dynamic again. Doing the same to those above would drop them out of
    // the stack.
    if (body && m_IsStackHolder) body->SetKinematic(false);
}
