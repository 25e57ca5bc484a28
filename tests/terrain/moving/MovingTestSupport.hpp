/*
 * Lets tests run moving terrain on a small fake level whose answers come mainly from plain public
 * fields. MakeMovingLevel creates the level object and sizes its grids; MakeBelt adds a generator
 * and, unless told not to, a destructor; StartBelts then fires the scene-ready event, builds the
 * recorded blocks and activates the level. Tiles and objects that terrain code asks for are kept
 * in lists that tests can read. Setup has to run before anything touches the grids, which are null
 * until then.
 */
#pragma once
// A level for moving terrain without the level builder: a component on the level object (so that
// objects find it in their parent chain) with a front and a back grid, the lists terrain code fills,
// a stored-tile build that makes moving blocks as the real one does, and a cell builder that
// instantiates the named template at the editor tile and records what it built.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/DirtDestructor.hpp"
#include "terrain/moving/DirtGenerator.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/moving/MovingBlocks.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"

class FakeMovingLevel final : public engine::Component, public ITerrainLevel, public IMovingLevel {
public:
    // One request, stored or built. For stored tiles the name carries the layer in front, as in
    // t:Tile_dig, and the object stays empty; for created objects it is the plain template name.
    struct Built {
        std::string name;
        int xT = 0;
        int yT = 0;
        engine::Handle<engine::SceneObject> object;
    };

    // Sizes the grids (editor tiles); the level starts awake with its grid's first activation done
    // unless told otherwise.
    void Setup(int widthTiles, int heightTiles, const DiggableTileSet* set)
    {
        m_Width = widthTiles;
        m_Height = heightTiles;
        m_Set = set;
        m_Front = &GetObject().AddComponent<TileGrid>();
        m_Back = &GetObject().AddComponent<TileGrid>();
        // Two cells to an editor tile in each direction, so a 10 by 10 level has grids of 20 by 20
        // cells.
        m_Front->CreateGrid(2 * widthTiles, 2 * heightTiles);
        m_Back->CreateGrid(2 * widthTiles, 2 * heightTiles);
        m_Front->m_TerrainLevel = this;
        m_Back->m_TerrainLevel = this;
    }

    // ILevelLink / ITerrainLevel
    void AddResetObject(engine::SceneObject&) override {}
    void RemoveResetObject(engine::SceneObject&) override {}
    int SpecialRoomType() const override { return 0; }
    ILevelLink* LevelBelow() const override { return nullptr; }
    engine::SceneObject& LevelObject() override { return GetObject(); }
    int LevelWidth() const override { return m_Width; }
    int LevelHeight() const override { return m_Height; }
    bool IsMirrored() const override { return m_Mirrored; }
    const std::string& LevelName() const override { return m_Name; }
    bool IsSideRoomLevel() const override { return false; }
    bool IsBossLevel() const override { return m_BossLevel; }
    TileGrid* FrontTileGrid() const override { return m_Front; }
    TileGrid* BackTileGrid() const override { return m_Back; }
    std::vector<DiggableTile*>& SpikeyDirtTiles() override { return m_Spikey; }
    std::vector<AutoTile*>& PatchList() override { return m_Patches; }
    std::vector<DiggableTile*>& DiggableTilesForInitialBorders() override { return m_Initial; }
    std::vector<engine::SceneObject*>& DelayedActivationObjects() override { return m_Delayed; }
    void AddMergedTileGroup(const engine::Rect&, const AutoTilingSet*) override {}
    DiggableTile& NewOwnedDiggableTile() override
    {
        // Held by unique_ptr so that the returned reference stays valid when the vector grows.
        m_Cells.push_back(std::make_unique<DiggableTile>());
        return *m_Cells.back();
    }

    // IMovingLevel
    ITerrainLevel& Terrain() override { return *this; }
    bool IsLevelActivated() const override { return m_Activated; }
    bool IsVaultRoom() const override { return m_Vault; }
    bool IsAmbushRoom() const override { return m_Ambush; }
    bool IsAmbushActivated() const override { return m_AmbushActivated; }
    ConveyorLevelState& Conveyors() override { return m_State; }
    // The one set given to Setup serves conveyor, moving and theme dirt alike.
    const DiggableTileSet* ConveyorDirtSet() const override { return m_Set; }
    const DiggableTileSet* MovingDirtSet() const override { return m_Set; }
    const DiggableTileSet* ThemeDirtSet() const override { return m_Set; }
    std::vector<MovingDiggableTileGroup*>& MovingGroups() override { return m_Groups; }
    std::vector<ConveyorWallRoll*>& ConveyorWallRolls() override { return m_Rolls; }
    std::vector<MovingPlatform*>& MovingPlatforms() override { return m_Platforms; }
    std::vector<FlameThrower*>& FlameThrowers() override { return m_FlameThrowers; }
    std::vector<PDirt*>& PDirts() override { return m_PDirts; }
    std::vector<ProductionLineMouth*>& LineMouths() override { return m_Mouths; }
    void StoreTile(std::string_view layer, const std::string& name, int xT, int yT, int, bool) override
    {
        // Recorded and not built yet; BuildStoredTiles looks for the layer prefix that is put on
        // here. The last two arguments are dropped.
        m_Stored.push_back({std::string(layer) + ":" + name, xT, yT, {}});
    }
    engine::SceneObject* CreateLevelObject(std::string_view, const std::string& name, int xT, int yT, int,
                                           bool) override
    {
        // A name without a template gives null, yet the request is still recorded below, so
        // BuiltNames lists it too.
        engine::SceneObject* object = engine::Templates::Has(name)
                                          ? &engine::Templates::Instantiate(name, {}, &GetObject())
                                          : nullptr;
        // Tiles are 16 units wide and y runs downwards: tile (3, 2) goes to (48, -32) relative to
        // the level.
        if (object) object->SetLocalPosition(engine::Vec3{16.0f * xT, -16.0f * yT, 0.0f});
        m_Built.push_back({name, xT, yT, object});
        return object;
    }
    void DoChangeConveyorDirection() override
    {
        // Applied at once here; the level's own routine waits one fixed step first.
        m_State.m_WillSwitchConveyorDirection = false;
        // A toggle, so a second change brings the first direction back; m_DirectionChanges tells
        // none from two.
        m_State.m_ConveyorDirectionSwitched = !m_State.m_ConveyorDirectionSwitched;
        ++m_DirectionChanges;
    }

    // The level build's part for moving blocks, then the activation that shows them.
    void BuildStoredTiles()
    {
        for (const Built& stored : m_Stored) {
            // A result of 0 means that the name begins with this text; other layers and other
            // tiles are passed over.
            if (stored.name.rfind("t:Tile_dig", 0) != 0) continue;
            // Editor tile coordinates double into cell coordinates: tile (3, 2) is looked up at
            // cell (6, 4).
            DiggableTile* dirt = m_Front->GetDiggableTile(2 * stored.xT, 2 * stored.yT, true);
            // Dirt without a group does not belong to a moving block.
            if (!dirt || !dirt->m_MovingDiggableTileGroup) continue;
            // Dropping the first two characters removes the layer prefix and gives the tile name
            // back.
            engine::SceneObject* block = MovingBlocks::BuildStoredBlock(
                *this, *dirt->m_MovingDiggableTileGroup, stored.name.substr(2), stored.xT, stored.yT, m_Set);
            if (block) m_Blocks.emplace_back(block);
        }
        // Emptied so that a second call does not build the same blocks again.
        m_Stored.clear();
    }
    void Activate()
    {
        // These are handles because a block may have been destroyed since it was built; Get then
        // answers null and the block is skipped.
        for (const engine::Handle<engine::SceneObject>& b : m_Blocks) {
            engine::SceneObject* block = b.Get();
            if (!block) continue;
            block->SetActive(true);
            // Showing the object is not enough: the big tile's collider has its own switch. A
            // block without a big tile or collider is just shown.
            if (DiggableBigTile* big = block->GetComponent<DiggableBigTile>(); big && big->m_Collider) {
                big->m_Collider->SetEnabled(true);
            }
        }
        m_Activated = true;
        // Set together with m_Activated, so that the level and its front grid agree that the first
        // activation is over.
        m_Front->m_FirstActivationIsComplete = true;
    }
    std::vector<std::string> BuiltNames() const
    {
        std::vector<std::string> names;
        for (const Built& b : m_Built) names.push_back(b.name);
        return names;
    }

    TileGrid* m_Front = nullptr;
    TileGrid* m_Back = nullptr;
    const DiggableTileSet* m_Set = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    bool m_Mirrored = false;
    bool m_BossLevel = false;
    bool m_Vault = false;
    bool m_Ambush = false;
    bool m_AmbushActivated = false;
    bool m_Activated = false;
    int m_DirectionChanges = 0;
    std::string m_Name = "moving test level";
    ConveyorLevelState m_State;
    std::vector<Built> m_Stored;
    std::vector<Built> m_Built;
    std::vector<engine::Handle<engine::SceneObject>> m_Blocks;
    std::vector<DiggableTile*> m_Spikey;
    std::vector<AutoTile*> m_Patches;
    std::vector<DiggableTile*> m_Initial;
    std::vector<engine::SceneObject*> m_Delayed;
    std::vector<MovingDiggableTileGroup*> m_Groups;
    std::vector<ConveyorWallRoll*> m_Rolls;
    std::vector<MovingPlatform*> m_Platforms;
    std::vector<FlameThrower*> m_FlameThrowers;
    std::vector<PDirt*> m_PDirts;
    std::vector<ProductionLineMouth*> m_Mouths;
    // Owns the cells handed out by NewOwnedDiggableTile; they live as long as the level component.
    std::vector<std::unique_ptr<DiggableTile>> m_Cells;
};

inline FakeMovingLevel& MakeMovingLevel(engine::World& world, int widthTiles, int heightTiles,
                                        const DiggableTileSet* set, engine::Vec2 position = {})
{
    engine::SceneObject& object = world.CreateObject("Level");
    object.SetPosition(engine::Vec3{position.x, position.y, 0.0f});
    FakeMovingLevel& level = object.AddComponent<FakeMovingLevel>();
    level.Setup(widthTiles, heightTiles, set);
    return level;
}

// One belt: a generator at cell (x, y) running in direction, and its destructor `length` block
// positions further (position length + 1). The start speed setting is given (1 slow, 2, 3 fast).
struct TestBelt {
    DirtGenerator* generator = nullptr;
    DirtDestructor* destructor = nullptr;
    MovingDiggableTileGroup* group = nullptr;
};

inline TestBelt MakeBelt(FakeMovingLevel& level, int x, int y, MovingProperty::DIRECTION direction, int length,
                         int speedSetting, bool withDestructor = true)
{
    TestBelt belt;
    engine::SceneObject& g = engine::Templates::Instantiate(DirtGenerator::kTemplateName, {}, &level.GetObject());
    // The middle of a block of two by two cells whose first cell is (x, y): for (2, 4) that is
    // (24, -40).
    g.SetLocalPosition(engine::Vec3{8.0f * x + 8.0f, -8.0f * y - 8.0f, 0.0f});
    belt.generator = g.GetComponent<DirtGenerator>();
    // Set before Init so that the speed is in place when the generator is initialised; the group
    // is fetched after it.
    belt.generator->m_StartSpeedSetting = speedSetting;
    belt.generator->Init(&level, x, y, direction, true);
    belt.group = belt.generator->Group();
    // The destructor stays null on this path, so the caller must not use it.
    if (!withDestructor) return belt;
    const Int2 step = MovingProperty::GridStep(direction);
    engine::SceneObject& d = level.GetObject().CreateChild("destructor");
    belt.destructor = &d.AddComponent<DirtDestructor>();
    // A block is two cells long. With length 3 and a step of (1, 0), a belt from x = 2 has its
    // destructor at cell 2 + 2 * 4 = 10.
    belt.destructor->Init(&level, x + 2 * (length + 1) * step.x, y + 2 * (length + 1) * step.y);
    return belt;
}

// The stage is generated: belts fill, the level builds their blocks and wakes.
inline void StartBelts(FakeMovingLevel& level)
{
    // The order matters: blocks are built from tiles stored by then, and activation shows the
    // blocks already built. Activating first would leave the new blocks without that step.
    DirtGenerator::OnReadyForNextSceneAction.Invoke();
    level.BuildStoredTiles();
    level.Activate();
}
