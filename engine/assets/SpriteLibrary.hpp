#pragma once
// Sprites by name. A name resolves, in order, to: a registered sprite; a region of an atlas
// (data/art/<atlas>.json listing regions of <atlas>.png); data/art/<name>.png; a placeholder
// generated from data/art/<name>.json ({"size":[w,h],"pivot":[x,y],"color":"#rrggbb","ppu":1}, and
// for a drawn shape "shape": "box"|"round"|"gem"|"heart"|"figure", "outline": "#rrggbb", "shade":
// "#rrggbb", "fill": 0-1 (the share filled from the left), "empty": "#rrggbb" (the unfilled part);
// without "size" the picture keeps the size the caller's own description gives;
// the object shapes also take "accent": "#rrggbb" and "phase", see PlaceholderObjects.hpp)
// or from defaults. A missing or corrupt file is logged naming it and replaced by a placeholder; a
// description with a malformed field is logged naming the file and the field and draws the plain
// square (its well-formed size, pivot and scale kept).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {

// SQUARE is the name's patterned square (with frame digits); the others are drawn shapes.
enum class PlaceholderShape {
    SQUARE, BOX, ROUND, GEM, HEART, FIGURE,
    // Objects (PlaceholderObjects): a body in the colour, parts in the accent, dark and light details.
    CHEST, KEY, POTION, FRUIT, ROOT, DRUMSTICK, BOMB, DOOR, COG, BOOK, BAG, LAMP, CRATE, SCROLL, ICON, ROD, RING,
};
// A figure's stance, drawn facing right; NONE keeps the plain standing figure.
enum class PlaceholderPose { NONE, STAND, RUN, JUMP, DIG_DOWN, DIG_SIDE, HURT, FALLEN, CROUCH, HOLD_UP, CAST };

struct PlaceholderDesc {
    int width = 16;
    int height = 16;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 1.0f;
    bool hasColor = false;   // otherwise a colour derived from the name
    Color color;
    PlaceholderShape shape = PlaceholderShape::SQUARE;
    bool hasOutline = false;   // a one-pixel edge around the shape
    Color outline;
    bool hasShade = false;     // the second tone, on the side away from the light (upper left)
    Color shade;
    float fill = 1.0f;         // share of the shape filled from the left; the rest shows `empty`
    bool hasEmpty = false;     // otherwise a dark tone of the colour
    Color empty;
    PlaceholderPose pose = PlaceholderPose::NONE;   // figures only
    float phase = 0.0f;        // 0..1 through the pose's motion (stride, swing, fall)
    bool hasTool = false;      // a figure holds a shovel of this colour
    Color tool;
    bool hasAccent = false;    // an object's second material (bands, lock, cork, stem); else a dark tone
    Color accent;
    bool hasSize = false;      // the description gave a size; without one, the caller's size is drawn

    bool IsDrawnShape() const { return shape != PlaceholderShape::SQUARE || hasOutline || hasShade; }
};

namespace SpriteLibrary {
SpritePtr Get(std::string_view name);
// As Get, with the placeholder description used when no art exists.
SpritePtr Get(std::string_view name, const PlaceholderDesc& placeholder);
// A sprite drawn in code; data/art/<name>.png, when present, is registered in its place (with the
// code sprite's pivot and pixels per unit).
void Register(std::string name, SpritePtr sprite);
bool Has(std::string_view name);   // registered or loadable from data/art
// Loads an atlas: PNG plus a JSON of regions {"sprites":[{"name":..,"rect":[x,y,w,h],"pivot":[..]}]}
// (rect y from the image's top). Answers the sprites added.
int LoadAtlas(std::string_view atlasName);
// A tiling texture by name: data/art/<name>.png when present (repeat-wrapped), else generated:
// "dirt..." the 256-unit dirt texture, "wall..." the 128-unit wall texture (a trailing number picks
// the variant, as in "dirt_2"), anything else a placeholder (of the size data/art/<name>.json gives).
// Made once per name.
TexturePtr GetTexture(std::string_view name);
void Clear();
} // namespace SpriteLibrary

} // namespace engine
