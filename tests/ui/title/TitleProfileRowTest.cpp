// The title's profile row opens the profile screen; Escape with the screen open leaves it.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.hpp"
#include "foundation/links/StageLink.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/screens/ProfileSelectMenu.hpp"
#include "ui/title/TitleScreen.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
constexpr double kTitleProfileFrame = 1.0 / 60.0;

// Runs the title inside a whole canvas with real key input, so a press travels from the input
// system through the player's bindings to whichever menu is open. Bindings, services and the stage
// number are static and outlive a test, so TearDown puts them back.
class TitleProfileRowTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        ButtonBinding::ResetForTests();
        SaveManager::Initialize();
        TitleScreen::Services() = {};
        ProfileSelectMenu::Services() = {};
        // The callback handed to the fade is dropped, so nothing that should follow the fade runs;
        // the test sees only how often a fade was asked for.
        ProfileSelectMenu::Services().fadeToGame = [this](std::function<void()>) { ++m_Fades; };
        engine::InputConfig config;
        // With SDL left out, key presses come from Tap alone.
        config.listenToSdl = false;
        m_Input = &world.AddSystem<engine::InputSystem>(config);
        PlayerInput& service = world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
        service.SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
        world.CreateObject("Stage Controller").AddComponent<StageController>();
        m_OldStage = StageLink::StageNumber();
        StageLink::StageNumber() = 0;
        StageController::inTitleScreen = true;
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        RunFrame(kTitleProfileFrame);
        m_Title = m_Canvas->m_TitleScreen.Get();
        // A fatal failure here makes gtest skip the test body, which uses m_Title without checking
        // it.
        ASSERT_NE(m_Title, nullptr);
        ASSERT_TRUE(m_Title->GetObject().ActiveSelf());
        m_Title->SkipStartAnim();
        RunFrame(kTitleProfileFrame);
    }
    void TearDown() override
    {
        TitleScreen::Services() = {};
        ProfileSelectMenu::Services() = {};
        ButtonBinding::ResetForTests();
        StageLink::StageNumber() = m_OldStage;
    }
    // The press and the release each get their own frame, so a second Tap of the same key counts
    // as a new press and not as a key still held.
    void Tap(engine::KeyCode key)
    {
        m_Input->PressKey(key);
        RunFrame(kTitleProfileFrame);
        m_Input->ReleaseKey(key);
        RunFrame(kTitleProfileFrame);
    }

    engine::InputSystem* m_Input = nullptr;
    UICanvas* m_Canvas = nullptr;
    TitleScreen* m_Title = nullptr;
    int m_OldStage = 0;
    int m_Fades = 0;
};

TEST_F(TitleProfileRowTest, ProfileRowOpensTheScreenAndEscapeLeavesIt)
{
    Tap(engine::KeyCode::DOWN_ARROW);
    ASSERT_EQ(m_Title->m_Menu->SelectionIndex(), TitleScreen::kProfileRow);
    Tap(engine::KeyCode::RETURN);
    ASSERT_TRUE(m_Title->IsProfileSelectOpen());
    EXPECT_TRUE(ProfileSelectMenu::IsOpen);
    // The title's own menu stays locked while the screen is open, so arrows and Return move only
    // the profile screen.
    EXPECT_TRUE(m_Title->m_Menu->Locked());
    EXPECT_FALSE(m_Title->m_Panning);
    EXPECT_EQ(m_Fades, 0);   // the press that opened the screen chose no slot

    Tap(engine::KeyCode::ESCAPE);
    EXPECT_FALSE(m_Title->IsProfileSelectOpen());
    EXPECT_FALSE(ProfileSelectMenu::IsOpen);
    EXPECT_FALSE(m_Title->m_Menu->Locked());
    EXPECT_FALSE(m_Canvas->m_GenericMessagePopup->IsShowing());   // leaving the screen is not a quit
    EXPECT_TRUE(m_Title->GetObject().ActiveSelf());
}

TEST_F(TitleProfileRowTest, ChoosingASlotFromTheTitleSwitchesToIt)
{
    Tap(engine::KeyCode::DOWN_ARROW);
    Tap(engine::KeyCode::RETURN);
    ASSERT_TRUE(m_Title->IsProfileSelectOpen());
    // The same two keys now act on the profile screen: one step down from its first selection and
    // Return choose slot 2, with a single fade.
    Tap(engine::KeyCode::DOWN_ARROW);
    Tap(engine::KeyCode::RETURN);
    EXPECT_EQ(SaveManager::SaveSlot(), 2);
    EXPECT_EQ(m_Fades, 1);
}

} // namespace
