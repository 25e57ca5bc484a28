/*
 * Builds the fragment shader behind the snow globe's pictures and hands out materials that use it.
 * CreateMaterial registers the shader before it makes a material, so callers need no set-up step
 * of their own.
 */
#include "story/snowglobe/SnowGlobeShader.hpp"

#include <string>

namespace {
// The key test reads the raw texture, before the vertex colour could shift it. A channel may be
// off by one 8-bit level: 254 against 255 is still dropped, 253 is kept. Negative, tint and flash
// follow in that order, so a flash at 1 hides the other two; alpha is left alone.
constexpr const char* kFragment = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Tint;
uniform float _TintIntensity;
uniform float _InverseIntensity;
uniform vec4 _Color;
uniform float _Intensity;
uniform vec4 _KeyColor;
uniform float _KeyOn;
uniform float u_AlphaCutoff;
out vec4 o_Color;
void main()
{
    vec4 t = texture(_MainTex, v_Uv);
    if (_KeyOn > 0.5) {
        vec3 d = abs(t.rgb - _KeyColor.rgb);
        if (max(d.r, max(d.g, d.b)) < 1.5 / 255.0) discard;
    }
    vec4 c = t * v_Color;
    if (c.a <= u_AlphaCutoff) discard;
    vec3 rgb = mix(c.rgb, vec3(1.0) - c.rgb, clamp(_InverseIntensity, 0.0, 1.0));
    rgb = mix(rgb, _Tint.rgb, clamp(_TintIntensity, 0.0, 1.0));
    o_Color = vec4(mix(rgb, _Color.rgb, clamp(_Intensity, 0.0, 1.0)), c.a);
}
)";
} // namespace

namespace SnowGlobeShader {
void Register()
{
    // The static's initialiser runs on the first call only, so repeated calls register nothing
    // twice.
    static const bool registered = [] {
        using engine::PropertyType;
        engine::ShaderInfo info;
        info.name = std::string(kName);
        // These names must match the uniforms in kFragment, where they are spelled out a second
        // time.
        info.properties = {{"_MainTex", PropertyType::TEXTURE, engine::TexturePtr{}},
                           {std::string(kTint), PropertyType::COLOR, engine::Color::White()},
                           {std::string(kTintIntensity), PropertyType::FLOAT, 0.0f},
                           {std::string(kInverseIntensity), PropertyType::FLOAT, 0.0f},
                           {std::string(kFlashColor), PropertyType::COLOR, engine::Color::White()},
                           {std::string(kFlashIntensity), PropertyType::FLOAT, 0.0f},
                           {std::string(kKeyColor), PropertyType::COLOR, engine::Color{1.0f, 0.0f, 1.0f, 1.0f}},
                           {std::string(kKeyOn), PropertyType::FLOAT, 0.0f}};
        engine::ShaderRegistry::Register(std::move(info), engine::ShaderRegistry::SpriteVertexSource(), kFragment);
        return true;
    }();
    (void)registered;
}

engine::MaterialPtr CreateMaterial(std::string_view name)
{
    Register();
    return engine::Material::Create(kName, std::string(name));
}
} // namespace SnowGlobeShader
