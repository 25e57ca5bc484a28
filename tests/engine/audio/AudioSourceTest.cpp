/*
 * Drives AudioSource through an AudioSystem without a sound device, where playback is a clock that
 * moves as the world steps. The fixture gives one source a one-second tone, so positions in
 * seconds are also fractions of the clip, and a fixed step is 0.02 s. Tests start or alter the
 * source, step the world and read back its position and state. The mixer and low-pass conversions
 * are checked as plain functions first, then through the system or source that applies them.
 */
#include <cmath>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"

namespace engine {
namespace {

class AudioSourceTest : public test::WorldTest {
protected:
    // Declared before source because members are initialised in order and the source is created by
    // this system.
    AudioSystem& audio = world.AddSystem<AudioSystem>();
    AudioSource& source = audio.CreateSource("fx 0");

    void SetUp() override
    {
        ToneDescription tone;
        tone.lengthSeconds = 1.0f;
        source.SetClip(AudioClip::Synthesize("one second", tone));
    }
};

TEST_F(AudioSourceTest, NullBackendAdvancesWithTimeAndStopsAtTheEnd)
{
    EXPECT_FALSE(audio.UsesDevice());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    StepFixed(25);
    EXPECT_NEAR(source.Time(), 0.5, 1e-6);
    // 51 steps make 1.02 s, clearly past the end, so rounding at exactly 1.0 cannot decide the
    // result.
    StepFixed(26);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);
}

TEST_F(AudioSourceTest, PitchScalesTheClockAndLoopsWrap)
{
    source.SetPitch(2.0f);
    source.SetLoop(true);
    source.Play();
    StepFixed(30);   // 0.6 s of real time = 1.2 s of clip
    EXPECT_TRUE(source.IsPlaying());
    // Wrapping keeps the overshoot: 1.2 s less the 1.0 s length leaves 0.2, where a plain restart
    // would lose it.
    EXPECT_NEAR(source.Time(), 0.2, 1e-6);
}

TEST_F(AudioSourceTest, TimeScaleDoesNotSlowSounds)
{
    Time::SetTimeScale(0.0);
    source.Play();
    RunFrame(0.1);
    EXPECT_NEAR(source.Time(), 0.1, 1e-6);
    // The scale is set by a static call and not on the fixture's world, so it is put back here.
    Time::SetTimeScale(1.0);
}

TEST_F(AudioSourceTest, DelayedPlayCountsAsPlayingAndStartsLate)
{
    source.PlayDelayed(0.1);
    EXPECT_TRUE(source.IsPlaying());
    StepFixed(4);
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);
    StepFixed(2);   // 0.12 s: started 0.02 s ago
    EXPECT_NEAR(source.Time(), 0.02, 1e-6);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    source.PlayDelayed(0.1);
    source.Stop();   // a stop while waiting cancels the start
    // 0.2 s passes, twice the delay, so a start that was still pending would show.
    StepFixed(10);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndSetTimeClamps)
{
    source.Play();
    StepFixed(10);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    StepFixed(10);
    EXPECT_NEAR(source.Time(), 0.2, 1e-6);
    source.UnPause();
    StepFixed(5);
    EXPECT_NEAR(source.Time(), 0.3, 1e-6);
    source.SetTime(0.75);
    EXPECT_NEAR(source.Time(), 0.75, 1e-6);
    source.SetTime(5.0);
    // Strictly below the length: a seek past the end lands inside the clip.
    EXPECT_LT(source.Time(), 1.0);
    source.Play();   // Play on a playing source starts over
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);
}

TEST_F(AudioSourceTest, ASourceWithoutAClipNeverPlays)
{
    AudioSource& empty = audio.CreateSource();
    empty.Play();
    empty.PlayDelayed(0.1);
    StepFixed(10);
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_DOUBLE_EQ(empty.Time(), 0.0);
}

TEST(MixerTest, DecibelConversionsClampAndSilenceAtMinus80)
{
    struct Case { float volume; float db; };
    // Half volume is 20 * log10(0.5) = -6.0206 dB. Zero and negative volumes have no logarithm and
    // take the floor, 1e-6 would be -120 and is raised to -80, and 100 would be +40 and is held at
    // +20.
    const Case cases[] = {{1.0f, 0.0f}, {0.5f, -6.0206f}, {0.0f, -80.0f}, {-1.0f, -80.0f}, {1e-6f, -80.0f}, {100.0f, 20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_NEAR(LinearToDecibels(c.volume), c.db, 1e-3);
    }
    EXPECT_FLOAT_EQ(DecibelsToGain(0.0f), 1.0f);
    // The floor means silence, exactly 0 and not the 0.0001 that the formula gives for -80 dB.
    EXPECT_FLOAT_EQ(DecibelsToGain(-80.0f), 0.0f);
    EXPECT_NEAR(DecibelsToGain(-6.0206f), 0.5f, 1e-4);
    EXPECT_NEAR(DecibelsToGain(40.0f), 10.0f, 1e-4);
}

TEST_F(AudioSourceTest, GroupParametersSetGainPerGroup)
{
    LogCapture log;
    EXPECT_TRUE(audio.SetFloat("MusicVolume", -6.0206f));
    EXPECT_TRUE(audio.SetFloat("EffectsVolume", -200.0f));
    // Names are case sensitive. An unknown one is refused and logged, and changes no group.
    EXPECT_FALSE(audio.SetFloat("musicvolume", 0.0f));
    EXPECT_TRUE(log.Contains(LogLevel::WARNING, "musicvolume"));
    EXPECT_NEAR(audio.GroupGain(MixerGroup::MUSIC), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(audio.GroupGain(MixerGroup::EFFECTS), 0.0f);
    EXPECT_FLOAT_EQ(*audio.GetFloat("EffectsVolume"), -80.0f);
    EXPECT_FALSE(audio.GetFloat("Master").has_value());
}

TEST(LowPassTest, CutoffMapsOntoTheHighFrequencyShelf)
{
    EXPECT_FLOAT_EQ(LowPassGainHf(22000.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(LowPassGainHf(30000.0f, 1.0f), 1.0f);
    // This equals a second-order low-pass response at 5000 Hz: with r = 5000 / 1800 and resonance
    // 1, 1 / sqrt((1 - r^2)^2 + r^2) = 0.1376.
    EXPECT_NEAR(LowPassGainHf(1800.0f, 1.0f), 0.1376f, 1e-3);
    EXPECT_FLOAT_EQ(LowPassGainHf(5000.0f, 1.0f), 1.0f);   // resonance peak at the cutoff, clamped
    float previous = 1.0f;
    for (float hz = 5000.0f; hz >= 1800.0f; hz -= 200.0f) {
        const float g = LowPassGainHf(hz, 1.0f);
        EXPECT_LE(g, previous) << hz;
        previous = g;
    }
    // A zero cutoff invites a division by zero. The comparison accepts a gain of 0 but fails for a
    // negative one or NaN.
    EXPECT_GT(LowPassGainHf(0.0f, 1.0f), 0.0f - 1e-9f);
    EXPECT_LE(LowPassGainHf(1800.0f, 0.5f), LowPassGainHf(1800.0f, 1.0f));
}

TEST_F(AudioSourceTest, SourceFilterFollowsItsCutoff)
{
    EXPECT_FLOAT_EQ(source.AppliedGainHf(), 1.0f);
    source.SetLowPass(1800.0f, 1.0f);
    EXPECT_NEAR(source.AppliedGainHf(), 0.1376f, 1e-3);
    source.ClearLowPass();
    EXPECT_FLOAT_EQ(source.AppliedGainHf(), 1.0f);
}

} // namespace
} // namespace engine
