#pragma once
// One wall kind of a theme: border pictures and objects by border name, surface-patch pictures,
// back-layer variants, its texture and templates, and the two fixed tables the surface patches
// walk. Authored as data/tilesets/<name>.json (pictures by art name, objects by template name).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/util/Int2.hpp"

namespace engine {
class Value;
}

class AutoTile;

class AutoTilingSet {
public:
    struct DIG_SET {
        std::string name;
        std::vector<std::string> sprites;
        std::vector<std::string> prefabs;
    };
    using NameMap = std::map<std::string, std::vector<std::string>, std::less<>>;

    AutoTilingSet();

    // Reads a set file's contents; missing fields keep the construction defaults.
    static std::unique_ptr<AutoTilingSet> FromJson(const engine::Value& value, std::string_view name);

    // Builds the three dictionaries, each once.
    void Init();
    static bool TileCodeIsForCorner(int code);

    bool HasBorderPrefabs() const { return !m_BorderPrefab_dict.empty(); }
    bool HasBorderSprites(std::string_view borderName) const;
    bool HasAddedLayerSprites() const { return !m_AddedLayerSprites.empty(); }

    // Surface patches. AddPatch walks the wall's open face from start, a piece on every step of
    // SIZE tiles, and keeps the patch only when it is long enough; every tile it covered stays marked.
    void AddPatch(AutoTile& start) const;
    void CreateAddedLayerBorder(AutoTile& tile, std::string_view name, bool flipX) const;
    // Places and mirrors a tile's piece by its name.
    void ShiftAnchorPoint(AutoTile& tile, std::string_view name) const;
    // Destroys the pieces of the listed tiles; their marks stay.
    static void DestroyPatch(std::vector<AutoTile*>& tiles);
    // The wall whose code names the piece laid on tile, and the wall the walk moves to.
    AutoTile* Probe(const AutoTile& tile) const;
    AutoTile* Next(const AutoTile& tile) const;

    std::string m_Name;
    std::vector<DIG_SET> m_BorderSprites;
    std::vector<DIG_SET> m_AddedLayerSprites;
    bool m_AddedLayerHasCorners = true;
    bool m_AddedLayerHorizontal = true;
    bool m_AddedLayerVertical = true;
    int m_AddedLayerMaxLength = 0;
    int m_AddedLayerMinLength = 0;
    int m_AddedLayerMinVerticalLength = 0;
    std::string m_SharedBorderPrefab;
    std::vector<std::string> m_BackLayerVariantSprites;
    int m_BackLayerVariantOdds = 10;
    NameMap m_BorderSprites_dict;
    NameMap m_BorderPrefab_dict;
    NameMap m_AddedLayerSprites_dict;
    std::vector<std::string> m_SpringyMushroom_prefabs;
    bool m_FullTileBorders = false;
    int SIZE = 1;
    int m_Id = 2;
    bool m_FrontLayer = true;
    float m_TextureSize = 128.0f;
    std::string m_Tile_prefab;
    std::string m_FillingSquare_prefab;
    std::string m_TextureName;   // the tiling wall texture its meshes draw
    std::map<int, std::pair<Int2, Int2>> t2;
    std::map<int, std::string> tileCodes;
};
