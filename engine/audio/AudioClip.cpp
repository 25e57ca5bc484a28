/*
 * Turns WAV bytes, Ogg Vorbis bytes or a tone description into 16-bit clips, and feeds long Ogg
 * clips to voices in chunks. A clip takes one of three forms: samples held from the start, a tone
 * whose samples appear on the first call to Samples(), or encoded bytes that an AudioStream
 * decodes while it plays. StreamChunk::Decode pulls the next stretch out of a stream through Read,
 * which wraps by calling Seek. Clips and chunks report their sample bytes to one process-wide
 * counter, so whatever adds bytes there must later take the same number off.
 */
#include "engine/audio/AudioClip.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/audio/AudioStream.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
constexpr double kMaxToneSeconds = 10.0;   // a typo in a tone file must not allocate minutes of audio
constexpr double kFadeSeconds = 0.005;     // ramps at both ends keep the tone free of clicks

// Atomic, so clips and chunks that come and go on different threads still add up.
std::atomic<int64_t> s_DecodedBytes{0};

// Little-endian whatever the host. The top byte is widened to unsigned first, since shifting it as
// an int could reach the sign bit.
uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Gives a string the same number on every run, which std::hash does not promise. Placeholder tones
// and noise seeds derive from it, so a changed constant changes how they sound.
uint64_t Fnv1a(std::string_view s)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
} // namespace

// A rate or channel count of zero or less is replaced, so FrameCount and LengthSeconds never
// divide by zero. The count reads m_Samples because the parameter has already been moved from.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : m_Name(std::move(name)), m_SampleRate(sampleRate > 0 ? sampleRate : 44100), m_Channels(channels > 0 ? channels : 1),
      m_Samples(std::move(samples))
{
    CountDecodedBytes(static_cast<int64_t>(m_Samples.size() * sizeof(int16_t)));
}

// Takes off what was counted for m_Samples; a tone that was never made holds none and takes off 0.
AudioClip::~AudioClip() { CountDecodedBytes(-static_cast<int64_t>(m_Samples.size() * sizeof(int16_t))); }

void CountDecodedBytes(int64_t delta) { s_DecodedBytes += delta; }

int64_t AudioClip::DecodedBytesInMemory() { return s_DecodedBytes.load(); }

int64_t AudioClip::FrameCount() const
{
    // A tone knows its length before it has samples, so asking for it does not trigger synthesis.
    if (m_Tone) return m_ToneFrames;
    return IsStreamed() ? m_StreamFrames : static_cast<int64_t>(m_Samples.size()) / m_Channels;
}

const std::vector<int16_t>& AudioClip::Samples() const
{
    // Voices on several threads may ask at once: one makes the samples and the others wait, so the
    // returned reference never shows a half-made tone.
    if (m_Tone) std::call_once(m_ToneMade, [this] { SynthesizeNow(); });
    return m_Samples;
}

double AudioClip::LengthSeconds() const { return static_cast<double>(FrameCount()) / m_SampleRate; }

// Walks the chunks after the 12-byte header, so format and data may come in either order with
// unknown chunks between them; the checks wait until the walk is over.
std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::string name, std::span<const uint8_t> bytes)
{
    auto fail = [&](const char* why) {
        Log::Error("sound '" + name + "': " + why + "; playing silence instead");
        return std::shared_ptr<AudioClip>();
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return fail("not a RIFF/WAVE file");
    }
    int channels = 0, rate = 0, bits = 0, format = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        const uint32_t size = ReadU32(chunk + 4);
        const size_t body = pos + 8;
        // Cannot wrap below zero, because the loop condition guarantees the 8 header bytes.
        const size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || available < 16) return fail("truncated format chunk");
            format = ReadU16(chunk + 8);
            channels = ReadU16(chunk + 10);
            rate = static_cast<int>(ReadU32(chunk + 12));
            bits = ReadU16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = std::min<size_t>(size, available);   // a cut-off file keeps what arrived
        }
        // A size beyond the end means the file was cut off; stopping here keeps pos inside the
        // buffer.
        if (size > available) break;
        // RIFF pads odd chunks to an even length: a 5-byte body at 20 puts the next chunk at 26,
        // not 25.
        pos = body + size + (size & 1u);
    }
    // A file without a format chunk still has format 0 and fails here as well.
    if (format != 1 && format != 0xFFFE) return fail("only PCM WAV files are read");
    // A rate too large for an int turns negative in the cast and is refused here too.
    if (channels < 1 || channels > 2 || rate <= 0 || rate > 384000) return fail("bad channel count or sample rate");
    if (bits != 8 && bits != 16) return fail("only 8- and 16-bit samples are read");
    if (!data) return fail("no data chunk");
    std::vector<int16_t> samples;
    if (bits == 16) {
        samples.resize(dataSize / 2);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(ReadU16(data + 2 * i));
    } else {
        samples.resize(dataSize);
        // 8-bit WAV samples are unsigned with silence at 128: 128 becomes 0, 0 becomes -32768 and
        // 255 becomes 32512.
        for (size_t i = 0; i < dataSize; ++i) samples[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) << 8);
    }
    // Drops an incomplete last frame, so 7 stereo samples become 6 and the channels stay paired.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    return std::make_shared<AudioClip>(std::move(name), rate, channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::DecodeOgg(std::string name, std::span<const uint8_t> bytes)
{
    int channels = 0, rate = 0;
    short* out = nullptr;
    // The decoder allocates the output with malloc and counts frames per channel, hence the
    // multiplication below and the free on both paths.
    const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &out);
    if (frames <= 0 || !out || channels < 1) {
        std::free(out);
        Log::Error("sound '" + name + "': not a readable Ogg Vorbis file; playing silence instead");
        return nullptr;
    }
    std::vector<int16_t> samples(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(out);
    return std::make_shared<AudioClip>(std::move(name), rate, channels, std::move(samples));
}

// Opens a decoder only to check the data and measure its length, then closes it; AudioStream::Open
// makes one per stream.
std::shared_ptr<AudioClip> AudioClip::StreamOgg(std::string name, std::vector<uint8_t> bytes)
{
    int error = 0;
    stb_vorbis* v = bytes.size() > static_cast<size_t>(INT32_MAX)
                        ? nullptr
                        : stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    const stb_vorbis_info info = v ? stb_vorbis_get_info(v) : stb_vorbis_info{};
    const int64_t frames = v ? stb_vorbis_stream_length_in_samples(v) : 0;
    if (v) stb_vorbis_close(v);
    if (!v || info.channels < 1 || info.channels > 2 || info.sample_rate == 0 || frames <= 0) {
        Log::Error("sound '" + name + "': not a readable Ogg Vorbis file; playing silence instead");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(std::move(name), static_cast<int>(info.sample_rate), info.channels, std::vector<int16_t>{});
    // Non-empty encoded bytes are what make IsStreamed true; the sample vector stays empty.
    clip->m_Encoded = std::move(bytes);
    clip->m_StreamFrames = frames;
    return clip;
}

// Streams --------------------------------------------------------------------------------------------

struct AudioStream::Decoder {
    stb_vorbis* vorbis = nullptr;
};

std::unique_ptr<AudioStream> AudioStream::Open(std::shared_ptr<const AudioClip> clip)
{
    if (!clip || !clip->IsStreamed()) return nullptr;
    const auto& bytes = clip->EncodedBytes();
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!v) {
        Log::Error("sound '" + clip->Name() + "': the stream could not be opened; playing silence instead");
        return nullptr;
    }
    std::unique_ptr<AudioStream> s(new AudioStream());
    // The decoder reads the clip's encoded bytes in place, so the stream must share ownership of
    // the clip for as long as it lives.
    s->m_Clip = std::move(clip);
    s->m_Decoder = new Decoder{v};
    return s;
}

AudioStream::~AudioStream()
{
    // Runs before m_Clip is released, while the bytes the decoder points at still exist.
    if (m_Decoder) stb_vorbis_close(m_Decoder->vorbis);
    delete m_Decoder;
}

int AudioStream::Read(int16_t* out, int frames, bool loop)
{
    const int channels = m_Clip->Channels();
    int written = 0;
    bool wrapped = false;
    while (written < frames) {
        // The last argument counts shorts, not frames, but the result is in frames. With 1000
        // frames left of a looping clip and 16384 asked, 1000 come first, then 0 triggers the
        // wrap, and 15384 follow from the start.
        const int got = stb_vorbis_get_samples_short_interleaved(m_Decoder->vorbis, channels, out + static_cast<size_t>(written) * channels,
                                                                 (frames - written) * channels);
        written += got;
        m_Position += got;
        if (got > 0) {
            // Cleared on progress, so a clip shorter than the request can wrap several times in
            // one call.
            wrapped = false;
            continue;
        }
        // The end: a loop goes on from the start inside the same chunk, so the seam has no gap.
        m_Position = m_Clip->FrameCount();
        // Leaving here keeps the position at the clip's length, which is what AtEnd tests.
        if (!loop || wrapped) break;
        wrapped = true;   // a stream that yields nothing even from its start ends here
        Seek(0);
    }
    return written;
}

void AudioStream::Seek(int64_t frame)
{
    frame = std::clamp<int64_t>(frame, 0, m_Clip->FrameCount());
    if (frame == 0) stb_vorbis_seek_start(m_Decoder->vorbis);
    else stb_vorbis_seek(m_Decoder->vorbis, static_cast<unsigned int>(frame));
    m_Position = frame;
}

StreamChunk::StreamChunk(StreamChunk&& other) noexcept
    : startFrame(other.startFrame), frames(other.frames), samples(std::move(other.samples))
{
    // The byte count travels with the samples: the emptied source subtracts 0 when destroyed, so
    // the total needs no change.
    other.samples.clear();
}

StreamChunk& StreamChunk::operator=(StreamChunk&& other) noexcept
{
    if (this == &other) return *this;
    // Must come before the samples are replaced, while Bytes() still measures the old ones.
    CountDecodedBytes(-Bytes());
    startFrame = other.startFrame;
    frames = other.frames;
    samples = std::move(other.samples);
    other.samples.clear();
    return *this;
}

StreamChunk StreamChunk::Decode(AudioStream& stream, bool loop)
{
    StreamChunk c;
    const int64_t length = stream.Clip().FrameCount();
    // Taken before Read moves the position. A stream resting at its end, 1000 of 1000, gives 0,
    // where a looping read goes on.
    c.startFrame = length > 0 ? stream.Position() % length : 0;
    c.samples.resize(static_cast<size_t>(kStreamChunkFrames) * static_cast<size_t>(stream.Clip().Channels()));
    c.frames = stream.Read(c.samples.data(), kStreamChunkFrames, loop);
    c.samples.resize(static_cast<size_t>(c.frames) * static_cast<size_t>(stream.Clip().Channels()));
    c.samples.shrink_to_fit();
    // Counted after the final resize, so the destructor subtracts exactly this amount.
    CountDecodedBytes(c.Bytes());
    return c;
}

// Stores only the description and the length: 0.2 s at 44100 Hz gives 8820 frames. The clip's own
// rate is used because the constructor may have replaced the argument.
std::shared_ptr<AudioClip> AudioClip::Synthesize(std::string name, const ToneDescription& tone, int sampleRate)
{
    auto clip = std::make_shared<AudioClip>(std::move(name), sampleRate, 1, std::vector<int16_t>{});
    const double length = std::clamp<double>(tone.lengthSeconds, 0.0, kMaxToneSeconds);
    clip->m_Tone = tone;
    clip->m_ToneFrames = static_cast<int64_t>(static_cast<size_t>(length * clip->m_SampleRate));
    return clip;
}

void AudioClip::SynthesizeNow() const
{
    const ToneDescription& tone = *m_Tone;
    const int sampleRate = m_SampleRate;
    const size_t count = static_cast<size_t>(m_ToneFrames);
    std::vector<int16_t> samples(count);
    const double f0 = std::max(1.0f, tone.pitchHz);
    const double f1 = tone.pitchEndHz > 0.0f ? tone.pitchEndHz : f0;
    const double volume = std::clamp(tone.volume, 0.0f, 1.0f);
    // 220 samples at 44100 Hz, but at most half the tone, so the two ramps never overlap.
    const size_t fade = std::min(count / 2, static_cast<size_t>(kFadeSeconds * sampleRate));
    // The xorshift steps below would stay at 0 forever from a zero seed, so the lowest bit is
    // forced on.
    uint32_t noise = static_cast<uint32_t>(Fnv1a(m_Name)) | 1u;
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
        // Phase is counted in cycles and accumulated, so a sweep changes pitch without jumps in
        // the wave. The wrap below keeps it in 0 to 1, the range the square, triangle and saw
        // formulas expect.
        phase += (f0 + (f1 - f0) * t) / sampleRate;
        phase -= std::floor(phase);
        double v = 0.0;
        switch (tone.waveform) {
        case Waveform::SINE: v = std::sin(2.0 * std::numbers::pi * phase); break;
        case Waveform::SQUARE: v = phase < 0.5 ? 1.0 : -1.0; break;
        // Runs from -1 at phase 0 up to 1 at 0.5 and back down.
        case Waveform::TRIANGLE: v = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
        case Waveform::SAW: v = 2.0 * phase - 1.0; break;
        case Waveform::NOISE:
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // Maps the 32-bit value to the range from -1 up to just under 1.
            v = static_cast<double>(noise) / 2147483648.0 - 1.0;
            break;
        }
        double env = 1.0;
        if (fade > 0 && i < fade) env = static_cast<double>(i) / fade;
        // Reaches 0 on the last sample, as the first ramp starts from 0 on the first.
        if (fade > 0 && count - i <= fade) env = std::min(env, static_cast<double>(count - i - 1) / fade);
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(v * volume * env, -1.0, 1.0) * 32767.0));
    }
    m_Samples = std::move(samples);
    // The constructor counted an empty vector, so the tone's bytes are added here, once.
    CountDecodedBytes(static_cast<int64_t>(m_Samples.size() * sizeof(int16_t)));
}

std::shared_ptr<AudioClip> AudioClip::Silence(std::string name, double seconds)
{
    const int rate = 44100;
    // The vector fills itself with zeros; the default 0.05 s makes 2205 of them.
    return std::make_shared<AudioClip>(std::move(name), rate, 1, std::vector<int16_t>(static_cast<size_t>(seconds * rate)));
}

// Matches exact lower-case names; anything else, the empty string included, gives nullopt and
// leaves the choice to the caller.
std::optional<Waveform> ParseWaveform(std::string_view name)
{
    if (name == "sine") return Waveform::SINE;
    if (name == "square") return Waveform::SQUARE;
    if (name == "triangle") return Waveform::TRIANGLE;
    if (name == "saw") return Waveform::SAW;
    if (name == "noise") return Waveform::NOISE;
    return std::nullopt;
}

ToneDescription PlaceholderToneFor(std::string_view key)
{
    // Every varying property below comes from this one hash, so a key keeps its sound between
    // runs.
    const uint64_t h = Fnv1a(key);
    ToneDescription t;
    // Keys that name loops or music get longer tones; the rest stay short blips.
    const bool longSound = key.find("LOOP") != std::string_view::npos || key.find("loop") != std::string_view::npos ||
                           key.starts_with("bgm");
    static constexpr Waveform kWaves[] = {Waveform::SINE, Waveform::SQUARE, Waveform::TRIANGLE, Waveform::SAW};
    t.waveform = kWaves[h % 4];
    // A note from A3 up four octaves, detuned by up to a third of a semitone so that two keys on the
    // same note still differ.
    const int semitone = static_cast<int>((h >> 8) % 48);
    const double detune = static_cast<double>((h >> 32) % 1000) / 1000.0 / 3.0;
    // Twelve semitones double the pitch: semitone 12 without detune gives 440 Hz.
    t.pitchHz = static_cast<float>(220.0 * std::pow(2.0, (semitone + detune) / 12.0));
    const int sweep = static_cast<int>((h >> 16) % 5) - 2;   // a sweep of up to half an octave either way
    // Each step is a quarter octave, so a sweep of 2 ends at about 1.41 times the starting pitch;
    // 0 stands for no sweep.
    t.pitchEndHz = sweep == 0 ? 0.0f : static_cast<float>(t.pitchHz * std::pow(2.0, sweep / 4.0));
    // Short tones last 0.08 to 0.24 s in steps of 0.04.
    t.lengthSeconds = longSound ? 2.0f : 0.08f + static_cast<float>((h >> 24) % 5) * 0.04f;
    t.volume = 0.35f;
    return t;
}

} // namespace engine
