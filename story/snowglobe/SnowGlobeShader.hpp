#pragma once
// The snow globe's one shader, shared by the vortex view's two camera pictures, the tentacles and
// the sack: "_InverseIntensity" turns the picture towards its negative, "_Tint" / "_TintIntensity"
// wash it with a colour, and "_Color" / "_Intensity" flash it last (the sack when an enemy leaves).
#include <string_view>

#include "engine/render/Material.hpp"

namespace SnowGlobeShader {
constexpr std::string_view kName = "Sprites/SnowGlobe";
constexpr std::string_view kTint = "_Tint";
constexpr std::string_view kTintIntensity = "_TintIntensity";
constexpr std::string_view kInverseIntensity = "_InverseIntensity";
constexpr std::string_view kFlashColor = "_Color";
constexpr std::string_view kFlashIntensity = "_Intensity";
// With "_KeyOn" 1 the pixels of "_KeyColor" are left out (a camera picture's clear colour).
constexpr std::string_view kKeyColor = "_KeyColor";
constexpr std::string_view kKeyOn = "_KeyOn";
constexpr engine::Color kPlayerCameraClear{1.0f, 0.0f, 1.0f, 1.0f};

void Register();
// A fresh material of its own (each picture changes its values alone), all intensities 0.
engine::MaterialPtr CreateMaterial(std::string_view name);
} // namespace SnowGlobeShader
