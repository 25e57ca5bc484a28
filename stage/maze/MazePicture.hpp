#pragma once
// Maze pieces draw their template's picture unless their values name one, so every placed
// instance ("NAME(Clone)") draws the picture of NAME.
#include <string>

#include "engine/core/Object.hpp"

inline const std::string& MazeTemplateName(const engine::SceneObject& root)
{
    return root.TemplateName().empty() ? root.Name() : root.TemplateName();
}
