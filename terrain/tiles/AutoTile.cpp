/*
 * Turns a wall's surroundings into what is drawn for it: texture coordinates for its mesh and one
 * border piece for its open side. Init binds the data and AttachPrefab the visible object, then
 * CalculateBitTileValue stores the mask that border choice and the patch walk both read. The masks
 * of all walls must be stored before borders are made, because a side piece also looks at the mask
 * of the wall above it. GenerateBorders picks the piece, CreateBorder builds or restyles it, and
 * suitable walls are queued in the level's PatchList. Breaking is handed to the grid.
 */
#include "terrain/tiles/AutoTile.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainStageLink.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// Width of a whole wall in world units; a cell is 8 units, so a wall spans two cells each way.
constexpr float kTile = 16.0f;
constexpr float kCastleTextureShiftY = 113.0f;   // castle walls line up with their windows
constexpr int kHiveBackLayerWallKind = 1;
constexpr float kFrontBorderDepth = 0.0f;
constexpr float kBackBorderDepth = 9.0f;
constexpr int kFrontBorderOrder = 1;
constexpr int kBackBorderOrder = 30;
// Masks of a straight side wall, with the whole right or left column of neighbours open. SidePiece
// compares them with the wall above.
constexpr int kCodeRightSide = 107;
constexpr int kCodeLeftSide = 214;

// The list must not be empty, so callers check that first. The upper bound of the integer Range is
// exclusive, which keeps the index inside the list.
const std::string& RandomOf(const std::vector<std::string>& list)
{
    return list[engine::Random::Range(0, static_cast<int>(list.size()))];
}

} // namespace

// Walls without a record share one static empty one. A reference taken here before the first
// EditExtras call keeps showing that empty record, so fetch it again after writing.
const AutoTile::Extras& AutoTile::GetExtras() const
{
    static const Extras kNone;
    return m_Extras.p ? *m_Extras.p : kNone;
}

// Creates the record on first use. Code that only reads should go through GetExtras or HasExtras,
// otherwise every wall it looks at gains an allocation.
AutoTile::Extras& AutoTile::EditExtras()
{
    if (!m_Extras.p) m_Extras.p = std::make_unique<Extras>();
    return *m_Extras.p;
}

// Only stores the bindings: nothing is placed and no mask is computed. The kind and SIZE are
// copied from the set, and without a set they keep their former values. SIZE is the neighbour
// distance in cells, so it has to be right before any mask is calculated.
void AutoTile::Init(const AutoTilingSet* autoTileSet, engine::SceneObject* go, engine::MeshRenderer* meshRenderer,
                    TileGrid* tileGrid, ITerrainLevel* level, int xTopLeft, int yTopLeft, bool breakable)
{
    m_AutoTileSet = autoTileSet;
    m_GameObject = go;
    m_MeshRenderer = meshRenderer;
    m_TileGrid = tileGrid;
    m_Level = level;
    xT = xTopLeft;
    yT = yTopLeft;
    m_Breakable = breakable;
    if (autoTileSet) {
        m_Id = autoTileSet->m_Id;
        SIZE = autoTileSet->SIZE;
    }
}

void AutoTile::AttachPrefab(engine::SceneObject* go, engine::MeshRenderer* meshRenderer)
{
    m_GameObject = go;
    m_MeshRenderer = meshRenderer;
    if (!go) return;
    // Cell rows grow downwards while world y grows upwards, hence the minus signs. The added 8
    // moves from the top-left corner to the centre: cell (4, 2) gives (40, -24).
    go->SetLocalPosition(engine::Vec3{8.0f * xT + 8.0f, -8.0f * yT - 8.0f, 0.0f});
    if (meshRenderer && m_AutoTileSet && !m_AutoTileSet->m_TextureName.empty()) {
        meshRenderer->SetTexture(engine::SpriteLibrary::GetTexture(m_AutoTileSet->m_TextureName));
    }
}

// Builds the mask from the four sides first, then adds a diagonal only if both sides next to it
// are walls. A lone diagonal wall therefore never changes the mask, which keeps the number of
// distinct masks small.
int AutoTile::CalculateBitTileValue()
{
    // A neighbour counts when it is of the same kind or lies outside the grid, so no border
    // appears along the grid's edge. A wall of another kind counts as open. Without a grid
    // everything counts and the mask is full.
    auto counts = [&](int x, int y) {
        if (!m_TileGrid) return true;
        bool outside = false;
        const AutoTile* n = m_TileGrid->GetAutoTile(x, y, outside);
        return outside || (n && n->m_Id == m_Id);
    };
    const int s = SIZE;
    const bool top = counts(xT, yT - s);
    const bool left = counts(xT - s, yT);
    const bool right = counts(xT + s, yT);
    const bool bottom = counts(xT, yT + s);
    int mask = (top ? TOP : 0) + (left ? LEFT : 0) + (right ? RIGHT : 0) + (bottom ? BOTTOM : 0);
    if (top && left && counts(xT - s, yT - s)) mask += TOP_LEFT;
    if (top && right && counts(xT + s, yT - s)) mask += TOP_RIGHT;
    if (left && bottom && counts(xT - s, yT + s)) mask += BOTTOM_LEFT;
    if (right && bottom && counts(xT + s, yT + s)) mask += BOTTOM_RIGHT;
    m_BitTileValue = mask;
    return mask;
}

// Chooses the variant of a side piece. The plain side is used when the wall above has the same
// straight-side code or there is no wall above. Otherwise this wall starts a vertical run and gets
// "side top", provided the set has pictures for it. A crack that replaces the border takes
// precedence over both.
std::string AutoTile::SidePiece(int code) const
{
    if (m_Destructible && m_Destructible->ReplacesAutotileBorder()) return "side crack";
    const AutoTile* above = m_TileGrid ? m_TileGrid->GetAutoTile(xT, yT - SIZE) : nullptr;
    if (!above || above->m_BitTileValue == code) return "side";
    if (m_AutoTileSet && m_AutoTileSet->HasBorderSprites("side top")) return "side top";
    return "side";
}

// Exact masks for corners are tested first, because most of them also lack a side bit and would be
// taken for a straight piece below. The pictures face right, and left-facing cases use the same
// name mirrored.
AutoTile::BorderChoice AutoTile::ChooseBorder(int mask) const
{
    switch (mask) {
    case 11: return {"corner bottom", false};
    case 22: return {"corner bottom", true};
    case 104: return {"corner top", false};
    case 208: return {"corner top", true};
    case 127: return {"anticorner bottom", false};
    case 223: return {"anticorner bottom", true};
    case 251: return {"anticorner top", false};
    case 254: return {"anticorner top", true};
    default: break;
    }
    // Bottom is tested before top, and both before the sides, so a wall with no neighbours (mask
    // 0) shows "bottom". Mask 248 has its bottom bit but not its top bit and gives "top". A mask
    // with all four sides but several diagonals missing, such as 250, falls through to no piece.
    if (!(mask & BOTTOM)) return {"bottom", true};
    if (!(mask & TOP)) return {"top", true};
    if (!(mask & LEFT)) return {SidePiece(kCodeLeftSide), true, true};
    if (!(mask & RIGHT)) return {SidePiece(kCodeRightSide), false, true};
    return {};
}

// Takes the texture window from the wall's place in the world rather than from the wall itself, so
// the picture runs on without seams across neighbouring walls and levels. AttachPrefab has to
// supply the renderer first.
void AutoTile::CalculateUVCoordinates()
{
    if (!m_AutoTileSet || !m_MeshRenderer) return;
    const engine::Vec2 level = m_Level ? m_Level->LevelObject().Position2D() : engine::Vec2{};
    const float c = StageLink::Theme() == ThemeId::DK_CASTLE ? level.y + kCastleTextureShiftY : level.y;
    const float x = 8.0f * xT;
    const float y = 8.0f * yT;
    const float w = m_AutoTileSet->m_TextureSize;
    // The mesh is fetched and passed to TrackMesh once, then reused, so repeated calls only
    // rewrite the coordinates.
    if (!m_Mesh) {
        m_Mesh = m_MeshRenderer->GetMesh();
        if (!m_Mesh) return;
        TerrainStageLink::TrackMesh(m_Mesh);
    }
    // Corner order is bottom left, bottom right, top left, top right, and must match the mesh's
    // vertices. With the level at the origin, cell (4, 2) and a texture size of 128, u runs from
    // 0.25 to 0.375 and v from -0.25 to -0.125, so the texture has to repeat.
    const std::vector<engine::Vec2> uvs = {{(level.x + x) / w, (c - y - kTile) / w},
                                           {(level.x + x + kTile) / w, (c - y - kTile) / w},
                                           {(level.x + x) / w, (c - y) / w},
                                           {(level.x + x + kTile) / w, (c - y) / w}};
    m_Mesh->SetUvs(uvs);
    // Only the hive's walls of kind 1 go on. Their second back layer gets the same coordinates,
    // and its mesh is kept in the extras so that other walls don't pay for the field.
    if (StageLink::Theme() != ThemeId::HIVE || m_Id != kHiveBackLayerWallKind) return;
    engine::SceneObject* go = m_GameObject.Get();
    engine::SceneObject* back = go ? go->FindChild(kHiveBackLayerChild) : nullptr;
    engine::MeshRenderer* backRenderer = back ? back->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!backRenderer) return;
    m_MeshRenderer->SetSortingLayerName(TerrainLayers::kSolid);
    m_MeshRenderer->SetSortingOrder(0);
    engine::MeshPtr& backMesh = EditExtras().m_BackLayerMesh;
    if (!backMesh) {
        backMesh = backRenderer->GetMesh();
        if (!backMesh) return;
        TerrainStageLink::TrackMesh(backMesh);
    }
    backMesh->SetUvs(uvs);
}

// Needs the stored mask. Sets built from border objects must also fill m_BorderSprites, since an
// empty list ends the work here.
void AutoTile::GenerateBorders()
{
    if (!m_AutoTileSet || m_AutoTileSet->m_BorderSprites.empty()) return;
    const AutoTilingSet& set = *m_AutoTileSet;
    if (m_BitTileValue == kFullMask) {
        // A fully enclosed wall has no border but may show a back-layer variant. With odds of 10,
        // one wall in ten gets it on average; no number is drawn when the set has no variants.
        if (!set.m_BackLayerVariantSprites.empty() && engine::Random::Range(0, set.m_BackLayerVariantOdds) == 0) {
            const std::string& picture = RandomOf(set.m_BackLayerVariantSprites);
            engine::SceneObject* go = m_GameObject.Get();
            if (engine::SceneObject* child = go ? go->FindChild(kAddedLayerChild) : nullptr) {
                if (auto* r = child->GetComponent<engine::SpriteRenderer>()) {
                    r->SetSprite(engine::SpriteLibrary::Get(picture));
                    EditExtras().m_AddedSprite = r;
                }
                child->SetActive(true);
                if (StageLink::Theme() == ThemeId::HIVE && m_Id == 2 && m_Level) {
                    // Shifts the picture by one cell except on every fourth cell row, which
                    // staggers alternate rows of two-cell walls. Counting from the level's own row
                    // keeps the pattern continuous between levels: with the level at y 160 its row
                    // is 20, so yT 20 stays put and yT 22 moves.
                    const int levelRow = static_cast<int>(m_Level->LevelObject().Position().y / 8.0f);
                    if ((yT - levelRow) % 4 != 0) {
                        const engine::Vec3 p = child->LocalPosition();
                        child->SetLocalPosition(engine::Vec3{p.x + 8.0f, p.y, p.z});
                    }
                }
            }
        }
        return;
    }
    // Where the border picture stands in for the whole wall, the textured mesh beneath it is
    // switched off.
    if (m_MeshRenderer && set.m_FullTileBorders) m_MeshRenderer->SetEnabled(false);
    const BorderChoice choice = ChooseBorder(m_BitTileValue);
    if (choice.name.empty()) return;
    CreateBorder(choice.name, choice.flipX);
    if (choice.name == "top") {
        // The wall is queued rather than patched at once, because the patch walk reads the masks
        // of walls further along. Breakable walls are left out, and corners and bottoms never
        // start a patch.
        if (set.m_AddedLayerHorizontal && set.HasAddedLayerSprites() && !m_Breakable && m_Level) {
            m_Level->PatchList().push_back(this);
        }
        const ThemeId theme = StageLink::Theme();
        // In these two themes the grid also collects its top walls; the level's back grid is
        // excluded.
        if ((theme == ThemeId::WATER || theme == ThemeId::DK_CASTLE) && m_Level && m_TileGrid &&
            m_TileGrid != m_Level->BackTileGrid()) {
            m_TileGrid->m_TopBorderTiles.push_back(this);
        }
    } else if (choice.sidePiece) {
        if (set.m_AddedLayerVertical && set.HasAddedLayerSprites() && !m_Breakable && m_Level) {
            m_Level->PatchList().push_back(this);
        }
    }
}

// The first call builds the piece and later calls change it. Sets with border objects instantiate
// a template, while the others put a picture on a shared or newly made object. The mirror state is
// recorded before anything can fail, so TileIsFlipped reports the last request.
void AutoTile::CreateBorder(std::string_view name, bool flipX)
{
    if (!m_AutoTileSet) return;
    const AutoTilingSet& set = *m_AutoTileSet;
    m_TileIsFlipped = flipX;
    engine::SceneObject* levelObject = m_Level ? &m_Level->LevelObject() : nullptr;
    const engine::Vec3 local{8.0f * xT + 8.0f, -8.0f * yT - 8.0f, set.m_FrontLayer ? kFrontBorderDepth : kBackBorderDepth};

    // Mirrors by scaling the whole object, because a template may hold more than one picture. It
    // also repoints m_BorderSpriteRenderer, which would otherwise refer to the previous piece. A
    // missing name is logged and yields null.
    auto makeFromPrefab = [&]() -> engine::SceneObject* {
        auto it = set.m_BorderPrefab_dict.find(name);
        if (it == set.m_BorderPrefab_dict.end() || it->second.empty()) {
            engine::Log::Error("wall set \"" + set.m_Name + "\" has no border objects named \"" + std::string(name) + "\"");
            return nullptr;
        }
        engine::SceneObject* piece = engine::Templates::TryInstantiate(RandomOf(it->second));
        if (!piece) return nullptr;
        m_BorderSpriteRenderer = piece->GetComponentInChildren<engine::SpriteRenderer>(true);
        if (flipX) piece->SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
        return piece;
    };

    if (!m_BorderObject) {
        engine::SceneObject* piece = nullptr;
        // Without border objects, the shared template is tried first and a bare child of the level
        // is the fallback. Either way a sprite renderer is guaranteed before a picture is set.
        if (!set.HasBorderPrefabs()) {
            piece = set.m_SharedBorderPrefab.empty() ? nullptr : engine::Templates::TryInstantiate(set.m_SharedBorderPrefab);
            if (!piece) {
                piece = levelObject ? &levelObject->CreateChild(std::string(kBorderObjectName))
                                    : nullptr;
            }
            if (!piece) return;
            piece->SetName(std::string(kBorderObjectName));
            m_BorderSpriteRenderer = piece->GetComponentInChildren<engine::SpriteRenderer>(true);
            if (!m_BorderSpriteRenderer) m_BorderSpriteRenderer = &piece->AddComponent<engine::SpriteRenderer>();
            m_BorderObject = piece;
            auto it = set.m_BorderSprites_dict.find(name);
            if (it == set.m_BorderSprites_dict.end()) {
                engine::Log::Error("wall set \"" + set.m_Name + "\" has no border named \"" + std::string(name) + "\"");
                return;
            }
            if (it->second.empty()) return;
            m_BorderSpriteRenderer->SetSprite(engine::SpriteLibrary::Get(RandomOf(it->second)));
            m_BorderSpriteRenderer->SetFlipX(flipX);
        } else {
            piece = makeFromPrefab();
            if (!piece) return;
            m_BorderObject = piece;
        }
        // Parenting comes before placement because the position is meant relative to the level.
        if (levelObject) piece->SetParent(levelObject, false);
        piece->SetLocalPosition(local);
        if (m_BorderSpriteRenderer) {
            m_BorderSpriteRenderer->SetSortingLayerName(set.m_FrontLayer ? TerrainLayers::kSolid : TerrainLayers::kBackground);
            m_BorderSpriteRenderer->SetSortingOrder(set.m_FrontLayer ? kFrontBorderOrder : kBackBorderOrder);
        }
        return;
    }

    // An object piece can't be restyled, so the old one is destroyed and its handle cleared before
    // the new one is made. If that fails, the wall is left without a border and the next call
    // starts afresh.
    if (set.HasBorderPrefabs()) {
        engine::Destroy(m_BorderObject.Get());
        m_BorderObject.Reset();
        engine::SceneObject* piece = makeFromPrefab();
        if (!piece) return;
        m_BorderObject = piece;
        if (levelObject) piece->SetParent(levelObject, false);
        piece->SetLocalPosition(engine::Vec3{local.x, local.y, 0.0f});
        return;
    }
    auto it = set.m_BorderSprites_dict.find(name);
    if (it == set.m_BorderSprites_dict.end()) {
        engine::Log::Error("wall set \"" + set.m_Name + "\" has no border named \"" + std::string(name) + "\"");
        return;
    }
    // An empty picture list keeps the old picture, but the mirroring below is still applied.
    if (m_BorderSpriteRenderer && !it->second.empty()) {
        m_BorderSpriteRenderer->SetSprite(engine::SpriteLibrary::Get(RandomOf(it->second)));
    }
    if (m_BorderSpriteRenderer) m_BorderSpriteRenderer->SetFlipX(flipX);
}

// The set does the walk, since the direction tables, pictures and length limits are its own.
void AutoTile::AddPatch()
{
    if (m_AutoTileSet) m_AutoTileSet->AddPatch(*this);
}

// Breaking all at once drops the delay, and only then may the break be stored for a later
// activation. Otherwise the delay is delayFactor steps, so a factor of 2 waits twice
// kBreakDelayStepSeconds. Without a grid nothing happens.
void AutoTile::Hit(bool allAtOnce, bool allowStoreForActivation, float delayFactor)
{
    if (!m_TileGrid) return;
    const float delay = allAtOnce ? 0.0f : delayFactor * TileGrid::kBreakDelayStepSeconds;
    m_TileGrid->DestroyFromPosition(this, delay, allAtOnce && allowStoreForActivation);
    TerrainHeroLink::Services().stopFallOnBrokenWall();
}
