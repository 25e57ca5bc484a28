/*
 * Holds the GLSL text of the built-in shaders and hands it out by name as vertex and fragment
 * pairs. One vertex stage takes sprite geometry through a 2D view matrix; the other takes
 * positions already in clip space, for passes that read a finished picture. A fragment stage can
 * read just those inputs which its vertex stage writes under the same name, so the pairs in the
 * lookup can't be mixed freely. The sources are string constants, so the pointers returned stay
 * valid for the life of the program.
 */
#include "engine/render/Material.hpp"
#include "engine/render/ShaderSources.hpp"

namespace engine::ShaderRegistry {
namespace {
// The position is extended with 1.0 so that the third column of u_View acts as the translation.
// v_World carries the position before that transform, which lets the iris measure distances in the
// units of the vertices rather than in clip space.
constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
uniform mat3 u_View;
out vec2 v_Uv;
out vec4 v_Color;
out vec2 v_World;
void main()
{
    vec3 p = u_View * vec3(a_Position, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
    v_Uv = a_Uv;
    v_Color = a_Color;
    v_World = a_Position;
}
)";

// Maps clip positions -1..1 to 0..1, then into the part of the source that belongs to the
// viewport. With an offset of 0.25 and a scale of 0.5, the left edge samples at 0.25 and the right
// edge at 0.75.
constexpr const char* kScreenVertex = R"(#version 330 core
layout(location = 0) in vec2 a_Position;
uniform vec4 u_SourceRect;   // the viewport's part of the source texture: offset, scale
out vec2 v_Uv;
out vec2 v_SourceUv;
void main()
{
    gl_Position = vec4(a_Position, 0.0, 1.0);
    v_Uv = a_Position * 0.5 + 0.5;
    v_SourceUv = u_SourceRect.xy + v_Uv * u_SourceRect.zw;
}
)";

// The test uses <=, so a cutoff of 0 still drops fully transparent pixels. A discarded pixel
// writes no stencil either, which is what gives a mask the shape of its texture.
constexpr const char* kDefaultFragment = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float u_AlphaCutoff;
out vec4 o_Color;
void main()
{
    vec4 c = texture(_MainTex, v_Uv) * v_Color * _Color;
    if (c.a <= u_AlphaCutoff) discard;
    o_Color = c;
}
)";

// _Color is the colour to blend towards here, not a multiplier, and its alpha is ignored. At
// intensity 0 the sprite is unchanged; at 1 it is a flat silhouette that keeps its own alpha.
constexpr const char* kTintFlashFragment = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Intensity;
uniform float u_AlphaCutoff;
out vec4 o_Color;
void main()
{
    vec4 c = texture(_MainTex, v_Uv) * v_Color;
    if (c.a <= u_AlphaCutoff) discard;
    o_Color = vec4(mix(c.rgb, _Color.rgb, clamp(_Intensity, 0.0, 1.0)), c.a);
}
)";

// The palette swap both recolouring fragments start with: the texel's colour found in the first
// array becomes the second array's colour at the same index.
#define BM_PALETTE_SWAP_BODY \
    "    vec4 c = texture(_MainTex, v_Uv);\n" \
    "    int n = clamp(_ColorArraySize, 0, 20);\n" \
    "    for (int i = 0; i < n; ++i) {\n" \
    "        vec3 d = abs(c.rgb - _ColorArray1[i].rgb);\n" \
    "        if (max(d.r, max(d.g, d.b)) < 0.5 / 255.0 + 0.001) {\n" \
    "            c.rgb = _ColorArray2[i].rgb;\n" \
    "            break;\n" \
    "        }\n" \
    "    }\n" \
    "    c *= v_Color;\n" \
    "    if (c.a <= u_AlphaCutoff) discard;\n"

// A channel may differ by about 0.003, less than one 8-bit step (1/255 is about 0.0039), so
// rounding is tolerated but a neighbouring shade doesn't match. The loop stops at the first match,
// so a replaced colour isn't replaced again. The vertex colour is multiplied in after the swap,
// since tinting first would spoil the comparison.
constexpr const char* kRecolourFragment = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform int _ColorArraySize;
uniform vec4 _ColorArray1[20];
uniform vec4 _ColorArray2[20];
uniform float u_AlphaCutoff;
out vec4 o_Color;
void main()
{
)" BM_PALETTE_SWAP_BODY R"(    o_Color = c;
}
)";

// The palette swap of kRecolourFragment, then the flash of kTintFlashFragment over its result.
constexpr const char* kTintFlashRecolourFragment = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Intensity;
uniform int _ColorArraySize;
uniform vec4 _ColorArray1[20];
uniform vec4 _ColorArray2[20];
uniform float u_AlphaCutoff;
out vec4 o_Color;
void main()
{
)" BM_PALETTE_SWAP_BODY R"(    o_Color = vec4(mix(c.rgb, _Color.rgb, clamp(_Intensity, 0.0, 1.0)), c.a);
}
)";
#undef BM_PALETTE_SWAP_BODY

// As kRecolourFragment, with the target palette chosen by the frame.
constexpr const char* kRecolourFramesFragment = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform int _Substitution;
uniform int _ColorArraySize;
uniform vec4 _ColorArray1[20];
uniform vec4 _ColorArray2[20];
uniform vec4 _ColorArray3[20];
uniform float u_AlphaCutoff;
out vec4 o_Color;
void main()
{
    vec4 c = texture(_MainTex, v_Uv);
    int n = (_Substitution == 1 || _Substitution == 2) ? clamp(_ColorArraySize, 0, 20) : 0;
    for (int i = 0; i < n; ++i) {
        vec3 d = abs(c.rgb - _ColorArray1[i].rgb);
        if (max(d.r, max(d.g, d.b)) < 0.5 / 255.0 + 0.001) {
            c.rgb = _Substitution == 1 ? _ColorArray2[i].rgb : _ColorArray3[i].rgb;
            break;
        }
    }
    c *= v_Color;
    if (c.a <= u_AlphaCutoff) discard;
    o_Color = c;
}
)";

// The offset is added without wrapping, so what appears beyond 0..1 depends on the wrap mode of
// the texture sampled.
constexpr const char* kTextureScrollFragment = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform sampler2D _SubTex;
uniform vec2 _Offset;
uniform int _Substitution;
uniform vec4 _Color;
uniform float u_AlphaCutoff;
out vec4 o_Color;
void main()
{
    vec2 uv = v_Uv + _Offset;
    vec4 c = (_Substitution != 0 ? texture(_SubTex, uv) : texture(_MainTex, uv)) * v_Color * _Color;
    if (c.a <= u_AlphaCutoff) discard;
    o_Color = c;
}
)";

// The weights add up to 1, so white stays white, while pure red becomes a grey of 0.299. Intensity
// blends between the coloured and the grey result.
constexpr const char* kGreyscaleFragment = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform float _Intensity;
uniform float u_AlphaCutoff;
out vec4 o_Color;
void main()
{
    vec4 c = texture(_MainTex, v_Uv) * v_Color;
    if (c.a <= u_AlphaCutoff) discard;
    float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    o_Color = vec4(mix(c.rgb, vec3(l), clamp(_Intensity, 0.0, 1.0)), c.a);
}
)";

// Black outside a transparent circle, in local units (see DrawBatch::localOrigin). Between _Size
// and _Size2 the black fades in; _Size2 <= _Size is a hard edge.
constexpr const char* kIrisFragment = R"(#version 330 core
in vec4 v_Color;
in vec2 v_World;
uniform vec2 u_LocalOrigin;
uniform vec2 u_LocalScale;
uniform float _CenterX;
uniform float _CenterY;
uniform float _Size;
uniform float _Size2;
out vec4 o_Color;
void main()
{
    vec2 p = (v_World - u_LocalOrigin) * u_LocalScale;
    float r = length(p - vec2(_CenterX, _CenterY));
    float black = _Size2 > _Size ? clamp((r - _Size) / (_Size2 - _Size), 0.0, 1.0) : step(_Size, r);
    o_Color = vec4(0.0, 0.0, 0.0, black * v_Color.a);
}
)";

// The luminance is taken once, before darkening, so both the threshold and the tint work from the
// source brightness. With a threshold of 0.3 and a darken intensity of 0.5, a pixel of luminance
// 0.2 is halved before the tint is mixed in.
constexpr const char* kScreenEffectFragment = R"(#version 330 core
in vec2 v_Uv;
in vec2 v_SourceUv;
uniform sampler2D u_Source;
uniform vec4 _Color;
uniform float _EffectIntensity;
uniform float _DarkenThreshold;
uniform float _DarkenIntensity;
uniform float _Brightness;
out vec4 o_Color;
void main()
{
    vec3 c = texture(u_Source, v_SourceUv).rgb;
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    if (l < _DarkenThreshold) c *= 1.0 - clamp(_DarkenIntensity, 0.0, 1.0);
    c = mix(c, _Color.rgb * l, clamp(_EffectIntensity, 0.0, 1.0));
    o_Color = vec4(c * _Brightness, 1.0);
}
)";

// HueRotate turns the colour around the grey axis (0.57735 is 1/sqrt(3)), so greys don't change
// and 120 degrees takes red to green. Saturation is an offset: -1 gives grey, 0 changes nothing,
// and positive values extrapolate past the colour, which is why the result is clamped before the
// weight blends it in.
constexpr const char* kPostFragment = R"(#version 330 core
in vec2 v_Uv;
in vec2 v_SourceUv;
uniform sampler2D u_Source;
uniform float _Weight;
uniform float _HueShift;
uniform float _Saturation;
out vec4 o_Color;
vec3 HueRotate(vec3 c, float degrees)
{
    float a = radians(degrees);
    vec3 k = vec3(0.57735);
    float ca = cos(a);
    return c * ca + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - ca);
}
void main()
{
    vec3 c = texture(u_Source, v_SourceUv).rgb;
    vec3 g = HueRotate(c, _HueShift);
    float l = dot(g, vec3(0.299, 0.587, 0.114));
    g = clamp(mix(vec3(l), g, 1.0 + _Saturation), 0.0, 1.0);
    o_Color = vec4(mix(c, g, clamp(_Weight, 0.0, 1.0)), 1.0);
}
)";
} // namespace

// Compares the names in turn and answers an empty Sources for an unknown one, so callers must
// check before compiling.
Sources BuiltinSources(std::string_view name)
{
    if (name == Shaders::kSpriteDefault) return {kSpriteVertex, kDefaultFragment};
    if (name == Shaders::kTintFlash) return {kSpriteVertex, kTintFlashFragment};
    if (name == Shaders::kRecolour) return {kSpriteVertex, kRecolourFragment};
    if (name == Shaders::kTintFlashRecolour) return {kSpriteVertex, kTintFlashRecolourFragment};
    if (name == Shaders::kRecolourFrames) return {kSpriteVertex, kRecolourFramesFragment};
    if (name == Shaders::kTextureScroll) return {kSpriteVertex, kTextureScrollFragment};
    if (name == Shaders::kGreyscale) return {kSpriteVertex, kGreyscaleFragment};
    // The iris needs v_World, which the screen vertex stage doesn't write.
    if (name == Shaders::kIris) return {kSpriteVertex, kIrisFragment};
    // The last two read v_SourceUv, so they need the screen vertex stage.
    if (name == Shaders::kScreenEffect) return {kScreenVertex, kScreenEffectFragment};
    if (name == Shaders::kPostProcess) return {kScreenVertex, kPostFragment};
    return {};
}

// Gives the sprite vertex stage alone, for pairing with a fragment that reads v_Uv, v_Color or
// v_World.
const char* SpriteVertexSource() { return kSpriteVertex; }

} // namespace engine::ShaderRegistry
