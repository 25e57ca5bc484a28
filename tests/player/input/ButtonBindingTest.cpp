/*
 * Checks how key and controller bindings are changed, saved, reset and read back. A change lands
 * in the live controller map and, when asked for, in the save store, from which a map can be
 * filled again; the tests compare both ends. Those that depend on the default bindings initialise
 * the save and create the input service first. Pads are virtual, and a fixed step runs after one
 * is plugged in, before its map is requested.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.hpp"

using inputtest::InputTest;
using engine::KeyCode;
using A = ButtonBinding::Action;

namespace {
// The tests compare whole vectors, so both the order and the number of the keys count.
std::vector<std::string> Keys(engine::InputPlayer& p, int action) { return ButtonBinding::GetKeyboardElementsForAction(p, action); }
const std::string kPadGuid = "03000000-5e04-0000-8e02-000010010000";
} // namespace

TEST_F(InputTest, FirstStartSavesTheKeyboardWithWasd)
{
    InitializeCurrent();
    MakeService();
    EXPECT_EQ(SaveManager::GetInt("keyboard remapped"), 1);
    EXPECT_EQ(Keys(*player, A::left), (std::vector<std::string>{"LeftArrow", "A"}));
    EXPECT_EQ(Keys(*player, A::right), (std::vector<std::string>{"RightArrow", "D"}));
    EXPECT_EQ(Keys(*player, A::up), (std::vector<std::string>{"UpArrow", "W"}));
    EXPECT_EQ(Keys(*player, A::down), (std::vector<std::string>{"DownArrow", "S"}));
    // Saved in binding order with no gaps, and read back the same.
    const int count = static_cast<int>(ButtonBinding::GetKeyboardMap(*player)->Bindings().size());
    // Entries are numbered from 1, so the last one carries the number of bindings itself and the
    // next number must be absent.
    EXPECT_TRUE(SaveManager::HasKey("remap key keycode " + std::to_string(count)));
    EXPECT_FALSE(SaveManager::HasKey("remap key keycode " + std::to_string(count + 1)));
    ButtonBinding::LoadKeyboardBinding(*player);
    // An unchanged size shows that loading does not pile the saved bindings on top of those
    // already in the map.
    EXPECT_EQ(static_cast<int>(ButtonBinding::GetKeyboardMap(*player)->Bindings().size()), count);
    EXPECT_EQ(Keys(*player, A::jump), (std::vector<std::string>{"Z", "Space"}));
}

TEST_F(InputTest, RebindingLimitsTheKeysOfAnAction)
{
    struct Case {
        bool secondInput;
        std::vector<std::string> jumpKeys;
    };
    // With secondInput false, J displaces all three keys. With true, the first key Z stays, J
    // becomes the second, and Space and K go.
    const Case cases[] = {{false, {"J"}}, {true, {"Z", "J"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondInput);
        engine::ControllerMap& keyboard = *ButtonBinding::GetKeyboardMap(*player);
        // Starting from an empty map makes the total checked below count the keys of jump alone.
        keyboard.ClearBindings();
        for (KeyCode k : {KeyCode::Z, KeyCode::SPACE, KeyCode::K}) {
            engine::InputBinding b;
            b.actionId = A::jump;
            b.keyCode = k;
            keyboard.CreateBinding(b);
        }
        ButtonBinding::RemapKeyboardInput(*player, KeyCode::J, A::jump, c.secondInput, false, false);
        EXPECT_EQ(Keys(*player, A::jump), c.jumpKeys);
        EXPECT_EQ(keyboard.Bindings().size(), c.jumpKeys.size()) << "extra keyboard bindings are deleted";
    }
}

TEST_F(InputTest, ControllerRebindingLeavesOldElementsUnbound)
{
    InitializeCurrent();
    MakeService();
    input->AddVirtualJoystick("Pad", kPadGuid);
    StepFixed();
    engine::ControllerMap* pad = ButtonBinding::GetControllerMap(*player);
    ASSERT_NE(pad, nullptr);
    const size_t before = pad->Bindings().size();
    ButtonBinding::RemapControllerInput(*player, "A", A::fire, false, false, false);
    EXPECT_EQ(ButtonBinding::GetActionForElement(*player, "A"), A::fire);
    EXPECT_EQ(ButtonBinding::GetControllerElementsForAction(*player, A::fire), std::vector<std::string>{"A"});
    // The size holds because an element that loses its action stays in the map unbound, whereas a
    // keyboard remap deletes the bindings it displaces.
    EXPECT_EQ(pad->Bindings().size(), before);
    // Asks on behalf of jump whether A is in use elsewhere, and gets its new owner, fire.
    EXPECT_EQ(ButtonBinding::AlreadyUsedControllerElement(*player, "A", A::jump), A::fire);
}

TEST_F(InputTest, ControllerBindingsSaveResetAndReload)
{
    InitializeCurrent();
    MakeService();
    input->AddVirtualJoystick("Pad", kPadGuid);
    StepFixed();
    // Has to run before the remap, because ResetController goes back to what is recorded here,
    // while A still means jump.
    ButtonBinding::StoreControllerDefaultSettings(*player);
    const std::string id = ButtonBinding::ControllerId(ButtonBinding::GetCurrentControllerGUID(*player));
    // The last argument is true here, unlike in the previous test, and the change reaches the
    // save: one entry per element, made of the id, a space and the element name, holds the
    // action's number, and a separate flag marks the controller as remapped.
    ButtonBinding::RemapControllerInput(*player, "A", A::fire, false, false, true);
    EXPECT_EQ(SaveManager::GetInt(id + " A"), A::fire);
    EXPECT_EQ(SaveManager::GetInt("controller remap " + id), 1);

    ButtonBinding::ResetController(*player);
    // The reset writes the save as well as the live map, so both agree on jump again.
    EXPECT_EQ(SaveManager::GetInt(id + " A"), A::jump);
    EXPECT_EQ(ButtonBinding::GetActionForElement(*player, "A"), A::jump);
    EXPECT_EQ(SaveManager::GetInt("controller remap " + id), 1) << "the flag keeps its state";
}

TEST_F(InputTest, DeletingAControllersKeysKeepsKeysThatOnlyShareItsFirstCharacters)
{
    InitializeCurrent();
    MakeService();
    SaveManager::SetInt("abc123 A", A::jump);
    SaveManager::SetInt("abc123 D-Pad Up", A::up);
    SaveManager::SetInt("abc1234 A", A::fire);
    SaveManager::SetInt("abc123x", 7);
    // An entry belongs to this controller only if a space follows the id. In "abc1234 A" a digit
    // stands there and in "abc123x" a letter, so both survive. The further space inside "D-Pad Up"
    // makes no difference.
    ButtonBinding::DeleteSavedControllerBinding(*player, "abc123");
    EXPECT_FALSE(SaveManager::HasKey("abc123 A"));
    EXPECT_FALSE(SaveManager::HasKey("abc123 D-Pad Up"));
    EXPECT_TRUE(SaveManager::HasKey("abc1234 A"));
    EXPECT_TRUE(SaveManager::HasKey("abc123x"));
}

TEST_F(InputTest, CorruptSavedKeysAreSkippedWithALogLine)
{
    struct Case {
        const char* keyName;
        const char* action;
        const char* logged;
    };
    // Entry 2 is the damaged one, and the expected log text names the half at fault: the keycode
    // entry for an unknown key name, the action entry for a number or word that is not accepted as
    // an action.
    const Case cases[] = {
        {"NoSuchKey", "26", "remap key keycode 2"},
        {"J", "99", "remap key action 2"},
        {"J", "5", "remap key action 2"},
        {"J", "jump", "remap key action 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyName + std::string(" ") + c.action);
        InitializeCurrent();
        SaveManager::SetString("remap key keycode 1", "Z");
        SaveManager::SetString("remap key action 1", "26");
        SaveManager::SetString("remap key keycode 2", c.keyName);
        SaveManager::SetString("remap key action 2", c.action);
        // A good entry behind the bad one shows that loading continues past it. With entry 1 it
        // makes up the two bindings expected below, and its action 27 comes back as attack.
        SaveManager::SetString("remap key keycode 3", "X");
        SaveManager::SetString("remap key action 3", "27");
        engine::LogCapture log;
        ButtonBinding::LoadKeyboardBinding(*player);
        EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, c.logged));
        const engine::ControllerMap& keyboard = *ButtonBinding::GetKeyboardMap(*player);
        EXPECT_EQ(keyboard.Bindings().size(), 2u);
        EXPECT_EQ(keyboard.FirstWithKey(KeyCode::NONE), nullptr) << "nothing bound to key 0";
        EXPECT_EQ(ButtonBinding::GetKeyboardElementsForAction(*player, A::L), std::vector<std::string>{});
        EXPECT_EQ(Keys(*player, A::attack), std::vector<std::string>{"X"});
        // Each case writes its entries by hand, so the store is emptied before the next pass
        // initialises it again.
        savetest::ResetAll();
    }
}

TEST_F(InputTest, ResetKeyboardRestoresTheRecordedDefaults)
{
    InitializeCurrent();
    MakeService();   // records the defaults, then adds WASD
    // With secondInput false, J displaces both Z and Space, so the reset has to bring back two
    // keys and not just rename one.
    ButtonBinding::RemapKeyboardInput(*player, KeyCode::J, A::jump, false, false, true);
    EXPECT_EQ(Keys(*player, A::jump), std::vector<std::string>{"J"});
    ButtonBinding::ResetKeyboard(*player);
    EXPECT_EQ(Keys(*player, A::jump), (std::vector<std::string>{"Z", "Space"}));
    EXPECT_EQ(Keys(*player, A::left), std::vector<std::string>{"LeftArrow"}) << "no movement keys added";
}

TEST_F(InputTest, ControllerIdsDifferByVendorAndProduct)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // The second row differs only in the fourth group and must give another id. The third differs
    // only in the first group and must give the same one, so that group has no part in the id.
    const Case cases[] = {
        // Same bus and checksum, different vendor or product.
        {"03000000-5e04-0000-8e02-000010010000", "03000000-4c05-0000-c405-000011010000", false},
        {"03000000-5e04-0000-8e02-000010010000", "03000000-5e04-0000-ea02-000010010000", false},
        // Same vendor and product over another bus.
        {"03000000-5e04-0000-8e02-000010010000", "05000000-5e04-0000-8e02-000010010000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        const std::string a = ButtonBinding::ControllerId(c.a);
        // The id is the prefix of the controller's save entries; a GUID of 36 characters is
        // shortened to 6.
        EXPECT_EQ(a.size(), 6u);
        EXPECT_EQ(a == ButtonBinding::ControllerId(c.b), c.same);
    }
    // Text that is not a GUID comes back unchanged.
    EXPECT_EQ(ButtonBinding::ControllerId("xinput"), "xinput");
}
