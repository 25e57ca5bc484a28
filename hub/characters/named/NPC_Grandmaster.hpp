#pragma once
// The guild's grandmaster: awake he blinks at a third of his idle's ends, asleep at a sixth.
#include <string_view>

#include "hub/characters/NPCBehaviour.hpp"

class NPC;

class NPC_Grandmaster : public NPCBehaviour {
public:
    static constexpr std::string_view kIdle = "altius idle";
    static constexpr std::string_view kIdleBlink = "altius idle blink";
    static constexpr std::string_view kIdleSleep = "altius idle sleep";
    static constexpr std::string_view kIdleSleepBlink = "altius idle sleep blink";
    static constexpr float kBlinkPercent = 33.0f;
    static constexpr float kSleepBlinkPercent = 16.66f;

    // What follows the end of an idle, for a roll in [0, 100): its blink when the roll is under the chance.
    static std::string_view NextIdle(std::string_view endedIdle, float roll);

    NPC* m_Npc = nullptr;

    // NPCBehaviour
    void OnInit() override;
};
