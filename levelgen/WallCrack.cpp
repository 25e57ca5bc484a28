/*
 * Registers the template a crack is built from: the component itself plus a sprite on the solid
 * terrain layer.
 */
#include "levelgen/WallCrack.hpp"

#include <string>

#include "engine/core/Templates.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/TerrainLayers.hpp"

void WallCrack::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<WallCrack>();
        // Placed at its editor tile's top-left corner, over the wall tile it cracks.
        engine::SpriteRenderer& picture = root.AddComponent<engine::SpriteRenderer>();
        picture.SetSortingLayerName(TerrainLayers::kSolid);
        // Order 1 draws the crack above anything at order 0 on the same sorting layer.
        picture.SetSortingOrder(1);
        picture.SetSprite(engine::SpriteLibrary::Get("wall crack"));
    });
}
