#pragma once
// The per-theme art record authored in each theme catalogue and copied whole into the asset
// catalogue (the stage controller names it StageController::THEME_TILE_SET). Sets and objects
// are given by template or set name; terrain code resolves them when it prepares the tile set.
#include <string>
#include <vector>

#include "foundation/assets/ThemeId.hpp"

struct DirtObjects {
    std::vector<std::string> pebbles;
    std::vector<std::string> stones;
    std::vector<std::string> objects;
};

struct ThemeTileSet {
    ThemeId ID = ThemeId::MUSHROOM;
    std::string name;                               // localisation term of the theme's name
    std::vector<std::string> tileSets;              // auto-tiling wall sets
    std::vector<std::string> singleBlock_prefabs;
    std::vector<std::string> diggableTileSets;
    std::string backgroundElements;
    std::vector<std::string> m_ArrowSigns;
    std::string m_WaterTileSet;
    DirtObjects m_DirtObjects;
    DirtObjects m_DirtObjects_2;
    std::vector<std::string> m_MagicLandfillWallObjects;
    std::vector<std::string> m_ExtraMaterials;
    std::vector<std::string> m_ExtraTextures;
    bool filled = false;                            // false for the cleared entries of other themes
};
