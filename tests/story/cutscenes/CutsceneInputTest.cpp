/*
 * Feeds key, mouse and touch events into an input system inside a test world and checks which of
 * them InGameCutscenePlayer::IsAnyInputDown() reports. A press is made, a frame is run so the
 * input system takes it up, and then the static query is read. The query also depends on the
 * console hook in StageFlowLinks::LevelHooks(), which is shared by the whole program, so the
 * fixture clears that hook before a test and puts the earlier set back afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/InputSystem.hpp"
#include "engine/testing/WorldTest.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"

namespace cutscene_input_test {

constexpr double kFrame = 1.0 / 60.0;

class CutsceneInputTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::InputConfig config;
        config.listenToSdl = false;
        m_Input = &world.AddSystem<engine::InputSystem>(config);
        // Copied before consoleShown is cleared, so that TearDown can put back a console hook that
        // was there before. With the two lines swapped, the emptied hook would be saved.
        m_Hooks = StageFlowLinks::LevelHooks();
        StageFlowLinks::LevelHooks().consoleShown = {};
    }
    // This also drops the lambda of the console test, which refers to a local variable that is
    // gone by now.
    void TearDown() override { StageFlowLinks::LevelHooks() = m_Hooks; }

    engine::InputSystem* m_Input = nullptr;
    StageFlowLinks::Hooks m_Hooks;
};

// What counts as a press that moves a cutscene or the wake-up on, in the frame it goes down.
TEST_F(CutsceneInputTest, AnyInputIsAPressThatDoesNotPause)
{
    using engine::KeyCode;
    struct Case {
        const char* what;
        std::function<void(engine::InputSystem&)> press;
        std::function<void(engine::InputSystem&)> release;
        bool counts;
    };
    const Case cases[] = {
        {"nothing", [](engine::InputSystem&) {}, [](engine::InputSystem&) {}, false},
        {"jump key", [](engine::InputSystem& i) { i.PressKey(KeyCode::Z); }, [](engine::InputSystem& i) { i.ReleaseKey(KeyCode::Z); }, true},
        {"attack key", [](engine::InputSystem& i) { i.PressKey(KeyCode::X); }, [](engine::InputSystem& i) { i.ReleaseKey(KeyCode::X); }, true},
        {"left mouse", [](engine::InputSystem& i) { i.PressMouseButton(0); }, [](engine::InputSystem& i) { i.ReleaseMouseButton(0); }, true},
        {"right mouse", [](engine::InputSystem& i) { i.PressMouseButton(1); }, [](engine::InputSystem& i) { i.ReleaseMouseButton(1); }, false},
        {"tap", [](engine::InputSystem& i) { i.TouchDown(1, {10.0f, 10.0f}); }, [](engine::InputSystem& i) { i.TouchUp(1, {10.0f, 10.0f}); }, true},
        {"P", [](engine::InputSystem& i) { i.PressKey(KeyCode::P); }, [](engine::InputSystem& i) { i.ReleaseKey(KeyCode::P); }, false},
        {"Escape", [](engine::InputSystem& i) { i.PressKey(KeyCode::ESCAPE); }, [](engine::InputSystem& i) { i.ReleaseKey(KeyCode::ESCAPE); }, false},
        {"Escape with jump",
         [](engine::InputSystem& i) {
             // Z alone counts in the jump key case, so the expected false shows that Escape going
             // down in the same frame cancels it.
             i.PressKey(KeyCode::ESCAPE);
             i.PressKey(KeyCode::Z);
         },
         [](engine::InputSystem& i) {
             i.ReleaseKey(KeyCode::ESCAPE);
             i.ReleaseKey(KeyCode::Z);
         },
         false},
        // The keyboard's "minus" button (its "plus" is P).
        {"minus key", [](engine::InputSystem& i) { i.PressKey(KeyCode::M); }, [](engine::InputSystem& i) { i.ReleaseKey(KeyCode::M); }, false},
        {"minus with attack",
         [](engine::InputSystem& i) {
             i.PressKey(KeyCode::M);
             i.PressKey(KeyCode::X);
         },
         [](engine::InputSystem& i) {
             i.ReleaseKey(KeyCode::M);
             i.ReleaseKey(KeyCode::X);
         },
         false},
    };
    for (const Case& c : cases) {
        c.press(*m_Input);
        RunFrame(kFrame);
        EXPECT_EQ(InGameCutscenePlayer::IsAnyInputDown(), c.counts) << c.what;
        RunFrame(kFrame);
        EXPECT_FALSE(InGameCutscenePlayer::IsAnyInputDown()) << c.what << ": held is not a new press";
        c.release(*m_Input);
        // All cases share one input system. The release has to be taken up before the next case
        // starts, or its keys would mix with the ones from this case.
        RunFrame(kFrame);
        RunFrame(kFrame);
    }
}

TEST_F(CutsceneInputTest, NoPressCountsWhileTheConsoleIsOpen)
{
    bool open = true;
    // Captures by reference, so setting open to false further down closes the console without
    // installing a new hook.
    StageFlowLinks::LevelHooks().consoleShown = [&open] { return open; };
    m_Input->PressKey(engine::KeyCode::Z);
    RunFrame(kFrame);
    EXPECT_FALSE(InGameCutscenePlayer::IsAnyInputDown());
    // Released while the console is still open, so the later Z is a new press and not a held key,
    // which would not count.
    m_Input->ReleaseKey(engine::KeyCode::Z);
    RunFrame(kFrame);
    open = false;
    m_Input->PressKey(engine::KeyCode::Z);
    RunFrame(kFrame);
    EXPECT_TRUE(InGameCutscenePlayer::IsAnyInputDown());
}

} // namespace cutscene_input_test
