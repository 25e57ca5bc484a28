/*
 * Presses the on-screen buttons, their settings menu and the swipe tutorial popup as a player
 * would, then checks the state that results. The button tests build a live panel, a preview and
 * the menu that changes both, and they share the saved layout and size keys through SaveManager.
 * InitializeCurrent comes before anything is built, and a press is followed by a frame before its
 * effect is read. The popup's demonstration is stepped by hand, so its expected values hold for an
 * exact count of steps.
 */
#include <gtest/gtest.h>

#include "engine/loc/Localization.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/FakeStage.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "player/input/InputTestSupport.hpp"
#include "ui/touch/SwipeControlsPopup.hpp"
#include "ui/touch/VirtualButtonsPanel.hpp"
#include "ui/touch/VirtualButtonsSettingsMenu.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
class VirtualButtonsTest : public inputtest::InputTest {
protected:
    // Both panels and their menu on a canvas, as the in-game canvas builds them.
    void BuildPanels()
    {
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        live = &VirtualButtonsPanel::Build(root, "Virtual buttons");
        preview = &VirtualButtonsPanel::Build(root, "Virtual buttons preview");
        // The menu is built last because it takes both panels by reference, live first and preview
        // second.
        menu = &VirtualButtonsSettingsMenu::Build(root, *live, *preview);
    }
    static float Alpha(SimpleButton* b) { return b->GetObject().GetComponent<engine::UiImage>()->GetColor().a; }
    // Sends the pointer down without a release or a click, so the button stays held. The test of
    // the held context button relies on this.
    static void Press(SimpleButton* b)
    {
        engine::PointerEventData e{};
        b->OnPointerDown(e);
    }
    // Reads where the record's rectangle really is, so that tests can compare it with the preset
    // that should have been applied.
    engine::Vec2 Position(const VirtualButtonsPanel& panel, size_t record) const
    {
        return engine::RectOf(*panel.m_ButtonPresets[record].rect).AnchoredPosition();
    }

    // Null until BuildPanels runs. SetUp does not call it, so a test must do so before it touches
    // these three.
    VirtualButtonsPanel* live = nullptr;
    VirtualButtonsPanel* preview = nullptr;
    VirtualButtonsSettingsMenu* menu = nullptr;
};
} // namespace

TEST_F(VirtualButtonsTest, AFreshSaveShowsTheBigSizeAndTheFirstLayoutWithTheirEndArrowsDimmed)
{
    InitializeCurrent();
    BuildPanels();
    ASSERT_EQ(live->SizePresetCount(), 3);
    // With a single layout the increase arrow would have nowhere to go, and the check below that
    // it is undimmed could not hold.
    ASSERT_GE(live->PosPresetCount(), 2);
    menu->Open();
    EXPECT_EQ(menu->m_SizeText->GetText(), engine::Localization::Translate("UI_BIG"));
    // The text counts from one while presets count from zero, so layout 0 reads "1".
    EXPECT_EQ(menu->m_PosText->GetText(), "1");
    EXPECT_FLOAT_EQ(Alpha(menu->m_LayoutDecrease), VirtualButtonsPanel::kDimmedAlpha);
    EXPECT_FLOAT_EQ(Alpha(menu->m_SizeIncrease), VirtualButtonsPanel::kDimmedAlpha);
    EXPECT_FLOAT_EQ(Alpha(menu->m_SizeDecrease), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(menu->m_LayoutIncrease), 1.0f);
    // The preview shows while the menu is open.
    EXPECT_TRUE(preview->m_DirectionButtons->ActiveSelf());
    menu->Close();
    EXPECT_FALSE(preview->m_DirectionButtons->ActiveSelf());
}

TEST_F(VirtualButtonsTest, ArrowsMoveBothPanelsAndSetToDefaultRestoresThem)
{
    InitializeCurrent();
    BuildPanels();
    menu->Open();
    const int last = live->PosPresetCount() - 1;
    for (int i = 0; i < last + 1; ++i) {   // one press more than there are layouts
        Press(menu->m_LayoutIncrease);
        RunFrame(0.02);
    }
    EXPECT_EQ(live->CurrentPosPreset(), last);
    EXPECT_EQ(preview->CurrentPosPreset(), last);
    EXPECT_EQ(Position(*live, 0), live->m_ButtonPresets[0].posPresets[static_cast<size_t>(last)]);
    // At the last layout a press keeps it and still writes the key.
    SaveManager::DeleteKey(VirtualButtonsPanel::kLayoutKey);
    // The key was deleted just before, so reading back the last index proves that this press wrote
    // it. Without a write the fallback of -1 would come back.
    Press(menu->m_LayoutIncrease);
    RunFrame(0.02);
    EXPECT_EQ(SaveManager::GetInt(VirtualButtonsPanel::kLayoutKey, -1), last);
    EXPECT_FLOAT_EQ(Alpha(menu->m_LayoutIncrease), VirtualButtonsPanel::kDimmedAlpha);
    EXPECT_EQ(menu->m_PosText->GetText(), std::to_string(last + 1));

    // Sizes run from 0 to 2 and a fresh save is at 2, so one press gives index 1, the medium size.
    Press(menu->m_SizeDecrease);
    RunFrame(0.02);
    EXPECT_EQ(menu->m_SizeText->GetText(), engine::Localization::Translate("UI_MEDIUM"));
    EXPECT_EQ(preview->CurrentSizePreset(), 1);

    Press(menu->m_SetToDefault);
    RunFrame(0.02);
    for (VirtualButtonsPanel* p : {live, preview}) {
        EXPECT_EQ(p->CurrentSizePreset(), VirtualButtonsPanel::kDefaultSize);
        EXPECT_EQ(p->CurrentPosPreset(), VirtualButtonsPanel::kDefaultLayout);
    }
    // The fallback of -1 is not a valid preset, so a missing key cannot pass for a stored default.
    EXPECT_EQ(SaveManager::GetInt(VirtualButtonsPanel::kSizeKey, -1), 2);
    EXPECT_EQ(SaveManager::GetInt(VirtualButtonsPanel::kLayoutKey, -1), 0);
    EXPECT_EQ(engine::RectOf(*live->m_ButtonPresets[0].rect).SizeDelta(), live->m_ButtonPresets[0].sizePresets[2]);
}

TEST_F(VirtualButtonsTest, SavedPresetsAreClampedAndUnreadableOnesReadTheirDefault)
{
    struct Case {
        const char* layout;
        const char* size;
        int expectedLayout;
        int expectedSize;
    };
    // An expected layout of -1 stands for the last one, as the number of layouts is not fixed
    // here. "7" and "9" clamp down to the last layout and size 2, "-3" and "-1" clamp up to 0, and
    // the words "two" and "big" give the defaults, layout 0 and size 2.
    const Case cases[] = {{"1", "0", 1, 0}, {"7", "9", -1, 2}, {"-3", "-1", 0, 0}, {"two", "big", 0, 2}};
    InitializeCurrent();
    BuildPanels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        SaveManager::SetString(VirtualButtonsPanel::kLayoutKey, c.layout);
        SaveManager::SetString(VirtualButtonsPanel::kSizeKey, c.size);
        // The panel was built before these strings were stored, so the keys have to be read again
        // for each case.
        live->InitSettings();
        const int layout = c.expectedLayout < 0 ? live->PosPresetCount() - 1 : c.expectedLayout;
        EXPECT_EQ(live->CurrentPosPreset(), layout);
        EXPECT_EQ(live->CurrentSizePreset(), c.expectedSize);
        // Goes through the whole preset list, so a button left at its old place is caught and its
        // index printed.
        for (size_t r = 0; r < live->m_ButtonPresets.size(); ++r) {
            EXPECT_EQ(Position(*live, r), live->m_ButtonPresets[r].posPresets[static_cast<size_t>(layout)]) << r;
        }
    }
}

TEST_F(VirtualButtonsTest, AClearedHighlightRestoresTheButtonsAtTheNextStep)
{
    InitializeCurrent();
    BuildPanels();
    live->SetHighlightedButton(live->m_JumpButton);
    for (SimpleButton* b : {live->m_LeftButton, live->m_RightButton, live->m_ActionButton, live->m_RelicButton})
        EXPECT_FLOAT_EQ(Alpha(b), VirtualButtonsPanel::kDimmedAlpha);
    EXPECT_FLOAT_EQ(Alpha(live->m_JumpButton), 1.0f);
    StepFixed();
    // Clearing the highlight leaves the alphas as they are. The following fixed step brings them
    // back, which is why the checks stand on both sides of it.
    live->SetHighlightedButton(nullptr);
    EXPECT_FLOAT_EQ(Alpha(live->m_LeftButton), VirtualButtonsPanel::kDimmedAlpha) << "until the next step";
    StepFixed();
    for (SimpleButton* b : {live->m_LeftButton, live->m_RightButton, live->m_ActionButton, live->m_RelicButton, live->m_JumpButton})
        EXPECT_FLOAT_EQ(Alpha(b), 1.0f);
}

TEST_F(VirtualButtonsTest, HidingAHeldContextButtonReleasesItsDirection)
{
    InitializeCurrent();
    PlayerInput& in = MakeService();
    BuildPanels();
    in.SetButtonsPanel(&live->Input());
    in.SetControlType(PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS);
    // The first flag is for the up button and the second for the down button, as the later call
    // with true and false shows.
    in.SetVerticalButtons(true, true);
    EXPECT_TRUE(live->m_SmallDownDirectionButton->GetObject().ActiveSelf());
    Press(live->m_SmallDownDirectionButton);
    RunFrame(0.02);
    ASSERT_TRUE(in.m_HoldingDown);
    // No frame runs between this call and the checks, so the hold must end inside the call.
    // Otherwise the hero would keep a direction whose button is gone.
    in.SetVerticalButtons(true, false);
    EXPECT_FALSE(in.m_HoldingDown) << "at once";
    EXPECT_FALSE(live->m_SmallDownDirectionButton->GetObject().ActiveSelf());
    EXPECT_FALSE(live->m_SmallDownDirectionButton->IsDownState());
    EXPECT_TRUE(live->m_SmallUpDirectionButton->GetObject().ActiveSelf());
}

namespace {
class SwipePopupTest : public inputtest::InputTest {
protected:
    stage_test::FakeStage stage;
};
} // namespace

TEST_F(SwipePopupTest, ThePopupFreezesOnlyTheInterfaceUntilClosed)
{
    InitializeCurrent();
    engine::SceneObject& root = world.CreateObject("canvas");
    root.AddComponent<engine::Canvas>();
    SwipeControlsPopup& popup = SwipeControlsPopup::Build(root);
    popup.Show();
    ASSERT_TRUE(TimeScaleBypass::IsHeld("tutorial"));
    // The assertion above comes first because at() throws when the key is missing.
    EXPECT_EQ(stage.freezes.at("tutorial").category, TimeScaleBypass::CATEGORY::UI_ONLY);
    engine::PointerEventData e{};
    popup.m_OkButton->OnPointerDown(e);
    popup.m_OkButton->OnPointerClick(e);
    RunFrame(0.02);
    EXPECT_FALSE(popup.IsShown());
    EXPECT_FALSE(TimeScaleBypass::IsHeld("tutorial"));

    // Without the freeze flag nothing is held.
    popup.m_FreezeGame = false;
    popup.Show();
    EXPECT_FALSE(TimeScaleBypass::IsHeld("tutorial"));
}

TEST_F(SwipePopupTest, TheDemonstrationFollowsItsTable)
{
    InitializeCurrent();
    engine::SceneObject& root = world.CreateObject("canvas");
    root.AddComponent<engine::Canvas>();
    SwipeControlsPopup& popup = SwipeControlsPopup::Build(root);
    popup.m_FreezeGame = false;
    popup.Show();
    auto sprite = [](const engine::Handle<engine::SceneObject>& o) {
        const auto* image = o->GetComponent<engine::UiImage>();
        return image->GetSprite() ? image->GetSprite()->name : std::string();
    };
    // Looks at the image component's enabled flag, which is separate from whether its object is
    // active. The test checks both.
    auto imageShown = [](const engine::Handle<engine::SceneObject>& o) { return o->GetComponent<engine::UiImage>()->IsEnabled(); };
    // The jump timer starts at 1 and counts before acting: its 19th step reaches 20.
    int steps = 0;
    // Takes the total since the popup was shown, not a number of further steps: stepTo(44) after
    // stepTo(19) runs 25 more.
    auto stepTo = [&](int total) {
        for (; steps < total; ++steps) popup.StepDemo();
    };
    stepTo(19);
    EXPECT_EQ(popup.m_JumpTimer, 20);
    EXPECT_TRUE(imageShown(popup.m_SwipeUp));
    EXPECT_EQ(popup.LoopStepsLeft(popup.m_SwipeUp.Get()), SwipeControlsPopup::kHandLoopSteps);
    EXPECT_EQ(sprite(popup.m_DelvarJump), popup.m_SpriteJump2);
    stepTo(44);
    EXPECT_EQ(sprite(popup.m_DelvarJump), popup.m_SpriteJump1);
    // The jump half ends here. Its timer goes to 0 and hides the swipe, and the tap timer starts
    // at 1, so the tap half is counted from step 64 with the same offset.
    stepTo(64);
    EXPECT_EQ(popup.m_JumpTimer, 0);
    EXPECT_EQ(popup.m_TapTimer, 1);
    EXPECT_FALSE(popup.m_SwipeUp->ActiveSelf());
    EXPECT_TRUE(popup.m_Tap->ActiveSelf());
    stepTo(64 + 19);
    EXPECT_EQ(popup.m_TapTimer, 20);
    EXPECT_TRUE(imageShown(popup.m_Tap));
    EXPECT_EQ(sprite(popup.m_DelvarDig), popup.m_SpriteDig1);
    stepTo(64 + 29);
    EXPECT_EQ(sprite(popup.m_DelvarDig), popup.m_SpriteDig2);
    stepTo(64 + 49);
    EXPECT_EQ(sprite(popup.m_DelvarDig), popup.m_SpriteJump1);
    // Both halves last 64 steps, so step 128 starts the cycle again with the jump timer at 1.
    stepTo(64 + 64);
    EXPECT_EQ(popup.m_JumpTimer, 1);
    EXPECT_EQ(popup.m_TapTimer, 0);
    EXPECT_FALSE(popup.m_Tap->ActiveSelf());
    EXPECT_TRUE(popup.m_SwipeUp->ActiveSelf());
}
