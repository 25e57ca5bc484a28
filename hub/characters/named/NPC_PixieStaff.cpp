/*
 * Floats the pixies by moving a pivot a little on each fixed step, and starts their idle animation
 * at init. Subclasses supply the idle's name and a hook that runs once from OnStart.
 */
#include "hub/characters/named/NPC_PixieStaff.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/NPC.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

float NPC_PixieStaff::BobOffset(float timerSeconds) { return std::sin(timerSeconds * kBobRate) * kBobAmplitude; }

void NPC_PixieStaff::OnInit()
{
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
    if (!m_Npc) return;
    m_Npc->m_CustomAnimControl = true;
    // A pivot assigned beforehand is kept; otherwise the NPC's flip pivot is used, or the whole
    // object when there is none.
    if (!bobPivot.Get()) bobPivot = engine::Handle<engine::SceneObject>(m_Npc->m_FlipPivot ? m_Npc->m_FlipPivot : &GetObject());
    const std::string_view idle = IdleAnimation();
    if (!idle.empty() && m_Npc->m_Animated) m_Npc->m_Animated->PlayAnimation(idle, true);
}

void NPC_PixieStaff::OnStart() { OnFirstActive(); }

void NPC_PixieStaff::OnFixedUpdate()
{
    if (!bobbing) return;
    engine::SceneObject* pivot = bobPivot.Get();
    if (!pivot) return;
    bobTimerSeconds += static_cast<float>(engine::Time::FixedDeltaTime());
    engine::Vec3 at = pivot->LocalPosition();
    // The sine is added to the current height, so it acts as a speed, not a position. With steps
    // of 0.02 s the pivot swings between about 0 and 5 units above its start, once in about 1.57
    // s. While bobbing is off, both timer and height hold, and a restart goes on from there.
    at.y += BobOffset(bobTimerSeconds);
    pivot->SetLocalPosition(at);
}

void NPC_Bartender::OnFirstActive()
{
    const Quests::Quest* tale = Quests::QuestCatalogue::Find(Quests::QuestId::THE_TALE_OF_VEDUZEV);
    // The stage is looked at only here, at the start; later changes have to come through
    // SetBobbing.
    if (tale && tale->IsStage(kStopBobbingStage)) bobbing = false;
}
