#pragma once
// Marks the water cells under its object's hit boxes with the stage step, every second step of the
// water theme, so the water is drawn over the object there.
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"
#include "foundation/links/Hook.hpp"

namespace engine {
class BoxCollider;
}
class ITerrainLevel;
class TileGrid;

class AddWaterOverlay : public engine::Component {
public:
    static constexpr int UPDATE_FREQUENCY = 2;

    // Marks one cell's water with the step when the cell holds water that is not electrified (the
    // water tiles fill it in; until then nothing is marked).
    static inline Hook<void(TileGrid& grid, int x, int y, int step)> s_MarkWaterCell{
        "AddWaterOverlay.s_MarkWaterCell", LinkOwner::kTerrain};
    // The hero's facing, for the hero's own overlay.
    static inline Hook<bool()> s_HeroGoingRight{"AddWaterOverlay.s_HeroGoingRight", LinkOwner::kPlayer};

    void RemoveReferences()
    {
        m_CurrentLevel = nullptr;
        m_CurrentLevelObject.Reset();
    }
    // The grid cells a box covers once widened (level-local bounds).
    static std::vector<Int2> CellsUnder(const TileGrid& grid, float minX, float maxX, float minY, float maxY);

    std::vector<engine::BoxCollider*> m_HitBoxes;
    bool m_IsPlayer = false;
    ITerrainLevel* m_CurrentLevel = nullptr;
    // The current level's object: the hero outlives the levels of a stage (and the hub's), so a level
    // unloaded under him is found gone and the level here is looked up again.
    engine::Handle<engine::SceneObject> m_CurrentLevelObject;
    engine::Vec3 pos{};

protected:
    void OnFixedUpdate() override;
};
