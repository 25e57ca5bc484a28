/*
 * Looks up, edits, saves and reloads which action each key and controller element triggers.
 * Keyboard bindings are created and deleted as needed, while controller bindings act as fixed
 * slots, one per element entry, whose action becomes -1 when released. Loading empties the map,
 * then replays the stored entries through the Remap methods with duplicate limiting and saving
 * switched off, so that a replay neither drops second bindings nor writes to the store. The Store
 * methods must record the defaults while the maps still hold them, because the Reset and Restore
 * methods draw on those records. The records are static, so they are shared by the whole program.
 */
#include "player/input/ButtonBinding.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/core/Log.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "save/SaveManager.hpp"

namespace {
// The id is part of the saved controller keys, so a different length would leave existing saves
// unfound.
constexpr size_t kControllerIdLength = 6;

bool Contains(const std::vector<std::string>& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::string Number(int i) { return std::to_string(i); }

bool IsHex(std::string_view text)
{
    // Without the cast, a negative char would be undefined behaviour in isxdigit. An empty text
    // passes, so the caller must fix the length; ControllerId passes two fields of four
    // characters.
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}
} // namespace

const std::vector<std::string>& ButtonBinding::KeysToExclude()
{
    static const std::vector<std::string> list = {"UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Escape", "Return"};
    return list;
}

const std::vector<std::string>& ButtonBinding::ButtonActionsToExclude()
{
    static const std::vector<std::string> list = {"up", "down", "left", "right", "L", "R"};
    return list;
}

// Actions whose controller elements count as taken. AlreadyUsedControllerElement reports an
// element held by an action outside this list as free.
const std::vector<std::string>& ButtonBinding::ActionsUsed()
{
    static const std::vector<std::string> list = {"jump", "attack", "fire", "L",     "R",  "capture", "plus",
                                                  "up",   "down",   "left", "right", "ZR", "ZL"};
    return list;
}

// The actions that a partial emptying releases. L, R, capture and the four directions are in
// ActionsUsed but not here, so they stay bound when the Empty methods run with
// onlyRemappableActions.
const std::vector<std::string>& ButtonBinding::actions()
{
    static const std::vector<std::string> list = {"jump", "attack", "fire", "ZR", "ZL", "plus"};
    return list;
}

// Maps and controllers

engine::ControllerMap* ButtonBinding::GetKeyboardMap(engine::InputPlayer& player)
{
    for (engine::ControllerMap* map : player.Maps()) {
        if (map->Kind() == engine::MapKind::KEYBOARD) return map;
    }
    return nullptr;
}

// A connected controller's map wins; otherwise the kept copy in ControllerMap_save is used, so
// lookups and rebinding still work with no joystick map present. Edits then go into that copy.
// Null when there is neither, which callers have to check.
engine::ControllerMap* ButtonBinding::GetControllerMap(engine::InputPlayer& player)
{
    if (engine::ControllerMap* map = GetValidController(player)) return map;
    return ControllerMap_save ? &*ControllerMap_save : nullptr;
}

engine::ControllerMap* ButtonBinding::GetValidController(engine::InputPlayer& player)
{
    std::vector<engine::ControllerMap*> maps = player.JoystickMaps();
    return maps.empty() ? nullptr : maps.front();
}

std::string ButtonBinding::GetCurrentControllerGUID(engine::InputPlayer& player)
{
    engine::ControllerMap* map = GetControllerMap(player);
    return map ? map->HardwareGuid() : std::string();
}

// Text in the 8-4-4-4-12 form gives a hash of two of its fields. Other text is cut to its first
// six characters: "abcdefgh" gives "abcdef", a shorter text is returned whole and an empty one
// gives an empty id.
std::string ButtonBinding::ControllerId(std::string_view guid)
{
    // SDL's GUID text opens with the bus type and a name checksum, so its first characters tell
    // neither the vendor nor the product; the id is built from those two fields instead.
    if (guid.size() == 36 && guid[8] == '-' && guid[13] == '-' && guid[18] == '-' && guid[23] == '-') {
        // In "aaaaaaaa-1234-0000-5678-000000000000" the vendor text is "1234" (characters 9 to 12)
        // and the product text is "5678" (characters 19 to 22).
        const std::string_view vendor = guid.substr(9, 4);
        const std::string_view product = guid.substr(19, 4);
        if (IsHex(vendor) && IsHex(product)) {
            // 32-bit FNV-1a over the eight hex characters. The multiplication wraps around by
            // design, which is well defined for unsigned values. Lowering the case first gives
            // "045E" and "045e" the same id. Changing any step here would change the ids and lose
            // the bindings saved under them.
            uint32_t hash = 2166136261u;
            for (std::string_view part : {vendor, product}) {
                for (char c : part) {
                    hash ^= static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(c)));
                    hash *= 16777619u;
                }
            }
            static constexpr char kHex[] = "0123456789abcdef";
            std::string id(kControllerIdLength, '0');
            // Writes the low 24 bits of the hash, highest digit first: the shifts run 20, 16, 12,
            // 8, 4, 0, so a hash of 0x12abcdef gives "abcdef".
            for (size_t i = 0; i < kControllerIdLength; ++i) id[i] = kHex[(hash >> (4 * (kControllerIdLength - 1 - i))) & 0xF];
            return id;
        }
    }
    return std::string(guid.substr(0, std::min(guid.size(), kControllerIdLength)));
}

void ButtonBinding::SetJoystickEnabled(engine::InputPlayer& player, bool enabled)
{
    if (engine::ControllerMap* map = GetControllerMap(player)) map->SetEnabled(enabled);
}

// Actions

int ButtonBinding::GetActionByName(std::string_view name)
{
    for (const engine::InputAction& a : engine::DefaultInputActions()) {
        if (a.name == name) return a.id;
    }
    // A miss yields 0, which is also the value of Action::L, unlike GetActionForElement, which
    // reports a miss as -1.
    return 0;
}

std::string ButtonBinding::GetConstName(int code)
{
    for (const engine::InputAction& a : engine::DefaultInputActions()) {
        if (a.id == code) return a.name;
    }
    return {};
}

bool ButtonBinding::IsKnownAction(int action) { return !GetConstName(action).empty(); }

// A negative id, such as the -1 of a released binding, gives an empty name, which matches no entry
// in the action lists.
std::string ButtonBinding::GetActionName(int action) { return action < 0 ? std::string() : GetConstName(action); }

// Searches the live joystick maps only, not ControllerMap_save. The first map that has the element
// decides, so -1 can mean either an element not found or one that is there but released.
int ButtonBinding::GetActionForElement(engine::InputPlayer& player, std::string_view element)
{
    for (engine::ControllerMap* map : player.JoystickMaps()) {
        if (const engine::InputBinding* b = map->FirstWithElementName(element)) return b->actionId;
    }
    return -1;
}

// The names come in map order. The IsFirst methods depend on this, since they treat the front
// entry as the action's main binding.
std::vector<std::string> ButtonBinding::GetKeyboardElementsForAction(engine::InputPlayer& player, int actionId)
{
    std::vector<std::string> names;
    if (engine::ControllerMap* map = GetKeyboardMap(player)) {
        for (const engine::InputBinding& b : map->Bindings()) {
            if (b.actionId == actionId) names.emplace_back(engine::KeyCodeName(b.keyCode));
        }
    }
    return names;
}

std::vector<std::string> ButtonBinding::GetControllerElementsForAction(engine::InputPlayer& player, int actionId)
{
    std::vector<std::string> names;
    if (engine::ControllerMap* map = GetControllerMap(player)) {
        for (const engine::InputBinding& b : map->Bindings()) {
            if (b.actionId == actionId) names.push_back(b.elementName);
        }
    }
    return names;
}

// Rebinding

bool ButtonBinding::IsFirstKeyboardElementForAction(engine::InputPlayer& player, engine::KeyCode key, int& actionId)
{
    engine::ControllerMap* map = GetKeyboardMap(player);
    const engine::InputBinding* b = map ? map->FirstWithKey(key) : nullptr;
    if (!b) return false;
    // Set as soon as a binding is found, so the caller gets the action even when the result is
    // false. With no binding for the key the argument keeps its old value.
    actionId = b->actionId;
    std::vector<std::string> names = GetKeyboardElementsForAction(player, actionId);
    return !names.empty() && names.front() == engine::KeyCodeName(key);
}

bool ButtonBinding::IsFirstControllerElementForAction(engine::InputPlayer& player, std::string_view element, int& actionId)
{
    engine::ControllerMap* map = GetControllerMap(player);
    const engine::InputBinding* b = map ? map->FirstWithElementName(element) : nullptr;
    if (!b) return false;
    actionId = b->actionId;
    std::vector<std::string> names = GetControllerElementsForAction(player, actionId);
    return !names.empty() && names.front() == element;
}

// Returns the action that would lose its main key, or -1 when the key may be taken. Only an
// action's first key counts: with jump on Z and then X, Z reports 26 (jump) but X reports -1.
int ButtonBinding::AlreadyUsedKeyboardElement(engine::InputPlayer& player, engine::KeyCode key, int ignoredActionId)
{
    engine::ControllerMap* map = GetKeyboardMap(player);
    const engine::InputBinding* b = map ? map->FirstWithKey(key) : nullptr;
    if (!b || b->actionId == ignoredActionId) return -1;
    int actionId = -1;
    return IsFirstKeyboardElementForAction(player, key, actionId) ? actionId : -1;
}

int ButtonBinding::AlreadyUsedControllerElement(engine::InputPlayer& player, std::string_view element, int actionId)
{
    engine::ControllerMap* map = GetControllerMap(player);
    const engine::InputBinding* b = map ? map->FirstWithElementName(element) : nullptr;
    // Released slots stay in a controller map with action -1, so an element can be found here and
    // still be free.
    if (!b || b->actionId == actionId || b->actionId == -1) return -1;
    int holder = -1;
    if (!IsFirstControllerElementForAction(player, element, holder)) return -1;
    return Contains(ActionsUsed(), GetActionName(holder)) ? holder : -1;
}

// A key already in the map changes its action in place, so it never ends up on two actions through
// this path. Otherwise a new binding is added to map 0, and nothing is bound if that map does not
// exist. Pass ignoreDuplicates when several keys for one action must survive, as the loading code
// does.
void ButtonBinding::RemapKeyboardInput(engine::InputPlayer& player, engine::KeyCode key, int remapActionId,
                                       bool secondInput, bool ignoreDuplicates, bool save)
{
    engine::ControllerMap* keyboard = GetKeyboardMap(player);
    if (engine::InputBinding* b = keyboard ? keyboard->FirstWithKey(key) : nullptr) {
        b->actionId = remapActionId;
        // The binding may have driven the negative half of an axis before; a button action needs
        // the positive side.
        b->contribution = engine::AxisContribution::POSITIVE;
    } else if (engine::ControllerMap* map0 = player.FindMap(0)) {
        engine::InputBinding binding;
        binding.actionId = remapActionId;
        binding.keyCode = key;
        map0->CreateBinding(binding);
    }
    if (!ignoreDuplicates) {
        if (engine::ControllerMap* map0 = player.FindMap(0)) LimitDuplicates(*map0, "", key, remapActionId, secondInput ? 2 : 1);
    }
    if (save) SaveKeyboardBinding(player);
}

void ButtonBinding::RemapControllerInput(engine::InputPlayer& player, std::string_view elementName, int remapActionId,
                                         bool secondInput, bool ignoreDuplicates, bool save)
{
    engine::ControllerMap* map = GetControllerMap(player);
    if (!map) return;
    // Unlike the keyboard version, this creates nothing: an element that has no slot in the map is
    // not bound.
    if (engine::InputBinding* b = map->FirstWithElementName(elementName)) {
        b->actionId = remapActionId;
        b->contribution = engine::AxisContribution::POSITIVE;
    }
    if (!ignoreDuplicates) LimitDuplicates(*map, elementName, engine::KeyCode::NONE, remapActionId, secondInput ? 2 : 1);
    if (save) SaveControllerBinding(player);
}

// Keeps at most max bindings for the action, the new one included, by releasing the others from
// the max-th on in map order. With max 2, jump on Z and X and C newly bound, Z is counted as 1 and
// stays, while X is counted as 2 and is released. An empty elementName selects keyboard mode,
// where key identifies the new binding.
void ButtonBinding::LimitDuplicates(engine::ControllerMap& map, std::string_view elementName, engine::KeyCode key,
                                    int actionId, int max)
{
    const bool keyboard = elementName.empty();
    int count = 0;
    for (engine::InputBinding& b : map.Bindings()) {
        if (b.actionId != actionId) continue;
        const bool other = keyboard ? b.keyCode != key : b.elementName != elementName;
        if (!other) continue;
        if (++count >= max) b.actionId = -1;
    }
    // Deleted after the loop because removing entries during it would disturb the iteration.
    // Controller slots are left in place, since RemapControllerInput can only rebind an element
    // that still has one.
    if (keyboard) map.DeleteBindingsWhere([](const engine::InputBinding& b) { return b.actionId == -1; });
}

// Keyboard storage

void ButtonBinding::StoreKeyboardDefaultSettings(engine::InputPlayer& player)
{
    // Cleared before the map is looked up, so without a keyboard map the defaults end up empty
    // rather than stale.
    KeyboardDefaultKeycodes.clear();
    KeyboardDefaultActions.clear();
    KeyboardDefaultOrder.clear();
    engine::ControllerMap* map = GetKeyboardMap(player);
    if (!map) return;
    int i = 1;
    for (const engine::InputBinding& b : map->Bindings()) {
        // Both maps use the same numbered key, starting at 1, so one entry of KeyboardDefaultOrder
        // finds the key name and its action.
        const std::string key = std::string(kKeyCodeKey) + Number(i++);
        KeyboardDefaultKeycodes[key] = std::string(engine::KeyCodeName(b.keyCode));
        KeyboardDefaultActions[key] = b.actionId;
        KeyboardDefaultOrder.push_back(key);
    }
}

void ButtonBinding::SaveKeyboardBinding(engine::InputPlayer& player)
{
    // Old entries go first because loading reads on until a number is missing: if 14 were stored
    // and 12 are written now, numbers 13 and 14 would otherwise come back.
    DeleteSavedKeyboardBinding(player);
    const std::pair<engine::KeyCode, int> movement[] = {{engine::KeyCode::A, Action::left},
                                                        {engine::KeyCode::D, Action::right},
                                                        {engine::KeyCode::W, Action::up},
                                                        {engine::KeyCode::S, Action::down}};
    for (const auto& [key, action] : movement) {
        // Adds A, D, W and S as movement keys unless they are an action's main key. Duplicates are
        // ignored so that the other movement keys stay bound, and save is false because saving
        // here would call this method again without end.
        if (AlreadyUsedKeyboardElement(player, key, -1) < 0) RemapKeyboardInput(player, key, action, true, true, false);
    }
    if (engine::ControllerMap* map = GetKeyboardMap(player)) {
        int i = 1;
        for (const engine::InputBinding& b : map->Bindings()) {
            SaveManager::SetString(std::string(kKeyCodeKey) + Number(i), engine::KeyCodeName(b.keyCode));
            SaveManager::SetInt(std::string(kKeyActionKey) + Number(i), b.actionId);
            ++i;
        }
    }
    // RestoreKeyboardBinding tests only that this key exists; it tells a player's own bindings
    // from the recorded defaults.
    SaveManager::SetInt(kKeyboardRemappedKey, 1);
    SaveManager::Save();
}

void ButtonBinding::DeleteSavedKeyboardBinding(engine::InputPlayer& /*player*/)
{
    // Stops at the first missing number, so the stored numbering must have no gaps. The remapped
    // marker is not removed.
    for (int i = 1; SaveManager::HasKey(std::string(kKeyCodeKey) + Number(i)); ++i) {
        SaveManager::DeleteKey(std::string(kKeyCodeKey) + Number(i));
        SaveManager::DeleteKey(std::string(kKeyActionKey) + Number(i));
    }
}

void ButtonBinding::LoadKeyboardBinding(engine::InputPlayer& player)
{
    // The map is emptied even when nothing is stored, so calling this without saved entries leaves
    // the keyboard with no bindings.
    EmptyKeyboardMap(player, false);
    for (int i = 1; SaveManager::HasKey(std::string(kKeyCodeKey) + Number(i)); ++i) {
        const std::string codeKey = std::string(kKeyCodeKey) + Number(i);
        const std::string actionKey = std::string(kKeyActionKey) + Number(i);
        const std::string name = SaveManager::GetString(codeKey);
        const std::optional<engine::KeyCode> key = engine::ParseKeyCode(name);
        if (!key) {
            engine::Log::Warning("saved key binding '" + codeKey + "': key name \"" + name + "\" is unknown; skipped");
            continue;
        }
        const std::string actionText = SaveManager::GetString(actionKey);
        const int action = SaveManager::ParseStoredInt(actionText);
        // Converting the number back to text rejects anything that is not a plain decimal: "027"
        // or "27x" can never equal the text of a parsed number. A bad entry is skipped alone and
        // the later ones still load.
        if (Number(action) != actionText || !IsKnownAction(action)) {
            engine::Log::Warning("saved key binding '" + actionKey + "': action \"" + actionText +
                                 "\" is not an action id; skipped");
            continue;
        }
        // Duplicates must be ignored: with a limit of one, loading an action's second key would
        // release its first.
        RemapKeyboardInput(player, *key, action, false, true, false);
    }
}

// Writes the recorded defaults as the saved bindings, renumbered from 1, and then loads them.
// StoreKeyboardDefaultSettings must have run before, or the keyboard ends up empty.
void ButtonBinding::ResetKeyboard(engine::InputPlayer& player)
{
    DeleteSavedKeyboardBinding(player);
    int i = 1;
    for (const std::string& key : KeyboardDefaultOrder) {
        SaveManager::SetString(std::string(kKeyCodeKey) + Number(i), KeyboardDefaultKeycodes[key]);
        SaveManager::SetInt(std::string(kKeyActionKey) + Number(i), KeyboardDefaultActions[key]);
        ++i;
    }
    SaveManager::Save();
    LoadKeyboardBinding(player);
}

// Controller storage

void ButtonBinding::StoreControllerDefaultSettings(engine::InputPlayer& player)
{
    ControllerDefaultSettings.clear();
    engine::ControllerMap* map = GetControllerMap(player);
    if (!map) return;
    for (const engine::InputBinding& b : map->Bindings()) {
        const std::string key = std::string(kControllerDefaultKey) + b.elementName;
        const bool known = std::any_of(ControllerDefaultSettings.begin(), ControllerDefaultSettings.end(),
                                       [&](const auto& entry) { return entry.first == key; });
        // Only the first binding of each element is recorded. RemapControllerInput finds elements
        // by name, so a second entry would overwrite the action restored by the first.
        if (!known) ControllerDefaultSettings.emplace_back(key, b.actionId);
    }
}

void ButtonBinding::SaveControllerBinding(engine::InputPlayer& player)
{
    const std::string id = ControllerId(GetCurrentControllerGUID(player));
    DeleteSavedControllerBinding(player, id);
    if (engine::ControllerMap* map = GetControllerMap(player)) {
        // Released elements are written too, with -1, so that loading can tell a deliberate
        // release from a damaged value.
        for (const engine::InputBinding& b : map->Bindings()) SaveManager::SetInt(id + " " + b.elementName, b.actionId);
    }
    SaveManager::SetInt(std::string(kControllerRemapKey) + id, 1);
    SaveManager::Save();
}

void ButtonBinding::DeleteSavedControllerBinding(engine::InputPlayer& /*player*/, std::string_view id)
{
    // Only the controller's own keys: a bare id prefix would also take other keys that happen to
    // start with the same characters.
    SaveManager::ClearSaveSlot(std::string(id) + " ", 0);
}

void ButtonBinding::LoadControllerBinding(engine::InputPlayer& player)
{
    // Every slot is set to -1 first, so an element with no saved key stays released instead of
    // keeping its former action.
    EmptyControllerMap(player, false);
    engine::ControllerMap* map = GetControllerMap(player);
    if (!map) return;
    const std::string id = ControllerId(GetCurrentControllerGUID(player));
    std::vector<std::string> names;
    // The names are copied so that the loop below does not walk the bindings while
    // RemapControllerInput changes them.
    for (const engine::InputBinding& b : map->Bindings()) names.push_back(b.elementName);
    for (const std::string& name : names) {
        const std::string key = id + " " + name;
        if (!SaveManager::HasKey(key)) continue;
        const int action = SaveManager::GetInt(key);
        // -1 is a valid saved value meaning released, although it is not a known action.
        if (action != -1 && !IsKnownAction(action)) {
            engine::Log::Warning("saved controller binding '" + key + "': action " + Number(action) +
                                 " is not an action id; skipped");
            continue;
        }
        RemapControllerInput(player, name, action, false, true, false);
    }
}

void ButtonBinding::RestoreKeyboardBinding(engine::InputPlayer& player)
{
    if (SaveManager::HasKey(kKeyboardRemappedKey)) {
        LoadKeyboardBinding(player);
        return;
    }
    EmptyKeyboardMap(player, false);
    for (const std::string& entry : KeyboardDefaultOrder) {
        const std::optional<engine::KeyCode> key = engine::ParseKeyCode(KeyboardDefaultKeycodes[entry]);
        // Binds straight from the records without touching the store. A recorded name that does
        // not parse is passed over.
        if (key) RemapKeyboardInput(player, *key, KeyboardDefaultActions[entry], false, true, false);
    }
}

void ButtonBinding::RestoreControllerBinding(engine::InputPlayer& player)
{
    const std::string id = ControllerId(GetCurrentControllerGUID(player));
    // The marker is kept per controller id, so one controller type can use saved bindings while
    // another falls back on the defaults.
    if (SaveManager::HasKey(std::string(kControllerRemapKey) + id)) {
        LoadControllerBinding(player);
        return;
    }
    EmptyControllerMap(player, false);
    for (const auto& [key, action] : ControllerDefaultSettings) {
        // Strips the prefix added when the defaults were recorded: "remap controller: A" becomes
        // "A".
        RemapControllerInput(player, key.substr(kControllerDefaultKey.size()), action, false, true, false);
    }
}

// Saves the recorded defaults under the current controller's id and loads them. The remap marker
// is left as it was; either way RestoreControllerBinding then arrives at the defaults.
void ButtonBinding::ResetController(engine::InputPlayer& player)
{
    const std::string id = ControllerId(GetCurrentControllerGUID(player));
    DeleteSavedControllerBinding(player, id);
    for (const auto& [key, action] : ControllerDefaultSettings) {
        SaveManager::SetInt(id + " " + key.substr(kControllerDefaultKey.size()), action);
    }
    SaveManager::Save();
    LoadControllerBinding(player);
}

// Emptying

void ButtonBinding::EmptyKeyboardMap(engine::InputPlayer& player, bool onlyRemappableActions)
{
    engine::ControllerMap* map = GetKeyboardMap(player);
    if (!map) return;
    if (!onlyRemappableActions) {
        map->ClearBindings();
        return;
    }
    // A released binding has an empty action name, so it is not matched and stays in the map.
    map->DeleteBindingsWhere([](const engine::InputBinding& b) { return Contains(actions(), GetActionName(b.actionId)); });
}

void ButtonBinding::EmptyControllerMap(engine::InputPlayer& player, bool onlyRemappableActions)
{
    engine::ControllerMap* map = GetControllerMap(player);
    if (!map) return;
    for (engine::InputBinding& b : map->Bindings()) {
        // The slot keeps its element name and loses only its action, so that a later remap can
        // find it again.
        if (!onlyRemappableActions || Contains(actions(), GetActionName(b.actionId))) b.actionId = -1;
    }
}

void ButtonBinding::DebugDisplayKeyboardElements(engine::InputPlayer& player)
{
    engine::ControllerMap* map = GetKeyboardMap(player);
    if (!map) return;
    for (const engine::InputBinding& b : map->Bindings()) {
        // Negative ids are printed as numbers because GetActionName would give an empty text for
        // them.
        engine::Log::Debug(std::string(engine::KeyCodeName(b.keyCode)) + ": " +
                           (b.actionId < 0 ? Number(b.actionId) : GetActionName(b.actionId)));
    }
}

void ButtonBinding::DebugDisplayControllerElements(engine::InputPlayer& player)
{
    engine::ControllerMap* map = GetControllerMap(player);
    if (!map) return;
    for (const engine::InputBinding& b : map->Bindings()) {
        engine::Log::Debug(b.elementName + ": " + (b.actionId < 0 ? Number(b.actionId) : GetActionName(b.actionId)));
    }
}

void ButtonBinding::ResetForTests()
{
    KeyboardDefaultKeycodes.clear();
    KeyboardDefaultActions.clear();
    KeyboardDefaultOrder.clear();
    ControllerDefaultSettings.clear();
    ControllerMap_save.reset();
    // The flag is static and read through Polling(), so a test that ended during a capture would
    // otherwise leave it set for the next one.
    s_Polling = false;
    s_PicturesLoaded = false;   // read from the file again when next asked
}
