/*
 * Plays effects, cutscene sounds and layered music on a fixed set of audio sources made in
 * OnAwake. An effect request looks its key up in the sound table, takes a free source or steals
 * one, and fills that source's record; OnUpdate then advances fades and volume caps and writes the
 * resulting volume to the source. Music has one shared level, m_MusicCurrentVolume, which the fade
 * changes and the crossfade splits between the layers. OnAwake has to run before anything can
 * play.
 */
#include "foundation/sound/SoundManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/SoundLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/links/SettingsLink.hpp"

namespace {
// Effects
constexpr float kGapUnitSeconds = 0.02f;        // minimumSoundGap counts in these
constexpr float kShortestClipSeconds = 0.01f;
// A fade closer to its target than this jumps to it and ends.
constexpr float kFadeSnap = 0.01f;
constexpr float kScriptedFadeSpeed = 0.02f;     // FadeSound and cutscene fade-outs, per frame
constexpr float kGlobalCapStep = 0.02f;         // 50 frames for a full fade
constexpr float kGlobalLoopCapStep = 0.04f;     // 25 frames
// Gem ladder
constexpr int kGemResetFrames = 80;
// Gem requests that come fewer than this many updates after the last gem sound are dropped.
constexpr int kGemSilentFrames = 2;
constexpr int kGemLadderLength = 8;
constexpr float kGemVolume = 0.2f;
// Music
constexpr float kCrossFadeStep = 0.02f;
// Fifty steps of 0.02 in single precision land a hair away from the end; count that as arrived.
constexpr float kStepTolerance = 1e-5f;
constexpr std::string_view kSoundTablePath = "sounds/sound_table.json";

// A source that still holds a clip is free once it stops playing, so finished sounds need no
// clean-up before reuse.
bool IsFree(const engine::AudioSource& s) { return !s.Clip() || !s.IsPlaying(); }

// The clip is dropped too, because searches by clip do not ask whether the source is playing and
// would still find a stopped one.
void Halt(engine::AudioSource& s)
{
    s.Stop();
    s.SetClip(nullptr);
}

bool HoldsAny(const engine::AudioSource& s, const std::vector<AudioClipPtr>& clips)
{
    // The first test keeps an empty source from matching a null clip in a table row.
    return s.Clip() && std::find(clips.begin(), clips.end(), s.Clip()) != clips.end();
}

} // namespace

SoundManager* SoundManager::s_Instance = nullptr;

void SoundManager::SourceData::ResetSourceData()
{
    // The source pointer stays, since a record belongs to the same source for the manager's whole
    // life.
    flags = NONE;
    volume = 0.0f;
    targetVolume = 0.0f;
    fadeVolume = false;
    stopSoundOnFadeOut = true;
}

SoundManager::SoundManager(std::vector<SOUND> soundIds, std::vector<SOUND> musicIds)
    : m_SoundIds(std::move(soundIds)), m_MusicIds(std::move(musicIds))
{
}

// Creates the manager on first use. The catalogue may map the template name to another one;
// without such an entry the built-in name is used. The component lookup at the end serves the case
// where OnAwake has not set s_Instance yet.
SoundManager* SoundManager::GetInstance()
{
    if (s_Instance) return s_Instance;
    std::string templateName(kTemplateName);
    if (AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasObject(kTemplateName)) {
        templateName = catalogue->GetObject(kTemplateName);
    }
    engine::SceneObject& obj = engine::Templates::Instantiate(templateName);
    return s_Instance ? s_Instance : obj.GetComponent<SoundManager>();
}

// ---------------------------------------------------------------- creation

void SoundManager::OnAwake()
{
    // A second manager removes its own object and creates nothing. Its OnDestroy then returns at
    // once, because s_Instance is not this object, so the first manager keeps its sources.
    if (s_Instance && s_Instance != this) {
        engine::Destroy(&GetObject());
        return;
    }
    InitSettings();
    s_Instance = this;

    engine::World& world = engine::World::Get();
    m_Audio = world.GetSystem<engine::AudioSystem>();
    if (!m_Audio) m_Audio = &world.AddSystem<engine::AudioSystem>();
    m_OwnsSources = true;

    for (int i = 0; i < MAX_MUSIC; ++i) {
        GetObject().CreateChild("music object");
        engine::AudioSource& s = m_Audio->CreateSource("music object");
        s.SetGroup(engine::MixerGroup::MUSIC);
        // Gives the filter a known cutoff, from which the first low-pass tween starts.
        s.SetLowPass(kOpenCutoffHz, 1.0f);
        m_MusicAudioSources[static_cast<size_t>(i)] = &s;
    }
    GetObject().CreateChild("cutscene music object");
    m_CutsceneMusicAudioSources[0] = &m_Audio->CreateSource("cutscene music object");
    m_CutsceneMusicAudioSources[0]->SetGroup(engine::MixerGroup::MUSIC);

    // The order matters: record i belongs to effect source i, and record MAX_SOUNDS + i to
    // cutscene source i. The other methods find records by this arithmetic alone.
    m_SourceDatas.reserve(MAX_SOUNDS + MAX_CUTSCENE_SOUNDS);
    for (int i = 0; i < MAX_SOUNDS; ++i) {
        engine::AudioSource& s = m_Audio->CreateSource("effect " + std::to_string(i));
        m_AudioSources[static_cast<size_t>(i)] = &s;
        SourceData d;
        d.source = &s;
        m_SourceDatas.push_back(d);
    }
    for (int i = 0; i < MAX_CUTSCENE_SOUNDS; ++i) {
        engine::AudioSource& s = m_Audio->CreateSource("cutscene " + std::to_string(i));
        m_CutsceneAudioSources[static_cast<size_t>(i)] = &s;
        SourceData d;
        d.source = &s;
        m_SourceDatas.push_back(d);
    }

    for (const SOUND& row : m_MusicIds) {
        // emplace leaves an existing key alone, which is how the first row wins. A music row
        // without clips is still stored, and PlayMusic refuses it later.
        if (!m_Musics.emplace(row.name, row.clips).second) {
            engine::Log::Error("music table: key '" + row.name + "' is listed twice; the first row is kept");
        }
    }
    for (const SOUND& row : m_SoundIds) {
        // A row without clips does not claim its key, so a later row of the same name can still
        // supply it; otherwise PlaySound reports the key as missing.
        if (row.clips.empty()) continue;
        if (!m_Sounds.emplace(row.name, row.clips).second) {
            engine::Log::Error("sound table: key '" + row.name + "' is listed twice; the first row is kept");
        }
    }
    // Only a root object is marked to outlive scene changes; a manager placed under a parent is
    // left to its parent.
    if (!GetObject().Parent()) world.DontDestroyOnLoad(GetObject());
}

void SoundManager::OnDestroy()
{
    if (s_Instance != this) return;
    StopMusic();
    // Counts down so that the indexes still to visit stay valid when a destroyed child leaves the
    // list.
    for (int i = GetObject().ChildCount() - 1; i >= 0; --i) engine::Destroy(GetObject().Child(i));
    // The sources are handed back only while the current world still holds the same audio system.
    // During shutdown the world or the system may already be gone, and m_Audio must not be used
    // then.
    if (m_OwnsSources && m_Audio && engine::World::Current() && engine::World::Current()->GetSystem<engine::AudioSystem>() == m_Audio) {
        for (auto* s : m_AudioSources) if (s) m_Audio->DestroySource(*s);
        for (auto* s : m_CutsceneAudioSources) if (s) m_Audio->DestroySource(*s);
        for (auto* s : m_MusicAudioSources) if (s) m_Audio->DestroySource(*s);
        for (auto* s : m_CutsceneMusicAudioSources) if (s) m_Audio->DestroySource(*s);
    }
    m_SourceDatas.clear();
    s_Instance = nullptr;
}

void SoundManager::InitSettings()
{
    // Turns stored mute values into enabled values: 0, the default, gives 1 (on) and 1 gives 0
    // (off).
    m_MusicEnabled = 1 - SettingsLink::GetInt(kMusicMuteKey, 0);
    m_SfxEnabled = 1 - SettingsLink::GetInt(kEffectsMuteKey, 0);
}

// Returns a pointer into the table, not a copy, or nullptr for an unknown key.
const std::vector<AudioClipPtr>* SoundManager::FindSoundClips(std::string_view key) const
{
    auto it = m_Sounds.find(key);
    return it == m_Sounds.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- effects

void SoundManager::PlaySound(std::string_view clipName, float v, bool loop, int minimumSoundGap, bool stopSameSound,
                             float pitch, int priority, int soundIndex, int32_t soundFlags, float startTime)
{
    // The records are empty before OnAwake and after OnDestroy, so a request at those times does
    // nothing.
    if (m_SfxEnabled == 0 || m_SourceDatas.empty()) return;
    const std::vector<AudioClipPtr>* clips = FindSoundClips(clipName);
    if (!clips) {
        engine::Log::Warning("PlaySound: key " + std::string(clipName) + " is missing.");
        return;
    }
    if (clips->empty()) {
        engine::Log::Warning("PlaySound: key " + std::string(clipName) + " doesn't have any sound clip.");
        return;
    }
    const int n = static_cast<int>(clips->size());
    // A negative index picks a variant at random. Others wrap round the row: index 5 with 3 clips
    // plays variant 5 % 3 = 2.
    const int variant = soundIndex < 0 ? engine::Random::Range(0, n) : soundIndex % n;
    const AudioClipPtr& clip = (*clips)[static_cast<size_t>(variant)];
    // Done before the scan below, so the halted sources count as free and the old copies cannot
    // suppress the new sound.
    if (stopSameSound) StopSound(clipName, false);

    // A playing copy of the same variant inside the gap suppresses the sound, even after a free source.
    m_IndexSound = -1;
    // A gap of 4 gives 0.08 s, compared with the playing copy's position in the clip. A gap of 0
    // suppresses nothing, since no position is below 0.
    const float gapSeconds = static_cast<float>(minimumSoundGap) * kGapUnitSeconds;
    for (int i = 0; i < MAX_SOUNDS; ++i) {
        engine::AudioSource& s = *m_AudioSources[static_cast<size_t>(i)];
        if (s.Clip() == clip && s.IsPlaying() && s.Time() < gapSeconds) return;
        if (m_IndexSound < 0 && IsFree(s)) m_IndexSound = i;
    }
    if (m_IndexSound < 0) {
        // Steal the least important non-looping sound that is not more important than this one.
        int bestPriority = -1;
        for (int i = 0; i < MAX_SOUNDS; ++i) {
            engine::AudioSource& s = *m_AudioSources[static_cast<size_t>(i)];
            if (s.IsPlaying() && s.Loop()) continue;
            // A larger number means less important. For a request at 128, with sources at 64, 128
            // and 200, the one at 200 is taken and the one at 64 cannot be. Among equals the first
            // source wins, because the second comparison is strict.
            if (s.Priority() >= priority && s.Priority() > bestPriority) {
                bestPriority = s.Priority();
                m_IndexSound = i;
            }
        }
        // The remaining sources are all looping or more important, so the new sound is dropped.
        if (m_IndexSound < 0) return;
    }

    engine::AudioSource& s = *m_AudioSources[static_cast<size_t>(m_IndexSound)];
    s.Stop();
    s.SetVolume(v);
    s.SetClip(clip);
    s.SetPriority(priority);
    s.SetLoop(loop);
    s.SetPitch(pitch);
    const double length = clip ? clip->LengthSeconds() : 0.0;
    double position = 0.0;
    // Keeps the start at least 0.01 s before the end: a start of 5 s in a 1 s clip becomes 0.99 s.
    // A negative start, or a clip no longer than 0.01 s, begins at 0.
    if (length > kShortestClipSeconds && startTime >= 0.0f) position = std::min<double>(startTime, length - kShortestClipSeconds);
    s.SetTime(position);
    s.Play();

    // The record is overwritten so that a fade left by the source's previous sound does not carry
    // on into this one. The update at the end applies the volume caps at once instead of on the
    // next frame.
    SourceData& d = m_SourceDatas[static_cast<size_t>(m_IndexSound)];
    d.flags = soundFlags;
    d.volume = d.targetVolume = v;
    d.fadeVolume = false;
    d.stopSoundOnFadeOut = true;
    UpdateSourceData(d);
}

void SoundManager::PlaySoundNoGap(std::string_view clipName, float v)
{
    PlaySound(clipName, v, false, 0, false, 1.0f, 128, -1, SourceData::NONE, 0.0f);
}

// Halts the effect sources that hold any variant of the key, not just one of them. Cutscene
// sources are not searched.
void SoundManager::StopSound(std::string_view clipName, bool onlyLoops)
{
    const std::vector<AudioClipPtr>* clips = FindSoundClips(clipName);
    if (!clips) return;
    for (engine::AudioSource* s : m_AudioSources) {
        if (s && HoldsAny(*s, *clips) && (!onlyLoops || s->Loop())) Halt(*s);
    }
}

void SoundManager::StopAllLoops()
{
    for (engine::AudioSource* s : m_AudioSources) {
        if (s && s->Loop()) Halt(*s);
    }
}

// Gives the lowest effect source holding any variant of a row, or -1. It does not ask whether the
// source is playing, which is what lets UnpauseSound find a paused one. Callers act on that single
// source even if several hold the sound.
int SoundManager::EffectSourceHolding(const std::vector<AudioClipPtr>& clips) const
{
    for (int i = 0; i < MAX_SOUNDS; ++i) {
        if (m_AudioSources[static_cast<size_t>(i)] && HoldsAny(*m_AudioSources[static_cast<size_t>(i)], clips)) return i;
    }
    return -1;
}

void SoundManager::PauseSound(std::string_view clipName)
{
    const auto* clips = FindSoundClips(clipName);
    if (int i = clips ? EffectSourceHolding(*clips) : -1; i >= 0) m_AudioSources[static_cast<size_t>(i)]->Pause();
}

void SoundManager::UnpauseSound(std::string_view clipName)
{
    const auto* clips = FindSoundClips(clipName);
    if (int i = clips ? EffectSourceHolding(*clips) : -1; i >= 0) m_AudioSources[static_cast<size_t>(i)]->UnPause();
}

void SoundManager::SetSourceVolume(std::string_view clipName, float v)
{
    const auto* clips = FindSoundClips(clipName);
    const int i = clips ? EffectSourceHolding(*clips) : -1;
    if (i < 0) return;
    // The level is the source's own from now on (a fade under way ends): the step keeps it, under the caps.
    SourceData& d = m_SourceDatas[static_cast<size_t>(i)];
    d.volume = d.targetVolume = v;
    d.fadeVolume = false;
    UpdateSourceData(d);
}

bool SoundManager::IsSoundPlaying(std::string_view clipName) const
{
    const auto* clips = FindSoundClips(clipName);
    int i = clips ? EffectSourceHolding(*clips) : -1;
    return i >= 0 && m_AudioSources[static_cast<size_t>(i)]->IsPlaying();
}

namespace {
// Only writes the record; UpdateSourceData does the moving. At 0.02 per update a fade from 1 to 0
// takes about 50 updates.
void StartScriptedFade(SoundManager::SourceData& d, float targetVolume, bool stopSoundOnFadeOut)
{
    d.targetVolume = targetVolume;
    d.fadeVolumeSpeed = kScriptedFadeSpeed;
    d.fadeVolume = true;
    d.stopSoundOnFadeOut = stopSoundOnFadeOut;
}
} // namespace

// Fades one source only. Variants are tried in table order against the effect sources first, and
// the cutscene sources are searched only if no effect source holds one.
void SoundManager::FadeSound(std::string_view clipName, float targetVolume, bool stopSoundOnFadeOut)
{
    const auto* clips = FindSoundClips(clipName);
    if (!clips) return;
    SourceData* found = nullptr;
    for (const AudioClipPtr& clip : *clips) {
        for (int i = 0; i < MAX_SOUNDS && !found; ++i) {
            if (m_AudioSources[static_cast<size_t>(i)]->Clip() == clip) found = &m_SourceDatas[static_cast<size_t>(i)];
        }
        if (found) break;
    }
    if (!found) {
        for (const AudioClipPtr& clip : *clips) {
            for (int i = 0; i < MAX_CUTSCENE_SOUNDS && !found; ++i) {
                // Cutscene records follow the effect records, hence the offset.
                if (m_CutsceneAudioSources[static_cast<size_t>(i)]->Clip() == clip) found = &m_SourceDatas[static_cast<size_t>(MAX_SOUNDS + i)];
            }
            if (found) break;
        }
    }
    if (found) StartScriptedFade(*found, targetVolume, stopSoundOnFadeOut);
}

void SoundManager::FadeSound(const AudioClipPtr& clip, float targetVolume, bool stopSoundOnFadeOut)
{
    // A null clip would match any halted source, since those hold no clip either.
    if (!clip || m_SourceDatas.empty()) return;
    SourceData* found = nullptr;
    for (int i = 1; i < MAX_SOUNDS && !found; ++i) {   // source 0 belongs to timelines
        if (m_AudioSources[static_cast<size_t>(i)]->Clip() == clip) found = &m_SourceDatas[static_cast<size_t>(i)];
    }
    for (int i = 0; i < MAX_CUTSCENE_SOUNDS && !found; ++i) {
        if (m_CutsceneAudioSources[static_cast<size_t>(i)]->Clip() == clip) found = &m_SourceDatas[static_cast<size_t>(MAX_SOUNDS + i)];
    }
    if (found) StartScriptedFade(*found, targetVolume, stopSoundOnFadeOut);
}

void SoundManager::FadeOutSound(std::string_view clipName, bool stopSoundOnFadeOut)
{
    FadeSound(clipName, 0.0f, stopSoundOnFadeOut);
}

// Picks pitch and variant from the number of updates since the last gem sound. After more than 80
// the ladder restarts at its lowest step; from 2 to 80 it climbs one step.
void SoundManager::PlayGemCollectSoundInSequence()
{
    const int c = m_SoundCounter;
    int variant = 0;
    float pitch = 0.9f;
    int gap = 2;
    if (c > kGemResetFrames) {
        m_GemSoundIndex = 0;
    } else if (c < kGemSilentFrames) {
        // Leaves the counter running, so in a steady stream of gems a request gets through once
        // two updates have passed.
        return;
    } else {
        // Eight steps are four pitches on each of two variants, then round again. Step 5 gives
        // variant 1 and pitch 0.9 + 0.05 * (5 % 4) = 0.95.
        m_GemSoundIndex = (m_GemSoundIndex + 1) % kGemLadderLength;
        variant = m_GemSoundIndex > 3 ? 1 : 0;
        pitch = 0.9f + 0.05f * static_cast<float>(m_GemSoundIndex % 4);
        gap = 4;
    }
    PlaySound(kGemSound, kGemVolume, false, gap, false, pitch, 128, variant, SourceData::NONE, 0.0f);
    // m_SoundCounter goes up by one in each OnUpdate, so zeroing it here starts the count for the
    // next gem.
    m_SoundCounter = 0;
}

engine::AudioSource* SoundManager::GetAudioSourceForTimeline() { return m_AudioSources[0]; }

// Nothing marks the returned source as taken: until the caller starts it, another call can return
// the same one. The result is nullptr when every source after 0 is playing.
engine::AudioSource* SoundManager::GetLoopAudioSourceForTimeline()
{
    for (int i = 1; i < MAX_SOUNDS; ++i) {
        if (m_AudioSources[static_cast<size_t>(i)] && !m_AudioSources[static_cast<size_t>(i)]->IsPlaying()) {
            return m_AudioSources[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- cutscene sounds

void SoundManager::PlayAudioClipForCutscene(const AudioClipPtr& clip, float v, float pitch, bool loop, float startTime)
{
    // Takes the first free cutscene source. Unlike PlaySound it steals nothing, so the clip is
    // dropped when all of them are busy.
    for (int i = 0; i < MAX_CUTSCENE_SOUNDS; ++i) {
        engine::AudioSource* s = m_CutsceneAudioSources[static_cast<size_t>(i)];
        if (!s || !IsFree(*s)) continue;
        s->Stop();
        s->SetVolume(v);
        s->SetClip(clip);
        s->SetPriority(0);
        s->SetLoop(loop);
        s->SetPitch(pitch);
        s->SetTime(startTime);
        s->Play();
        SourceData& d = m_SourceDatas[static_cast<size_t>(MAX_SOUNDS + i)];
        d.fadeVolume = false;
        d.stopSoundOnFadeOut = true;
        // This flag is what the cutscene stop, fade and query methods look for.
        d.flags = SourceData::FROM_CUTSCENE;
        d.volume = d.targetVolume = v;
        UpdateSourceData(d);
        return;
    }
}

// Stops the first match only. A null clip matches nothing, although idle sources hold null.
void SoundManager::StopCutsceneSound(const AudioClipPtr& clip, bool onlyLoops)
{
    for (int i = 0; i < MAX_CUTSCENE_SOUNDS; ++i) {
        engine::AudioSource* s = m_CutsceneAudioSources[static_cast<size_t>(i)];
        if (s && s->Clip() == clip && clip && (!onlyLoops || s->Loop())) {
            Halt(*s);
            // Clears the cutscene flag as well, or IsCutsceneSoundPlaying would go on counting
            // this record.
            m_SourceDatas[static_cast<size_t>(MAX_SOUNDS + i)].ResetSourceData();
            return;
        }
    }
}

void SoundManager::StopAllCutsceneSounds()
{
    // Goes through all records, because PlaySound can put the cutscene flag on an effect source
    // through soundFlags. The loops after it halt the cutscene sources whether flagged or not.
    for (SourceData& d : m_SourceDatas) {
        if (d.HasFlag(SourceData::FROM_CUTSCENE)) FreeSource(d);
    }
    for (engine::AudioSource* s : m_CutsceneAudioSources) {
        if (s) Halt(*s);
    }
    for (engine::AudioSource* s : m_CutsceneMusicAudioSources) {
        if (s) Halt(*s);
    }
}

void SoundManager::FadeOutAllCutsceneSounds()
{
    for (SourceData& d : m_SourceDatas) {
        // When the fade reaches 0, UpdateSourceData frees the source, which also removes the flag.
        if (d.HasFlag(SourceData::FROM_CUTSCENE)) StartScriptedFade(d, 0.0f, true);
    }
}

bool SoundManager::IsCutsceneSoundPlaying() const
{
    // Reads the flags of both pools, so a flagged sound on an effect source counts too.
    return std::any_of(m_SourceDatas.begin(), m_SourceDatas.end(),
                       [](const SourceData& d) { return d.HasFlag(SourceData::FROM_CUTSCENE); });
}

void SoundManager::FreeSource(SourceData& d)
{
    if (d.source) Halt(*d.source);
    d.ResetSourceData();
}

// ---------------------------------------------------------------- per frame

void SoundManager::OnUpdate()
{
    // The order below matters: the caps move before the source volumes that are limited by them,
    // and the music level moves before the layer volumes computed from it.
    ++m_SoundCounter;
    UpdateTweens();
    UpdateGlobalCaps();
    UpdateSourceData();
    UpdateMusicFade();
    UpdateLayerVolumes();
}

void SoundManager::UpdateGlobalCaps()
{
    auto step = [](float& cur, float target, float speed) {
        // The last step lands exactly on the target; without this a cap could swing round it
        // forever. The tolerance absorbs rounding that would otherwise cost one more step.
        if (std::fabs(target - cur) <= speed + kStepTolerance) {
            cur = target;
        } else {
            cur += target > cur ? speed : -speed;
        }
    };
    step(m_GlobalFadeCurVolume, m_GlobalFadeTargetVolume, kGlobalCapStep);
    step(m_GlobalLoopFadeCurVolume, m_GlobalLoopFadeTargetVolume, kGlobalLoopCapStep);
}

void SoundManager::UpdateSourceData()
{
    for (SourceData& d : m_SourceDatas) UpdateSourceData(d);
}

void SoundManager::UpdateSourceData(SourceData& d)
{
    if (!d.source) return;
    if (d.fadeVolume) {
        // A remainder no larger than one step is taken whole, so the volume cannot overshoot: from
        // 0.055 to 0 at 0.02 it goes 0.035, 0.015, 0.
        if (d.fadeVolumeSpeed >= std::fabs(d.targetVolume - d.volume)) {
            d.volume = d.targetVolume;
        } else {
            d.volume += d.targetVolume > d.volume ? d.fadeVolumeSpeed : -d.fadeVolumeSpeed;
        }
        if (std::fabs(d.volume - d.targetVolume) < kFadeSnap) {
            d.volume = d.targetVolume;
            d.fadeVolume = false;
            // With stopSoundOnFadeOut false the sound keeps running at volume 0 and can be faded
            // up again.
            if (d.targetVolume == 0.0f && d.stopSoundOnFadeOut) {
                FreeSource(d);
                // The record has just been reset, so there is no volume left to apply.
                return;
            }
        }
    }
    // The caps are a minimum, not a product.
    float cap = d.source->Loop() ? std::min(m_GlobalFadeCurVolume, m_GlobalLoopFadeCurVolume) : m_GlobalFadeCurVolume;
    // d.volume keeps the uncapped level, so the sound regains it when the cap rises: 0.8 under a
    // cap of 0.5 plays at 0.5 for now.
    d.source->SetVolume(std::min(d.volume, cap));
}

// ---------------------------------------------------------------- music

bool SoundManager::PlayMusic(std::string_view musicName, float v, float startTime, bool loop, float delay)
{
    return PlayMusic(std::vector<std::string>{std::string(musicName)}, v, startTime, loop, delay);
}

bool SoundManager::PlayMusic(const std::vector<std::string>& musicNames, float v, float startTime, bool loop, float delay)
{
    if (m_MusicAudioSources[0] == nullptr) return false;
    // A key the table lacks is refused before anything changes.
    const int n = std::min<int>(static_cast<int>(musicNames.size()), MAX_MUSIC);
    // The clips are gathered first so that a bad key returns with the current music untouched.
    // Names beyond MAX_MUSIC are ignored.
    std::array<AudioClipPtr, MAX_MUSIC> clips{};
    for (int j = 0; j < n; ++j) {
        auto it = m_Musics.find(musicNames[static_cast<size_t>(j)]);
        if (it == m_Musics.end() || it->second.empty()) {
            engine::Log::Warning("PlayMusic: key " + musicNames[static_cast<size_t>(j)] + " is missing.");
            return false;
        }
        // Music uses just the first clip of a row; there is no choice of variant.
        clips[static_cast<size_t>(j)] = it->second.front();
    }

    // Saved before it is overwritten, because a previous level of 0 decides below whether the
    // layers get their volumes at once.
    const float previousVolume = m_MusicCurrentVolume;
    m_MusicCurrentVolume = v;
    // A single track always plays on source 0, fully faded in.
    if (n == 1) {
        m_ActiveMusicSourceIndex = 0;
        m_CurCrossFadeProportion = 1.0f;
    }
    // From silence, or for a single track, the active layer takes the full level and the others 0.
    // When several layers replace audible music, their volumes stay as they are and the crossfade
    // moves them.
    if (n == 1 || previousVolume == 0.0f) {
        for (int i = 0; i < MAX_MUSIC; ++i) {
            m_MusicAudioSources[static_cast<size_t>(i)]->SetVolume(i == m_ActiveMusicSourceIndex ? m_MusicCurrentVolume : 0.0f);
        }
    }
    bool same = true;
    for (int j = 0; j < n; ++j) {
        // Compared before any clip is replaced; the result decides whether playback restarts.
        if (m_MusicAudioSources[static_cast<size_t>(j)]->Clip() != clips[static_cast<size_t>(j)]) same = false;
    }
    for (int j = n; j < MAX_MUSIC; ++j) m_MusicAudioSources[static_cast<size_t>(j)]->SetClip(nullptr);
    // The music already playing is not restarted and keeps its position, though the new level has
    // taken effect. After StopMusic the flag is false, so the same clips do start again.
    if (m_MusicIsPlaying && same) return false;

    for (int j = 0; j < n; ++j) {
        engine::AudioSource& s = *m_MusicAudioSources[static_cast<size_t>(j)];
        s.Stop();
        s.SetClip(clips[static_cast<size_t>(j)]);
        s.SetLoop(loop);
        // The layers all get the same start time and delay, so that they run in step and a
        // crossfade changes between matching positions.
        s.SetTime(startTime);
        if (delay > 0.0f) {
            s.PlayDelayed(delay);
        } else {
            s.Play();
        }
    }
    // A fade still running from the previous music would otherwise pull the new level towards its
    // old target.
    m_MusicFadingOut = false;
    m_MusicIsPlaying = true;
    return true;
}

void SoundManager::CrossFade(int index)
{
    if (index < 0 || index >= MAX_MUSIC) return;
    m_ActiveMusicSourceIndex = index;
    // At volume 0 there is no proportion to keep: start the layer fully faded in.
    if (m_MusicCurrentVolume <= 0.0f) {
        m_CurCrossFadeProportion = 1.0f;
        return;
    }
    // Starts from the layer's present loudness so that it does not jump. At volume 0.2 with a
    // level of 0.8 the proportion is 0.25, and steps of 0.02 bring it to 1 in 38 updates.
    float p = m_MusicAudioSources[static_cast<size_t>(index)]->Volume() / m_MusicCurrentVolume;
    m_CurCrossFadeProportion = std::clamp(p, 0.0f, 1.0f);
}

// Records the fade for UpdateMusicFade, which adds or subtracts changeValue once per update. A
// target above the current level fades the music up. Returns false, with nothing changed, when no
// music is on.
bool SoundManager::FadeOutMusic(float target, float changeValue)
{
    if (!m_MusicIsPlaying) return false;
    m_MusicTargetVolume = target;
    m_MusicVolumeChangeValue = changeValue;
    m_MusicFadingOut = true;
    return true;
}

void SoundManager::StopMusic()
{
    // The zero level keeps UpdateLayerVolumes from making the layers audible again. The sources
    // are muted here but not stopped, and they keep their clips.
    m_MusicCurrentVolume = 0.0f;
    m_MusicFadingOut = false;
    m_MusicIsPlaying = false;
    for (engine::AudioSource* s : m_MusicAudioSources) {
        if (s) s->SetVolume(0.0f);
    }
}

bool SoundManager::IsMusicPlaying() const
{
    // Asks the sources themselves, not m_MusicIsPlaying, which is set by PlayMusic and cleared by
    // StopMusic.
    return std::any_of(m_MusicAudioSources.begin(), m_MusicAudioSources.end(),
                       [](const engine::AudioSource* s) { return s && s->IsPlaying(); });
}

void SoundManager::PitchMusic(float pitch, float tweenDuration)
{
    // Repeating the same target does nothing, so calling this every frame does not restart the
    // tween.
    if (m_TargetPitch == pitch || !m_MusicAudioSources[0]) return;
    m_TargetPitch = pitch;
    // The tween starts from the pitch heard now, so a new target in the middle of one causes no
    // jump.
    m_StartPitch = m_MusicAudioSources[0]->Pitch();
    m_PitchTime = 0.0f;
    m_PitchTweenDuration = tweenDuration;
    m_PitchTweenActive = true;
}

void SoundManager::StartLowPassTween(float target)
{
    if (!m_MusicAudioSources[0]) return;
    m_TargetCutOffFrequency = target;
    // Reads the present cutoff, so a tween can be turned round halfway without a jump.
    m_StartCutOffFrequency = m_MusicAudioSources[0]->LowPassCutoff();
    m_TweenTime = 0.0f;
    m_TweeningAudioFilter = true;
}

void SoundManager::UpdateCrossfadeStep()
{
    // Runs on each update without a flag: once at 1, the sum of 1.02 is set back to 1.
    m_CurCrossFadeProportion += kCrossFadeStep;
    if (m_CurCrossFadeProportion >= 1.0f - kStepTolerance) m_CurCrossFadeProportion = 1.0f;
}

void SoundManager::UpdateTweens()
{
    // Unscaled time keeps both tweens at their real speed while the game is slowed or stopped.
    const float dt = static_cast<float>(engine::Time::UnscaledDeltaTime());
    if (m_PitchTweenActive) {
        m_PitchTime += dt;
        // A duration of 0 counts as finished at once and avoids the division. Going from 1.0 to
        // 0.5 over 2 s, after 0.5 s f is 0.25 and the pitch 0.875; at the end the target itself is
        // used, free of rounding.
        float f = m_PitchTweenDuration > 0.0f ? m_PitchTime / m_PitchTweenDuration : 1.0f;
        float pitch = f >= 1.0f ? m_TargetPitch : m_StartPitch + std::clamp(f, 0.0f, 1.0f) * (m_TargetPitch - m_StartPitch);
        if (f >= 1.0f) m_PitchTweenActive = false;
        for (engine::AudioSource* s : m_MusicAudioSources) {
            if (s) s->SetPitch(pitch);
        }
    }
    // Works like the pitch tween, with its own clock, so both can run at the same time.
    if (m_TweeningAudioFilter) {
        m_TweenTime += dt;
        float f = m_TweenDuration > 0.0f ? m_TweenTime / m_TweenDuration : 1.0f;
        float cutoff = f >= 1.0f ? m_TargetCutOffFrequency
                                 : m_StartCutOffFrequency + std::clamp(f, 0.0f, 1.0f) * (m_TargetCutOffFrequency - m_StartCutOffFrequency);
        if (f >= 1.0f) m_TweeningAudioFilter = false;
        for (engine::AudioSource* s : m_MusicAudioSources) {
            if (s) s->SetLowPass(cutoff, 1.0f);
        }
    }
}

void SoundManager::UpdateMusicFade()
{
    if (!m_MusicFadingOut) return;
    // A reference: the changes to c below go straight into the shared music level.
    float& c = m_MusicCurrentVolume;
    const float t = m_MusicTargetVolume;
    const float s = m_MusicVolumeChangeValue;
    // The direction is chosen afresh on each update, and passing the target ends the fade on it.
    // From 0.5 to 0.2 in steps of 0.2, the level goes 0.3, then 0.1, which is held at 0.2.
    if (c <= t) {
        c += s;
        if (c >= t) {
            c = t;
            m_MusicFadingOut = false;
        }
    } else {
        c -= s;
        if (c <= t) {
            c = t;
            m_MusicFadingOut = false;
        }
    }
    // Ends the music once a fade has brought it to 0, if m_StopMusicWhenSilent asks for that.
    if (m_StopMusicWhenSilent && c <= 0.0f) StopMusic();
}

void SoundManager::UpdateLayerVolumes()
{
    if (!m_MusicAudioSources[0]) return;
    UpdateCrossfadeStep();
    const float p = std::clamp(m_CurCrossFadeProportion, 0.0f, 1.0f);
    for (int i = 0; i < MAX_MUSIC; ++i) {
        engine::AudioSource& s = *m_MusicAudioSources[static_cast<size_t>(i)];
        if (i == m_ActiveMusicSourceIndex) {
            // With a level of 0.8 and p at 0.25 the active layer gets 0.2 and the others may have
            // at most 0.6. At p = 1 the active one has the full level and the others are at 0.
            s.SetVolume(p * m_MusicCurrentVolume);
        } else {
            float v = m_MusicCurrentVolume * (1.0f - p);
            if (v <= s.Volume()) s.SetVolume(v);   // inactive layers never get louder
        }
    }
}

// ---------------------------------------------------------------- diagnostics

void SoundManager::FindSound(std::string_view sfx) const
{
    engine::Log::Info("ID matches for '" + std::string(sfx) + "':");
    bool any = false;
    // Searches the rows as loaded, so rows left out of the lookup table are listed too. The number
    // printed is the row's position there, and an empty search text matches every row.
    for (size_t row = 0; row < m_SoundIds.size(); ++row) {
        const SOUND& s = m_SoundIds[row];
        if (s.name.find(sfx) == std::string::npos) continue;
        any = true;
        for (const AudioClipPtr& clip : s.clips) {
            engine::Log::Info("ID '" + s.name + "' is sound " + std::to_string(row) + " using clip: " + (clip ? clip->Name() : "null"));
        }
    }
    if (!any) engine::Log::Info("None");
}

void SoundManager::FindClip(std::string_view clip) const
{
    engine::Log::Info("Clip matches for '" + std::string(clip) + "':");
    bool any = false;
    for (size_t row = 0; row < m_SoundIds.size(); ++row) {
        const SOUND& s = m_SoundIds[row];
        for (const AudioClipPtr& c : s.clips) {
            if (!c) {
                // A null clip has no name to compare, so the row that holds it is logged as an
                // error and the search goes on.
                engine::Log::Error(s.name);
                continue;
            }
            if (c->Name().find(clip) != std::string::npos) {
                any = true;
                engine::Log::Info("Clip '" + c->Name() + "' is used by sound " + std::to_string(row) + " with ID: " + s.name);
            }
        }
    }
    if (!any) engine::Log::Info("None");
}

void SoundManager::CheckForMissingSounds() const
{
    engine::Log::Info("CheckForMissingSounds");
    for (const SOUND& s : m_SoundIds) {
        for (const AudioClipPtr& c : s.clips) {
            // Reports null clips only; a row with no clips at all gives no line.
            if (!c) engine::Log::Info(s.name);
        }
    }
}

// ---------------------------------------------------------------- data

bool SoundManager::LoadTables(const engine::Value& data, std::string_view sourceName, std::vector<SOUND>& sounds,
                              std::vector<SOUND>& music)
{
    // A missing version reads as 0 and is refused before either list is touched. On success rows
    // are appended to what the lists already hold.
    if (!data.IsObject() || data["version"].AsInt(0) < 1) {
        engine::Log::Error("sound table '" + std::string(sourceName) + "': expected an object with \"version\" 1");
        return false;
    }
    engine::SoundLibrary& library = engine::SoundLibrary::Shared();
    auto readRows = [&](const engine::Value& rows, std::vector<SOUND>& out, const char* what) {
        for (size_t i = 0; i < rows.Size(); ++i) {
            const engine::Value& row = rows[i];
            std::string name = row["name"].AsString();
            if (name.empty()) {
                engine::Log::Error("sound table '" + std::string(sourceName) + "': " + what + " row " + std::to_string(i) +
                                   " has no \"name\"; skipped");
                // A row without a name could not be looked up; the rest of the table is still
                // read.
                continue;
            }
            SOUND s;
            s.name = name;
            const engine::Value& clips = row["clips"];
            // An empty "clips" array gives a row without clips, while a row without the array
            // falls back to a clip named after its key.
            if (clips.IsArray()) {
                for (const engine::Value& c : clips.Items()) {
                    if (!c.AsString().empty()) s.clips.push_back(library.Get(c.AsString()));
                }
            } else {
                s.clips.push_back(library.Get(name));   // one variant named after the key
            }
            out.push_back(std::move(s));
        }
    };
    readRows(data["sounds"], sounds, "sound");
    readRows(data["music"], music, "music");
    return true;
}

void SoundManager::RegisterTemplate()
{
    // The table is read when the template is instantiated, not when it is registered. If reading
    // fails, the manager is still created with empty lists, so later play calls find no key and
    // only log a warning.
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        std::vector<SOUND> sounds, music;
        auto path = engine::Paths::DataPath() / std::string(kSoundTablePath);
        if (auto text = engine::Files::ReadText(path)) {
            std::string err;
            if (auto v = engine::Value::Parse(*text, &err)) {
                LoadTables(*v, path.string(), sounds, music);
            } else {
                engine::Log::Error("sound table '" + path.string() + "' is malformed (" + err + "); no sounds");
            }
        } else {
            engine::Log::Error("sound table '" + path.string() + "' is missing; no sounds");
        }
        root.AddComponent<SoundManager>(std::move(sounds), std::move(music));
    });
}
