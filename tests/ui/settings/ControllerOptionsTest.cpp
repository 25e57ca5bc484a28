// The controls pages: remapping one action or all of them on the keyboard (saving rules, a cancelled
// pass giving the old keys back, conflicts flashing), the gamepad switch and the confirm swap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loc/Localization.hpp"
#include "engine/ui/TextLabel.hpp"
#include "player/input/InputTestSupport.hpp"
#include "save/SaveManager.hpp"
#include "ui/settings/ControllerOptions.hpp"
#include "ui/settings/SettingsPages.hpp"
#include "ui/widgets/OptionsMenu.hpp"

using engine::KeyCode;
using ControllerOptionsA = ButtonBinding::Action;

namespace {
// At 0.05 s a frame, the frame counts in these tests turn into times: 3 frames are 0.15 s, 5 are
// 0.25 s and 7 are 0.35 s. Changing this value moves every timing check below.
constexpr double kControllerOptionsFrame = 0.05;

// Builds the controls page and its remap page on a real input service, then drives both through
// simulated keys and direct calls. The tests read results from three places: the live bindings
// through Keys, the stored ones through SavedKeys, and the page's own fields.
class ControllerOptionsTest : public inputtest::InputTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        service = &MakeService();
        binding = &service->GetObject().AddComponent<ButtonBinding>();
        controls = &SettingsPages::BuildControls(world.CreateObject("Pages"), [this] { ++pageBacks; });
        // The remap page is reached through the controls page, and its player and binding are set
        // by hand here, before a test opens it.
        remap = &SettingsPages::RemapPageOf(*controls);
        remap->m_Player = player;
        remap->m_Binding = binding;
    }
    void Frame() { RunFrame(kControllerOptionsFrame); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Press and release each get their own frame, so a tap takes two frames, 0.1 s, and the key is
    // up again when it returns.
    void Tap(KeyCode key)
    {
        input->PressKey(key);
        Frame();
        input->ReleaseKey(key);
        Frame();
    }
    // Binds one key to the row being polled and lets the second-key window run out.
    void Bind(KeyCode key)
    {
        // The tap and the wait add up to seven frames, 0.35 s. A test that has to look at the page
        // before the second-key window closes calls Tap instead.
        Tap(key);
        Frames(5);
    }
    // Reads the bindings in force on the player, which can differ from what SavedKeys finds while
    // a pass is unfinished.
    std::vector<std::string> Keys(int action) const { return ButtonBinding::GetKeyboardElementsForAction(*player, action); }
    // Walks the numbered save entries from 1 and stops at the first missing number, so entries
    // after a gap are not seen. Each pair becomes one string, such as "G=" followed by the
    // action's number, which lets two states be compared as plain lists.
    static std::vector<std::string> SavedKeys()
    {
        std::vector<std::string> saved;
        for (int i = 1; SaveManager::HasKey("remap key keycode " + std::to_string(i)); ++i) {
            saved.push_back(SaveManager::GetString("remap key keycode " + std::to_string(i)) + "=" +
                            SaveManager::GetString("remap key action " + std::to_string(i)));
        }
        return saved;
    }
    // The row is an index into the page's option list, not an action number: row 3 is jump and row
    // 4 is attack. The row must exist and have a "Label" child, as nothing here checks for null.
    engine::TextLabel& FirstText(int row) const
    {
        return *remap->m_OptionsMenu->options[static_cast<size_t>(row)].rect->FindChild("Label")->GetComponent<engine::TextLabel>();
    }

    PlayerInput* service = nullptr;
    ButtonBinding* binding = nullptr;
    ControlOptions* controls = nullptr;
    ControllerOptions* remap = nullptr;
    int pageBacks = 0;
};
} // namespace

TEST_F(ControllerOptionsTest, RemapAllCancelledAtTheThirdActionGivesBackEveryBinding)
{
    struct Case {
        const char* name;
        bool savedBefore;
    };
    // Both cases run on the same page object, so the loop body has to end with the page closed and
    // its edit state back at rest.
    for (const Case c : {Case{"saved bindings", true}, Case{"nothing saved yet", false}}) {
        SCOPED_TRACE(c.name);
        ButtonBinding::RestoreKeyboardBinding(*player);
        // Only the remapped flag is removed. The saved pairs are read after this, so the later
        // comparison holds whatever entries are still stored.
        if (!c.savedBefore) SaveManager::DeleteKey(ButtonBinding::kKeyboardRemappedKey);
        const std::vector<std::string> jump = Keys(ControllerOptionsA::jump);
        const std::vector<std::string> attack = Keys(ControllerOptionsA::attack);
        const std::vector<std::string> fire = Keys(ControllerOptionsA::fire);
        const std::vector<std::string> saved = SavedKeys();
        // With no keys on jump to begin with, getting the old keys back would prove nothing.
        ASSERT_FALSE(jump.empty());

        remap->Open(0);
        EXPECT_TRUE(ControllerOptions::IsOpen);
        remap->EditAll();
        EXPECT_EQ(remap->Mode(), ControllerOptions::EDIT_MODE::EDITING_ALL);
        EXPECT_TRUE(ControllerOptions::Polling());
        EXPECT_TRUE(remap->m_OptionsMenu->Locked());
        Frame();
        // J replaces the whole list of jump's keys instead of joining it, which is why the next
        // check expects exactly one entry. The pass then moves from row 3 to row 4 by itself.
        Bind(KeyCode::J);
        EXPECT_EQ(Keys(ControllerOptionsA::jump), std::vector<std::string>{"J"});
        EXPECT_EQ(remap->m_ActivatedAction, 4) << "the pass goes on to the next action";
        EXPECT_EQ(remap->m_OptionsMenu->SelectionIndex(), 4);
        EXPECT_EQ(SavedKeys(), saved) << "nothing is saved before the last action";
        // K goes to attack and leaves row 5 waiting, so the Escape below arrives with two actions
        // changed and the third still open.
        Bind(KeyCode::K);
        EXPECT_EQ(remap->m_ActivatedAction, 5);
        Tap(KeyCode::ESCAPE);

        // Jump and attack were really changed and must be undone, while fire was never reached and
        // must not be disturbed by the undo.
        EXPECT_EQ(Keys(ControllerOptionsA::jump), jump);
        EXPECT_EQ(Keys(ControllerOptionsA::attack), attack);
        EXPECT_EQ(Keys(ControllerOptionsA::fire), fire);
        EXPECT_EQ(SavedKeys(), saved);
        EXPECT_EQ(remap->Mode(), ControllerOptions::EDIT_MODE::EDITING_SINGLE);
        EXPECT_FALSE(ControllerOptions::EDITING_ALL_LOCKED);
        // An activated action of -1 means that no row is waiting for a key.
        EXPECT_EQ(remap->m_ActivatedAction, -1);
        EXPECT_EQ(remap->m_OptionsMenu->SelectionIndex(), 0);
        EXPECT_FALSE(remap->m_OptionsMenu->Locked());
        EXPECT_FALSE(remap->m_OptionsMenu->MoveLocked());
        EXPECT_FALSE(ControllerOptions::Polling());
        // The cancelling key has already been released, and these extra frames would show a page
        // that closes late because of it.
        Frames(2);
        EXPECT_TRUE(remap->GetObject().ActiveSelf()) << "the Escape that cancels does not also leave the page";
        // Deactivating the object is what closes the page and clears the static IsOpen, so the
        // second case starts from a closed page.
        remap->GetObject().SetActive(false);
        EXPECT_FALSE(ControllerOptions::IsOpen);
    }
}

TEST_F(ControllerOptionsTest, OneRemapSavesAtOnceAndAFullPassOnlyAfterItsLastAction)
{
    remap->Open(0);
    remap->EditSingle();
    EXPECT_EQ(remap->m_OptionsMenu->SelectionIndex(), ControllerOptions::kFirstActionRow);
    // The argument is a row, while the saved entry checked below holds the action's own number.
    remap->ActivateAction(4);   // attack
    Frame();
    // Tap is used here and not Bind, so the save is looked for only 0.1 s after the press, while
    // the row may still take a second key.
    Tap(KeyCode::G);
    bool gSaved = false;
    for (const std::string& s : SavedKeys()) gSaved |= s == "G=" + std::to_string(ControllerOptionsA::attack);
    EXPECT_TRUE(gSaved) << "a single remap is saved as soon as the key is taken";
    // Once the second-key window has run out, the row lets go of the capture and the list can be
    // moved through again.
    Frames(5);
    EXPECT_EQ(remap->m_ActivatedAction, -1);
    EXPECT_FALSE(remap->m_OptionsMenu->MoveLocked());

    remap->EditAll();
    Frame();
    // jump, attack, relic, left, right, up, down, and the pause key the page lists last.
    const KeyCode keys[] = {KeyCode::J, KeyCode::K, KeyCode::L, KeyCode::N, KeyCode::O, KeyCode::H, KeyCode::I, KeyCode::U};
    // This snapshot already holds the G pair from the single remap. Comparing against it shows
    // that the pass writes nothing early, even when there are saved keys it could overwrite.
    const std::vector<std::string> before = SavedKeys();
    for (size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(i);
        // Keys and rows advance together from the first action row: index 0 is J on row 3 and
        // index 7 is U on row 10. A new action row on the page needs another key in the array, or
        // the pass will not finish.
        EXPECT_EQ(remap->m_ActivatedAction, ControllerOptions::kFirstActionRow + static_cast<int>(i));
        if (i + 1 < std::size(keys)) {
            Bind(keys[i]);
            EXPECT_EQ(SavedKeys(), before);
        } else {
            // The last key is bound without the unchanged check, because taking it ends the pass
            // and writes the save.
            Bind(keys[i]);
        }
    }
    EXPECT_EQ(remap->Mode(), ControllerOptions::EDIT_MODE::EDITING_SINGLE);
    EXPECT_EQ(remap->m_OptionsMenu->SelectionIndex(), 0);
    EXPECT_NE(SavedKeys(), before);
    EXPECT_EQ(Keys(ControllerOptionsA::jump), std::vector<std::string>{"J"});
    EXPECT_EQ(Keys(ControllerOptionsA::down), (std::vector<std::string>{"I", "S"})) << "saving adds back the missing WASD keys";

    // Defaults put the recorded keys back and save them.
    remap->SetToDefault();
    EXPECT_EQ(Keys(ControllerOptionsA::jump), (std::vector<std::string>{"Z", "Space"}));
}

TEST_F(ControllerOptionsTest, ATakenKeyFlashesItsOwnerRedAndClosingThePageEndsTheCapture)
{
    remap->Open(0);
    Frame();
    remap->ActivateAction(3);   // jump
    // The row takes its highlight color in the call itself, with no frame in between.
    EXPECT_TRUE(FirstText(3).GetColor() == remap->m_SelectedColor);
    Frame();
    // The flash runs on frame time. This tap leaves it 0.1 s in, at the darker red of 0.7; three
    // more frames bring full red, and another three bring the label back to white.
    Tap(KeyCode::X);   // attack's
    EXPECT_TRUE(ControllerOptions::Polling()) << "the taken key is refused and polling goes on";
    const engine::TextLabel& attack = FirstText(4);
    EXPECT_FLOAT_EQ(attack.GetColor().r, 0.7f);
    Frames(3);   // past 0.15 s
    EXPECT_FLOAT_EQ(attack.GetColor().r, 1.0f);
    EXPECT_FLOAT_EQ(attack.GetColor().g, 0.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(attack.GetColor().g, 1.0f);

    const std::vector<std::string> jump = Keys(ControllerOptionsA::jump);
    // The page is closed while jump still waits for a key, so closing has to stop the polling and
    // reset the row's color as well as hide the page.
    remap->GetObject().SetActive(false);
    EXPECT_FALSE(ButtonBinding::Polling());
    EXPECT_FALSE(ControllerOptions::IsOpen);
    EXPECT_TRUE(FirstText(3).GetColor() == engine::Color(1.0f, 1.0f, 1.0f, 1.0f)) << "the row is reset";
    // Had the capture survived the closing, this key would end up on jump.
    Tap(KeyCode::J);
    EXPECT_EQ(Keys(ControllerOptionsA::jump), jump);
}

TEST_F(ControllerOptionsTest, TheSwapIgnoresMenuInputForAThirdOfASecondAndTheGamepadRowNeedsAPad)
{
    OptionsMenu& list = *controls->m_OptionsMenu;
    controls->GetObject().SetActive(true);
    Frame();
    // The flag is read first, so the checks below hold whichever way round the confirm button
    // starts.
    const bool selectIsJump = service->SelectIsJump();
    controls->SwitchConfirmCancelInput();
    EXPECT_TRUE(list.Locked());
    EXPECT_EQ(service->SelectIsJump(), !selectIsJump);
    // The stored number is the new state, not the old one: if select was jump before the swap, 0
    // is saved.
    EXPECT_EQ(SaveManager::GetInt(PlayerInput::kSelectIsJumpKey), selectIsJump ? 0 : 1);
    // Five frames make 0.25 s, still inside the third of a second. The two after them make 0.35 s,
    // just past 0.333 s, so the pair of checks closes in on the moment the lock ends.
    Frames(5);   // 0.25 s
    EXPECT_TRUE(list.Locked());
    Frames(2);   // 0.35 s
    EXPECT_FALSE(list.Locked());

    // No controller: the gamepad row does nothing.
    controls->ChangeControlType();
    // The setting stays enabled although the label reads disabled, because the label needs both an
    // enabled setting and a plugged-in pad.
    EXPECT_TRUE(service->ControllerEnabled());
    EXPECT_FALSE(SaveManager::HasKey(PlayerInput::kControllerEnabledKey));
    EXPECT_EQ(controls->m_ControllerEnabledTxt->GetText(), engine::Localization::Translate(ControlOptions::kDisabledTerm));

    // Plugged in and enabled, the label says enabled; the row turns it off and saves that.
    service->m_ControllerIsPluggedIn = true;
    // The plugged-in flag is set directly, with no event sent, so the page learns of the pad only
    // by looking at it during a frame.
    Frame();
    EXPECT_EQ(controls->m_ControlType, NavigationInfo::CONTROL_TYPE::CONTROLLER);
    EXPECT_EQ(controls->m_ControllerEnabledTxt->GetText(), engine::Localization::Translate(ControlOptions::kEnabledTerm));
    controls->ChangeControlType();
    EXPECT_FALSE(service->ControllerEnabled());
    // The default of 1 makes a missing entry fail this check, so the 0 has to have been stored.
    EXPECT_EQ(SaveManager::GetInt(PlayerInput::kControllerEnabledKey, 1), 0);
    EXPECT_EQ(controls->m_ControllerEnabledTxt->GetText(), engine::Localization::Translate(ControlOptions::kDisabledTerm));
    // The label changes within the call, but the page's control type follows on the next frame.
    Frame();
    EXPECT_EQ(controls->m_ControlType, NavigationInfo::CONTROL_TYPE::KEYBOARD) << "a disabled pad does not switch the page";
    service->m_ControllerIsPluggedIn = false;
}

TEST_F(ControllerOptionsTest, TheRemapRowsOpenTheirDeviceAndBackReturnsToTheControlsPage)
{
    controls->GetObject().SetActive(true);
    // Row 2 opens the keyboard's page and row 3 the gamepad's. Both lead to the same remap object,
    // so the second turn also shows that nothing of the keyboard state stays behind.
    for (const auto& [row, controller] : {std::pair{2, false}, std::pair{3, true}}) {
        SCOPED_TRACE(row);
        controls->m_OptionsMenu->options[static_cast<size_t>(row)].activateEvent();
        EXPECT_FALSE(controls->GetObject().ActiveSelf());
        EXPECT_TRUE(remap->GetObject().ActiveSelf());
        EXPECT_EQ(remap->controllerImage->ActiveSelf(), controller);
        // The navigation hints are forced to the device being remapped. Row 3 gives the gamepad's
        // hints here even though no pad is plugged in.
        EXPECT_EQ(remap->m_NavInfo->ForcedControlType,
                  controller ? NavigationInfo::CONTROL_TYPE::CONTROLLER : NavigationInfo::CONTROL_TYPE::KEYBOARD);
        remap->m_OptionsMenu->backEvent();
        EXPECT_FALSE(remap->GetObject().ActiveSelf());
        EXPECT_TRUE(controls->GetObject().ActiveSelf());
    }
    EXPECT_EQ(ControllerOptions::GetChildByName(*remap->m_OptionsMenu->options[3].rect, "input 2")->Name(), "input 2");
    // A name that is not found gives null, so callers have to check the result before using it.
    EXPECT_EQ(ControllerOptions::GetChildByName(*remap->m_OptionsMenu->options[3].rect, "missing"), nullptr);
}

TEST_F(ControllerOptionsTest, AGamepadRemapAllCancelledLeavesTheSavedButtonsAsTheyWere)
{
    using E = engine::GamepadElement;
    const int pad = input->AddVirtualJoystick("Pad", "03000000-5e04-0000-8e02-000010010000");
    Frame();
    service->m_ControllerIsPluggedIn = true;
    // This has to come after the virtual pad exists and before the buttons are read below, since
    // those defaults are what the cancelled pass must give back.
    service->OnControllerPluggedIn();   // records the defaults and saves them for this pad
    auto buttons = [this](int action) { return ButtonBinding::GetControllerElementsForAction(*player, action); };
    // Holds the button for one frame, then waits six with it released: 0.35 s in all, the same
    // time that Bind takes.
    auto tapPad = [&](E element) {
        input->SetJoystickButton(pad, static_cast<int>(element), true);
        Frame();
        input->SetJoystickButton(pad, static_cast<int>(element), false);
        Frames(6);
    };
    const std::vector<std::string> jump = buttons(ControllerOptionsA::jump);
    const std::vector<std::string> attack = buttons(ControllerOptionsA::attack);
    ASSERT_FALSE(jump.empty());
    // Open takes 1 for the gamepad, where the keyboard tests pass 0.
    remap->Open(1);
    Frame();
    remap->EditAll();
    // Each pad press comes 0.4 s after its action becomes the active one, well clear of the step
    // before it.
    Frames(8);
    tapPad(E::ACTION_RIGHT);
    // Elements are pressed by position but listed by the name this pad gives them, so the right
    // action button reads as "B".
    EXPECT_EQ(buttons(ControllerOptionsA::jump), std::vector<std::string>{"B"});
    EXPECT_EQ(remap->m_ActivatedAction, 4);
    Frames(8);
    tapPad(E::ACTION_BOTTOM);
    EXPECT_EQ(remap->m_ActivatedAction, 5);
    Frames(8);
    // A gamepad pass is cancelled from the keyboard as well, so Escape has to be watched while pad
    // buttons are being polled.
    Tap(KeyCode::ESCAPE);
    EXPECT_EQ(remap->Mode(), ControllerOptions::EDIT_MODE::EDITING_SINGLE);
    EXPECT_EQ(buttons(ControllerOptionsA::jump), jump);
    EXPECT_EQ(buttons(ControllerOptionsA::attack), attack);
    service->m_ControllerIsPluggedIn = false;
}
