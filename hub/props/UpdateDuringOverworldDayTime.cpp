/*
 * Works out from the cutscene player whether it is daytime and tells the listeners when that
 * changes: Refresh reads the player and hands the answer to SetIsDayTime.
 */
#include "hub/props/UpdateDuringOverworldDayTime.hpp"

#include "story/cutscenes/InGameCutscenePlayer.hpp"

void UpdateDuringOverworldDayTime::SetIsDayTime(bool value)
{
    // An unchanged value tells nobody, so a first Refresh that finds night is silent.
    if (value == isDayTime) return;
    isDayTime = value;
    // Copied: a listener may change the list.
    const std::vector<Listener> listeners = OnSetTimeOfDayEvent;
    for (const Listener& listener : listeners) {
        if (listener) listener(value);
    }
}

void UpdateDuringOverworldDayTime::Refresh()
{
    const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    if (!player) {
        SetIsDayTime(false);
        return;
    }
    SetIsDayTime(player->willPlayPostCreditsCutscene ||
                 (player->IsPlaying() && player->GetCurrentCutsceneID() == CutsceneObject::ID::CREDITS_POST));
}
