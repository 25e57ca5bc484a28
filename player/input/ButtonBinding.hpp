#pragma once
// The player's key and controller-button bindings: rebinding with a limit per action, storage in the
// save store (per key, and per controller type), reloading and resetting to the recorded defaults.
// The bindings live in the maps of the library player "Player0"; the operations are static.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/input/ControllerMap.hpp"
#include "engine/input/KeyCode.hpp"

namespace engine {
class InputPlayer;
}

class ButtonBinding : public engine::Component {
public:
    // Action ids, stored in saves: the values (gaps included) never change.
    struct Action {
        static constexpr int L = 0, ZL = 1, LSL = 2, LSR = 3, minus = 4, stickLeftHoriz = 9, stickLeftVert = 10,
                             R = 12, ZR = 13, RSL = 14, RSR = 15, plus = 16, stickRightHoriz = 21,
                             stickRightVert = 22, capture = 24, jump = 26, attack = 27, fire = 28, left = 30,
                             right = 31, up = 32, down = 33;
    };

    static constexpr std::string_view kKeyboardRemappedKey = "keyboard remapped";
    static constexpr std::string_view kKeyCodeKey = "remap key keycode ";
    static constexpr std::string_view kKeyActionKey = "remap key action ";
    static constexpr std::string_view kControllerRemapKey = "controller remap ";
    static constexpr std::string_view kControllerDefaultKey = "remap controller: ";

    static const std::vector<std::string>& KeysToExclude();
    static const std::vector<std::string>& ButtonActionsToExclude();
    static const std::vector<std::string>& ActionsUsed();
    static const std::vector<std::string>& actions();

    static inline std::map<std::string, std::string> KeyboardDefaultKeycodes;
    static inline std::map<std::string, int> KeyboardDefaultActions;
    // In recording order (the maps above sort "10" before "2").
    static inline std::vector<std::string> KeyboardDefaultOrder;
    static inline std::vector<std::pair<std::string, int>> ControllerDefaultSettings;
    static inline std::optional<engine::ControllerMap> ControllerMap_save;

    // Maps and controllers.
    static engine::ControllerMap* GetKeyboardMap(engine::InputPlayer& player);
    static engine::ControllerMap* GetControllerMap(engine::InputPlayer& player);
    static engine::ControllerMap* GetValidController(engine::InputPlayer& player);
    static std::string GetCurrentControllerGUID(engine::InputPlayer& player);
    // The 6-character id of saved controller keys; it differs by vendor and product.
    static std::string ControllerId(std::string_view guidText);
    static void SetJoystickEnabled(engine::InputPlayer& player, bool enabled);

    // Actions.
    static int GetActionByName(std::string_view name);
    static std::string GetActionName(int action);
    static std::string GetConstName(int code);
    static bool IsKnownAction(int action);
    static int GetActionForElement(engine::InputPlayer& player, std::string_view element);
    static std::vector<std::string> GetKeyboardElementsForAction(engine::InputPlayer& player, int actionId);
    static std::vector<std::string> GetControllerElementsForAction(engine::InputPlayer& player, int actionId);

    // Rebinding.
    static bool IsFirstKeyboardElementForAction(engine::InputPlayer& player, engine::KeyCode key, int& actionId);
    static bool IsFirstControllerElementForAction(engine::InputPlayer& player, std::string_view element, int& actionId);
    static int AlreadyUsedKeyboardElement(engine::InputPlayer& player, engine::KeyCode key, int ignoredActionId);
    static int AlreadyUsedControllerElement(engine::InputPlayer& player, std::string_view element, int actionId);
    static void RemapKeyboardInput(engine::InputPlayer& player, engine::KeyCode key, int remapActionId,
                                   bool secondInput, bool ignoreDuplicates, bool save);
    static void RemapControllerInput(engine::InputPlayer& player, std::string_view elementName, int remapActionId,
                                     bool secondInput, bool ignoreDuplicates, bool save);
    static void LimitDuplicates(engine::ControllerMap& map, std::string_view elementName, engine::KeyCode key,
                                int actionId, int max);

    // Storage.
    static void StoreKeyboardDefaultSettings(engine::InputPlayer& player);
    static void SaveKeyboardBinding(engine::InputPlayer& player);
    static void LoadKeyboardBinding(engine::InputPlayer& player);
    static void DeleteSavedKeyboardBinding(engine::InputPlayer& player);
    static void ResetKeyboard(engine::InputPlayer& player);
    static void StoreControllerDefaultSettings(engine::InputPlayer& player);
    static void SaveControllerBinding(engine::InputPlayer& player);
    static void LoadControllerBinding(engine::InputPlayer& player);
    static void DeleteSavedControllerBinding(engine::InputPlayer& player, std::string_view id);
    static void ResetController(engine::InputPlayer& player);
    static void EmptyKeyboardMap(engine::InputPlayer& player, bool onlyRemappableActions);
    static void EmptyControllerMap(engine::InputPlayer& player, bool onlyRemappableActions);

    static void DebugDisplayKeyboardElements(engine::InputPlayer& player);
    static void DebugDisplayControllerElements(engine::InputPlayer& player);

    // Forgets the recorded defaults (tests).
    static void ResetForTests();
};
