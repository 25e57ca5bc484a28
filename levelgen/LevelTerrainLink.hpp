#pragma once
// The level as terrain code sees it. Owned by the level and answering from its fields.
#include <memory>
#include <vector>

#include "terrain/DiggableTile.hpp"
#include "terrain/ITerrainLevel.hpp"

class Level;

class LevelTerrainLink final : public ITerrainLevel {
public:
    explicit LevelTerrainLink(Level& level) : m_Level(level) {}

    // ILevelLink: the reset list and the level chain are the level's own (kept there).
    void AddResetObject(engine::SceneObject& object) override;
    void RemoveResetObject(engine::SceneObject& object) override;
    int SpecialRoomType() const override;
    ILevelLink* LevelBelow() const override;

    engine::SceneObject& LevelObject() override;
    int LevelWidth() const override;
    int LevelHeight() const override;
    bool IsMirrored() const override;
    const std::string& LevelName() const override;
    bool IsSideRoomLevel() const override;
    TileGrid* FrontTileGrid() const override;
    TileGrid* BackTileGrid() const override;
    std::vector<DiggableTile*>& SpikeyDirtTiles() override;
    std::vector<AutoTile*>& PatchList() override;
    std::vector<DiggableTile*>& DiggableTilesForInitialBorders() override;
    std::vector<engine::SceneObject*>& DelayedActivationObjects() override;
    void AddMergedTileGroup(const engine::Rect& rect, const AutoTilingSet* tileset) override;
    DiggableTile& NewOwnedDiggableTile() override;

private:
    Level& m_Level;
    std::vector<std::unique_ptr<DiggableTile>> m_MadeInPlay;
};
