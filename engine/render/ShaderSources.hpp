#pragma once
// Engine-internal: GLSL sources of the registered shaders.
#include <string>
#include <string_view>

namespace engine::ShaderRegistry {
struct Sources {
    std::string vertex;
    std::string fragment;
};
// Built-in sources, or those given to Register; nullptr for none.
const Sources* SourcesOf(std::string_view name);
// The GLSL of the built-in shaders (BuiltinShaders.cpp).
Sources BuiltinSources(std::string_view name);
} // namespace engine::ShaderRegistry
