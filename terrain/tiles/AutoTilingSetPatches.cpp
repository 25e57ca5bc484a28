// AutoTilingSet: surface patches, laid once per level along the open faces of its walls.
#include <set>
#include <string>
#include <utility>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/SpringyMushroom.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// These must agree with the keys of t2 and tileCodes.
constexpr int kTop = 248;
constexpr int kRight = 107;
constexpr int kLeft = 214;
constexpr int kBottom = 31;
// The defaults apply when the set gives a length below 1. Lengths count pieces, not walls.
constexpr int kDefaultMaxLength = 100;
constexpr int kDefaultMinLength = 3;
constexpr int kMushroomFirstOrder = 44;

// The bottom code is left out on purpose of the walk: a bottom piece gets no " start" picture and
// has its own case where turns are handled.
bool IsStraight(int code) { return code == kTop || code == kRight || code == kLeft; }

// Data faults are reported once per set and name.
void ReportOnce(const AutoTilingSet& set, const std::string& message)
{
    // Kept for the whole run, so a fault met on many walls is logged once.
    static std::set<std::pair<std::string, std::string>> reported;
    if (reported.emplace(set.m_Name, message).second) {
        engine::Log::Error("wall set \"" + set.m_Name + "\" " + message);
    }
}

// A missing picture name leaves the piece showing nothing new.
const std::vector<std::string>* Pictures(const AutoTilingSet& set, std::string_view name)
{
    auto it = set.m_AddedLayerSprites_dict.find(name);
    if (it != set.m_AddedLayerSprites_dict.end() && !it->second.empty()) return &it->second;
    ReportOnce(set, "has no patch pictures named \"" + std::string(name) + "\"");
    return nullptr;
}

// Reads the piece from the wall's extras, so it must be stored there first. It replaces any
// earlier picture, which is how a middle piece later becomes an end piece.
void ShowRandomPicture(const AutoTilingSet& set, AutoTile& tile, std::string_view name)
{
    const std::vector<std::string>* pictures = Pictures(set, name);
    if (!pictures) return;
    const std::string& picture = (*pictures)[engine::Random::Range(0, static_cast<int>(pictures->size()))];
    engine::SceneObject* piece = tile.GetExtras().m_AddedLayerObject.Get();
    engine::SpriteRenderer* r = piece ? piece->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
    if (r) r->SetSprite(engine::SpriteLibrary::Get(picture));
}

// World position of the wall's border picture, or the wall's computed centre when it has no border
// renderer.
engine::Vec3 BorderPiecePosition(AutoTile& tile)
{
    if (tile.m_BorderSpriteRenderer) return tile.m_BorderSpriteRenderer->GetObject().Position();
    const engine::Vec3 level = tile.m_Level ? tile.m_Level->LevelObject().Position() : engine::Vec3{};
    return engine::Vec3{level.x + 8.0f * tile.xT + 8.0f, level.y - 8.0f * tile.yT - 8.0f, level.z};
}

// Null means that no patch piece exists for the code, which ends a walk.
const std::string* TileCodeName(const AutoTilingSet& set, int code)
{
    auto it = set.tileCodes.find(code);
    return it == set.tileCodes.end() ? nullptr : &it->second;
}

} // namespace

// Null if the mask has no direction, the wall has no grid or no wall is found there. With SIZE 2,
// a top wall at cell (10, 4) probes (12, 4).
AutoTile* AutoTilingSet::Probe(const AutoTile& tile) const
{
    auto it = t2.find(tile.m_BitTileValue);
    if (it == t2.end() || !tile.m_TileGrid) return nullptr;
    const Int2 d = it->second.first;
    return tile.m_TileGrid->GetAutoTileWithinLevel(tile.xT + SIZE * d.x, tile.yT + SIZE * d.y);
}

// Same lookup with the second offset: the top wall at (10, 4) moves on to (14, 4), past the probed
// wall.
AutoTile* AutoTilingSet::Next(const AutoTile& tile) const
{
    auto it = t2.find(tile.m_BitTileValue);
    if (it == t2.end() || !tile.m_TileGrid) return nullptr;
    const Int2 d = it->second.second;
    return tile.m_TileGrid->GetAutoTileWithinLevel(tile.xT + SIZE * d.x, tile.yT + SIZE * d.y);
}

// Lays pieces while walking, then closes the last one and judges the length. Say the start and the
// next three walls are tops and the fifth is an outer corner with nothing beyond. Pieces go on the
// first and third, the probe from the fifth finds nothing, and count is 2. That is below the
// default minimum of 3, so both pieces are destroyed again.
void AutoTilingSet::AddPatch(AutoTile& start) const
{
    if (start.m_HasExtraLayerTile) return;
    std::vector<AutoTile*> patched;
    const int maxLen = m_AddedLayerMaxLength < 1 ? kDefaultMaxLength : m_AddedLayerMaxLength;
    const int minLen = m_AddedLayerMinLength < 1 ? kDefaultMinLength : m_AddedLayerMinLength;
    const int minVert = m_AddedLayerMinVerticalLength;
    const bool vertLimit = minVert >= 1;
    int count = 0;
    bool turned = false;
    int vert = 0;
    bool reachedEnd = true;
    const int S = SIZE;
    AutoTile* t = &start;

    while (true) {
        if (!t2.contains(t->m_BitTileValue)) break;
        AutoTile* p = Probe(*t);
        if (!p) break;
        const int c = t->m_BitTileValue;
        const int pc = p->m_BitTileValue;
        if (m_AddedLayerHasCorners) {
            // A probed inner corner means the two-wall steps are out of phase with it. If the
            // start is a top wall directly before corner 254, restarting one wall back makes the
            // walk land on the corner itself, where it probes itself and can go on up the next
            // face.
            if ((c == kTop && pc == 254) || (c == kLeft && pc == 223) || (c == kRight && pc == 251)) {
                if (turned) break;
                // An inner corner before any turn: start again one tile behind, or not at all.
                DestroyPatch(patched);
                AutoTile* back = nullptr;
                if (TileGrid* grid = start.m_TileGrid) {
                    if (c == kTop) {
                        back = grid->GetAutoTileWithinLevel(start.xT - S, start.yT);
                        if (back && back->m_BitTileValue != kTop) back = nullptr;
                    } else {
                        back = grid->GetAutoTileWithinLevel(start.xT, start.yT - S);
                        if (back && back->m_BitTileValue != c) back = nullptr;
                    }
                }
                // The wall behind may belong to another set, so its own set does the new walk.
                if (back && back->m_AutoTileSet) back->m_AutoTileSet->AddPatch(*back);
                return;
            }
        } else if (TileCodeIsForCorner(pc)) {
            break;
        }
        const std::string* name = TileCodeName(*this, pc);
        if (!name) break;
        // A piece spans both t and p, so either one being already covered or breakable stops the
        // walk. Only the plain name is checked here; missing " start" pictures are reported when
        // the piece is made.
        if (!m_AddedLayerSprites_dict.contains(*name) || t->m_HasExtraLayerTile || p->m_HasExtraLayerTile ||
            t->m_Breakable || p->m_Breakable) {
            break;
        }
        if (!IsStraight(pc)) {
            // With a vertical limit, a turn is refused after a side run that is too short: for a
            // minimum of 3, vert 1 or 2 marks the patch as failed, while 0 or 3 passes and resets
            // the counter. The bottom code never counts as a turn.
            if (!vertLimit || pc == kBottom) {
                if (pc != kBottom) turned = true;
            } else if (vert >= 1 && vert < minVert) {
                reachedEnd = false;
                break;
            } else {
                turned = true;
                vert = 0;
            }
        }
        // Only the first piece can take a " start" picture. It isn't added to vert, which counts
        // the plain side pieces that follow.
        if (count == 0 && IsStraight(pc)) {
            CreateAddedLayerBorder(*t, *name + " start", false);
        } else {
            CreateAddedLayerBorder(*t, *name, false);
            if (*name == "left" || *name == "right") ++vert;
        }
        patched.push_back(t);
        // The mark outlives the piece, so later walks from the PatchList skip this wall even if
        // the patch is dropped.
        t->m_HasExtraLayerTile = true;
        if (TileGrid* grid = t->m_TileGrid) {
            const int x = t->xT;
            const int y = t->yT;
            // Marks the other three walls of the 2 x 2 block the piece covers, reaching into the
            // wall and along the walk. For a top wall at (10, 4) with SIZE 2 these are (12, 4),
            // (12, 6) and (10, 6).
            Int2 marks[3];
            switch (c) {
            case 208: case 214: case 223: marks[0] = {x + S, y}; marks[1] = {x + S, y - S}; marks[2] = {x, y - S}; break;
            case 248: case 254: case 104: marks[0] = {x + S, y}; marks[1] = {x + S, y + S}; marks[2] = {x, y + S}; break;
            case 251: case 107: marks[0] = {x - S, y}; marks[1] = {x - S, y + S}; marks[2] = {x, y + S}; break;
            default: marks[0] = {x - S, y}; marks[1] = {x - S, y - S}; marks[2] = {x, y - S}; break;   // 127, 31
            }
            for (const Int2& m : marks) grid->SetAddedLayer(m.x, m.y);
        }
        AutoTile* n = Next(*t);
        // Running out of walls still counts the piece just laid, whereas meeting a wall of another
        // kind ends the walk without counting it.
        if (!n) {
            ++count;
            break;
        }
        if (n->m_Id != start.m_Id) break;
        ++count;
        if (count >= maxLen) break;
        t = n;
    }

    if (!patched.empty()) {
        // The last piece needs an " end" picture for its wall's code. If the set has none, as may
        // be the case for a corner, that piece is removed and the one before it closes the patch.
        // Position and mirroring are set again for the new name.
        AutoTile* last = patched.back();
        const std::string* lastName = TileCodeName(*this, last->m_BitTileValue);
        const std::string endName = lastName ? *lastName + " end" : std::string();
        auto it = m_AddedLayerSprites_dict.find(endName);
        if (lastName && it != m_AddedLayerSprites_dict.end() && !it->second.empty()) {
            ShowRandomPicture(*this, *last, endName);
            ShiftAnchorPoint(*last, endName);
        } else {
            if (engine::SceneObject* piece = last->GetExtras().m_AddedLayerObject.Get()) engine::Destroy(piece);
            // The check keeps EditExtras from creating a record just to clear it.
            if (last->HasExtras()) last->EditExtras().m_AddedLayerObject.Reset();
            patched.pop_back();
            --count;
            if (!patched.empty()) {
                AutoTile* now = patched.back();
                if (const std::string* nowName = TileCodeName(*this, now->m_BitTileValue)) {
                    ShowRandomPicture(*this, *now, *nowName + " end");
                    ShiftAnchorPoint(*now, *nowName + " end");
                }
            }
        }
    }

    // With a vertical limit, the final side run must also be absent or long enough, and no turn
    // may have been refused.
    if (count < minLen || (vertLimit && !(reachedEnd && (vert == 0 || vert >= minVert)))) DestroyPatch(patched);
}

// Creates the piece of one wall and, in the mushroom theme, may grow springy mushrooms on it.
void AutoTilingSet::CreateAddedLayerBorder(AutoTile& tile, std::string_view name, bool flipX) const
{
    engine::SceneObject* levelObject = tile.m_Level ? &tile.m_Level->LevelObject() : nullptr;
    engine::SceneObject* piece =
        engine::Templates::TryInstantiate(TerrainTemplates::kWallSecondLayer, engine::Vec3{}, levelObject);
    if (piece) {
        // Stored before the next calls because both look the piece up through the wall.
        tile.EditExtras().m_AddedLayerObject = piece;
        piece->SetPosition(BorderPiecePosition(tile));
        ShowRandomPicture(*this, tile, name);
        ShiftAnchorPoint(tile, name);
        // Comes after ShiftAnchorPoint, which sets the sign of the scale itself and would undo an
        // earlier flip.
        if (flipX) {
            const engine::Vec3 s = piece->LocalScale();
            piece->SetLocalScale(engine::Vec3{-s.x, s.y, s.z});
        }
    }
    // Gives a one in three chance. The number is drawn before the checks, so it is used up in
    // every theme and even when no piece was made; moving it would change how many draws a level
    // makes.
    const int grow = engine::Random::Range(0, 3);
    if (!piece || StageLink::Theme() != ThemeId::MUSHROOM || grow != 0) return;
    if (m_SpringyMushroom_prefabs.empty()) {
        ReportOnce(*this, "has no springy mushroom templates");
        return;
    }
    // One to three mushrooms, as the upper bound is exclusive.
    const int n = engine::Random::Range(1, 4);
    const float x = static_cast<float>(tile.xT);
    const float y = static_cast<float>(tile.yT);
    for (int i = 0; i < n; ++i) {
        const std::string& prefab =
            m_SpringyMushroom_prefabs[engine::Random::Range(0, static_cast<int>(m_SpringyMushroom_prefabs.size()))];
        engine::SceneObject* go = engine::Templates::TryInstantiate(prefab, engine::Vec3{}, levelObject);
        const float r = engine::Random::Range(7.0f, 12.0f);
        if (!go) continue;
        // The first mushroom sits at the base point, the second 7 to 12 units along and the third
        // 14 to 24, since each draws its own spacing.
        const float ri = r * static_cast<float>(i);
        engine::Vec3 local;
        float turn = 0.0f;
        // Names are compared whole, so mushrooms stay only on plain straight pieces; for "top
        // start" or a corner the new object is destroyed again. On a top wall at (10, 4) the first
        // one lands at (84, -34), just under the wall's upper edge at -32.
        if (name == "top") {
            local = {ri + 8.0f * x + 4.0f, -8.0f * y - 2.0f, 8.0f};
        } else if (name == "bottom") {
            local = {ri + 8.0f * x + 4.0f, -8.0f * y - 14.0f, 8.0f};
            turn = 180.0f;
        } else if (name == "right") {
            local = {8.0f * x + 14.0f, ri - 8.0f * y - 12.0f, 8.0f};
            turn = -90.0f;
        } else if (name == "left") {
            local = {8.0f * x + 2.0f, ri - 8.0f * y - 12.0f, 8.0f};
            turn = 90.0f;
        } else {
            engine::Destroy(go);
            continue;
        }
        go->SetLocalPosition(local);
        go->SetLocalRotation(turn);
        // Steps of two give the orders 44, 46 and 48, leaving a free order between neighbours.
        if (SpringyMushroom* m = go->GetComponent<SpringyMushroom>()) m->Init(kMushroomFirstOrder + 2 * i);
        // Attached to the piece only after placement, because the coordinates above are relative
        // to the level.
        go->SetParent(piece, true);
    }
}

// Position and scale are worked out afresh from the border and the absolute scale, not added to
// the current ones, so calling it again when a piece becomes an end piece is harmless.
void AutoTilingSet::ShiftAnchorPoint(AutoTile& tile, std::string_view name) const
{
    engine::SceneObject* piece = tile.GetExtras().m_AddedLayerObject.Get();
    if (!piece) return;
    const engine::Vec3 border = BorderPiecePosition(tile);
    engine::Vec3 offset{};
    bool mirrored = true;
    // The two inner left corners are tested by full name before the search for "left", which would
    // match them too and give the wrong offset. Mirroring turns the picture about its anchor, and
    // the offset of 16, one wall, makes up for that.
    if (name == "anticorner bottom left") {
        offset = {16.0f, 16.0f, 0.0f};
    } else if (name == "anticorner top left") {
    } else if (name.find("left") != std::string_view::npos) {
        offset = {0.0f, 16.0f, 0.0f};
    } else {
        mirrored = false;
    }
    piece->SetPosition(border + offset);
    const engine::Vec3 s = piece->LocalScale();
    const float sx = s.x < 0.0f ? -s.x : s.x;
    piece->SetLocalScale(engine::Vec3{mirrored ? -sx : sx, s.y, s.z});
}

// Leaves the vector itself alone, so it still lists the walls afterwards; AddPatch doesn't use it
// again once this has run.
void AutoTilingSet::DestroyPatch(std::vector<AutoTile*>& tiles)
{
    for (AutoTile* tile : tiles) {
        if (engine::SceneObject* piece = tile->GetExtras().m_AddedLayerObject.Get()) engine::Destroy(piece);
        if (tile->HasExtras()) tile->EditExtras().m_AddedLayerObject.Reset();
    }
}
