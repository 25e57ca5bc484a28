/*
 * Drives the skipping of sequences on a real canvas, with frames stepped by hand. Fake sequences
 * are put into slots, a key request is passed in, and a listening routine on a bare component runs
 * the skip callback during the frames that follow. The other tests check which slot gets the key,
 * when sounds should fade, and how the swipe, the fade and the skip controls move. Slots, time
 * scale, screen size and canvas routing are shared beyond one test, so tear-down puts each of them
 * back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/dialogue/DialogueInstall.hpp"
#include "story/sequences/SkipButtonPositioning.hpp"
#include "story/sequences/SkipSequenceButton.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "ui/UICanvas.hpp"

namespace {
using SkippableSequence::Slot;
// Length of one stepped frame in seconds, so 30 frames make half a second.
constexpr double kFrame = 1.0 / 60.0;
// A swipe asked for 0 seconds lasts half a second.
constexpr float kDefaultSwipeSeconds = 0.5f;

// Stands in for a cutscene or shop. Only the two questions asked of a sequence are settable; the
// skipping state is the interface's own and changes through the calls under test.
class FakeSequence : public ISkippableSequence {
public:
    bool skippable = true;
    bool usingInput = true;
    bool IsSkippable() const override { return skippable; }
    bool IsUsingSkipInput() const override { return usingInput; }
};

class SkippableSequenceTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        // A fixed screen keeps widths and anchored positions the same whatever window the tests
        // run in.
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        world.CreateObject("Main Camera").AddComponent<CameraController>();
        engine::SceneObject& root = world.CreateObject("Canvas game");
        m_Canvas = &UICanvas::Build(root);
        DialogueInstall::BuildCanvasParts(root);
        DialogueInstall::InstallLinks();
        // A plain component that does nothing but host routines, so a test can start listeners,
        // swipes and fades and stop them all at once.
        m_Runner = &world.CreateObject("sequence").AddComponent<engine::Component>();
        Frames(1);
    }
    void TearDown() override
    {
        // The slots hold addresses of sequences that were locals of the test, so they are emptied
        // before another test can look them up.
        for (int slot = 0; slot < SkippableSequence::kSlotCount; ++slot)
            SkippableSequence::Register(static_cast<Slot>(slot), nullptr);
        // Some tests freeze the game with a time scale of 0; left so, the next test would start
        // frozen.
        engine::Time::SetTimeScale(1.0);
        engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
        // Drops routing lambdas that captured a test's locals by reference.
        UICanvas::Routing() = {};
        GameSessionController::DeveloperMode = false;
        SaveManager::ResetForTests();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(kFrame);
    }
    SkipSequenceButton& Control() { return *SkippableSequence::Canvas().m_SkipSequenceButton.Get(); }

    UICanvas* m_Canvas = nullptr;
    engine::Component* m_Runner = nullptr;
};

TEST_F(SkippableSequenceTest, WithKeysTheFirstEscapeShowsThePromptAndASecondWhileShownSkips)
{
    // The prompt lasts 120 frames plus a fade of 30, about 150 in all. A second press after 30 or
    // 115 frames finds it shown and skips; after 200 it is gone, so the press counts as a first
    // one again.
    struct Case {
        const char* name;
        int framesBetween;
        bool skipped;
    };
    // Shown for 120 frames; it then fades out over half a second of real time.
    const Case cases[] = {
        {"second press while shown", 30, true},
        {"second press late in the 120 frames", 115, true},
        {"second press once faded", 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSequence cutscene;
        int skips = 0;
        SkippableSequence::Register(Slot::CUTSCENE_PLAYER, &cutscene);
        SkippableSequence::ListenForSkip(cutscene, *m_Runner, [&] { ++skips; });
        Frames(2);
        ASSERT_EQ(SkipSequenceButton::GetCurrentType(), SkipSequenceButton::TYPE::PROMPT);
        // The first press is consumed, as the true result tells, but the sequence must not see it
        // as a key press; it only brings up the prompt.
        EXPECT_TRUE(SkippableSequence::ProcessEscOptionsOrReturnKey());
        EXPECT_FALSE(cutscene.IsEscOrOptionsKeyDown());
        Frames(c.framesBetween);
        SkippableSequence::ProcessEscOptionsOrReturnKey();
        // The skip callback is run by the listening routine, so frames have to pass before the
        // count is read.
        Frames(2);
        EXPECT_EQ(skips, c.skipped ? 1 : 0);
        EXPECT_EQ(cutscene.IsSkippingSequence(), c.skipped);
        // A skipped sequence stops; one not skipped still listens.
        SkippableSequence::OnSkippableSequenceStop(cutscene);
        EXPECT_FALSE(cutscene.IsSkippingSequence());
        // In the row that does not skip, the listener is still running and refers to cutscene and
        // skips, which end with this loop pass.
        m_Runner->StopAllRoutines();
        SkippableSequence::Register(Slot::CUTSCENE_PLAYER, nullptr);
        Frames(60);
    }
}

TEST_F(SkippableSequenceTest, TheTouchLayoutSwitchIsReadInDeveloperRunsOnly)
{
    // The saved switch alone changes nothing: the type stays PROMPT until developer mode is on as
    // well.
    SaveManager::SetInt(SkipSequenceButton::DEBUG_IOS_UI, 1);
    EXPECT_EQ(SkipSequenceButton::GetCurrentType(), SkipSequenceButton::TYPE::PROMPT);
    GameSessionController::DeveloperMode = true;
    EXPECT_EQ(SkipSequenceButton::GetCurrentType(), SkipSequenceButton::TYPE::BUTTON);
    // The touch button skips on the first request.
    FakeSequence cutscene;
    SkippableSequence::Register(Slot::CUTSCENE_PLAYER, &cutscene);
    int skips = 0;
    SkippableSequence::ListenForSkip(cutscene, *m_Runner, [&] { ++skips; });
    // With the touch button there is no prompt to confirm, so one request is enough where the keys
    // need two.
    EXPECT_TRUE(SkippableSequence::ProcessEscOptionsOrReturnKey());
    Frames(1);
    EXPECT_EQ(skips, 1);
}

TEST_F(SkippableSequenceTest, TheKeyGoesToTheFirstSlotThatWantsItElseTheCanvasPauses)
{
    // Some rows register the lower-ranked slot first, such as SHOP before CUTSCENE_PLAYER, so the
    // result has to come from the slot's rank and not from the order of registration.
    struct Case {
        const char* name;
        std::vector<std::pair<Slot, bool>> registered;   // slot, wants the input
        std::optional<Slot> asked;
    };
    const Case cases[] = {
        {"nothing registered: the pause", {}, std::nullopt},
        {"nobody listening: the pause", {{Slot::CUTSCENE_PLAYER, false}, {Slot::SHOP, false}}, std::nullopt},
        {"the cutscene player first", {{Slot::SHOP, true}, {Slot::CUTSCENE_PLAYER, true}}, Slot::CUTSCENE_PLAYER},
        {"the boss room before the boss defeat", {{Slot::BOSS_DEFEAT, true}, {Slot::BOSS_ROOM, true}}, Slot::BOSS_ROOM},
        {"a later slot when the earlier does not listen", {{Slot::HUB, false}, {Slot::FETCHER, true}}, Slot::FETCHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sized once and never grown: the slots keep pointers to these elements, and a
        // reallocation would leave them dangling.
        std::vector<FakeSequence> sequences(c.registered.size());
        for (size_t i = 0; i < c.registered.size(); ++i) {
            sequences[i].usingInput = c.registered[i].second;
            // Touch buttons skip on the first request, so the one asked shows at once.
            SkippableSequence::Register(c.registered[i].first, &sequences[i]);
        }
        bool paused = false;
        CanvasRouting& r = UICanvas::Routing();
        // The routing grants whatever a pause needs, so a sequence that wants the key is the one
        // thing that can prevent it.
        r.hasStage = [] { return true; };
        r.isPaused = [&] { return paused; };
        r.canPause = [] { return true; };
        r.pause = [&] { paused = true; };
        m_Canvas->ProcessEscOrOptionsKey(true, true);
        EXPECT_EQ(paused, !c.asked.has_value());
        for (size_t i = 0; i < c.registered.size(); ++i) {
            const bool asked = c.asked && c.registered[i].first == *c.asked;
            // With keys a first request only shows the prompt: the asked one's control is timed.
            EXPECT_EQ(asked && Control().promptTimer == SkipSequenceButton::kPromptFrames, asked) << i;
        }
        // Ends the prompt by hand. If it were still timed, the next row's key would count as a
        // second press and skip.
        Control().promptTimer = 0;
        for (int slot = 0; slot < SkippableSequence::kSlotCount; ++slot) SkippableSequence::Register(static_cast<Slot>(slot), nullptr);
    }
}

TEST_F(SkippableSequenceTest, SoundFadesFollowTheSkippingAndResumingSequences)
{
    FakeSequence cutscene;
    FakeSequence fetcher;
    SkippableSequence::Register(Slot::CUTSCENE_PLAYER, &cutscene);
    SkippableSequence::Register(Slot::FETCHER, &fetcher);
    // This stays set to the end, so the later expectations also show that a skipping fetcher has
    // no say in the fades.
    fetcher.SetSkippingSequence(true);   // the fetcher's skips fade nothing
    EXPECT_FALSE(SkippableSequence::ShouldFadeOutSFX());
    SkippableSequence::OnSkippableSequenceStartSkip(cutscene);
    EXPECT_TRUE(SkippableSequence::ShouldFadeOutSFX());
    EXPECT_FALSE(SkippableSequence::ShouldFadeInSFX());
    SkippableSequence::OnSkippableSequenceResumeGame(cutscene);
    EXPECT_TRUE(SkippableSequence::ShouldFadeInSFX());
    // Stopping withdraws both answers, so no fade is left over for the next sequence.
    SkippableSequence::OnSkippableSequenceStop(cutscene);
    EXPECT_FALSE(SkippableSequence::ShouldFadeOutSFX());
    EXPECT_FALSE(SkippableSequence::ShouldFadeInSFX());
}

TEST_F(SkippableSequenceTest, SwipesLastTheirTimeEvenWithTheGameFrozen)
{
    // A time of 0 asks for the default of half a second. Rows with time scale 0 would never finish
    // if the swipe ran on game time.
    struct Case {
        float time;
        double timeScale;
        float expectedSeconds;
    };
    const Case cases[] = {{0.0f, 0.0, kDefaultSwipeSeconds}, {0.25f, 0.0, 0.25f}, {0.0f, 1.0, kDefaultSwipeSeconds}};
    engine::UiImage* fade = SkippableSequence::Canvas().m_SkipSequenceFade.Get();
    ASSERT_TRUE(fade);
    const float width = CameraController::Instance()->WIDTH;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << ", time scale " << c.timeScale);
        engine::Time::SetTimeScale(c.timeScale);
        int frames = 0;
        bool done = false;
        m_Runner->StartRoutine(SkippableSequence::Swipe(true, [&] { done = true; }, nullptr, c.time));
        // The swipe's first part runs inside StartRoutine: before any frame the image is already
        // on and two screen widths to the right.
        EXPECT_TRUE(fade->GetObject().ActiveSelf());
        EXPECT_FLOAT_EQ(engine::RectOf(fade->GetObject()).AnchoredPosition().x, 2.0f * width);
        // The frame limit turns a swipe that never ends into a failed assertion instead of a hang.
        while (!done && frames < 200) {
            RunFrame(kFrame);
            ++frames;
        }
        ASSERT_TRUE(done);
        // One frame at the start position, then the time.
        EXPECT_NEAR(frames * kFrame, c.expectedSeconds + kFrame, 1.5 * kFrame);
        EXPECT_FLOAT_EQ(engine::RectOf(fade->GetObject()).AnchoredPosition().x, 0.0f);
        done = false;
        // The way out starts from the covered screen and goes on to the left, ending two widths
        // away with the image switched off so it no longer draws.
        m_Runner->StartRoutine(SkippableSequence::Swipe(false, [&] { done = true; }, nullptr, c.time));
        for (int i = 0; i < 200 && !done; ++i) RunFrame(kFrame);
        EXPECT_FLOAT_EQ(engine::RectOf(fade->GetObject()).AnchoredPosition().x, -2.0f * width);
        EXPECT_FALSE(fade->GetObject().ActiveSelf());
    }
    // The plain formula 1 - 2^(-10t) gives about 0.999 at t = 1, so the end has to be met exactly
    // for the image to land on its target.
    EXPECT_FLOAT_EQ(SkippableSequence::EaseOutExpo(1.0f), 1.0f);
    // At t = 0.5 the power is 2^-5, or 1/32, giving 0.96875; the quartic below leaves 0.5^4 =
    // 1/16, giving 0.9375.
    EXPECT_NEAR(SkippableSequence::EaseOutExpo(0.5f), 1.0f - 1.0f / 32.0f, 1e-6f);
    EXPECT_NEAR(SkippableSequence::EaseOutQuart(0.5f), 1.0f - 1.0f / 16.0f, 1e-6f);
}

TEST_F(SkippableSequenceTest, FadesRunOnFramesOfRealTimeOrOnFixedSteps)
{
    engine::UiImage* fade = SkippableSequence::Canvas().m_SkipSequenceFade.Get();
    ASSERT_TRUE(fade);
    struct Case {
        bool fixedTime;
        double timeScale;
        float from, to;
        bool activeAfter;
    };
    // Frame time is real time, so a frozen game still fades; fixed steps stop with it.
    const Case cases[] = {{false, 0.0, 0.0f, 1.0f, true}, {true, 1.0, 1.0f, 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixedTime ? "fixed steps" : "frames");
        engine::Time::SetTimeScale(c.timeScale);
        bool done = false;
        m_Runner->StartRoutine(SkippableSequence::Fade(engine::Color::Black(), c.from, c.to, c.fixedTime, 0.3f, [&] { done = true; }));
        EXPECT_FLOAT_EQ(fade->GetColor().a, c.from);
        // A fade of 0.3 seconds takes about 18 frames, so 9 frames are midway and the 21 reached
        // below are past the end.
        Frames(9);
        EXPECT_FALSE(done);
        const float half = fade->GetColor().a;
        EXPECT_GT(half, std::min(c.from, c.to));
        EXPECT_LT(half, std::max(c.from, c.to));
        Frames(12);
        EXPECT_TRUE(done);
        EXPECT_FLOAT_EQ(fade->GetColor().a, c.to);
        // Fading to 0 switches the image off, while a fade to 1 must leave it on to keep the
        // screen covered.
        EXPECT_EQ(fade->GetObject().ActiveSelf(), c.activeAfter);
    }
}

TEST_F(SkippableSequenceTest, SkipControlsSitInTheirCornerOrAboveTheDialogueBox)
{
    SkipButtonPositioning* p = SkippableSequence::Canvas().m_SkipSequenceButtonPositioning.Get();
    ASSERT_TRUE(p);
    const float width = CameraController::Instance()->WIDTH;
    // With true, x depends on the camera's width; with false, both offsets are constants. The
    // second call follows the first on the same object, so it also shows that positions are set
    // and not added up.
    p->UpdatePosition(true);
    EXPECT_EQ(engine::RectOf(p->GetObject()).AnchoredPosition(), (engine::Vec2{-width - 188.0f, 78.0f}));
    p->UpdatePosition(false);
    EXPECT_EQ(engine::RectOf(p->GetObject()).AnchoredPosition(), (engine::Vec2{-53.0f, 19.5f}));
}

} // namespace
