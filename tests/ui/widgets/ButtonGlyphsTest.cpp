/*
 * Pins down which picture and label a button prompt gets. ButtonGlyphs turns a controller name
 * plus element, or a key name, into a sprite name and a short label, and SpriteLibrary turns that
 * sprite name into the picture. The prompt tests go further and let NavigationInfo draw the button
 * bound in PlayerInput for the current control type. The glyph data is shared by the whole
 * process, so tests that depend on it call Reload, and the test that loads broken text restores it
 * at its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/text/RichText.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "player/input/InputTestSupport.hpp"
#include "ui/widgets/ButtonGlyphs.hpp"
#include "ui/widgets/NavigationInfo.hpp"

namespace {
const std::string kGuid = "03000000-5e04-0000-8e02-000010010000";

TEST(ButtonGlyphsTest, EachControllerFamilyDrawsItsOwnButtons)
{
    ButtonGlyphs::Reload();
    struct Case {
        const char* controller;
        const char* element;
        const char* family;
        const char* label;
        int width;
    };
    // "Some Pad" belongs to no known family and is drawn as xbox. An element without a special
    // label reads as its own name, as "Right Stick X +" does. The same element can differ by
    // family: "A" reads "×" on playstation and "B" on switch.
    const Case cases[] = {
        {"Xbox Wireless Controller", "A", "xbox", "A", 13},
        {"PS4 Controller", "A", "playstation", "×", 13},
        {"DualSense Wireless Controller", "Right Trigger", "playstation", "R2", 20},
        {"Nintendo Switch Pro Controller", "A", "switch", "B", 13},
        {"Some Pad", "D-Pad Up", "xbox", "↑", 13},
        {"Some Pad", "Right Stick X +", "xbox", "Right Stick X +", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.controller) + " " + c.element);
        EXPECT_EQ(ButtonGlyphs::FamilyOf(c.controller), c.family);
        const ButtonGlyphs::Glyph g = ButtonGlyphs::ControllerGlyph(c.controller, c.element);
        EXPECT_EQ(g.label, c.label);
        // The sprite name is built from the family and the raw element, not from the label: "R2"
        // is drawn by "glyph playstation Right Trigger".
        EXPECT_EQ(g.sprite, std::string("glyph ") + c.family + " " + c.element);
        const engine::SpritePtr sprite = engine::SpriteLibrary::Get(g.sprite);
        // Stops here on a missing sprite, because the next line dereferences it.
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->Size().x, static_cast<float>(c.width));
    }
    // Short key names share the small cap; long ones the wide one.
    EXPECT_EQ(ButtonGlyphs::KeyGlyph("Z").sprite, "glyph keyboard key");
    EXPECT_EQ(ButtonGlyphs::KeyGlyph("Space").label, "Spc");
    EXPECT_EQ(ButtonGlyphs::KeyGlyph("Space").sprite, "glyph keyboard key wide");
    // The arrow is one character but three bytes in UTF-8, so it gets the narrow cap only if the
    // label's length is counted in characters.
    EXPECT_EQ(ButtonGlyphs::KeyGlyph("Up").label, "↑");
    EXPECT_EQ(ButtonGlyphs::KeyGlyph("Up").sprite, "glyph keyboard key");
}

TEST(ButtonGlyphsTest, MalformedDataIsLoggedAndPlainGlyphsStillDraw)
{
    // The capture has to exist before the load, or the error line would be missed.
    engine::LogCapture log;
    ButtonGlyphs::LoadFromText("{ not json");
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "button glyphs: text is malformed"));
    const ButtonGlyphs::Glyph g = ButtonGlyphs::ControllerGlyph("PS4 Controller", "A");
    // With the data unreadable the playstation label "×" gives way to the plain element name, yet
    // the sprite must still resolve.
    EXPECT_EQ(g.label, "A");
    EXPECT_TRUE(engine::SpriteLibrary::Get(g.sprite));
    ButtonGlyphs::Reload();
}

class PromptGlyphTest : public inputtest::InputTest {};

TEST_F(PromptGlyphTest, PromptsShowTheBoundButtonOfTheCurrentControlType)
{
    InitializeCurrent();
    PlayerInput& service = MakeService();
    ButtonGlyphs::Reload();
    NavigationInfo& nav = NavigationInfo::Build(world.CreateObject("menu"), NavigationInfo::NAV_INFO::OK_BACK);
    NavigationInfo::CONTROL_TYPE type = NavigationInfo::CONTROL_TYPE::KEYBOARD;
    // The source reads the local variable by reference, so assigning to type is enough to switch
    // the prompt on the next frame. The variable must stay in scope for as long as frames are run.
    nav.m_ControlTypeSource = [&type] { return type; };
    StepFixed();
    RunFrame(1.0 / 60.0);
    // Reads back what a prompt shows: the sprite on the object itself and the text on its first
    // child. A missing sprite gives an empty name, so the comparison fails instead of crashing.
    const auto glyphOf = [](const engine::Handle<engine::SceneObject>& o) {
        const auto* image = o->GetComponent<engine::UiImage>();
        const auto* label = o->Child(0)->GetComponent<engine::TextLabel>();
        return std::make_pair(image->GetSprite() ? image->GetSprite()->name : std::string(), label->GetText());
    };
    // The expected key is taken from the binding itself, so the test holds whichever key select is
    // bound to.
    const std::vector<std::string> selectKeys = ButtonBinding::GetKeyboardElementsForAction(*player, ButtonBinding::GetActionByName(service.GetSelectAction()));
    ASSERT_FALSE(selectKeys.empty());
    const ButtonGlyphs::Glyph key = ButtonGlyphs::KeyGlyph(selectKeys.front());
    EXPECT_EQ(glyphOf(nav.m_OK), std::make_pair(key.sprite, key.label));

    // A controller plugged in: its glyphs on the next frame.
    input->AddVirtualJoystick("PS4 Controller", kGuid);
    StepFixed();
    type = NavigationInfo::CONTROL_TYPE::CONTROLLER;
    RunFrame(1.0 / 60.0);
    const std::vector<std::string> selectButtons =
        ButtonBinding::GetControllerElementsForAction(*player, ButtonBinding::GetActionByName(service.GetSelectAction()));
    ASSERT_FALSE(selectButtons.empty());
    const ButtonGlyphs::Glyph pad = ButtonGlyphs::ControllerGlyph("PS4 Controller", selectButtons.front());
    EXPECT_EQ(glyphOf(nav.m_OK), std::make_pair(pad.sprite, pad.label));
    // The comparison above would also pass if both sides had fallen back to another family, so the
    // family is checked by name.
    EXPECT_NE(pad.sprite.find("playstation"), std::string::npos);

    // An action with nothing bound switches the glyph off.
    engine::UiImage& image = *nav.m_OK->GetComponent<engine::UiImage>();
    EXPECT_FALSE(ButtonGlyphs::SetSpriteForAction(player, "no such action", image, 0, true));
    EXPECT_FALSE(image.IsEnabled());
}
} // namespace

namespace {
// Prompts follow the controller only while it is there and allowed, as the pictures do.
TEST_F(PromptGlyphTest, ADisallowedControllerKeepsTheKeyboardsPrompts)
{
    using CT = NavigationInfo::CONTROL_TYPE;
    struct Case {
        bool plugged, enabled;
        CT type;
    };
    const Case cases[] = {{true, true, CT::CONTROLLER}, {true, false, CT::KEYBOARD}, {false, true, CT::KEYBOARD}};
    InitializeCurrent();
    PlayerInput& service = MakeService();
    NavigationInfo& nav = NavigationInfo::Build(world.CreateObject("menu"), NavigationInfo::NAV_INFO::OK_BACK);
    for (const Case& c : cases) {
        service.m_ControllerIsPluggedIn = c.plugged;
        service.SetControllerEnabled(c.enabled);
        nav.UpdateControlType();
        EXPECT_EQ(nav.m_ControlType, c.type) << c.plugged << c.enabled;
        // Pictures and prompts must agree on whether the controller is in use. Comparing two
        // booleans leaves open which other device is chosen for the keyboard cases.
        EXPECT_EQ(ButtonBinding::DeviceForPictures(false, false) == ButtonBinding::PictureDevice::CONTROLLER,
                  c.type == CT::CONTROLLER);
    }
}
} // namespace

// Every key has a short name that fits its cap: at most three characters, the wide cap from two on.
TEST(ButtonGlyphsKeyCapTest, EveryKeysNameFitsItsCap)
{
    for (engine::KeyCode code : engine::AllKeyCodes()) {
        const std::string_view name = engine::KeyCodeName(code);
        // Codes without a name have no cap to check.
        if (name.empty()) continue;
        const ButtonGlyphs::Glyph g = ButtonGlyphs::KeyGlyph(name);
        // Decoding first counts characters, so an arrow counts as one and not as its three bytes.
        EXPECT_LE(engine::DecodeUtf8(g.label).size(), 3u) << name << " reads '" << g.label << "'";
    }
    EXPECT_EQ(ButtonGlyphs::KeyGlyph("LeftArrow").label, "←");
    EXPECT_EQ(ButtonGlyphs::KeyGlyph("LeftControl").label, "Ctl");
}
