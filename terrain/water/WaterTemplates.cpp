/*
 * Registers build functions for the water templates and hands other terrain code the callbacks
 * through which it asks about water. RegisterAll may run many times; a build function adds a
 * renderer where needed and the component that drives the object. The callbacks read the tiles
 * they are given or find in the grid, and keep no state here. The placed outlets take their
 * defaults from the template name first and the room data after that.
 */
#include "terrain/water/WaterTemplates.hpp"

#include <string>

#include "engine/core/Object.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/AddWaterOverlay.hpp"
#include "terrain/objects/ReedClump.hpp"
#include "terrain/water/WaterEffect.hpp"
#include "terrain/water/WaterEffects.hpp"
#include "terrain/water/WaterOverlay.hpp"
#include "terrain/water/WaterSource.hpp"
#include "terrain/water/WaterTile.hpp"
#include "terrain/water/WaterZapper.hpp"

namespace {

constexpr int kEffectOrder = 2;
// Effects and overlays share a sorting layer, and the higher order puts overlays and puffs over
// the effects.
constexpr int kOverlayOrder = 5;
constexpr std::string_view kOutletPicture = "water source outlet";
constexpr std::string_view kOutletPictureLeft = "water source outlet left";

engine::SpriteRenderer& Renderer(engine::SceneObject& root, std::string_view layer, int order)
{
    engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>();
    r.SetSortingLayerName(layer);
    r.SetSortingOrder(order);
    return r;
}

constexpr int kPuffFrames = 12;

// A short-lived picture that hands itself back to the pool.
class WaterPuff : public engine::Component {
protected:
    // A reused piece still holds its old count: without the reset it would go from 12 to 13 and be
    // released at its first update.
    void OnEnable() override { m_Frames = 0; }
    void OnFixedUpdate() override
    {
        // Counted before the test, so the piece is handed back in its 12th fixed update.
        if (++m_Frames >= kPuffFrames) WaterEffects::Release(GetObject());
    }

private:
    int m_Frames = 0;
};

void Puff(engine::SceneObject& root, std::string_view sprite)
{
    engine::PlaceholderDesc desc;
    desc.width = 4;
    desc.height = 4;
    desc.hasColor = true;
    desc.color = engine::Color{0.85f, 0.95f, 1.0f, 0.9f};
    Renderer(root, TerrainLayers::kWater, kOverlayOrder).SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    root.AddComponent<WaterPuff>();
}

// Writes step into the fill value only for a cell with unelectrified water that runs sideways or
// has no water below it. A falling column over rows 3 to 6 is therefore marked at row 6 alone.
void MarkWaterCell(TileGrid& grid, int x, int y, int step)
{
    const WaterTile* tile = grid.GetWaterTileWithinLevel(x, y);
    if (!tile || tile->Electrocutes()) return;
    // An edge tile counts as sideways, though the water goes on falling below it; otherwise the
    // cell below would rule it out.
    const bool horizontal = tile->m_Movement == WaterTile::Movement::Horizontal ||
                            tile->m_Movement == WaterTile::Movement::HorizontalAtEdge;
    // A falling column is drawn over only at its foot; the cell below may lie in the level below.
    if (!horizontal && grid.GetTile(x, y + 1).m_WaterTile) return;
    grid.SetFillWaterValue(x, y, step);
}

int WaterFacing(const WaterTile& water) { return water.m_FacingRight ? 1 : 2; }

void ReadSource(WaterSource& source, const engine::Value& v)
{
    auto flag = [&v](std::string_view key, bool& out) {
        // A missing key or a value that is not a bool leaves the field as it was, so defaults set
        // earlier survive.
        if (const engine::Value* f = v.Find(key); f && f->IsBool()) out = f->AsBool();
    };
    flag("m_FacingRight", source.m_FacingRight);
    flag("m_Falling", source.m_Falling);
    flag("m_FromBubble", source.m_FromBubble);
    flag("m_FishCanEnter", source.m_FishCanEnter);
    flag("m_SnapToGrid", source.m_SnapToGrid);
    flag("m_FastWater", source.m_FastWater);
}

} // namespace

HazardWater WaterTemplates::HazardWaterAt(const TileGrid& grid, int xT, int yT)
{
    WaterTile* tile = nullptr;
    // All three must hold before the movement is read: the cell is in the grid, it has water, and
    // the tile has not been let go or destroyed.
    if (!grid.TryGetWaterTileWithinLevel(xT, yT, tile) || !tile || !tile->IsLive()) return HazardWater::NONE;
    switch (tile->m_Movement) {
    case WaterTile::Movement::Horizontal: return tile->m_FacingRight ? HazardWater::RIGHT : HazardWater::LEFT;
    case WaterTile::Movement::Vertical: return HazardWater::FALLING;
    // Tiles at an edge or landing end up here and count as still water, whatever their facing.
    default: return HazardWater::STILL;
    }
}

void WaterTemplates::RegisterAll()
{
    // Wheels and other hazards read the running water of a cell (filled once: the templates are
    // registered again by every stage's catalogue load).
    if (auto& waterAt = HazardLinks::Services().waterAt; !waterAt)
        waterAt = [](const TileGrid& grid, int xT, int yT) { return WaterTemplates::HazardWaterAt(grid, xT, yT); };
    engine::Templates::Register(std::string(kWaterTile), [](engine::SceneObject& root, const engine::Value&) {
        Renderer(root, WaterTile::SORTING_LAYER_WATER, 0);
        root.AddComponent<WaterTile>();
    });
    engine::Templates::Register(std::string(kWaterSource), [](engine::SceneObject& root, const engine::Value& v) {
        ReadSource(root.AddComponent<WaterSource>(), v);
    });
    // The outlets rooms place: at the centre of their editor tile, snapped to its lower-left cell.
    for (const std::string_view name : {kPlacedSource, kPlacedSourceLeft}) {
        // Captured by value, because the build function can run long after this loop variable is
        // gone.
        const bool right = name == kPlacedSource;
        engine::Templates::Register(std::string(name), [right](engine::SceneObject& root, const engine::Value& v) {
            root.AddComponent<ObjectImporter>().m_EditorToGamePositionOffset = engine::Vec3{8.0f, -8.0f, 0.0f};
            WaterSource& source = root.AddComponent<WaterSource>();
            source.m_FacingRight = right;
            source.m_HasSprite = true;
            source.m_BackgroundSprite = engine::SpriteLibrary::Get(right ? kOutletPicture : kOutletPictureLeft);
            // Shown from the start; the set-up hides it again for an outlet buried in a wall.
            root.AddComponent<engine::SpriteRenderer>().SetSprite(source.m_BackgroundSprite);
            // Read last so that a facing in the room data wins over the one taken from the name.
            ReadSource(source, v);
        });
    }
    engine::Templates::Register(std::string(WaterEffects::kWaterEffect), [](engine::SceneObject& root, const engine::Value&) {
        Renderer(root, TerrainLayers::kWater, kEffectOrder);
        root.AddComponent<WaterEffect>();
    });
    engine::Templates::Register(std::string(WaterEffects::kWaterOverlay), [](engine::SceneObject& root, const engine::Value&) {
        Renderer(root, TerrainLayers::kWater, kOverlayOrder);
        root.AddComponent<WaterOverlay>();
    });
    engine::Templates::Register(std::string(kWaterEvaporate1), [](engine::SceneObject& root, const engine::Value&) {
        Puff(root, "water evaporate 1");
    });
    engine::Templates::Register(std::string(kWaterEvaporate2), [](engine::SceneObject& root, const engine::Value&) {
        Puff(root, "water evaporate 2");
    });
    engine::Templates::Register(std::string(WaterEffects::kWaterDestroy), [](engine::SceneObject& root, const engine::Value&) {
        Puff(root, "water destroy");
    });
    engine::Templates::Register(std::string(kElectricitySpark), [](engine::SceneObject& root, const engine::Value&) {
        Puff(root, "electricity spark");
    });
    WaterZapper::RegisterTemplate();
    // Registered again for every scene: filled once.
    if (!AddWaterOverlay::s_MarkWaterCell) AddWaterOverlay::s_MarkWaterCell = &MarkWaterCell;
    // Writing the same function again on a later call has no further effect.
    ReedClump::s_WaterFacing = &WaterFacing;
}
