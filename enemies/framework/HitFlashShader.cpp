/*
 * Registers a sprite fragment shader that lays white flash steps and a colour tint over the
 * texture.
 */
#include "enemies/framework/HitFlashShader.hpp"

#include "engine/render/Material.hpp"

namespace {
// White comes from floor(phase / 2) mod 2: phases 0 and 1 give 0 and paint white, 2 and 3 give 1
// and show the picture, 4 starts again. The tint is mixed in afterwards, so at _Intensity 1 it
// covers the white too.
constexpr const char* kFragment = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Intensity;
uniform float _HitFlashPhase;
uniform float u_AlphaCutoff;
out vec4 o_Color;
void main()
{
    vec4 c = texture(_MainTex, v_Uv) * v_Color;
    if (c.a <= u_AlphaCutoff) discard;
    float white = mod(floor(_HitFlashPhase * 0.5), 2.0) < 0.5 ? 1.0 : 0.0;
    vec3 rgb = mix(c.rgb, vec3(1.0), white);
    o_Color = vec4(mix(rgb, _Color.rgb, clamp(_Intensity, 0.0, 1.0)), c.a);
}
)";
} // namespace

namespace HitFlashShader {
void Register()
{
    // The static's initialiser runs once, whichever call comes first.
    static const bool registered = [] {
        using engine::PropertyType;
        engine::ShaderInfo info;
        info.name = std::string(kName);
        info.properties = {{"_MainTex", PropertyType::TEXTURE, engine::TexturePtr{}},
                           {"_Color", PropertyType::COLOR, engine::Color::White()},
                           {"_Intensity", PropertyType::FLOAT, 0.0f},
                           {"_HitFlashPhase", PropertyType::FLOAT, 0.0f}};
        engine::ShaderRegistry::Register(std::move(info), engine::ShaderRegistry::SpriteVertexSource(), kFragment);
        return true;
    }();
    (void)registered;
}
} // namespace HitFlashShader
