#pragma once
// Private: what AudioSystem asks of a back end. Voices are numbered by the system.
#include <memory>

#include "engine/audio/AudioClip.hpp"

namespace engine {

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual bool IsDevice() const = 0;
    virtual bool HasEfx() const = 0;
    virtual void CreateVoice(int voice) = 0;
    virtual void DestroyVoice(int voice) = 0;
    virtual void SetClip(int voice, const std::shared_ptr<const AudioClip>& clip) = 0;
    virtual void SetGain(int voice, float gain) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;
    virtual void Play(int voice) = 0;    // from the current offset
    virtual void Pause(int voice) = 0;
    virtual void Stop(int voice) = 0;    // back to offset 0
    virtual bool IsPlaying(int voice) const = 0;
    virtual double Offset(int voice) const = 0;
    virtual void SetOffset(int voice, double seconds) = 0;
    virtual void SetLowPass(int voice, float gainHf) = 0;   // 1: no filter
    virtual void Update(double realSeconds) = 0;
};

std::unique_ptr<IAudioBackend> MakeNullAudioBackend();
// nullptr (logged) when no device opens.
std::unique_ptr<IAudioBackend> MakeOpenAlBackend();

} // namespace engine
