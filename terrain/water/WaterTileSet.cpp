#include "terrain/water/WaterTileSet.hpp"

#include <map>
#include <set>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "terrain/TileSetJson.hpp"
#include "terrain/TileSetLibrary.hpp"

namespace {

constexpr std::string_view kFolder = "tilesets";
constexpr engine::Color kWaterBlue{0.25f, 0.55f, 0.95f, 0.8f};
constexpr engine::Color kSprayWhite{0.85f, 0.95f, 1.0f, 0.9f};
constexpr engine::Color kSparkYellow{1.0f, 0.95f, 0.35f, 1.0f};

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
    if (Lib().logged.insert(line).second) engine::Log::Error(line);
}

// Cell pictures hang from their top-left corner; the stream heads turn about their centre.
constexpr engine::Vec2 kTopLeft{0.0f, 1.0f};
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

engine::Color ReadColour(const engine::Value* v, engine::Color fallback)
{
    if (!v || !v->IsArray() || v->Items().size() < 3) return fallback;
    const auto& c = v->Items();
    return {c[0].AsFloat(), c[1].AsFloat(), c[2].AsFloat(), c.size() > 3 ? c[3].AsFloat() : 1.0f};
}

constexpr float kSparkIntensity[2] = {0.6f, 0.3f};   // the electrified frames, as a blend toward the spark colour

void MakeMaterials(WaterTileSet& set, engine::Color spark)
{
    set.m_Normal = engine::Material::Create(engine::Shaders::kSpriteDefault, set.m_Name + " normal");
    set.m_Electrified = engine::Material::Create(engine::Shaders::kTintFlash, set.m_Name + " electrified");
    set.m_Electrified->SetColor("_Color", spark);
    set.SetElectrifiedFrame(1);
}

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
    MakeMaterials(*set, kSparkYellow);
    return set;
}

} // namespace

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
        if (const engine::Value* f = v.Find(k.key); f && f->IsArray()) (*set).*k.field = Sprites(f);
    }
    if (const engine::Value* s = v.Find("m_Start"); s && s->IsString()) set->m_Start = engine::SpriteLibrary::Get(s->AsString());
    // The electrified material's two frames are tints of the normal picture.
    if (const engine::Value* e = v.Find("m_Electrified"); e && e->IsObject()) {
        MakeMaterials(*set, ReadColour(e->Find("spark"), kSparkYellow));
    }
    return set;
}

void WaterTileSet::SetElectrifiedFrame(int frame) const
{
    if (!m_Electrified) return;
    m_Electrified->SetInt(kMaterialIntSubstitution, frame);
    m_Electrified->SetFloat("_Intensity", kSparkIntensity[frame == 2 ? 1 : 0]);
}

const WaterTileSet& WaterTileSet::Placeholder()
{
    static std::unique_ptr<WaterTileSet> s_Placeholder = MakePlaceholder("placeholder water");
    return *s_Placeholder;
}

const WaterTileSet& WaterTileSet::Named(std::string_view name)
{
    Library& lib = Lib();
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
    const WaterTileSet* out = set.get();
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
    Lib().sets.clear();
    Lib().logged.clear();
}
