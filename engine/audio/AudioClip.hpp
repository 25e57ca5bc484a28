#pragma once
// PCM clips: decoded from WAV or OGG files, or synthesised from a placeholder tone description.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Waveform { SINE, SQUARE, TRIANGLE, SAW, NOISE };

// A placeholder sound: {"waveform": "square", "pitch": 440, "length": 0.2} plus optional
// "pitchEnd" (a linear sweep to this pitch) and "volume" (0..1).
struct ToneDescription {
    Waveform waveform = Waveform::SINE;
    float pitchHz = 440.0f;
    float pitchEndHz = 0.0f;   // 0: no sweep
    float lengthSeconds = 0.2f;
    float volume = 0.5f;
};

// A clip is either decoded whole (Samples()) or streamed: it keeps its Ogg Vorbis bytes and each voice
// that plays it decodes a few chunks at a time (long music would take tens of megabytes decoded).
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return m_Name; }
    int SampleRate() const { return m_SampleRate; }
    int Channels() const { return m_Channels; }
    // Interleaved; empty when streamed. A synthesised tone is made on the first call: a run without
    // an audio device never asks, and never pays for the tones of every sound table.
    const std::vector<int16_t>& Samples() const;
    bool IsStreamed() const { return !m_Encoded.empty(); }
    const std::vector<uint8_t>& EncodedBytes() const { return m_Encoded; }   // streamed clips
    int64_t FrameCount() const;
    double LengthSeconds() const;

    // nullptr (logged with the name) for bytes that are not a PCM WAV or an Ogg Vorbis stream.
    static std::shared_ptr<AudioClip> DecodeWav(std::string name, std::span<const uint8_t> bytes);
    static std::shared_ptr<AudioClip> DecodeOgg(std::string name, std::span<const uint8_t> bytes);
    // A streamed clip over the Ogg Vorbis bytes (checked here, decoded while playing).
    static std::shared_ptr<AudioClip> StreamOgg(std::string name, std::vector<uint8_t> bytes);
    // Decoded audio in memory across the process: whole clips plus the chunks of playing streams.
    static int64_t DecodedBytesInMemory();
    static std::shared_ptr<AudioClip> Synthesize(std::string name, const ToneDescription& tone, int sampleRate = 44100);
    // A short silent clip, the stand-in for a clip that could not be read.
    static std::shared_ptr<AudioClip> Silence(std::string name, double seconds = 0.05);

private:
    void SynthesizeNow() const;

    std::string m_Name;
    int m_SampleRate = 44100;
    int m_Channels = 1;
    mutable std::vector<int16_t> m_Samples;
    // A tone not made yet: its description and length in frames.
    std::optional<ToneDescription> m_Tone;
    int64_t m_ToneFrames = 0;
    mutable std::once_flag m_ToneMade;
    std::vector<uint8_t> m_Encoded;
    int64_t m_StreamFrames = 0;
};

std::optional<Waveform> ParseWaveform(std::string_view name);
// A tone made from the key alone, so every key without data still sounds different.
ToneDescription PlaceholderToneFor(std::string_view key);

} // namespace engine
