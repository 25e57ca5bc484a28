/*
 * Registers the template that builds the screw object, a WallCrack plus a sprite, with the border
 * flag, sorting order and picture read from the template's values.
 */
#include "bosses/framework/BossRoomScrew.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/WallCrack.hpp"
#include "terrain/TerrainLayers.hpp"

void BossRoomScrew::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& v) {
        WallCrack& crack = root.AddComponent<WallCrack>();
        // The screw sits on the wall's face; the wall keeps its own side piece.
        crack.m_ReplaceAutotileBorder = v["replacesWallBorder"].AsBool(false);
        engine::SpriteRenderer& picture = root.AddComponent<engine::SpriteRenderer>();
        // Shares the solid terrain's sorting layer, so the order, 1 when the data gives none,
        // decides how it stacks against the wall.
        picture.SetSortingLayerName(TerrainLayers::kSolid);
        picture.SetSortingOrder(v["sortingOrder"].AsInt(1));
        picture.SetSprite(engine::SpriteLibrary::Get(v["sprite"].AsString("boss room screw")));
    });
}
