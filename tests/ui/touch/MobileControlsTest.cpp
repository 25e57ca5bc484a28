// The touch controls pop-up (choosing swipes or buttons, the hand-over to a controller) and the
// tutorial prompt that slides in when the hero hesitates at a tutorial spot.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "player/input/InputTestSupport.hpp"
#include "save/SaveManager.hpp"
#include "ui/touch/MobileControlsPopup.hpp"
#include "ui/touch/MobileTutorialPrompt.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/SimpleButton.hpp"

using MobileControlsCT = PlayerInput::CONTROL_TYPE;

namespace {
// Tests the pop-up on a bare canvas, with a separate OptionsMenu as the menu it locks while open.
// The options callback only counts its calls.
class MobileControlsTest : public inputtest::InputTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        service = &MakeService();
        root = &world.CreateObject("canvas");
        root->AddComponent<engine::Canvas>();
        popup = &MobileControlsPopup::Build(*root);
        popup->m_OpenOptions = [this] { ++optionsOpened; };
        list = &world.CreateObject("Options").AddComponent<OptionsMenu>();
    }
    // Sends a press and a click without a pointer-up, and calls the button directly, so no hit
    // test or event system is involved.
    static void Click(SimpleButton* b)
    {
        engine::PointerEventData e{};
        b->OnPointerDown(e);
        b->OnPointerClick(e);
    }
    // Wants the title colours and the objects of both sides to agree. A half-switched pop-up fails
    // this and SwipeSideChosen alike, so neither is the plain opposite of the other and the tests
    // check both. Only the first object of each side is looked at, so neither list may be empty.
    bool ButtonsSideChosen() const
    {
        return popup->m_MobileButtons->GetColor() == MobileControlsPopup::kChosenTitle &&
               popup->m_MobileSwipe->GetColor() == MobileControlsPopup::kGrey && popup->m_ButtonsObjects.front()->ActiveSelf() &&
               !popup->m_SwipeObjects.front()->ActiveSelf();
    }
    bool SwipeSideChosen() const
    {
        return popup->m_MobileSwipe->GetColor() == MobileControlsPopup::kChosenTitle &&
               popup->m_MobileButtons->GetColor() == MobileControlsPopup::kGrey && popup->m_SwipeObjects.front()->ActiveSelf() &&
               !popup->m_ButtonsObjects.front()->ActiveSelf();
    }

    PlayerInput* service = nullptr;
    engine::SceneObject* root = nullptr;
    MobileControlsPopup* popup = nullptr;
    OptionsMenu* list = nullptr;
    int optionsOpened = 0;
};

// The prompt asks m_TutorialSource for the current tutorial, so a test steers it by changing the
// tutorial member between steps. An empty optional means there is no tutorial level; activate set
// to false means the level has one but the spot does not ask for the prompt.
class MobileTutorialPromptTest : public inputtest::InputTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        service = &MakeService();
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        prompt = &MobileTutorialPrompt::Build(root);
        prompt->m_TutorialSource = [this] { return tutorial; };
        prompt->GetObject().SetActive(true);
    }
    float X() const { return engine::RectOf(*prompt->m_Background).AnchoredPosition().x; }
    bool Shown() const { return prompt->m_Background->ActiveSelf(); }

    PlayerInput* service = nullptr;
    MobileTutorialPrompt* prompt = nullptr;
    std::optional<MobileTutorialPrompt::Tutorial> tutorial = MobileTutorialPrompt::Tutorial{TutorialPromptObject::TYPE::DIG, true};
};
} // namespace

TEST_F(MobileControlsTest, ChoosingAControlSchemeStoresItOnlyWhereItChanges)
{
    struct Case {
        const char* name;
        MobileControlsCT scheme;
        int stored;   // -1: none
        MobileControlsCT choice;
        MobileControlsCT schemeAfter;
        int storedAfter;
        bool buttonsShown;
    };
    // Stored 1 stands for buttons and 0 for swipes. A touch player's choice changes the scheme and
    // the stored value together. On keys only the stored value changes: "keys store swipes" goes
    // from 1 to 0 while the scheme stays KEYS. Choosing KEYS is neither side, so the stored 1 and
    // the buttons side remain.
    const Case cases[] = {
        {"buttons while using them", MobileControlsCT::VIRTUAL_BUTTONS, 1, MobileControlsCT::VIRTUAL_BUTTONS, MobileControlsCT::VIRTUAL_BUTTONS, 1, true},
        {"swipes to buttons", MobileControlsCT::SWIPE_MULTIPLE, 0, MobileControlsCT::VIRTUAL_BUTTONS, MobileControlsCT::VIRTUAL_BUTTONS, 1, true},
        {"buttons to swipes", MobileControlsCT::VIRTUAL_BUTTONS, 1, MobileControlsCT::SWIPE_MULTIPLE, MobileControlsCT::SWIPE_MULTIPLE, 0, false},
        {"keys store buttons", MobileControlsCT::KEYS, -1, MobileControlsCT::VIRTUAL_BUTTONS, MobileControlsCT::KEYS, 1, true},
        {"keys store swipes", MobileControlsCT::KEYS, 1, MobileControlsCT::SWIPE_MULTIPLE, MobileControlsCT::KEYS, 0, false},
        {"keys, another choice", MobileControlsCT::KEYS, 1, MobileControlsCT::KEYS, MobileControlsCT::KEYS, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->SetControlType(c.scheme);
        if (c.stored < 0) SaveManager::DeleteKey(MobileControlsPopup::kControlsKey);
        else SaveManager::SetInt(MobileControlsPopup::kControlsKey, c.stored);
        popup->Open(list);
        popup->SetMobileControls(c.choice);
        EXPECT_EQ(service->ControlType(), c.schemeAfter);
        // The default of -1 keeps a missing key apart from a stored 0.
        EXPECT_EQ(SaveManager::GetInt(MobileControlsPopup::kControlsKey, -1), c.storedAfter);
        EXPECT_EQ(ButtonsSideChosen(), c.buttonsShown);
        EXPECT_EQ(SwipeSideChosen(), !c.buttonsShown);
        popup->Close();
    }
    // Keys with "controls" missing and nothing chosen: the swipe side (stored 0 reads as swipes).
    service->SetControlType(MobileControlsCT::KEYS);
    SaveManager::DeleteKey(MobileControlsPopup::kControlsKey);
    popup->Open(list);
    EXPECT_TRUE(SwipeSideChosen());
}

TEST_F(MobileControlsTest, ThePopupHoldsItsMenuUntilContinueAndHandsOverToAController)
{
    service->SetControlType(MobileControlsCT::SWIPE_MULTIPLE);
    popup->Open(list);
    EXPECT_TRUE(list->Locked());
    RunFrame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(popup->m_DarkBackground->GetColor().a, MobileControlsPopup::kDarkAlpha);
    // Choosing a side applies the scheme at once but leaves the pop-up open; only Continue closes
    // it and unlocks the menu.
    Click(popup->m_SelectButtonsButton.Get());
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(service->ControlType(), MobileControlsCT::VIRTUAL_BUTTONS);
    EXPECT_TRUE(popup->GetObject().ActiveSelf());
    Click(popup->m_ContinueButton.Get());
    RunFrame(1.0 / 60.0);
    EXPECT_FALSE(popup->GetObject().ActiveSelf());
    EXPECT_FALSE(list->Locked());
    // Closing with Continue returns to the same menu, so the options callback must not have run.
    EXPECT_EQ(optionsOpened, 0);

    popup->Open(list);
    // The flag is set directly, without a real controller, after the pop-up is already open. It
    // has to notice the change in its own frame, open the options and close itself.
    service->m_ControllerIsPluggedIn = true;
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(optionsOpened, 1) << "a controller player goes to the options tab at once";
    EXPECT_FALSE(popup->GetObject().ActiveSelf());
    service->m_ControllerIsPluggedIn = false;
}

TEST_F(MobileTutorialPromptTest, ThePromptSlidesInAfter150IdleStepsAndNotWhenTheHeroActs)
{
    // Acting within the idle time keeps the prompt away.
    StepFixed(100);
    // 200 steps pass in all, more than the 150 needed, so the prompt stays away only because the
    // action starts the count again.
    prompt->OnAction();
    StepFixed(100);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(prompt->SlidingIn());

    // Sets the count back to zero so that the next 150 steps are measured exactly.
    prompt->OnAction();
    StepFixed(150);
    EXPECT_FALSE(prompt->SlidingIn()) << "150 idle steps are not yet more than 150";
    StepFixed(1);
    EXPECT_TRUE(prompt->SlidingIn());
    EXPECT_TRUE(Shown());
    std::vector<float> xs;
    // From -185 it takes 16 steps to reach 4 and three more to reach 0, so 22 steps leave room for
    // the five values compared below.
    for (int i = 0; i < 22; ++i) {
        StepFixed(1);
        xs.push_back(X());
    }
    // 12 a step from -185 up to 4, then 2, 1 and 0, and it stays.
    const std::vector<float> settle = {4.0f, 2.0f, 1.0f, 0.0f, 0.0f};
    const auto at = std::find(xs.begin(), xs.end(), 4.0f);
    ASSERT_NE(at, xs.end());
    EXPECT_EQ(std::vector<float>(at, at + 5), settle);
    // The step into 4 is left out because it is shorter: 15 steps of 12 lead from -185 to -5, the
    // next would give 7, and the prompt stops at 4 instead.
    for (auto it = xs.begin() + 1; it < at; ++it) EXPECT_FLOAT_EQ(*it - *(it - 1), 12.0f) << "it moves in steps of 12";
    // The value before 4 must be above -8, less than one full step away, so the prompt did not
    // jump there early.
    EXPECT_GT(*(at - 1), 4.0f - 12.0f);

    // The spot no longer asks for it: after more than 60 steps it slides out, 12 a step, and hides.
    tutorial->activate = false;
    StepFixed(60);
    EXPECT_FALSE(prompt->SlidingOut());
    StepFixed(1);
    EXPECT_TRUE(prompt->SlidingOut());
    EXPECT_FALSE(prompt->SlidingIn());
    // 20 steps of 12 cover 240 units, more than the 185 the prompt came in by, so it is surely out
    // by then.
    StepFixed(20);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(prompt->GetObject().ActiveSelf()) << "still in a tutorial level";

    // Leaving the tutorial levels: the hidden prompt switches itself off.
    tutorial.reset();
    StepFixed(1);
    EXPECT_FALSE(prompt->GetObject().ActiveSelf());
}

TEST_F(MobileTutorialPromptTest, TheContentFollowsTheSchemeAndCentresTheKeySymbols)
{
    using T = TutorialPromptObject::TYPE;
    service->SetControlType(MobileControlsCT::KEYS);
    prompt->UpdateTutorial(T::DIG);
    engine::SceneObject& action = prompt->m_ActionSymbol->GetObject();
    engine::SceneObject& direction = prompt->m_DirectionSymbol->GetObject();
    EXPECT_TRUE(prompt->m_ButtonBox->ActiveSelf());
    EXPECT_FALSE(prompt->m_TouchScreenBox->ActiveSelf());
    ASSERT_TRUE(action.ActiveSelf());
    ASSERT_TRUE(direction.ActiveSelf());
    const float aw = engine::RectOf(action).SizeDelta().x;
    const float dw = engine::RectOf(direction).SizeDelta().x;
    const float ax = engine::RectOf(action).AnchoredPosition().x;
    const float dx = engine::RectOf(direction).AnchoredPosition().x;
    // A symbol's x is its right edge, so its left edge is x minus its width. With an attack symbol
    // 20 wide and a down symbol 16 wide, attack sits at 20 and down at 20 - 4 - 20 = -4.
    EXPECT_FLOAT_EQ(dx, ax - 4.0f - aw) << "down sits 4 units left of attack";
    // The right edge of the pair and its left edge must cancel out. In the same example they are
    // 20 and -4 - 16 = -20.
    EXPECT_FLOAT_EQ(ax + (dx - dw), 0.0f) << "the pair is centred on the box";

    prompt->UpdateTutorial(T::JUMP);
    EXPECT_FALSE(direction.ActiveSelf());
    // A single symbol is centred the same way: 20 wide, it sits at 10 with its left edge at -10.
    EXPECT_FLOAT_EQ(engine::RectOf(action).AnchoredPosition().x + (engine::RectOf(action).AnchoredPosition().x - aw), 0.0f);

    struct Case {
        MobileControlsCT scheme;
        T type;
        bool tap, swipeUp;
    };
    prompt->m_Background->SetActive(true);
    // With swipes, digging is shown as a tap and jumping as a swipe up. With on-screen buttons the
    // touch box stays but neither gesture shows, and in all three cases the key symbols of the
    // earlier checks must be gone.
    for (const Case c : {Case{MobileControlsCT::SWIPE_MULTIPLE, T::DIG, true, false}, Case{MobileControlsCT::SWIPE_MULTIPLE, T::JUMP, false, true},
                         Case{MobileControlsCT::VIRTUAL_BUTTONS, T::DIG, false, false}}) {
        service->SetControlType(c.scheme);
        prompt->UpdateTutorial(c.type);
        EXPECT_TRUE(prompt->m_TouchScreenBox->ActiveSelf());
        EXPECT_FALSE(prompt->m_ButtonBox->ActiveSelf());
        EXPECT_FALSE(action.ActiveSelf());
        EXPECT_EQ(prompt->m_Tap->ActiveSelf(), c.tap);
        EXPECT_EQ(prompt->m_SwipeUp->ActiveSelf(), c.swipeUp);
    }
}
