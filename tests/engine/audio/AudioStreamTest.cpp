// Streamed Ogg Vorbis playback: memory held, looping across the seam, seeking, and the null back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "OggFixture.hpp"
#include "engine/audio/AudioStream.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/SoundLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"

namespace engine {
namespace {

// Gives each test its own sounds folder and an audio system. Streams are compared with a full
// decoding of the same file, or timed by stepping frames.
class AudioStreamTest : public test::WorldTest {
protected:
    std::filesystem::path folder = env.UserDir() / "sounds";
    AudioSystem& audio = world.AddSystem<AudioSystem>();

    // The streamed and the whole decoding of one short file.
    void MakeShortClip(double seconds)
    {
        if (!test::WriteOgg(folder, "short", seconds)) GTEST_SKIP() << "oggenc (vorbis-tools) is not installed";
        auto bytes = Files::ReadBytes(folder / "short.ogg");
        ASSERT_TRUE(bytes.has_value());
        // Both clips come from the same bytes, so a difference between them can only come from the
        // way they are decoded.
        whole = AudioClip::DecodeOgg("short", *bytes);
        streamed = AudioClip::StreamOgg("short", *bytes);
        ASSERT_TRUE(whole && streamed);
    }

    std::shared_ptr<const AudioClip> whole;
    std::shared_ptr<const AudioClip> streamed;
};

TEST_F(AudioStreamTest, ThreeMinuteTrackStreamsInUnderTwoMegabytes)
{
    if (!test::WriteOgg(folder, "bgm_long", 180.0)) GTEST_SKIP() << "oggenc (vorbis-tools) is not installed";
    SoundLibrary library(folder);
    // The counter covers all clips and streams, so the test measures growth from here.
    const int64_t before = AudioClip::DecodedBytesInMemory();
    auto clip = library.Get("bgm_long");
    EXPECT_TRUE(clip->IsStreamed());
    EXPECT_NEAR(clip->LengthSeconds(), 180.0, 0.01);
    AudioSource& music = audio.CreateSource("music");
    music.SetGroup(MixerGroup::MUSIC);
    music.SetClip(clip);
    music.SetLoop(true);
    music.Play();
    int64_t peak = 0;
    auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            RunFrame(0.02);
            // Sampled after every frame, because buffers may be filled and released while playing
            // and a single reading at the end could miss the highest point.
            peak = std::max(peak, AudioClip::DecodedBytesInMemory() - before);
        }
    };
    play(500);
    EXPECT_NEAR(music.Time(), 10.0, 0.01);
    music.SetTime(175.0);   // across the loop point
    play(500);
    EXPECT_TRUE(music.IsPlaying());
    // 175 s plus 10 s of frames is 185, which wraps at 180 to 5.
    EXPECT_NEAR(music.Time(), 5.0, 0.01);
    EXPECT_LT(peak, 2 * 1024 * 1024);
    // A peak above zero proves that stream buffers are counted, so the limit above is a real test.
    EXPECT_GT(peak, 0);
    // The source holds the clip as well, so both it and the local pointer must let go before the
    // memory returns to its starting level. The music reference is dead after this call.
    audio.DestroySource(music);
    clip.reset();
    EXPECT_EQ(AudioClip::DecodedBytesInMemory(), before);
}

TEST_F(AudioStreamTest, LoopingStreamMatchesTheWholeClipAcrossTheSeam)
{
    MakeShortClip(1.5);
    const auto& pcm = whole->Samples();
    ASSERT_EQ(streamed->FrameCount(), whole->FrameCount());
    ASSERT_TRUE(streamed->Samples().empty());
    auto stream = AudioStream::Open(streamed);
    ASSERT_TRUE(stream);
    // Length counts frames while pcm is indexed by samples. The two agree only because the
    // fixture's file has one channel, and the 5000-sample block relies on that too.
    const int64_t length = whole->FrameCount();
    std::vector<int16_t> out;
    std::vector<int16_t> block(5000);
    // Three lengths cross the seam at least twice. A looping read must fill the whole block even
    // where the end falls inside it.
    while (static_cast<int64_t>(out.size()) < 3 * length) {
        const int got = stream->Read(block.data(), 5000, true);
        ASSERT_EQ(got, 5000);
        out.insert(out.end(), block.begin(), block.end());
    }
    int mismatches = 0;
    // The modulo maps each streamed sample to its place in the whole clip, so one sample lost or
    // doubled at a seam would shift everything after it and show as many mismatches.
    for (size_t i = 0; i < out.size(); ++i) mismatches += out[i] != pcm[i % pcm.size()] ? 1 : 0;
    EXPECT_EQ(mismatches, 0);

    // Seeking lands on the same samples; without a loop the end is a short read.
    stream->Seek(30000);
    ASSERT_EQ(stream->Read(block.data(), 1000, false), 1000);
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + 1000, pcm.begin() + 30000));
    stream->Seek(length - 100);
    // Only 100 frames remain, so the request for 5000 returns 100, and the next one returns 0
    // instead of wrapping.
    EXPECT_EQ(stream->Read(block.data(), 5000, false), 100);
    EXPECT_TRUE(stream->AtEnd());
    EXPECT_EQ(stream->Read(block.data(), 5000, false), 0);
}

TEST_F(AudioStreamTest, NullBackendStreamsEndLoopSeekAndPause)
{
    MakeShortClip(2.0);
    AudioSource& once = audio.CreateSource("once");
    AudioSource& loop = audio.CreateSource("loop");
    // Both sources use one clip, yet one ends while the other loops, so the read position belongs
    // to the source.
    once.SetClip(streamed);
    loop.SetClip(streamed);
    loop.SetLoop(true);
    once.Play();
    loop.Play();
    env.RunFrames(125, 0.02);   // 2.5 s
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_DOUBLE_EQ(once.Time(), 0.0);
    EXPECT_TRUE(loop.IsPlaying());
    EXPECT_NEAR(loop.Time(), 0.5, 0.01);
    loop.Pause();
    env.RunFrames(50, 0.02);
    EXPECT_NEAR(loop.Time(), 0.5, 0.01);
    // A seek while paused must hold until playback resumes: 1.25 s plus 1 s is 2.25, which wraps
    // at 2.0 to 0.25.
    loop.SetTime(1.25);
    loop.UnPause();
    env.RunFrames(50, 0.02);
    EXPECT_NEAR(loop.Time(), 0.25, 0.01);
    once.Play();   // a finished stream starts over
    env.RunFrames(50, 0.02);
    EXPECT_TRUE(once.IsPlaying());
    EXPECT_NEAR(once.Time(), 1.0, 0.01);
}

// A long file cut short still opens as a stream and plays up to the cut; junk falls back to silence.
TEST_F(AudioStreamTest, CutOrBrokenLongFilesPlayWhatTheyHaveOrSilence)
{
    if (!test::WriteOgg(folder, "bgm_cut", 12.0)) GTEST_SKIP() << "oggenc (vorbis-tools) is not installed";
    auto bytes = Files::ReadBytes(folder / "bgm_cut.ogg");
    ASSERT_TRUE(bytes.has_value());
    // Half the bytes are dropped, so the file ends without its last pages and the length has to
    // come from what is left.
    bytes->resize(bytes->size() / 2);
    ASSERT_TRUE(Files::WriteAtomic(folder / "bgm_cut.ogg", std::string(bytes->begin(), bytes->end())));
    std::vector<uint8_t> junk(bytes->begin(), bytes->begin() + 200);
    // The first 60 bytes stay intact, so the file still begins like Ogg and fails only further in.
    // The rest becomes a fixed pattern, which keeps the test repeatable.
    for (size_t i = 60; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(Files::WriteAtomic(folder / "bgm_junk.ogg", std::string(junk.begin(), junk.end())));

    LogCapture log;
    SoundLibrary library(folder);
    auto cut = library.Get("bgm_cut");
    auto broken = library.Get("bgm_junk");
    EXPECT_LT(cut->LengthSeconds(), 12.0);
    // A cut file counts as usable and logs nothing under its name, while the junk file is reported
    // exactly once.
    EXPECT_EQ(log.Count("bgm_cut"), 0);
    EXPECT_EQ(log.Count("bgm_junk"), 1);
    EXPECT_FALSE(broken->IsStreamed());   // the silent stand-in
    AudioSource& music = audio.CreateSource("music");
    music.SetClip(cut);
    music.Play();
    // 700 frames are 14 s, longer than even the uncut 12 s, so the stream must have ended wherever
    // the cut fell.
    env.RunFrames(700, 0.02);   // past the end of what is left
    EXPECT_FALSE(music.IsPlaying());
}

} // namespace
} // namespace engine
