/*
 * Keeps a running exchange with the tile grid: each fixed step hands over the object's position
 * and the last tile list, and the callback stores the list it is given in m_WaterTilesElectrified
 * for the next step. The grid is looked up through the parent level on each call, so without a
 * level or grid both the step and the disable do nothing.
 */
#include "terrain/water/WaterZapper.hpp"

#include <string>

#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/TerrainLayers.hpp"

TileGrid* WaterZapper::Grid() const
{
    const ITerrainLevel* level = GetObject().GetComponentInParent<ITerrainLevel>(true);
    return level ? level->FrontTileGrid() : nullptr;
}

void WaterZapper::OnFixedUpdate()
{
    TileGrid* grid = Grid();
    if (!grid) return;
    // m_Active is passed on, not tested first, so an inactive zapper still registers each step, as
    // inactive.
    TileGrid::RegisterElectricityData(
        m_Active, GetObject().Position(), grid, m_WaterTilesElectrified,
        [this](const WaterTileList& tiles) { m_WaterTilesElectrified = tiles; }, {}, this);
}

void WaterZapper::OnDisable()
{
    if (TileGrid* grid = Grid()) {
        // Passes false whatever m_Active holds.
        TileGrid::RegisterElectricityData(false, GetObject().Position(), grid, m_WaterTilesElectrified, nullptr, {}, this);
    }
}

void WaterZapper::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<ObjectImporter>().m_EditorToGamePositionOffset = engine::Vec3{8.0f, -12.0f, 0.0f};
        engine::PlaceholderDesc desc;
        desc.width = 6;
        desc.height = 6;
        desc.hasColor = true;
        desc.color = engine::Color{1.0f, 0.9f, 0.2f, 1.0f};
        engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>();
        r.SetSprite(engine::SpriteLibrary::Get("water zapper", desc));
        r.SetSortingLayerName(TerrainLayers::kWater);
        r.SetSortingOrder(10);
        root.AddComponent<WaterZapper>();
    });
}
