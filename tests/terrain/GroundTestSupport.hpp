/*
 * Stands in for the level, stage and gem services that objects in the ground use, so tests can run
 * them without a real stage. The level hands its lists and flags out by reference, so objects
 * under test write straight into fields that a test can read or preset. The base fixture resets
 * the shared links around each test and can divert gem bursts into a list. Nothing here advances
 * time: a test moves the timer and step fields itself.
 */
#pragma once
// A level for the objects in the ground without the level builder: the terrain fake plus the lists
// and state those objects keep on their level, and the link answers put back after each test.
#include <string>
#include <string_view>
#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/TerrainStageLink.hpp"
#include "terrain/TerrainTestSupport.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/IGroundLevel.hpp"

class FakeGroundLevel : public IGroundLevel {
public:
    FakeGroundLevel(engine::World& world, int widthTiles, int heightTiles) : terrain(world, widthTiles, heightTiles) {}

    ITerrainLevel& Terrain() override { return terrain; }
    std::vector<HardDirt*>& HardDirts() override { return hardDirts; }
    std::vector<DiggableTile*> BuildHardDirtCells(int xT, int yT) override
    {
        std::vector<DiggableTile*> cells;
        // Rounds down to the even cell where the two by two block starts, so (5, 3) and (4, 2)
        // both build cells (4, 2), (5, 2), (5, 3) and (4, 3).
        const int x = xT / 2 * 2;
        const int y = yT / 2 * 2;
        for (const Int2 c : {Int2{x, y}, Int2{x + 1, y}, Int2{x + 1, y + 1}, Int2{x, y + 1}}) {
            DiggableTile& tile = terrain.AddDirt(c.x, c.y, &dirt);
            tile.m_Indestructible = true;
            tile.m_IsHardDirt = true;
            cells.push_back(&tile);
        }
        return cells;
    }
    struct StoredTile {
        std::string layer;
        std::string name;
        int xT = 0;
        int yT = 0;
        int rotation = 0;
        bool flippedX = false;
    };
    void StoreTile(std::string_view layer, const std::string& name, int xT, int yT, int rotation, bool flippedX) override
    {
        // Only records the call; the layer is copied into a string because the viewed text may not
        // outlive it.
        storedTiles.push_back({std::string(layer), name, xT, yT, rotation, flippedX});
    }
    std::vector<GemDirtShape*>& GemDirtShapes() override { return shapes; }
    bool& GemDirtShapeDoFlash() override { return doFlash; }
    int& GemDirtShapeLastFlashTime() override { return lastFlash; }
    int LevelTimer() const override { return timer; }
    std::vector<InsideWallSecret*>& SecretItems() override { return secrets; }
    bool IsTutorialChunk() const override { return tutorial; }
    bool& DontTriggerNextSpikeDirt() override { return dontTrigger; }
    int& GuildFloorPileCount() override { return floorPiles; }

    FakeTerrainLevel terrain;
    DiggableTileSet dirt;
    std::vector<HardDirt*> hardDirts;
    std::vector<StoredTile> storedTiles;
    std::vector<GemDirtShape*> shapes;
    bool doFlash = false;
    int lastFlash = 0;
    int timer = 0;
    std::vector<InsideWallSecret*> secrets;
    bool tutorial = false;
    bool dontTrigger = false;
    int floorPiles = 0;
};

// A stage that only counts its steps.
class StepStage final : public IStageLink {
public:
    TimeScaleBypass::FreezeList& FreezeList() override { return freezes; }
    bool IsPaused() const override { return false; }
    void AddContinuousResetObject(engine::SceneObject&) override {}
    void RemoveContinuousResetObject(engine::SceneObject&) override {}
    int32_t StageTimer() const override { return step; }
    TimeScaleBypass::FreezeList freezes;
    int32_t step = 0;
};

class GroundTest : public engine::test::WorldTest {
protected:
    // The links are shared between tests, so each test starts from a reset state whatever ran
    // before it.
    GroundTest() { GroundObjectLinks::Reset(); }
    // Also drops the gem recorder, which captures this fixture, before its list is destroyed.
    ~GroundTest() override { GroundObjectLinks::Reset(); }

    // Records every gem burst instead of spawning pickups.
    std::vector<GroundGemSpawn>& RecordGems()
    {
        GroundObjectLinks::Services().spawnGems = [this](const GroundGemSpawn& s) { gems.push_back(s); };
        // Hands out the list itself, so bursts recorded later show up in a reference taken now.
        return gems;
    }
    std::vector<GroundGemSpawn> gems;
};

// An ordinary dig by a hero.
inline GroundHit HeroDig()
{
    // The other fields keep their defaults; the hit is returned by value, so a caller can change
    // its own copy, such as setting downThrust.
    GroundHit hit;
    hit.byHero = true;
    hit.fromDigging = true;
    return hit;
}
