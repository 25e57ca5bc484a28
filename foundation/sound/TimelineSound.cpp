/*
 * Starts and fades cutscene sounds by matching a name against the authored rows; neither call does
 * anything without a sound service or while its effects switch is 0.
 */
#include "foundation/sound/TimelineSound.hpp"

#include "foundation/sound/SoundManager.hpp"

void TimelineSound::PlaySound(std::string_view name)
{
    SoundManager* sm = SoundManager::GetInstance();
    if (!sm || sm->m_SfxEnabled == 0) return;
    // The loop runs on after a match, so rows sharing a name all start.
    for (const SOUND& row : m_Sounds) {
        if (row.name != name) continue;
        sm->PlayAudioClipForCutscene(row.clip, row.volume, 1.0f, row.loop, row.loop ? row.startTime : 0.0f);
    }
}

void TimelineSound::StopLoop(std::string_view name)
{
    SoundManager* sm = SoundManager::GetInstance();
    if (!sm || sm->m_SfxEnabled == 0) return;
    for (const SOUND& row : m_Sounds) {
        if (row.name != name) continue;
        if (row.clip) sm->FadeSound(row.clip, 0.0f, true);
        return;
    }
}
