// Music playback memory: a three-minute Ogg Vorbis track, made here from a generated WAV with the
// Debian encoder (oggenc from vorbis-tools), played through the null back end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/SoundLibrary.hpp"
#include "engine/testing/HeadlessWorld.hpp"

namespace {
// At 16-bit stereo, 180 s * 44100 frames * 4 bytes is 31,752,000 bytes, about 30.3 MB. That is the
// figure to hold decoded_MB against: a track decoded whole would come close to it.
constexpr int kRate = 44100;
constexpr int kTrackSeconds = 180;

// Copies the value's bytes in the machine's own order. WAV fields are little-endian, so the header
// comes out right on a little-endian host.
void PutU32(std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); }
void PutU16(std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); }

// Removes the track's folder when the program ends.
struct TempFolder {
    std::filesystem::path path;
    ~TempFolder()
    {
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor. An empty path means that no folder was made.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// The track's folder, or empty when no encoder is installed.
std::filesystem::path MakeTrack()
{
    // Declared before folder because the initialiser below writes to temp.path. That initialiser
    // runs once, so later calls reuse the same track.
    static TempFolder temp;
    static const std::filesystem::path folder = [] {
        // The process id keeps two runs at the same time out of each other's folder.
        const auto dir = std::filesystem::temp_directory_path() / ("bm_audio_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        temp.path = dir;
        const auto wav = dir / "track.wav";
        {
            // The stream lives in its own block, so it is flushed and closed before the encoder
            // reads the file.
            std::ofstream f(wav, std::ios::binary);
            const uint32_t frames = kRate * kTrackSeconds;
            const uint32_t bytes = frames * 4;
            f.write("RIFF", 4);
            // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and
            // 8 for the data header make 36, plus the samples.
            PutU32(f, 36 + bytes);
            f.write("WAVEfmt ", 8);
            PutU32(f, 16);
            PutU16(f, 1);
            PutU16(f, 2);
            PutU32(f, kRate);
            PutU32(f, kRate * 4);
            PutU16(f, 4);
            PutU16(f, 16);
            f.write("data", 4);
            PutU32(f, bytes);
            std::vector<int16_t> block;
            block.reserve(kRate * 2);
            for (uint32_t i = 0; i < frames; ++i) {
                // A slow arpeggio, so the encoder has something to keep.
                const double t = static_cast<double>(i) / kRate;
                // The note rises a semitone every quarter second and starts over after 3 s. The %
                // works on ints and the division on doubles: at t = 1.6, 6 % 12 / 12.0 = 0.5,
                // giving about 311 Hz.
                const double hz = 220.0 * std::pow(2.0, static_cast<int>(t * 4.0) % 12 / 12.0);
                const auto v = static_cast<int16_t>(8000.0 * std::sin(2.0 * std::numbers::pi * hz * t));
                block.push_back(v);
                block.push_back(v);
                if (block.size() == block.capacity()) {
                    f.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 2));
                    block.clear();
                }
            }
            // Writes whatever is left of a partly filled block.
            f.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 2));
        }
        const std::string cmd = "oggenc -Q -q 2 -o '" + (dir / "bgm_track.ogg").string() + "' '" + wav.string() + "' 2>/dev/null";
        const bool ok = std::system(cmd.c_str()) == 0 && std::filesystem::exists(dir / "bgm_track.ogg");
        std::filesystem::remove(wav);
        // On failure the caller gets an empty path, yet temp.path is already set, so the folder is
        // still removed at exit.
        return ok ? dir : std::filesystem::path();
    }();
    return folder;
}

void BM_PlayThreeMinuteOggTrack(benchmark::State& state)
{
    const auto folder = MakeTrack();
    if (folder.empty()) {
        state.SkipWithError("oggenc (vorbis-tools) is not installed");
        return;
    }
    int64_t peak = 0;
    for (auto _ : state) {
        engine::test::HeadlessWorld env;
        auto& audio = env.GetWorld().AddSystem<engine::AudioSystem>();
        // Read before the library loads anything, so that the peak counts only the bytes added by
        // this iteration.
        const int64_t before = engine::AudioClip::DecodedBytesInMemory();
        engine::SoundLibrary library(folder);
        auto clip = library.Get("bgm_track");
        engine::AudioSource& music = audio.CreateSource("music");
        music.SetGroup(engine::MixerGroup::MUSIC);
        music.SetClip(clip);
        music.SetLoop(true);
        music.Play();
        // 1,200 frames cover 20 s of a 180 s track, so playback stays well short of the loop
        // point.
        for (int frame = 0; frame < 60 * 20; ++frame) {   // twenty seconds at 60 frames a second
            env.RunFrame(1.0 / 60.0);
            peak = std::max(peak, engine::AudioClip::DecodedBytesInMemory() - before);
        }
        benchmark::DoNotOptimize(music.Time());
    }
    // Decoded audio held at the peak: whole clips plus queued stream chunks.
    state.counters["decoded_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PlayThreeMinuteOggTrack)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
