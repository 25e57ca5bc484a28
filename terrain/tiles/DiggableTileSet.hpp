#pragma once
// One kind of dirt of a theme: its texture size, border pictures and border objects by border
// name, decorations, slope and block templates, debris and its kind (ID), which switches on the
// special rules of coal, ash, spiky and magic dirt. Authored as data/tilesets/<name>.json.
// Pictures are art names (engine::SpriteLibrary), objects and templates are template names.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Sprite.hpp"

namespace engine {
class Value;
}

class DiggableTileSet {
public:
    enum ID : int32_t {
        NORMAL = 1,
        MUSHDOOM = 2,
        COAL = 4,
        ASH = 8,
        SPIKY = 16,
        CELLS = 32,
        MAGIC = 64,
        MOVING_SET_1 = 128,
        MOVING_SET_2 = 256,
    };

    struct DIG_SET {
        std::string name;
        std::vector<std::string> sprites;
        std::vector<std::string> prefabs;
    };

    // Index of m_InternalBorders entries.
    static constexpr int kInternalBottom = 0;
    static constexpr int kInternalTop = 1;
    static constexpr int kInternalSide = 2;
    static constexpr int kInternalCorner = 3;

    // Reads a set file's contents; unknown ID names or missing fields keep the defaults (logged
    // for the ID, naming the set).
    static std::unique_ptr<DiggableTileSet> FromJson(const engine::Value& value, std::string_view name);

    void CreateBorderDictionary();
    void CreateBorderPrefabDictionary();

    // The pictures or objects authored for a border name; empty when the set has none.
    const std::vector<std::string>& BorderSprites(std::string_view borderName) const;
    const std::vector<std::string>& BorderPrefabs(std::string_view borderName) const;
    bool HasBorderPrefabs() const { return !m_DigBorderPrefabs_dict.empty(); }
    // The sprite SpriteLibrary::Get answers for one of BorderSprites' names. Kept per name while the
    // library is unchanged: every dirt border piece asks for one.
    engine::SpritePtr BorderSprite(const std::string& spriteName) const;

    std::string m_Name;
    float TEXTURE_WIDTH = 256.0f;
    float TEXTURE_HEIGHT = 256.0f;
    bool m_DigOnlyWithSameID = false;
    bool m_UseInternalBorders = false;
    bool m_OtherDirtHasBorders = false;
    bool m_AddRoundedCorners = false;
    std::string m_DirtOutlineColour;
    bool m_UseUVCoordinatesFromBigTile = false;
    ID m_Id = NORMAL;
    std::vector<DIG_SET> m_DigBorderSprites;
    std::map<std::string, std::vector<std::string>, std::less<>> m_DigBorderSprites_dict;
    std::map<std::string, std::vector<std::string>, std::less<>> m_DigBorderPrefabs_dict;

private:
    struct KeptSprite {
        std::string name;
        engine::SpritePtr sprite;
    };
    // By the name's address (the names live in the dictionaries); the name is kept to check the hit.
    mutable std::unordered_map<const std::string*, KeptSprite> m_KeptBorderSprites;
    mutable uint64_t m_KeptBorderSpritesChanges = 0;

public:
    std::vector<DIG_SET> m_InternalBorders;
    std::vector<std::string> m_TopInsideSprites16;
    std::vector<std::string> m_TopInsidePrefabs;
    int m_InsideSpriteOdds = 5;
    std::string m_TriangleTile_prefab;
    std::string m_Tile_16_prefab;
    std::string m_DebrisName;
    int m_DebrisTotal = 0;
    std::string m_TextureName;   // the tiling dirt texture its meshes draw
};

// "NORMAL" ... "MOVING_SET_2"; 0 for an unknown name.
int32_t DiggableTileSetIdFromName(std::string_view name);
