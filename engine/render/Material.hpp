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
// Both at once, for a sprite that flashes and wears a palette: the palette swap first, then the flash
// over the swapped colours. kTintFlash's and kRecolour's parameters.
constexpr std::string_view kTintFlashRecolour = "Sprites/TintFlashRecolour";
// Two palette frames over one picture: "_Substitution" int picks the frame (0: none; 1: each colour of
// "_ColorArray1" becomes its entry of "_ColorArray2"; 2: of "_ColorArray3"), "_ColorArraySize" pairs.
constexpr std::string_view kRecolourFrames = "Sprites/RecolourFrames";
// "_MainTex" texture, "_Offset" (uv scroll, vector), "_Substitution" int (1: draw _SubTex instead).
constexpr std::string_view kTextureScroll = "Sprites/TextureScroll";
// Black outside a transparent circle. "_CenterX", "_CenterY": the centre in local units, counted
// from the bottom-left of the interface image (its own units: canvas units, scaled with the image)
// or of the camera's view (world units of the view); "_Size": the inner radius; "_Size2": the outer radius of the edge, which fades from
// transparent at "_Size" to black at "_Size2" (hard when "_Size2" <= "_Size"). All 0: all black.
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
    // Drawn over what is there in local units (see DrawBatch::localOrigin): usable on sprites and
    // interface images, and as a camera's full-screen pass.
    bool overlay = false;
};

namespace ShaderRegistry {
// Declared shaders; unknown names log once and fall back to the default sprite shader.
const ShaderInfo& Find(std::string_view name);
bool Has(std::string_view name);
// Adds a shader from GLSL 330 source (vertex and fragment). A compile failure is logged when first
// drawn and the default shader is used instead.
void Register(ShaderInfo info, std::string vertexSource, std::string fragmentSource);
// The vertex stage the built-in sprite shaders share (outputs v_Uv, v_Color and v_World), for
// sprite shaders registered elsewhere.
const char* SpriteVertexSource();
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
    // "_MainTex" as set (null when unset), read without a look-up by name.
    const TexturePtr& MainTexture() const { return m_MainTex; }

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
    TexturePtr m_MainTex;
    uint64_t m_Version = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace engine
