#pragma once
// Rooms of running water drawn as text, a stage stand-in for the water, and the dumps the water
// tests compare against golden files. Room characters: '#' wall, 'd' dirt, 'b' a cell that
// blocks water, 'x' a cell that destroys water, 'S' a falling source facing right, 'L' one facing
// left, 'R' a source running right along a floor, '.' open. Dump characters: '>' '<' running,
// ')' '(' at an edge, 'v' falling, 'V' landing; walls, dirt and marks as drawn.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TerrainTestSupport.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterSource.hpp"
#include "terrain/water/WaterStageLink.hpp"
#include "terrain/water/WaterTile.hpp"
#include "terrain/water/WaterTileSet.hpp"

class FakeWaterStage final : public IWaterStage {
public:
    FakeWaterStage() { WaterStageLink::Install(this); }
    ~FakeWaterStage() override { WaterStageLink::Uninstall(this); }
    int StageStep() const override { return step; }
    int LevelStep() const override { return levelStep; }
    int TotalWaterTiles() const override { return total; }
    const WaterTileSet* TileSet() const override { return &WaterTileSet::Placeholder(); }
    ITerrainLevel* CurrentLevel() const override { return current; }
    std::optional<WaterCameraView> Camera() const override { return camera; }
    int& WaterElectrifyLastFrame() override { return electrifyLastFrame; }

    int step = 0;
    int levelStep = 0;
    int total = 0;
    ITerrainLevel* current = nullptr;
    std::optional<WaterCameraView> camera;
    int electrifyLastFrame = -1;
};

class WaterRoom {
public:
    // rows: one string per cell row, all of one width (an even count of cells each way).
    WaterRoom(engine::World& world, const std::vector<std::string>& rows, engine::Vec2 position = {})
        : level(world, static_cast<int>(rows[0].size()) / 2, static_cast<int>(rows.size()) / 2, position)
    {
        for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
            for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
                const char c = rows[y][x];
                if (c == '#') level.AddWall(x, y, nullptr, 1);
                if (c == 'd') level.AddDirt(x, y, &dirt);
                if (c == 'b') level.m_Front->SetProperty(x, y, TileGrid::BLOCKS_WATER);
                if (c == 'x') level.m_Front->SetProperty(x, y, TileGrid::DESTROYS_WATER);
                if (c == 'S' || c == 'L' || c == 'R') AddSource(x, y, c != 'L', c != 'R');
            }
        }
    }

    WaterSource& AddSource(int x, int y, bool facingRight, bool falling)
    {
        engine::SceneObject& object = level.m_Object->CreateChild("water source");
        const engine::Vec3 origin = level.m_Object->Position();
        object.SetPosition(engine::Vec3{origin.x + 8.0f * x + 4.0f, origin.y - 8.0f * y - 4.0f, 0.0f});
        WaterSource& source = object.AddComponent<WaterSource>();
        source.m_SnapToGrid = false;
        source.m_FacingRight = facingRight;
        source.m_Falling = falling;
        sources.push_back(&source);
        return source;
    }

    // A tile placed by hand, registered in its cell.
    WaterTile& AddTile(int x, int y, WaterTile::Movement movement, bool facingRight, WaterSource* source = nullptr)
    {
        TileGrid& grid = *level.m_Front;
        engine::SceneObject& object = grid.GetObject().CreateChild("water tile");
        object.AddComponent<engine::SpriteRenderer>();
        WaterTile& tile = object.AddComponent<WaterTile>();
        tile.Init(&grid, x, y, source, facingRight, movement == WaterTile::Movement::Vertical);
        tile.m_Movement = movement;
        grid.AddWaterTile(&tile);
        return tile;
    }

    TileGrid& Grid() const { return *level.m_Front; }

    std::string Dump() const
    {
        const TileGrid& grid = Grid();
        std::string out;
        for (int y = 0; y < grid.Height(); ++y) {
            for (int x = 0; x < grid.Width(); ++x) out += CellChar(x, y);
            out += '\n';
        }
        return out;
    }

    FakeTerrainLevel level;
    DiggableTileSet dirt;
    std::vector<WaterSource*> sources;

private:
    char CellChar(int x, int y) const
    {
        const TileGrid& grid = Grid();
        if (const WaterTile* w = grid.GetWaterTileWithinLevel(x, y)) {
            switch (w->m_Movement) {
            case WaterTile::Movement::Horizontal: return w->m_FacingRight ? '>' : '<';
            case WaterTile::Movement::HorizontalAtEdge: return w->m_FacingRight ? ')' : '(';
            case WaterTile::Movement::Vertical: return 'v';
            case WaterTile::Movement::VerticalLanding: return 'V';
            }
        }
        const TileGrid::TILE cell = grid.GetTile(x, y);
        if (cell.m_AutoTile) return '#';
        if (cell.m_DiggableTile) return 'd';
        if (cell.m_Properties & TileGrid::DESTROYS_WATER) return 'x';
        if (cell.m_Properties & TileGrid::BLOCKS_WATER) return 'b';
        return '.';
    }
};

// Compares text with tests/terrain/water/golden/<name>.txt; with BM_UPDATE_GOLDEN set the file is
// written instead.
inline ::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& text)
{
    // ctest names the data folder; a run by hand, from any folder, takes the checkout's the build knows.
    const char* data = std::getenv("BM_TEST_DATA_DIR");
    const std::filesystem::path dataDir = data ? std::filesystem::path(data) : engine::Paths::SourceDataPath();
    const std::filesystem::path dir = dataDir.parent_path() / "tests" / "terrain" / "water";
    const std::filesystem::path path = dir / "golden" / (name + ".txt");
    if (std::getenv("BM_UPDATE_GOLDEN")) {
        std::ofstream(path) << text;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(path);
    if (!in) return ::testing::AssertionFailure() << "no golden file " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "differs from " << path << ":\n" << text;
}
