/*
 * Turns a parsed dirt set file into a DiggableTileSet and answers look-ups of border art by border
 * name. FromJson fills the fields and the authored border list; the two Create methods then index
 * that list by name, one map for sprites and one for prefabs. Until they have run, BorderSprites
 * and BorderPrefabs answer an empty list. BorderSprite takes a name out of those lists and keeps
 * the sprite found for it until the sprite library changes.
 */
#include "terrain/tiles/DiggableTileSet.hpp"

#include <array>
#include <utility>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "terrain/tiles/TileSetJson.hpp"

namespace {
constexpr std::array<std::pair<std::string_view, int32_t>, 9> kIdNames = {{
    {"NORMAL", DiggableTileSet::NORMAL},
    {"MUSHDOOM", DiggableTileSet::MUSHDOOM},
    {"COAL", DiggableTileSet::COAL},
    {"ASH", DiggableTileSet::ASH},
    {"SPIKY", DiggableTileSet::SPIKY},
    {"CELLS", DiggableTileSet::CELLS},
    {"MAGIC", DiggableTileSet::MAGIC},
    {"MOVING_SET_1", DiggableTileSet::MOVING_SET_1},
    {"MOVING_SET_2", DiggableTileSet::MOVING_SET_2},
}};

// Answers by reference, so a miss needs something that outlives the call: the static empty list. A
// hit stays valid while the map keeps that entry.
const std::vector<std::string>& Lookup(const std::map<std::string, std::vector<std::string>, std::less<>>& map,
                                       std::string_view key)
{
    static const std::vector<std::string> kNone;
    auto it = map.find(key);
    return it == map.end() ? kNone : it->second;
}
} // namespace

// 0 can stand for an unknown name because no ID has that value. Matching is exact, case included.
int32_t DiggableTileSetIdFromName(std::string_view name)
{
    for (const auto& [n, id] : kIdNames) {
        if (n == name) return id;
    }
    return 0;
}

std::unique_ptr<DiggableTileSet> DiggableTileSet::FromJson(const engine::Value& v, std::string_view name)
{
    using namespace tileset_json;
    auto set = std::make_unique<DiggableTileSet>();
    set->m_Name = std::string(name);
    Read(v, "TEXTURE_WIDTH", set->TEXTURE_WIDTH);
    Read(v, "TEXTURE_HEIGHT", set->TEXTURE_HEIGHT);
    Read(v, "m_DigOnlyWithSameID", set->m_DigOnlyWithSameID);
    Read(v, "m_UseInternalBorders", set->m_UseInternalBorders);
    Read(v, "m_OtherDirtHasBorders", set->m_OtherDirtHasBorders);
    Read(v, "m_AddRoundedCorners", set->m_AddRoundedCorners);
    Read(v, "m_DirtOutlineColour", set->m_DirtOutlineColour);
    Read(v, "m_UseUVCoordinatesFromBigTile", set->m_UseUVCoordinatesFromBigTile);
    // An absent or non-string m_Id keeps NORMAL without a log line; only a string that matches no
    // ID is reported.
    if (const engine::Value* id = v.Find("m_Id"); id && id->IsString()) {
        const int32_t value = DiggableTileSetIdFromName(id->AsString());
        if (value == 0) {
            engine::Log::Error("dirt set \"" + set->m_Name + "\": unknown m_Id \"" + id->AsString() + "\"; NORMAL used");
        } else {
            set->m_Id = static_cast<ID>(value);
        }
    }
    set->m_DigBorderSprites = DigSets<DIG_SET>(v.Find("m_DigBorderSprites"));
    set->m_InternalBorders = DigSets<DIG_SET>(v.Find("m_InternalBorders"));
    set->m_TopInsideSprites16 = Names(v.Find("m_TopInsideSprites16"));
    set->m_TopInsidePrefabs = Names(v.Find("m_TopInsidePrefabs"));
    Read(v, "m_InsideSpriteOdds", set->m_InsideSpriteOdds);
    Read(v, "m_TriangleTile_prefab", set->m_TriangleTile_prefab);
    Read(v, "m_Tile_16_prefab", set->m_Tile_16_prefab);
    Read(v, "m_DebrisName", set->m_DebrisName);
    Read(v, "m_DebrisTotal", set->m_DebrisTotal);
    Read(v, "texture", set->m_TextureName);
    return set;
}

void DiggableTileSet::CreateBorderDictionary()
{
    // A filled map counts as done, so later changes to the list are not picked up. If two entries
    // share a name, the later one with sprites wins; one without sprites replaces nothing.
    if (!m_DigBorderSprites_dict.empty()) return;
    for (const DIG_SET& entry : m_DigBorderSprites) {
        if (!entry.sprites.empty()) m_DigBorderSprites_dict[entry.name] = entry.sprites;
    }
}

void DiggableTileSet::CreateBorderPrefabDictionary()
{
    if (!m_DigBorderPrefabs_dict.empty()) return;
    for (const DIG_SET& entry : m_DigBorderSprites) {
        if (!entry.prefabs.empty()) m_DigBorderPrefabs_dict[entry.name] = entry.prefabs;
    }
}

const std::vector<std::string>& DiggableTileSet::BorderSprites(std::string_view borderName) const
{
    return Lookup(m_DigBorderSprites_dict, borderName);
}

engine::SpritePtr DiggableTileSet::BorderSprite(const std::string& spriteName) const
{
    const uint64_t changes = engine::SpriteLibrary::Changes();
    if (changes != m_KeptBorderSpritesChanges) {
        m_KeptBorderSprites.clear();
        m_KeptBorderSpritesChanges = changes;
    }
    // The key is the string's address, so callers must pass the element held in the dictionary; a
    // copy of it would miss. Comparing the text catches an address that now holds another name.
    auto it = m_KeptBorderSprites.find(&spriteName);
    if (it != m_KeptBorderSprites.end() && it->second.name == spriteName) return it->second.sprite;
    engine::SpritePtr sprite = engine::SpriteLibrary::Get(spriteName);
    // The look-up may have made the sprite (a change): what it answers now holds from here on.
    m_KeptBorderSpritesChanges = engine::SpriteLibrary::Changes();
    // If the count was 7 and the look-up raised it to 8, entries kept under 7 go, and this sprite
    // is stored under 8 so that the next call finds it.
    if (m_KeptBorderSpritesChanges != changes) m_KeptBorderSprites.clear();
    m_KeptBorderSprites[&spriteName] = KeptSprite{spriteName, sprite};
    return sprite;
}

const std::vector<std::string>& DiggableTileSet::BorderPrefabs(std::string_view borderName) const
{
    return Lookup(m_DigBorderPrefabs_dict, borderName);
}
