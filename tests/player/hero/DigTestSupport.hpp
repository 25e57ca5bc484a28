#pragma once
// A built test room full of dirt (data/levels/test_rooms/dirt_field.xml: walls around, an open row
// at the top, dirt in cell columns 2..21 and rows 4..17) with the digging service, in a world of
// its own. Pictures of cells read one character per cell: 'd' dirt, '/' slope, '.' none.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/StageController.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TileGrid.hpp"

namespace digtest {

inline std::filesystem::path TestRoom(const char* name)
{
    return engine::Paths::DataPath() / "levels" / "test_rooms" / name;
}

// World position of a cell's centre in a level at the origin.
inline engine::Vec3 CellCentre(int column, int row) { return {8.0f * column + 4.0f, -8.0f * row - 4.0f, 0.0f}; }

class DirtRoom {
public:
    explicit DirtRoom(const char* room = "dirt_field.xml") : m_Owned(std::make_unique<engine::World>()), world(*m_Owned)
    {
        Build(room);
    }
    // In a world the test already has.
    DirtRoom(engine::World& in, const char* room) : world(in) { Build(room); }
    void Build(const char* room)
    {
        engine::Random::InitState(11);
        scene = &world.CreateScene("Dig room");
        world.SetActiveScene(*scene);
        Vazovi::RegisterTemplate();
        RoomBuildOptions options;
        options.file = TestRoom(room);
        level = BuildRoom(*scene, options);
        for (int i = 0; i < 8; ++i) Frame();
    }
    ~DirtRoom()
    {
        Level::SetContext(nullptr);
        StageController::Stage = 0;
        StageLink::Theme() = ThemeId::MUSHROOM;
    }
    DirtRoom(const DirtRoom&) = delete;
    DirtRoom& operator=(const DirtRoom&) = delete;

    void Frame() { world.RunFrame(0.02); }
    TileGrid& Grid() const { return *level->FrontTileGrid(); }
    DiggableTile* Cell(int column, int row) const { return Grid().GetDiggableTile(column, row, false); }
    // A dirt cell that is not a slope (a dug hole may get slopes in its corners).
    bool IsDirt(int column, int row) const
    {
        const DiggableTile* c = Cell(column, row);
        return c && !c->m_IsTriangle;
    }
    // Dirt cells, slopes left out.
    int DirtCount() const
    {
        int n = 0;
        for (int y = 0; y < Grid().Height(); ++y) {
            for (int x = 0; x < Grid().Width(); ++x) n += Cell(x, y) && !Cell(x, y)->m_IsTriangle;
        }
        return n;
    }
    // Rows y0..y1 of columns x0..x1.
    std::vector<std::string> Picture(int x0, int y0, int x1, int y1) const
    {
        std::vector<std::string> rows;
        for (int y = y0; y <= y1; ++y) {
            std::string row;
            for (int x = x0; x <= x1; ++x) {
                const DiggableTile* c = Cell(x, y);
                row += !c ? '.' : (c->m_IsTriangle ? '/' : 'd');
            }
            rows.push_back(row);
        }
        return rows;
    }
    Vazovi& Service() { return *Vazovi::Instance(); }

private:
    std::unique_ptr<engine::World> m_Owned;

public:
    engine::World& world;
    engine::Scene* scene = nullptr;
    Level* level = nullptr;
};

} // namespace digtest
