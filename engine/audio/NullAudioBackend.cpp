// Silent back end: keeps each voice's state and advances its position with real time.
#include <cmath>
#include <map>

#include "engine/audio/AudioBackend.hpp"

namespace engine {
namespace {
class NullAudioBackend final : public IAudioBackend {
public:
    bool IsDevice() const override { return false; }
    bool HasEfx() const override { return true; }
    void CreateVoice(int voice) override { m_Voices[voice] = {}; }
    void DestroyVoice(int voice) override { m_Voices.erase(voice); }
    void SetClip(int voice, const std::shared_ptr<const AudioClip>& clip) override
    {
        Voice& v = m_Voices[voice];
        v.length = clip ? clip->LengthSeconds() : 0.0;
        v.state = State::STOPPED;
        v.offset = 0.0;
    }
    void SetGain(int, float) override {}
    void SetPitch(int voice, float pitch) override { m_Voices[voice].pitch = pitch; }
    void SetLoop(int voice, bool loop) override { m_Voices[voice].loop = loop; }
    void Play(int voice) override
    {
        Voice& v = m_Voices[voice];
        if (v.length > 0.0) v.state = State::PLAYING;
    }
    void Pause(int voice) override
    {
        Voice& v = m_Voices[voice];
        if (v.state == State::PLAYING) v.state = State::PAUSED;
    }
    void Stop(int voice) override
    {
        Voice& v = m_Voices[voice];
        v.state = State::STOPPED;
        v.offset = 0.0;
    }
    bool IsPlaying(int voice) const override
    {
        auto it = m_Voices.find(voice);
        return it != m_Voices.end() && it->second.state == State::PLAYING;
    }
    double Offset(int voice) const override
    {
        auto it = m_Voices.find(voice);
        return it == m_Voices.end() ? 0.0 : it->second.offset;
    }
    void SetOffset(int voice, double seconds) override { m_Voices[voice].offset = seconds; }
    void SetLowPass(int, float) override {}
    void Update(double realSeconds) override
    {
        for (auto& [id, v] : m_Voices) {
            if (v.state != State::PLAYING) continue;
            v.offset += realSeconds * v.pitch;
            if (v.offset < v.length) continue;
            if (v.loop && v.length > 0.0) {
                v.offset = std::fmod(v.offset, v.length);
            } else {
                v.state = State::STOPPED;
                v.offset = 0.0;
            }
        }
    }

private:
    enum class State { STOPPED, PLAYING, PAUSED };
    struct Voice {
        State state = State::STOPPED;
        double offset = 0.0;
        double length = 0.0;
        float pitch = 1.0f;
        bool loop = false;
    };
    std::map<int, Voice> m_Voices;
};
} // namespace

std::unique_ptr<IAudioBackend> MakeNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

} // namespace engine
