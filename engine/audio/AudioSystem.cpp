/*
 * Turns requests on sound sources into calls on one back end, addressed by voice number, and runs
 * delayed starts itself. A source keeps its own settings and pushes the combined result down: its
 * volume times its group's gain, or its cutoff turned into a shelf gain. A change to a group's
 * decibels therefore makes the system reapply the gain of its sources. OnLateFrame has to run
 * regularly, since it drives the back end's clock and counts the delays down.
 */
#include "engine/audio/AudioSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
constexpr float kReferenceHz = 5000.0f;   // EFX measures its high-frequency gain here
constexpr float kMinCutoffHz = 10.0f;
constexpr float kMinResonance = 0.1f;
constexpr float kMaxResonance = 10.0f;
constexpr float kMinPitch = 0.01f;
} // namespace

float LinearToDecibels(float volume)
{
    // The negated test also catches NaN, which clamp would let through. A volume of 0.5 gives
    // about -6.02 dB.
    if (!(volume > 0.0f)) return kSilenceDecibels;
    return std::clamp(20.0f * std::log10(volume), kSilenceDecibels, kMaxDecibels);
}

float DecibelsToGain(float decibels)
{
    // The formula would give 0.0001 at -80 dB, so the floor is cut to true silence here; 20 dB
    // gives 10.
    if (!(decibels > kSilenceDecibels)) return 0.0f;
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

float LowPassGainHf(float cutoffHz, float resonance)
{
    if (!(cutoffHz < kLowPassOpenHz)) return 1.0f;
    const float fc = std::max(cutoffHz, kMinCutoffHz);
    const float q = std::clamp(resonance, kMinResonance, kMaxResonance);
    const float r = kReferenceHz / fc;
    const float a = 1.0f - r * r;
    const float b = r / q;
    // With Q 1, a 5000 Hz cutoff has r = 1, a = 0, b = 1 and gain 1; at 2500 Hz r = 2, a = -3, b =
    // 2 and the gain is 1/sqrt(13), about 0.28. A high Q near the reference would exceed 1, hence
    // the upper clamp.
    return std::clamp(1.0f / std::sqrt(a * a + b * b), 0.0f, 1.0f);
}

// Sources -----------------------------------------------------------------------------------------

AudioSource::AudioSource(AudioSystem& system, int voice, std::string name) : m_System(system), m_Voice(voice), m_Name(std::move(name)) {}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip)
{
    // A start still pending from PlayDelayed was meant for the old clip, so it is dropped.
    m_DelaySeconds = -1.0;
    m_Paused = false;
    m_Clip = std::move(clip);
    m_System.m_Backend->SetClip(m_Voice, m_Clip);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyGain();
}

void AudioSource::SetPitch(float pitch)
{
    m_Pitch = std::max(pitch, kMinPitch);
    m_System.m_Backend->SetPitch(m_Voice, m_Pitch);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    m_System.m_Backend->SetLoop(m_Voice, loop);
}

void AudioSource::SetGroup(MixerGroup group)
{
    m_Group = group;
    ApplyGain();
}

// The back end sees just this product, so a change of volume, group or mixer level must end here:
// volume 0.5 in a group at -20 dB sends 0.05.
void AudioSource::ApplyGain() { m_System.m_Backend->SetGain(m_Voice, m_Volume * m_System.GroupGain(m_Group)); }

void AudioSource::Play()
{
    m_DelaySeconds = -1.0;
    m_Paused = false;
    if (!m_Clip) return;
    IAudioBackend& b = *m_System.m_Backend;
    // A paused voice does not count as playing, so it skips the Stop and resumes where it was.
    if (b.IsPlaying(m_Voice)) b.Stop(m_Voice);   // Play on a playing source starts it over
    b.Play(m_Voice);
}

void AudioSource::PlayDelayed(double delaySeconds)
{
    if (!m_Clip) return;
    // Stopping rewinds the voice; the start itself comes from OnLateFrame, even for a delay of 0.
    m_System.m_Backend->Stop(m_Voice);
    m_Paused = false;
    m_DelaySeconds = std::max(0.0, delaySeconds);
}

void AudioSource::Stop()
{
    m_DelaySeconds = -1.0;
    m_Paused = false;
    m_System.m_Backend->Stop(m_Voice);
}

void AudioSource::Pause()
{
    if (!IsPlaying()) return;
    m_Paused = true;
    // During a countdown the voice has not started yet, so the flag alone freezes the delay.
    if (m_DelaySeconds < 0.0) m_System.m_Backend->Pause(m_Voice);
}

void AudioSource::UnPause()
{
    if (!m_Paused) return;
    m_Paused = false;
    if (m_DelaySeconds < 0.0) m_System.m_Backend->Play(m_Voice);
}

bool AudioSource::IsPlaying() const
{
    if (m_Paused) return false;
    return m_DelaySeconds >= 0.0 || m_System.m_Backend->IsPlaying(m_Voice);
}

double AudioSource::Time() const { return m_Clip ? m_System.m_Backend->Offset(m_Voice) : 0.0; }

void AudioSource::SetTime(double seconds)
{
    if (!m_Clip) return;
    const double length = m_Clip->LengthSeconds();
    // Stays a microsecond short of the end, so seeking to the full length still lands inside the
    // clip; the inner max keeps the range valid for an empty one.
    m_System.m_Backend->SetOffset(m_Voice, std::clamp(seconds, 0.0, std::max(0.0, length - 1e-6)));
}

void AudioSource::SetLowPass(float cutoffHz, float resonance)
{
    m_CutoffHz = cutoffHz;
    m_Resonance = resonance;
    ApplyFilter();
}

void AudioSource::ApplyFilter()
{
    m_AppliedGainHf = m_System.HasLowPassFilter() ? LowPassGainHf(m_CutoffHz, m_Resonance) : 1.0f;
    m_System.m_Backend->SetLowPass(m_Voice, m_AppliedGainHf);
}

// System ------------------------------------------------------------------------------------------

AudioSystem::AudioSystem(AudioConfig config)
{
    if (config.useDevice) m_Backend = MakeOpenAlBackend();
    if (!m_Backend) m_Backend = MakeNullAudioBackend();
}

AudioSystem::~AudioSystem()
{
    for (auto& s : m_Sources) m_Backend->DestroyVoice(s->m_Voice);
    m_Sources.clear();
}

AudioSystem* AudioSystem::Current()
{
    World* w = World::Current();
    return w ? w->GetSystem<AudioSystem>() : nullptr;
}

AudioSource& AudioSystem::CreateSource(std::string name)
{
    const int voice = m_NextVoice++;
    m_Backend->CreateVoice(voice);
    // Held by pointer, so the returned reference stays valid when the vector grows.
    m_Sources.push_back(std::unique_ptr<AudioSource>(new AudioSource(*this, voice, std::move(name))));
    AudioSource& s = *m_Sources.back();
    s.ApplyGain();
    return s;
}

void AudioSystem::DestroySource(AudioSource& source)
{
    // The voice number is read from the source, so this comes before erase_if frees it; the
    // caller's reference is dead afterwards.
    m_Backend->DestroyVoice(source.m_Voice);
    std::erase_if(m_Sources, [&](const auto& s) { return s.get() == &source; });
}

bool AudioSystem::SetFloat(std::string_view parameter, float decibels)
{
    const float db = std::clamp(std::isnan(decibels) ? kSilenceDecibels : decibels, kSilenceDecibels, kMaxDecibels);
    if (parameter == kMusicVolumeParameter) {
        m_MusicDb = db;
    } else if (parameter == kEffectsVolumeParameter) {
        m_EffectsDb = db;
    } else {
        Log::Warning("audio: no mixer parameter '" + std::string(parameter) + "'");
        return false;
    }
    for (auto& s : m_Sources) s->ApplyGain();
    return true;
}

std::optional<float> AudioSystem::GetFloat(std::string_view parameter) const
{
    if (parameter == kMusicVolumeParameter) return m_MusicDb;
    if (parameter == kEffectsVolumeParameter) return m_EffectsDb;
    return std::nullopt;
}

float AudioSystem::GroupGain(MixerGroup group) const { return DecibelsToGain(group == MixerGroup::MUSIC ? m_MusicDb : m_EffectsDb); }

bool AudioSystem::UsesDevice() const { return m_Backend->IsDevice(); }
bool AudioSystem::HasLowPassFilter() const { return m_Backend->HasEfx(); }

void AudioSystem::OnLateFrame()
{
    // Sounds run on real time: a paused or slowed game does not slow its sounds.
    const double dt = Time::UnscaledDeltaTime();
    // Runs before the starts below, so a voice started in this frame is not advanced by dt on top
    // of its late offset.
    m_Backend->Update(dt);
    for (auto& s : m_Sources) {
        if (s->m_DelaySeconds < 0.0 || s->m_Paused) continue;
        s->m_DelaySeconds -= dt;
        if (s->m_DelaySeconds > 0.0) continue;
        // With 0.010 s left and a frame of 0.016 s the start is 0.006 s late; at pitch 2 the voice
        // begins 0.012 s into the clip.
        const double late = -s->m_DelaySeconds;
        s->m_DelaySeconds = -1.0;
        m_Backend->Play(s->m_Voice);
        if (late > 0.0 && s->m_Clip) m_Backend->SetOffset(s->m_Voice, std::fmod(late * s->m_Pitch, std::max(1e-6, s->m_Clip->LengthSeconds())));
    }
}

AudioSource* AudioSystem::FindSource(std::string_view name) const
{
    for (const auto& s : m_Sources) {
        if (s->Name() == name) return s.get();
    }
    return nullptr;
}

} // namespace engine
