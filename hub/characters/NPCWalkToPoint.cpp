/*
 * Walk stores the target and direction and enables the component; OnFixedUpdate then moves the
 * character along x until the target is no longer ahead, and disables it.
 */
#include "hub/characters/NPCWalkToPoint.hpp"

#include "foundation/anim/Animated.hpp"
#include "hub/campfire/WalkOn.hpp"
#include "hub/characters/NPC.hpp"

namespace {
// Which way the target lies; straight above or below counts as right.
int DirectionTo(float fromX, float toX) { return toX - fromX >= 0.0f ? 1 : -1; }
}

void NPCWalkToPoint::Walk(engine::Vec3 target)
{
    m_TargetPos = target;
    m_CurMoveDir = DirectionTo(GetObject().Position().x, target.x);
    if (m_Npc) m_Npc->Flip(m_CurMoveDir > 0, false);
    SetEnabled(true);
}

void NPCWalkToPoint::OnFixedUpdate()
{
    // Talking only suspends the walk; target and direction are kept.
    if (m_Npc && m_Npc->IsTalking()) return;
    engine::SceneObject& self = GetObject();
    engine::Vec3 p = self.Position();
    // Arrival shows as a change of direction. From 0 to 1 at 0.4 a step it reaches 1.2, then stops
    // there without stepping back.
    if (DirectionTo(p.x, m_TargetPos.x) == m_CurMoveDir) {
        if (m_Npc) {
            m_Npc->Flip(m_CurMoveDir > 0, false);
            if (m_Npc->m_Animated) m_Npc->m_Animated->PlayAnimation(ANIM_WALK);
        }
        // A walk-on keeps its own pace wherever it is sent.
        const WalkOn* walkOn = self.GetComponent<WalkOn>();
        p.x += (walkOn ? walkOn->WalkSpeed() : m_WalkSpeed) * static_cast<float>(m_CurMoveDir);
        self.SetPosition(p);
        return;
    }
    if (m_Npc && m_Npc->m_Animated) m_Npc->m_Animated->PlayAnimation(ANIM_IDLE);
    SetEnabled(false);
}
