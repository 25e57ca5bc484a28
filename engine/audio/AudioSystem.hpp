#pragma once
// Sound playback: sources routed to two mixer groups with volumes in decibels, each with an optional
// low-pass filter. The device back end is OpenAL Soft; the null back end (headless runs and tests)
// plays nothing but advances playback positions with time, so timing logic behaves the same.
// Add one to a world with world.AddSystem<AudioSystem>(AudioConfig{...}).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/World.hpp"

namespace engine {

enum class MixerGroup { MUSIC, EFFECTS };

inline constexpr std::string_view kMusicVolumeParameter = "MusicVolume";
inline constexpr std::string_view kEffectsVolumeParameter = "EffectsVolume";
inline constexpr float kSilenceDecibels = -80.0f;
inline constexpr float kMaxDecibels = 20.0f;
inline constexpr float kLowPassOpenHz = 22000.0f;   // at or above this the filter is bypassed

// 20·log10(v) clamped to -80..20 (v <= 0 gives -80).
float LinearToDecibels(float volume);
// 10^(dB/20); -80 dB and below give exactly 0.
float DecibelsToGain(float decibels);
// The EFX low-pass is a high-frequency shelf, not a cutoff: a cutoff (Hz) and resonance (Q) become the
// shelf gain at its 5 kHz reference, read off a second-order low-pass response. 1 means no filtering.
float LowPassGainHf(float cutoffHz, float resonance);

struct AudioConfig {
    bool useDevice = false;   // false: the null back end (also the fallback when no device opens)
};

class AudioSystem;
class IAudioBackend;

class AudioSource {
public:
    const std::string& Name() const { return m_Name; }
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip() const { return m_Clip; }
    void SetVolume(float volume);   // 0..1
    float Volume() const { return m_Volume; }
    void SetPitch(float pitch);     // playback speed factor, > 0
    float Pitch() const { return m_Pitch; }
    void SetLoop(bool loop);
    bool Loop() const { return m_Loop; }
    void SetGroup(MixerGroup group);
    MixerGroup Group() const { return m_Group; }
    // Stored for the caller's own voice stealing; the engine does not act on it.
    int Priority() const { return m_Priority; }
    void SetPriority(int priority) { m_Priority = priority; }

    void Play();                            // from the current time (0 after Stop)
    void PlayDelayed(double delaySeconds);  // real seconds; IsPlaying is true while waiting
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const { return m_Paused; }
    // Playback position in clip seconds; set clamps to the clip.
    double Time() const;
    void SetTime(double seconds);

    void SetLowPass(float cutoffHz, float resonance = 1.0f);
    void ClearLowPass() { SetLowPass(kLowPassOpenHz, 1.0f); }
    float LowPassCutoff() const { return m_CutoffHz; }
    float LowPassResonance() const { return m_Resonance; }
    // The shelf gain sent to the device (1 with no filter or no EFX).
    float AppliedGainHf() const { return m_AppliedGainHf; }

private:
    friend class AudioSystem;
    AudioSource(AudioSystem& system, int voice, std::string name);
    void ApplyGain();
    void ApplyFilter();

    AudioSystem& m_System;
    int m_Voice = 0;
    std::string m_Name;
    std::shared_ptr<const AudioClip> m_Clip;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    MixerGroup m_Group = MixerGroup::EFFECTS;
    int m_Priority = 128;
    bool m_Paused = false;
    double m_DelaySeconds = -1.0;   // >= 0 while waiting to start
    float m_CutoffHz = kLowPassOpenHz;
    float m_Resonance = 1.0f;
    float m_AppliedGainHf = 1.0f;
};

class AudioSystem : public IWorldSystem {
public:
    explicit AudioSystem(AudioConfig config = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* Current();

    AudioSource& CreateSource(std::string name = {});
    // The first source with the name, or nullptr (tools and tests).
    AudioSource* FindSource(std::string_view name) const;
    void DestroySource(AudioSource& source);

    // Mixer parameters "MusicVolume" and "EffectsVolume" in dB, clamped to -80..20.
    // False for an unknown parameter name.
    bool SetFloat(std::string_view parameter, float decibels);
    std::optional<float> GetFloat(std::string_view parameter) const;
    float GroupGain(MixerGroup group) const;

    bool UsesDevice() const;       // false on the null back end
    bool HasLowPassFilter() const; // EFX present (always true on the null back end, which records it)

    void OnLateFrame() override;

private:
    friend class AudioSource;
    std::unique_ptr<IAudioBackend> m_Backend;
    std::vector<std::unique_ptr<AudioSource>> m_Sources;
    float m_MusicDb = 0.0f;
    float m_EffectsDb = 0.0f;
    int m_NextVoice = 1;
};

} // namespace engine
