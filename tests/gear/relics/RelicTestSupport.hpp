/*
 * Sets up a real room and an object pool for relic tests, then takes both down again. SetUp builds
 * the room, registers the templates and writes the pool's entries as JSON text, from which the
 * pool scope is made in a temporary folder. Relics under test draw their effects from that pool,
 * and a test counts those in use with EffectsOut. The other helpers turn cells and corners into
 * world positions and objects.
 */
#pragma once
// A built room (data/levels/test_rooms/relic_room.xml: walls around, a floor at row 7 of blocks and
// a small pen) with the relic templates and a pool whose effects the tests count.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "gear/GearInstall.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterTile.hpp"

class RelicRoomTest : public engine::test::WorldTest {
protected:
    // EffectsOut compares its argument with a pool entry's raw key, so a test must use these exact
    // names.
    static constexpr const char* kCountedEffects[] = {"firewand destroy", "firewand particle", "ice wand trail", "ridur spark",
                                                      "smack plink", "double wand effect"};

    void SetUp() override
    {
        room = std::make_unique<digtest::DirtRoom>(world, "relic_room.xml");
        GearInstall::RegisterTemplates();
        // A test may run without a stage. If there is one, it has to know the room as its current
        // level.
        if (StageController* stage = StageController::Instance()) stage->m_CurrentLevel = room->level;
        std::string entries;
        for (const char* name : kCountedEffects) {
            // The prefix keeps these bare sprites from replacing a real template registered under
            // the plain effect name.
            const std::string templ = std::string("relic test ") + name;
            engine::Templates::Register(templ, [](engine::SceneObject& root, const engine::Value&) {
                root.AddComponent<engine::SpriteRenderer>();
            });
            std::string variants;
            // Seven times the same template, so a variant index from 0 to 6 gives the same sprite.
            // The comma goes before each name but the first.
            for (int v = 0; v < 7; ++v) variants += (v ? ",\"" : "\"") + templ + "\"";
            if (!entries.empty()) entries += ",";
            entries += R"({"name": ")" + std::string(name) + R"(", "total": 1, "expandPool": true, "variants": [)" + variants + "]}";
        }
        // Real pooled relic objects.
        for (const char* name : {"dropspark"}) {
            // The comma can stand in front without a check, since the counted effects have already
            // filled the list.
            entries += R"(,{"name": ")" + std::string(name) + R"(", "total": 1, "expandPool": true, "variants": [")" + name + R"("]})";
        }
        // The fixture's address and the process id make the name, so that tests running side by
        // side do not share a folder.
        dir = std::filesystem::temp_directory_path() /
              ("relic_pool_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        scope = std::make_unique<pooltest::PoolScope>(pooltest::PoolScope::Entries{entries}, world, dir);
        pool = scope->pool;
    }
    void TearDown() override
    {
        // The pool goes before the room, the reverse of SetUp, and the folder last, once the scope
        // no longer uses it.
        scope.reset();
        room.reset();
        // With an error code a failed removal does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Effects of the entry now out of the pool.
    int EffectsOut(const std::string& name) const
    {
        int n = 0;
        if (!pool) return 0;
        for (const auto& [key, p] : pool->objNames) {
            if (p.rawKey != name) continue;
            // A pooled object counts while it exists, is not destroyed and is active itself; one
            // resting in the pool is inactive.
            for (const auto& o : p.objs) n += o && !o->IsDestroyed() && o->ActiveSelf() ? 1 : 0;
        }
        return n;
    }
    Level& TheLevel() const { return *room->level; }
    // World position of a cell's centre.
    engine::Vec2 Cell(int x, int y) const
    {
        const engine::Vec3 o = room->level->GetObject().Position();
        // Cells are 8 wide and y counts downwards: with the level at 0, 0 the cell 2, 3 has its
        // centre at 20, -28.
        return {o.x + 8.0f * x + 4.0f, o.y - 8.0f * y - 4.0f};
    }
    // A solid block between two corners, far from the room unless placed in it.
    engine::SceneObject& Block(engine::Vec2 a, engine::Vec2 b)
    {
        engine::SceneObject& object = world.CreateObject("test block");
        object.SetLayer(engine::Layers::NameToLayer("Solid"));
        // The midpoint and the absolute sizes let the corners come in either order.
        object.SetPosition(engine::Vec3{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, 0.0f});
        object.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        object.AddComponent<engine::BoxCollider>().SetSize({std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
        return object;
    }
    void AddWater(int x, int y)
    {
        TileGrid& grid = room->Grid();
        engine::SceneObject& object = grid.GetObject().CreateChild("water tile");
        object.AddComponent<engine::SpriteRenderer>();
        WaterTile& tile = object.AddComponent<WaterTile>();
        tile.Init(&grid, x, y, nullptr, true, false);
        // The tile must know its grid and cell before the grid takes it in.
        grid.AddWaterTile(&tile);
    }

    std::unique_ptr<digtest::DirtRoom> room;
    std::unique_ptr<pooltest::PoolScope> scope;
    std::filesystem::path dir;
    ObjectPool* pool = nullptr;
};
