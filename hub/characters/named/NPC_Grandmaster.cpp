/*
 * Keeps the grandmaster's idle going by rolling at the end of each plain idle, awake or asleep,
 * and playing what NextIdle picks. The choice is a pure function of the ended idle and the roll.
 */
#include "hub/characters/named/NPC_Grandmaster.hpp"

#include "foundation/anim/Animated.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/characters/NPC.hpp"

std::string_view NPC_Grandmaster::NextIdle(std::string_view endedIdle, float roll)
{
    // A roll of 20 blinks when awake (under 33) but not when asleep (over 16.66).
    if (endedIdle == kIdleSleep) return roll < kSleepBlinkPercent ? kIdleSleepBlink : kIdleSleep;
    return roll < kBlinkPercent ? kIdleBlink : kIdle;
}

void NPC_Grandmaster::OnInit()
{
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
    Animated* anim = m_Npc ? m_Npc->m_Animated : nullptr;
    if (!anim) return;
    anim->Initialise();
    for (std::string_view idle : {kIdle, kIdleSleep}) {
        anim->SetEndOfAnimDelegate(idle, [anim, idle] {
            // A blink is looks only: the system generator rolls it.
            const float roll = static_cast<float>(Utilities::SystemRandom().NextDouble() * 100.0);
            anim->PlayAnimation(NextIdle(idle, roll), true);
        });
    }
}
