/*
 * Runs SplashScreenManager through the boot sequence frame by frame, with loads that move only
 * when a test moves them. BootTest::Build wires the manager under an inactive root, Start
 * activates it, and RunUntil advances frames until a condition holds. The manager owns a
 * FakeLoads, which shares one LoadState with the test: the test writes progress and done flags
 * into it, and the fake writes back what was requested and when. The engine's own loads and a
 * scripted video backend stand in where a test is about failures or clip timing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/render/VideoPlayer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "SessionFixture.hpp"
#include "stage/session/SplashScreenManager.hpp"

namespace {

// With this step frame counts convert directly to seconds: 60 frames are one second and 15 frames
// are 0.25 s.
constexpr double kFrame = 1.0 / 60.0;

// Loads the test moves by hand; it notes the bar's progress at each request.
struct LoadState {
    // Must be set before the first atlas request, because RequestSpriteAtlas reads through it
    // without a null check.
    SplashScreenManager* manager = nullptr;
    // Gets one entry per request, so its size also tells how many atlases have been requested so
    // far.
    std::vector<float> progressAtAtlasRequest;
    // Atlases start out finished while the shared catalogues start out pending, so by default a
    // boot runs up to the catalogues and waits there.
    bool atlasesDone = true;
    // RequestSharedCatalogues reads indices 0 to 2 when polled, so a test that replaces this list
    // must supply three values.
    std::vector<float> sharedProgress = {0.0f, 0.0f, 0.0f};
    bool sharedDone = false;
    bool sharedRequested = false;
    float sceneProgress = 0.0f;
    bool sceneRequested = false;
    bool allowed = false;
    uint64_t allowedFrame = 0;
};

class FakeLoads : public IBootLoads {
public:
    explicit FakeLoads(std::shared_ptr<LoadState> state) : m_State(std::move(state)) {}
    Poll RequestSpriteAtlas(const std::string&) override
    {
        m_State->progressAtAtlasRequest.push_back(m_State->manager->curLoadProgress);
        auto s = m_State;
        // The poll holds its own reference to the state, so it stays valid even if the fake is
        // destroyed first, and it reads the flag when asked, so a later change by the test is
        // seen.
        return Poll{[s] { return s->atlasesDone; }, [] { return 1.0f; }};
    }
    std::vector<Poll> RequestSharedCatalogues() override
    {
        m_State->sharedRequested = true;
        std::vector<Poll> polls;
        for (size_t i = 0; i < 3; ++i) {
            auto s = m_State;
            polls.push_back(Poll{[s] { return s->sharedDone; }, [s, i] { return s->sharedProgress[i]; }});
        }
        return polls;
    }
    void StartSession() override {}
    bool SessionLoading() const override { return false; }
    Poll LoadGameScene() override
    {
        m_State->sceneRequested = true;
        auto s = m_State;
        // The scene load never reports done. Tests steer it through progress alone, and 0.9 is the
        // value at which they expect the bar to be full.
        return Poll{[] { return false; }, [s] { return s->sceneProgress; }};
    }
    void AllowSceneActivation() override
    {
        m_State->allowed = true;
        m_State->allowedFrame = engine::Time::FrameCount();
    }

private:
    std::shared_ptr<LoadState> m_State;
};

class BootTest : public SessionTest {
protected:
    // The boot scene's pieces: fade, bar mask, loading hero, logo player. Start() wakes it.
    SplashScreenManager& Build(std::vector<std::string> clips = {}, std::vector<std::string> atlases = {},
                               int loadingFrames = 8)
    {
        // Stays inactive while the component is added and wired, so the manager cannot wake before
        // its fields, loads and skip hook are in place.
        root.SetActive(false);
        SplashScreenManager& m = root.AddComponent<SplashScreenManager>();
        m.fade = &world.CreateObject("fade", &root).AddComponent<engine::UiImage>();
        m.loadingMask = &world.CreateObject("mask", &root).AddComponent<engine::RectTransform>();
        engine::SceneObject& bar = world.CreateObject("bar", &root);
        m.loadingBar = &bar;
        m.loadingBackground = &world.CreateObject("background", &root);
        Animated& anim = world.CreateObject("loading hero", &root).AddComponent<Animated>();
        Animated::ANIMATION loading;
        loading.name = "loading";
        loading.fps = 10.0f;
        // Only the number of sprites matters here: eight give the animation a frame 1 to stop on,
        // while a count of one leaves just frame 0.
        loading.sprites.resize(static_cast<size_t>(loadingFrames));
        anim.AddAnimation(std::move(loading));
        m.loadingQZ = &anim;
        m.developerFullSplashVideoPlayer = &world.CreateObject("logo player", &root).AddComponent<engine::VideoPlayer>();
        m.developerFullSplashVideoClips = std::move(clips);
        m.spriteAtlasAddresses = std::move(atlases);
        state->manager = &m;
        m.SetLoads(std::make_unique<FakeLoads>(state));
        // Reads the fixture's flag at each call, so a test can change skip while the boot is
        // running.
        m.skipPressed = [this] { return skip; };
        return m;
    }

    void Start() { root.SetActive(true); }

    // Runs frames until the condition holds (at most limit frames); answers the frames run.
    template <class Fn>
    int RunUntil(Fn&& done, int limit = 600)
    {
        int frames = 0;
        // The condition is tested before the first frame, so one that already holds costs no
        // frames. Reaching the limit, 600 frames or ten seconds by default, is not a failure in
        // itself, so callers check the condition again afterwards.
        while (!done() && frames < limit) {
            RunFrame(kFrame);
            ++frames;
        }
        return frames;
    }

    std::string LogoFile(const std::string& name)
    {
        const std::filesystem::path path = env.UserDir() / name;
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before its path is returned. It exists but holds no real video.
        std::ofstream(path) << "clip";
        return path.string();
    }

    engine::SceneObject& root = world.CreateObject("Splash Screen Manager");
    std::shared_ptr<LoadState> state = std::make_shared<LoadState>();
    bool skip = false;
};

} // namespace

// The four atlases share 0.3 of the bar, 0.075 each. Every request is noted before its own share
// counts, which gives 0, 0.075, 0.15 and 0.225.
TEST_F(BootTest, EachOfFourAtlasesAddsItsShareAndNoneJumpsToTheCatalogues)
{
    SplashScreenManager& m = Build({}, {"a", "b", "c", "d"});
    Start();
    RunUntil([&] { return state->progressAtAtlasRequest.size() == 4; });
    // The fourth share is added only after its request, so one more frame is needed to reach 0.3.
    RunFrame(kFrame);
    ASSERT_EQ(state->progressAtAtlasRequest.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(state->progressAtAtlasRequest[i], 0.075f * static_cast<float>(i), 1e-5f);
    EXPECT_NEAR(m.curLoadProgress, 0.3f, 1e-5f);
}

// Progress below a mean of 0.75 adds nothing, and the rest is stretched over 0.6 of the bar. A
// mean of 0.875 is halfway through the last quarter, so it adds 0.5 * 0.6 = 0.3.
TEST_F(BootTest, SharedCataloguesShowOnlyTheirLastQuarter)
{
    SplashScreenManager& m = Build();
    Start();
    RunUntil([&] { return state->sharedRequested; });
    ASSERT_TRUE(state->sharedRequested);
    EXPECT_FLOAT_EQ(m.curLoadProgress, 0.0f);
    struct Case {
        float mean;
        float expectAdded;
    };
    const Case cases[] = {{0.5f, 0.0f}, {0.875f, 0.3f}, {1.0f, 0.6f}};
    for (const Case& c : cases) {
        state->sharedProgress = {c.mean, c.mean, c.mean};
        RunFrame(kFrame);
        EXPECT_NEAR(m.curLoadProgress, c.expectAdded, 1e-5f) << c.mean;
    }
    state->sharedDone = true;
    RunFrame(kFrame);
    // Finishing must not add the share a second time: the bar stays at 0.6 and the scene load
    // begins.
    EXPECT_NEAR(m.curLoadProgress, 0.6f, 1e-5f);
    EXPECT_TRUE(state->sceneRequested);
}

TEST_F(BootTest, TheSceneIsActivatedOnlyAfterTheFullBarFrameOneTheWaitTheFadeAndThreeFrames)
{
    SplashScreenManager& m = Build();
    state->sharedDone = true;
    Start();
    RunUntil([&] { return state->sceneRequested; });
    // A scene progress of 0.9 already counts as a full bar, although the load itself never reports
    // done.
    state->sceneProgress = 0.9f;
    RunFrame(kFrame);
    const uint64_t fullBarFrame = engine::Time::FrameCount();
    EXPECT_FLOAT_EQ(m.curLoadProgress, 1.0f);
    RunUntil([&] { return state->allowed; });
    ASSERT_TRUE(state->allowed);
    // The drawn bar is kept apart from curLoadProgress and may trail it, so activation has to wait
    // until the full bar has been shown.
    EXPECT_FLOAT_EQ(m.visibleProgress, 1.0f);
    EXPECT_EQ(m.loadingQZ->GetCurrentFrame(), 1);
    EXPECT_TRUE(m.loadingQZ->Stopped());
    EXPECT_FLOAT_EQ(m.FadeAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(m.loadingMask->SizeDelta().x, 0.0f);
    // 0.1 s and the 0.25 s fade out at 60 frames a second, then three frames.
    EXPECT_GE(state->allowedFrame - fullBarFrame, 6u + 15u + 3u);
    // The flag is saved even though this boot had no logo clips to play.
    EXPECT_EQ(SaveManager::GetInt(SplashScreenManager::HAS_SEEN_LOGOS_ONCE), 1);
}

// With a single sprite the animation never reaches frame 1, so waiting for that frame would never
// end. The manager is expected to log a warning naming the animation and carry on.
TEST_F(BootTest, ALoadingAnimationWithoutFrameOneRedrawsTheBarEveryFrame)
{
    SplashScreenManager& m = Build({}, {}, 1);
    state->sharedDone = true;
    engine::LogCapture log;
    Start();
    RunUntil([&] { return state->sceneRequested; });
    state->sceneProgress = 0.5f;
    RunFrame(kFrame);
    RunFrame(kFrame);   // redrawn in the next frame's update, not only on a frame 1
    EXPECT_NEAR(m.curLoadProgress, 0.65f, 1e-5f);
    EXPECT_FLOAT_EQ(m.visibleProgress, m.curLoadProgress);
    state->sceneProgress = 0.9f;
    RunUntil([&] { return state->allowed; });
    EXPECT_TRUE(state->allowed);
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "\"loading\""));
}

TEST_F(BootTest, LogosCanBeSkippedOnlyOnceSeenAndOnlyAfterOneAndAHalfSeconds)
{
    struct Case {
        const char* what;
        bool seen;
        double minSeconds;
        double maxSeconds;
    };
    const Case cases[] = {
        {"first start: the logos play through", false, 2.4, 4.0},
        {"seen before: skipped at 1.5 s", true, 1.5, 2.2},   // then the fade and the 0.5 s sound fade
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is written for both cases, so the second does not depend on what the first boot
        // saved.
        SaveManager::Initialize();
        SaveManager::SetInt(SplashScreenManager::HAS_SEEN_LOGOS_ONCE, c.seen ? 1 : 0);
        // Each case needs a manager that has not run yet, so it gets its own holder and load state
        // instead of the fixture's single root.
        engine::SceneObject& holder = world.CreateObject(std::string("boot ") + c.what);
        holder.SetActive(false);
        SplashScreenManager& m = holder.AddComponent<SplashScreenManager>();
        m.fade = &world.CreateObject("fade", &holder).AddComponent<engine::UiImage>();
        m.developerFullSplashVideoPlayer = &world.CreateObject("logo player", &holder).AddComponent<engine::VideoPlayer>();
        m.developerFullSplashVideoClips = {LogoFile("a.webm"), LogoFile("b.webm"), LogoFile("c.webm")};
        auto loads = std::make_shared<LoadState>();
        loads->manager = &m;
        m.SetLoads(std::make_unique<FakeLoads>(loads));
        m.skipPressed = [] { return true; };   // held the whole time
        const double start = engine::Time::RealtimeSinceStartup();
        holder.SetActive(true);
        RunUntil([&] { return m.isLoading; });
        const double seconds = engine::Time::RealtimeSinceStartup() - start;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        engine::Destroy(&holder);
        // The destroyed manager is gone only after a frame has run, and the next case should start
        // without it.
        RunFrame(kFrame);
    }
}

// The second path has no file behind it. The boot must still reach the loading phase, with an
// error that names the clip.
TEST_F(BootTest, AClipNamedOrvPlaysQuieterAndAMissingClipEndsLikeItsEnd)
{
    SplashScreenManager& m = Build({LogoFile("logo_orv.webm"), "videos/no_such_clip.webm"});
    engine::LogCapture log;
    Start();
    // The logo starts only after the opening frames, so the volume is not read before then.
    for (int i = 0; i < 4; ++i) RunFrame(kFrame);
    EXPECT_FLOAT_EQ(m.developerFullSplashVideoPlayer->GetDirectAudioVolume(0), 0.63f);
    RunUntil([&] { return m.isLoading; });
    EXPECT_TRUE(m.isLoading);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no_such_clip"));
}

namespace {
// A clip that knows its length only once started, as a decoder does.
class StartedClipBackend : public engine::IVideoBackend {
public:
    explicit StartedClipBackend(double length) : m_ClipLength(length) {}
    bool Start(const std::string&, std::string&) override
    {
        // Length() reads 0 before the start, 2.0 after it for a two-second clip, and 0 again after
        // Stop. A fade-out timed from a length read too early would therefore work with 0.
        m_Length = m_ClipLength;
        m_Time = 0.0;
        return true;
    }
    double Time() const override { return m_Time; }
    double Length() const override { return m_Length; }
    void Advance(double seconds) override { m_Time += seconds; }
    void Stop() override { m_Length = 0.0; }

private:
    double m_ClipLength;
    double m_Length = 0.0;
    double m_Time = 0.0;
};
} // namespace

TEST_F(BootTest, ALogoFadesOutOnlyOverTheLastQuarterSecondOfItsOwnClip)
{
    SplashScreenManager& m = Build({LogoFile("logo_a.webm")});
    // Installed before Start, so the first clip already plays through this backend.
    m.developerFullSplashVideoPlayer->SetBackend(std::make_unique<StartedClipBackend>(2.0));
    Start();
    // Three frames before the logo, then one second of a two-second clip: faded in, not out.
    for (int i = 0; i < 3 + 60; ++i) RunFrame(kFrame);
    // About one second in, the clip is well short of 1.75 s, where the last quarter second of its
    // two seconds begins.
    EXPECT_LT(m.FadeAlpha(), 0.05f);
    EXPECT_FALSE(m.isLoading);
    // Black again as the clip ends.
    RunUntil([&] { return m.isVideoClipFinished; });
    ASSERT_TRUE(m.isVideoClipFinished);
    EXPECT_GT(m.FadeAlpha(), 0.95f);
}

TEST_F(BootTest, AFailedAtlasOrSharedCatalogueCountsAsLoadedAndIsLoggedOnce)
{
    using ASSET_ID = TemporaryAssetLoader::ASSET_ID;
    auto& loader = world.CreateObject("loader").AddComponent<TemporaryAssetLoader>();
    for (ASSET_ID id : {ASSET_ID::BUNDLE_SHARED, ASSET_ID::BUNDLE_DLC_1_SHARED, ASSET_ID::BUNDLE_DLC_2_SHARED}) {
        loader.AddAsset(id, env.UserDir() / "no_such_bundle.json");
    }
    EngineBootLoads loads;
    engine::LogCapture log;
    // Three catalogues and one atlas give the four polls, and each points at a file that does not
    // exist.
    std::vector<IBootLoads::Poll> polls = loads.RequestSharedCatalogues();
    polls.push_back(loads.RequestSpriteAtlas("art/no_such_atlas"));
    ASSERT_EQ(polls.size(), 4u);
    // Polling has no short cut here: the same isDone functions are called on every frame, so a
    // failure logged per call would show up as a count above one.
    const auto allDone = [&] {
        return std::all_of(polls.begin(), polls.end(), [](const IBootLoads::Poll& p) { return p.isDone(); });
    };
    engine::Assets::WaitAll();   // the reads run on the loader thread
    RunUntil(allDone, 120);
    EXPECT_TRUE(allDone());
    EXPECT_TRUE(allDone());   // asked again: no second line
    EXPECT_EQ(log.Count("'art/no_such_atlas' failed to load; counted as loaded"), 1);
    // The text does not match the two DLC bundles, whose names have DLC_1 or DLC_2 before SHARED,
    // so exactly one line is expected.
    EXPECT_EQ(log.Count("BUNDLE_SHARED failed to load; counted as loaded"), 1);
}

// The loading word is translated from the term table, which answers before the session starts.
TEST_F(BootTest, TheLoadingWordIsTranslatedNotItsKey)
{
    SplashScreenManager& m = Build();
    m.loadingText = &world.CreateObject("loading text", &root).AddComponent<engine::TextLabel>();
    Start();
    RunUntil([&] { return m.loadingBar->ActiveSelf(); });
    ASSERT_TRUE(m.loadingBar->ActiveSelf());
    const std::string shown = m.loadingText->GetText();
    // If the term were missing and Translate gave back the key, the equality below could still
    // pass; this check rules that out.
    EXPECT_NE(shown, std::string(SplashScreenManager::kLoadingTerm));
    EXPECT_EQ(shown, engine::Localization::Translate(SplashScreenManager::kLoadingTerm));
}
