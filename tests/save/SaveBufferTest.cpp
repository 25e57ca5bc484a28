#include <gtest/gtest.h>

#include "SaveTestSupport.hpp"
#include "save/SaveBuffer.hpp"

namespace {
class SaveBufferTest : public savetest::SaveTest {
protected:
    SaveBufferTest()
    {
        SaveContext::SetRealClock([this] { return m_Now; });
        InitializeCurrent();
        SaveManager::OnSaveComplete().Add([this] { ++writes; });
    }

    // Moves the fake real clock and runs one frame.
    void At(double seconds)
    {
        m_Now = seconds;
        RunFrame(1.0 / 60.0);
    }

    int writes = 0;

private:
    double m_Now = 0.0;
};
} // namespace

TEST_F(SaveBufferTest, FirstRequestWritesAtOnceAndTheWindowFoldsTheRest)
{
    SaveManager::Save();
    EXPECT_EQ(writes, 1);
    At(1.0);
    for (int i = 0; i < 10; ++i) SaveManager::Save();
    EXPECT_EQ(writes, 1);
    At(2.99);
    EXPECT_EQ(writes, 1);
    At(3.0);
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(SaveBuffer::GetInstance().IsWindowOpen());
    // No window after the deferred write: the next request writes at once.
    At(6.5);
    SaveManager::Save();
    EXPECT_EQ(writes, 3);
    EXPECT_NE(world.Find("Save Buffer"), nullptr);
}

TEST_F(SaveBufferTest, WindowWithoutRequestsWritesNothingMore)
{
    SaveManager::Save();
    At(3.0);
    At(4.0);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(SaveBuffer::GetInstance().IsWindowOpen());
}

TEST_F(SaveBufferTest, PendingRequestIsWrittenOnQuit)
{
    SaveManager::Save();
    At(1.0);
    SaveManager::SetInt("gold", 77);
    SaveManager::Save();
    EXPECT_EQ(writes, 1);
    world.Quitting().Invoke();
    EXPECT_EQ(writes, 2);
    // Requests made while shutting down are written at once too.
    SaveManager::Save();
    EXPECT_EQ(writes, 3);

    Restart();
    SaveManager::Initialize();
    EXPECT_EQ(SaveManager::GetInt("gold"), 77);
}

TEST_F(SaveBufferTest, PendingRequestIsWrittenOnFocusLoss)
{
    SaveManager::Save();
    At(1.0);
    SaveManager::Save();
    world.FocusChanged().Invoke(true);
    EXPECT_EQ(writes, 1);
    world.FocusChanged().Invoke(false);
    EXPECT_EQ(writes, 2);
    // The window closed with the flush: the next request writes at once.
    At(1.5);
    SaveManager::Save();
    EXPECT_EQ(writes, 3);
    At(2.0);
    SaveManager::Save();
    At(4.5);
    EXPECT_EQ(writes, 4);
}

TEST_F(SaveBufferTest, QuitWithNothingPendingWritesNothing)
{
    SaveManager::Save();
    world.Quitting().Invoke();
    EXPECT_EQ(writes, 1);
}
