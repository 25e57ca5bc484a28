#pragma once
// Stamps a set of the grid's property flags on a rectangle of cells around its object, remembers
// the cells and clears them when the object is deactivated or destroyed. Objects that move or
// change call SetProperties again to move their mark. Flags are bits, not counts: a cell stamped by
// two markers loses the flag when the first of them leaves.
#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"
#include "terrain/ObjectImporter.hpp"
#include "foundation/links/Hook.hpp"

class ITerrainLevel;
class TileGrid;

class AddTileProperty : public engine::Component {
public:
    void Init(const ObjectImporter::INIT_DATA& data);
    void SetLevel(ITerrainLevel* level);
    // overrideSize replaces the authored size unless it is (0, 0).
    void SetProperties(Int2 overrideSize = {0, 0});
    void RemoveProperties();
    const std::vector<Int2>& TileList() const { return m_TileList; }

    // The level of an enemy on the same object, for markers that start without one (the enemies
    // folder fills it).
    static inline Hook<ITerrainLevel*(engine::SceneObject& object)> s_EnemyLevel{
        "AddTileProperty.s_EnemyLevel", LinkOwner::kEnemies};

    // Editor data.
    ITerrainLevel* m_Level = nullptr;
    Int2 m_SizeInTiles{2, 2};
    engine::Vec2 m_CenterOffset{};
    Int2 m_ExtraCenterOffsetInTiles{};
    engine::SceneObject* m_FlipTransform = nullptr;
    bool m_RotatesWithTransform = false;
    bool m_InitAutomatically = false;
    bool m_RemovePropertyOnDestroy = true;
    bool m_UseNewCode = false;
    bool m_UseLevelAsParentForLocalPosition = false;
    uint32_t m_Properties = 0;

protected:
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Stamp(TileGrid& grid, int x, int y);
    std::vector<Int2> m_TileList;
    engine::Handle<engine::SceneObject> m_LevelObject;
    bool m_LoggedNoLevel = false;
};
