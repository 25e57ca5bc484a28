// The title's animation players: the shovel cursor's start dig, the menu texts, the legal line and
// the gamer tag leaving, and the idle look coming back after a sub-screen.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/title/TitleScreen.hpp"

namespace {
constexpr double kTitleAnimFrame = 1.0 / 60.0;

class TitleAnimPlayersTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::Initialize();
        TitleScreen::Services() = {};
        TitleScreen::Services().panCameraToHero = [this](float speed) { m_PanSpeeds.push_back(speed); };
        TitleScreen::Services().cameraReachedTarget = [] { return false; };
        m_OldStage = StageLink::StageNumber();
        StageLink::StageNumber() = 0;
        StageController::inTitleScreen = true;
    }
    void TearDown() override
    {
        TitleScreen::Services() = {};
        GameSessionController::MobilePlatform = false;
        StageLink::StageNumber() = m_OldStage;
    }
    TitleScreen& Open()
    {
        UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
        TitleScreen* t = canvas.m_TitleScreen.Get();
        EXPECT_NE(t, nullptr);
        t->GetObject().SetActive(true);   // as the hub does at the title
        RunFrame(kTitleAnimFrame);
        t->SkipStartAnim();
        return *t;
    }
    static std::vector<std::string> TextClips(const TitleScreen& t)
    {
        std::vector<std::string> clips;
        for (const auto& p : t.m_TextAnim) clips.push_back(p ? p->CurrentClip() : "<none>");
        return clips;
    }
    // Fixed steps until the check holds; returns the cursor's frames before and after that step.
    template <class Check>
    std::pair<int, int> StepUntil(Animated& cursor, Check check)
    {
        int before = cursor.CurrentFrameUnwrapped();
        for (int guard = 0; !check() && guard < 2000; ++guard) {
            before = cursor.CurrentFrameUnwrapped();
            StepFixed();
        }
        EXPECT_TRUE(check());
        return {before, cursor.CurrentFrameUnwrapped()};
    }
    // Frames of 1/60 s until the check holds.
    template <class Check>
    int FramesUntil(Check check)
    {
        int frames = 0;
        for (; !check() && frames < 600; ++frames) RunFrame(kTitleAnimFrame);
        return frames;
    }
    std::vector<float> m_PanSpeeds;
    int m_OldStage = 0;
};

using TitleTexts = std::vector<std::string>;

TEST_F(TitleAnimPlayersTest, TheTitleIsBuiltWithItsPlayersAndTheLegalLineShows)
{
    TitleScreen& t = Open();
    ASSERT_EQ(t.m_TextAnim.size(), 3u) << "start, profile and settings texts";
    ASSERT_TRUE(t.m_VazoviIndicator);
    EXPECT_TRUE(t.m_VazoviIndicator->HasAnimation(TitleScreen::kCursorSelect));
    EXPECT_TRUE(t.m_VazoviIndicator->HasAnimation(TitleScreen::kCursorIdle));
    EXPECT_GT(t.m_VazoviIndicator->GetAnimation(TitleScreen::kCursorSelect)->FrameCount(), TitleScreen::kCursorLeaveFrame)
        << "the leave frame must be inside the dig";
    ASSERT_TRUE(t.m_LegalLine);
    EXPECT_TRUE(t.m_LegalLine->ActiveInHierarchy());
    EXPECT_TRUE(t.m_LegalLineAnim);
}

// A start press digs the shovel into the start text at frame 30; at frame 94 the texts and the legal
// line leave and the camera pans, at once after the intro was seen, else 0.6 s and 1.2 s later.
TEST_F(TitleAnimPlayersTest, TheShovelsDigTimesTheTextsLeavingAndThePan)
{
    struct Case {
        bool seenIntro;
        int exitFrames;   // frames of 1/60 s after the cursor's last frame
        int panFrames;
        float speed;
    };
    const Case cases[] = {{true, 0, 0, 1.9f}, {false, 36, 72, 1.65f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seenIntro ? "intro seen" : "first start");
        if (c.seenIntro) SaveManager::SetInt(TitleScreen::kSeenIntroKey, 1);
        else SaveManager::DeleteKey(TitleScreen::kSeenIntroKey);
        m_PanSpeeds.clear();
        TitleScreen& t = Open();
        Animated& cursor = *t.m_VazoviIndicator;
        t.PressStart();
        EXPECT_EQ(cursor.GetCurrentAnimation(), TitleScreen::kCursorSelect);
        const auto struck = StepUntil(cursor, [&t] { return TextClips(t)[0] == "titlescreen_text_select"; });
        EXPECT_LT(struck.first, TitleScreen::kCursorHitFrame);
        EXPECT_GE(struck.second, TitleScreen::kCursorHitFrame);
        EXPECT_EQ(TextClips(t), (TitleTexts{"titlescreen_text_select", "", ""}));
        EXPECT_EQ(t.m_LegalLineAnim->CurrentClip(), "");
        const TitleTexts exited{"titlescreen_text_exit", "titlescreen_text_exit", "titlescreen_text_exit"};
        const auto last = StepUntil(cursor, [&cursor] { return cursor.CurrentFrameUnwrapped() >= TitleScreen::kCursorLeaveFrame; });
        EXPECT_LT(last.first, TitleScreen::kCursorLeaveFrame);
        EXPECT_EQ(TextClips(t) == exited, c.exitFrames == 0);
        EXPECT_EQ(t.m_Panning, c.panFrames == 0);
        const int exitFrames = FramesUntil([&t, &exited] { return TextClips(t) == exited; });
        EXPECT_NEAR(exitFrames, c.exitFrames, 1);
        EXPECT_EQ(t.m_Panning, c.panFrames == exitFrames) << "the pan comes after the texts leave";
        const int panFrames = FramesUntil([&t] { return t.m_Panning; });
        EXPECT_NEAR(exitFrames + panFrames, c.panFrames, 1);
        EXPECT_EQ(t.m_LegalLineAnim->CurrentClip(), "titlescreen_legalline_exit");
        EXPECT_EQ(m_PanSpeeds, std::vector<float>{c.speed});
        // The cursor's start callbacks are gone: digging again neither strikes nor pans again.
        cursor.PlayAnimation(TitleScreen::kCursorSelect, true);
        for (int i = 0; i < 300; ++i) cursor.FixedUpdateStep(static_cast<float>(kTitleAnimFrame));
        EXPECT_EQ(TextClips(t), exited);
        EXPECT_EQ(m_PanSpeeds.size(), 1u);
        engine::Destroy(t.GetObject().Parent());
        RunFrame(kTitleAnimFrame);
    }
}

// The phone's tap-anywhere start and a launch from elsewhere leave at once, without the dig; the
// gamer tag closes with the texts.
TEST_F(TitleAnimPlayersTest, ATapStartOrALaunchLeavesAtOnceWithoutTheDig)
{
    enum class Way { TAP_START, LAUNCH };
    for (Way way : {Way::TAP_START, Way::LAUNCH}) {
        SCOPED_TRACE(way == Way::TAP_START ? "tap start" : "launch");
        m_PanSpeeds.clear();
        TitleScreen& t = Open();
        TitleClipPlayer& tag = t.GetObject().CreateChild("Gamer tag").AddComponent<TitleClipPlayer>();
        t.gamerTag = &tag;
        if (way == Way::TAP_START) {
            t.m_PressStar->SetActive(false);
            t.PressStart();
        } else {
            t.LaunchActivity();
        }
        EXPECT_TRUE(t.m_Panning);
        EXPECT_EQ(m_PanSpeeds, std::vector<float>{1.65f});
        EXPECT_EQ(TextClips(t), (TitleTexts{"titlescreen_text_exit", "titlescreen_text_exit", "titlescreen_text_exit"}));
        EXPECT_EQ(t.m_LegalLineAnim->CurrentClip(), "titlescreen_legalline_exit");
        EXPECT_EQ(tag.CurrentClip(), "Close");
        EXPECT_NE(t.m_VazoviIndicator->GetCurrentAnimation(), TitleScreen::kCursorSelect);
        engine::Destroy(t.GetObject().Parent());
        RunFrame(kTitleAnimFrame);
    }
}

// Back from a sub-screen the texts, cursor and legal line go idle again, except on phones, which
// show none of them; the menu may move again either way.
TEST_F(TitleAnimPlayersTest, ResetBringsBackTheIdleLookUnlessOnAPhone)
{
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        GameSessionController::MobilePlatform = phone;
        TitleScreen& t = Open();
        t.ExitAnims();
        t.m_VazoviIndicator->PlayAnimation(TitleScreen::kCursorSelect);
        t.m_MenuLocked = true;
        t.ResetTitlescreen();
        const std::string text = phone ? "titlescreen_text_exit" : "titlescreen_text_idle";
        EXPECT_EQ(TextClips(t), (TitleTexts{text, text, text}));
        EXPECT_EQ(t.m_LegalLineAnim->CurrentClip(), phone ? "titlescreen_legalline_exit" : "titlescreen_legalline_idle");
        EXPECT_EQ(t.m_VazoviIndicator->GetCurrentAnimation(), phone ? TitleScreen::kCursorSelect : TitleScreen::kCursorIdle);
        EXPECT_FALSE(t.m_MenuLocked);
        engine::Destroy(t.GetObject().Parent());
        RunFrame(kTitleAnimFrame);
    }
}

// Choosing the profile row strikes its text; leaving the profile screen brings the idle look back.
TEST_F(TitleAnimPlayersTest, TheProfileRowStrikesItsTextAndComingBackIdles)
{
    TitleScreen& t = Open();
    t.PressProfileSelect();
    ASSERT_TRUE(t.IsProfileSelectOpen());
    EXPECT_EQ(TextClips(t), (TitleTexts{"", "titlescreen_text_select", ""}));
    t.CloseProfileSelect();
    EXPECT_EQ(TextClips(t), (TitleTexts{"titlescreen_text_idle", "titlescreen_text_idle", "titlescreen_text_idle"}));
    EXPECT_EQ(t.m_VazoviIndicator->GetCurrentAnimation(), TitleScreen::kCursorIdle);
}

// The jingle plays once per showing of the title: a skip plays it, the logo's end then does not, and
// the title shown again plays it anew.
TEST_F(TitleAnimPlayersTest, TheJinglePlaysOncePerShowingOfTheTitle)
{
    engine::ToneDescription tone;
    tone.lengthSeconds = 2.0f;
    std::vector<SoundManager::SOUND> sounds{{std::string(TitleScreen::kJingle), {engine::AudioClip::Synthesize("jingle", tone, 8000)}}};
    SoundManager& sound = world.CreateObject("Sound Manager").AddComponent<SoundManager>(sounds, std::vector<SoundManager::SOUND>{});
    RunFrame(kTitleAnimFrame);
    TitleScreen& t = Open();   // skips the logo
    RunFrame(kTitleAnimFrame);
    EXPECT_TRUE(sound.IsSoundPlaying(TitleScreen::kJingle));
    sound.StopSound(TitleScreen::kJingle);
    t.SetLogoTime(0.99f);
    for (int i = 0; i < 30; ++i) RunFrame(kTitleAnimFrame);
    ASSERT_FLOAT_EQ(t.LogoTime(), 1.0f);
    t.SkipStartAnim();
    RunFrame(kTitleAnimFrame);
    EXPECT_FALSE(sound.IsSoundPlaying(TitleScreen::kJingle)) << "once per showing";
    t.GetObject().SetActive(false);
    t.GetObject().SetActive(true);
    for (int i = 0; i < 150; ++i) RunFrame(kTitleAnimFrame);   // the logo runs to its end
    EXPECT_TRUE(sound.IsSoundPlaying(TitleScreen::kJingle));
}
} // namespace
