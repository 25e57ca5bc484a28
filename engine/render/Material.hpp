#pragma once
// Materials: a named shader plus parameters set by name. A parameter the shader does not declare is
// ignored (set calls do nothing, HasProperty answers false), as the game's scripts expect.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

// Built-in shader names.
namespace Shaders {
constexpr std::string_view kSpriteDefault = "Sprites/Default";
// "_Color" (flash colour), "_Intensity" (0: plain sprite, 1: solid _Color).
constexpr std::string_view kTintFlash = "Sprites/TintFlash";
// "_ColorArraySize" int, "_ColorArray1" (source) and "_ColorArray2" (target) of kPaletteSize colours.
constexpr std::string_view kRecolour = "Sprites/Recolour";
// "_MainTex" texture, "_Offset" (uv scroll, vector), "_Substitution" int (1: draw _SubTex instead).
constexpr std::string_view kTextureScroll = "Sprites/TextureScroll";
// "_CenterX", "_CenterY" (viewport 0..1), "_Size" (radius as a fraction of the height), "_Size2"
// (soft edge width): black outside the circle.
constexpr std::string_view kIris = "Screen/Iris";
// Full-screen pass: "_Color", "_EffectIntensity", "_DarkenThreshold", "_DarkenIntensity", "_Brightness".
constexpr std::string_view kScreenEffect = "Screen/Effect";
// Greyscale ("_Intensity" blends towards grey).
constexpr std::string_view kGreyscale = "Sprites/Greyscale";
// The post-processing stand-in: "_Weight", "_HueShift" (degrees), "_Saturation".
constexpr std::string_view kPostProcess = "Screen/PostProcess";
constexpr int kPaletteSize = 20;
} // namespace Shaders

enum class PropertyType { FLOAT, INT, COLOR, VECTOR, COLOR_ARRAY, TEXTURE };

using ColorArray = std::vector<Color>;
using MaterialValue = std::variant<float, int, Color, Vec2, ColorArray, TexturePtr>;

struct ShaderProperty {
    std::string name;
    PropertyType type = PropertyType::FLOAT;
    MaterialValue defaultValue = 0.0f;
};

// What a shader declares; the GL side compiles its source by name (see ShaderLibrary in the renderer).
struct ShaderInfo {
    std::string name;
    std::vector<ShaderProperty> properties;
    bool fullScreen = false;   // drawn over the whole viewport rather than per sprite
};

namespace ShaderRegistry {
// Declared shaders; unknown names log once and fall back to the default sprite shader.
const ShaderInfo& Find(std::string_view name);
bool Has(std::string_view name);
// Adds a shader from GLSL 330 source (vertex and fragment). A compile failure is logged when first
// drawn and the default shader is used instead.
void Register(ShaderInfo info, std::string vertexSource, std::string fragmentSource);
} // namespace ShaderRegistry

class Material {
public:
    static std::shared_ptr<Material> Create(std::string_view shaderName, std::string name = {});
    // An own copy (same shader, same values) that can change without touching the original.
    std::shared_ptr<Material> Clone() const;

    uint64_t Id() const { return m_Id; }
    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& ShaderName() const { return m_Shader->name; }
    const ShaderInfo& Shader() const { return *m_Shader; }
    // Swaps the shader; values of properties the new shader shares are kept.
    void SetShader(std::string_view shaderName);

    bool HasProperty(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    void SetInt(std::string_view name, int v);
    void SetColor(std::string_view name, Color v);
    void SetVector(std::string_view name, Vec2 v);
    void SetColorArray(std::string_view name, const ColorArray& v);   // cut or padded to the declared size
    void SetTexture(std::string_view name, TexturePtr v);
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    Vec2 GetVector(std::string_view name) const;
    ColorArray GetColorArray(std::string_view name) const;
    TexturePtr GetTexture(std::string_view name) const;

    const std::map<std::string, MaterialValue, std::less<>>& Values() const { return m_Values; }
    // Bumped on every change (batches compare materials by id, the GL side caches by version).
    uint64_t Version() const { return m_Version; }

    // The shared default sprite material.
    static const std::shared_ptr<Material>& DefaultSprite();

private:
    Material() = default;
    const ShaderProperty* Declared(std::string_view name, PropertyType type) const;
    uint64_t m_Id = 0;
    std::string m_Name;
    const ShaderInfo* m_Shader = nullptr;
    std::map<std::string, MaterialValue, std::less<>> m_Values;
    uint64_t m_Version = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace engine
