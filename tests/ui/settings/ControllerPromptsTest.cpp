// The gamepad test screen's history and element pictures, and an action prompt's device switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Joystick.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "player/input/InputTestSupport.hpp"
#include "ui/settings/ControllerPrompts.hpp"

namespace {
const std::string kPromptsXboxGuid = "03000000-5e04-0000-8e02-000010010000";

class ControllerPromptsTest : public inputtest::InputTest {
protected:
    // Devices are looked at once a frame, so a change made to the input or the service shows only
    // after this has run.
    void Frame() { RunFrame(0.05); }
};
} // namespace

TEST_F(ControllerPromptsTest, TheTestScreenShowsTheNewestPressFirstAndTheHeldElementsPicture)
{
    InitializeCurrent();
    MakeService();
    const int pad = input->AddVirtualJoystick("Test pad", kPromptsXboxGuid);
    engine::SceneObject& root = world.CreateObject("Gamepad test");
    // The object stays inactive until its fields are wired, so the screen first wakes with its
    // player, labels and pictures in place.
    root.SetActive(false);
    auto& screen = root.AddComponent<GamepadVisualizationUI>();
    screen.m_Player = player;
    screen.m_ControllerName = &root.CreateChild("Name").AddComponent<engine::TextLabel>();
    // The number of labels sets the length of the history, which the check on m_HistoryIDs
    // confirms.
    for (int i = 0; i < 3; ++i) screen.m_HistoryTexts.emplace_back(&root.CreateChild("History " + std::to_string(i)).AddComponent<engine::TextLabel>());
    // Five pictures are wired but only four elements are pressed below. m_ActionRight is never the
    // expected one, so it shows that a press does not light a neighbour's picture.
    engine::Handle<engine::SceneObject>* images[] = {&screen.m_ActionDown, &screen.m_ActionRight, &screen.m_DirUp, &screen.m_DirLeft,
                                                     &screen.m_RightMenu};
    for (auto* h : images) *h = &root.CreateChild("image");
    root.SetActive(true);
    Frame();
    EXPECT_EQ(screen.m_ControllerName->GetText(), "Test pad");
    EXPECT_EQ(screen.m_HistoryIDs.size(), 3u);

    using E = engine::GamepadElement;
    struct Case {
        E element;
        engine::SceneObject* image;
    };
    const Case cases[] = {{E::ACTION_BOTTOM, screen.m_ActionDown.Get()}, {E::DPAD_UP, screen.m_DirUp.Get()},
                          {E::DPAD_LEFT, screen.m_DirLeft.Get()},         {E::START, screen.m_RightMenu.Get()}};
    std::vector<std::string> pressed;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.element));
        input->SetJoystickButton(pad, static_cast<int>(c.element), true);
        Frame();
        // Checks every picture and not just the expected one: it must be active exactly when it
        // belongs to the held element.
        for (auto* h : images) EXPECT_EQ((*h)->ActiveSelf(), h->Get() == c.image);
        input->SetJoystickButton(pad, static_cast<int>(c.element), false);
        Frame();
        for (auto* h : images) EXPECT_FALSE((*h)->ActiveSelf()) << "nothing held: every picture hidden";
        // Adding at the front keeps the list in the screen's order. After the loop it reads START,
        // DPAD_LEFT, DPAD_UP, ACTION_BOTTOM, and the last of these has no label left.
        pressed.insert(pressed.begin(), std::string(engine::FindGamepadElement(static_cast<int>(c.element))->name));
    }
    // Four presses, three places: the oldest dropped out.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(screen.m_HistoryTexts[i]->GetText(), pressed[i]) << i;
}

TEST_F(ControllerPromptsTest, AnActionPromptRedrawsOnlyWhenTheDeviceChanges)
{
    InitializeCurrent();
    PlayerInput& service = MakeService();
    engine::SceneObject& o = world.CreateObject("Prompt");
    o.SetActive(false);
    auto& prompt = o.AddComponent<AssingSymbol>();
    prompt.icon = &o.AddComponent<engine::UiImage>();
    prompt.action = "jump";
    // The prompt picks its device on waking, so the keyboard type is expected before a frame has
    // run.
    o.SetActive(true);
    EXPECT_EQ(prompt.curPromptType, AssingSymbol::PROMPT_TYPE::KEYBOARD);
    service.m_ControllerIsPluggedIn = true;
    Frame();
    EXPECT_EQ(prompt.curPromptType, AssingSymbol::PROMPT_TYPE::CONTROLLER);
    service.m_ControllerIsPluggedIn = false;
    Frame();
    // The static answer reads the current device, while curPromptType is what this prompt last
    // drew; after a frame the two must agree.
    EXPECT_EQ(AssingSymbol::GetCurrentPromptType(), AssingSymbol::PROMPT_TYPE::KEYBOARD);
    EXPECT_EQ(prompt.curPromptType, AssingSymbol::PROMPT_TYPE::KEYBOARD);
}
