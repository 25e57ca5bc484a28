#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/GenericMessagePopup.hpp"

namespace {
using T = GenericMessagePopup::TYPE;
constexpr double kFrame = 1.0 / 60.0;

class GenericMessagePopupTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Popup = &GenericMessagePopup::Build(root);
        m_Stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        UICanvas::Routing() = {};
    }
    void TearDown() override { engine::Time::SetTimeScale(1.0); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(kFrame);
    }
    T Showing() const
    {
        for (int i = 0; i < GenericMessagePopup::kTypeCount; ++i) {
            if (m_Popup->m_Pannels[static_cast<size_t>(i)]->ActiveSelf()) return static_cast<T>(i);
        }
        return static_cast<T>(-1);
    }
    GenericMessagePopup* m_Popup = nullptr;
    StageController* m_Stage = nullptr;
};

TEST_F(GenericMessagePopupTest, QueuedMessagesShowOneByOneTenFramesApart)
{
    int closedAll = 0;
    std::vector<T> closed;
    std::deque<GenericMessagePopup::QueuedPopup> q;
    for (T t : {T::TRUE_ENDING_COMPLETE, T::ZIROVEMARE_MODE_UNLOCK, T::NORMAL_ENDING_COMPLETE})
        q.push_back({t, [&closed, t] { closed.push_back(t); }, "", true});
    m_Popup->OpenQueue(std::move(q), [&] { ++closedAll; });
    EXPECT_EQ(Showing(), T::TRUE_ENDING_COMPLETE);
    for (T next : {T::ZIROVEMARE_MODE_UNLOCK, T::NORMAL_ENDING_COMPLETE}) {
        m_Popup->Close();
        Frames(9);
        EXPECT_EQ(Showing(), static_cast<T>(-1));   // open and empty in between
        EXPECT_TRUE(m_Popup->IsShowing());
        Frames(1);
        EXPECT_EQ(Showing(), next);
    }
    EXPECT_EQ(closedAll, 0);
    m_Popup->Close();
    EXPECT_EQ(closedAll, 1);
    EXPECT_EQ(closed, (std::vector<T>{T::TRUE_ENDING_COMPLETE, T::ZIROVEMARE_MODE_UNLOCK, T::NORMAL_ENDING_COMPLETE}));
    EXPECT_FALSE(m_Popup->IsShowing());
}

TEST_F(GenericMessagePopupTest, ControllerWarningJumpsTheQueueAndTheMessageComesBack)
{
    m_Popup->Open(T::ZIROVEMARE_MODE_UNLOCK, "", false);
    m_Popup->Open(T::CONTROLLER_REQUIRED, "", false);
    EXPECT_EQ(Showing(), T::CONTROLLER_REQUIRED);
    m_Popup->Close();
    Frames(10);
    EXPECT_EQ(Showing(), T::ZIROVEMARE_MODE_UNLOCK);
}

TEST_F(GenericMessagePopupTest, StaysOpenAQuarterSecondOfRealTimeAfterClosing)
{
    engine::Time::SetTimeScale(0.0);
    m_Popup->Open(T::QUIT_GAME, "", false);
    Frames(2);
    m_Popup->Close();
    EXPECT_FALSE(m_Popup->IsShowing());
    EXPECT_TRUE(m_Popup->IsOpen());
    Frames(14);   // 0.233 s
    EXPECT_TRUE(m_Popup->IsOpen());
    Frames(2);
    EXPECT_FALSE(m_Popup->IsOpen());
}

TEST_F(GenericMessagePopupTest, ClosingUnpausesOnlyWhatItPaused)
{
    struct Case {
        bool pausedBefore;
        bool pausedAfter;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        m_Stage->m_IsPaused = c.pausedBefore;
        m_Popup->Open(T::QUIT_GAME, "", false);
        Frames(1);
        EXPECT_TRUE(m_Stage->m_IsPaused);   // counts as paused while open
        m_Popup->Close();
        EXPECT_EQ(m_Stage->m_IsPaused, c.pausedAfter) << c.pausedBefore;
    }
}

TEST_F(GenericMessagePopupTest, QuitGameGoesThroughTheNormalClose)
{
    m_Popup->Open(T::QUIT_GAME, "", false);
    EXPECT_FALSE(world.QuitRequested());
    m_Popup->QuitGame();
    EXPECT_TRUE(world.QuitRequested());
}

TEST_F(GenericMessagePopupTest, LeavingAMinigameFreezesTimeAndOnlyConfirmRaisesTheEvent)
{
    int quits = 0;
    GenericMessagePopup::OnQuitMinigameEvent = [&] { ++quits; };
    m_Popup->Open(T::EXIT_MINI_GAME, "", false);
    EXPECT_DOUBLE_EQ(engine::Time::TimeScale(), 0.0);
    m_Popup->Close();
    EXPECT_EQ(quits, 0);
    m_Popup->Open(T::EXIT_MINI_GAME, "", false);
    m_Popup->QuitMinigame();
    EXPECT_EQ(quits, 1);
    GenericMessagePopup::OnQuitMinigameEvent = nullptr;
}
} // namespace
