#pragma once
// The button prompts' glyphs: a key cap with the key's label for the keyboard, a button in the
// colours and lettering of the controller's family (matched by its name) for a controller. The art
// is generated from data/ui/button_glyphs.json; the label is written in the image's first child.
#include <string>
#include <string_view>

#include "player/input/ButtonBinding.hpp"

namespace engine {
class InputPlayer;
class TextLabel;
class UiImage;
} // namespace engine

namespace ButtonGlyphs {
inline constexpr std::string_view kFile = "ui/button_glyphs.json";

struct Glyph {
    std::string sprite;   // a registered sprite name
    std::string label;    // written over it
    bool found = false;
};

// The family whose words occur in the controller's name ("playstation", "switch", or the catch-all).
std::string FamilyOf(std::string_view controllerName);
Glyph KeyGlyph(std::string_view keyName);
Glyph ControllerGlyph(std::string_view controllerName, std::string_view element);
Glyph FamilyGlyph(std::string_view family, std::string_view element);
// Shows in the image the picture of the element-th binding of the action on the keyboard or the
// controller, chosen by ButtonBinding's picture rule; with no such binding (or no player) the image
// and its label are switched off and false is answered.
// The label written over the glyph: the image's first child, made when missing.
engine::TextLabel& KeyLabel(engine::UiImage& image);
bool SetSpriteForAction(engine::InputPlayer* player, std::string_view action, engine::UiImage& image, int element, bool controller);
// Draws a chosen picture: the key cap or the controller family's button, its lettering in the label.
bool DrawPicture(engine::UiImage& image, const ButtonBinding::PictureChoice& choice);
// Reads the data again; a text replaces the file (tests).
void Reload();
void LoadFromText(std::string_view text);
} // namespace ButtonGlyphs
