#pragma once
// Sprites by name. A name resolves, in order, to: a registered sprite; a region of an atlas
// (data/art/<atlas>.json listing regions of <atlas>.png); data/art/<name>.png; a placeholder
// generated from data/art/<name>.json ({"size":[w,h],"pivot":[x,y],"color":"#rrggbb","ppu":1}, and
// for a drawn shape "shape": "box"|"round"|"gem"|"heart"|"figure", "outline": "#rrggbb", "shade":
// "#rrggbb", "fill": 0-1 (the share filled from the left), "empty": "#rrggbb" (the unfilled part);
// without "size" the picture keeps the size the caller's own description gives;
// the object shapes also take "accent": "#rrggbb" and "phase", see PlaceholderObjects.hpp; the props
// "spikes"|"rock"|"block"|"reeds"|"plank"|"belt"|"beam"|"lens"|"lever"|"wheel"|"bubble"|"hatch"|"mine"|
// "cell"|"lumps"|"nest"|"orb"|"hole"|"shot"|"bolt"|"roller"|"breakable"|"arrowrock" take them too, see PlaceholderProps.hpp)
// or from defaults. A missing or corrupt file is logged naming it and replaced by a placeholder; a
// description with a malformed field is logged naming the file and the field and draws the plain
// square (its well-formed size, pivot and scale kept). A creature is "shape": "beetle"|"blob"|
// "winged"|"worm"|"biped"|"quadruped"|"fish"|"spiky"|"floater"|"turret" with "eyes": 0-4, "legs":
// 0-12, "accent": "#rrggbb" and "top": "none"|"helmet"|"cap"|"horns"|"crown"|"antennae"|"flame"|"shards"|"rocks"|"swirl"|"bomb"|"comb"; its "pose"
// "hurt" shuts its eyes, "fallen" lays it on its back, "jump" stretches it; "phase" moves its legs,
// wings, tail or body.
// square (its well-formed size, pivot and scale kept). A ground piece takes "terrain": "rim"|"trim"|
// "slab"|"pebble"|"grain"|"backdrop", "open": sides ["top", "bottom", "left", "right"], "corners":
// ["top left", …], "slope": "top"|"bottom", "cracked": true, and the tones "light" and "accent".
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TerrainLook.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {

class Value;

// SQUARE is the name's patterned square (with frame digits); the others are drawn shapes. CREATURE
// draws the silhouette `creature` names.
enum class PlaceholderShape {
    SQUARE, BOX, ROUND, GEM, HEART, FIGURE, CREATURE,
    // Props (PlaceholderProps): the level's furniture and hazards, the body in the colour, parts in the accent.
    SPIKES, ROCK, BLOCK, REEDS, PLANK, BELT, BEAM, LENS, LEVER, WHEEL, BUBBLE, HATCH, MINE, CELL, LUMPS, NEST, ORB, HOLE,
    SHOT, BOLT,
    // Objects (PlaceholderObjects): a body in the colour, parts in the accent, dark and light details.
    CHEST, KEY, POTION, FRUIT, ROOT, DRUMSTICK, BOMB, DOOR, COG, BOOK, BAG, LAMP, CRATE, SCROLL, ICON, ROD, RING,
    // Background decorations (PlaceholderObjects), calm pieces drawn behind the playfield.
    ARCH, PILLAR, BANNER, CHANDELIER, ARMOUR, CRYSTAL, GEODE, COMB, BOTTLE, PILE, MUSHROOM, CHIMNEY, CRUCIBLE, GIRDER,
    PIPE, CORAL, WEED, SHELL, FROTH, PADLOCK, SKULL, OSSUARY, ARROW, EYES,
    // Effect pieces (PlaceholderObjects): their phase grows, shrinks or spreads them and fades them out.
    PUFF, SPARK, SHARD, STREAK, BONE, PAGE, SPLASH, WAVE, IMPACT, LIGHTNING, WARNING, RAYS, FLAME, FLAKE, GUST,
    // More props (PlaceholderProps): a belt's drum in its housing, a stone wall cracked round a blast mark, a
    // stone with an arrow on it.
    ROLLER, BREAKABLE, ARROWROCK,
    // A figure written in blocky digits (`number`), outlined, as large as the picture holds.
    NUMERAL,
};
// Creature silhouettes, facing right, feet (where they have any) on the bottom row.
enum class PlaceholderCreature { BEETLE, BLOB, WINGED, WORM, BIPED, QUADRUPED, FISH, SPIKY, FLOATER, TURRET };
// What a creature wears on its head. The element marks (flames, ice shards, rocks, a whirl of air) stand on
// it; a bomb is drawn in its place; a comb is a honeycomb helmet with a bee about it.
enum class PlaceholderTop { NONE, HELMET, CAP, HORNS, CROWN, ANTENNAE, FLAME, SHARDS, ROCKS, SWIRL, BOMB, COMB };
// A figure's stance, drawn facing right; NONE keeps the plain standing figure.
enum class PlaceholderPose { NONE, STAND, RUN, JUMP, DIG_DOWN, DIG_SIDE, HURT, FALLEN, CROUCH, HOLD_UP, CAST };

struct PlaceholderDesc {
    int width = 16;
    int height = 16;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 1.0f;
    bool hasColor = false;   // otherwise a colour derived from the name
    Color color{};
    TerrainLook terrain{};     // a ground piece, drawn instead of a shape
    PlaceholderShape shape = PlaceholderShape::SQUARE;
    bool hasOutline = false;   // a one-pixel edge around the shape
    Color outline{};
    bool hasShade = false;     // the second tone, on the side away from the light (upper left)
    Color shade{};
    float fill = 1.0f;         // share of the shape filled from the left; the rest shows `empty`
    bool hasEmpty = false;     // otherwise a dark tone of the colour
    Color empty{};
    PlaceholderPose pose = PlaceholderPose::NONE;   // figures only
    float phase = 0.0f;        // 0..1 through the pose's motion (stride, swing, fall)
    bool hasTool = false;      // a figure holds a shovel of this colour
    Color tool{};
    PlaceholderCreature creature = PlaceholderCreature::BLOB;   // with shape CREATURE
    int eyes = 1;              // creatures: how many eyes look ahead (0 to 4)
    int legs = -1;             // creatures: legs, segments or spikes; -1 the silhouette's own count
    // The second material: a creature's wings, shell, helmet, fins and barrels (else a light tone); an
    // object's bands, lock, cork and stem (else a dark tone).
    bool hasAccent = false;
    Color accent{};
    PlaceholderTop top = PlaceholderTop::NONE;
    int number = 0;            // the figure a numeral writes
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
// Reads a placeholder description from a JSON object (other keys are ignored). A malformed field is
// logged as "<what>: \"field\" should be ..." and the plain square of the fields that did read is
// answered.
PlaceholderDesc ReadDescription(const Value& v, const std::string& what);
// Loads an atlas: PNG plus a JSON of regions {"sprites":[{"name":..,"rect":[x,y,w,h],"pivot":[..]}]}
// (rect y from the image's top). Answers the sprites added.
int LoadAtlas(std::string_view atlasName);
// A tiling texture by name: data/art/<name>.png when present (repeat-wrapped), else generated:
// "dirt..." the 256-unit dirt texture, "wall..." the 128-unit wall texture (a trailing number picks
// the variant, as in "dirt_2"; the colours of data/art/<name>.json, when it exists, are its palette:
// color, shade, outline, light, accent), anything else a placeholder (of the size data/art/<name>.json
// gives).
// Made once per name.
TexturePtr GetTexture(std::string_view name);
void Clear();
// How many times the library has been cleared: until the next clear, a name's texture is the one
// GetTexture answered for it before, so a caller may keep it.
uint64_t Clears();
// How many times what Get answers for some name may have changed (a sprite added or replaced, or
// the library cleared): while it stays, a name's sprite is the one Get answered for it before.
uint64_t Changes();
} // namespace SpriteLibrary

} // namespace engine
