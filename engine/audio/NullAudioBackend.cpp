// Silent back end: keeps each voice's state and advances its position with real time. Streamed clips
// go through the same chunk queue as on the device, so their memory and looping behave the same.
#include <cmath>
#include <deque>
#include <map>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/AudioStream.hpp"

namespace engine {
namespace {
// Setters create a missing voice through operator[], while IsPlaying and Offset only look it up
// and report false and 0 for an unknown number.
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
        v.chunks.clear();
        v.stream = clip && clip->IsStreamed() ? AudioStream::Open(clip) : nullptr;
        // Play refuses a length of 0, which is how an unreadable stream stays stopped.
        if (clip && clip->IsStreamed() && !v.stream) v.length = 0.0;   // unreadable: never plays
        Prime(v, 0.0);
    }
    void SetGain(int, float) override {}
    void SetPitch(int voice, float pitch) override { m_Voices[voice].pitch = pitch; }
    void SetLoop(int voice, bool loop) override
    {
        Voice& v = m_Voices[voice];
        v.loop = loop;
        // With looping off the decoder stopped at the end of the clip, so the queue holds no
        // wrapped chunks. Decoding again from the current offset lets it run on past the end.
        if (loop && v.stream && v.stream->AtEnd()) Prime(v, v.offset);   // the tail was read as an ending
    }
    void Play(int voice) override
    {
        Voice& v = m_Voices[voice];
        // The offset is left alone, so this both starts a stopped voice and resumes a paused one.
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
        Prime(v, 0.0);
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
    void SetOffset(int voice, double seconds) override { Prime(m_Voices[voice], seconds); }
    void SetLowPass(int, float) override {}
    void Update(double realSeconds) override
    {
        for (auto& [id, v] : m_Voices) {
            if (v.state != State::PLAYING) continue;
            if (v.stream) {
                UpdateStream(v, realSeconds);
                continue;
            }
            v.offset += realSeconds * v.pitch;
            if (v.offset < v.length) continue;
            if (v.loop && v.length > 0.0) {
                // fmod covers a step that spans several loops: offset 2.3 in a clip of length 1.0
                // becomes 0.3.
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
        std::unique_ptr<AudioStream> stream;
        std::deque<StreamChunk> chunks;
        // Kept as a double because a step is rarely a whole number of frames: 0.016 s at pitch
        // 1.01 and 44100 Hz is 712.656. Rounding each step would make the position drift.
        double consumedFrames = 0.0;   // of the front chunk
    };

    // Whole clips just move the offset; streams decode the queue again from there.
    static void Prime(Voice& v, double seconds)
    {
        v.offset = seconds;
        if (!v.stream) return;
        const int rate = v.stream->Clip().SampleRate();
        v.chunks.clear();
        v.consumedFrames = 0.0;
        // The queue was filled from the old position, so it is emptied before the decoder moves;
        // Fill then continues from the new frame.
        v.stream->Seek(static_cast<int64_t>(seconds * rate));
        Fill(v);
    }

    static void Fill(Voice& v)
    {
        while (v.chunks.size() < static_cast<size_t>(kStreamChunks)) {
            StreamChunk c = StreamChunk::Decode(*v.stream, v.loop);
            // A chunk without frames means the decoder has nothing more to give, so the queue may
            // stay shorter than kStreamChunks.
            if (c.frames == 0) break;
            v.chunks.push_back(std::move(c));
        }
    }

    static void UpdateStream(Voice& v, double realSeconds)
    {
        const AudioClip& clip = v.stream->Clip();
        // Real time becomes clip frames: 0.1 s at pitch 1 and 48000 Hz needs 4800. If the front
        // chunk has 3000 left, it is popped and 1800 are taken from the next one.
        double need = realSeconds * v.pitch * clip.SampleRate();
        while (need > 0.0 && !v.chunks.empty()) {
            const double left = v.chunks.front().frames - v.consumedFrames;
            if (need < left) {
                v.consumedFrames += need;
                break;
            }
            need -= left;
            v.chunks.pop_front();   // played: decode the next one in its place
            v.consumedFrames = 0.0;
            Fill(v);
        }
        if (v.chunks.empty()) {   // the end of a clip that does not loop
            v.state = State::STOPPED;
            // Rewinds and fills the queue again, so a later Play starts from the beginning.
            Prime(v, 0.0);
            return;
        }
        // Playback can run over the loop point inside a chunk, so the sum is wrapped: start 90000
        // plus 12000 consumed in a clip of 100000 frames is frame 2000.
        const double frame = static_cast<double>(v.chunks.front().startFrame) + v.consumedFrames;
        v.offset = std::fmod(frame, static_cast<double>(clip.FrameCount())) / clip.SampleRate();
    }

    std::map<int, Voice> m_Voices;
};
} // namespace

std::unique_ptr<IAudioBackend> MakeNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

} // namespace engine
