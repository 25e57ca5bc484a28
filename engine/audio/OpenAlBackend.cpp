// OpenAL Soft back end: one AL source per voice, one buffer per decoded clip (shared by the voices
// playing it, freed with the last one), a few queued buffers per voice for streamed clips, and the
// EFX low-pass where offered.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <array>
#include <cmath>
#include <deque>
#include <map>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/AudioStream.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
constexpr float kMaxSourceGain = 10.0f;   // groups may boost up to +20 dB

class OpenAlBackend final : public IAudioBackend {
public:
    // On failure the handles opened so far stay in the members, and the destructor frees them.
    bool Open()
    {
        m_Device = alcOpenDevice(nullptr);
        if (!m_Device) return false;
        m_Context = alcCreateContext(m_Device, nullptr);
        if (!m_Context || !alcMakeContextCurrent(m_Context)) return false;
        // Together with the relative position at the origin set in CreateVoice, this keeps 3D
        // placement from changing pitch or level.
        alDopplerFactor(0.0f);
        alDistanceModel(AL_NONE);
        if (alcIsExtensionPresent(m_Device, "ALC_EXT_EFX")) {
            m_GenFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
            m_DeleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
            m_Filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
            m_Filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
        }
        // HasEfx wants all four entry points, so an extension that is present but incomplete
        // counts as no EFX.
        if (!HasEfx()) Log::Warning("audio: the device has no EFX; music plays without its low-pass filter");
        return true;
    }

    ~OpenAlBackend() override
    {
        // AL calls act on the current context, so sources, buffers and filters go while it is
        // still current. The context is then made non-current before it is destroyed, and the
        // device closes last because it cannot close while a context exists on it.
        for (auto& [id, v] : m_Voices) Release(v);
        m_Voices.clear();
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
        // AL caps a source's gain at 1 by default, which would swallow a boosted group; 10 is the
        // gain at +20 dB.
        alSourcef(v.source, AL_MAX_GAIN, kMaxSourceGain);
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        if (HasEfx()) {
            m_GenFilters(1, &v.filter);
            m_Filteri(v.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        }
        m_Voices[voice] = std::move(v);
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
        auto it = m_Voices.find(voice);
        if (it == m_Voices.end()) return;
        Voice& v = it->second;
        alSourceStop(v.source);
        // A buffer cannot be deleted while a source uses it, so the source is stopped and its
        // queue and buffer are detached before DropClip may free the shared buffer.
        Unqueue(v);
        alSourcei(v.source, AL_BUFFER, 0);
        DropClip(v);
        v.stream.reset();
        v.playing = false;
        if (!clip) return;
        v.clip = clip;
        if (clip->IsStreamed()) {
            v.stream = AudioStream::Open(clip);
            // The voice keeps the clip but has no buffer attached, so there is nothing to play.
            if (!v.stream) return;
            // Generated at the voice's first streamed clip and then reused for later ones until
            // Release; a first name of 0 means not generated yet.
            if (v.streamBuffers[0] == 0) alGenBuffers(kStreamChunks, v.streamBuffers.data());
            // A looping source never reports its queued buffers as processed, so Refill would get
            // none back to fill.
            alSourcei(v.source, AL_LOOPING, AL_FALSE);   // the stream loops itself
            Prime(v, 0);
            return;
        }
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
        alSourcei(v.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    }

    // For an unknown voice Source gives 0, which names no AL source, so AL rejects the call and
    // nothing changes.
    void SetGain(int voice, float gain) override { alSourcef(Source(voice), AL_GAIN, gain); }
    void SetPitch(int voice, float pitch) override { alSourcef(Source(voice), AL_PITCH, pitch); }
    void SetLoop(int voice, bool loop) override
    {
        auto it = m_Voices.find(voice);
        if (it == m_Voices.end()) return;
        Voice& v = it->second;
        v.loop = loop;
        if (!v.stream) {
            alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        } else if (loop && v.stream->AtEnd()) {
            // FrameNow is evaluated before Prime drops the queue it reads from. Prime leaves the
            // source stopped, but playing stays set, so the next Refill starts it again.
            Prime(v, FrameNow(v));   // the tail was read as an ending
        }
    }
    void Play(int voice) override
    {
        auto it = m_Voices.find(voice);
        if (it == m_Voices.end()) return;
        Voice& v = it->second;
        if (v.stream) {
            // Normally the queue is already filled by SetClip, Stop or a seek, and playback starts
            // without decoding here.
            if (v.queued.empty()) Prime(v, 0);
            v.playing = true;
        }
        alSourcePlay(v.source);
    }
    void Pause(int voice) override
    {
        auto it = m_Voices.find(voice);
        if (it == m_Voices.end()) return;
        // Cleared so that Refill does not restart a source that had run dry at the moment of the
        // pause.
        it->second.playing = false;
        alSourcePause(it->second.source);
    }
    void Stop(int voice) override
    {
        auto it = m_Voices.find(voice);
        if (it == m_Voices.end()) return;
        Voice& v = it->second;
        v.playing = false;
        alSourceStop(v.source);
        alSourceRewind(v.source);
        // Rewinding the source only returns to the start of the queue, which by now may lie well
        // into the clip, so a stream is decoded again from frame 0.
        if (v.stream) Prime(v, 0);
    }
    bool IsPlaying(int voice) const override
    {
        auto it = m_Voices.find(voice);
        if (it == m_Voices.end()) return false;
        if (it->second.stream) return it->second.playing;   // through a brief underrun too
        ALint state = AL_STOPPED;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    double Offset(int voice) const override
    {
        auto it = m_Voices.find(voice);
        if (it == m_Voices.end()) return 0.0;
        const Voice& v = it->second;
        // AL's own offset counts from the first queued buffer, not from the start of the clip, so
        // streams go through FrameNow.
        if (v.stream) return static_cast<double>(FrameNow(v)) / v.stream->Clip().SampleRate();
        ALfloat seconds = 0.0f;
        alGetSourcef(v.source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    void SetOffset(int voice, double seconds) override
    {
        auto it = m_Voices.find(voice);
        if (it == m_Voices.end()) return;
        Voice& v = it->second;
        if (!v.stream) {
            alSourcef(v.source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
            return;
        }
        ALint state = AL_STOPPED;
        // Read before the stop below, which would overwrite the state that has to be restored
        // after the seek.
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        alSourceStop(v.source);
        Prime(v, static_cast<int64_t>(seconds * v.stream->Clip().SampleRate()));
        if (state == AL_PLAYING) alSourcePlay(v.source);
        if (state == AL_PAUSED) {
            alSourcePlay(v.source);   // a paused source keeps its queue position only from a pause
            alSourcePause(v.source);
        }
    }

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
        // A source takes over the filter's values when the filter is attached, so it must be
        // attached again after each change, and after both parameters are set.
        alSourcei(it->second.source, AL_DIRECT_FILTER, static_cast<ALint>(it->second.filter));
    }

    // The device keeps its own time, so the elapsed seconds are unused. What matters is being
    // called often enough that the queued chunks do not run out in between.
    void Update(double) override
    {
        for (auto& [id, v] : m_Voices) {
            if (v.stream) Refill(v);
        }
    }

private:
    struct Queued {
        ALuint buffer = 0;
        int64_t startFrame = 0;
        int frames = 0;
        // Remembered so that exactly what QueueChunk added to the decoded-bytes count is taken off
        // again by Refill or Unqueue.
        int64_t bytes = 0;
    };
    struct Voice {
        ALuint source = 0;
        ALuint filter = 0;
        bool loop = false;
        std::shared_ptr<const AudioClip> clip;   // keeps its shared buffer's key alive
        // Streams.
        std::unique_ptr<AudioStream> stream;
        std::array<ALuint, kStreamChunks> streamBuffers{};
        std::deque<Queued> queued;   // in play order
        bool playing = false;        // wanted: an underrun restarts the source
    };
    struct Buffer {
        ALuint buffer = 0;
        int users = 0;   // voices holding the clip; the buffer goes with the last
    };

    static void CountQueued(const Voice& v, int sign)
    {
        for (const Queued& q : v.queued) CountDecodedBytes(sign * q.bytes);
    }

    // Takes every buffer off the source, played or not.
    void Unqueue(Voice& v)
    {
        if (v.queued.empty()) return;
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);   // detaches the whole queue of a stopped source
        // Needs the entries to read their sizes, so it comes before the clear.
        CountQueued(v, -1);
        v.queued.clear();
    }

    bool QueueChunk(Voice& v, ALuint buffer)
    {
        StreamChunk c = StreamChunk::Decode(*v.stream, v.loop);
        // The end of a clip that does not loop: the buffer stays off the queue, unused until the
        // next Prime.
        if (c.frames == 0) return false;
        const AudioClip& clip = v.stream->Clip();
        alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, c.samples.data(),
                     static_cast<ALsizei>(c.Bytes()), clip.SampleRate());
        alSourceQueueBuffers(v.source, 1, &buffer);
        v.queued.push_back({buffer, c.startFrame, c.frames, c.Bytes()});
        CountDecodedBytes(c.Bytes());   // the device's copy, held while queued
        return true;
    }

    // Restarts decoding at a frame and fills the queue from there. If anything was queued the
    // source ends up stopped, so callers that want sound to go on must start it again, or leave
    // playing set for Refill to do it. A clip shorter than the queue uses just the first few
    // buffers.
    void Prime(Voice& v, int64_t frame)
    {
        Unqueue(v);
        v.stream->Seek(frame);
        for (ALuint b : v.streamBuffers) {
            if (!QueueChunk(v, b)) break;
        }
    }

    void Refill(Voice& v)
    {
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        // AL hands buffers back in the order they were queued, so each one matches the front of
        // v.queued. It has to be unqueued before QueueChunk can write new samples into it.
        for (; processed > 0 && !v.queued.empty(); --processed) {
            ALuint b = v.queued.front().buffer;
            alSourceUnqueueBuffers(v.source, 1, &b);
            CountDecodedBytes(-v.queued.front().bytes);
            v.queued.pop_front();
            // Near the end of a clip that does not loop this adds nothing, and the queue shrinks
            // until it is empty.
            QueueChunk(v, b);
        }
        if (!v.playing) return;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED) return;
        if (v.queued.empty()) {   // the end of a clip that does not loop
            v.playing = false;
            // Decodes the beginning again, ready for the next Play.
            Prime(v, 0);
        } else {
            // Starting a stopped source plays from the first queued buffer; the played ones were
            // removed above, so nothing is heard twice.
            alSourcePlay(v.source);   // ran dry during a long frame: go on from what is queued
        }
    }

    int64_t FrameNow(const Voice& v) const
    {
        // Without queued buffers there is no source offset to use: a stream at its end reports 0,
        // otherwise the decoder's position stands in.
        if (v.queued.empty()) return v.stream->AtEnd() ? 0 : v.stream->Position();
        // Counted from the first buffer still queued, played or not; the chunks follow each other
        // around the loop point, so the clip frame is that buffer's start plus the offset, wrapped.
        ALint sample = 0;
        alGetSourcei(v.source, AL_SAMPLE_OFFSET, &sample);
        const int64_t frame = v.queued.front().startFrame + sample;
        const int64_t length = v.stream->Clip().FrameCount();
        // A front buffer starting at frame 96000 with offset 6000 in a clip of 100000 frames gives
        // frame 2000.
        return length > 0 ? frame % length : 0;
    }

    void DropClip(Voice& v)
    {
        if (!v.clip) return;
        auto it = m_Buffers.find(v.clip.get());
        // Streamed clips have no entry here and are just let go. The entry is erased before the
        // clip is released, since its key is the clip's address and a later clip could get the
        // same one.
        if (it != m_Buffers.end() && --it->second.users <= 0) {
            alDeleteBuffers(1, &it->second.buffer);
            m_Buffers.erase(it);
        }
        v.clip.reset();
    }

    ALuint Source(int voice) const
    {
        auto it = m_Voices.find(voice);
        return it == m_Voices.end() ? 0 : it->second.source;
    }

    // Counts the calling voice as a user, so the caller must keep the clip in Voice::clip for
    // DropClip to count it down. Two voices on one clip make 2 users; the buffer is deleted when
    // the second drops it.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip)
    {
        auto it = m_Buffers.find(clip.get());
        if (it != m_Buffers.end()) {
            ++it->second.users;
            return it->second.buffer;
        }
        Buffer b;
        b.users = 1;
        alGenBuffers(1, &b.buffer);
        const auto& samples = clip->Samples();
        // AL copies the samples during this call, so the device buffer does not depend on the
        // clip's memory.
        alBufferData(b.buffer, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip->SampleRate());
        m_Buffers[clip.get()] = b;
        return b.buffer;
    }

    // Frees the AL objects but leaves the map entry to the caller. The source goes before the
    // buffers and the filter, because a buffer still attached to a source cannot be deleted.
    void Release(Voice& v)
    {
        alSourceStop(v.source);
        Unqueue(v);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        DropClip(v);
        if (v.streamBuffers[0] != 0) alDeleteBuffers(kStreamChunks, v.streamBuffers.data());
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
        // Destroying the half-opened back end closes whatever Open got hold of; AudioSystem then
        // falls back to the null back end.
        return nullptr;
    }
    return backend;
}

} // namespace engine
