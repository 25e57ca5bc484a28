#pragma once
// PNG reading and writing (stb). Failures answer nullopt / false with the reason in *error.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Texture.hpp"

namespace engine::ImageIo {
std::optional<Image> DecodePng(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
std::optional<Image> LoadPng(const std::filesystem::path& path, std::string* error = nullptr);
bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);
} // namespace engine::ImageIo
