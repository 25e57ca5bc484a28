/*
 * Answers sprites and textures by name, preferring what is already stored, then a PNG from the art
 * folder, then a picture drawn from a description or from the caller's fallback. Sprites,
 * descriptions and textures are kept in one State behind one mutex; the public look-ups take it,
 * while the helpers that touch State take no lock and rely on their caller's. A sprite request
 * first makes sure that the name's own JSON file, or failing that the folder's atlases, have been
 * read, and then stores what it made, so later requests get the same sprite. Two counters, read
 * without the mutex, tell other code that sprites were stored or that everything was dropped.
 */
#include "engine/assets/SpriteLibrary.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/assets/PlaceholderCreatures.hpp"
#include "engine/assets/PlaceholderTerrain.hpp"
#include "engine/assets/Placeholders.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/NameMap.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/ImageIo.hpp"

namespace engine::SpriteLibrary {
namespace {
std::atomic<uint64_t> s_Changes{0};
// Goes up once for each sprite stored, so an atlas with 12 good entries adds 12. Atomic because
// Changes reads it without the mutex. Code that keeps a sprite can compare two readings to learn
// whether to ask for it again.
void NoteChange() { s_Changes.fetch_add(1, std::memory_order_acq_rel); }
// The mutex is recursive because Get by name calls the other Get while holding it; a plain mutex
// would deadlock there. The maps belong together: a sprite replaced in sprites must also leave
// ready, or the short path in Get would go on answering the old one.
struct State {
    std::recursive_mutex mutex;
    NameMap<SpritePtr> sprites;
    NameMap<PlaceholderDesc> descs;
    NameMap<TexturePtr> textures;
    NameMap<bool> looked;   // names whose own description file was read for
    // The sprites whose names were looked for too: Get answers these with one look-up. A name
    // leaves it when its sprite is replaced.
    NameMap<SpritePtr> ready;
    // Set by the first Scan and reset by Clear; in between, an unknown name no longer costs a walk
    // through the folder.
    bool scanned = false;
};
// Takes no lock itself: whoever reads or changes what it answers must already hold the mutex.
State& S()
{
    // Built at the first call, which the language makes safe between threads, so a sprite may be
    // registered even from another file's static initialiser.
    static State s;
    return s;
}

std::filesystem::path ArtDir() { return Paths::DataPath() / "art"; }

// Accepts exactly '#' and six hex digits of either case, and leaves out untouched otherwise. For
// "#ff8000" v grows to 0xff8000, and the shifts give red 255, green 128, blue 0. Short forms such
// as "#fff" fail on the length.
bool ParseHexColor(const std::string& s, Color& out)
{
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        char c = s[i];
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
    }
    out = Color::FromBytes((v >> 16) & 255, (v >> 8) & 255, v & 255);
    return true;
}

// Both entries are checked before either is written, so a pair that fails leaves a and b as they
// were.
bool ReadPair(const Value& v, float& a, float& b)
{
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) return false;
    a = v[0].AsFloat();
    b = v[1].AsFloat();
    return true;
}

// Matches the whole name, case included. No match is not yet an error: ReadDescription then tries
// the name as a creature.
std::optional<PlaceholderShape> ShapeNamed(const std::string& name)
{
    static const std::pair<const char*, PlaceholderShape> kShapes[] = {
        {"square", PlaceholderShape::SQUARE}, {"box", PlaceholderShape::BOX},     {"round", PlaceholderShape::ROUND},
        {"gem", PlaceholderShape::GEM},       {"heart", PlaceholderShape::HEART}, {"figure", PlaceholderShape::FIGURE},
        {"chest", PlaceholderShape::CHEST},   {"key", PlaceholderShape::KEY},     {"potion", PlaceholderShape::POTION},
        {"fruit", PlaceholderShape::FRUIT},   {"root", PlaceholderShape::ROOT},   {"drumstick", PlaceholderShape::DRUMSTICK},
        {"bomb", PlaceholderShape::BOMB},     {"door", PlaceholderShape::DOOR},   {"cog", PlaceholderShape::COG},
        {"book", PlaceholderShape::BOOK},     {"bag", PlaceholderShape::BAG},     {"lamp", PlaceholderShape::LAMP},
        {"crate", PlaceholderShape::CRATE},   {"scroll", PlaceholderShape::SCROLL}, {"icon", PlaceholderShape::ICON},
        {"rod", PlaceholderShape::ROD},       {"ring", PlaceholderShape::RING},
        // The level's props.
        {"spikes", PlaceholderShape::SPIKES}, {"rock", PlaceholderShape::ROCK},   {"block", PlaceholderShape::BLOCK},
        {"reeds", PlaceholderShape::REEDS},   {"plank", PlaceholderShape::PLANK}, {"belt", PlaceholderShape::BELT},
        {"beam", PlaceholderShape::BEAM},     {"lens", PlaceholderShape::LENS},   {"lever", PlaceholderShape::LEVER},
        {"wheel", PlaceholderShape::WHEEL},   {"bubble", PlaceholderShape::BUBBLE}, {"hatch", PlaceholderShape::HATCH},
        {"mine", PlaceholderShape::MINE},     {"cell", PlaceholderShape::CELL},   {"lumps", PlaceholderShape::LUMPS},
        {"nest", PlaceholderShape::NEST},     {"orb", PlaceholderShape::ORB},     {"hole", PlaceholderShape::HOLE},
        {"shot", PlaceholderShape::SHOT},     {"bolt", PlaceholderShape::BOLT},
        {"roller", PlaceholderShape::ROLLER}, {"breakable", PlaceholderShape::BREAKABLE},
        {"arrowrock", PlaceholderShape::ARROWROCK},
        // Background decorations and effect pieces.
        {"arch", PlaceholderShape::ARCH}, {"pillar", PlaceholderShape::PILLAR}, {"banner", PlaceholderShape::BANNER},
        {"chandelier", PlaceholderShape::CHANDELIER}, {"armour", PlaceholderShape::ARMOUR}, {"crystal", PlaceholderShape::CRYSTAL},
        {"geode", PlaceholderShape::GEODE}, {"comb", PlaceholderShape::COMB}, {"bottle", PlaceholderShape::BOTTLE},
        {"pile", PlaceholderShape::PILE}, {"mushroom", PlaceholderShape::MUSHROOM}, {"chimney", PlaceholderShape::CHIMNEY},
        {"crucible", PlaceholderShape::CRUCIBLE}, {"girder", PlaceholderShape::GIRDER}, {"pipe", PlaceholderShape::PIPE},
        {"coral", PlaceholderShape::CORAL}, {"weed", PlaceholderShape::WEED}, {"shell", PlaceholderShape::SHELL},
        {"froth", PlaceholderShape::FROTH}, {"padlock", PlaceholderShape::PADLOCK}, {"skull", PlaceholderShape::SKULL},
        {"ossuary", PlaceholderShape::OSSUARY}, {"arrow", PlaceholderShape::ARROW}, {"eyes", PlaceholderShape::EYES},
        {"puff", PlaceholderShape::PUFF}, {"spark", PlaceholderShape::SPARK},
        {"shard", PlaceholderShape::SHARD}, {"streak", PlaceholderShape::STREAK}, {"bone", PlaceholderShape::BONE},
        {"page", PlaceholderShape::PAGE}, {"splash", PlaceholderShape::SPLASH}, {"wave", PlaceholderShape::WAVE},
        {"impact", PlaceholderShape::IMPACT}, {"lightning", PlaceholderShape::LIGHTNING}, {"warning", PlaceholderShape::WARNING},
        {"rays", PlaceholderShape::RAYS}, {"flame", PlaceholderShape::FLAME}, {"flake", PlaceholderShape::FLAKE},
        {"gust", PlaceholderShape::GUST}, {"numeral", PlaceholderShape::NUMERAL}};
    for (const auto& [n, shape] : kShapes)
        if (name == n) return shape;
    return std::nullopt;
}

// The ground piece fields of a description; refuse(field, wanted) for one that does not read.
template <class Refuse>
void ReadTerrainLook(const Value& v, TerrainLook& look, Refuse refuse)
{
    // A missing field leaves has and out at their defaults and is no fault; a field that is there
    // but does not parse clears has and is refused.
    auto colour = [&](const char* field, bool& has, Color& out) {
        if (!v.Has(field)) return;
        has = v[field].IsString() && ParseHexColor(v[field].AsString(), out);
        if (!has) refuse(field, "\"#rrggbb\"");
    };
    colour("light", look.hasLight, look.light);
    if (v.Has("terrain")) {
        static const std::pair<const char*, TerrainPiece> kPieces[] = {
            {"rim", TerrainPiece::RIM},       {"trim", TerrainPiece::TRIM},   {"slab", TerrainPiece::SLAB},
            {"pebble", TerrainPiece::PEBBLE}, {"grain", TerrainPiece::GRAIN}, {"backdrop", TerrainPiece::BACKDROP},
            {"water", TerrainPiece::WATER}};
        bool found = false;
        if (v["terrain"].IsString())
            for (const auto& [n, piece] : kPieces)
                if (v["terrain"].AsString() == n) look.piece = piece, found = true;
        if (!found) refuse("terrain", "one of rim, trim, slab, pebble, grain, backdrop, water");
    }
    // A list of names, each adding its bit.
    auto bits = [&](const char* field, std::initializer_list<std::pair<const char*, uint8_t>> names, uint8_t& out, const char* wanted) {
        if (!v.Has(field)) return;
        const Value& list = v[field];
        // Stops at the first entry that is not a known name. Bits of the entries before it stay
        // set, which does no harm because a refusal makes ReadDescription drop the whole terrain
        // look. An empty list is accepted and adds nothing; ["top", "left"] sets both bits, and a
        // repeated name changes nothing.
        bool ok = list.IsArray();
        for (size_t i = 0; ok && i < list.Size(); ++i) {
            bool known = false;
            if (list[i].IsString())
                for (const auto& [n, bit] : names)
                    if (list[i].AsString() == n) out |= bit, known = true;
            ok = known;
        }
        if (!ok) refuse(field, wanted);
    };
    bits("open", {{"top", TerrainSide::TOP}, {"bottom", TerrainSide::BOTTOM}, {"left", TerrainSide::LEFT}, {"right", TerrainSide::RIGHT}},
         look.open, "a list of top, bottom, left, right");
    bits("corners",
         {{"top left", TerrainCorner::TOP_LEFT}, {"top right", TerrainCorner::TOP_RIGHT}, {"bottom left", TerrainCorner::BOTTOM_LEFT},
          {"bottom right", TerrainCorner::BOTTOM_RIGHT}},
         look.corners, "a list of top left, top right, bottom left, bottom right");
    if (v.Has("slope")) {
        // A value that is not a string becomes an empty name, which matches neither side and so
        // takes the same refusal as a misspelt one.
        const std::string slope = v["slope"].IsString() ? v["slope"].AsString() : std::string();
        if (slope == "top") look.slope = TerrainSlope::TOP;
        else if (slope == "bottom") look.slope = TerrainSlope::BOTTOM;
        else refuse("slope", "top or bottom");
    }
    if (v.Has("cracked")) {
        if (v["cracked"].IsBool()) look.cracked = v["cracked"].AsBool();
        else refuse("cracked", "true or false");
    }
}

// Declared ahead because Scan and Describe call it, and its definition comes after them.
int LoadAtlasFrom(const std::filesystem::path& json, const Value& doc, const std::string& atlasName);
} // namespace

// A field that does not read is logged with what the description belongs to; the picture is then
// the plain square of today's placeholders, at the size, pivot and scale that did read.
PlaceholderDesc ReadDescription(const Value& v, const std::string& what)
{
    PlaceholderDesc d;
    std::vector<std::string> bad;
    // Logs at once but lets reading go on, so one pass reports each bad field of a description.
    // The list is only tested for being empty at the end.
    auto refuse = [&](const char* field, const std::string& wanted) {
        Log::Error(what + ": \"" + field + "\" should be " + wanted + "; drawing the plain square");
        bad.push_back(field);
    };
    float w = 0, h = 0;
    if (v.Has("size")) {
        // Fractions are cut off and large sizes are held to 4096: [16.7, 5000] becomes 16 by 4096.
        // If the pair is refused, hasSize stays false, and Get then puts the caller's size in its
        // place.
        if (ReadPair(v["size"], w, h) && w >= 1 && h >= 1) {
            d.width = std::clamp(static_cast<int>(w), 1, 4096);
            d.height = std::clamp(static_cast<int>(h), 1, 4096);
            d.hasSize = true;
        } else {
            refuse("size", "[width, height] in whole pixels from 1");
        }
    }
    if (v.Has("pivot") && !ReadPair(v["pivot"], d.pivot.x, d.pivot.y)) {
        d.pivot = {0.5f, 0.5f};
        refuse("pivot", "[x, y]");
    }
    if (v.Has("ppu")) {
        if (v["ppu"].IsNumber() && v["ppu"].AsFloat() > 0.0f) d.pixelsPerUnit = v["ppu"].AsFloat();
        else refuse("ppu", "a number above 0");
    }
    auto colour = [&](const char* field, bool& has, Color& out) {
        if (!v.Has(field)) return;
        has = v[field].IsString() && ParseHexColor(v[field].AsString(), out);
        if (!has) refuse(field, "\"#rrggbb\"");
    };
    colour("color", d.hasColor, d.color);
    ReadTerrainLook(v, d.terrain, refuse);
    colour("outline", d.hasOutline, d.outline);
    colour("shade", d.hasShade, d.shade);
    colour("empty", d.hasEmpty, d.empty);
    if (v.Has("shape")) {
        const std::string named = v["shape"].IsString() ? v["shape"].AsString() : std::string();
        const std::optional<PlaceholderShape> shape = ShapeNamed(named);
        // Creatures are looked up only when no shape has the name, so a shape wins if both use it.
        // A creature sets two fields: the shape CREATURE and which creature it is.
        const std::optional<PlaceholderCreature> creature = shape ? std::nullopt : Placeholders::CreatureNamed(named);
        if (shape) d.shape = *shape;
        else if (creature) d.shape = PlaceholderShape::CREATURE, d.creature = *creature;
        else refuse("shape", "one of square, box, round, gem, heart, figure, chest, key, potion, fruit, root, drumstick, "
                             "bomb, door, cog, book, bag, lamp, crate, scroll, icon, rod, ring, "
                             "spikes, rock, block, reeds, plank, belt, beam, lens, lever, wheel, bubble, hatch, mine, cell, "
                             "lumps, nest, orb, hole, shot, bolt, roller, breakable, arch, pillar, banner, chandelier, "
                             "armour, crystal, geode, comb, bottle, pile, mushroom, chimney, crucible, girder, pipe, coral, "
                             "weed, shell, froth, padlock, puff, spark, shard, streak, bone, page, splash, numeral, " +
                             Placeholders::CreatureNames());
    }
    if (v.Has("pose")) {
        static const std::pair<const char*, PlaceholderPose> kPoses[] = {
            {"stand", PlaceholderPose::STAND},       {"run", PlaceholderPose::RUN},   {"jump", PlaceholderPose::JUMP},
            {"dig down", PlaceholderPose::DIG_DOWN}, {"dig side", PlaceholderPose::DIG_SIDE},
            {"hurt", PlaceholderPose::HURT},         {"fallen", PlaceholderPose::FALLEN}, {"crouch", PlaceholderPose::CROUCH},
            {"hold up", PlaceholderPose::HOLD_UP},   {"cast", PlaceholderPose::CAST}};
        bool found = false;
        if (v["pose"].IsString())
            for (const auto& [n, pose] : kPoses)
                if (v["pose"].AsString() == n) d.pose = pose, found = true;
        if (!found) refuse("pose", "one of stand, run, jump, dig down, dig side, hurt, fallen, crouch, hold up, cast");
    }
    if (v.Has("phase")) {
        if (v["phase"].IsNumber() && v["phase"].AsFloat() >= 0.0f && v["phase"].AsFloat() <= 1.0f) d.phase = v["phase"].AsFloat();
        else refuse("phase", "a number from 0 to 1");
    }
    colour("tool", d.hasTool, d.tool);
    colour("accent", d.hasAccent, d.accent);
    // Ground pieces use the same second tone (roots in dirt).
    d.terrain.hasAccent = d.hasAccent;
    // Both copies have to come after the accent is read above; ReadTerrainLook ran earlier and
    // does not read that field itself.
    d.terrain.accent = d.accent;
    if (v.Has("fill")) {
        if (v["fill"].IsNumber() && v["fill"].AsFloat() >= 0.0f && v["fill"].AsFloat() <= 1.0f) d.fill = v["fill"].AsFloat();
        else refuse("fill", "a number from 0 to 1");
    }
    // The range and the whole-number test are made on the float, before the conversion could cut
    // anything off. With a most of 4, the value 4 passes, while 5, -1 and 2.5 are refused and
    // leave out at its default.
    auto count = [&](const char* field, int& out, int most) {
        if (!v.Has(field)) return;
        const Value& n = v[field];
        if (n.IsNumber() && n.AsFloat() >= 0.0f && n.AsFloat() <= static_cast<float>(most) && n.AsFloat() == std::floor(n.AsFloat()))
            out = n.AsInt();
        else
            refuse(field, "a whole number from 0 to " + std::to_string(most));
    };
    count("eyes", d.eyes, 4);
    count("legs", d.legs, 12);
    count("number", d.number, 9999);
    if (v.Has("top")) {
        static const std::pair<const char*, PlaceholderTop> kTops[] = {
            {"none", PlaceholderTop::NONE},   {"helmet", PlaceholderTop::HELMET}, {"cap", PlaceholderTop::CAP},
            {"horns", PlaceholderTop::HORNS}, {"crown", PlaceholderTop::CROWN},   {"antennae", PlaceholderTop::ANTENNAE},
            {"flame", PlaceholderTop::FLAME}, {"shards", PlaceholderTop::SHARDS}, {"rocks", PlaceholderTop::ROCKS},
            {"swirl", PlaceholderTop::SWIRL}, {"bomb", PlaceholderTop::BOMB},     {"comb", PlaceholderTop::COMB}};
        bool found = false;
        if (v["top"].IsString())
            for (const auto& [n, top] : kTops)
                if (v["top"].AsString() == n) d.top = top, found = true;
        if (!found) refuse("top", "one of none, helmet, cap, horns, crown, antennae, flame, shards, rocks, swirl, bomb, comb");
    }
    // One refused field is enough to drop the rest. A description with size [20, 30], a good
    // colour and 9 eyes comes back as a 20 by 30 default picture without that colour, because eyes
    // go up to 4 only.
    if (!bad.empty()) {
        // Today's look for the name: its colour and pattern, nothing drawn from the description.
        PlaceholderDesc plain;
        plain.width = d.width;
        plain.height = d.height;
        plain.hasSize = d.hasSize;
        plain.pivot = d.pivot;
        plain.pixelsPerUnit = d.pixelsPerUnit;
        return plain;
    }
    return d;
}

namespace {


// Reads the atlases among data/art/*.json once, which register their sprites. Only for a name
// nothing else answers (an atlas's sprite): the folder holds thousands of files, and parsing them
// all was most of a launch's first stage build.
void Scan()
{
    if (S().scanned) return;
    S().scanned = true;
    for (const auto& path : Files::List(ArtDir(), ".json", true)) {
        // The listing's paths start with the folder: lexically, not through relative(), which
        // resolved every path's links on disk.
        std::string rel = path.lexically_relative(ArtDir()).replace_extension().generic_string();
        // The path below the folder without its extension has the same form as a sprite name:
        // mobs/bat.json gives "mobs/bat". That lets Scan and Describe share looked, so neither
        // reads a file the other has dealt with.
        if (S().looked.count(rel)) continue;   // read already, by its name
        auto text = Files::ReadText(path);
        // Only atlases are wanted here: a description is read (and a fault in it logged) when its
        // own name is asked for.
        if (text && text->find("\"sprites\"") == std::string::npos) continue;
        // Set only from here on: a file skipped above as no atlas stays unmarked, and Describe can
        // still read it later. A file whose text could not be read does get here, and is logged
        // below as invalid.
        S().looked[rel] = true;
        std::string error;
        auto doc = text ? Value::Parse(*text, &error) : std::nullopt;
        if (!doc || !doc->IsObject()) {
            Log::Error("sprite description '" + path.string() + "' is not valid JSON (" + error + "); using a plain placeholder");
            continue;
        }
        // The text search above finds "sprites" at any depth, so the parsed document decides. If
        // the word is not a field at the top level, the file is an ordinary description and is
        // kept as one.
        if (doc->Has("sprites")) LoadAtlasFrom(path, *doc, rel);
        else S().descs[rel] = ReadDescription(*doc, "sprite description '" + path.string() + "'");
    }
}

// The description of one name, from its own file data/art/NAME.json (read once); null without one.
// An atlas read this way registers its sprites.
const PlaceholderDesc* Describe(std::string_view name)
{
    if (auto it = S().descs.find(name); it != S().descs.end()) return &it->second;
    if (S().looked.count(name)) return nullptr;
    // Marked before the file is tried, so a missing or broken file costs one disk check and at
    // most one log line until Clear, not one for each request.
    S().looked[std::string(name)] = true;
    auto path = Paths::SafeJoin(ArtDir(), std::string(name) + ".json");
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return nullptr;
    auto text = Files::ReadText(*path);
    std::string error;
    auto doc = text ? Value::Parse(*text, &error) : std::nullopt;
    if (!doc || !doc->IsObject()) {
        Log::Error("sprite description '" + path->string() + "' is not valid JSON (" + error + "); using a plain placeholder");
        return nullptr;
    }
    if (doc->Has("sprites")) {
        LoadAtlasFrom(*path, *doc, std::string(name));
        return nullptr;
    }
    auto [it, added] = S().descs.emplace(std::string(name), ReadDescription(*doc, "sprite description '" + path->string() + "'"));
    return &it->second;
}

// Asks the disk at each call. The error code form of exists answers false on a file system error
// where the other form would throw.
bool HasPng(std::string_view name)
{
    auto path = Paths::SafeJoin(ArtDir(), std::string(name) + ".png");
    std::error_code ec;
    return path && std::filesystem::exists(*path, ec);
}

// A name with no sprite, description or picture of its own may be an atlas's sprite: the whole
// folder is read then, once.
void ScanUnless(std::string_view name)
{
    // The order goes from cheap to dear: two look-ups in memory, then the name's own JSON, then
    // the disk check for a picture. Describe also works by its side effect, as it registers the
    // sprites if the name is an atlas. For an atlas "tiles" it answers null, but tiles.png exists,
    // so the folder is still not read.
    if (S().scanned || S().sprites.count(name) || Describe(name) || HasPng(name)) return;
    Scan();
}

// Makes one sprite of the whole image and stores nothing; that is left to Get and Register. Null
// means the file could not be read, and each of them then falls back: Get to a drawn placeholder,
// Register to the sprite it was given.
SpritePtr LoadPngSprite(const std::filesystem::path& png, const std::string& name, const PlaceholderDesc& desc)
{
    std::string error;
    auto img = ImageIo::LoadPng(png, &error);
    if (!img) {
        Log::Error("sprite '" + png.string() + "' cannot be read (" + error + "); drawing a placeholder");
        return nullptr;
    }
    auto tex = Texture::FromImage(*img, name);
    // Clamped so that filtering at the picture's edge does not blend in pixels from the opposite
    // side.
    tex->SetWrap(TextureWrap::CLAMP);
    return Sprite::Create(tex, desc.pivot, desc.pixelsPerUnit, name);
}

// Needs the mutex held. All sprites of the atlas share one texture, made from the PNG beside the
// JSON file. A bad entry is logged and skipped without stopping the others. A name that already
// has a sprite is replaced, and if a name comes twice in the list the later entry stays, though
// both are counted in the answer.
int LoadAtlasFrom(const std::filesystem::path& json, const Value& doc, const std::string& atlasName)
{
    std::filesystem::path png = json;
    png.replace_extension(".png");
    std::string error;
    auto img = ImageIo::LoadPng(png, &error);
    if (!img) {
        Log::Error("atlas '" + png.string() + "' cannot be read (" + error + "); its sprites are placeholders");
        return 0;
    }
    auto tex = Texture::FromImage(*img, atlasName);
    tex->SetWrap(TextureWrap::CLAMP);
    int count = 0;
    const Value& list = doc["sprites"];
    for (size_t i = 0; i < list.Size(); ++i) {
        const Value& s = list[i];
        const std::string& name = s["name"].AsString();
        const Value& r = s["rect"];
        if (name.empty() || !r.IsArray() || r.Size() != 4) {
            Log::Error("atlas '" + json.string() + "': entry " + std::to_string(i) + " needs a name and a rect [x,y,w,h]; skipped");
            continue;
        }
        float x = r[0].AsFloat(), yTop = r[1].AsFloat(), w = r[2].AsFloat(), h = r[3].AsFloat();
        // Touching the far edge is allowed: in an image 64 wide, x 48 with w 16 ends at 64 and
        // passes, while w 17 is skipped.
        if (w <= 0 || h <= 0 || x < 0 || yTop < 0 || x + w > img->width || yTop + h > img->height) {
            Log::Error("atlas '" + json.string() + "': sprite '" + name + "' lies outside the image; skipped");
            continue;
        }
        Vec2 pivot{0.5f, 0.5f};
        if (s["pivot"].IsArray() && s["pivot"].Size() == 2) pivot = {s["pivot"][0].AsFloat(0.5f), s["pivot"][1].AsFloat(0.5f)};
        // The file counts y from the image's top, the sprite's rect from its bottom. In an image
        // 64 high, an entry at y 0 with height 16 gets y 64 - 0 - 16 = 48.
        Rect rect{x, img->height - yTop - h, w, h};
        // The scale comes from the entry, else from the whole atlas, else it is 1.
        S().sprites[name] = Sprite::Create(tex, rect, pivot, s["ppu"].AsFloat(doc["ppu"].AsFloat(1.0f)), name);
        // Without this, Get would keep answering the replaced sprite from ready.
        S().ready.erase(name);
        NoteChange();
        ++count;
    }
    return count;
}
} // namespace

SpritePtr Get(std::string_view name)
{
    std::lock_guard lock(S().mutex);
    // A sprite made before whose description was read answers at once: the look-ups below
    // change nothing for it (border and edge pictures are asked for by the thousand).
    if (auto it = S().ready.find(name); it != S().ready.end()) return it->second;
    ScanUnless(name);
    const PlaceholderDesc* desc = Describe(name);
    // Passes the description as the fallback, so that a description without a size keeps its own
    // default size there. The call locks the mutex a second time.
    SpritePtr sprite = Get(name, desc ? *desc : PlaceholderDesc{});
    // Only a sprite that is the stored one for its name, with the name's own file already looked
    // for, may take the short path from now on.
    if (auto it = S().sprites.find(name); it != S().sprites.end() && it->second == sprite && S().looked.count(name)) {
        S().ready[std::string(name)] = sprite;
    }
    return sprite;
}

// The first request decides: once a sprite is stored, later calls get it whatever placeholder they
// pass. A PNG is preferred to a drawing, but still takes its pivot and scale from the description
// or placeholder.
SpritePtr Get(std::string_view name, const PlaceholderDesc& placeholder)
{
    std::lock_guard lock(S().mutex);
    ScanUnless(name);
    if (auto it = S().sprites.find(name); it != S().sprites.end()) return it->second;
    PlaceholderDesc desc = placeholder;
    if (const PlaceholderDesc* described = Describe(name)) {
        // The description replaces the caller's placeholder whole, except for a size it does not
        // give. If the caller asks for 32 by 48 and the file names only a colour, the result is 32
        // by 48 with the file's colour, pivot and scale.
        desc = *described;
        if (!desc.hasSize) {
            desc.width = placeholder.width;
            desc.height = placeholder.height;
        }
    }
    SpritePtr sprite;
    if (auto path = Paths::SafeJoin(ArtDir(), std::string(name) + ".png")) {
        std::error_code ec;
        if (std::filesystem::exists(*path, ec)) sprite = LoadPngSprite(*path, std::string(name), desc);
    } else {
        Log::Error("sprite name '" + std::string(name) + "' is not a safe path; drawing a placeholder");
    }
    // Reached with no sprite if there is no PNG, if it cannot be read, or if the name is not a
    // usable path. The drawing is stored like any other sprite, so the failure is not tried and
    // logged again until Clear.
    if (!sprite) sprite = Placeholders::MakeSprite(name, desc);
    S().sprites[std::string(name)] = sprite;
    NoteChange();
    return sprite;
}

// Replaces whatever the name had, including a sprite from an atlas. A null sprite skips the search
// for a PNG and is stored as null.
void Register(std::string name, SpritePtr sprite)
{
    std::lock_guard lock(S().mutex);
    // A picture drawn in code gives way to a PNG of its name, shown at the code's pivot and scale.
    if (sprite) {
        auto path = Paths::SafeJoin(ArtDir(), name + ".png");
        std::error_code ec;
        if (path && std::filesystem::exists(*path, ec)) {
            PlaceholderDesc desc;
            desc.pivot = sprite->pivot;
            desc.pixelsPerUnit = sprite->pixelsPerUnit;
            if (SpritePtr file = LoadPngSprite(*path, name, desc)) sprite = std::move(file);
        }
    }
    // Must come before the next line, which moves name away.
    S().ready.erase(name);
    S().sprites[std::move(name)] = std::move(sprite);
    NoteChange();
}

// Makes no sprite, but may read the name's JSON or, for an unknown name, all atlases in the
// folder. A description alone is enough for true, since Get can draw from it.
bool Has(std::string_view name)
{
    std::lock_guard lock(S().mutex);
    ScanUnless(name);
    if (S().sprites.count(name) || Describe(name)) return true;
    auto path = Paths::SafeJoin(ArtDir(), std::string(name) + ".png");
    std::error_code ec;
    return path && std::filesystem::exists(*path, ec);
}

// Does not consult looked, so each call reads the files again and replaces the atlas's sprites.
// Answers how many entries were registered; 0 also stands for a name or file that could not be
// used.
int LoadAtlas(std::string_view atlasName)
{
    std::lock_guard lock(S().mutex);
    auto json = Paths::SafeJoin(ArtDir(), std::string(atlasName) + ".json");
    if (!json) return 0;
    auto text = Files::ReadText(*json);
    std::string error;
    auto doc = text ? Value::Parse(*text, &error) : std::nullopt;
    if (!doc || !doc->IsObject()) {
        Log::Error("atlas '" + json->string() + "' is missing or not valid JSON" + (error.empty() ? "" : " (" + error + ")"));
        return 0;
    }
    return LoadAtlasFrom(*json, *doc, std::string(atlasName));
}

// Textures have their own map, apart from sprites, so one name can have both. This asks for the
// name's own description but never starts a scan of the folder.
TexturePtr GetTexture(std::string_view name)
{
    std::lock_guard lock(S().mutex);
    if (auto it = S().textures.find(name); it != S().textures.end()) return it->second;
    TexturePtr tex;
    auto path = Paths::SafeJoin(ArtDir(), std::string(name) + ".png");
    std::error_code ec;
    if (path && std::filesystem::exists(*path, ec)) {
        std::string error;
        if (auto img = ImageIo::LoadPng(*path, &error)) tex = Texture::FromImage(*img, std::string(name));
        else Log::Error("texture '" + path->string() + "' cannot be read (" + error + "); generating one in its place");
    }
    if (!tex) {
        int variant = 0;
        // Takes a number of one to three digits from the name's end as the variant: "dirt12" has
        // its last non-digit at 3, and 6 - 3 = 3 is within 4, so the variant is 12. "dirt1234"
        // gives 5 and keeps variant 0, as do a name without digits and one made only of digits.
        // The limit also keeps stoi from overflowing.
        size_t digits = name.find_last_not_of("0123456789");
        if (digits != std::string_view::npos && digits + 1 < name.size() && name.size() - digits <= 4)
            variant = std::stoi(std::string(name.substr(digits + 1)));
        // A described ground texture takes its palette from the description; its seed is its name.
        const PlaceholderDesc* described = Describe(name);
        const bool ground = name.starts_with("dirt") || name.starts_with("wall");
        // The variant still matters here: it picks the default palette that PaletteOf is given
        // along with the description.
        if (ground && described) {
            const uint32_t seed = Placeholders::GroundSeed(name);
            tex = name.starts_with("dirt")
                      ? Placeholders::MakeDirtTexture(Placeholders::PaletteOf(*described, Placeholders::DefaultDirtPalette(variant)),
                                                      seed, std::string(name))
                      : Placeholders::MakeWallTexture(Placeholders::PaletteOf(*described, Placeholders::DefaultWallPalette(variant)),
                                                      seed, std::string(name));
        } else if (name.starts_with("dirt")) {
            tex = Placeholders::MakeDirtTexture(variant);
        } else if (name.starts_with("wall")) {
            tex = Placeholders::MakeWallTexture(variant);
        } else {
            // A described placeholder keeps its size, so a strip of tiles is addressed as drawn.
            tex = Texture::FromImage(Placeholders::MakeImage(name, described ? *described : PlaceholderDesc{}),
                                     std::string(name));
        }
    }
    // Set on loaded and generated textures alike, so they can be tiled; sprites made from a PNG
    // are clamped instead.
    tex->SetWrap(TextureWrap::REPEAT);
    S().textures[std::string(name)] = tex;
    return tex;
}

namespace {
std::atomic<uint64_t> s_Clears{0};
}

// Read without the mutex. The count is raised while Clear holds it, so a thread that sees the new
// value and then calls Get waits until the maps are empty and cannot be given an old sprite.
uint64_t Clears() { return s_Clears.load(std::memory_order_acquire); }
uint64_t Changes() { return s_Changes.load(std::memory_order_acquire); }

// Drops what is stored, including sprites given to Register, which have to be registered again.
// Emptying looked and resetting scanned is what makes changed files on disk be read anew; with
// either left as it was, descriptions or atlases would stay missing after their maps were cleared.
void Clear()
{
    std::lock_guard lock(S().mutex);
    s_Clears.fetch_add(1, std::memory_order_acq_rel);
    NoteChange();
    S().textures.clear();
    S().sprites.clear();
    S().ready.clear();
    S().descs.clear();
    S().looked.clear();
    S().scanned = false;
}

} // namespace engine::SpriteLibrary
