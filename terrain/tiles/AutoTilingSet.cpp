/*
 * Loads one wall kind from its data and prepares the lookups that walls and patches use. The
 * constructor fills the fixed patch tables, FromJson fills the lists and settings, and Init turns
 * the lists into dictionaries by name. Init has to run before borders or patches are made, because
 * the lookups read the dictionaries and not the lists.
 */
#include "terrain/tiles/AutoTilingSet.hpp"

#include "terrain/tiles/TileSetJson.hpp"

AutoTilingSet::AutoTilingSet()
{
    // Patch directions by tile code: where to probe for the next piece, and the step to take.
    t2[248] = {{1, 0}, {2, 0}};
    // Offsets are in walls and get multiplied by SIZE; y grows downwards. Straight codes probe the
    // next wall and step past it, so each piece covers two walls, and the walk runs clockwise:
    // right along tops, down right sides.
    t2[107] = {{0, 1}, {0, 2}};
    t2[214] = {{0, -1}, {0, -2}};
    t2[31] = {{-1, 0}, {-2, 0}};
    t2[104] = {{1, 0}, {1, 2}};
    t2[208] = {{0, -1}, {2, -1}};
    // Inner corners probe themselves, so the corner's own code names the piece laid there.
    t2[251] = {{0, 0}, {1, 0}};
    t2[254] = {{0, 0}, {0, -1}};
    t2[127] = {{0, 0}, {1, 0}};
    t2[223] = {{0, 0}, {-1, 0}};
    tileCodes[248] = "top";
    tileCodes[107] = "right";
    tileCodes[214] = "left";
    tileCodes[31] = "bottom";
    tileCodes[104] = "corner top right";
    tileCodes[208] = "corner top left";
    tileCodes[251] = "anticorner top right";
    tileCodes[254] = "anticorner top left";
    tileCodes[127] = "anticorner bottom right";
    tileCodes[223] = "anticorner bottom left";
}

std::unique_ptr<AutoTilingSet> AutoTilingSet::FromJson(const engine::Value& v, std::string_view name)
{
    using namespace tileset_json;
    auto set = std::make_unique<AutoTilingSet>();
    set->m_Name = std::string(name);
    set->m_BorderSprites = DigSets<DIG_SET>(v.Find("m_BorderSprites"));
    set->m_AddedLayerSprites = DigSets<DIG_SET>(v.Find("m_AddedLayerSprites"));
    Read(v, "m_AddedLayerHasCorners", set->m_AddedLayerHasCorners);
    Read(v, "m_AddedLayerHorizontal", set->m_AddedLayerHorizontal);
    Read(v, "m_AddedLayerVertical", set->m_AddedLayerVertical);
    Read(v, "m_AddedLayerMaxLength", set->m_AddedLayerMaxLength);
    Read(v, "m_AddedLayerMinLength", set->m_AddedLayerMinLength);
    Read(v, "m_AddedLayerMinVerticalLength", set->m_AddedLayerMinVerticalLength);
    Read(v, "m_SharedBorderPrefab", set->m_SharedBorderPrefab);
    set->m_BackLayerVariantSprites = Names(v.Find("m_BackLayerVariantSprites"));
    Read(v, "m_BackLayerVariantOdds", set->m_BackLayerVariantOdds);
    set->m_SpringyMushroom_prefabs = Names(v.Find("m_SpringyMushroom_prefabs"));
    Read(v, "m_FullTileBorders", set->m_FullTileBorders);
    Read(v, "SIZE", set->SIZE);
    Read(v, "m_Id", set->m_Id);
    Read(v, "m_FrontLayer", set->m_FrontLayer);
    Read(v, "m_TextureSize", set->m_TextureSize);
    Read(v, "m_Tile_prefab", set->m_Tile_prefab);
    Read(v, "m_FillingSquare_prefab", set->m_FillingSquare_prefab);
    Read(v, "texture", set->m_TextureName);
    return set;
}

// Entries that share a name overwrite each other, the last one winning.
void AutoTilingSet::Init()
{
    if (m_BorderSprites_dict.empty()) {
        for (const DIG_SET& entry : m_BorderSprites) m_BorderSprites_dict[entry.name] = entry.sprites;
    }
    if (m_BorderPrefab_dict.empty()) {
        for (const DIG_SET& entry : m_BorderSprites) {
            // Empty lists are skipped because HasBorderPrefabs only asks whether this dictionary
            // has entries; one empty entry would switch the whole set to border objects.
            if (!entry.prefabs.empty()) m_BorderPrefab_dict[entry.name] = entry.prefabs;
        }
    }
    if (m_AddedLayerSprites_dict.empty()) {
        for (const DIG_SET& entry : m_AddedLayerSprites) m_AddedLayerSprites_dict[entry.name] = entry.sprites;
    }
}

// Covers the upper outer corners and all four inner ones. The lower outer corners, 11 and 22, have
// no name in tileCodes, so a walk ends there anyway.
bool AutoTilingSet::TileCodeIsForCorner(int code)
{
    return code == 104 || code == 127 || code == 208 || code == 223 || code == 251 || code == 254;
}

bool AutoTilingSet::HasBorderSprites(std::string_view borderName) const
{
    auto it = m_BorderSprites_dict.find(borderName);
    return it != m_BorderSprites_dict.end() && !it->second.empty();
}
