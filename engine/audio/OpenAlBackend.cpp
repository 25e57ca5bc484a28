// OpenAL Soft back end: one AL source per voice, one buffer per clip, EFX low-pass where offered.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <map>

#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
constexpr float kMaxSourceGain = 10.0f;   // groups may boost up to +20 dB

class OpenAlBackend final : public IAudioBackend {
public:
    bool Open()
    {
        m_Device = alcOpenDevice(nullptr);
        if (!m_Device) return false;
        m_Context = alcCreateContext(m_Device, nullptr);
        if (!m_Context || !alcMakeContextCurrent(m_Context)) return false;
        alDopplerFactor(0.0f);
        alDistanceModel(AL_NONE);
        if (alcIsExtensionPresent(m_Device, "ALC_EXT_EFX")) {
            m_GenFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
            m_DeleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
            m_Filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
            m_Filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
        }
        if (!HasEfx()) Log::Warning("audio: the device has no EFX; music plays without its low-pass filter");
        return true;
    }

    ~OpenAlBackend() override
    {
        for (auto& [id, v] : m_Voices) Release(v);
        m_Voices.clear();
        for (auto& [clip, b] : m_Buffers) alDeleteBuffers(1, &b.buffer);
        if (m_Context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_Context);
        }
        if (m_Device) alcCloseDevice(m_Device);
    }

    bool IsDevice() const override { return true; }
    bool HasEfx() const override { return m_GenFilters && m_DeleteFilters && m_Filteri && m_Filterf; }

    void CreateVoice(int voice) override
    {
        Voice v;
        alGenSources(1, &v.source);
        alSourcef(v.source, AL_MAX_GAIN, kMaxSourceGain);
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        if (HasEfx()) {
            m_GenFilters(1, &v.filter);
            m_Filteri(v.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        }
        m_Voices[voice] = v;
    }

    void DestroyVoice(int voice) override
    {
        auto it = m_Voices.find(voice);
        if (it == m_Voices.end()) return;
        Release(it->second);
        m_Voices.erase(it);
    }

    void SetClip(int voice, const std::shared_ptr<const AudioClip>& clip) override
    {
        ALuint s = Source(voice);
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, clip ? static_cast<ALint>(BufferFor(clip)) : 0);
    }

    void SetGain(int voice, float gain) override { alSourcef(Source(voice), AL_GAIN, gain); }
    void SetPitch(int voice, float pitch) override { alSourcef(Source(voice), AL_PITCH, pitch); }
    void SetLoop(int voice, bool loop) override { alSourcei(Source(voice), AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }
    void Play(int voice) override { alSourcePlay(Source(voice)); }
    void Pause(int voice) override { alSourcePause(Source(voice)); }
    void Stop(int voice) override
    {
        alSourceStop(Source(voice));
        alSourceRewind(Source(voice));
    }
    bool IsPlaying(int voice) const override
    {
        ALint state = AL_STOPPED;
        alGetSourcei(Source(voice), AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    double Offset(int voice) const override
    {
        ALfloat seconds = 0.0f;
        alGetSourcef(Source(voice), AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    void SetOffset(int voice, double seconds) override { alSourcef(Source(voice), AL_SEC_OFFSET, static_cast<ALfloat>(seconds)); }

    void SetLowPass(int voice, float gainHf) override
    {
        auto it = m_Voices.find(voice);
        if (it == m_Voices.end() || !HasEfx()) return;
        if (gainHf >= 1.0f) {
            alSourcei(it->second.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
            return;
        }
        m_Filterf(it->second.filter, AL_LOWPASS_GAIN, 1.0f);
        m_Filterf(it->second.filter, AL_LOWPASS_GAINHF, gainHf);
        alSourcei(it->second.source, AL_DIRECT_FILTER, static_cast<ALint>(it->second.filter));
    }

    void Update(double) override {}

private:
    struct Voice {
        ALuint source = 0;
        ALuint filter = 0;
    };
    struct Buffer {
        ALuint buffer = 0;
        std::shared_ptr<const AudioClip> clip;   // keeps the key stable while the buffer lives
    };

    ALuint Source(int voice) const
    {
        auto it = m_Voices.find(voice);
        return it == m_Voices.end() ? 0 : it->second.source;
    }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip)
    {
        auto it = m_Buffers.find(clip.get());
        if (it != m_Buffers.end()) return it->second.buffer;
        Buffer b;
        b.clip = clip;
        alGenBuffers(1, &b.buffer);
        const auto& samples = clip->Samples();
        alBufferData(b.buffer, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip->SampleRate());
        m_Buffers[clip.get()] = b;
        return b.buffer;
    }

    void Release(Voice& v)
    {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        if (v.filter && m_DeleteFilters) m_DeleteFilters(1, &v.filter);
    }

    ALCdevice* m_Device = nullptr;
    ALCcontext* m_Context = nullptr;
    LPALGENFILTERS m_GenFilters = nullptr;
    LPALDELETEFILTERS m_DeleteFilters = nullptr;
    LPALFILTERI m_Filteri = nullptr;
    LPALFILTERF m_Filterf = nullptr;
    std::map<int, Voice> m_Voices;
    std::map<const AudioClip*, Buffer> m_Buffers;
};
} // namespace

std::unique_ptr<IAudioBackend> MakeOpenAlBackend()
{
    auto backend = std::make_unique<OpenAlBackend>();
    if (!backend->Open()) {
        Log::Warning("audio: no sound device could be opened; running silent");
        return nullptr;
    }
    return backend;
}

} // namespace engine
