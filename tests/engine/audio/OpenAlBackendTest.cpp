// The OpenAL back end on OpenAL Soft's own null output, so it runs without a sound card.
#include <AL/al.h>
#include <cstdlib>

#include "OggFixture.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Files.hpp"
#include "engine/testing/WorldTest.hpp"

namespace engine {
namespace {

// One looping source goes through play, pause, filter, delayed start and stop in turn, each step
// starting from the state the one before left. IsPlaying is checked between the calls, while
// OpenAL errors are collected and read near the end.
TEST(OpenAlBackendTest, SourcesPlayPauseSeekAndFilterWithoutErrors)
{
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    // ALSOFT_DRIVERS has to be in the environment before this, because OpenAL Soft reads it when
    // it initialises and would otherwise pick an output by itself.
    test::HeadlessWorld env;
    AudioConfig config;
    config.useDevice = true;
    AudioSystem& audio = env.GetWorld().AddSystem<AudioSystem>(config);
    if (!audio.UsesDevice()) GTEST_SKIP() << "OpenAL Soft has no null output here";
    ToneDescription tone;
    tone.lengthSeconds = 2.0f;
    AudioSource& s = audio.CreateSource("music 0");
    s.SetGroup(MixerGroup::MUSIC);
    s.SetClip(AudioClip::Synthesize("two seconds", tone));
    s.SetLoop(true);
    s.SetPitch(1.5f);
    audio.SetFloat("MusicVolume", 6.0f);
    s.SetTime(0.5);
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_GE(s.Time(), 0.49);
    s.SetLowPass(1800.0f, 1.0f);
    // Both sides must agree: with filter support the applied gain falls below 1, and without it
    // the gain must not, so the check holds on either kind of device.
    EXPECT_EQ(s.AppliedGainHf() < 1.0f, audio.HasLowPassFilter());
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());
    s.ClearLowPass();
    s.PlayDelayed(0.05);
    // Five frames of 0.02 s make 0.1 s, twice the 0.05 s delay.
    env.RunFrames(5, 0.02);
    EXPECT_TRUE(s.IsPlaying());
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    // alGetError keeps the first error until it is read, so one check covers the calls above; the
    // second one, after DestroySource, covers clean-up alone.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    audio.DestroySource(s);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// A decoded clip's device buffer belongs to the voices playing it: it goes, and with it the clip,
// once no voice holds the clip. Streamed clips queue a few buffers and seek within the stream.
TEST(OpenAlBackendTest, BuffersFollowTheirClipsAndStreamsQueueAndSeek)
{
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    test::HeadlessWorld env;
    AudioConfig config;
    config.useDevice = true;
    AudioSystem& audio = env.GetWorld().AddSystem<AudioSystem>(config);
    if (!audio.UsesDevice()) GTEST_SKIP() << "OpenAL Soft has no null output here";
    ToneDescription tone;
    auto clip = std::shared_ptr<const AudioClip>(AudioClip::Synthesize("blip", tone));
    std::weak_ptr<const AudioClip> watch = clip;
    AudioSource& a = audio.CreateSource("fx 0");
    AudioSource& b = audio.CreateSource("fx 1");
    a.SetClip(clip);
    b.SetClip(clip);
    a.Play();
    // Drops the test's own reference, leaving the two sources as the holders that keep watch from
    // expiring.
    clip.reset();
    a.SetClip(nullptr);
    EXPECT_FALSE(watch.expired());   // fx 1 still holds it
    b.SetClip(nullptr);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);

    const auto folder = env.UserDir() / "sounds";
    if (!test::WriteOgg(folder, "music", 3.0)) GTEST_SKIP() << "oggenc (vorbis-tools) is not installed";
    auto bytes = Files::ReadBytes(folder / "music.ogg");
    ASSERT_TRUE(bytes.has_value());
    auto streamed = std::shared_ptr<const AudioClip>(AudioClip::StreamOgg("music", *bytes));
    ASSERT_TRUE(streamed);
    a.SetClip(streamed);
    a.SetLoop(true);
    a.SetTime(2.5);
    EXPECT_NEAR(a.Time(), 2.5, 0.01);
    a.Play();
    env.RunFrames(5, 0.02);
    EXPECT_TRUE(a.IsPlaying());
    a.Pause();
    // Seeking while paused moves the position without resuming; the sound waits for UnPause.
    a.SetTime(1.0);
    EXPECT_NEAR(a.Time(), 1.0, 0.01);
    EXPECT_FALSE(a.IsPlaying());
    a.UnPause();
    EXPECT_TRUE(a.IsPlaying());
    a.Stop();
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_DOUBLE_EQ(a.Time(), 0.0);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    audio.DestroySource(a);
    audio.DestroySource(b);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

} // namespace
} // namespace engine
