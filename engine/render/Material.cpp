/*
 * Keeps a process-wide table of shaders, built-in and registered, and lets each material hold
 * values for the parameters its shader declares. A material keeps a pointer into that table, so
 * entries are replaced in place and not removed. Setters check the declaration, convert to the
 * declared type, store by name and bump the version; getters try the stored value, then the
 * shader's default, then a fixed fallback. One mutex guards the table, while a material's own
 * values have no lock.
 */
#include "engine/render/Material.hpp"

#include <atomic>
#include <deque>
#include <mutex>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/render/ShaderSources.hpp"

namespace engine {
namespace {
// Incremented before use, so the first material gets id 1 and 0 stays the value of a material
// without an id. Clones draw from the same counter.
std::atomic<uint64_t> s_NextMaterialId{0};

// The declaration that materials read and the GLSL text that the GL side compiles, kept under one
// name.
struct Entry {
    ShaderInfo info;
    ShaderRegistry::Sources sources;
};

// The value's C++ type must match the declared type, because Read asks the variant for an exact
// type: an INT default is written 0 and a FLOAT default 0.0f.
ShaderProperty Prop(std::string name, PropertyType type, MaterialValue def)
{
    return ShaderProperty{std::move(name), type, std::move(def)};
}

// The length of this default also fixes the length of what SetColorArray stores, so it has to be
// the full palette size.
ColorArray Palette() { return ColorArray(Shaders::kPaletteSize, Color::Clear()); }

// Builds the starting table. Properties are listed with the value a material shows until it sets
// its own; a parameter missing here is ignored by the setters.
std::deque<Entry> BuiltIns()
{
    std::deque<Entry> out;
    auto add = [&](std::string_view name, std::vector<ShaderProperty> props, bool fullScreen = false) {
        Entry e;
        e.info.name = std::string(name);
        e.info.properties = std::move(props);
        e.info.fullScreen = fullScreen;
        e.sources = ShaderRegistry::BuiltinSources(name);
        out.push_back(std::move(e));
    };
    add(Shaders::kSpriteDefault, {Prop("_MainTex", PropertyType::TEXTURE, TexturePtr{}),
                                  Prop("_Color", PropertyType::COLOR, Color::White())});
    add(Shaders::kTintFlash, {Prop("_MainTex", PropertyType::TEXTURE, TexturePtr{}),
                              Prop("_Color", PropertyType::COLOR, Color::White()),
                              Prop("_Intensity", PropertyType::FLOAT, 0.0f)});
    add(Shaders::kRecolour, {Prop("_MainTex", PropertyType::TEXTURE, TexturePtr{}),
                             Prop("_ColorArraySize", PropertyType::INT, 0),
                             Prop("_ColorArray1", PropertyType::COLOR_ARRAY, Palette()),
                             Prop("_ColorArray2", PropertyType::COLOR_ARRAY, Palette()),
                             Prop("_ColorSwapOrigin", PropertyType::INT, 0),
                             Prop("_ColorSwapTarget", PropertyType::INT, 0)});
    add(Shaders::kTintFlashRecolour, {Prop("_MainTex", PropertyType::TEXTURE, TexturePtr{}),
                                      Prop("_Color", PropertyType::COLOR, Color::White()),
                                      Prop("_Intensity", PropertyType::FLOAT, 0.0f),
                                      Prop("_ColorArraySize", PropertyType::INT, 0),
                                      Prop("_ColorArray1", PropertyType::COLOR_ARRAY, Palette()),
                                      Prop("_ColorArray2", PropertyType::COLOR_ARRAY, Palette())});
    add(Shaders::kRecolourFrames, {Prop("_MainTex", PropertyType::TEXTURE, TexturePtr{}),
                                   Prop("_Substitution", PropertyType::INT, 0),
                                   Prop("_ColorArraySize", PropertyType::INT, 0),
                                   Prop("_ColorArray1", PropertyType::COLOR_ARRAY, Palette()),
                                   Prop("_ColorArray2", PropertyType::COLOR_ARRAY, Palette()),
                                   Prop("_ColorArray3", PropertyType::COLOR_ARRAY, Palette())});
    add(Shaders::kTextureScroll, {Prop("_MainTex", PropertyType::TEXTURE, TexturePtr{}),
                                  Prop("_SubTex", PropertyType::TEXTURE, TexturePtr{}),
                                  Prop("_Offset", PropertyType::VECTOR, Vec2{}),
                                  Prop("_Substitution", PropertyType::INT, 0),
                                  Prop("_Color", PropertyType::COLOR, Color::White())});
    add(Shaders::kIris, {Prop("_CenterX", PropertyType::FLOAT, 0.0f), Prop("_CenterY", PropertyType::FLOAT, 0.0f),
                         Prop("_Size", PropertyType::FLOAT, 1.0f), Prop("_Size2", PropertyType::FLOAT, 0.0f)});
    // Marks the entry just added, so this line has to follow the iris shader's add directly.
    out.back().info.overlay = true;
    add(Shaders::kScreenEffect, {Prop("_Color", PropertyType::COLOR, Color::White()),
                                 Prop("_EffectIntensity", PropertyType::FLOAT, 0.0f),
                                 Prop("_DarkenThreshold", PropertyType::FLOAT, 0.0f),
                                 Prop("_DarkenIntensity", PropertyType::FLOAT, 0.0f),
                                 Prop("_Brightness", PropertyType::FLOAT, 1.0f)},
        true);
    add(Shaders::kPostProcess, {Prop("_Weight", PropertyType::FLOAT, 0.0f), Prop("_HueShift", PropertyType::FLOAT, 0.0f),
                                Prop("_Saturation", PropertyType::FLOAT, 0.0f)},
        true);
    add(Shaders::kGreyscale, {Prop("_MainTex", PropertyType::TEXTURE, TexturePtr{}),
                              Prop("_Intensity", PropertyType::FLOAT, 1.0f)});
    return out;
}

struct Registry {
    std::mutex mutex;
    std::deque<Entry> entries = BuiltIns();   // deque: infos keep their address
    std::set<std::string, std::less<>> warned;
};

// Built on the first call, which the language makes thread-safe, so materials created during
// static initialisation already find the built-in shaders.
Registry& Reg()
{
    static Registry r;
    return r;
}

// A linear search that returns null for an unknown name. The caller must hold the registry's
// mutex; locking here as well would deadlock, since std::mutex is not recursive.
Entry* FindEntry(std::string_view name)
{
    for (auto& e : Reg().entries)
        if (e.info.name == name) return &e;
    return nullptr;
}
} // namespace

namespace ShaderRegistry {
// The reference stays valid after the lock is released, because entries keep their address and are
// not removed.
const ShaderInfo& Find(std::string_view name)
{
    std::lock_guard lock(Reg().mutex);
    if (Entry* e = FindEntry(name)) return e->info;
    // The insert succeeds the first time a name is missed, so a material made each frame with a
    // bad name logs one error.
    if (Reg().warned.insert(std::string(name)).second)
        Log::Error("shader '" + std::string(name) + "' is unknown; using the default sprite shader");
    // Cannot be null: BuiltIns adds this shader and nothing takes entries out.
    return FindEntry(Shaders::kSpriteDefault)->info;
}

bool Has(std::string_view name)
{
    std::lock_guard lock(Reg().mutex);
    return FindEntry(name) != nullptr;
}

// Adds a shader, or replaces the declaration and sources of one with the same name. Materials
// using a replaced shader see the new properties at once through their pointer.
void Register(ShaderInfo info, std::string vertexSource, std::string fragmentSource)
{
    std::lock_guard lock(Reg().mutex);
    if (Entry* e = FindEntry(info.name)) {
        // Keep the address stable for materials already pointing at it.
        e->info.properties = std::move(info.properties);
        e->info.fullScreen = info.fullScreen;
        e->info.overlay = info.overlay;
        e->sources = {std::move(vertexSource), std::move(fragmentSource)};
        return;
    }
    Reg().entries.push_back({std::move(info), {std::move(vertexSource), std::move(fragmentSource)}});
}

// Null for an unknown name, with no log and no fallback; the caller decides what to do then. The
// pointer stays valid like the reference from Find.
const Sources* SourcesOf(std::string_view name)
{
    std::lock_guard lock(Reg().mutex);
    Entry* e = FindEntry(name);
    return e ? &e->sources : nullptr;
}
} // namespace ShaderRegistry

// With an empty name the material is called after the shader asked for, even if Find fell back to
// the default one; ShaderName() then tells the shader really used.
std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string name)
{
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Material> m(new Material());
    m->m_Id = ++s_NextMaterialId;
    m->m_Name = name.empty() ? std::string(shaderName) : std::move(name);
    m->m_Shader = &ShaderRegistry::Find(shaderName);
    return m;
}

// The copy gets its own id, so batches can tell it from the original, and its version starts again
// at 1. Palettes are copied by value, while textures are shared through their pointers.
std::shared_ptr<Material> Material::Clone() const
{
    std::shared_ptr<Material> m(new Material());
    m->m_Id = ++s_NextMaterialId;
    m->m_Name = m_Name + " (Instance)";
    m->m_Shader = m_Shader;
    m->m_Values = m_Values;
    m->m_MainTex = m_MainTex;
    return m;
}

void Material::SetShader(std::string_view shaderName)
{
    m_Shader = &ShaderRegistry::Find(shaderName);
    // Runs after m_Shader has changed, since HasProperty looks at the new shader. Going from
    // Recolour to TintFlashRecolour keeps "_ColorArray1" but drops "_ColorSwapOrigin".
    std::erase_if(m_Values, [this](const auto& kv) { return !HasProperty(kv.first); });
    // m_MainTex mirrors the stored "_MainTex" and must be cleared with it, or MainTexture() would
    // still return the old texture.
    if (!m_Values.count("_MainTex")) m_MainTex = nullptr;
    ++m_Version;
}

// Finds the property a setter may write, or null when the name is unknown or its type cannot take
// the value. The returned type can differ from the one asked for, so setters convert to p->type
// before storing.
const ShaderProperty* Material::Declared(std::string_view name, PropertyType type) const
{
    for (const auto& p : m_Shader->properties) {
        if (p.name != name) continue;
        // Ints and floats convert into each other, as shader uniforms of either kind take both.
        bool numeric = (p.type == PropertyType::FLOAT || p.type == PropertyType::INT) &&
                       (type == PropertyType::FLOAT || type == PropertyType::INT);
        // Colours and vectors stand in for each other in the same way; SetColor and SetVector do
        // the conversion.
        bool colourVector = (p.type == PropertyType::COLOR || p.type == PropertyType::VECTOR) &&
                            (type == PropertyType::COLOR || type == PropertyType::VECTOR);
        if (p.type == type || numeric || colourVector) return &p;
        // The name exists but with an incompatible type, such as a texture set as a float, so the
        // setter will do nothing.
        return nullptr;
    }
    return nullptr;
}

bool Material::HasProperty(std::string_view name) const
{
    for (const auto& p : m_Shader->properties)
        if (p.name == name) return true;
    return false;
}

namespace {
// Looks up by string_view first, so a std::string key is made only when a value is stored for the
// first time.
template <class T>
void Store(std::map<std::string, MaterialValue, std::less<>>& values, std::string_view name, T v)
{
    auto it = values.find(name);
    if (it == values.end()) values.emplace(std::string(name), MaterialValue(std::move(v)));
    else it->second = std::move(v);
}
} // namespace

// Stores in the declared type: 2.7 set on an INT property is kept as 2. A rejected call leaves the
// version alone, so nothing cached by version is refreshed for it.
void Material::SetFloat(std::string_view name, float v)
{
    const ShaderProperty* p = Declared(name, PropertyType::FLOAT);
    if (!p) return;
    if (p->type == PropertyType::INT) Store(m_Values, name, static_cast<int>(v));
    else Store(m_Values, name, v);
    ++m_Version;
}

void Material::SetInt(std::string_view name, int v)
{
    const ShaderProperty* p = Declared(name, PropertyType::INT);
    if (!p) return;
    if (p->type == PropertyType::FLOAT) Store(m_Values, name, static_cast<float>(v));
    else Store(m_Values, name, v);
    ++m_Version;
}

// On a VECTOR property red and green become x and y; blue and alpha are lost.
void Material::SetColor(std::string_view name, Color v)
{
    const ShaderProperty* p = Declared(name, PropertyType::COLOR);
    if (!p) return;
    if (p->type == PropertyType::VECTOR) Store(m_Values, name, Vec2{v.r, v.g});
    else Store(m_Values, name, v);
    ++m_Version;
}

// On a COLOR property x and y become red and green, with blue and alpha 0.
void Material::SetVector(std::string_view name, Vec2 v)
{
    const ShaderProperty* p = Declared(name, PropertyType::VECTOR);
    if (!p) return;
    if (p->type == PropertyType::COLOR) Store(m_Values, name, Color{v.x, v.y, 0, 0});
    else Store(m_Values, name, v);
    ++m_Version;
}

void Material::SetColorArray(std::string_view name, const ColorArray& v)
{
    const ShaderProperty* p = Declared(name, PropertyType::COLOR_ARRAY);
    if (!p) return;
    ColorArray c = v;
    // The declared length comes from the default value, which must hold a ColorArray, or std::get
    // throws. With 20 declared, 3 colours are padded with 17 clear ones and 25 are cut to the
    // first 20.
    size_t size = std::get<ColorArray>(p->defaultValue).size();
    c.resize(size, Color::Clear());
    Store(m_Values, name, std::move(c));
    ++m_Version;
}

void Material::SetTexture(std::string_view name, TexturePtr v)
{
    if (!Declared(name, PropertyType::TEXTURE)) return;
    // Copied before v is moved into the map below; the other order would leave m_MainTex empty.
    if (name == "_MainTex") m_MainTex = v;
    Store(m_Values, name, std::move(v));
    ++m_Version;
}

namespace {
// Returns the stored value if it holds exactly a T, else the shader's default if that does, else
// def. A stored value of another type is passed over, not converted.
template <class T>
T Read(const std::map<std::string, MaterialValue, std::less<>>& values, const ShaderInfo& shader,
       std::string_view name, T def)
{
    auto it = values.find(name);
    if (it != values.end()) {
        if (auto* v = std::get_if<T>(&it->second)) return *v;
    }
    for (const auto& p : shader.properties) {
        if (p.name != name) continue;
        if (auto* v = std::get_if<T>(&p.defaultValue)) return *v;
    }
    return def;
}
} // namespace

float Material::GetFloat(std::string_view name) const
{
    auto it = m_Values.find(name);
    // SetFloat on an INT property stores an int, which Read<float> would pass over, so it is
    // converted here.
    if (it != m_Values.end() && std::holds_alternative<int>(it->second)) return static_cast<float>(std::get<int>(it->second));
    return Read<float>(m_Values, *m_Shader, name, 0.0f);
}
int Material::GetInt(std::string_view name) const
{
    auto it = m_Values.find(name);
    // The reverse case, cut towards zero: a stored 1.9 reads as 1.
    if (it != m_Values.end() && std::holds_alternative<float>(it->second)) return static_cast<int>(std::get<float>(it->second));
    return Read<int>(m_Values, *m_Shader, name, 0);
}
// White is the answer when neither the stored value nor the declared default is a colour, so an
// unknown tint changes nothing when multiplied in.
Color Material::GetColor(std::string_view name) const { return Read<Color>(m_Values, *m_Shader, name, Color::White()); }
Vec2 Material::GetVector(std::string_view name) const { return Read<Vec2>(m_Values, *m_Shader, name, Vec2{}); }
ColorArray Material::GetColorArray(std::string_view name) const { return Read<ColorArray>(m_Values, *m_Shader, name, {}); }
TexturePtr Material::GetTexture(std::string_view name) const { return Read<TexturePtr>(m_Values, *m_Shader, name, nullptr); }

// One instance shared by all callers, so setting a value on it shows wherever it is used. Clone it
// to change one object alone.
const std::shared_ptr<Material>& Material::DefaultSprite()
{
    static const std::shared_ptr<Material> m = Create(Shaders::kSpriteDefault, "Sprites-Default");
    return m;
}

} // namespace engine
