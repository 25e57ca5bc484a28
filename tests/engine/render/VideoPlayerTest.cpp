/*
 * Plays clips through a VideoPlayer and counts how often its end and error events fire. The
 * fixture hooks two counters to the player before each test body runs. One test keeps the back end
 * the player comes with, where a clip is over within Play itself; the other swaps in a clock that
 * only moves as frames run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/VideoPlayer.hpp"
#include "engine/testing/WorldTest.hpp"

namespace {

// A clip of a given length that plays along with the frame time.
class TimedBackend : public engine::IVideoBackend {
public:
    explicit TimedBackend(double length) : m_Length(length) {}
    // Accepts whatever path it is given, so a test using this back end can play without setting a
    // clip.
    bool Start(const std::string&, std::string&) override
    {
        m_Time = 0.0;
        return true;
    }
    double Time() const override { return m_Time; }
    double Length() const override { return m_Length; }
    void Advance(double seconds) override { m_Time += seconds; }

private:
    double m_Length;
    double m_Time = 0.0;
};

class VideoPlayerTest : public engine::test::WorldTest {
protected:
    engine::VideoPlayer& player = world.CreateObject("logo").AddComponent<engine::VideoPlayer>();
    int ends = 0;
    int errors = 0;

    void SetUp() override
    {
        player.LoopPointReached.Add([this](engine::VideoPlayer&) { ++ends; });
        player.ErrorReceived.Add([this](engine::VideoPlayer&, const std::string&) { ++errors; });
    }
};

} // namespace

TEST_F(VideoPlayerTest, TheNullBackEndEndsAClipAtOnceAndRaisesAnErrorForOneItCannotFind)
{
    struct Case {
        const char* what;
        bool exists;
        int expectEnds;
        int expectErrors;
    };
    const Case cases[] = {{"a clip it finds", true, 1, 0}, {"a missing clip", false, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one player and its handlers, so counts left from the first would spoil
        // the second.
        ends = errors = 0;
        const std::filesystem::path file = env.UserDir() / "logo.webm";
        if (c.exists) std::ofstream(file) << "clip";
        player.SetClip(c.exists ? file.string() : "videos/missing_logo.webm");
        engine::LogCapture log;
        player.Play();
        EXPECT_EQ(ends, c.expectEnds);
        EXPECT_EQ(errors, c.expectErrors);
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_EQ(log.Contains(engine::LogLevel::ERROR, "missing_logo.webm"), !c.exists);
    }
}

TEST_F(VideoPlayerTest, AClipWithALengthEndsOnceItHasPlayedThrough)
{
    player.SetBackend(std::make_unique<TimedBackend>(0.5));
    player.Play();
    // 20 frames of 0.02 s make 0.4 s, short of the 0.5 s clip; the ten below bring it to 0.6 s.
    for (int i = 0; i < 20; ++i) RunFrame(0.02);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(ends, 0);
    for (int i = 0; i < 10; ++i) RunFrame(0.02);
    EXPECT_FALSE(player.IsPlaying());
    // Still one, though frames went on running after the end was reached.
    EXPECT_EQ(ends, 1);
    player.SetDirectAudioVolume(0, 0.63f);
    player.SetDirectAudioVolume(1, 4.0f);
    EXPECT_FLOAT_EQ(player.GetDirectAudioVolume(0), 0.63f);
    // 4.0 reads back as 1.0, and track 5, never set, reads 0.
    EXPECT_FLOAT_EQ(player.GetDirectAudioVolume(1), 1.0f);
    EXPECT_FLOAT_EQ(player.GetDirectAudioVolume(5), 0.0f);
}
