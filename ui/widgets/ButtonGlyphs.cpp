/*
 * Works out which picture and lettering stand for a key or controller button and puts them on an
 * image. A JSON file, read on first use, fills one shared store with looks, labels and controller
 * families; lookups combine those into a Glyph, and the blank cap is drawn pixel by pixel and
 * registered as a sprite the first time it is needed. SetSpriteForAction asks ButtonBinding for
 * the choice and DrawPicture shows it, with a child text label carrying the letters. Each public
 * way in makes sure the store is filled, and a missing or malformed file leaves the built-in
 * looks.
 */
#include "ui/widgets/ButtonGlyphs.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/assets/SpriteAtlas.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/Joystick.hpp"
#include "engine/text/RichText.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"

namespace {
constexpr float kLabelSize = 8.0f;
constexpr float kShadeFactor = 0.72f;   // the key's lower lip

enum class Shape { KEY, ROUND, PILL };

// How a blank cap is drawn: outline, size in pixels, face, rim and lettering colour. The values
// here are the fallback for whatever the file leaves out.
struct Look {
    Shape shape = Shape::ROUND;
    int width = 13;
    int height = 13;
    engine::Color color{0.38f, 0.38f, 0.38f, 1.0f};
    engine::Color rim{0.12f, 0.12f, 0.12f, 1.0f};
    engine::Color text = engine::Color::White();
};

// What one family changes about one button. An empty label or an unset option falls back to the
// values shared by all controllers.
struct ElementLook {
    std::string label;
    std::optional<engine::Color> color;
    std::optional<Shape> shape;
};

// The words in match are lower case and are looked for inside the controller's name. A family
// without words accepts any controller, so its place in the list matters.
struct Family {
    std::string name;
    std::vector<std::string> match;
    std::map<std::string, ElementLook, std::less<>> elements;
};

// Everything read from the file, with defaults that work without it. The list of families must
// never be empty, because lookups fall back to its last entry.
struct Data {
    Look key{Shape::KEY, 14, 13, {0.88f, 0.88f, 0.88f, 1.0f}, {0.44f, 0.44f, 0.44f, 1.0f}, {0.12f, 0.12f, 0.12f, 1.0f}};
    int wideWidth = 26;
    size_t wideFrom = 2;   // labels this long or longer get the wide cap
    std::map<std::string, std::string, std::less<>> keyLabels;
    Look button;
    int pillWidth = 20;
    int pillHeight = 11;
    std::map<std::string, std::string, std::less<>> elementLabels;
    std::vector<Family> families{{"generic", {}, {}}};
    // Names of the sprites registered since the store was last filled, checked before the library
    // is asked.
    std::set<std::string, std::less<>> generated;
    // Set after a failed read too, so a missing file is logged once and not tried again at every
    // lookup.
    bool loaded = false;
};

// Created at first use and shared by the whole module. Loading replaces its contents, so a
// reference to a family or label inside it must not be kept across a Reload.
Data& Store()
{
    static Data d;
    return d;
}

// Takes "#" and six digits; other lengths, and text where the number stops early, give no colour
// and the caller keeps its own. For "#8E63CF" red is 8E, which is 142 of 255 or about 0.557. Alpha
// is 1.
std::optional<engine::Color> Hex(const engine::Value& v)
{
    if (!v.IsString()) return std::nullopt;
    const std::string& s = v.AsString();
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    char* end = nullptr;
    const unsigned long c = std::strtoul(s.c_str() + 1, &end, 16);
    if (*end != '\0') return std::nullopt;
    return engine::Color{static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(c & 0xFF) / 255.0f, 1.0f};
}

// No value and an unknown word differ: the first leaves the shape to the caller, the second is
// logged and becomes round.
std::optional<Shape> ShapeOf(const engine::Value& v)
{
    if (!v.IsString()) return std::nullopt;
    if (v.AsString() == "key") return Shape::KEY;
    if (v.AsString() == "round") return Shape::ROUND;
    if (v.AsString() == "pill") return Shape::PILL;
    engine::Log::Error("button glyphs: unknown shape \"" + v.AsString() + "\"; drawn round");
    return Shape::ROUND;
}

// Overwrites only the fields that the JSON gives in a usable form, so the look passed in supplies
// the defaults. A size of 100 by 2 is held to 64 by 4.
void ReadLook(const engine::Value& v, Look& look)
{
    if (auto s = ShapeOf(v["shape"])) look.shape = *s;
    if (v["size"].IsArray() && v["size"].Items().size() == 2) {
        look.width = std::clamp(v["size"][0].AsInt(look.width), 4, 64);
        look.height = std::clamp(v["size"][1].AsInt(look.height), 4, 64);
    }
    if (auto c = Hex(v["color"])) look.color = *c;
    if (auto c = Hex(v["rim"])) look.rim = *c;
    if (auto c = Hex(v["textColor"])) look.text = *c;
}

// Adds to the map or replaces entries in it; members that are not strings are skipped.
void ReadLabels(const engine::Value& v, std::map<std::string, std::string, std::less<>>& out)
{
    if (!v.IsObject()) return;
    for (const auto& [name, label] : v.Members()) {
        if (label.IsString()) out[name] = label.AsString();
    }
}

void Parse(std::string_view text, std::string_view source)
{
    Data& d = Store();
    // The store goes back to its defaults before the text is parsed, so nothing of an earlier load
    // remains, even if this one turns out malformed.
    d = Data{};
    d.loaded = true;
    std::string error;
    const std::optional<engine::Value> root = engine::Value::Parse(text, &error);
    if (!root || !root->IsObject()) {
        engine::Log::Error("button glyphs: " + std::string(source) + " is malformed" + (error.empty() ? "" : ": " + error) +
                           "; using plain glyphs");
        return;
    }
    const engine::Value& r = *root;
    ReadLook(r["keyboard"], d.key);
    // Only the width is taken from the wide size; a wide cap keeps the height of the normal key.
    if (r["keyboard"]["wideSize"].IsArray()) d.wideWidth = std::clamp(r["keyboard"]["wideSize"][0].AsInt(d.wideWidth), 4, 64);
    // At least 1, because a negative number would turn into a huge one in the unsigned type and no
    // label would ever be wide.
    d.wideFrom = static_cast<size_t>(std::max(1, r["keyboard"]["wideFrom"].AsInt(static_cast<int>(d.wideFrom))));
    ReadLabels(r["keyboard"]["labels"], d.keyLabels);
    ReadLook(r["controllerDefaults"], d.button);
    if (r["controllerDefaults"]["pillSize"].IsArray()) {
        d.pillWidth = std::clamp(r["controllerDefaults"]["pillSize"][0].AsInt(d.pillWidth), 4, 64);
        d.pillHeight = std::clamp(r["controllerDefaults"]["pillSize"][1].AsInt(d.pillHeight), 4, 64);
    }
    ReadLabels(r["controllerDefaults"]["labels"], d.elementLabels);
    if (r["controllers"].IsArray()) {
        // A list in the file replaces the built-in generic family instead of adding to it; if no
        // entry proves usable, the generic one is put back below.
        d.families.clear();
        for (const engine::Value& f : r["controllers"].Items()) {
            Family family;
            family.name = f["family"].AsString();
            if (family.name.empty()) {
                engine::Log::Error("button glyphs: a controller family has no name; skipped");
                continue;
            }
            for (const engine::Value& m : f["match"].Items()) {
                std::string word = m.AsString();
                // FindFamily lowers the controller's name, so the words must be lowered here for
                // the two to meet.
                std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
                if (!word.empty()) family.match.push_back(word);
            }
            if (f["elements"].IsObject()) {
                for (const auto& [element, e] : f["elements"].Members()) {
                    // A button without a label gets an empty one here, which FamilyGlyph reads as
                    // a sign to use the shared label.
                    family.elements[element] = {e["label"].AsString(), Hex(e["color"]), ShapeOf(e["shape"])};
                }
            }
            d.families.push_back(std::move(family));
        }
        if (d.families.empty()) d.families.push_back({"generic", {}, {}});
    }
}

void EnsureLoaded()
{
    if (Store().loaded) return;
    ButtonGlyphs::Reload();
}

engine::Color Scaled(engine::Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Inside a rounded rectangle of corner radius r (pixel centres).
bool Inside(int x, int y, int w, int h, float r)
{
    const float px = static_cast<float>(x) + 0.5f;
    const float py = static_cast<float>(y) + 0.5f;
    // The nearest point of the inner rectangle, which lies r inside each side; a pixel belongs to
    // the shape if it is within r of it. On a 14 by 13 key with r 2, pixel (0,0) is 1.5 off both
    // ways, 4.5 against 4, and is cut, while (1,0) gives 2.5 and stays.
    const float cx = std::clamp(px, r, static_cast<float>(w) - r);
    const float cy = std::clamp(py, r, static_cast<float>(h) - r);
    const float dx = px - cx;
    const float dy = py - cy;
    return dx * dx + dy * dy <= r * r;
}

// Paints the cap without lettering: clear outside the outline, a rim one pixel wide, then the face
// colour.
engine::Image Draw(const Look& look)
{
    engine::Image image;
    image.width = look.width;
    image.height = look.height;
    image.rgba.assign(static_cast<size_t>(look.width * look.height * 4), 0);
    // Half the shorter side makes a 13 by 13 button a circle, and half the height gives a 20 by 11
    // pill fully round ends.
    const float radius = look.shape == Shape::KEY     ? 2.0f
                         : look.shape == Shape::ROUND ? static_cast<float>(std::min(look.width, look.height)) * 0.5f
                                                      : static_cast<float>(look.height) * 0.5f;
    for (int y = 0; y < look.height; ++y) {
        for (int x = 0; x < look.width; ++x) {
            if (!Inside(x, y, look.width, look.height, radius)) continue;
            // A pixel is rim if one of its four direct neighbours falls outside the shape.
            // Positions beyond the image count as outside, so the rim closes along the borders
            // too.
            const bool edge = !Inside(x - 1, y, look.width, look.height, radius) || !Inside(x + 1, y, look.width, look.height, radius) ||
                              !Inside(x, y - 1, look.width, look.height, radius) || !Inside(x, y + 1, look.width, look.height, radius);
            engine::Color c = look.color;
            // On a key 13 high these are rows 10 to 12; row 12 is painted over as rim, so two
            // darker rows show.
            if (look.shape == Shape::KEY && y >= look.height - 3) c = Scaled(look.color, kShadeFactor);   // y runs down
            image.SetPixel(x, y, edge ? look.rim : c);
        }
    }
    return image;
}

// Draws and registers the sprite only if the name is still unknown to both the store and the
// library; for a known name the look passed in is ignored. The answer is the caller's own string
// by reference, so a caller that passes a temporary has to copy it within the same expression.
const std::string& Generate(const std::string& name, const Look& look)
{
    Data& d = Store();
    if (!d.generated.count(name) && !engine::SpriteLibrary::Has(name)) {
        engine::SpriteLibrary::Register(name, engine::SpriteAtlas::Placeholders().Add(Draw(look), {0.5f, 0.5f}, 1.0f, name));
        d.generated.insert(name);
    }
    return name;
}

// Counts decoded characters and not bytes, so an accented letter of two bytes does not push a
// label onto the wide cap.
size_t Length(std::string_view text) { return engine::DecodeUtf8(text).size(); }

std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The first family with a matching word wins, in file order: the word "pad" fits a controller
// called "My Pad 2". An entry without words ends the search, so families listed after it are not
// reached from here.
const Family& FindFamily(std::string_view controllerName)
{
    const Data& d = Store();
    const std::string name = Lower(controllerName);
    for (const Family& f : d.families) {
        if (f.match.empty()) return f;
        for (const std::string& word : f.match) {
            if (name.find(word) != std::string::npos) return f;
        }
    }
    return d.families.back();
}

// Uses the label on the image's first child if there is one and creates it otherwise, so redrawing
// a glyph changes the same label instead of stacking new ones.
engine::TextLabel& LabelOf(engine::UiImage& image)
{
    engine::SceneObject& o = image.GetObject();
    if (o.ChildCount() > 0) {
        if (auto* label = o.Child(0)->GetComponent<engine::TextLabel>()) return *label;
    }
    engine::SceneObject& child = o.CreateChild("Label");
    auto& label = child.AddComponent<engine::TextLabel>();
    label.SetFontSize(kLabelSize);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    // The lettering lies over the image and should not catch the pointer in its place.
    label.SetRaycastTarget(false);
    return label;
}
} // namespace

engine::TextLabel& ButtonGlyphs::KeyLabel(engine::UiImage& image) { return LabelOf(image); }

void ButtonGlyphs::Reload()
{
    const std::optional<std::string> text = engine::Files::ReadText(engine::Paths::DataPath() / kFile);
    if (!text) {
        // Without the file the defaults stand in for it, and marking them as loaded keeps
        // EnsureLoaded from coming back here.
        Store() = Data{};
        Store().loaded = true;
        engine::Log::Error("button glyphs: " + std::string(kFile) + " is missing; using plain glyphs");
        return;
    }
    Parse(*text, kFile);
}

void ButtonGlyphs::LoadFromText(std::string_view text) { Parse(text, "text"); }

std::string ButtonGlyphs::FamilyOf(std::string_view controllerName)
{
    EnsureLoaded();
    return FindFamily(controllerName).name;
}

// All keys share two blank sprites, normal and wide, and differ only in the label. A key without
// an entry in the table shows its own name; with the default limit of 2, "A" gets the normal cap
// and "F1" the wide one.
ButtonGlyphs::Glyph ButtonGlyphs::KeyGlyph(std::string_view keyName)
{
    EnsureLoaded();
    const Data& d = Store();
    Glyph g;
    // Tells only that a name was given, not that the table knows it.
    g.found = !keyName.empty();
    const auto it = d.keyLabels.find(keyName);
    g.label = it != d.keyLabels.end() ? it->second : std::string(keyName);
    Look look = d.key;
    const bool wide = Length(g.label) >= d.wideFrom;
    if (wide) look.width = d.wideWidth;
    g.sprite = Generate(wide ? "glyph keyboard key wide" : "glyph keyboard key", look);
    return g;
}

ButtonGlyphs::Glyph ButtonGlyphs::ControllerGlyph(std::string_view controllerName, std::string_view element)
{
    EnsureLoaded();
    return FamilyGlyph(FindFamily(controllerName).name, element);
}

ButtonGlyphs::Glyph ButtonGlyphs::FamilyGlyph(std::string_view familyName, std::string_view element)
{
    EnsureLoaded();
    const Data& d = Store();
    const auto byName = std::find_if(d.families.begin(), d.families.end(), [&](const Family& f) { return f.name == familyName; });
    // An unknown family name falls back to the last family in the list.
    const Family& family = byName != d.families.end() ? *byName : d.families.back();
    Glyph g;
    g.found = !element.empty();
    Look look = d.button;
    const auto own = family.elements.find(element);
    const auto shared = d.elementLabels.find(element);
    // The family's own label comes first, then the label shared by all controllers, and last the
    // element's name itself.
    g.label = own != family.elements.end() && !own->second.label.empty() ? own->second.label
              : shared != d.elementLabels.end()                           ? shared->second
                                                                          : std::string(element);
    if (own != family.elements.end()) {
        if (own->second.color) look.color = *own->second.color;
        if (own->second.shape) look.shape = *own->second.shape;
    }
    // Checked after the family's changes, since those can turn a button into a pill, which takes
    // its own width and height.
    if (look.shape == Shape::PILL) {
        look.width = d.pillWidth;
        look.height = d.pillHeight;
    }
    // Family and element are both in the name because both can change colour and shape; each pair
    // has its own sprite.
    g.sprite = Generate("glyph " + family.name + " " + std::string(element), look);
    return g;
}

// Without a player the image and its label are switched off and the answer is false. The player is
// not used beyond that test; the choice comes from the action, the element and the kind of device.
bool ButtonGlyphs::SetSpriteForAction(engine::InputPlayer* player, std::string_view action, engine::UiImage& image, int element,
                                      bool controller)
{
    EnsureLoaded();
    if (!player) {
        image.SetEnabled(false);
        LabelOf(image).SetEnabled(false);
        return false;
    }
    const ButtonBinding::PictureChoice choice = ButtonBinding::ChoosePicture(
        action, element, controller ? ButtonBinding::PictureDevice::CONTROLLER : ButtonBinding::PictureDevice::KEYBOARD);
    return DrawPicture(image, choice);
}

// Answers whether the image is left on. That includes a binding without a picture, so true does
// not mean that a glyph can be seen.
bool ButtonGlyphs::DrawPicture(engine::UiImage& image, const ButtonBinding::PictureChoice& choice)
{
    EnsureLoaded();
    engine::TextLabel& label = LabelOf(image);
    if (!choice.shown) {
        image.SetEnabled(false);
        label.SetEnabled(false);
        return false;
    }
    image.SetEnabled(true);
    const bool controller = choice.device == ButtonBinding::PictureDevice::CONTROLLER;
    if (!choice.picture) {
        // A binding without a picture: the image stays on, empty.
        image.SetSprite(nullptr);
        label.SetEnabled(false);
        return true;
    }
    Glyph g;
    if (controller) {
        // The first connected pad decides the family. With no pad the name stays empty, no word
        // can match, and the first family without words is taken, or else the last one.
        std::string controllerName;
        if (PlayerInput* input = PlayerInput::instance; input && input->InputPlayer()) {
            const std::vector<const engine::Joystick*> pads = input->InputPlayer()->Joysticks();
            if (!pads.empty() && pads.front()) controllerName = pads.front()->Name();
        }
        const std::string family = choice.family.empty() ? FamilyOf(controllerName) : choice.family;
        g = FamilyGlyph(family, choice.picture->element);
    } else if (!choice.label.empty()) {
        g = KeyGlyph(choice.label);   // the blank cap with its character
        // KeyGlyph may have swapped the label for one from its table, so the choice's own
        // character is put back.
        g.label = choice.label;
    } else {
        g = KeyGlyph(choice.picture->element);
    }
    image.SetSprite(engine::SpriteLibrary::Get(g.sprite));
    // Must come before the label is sized below, which copies the image's size.
    image.SetNativeSize();
    // The generated art has no lettering of its own: the label stands in for it.
    const Look& look = controller ? Store().button : Store().key;
    label.SetText(g.label);
    // The lettering colour comes from the common look of the device; families change only the face
    // colour and the shape.
    label.SetColor(look.text);
    label.SetEnabled(true);
    // The label gets the cap's size, so its centred text sits in the middle of normal and wide
    // caps alike.
    engine::RectOf(label.GetObject()).SetSizeDelta(engine::RectOf(image.GetObject()).SizeDelta());
    return true;
}
