#include "engine/render/ShaderSources.hpp"

namespace engine::ShaderRegistry {

Sources BuiltinSources(std::string_view) { return {}; }

} // namespace engine::ShaderRegistry
