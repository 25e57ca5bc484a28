#pragma once
// A hashed map keyed by name that answers string_view look-ups without making a string: the
// catalogues (templates, sprites) are asked by name thousands of times while a stage is built.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};

template <typename V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

} // namespace engine
