/*
 * Loads water tile sets by name, keeps them for reuse and falls back to placeholder art where data
 * is absent. ForTheme turns a theme into a name, Named looks in the cache or reads the JSON file,
 * and FromJson lays the file's values over a complete placeholder set. Each set gets two
 * materials, a normal one and an electrified one whose frame can be switched. Problems are logged
 * once per text until Clear. Loaded sets stay valid until Clear destroys them; the placeholder set
 * outlives it.
 */
#include "terrain/water/WaterTileSet.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "terrain/tiles/TileSetJson.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"

namespace {

constexpr std::string_view kFolder = "tilesets";
constexpr engine::Color kWaterBlue{0.25f, 0.55f, 0.95f, 0.8f};
constexpr engine::Color kSprayWhite{0.85f, 0.95f, 1.0f, 0.9f};

// The electrified look: every colour of the water pictures swapped for a spark tone, two frames
// apart. The built-in colours are those of the placeholder water (the blue and its lighter frame,
// with their pattern and border shades); a set's data may name its own.
constexpr std::string_view kKeyColours = "colours";
constexpr std::string_view kKeyFrame1 = "frame1";
constexpr std::string_view kKeyFrame2 = "frame2";
// Must follow kWaterBlue and the 0.85 shade in PlaceholderSequence: red 0.25 * 255 rounds to 0x40,
// and 0.25 * 0.85 * 255 to 0x36. The three lists pair up by position.
constexpr const char* kWaterColours[] = {"#408CF2", "#3677F2", "#2D62AA", "#2653AA", "#1D3F6D", "#18366D"};
constexpr const char* kSparkFrame1[] = {"#FFF04A", "#FFE030", "#E8C020", "#E0B018", "#B08A10", "#A07C08"};
constexpr const char* kSparkFrame2[] = {"#FFFFE0", "#F8F8C8", "#FFF080", "#F0E070", "#D8C040", "#C8B030"};

// A null set records a name whose file failed to load. The transparent std::less<> lets a
// string_view be looked up without building a string.
struct Library {
    std::map<std::string, std::unique_ptr<WaterTileSet>, std::less<>> sets;
    std::set<std::string, std::less<>> logged;
};

Library& Lib()
{
    static Library lib;
    return lib;
}

void LogOnce(const std::string& line)
{
    // insert reports true only for a text not seen before, so a failure met again and again gives
    // one log line.
    if (Lib().logged.insert(line).second) engine::Log::Error(line);
}

// Cell pictures hang from their top-left corner; the stream heads turn about their centre.
constexpr engine::Vec2 kTopLeft{0.0f, 1.0f};
// WaterTile::UpdateSprite relies on this pivot when it places the head at the middle of its cell
// and rotates it.
constexpr engine::Vec2 kCentre{0.5f, 0.5f};

engine::SpritePtr PlaceholderSprite(const std::string& name, engine::Color colour, engine::Vec2 pivot)
{
    engine::PlaceholderDesc desc;
    desc.width = 8;
    desc.height = 8;
    desc.pivot = pivot;
    desc.hasColor = true;
    desc.color = colour;
    return engine::SpriteLibrary::Get(name, desc);
}

WaterTileSet::Sequence PlaceholderSequence(const std::string& name, engine::Color colour, int frames,
                                           engine::Vec2 pivot = kTopLeft)
{
    WaterTileSet::Sequence out;
    for (int i = 0; i < frames; ++i) {
        // Alternate frames a shade apart, so the flow reads even in placeholder art.
        const float shade = i % 2 == 0 ? 1.0f : 0.85f;
        // Only red and green are darkened: the water blue 0.25, 0.55, 0.95 becomes 0.2125, 0.4675,
        // 0.95 in every second frame.
        const engine::Color c{colour.r * shade, colour.g * shade, colour.b, colour.a};
        out.push_back(PlaceholderSprite(name + " " + std::to_string(i + 1), c, pivot));
    }
    return out;
}

WaterTileSet::Sequence Sprites(const engine::Value* v)
{
    WaterTileSet::Sequence out;
    for (const std::string& name : tileset_json::Names(v)) out.push_back(engine::SpriteLibrary::Get(name));
    return out;
}

struct ElectrifiedPalette {
    engine::ColorArray colours;   // to replace
    engine::ColorArray frame1;
    engine::ColorArray frame2;
};

template <size_t N>
engine::ColorArray Hexes(const char* const (&hexes)[N])
{
    engine::ColorArray out;
    // A text that does not parse becomes white instead of being dropped, so later entries keep
    // their place in the pairing.
    for (const char* h : hexes) out.push_back(RecolourSprite::TryHexToColor(h).value_or(engine::Color::White()));
    return out;
}

ElectrifiedPalette BuiltinPalette() { return {Hexes(kWaterColours), Hexes(kSparkFrame1), Hexes(kSparkFrame2)}; }

// A list of hex colour texts; nullopt (with the reason) when it is not one.
std::optional<engine::ColorArray> ReadHexList(const engine::Value* v, std::string_view key, std::string& why)
{
    if (!v || !v->IsArray() || v->Items().empty()) {
        why = "\"" + std::string(key) + "\" is missing or not a list of colours";
        return std::nullopt;
    }
    engine::ColorArray out;
    for (const engine::Value& item : v->Items()) {
        // One bad entry refuses the whole list: colours are paired by index, and skipping one
        // would shift the pairs after it.
        std::optional<engine::Color> c = item.IsString() ? RecolourSprite::TryHexToColor(item.AsString()) : std::nullopt;
        if (!c) {
            why = "\"" + std::string(key) + "\" holds an entry that is not a hex colour";
            return std::nullopt;
        }
        out.push_back(*c);
    }
    return out;
}

// Takes the data's palette only when all three lists read well and have the same length; otherwise
// the built-in one is returned whole, not mixed with parts of the data. Reading stops at the first
// list that fails, so the log gives that list's reason.
ElectrifiedPalette ReadPalette(const engine::Value* e, std::string_view setName)
{
    std::string why;
    std::optional<engine::ColorArray> colours, frame1, frame2;
    if (!e || !e->IsObject()) {
        why = "\"m_Electrified\" is missing or not an object";
    } else if ((colours = ReadHexList(e->Find(kKeyColours), kKeyColours, why)) &&
               (frame1 = ReadHexList(e->Find(kKeyFrame1), kKeyFrame1, why)) &&
               (frame2 = ReadHexList(e->Find(kKeyFrame2), kKeyFrame2, why))) {
        if (colours->size() != frame1->size() || colours->size() != frame2->size()) {
            why = "\"colours\", \"frame1\" and \"frame2\" differ in length";
        } else {
            const size_t n = colours->size();
            if (n > static_cast<size_t>(engine::Shaders::kPaletteSize)) {
                // Not a failure: the palette is still used, and MakeMaterials caps the count.
                LogOnce("water tile set \"" + std::string(setName) + "\": the electrified palette holds " + std::to_string(n) +
                        " colours; only the first " + std::to_string(engine::Shaders::kPaletteSize) + " are swapped");
            }
            return {std::move(*colours), std::move(*frame1), std::move(*frame2)};
        }
    }
    LogOnce("water tile set \"" + std::string(setName) + "\": " + why + "; electrified water uses the built-in spark colours");
    return BuiltinPalette();
}

void MakeMaterials(WaterTileSet& set, const ElectrifiedPalette& palette)
{
    set.m_Normal = engine::Material::Create(engine::Shaders::kSpriteDefault, set.m_Name + " normal");
    set.m_Electrified = engine::Material::Create(engine::Shaders::kRecolourFrames, set.m_Name + " electrified");
    // Only this many entries are swapped, though the arrays are passed whole; the cap keeps the
    // count within kPaletteSize.
    const int pairs = std::min(static_cast<int>(palette.colours.size()), engine::Shaders::kPaletteSize);
    set.m_Electrified->SetInt("_ColorArraySize", pairs);
    set.m_Electrified->SetColorArray("_ColorArray1", palette.colours);
    set.m_Electrified->SetColorArray("_ColorArray2", palette.frame1);
    set.m_Electrified->SetColorArray("_ColorArray3", palette.frame2);
    set.SetElectrifiedFrame(1);
}

// Fills the picture fields, so that a set read from data has something to draw for keys it leaves
// out. The sprite names do not depend on the set name, so all sets ask for the same placeholder
// sprites.
std::unique_ptr<WaterTileSet> MakePlaceholder(std::string name)
{
    auto set = std::make_unique<WaterTileSet>();
    set->m_Name = std::move(name);
    const int n = WaterTileSet::kFrames;
    set->m_SplashMiddle = PlaceholderSequence("water splash middle", kSprayWhite, 4);
    set->m_SplashEdge = PlaceholderSequence("water splash edge", kSprayWhite, 4);
    set->m_FallEffect = PlaceholderSequence("water fall effect", kSprayWhite, 4);
    set->m_WallEffect = PlaceholderSequence("water wall effect", kSprayWhite, 4);
    set->m_CornerEffect = PlaceholderSequence("water corner effect", kSprayWhite, 4);
    set->m_Start = PlaceholderSprite("water start", kWaterBlue, kTopLeft);
    set->m_BubbleStart = PlaceholderSequence("water bubble start", kWaterBlue, n);
    set->m_AnimRight = PlaceholderSequence("water right", kWaterBlue, n);
    set->m_AnimDown = PlaceholderSequence("water down", kWaterBlue, n);
    set->m_AnimRightToDown = PlaceholderSequence("water right to down", kWaterBlue, n);
    set->m_AnimDownToRight = PlaceholderSequence("water down to right", kWaterBlue, n);
    set->m_AnimDownToRightAndLeft = PlaceholderSequence("water down to right and left", kWaterBlue, n);
    set->m_AnimFront = PlaceholderSequence("water front", kWaterBlue, n, kCentre);
    set->m_AnimBackHorizontal = PlaceholderSequence("water back horizontal", kWaterBlue, n);
    set->m_AnimBackVertical = PlaceholderSequence("water back vertical", kWaterBlue, n);
    MakeMaterials(*set, BuiltinPalette());
    return set;
}

} // namespace

// Starts from a full placeholder set and replaces just what the data names with the right type; a
// key that is absent or mistyped keeps its placeholder.
std::unique_ptr<WaterTileSet> WaterTileSet::FromJson(const engine::Value& v, std::string_view name)
{
    std::unique_ptr<WaterTileSet> set = MakePlaceholder(std::string(name));
    if (const engine::Value* t = v.Find("m_WaterTile"); t && t->IsString()) set->m_WaterTile = t->AsString();
    if (const engine::Value* t = v.Find("m_WaterOverlay"); t && t->IsString()) set->m_WaterOverlay = t->AsString();
    struct Key {
        std::string_view key;
        Sequence WaterTileSet::*field;
    };
    const Key keys[] = {
        {"m_SplashMiddle", &WaterTileSet::m_SplashMiddle},
        {"m_SplashEdge", &WaterTileSet::m_SplashEdge},
        {"m_FallEffect", &WaterTileSet::m_FallEffect},
        {"m_WallEffect", &WaterTileSet::m_WallEffect},
        {"m_CornerEffect", &WaterTileSet::m_CornerEffect},
        {"m_BubbleStart", &WaterTileSet::m_BubbleStart},
        {"m_AnimRight", &WaterTileSet::m_AnimRight},
        {"m_AnimDown", &WaterTileSet::m_AnimDown},
        {"m_AnimRightToDown", &WaterTileSet::m_AnimRightToDown},
        {"m_AnimDownToRight", &WaterTileSet::m_AnimDownToRight},
        {"m_AnimDownToRightAndLeft", &WaterTileSet::m_AnimDownToRightAndLeft},
        {"m_AnimFront", &WaterTileSet::m_AnimFront},
        {"m_AnimBackHorizontal", &WaterTileSet::m_AnimBackHorizontal},
        {"m_AnimBackVertical", &WaterTileSet::m_AnimBackVertical},
    };
    for (const Key& k : keys) {
        // The list replaces the whole sequence. One with 3 pictures is allowed: WaterTile then
        // shows the third for each later frame of the cycle.
        if (const engine::Value* f = v.Find(k.key); f && f->IsArray()) (*set).*k.field = Sprites(f);
    }
    if (const engine::Value* s = v.Find("m_Start"); s && s->IsString()) set->m_Start = engine::SpriteLibrary::Get(s->AsString());
    // Replaces the built-in materials that MakePlaceholder made, with the palette from the data
    // or, after a logged reason, the built-in colours.
    MakeMaterials(*set, ReadPalette(v.Find("m_Electrified"), name));
    return set;
}

// Const because the set itself is unchanged; the number goes into the material it points to, so
// whatever is drawn with that material switches together.
void WaterTileSet::SetElectrifiedFrame(int frame) const
{
    if (!m_Electrified) return;
    m_Electrified->SetInt(kMaterialIntSubstitution, frame);
}

const WaterTileSet& WaterTileSet::Placeholder()
{
    static std::unique_ptr<WaterTileSet> s_Placeholder = MakePlaceholder("placeholder water");
    return *s_Placeholder;
}

const WaterTileSet& WaterTileSet::Named(std::string_view name)
{
    Library& lib = Lib();
    // A stored null is a known failure: the placeholder comes back without reading the file again.
    if (auto it = lib.sets.find(name); it != lib.sets.end()) return it->second ? *it->second : Placeholder();
    std::unique_ptr<WaterTileSet> set;
    const std::filesystem::path path = engine::Paths::DataPath() / kFolder / TileSetLibrary::FileNameFor(name);
    if (const std::optional<std::string> text = engine::Files::ReadText(path)) {
        std::string error;
        std::optional<engine::Value> value = engine::Value::Parse(*text, &error);
        if (value && value->IsObject()) {
            set = FromJson(*value, name);
        } else {
            LogOnce("water tile set \"" + std::string(name) + "\": '" + path.string() + "' is not a JSON object (" + error +
                    "); water is drawn with placeholder sprites");
        }
    } else {
        LogOnce("water tile set \"" + std::string(name) + "\": no file '" + path.string() +
                "'; water is drawn with placeholder sprites");
    }
    // Taken before the move empties set; the map owns the object from then on, and its address
    // does not change as the map grows.
    const WaterTileSet* out = set.get();
    // Stored on failure too, as null, so a missing file is looked for once until Clear.
    lib.sets.emplace(std::string(name), std::move(set));
    return out ? *out : Placeholder();
}

const WaterTileSet& WaterTileSet::ForTheme(ThemeId theme)
{
    const std::string name = TileSetLibrary::ThemeWaterTileSetName(theme);
    if (name.empty()) {
        LogOnce("theme " + std::string(ThemeIdName(theme)) +
                ": the theme catalogue names no water tile set; water is drawn with placeholder sprites");
        return Placeholder();
    }
    return Named(name);
}

void WaterTileSet::Clear()
{
    // Destroys the loaded sets, so references from Named or ForTheme must be dropped first. The
    // next request reads the file again and may log again.
    Lib().sets.clear();
    Lib().logged.clear();
}
