/*
 * Draws and collides a two by two patch of dirt cells as one object, then hands over to four
 * quarter objects when the patch is divided. BuildTemplateObject assembles the parts, Init ties
 * them to the cells found in the level's grid and picks texture and decoration, and
 * CalculateUVCoordinates needs the set that Init stored. Block and cells point at each other, so
 * Quarter can fill in a cell's object late and Clear has to undo the links. Cells must already be
 * in the grid when Init runs, which is why CreateInstantly makes them before the block. Divide is
 * one way: m_Divided is set there and not reset here.
 */
#include "terrain/tiles/DiggableBigTile.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainStageLink.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {
// A set's dirt texture, looked up once for a run of blocks of one texture (a room builds hundreds):
// the library answers a name with the same texture until it is cleared. Kept weakly, so a texture
// the library let go of is not held here.
engine::TexturePtr DirtTexture(const DiggableTileSet& set)
{
    struct Kept {
        std::string name;
        uint64_t clears = 0;
        std::weak_ptr<engine::Texture> texture;
    };
    // One entry per thread, so the lookup needs no lock. A fresh entry holds an empty weak
    // pointer, so even if its name and clear count happened to match, lock() gives null and the
    // library is asked.
    thread_local Kept kept;
    const uint64_t clears = engine::SpriteLibrary::Clears();
    // The clear count is compared as well as the name: after a clear, the library may answer the
    // same name with a different texture, while the old one can still be alive through some
    // renderer.
    if (kept.clears == clears && kept.name == set.m_TextureName) {
        if (engine::TexturePtr texture = kept.texture.lock()) return texture;
    }
    engine::TexturePtr texture = engine::SpriteLibrary::GetTexture(set.m_TextureName);
    kept = {set.m_TextureName, clears, texture};
    return texture;
}


constexpr float kHalf = DiggableBigTile::kSize * 0.5f;
constexpr float kQuarter = kHalf * 0.5f;
// Index order is TL, TR, BR, BL here, in kCellOffsets and in kQuarterChildren, and the three must
// stay in step. World y grows upwards but grid rows grow downwards, so index 2 sits at {4, -4} in
// the block and at cell offset {1, 1}.
constexpr engine::Vec2 kQuarterOffsets[4] = {{-kQuarter, kQuarter}, {kQuarter, kQuarter}, {kQuarter, -kQuarter}, {-kQuarter, -kQuarter}};
const Int2 kCellOffsets[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Quarters draw only once their block divides; until then they share one quad and get a
// mesh of their own when their texture coordinates are first set.
const engine::MeshPtr& SharedQuarter()
{
    static const engine::MeshPtr mesh = engine::Mesh::CreateQuad({-kQuarter, -kQuarter, kHalf, kHalf});
    return mesh;
}

// Every block draws this one quad and shows its own part of the set's texture through its
// renderer's texture rectangle; a block gets a mesh of its own only when something reshapes its
// texture (OwnMesh).
const engine::MeshPtr& SharedBlock()
{
    static const engine::MeshPtr mesh = engine::Mesh::CreateQuad({-kHalf, -kHalf, DiggableBigTile::kSize, DiggableBigTile::kSize});
    return mesh;
}

// The list must not be empty, as there would be no valid index to return; callers check first. The
// upper bound of Range is exclusive, so three names give indices 0 to 2.
const std::string& RandomOf(const std::vector<std::string>& list)
{
    return list[engine::Random::Range(0, static_cast<int>(list.size()))];
}

} // namespace

void DiggableBigTile::RegisterTemplate()
{
    // The built-in template asks for quarters on demand, the opposite of BuildTemplateObject's
    // default, which serves templates that add parts to the quarters straight away.
    engine::Templates::Register(std::string(kTemplateName),
                                [](engine::SceneObject& root, const engine::Value&) { BuildTemplateObject(root, true); });
}

void DiggableBigTile::BuildTemplateObject(engine::SceneObject& root, bool quartersOnDemand)
{
    engine::MeshRenderer& mesh = root.AddComponent<engine::MeshRenderer>(SharedBlock());
    mesh.SetSortingLayerName(TerrainLayers::kSolid);
    // Switched on when the grid shows the block: a hidden block must not collide.
    engine::BoxCollider& collider = root.AddComponent<engine::BoxCollider>();
    collider.SetSize({kSize, kSize});
    collider.SetEnabled(false);
    root.SetTag("dirt");
    // Most blocks never draw a top picture: its child is made when one is chosen.
    DiggableBigTile& block = root.AddComponent<DiggableBigTile>();
    // Quarters get their renderers (and colliders) when the block divides: most blocks never do.
    block.m_QuartersOnDemand = quartersOnDemand;
    if (!quartersOnDemand) {
        // This has to come before m_PartsFound is set: with quarters not on demand and parts
        // marked as found, Quarter returns the stored null instead of creating the child.
        for (int i = 0; i < 4; ++i) block.Quarter(i);
    }
    // The builder knows its parts: no search by name when the block wakes.
    block.m_MeshRenderer = &mesh;
    block.m_Collider = &collider;
    // Allows TopSpriteRenderer to create the missing child later. Blocks whose parts come from
    // FindParts keep this false and have a top picture only if their template holds one.
    block.m_TopMadeOnDemand = true;
    block.m_PartsFound = true;
}

// Returns the stored child or creates it. A template built with its quarters keeps a missing one
// missing once its parts are known, so callers must accept null, as they must for an index outside
// 0 to 3.
engine::SceneObject* DiggableBigTile::Quarter(int index)
{
    if (index < 0 || index >= 4) return nullptr;
    const size_t i = static_cast<size_t>(index);
    if (m_SmallTiles[i] || (!m_QuartersOnDemand && m_PartsFound)) return m_SmallTiles[i];
    engine::SceneObject& root = GetObject();
    engine::SceneObject& quarter = root.CreateChild(std::string(kQuarterChildren[i]));
    // Quarters come first among the block's children, in their order, however late one is made.
    int before = 0;
    // Counts the earlier quarters that already exist. If BR is made first and TL next, TL goes in
    // at 0; TR then finds one before it and goes in at 1, leaving TL, TR, BR.
    for (size_t k = 0; k < i; ++k) before += m_SmallTiles[k] ? 1 : 0;
    quarter.SetSiblingIndex(before);
    quarter.SetLocalPosition(kQuarterOffsets[i]);
    quarter.SetTag("dirt");
    // The whole block still draws and collides at this point, so a new quarter stays inactive
    // until Divide turns it on.
    quarter.SetActive(false);
    m_SmallTiles[i] = &quarter;
    // Init left this cell without an object because none existed yet. The owner check keeps a cell
    // that has since been bound to another block from being given this block's quarter.
    if (DiggableTile* cell = m_DiggableTiles[i]; cell && cell->m_BigTile.Get() == this && cell->m_AwaitsQuarter) {
        cell->m_Go = &quarter;
        cell->m_AwaitsQuarter = false;
    }
    return &quarter;
}

// An index out of range is clamped rather than refused, so 7 answers with the centre of quarter 3.
// No quarter object is created by asking.
engine::Vec2 DiggableBigTile::QuarterCentre(int index) const
{
    const engine::Vec2 o = kQuarterOffsets[static_cast<size_t>(std::clamp(index, 0, 3))];
    // As the quarter's own world place would be: its local place through the block's transform.
    return GetObject().TransformPoint(engine::Vec3{o.x, o.y, 0.0f}).XY();
}

void DiggableBigTile::OnAwake() { FindParts(); }

engine::SceneObject* DiggableBigTile::CreateInstantly(ITerrainLevel& level, int xTopLeft, int yTopLeft,
                                                      const DiggableTileSet& tileSet)
{
    TileGrid* grid = level.FrontTileGrid();
    // Without a front grid nothing has been changed yet, so null here leaves the level as it was.
    if (!grid) return nullptr;
    for (const Int2& o : kCellOffsets) {
        const int x = xTopLeft + o.x;
        const int y = yTopLeft + o.y;
        // The old cell is removed before its successor is initialised at the same grid position.
        if (DiggableTile* old = grid->GetDiggableTile(x, y, false)) old->DestroyDirtObject(false, false, false, false);
        DiggableTile& cell = level.NewOwnedDiggableTile();
        cell.Init(&level, nullptr, &tileSet, false, x, y, false);
        cell.m_CanCreateGround = true;
    }
    // Both branches yield a temporary string, whose life the const reference extends to the end of
    // the function.
    const std::string& prefab = tileSet.m_Tile_16_prefab.empty() ? std::string(kTemplateName) : tileSet.m_Tile_16_prefab;
    // A missing template is logged below but does not stop the work: the four cells stay, corners
    // and borders are still built, and the caller gets null.
    engine::SceneObject* block = engine::Templates::Has(prefab) ? engine::Templates::TryInstantiate(prefab) : nullptr;
    if (!block) {
        engine::Log::Error("dirt set \"" + tileSet.m_Name + "\" has no block template \"" + prefab + "\"; the block at " +
                           std::to_string(xTopLeft) + ", " + std::to_string(yTopLeft) + " in " + level.LevelName() +
                           " draws nothing");
    } else {
        block->SetParent(&level.LevelObject(), false);
        // A cell is 8 units wide and the block's origin is its centre, hence the extra 8. Top-left
        // cell (4, 2) gives x = 8 * 4 + 8 = 40 and y = -8 * 2 - 8 = -24, since rows run downwards.
        block->SetLocalPosition(engine::Vec3{8.0f * xTopLeft + 8.0f, -8.0f * yTopLeft - 8.0f, 1.0f});
        if (DiggableBigTile* big = block->GetComponent<DiggableBigTile>()) {
            // Init reads back the cells made in the loop above and takes the set from the first of
            // them, so no set is passed. It must precede the texture coordinates, which are
            // skipped while the block has no set.
            big->Init(&level, xTopLeft, yTopLeft, false, nullptr, nullptr);
            big->CalculateUVCoordinates(0.0f, 0.0f);
        }
    }
    grid->AddTriangleCornersFromPosition(xTopLeft, yTopLeft, 2, 2, false, false);
    DiggableTile::GenerateBordersFromPosition(level, xTopLeft, yTopLeft, 2, 2, true, false);
    return block;
}

engine::SceneObject* DiggableBigTile::CreateInstantly(ITerrainLevel& level, engine::Vec2 localTopLeft,
                                                      const DiggableTileSet& tileSet)
{
    const Int2 cell = TileGrid::GridPositionFromPosition(localTopLeft);
    return CreateInstantly(level, cell.x, cell.y, tileSet);
}

// Compares pointers, not contents: a separate mesh with the same vertices is not the shared one
// and may be rewritten without changing other blocks.
bool DiggableBigTile::IsSharedQuarterMesh(const engine::MeshPtr& mesh) { return mesh == SharedQuarter(); }

bool DiggableBigTile::IsSharedBlockMesh(const engine::MeshPtr& mesh) { return mesh == SharedBlock(); }

engine::MeshRenderer* DiggableBigTile::BlockRenderer()
{
    // The search is for blocks whose direct link is unset, either because the root has no renderer
    // of its own or because Clear dropped it.
    return m_MeshRenderer ? m_MeshRenderer : GetObject().GetComponentInChildren<engine::MeshRenderer>(true);
}

// Anything that writes coordinates into a block's mesh must go through here, since writing to the
// shared quad would change every block drawing it. Later calls return the same mesh. Without a
// renderer or mesh the result is a reference to the empty m_Mesh, so callers must test it.
const engine::MeshPtr& DiggableBigTile::OwnMesh()
{
    if (m_Mesh) return m_Mesh;
    engine::MeshRenderer* renderer = BlockRenderer();
    if (!renderer || !renderer->GetMesh()) return m_Mesh;
    if (IsSharedBlockMesh(renderer->GetMesh())) {
        // A copy showing what the block showed: its texture rectangle baked into its coordinates.
        const engine::MeshPtr& shared = renderer->GetMesh();
        engine::MeshPtr own = engine::Mesh::Create();
        own->SetVertices(shared->Vertices());
        std::vector<engine::Vec2> uvs;
        uvs.reserve(shared->Uvs().size());
        // The rectangle is read through DrawnUv before ClearUvRect drops it. Cleared first, the
        // copy would get the plain 0 to 1 corners; left in place afterwards, the rectangle would
        // be applied on top of coordinates that already include it.
        for (engine::Vec2 uv : shared->Uvs()) uvs.push_back(renderer->DrawnUv(uv));
        own->SetUvs(std::move(uvs));
        own->SetTriangles(shared->Triangles());
        renderer->ClearUvRect();
        renderer->SetMesh(std::move(own));
    }
    m_Mesh = renderer->GetMesh();
    TerrainStageLink::TrackMesh(m_Mesh);
    return m_Mesh;
}

// Runs its search once, whether waking or Init comes first. Blocks put together by
// BuildTemplateObject have the flag set already and skip it. Parts that are absent stay null, and
// later code tests for that.
void DiggableBigTile::FindParts()
{
    if (m_PartsFound) return;
    m_PartsFound = true;
    engine::SceneObject& root = GetObject();
    m_MeshRenderer = root.GetComponent<engine::MeshRenderer>();
    m_Collider = root.GetComponent<engine::BoxCollider>();
    if (engine::SceneObject* top = root.FindChild(kTopSpriteChild)) m_TopSpriteRenderer = top->GetComponent<engine::SpriteRenderer>();
    for (int i = 0; i < 4; ++i) {
        m_SmallTiles[i] = root.FindChild(kQuarterChildren[i]);
        m_QuarterRenderers[i] = m_SmallTiles[i] ? m_SmallTiles[i]->GetComponent<engine::MeshRenderer>() : nullptr;
    }
}

engine::SpriteRenderer* DiggableBigTile::TopSpriteRenderer()
{
    // A null m_MeshRenderer also blocks creation, so no child is added to a block without its own
    // renderer or to one that has been cleared.
    if (m_TopSpriteRenderer || !m_TopMadeOnDemand || !m_MeshRenderer) return m_TopSpriteRenderer;
    engine::SceneObject& top = GetObject().CreateChild(std::string(kTopSpriteChild));
    m_TopSpriteRenderer = &top.AddComponent<engine::SpriteRenderer>();
    m_TopSpriteRenderer->SetSortingLayerName(TerrainLayers::kSolid);
    // The picture shares the block's sorting layer, so the higher order is what puts it in front
    // of the dirt.
    m_TopSpriteRenderer->SetSortingOrder(1);
    m_TopSpriteRenderer->SetEnabled(false);
    return m_TopSpriteRenderer;
}

// Links both ways between block and cells, then applies texture, decoration and inside picture.
// Any cell may be null, as happens without a level or grid, and is skipped. The random draws
// happen in a fixed order, so moving or adding one changes what later draws produce.
void DiggableBigTile::Init(ITerrainLevel* level, int xT, int yT, bool textureFlippedX,
                           MovingDiggableTileGroup* movingTileGroup, const DiggableTileSet* tileset)
{
    FindParts();
    m_Level = level;
    TileGrid* grid = level ? level->FrontTileGrid() : nullptr;
    for (int i = 0; i < 4; ++i) {
        m_DiggableTiles[i] = grid ? grid->GetDiggableTile(xT + kCellOffsets[i].x, yT + kCellOffsets[i].y, false) : nullptr;
    }
    m_DiggableTileSet = m_DiggableTiles[0] ? m_DiggableTiles[0]->m_DiggableTileSet : nullptr;
    if (tileset) {
        for (DiggableTile* cell : m_DiggableTiles) {
            if (cell) cell->m_DiggableTileSet = tileset;
        }
    }
    const bool moving = GetObject().GetComponent<MovingProperty>() != nullptr;
    for (int i = 0; i < 4; ++i) {
        if (DiggableTile* cell = m_DiggableTiles[i]) {
            cell->m_Go = m_SmallTiles[i];
            cell->m_BigTile = this;
            cell->m_Quarter = i;
            // With on-demand quarters m_Go is null for now, and this flag tells Quarter to fill it
            // in when the object is made.
            cell->m_AwaitsQuarter = !m_SmallTiles[i] && m_QuartersOnDemand;
            if (moving) {
                // Moving dirt keeps its borders against walls it slides past.
                cell->m_MovingDiggableTileGroup = movingTileGroup;
                cell->m_AllowBordersNextToSolidTiles = true;
                MovingProperty* quarter = m_SmallTiles[i] ? m_SmallTiles[i]->GetComponent<MovingProperty>() : nullptr;
                if (quarter && movingTileGroup) {
                    quarter->m_Direction = movingTileGroup->m_Direction;
                    quarter->m_CurrentSpeed = movingTileGroup->m_MoveSpeed;
                }
            }
        }
    }
    m_TextureFlippedX = textureFlippedX;

    if (!m_DiggableTileSet) {
        engine::Log::Error("diggable tile set is null in level " + (level ? level->LevelName() : std::string()) + " " +
                           std::to_string(xT) + ", " + std::to_string(yT));
        engine::Log::Error(tileset ? "tileset was not null" : "tileset was null");
        if (m_DiggableTiles[0]) {
            engine::Log::Error("m_DiggableTiles[0] was not null");
            engine::Log::Error(m_DiggableTiles[0]->m_DiggableTileSet ? "m_DiggableTiles[0].m_DiggableTileSet was not null"
                                                                     : "m_DiggableTiles[0].m_DiggableTileSet was null");
        } else {
            engine::Log::Error("m_DiggableTiles[0] was null");
        }
        // Without a set there is no texture or decoration to choose, but the cells stay linked to
        // the block.
        return;
    }
    const DiggableTileSet& set = *m_DiggableTileSet;
    if (m_MeshRenderer && !set.m_TextureName.empty()) {
        const engine::TexturePtr texture = DirtTexture(set);
        m_MeshRenderer->SetTexture(texture);
        for (engine::MeshRenderer* r : m_QuarterRenderers) {
            if (r) r->SetTexture(texture);
        }
        m_QuarterTexture = texture;   // for quarters given their renderers later
    }

    // The chance is one in m_InsideSpriteOdds: with odds of 10, the draw runs from 0 to 9 and only
    // 0 places a decoration. An empty list short-circuits the test and uses up no draw.
    if (!set.m_TopInsidePrefabs.empty() && engine::Random::Range(0, set.m_InsideSpriteOdds) == 0) {
        const std::string& name = RandomOf(set.m_TopInsidePrefabs);
        if (engine::SceneObject* deco = engine::Templates::TryInstantiate(name, GetObject().Position())) {
            if (engine::Random::Range(0, 2) == 0) {
                const engine::Vec3 s = deco->LocalScale();
                deco->SetLocalScale(engine::Vec3{-s.x, s.y, s.z});
            }
            deco->SetParent(&GetObject(), true);
            m_TopVariationObject = deco;
        } else {
            // With the draw spent here too, a template that cannot be made does not shift the
            // random choices that follow.
            engine::Random::Range(0, 2);   // the mirror draw is part of the block's draws
        }
    }
    // Returning here also passes over the internal edge below, so a set needs inside sprites to
    // get one.
    if (set.m_TopInsideSprites16.empty()) return;
    // The renderer is asked for last, so a block that loses the draw does not get a top child it
    // would never show.
    if (engine::Random::Range(0, set.m_InsideSpriteOdds) == 0 && TopSpriteRenderer()) {
        m_TopSpriteRenderer->SetSprite(engine::SpriteLibrary::Get(RandomOf(set.m_TopInsideSprites16)));
        m_TopSpriteRenderer->SetEnabled(true);
    }
    // Runs after the random picture because both use the same renderer: an edge picture, when one
    // applies, replaces it.
    if (set.m_UseInternalBorders) AddInternalEdge(xT, yT);
}

// Picks one edge picture for a block that borders dirt of another set. A corner takes two touching
// sides, and art for one corner is turned to serve all four.
void DiggableBigTile::AddInternalEdge(int xT, int yT)
{
    TileGrid* grid = m_Level ? m_Level->FrontTileGrid() : nullptr;
    if (!grid || (!m_TopSpriteRenderer && !m_TopMadeOnDemand)) return;
    const int id = m_DiggableTileSet->m_Id;
    auto other = [&](int dx, int dy) {
        // The block is two cells wide, so steps of 2 land in the neighbouring blocks' area. One
        // cell stands for each side, and an empty cell does not count as another set.
        const DiggableTile* n = grid->GetDiggableTile(xT + dx, yT + dy, false);
        return n && n->SetId() != id;
    };
    const bool left = other(-2, 0);
    const bool right = other(2, 0);
    const bool below = other(0, 2);
    const bool above = other(0, -2);
    int entry = -1;
    float turn = 0.0f;
    bool mirror = false;
    // The first match wins, so corners are tested before single sides and left before right. With
    // other sets to the left, above and right, the result is the corner turned by -90 and the
    // right side is ignored.
    if (left && below) {
        entry = DiggableTileSet::kInternalCorner;
    } else if (left && above) {
        entry = DiggableTileSet::kInternalCorner, turn = -90.0f;
    } else if (left) {
        entry = DiggableTileSet::kInternalSide;
    } else if (right && below) {
        entry = DiggableTileSet::kInternalCorner, turn = 90.0f;
    } else if (right && above) {
        entry = DiggableTileSet::kInternalCorner, turn = 180.0f;
    } else if (right) {
        entry = DiggableTileSet::kInternalSide, mirror = true;
    } else if (below) {
        entry = DiggableTileSet::kInternalBottom;
    } else if (above) {
        entry = DiggableTileSet::kInternalTop;
    }
    if (entry < 0) return;
    const std::vector<DiggableTileSet::DIG_SET>& edges = m_DiggableTileSet->m_InternalBorders;
    if (entry >= static_cast<int>(edges.size()) || edges[entry].sprites.empty()) {
        engine::Log::Error("dirt set \"" + m_DiggableTileSet->m_Name + "\" has no internal edge pictures at index " +
                           std::to_string(entry));
        return;
    }
    // Asked for only once a picture is known to exist, so a set with missing edge pictures creates
    // no empty child.
    if (!TopSpriteRenderer()) return;
    m_TopSpriteRenderer->SetSprite(engine::SpriteLibrary::Get(RandomOf(edges[entry].sprites)));
    m_TopSpriteRenderer->SetFlipX(mirror);
    m_TopSpriteRenderer->SetEnabled(true);
    m_TopSpriteRenderer->GetObject().SetLocalRotation(turn);
}

// Derives the texture part from the block's position, so neighbours continue one picture. With a
// texture width of 160 and the centre at x = 40, d is 32 and u runs from 0.2 to 0.3; the next
// block, at 56, starts at 0.3. Both axes are divided by the width.
void DiggableBigTile::CalculateUVCoordinates(float xOffset, float yOffset)
{
    if (!m_DiggableTileSet) return;
    const float w = m_DiggableTileSet->TEXTURE_WIDTH;
    engine::Vec2 p = GetObject().Position2D();
    // This set is measured from the level's own origin instead of the world's, so its pattern
    // stays the same wherever the level is placed. In a mirrored level of odd width, x is also
    // shifted by one block.
    if (m_DiggableTileSet->m_Id == DiggableTileSet::CELLS && m_Level) {
        p = p - m_Level->LevelObject().Position2D();
        if (m_Level->IsMirrored() && m_Level->LevelWidth() % 2 == 1) p.x -= kSize;
    }
    const float d = p.x - kHalf + xOffset;
    const float c = p.y - kHalf + yOffset;
    // Corner order is bottom left, bottom right, top left, top right. The shared quad's rectangle
    // needs just the first and last.
    const engine::Vec2 uvs[4] = {{d / w, c / w}, {(d + kSize) / w, c / w}, {d / w, (c + kSize) / w},
                                 {(d + kSize) / w, (c + kSize) / w}};
    if (!m_Mesh) {
        engine::MeshRenderer* renderer = BlockRenderer();
        if (!renderer || !renderer->GetMesh()) return;
        if (IsSharedBlockMesh(renderer->GetMesh())) {
            // The shared quad's corners are 0 and 1: the rectangle shows exactly these four.
            renderer->SetUvRect(uvs[0], uvs[3]);
            m_HasCalculatedUVCoordinates = true;
            return;
        }
        // A template that brings its own mesh has it adopted here, and the coordinates are written
        // straight into it.
        m_Mesh = renderer->GetMesh();
        TerrainStageLink::TrackMesh(m_Mesh);
    }
    if (m_Mesh->Uvs().size() == 4) {
        // The quad's own four, rewritten in place: a stage sets every block's once.
        for (int i = 0; i < 4; ++i) m_Mesh->SetUv(i, uvs[i]);
    } else {
        m_Mesh->SetUvs({uvs[0], uvs[1], uvs[2], uvs[3]});
    }
    m_HasCalculatedUVCoordinates = true;
}

// Can be called repeatedly: quarters that have a renderer are left alone. Init textured only the
// renderers that existed then, so those added here take the texture it kept.
void DiggableBigTile::MakeQuarterRenderers()
{
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject* quarter = Quarter(i);
        if (m_QuarterRenderers[i] || !quarter) continue;
        // A quarter that came with a renderer keeps it, along with its mesh and texture.
        if (engine::MeshRenderer* r = quarter->GetComponent<engine::MeshRenderer>()) {
            m_QuarterRenderers[i] = r;
            continue;
        }
        engine::MeshRenderer& r = quarter->AddComponent<engine::MeshRenderer>(SharedQuarter());
        r.SetSortingLayerName(TerrainLayers::kSolid);
        if (m_QuarterTexture) r.SetTexture(m_QuarterTexture);
        m_QuarterRenderers[i] = &r;
    }
}

// Swaps the whole block for its quarters. Objects and renderers are made first, then each quarter
// is switched on, and the block's own picture and collider go off last. Further calls do nothing.
void DiggableBigTile::Divide(bool calculateUVForSmallTiles)
{
    if (m_Divided) return;
    MakeQuarterRenderers();
    for (int i = 0; i < 4; ++i) {
        DiggableTile* cell = m_DiggableTiles[i];
        // Where no cell is bound, the quarter stays inactive, so that corner neither draws nor
        // collides after the swap.
        if (!cell) continue;
        if (engine::SceneObject* quarter = m_SmallTiles[i]) {
            // A divided block collides (and is dug) cell by cell; only blocks that divide pay for it.
            if (!quarter->GetComponent<engine::BoxCollider>()) quarter->AddComponent<engine::BoxCollider>().SetSize({kHalf, kHalf});
            quarter->SetActive(true);
        }
        if (calculateUVForSmallTiles && m_DiggableTileSet) {
            // The set decides whether a quarter takes its coordinates from the block's or from its
            // own place in the world. Both run after the quarter has its object and renderer.
            if (m_DiggableTileSet->m_UseUVCoordinatesFromBigTile) {
                cell->CalculateUVCoordinatesFromBigTile();
            } else {
                cell->CalculateUVCoordinatesFromGlobalPosition();
            }
        }
    }
    if (m_TopSpriteRenderer) m_TopSpriteRenderer->SetEnabled(false);
    if (engine::SceneObject* deco = m_TopVariationObject.Get()) deco->SetActive(false);
    if (m_MeshRenderer) m_MeshRenderer->SetEnabled(false);
    if (m_Collider) m_Collider->SetEnabled(false);
    m_Divided = true;
}

// Clear comes last because it cuts the cells' links to the block, which are still in place while
// the cells destroy their dirt.
void DiggableBigTile::RemoveBigTile(bool destroyForReal)
{
    for (DiggableTile* cell : m_DiggableTiles) {
        if (!cell) continue;
        cell->DestroyDirtObject(false, false, false, destroyForReal);
    }
    Clear();
}

// Lets go of the parts without destroying any object, and leaves m_DiggableTiles filled.
void DiggableBigTile::Clear()
{
    // Cells still waiting for their quarter keep one, as those made with the block do.
    for (int i = 0; i < 4; ++i) {
        // This must run before the links are dropped: Quarter hands its object only to a cell that
        // still names this block as its owner.
        if (DiggableTile* cell = m_DiggableTiles[i]; cell && cell->m_BigTile.Get() == this && cell->m_AwaitsQuarter) Quarter(i);
    }
    m_Mesh.reset();
    m_SmallTiles.fill(nullptr);
    m_QuarterRenderers.fill(nullptr);
    m_TopSpriteRenderer = nullptr;
    // With the renderer link gone, this keeps TopSpriteRenderer from making a second top child.
    m_TopMadeOnDemand = false;
    m_Collider = nullptr;
    m_MeshRenderer = nullptr;
    for (DiggableTile* cell : m_DiggableTiles) {
        // A cell that has moved on to another block keeps that newer link.
        if (cell && cell->m_BigTile.Get() == this) cell->m_BigTile.Reset();
    }
}
