#pragma once
// The player's key and controller-button bindings: rebinding with a limit per action, storage in the
// save store (per key, and per controller type), reloading and resetting to the recorded defaults.
// The bindings live in the maps of the library player "Player0"; the operations are static.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/links/Hook.hpp"
#include "engine/input/ControllerMap.hpp"
#include "engine/input/KeyCode.hpp"

namespace engine {
class InputPlayer;
class UiImage;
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
    // The saved bindings again, or, when none were ever saved, the recorded defaults; nothing is
    // written (a cancelled remap must not lose the keys the player had).
    static void RestoreKeyboardBinding(engine::InputPlayer& player);
    static void RestoreControllerBinding(engine::InputPlayer& player);
    static void EmptyKeyboardMap(engine::InputPlayer& player, bool onlyRemappableActions);
    static void EmptyControllerMap(engine::InputPlayer& player, bool onlyRemappableActions);

    static void DebugDisplayKeyboardElements(engine::InputPlayer& player);
    static void DebugDisplayControllerElements(engine::InputPlayer& player);

    // Forgets the recorded defaults (tests).
    static void ResetForTests();

    // ---- Capturing a new binding ----------------------------------------------------------
    using CaptureCallback = std::function<void(bool cancelled)>;
    using FlashRedCallback = std::function<void(const std::string& otherAction)>;
    // Waits for the next key (or controller element) and binds it to the action: one or two
    // bindings, the second within 0.2 s of the first. Reserved, taken or pictureless ones are
    // refused (a taken one names its action to flashRedCallback). callback(true) when cancelled:
    // Escape, or the controller's back action for a controller capture.
    void StartPollingKeyboardInputForAction(engine::InputPlayer& player, int actionId, CaptureCallback callback,
                                            FlashRedCallback flashRedCallback, bool save);
    void StartPollingControllerInputForAction(engine::InputPlayer& player, int actionId, CaptureCallback callback,
                                              FlashRedCallback flashRedCallback, bool save);
    // Ends a running capture without a callback (the menu that started it is closing).
    void CancelPolling();
    // True while a capture runs: the pause menu and the canvas's escape handling leave their keys.
    static bool Polling() { return s_Polling; }
    static bool CanElementBeNegative(engine::InputPlayer& player, std::string_view element);
    static constexpr double kSecondBindingSeconds = 0.2;

    // ---- Pictures -------------------------------------------------------------------------
    static constexpr std::string_view kPicturesFile = "input/button_pictures.json";
    // One picture: its name (the key or element it is for) and what it draws. A controller
    // picture draws an element of the controller family's glyphs; a key picture a key cap.
    struct Picture {
        std::string name;
        std::string element;   // the drawn element (controller) or key name (keyboard)
    };
    struct BottonsPerPlatform {
        std::string m_HardwareTypeGuid;   // 8-4-4-4-12 text; the first record is the gamepad template's
        std::string m_Family;             // the glyph family drawn; empty: the one the controller's name picks
        std::vector<Picture> m_Sprites;
    };
    static inline std::vector<BottonsPerPlatform> m_Platforms;
    // The first is the blank key cap; the others are "key_" + the key's name.
    static inline std::vector<Picture> m_KeyboardKeySprites;
    // Reads the pictures again from the file, or from a text (tests).
    static void LoadPictures();
    static void LoadPicturesFromText(std::string_view text, std::string_view source = "text");

    struct KeySprite {
        const Picture* picture = nullptr;   // none: the key has no picture
        std::string label;                  // written on the cap; empty for a picture of its own
    };
    static KeySprite GetSpriteForKeyCode(std::string_view keycode);
    static const Picture* GetSpriteForControllerElementName(std::string_view elementName, bool useTemplate);
    static bool ShouldUseControllerTemplate();
    // The record whose pictures a controller shows (the template's when useTemplate).
    static const BottonsPerPlatform* PlatformRecord(bool useTemplate);
    static std::vector<std::string> GetControllerElementsForActionWithTemplate(engine::InputPlayer& player, int actionId);

    enum class PictureDevice { NONE, KEYBOARD, CONTROLLER };
    // The device whose pictures show: forced, or the hero's input scheme and controller presence.
    static PictureDevice DeviceForPictures(bool forceControlType, bool forceKeyboard);
    // What an image shows for the indexElement-th binding of an action on a device.
    struct PictureChoice {
        bool shown = false;
        PictureDevice device = PictureDevice::NONE;
        const Picture* picture = nullptr;
        std::string label;    // the rule's key label (controller pictures have none)
        std::string family;   // the controller record's glyph family ("" by the controller's name)
    };
    static PictureChoice ChoosePicture(std::string_view action, int indexElement, PictureDevice device);
    // Shows the picture on the image (through the drawing the canvas installs); with neither
    // device (touch schemes, unforced) the image is left as it is.
    static void SetSpriteForAction(engine::InputPlayer* player, std::string_view action, engine::UiImage& image,
                                   int indexElement, bool forceControlType, bool forceKeyboard);
    struct Drawing {
        // Draws a chosen picture on an image (switching it on or off as the choice says).
        Hook<void(engine::UiImage&, const PictureChoice&)> drawPicture{"ButtonBinding.drawPicture", LinkOwner::kUi};
    };
    static Drawing& PictureDrawing();

protected:
    void OnDestroy() override;

private:
    engine::Routine PollKeyboardInputForActionCor(engine::InputPlayer& player, int actionId, CaptureCallback callback,
                                                  FlashRedCallback flashRedCallback, bool save);
    engine::Routine PollControllerInputForActionCor(engine::InputPlayer& player, int actionId, CaptureCallback callback,
                                                    FlashRedCallback flashRedCallback, bool save);
    void EndPolling(const CaptureCallback& callback, bool cancelled);
    static void EnsurePictures();

    static inline bool s_Polling = false;
    static inline bool s_PicturesLoaded = false;
    engine::RoutineHandle m_Capture;
};
