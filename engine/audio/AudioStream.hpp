#pragma once
// Private: chunked decoding of a streamed clip, shared by the back ends. Each voice playing a streamed
// clip owns one; it decodes only the chunks that are queued, and wraps to the start when looping so
// the chunk across the loop point has no gap.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace engine {

// Frames per queued chunk and chunks per voice: about 0.37 s each at 44.1 kHz, four of them, so a
// frame stall of a second and more still finds audio queued.
inline constexpr int kStreamChunkFrames = 16384;
inline constexpr int kStreamChunks = 4;

class AudioStream {
public:
    // nullptr (logged) when the clip is not streamed or its data no longer decodes.
    static std::unique_ptr<AudioStream> Open(std::shared_ptr<const AudioClip> clip);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    const AudioClip& Clip() const { return *m_Clip; }
    // Decodes up to frames interleaved frames into out; loop: continue from the start at the end.
    // Answers the frames written, fewer than asked only at the end of a clip that does not loop.
    int Read(int16_t* out, int frames, bool loop);
    // The clip frame the next Read starts at.
    int64_t Position() const { return m_Position; }
    void Seek(int64_t frame);
    bool AtEnd() const { return m_Position >= m_Clip->FrameCount(); }

private:
    AudioStream() = default;
    std::shared_ptr<const AudioClip> m_Clip;
    struct Decoder;
    Decoder* m_Decoder = nullptr;
    int64_t m_Position = 0;
};

// Bookkeeping of decoded audio held outside clips (stream chunks).
void CountDecodedBytes(int64_t delta);

// One decoded chunk of a stream, counted while it lives.
struct StreamChunk {
    int64_t startFrame = 0;   // clip frame of the first sample
    int frames = 0;
    std::vector<int16_t> samples;

    StreamChunk() = default;
    StreamChunk(StreamChunk&& other) noexcept;
    StreamChunk& operator=(StreamChunk&& other) noexcept;
    ~StreamChunk() { CountDecodedBytes(-Bytes()); }
    int64_t Bytes() const { return static_cast<int64_t>(samples.size() * sizeof(int16_t)); }
    // Decodes the next chunk of the stream; frames is 0 once a stream that does not loop has ended.
    static StreamChunk Decode(AudioStream& stream, bool loop);
};

} // namespace engine
