/*
 * Feeds made-up mouse, touch and key events into an InputSystem and checks that they reach a
 * PushButton and an InputField through the event system that ConnectInput ties to it. One test
 * goes through press and release by mouse, the same by touch, then typing, with frames run after
 * the input before the widgets are read.
 */
#include <gtest/gtest.h>

#include "UiTestHelpers.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/InputBridge.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/PushButton.hpp"
#include "engine/ui/TextLabel.hpp"

using namespace engine;
using engine::test::UiTest;

namespace {

TEST_F(UiTest, MouseTouchesAndTypingComeFromTheInputModule)
{
    InputSystem& input = world.AddSystem<InputSystem>();
    ConnectInput(*events, input);
    UiImage& img = ImageBox(*canvasObject, "button", {0, 0, 50, 50});
    auto& button = img.GetObject().AddComponent<PushButton>();

    input.MoveMouse({20, 20});
    input.PressMouseButton(0);
    RunFrame(0.02);
    RunFrame(0.02);
    EXPECT_TRUE(button.IsDown());
    input.ReleaseMouseButton(0);
    RunFrame(0.02);
    RunFrame(0.02);
    EXPECT_TRUE(button.IsPressed());

    // The mouse leaves the 50 x 50 button first, so the next press can only come from the touch.
    input.MoveMouse({300, 300});
    input.TouchDown(7, {10, 10});
    RunFrame(0.02);
    RunFrame(0.02);
    EXPECT_TRUE(button.IsDown());
    input.TouchUp(7, {10, 10});
    RunFrame(0.02);
    RunFrame(0.02);
    EXPECT_TRUE(button.IsPressed());

    UiImage& back = ImageBox(*canvasObject, "field", {100, 100, 100, 30});
    auto& label = Box(back.GetObject(), "Text", {0, 0, 100, 30}).GetObject().AddComponent<TextLabel>();
    label.SetRaycastTarget(false);
    auto& field = back.GetObject().AddComponent<InputField>();
    // Focus is given directly here, so the typing checks do not depend on a click landing on the
    // field.
    field.ActivateInputField();
    input.TypeText("42");
    RunFrame(0.02);
    RunFrame(0.02);
    EXPECT_EQ(field.GetText(), "42");
    input.PressKey(KeyCode::BACKSPACE);
    RunFrame(0.02);
    RunFrame(0.02);
    RunFrame(0.02);   // held: still one character
    input.ReleaseKey(KeyCode::BACKSPACE);
    EXPECT_EQ(field.GetText(), "4");
    input.PressKey(KeyCode::RETURN);
    RunFrame(0.02);
    RunFrame(0.02);
    EXPECT_FALSE(field.IsFocused());
}

} // namespace
