/*
 * Registers the templates for blocks of moving dirt and builds such a block for a stored cell. The
 * group decides the template and the dirt set, then receives the block in its list of objects to
 * move, so that its updates carry the block along.
 */
#include "terrain/moving/MovingBlocks.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Templates.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {

constexpr float kDirtDepth = 1.0f;

void BuildMovingBlock(engine::SceneObject& root)
{
    DiggableBigTile::BuildTemplateObject(root);
    root.AddComponent<MovingProperty>();
    for (std::string_view child : DiggableBigTile::kQuarterChildren) {
        // The quarters carry their own property besides the root's, so each piece can report its
        // movement.
        if (engine::SceneObject* quarter = root.FindChild(child)) quarter->AddComponent<MovingProperty>();
    }
}

} // namespace

namespace MovingBlocks {

void RegisterTemplates()
{
    for (std::string_view name : {kConveyorBlock, kConveyorBlockVertical, kMovingBlock}) {
        engine::Templates::Register(std::string(name),
                                    [](engine::SceneObject& root, const engine::Value&) { BuildMovingBlock(root); });
    }
}

std::string_view BlockTemplate(const MovingDiggableTileGroup& group, std::string_view cellName)
{
    // A group without a generator is driven by a path, whatever the cell's name; for belts, any
    // name but the horizontal cell's selects the vertical block.
    if (!group.m_Generator) return kMovingBlock;
    return cellName == kConveyorCellName ? kConveyorBlock : kConveyorBlockVertical;
}

engine::SceneObject* BuildStoredBlock(ITerrainLevel& level, MovingDiggableTileGroup& group, std::string_view cellName,
                                      int xT, int yT, const DiggableTileSet* pathSet)
{
    TileGrid* grid = level.FrontTileGrid();
    // An editor tile covers two by two dirt cells, so tile (3, 2) reads cell (6, 4). A belt takes
    // its set from that cell and gets null if no dirt is there.
    DiggableTile* dirt = grid ? grid->GetDiggableTile(2 * xT, 2 * yT, true) : nullptr;
    const DiggableTileSet* set = group.m_Generator ? (dirt ? dirt->m_DiggableTileSet : nullptr) : pathSet;
    const std::string_view name = BlockTemplate(group, cellName);
    engine::SceneObject* block = engine::Templates::TryInstantiateInactive(name, {}, &level.LevelObject());
    if (!block) return nullptr;
    group.m_TilesObjectsToMove.emplace_back(block);
    // Places the block at the centre of its 16-unit tile, with y running down: tile (3, 2) lands
    // at (56, -40).
    block->SetLocalPosition(engine::Vec3{16.0f * xT + 8.0f, -16.0f * yT - 8.0f, kDirtDepth});
    DiggableBigTile* big = block->GetComponent<DiggableBigTile>();
    if (big) big->Init(&level, 2 * xT, 2 * yT, false, &group, set);
    if (MovingProperty* moving = block->GetComponent<MovingProperty>()) {
        // These are copies, so a later change of the group's speed or direction reaches the block
        // only through UpdateMovingProperty.
        moving->m_CurrentSpeed = group.m_MoveSpeed;
        moving->m_Direction = group.m_Direction;
    }
    if (group.m_Generator && big) {
        for (DiggableTile* cell : big->m_DiggableTiles) {
            if (cell) group.m_DiggableTiles.push_back(cell);
        }
    }
    return block;
}

} // namespace MovingBlocks
