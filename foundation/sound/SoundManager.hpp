/*
 * Declares the component that plays sounds by string key and holds the state behind its fades,
 * tweens and music layers. Callers reach it in two ways: the static Play, PlayNoGap and Stop
 * forward to the current instance and do nothing when it is null, while GetInstance creates the
 * service if needed. The inline global fade calls store a target beside a current value, so the
 * call itself does not change the level. The enable flags are public, and the volume settings
 * control writes them directly.
 */
#pragma once
// The game's single audio service: effects by sound key on 15 pooled sources (repeat gaps, priority
// stealing, random variants), 7 cutscene sources, 4 layered music sources with cross-fades, per-source
// fades, two global caps, the gem-collect pitch ladder and the side-room low-pass filter.
// Everything here counts rendered frames, so it is not paused by the game's time freezes.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class AudioClip;
class AudioSource;
class AudioSystem;
class Value;
} // namespace engine

using AudioClipPtr = std::shared_ptr<const engine::AudioClip>;

class SoundManager : public engine::Component {
public:
    // The four source counts size the std::array members below and appear in the return types of
    // the read-only views, so changing one also changes a type that callers see.
    static constexpr int MAX_SOUNDS = 15;
    static constexpr int MAX_CUTSCENE_SOUNDS = 7;
    static constexpr int MAX_MUSIC = 4;
    static constexpr int MAX_CUTSCENE_MUSIC = 1;
    static constexpr std::string_view kTemplateName = "Sound Manager";
    // The stored mute settings have the opposite sense to m_MusicEnabled and m_SfxEnabled: a
    // stored 1 means muted, while a flag of 1 means enabled.
    static constexpr std::string_view kMusicMuteKey = "MUSIC_MUTE";
    static constexpr std::string_view kEffectsMuteKey = "EFFECTS_MUTE";
    static constexpr std::string_view kGemSound = "player_pickup_gem";
    static constexpr float kSideRoomCutoffHz = 1800.0f;
    // Human hearing ends near 20000 Hz, so a low-pass filter at this cutoff leaves the audible
    // range practically whole. Opening the filter is therefore a tween to this value, with no
    // separate off state in the call.
    static constexpr float kOpenCutoffHz = 22000.0f;

    // One row of the sound or music table.
    struct SOUND {
        std::string name;
        // Shared pointers to const clips: a row keeps its clips alive for as long as it exists,
        // but cannot alter them.
        std::vector<AudioClipPtr> clips;
    };

    // Fade state and flags for one audio source, kept beside the source pointer. The defaults
    // describe an entry with no source, no fade running and no flag set.
    class SourceData {
    public:
        // The values are bits in a mask, so a further flag needs an unused power of two, such as 2
        // and then 4.
        enum SOUND_FLAGS : int32_t { NONE = 0, FROM_CUTSCENE = 1 };

        engine::AudioSource* source = nullptr;
        float volume = 0.0f;
        float targetVolume = 0.0f;
        float fadeVolumeSpeed = 0.1f;
        bool fadeVolume = false;
        bool stopSoundOnFadeOut = true;
        int32_t flags = NONE;

        // Adds bits and leaves those already set, so adding the same flag twice changes nothing.
        void AddFlag(int32_t flag) { flags |= flag; }
        // True when at least one bit of the argument is set. HasFlag(NONE) is always false,
        // because anything masked with 0 gives 0. The comparison is signed, so a flag must not use
        // the top bit: the result would be negative and fail the test.
        bool HasFlag(int32_t flag) const { return (flags & flag) > 0; }
        void ResetSourceData();
    };

    SoundManager() = default;
    // The table rows (authored data of the template), read when the component wakes.
    SoundManager(std::vector<SOUND> soundIds, std::vector<SOUND> musicIds);

    // The service, instantiated from the catalogue template "Sound Manager" when there is none.
    static SoundManager* GetInstance();
    // May return null and never creates the service, so callers must test the result. Use
    // GetInstance where the service has to exist.
    static SoundManager* Instance() { return s_Instance; }
    // The same calls on the service when there is one; nothing without it (tests, tools).
    template <class... Args>
    static void Play(std::string_view clipName, Args&&... args)
    {
        // Forwarding only the arguments given lets PlaySound fill in its own defaults: Play(key,
        // 0.5f) still gets a gap of 8, a pitch of 1 and a priority of 128.
        if (s_Instance) s_Instance->PlaySound(clipName, std::forward<Args>(args)...);
    }
    // The volume is always passed on explicitly, so this default is the one that counts here, not
    // the one on PlaySoundNoGap. Keep the two equal if either changes.
    static void PlayNoGap(std::string_view clipName, float v = 0.7f)
    {
        if (s_Instance) s_Instance->PlaySoundNoGap(clipName, v);
    }
    static void Stop(std::string_view clipName, bool onlyLoops = false)
    {
        if (s_Instance) s_Instance->StopSound(clipName, onlyLoops);
    }

    // Effects.
    void PlaySound(std::string_view clipName, float v = 0.7f, bool loop = false, int minimumSoundGap = 8,
                   bool stopSameSound = false, float pitch = 1.0f, int priority = 128, int soundIndex = -1,
                   int32_t soundFlags = SourceData::NONE, float startTime = 0.0f);
    void PlaySoundNoGap(std::string_view clipName, float v = 0.7f);
    void StopSound(std::string_view clipName, bool onlyLoops = false);
    void StopAllLoops();
    void PauseSound(std::string_view clipName);
    void UnpauseSound(std::string_view clipName);
    // A playing effect's level from now on (ends a fade on it); nothing when it is not playing.
    void SetSourceVolume(std::string_view clipName, float v);
    bool IsSoundPlaying(std::string_view clipName) const;
    void FadeSound(std::string_view clipName, float targetVolume, bool stopSoundOnFadeOut = true);
    void FadeSound(const AudioClipPtr& clip, float targetVolume, bool stopSoundOnFadeOut = true);
    void FadeOutSound(std::string_view clipName, bool stopSoundOnFadeOut = true);
    // Only the target changes. With the current volume at 0.4, the call leaves it at 0.4, so a
    // fade reversed halfway has no jump at the moment of the call.
    void GlobalFadeOutSounds() { m_GlobalFadeTargetVolume = 0.0f; }
    void GlobalFadeInSounds() { m_GlobalFadeTargetVolume = 1.0f; }
    // Writes both current and target, so full volume applies at once and no difference is left to
    // fade across.
    void ResetGlobalFade() { m_GlobalFadeCurVolume = m_GlobalFadeTargetVolume = 1.0f; }
    // Loops have their own current and target pair, so they can be faded down while the general
    // fade stays at 1, and each pair needs its own reset.
    void GlobalFadeOutLoopSounds() { m_GlobalLoopFadeTargetVolume = 0.0f; }
    void GlobalFadeInLoopSounds() { m_GlobalLoopFadeTargetVolume = 1.0f; }
    void ResetGlobalFadeLoopSounds() { m_GlobalLoopFadeCurVolume = m_GlobalLoopFadeTargetVolume = 1.0f; }
    void PlayGemCollectSoundInSequence();

    // Timeline access.
    engine::AudioSource* GetAudioSourceForTimeline();
    engine::AudioSource* GetLoopAudioSourceForTimeline();

    // Cutscene sounds (clips, not keys).
    void PlayAudioClipForCutscene(const AudioClipPtr& clip, float v, float pitch, bool loop, float startTime = 0.0f);
    void StopCutsceneSound(const AudioClipPtr& clip, bool onlyLoops = false);
    void StopAllCutsceneSounds();
    void FadeOutAllCutsceneSounds();
    bool IsCutsceneSoundPlaying() const;

    // Music.
    bool PlayMusic(std::string_view musicName, float v = 0.7f, float startTime = 0.0f, bool loop = true, float delay = 0.0f);
    bool PlayMusic(const std::vector<std::string>& musicNames, float v = 0.7f, float startTime = 0.0f, bool loop = true,
                   float delay = 0.0f);
    void CrossFade(int index);
    bool FadeOutMusic(float target = 0.0f, float changeValue = 0.15f);
    void StopMusic();
    // Stores the argument rather than flipping the flag, so repeating a call with the same value
    // has no further effect.
    void ToggleStopMusicWhenSilent(bool stopMusicWhenSilent) { m_StopMusicWhenSilent = stopMusicWhenSilent; }
    bool IsMusicPlaying() const;
    void PitchMusic(float pitch, float tweenDuration = 1.0f);
    // Entering and leaving a side room use the same tween with different targets, 1800 Hz and
    // 22000 Hz, and so share its single set of fields.
    void StartSideRoomAudioFilter() { StartLowPassTween(kSideRoomCutoffHz); }
    void StopSideRoomAudioFilter() { StartLowPassTween(kOpenCutoffHz); }
    void UpdateCrossfadeStep();

    // Settings.
    void InitSettings();

    // Diagnostics (authoring aids that only log).
    void FindSound(std::string_view sfx) const;
    void FindClip(std::string_view clip) const;
    void CheckForMissingSounds() const;

    // Read-only views.
    const std::array<engine::AudioSource*, MAX_SOUNDS>& AudioSources() const { return m_AudioSources; }
    // The returned array is const, but the pointers in it are to non-const sources, so a caller
    // can still change a source through this view.
    const std::array<engine::AudioSource*, MAX_CUTSCENE_SOUNDS>& CutsceneAudioSources() const { return m_CutsceneAudioSources; }
    const std::array<engine::AudioSource*, MAX_MUSIC>& MusicAudioSources() const { return m_MusicAudioSources; }
    const std::array<engine::AudioSource*, MAX_CUTSCENE_MUSIC>& CutsceneMusicAudioSources() const
    {
        return m_CutsceneMusicAudioSources;
    }
    // Refers to the live vector, not a copy. Do not keep iterators or element references across
    // anything that may resize it.
    const std::vector<SourceData>& SourceDatas() const { return m_SourceDatas; }
    const std::vector<AudioClipPtr>* FindSoundClips(std::string_view key) const;

    int m_IndexSound = 0;
    // Use only 0 and 1 here. The settings control treats 0 as muted and starts its preview music
    // only at exactly 1, so a value such as 2 would count as neither muted nor ready to play.
    int m_MusicEnabled = 1;
    int m_SfxEnabled = 1;
    bool m_StopMusicWhenSilent = true;
    float MusicCurrentVolume() const { return m_MusicCurrentVolume; }
    void SetMusicCurrentVolume(float v) { m_MusicCurrentVolume = v; }
    int ActiveMusicSourceIndex() const { return m_ActiveMusicSourceIndex; }
    float CurCrossFadeProportion() const { return m_CurCrossFadeProportion; }
    float GlobalFadeCurVolume() const { return m_GlobalFadeCurVolume; }
    float GlobalLoopFadeCurVolume() const { return m_GlobalLoopFadeCurVolume; }
    int GemSoundIndex() const { return m_GemSoundIndex; }
    int SoundCounter() const { return m_SoundCounter; }
    // Returns the stored flag without asking a source. IsMusicPlaying is a separate query, so do
    // not swap one for the other without checking what the caller needs.
    bool MusicIsPlaying() const { return m_MusicIsPlaying; }
    bool MusicFadingOut() const { return m_MusicFadingOut; }

    // Reads a table file: {"version": 1, "sounds": [{"name": k, "clips": [clip names]}], "music": [...]}.
    static bool LoadTables(const engine::Value& data, std::string_view sourceName, std::vector<SOUND>& sounds,
                           std::vector<SOUND>& music);
    // Registers the "Sound Manager" template (tables from data/sounds/sound_table.json).
    static void RegisterTemplate();

protected:
    void OnAwake() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void UpdateSourceData();
    void UpdateSourceData(SourceData& data);
    void UpdateGlobalCaps();
    void UpdateMusicFade();
    void UpdateLayerVolumes();
    void UpdateTweens();
    void StartLowPassTween(float target);
    void FreeSource(SourceData& data);
    int EffectSourceHolding(const std::vector<AudioClipPtr>& clips) const;

    // Sources
    engine::AudioSystem* m_Audio = nullptr;
    // The empty braces set every pointer to null, so a slot must be filled before it is used. The
    // three arrays below start the same way.
    std::array<engine::AudioSource*, MAX_SOUNDS> m_AudioSources{};
    std::array<engine::AudioSource*, MAX_CUTSCENE_SOUNDS> m_CutsceneAudioSources{};
    std::array<engine::AudioSource*, MAX_MUSIC> m_MusicAudioSources{};
    std::array<engine::AudioSource*, MAX_CUTSCENE_MUSIC> m_CutsceneMusicAudioSources{};
    std::vector<SourceData> m_SourceDatas;
    bool m_OwnsSources = false;

    // Tables
    std::vector<SOUND> m_SoundIds;
    std::vector<SOUND> m_MusicIds;
    // std::less<> lets find take a string_view directly. With the default comparator, each lookup
    // by string_view would first have to build a std::string.
    std::map<std::string, std::vector<AudioClipPtr>, std::less<>> m_Sounds;
    std::map<std::string, std::vector<AudioClipPtr>, std::less<>> m_Musics;

    // Music state
    float m_MusicTargetVolume = 1.0f;
    float m_MusicVolumeChangeValue = 0.15f;
    bool m_MusicFadingOut = false;
    bool m_MusicIsPlaying = false;
    float m_MusicCurrentVolume = 1.0f;
    int m_ActiveMusicSourceIndex = 0;
    float m_CurCrossFadeProportion = 1.0f;

    // Tweens
    float m_TargetCutOffFrequency = kOpenCutoffHz;
    float m_StartCutOffFrequency = 0.0f;
    float m_TweenTime = 0.0f;
    float m_TweenDuration = 1.0f;
    bool m_TweeningAudioFilter = false;
    // The pitch tween has its own start, target, time and duration, so it can overlap the filter
    // tween without either overwriting the other's progress.
    float m_TargetPitch = 1.0f;
    float m_StartPitch = 1.0f;
    float m_PitchTime = 0.0f;
    float m_PitchTweenDuration = 1.0f;
    bool m_PitchTweenActive = false;

    // Effects state
    int m_SoundCounter = 0;
    int m_GemSoundIndex = 0;
    // Current and target both start at 1, so nothing is faded down before the first fade request.
    // The loop pair below follows the same rule.
    float m_GlobalFadeCurVolume = 1.0f;
    float m_GlobalFadeTargetVolume = 1.0f;
    float m_GlobalLoopFadeCurVolume = 1.0f;
    float m_GlobalLoopFadeTargetVolume = 1.0f;

    static SoundManager* s_Instance;
};
