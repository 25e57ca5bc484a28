#include "levelgen/WallCrack.hpp"

#include <string>

#include "engine/core/Templates.hpp"

void WallCrack::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<WallCrack>();
    });
}
