/*
 * Implements ITerrainLevel with plain public members, so a test can set what terrain code reads
 * and inspect what it wrote. The constructor makes the level object with its two grids; AddDirt,
 * AddWall and Draw then fill the front grid. The tiles belong to this class, while grids and lists
 * hold bare pointers to them, so a tile stays valid as long as its level does. ChainGrids joins
 * two such levels one above the other.
 */
#pragma once
// A level as terrain code sees it, without the level builder: an object with a front and a back
// grid, and the lists terrain code fills. Rooms are drawn as text, one character per cell:
// 'd' dirt of the main set, 'o' dirt of the other set, '#' wall (2 x 2 cells from its top-left),
// '.' open.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"

class FakeTerrainLevel final : public ITerrainLevel {
public:
    FakeTerrainLevel(engine::World& world, int widthTiles, int heightTiles, engine::Vec2 position = {})
        : m_Object(&world.CreateObject("Level")), m_Width(widthTiles), m_Height(heightTiles)
    {
        m_Object->SetPosition(engine::Vec3{position.x, position.y, 0.0f});
        m_Front = &m_Object->AddComponent<TileGrid>();
        m_Back = &m_Object->AddComponent<TileGrid>();
        // A level tile is two cells wide and high, so a level of 4 x 2 tiles gets grids of 8 x 4
        // cells.
        m_Front->CreateGrid(2 * widthTiles, 2 * heightTiles);
        m_Back->CreateGrid(2 * widthTiles, 2 * heightTiles);
        // The grids reach the flags and lists of this class through this pointer, for example
        // m_SideRoom when a deactivation is timed.
        m_Front->m_TerrainLevel = this;
        m_Back->m_TerrainLevel = this;
    }

    void AddResetObject(engine::SceneObject&) override {}
    void RemoveResetObject(engine::SceneObject&) override {}
    int SpecialRoomType() const override { return m_SpecialRoomType; }
    ILevelLink* LevelBelow() const override { return nullptr; }
    engine::SceneObject& LevelObject() override { return *m_Object; }
    int LevelWidth() const override { return m_Width; }
    int LevelHeight() const override { return m_Height; }
    bool IsMirrored() const override { return m_Mirrored; }
    const std::string& LevelName() const override { return m_Name; }
    bool IsSideRoomLevel() const override { return m_SideRoom; }
    bool IsBossLevel() const override { return m_BossLevel; }
    bool HasTunnelEntrance() const override { return m_TunnelEntrance; }
    TileGrid* FrontTileGrid() const override { return m_Front; }
    TileGrid* BackTileGrid() const override { return m_Back; }
    // The lists are handed out by reference: terrain code adds and removes entries in place, and
    // tests read the same vectors afterwards.
    std::vector<DiggableTile*>& SpikeyDirtTiles() override { return m_Spikey; }
    std::vector<AutoTile*>& PatchList() override { return m_Patches; }
    std::vector<DiggableTile*>& DiggableTilesForInitialBorders() override { return m_Initial; }
    std::vector<engine::SceneObject*>& DelayedActivationObjects() override { return m_Delayed; }
    // Keeps just the rectangle, in the order reported; the set is dropped, so tests compare shape
    // and order.
    void AddMergedTileGroup(const engine::Rect& rect, const AutoTilingSet*) override { m_Merged.push_back(rect); }
    DiggableTile& NewOwnedDiggableTile() override
    {
        // The vector may move its pointers when it grows, but the cell itself stays put, so the
        // returned reference remains good.
        m_Cells.push_back(std::make_unique<DiggableTile>());
        return *m_Cells.back();
    }
    std::vector<engine::Rect> m_Merged;

    // Init enters the cell in the front grid, so a caller needs the result only to change or
    // remember the cell. A cell later replaced in the grid is still owned here.
    DiggableTile& AddDirt(int x, int y, const DiggableTileSet* set)
    {
        m_Cells.push_back(std::make_unique<DiggableTile>());
        m_Cells.back()->Init(this, nullptr, set, false, x, y, true);
        return *m_Cells.back();
    }
    // Makes one AutoTile and enters it in size x size cells, all pointing to the same wall. The
    // top-left cell alone is marked as the wall's first, with the last argument of AddTile.
    AutoTile& AddWall(int x, int y, const AutoTilingSet* set, int size = 2)
    {
        m_Walls.push_back(std::make_unique<AutoTile>());
        AutoTile& wall = *m_Walls.back();
        wall.Init(set, nullptr, nullptr, m_Front, this, x, y, false);
        for (int dy = 0; dy < size; ++dy) {
            for (int dx = 0; dx < size; ++dx) {
                // Cells beyond the grid are skipped: a wall at (7, 0) in a grid 8 cells wide is
                // entered at (7, 0) and (7, 1) only.
                if (m_Front->IsInside(x + dx, y + dy)) m_Front->AddTile(&wall, x + dx, y + dy, dx == 0 && dy == 0);
            }
        }
        return wall;
    }
    // Rows of the picture from the top; a wall character marks its top-left cell.
    void Draw(const std::vector<std::string>& rows, const DiggableTileSet* main, const DiggableTileSet* other = nullptr,
              const AutoTilingSet* walls = nullptr)
    {
        // Rows may differ in length, and characters not named below leave their cell untouched,
        // which lets a test place special cells itself afterwards.
        for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
            for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
                const char c = rows[y][x];
                if (c == 'd') AddDirt(x, y, main);
                // A picture with 'o' needs the second set, since the default null would be passed
                // on to the cell.
                if (c == 'o') AddDirt(x, y, other);
                if (c == 'c') AddDirt(x, y, main);
                // A wall character fills a single cell here, unlike the two by two default of
                // AddWall.
                if (c == '#') AddWall(x, y, walls, 1);
            }
        }
    }

    engine::SceneObject* m_Object;
    TileGrid* m_Front = nullptr;
    TileGrid* m_Back = nullptr;
    int m_Width;
    int m_Height;
    bool m_Mirrored = false;
    bool m_SideRoom = false;
    bool m_BossLevel = false;
    bool m_TunnelEntrance = false;
    int m_SpecialRoomType = 0;
    std::string m_Name = "test level";
    std::vector<DiggableTile*> m_Spikey;
    std::vector<AutoTile*> m_Patches;
    std::vector<DiggableTile*> m_Initial;
    std::vector<engine::SceneObject*> m_Delayed;
    std::vector<std::unique_ptr<DiggableTile>> m_Cells;
    std::vector<std::unique_ptr<AutoTile>> m_Walls;
};

// Links both directions, so a lookup above the lower grid continues in the upper one: with 4 rows
// above, row -2 below is row 2 of the upper grid.
inline void ChainGrids(FakeTerrainLevel& upper, FakeTerrainLevel& lower)
{
    upper.m_Front->m_NextVerticalGrid = lower.m_Front;
    lower.m_Front->m_PreviousVerticalGrid = upper.m_Front;
}
