#pragma once
// The looks the stage lends to what it holds.
#include "engine/render/Material.hpp"

namespace StageMaterials {
// The frozen grey: every frozen enemy and the frozen hero wear it ("_Intensity" 1).
const engine::MaterialPtr& Grayscale();
} // namespace StageMaterials
