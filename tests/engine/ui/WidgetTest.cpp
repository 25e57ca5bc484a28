/*
 * Sends pointer, touch and text input through the EventSystem and checks how elements and widgets
 * respond. UiTest's Pointer sets a pointer's position and pressed state and then processes events,
 * so each call stands for one input update, and a click takes a pressed call followed by a
 * released one. The Recorder tests pin down the order of the raw notifications; the widget tests
 * then check values, listeners and visuals built on them. Pointer state carries over between calls
 * within a test, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestHelpers.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/PushButton.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"

using namespace engine;
using engine::test::UiTest;

namespace {

// Records what a pointer does to one element.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // One list for all callbacks, so that tests can compare their order too. It keeps no pointer
    // id: events of two fingers are mixed.
    std::vector<std::string> log;
    void OnPointerEnter(const PointerEventData&) override { log.push_back("enter"); }
    void OnPointerExit(const PointerEventData&) override { log.push_back("exit"); }
    void OnPointerDown(const PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(const PointerEventData&) override { log.push_back("begin drag"); }
    void OnDrag(const PointerEventData&) override { log.push_back("drag"); }
    void OnEndDrag(const PointerEventData&) override { log.push_back("end drag"); }
};

using Log = std::vector<std::string>;

TEST_F(UiTest, PointerNotificationsReachTheElementUnderThePointer)
{
    UiImage& img = ImageBox(*canvasObject, "target", {100, 100, 50, 50});
    auto& rec = img.GetObject().AddComponent<Recorder>();
    // Outside the target, which spans 100 to 150 on both axes, so the next call produces the
    // enter.
    Pointer({10, 10}, false);
    Pointer({120, 120}, false);
    Pointer({120, 120}, true);
    Pointer({125, 122}, true);   // under the drag threshold
    // About 28 units from the press point, against about 5 in the step before. The same update
    // both begins the drag and reports the first drag.
    Pointer({140, 140}, true);
    Pointer({140, 140}, false);
    // Dragging does not cancel the click, because the release is still over the pressed element.
    // End drag comes last.
    EXPECT_EQ(rec.log, (Log{"enter", "down", "begin drag", "drag", "up", "click", "end drag"}));

    // Released elsewhere: no click, and the pointer leaves.
    rec.log.clear();
    // The pointer was left inside the target by the part above, so no second enter is logged.
    Pointer({120, 120}, true);
    Pointer({300, 250}, true);
    Pointer({300, 250}, false);
    // The drag events still go to the pressed element after the pointer has left it.
    EXPECT_EQ(rec.log, (Log{"down", "exit", "begin drag", "drag", "up", "end drag"}));

    // A child without handlers passes them to its parent; a non-target child is not hit at all.
    rec.log.clear();
    UiImage& child = ImageBox(img.GetObject(), "child", {0, 0, 10, 10});
    // The child covers 100 to 110 on both axes, so this point hits it and not the target directly.
    Pointer({105, 105}, false);
    Pointer({105, 105}, true);
    Pointer({105, 105}, false);
    EXPECT_EQ(rec.log, (Log{"enter", "down", "up", "click"}));
    child.SetRaycastTarget(false);
    EXPECT_EQ(events->RaycastTop({105, 105}), &img.GetObject());
}

TEST_F(UiTest, TouchesAreTrackedPerFingerAndLiftingReleases)
{
    UiImage& img = ImageBox(*canvasObject, "target", {0, 0, 100, 100});
    auto& rec = img.GetObject().AddComponent<Recorder>();
    Pointer({10, 10}, true, 0);
    Pointer({50, 50}, true, 1);   // a second finger adds an enter and a down of its own
    // Finger 0 is removed while still pressed: it gets an up, a click and an exit. Finger 1 stays
    // down and adds nothing more.
    events->RemovePointer(0);     // lifting a finger ends its touch over the element
    events->Process();
    EXPECT_EQ(rec.log, (Log{"enter", "down", "enter", "down", "up", "click", "exit"}));
}

TEST_F(UiTest, PushButtonReportsEachPressOnce)
{
    UiImage& img = ImageBox(*canvasObject, "arrow", {0, 0, 40, 40});
    auto& button = img.GetObject().AddComponent<PushButton>();
    int clicks = 0;
    button.OnClick().Add([&] { ++clicks; });
    Pointer({10, 10}, true);
    // A second update with the pointer held is not a new press.
    Pointer({10, 10}, true);
    EXPECT_TRUE(button.IsDownState());
    // IsDown uses up the press it reports, so asking again gives false, while IsDownState can be
    // read repeatedly. IsPressed works like IsDown, but for a release over the button.
    EXPECT_TRUE(button.IsDown());
    EXPECT_FALSE(button.IsDown());       // held, but pressed only once
    EXPECT_FALSE(button.IsPressed());    // not yet released
    Pointer({10, 10}, false);
    EXPECT_FALSE(button.IsDownState());
    EXPECT_TRUE(button.IsPressed());
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(clicks, 1);

    Pointer({10, 10}, true);
    // Drops the press that is waiting to be read, although the pointer is still down.
    button.Reset();
    EXPECT_FALSE(button.IsDown());
    Pointer({200, 200}, true);           // slid off: no longer held, no press
    Pointer({200, 200}, false);
    EXPECT_FALSE(button.IsDownState());
    EXPECT_FALSE(button.IsPressed());

    // A group that is not interactable blocks the button.
    auto& group = canvasObject->AddComponent<CanvasGroup>();
    // The group sits on the canvas, above the button, so the setting reaches elements below it.
    group.SetInteractable(false);
    Pointer({10, 10}, true);
    Pointer({10, 10}, false);
    EXPECT_FALSE(button.IsDown());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SliderFollowsThePointerAndNotifiesChanges)
{
    UiImage& track = ImageBox(*canvasObject, "slider", {100, 100, 200, 20});
    auto& slider = track.GetObject().AddComponent<Slider>();
    RectTransform& fill = RectOf(track.GetObject().CreateChild("Fill"));
    slider.SetFillRect(&fill);
    std::vector<float> seen;
    slider.OnValueChanged().Add([&](float v) { seen.push_back(v); });

    // The track runs from x = 100 to 300, so 150 gives 50 / 200 = 0.25 and 250 gives 0.75. A press
    // alone sets the value, before any drag.
    Pointer({150, 110}, true);
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
    Pointer({250, 110}, true);
    Pointer({400, 110}, true);           // past the end: clamped
    Pointer({400, 110}, false);
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
    // Three entries for four calls: releasing at the same spot changes nothing and so notifies
    // nobody.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(fill.CanvasRect().width, 200.0f);

    // Skips the listeners but still resizes the fill, to half of 200.
    slider.SetValueWithoutNotify(0.5f);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(fill.CanvasRect().width, 100.0f);
    slider.SetValue(0.5f);               // unchanged: no event
    // Clamped to the minimum of 0, which differs from 0.5, so listeners hear it.
    slider.SetValue(-3.0f);
    EXPECT_EQ(seen.back(), 0.0f);
    slider.SetRange(0, 10);
    slider.SetWholeNumbers(true);
    // 0.33 of the range 0 to 10 is 3.3, which whole numbers turn into 3.
    slider.SetNormalizedValue(0.33f);
    EXPECT_FLOAT_EQ(slider.Value(), 3.0f);
}

TEST_F(UiTest, ToggleFlipsOnClickAndCanBeSetQuietly)
{
    UiImage& box = ImageBox(*canvasObject, "toggle", {0, 0, 30, 30});
    auto& toggle = box.GetObject().AddComponent<Toggle>();
    UiImage& check = ImageBox(box.GetObject(), "Checkmark", {5, 5, 20, 20});
    // The checkmark covers the point pressed below; as a non-target it lets the press land on the
    // box itself.
    check.SetRaycastTarget(false);
    toggle.SetCheckGraphic(&check);
    std::vector<bool> seen;
    toggle.OnValueChanged().Add([&](bool on) { seen.push_back(on); });
    // Attaching the graphic applies the current off state at once, without waiting for a change.
    EXPECT_FALSE(check.IsEnabled());

    Pointer({10, 10}, true);
    Pointer({10, 10}, false);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(check.IsEnabled());
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check.IsEnabled());
    toggle.SetIsOn(false);               // no change, no event
    toggle.SetIsOn(true);
    // The two entries are the click and SetIsOn(true); the quiet change to off left none.
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    // From here a full click leaves the toggle on.
    toggle.SetInteractable(false);
    Pointer({10, 10}, true);
    Pointer({10, 10}, false);
    EXPECT_TRUE(toggle.IsOn());
}

TEST_F(UiTest, InputFieldTypesUpToItsLimitAndShowsItsPlaceholder)
{
    UiImage& back = ImageBox(*canvasObject, "seed field", {0, 0, 200, 40});
    SceneObject& textObj = Box(back.GetObject(), "Text", {0, 0, 200, 40}).GetObject();
    auto& label = textObj.AddComponent<TextLabel>();
    SceneObject& phObj = Box(back.GetObject(), "Placeholder", {0, 0, 200, 40}).GetObject();
    auto& placeholder = phObj.AddComponent<TextLabel>();
    placeholder.SetText("seed");
    // Both labels cover the whole field, so they are taken out of hit testing and taps reach the
    // field behind them.
    label.SetRaycastTarget(false);
    placeholder.SetRaycastTarget(false);
    auto& field = back.GetObject().AddComponent<InputField>();
    field.SetCharacterLimit(10);
    // No call links the label to the field; it is found among the children, which are built before
    // the field is added.
    EXPECT_EQ(field.TextComponent(), &label);
    EXPECT_TRUE(placeholder.IsEnabled());

    std::vector<std::string> changes, selections;
    field.OnValueChanged().Add([&](std::string t) { changes.push_back(t); });
    // Stores each report as "text:start-end", so an empty field gives ":0-0".
    field.OnTextSelection().Add([&](const std::string& t, int a, int b) { selections.push_back(t + ":" + std::to_string(a) + "-" + std::to_string(b)); });

    events->TypeText("ignored");          // not focused yet
    EXPECT_EQ(field.GetText(), "");
    Pointer({20, 20}, true);
    Pointer({20, 20}, false);
    EXPECT_TRUE(field.IsFocused());
    EXPECT_EQ(selections, (std::vector<std::string>{":0-0"}));
    ASSERT_NE(field.Caret(), nullptr);
    EXPECT_EQ(field.Caret()->Name(), "Caret");

    events->TypeText("12345");
    // Five characters are already in, so five of these eight fit and "BCD" is dropped.
    events->TypeText("6789ABCD");         // cut at ten characters
    EXPECT_EQ(field.GetText(), "123456789A");
    EXPECT_EQ(label.GetText(), "123456789A");
    EXPECT_FALSE(placeholder.IsEnabled());
    events->Backspace();
    EXPECT_EQ(field.GetText(), "123456789");
    // Two typed pieces and one backspace; the text sent before focus raised no change.
    EXPECT_EQ(changes.size(), 3u);
    field.SetText("€ñ日本語한국어مرحبا");  // the limit counts characters, not bytes
    // Ten characters remain: two Latin-range symbols, three Japanese, three Korean and two Arabic,
    // though they take far more than ten bytes.
    EXPECT_EQ(field.GetText(), "€ñ日本語한국어مر");

    // Pressing elsewhere ends typing; a read-only field never starts.
    Pointer({300, 200}, true);
    Pointer({300, 200}, false);
    EXPECT_FALSE(field.IsFocused());
    field.SetReadOnly(true);
    field.ActivateInputField();
    EXPECT_FALSE(field.IsFocused());
    Pointer({20, 20}, true);
    Pointer({20, 20}, false);
    EXPECT_FALSE(field.IsFocused());
    // One report from the first tap and one from the tap on the read-only field; typing and the
    // refused activation added none.
    EXPECT_EQ(selections.size(), 2u);     // the tap is still reported
    field.SetReadOnly(false);
    field.ActivateInputField();
    // The end index counts characters as well, matching the ten left by SetText.
    EXPECT_EQ(field.SelectionEnd(), 10);  // activation selects everything; typing replaces it
    events->TypeText("7");
    EXPECT_EQ(field.GetText(), "7");
    // Submitting ends the typing and gives up focus.
    events->Submit();
    EXPECT_FALSE(field.IsFocused());
    // An empty text brings the placeholder back, also when it is set from code.
    field.SetText("");
    EXPECT_TRUE(placeholder.IsEnabled());
}

} // namespace
