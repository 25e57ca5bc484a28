/*
 * Builds small WAV files in memory and tone descriptions in code, then checks what AudioClip makes
 * of them and how SoundLibrary picks and shares clips. Bytes go from MakeWav either straight into
 * a decoder or into a folder that a library reads, and faults show up through a LogCapture opened
 * before the work starts. Memory checks use the static counter of decoded bytes, so they compare
 * against a value taken beforehand instead of expecting absolute numbers. Library tests write
 * their files before building the library on that folder.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/SoundLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"

namespace engine {
namespace {

// Builds a canonical 16-bit PCM WAV: a 44-byte header, then the samples, with every number pushed
// low byte first as RIFF requires. Samples are interleaved, so a stereo clip needs two entries per
// frame. cutBytes must not exceed the total size.
std::vector<uint8_t> MakeWav(int channels, int rate, const std::vector<int16_t>& samples, size_t cutBytes = 0)
{
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    // The RIFF size leaves out the first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's header make 36, plus the samples.
    tag("RIFF"); u32(36 + dataBytes); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(static_cast<uint16_t>(channels)); u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2)); u16(static_cast<uint16_t>(channels * 2)); u16(16);
    tag("data"); u32(dataBytes);
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    // The cut comes off the tail after the sizes are written, so the header still promises the
    // full data, as in an interrupted download.
    b.resize(b.size() - cutBytes);
    return b;
}

TEST(AudioClipTest, WavDecodesAndACutFileKeepsWhatArrived)
{
    // 2000 samples over two channels are 1000 frames, which at 1000 Hz last exactly one second.
    std::vector<int16_t> samples(2000, 1234);
    auto clip = AudioClip::DecodeWav("stereo.wav", MakeWav(2, 1000, samples));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 1.0);
    EXPECT_EQ(clip->Samples()[5], 1234);
    // As mono the data is 4000 bytes. Less 1001 that leaves 2999, which is 1499 whole samples and
    // one odd byte that must be dropped.
    auto cut = AudioClip::DecodeWav("cut.wav", MakeWav(1, 1000, samples, 1001));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->FrameCount(), 1499);
}

TEST(AudioClipTest, BrokenFilesAreLoggedByName)
{
    LogCapture log;
    const std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 1, 2, 3};
    EXPECT_FALSE(AudioClip::DecodeWav("junk.wav", junk));
    auto wav = MakeWav(1, 1000, std::vector<int16_t>(10));
    // Byte 20 is the low byte of the format tag: 12 bytes of RIFF header and 8 of chunk header
    // come before it. The rest of the file stays valid, so only the format can cause the refusal.
    wav[20] = 3;   // float samples
    EXPECT_FALSE(AudioClip::DecodeWav("float.wav", wav));
    EXPECT_FALSE(AudioClip::DecodeOgg("junk.ogg", junk));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "junk.wav"));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "float.wav"));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "junk.ogg"));
}

TEST(AudioClipTest, TonesFollowTheirDescription)
{
    ToneDescription t;
    t.waveform = Waveform::SQUARE;
    t.pitchHz = 100.0f;
    t.lengthSeconds = 0.5f;
    t.volume = 1.0f;
    auto clip = AudioClip::Synthesize("square", t, 8000);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 0.5);
    // A 100 Hz square wave changes sign 200 times a second.
    int flips = 0;
    const auto& s = clip->Samples();
    for (size_t i = 1; i < s.size(); ++i) flips += (s[i] > 0) != (s[i - 1] > 0);
    // Half a second holds 50 periods of two flips each. The tolerance allows for where the first
    // and last edges fall.
    EXPECT_NEAR(flips, 100, 2);
    // A million seconds at 8000 Hz would be 8 billion samples, so the length has to be capped
    // before anything is allocated.
    t.lengthSeconds = 1e6f;
    EXPECT_LE(AudioClip::Synthesize("huge", t, 8000)->LengthSeconds(), 10.0);
}

// A tone's samples are made when first asked for (a run without an audio device never asks):
// its length is known before, and the memory is counted only once the samples exist.
TEST(AudioClipTest, ToneSamplesAreMadeWhenFirstAskedFor)
{
    ToneDescription t;
    t.waveform = Waveform::NOISE;
    t.lengthSeconds = 0.25f;
    const int64_t before = AudioClip::DecodedBytesInMemory();
    auto clip = AudioClip::Synthesize("lazy noise", t, 8000);
    EXPECT_EQ(clip->FrameCount(), 2000);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 0.25);
    EXPECT_EQ(AudioClip::DecodedBytesInMemory(), before);
    // This call makes the samples. The reference points into the clip, so it must not be used
    // after clip.reset() below.
    const auto& s = clip->Samples();
    ASSERT_EQ(s.size(), 2000u);
    EXPECT_EQ(AudioClip::DecodedBytesInMemory() - before, 2000 * 2);
    EXPECT_EQ(&clip->Samples(), &s);   // made once
    EXPECT_EQ(clip->FrameCount(), 2000);
    // The same name and description give the same samples, however late they are made.
    auto twin = AudioClip::Synthesize("lazy noise", t, 8000);
    // Noise would expose a generator seeded from a clock or shared state, as two clips made at
    // different moments would then differ.
    EXPECT_EQ(twin->Samples(), s);
    twin.reset();
    clip.reset();
    EXPECT_EQ(AudioClip::DecodedBytesInMemory(), before);
}

TEST(AudioClipTest, GeneratedTonesDifferForEveryKey)
{
    std::set<std::tuple<int, float, float, float>> seen;
    for (int i = 0; i < 2000; ++i) {
        ToneDescription t = PlaceholderToneFor("sound key " + std::to_string(i));
        // emplace reports false for a tuple already in the set, so two keys with the same
        // waveform, both pitches and length fail here, whatever their other fields hold.
        EXPECT_TRUE(seen.emplace(static_cast<int>(t.waveform), t.pitchHz, t.pitchEndHz, t.lengthSeconds).second) << i;
    }
    EXPECT_GT(PlaceholderToneFor("chaser_onscreen_LOOP").lengthSeconds, 1.0f);
}

class SoundLibraryTest : public test::WorldTest {
protected:
    std::filesystem::path folder = env.UserDir() / "sounds";
    void Write(const std::string& name, const std::string& text)
    {
        Files::EnsureDirectory(folder);
        ASSERT_TRUE(Files::WriteAtomic(folder / name, text));
    }
};

TEST_F(SoundLibraryTest, FilesThenDescriptionsThenGeneratedTones)
{
    Write("placeholders.json", R"({"version": 1, "tones": {
        "dig_dirt": {"waveform": "noise", "pitch": 300, "length": 0.1},
        "bad wave": {"waveform": "organ", "length": 0.1},
        "bad length": {"length": "long"}}})");
    auto wav = MakeWav(1, 1000, std::vector<int16_t>(500, 7));
    // Raw bytes go straight to the folder, which exists because Write above created it. 500
    // samples at 1000 Hz give the 0.5 s expected below.
    Files::WriteAtomic(folder / "ui_click.wav", wav);
    Write("broken.wav", "not a wav");
    LogCapture log;
    SoundLibrary lib(folder);
    EXPECT_DOUBLE_EQ(lib.Get("ui_click")->LengthSeconds(), 0.5);
    EXPECT_NEAR(lib.Get("dig_dirt")->LengthSeconds(), 0.1, 1e-3);
    EXPECT_TRUE(lib.HasData("dig_dirt"));
    EXPECT_TRUE(lib.HasData("ui_click"));
    EXPECT_FALSE(lib.HasData("ridur grind"));
    EXPECT_TRUE(log.Contains(LogLevel::WARNING, "organ"));
    EXPECT_TRUE(log.Contains(LogLevel::WARNING, "bad length"));
    auto broken = lib.Get("broken");
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "broken.wav"));
    // A file that is present but unreadable gives silence, not the generated tone that a key
    // without data gets.
    for (int16_t s : broken->Samples()) ASSERT_EQ(s, 0);
    // Both temporaries live to the end of the statement, so the second Get can share the clip the
    // first still holds.
    EXPECT_EQ(lib.Get("ui_click"), lib.Get("ui_click"));   // cached
    // Keys without data still sound different from each other.
    auto a = lib.Get("ridur grind");
    auto b = lib.Get("barrel spin");
    EXPECT_GT(a->FrameCount(), 0);
    EXPECT_NE(a->Samples(), b->Samples());
    EXPECT_GT(lib.Get("../escape")->FrameCount(), 0);   // refused as a path, still a tone
}

// A clip lives as long as its owners (sound tables, sources) hold it, not as long as the library.
TEST_F(SoundLibraryTest, ClipsAreFreedWhenTheirLastOwnerLetsGo)
{
    Files::EnsureDirectory(folder);
    const auto wav = MakeWav(1, 22050, std::vector<int16_t>(22050, 1000));
    ASSERT_TRUE(Files::WriteAtomic(folder / "hit.wav", std::string(wav.begin(), wav.end())));
    SoundLibrary library(folder);
    const int64_t before = AudioClip::DecodedBytesInMemory();
    auto owner = library.Get("hit");
    // A weak pointer watches the clip without owning it, so owner stays the only lasting holder
    // and its reset must free the samples.
    std::weak_ptr<const AudioClip> watch = owner;
    EXPECT_EQ(library.Get("hit"), owner);   // shared while held
    EXPECT_EQ(library.LiveClipCount(), 1);
    EXPECT_EQ(AudioClip::DecodedBytesInMemory() - before, 22050 * 2);
    owner.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(library.LiveClipCount(), 0);
    EXPECT_EQ(AudioClip::DecodedBytesInMemory(), before);
    auto again = library.Get("hit");   // read again on the next use
    EXPECT_EQ(again->FrameCount(), 22050);
}

TEST_F(SoundLibraryTest, MalformedDescriptionFileIsLoggedAndIgnored)
{
    Write("placeholders.json", "{ not json");
    LogCapture log;
    SoundLibrary lib(folder);
    EXPECT_GT(lib.Get("player_jump")->FrameCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "placeholders.json"));
}

TEST(SoundDataTest, EveryShippedDescriptionReadsCleanly)
{
    LogCapture log;
    SoundLibrary lib;
    // Finding a known key shows that descriptions were loaded at all. Without it, a library that
    // read nothing would also log no warnings.
    EXPECT_TRUE(lib.HasData("demo_blip"));
    EXPECT_EQ(log.CountAtLeast(LogLevel::WARNING), 0);
}

} // namespace
} // namespace engine
