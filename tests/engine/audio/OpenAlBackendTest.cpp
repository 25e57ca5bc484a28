// The OpenAL back end on OpenAL Soft's own null output, so it runs without a sound card.
#include <AL/al.h>
#include <cstdlib>

#include "engine/audio/AudioSystem.hpp"
#include "engine/testing/WorldTest.hpp"

namespace engine {
namespace {

TEST(OpenAlBackendTest, SourcesPlayPauseSeekAndFilterWithoutErrors)
{
    ::setenv("ALSOFT_DRIVERS", "null", 1);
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
    EXPECT_EQ(s.AppliedGainHf() < 1.0f, audio.HasLowPassFilter());
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());
    s.ClearLowPass();
    s.PlayDelayed(0.05);
    env.RunFrames(5, 0.02);
    EXPECT_TRUE(s.IsPlaying());
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    audio.DestroySource(s);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

} // namespace
} // namespace engine
