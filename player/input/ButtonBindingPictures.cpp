// Which picture shows the key or controller element bound to an action, for the device in use.
#include <algorithm>
#include <cctype>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/Joystick.hpp"
#include "engine/ui/UiImage.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"

namespace {
constexpr std::string_view kKeyPicturePrefix = "key_";
constexpr std::string_view kAlphaPrefix = "Alpha";

// The four dashes split the text into groups of 8, 4, 4, 4 and 12 hex digits: 32 digits and 4
// dashes make the 36 characters. Either letter case passes.
bool IsGuidText(std::string_view text)
{
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast is needed because isxdigit is undefined for negative char values.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// Applied both to the GUIDs in the picture file and to the controller's own, so that a plain ==
// between them ignores letter case.
std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A picture's name read as an element name: "plus" becomes "+" and "minus" "-".
std::string ElementNameOf(std::string_view pictureName)
{
    std::string out(pictureName);
    for (const auto& [word, sign] : {std::pair<std::string_view, std::string_view>{"plus", "+"}, {"minus", "-"}}) {
        // After a replacement the search goes on just behind the one-character sign, so "Stick X
        // plus" becomes "Stick X +" and the next miss ends the loop.
        for (size_t at = out.find(word); at != std::string::npos; at = out.find(word, at + sign.size()))
            out.replace(at, word.size(), sign);
    }
    return out;
}

// Empty when there is no service or no input player. Callers must test for that before comparing,
// because the first platform record needs no valid GUID and could hold an empty one.
std::string CurrentControllerGuid()
{
    PlayerInput* input = PlayerInput::instance;
    engine::InputPlayer* player = input ? input->InputPlayer() : nullptr;
    return player ? Lower(ButtonBinding::GetCurrentControllerGUID(*player)) : std::string();
}
} // namespace

void ButtonBinding::LoadPictures()
{
    const std::optional<std::string> text = engine::Files::ReadText(engine::Paths::DataPath() / kPicturesFile);
    if (!text) {
        engine::Log::Error("button pictures: " + std::string(kPicturesFile) + " is missing; no pictures");
        m_Platforms.clear();
        m_KeyboardKeySprites.clear();
        // Set on failure too, so that EnsurePictures does not try the file and log the error again
        // at every lookup.
        s_PicturesLoaded = true;
        return;
    }
    LoadPicturesFromText(*text, kPicturesFile);
}

// Replaces both tables as a whole. Picture pointers handed out by the lookups point into these
// vectors, so they hold only until the next load.
void ButtonBinding::LoadPicturesFromText(std::string_view text, std::string_view source)
{
    // Set before parsing: malformed text also counts as loaded and leaves both tables empty.
    s_PicturesLoaded = true;
    m_Platforms.clear();
    m_KeyboardKeySprites.clear();
    std::string error;
    const std::optional<engine::Value> root = engine::Value::Parse(text, &error);
    if (!root || !root->IsObject()) {
        engine::Log::Error("button pictures: " + std::string(source) + " is malformed: " + error + "; no pictures");
        return;
    }
    const engine::Value& keyboard = (*root)["keyboard"];
    // The blank key must stay at index 0: GetSpriteForKeyCode puts single-character labels on the
    // front entry and starts its search by name at index 1.
    m_KeyboardKeySprites.push_back({keyboard["blank"].AsString(), ""});
    for (const engine::Value& key : keyboard["keys"].Items()) {
        const std::string name = key.AsString();
        // Searching backwards from position 0 can match only at the start. "key_Space" passes and
        // is stored with "Space" as its second field.
        if (name.rfind(kKeyPicturePrefix, 0) != 0) {
            engine::Log::Error("button pictures: key picture \"" + name + "\" does not start with \"key_\"; skipped");
            continue;
        }
        m_KeyboardKeySprites.push_back({name, name.substr(kKeyPicturePrefix.size())});
    }
    bool first = true;
    for (const engine::Value& record : (*root)["platforms"].Items()) {
        BottonsPerPlatform platform;
        platform.m_HardwareTypeGuid = Lower(record["hardwareTypeGuid"].AsString());
        // The first record is the gamepad template's and belongs to no controller type.
        if (!first && !IsGuidText(platform.m_HardwareTypeGuid)) {
            engine::Log::Error("button pictures: record with hardware GUID \"" + record["hardwareTypeGuid"].AsString() +
                               "\" is not 8-4-4-4-12 hex text; skipped");
            continue;
        }
        // Cleared once a record has been kept. As the first record skips the GUID test, index 0 is
        // the first record of the file whatever its GUID says, and PlatformRecord relies on that.
        first = false;
        platform.m_Family = record["family"].AsString();
        for (const auto& [name, element] : record["pictures"].Members()) platform.m_Sprites.push_back({name, element.AsString()});
        m_Platforms.push_back(std::move(platform));
    }
}

// Lookups call this before touching the tables. Text given straight to LoadPicturesFromText sets
// the same flag, so the file does not replace it later.
void ButtonBinding::EnsurePictures()
{
    if (!s_PicturesLoaded) LoadPictures();
}

// Gives one of three answers. "Alpha7" is cut to "7" and gets the blank key with the label "7";
// "Space" gets the picture "key_Space" and no label; a key without a picture gets neither, which
// is how the keyboard capture knows to exclude it.
ButtonBinding::KeySprite ButtonBinding::GetSpriteForKeyCode(std::string_view keycode)
{
    EnsurePictures();
    KeySprite out;
    std::string_view shown = keycode;
    if (shown.rfind(kAlphaPrefix, 0) == 0) shown.remove_prefix(kAlphaPrefix.size());   // digit keys show their digit
    if (shown.size() == 1) {
        if (!m_KeyboardKeySprites.empty()) out.picture = &m_KeyboardKeySprites.front();
        out.label = std::string(shown);
        return out;
    }
    // Built from the full key code, not the shortened one.
    const std::string wanted = std::string(kKeyPicturePrefix) + std::string(keycode);
    for (size_t i = 1; i < m_KeyboardKeySprites.size(); ++i) {
        // The loop runs on after a match, so of two pictures with the same name the later one
        // wins.
        if (m_KeyboardKeySprites[i].name == wanted) out.picture = &m_KeyboardKeySprites[i];
    }
    return out;
}

// Null only when no records were loaded. A controller that matches no record falls back to the
// first one, the template's.
const ButtonBinding::BottonsPerPlatform* ButtonBinding::PlatformRecord(bool useTemplate)
{
    EnsurePictures();
    if (m_Platforms.empty()) return nullptr;
    if (useTemplate) return &m_Platforms.front();
    const std::string guid = CurrentControllerGuid();
    for (const BottonsPerPlatform& p : m_Platforms) {
        if (!guid.empty() && p.m_HardwareTypeGuid == guid) return &p;
    }
    return &m_Platforms.front();
}

// The search starts at 1 because the template's own record doesn't count as a match. No
// controller, an unknown controller and empty tables all answer true.
bool ButtonBinding::ShouldUseControllerTemplate()
{
    EnsurePictures();
    const std::string guid = CurrentControllerGuid();
    for (size_t i = 1; i < m_Platforms.size(); ++i) {
        if (!guid.empty() && m_Platforms[i].m_HardwareTypeGuid == guid) return false;
    }
    return true;
}

// Tries the name as given, then, for the template only, the name translated to the template's.
// useTemplate should be the value the element name was chosen with, as the two kinds of record may
// name the same element differently.
const ButtonBinding::Picture* ButtonBinding::GetSpriteForControllerElementName(std::string_view elementName, bool useTemplate)
{
    const BottonsPerPlatform* record = PlatformRecord(useTemplate);
    if (!record) return nullptr;
    for (const Picture& p : record->m_Sprites) {
        if (ElementNameOf(p.name) == elementName) return &p;
    }
    // The template's pictures are named by its element names: a controller's element finds its own.
    if (useTemplate) {
        std::string_view base = elementName;
        std::string_view side;
        // The direction is cut off because the element table is asked for the bare name: "Stick X
        // +" splits into "Stick X" and " +", and the sign is put back behind the template's name
        // for the second search.
        if (base.ends_with(" +") || base.ends_with(" -")) {
            side = base.substr(base.size() - 2);
            base.remove_suffix(2);
        }
        // If the template's name equals the base, the first loop has already tried it.
        if (const engine::GamepadElementInfo* info = engine::FindGamepadElement(base); info && info->templateName != base) {
            const std::string templated = std::string(info->templateName) + std::string(side);
            for (const Picture& p : record->m_Sprites) {
                if (ElementNameOf(p.name) == templated) return &p;
            }
        }
    }
    // Null makes the controller capture refuse the element; in ChoosePicture it gives a choice
    // that is shown but has no picture.
    return nullptr;
}

// Bindings whose element has no gamepad entry are left out, so a position in this list can differ
// from the position among the action's bindings.
std::vector<std::string> ButtonBinding::GetControllerElementsForActionWithTemplate(engine::InputPlayer& player, int actionId)
{
    std::vector<std::string> names;
    const engine::ControllerMap* map = GetControllerMap(player);
    if (!map) return names;
    for (const engine::InputBinding& b : map->Bindings()) {
        if (b.actionId != actionId) continue;
        const engine::GamepadElementInfo* info = engine::FindGamepadElement(b.elementName);
        if (info) names.emplace_back(info->templateName);
    }
    return names;
}

// Forcing wins over everything, even a missing service. Otherwise any scheme but KEYS answers
// NONE.
ButtonBinding::PictureDevice ButtonBinding::DeviceForPictures(bool forceControlType, bool forceKeyboard)
{
    if (forceControlType) return forceKeyboard ? PictureDevice::KEYBOARD : PictureDevice::CONTROLLER;
    const PlayerInput* input = PlayerInput::instance;
    if (!input || input->ControlType() != PlayerInput::CONTROL_TYPE::KEYS) return PictureDevice::NONE;
    return input->ControllerIsActive() ? PictureDevice::CONTROLLER : PictureDevice::KEYBOARD;
}

// A choice with shown false means nothing is bound at that index; shown true with a null picture
// means something is bound but has no picture.
ButtonBinding::PictureChoice ButtonBinding::ChoosePicture(std::string_view action, int indexElement, PictureDevice device)
{
    PictureChoice choice;
    choice.device = device;
    PlayerInput* input = PlayerInput::instance;
    engine::InputPlayer* player = input ? input->InputPlayer() : nullptr;
    if (device == PictureDevice::NONE || !player) return choice;
    // An unknown name answers the first action's id; it has nothing bound of its own.
    const int actionId = GetActionByName(action);
    // Turning the id back into a name exposes the unknown one: "foo" comes back as the first
    // action's name, so known is false and the element list stays empty.
    const bool known = GetActionName(actionId) == action;
    if (device == PictureDevice::CONTROLLER) {
        const bool useTemplate = ShouldUseControllerTemplate();
        const std::vector<std::string> names = !known     ? std::vector<std::string>{}
                                               : useTemplate ? GetControllerElementsForActionWithTemplate(*player, actionId)
                                                             : GetControllerElementsForAction(*player, actionId);
        // With one element bound, index 0 passes and index 1 returns here with only the device
        // filled in. The negative test must come before the cast to size_t.
        if (indexElement < 0 || indexElement >= static_cast<int>(names.size())) return choice;
        choice.shown = true;
        // The same useTemplate picks the names, the picture and the family, so all three come from
        // the same record.
        choice.picture = GetSpriteForControllerElementName(names[static_cast<size_t>(indexElement)], useTemplate);
        if (const BottonsPerPlatform* record = PlatformRecord(useTemplate)) choice.family = record->m_Family;
        return choice;
    }
    const std::vector<std::string> keys = known ? GetKeyboardElementsForAction(*player, actionId) : std::vector<std::string>{};
    if (indexElement < 0 || indexElement >= static_cast<int>(keys.size())) return choice;
    const KeySprite sprite = GetSpriteForKeyCode(keys[static_cast<size_t>(indexElement)]);
    choice.shown = true;
    // Points into the loaded table, not into the local sprite, so it outlives this call.
    choice.picture = sprite.picture;
    choice.label = sprite.label;
    return choice;
}

// One drawer shared by all images, reached by reference so that assigning drawPicture here
// installs it for every later call.
ButtonBinding::Drawing& ButtonBinding::PictureDrawing()
{
    static Drawing drawing;
    return drawing;
}

void ButtonBinding::SetSpriteForAction(engine::InputPlayer* /*player*/, std::string_view action, engine::UiImage& image,
                                       int indexElement, bool forceControlType, bool forceKeyboard)
{
    // The bindings are the main service's, whoever asks.
    const PictureDevice device = DeviceForPictures(forceControlType, forceKeyboard);
    // The image is left exactly as it was, not hidden.
    if (device == PictureDevice::NONE) return;
    const PictureChoice choice = ChoosePicture(action, indexElement, device);
    Drawing& drawing = PictureDrawing();
    // An installed drawer also gets choices with shown false, so hiding the image is then its job.
    if (drawing.drawPicture) {
        drawing.drawPicture(image, choice);
    } else {
        image.SetEnabled(choice.shown);
    }
}
