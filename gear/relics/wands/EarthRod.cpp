/*
 * Builds the rod's block as a static solid box and keeps a running count of the hero's blocks,
 * telling the items canvas after each change. Spawn snaps the position, makes the copy and counts
 * it; OnDestroy takes it off again. The per-block m_Counted flag ties the two together, so a block
 * leaves the count only if it entered it.
 */
#include "gear/relics/wands/EarthRod.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/ItemsLinks.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
// With a cell of 8, 12 is 1.5 cells and goes to 16, while 20 is 2.5 cells and goes to 16 too.
float Snap(float v)
{
    const float cell = static_cast<float>(TileGrid::kCellSize);
    return std::nearbyint(v / cell) * cell;   // the default rounding mode takes halves to even
}
} // namespace

void EarthRod::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& authored) {
        const HazardValues v(kTemplate, authored);
        root.SetLayer(engine::Layers::NameToLayer("Solid"));
        engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
        body.SetType(engine::BodyType::STATIC);
        engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
        const float size = v.Float("size", 16.0f, 1.0f);
        box.SetSize({size, size});
        engine::SceneObject& spriteObject = root.CreateChild("sprite");
        spriteObject.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Solid");
        spriteObject.AddComponent<Animated>().AddAnimationFromLibrary("earth rod block").name = "idle";
        root.AddComponent<EarthRod>().isPlayer = v.Bool("isPlayer", true);
    });
}

engine::Vec3 EarthRod::SnapToGrid(engine::Vec3 position, bool snapX, bool snapY)
{
    return {snapX ? Snap(position.x) : position.x, snapY ? Snap(position.y) : position.y, position.z};
}

engine::SceneObject* EarthRod::Spawn(std::string_view templateName, bool /*goingRight*/, engine::Vec3 position)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(templateName, SnapToGrid(position, true, true));
    EarthRod* block = object ? object->GetComponent<EarthRod>() : nullptr;
    // isPlayer comes from the template's authored value, so a block authored as not the hero's is
    // placed but left out of the count. The count changes even when there is no canvas to tell.
    if (block && block->isPlayer && !block->m_Counted) {
        block->m_Counted = true;
        ++TotalPlayerEarthRods;
        if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateItemState();
    }
    return object;
}

void EarthRod::OnDestroy()
{
    // Blocks that were not the hero's, or did not come through Spawn, stop here.
    if (!m_Counted) return;
    m_Counted = false;
    TotalPlayerEarthRods = std::max(0, TotalPlayerEarthRods - 1);
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateItemState();
}
